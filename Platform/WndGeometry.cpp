// Window positions, sizes, z-order, showing, enabling and the client
// rectangle that WM_NCCALCSIZE carves out of the window rectangle.
#include "Platform/DialogHook.h"
#include "Platform/SysColors.h"
#include "Platform/WndData.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {

// Moves h within its sibling list: front is the top of the z-order. Child
// widgets follow; top-level windows are stacked by the desktop when they
// are activated.
void Restack(WndData* d, HWND insertAfter)
{
    // A top-level window moves within the global list of top-level windows. A child moves within
    // its parent's children vector instead.
    std::vector<HWND>* siblings = &Wnd::TopLevels();
    if (WndData* p = WndData::From(d->parent))
        siblings = &p->children;
    HWND h = d->handle();
    // h is removed before its new slot is found, so it appears only once in the list. If
    // insertAfter is h itself, the search below fails and h goes to the front.
    siblings->erase(std::remove(siblings->begin(), siblings->end(), h), siblings->end());
    auto at = siblings->begin();
    // HWND_BOTTOM appends to the end. HWND_TOP, HWND_TOPMOST and HWND_NOTOPMOST all place h at the
    // front, as does a handle that is not a sibling.
    if (insertAfter == HWND_BOTTOM) {
        at = siblings->end();
    } else if (insertAfter != HWND_TOP && insertAfter != HWND_TOPMOST && insertAfter != HWND_NOTOPMOST) {
        auto it = std::find(siblings->begin(), siblings->end(), insertAfter);
        if (it != siblings->end())
            at = it + 1;
    }
    // insert returns the iterator to h's new slot. The entry just before that slot is the sibling
    // directly above h.
    at = siblings->insert(at, h);
    // Only child widgets are restacked in Qt here; the list order alone records a top-level
    // window's place.
    if (!d->isChild())
        return;
    // At the front the frame is raised. Otherwise it goes under the sibling before it. If that
    // sibling has no data, the Qt order is left unchanged.
    if (at == siblings->begin())
        d->frame->raise();
    else if (WndData* above = WndData::From(*(at - 1)))
        d->frame->stackUnder(above->frame);
}

// The client rectangle for a window rectangle (both in parent coordinates).
CRect CalcClient(WndData* d, const CRect& window, const CRect& oldWindow, WINDOWPOS* pos)
{
    // The three rectangles follow the WM_NCCALCSIZE layout: new window, old window and old client,
    // all in parent coordinates. d->client is stored relative to the window, hence the offset to
    // oldWindow's origin.
    NCCALCSIZE_PARAMS params = {};
    params.rgrc[0] = window;
    params.rgrc[1] = oldWindow;
    CRect oldClient = d->client;
    oldClient.OffsetRect(oldWindow.left, oldWindow.top);
    params.rgrc[2] = oldClient;
    params.lppos = pos;
    // The handler writes the client rectangle into rgrc[0]. If it leaves rgrc[0] alone, the client
    // fills the whole window.
    Wnd::Send(d, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    CRect client(params.rgrc[0]);
    // The result is converted back to coordinates relative to the window's top-left.
    client.OffsetRect(-window.left, -window.top);
    // A client area never extends past the window nor turns inside out.
    client.left = std::clamp<LONG>(client.left, 0, window.Width());
    client.top = std::clamp<LONG>(client.top, 0, window.Height());
    client.right = std::clamp<LONG>(client.right, client.left, window.Width());
    client.bottom = std::clamp<LONG>(client.bottom, client.top, window.Height());
    return client;
}

} // namespace

void Wnd::ClampSize(WndData* d, int* cx, int* cy)
{
    // Child windows take any size they are given; only top-level windows are limited.
    if (d->isChild())
        return;
    // WS_CAPTION spans two style bits, so both must be set for a caption to count as sizable.
    const bool sizable = (d->style & WS_THICKFRAME) || (d->style & WS_CAPTION) == WS_CAPTION;
    // Without a primary screen, the maximised size falls back to a fixed 1920x1080.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                          : QRect(0, 0, 1920, 1080);
    MINMAXINFO mmi = {};
    mmi.ptMaxSize = { screen.width(), screen.height() };
    mmi.ptMinTrackSize = sizable ? POINT{ GetSystemMetrics(SM_CXMIN), GetSystemMetrics(SM_CYMIN) } : POINT{ 0, 0 };
    mmi.ptMaxTrackSize = { QWIDGETSIZE_MAX, QWIDGETSIZE_MAX };
    // The handler may change any field of mmi, or destroy the window, which is checked next.
    Wnd::Send(d, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    if (!WndData::From(d->handle()))
        return;
    // Negative limits are raised to 0, and each maximum is raised to at least its minimum, so the
    // std::clamp ranges below are never inverted.
    const int minX = std::max<int>(mmi.ptMinTrackSize.x, 0), minY = std::max<int>(mmi.ptMinTrackSize.y, 0);
    const int maxX = std::max<int>(mmi.ptMaxTrackSize.x, minX), maxY = std::max<int>(mmi.ptMaxTrackSize.y, minY);
    *cx = std::clamp(*cx, minX, maxX);
    *cy = std::clamp(*cy, minY, maxY);
    // The Qt frame gets the same limits, so resizing it directly stays within them too. The
    // maximum is capped at QWIDGETSIZE_MAX.
    d->frame->setMinimumSize(minX, minY);
    d->frame->setMaximumSize(std::min(maxX, QWIDGETSIZE_MAX), std::min(maxY, QWIDGETSIZE_MAX));
}

void Wnd::ApplyGeometry(WndData* d)
{
    // The flag is true only while this setGeometry runs. When it is already true on entry, the
    // frame is not set again.
    if (!d->geometryFromQt) {
        d->geometryFromQt = true;
        d->frame->setGeometry(d->window.left, d->window.top, d->window.Width(), d->window.Height());
        d->geometryFromQt = false;
    }
    // The client widget sits inside the frame at the client offset. The scroll bars and the buffer
    // are handled after it is placed.
    d->clientWidget->setGeometry(d->client.left, d->client.top, d->client.Width(), d->client.Height());
    LayoutScrollBars(d);
    EnsureBuffer(d);
}

void Wnd::RecalcFrame(WndData* d, bool sendSize)
{
    const CSize oldSize = d->client.Size();
    // The current window rectangle serves as both the new and the old one, and no WINDOWPOS is
    // passed, so only the frame is recomputed.
    d->client = CalcClient(d, d->window, d->window, nullptr);
    // The WM_NCCALCSIZE handler may have destroyed the window.
    if (!WndData::From(d->handle()))
        return;
    ApplyGeometry(d);
    InvalidateFrame(d);
    // WM_SIZE is sent only when the client size really changed. Width goes in the low word and
    // height in the high word, each truncated to 16 bits.
    if (sendSize && d->client.Size() != oldSize)
        Send(d, WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(d->client.Width()), WORD(d->client.Height())));
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    // An unknown handle yields an empty rectangle rather than failing.
    WndData* d = WndData::From(m_hWnd);
    *lpRect = d ? d->windowInScreen() : CRect();
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    // A client rectangle always starts at 0,0; only its size comes from d->client.
    WndData* d = WndData::From(m_hWnd);
    *lpRect = d ? CRect(0, 0, d->client.Width(), d->client.Height()) : CRect();
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    // For an unknown handle the point is left unchanged.
    if (WndData* d = WndData::From(m_hWnd)) {
        const CRect c = d->clientInScreen();
        lpPoint->x += c.left;
        lpPoint->y += c.top;
    }
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    // A RECT is read as two POINTs, left/top and right/bottom, and each is converted.
    ClientToScreen(reinterpret_cast<LPPOINT>(&lpRect->left));
    ClientToScreen(reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
    if (WndData* d = WndData::From(m_hWnd)) {
        const CRect c = d->clientInScreen();
        lpPoint->x -= c.left;
        lpPoint->y -= c.top;
    }
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ScreenToClient(reinterpret_cast<LPPOINT>(&lpRect->left));
    ScreenToClient(reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const
{
    // Each point goes through screen coordinates. With a null pwndTo the points stay in screen
    // coordinates.
    for (UINT i = 0; i < nCount; ++i) {
        ClientToScreen(&lpPoint[i]);
        if (pwndTo)
            pwndTo->ScreenToClient(&lpPoint[i]);
    }
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const
{
    MapWindowPoints(pwndTo, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    // Moving keeps the z-order and never activates the window. A false bRepaint adds SWP_NOREDRAW.
    SetWindowPos(nullptr, x, y, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    // The rectangle's edges are turned into a width and a height.
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    WndData* d = WndData::From(m_hWnd);
    if (!d)
        return FALSE;
    HWND self = m_hWnd;
    // The request as the handler sees it: unchanged parts hold their current values.
    WINDOWPOS pos = { self, pWndInsertAfter ? pWndInsertAfter->m_hWnd : HWND_TOP, x, y, cx, cy, nFlags };
    if (nFlags & SWP_NOMOVE) {
        pos.x = d->window.left;
        pos.y = d->window.top;
    }
    if (nFlags & SWP_NOSIZE) {
        pos.cx = d->window.Width();
        pos.cy = d->window.Height();
    }
    // The handler may edit any field of pos, including its flags, so from here on pos.flags rather
    // than nFlags governs.
    if (!(nFlags & SWP_NOSENDCHANGING))
        Wnd::Send(d, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    // Every message sent below may destroy the window, so its data is looked up again after each
    // one and the call then returns FALSE.
    if (!WndData::From(self))
        return FALSE;
    const UINT flags = pos.flags;

    const CRect oldWindow = d->window;
    const CRect oldClient = d->client;
    CRect window = oldWindow;
    if (!(flags & SWP_NOMOVE))
        window.OffsetRect(pos.x - window.left, pos.y - window.top);
    if (!(flags & SWP_NOSIZE)) {
        // Negative sizes become 0 before the min/max limits apply.
        int cx = std::max(pos.cx, 0), cy = std::max(pos.cy, 0);
        Wnd::ClampSize(d, &cx, &cy);
        if (!WndData::From(self))
            return FALSE;
        window.right = window.left + cx;
        window.bottom = window.top + cy;
    }
    // Only a size change or SWP_FRAMECHANGED recomputes the client; a plain move keeps its offset.
    const bool sized = window.Size() != oldWindow.Size();
    if (sized || (flags & SWP_FRAMECHANGED)) {
        d->client = CalcClient(d, window, oldWindow, &pos);
        if (!WndData::From(self))
            return FALSE;
    }
    d->window = window;
    // d->normal records the last placement of a top-level window in its plain state. ShowWindow
    // uses it to restore.
    if (!d->isChild() && !(d->style & (WS_MAXIMIZE | WS_MINIMIZE)))
        d->normal = window;
    if (!(flags & SWP_NOZORDER))
        Restack(d, pos.hwndInsertAfter);
    // The topmost bit is only recorded in exStyle; Restack has already put the window at the
    // front.
    if (pos.hwndInsertAfter == HWND_TOPMOST && !(flags & SWP_NOZORDER))
        d->exStyle |= WS_EX_TOPMOST;
    else if (pos.hwndInsertAfter == HWND_NOTOPMOST && !(flags & SWP_NOZORDER))
        d->exStyle &= ~WS_EX_TOPMOST;
    Wnd::ApplyGeometry(d);

    const bool clientSized = d->client.Size() != oldClient.Size();
    // Client movement is measured in parent coordinates, as the window origin plus the client
    // offset, so a frame change can move the client while the window stays put.
    const bool clientMoved = d->client.TopLeft() + window.TopLeft() != oldClient.TopLeft() + oldWindow.TopLeft();
    if (!(flags & SWP_NOREDRAW)) {
        if (sized || (flags & SWP_FRAMECHANGED) || clientSized)
            Wnd::InvalidateFrame(d);
        if (clientSized) {
            // The whole client is repainted when the class asks for redraw on resize or the client
            // shrank in either direction. Example: 100x50 grown to 120x50 without those styles
            // invalidates only the strip from x 100 to 120.
            const bool whole = (d->classStyle & (CS_HREDRAW | CS_VREDRAW)) || d->client.Width() < oldClient.Width() ||
                               d->client.Height() < oldClient.Height();
            QRegion exposed(0, 0, d->client.Width(), d->client.Height());
            if (!whole)
                exposed -= QRegion(0, 0, oldClient.Width(), oldClient.Height());
            Wnd::InvalidateClient(d, exposed, true);
        }
    }

    // Showing acts only on a hidden window and hiding only on a visible one; otherwise the
    // visibility is left as it is.
    if ((flags & SWP_SHOWWINDOW) && !(d->style & WS_VISIBLE)) {
        d->style |= WS_VISIBLE;
        // The attribute is set on every show, so SWP_NOACTIVATE alone decides whether Qt activates
        // the frame.
        d->frame->setAttribute(Qt::WA_ShowWithoutActivating, (flags & SWP_NOACTIVATE) != 0);
        d->frame->show();
        Wnd::InvalidateFrame(d);
        Wnd::InvalidateClient(d, QRegion(0, 0, d->client.Width(), d->client.Height()), true);
        // Showing a top-level window activates it unless SWP_NOACTIVATE is set. The activation may
        // destroy the window.
        if (!d->isChild() && !(flags & SWP_NOACTIVATE)) {
            Wnd::SetActive(d, false);
            if (!WndData::From(self))
                return FALSE;
        }
    } else if ((flags & SWP_HIDEWINDOW) && (d->style & WS_VISIBLE)) {
        d->style &= ~WS_VISIBLE;
        d->frame->hide();
        // A hidden child cannot keep the focus; its parent takes it. A
        // hidden top-level window hands the activation, and with it the
        // focus, back to its owner. A window hidden while it loses the
        // focus leaves it to the window receiving it.
        const HWND focus = ::GetFocus();
        const bool holdsFocus = (focus == self || ::IsChild(self, focus)) && !Wnd::LosingFocus(focus);
        if (d->isChild()) {
            if (holdsFocus)
                ::SetFocus(d->parent);
        } else if (::GetActiveWindow() == self || holdsFocus) {
            // The owner is activated only when it is visible.
            if (WndData* owner = WndData::From(d->owner); owner && owner->isVisible())
                Wnd::SetActive(owner, false);
            // If the focus is still within the hidden window after that, it is cleared.
            if (WndData::From(self) && (::GetFocus() == self || ::IsChild(self, ::GetFocus())))
                ::SetFocus(nullptr);
        }
        if (!WndData::From(self))
            return FALSE;
    }

    // The report carries the final rectangle and the flags as the WM_WINDOWPOSCHANGING handler
    // left them.
    WINDOWPOS done = { self, pos.hwndInsertAfter, d->window.left, d->window.top, d->window.Width(),
                       d->window.Height(), flags };
    // The flags are corrected to what really happened. For example, a SWP_NOMOVE request whose
    // frame change shifts the client loses SWP_NOMOVE, and a client resize clears SWP_NOSIZE.
    if (!clientSized && !sized)
        done.flags |= SWP_NOSIZE;
    if (!clientMoved && window.TopLeft() == oldWindow.TopLeft())
        done.flags |= SWP_NOMOVE;
    else
        done.flags &= ~UINT(SWP_NOMOVE);
    if (clientSized)
        done.flags &= ~UINT(SWP_NOSIZE);
    Wnd::Send(d, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done));
    return TRUE;
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    WndData* d = WndData::From(m_hWnd);
    if (!d)
        return;
    CRect area;
    // A child is centred in its parent's client area, whose coordinates match its own window
    // rectangle. A top-level window uses its owner's screen rectangle, or else the primary
    // screen's available area, with 800x600 as the fallback.
    if (d->isChild()) {
        GetParent()->GetClientRect(&area);
    } else if (CWnd* owner = pAlternateOwner ? pAlternateOwner : GetOwner()) {
        owner->GetWindowRect(&area);
    } else {
        const QRect s = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                         : QRect(0, 0, 800, 600);
        area = CRect(s.left(), s.top(), s.left() + s.width(), s.top() + s.height());
    }
    // Example: an area from 0 to 800 and a 200-wide window give x = 300. A window larger than the
    // area starts before area.left.
    const int x = area.left + (area.Width() - d->window.Width()) / 2;
    const int y = area.top + (area.Height() - d->window.Height()) / 2;
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Without SWP_NOACTIVATE a top-level window may also be activated. The null insert-after becomes
// HWND_TOP.
void CWnd::BringWindowToTop() { SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL CWnd::ShowWindow(int nCmdShow)
{
    WndData* d = WndData::From(m_hWnd);
    if (!d)
        return FALSE;
    const BOOL wasVisible = (d->style & WS_VISIBLE) != 0;
    // Hiding a hidden window returns FALSE and sends no messages.
    if (nCmdShow == SW_HIDE) {
        if (!wasVisible)
            return FALSE;
        // WM_SHOWWINDOW is sent before the window is hidden.
        SendMessage(WM_SHOWWINDOW, FALSE, 0);
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    }
    // SW_SHOW and the other plain states keep a window maximised or
    // minimised (a frame created with WS_MAXIMIZE is shown maximised).
    const bool wasPlaced = (d->style & (WS_MAXIMIZE | WS_MINIMIZE)) != 0;
    // The normal rectangle is saved before the SetWindowPos below. That call runs after the
    // maximise or minimise bits are cleared, so it overwrites d->normal with the current, possibly
    // maximised, rectangle.
    const CRect normal = d->normal;
    bool restored = false;
    if (!d->isChild()) {
        // Restoring, minimising and maximising clear both placement bits; the other commands keep
        // them.
        const bool restore = nCmdShow == SW_SHOWNORMAL || nCmdShow == SW_RESTORE;
        const bool minimise = nCmdShow == SW_MINIMIZE || nCmdShow == SW_SHOWMINIMIZED || nCmdShow == SW_SHOWMINNOACTIVE;
        if (restore || minimise || nCmdShow == SW_SHOWMAXIMIZED)
            d->style &= ~DWORD(WS_MAXIMIZE | WS_MINIMIZE);
        // A restore counts only when the window was maximised or minimised before.
        restored = restore && wasPlaced;
        if (nCmdShow == SW_SHOWMAXIMIZED)
            d->style |= WS_MAXIMIZE;
        else if (minimise)
            d->style |= WS_MINIMIZE;
    }
    if (!wasVisible) {
        SendMessage(WM_SHOWWINDOW, TRUE, 0);
        if (!WndData::From(m_hWnd))
            return FALSE;
    }
    // Every command except the three no-activate ones activates the window.
    const bool activate = nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE && nCmdShow != SW_SHOWMINNOACTIVE;
    SetWindowPos(nullptr, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | (activate ? 0 : SWP_NOACTIVATE) |
                     (d->isChild() ? SWP_NOZORDER : 0));
    if (WndData::From(m_hWnd) && !d->isChild()) {
        // Maximised over the work area of the window's screen; without a
        // display at the fixed screen size, so pictures are the same
        // everywhere. A window manager then fits its decoration in.
        if (d->style & WS_MAXIMIZE) {
            // Without a display, the full screen metrics are used as the area.
            const CRect area = AfxHeadless() ? CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN))
                                             : AfxGetWorkArea(d->window.CenterPoint());
            // The window rectangle is set to the area first, then the Qt frame is maximised.
            SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
            if (!AfxHeadless())
                d->frame->showMaximized();
        } else if (d->style & WS_MINIMIZE) {
            d->frame->showMinimized();
        } else if (restored) {
            if (!AfxHeadless())
                d->frame->showNormal();
            // The rectangle saved at entry is put back after showNormal.
            SetWindowPos(nullptr, normal.left, normal.top, normal.Width(), normal.Height(),
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
        // The window manager puts a window it maps on top, and keeps above
        // it only the windows mapped while it manages it: those it owns that
        // were shown before it are shown again.
        if (!wasVisible && WndData::From(m_hWnd) && !AfxHeadless()) {
            // Each visible top-level window that this one owns is hidden and shown again, which
            // places it back above its owner.
            for (HWND top : Wnd::TopLevels()) {
                WndData* owned = WndData::From(top);
                if (owned && owned->owner == m_hWnd && owned->isVisible()) {
                    owned->frame->hide();
                    owned->frame->show();
                }
            }
        }
    }
    // The result is the previous visibility, not success.
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }

// Minimised and maximised are read from the WS_MINIMIZE and WS_MAXIMIZE style bits only.
BOOL CWnd::IsIconic() const { return (GetStyle() & WS_MINIMIZE) != 0; }
BOOL CWnd::IsZoomed() const { return (GetStyle() & WS_MAXIMIZE) != 0; }

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    WndData* d = WndData::From(m_hWnd);
    if (!d)
        return FALSE;
    const BOOL wasDisabled = (d->style & WS_DISABLED) != 0;
    // Equality means the state changes. Enabling (TRUE) a disabled window (1), or disabling
    // (FALSE) an enabled one (0), both match.
    if (bEnable == wasDisabled) {
        HWND self = m_hWnd;
        if (bEnable) {
            d->style &= ~DWORD(WS_DISABLED);
        } else {
            // Whatever the window is tracking ends (by default its capture
            // goes), and a disabled window cannot keep the focus.
            SendMessage(WM_CANCELMODE);
            // The WM_CANCELMODE handler may destroy the window.
            if (!WndData::From(self))
                return wasDisabled;
            d->style |= WS_DISABLED;
            if (::GetFocus() == self)
                ::SetFocus(nullptr);
            if (!WndData::From(self))
                return wasDisabled;
        }
        d->frame->setEnabled(bEnable);
        // Qt disables a widget's child windows with it; a window this one
        // owns (a modal dialog over it) keeps its own state.
        if (!bEnable) {
            // Qt disables these windows with the frame, so each owned top-level window that is not
            // disabled in its own style is enabled again.
            for (QWidget* child : d->frame->findChildren<QWidget*>()) {
                auto* owned = dynamic_cast<WndWidget*>(child);
                if (owned && owned->isWindow() && owned->data && !(owned->data->style & WS_DISABLED))
                    owned->setEnabled(true);
            }
        }
        // WM_ENABLE follows the change of state. The result is the previous disabled state.
        SendMessage(WM_ENABLE, WPARAM(bEnable));
    }
    return wasDisabled;
}

CWnd* CWnd::ChildWindowFromPoint(POINT point) const
{
    WndData* d = WndData::From(m_hWnd);
    if (!d)
        return nullptr;
    // The point is in this window's client coordinates, which are also the children's window
    // coordinates. The front child is checked first, so the topmost one wins. Hidden children are
    // skipped; disabled ones are not.
    for (HWND c : d->children) {
        WndData* w = WndData::From(c);
        if (w && (w->style & WS_VISIBLE) && w->window.PtInRect(point))
            return FromHandle(c);
    }
    // A point in the client area that hits no child returns this window; a point outside it
    // returns null.
    return CRect(0, 0, d->client.Width(), d->client.Height()).PtInRect(point) ? FromHandle(m_hWnd) : nullptr;
}

CWnd* CWnd::WindowFromPoint(POINT point) { return FromHandle(::WindowFromPoint(point)); }

namespace {

// The deepest visible window at a screen point within d, or null. A
// disabled child and all within it leave the point to their parent, which
// is also where Qt sends a press on a disabled widget.
HWND DeepestAt(WndData* d, POINT screen)
{
    if (!(d->style & WS_VISIBLE) || !d->windowInScreen().PtInRect(screen))
        return nullptr;
    // Children are searched only when the point lies in the client area, so a point on the frame
    // returns d itself.
    if (d->clientInScreen().PtInRect(screen)) {
        for (HWND c : d->children) {
            WndData* child = WndData::From(c);
            if (HWND hit = DeepestAt(child, screen))
                return (child->style & WS_DISABLED) ? d->handle() : hit;
        }
    }
    return d->handle();
}

} // namespace

HWND WindowFromPoint(POINT point)
{
    // Top-level windows are searched front first, so the topmost one holding the point wins.
    for (HWND top : Wnd::TopLevels()) {
        // A transparent window (a tip) leaves the point to what lies under it.
        if (WndData::From(top)->exStyle & WS_EX_TRANSPARENT)
            continue;
        if (HWND hit = DeepestAt(WndData::From(top), point))
            return hit;
    }
    return nullptr;
}
