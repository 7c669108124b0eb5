/*
 * The list window of the option grid. It paints the rows of the COptionTree it points to
 * (m_otOption) into an off-screen buffer and keeps the vertical scroll bar in step with the total
 * height of the shown rows. It turns mouse and key input into selection, expanding and collapsing,
 * editing and divider drags. Without a grid most handlers do nothing, and input is refused while
 * the grid is locked or disabled. Selection changes go to the owner as OTN_SELCHANGED, and a
 * nonzero reply to OTN_EXPANDING, OTN_DIVIDERDRAG or OTN_VALUECLICK stops the action. A divider
 * drag runs from button down (capture, m_bDragging), through mouse moves (m_lDragX, the band
 * OnPaint inverts), to button up, which sets the column.
 */
#include "Controls/OptionTreeListWnd.h"

#include "Controls/BufferDC.h"
#include "Controls/OptionTree.h"
#include "Platform/Cursor.h"
#include "Platform/SysColors.h"

BEGIN_MESSAGE_MAP(COptionTreeListWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEWHEEL()
    ON_WM_KEYDOWN()
    ON_WM_GETDLGCODE()
    ON_WM_SETFOCUS()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

namespace {

// One scroll-bar line step moves the list by one row height.
const long kLine = OT_ROW_HEIGHT;
// Smallest x at which a dragged divider may be dropped.
const long kDragMin = 41;
// A divider is kept at least this far from the right edge of the client area, whether it is
// dropped or auto-fitted.
const long kRightGap = 25;

} // namespace

COptionTreeListWnd::COptionTreeListWnd() = default;
COptionTreeListWnd::~COptionTreeListWnd() = default;

BOOL COptionTreeListWnd::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // The splitter cursor is loaded only on the first Create. CS_DBLCLKS is needed for
    // OnLButtonDblClk to receive double clicks. WS_CLIPCHILDREN keeps the buffered paint off the
    // editor windows, which are children of this window.
    if (!m_hSplitter)
        m_hSplitter = LoadCursor(nullptr, IDC_SIZEWE);
    m_hHand = LoadCursor(nullptr, IDC_HAND);
    LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, LoadCursor(nullptr, IDC_ARROW));
    return CreateEx(0, cls, "", dwStyle | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, rect, pParentWnd, nID);
}

// With no grid attached, the result depends only on needGrid. OnLButtonUp passes false so that a
// drag can still end. With a grid, input is allowed only while the grid is unlocked and its window
// is enabled.
BOOL COptionTreeListWnd::InputAllowed(bool needGrid) const
{
    if (!m_otOption)
        return !needGrid;
    return !m_otOption->IsInputLocked() && m_otOption->IsWindowEnabled();
}

void COptionTreeListWnd::UpdateResize()
{
    if (!m_otOption || !m_hWnd)
        return;
    // The content height is the sum of the visible heights of the top-level rows. The page is one
    // pixel more than the client height, and OnMouseWheel and the test below compare against that
    // size.
    long total = 0;
    for (COptionTreeItem* top = m_otOption->GetRootItem()->GetFirstChild(); top; top = top->GetNextSibling())
        total += top->GetVisibleHeight();
    CRect client;
    GetClientRect(&client);
    SCROLLINFO si = { sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, int(total), UINT(client.Height() + 1), 0, 0 };
    SetScrollInfo(SB_VERT, &si, TRUE);
    // The client rectangle is read again because SetScrollInfo can show or hide the scroll bar,
    // which changes the client size. Example: total 300 and height 200 give limit 100, so an
    // offset of 150 is pulled back to 100. A total of 150 resets the offset to 0.
    GetClientRect(&client);
    // A shorter tree never leaves the list scrolled past its end.
    const long limit = std::max(0L, total - long(client.Height()));
    if (total < client.Height() + 1)
        m_otOption->SetScrollOffset(0);
    else if (m_otOption->GetScrollOffset() > limit)
        SetScrollPosition(limit);
    // The client width may have changed, so the divider column is clamped again.
    m_otOption->ClampColumn(m_otOption->GetColumn());
}

void COptionTreeListWnd::SetScrollPosition(long lOffset)
{
    // The grid's offset and the scroll bar's thumb are set together. Callers clamp the value
    // first.
    m_otOption->SetScrollOffset(lOffset);
    SetScrollPos(SB_VERT, int(lOffset), TRUE);
}

void COptionTreeListWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    if (!m_otOption)
        return;
    // Any scroll takes the keyboard focus for the list.
    SetFocus();
    CRect client;
    GetClientRect(&client);
    const long h = client.Height();
    long offset = m_otOption->GetScrollOffset();
    switch (nSBCode) {
    case SB_LINEUP: offset -= kLine; break;
    case SB_LINEDOWN: offset += kLine; break;
    case SB_PAGEUP: offset -= h; break;
    case SB_PAGEDOWN: offset += h; break;
    // Thumb tracking reads the position through GetThumbPosition instead of the 16-bit nPos. Any
    // other code keeps the offset but is still clamped below.
    case SB_THUMBTRACK: offset = GetThumbPosition(SB_VERT, nPos); break;
    default: break;
    }
    SCROLLINFO si = { sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0 };
    GetScrollInfo(SB_VERT, &si, SIF_RANGE);
    // The offset is clamped to [nMin, nMax - height]. Example: range 0..300, height 200, PAGEDOWN
    // from 50 gives 250, which is clamped to 100. When the tree is shorter than the window the
    // max() yields nMin.
    offset = std::max(long(si.nMin), std::min(offset, long(si.nMax) - h));
    // Scrolling clears the selection of every row before the list is repainted.
    m_otOption->SelectAll(FALSE);
    SetScrollPosition(offset);
    m_otOption->Repaint();
}

// top and bottom are content coordinates. The list scrolls just enough to show the span and the
// bottom is not clamped. Example: offset 100, height 200 and a row at 320..341 give an offset of
// 141. A row whose top is at 80 gives 80.
void COptionTreeListWnd::ScrollIntoView(long top, long bottom)
{
    if (!m_otOption || !m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    const long h = client.Height();
    const long offset = m_otOption->GetScrollOffset();
    long wanted = offset;
    if (top < offset)
        wanted = top;
    else if (bottom > offset + h)
        wanted = bottom - h;
    if (wanted == offset)
        return;
    SetScrollPosition(std::max(0L, wanted));
    m_otOption->Repaint();
    // Editors sit at client positions that depend on the offset, so they have to be moved after
    // scrolling.
    m_otOption->MoveEditors();
}

void COptionTreeListWnd::OnPaint()
{
    // The paint DC is made before the grid check so that the update region is validated even
    // without a grid.
    CPaintDC dc(this);
    if (!m_otOption)
        return;
    CRect client;
    GetClientRect(&client);
    CBufferDC mem(&dc, client);
    // Every label extent is emptied before drawing. Only rows painted in this pass then have one,
    // and AutoFitDivider measures the widest of them.
    m_otOption->ClearShown();
    m_otOption->EnumItems(m_otOption->GetRootItem(), [](COptionTree*, COptionTreeItem* item, LPARAM) -> BOOL {
        item->SetLabelExtent(CRect());
        return TRUE;
    }, 0);
    const BOOL enabled = m_otOption->IsWindowEnabled();
    mem.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    CRect inner = client;
    inner.DeflateRect(2, 2);
    mem.FillSolidRect(&inner, GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    // The margin column is shaded when the grid is disabled or when OT_OPT_SHADEMARGIN is set.
    const bool shadeMargin = !enabled || (m_otOption->GetOptions() & OT_OPT_SHADEMARGIN);
    mem.FillSolidRect(0, 0, OT_MARGIN, client.Height(), GetSysColor(shadeMargin ? COLOR_BTNFACE : COLOR_WINDOW));

    mem.SaveDC();
    mem.IntersectClipRect(&client);
    long y = 0;
    // Rows are laid out top-down from content y 0. Each DrawRow returns the height it covered, its
    // shown subtree included.
    for (COptionTreeItem* top = m_otOption->GetRootItem()->GetFirstChild(); top; top = top->GetNextSibling())
        y += top->DrawRow(&mem, client, 0, y);
    mem.RestoreDC(-1);

    // The margin line and the sunken border are drawn after the rows so that no row paints over
    // them.
    CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CPen* old = mem.SelectObject(&shadow);
    mem.MoveTo(OT_MARGIN, 0);
    mem.LineTo(OT_MARGIN, client.bottom);
    mem.SelectObject(old);
    mem.DrawEdge(&client, BDR_SUNKENOUTER, BF_RECT);

    if (m_bDragging) {
        static const WORD checker[8] = { 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55 };
        CBitmap pattern;
        pattern.CreateBitmap(8, 8, 1, 1, checker);
        CBrush brush;
        brush.CreatePatternBrush(&pattern);
        CBrush* oldBrush = mem.SelectObject(&brush);
        // While dragging, a 4-pixel band centred on m_lDragX is XOR-painted with the pattern
        // brush. The band moves with each repaint from OnMouseMove.
        mem.PatBlt(m_lDragX - 2, 0, 4, client.Height(), PATINVERT);
        mem.SelectObject(oldBrush);
    }
}

// OnPaint covers the whole client area through the buffer, so erasing first would only cause
// flicker.
BOOL COptionTreeListWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void COptionTreeListWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (!m_otOption)
        return;
    // The scroll range is recomputed before editors move and the list repaints, because resizing
    // can change the clamped offset.
    UpdateResize();
    m_otOption->MoveEditors();
    m_otOption->Repaint();
}

BOOL COptionTreeListWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (m_otOption && nHitTest == HTCLIENT) {
        // WM_SETCURSOR carries no point, so the cursor position is read and converted to client
        // coordinates. Other areas get the class's arrow cursor.
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        const int hit = m_otOption->HitTest(point);
        if (hit == OT_HIT_DIVIDER && m_hSplitter) {
            ::SetCursor(m_hSplitter);
            return TRUE;
        }
        if (hit == OT_HIT_EXPAND && m_hHand) {
            ::SetCursor(m_hHand);
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

// After a collapse the focused row may lie inside the hidden subtree. It is then deselected and
// the focus cleared, and OTN_SELCHANGED is sent with no row.
void COptionTreeListWnd::DropHiddenFocus()
{
    COptionTreeItem* focus = m_otOption->GetFocusedItem();
    if (!focus || m_otOption->IsShown(focus))
        return;
    focus->Select(FALSE);
    m_otOption->SetFocusedItem(nullptr);
    m_otOption->SendNotify(OTN_SELCHANGED, nullptr);
    m_otOption->Repaint();
}

void COptionTreeListWnd::Toggle(COptionTreeItem* otiItem)
{
    // The owner can veto through OTN_EXPANDING. Otherwise the scroll range is updated before the
    // repaint so the offset is clamped to the new height.
    if (m_otOption->SendNotify(OTN_EXPANDING, otiItem))
        return;
    otiItem->Expand(!otiItem->IsExpanded());
    UpdateResize();
    m_otOption->Repaint();
    DropHiddenFocus();
}

// The selection changes to this row alone. OTN_SELCHANGED is sent only when the focused row really
// changes.
void COptionTreeListWnd::FocusRow(COptionTreeItem* otiItem)
{
    COptionTreeItem* old = m_otOption->GetFocusedItem();
    m_otOption->SelectAll(FALSE);
    m_otOption->SetFocusedItem(otiItem);
    otiItem->Select(TRUE);
    if (otiItem != old)
        m_otOption->SendNotify(OTN_SELCHANGED, otiItem);
}

void COptionTreeListWnd::AutoFitDivider()
{
    CRect client;
    GetClientRect(&client);
    // The column is set to the widest painted label plus 5, capped at the client width less
    // kRightGap. Example: labels reaching 120 in a 300-wide list give 125. A 140-wide list gives
    // 115. No lower bound applies here.
    const long widest = m_otOption->GetWidestLabelExtent().right + 5;
    m_otOption->SetColumn(std::min(widest, long(client.Width()) - kRightGap));
    m_otOption->MoveEditors();
    m_otOption->Repaint();
}

void COptionTreeListWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!InputAllowed()) {
        CWnd::OnLButtonDown(nFlags, point);
        return;
    }
    SetFocus();
    const int hit = m_otOption->HitTest(point);
    if (hit == OT_HIT_DIVIDER) {
        // The owner can refuse the drag through OTN_DIVIDERDRAG. Otherwise the mouse is captured
        // and the band starts at the current column.
        if (!m_otOption->SendNotify(OTN_DIVIDERDRAG)) {
            SetCapture();
            m_bDragging = TRUE;
            m_lDragX = m_otOption->GetColumn();
            m_otOption->Repaint();
        }
    } else if (hit == OT_HIT_EXPAND) {
        COptionTreeItem* row = m_otOption->FindItemAtPoint(point);
        // Only a row with children toggles from its expand box.
        if (row && row->GetFirstChild())
            Toggle(row);
    } else {
        m_otOption->SelectAll(FALSE);
        if (COptionTreeItem* row = m_otOption->FindItemAtPoint(point)) {
            COptionTreeItem* old = m_otOption->GetFocusedItem();
            row->Select(TRUE);
            if (row != old)
                m_otOption->SendNotify(OTN_SELCHANGED, row);
            // OTN_VALUECLICK is sent only for a click in the value column of a property. Editing
            // starts only if the owner does not claim the click and the row is not read-only. The
            // focus is set after BeginEdit.
            if (hit == OT_HIT_VALUE && !row->IsCategory() && !m_otOption->SendNotify(OTN_VALUECLICK, row) &&
                !row->IsReadOnly())
                row->BeginEdit();
            m_otOption->SetFocusedItem(row);
        } else {
            // A click on no row clears the focus and sends OTN_SELCHANGED with no row.
            m_otOption->SetFocusedItem(nullptr);
            m_otOption->SendNotify(OTN_SELCHANGED, nullptr);
        }
        m_otOption->Repaint();
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void COptionTreeListWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (InputAllowed(false) && m_bDragging && m_otOption) {
        m_bDragging = FALSE;
        ReleaseCapture();
        CRect client;
        GetClientRect(&client);
        // The drop x is clamped to [kDragMin, width - kRightGap]. Example: in a 300-wide list, 10
        // becomes 41 and 290 becomes 275.
        const long x = std::min(std::max(long(point.x), kDragMin), long(client.Width()) - kRightGap);
        m_otOption->SetColumn(x);
        m_otOption->MoveEditors();
        m_otOption->Repaint();
    }
    CWnd::OnLButtonUp(nFlags, point);
}

void COptionTreeListWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bDragging && m_otOption) {
        // While dragging, only the band follows the mouse and nothing is clamped. The column
        // changes on release.
        m_lDragX = point.x;
        m_otOption->Repaint();
    }
    CWnd::OnMouseMove(nFlags, point);
}

void COptionTreeListWnd::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (InputAllowed()) {
        const int hit = m_otOption->HitTest(point);
        COptionTreeItem* row = m_otOption->FindItemAtPoint(point);
        // For a row with children, a double click on the divider auto-fits it and one on the
        // expand box toggles. On the label, or on a category's value area, it focuses the row and
        // then toggles it. For other rows only the divider reacts.
        if (row && row->GetFirstChild()) {
            if (hit == OT_HIT_DIVIDER) {
                AutoFitDivider();
            } else if (hit == OT_HIT_EXPAND) {
                Toggle(row);
            } else if (hit == OT_HIT_LABEL || (hit == OT_HIT_VALUE && row->IsCategory())) {
                FocusRow(row);
                Toggle(row);
            }
        } else if (hit == OT_HIT_DIVIDER) {
            AutoFitDivider();
        }
    }
    CWnd::OnLButtonDblClk(nFlags, point);
}

void COptionTreeListWnd::OnRButtonUp(UINT nFlags, CPoint point)
{
    if (InputAllowed()) {
        SetFocus();
        COptionTreeItem* row = m_otOption->FindItemAtPoint(point);
        // Only a right click on a row's label selects and focuses it. OTN_RCLICK is sent after the
        // repaint, so the owner sees the row already selected.
        if (row && m_otOption->HitTest(point) == OT_HIT_LABEL) {
            COptionTreeItem* old = m_otOption->GetFocusedItem();
            m_otOption->SelectAll(FALSE);
            row->Select(TRUE);
            if (row != old)
                m_otOption->SendNotify(OTN_SELCHANGED, row);
            m_otOption->SetFocusedItem(row);
            m_otOption->Repaint();
            m_otOption->SendNotify(OTN_RCLICK, row);
        }
    }
    CWnd::OnRButtonUp(nFlags, point);
}

BOOL COptionTreeListWnd::OnMouseWheel(UINT, short zDelta, CPoint)
{
    SCROLLINFO si = { sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0 };
    GetScrollInfo(SB_VERT, &si, SIF_RANGE);
    CRect client;
    GetClientRect(&client);
    // The wheel scrolls one line per message, whatever the delta, and only when the content is at
    // least as tall as the client area. The message is always reported handled.
    if (m_otOption && si.nMax - si.nMin >= client.Height()) {
        SetFocus();
        OnVScroll(zDelta < 0 ? SB_LINEDOWN : SB_LINEUP, 0, nullptr);
    }
    return TRUE;
}

void COptionTreeListWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!InputAllowed()) {
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    COptionTree* grid = m_otOption;
    // A row can be edited from the keyboard only if it exists, is not a category and is not
    // read-only.
    const auto editable = [](COptionTreeItem* row) { return row && !row->IsCategory() && !row->IsReadOnly(); };
    const auto moved = [grid](COptionTreeItem* to) {
        if (to)
            grid->Repaint();
    };
    COptionTreeItem* focus = grid->GetFocusedItem();
    switch (nChar) {
    case VK_TAB:
        // Tab moves only from a focused property (backward with Shift held, since GetKeyState is
        // negative while a key is down). It then starts editing whatever row holds the focus.
        if (focus && !focus->IsCategory()) {
            if (GetKeyState(VK_SHIFT) < 0)
                grid->SelectPrevious();
            else
                grid->SelectNext();
        }
        if (editable(grid->GetFocusedItem()))
            grid->GetFocusedItem()->BeginEdit();
        grid->Repaint();
        break;
    case VK_RETURN:
        if (editable(focus))
            focus->BeginEdit();
        break;
    case VK_HOME:
        // Home, End, Up and Down repaint only when the Select call returns a row.
        moved(grid->SelectFirst());
        break;
    case VK_END:
        moved(grid->SelectLast());
        break;
    case VK_UP:
        moved(grid->SelectPrevious());
        break;
    case VK_DOWN:
        moved(grid->SelectNext());
        break;
    case VK_LEFT:
    case VK_RIGHT: {
        if (!focus)
            break;
        const bool right = nChar == VK_RIGHT;
        // OTN_EXPANDING is sent first, whatever the row's state. If not vetoed, Right expands and
        // Left collapses a row with children whose state differs. Otherwise the key moves the
        // focus. Example: Right on a collapsed parent expands it, and a second Right moves to the
        // next row.
        if (!grid->SendNotify(OTN_EXPANDING, focus) && focus->GetFirstChild() && focus->IsExpanded() != right) {
            focus->Expand(right);
            UpdateResize();
            grid->Repaint();
            DropHiddenFocus();
        } else {
            moved(right ? grid->SelectNext() : grid->SelectPrevious());
        }
        break;
    }
    default:
        break;
    }
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

// Asking for all keys keeps Tab, Enter and the arrows in OnKeyDown instead of dialog navigation.
UINT COptionTreeListWnd::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS; }

void COptionTreeListWnd::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    // The list is repainted when it gains the focus so that the focus state shows.
    if (m_otOption)
        m_otOption->Repaint();
}
