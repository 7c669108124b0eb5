// The sizing bar's creation, its non-client area (sizable edges, hit tests, a
// flicker-free paint), its layout, and the sharing of a dock row's length
// among its bars. The edge drag is in SizeControlBarTrack.cpp, the saved sizes
// in SizeControlBarState.cpp.
#include "Controls/SizeControlBar.h"

#include "Controls/SizeBarDockContext.h"
#include "Platform/Cursor.h"
#include "Platform/Dc.h"
#include "Platform/DockBar.h"
#include "Platform/FrameWnd.h"
#include "Platform/MessageMap.h"
#include "Platform/MiniDockFrameWnd.h"
#include "Platform/SysColors.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CSizeControlBar, CControlBar)

BEGIN_MESSAGE_MAP(CSizeControlBar, CControlBar)
    ON_WM_CREATE()
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_PAINT()
    ON_WM_NCHITTEST()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_CAPTURECHANGED()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_SIZE()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {

// Rows overlap by this much, and so do the first bar and the edge.
const int kOverlap = 2;

} // namespace

CSizeControlBar::CSizeControlBar() = default;

BOOL CSizeControlBar::Create(LPCTSTR lpszWindowName, CWnd* pParentWnd, UINT nID, DWORD dwStyle)
{
    // The CBRS_ALL bits are kept as bar style and removed from the window style. The window is
    // made empty, and dock layout sizes it later.
    m_dwStyle = dwStyle & CBRS_ALL;
    LPCTSTR wndClass = AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(UINT_PTR(COLOR_BTNFACE + 1)));
    const DWORD windowStyle = (dwStyle & ~DWORD(CBRS_ALL)) | WS_CLIPCHILDREN;
    return CWnd::Create(wndClass, lpszWindowName, windowStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
}

BOOL CSizeControlBar::CreateWithSize(LPCTSTR lpszWindowName, CWnd* pParentWnd, CSize sizeDefault, BOOL, UINT nID,
                                     DWORD dwStyle)
{
    // The floating size and both docked sizes start at sizeDefault. The BOOL parameter is not
    // used.
    m_sizeHorz = m_sizeVert = m_sizeFloat = sizeDefault;
    return Create(lpszWindowName, pParentWnd, nID, dwStyle);
}

void CSizeControlBar::EnableDocking(DWORD dwDockStyle)
{
    // The sizing dock context is made before the base call, so MFC's EnableDocking keeps it
    // instead of making a plain one.
    if (!m_pDockContext)
        m_pDockContext = new CSizeBarDockContext(this);
    CControlBar::EnableDocking(dwDockStyle);
}

int CSizeControlBar::OnCreate(LPCREATESTRUCT lpCreateStruct) { return CControlBar::OnCreate(lpCreateStruct); }

BOOL CSizeControlBar::IsSideHorz() const { return m_nDockSide == AFX_IDW_DOCKBAR_TOP || m_nDockSide == AFX_IDW_DOCKBAR_BOTTOM; }

BOOL CSizeControlBar::IsSideVert() const { return m_nDockSide == AFX_IDW_DOCKBAR_LEFT || m_nDockSide == AFX_IDW_DOCKBAR_RIGHT; }

// m_nDockSide is the parent's control id (see OnWindowPosChanging), so any id other than the four
// dock sides, before docking as well, counts as floating.
BOOL CSizeControlBar::IsSideFloating() const { return !IsSideHorz() && !IsSideVert(); }

BOOL CSizeControlBar::IsAlongRow() const
{
    // This tells whether the edge being dragged changes the bar's length along its dock row. Left
    // and right edges do so on top and bottom docks, and top and bottom edges on left and right
    // docks.
    const bool horzEdge = m_nTrackHit == HTLEFT || m_nTrackHit == HTRIGHT;
    return horzEdge ? IsSideHorz() : IsSideVert();
}

// On a horizontal dock the length along the row is m_sizeHorz.cx, and on a vertical dock
// m_sizeVert.cy. Thickness is the other dimension.
int& CSizeControlBar::Length(CSizeControlBar* pBar, BOOL bHorz) { return bHorz ? pBar->m_sizeHorz.cx : pBar->m_sizeVert.cy; }

int& CSizeControlBar::Thickness(CSizeControlBar* pBar, BOOL bHorz) { return bHorz ? pBar->m_sizeHorz.cy : pBar->m_sizeVert.cx; }

int CSizeControlBar::MinLength(const CSizeControlBar* pBar, BOOL bHorz)
{
    return bHorz ? pBar->m_sizeMinHorz.cx : pBar->m_sizeMinVert.cy;
}

BOOL CSizeControlBar::GetRowInfo(int& nFirst, int& nLast, int& nThis) const
{
    if (!m_pDockBar)
        return FALSE;
    const CPtrArray& bars = m_pDockBar->m_arrBars;
    nThis = m_pDockBar->FindBar(const_cast<CSizeControlBar*>(this));
    if (nThis < 0)
        return FALSE;
    // Rows in m_arrBars are separated by null entries. The row spans outward from this bar to the
    // nearest nulls. Example: for D in [A, B, null, C, D], first is 3, last 4 and this 4.
    nFirst = nThis;
    while (nFirst > 0 && bars[nFirst - 1])
        --nFirst;
    nLast = nThis;
    while (nLast + 1 < int(bars.GetSize()) && bars[nLast + 1])
        ++nLast;
    return TRUE;
}

std::vector<CSizeControlBar*> CSizeControlBar::GetRowSizingBars(int* pThis) const
{
    std::vector<CSizeControlBar*> row;
    if (pThis)
        *pThis = -1;
    int first, last, self;
    if (!GetRowInfo(first, last, self))
        return row;
    // Only visible sizing bars are kept, in row order. *pThis becomes this bar's index in that
    // list, or stays -1.
    for (int i = first; i <= last; ++i) {
        CControlBar* bar = m_pDockBar->GetDockedControlBar(i);
        if (!bar || !bar->IsVisible() || !bar->IsKindOf(RUNTIME_CLASS(CSizeControlBar)))
            continue;
        if (bar == this && pThis)
            *pThis = int(row.size());
        row.push_back(static_cast<CSizeControlBar*>(bar));
    }
    return row;
}

void CSizeControlBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp)
{
    // Edge flags are rebuilt at each calculation. A bar that is not first in its row gets a
    // leading edge, and one that is not last a trailing edge. NcCalcClient adds the edge facing
    // the frame's centre.
    m_dwSizeFlags &= ~DWORD(SCBS_EDGEALL);
    if (!IsSideFloating() && m_pDockBar) {
        int n = -1;
        const std::vector<CSizeControlBar*> row = GetRowSizingBars(&n);
        if (n > 0)
            m_dwSizeFlags |= IsSideHorz() ? SCBS_EDGELEFT : SCBS_EDGETOP;
        if (n >= 0 && n < int(row.size()) - 1)
            m_dwSizeFlags |= IsSideHorz() ? SCBS_EDGERIGHT : SCBS_EDGEBOTTOM;
    }
    NcCalcClient(&lpncsp->rgrc[0], m_nDockSide);
}

void CSizeControlBar::NcCalcClient(LPRECT pRc, UINT nDockBarID)
{
    CRect& rc = *static_cast<CRect*>(pRc);
    // Fixed borders are 3, 5, 3, 3, plus 2 at the sides and bottom when docked. Each flagged edge
    // then takes m_nEdgeWidth more when edges are shown. Example: width 5 on a left dock with only
    // the right edge gives a left inset of 5 and a right inset of 10.
    rc.DeflateRect(3, 5, 3, 3);
    if (nDockBarID != AFX_IDW_DOCKBAR_FLOAT)
        rc.DeflateRect(2, 0, 2, 2);
    switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP:
        m_dwSizeFlags |= SCBS_EDGEBOTTOM;
        break;
    case AFX_IDW_DOCKBAR_LEFT:
        m_dwSizeFlags |= SCBS_EDGERIGHT;
        break;
    case AFX_IDW_DOCKBAR_RIGHT:
        m_dwSizeFlags |= SCBS_EDGELEFT;
        break;
    case AFX_IDW_DOCKBAR_BOTTOM:
        m_dwSizeFlags |= SCBS_EDGETOP;
        break;
    default:
        break;
    }
    if (m_dwSizeFlags & SCBS_SHOWEDGES) {
        const int w = m_nEdgeWidth;
        rc.DeflateRect((m_dwSizeFlags & SCBS_EDGELEFT) ? w : 0, (m_dwSizeFlags & SCBS_EDGETOP) ? w : 0,
                       (m_dwSizeFlags & SCBS_EDGERIGHT) ? w : 0, (m_dwSizeFlags & SCBS_EDGEBOTTOM) ? w : 0);
    }
}

BOOL CSizeControlBar::GetEdgeRect(CRect rcWnd, UINT nHitTest, CRect& rcEdge) const
{
    // Edge strips are m_nEdgeWidth wide. On horizontal docks the left and right strips are
    // shortened by that width at top and bottom, and on vertical docks the top and bottom strips
    // at left and right, so strips do not overlap.
    rcEdge = rcWnd;
    if (m_dwSizeFlags & SCBS_SHOWEDGES)
        rcEdge.DeflateRect(1, 1);
    const int w = m_nEdgeWidth;
    const BOOL horz = IsSideHorz();
    switch (nHitTest) {
    case HTLEFT:
        if (!(m_dwSizeFlags & SCBS_EDGELEFT))
            return FALSE;
        rcEdge.right = rcEdge.left + w;
        if (horz)
            rcEdge.DeflateRect(0, w);
        return TRUE;
    case HTRIGHT:
        if (!(m_dwSizeFlags & SCBS_EDGERIGHT))
            return FALSE;
        rcEdge.left = rcEdge.right - w;
        if (horz)
            rcEdge.DeflateRect(0, w);
        return TRUE;
    case HTTOP:
        if (!(m_dwSizeFlags & SCBS_EDGETOP))
            return FALSE;
        rcEdge.bottom = rcEdge.top + w;
        if (!horz)
            rcEdge.DeflateRect(w, 0);
        return TRUE;
    case HTBOTTOM:
        if (!(m_dwSizeFlags & SCBS_EDGEBOTTOM))
            return FALSE;
        rcEdge.top = rcEdge.bottom - w;
        if (!horz)
            rcEdge.DeflateRect(w, 0);
        return TRUE;
    default:
        return TRUE;
    }
}

LRESULT CSizeControlBar::OnNcHitTest(CPoint point)
{
    // A floating bar leaves sizing to its frame. Docked, the point and window rectangle are both
    // in screen coordinates.
    if (IsSideFloating())
        return HTCLIENT;
    CRect window;
    GetWindowRect(&window);
    for (UINT hit : { HTLEFT, HTTOP, HTRIGHT, HTBOTTOM }) {
        CRect edge;
        if (GetEdgeRect(window, hit, edge) && edge.PtInRect(point))
            return hit;
    }
    return HTCLIENT;
}

// Composed off screen and copied in one step, around the client area, so
// that the bar does not flicker while the frame is resized.
void CSizeControlBar::OnNcPaint()
{
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    ClientToScreen(&client);
    // Both rectangles are made relative to the window's top-left corner, the origin of a
    // CWindowDC.
    client.OffsetRect(-window.left, -window.top);
    window.OffsetRect(-window.left, -window.top);
    if (window.IsRectEmpty())
        return;

    CWindowDC dc(this);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, window.Width(), window.Height());
    CBitmap* oldBitmap = memory.SelectObject(&bitmap);

    CRect inner = window;
    // DrawBorders draws the bar's borders and shrinks inner, and the face colour then fills the
    // rest.
    DrawBorders(&memory, inner);
    memory.FillSolidRect(&inner, GetSysColor(COLOR_BTNFACE));
    if (m_dwSizeFlags & SCBS_SHOWEDGES) {
        for (UINT hit : { HTLEFT, HTTOP, HTRIGHT, HTBOTTOM }) {
            CRect edge;
            if (GetEdgeRect(window, hit, edge))
                memory.Draw3dRect(&edge, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        }
    }
    PaintGripper(&memory, client);

    dc.IntersectClipRect(&window);
    // The client area is excluded so that the copy never paints over the bar's contents.
    dc.ExcludeClipRect(&client);
    dc.BitBlt(0, 0, window.Width(), window.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(oldBitmap);
}

// Hook for a gripper in derived bars, drawn into the off-screen bitmap before the copy.
void CSizeControlBar::PaintGripper(CDC*, const CRect&) {}

// The paint DC is made only to validate the update region.
void CSizeControlBar::OnPaint() { CPaintDC dc(this); }

void CSizeControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

CSize CSizeControlBar::CalcDynamicLayout(int nLength, DWORD nMode)
{
    // Docked modes are left to the base. A length of -1 asks for a row layout, which
    // CalcFixedLayout carries out and then clears.
    if (nMode & (LM_HORZDOCK | LM_VERTDOCK)) {
        if (nLength == -1)
            m_bRowLayout = TRUE;
        return CControlBar::CalcDynamicLayout(nLength, nMode);
    }
    // When floating, nLength sets the height if LM_LENGTHY is given, else the width, except for
    // MRU-width and commit queries. Both are then raised to the floating minimum. Example: a
    // minimum of 80x60 and a width of 50 give 80.
    if (!(nMode & (LM_MRUWIDTH | LM_COMMIT))) {
        if (nMode & LM_LENGTHY)
            m_sizeFloat.cy = nLength;
        else
            m_sizeFloat.cx = nLength;
    }
    m_sizeFloat.cx = std::max(m_sizeFloat.cx, m_sizeMinFloat.cx);
    m_sizeFloat.cy = std::max(m_sizeFloat.cy, m_sizeMinFloat.cy);
    return m_sizeFloat;
}

CSize CSizeControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    if (bStretch)
        return bHorz ? CSize(32767, m_sizeHorz.cy) : CSize(m_sizeVert.cx, 32767);
    if (m_pDockBar) {
        int self = -1;
        const std::vector<CSizeControlBar*> row = GetRowSizingBars(&self);
        // Pending delayed shows and hides of the row, in one go.
        AFX_SIZEPARENTPARAMS layout = {};
        layout.hDWP = m_pDockBar->m_bLayoutQuery ? nullptr : BeginDeferWindowPos(int(row.size()));
        for (CSizeControlBar* bar : row) {
            if (bar->m_nStateFlags & (delayHide | delayShow))
                bar->RecalcDelayShow(&layout);
        }
        if (layout.hDWP)
            EndDeferWindowPos(layout.hDWP);

        CRect rc = m_pDockBar->m_rectLayout;
        if (rc.IsRectEmpty() && m_pDockSite)
            m_pDockSite->GetClientRect(&rc);
        // The length to share is the dock bar's layout rectangle, or the dock site's client area
        // when that is empty. Horizontal rows get kOverlap more and vertical rows kOverlap less.
        const int total = bHorz ? rc.Width() + kOverlap : rc.Height() - kOverlap;
        // Only the first visible sizing bar of the row negotiates, and only on a requested row
        // layout, so a row is shared once per layout.
        if (IsVisible() && !IsSideFloating() && m_bRowLayout && self == 0 && NegotiateSpace(total, bHorz))
            ArrangeRow();
    }
    m_bRowLayout = FALSE;
    // The returned size never falls below the docked minimum.
    return bHorz ? CSize(std::max(m_sizeHorz.cx, m_sizeMinHorz.cx), std::max(m_sizeHorz.cy, m_sizeMinHorz.cy))
                 : CSize(std::max(m_sizeVert.cx, m_sizeMinVert.cx), std::max(m_sizeVert.cy, m_sizeMinVert.cy));
}

// Every bar counts with its length less the overlap; the row starts at the
// overlap. A row whose minimum lengths do not fit is split. What is left
// over (or missing) goes to the one sizing bar, or pixel by pixel to all of
// them, those just shown last; no bar goes below its minimum length, so the
// sharing stops when no bar can give any more.
BOOL CSizeControlBar::NegotiateSpace(int nLengthTotal, BOOL bHorz)
{
    int first, last, self;
    if (!GetRowInfo(first, last, self))
        return FALSE;
    CPtrArray& bars = m_pDockBar->m_arrBars;
    // used starts at kOverlap and adds each bar's minimum less the overlap. Bars that are not
    // sizing bars count at their current size.
    int available = nLengthTotal, actual = 0, used = kOverlap, widest = 0;
    for (int i = first; i <= last; ++i) {
        CControlBar* bar = m_pDockBar->GetDockedControlBar(i);
        if (!bar || !bar->IsVisible())
            continue;
        auto* sizing = DYNAMIC_DOWNCAST(CSizeControlBar, bar);
        CRect rect;
        bar->GetWindowRect(&rect);
        const int current = bHorz ? rect.Width() : rect.Height();
        const int minimum = sizing ? MinLength(sizing, bHorz) : current;
        used += minimum - kOverlap;
        if (used > available) {
            // If an earlier bar overflows, a break is inserted after it and this bar moves to the
            // next row. If this bar overflows, it takes its minimum length. If a later bar
            // overflows, a break goes before it and the rest are left out.
            if (i < self) {
                bars.InsertAt(i + 1, nullptr);
                return FALSE;
            }
            if (i == self) {
                Length(this, bHorz) = minimum;
                return TRUE;
            }
            bars.InsertAt(i, nullptr);
            break;
        }
        if (sizing) {
            actual += Length(sizing, bHorz) - kOverlap;
            widest = std::max(widest, Thickness(sizing, bHorz));
        } else {
            // Bars that are not sizing bars keep their size and reduce the length left to the
            // sizing bars.
            available -= current - kOverlap;
        }
    }

    const std::vector<CSizeControlBar*> row = GetRowSizingBars();
    // Example: sizing lengths 100 and 150 with 300 available give actual 98 + 148 = 246 and delta
    // 54. The two bars then take one pixel in turn, 27 each.
    int delta = available - actual;
    if (row.size() == 1) {
        if (delta != 0) {
            row[0]->m_bJustShown = FALSE;
            Length(row[0], bHorz) += delta;
        }
        return TRUE;
    }
    // Every sizing bar in the row takes the widest thickness, so the row is even.
    for (CSizeControlBar* bar : row)
        Thickness(bar, bHorz) = widest;
    while (delta != 0) {
        bool changed = false;
        for (CSizeControlBar* bar : row) {
            if (delta == 0)
                break;
            if (bar->m_bJustShown || (delta < 0 && Length(bar, bHorz) <= MinLength(bar, bHorz)))
                continue;
            Length(bar, bHorz) += delta > 0 ? 1 : -1;
            delta += delta > 0 ? -1 : 1;
            changed = true;
        }
        if (changed)
            continue;
        // When no bar can change, the just-shown flags are cleared and another pass is made. The
        // loop stops once no bar was just shown.
        bool anyJustShown = false;
        for (CSizeControlBar* bar : row) {
            anyJustShown = anyJustShown || bar->m_bJustShown;
            bar->m_bJustShown = FALSE;
        }
        if (!anyJustShown)
            break;
    }
    for (CSizeControlBar* bar : row)
        bar->m_bJustShown = FALSE;
    return TRUE;
}

BOOL CSizeControlBar::ArrangeRow()
{
    int first, last, self;
    if (!GetRowInfo(first, last, self))
        return FALSE;
    const BOOL horz = IsSideHorz();
    // Bars are placed end to end, each overlapping the one before by kOverlap. A horizontal row
    // starts at -kOverlap. Example: lengths 100 and 150 put the first at -2 and the second at 96.
    int pos = horz ? -kOverlap : 0;
    BOOL moved = FALSE;
    for (int i = first; i <= last; ++i) {
        CControlBar* bar = m_pDockBar->GetDockedControlBar(i);
        if (!bar || !bar->IsVisible())
            continue;
        CRect rect;
        bar->GetWindowRect(&rect);
        m_pDockBar->ScreenToClient(&rect);
        if (auto* sizing = DYNAMIC_DOWNCAST(CSizeControlBar, bar))
            rect = CRect(rect.TopLeft(), horz ? sizing->m_sizeHorz : sizing->m_sizeVert);
        if ((horz ? rect.left : rect.top) != pos) {
            if (!horz)
                rect.OffsetRect(0, pos - rect.top - kOverlap);
            else if (m_nDockSide == AFX_IDW_DOCKBAR_TOP)
                rect.OffsetRect(pos - rect.left, -kOverlap);
            else
                rect.OffsetRect(pos - rect.left, 0);
            bar->MoveWindow(&rect);
            moved = TRUE;
        }
        pos += (horz ? rect.Width() : rect.Height()) - kOverlap;
    }
    // After any move the dock site lays itself out again later.
    if (moved && m_pDockSite)
        m_pDockSite->DelayRecalcLayout();
    return moved;
}

void CSizeControlBar::OnWindowPosChanging(WINDOWPOS* lpwndpos)
{
    // SWP_FRAMECHANGED makes each position change send WM_NCCALCSIZE, so the edge flags follow the
    // bar's place in its row.
    lpwndpos->flags |= SWP_FRAMECHANGED;
    CControlBar::OnWindowPosChanging(lpwndpos);
    if (CWnd* parent = GetParent())
        m_nDockSide = UINT(parent->GetDlgCtrlID());
    // A bar shown while docked is marked just shown, so NegotiateSpace gives it space only after
    // the others.
    if (!IsSideFloating() && (lpwndpos->flags & SWP_SHOWWINDOW))
        m_bJustShown = TRUE;
}

void CSizeControlBar::OnSize(UINT nType, int cx, int cy)
{
    CControlBar::OnSize(nType, cx, cy);
    if (!(m_dwSizeFlags & SCBS_SIZECHILD))
        return;
    // With SCBS_SIZECHILD the first child fills the client area.
    if (CWnd* child = GetWindow(GW_CHILD))
        child->MoveWindow(0, 0, cx, cy, TRUE);
}

LRESULT CSizeControlBar::OnSetText(WPARAM, LPARAM lParam)
{
    // The text is set first. For a bar floating in a mini dock frame it is copied to the dock bar
    // as the caption, and the frame's layout is delayed.
    const LRESULT result = Default();
    if (IsSideFloating() && m_pDockBar && m_pDockBar->GetParentFrame() &&
        m_pDockBar->GetParentFrame()->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd))) {
        m_pDockBar->SetWindowText(reinterpret_cast<LPCTSTR>(lParam));
        m_pDockBar->GetParentFrame()->DelayRecalcLayout();
    }
    return result;
}

// Close requests are swallowed, so the bar is not destroyed by WM_CLOSE.
void CSizeControlBar::OnClose() {}
