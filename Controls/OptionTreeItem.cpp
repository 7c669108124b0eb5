// What every row kind shares: selection, expansion, the edit protocol, editor
// windows placed over and taken off the value column, and the drawing of the
// label, expand box and grid lines.
#include "Controls/OptionTreeItem.h"

#include "Controls/OptionTree.h"
#include "Platform/Cursor.h"
#include "Platform/SysColors.h"
#include "Platform/TextFit.h"
#include "Platform/Wnd.h"

#include <algorithm>
#include <cstring>

namespace {

// Keys longer than this many bytes are cut to at most this many, on a character boundary.
const size_t kKeyMax = 100;

// True for empty text or text made only of spaces; tabs and other characters count as text.
bool IsBlank(const CString& text)
{
    for (const char* p = text; *p; ++p) {
        if (*p != ' ')
            return false;
    }
    return true;
}

// Length of the longest prefix of at most `limit` bytes that ends on a
// character boundary.
int CharBoundary(const char* text, int limit)
{
    // text[limit] is the first byte after the prefix. If it is a UTF-8 continuation byte
    // (10xxxxxx), the prefix would split a character, so the limit steps back. For "aé" (61 C3
    // A9), a limit of 2 sees A9 and returns 1. The text must have at least limit bytes before its
    // terminator.
    while (limit > 0 && (BYTE(text[limit]) & 0xC0) == 0x80)
        --limit;
    return limit;
}

} // namespace

COptionTreeItem::COptionTreeItem()
    : m_crValueBack(GetSysColor(COLOR_WINDOW)),
      m_crValueText(GetSysColor(COLOR_BTNTEXT)),
      m_crCategoryBack(GetSysColor(COLOR_BTNFACE)),
      m_crLabelText(GetSysColor(COLOR_BTNTEXT)),
      m_crLabelBack(GetSysColor(COLOR_WINDOW))
{
}

COptionTreeItem::~COptionTreeItem() = default;

// These defaults serve rows with no value and no editor: they draw nothing and report 0 or empty
// text.
void COptionTreeItem::DrawValue(CDC*, CRect) {}
void COptionTreeItem::ActivateEditor() {}
void COptionTreeItem::MoveEditor() {}
void COptionTreeItem::RefreshEditor() {}
void COptionTreeItem::CommitEditor() {}
void COptionTreeItem::DestroyEditor() {}
void COptionTreeItem::OnDeselect() {}
void COptionTreeItem::OnSelect() {}
void COptionTreeItem::OnExpandChanged(BOOL) {}
int COptionTreeItem::GetValueInt() { return 0; }
LPCTSTR COptionTreeItem::GetValueText() { return ""; }

void COptionTreeItem::SetLabelText(LPCTSTR lpszLabel) { m_strLabel = lpszLabel ? lpszLabel : ""; }
CString COptionTreeItem::GetLabelText() const { return m_strLabel; }
void COptionTreeItem::SetInfoText(LPCTSTR lpszInfo) { m_strInfo = lpszInfo ? lpszInfo : ""; }
CString COptionTreeItem::GetInfoText() const { return m_strInfo; }

void COptionTreeItem::SetKey(LPCTSTR lpszKey)
{
    // A null or empty key leaves the current key as it is.
    if (!lpszKey || !*lpszKey)
        return;
    const size_t length = std::strlen(lpszKey);
    // A 150-byte key keeps 100 bytes, or fewer if byte 100 falls inside a character.
    const int keep = length > kKeyMax ? CharBoundary(lpszKey, int(kKeyMax)) : int(length);
    m_strKey = CString(lpszKey).Left(keep);
}

LPCTSTR COptionTreeItem::GetKey() const { return m_strKey; }

// Categories are the top-level rows, those whose parent is the tree's root. An item not placed in
// a tree is never a category.
BOOL COptionTreeItem::IsCategory() const { return m_otOption && m_otiParent == m_otOption->GetRootItem(); }

void COptionTreeItem::SetReadOnly(BOOL bReadOnly) { m_bReadOnly = bReadOnly; }

void COptionTreeItem::Select(BOOL bSelect)
{
    // The flag is set before the hook runs, so OnSelect and OnDeselect already see the new state.
    m_bSelected = bSelect;
    if (bSelect)
        OnSelect();
    else
        OnDeselect();
}

void COptionTreeItem::Expand(BOOL bExpand)
{
    if (!m_otOption)
        return;
    // There is no check for a change, so expanding an already expanded row still tells the tree
    // and sends OTN_EXPANDED.
    m_bExpanded = bExpand;
    m_otOption->OnItemExpanded(this, bExpand);
    m_otOption->SendNotify(OTN_EXPANDED, this);
}

void COptionTreeItem::BeginEdit()
{
    m_bEditing = TRUE;
    // Clearing m_bCommitted lets exactly one CommitChanges act for this edit.
    m_bCommitted = FALSE;
    ActivateEditor();
}

void COptionTreeItem::CommitChanges(BOOL bNotify)
{
    // After the first commit, later calls only clear m_bEditing. Without a tree the edit is marked
    // committed, but CommitEditor is never called and no notification goes out.
    const BOOL committed = m_bCommitted;
    m_bEditing = FALSE;
    if (committed)
        return;
    m_bCommitted = TRUE;
    if (!m_otOption)
        return;
    COptionTree* grid = m_otOption;
    CommitEditor();
    if (bNotify)
        grid->SendNotify(OTN_ITEMCOMMITTED, this);
    grid->RefreshEditors(this);
}

long COptionTreeItem::GetVisibleHeight() const
{
    // Collapsed rows count only themselves: a 20-pixel row, expanded, with two collapsed 20-pixel
    // children gives 60.
    long height = m_lItemHeight;
    if (m_bExpanded) {
        for (const COptionTreeItem* child = m_otiChild; child; child = child->m_otiSibling)
            height += child->GetVisibleHeight();
    }
    return height;
}

// DrawRow sets m_rcExpand from the unscrolled y, so ptContent must be in content coordinates, that
// is, a client point plus the scroll offset.
BOOL COptionTreeItem::HitExpandBox(CPoint ptContent) const { return m_rcExpand.PtInRect(ptContent); }

CString COptionTreeItem::FitTextWithEllipsis(CDC* pDC, const CString& text, long width, long margin)
{
    // Empty text, or text that fits together with the margin, comes back unchanged.
    if (text.IsEmpty() || pDC->GetTextExtent(text).cx + margin <= width)
        return text;
    const char* s = text;
    int first = 1;
    // first becomes the byte length of the first character, the least that is kept, so the result
    // is never "..." alone.
    while (first < text.GetLength() && (BYTE(s[first]) & 0xC0) == 0x80)
        ++first;
    const long dots = pDC->GetTextExtent("...").cx;
    // Each candidate length n is cut back to a character boundary and tested with room for "..."
    // and the margin. At most length minus 1 bytes are tried, since the whole text is already
    // known not to fit.
    const int keep = CharBoundary(s, LongestFittingPrefix(text.GetLength() - 1, [&](int n) {
        return pDC->GetTextExtent(s, CharBoundary(s, n)).cx + dots + margin <= width;
    }));
    return text.Left(std::max(keep, first)) + "...";
}

COLORREF COptionTreeItem::ValueTextColor() const
{
    if (m_bReadOnly || (m_otOption && !m_otOption->IsWindowEnabled()))
        return GetSysColor(COLOR_GRAYTEXT);
    return m_crValueText;
}

void COptionTreeItem::PlaceEditor(CWnd* editor, long extraHeight, long rightInset) const
{
    if (!editor || !editor->GetSafeHwnd())
        return;
    CRect now;
    editor->GetWindowRect(&now);
    // GetWindowRect gives screen coordinates; they are turned into the parent's client
    // coordinates, the space of m_rcValue, before the two are compared.
    editor->GetParent()->ScreenToClient(&now);
    // extraHeight lets the editor reach below the row, for example for a drop-down part, and
    // rightInset leaves room at the right.
    const CRect wanted(m_rcValue.left, m_rcValue.top, m_rcValue.right - rightInset, m_rcValue.bottom + extraHeight);
    // An editor already in place is not moved again, so repeated calls cause no extra moves or
    // repaints.
    if (now.left == wanted.left && now.top == wanted.top && now.right == wanted.right && now.bottom == wanted.bottom)
        return;
    editor->SetWindowPos(nullptr, wanted.left, wanted.top, wanted.Width(), wanted.Height(),
                         SWP_NOZORDER | SWP_NOACTIVATE);
}

void COptionTreeItem::ActivateWindow(CWnd* editor, long extraHeight)
{
    if (!editor->GetSafeHwnd())
        return;
    // The editor is shown, then placed, and gets the focus last.
    editor->ShowWindow(SW_SHOW);
    PlaceEditor(editor, extraHeight);
    editor->SetFocus();
}

void COptionTreeItem::MoveWindowEditor(CWnd* editor)
{
    if (!editor->GetSafeHwnd())
        return;
    PlaceEditor(editor);
    // An editor without the focus is hidden after the move, so only the editor in use follows its
    // row.
    if (CWnd::GetFocus() != editor)
        editor->ShowWindow(SW_HIDE);
}

void COptionTreeItem::RefreshWindowEditor(CWnd* editor) { PlaceEditor(editor); }

void COptionTreeItem::HideWindowEditor(CWnd* editor)
{
    if (editor->GetSafeHwnd())
        editor->ShowWindow(SW_HIDE);
}

void COptionTreeItem::DestroyWindowEditor(CWnd* editor)
{
    if (editor->GetSafeHwnd())
        editor->DestroyWindow();
}

BOOL COptionTreeItem::CreateOwnerDrawnEditor(CWnd* editor)
{
    if (!m_otOption)
        return FALSE;
    LPCTSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, LoadCursor(nullptr, IDC_ARROW));
    // The editor is created without WS_VISIBLE, as a child of the tree's list window, over the
    // value rectangle, with m_uID as its control id. It stays hidden until ActivateWindow shows
    // it.
    return editor->CreateEx(0, cls, "", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, m_rcValue,
                            m_otOption->GetListWnd(), m_uID);
}

void COptionTreeItem::SettleEditor(CWnd* editor)
{
    editor->SetFont(COptionTree::GetNormalFont());
    PlaceEditor(editor);
    editor->ShowWindow(SW_HIDE);
}

void COptionTreeItem::DrawExpandBox(CDC* pDC, long top) const
{
    // The box is 9 by 9 pixels at x 4, starting 5 pixels below the row top. Category rows keep
    // their shaded background inside the box.
    const CRect box(4, top + 5, 4 + 9, top + 5 + 9);
    CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    if (!IsCategory())
        pDC->FillSolidRect(&box, GetSysColor(COLOR_WINDOW));
    CPen* old = pDC->SelectObject(&shadow);
    pDC->MoveTo(box.left, box.top);
    pDC->LineTo(box.right - 1, box.top);
    pDC->LineTo(box.right - 1, box.bottom - 1);
    pDC->LineTo(box.left, box.bottom - 1);
    pDC->LineTo(box.left, box.top);
    pDC->SelectObject(&black);
    // LineTo stops short of its end point, so the minus stroke covers offsets 2 to 6, and the plus
    // stroke covers rows 2 to 6 in column 4, crossing at the centre pixel.
    pDC->MoveTo(box.left + 2, box.top + 4);
    pDC->LineTo(box.left + 7, box.top + 4);
    if (!m_bExpanded) {
        pDC->MoveTo(box.left + 4, box.top + 2);
        pDC->LineTo(box.left + 4, box.top + 7);
    }
    pDC->SelectObject(old);
}

void COptionTreeItem::DrawLabel(CDC* pDC, const CRect& rcLabel, long top)
{
    // For a blank label nothing is drawn and m_rcLabelExtent keeps its earlier value.
    if (IsBlank(m_strLabel))
        return;
    const BOOL category = IsCategory();
    CFont* old = pDC->SelectObject(category ? COptionTree::GetBoldFont() : COptionTree::GetNormalFont());
    pDC->SetTextColor(m_crLabelText);
    pDC->SetBkMode(TRANSPARENT);
    if (m_bSelected) {
        pDC->FillSolidRect(CRect(OT_MARGIN, top, rcLabel.right + 5, top + m_lItemHeight), GetSysColor(COLOR_HIGHLIGHT));
        pDC->SetTextColor(GetSysColor(COLOR_BTNHIGHLIGHT));
    }
    // A disabled tree greys the text even over the selection highlight.
    if (!m_otOption->IsWindowEnabled())
        pDC->SetTextColor(GetSysColor(COLOR_GRAYTEXT));
    // The text starts 5 pixels in, so it fits the rest of the column.
    const CString text = FitTextWithEllipsis(pDC, m_strLabel, rcLabel.Width() - 5, 1);
    CRect rc = rcLabel;
    rc.left += 5;
    UINT format = DT_SINGLELINE | DT_NOPREFIX;
    if (m_bLabelAtTop)
        rc.top += 5;
    else
        format |= DT_VCENTER;
    pDC->DrawText(text, &rc, format);
    CRect extent = rc;
    // DT_CALCRECT only measures, so m_rcLabelExtent gets the extent of the text as drawn, ellipsis
    // included.
    pDC->DrawText(text, &extent, format | DT_CALCRECT);
    m_rcLabelExtent = extent;
    pDC->SelectObject(old);
}

void COptionTreeItem::DrawGridLines(CDC* pDC, const CRect& rcClient, long top) const
{
    CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CPen* old = pDC->SelectObject(&shadow);
    const long bottom = top + m_lItemHeight - 1;
    pDC->MoveTo(OT_MARGIN, bottom);
    pDC->LineTo(rcClient.right, bottom);
    // Categories also get a line just above the row, so each category row is boxed.
    if (IsCategory()) {
        pDC->MoveTo(OT_MARGIN, top - 1);
        pDC->LineTo(rcClient.right, top - 1);
    }
    // The margin line runs the full client height and is drawn again for every row.
    pDC->MoveTo(OT_MARGIN, rcClient.top);
    pDC->LineTo(OT_MARGIN, rcClient.bottom);
    if (!IsCategory()) {
        const long divider = m_otOption->GetColumn();
        pDC->MoveTo(divider, top);
        pDC->LineTo(divider, top + m_lItemHeight);
    }
    pDC->SelectObject(old);
}

long COptionTreeItem::DrawRow(CDC* pDC, const CRect& rcClient, long x, long y)
{
    if (!m_otOption)
        return 0;
    COptionTree* grid = m_otOption;
    // The tree is told about each row as it is drawn, in drawing order, parents before their
    // children.
    grid->AppendShown(this);
    m_ptLocation = CPoint(x, y);
    const long divider = grid->GetColumn();
    const long scroll = grid->GetScrollOffset();
    const long h = m_lItemHeight;
    // y is in content coordinates, and top is the client y after scrolling.
    const long top = y - scroll;
    const BOOL category = IsCategory();

    // The value area starts 5 pixels right of the divider and stops one pixel short of the row
    // bottom, which keeps the grid line free.
    m_rcValue = CRect(divider + 5, top, rcClient.right, top + h - 1);
    const CRect valueBack(divider, top, rcClient.right - OT_RIGHT_BORDER, top + h - 1);
    // Categories have no value column, so their label may run to the right edge and is drawn
    // without clipping.
    const CRect label(x + OT_MARGIN, top, category ? rcClient.right : divider, top + h);

    if (category) {
        // Category rows are filled with the shade colour only with OT_OPT_SHADECATEGORIES set or
        // with the tree disabled; otherwise they get the window colour.
        const bool fill = (grid->GetOptions() & OT_OPT_SHADECATEGORIES) || !grid->IsWindowEnabled();
        pDC->FillSolidRect(rcClient.left + OT_MARGIN, top, rcClient.Width() + 1, h,
                           fill ? m_crCategoryBack : GetSysColor(COLOR_WINDOW));
    } else {
        pDC->FillSolidRect(&valueBack, m_crValueBack);
    }

    m_rcExpand.SetRectEmpty();
    if (m_otiChild) {
        m_rcExpand = CRect(4, y + 5, 12, y + 13);
        DrawExpandBox(pDC, top);
    }

    // Saving and restoring the DC keeps the label's clip from limiting later drawing.
    pDC->SaveDC();
    if (!category) {
        pDC->IntersectClipRect(&label);
        pDC->FillSolidRect(&label, m_crLabelBack);
    }
    DrawLabel(pDC, label, top);
    pDC->RestoreDC(-1);

    DrawGridLines(pDC, rcClient, top);

    if (!category) {
        pDC->SaveDC();
        pDC->IntersectClipRect(&m_rcValue);
        DrawValue(pDC, m_rcValue);
        pDC->RestoreDC(-1);
    }

    long height = h;
    if (m_otiChild && m_bExpanded) {
        // Children of an ordinary row are indented by OT_MARGIN, while children of a category line
        // up with the category itself.
        const long childX = category ? x : x + OT_MARGIN;
        for (COptionTreeItem* child = m_otiChild; child; child = child->m_otiSibling)
            height += child->DrawRow(pDC, rcClient, childX, y + height);
    }
    return height;
}
