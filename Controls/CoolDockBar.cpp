// Built on the sizing bar (SizeControlBar.h), which sizes the child with the
// pane. The close button's cross is the "r" glyph of the Marlett symbol font.
#include "Controls/CoolDockBar.h"

#include "Platform/Dc.h"
#include "Platform/DockBar.h"
#include "Platform/FrameWnd.h"
#include "Platform/Gdi.h"
#include "Platform/MessageMap.h"
#include "Platform/SysColors.h"

// A dockable sizing pane with a gripper strip and a close button drawn in its non-client area.
// NcCalcClient reserves the gripper strip and stores the button's origin relative to the window;
// PaintGripper, Paint and OnNcHitTest all read that origin. The hit test reports HTCLOSE over the
// button, and a release there hides the pane through its dock site. OnUpdateCmdUI polls the cursor
// and mouse button to set the button's hot and pushed flags, repainting the frame only when they
// change. Child notifications go straight to the window given at creation.
IMPLEMENT_DYNAMIC(CCoolDockBar, CSizeControlBar)

BEGIN_MESSAGE_MAP(CCoolDockBar, CSizeControlBar)
    ON_WM_NCHITTEST()
    ON_WM_NCLBUTTONUP()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

void CDockCloseButton::Paint(CDC* pDC) const
{
    const CRect r = GetRect();
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
    // With neither flag set no frame is drawn, only the glyph.
    if (bPushed)
        pDC->Draw3dRect(&r, shadow, light);
    else if (bHot)
        pDC->Draw3dRect(&r, light, shadow);
    CFont font;
    // The size in tenths of a point is scaled by 96 over the device's horizontal DPI: 60 at 96
    // DPI, and MulDiv gives 48 at 120 DPI.
    font.CreatePointFont(MulDiv(60, 96, pDC->GetDeviceCaps(LOGPIXELSX)), "Marlett");
    CFont* oldFont = pDC->SelectObject(&font);
    const COLORREF oldColor = pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    pDC->TextOut(ptOrg.x + 3, ptOrg.y + 3, "r");
    // Restores mode, colour and font before the local font is destroyed at scope end, so the DC is
    // not left holding a deleted font.
    pDC->SetBkMode(oldMode);
    pDC->SetTextColor(oldColor);
    pDC->SelectObject(oldFont);
}

CCoolDockBar::CCoolDockBar()
{
    // Drops the SCBS_EDGEALL bits and sets SCBS_SIZECHILD, keeping the base class's other flags.
    SetSizeFlags((GetSizeFlags() & ~DWORD(SCBS_EDGEALL)) | SCBS_SIZECHILD);
}

BOOL CCoolDockBar::Create(LPCTSTR lpszWindowName, CWnd* pParentWnd, UINT nID, DWORD dwStyle)
{
    // The parent's handle becomes the target of OnNotify; it is null without a parent.
    m_hWndNotify = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    return CSizeControlBar::Create(lpszWindowName, pParentWnd, nID, dwStyle);
}

BOOL CCoolDockBar::CreateWithSize(LPCTSTR lpszWindowName, CWnd* pParentWnd, CSize sizeDefault, BOOL bHasGripper,
                                  UINT nID, DWORD dwStyle)
{
    m_hWndNotify = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    return CSizeControlBar::CreateWithSize(lpszWindowName, pParentWnd, sizeDefault, bHasGripper, nID, dwStyle);
}

// Neither reflected to the child nor routed through the pane's commands.
BOOL CCoolDockBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    ::SendMessage(m_hWndNotify, WM_NOTIFY, wParam, lParam);
    *pResult = 0;
    // Returning TRUE marks the notification handled, so the base handler never sees it.
    return TRUE;
}

void CCoolDockBar::NcCalcClient(LPRECT pRc, UINT nDockBarID)
{
    // Taken before the base shrinks pRc, so the button origin can be made relative to the window.
    const CRect window(pRc);
    CSizeControlBar::NcCalcClient(pRc, nDockBarID);
    if (!HasGripper())
        return;
    CRect& c = *static_cast<CRect*>(pRc);
    CPoint corner;
    // Docked top or bottom, the strip lies on the left and the button sits in its top corner.
    // Otherwise the strip runs along the top and the button sits at its right end.
    if (nDockBarID == AFX_IDW_DOCKBAR_TOP || nDockBarID == AFX_IDW_DOCKBAR_BOTTOM) {
        c.left += m_cyCaption;
        corner = CPoint(c.left - 14, c.top);
    } else {
        c.top += m_cyCaption;
        corner = CPoint(c.right - 12, c.top - 14);
    }
    // Example: window left 100 and top 50, caption 16, and a client left of 104 from the base.
    // That gives c.left 120 and corner x 106. With c.top 52 the origin is (6, 2).
    m_btnClose.ptOrg = CPoint(corner.x - window.left, corner.y - window.top);
}

// Two raised lines along the strip up to the close button, then the button.
void CCoolDockBar::PaintGripper(CDC* pDC, const CRect& rcClient)
{
    if (!HasGripper())
        return;
    CRect r = rcClient;
    r.DeflateRect(1, 1);
    // Horizontal bars get vertical lines starting 16 pixels below the button's origin. Vertical
    // bars get horizontal lines ending 3 pixels before the button.
    const bool leftStrip = GetDockSide() == AFX_IDW_DOCKBAR_TOP || GetDockSide() == AFX_IDW_DOCKBAR_BOTTOM;
    if (leftStrip) {
        r.left -= m_cyCaption;
        r.right = r.left + 3;
        r.top = m_btnClose.ptOrg.y + 16;
    } else {
        r.top -= m_cyCaption;
        r.bottom = r.top + 3;
        r.right = m_btnClose.ptOrg.x - 3;
    }
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
    pDC->Draw3dRect(&r, light, shadow);
    // The second line sits 3 pixels beside the first, across the strip.
    r.OffsetRect(leftStrip ? 3 : 0, leftStrip ? 0 : 3);
    pDC->Draw3dRect(&r, light, shadow);
    m_btnClose.Paint(pDC);
}

LRESULT CCoolDockBar::OnNcHitTest(CPoint point)
{
    const LRESULT hit = CSizeControlBar::OnNcHitTest(point);
    // Only points the base reports as client area are tested against the button; every other hit
    // passes through unchanged.
    if (hit != HTCLIENT || !HasGripper())
        return hit;
    CRect window;
    GetWindowRect(&window);
    CRect button = m_btnClose.GetRect();
    // The button rectangle is window-relative while point is in screen coordinates, so the
    // window's top-left is added first.
    button.OffsetRect(window.TopLeft());
    return button.PtInRect(point) ? HTCLOSE : hit;
}

void CCoolDockBar::OnNcLButtonUp(UINT nHitTest, CPoint point)
{
    // Hides the bar at once (no delayed layout); the base handler still runs afterwards.
    if (nHitTest == HTCLOSE && m_pDockSite)
        m_pDockSite->ShowControlBar(this, FALSE, FALSE);
    CSizeControlBar::OnNcLButtonUp(nHitTest, point);
}

LRESULT CCoolDockBar::OnSetText(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CSizeControlBar::OnSetText(wParam, lParam);
    // Redraws the non-client area after the text changes.
    SendMessage(WM_NCPAINT);
    return result;
}

void CCoolDockBar::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
    if (!HasGripper())
        return;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    // Uses this bar's own hit test, so the button state matches OnNcHitTest exactly; the
    // coordinates are packed as 16-bit words.
    const bool over = SendMessage(WM_NCHITTEST, 0, MAKELPARAM(WORD(cursor.x), WORD(cursor.y))) == HTCLOSE;
    const bool down = (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
    const BOOL pushed = over && down, hot = over && !down;
    // Repaints only on a change, since this runs on every idle update.
    if (pushed == m_btnClose.bPushed && hot == m_btnClose.bHot)
        return;
    m_btnClose.bPushed = pushed;
    m_btnClose.bHot = hot;
    SendMessage(WM_NCPAINT);
}

void CCoolDockBar::DockBeside(CControlBar* pOther, UINT nSide)
{
    if (!m_pDockSite || !pOther)
        return;
    // Recalculates the layout first so pOther's window rectangle is current.
    m_pDockSite->RecalcLayout(TRUE);
    CRect rect;
    pOther->GetWindowRect(&rect);
    // Nudges the rectangle one pixel toward the requested side; for example, LEFT moves it to x-1.
    // Any other side leaves it in place.
    switch (nSide) {
    case AFX_IDW_DOCKBAR_TOP: rect.OffsetRect(0, -1); break;
    case AFX_IDW_DOCKBAR_LEFT: rect.OffsetRect(-1, 0); break;
    case AFX_IDW_DOCKBAR_RIGHT: rect.OffsetRect(1, 0); break;
    case AFX_IDW_DOCKBAR_BOTTOM: rect.OffsetRect(0, 1); break;
    default: break;
    }
    // Docks into the dock bar that AfxDockBarIdOf picks from pOther's bar style, at the nudged
    // rectangle.
    m_pDockSite->DockControlBar(this, AfxDockBarIdOf(pOther->GetBarStyle()), &rect);
}
