// The docking side of CFrameWnd: its dock bars, docking, floating and
// showing bars, and saving and restoring their layout.
#include "Platform/DockBar.h"
#include "Platform/DockContext.h"
#include "Platform/DockState.h"
#include "Platform/FrameWnd.h"
#include "Platform/MiniDockFrameWnd.h"
#include "Platform/SysColors.h"

#include <vector>

namespace {

// The dock bars in layout order: top and bottom span the frame, left and
// right stand between them.
const struct {
    UINT id;
    DWORD style;
} kDockBars[] = {
    { AFX_IDW_DOCKBAR_TOP, CBRS_TOP },
    { AFX_IDW_DOCKBAR_BOTTOM, CBRS_BOTTOM },
    { AFX_IDW_DOCKBAR_LEFT, CBRS_LEFT },
    { AFX_IDW_DOCKBAR_RIGHT, CBRS_RIGHT },
};

} // namespace

// Makes one dock bar for each side named in dwDockStyle that has none yet, in kDockBars order. A
// second call with more sides adds only the missing bars. A bar whose Create fails is freed and
// skipped.
void CFrameWnd::EnableDocking(DWORD dwDockStyle)
{
    // Floating frames made later by CreateFloatingFrame come from this class, replacing any class
    // set before.
    m_pFloatingFrameClass = RUNTIME_CLASS(CMiniDockFrameWnd);
    for (const auto& side : kDockBars) {
        // Skips a side that was not asked for, or whose id already names a bar; with only
        // CBRS_ALIGN_LEFT requested, only the left dock bar is made.
        if (!(side.style & dwDockStyle & CBRS_ALIGN_ANY) || GetControlBar(side.id))
            continue;
        auto* dockBar = new CDockBar;
        dockBar->m_bAutoDelete = TRUE;
        if (!dockBar->Create(this, WS_CLIPSIBLINGS | WS_CHILD | WS_VISIBLE | side.style, side.id)) {
            // Create failed, so no window holds this object and it is freed here.
            delete dockBar;
            continue;
        }
        // Below the bars made so far (a status bar keeps the very bottom).
        dockBar->SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

// Linear search of the frame's bar list by control id. Id 0 never matches. With duplicate ids the
// bar added first wins.
CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    if (nID == 0)
        return nullptr;
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        if (UINT(bar->GetDlgCtrlID()) == nID)
            return bar;
    }
    return nullptr;
}

void CFrameWnd::AddControlBar(CControlBar* pBar)
{
    // Adding a bar that is already listed does nothing, so the list holds each bar once.
    if (!m_listControlBars.Find(pBar))
        m_listControlBars.AddTail(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar)
{
    // Removing a bar that is not in the list does nothing.
    if (POSITION pos = m_listControlBars.Find(pBar))
        m_listControlBars.RemoveAt(pos);
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect)
{
    // Id 0, or an id that names no dock bar, passes null; the other overload then picks a dock bar
    // by the control bar's own alignment.
    CDockBar* dockBar = nDockBarID ? DYNAMIC_DOWNCAST(CDockBar, GetControlBar(nDockBarID)) : nullptr;
    DockControlBar(pBar, dockBar, lpRect);
}

void CFrameWnd::DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect)
{
    // A bar without a window cannot be docked, and the call is ignored.
    if (!pBar || !pBar->GetSafeHwnd())
        return;
    if (!pDockBar) {
        for (const auto& side : kDockBars) {
            // Takes the first side whose alignment bits equal the bar's exactly. A bar with
            // several alignment bits, such as CBRS_ALIGN_ANY, matches no side and is not docked.
            if ((side.style & CBRS_ALIGN_ANY) == (pBar->m_dwStyle & CBRS_ALIGN_ANY)) {
                pDockBar = DYNAMIC_DOWNCAST(CDockBar, GetControlBar(side.id));
                break;
            }
        }
    }
    // When no dock bar is found, for example because docking was never enabled for that side,
    // nothing happens.
    if (pDockBar)
        pDockBar->DockControlBar(pBar, lpRect);
}

void CFrameWnd::ReDockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect)
{
    // Without a given dock bar, prefers one that still holds the bar's placeholder. Otherwise it
    // falls back to the last dock bar whose side matches the bar's alignment exactly.
    if (!pDockBar) {
        CDockBar* aligned = nullptr;
        for (const auto& side : kDockBars) {
            auto* candidate = DYNAMIC_DOWNCAST(CDockBar, GetControlBar(side.id));
            if (!candidate)
                continue;
            // A placeholder found at a position above 0 settles the choice at once, ahead of any
            // alignment match.
            if (candidate->FindBar(static_cast<CControlBar*>(AfxPlaceHolderOf(pBar))) > 0) {
                pDockBar = candidate;
                break;
            }
            if ((side.style & CBRS_ALIGN_ANY) == (pBar->m_dwStyle & CBRS_ALIGN_ANY))
                aligned = candidate;
        }
        if (!pDockBar)
            pDockBar = aligned;
    }
    if (pDockBar)
        pDockBar->ReDockControlBar(pBar, lpRect);
}

CMiniDockFrameWnd* CFrameWnd::CreateFloatingFrame(DWORD dwStyle)
{
    // Yields null when there is no floating frame class, or when the class does not make a
    // CMiniDockFrameWnd.
    auto* frame = m_pFloatingFrameClass ? DYNAMIC_DOWNCAST(CMiniDockFrameWnd, m_pFloatingFrameClass->CreateObject())
                                        : nullptr;
    if (!frame)
        return nullptr;
    if (!frame->Create(this, dwStyle)) {
        // Only a frame that never got a window is deleted here; one whose window exists is not
        // deleted by this code.
        if (!frame->GetSafeHwnd())
            delete frame;
        return nullptr;
    }
    return frame;
}

// Lays out a second time only when the first pass asked for another. RecalcLayout clears
// m_bLayoutDue on entry, so the flag is set here only if something set it during that pass. There
// are at most two passes.
void CFrameWnd::RecalcLayoutSettled()
{
    RecalcLayout(TRUE);
    if (m_bLayoutDue)
        RecalcLayout(TRUE);
}

namespace {

// A floating frame, new or restored, that would reach past the screen comes
// within its work area: a docked bar's place is narrower than the frame
// that floats it.
void KeepOnScreen(CWnd* frame)
{
    CRect r;
    frame->GetWindowRect(&r);
    const CRect fitted = AfxFitToWorkArea(r);
    // Only a changed top-left corner moves the frame; its size is kept.
    if (fitted.TopLeft() != r.TopLeft())
        frame->SetWindowPos(nullptr, fitted.left, fitted.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle)
{
    // A bar floating alone in the same orientation only moves its frame.
    if (CDockBar* dockBar = pBar->m_pDockBar;
        dockBar && dockBar->m_bFloating && dockBar->GetDockedCount() == 1 && (dwStyle & dockBar->m_dwStyle & CBRS_ALIGN_ANY)) {
        CFrameWnd* frame = dockBar->GetParentFrame();
        frame->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The frame is laid out and painted at once, not at idle.
        frame->RecalcLayout(TRUE);
        frame->UpdateWindow();
        return;
    }
    // A dynamically sized bar passes CBRS_SIZE_DYNAMIC on to its frame. A request with any
    // CBRS_ORIENT_VERT bit has its alignment replaced by CBRS_ALIGN_TOP, keeping the other bits,
    // so such a bar floats horizontally.
    if (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) {
        dwStyle |= CBRS_SIZE_DYNAMIC;
        if (dwStyle & CBRS_ORIENT_VERT)
            dwStyle = (dwStyle & ~DWORD(CBRS_ALIGN_ANY)) | CBRS_ALIGN_TOP;
    }
    CMiniDockFrameWnd* frame = CreateFloatingFrame(dwStyle);
    // If frame creation fails, nothing is floated.
    if (!frame)
        return;
    // The frame is placed before docking, so the layout and the screen check below start from
    // point.
    frame->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    frame->m_wndDockBar.DockControlBar(pBar);
    frame->RecalcLayoutSettled();
    // Checked after layout because the frame's size comes from the docked bar.
    KeepOnScreen(frame);
    // A hidden bar leaves its new frame hidden; ShowControlBar shows the frame once it holds a
    // visible bar.
    if (pBar->GetStyle() & WS_VISIBLE) {
        frame->ShowWindow(SW_SHOWNA);
        frame->UpdateWindow();
    }
}

// A floating frame shows while it holds a visible bar.
void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    if (!pBar || !pBar->GetSafeHwnd())
        return;
    CFrameWnd* frame = pBar->GetDockingFrame();
    // Delayed: the frame is only marked, and its layout runs later from OnIdleUpdateCmdUI.
    if (bDelay) {
        pBar->DelayShow(bShow);
        if (frame)
            frame->DelayRecalcLayout();
    } else {
        // Shows or hides the bar at once without moving, sizing or reordering it.
        pBar->SetWindowPos(nullptr, 0, 0, 0, 0,
                           SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | (bShow ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
        pBar->DelayShow(bShow);
        // Hiding a floating bar skips this layout; the floating-frame step below decides what
        // happens to its frame.
        if (frame && (bShow || !pBar->IsFloating()))
            frame->RecalcLayout(FALSE);
    }
    if (!pBar->IsFloating() || !frame)
        return;
    // Visible bars left in the floating dock bar. A hidden frame that gained one is shown; a shown
    // frame that lost all is hidden; otherwise the frame is laid out now unless delayed.
    const int visible = pBar->m_pDockBar->GetDockedVisibleCount();
    if (visible > 0 && !frame->IsWindowVisible()) {
        frame->RecalcLayoutSettled();
        frame->ShowWindow(SW_SHOWNA);
    } else if (visible == 0 && frame->IsWindowVisible()) {
        frame->ShowWindow(SW_HIDE);
    } else if (!bDelay) {
        frame->RecalcLayout(FALSE);
    }
}

// Returns the alignment bits shared with the first visible dock bar, in list order, whose screen
// rectangle meets rect and whose side is allowed, and stores that bar through ppDockBar. Returns 0
// and null when no bar qualifies. A floating dock bar is taken only when both it and dwDockStyle
// carry CBRS_FLOAT_MULTI.
DWORD CFrameWnd::CanDock(CRect rect, DWORD dwDockStyle, CDockBar** ppDockBar)
{
    // Keeps only alignment and CBRS_FLOAT_MULTI, so the result carries no other bits.
    dwDockStyle &= CBRS_ALIGN_ANY | CBRS_FLOAT_MULTI;
    if (ppDockBar)
        *ppDockBar = nullptr;
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        auto* dockBar = DYNAMIC_DOWNCAST(CDockBar, static_cast<CControlBar*>(m_listControlBars.GetNext(pos)));
        if (!dockBar || !dockBar->IsWindowVisible() || !(dockBar->m_dwStyle & dwDockStyle & CBRS_ALIGN_ANY))
            continue;
        if (dockBar->m_bFloating && !(dwDockStyle & dockBar->m_dwStyle & CBRS_FLOAT_MULTI))
            continue;
        CRect bar;
        dockBar->GetWindowRect(&bar);
        // An empty dock bar still catches what touches its edge.
        if (bar.Width() == 0)
            ++bar.right;
        // Example: a top dock bar 0 high spanning x 0 to 800 at y 50 becomes 800 by 1, so a
        // dragged rectangle crossing y 50 still meets it.
        if (bar.Height() == 0)
            ++bar.bottom;
        // IntersectRect overwrites bar with the overlap; only whether it succeeded is used.
        if (bar.IntersectRect(bar, rect)) {
            if (ppDockBar)
                *ppDockBar = dockBar;
            return dockBar->m_dwStyle & dwDockStyle;
        }
    }
    return 0;
}

// Adds one new CControlBarInfo for each listed bar, dock bars included, in list order, after
// Clear.
void CFrameWnd::GetDockState(CDockState& state) const
{
    state.Clear();
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        auto* info = new CControlBarInfo;
        bar->GetBarInfo(info);
        state.m_arrBarInfo.Add(info);
    }
}

// Floating frames are made first, so that the dock bars' records can place
// bars into them; then the dock bars take their bars, then each bar its
// visibility and place.
void CFrameWnd::SetDockState(const CDockState& state)
{
    // The loops below use m_pBar of the state's own records as scratch. It is set here, and reset
    // to null at the end for floating records.
    std::vector<CControlBarInfo*> infos;
    for (int i = 0; i < int(state.m_arrBarInfo.GetSize()); ++i)
        infos.push_back(static_cast<CControlBarInfo*>(state.m_arrBarInfo[i]));
    for (CControlBarInfo* info : infos) {
        info->m_pBar = nullptr;
        // A floating dock-bar record gets a new floating frame, horizontal or vertical according
        // to m_bHorz. Its m_pBar becomes that frame's dock bar.
        if (info->m_bFloating && info->m_bDockBar) {
            CMiniDockFrameWnd* frame = CreateFloatingFrame(info->m_bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
            if (!frame)
                continue;
            // The stored position is taken as the client origin. CalcWindowRect grows a 10 by 10
            // client box by the frame's borders, so rect.left and rect.top become the window
            // position that puts the client area there.
            CRect rect(info->m_pointPos, CSize(10, 10));
            frame->CalcWindowRect(&rect);
            frame->SetWindowPos(nullptr, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            info->m_pBar = &frame->m_wndDockBar;
        } else if (!info->m_bFloating) {
            info->m_pBar = GetControlBar(info->m_nBarID);
        }
    }
    // Pass 0 applies dock-bar records and pass 1 the other bars, so every dock bar is set before
    // the bars placed in it.
    for (int pass = 0; pass < 2; ++pass) {
        for (CControlBarInfo* info : infos) {
            if (info->m_pBar && info->m_pBar->IsDockBar() == (pass == 0))
                info->m_pBar->SetBarInfo(info, this);
        }
    }
    for (CControlBarInfo* info : infos) {
        if (!info->m_bFloating || !info->m_pBar)
            continue;
        auto* dockBar = static_cast<CDockBar*>(info->m_pBar);
        CFrameWnd* frame = dockBar->GetParentFrame();
        // A frame that received no bar is destroyed; one holding only hidden bars stays hidden.
        if (dockBar->GetDockedCount() == 0) {
            frame->DestroyWindow();
        } else if (dockBar->GetDockedVisibleCount() > 0) {
            frame->RecalcLayoutSettled();
            KeepOnScreen(frame);
            frame->ShowWindow(SW_SHOWNA);
        }
        info->m_pBar = nullptr;
    }
    // The main frame lays out at the next idle.
    DelayRecalcLayout();
}

void CFrameWnd::LoadBarState(LPCTSTR lpszProfileName)
{
    CDockState state;
    state.LoadState(lpszProfileName);
    SetDockState(state);
}

void CFrameWnd::SaveBarState(LPCTSTR lpszProfileName) const
{
    CDockState state;
    GetDockState(state);
    state.SaveState(lpszProfileName);
}
