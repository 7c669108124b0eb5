/*
 * A floating frame for sizing bars. When a CSizeControlBar sits in its dock bar, the frame drops
 * its thick frame and caption, and the bar's floating size follows the frame's client size. The
 * frame's minimum tracking size comes from the bar's minimum floating size.
 */
#include "Controls/SCBMiniDockFrameWnd.h"

#include "Controls/SizeControlBar.h"
#include "Platform/MessageMap.h"

IMPLEMENT_DYNCREATE(CSCBMiniDockFrameWnd, CMiniDockFrameWnd)

BEGIN_MESSAGE_MAP(CSCBMiniDockFrameWnd, CMiniDockFrameWnd)
    ON_WM_NCLBUTTONDOWN()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

CSizeControlBar* CSCBMiniDockFrameWnd::GetSizeBar()
{
    // The path is frame, then dock bar (first child), then its first bar. The result is null when
    // either window is missing or the bar is not a sizing bar.
    CWnd* dockBar = GetWindow(GW_CHILD);
    CWnd* bar = dockBar ? dockBar->GetWindow(GW_CHILD) : nullptr;
    return DYNAMIC_DOWNCAST(CSizeControlBar, bar);
}

void CSCBMiniDockFrameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    // With a sizing bar, clicks outside the caption and close box go to CMiniFrameWnd and bypass
    // the dock frame's handling. Caption drags still dock.
    if (nHitTest != HTCAPTION && nHitTest != HTCLOSE && GetSizeBar())
        CMiniFrameWnd::OnNcLButtonDown(nHitTest, point);
    else
        CMiniDockFrameWnd::OnNcLButtonDown(nHitTest, point);
}

// The first change with a sizing bar inside converts the frame, once. The
// styles change without recomputing the frame, so that no size reaches
// the bar before the delayed layout gives the frame the bar's size.
void CSCBMiniDockFrameWnd::OnWindowPosChanging(WINDOWPOS* lpwndpos)
{
    CSizeControlBar* bar = (GetStyle() & MFS_4THICKFRAME) ? GetSizeBar() : nullptr;
    if (bar) {
        // SWP_NOSIZE keeps this one change from resizing the frame while its styles are converted.
        lpwndpos->flags |= SWP_NOSIZE;
        if (CWnd* dockBar = GetWindow(GW_CHILD))
            dockBar->ModifyStyle(0, WS_CLIPCHILDREN);
        ModifyStyle(MFS_4THICKFRAME, 0);
        ModifyStyle(WS_CAPTION | WS_SYSMENU, 0);
        DelayRecalcLayout();
        bar->PostMessage(WM_NCPAINT);
    }
    CMiniDockFrameWnd::OnWindowPosChanging(lpwndpos);
}

void CSCBMiniDockFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CSizeControlBar* bar = GetSizeBar();
    if (bar && (bar->GetStyle() & WS_VISIBLE) && !(GetStyle() & MFS_4THICKFRAME))
        bar->SetSizeFloat(CSize(cx + 4, cy + 4));
    CMiniDockFrameWnd::OnSize(nType, cx, cy);
}

void CSCBMiniDockFrameWnd::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    CMiniDockFrameWnd::OnGetMinMaxInfo(lpMMI);
    if (CSizeControlBar* bar = GetSizeBar()) {
        // The bar's minimum floating size less 4, grown by thick-frame borders, becomes the
        // smallest size the frame can be dragged to.
        CRect r(0, 0, bar->GetMinSizeFloat().cx - 4, bar->GetMinSizeFloat().cy - 4);
        CMiniFrameWnd::CalcBorders(&r, WS_THICKFRAME);
        lpMMI->ptMinTrackSize = POINT{ r.Width(), r.Height() };
    }
}
