// Input: Qt's mouse and key events become queued messages; the layer's own
// focus, capture and activation; key state and the cursor position.
// Order kept: kill-focus (naming the new window) before set-focus; with a
// capture every mouse message goes to the capturing window as a client
// message; without one, moves and releases go to the window under the
// cursor, whatever window the press went to.
#include "Platform/Cursor.h"
#include "Platform/CursorData.h"
#include "Platform/WndData.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>

#include <cstring>

namespace {

// Handle of the window holding the layer's keyboard focus; readers go through Live(), so a handle
// whose window is gone reads as no focus.
HWND g_focus = nullptr;
// Set by SetCapture and cleared by ReleaseCapture; while it names a live window, RouteMouse sends
// that window every mouse message except the wheel, and RouteKey sends it the keys when it is a
// top-level window.
HWND g_capture = nullptr;
// The top-level window SetActive last activated; it is cleared when the program loses the
// desktop's activation or when the window is forgotten.
HWND g_active = nullptr;
HWND g_mouseWindow = nullptr;   // the window the last mouse message went to
HWND g_losingFocus = nullptr;   // WM_KILLFOCUS is being sent to this window
HWND g_focusPending = nullptr;  // SetFocus is activating this window's top level
// Screen position of the last routed mouse event or SetCursorPos call; it is stamped into every
// queued message and answered by GetCursorPos and GetMessagePos.
POINT g_cursorPos = {};
// Milliseconds since the epoch, cut to 32 bits, taken when the input event arrived.
DWORD g_messageTime = 0;
// Each byte is indexed by virtual key: bit 0x80 means held down, and bit 0x01 flips on each fresh
// press, giving the toggle state.
Wnd::KeyStates g_keys = {};         // now
Wnd::KeyStates g_messageKeys = {};  // as the input message handled last found them

// Callers treat a null result as the window no longer existing, and they check again after each
// Send because a handler may destroy windows.
WndData* Live(HWND h) { return WndData::From(h); }

// True when h is root itself or is reached from root through child links; the walk stops at the
// first window that is not a child, and a null or dead h gives false.
bool Within(HWND h, WndData* root)
{
    for (WndData* d = Live(h); d; d = d->isChild() ? Live(d->parent) : nullptr) {
        if (d == root)
            return true;
    }
    return false;
}

// Climbs parent links while the window is a child; the result is null when the input is null or a
// parent no longer lives.
WndData* TopOf(WndData* d)
{
    while (d && d->isChild())
        d = Live(d->parent);
    return d;
}

// The toggle bit flips only on an up-to-down change, so auto-repeat or a held Shift re-reported by
// NoteModifiers does not flip it: 0x00, press gives 0x81, release gives 0x01, the next press gives
// 0x80.
void SetKey(int vk, bool down)
{
    BYTE& k = g_keys[vk & 0xFF];
    if (down && !(k & 0x80))
        k ^= 0x01;
    k = BYTE(down ? (k | 0x80) : (k & ~0x80));
}

// Called on every mouse and key event, so the modifier bytes follow what Qt reports even when the
// modifier's own key event went to another window.
void NoteModifiers(Qt::KeyboardModifiers mods)
{
    SetKey(VK_SHIFT, mods & Qt::ShiftModifier);
    SetKey(VK_CONTROL, mods & Qt::ControlModifier);
    SetKey(VK_MENU, mods & Qt::AltModifier);
}

// Qt's button set at a release already lacks the released button, so that button reads as up while
// its up message is handled.
void NoteButtons(Qt::MouseButtons buttons)
{
    SetKey(VK_LBUTTON, buttons & Qt::LeftButton);
    SetKey(VK_RBUTTON, buttons & Qt::RightButton);
    SetKey(VK_MBUTTON, buttons & Qt::MiddleButton);
}

// Builds the MK_* flags for mouse wParam; Alt has no such flag and is left out.
WPARAM MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    WPARAM mk = 0;
    if (buttons & Qt::LeftButton)
        mk |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        mk |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        mk |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        mk |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        mk |= MK_CONTROL;
    return mk;
}

// Double clicks count as presses here, so they also hide tips, pick the pressed widget as the
// target and trigger mouse activation.
bool IsButtonDown(UINT kind)
{
    return kind == WM_LBUTTONDOWN || kind == WM_RBUTTONDOWN || kind == WM_MBUTTONDOWN ||
           kind == WM_LBUTTONDBLCLK || kind == WM_RBUTTONDBLCLK || kind == WM_MBUTTONDBLCLK;
}

// There is no non-client form for the middle button; 0 makes RouteMouse drop a middle-button
// message that lands outside the client area.
UINT NonClient(UINT kind)
{
    switch (kind) {
    case WM_MOUSEMOVE: return WM_NCMOUSEMOVE;
    case WM_LBUTTONDOWN: return WM_NCLBUTTONDOWN;
    case WM_LBUTTONUP: return WM_NCLBUTTONUP;
    case WM_LBUTTONDBLCLK: return WM_NCLBUTTONDBLCLK;
    case WM_RBUTTONDOWN: return WM_NCRBUTTONDOWN;
    case WM_RBUTTONUP: return WM_NCRBUTTONUP;
    case WM_RBUTTONDBLCLK: return WM_NCRBUTTONDBLCLK;
    default: return 0;
    }
}

// A double click reaches only windows whose class asks for double clicks.
UINT ClientKind(WndData* d, UINT kind)
{
    // For example, a WM_LBUTTONDBLCLK for a window whose class lacks CS_DBLCLKS arrives as a
    // second WM_LBUTTONDOWN.
    if (d->classStyle & CS_DBLCLKS)
        return kind;
    switch (kind) {
    case WM_LBUTTONDBLCLK: return WM_LBUTTONDOWN;
    case WM_RBUTTONDBLCLK: return WM_RBUTTONDOWN;
    case WM_MBUTTONDBLCLK: return WM_MBUTTONDOWN;
    default: return kind;
    }
}

// Every message carries the current input time, the cursor position and the live key table; Pump
// either dispatches it now or stores a copy of the keys with it while a GetMessage or PeekMessage
// loop collects.
void Queue(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg = { hwnd, message, wParam, lParam, g_messageTime, g_cursorPos };
    Wnd::Pump(msg, &g_keys);
}

// Keypad keys are tried first, so a keypad 7 gives VK_NUMPAD0 + 7 rather than '7'; letters map to
// their upper-case code whatever Shift says, and 0 means the key has no code and only its text is
// typed.
int VirtualKey(int key, Qt::KeyboardModifiers mods)
{
    if (mods & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return VK_NUMPAD0 + (key - Qt::Key_0);
        switch (key) {
        case Qt::Key_Plus: return VK_ADD;
        case Qt::Key_Minus: return VK_SUBTRACT;
        case Qt::Key_Asterisk: return VK_MULTIPLY;
        case Qt::Key_Slash: return VK_DIVIDE;
        case Qt::Key_Period: case Qt::Key_Comma: return VK_DECIMAL;
        case Qt::Key_Enter: return VK_RETURN;
        default: break;
        }
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + (key - Qt::Key_F1);
    // Qt reports Shift with a digit as the punctuation it produces; that character's position in
    // this table is the digit, so '@' at index 2 gives '2'.
    static const char shiftedDigits[] = ")!@#$%^&*(";
    // The bound keeps larger key codes out of strchr; the check on key drops 0, which strchr would
    // match at the terminator.
    if (key < 0x80) {
        if (const char* p = std::strchr(shiftedDigits, key); p && key)
            return '0' + int(p - shiftedDigits);
    }
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Meta: return VK_LWIN;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Help: return VK_HELP;
    // The shifted and unshifted characters of one physical key share one OEM code.
    case Qt::Key_Semicolon: case Qt::Key_Colon: return VK_OEM_1;
    case Qt::Key_Equal: case Qt::Key_Plus: return VK_OEM_PLUS;
    case Qt::Key_Comma: case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Minus: case Qt::Key_Underscore: return VK_OEM_MINUS;
    case Qt::Key_Period: case Qt::Key_Greater: return VK_OEM_PERIOD;
    case Qt::Key_Slash: case Qt::Key_Question: return VK_OEM_2;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return VK_OEM_3;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return VK_OEM_4;
    case Qt::Key_Backslash: case Qt::Key_Bar: return VK_OEM_5;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return VK_OEM_7;
    default: return 0;
    }
}

// These keys get bit 24, the extended-key flag, in the key message lParam.
bool IsExtendedKey(int vk)
{
    switch (vk) {
    case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME: case VK_LEFT: case VK_UP: case VK_RIGHT:
    case VK_DOWN: case VK_INSERT: case VK_DELETE: case VK_DIVIDE: case VK_NUMLOCK:
        return true;
    default:
        return false;
    }
}

} // namespace

// Focus is cleared before WM_KILLFOCUS is sent, so that handler already sees no focus and no
// WM_SETFOCUS follows; the capture goes through ReleaseCapture so its holder gets
// WM_CAPTURECHANGED. Focus and capture are checked for any descendant of the window, while the
// active and mouse windows are compared only with the window itself.
void Wnd::ForgetWindow(WndData* d)
{
    if (g_focus && Within(g_focus, d)) {
        HWND old = g_focus;
        g_focus = nullptr;
        Send(Live(old), WM_KILLFOCUS, 0, 0);
    }
    if (g_capture && Within(g_capture, d))
        ReleaseCapture();
    if (g_active == d->handle())
        g_active = nullptr;
    if (g_mouseWindow == d->handle())
        g_mouseWindow = nullptr;
    ForgetCaret(d->handle());
    ForgetLock(d->handle());
}

namespace {

// Walks a copy of the top-level list, and checks each handle again, because a handler may create
// or destroy windows.
void TellTopLevels(UINT message, WPARAM wParam)
{
    for (HWND h : std::vector<HWND>(Wnd::TopLevels())) {
        if (WndData* t = Live(h))
            Wnd::Send(t, message, wParam, 0);
    }
}

} // namespace

// When there is no application instance yet, the flag stays false, so a later call can still
// connect; otherwise it connects only once.
void Wnd::WatchApplication()
{
    static bool watching = false;
    if (watching || !QGuiApplication::instance())
        return;
    watching = true;
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, [](Qt::ApplicationState state) {
        // Leaving the program deactivates its window; coming back activates
        // it through the window's own activation.
        if (state == Qt::ApplicationActive || !Live(g_active))
            return;
        // g_active is cleared before the messages go out, so the handlers see no active window;
        // the deactivation carries no new window in its lParam because none inside the program
        // takes over.
        WndData* old = Live(g_active);
        g_active = nullptr;
        Send(old, WM_NCACTIVATE, FALSE, 0);
        if (Live(old->handle()))
            Send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
        TellTopLevels(WM_ACTIVATEAPP, FALSE);
    });
}

// g_active is set before any message goes out. If a handler of the old window's deactivation
// activates some other window, g_active no longer equals h and the activation of this window is
// skipped. A null top only deactivates. WM_ACTIVATEAPP TRUE goes out only when nothing was active
// before.
void Wnd::SetActive(WndData* top, bool byMouse)
{
    HWND h = top ? top->handle() : nullptr;
    HWND old = Live(g_active) ? g_active : nullptr;
    if (h == old)
        return;
    g_active = h;
    if (WndData* o = Live(old)) {
        Send(o, WM_NCACTIVATE, FALSE, 0);
        if (Live(old))
            Send(o, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(h));
    } else if (top) {
        TellTopLevels(WM_ACTIVATEAPP, TRUE);
    }
    if (!Live(h) || g_active != h)
        return;
    Send(top, WM_NCACTIVATE, TRUE, 0);
    if (Live(h))
        Send(top, WM_ACTIVATE, MAKEWPARAM(byMouse ? WA_CLICKACTIVE : WA_ACTIVE, 0), reinterpret_cast<LPARAM>(old));
    // Qt's activation is requested only for a visible frame that is not already active; the
    // resulting ActivationChange comes back through changeEvent, where SetActive finds h already
    // active and returns.
    if (Live(h) && !top->frame->isActiveWindow() && top->frame->isVisible())
        top->frame->activateWindow();
}

// A null window means the window of the last mouse message; the cursor is set on both the frame
// and the client widget so it holds over the whole window.
void Wnd::ApplyCursor(HCURSOR cursor, WndData* d)
{
    if (!d)
        d = Live(g_mouseWindow);
    if (!d)
        return;
    // No cursor hides it.
    const QCursor c = cursor ? CursorData::From(cursor)->cursor : QCursor(Qt::BlankCursor);
    d->frame->setCursor(c);
    d->clientWidget->setCursor(c);
}

void Wnd::RouteMouse(WndWidget* receiver, UINT kind, QPoint global, Qt::MouseButtons buttons,
                     Qt::KeyboardModifiers mods, int wheelDelta)
{
    g_cursorPos = { global.x(), global.y() };
    g_messageTime = DWORD(QDateTime::currentMSecsSinceEpoch());
    if (IsButtonDown(kind))
        HideTips();
    NoteButtons(buttons);
    NoteModifiers(mods);
    const WPARAM mk = MouseFlags(buttons, mods);
    // Each coordinate is cut to 16 bits, so x = -5 is packed as 0xFFFB.
    const LPARAM screen = MAKELPARAM(WORD(global.x()), WORD(global.y()));

    // The wheel goes to the focus window, or else to the widget's own window, with the delta in
    // the high word: a notch of 120 packs as 0x0078.
    if (kind == WM_MOUSEWHEEL) {
        HWND target = Live(g_focus) ? g_focus : (receiver->data ? receiver->data->handle() : nullptr);
        if (target)
            Queue(target, WM_MOUSEWHEEL, MAKEWPARAM(WORD(mk), WORD(short(wheelDelta))), screen);
        return;
    }

    // With a capture there is no hit test, no WM_SETCURSOR and no activation; the coordinates are
    // relative to the capturing window's client area and can be negative or past its size.
    if (WndData* cap = Live(g_capture)) {
        const CRect c = cap->clientInScreen();
        Queue(cap->handle(), ClientKind(cap, kind), mk,
              MAKELPARAM(WORD(global.x() - c.left), WORD(global.y() - c.top)));
        return;
    }

    // Presses go to the widget Qt delivered them to; moves and releases go to whatever window lies
    // under the cursor.
    WndData* target = nullptr;
    if (IsButtonDown(kind))
        target = receiver->data;
    else
        target = Live(::WindowFromPoint(g_cursorPos));
    // A disabled target swallows the event.
    if (!target || (target->style & WS_DISABLED))
        return;
    HWND h = target->handle();
    LRESULT hit = Send(target, WM_NCHITTEST, 0, screen);
    // A window answering HTTRANSPARENT passes the event to its parent, which is asked again; the
    // climb ends at a top-level window, and it drops the event if a parent no longer lives.
    while (Live(h) && hit == HTTRANSPARENT && target->isChild()) {
        target = Live(target->parent);
        if (!target)
            return;
        h = target->handle();
        hit = Send(target, WM_NCHITTEST, 0, screen);
    }
    if (!Live(h))
        return;
    // Recorded before WM_SETCURSOR, so a handler calling ApplyCursor with no window reaches this
    // one.
    g_mouseWindow = h;
    Send(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(WORD(hit), WORD(kind)));
    if (!Live(h))
        return;

    // The top-level window is offered activation. MA_NOACTIVATE and MA_NOACTIVATEANDEAT skip
    // activation, the two *ANDEAT answers drop the click itself, and an already active top-level
    // window is not activated again.
    if (IsButtonDown(kind)) {
        WndData* top = TopOf(target);
        const LRESULT answer = Send(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top ? top->handle() : nullptr),
                                    MAKELPARAM(WORD(hit), WORD(kind)));
        if (!Live(h))
            return;
        if (answer != MA_NOACTIVATE && answer != MA_NOACTIVATEANDEAT && top && top->handle() != g_active)
            SetActive(top, true);
        if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT || !Live(h))
            return;
    }

    // A client hit gets client coordinates and the client kind; any other hit gets the non-client
    // kind, with the hit code in wParam and screen coordinates in lParam.
    if (hit == HTCLIENT) {
        const CRect c = target->clientInScreen();
        Queue(h, ClientKind(target, kind), mk, MAKELPARAM(WORD(global.x() - c.left), WORD(global.y() - c.top)));
    } else if (const UINT nc = NonClient(kind)) {
        Queue(h, nc, WPARAM(hit), screen);
    }
}

void Wnd::RouteKey(WndWidget* receiver, bool press, int qtKey, quint32 nativeScan, Qt::KeyboardModifiers mods,
                   const QString& text, bool autoRepeat)
{
    g_messageTime = DWORD(QDateTime::currentMSecsSinceEpoch());
    if (press)
        HideTips();
    // Modifiers are noted before the key itself, so the key's own message already sees the current
    // Shift, Ctrl and Alt.
    const int vk = VirtualKey(qtKey, mods);
    NoteModifiers(mods);
    if (vk)
        SetKey(vk, press);
    // A pop-up holding the capture takes the keys while the focus stays
    // where it is (drop-down palettes, lists).
    WndData* cap = Live(g_capture);
    // Only a top-level capture takes the keys; a child's capture leaves them on the focus window,
    // and with no focus they go to the widget's own window.
    HWND target = cap && !cap->isChild() ? g_capture : Live(g_focus) ? g_focus : nullptr;
    if (!target && receiver->data)
        target = receiver->data->handle();
    if (!target)
        return;
    // No key message is sent; each UTF-8 byte becomes a WM_CHAR with a repeat count of 1, so 'é'
    // arrives as 0xC3 followed by 0xA9.
    if (!vk) {
        // A character without a key of its own (composed, or of another
        // script) only types its text.
        const QByteArray bytes = press ? text.toUtf8() : QByteArray();
        for (char ch : bytes) {
            if (Live(target))
                Queue(target, WM_CHAR, WPARAM(BYTE(ch)), 1);
        }
        return;
    }

    const bool alt = (mods & Qt::AltModifier) != 0;
    // Alt, or F10 on its own, makes the system forms of the key and char messages.
    const bool sys = alt || vk == VK_F10;
    // Repeat count 1, then the low byte of the scan code in bits 16 to 23; for example, a press of
    // 'A' with scan code 0x1E gives 0x001E0001, and its release, which also sets bits 30 and 31,
    // gives 0xC01E0001.
    LPARAM lParam = 1 | (LPARAM(nativeScan & 0xFF) << 16);
    if (IsExtendedKey(vk))
        lParam |= LPARAM(1) << 24;
    if (alt)
        lParam |= LPARAM(1) << 29;
    if (!press)
        lParam |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
    else if (autoRepeat)
        lParam |= LPARAM(1) << 30;
    // Keeps only the 32 bits the key message fields use.
    lParam &= LPARAM(0xFFFFFFFF);

    const UINT message = press ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    MSG msg = { target, message, WPARAM(vk), lParam, g_messageTime, g_cursorPos };
    // Pump returns false when pre-translation consumed the key, and then no characters follow;
    // releases and Delete never produce characters.
    if (!Wnd::Pump(msg, &g_keys) || !press || vk == VK_DELETE)
        return;
    // Translation: the typed text follows as one character message per
    // byte; Ctrl with a letter types that letter's control character.
    const bool control = (mods & Qt::ControlModifier) && !alt && vk >= 'A' && vk <= 'Z';
    const QByteArray bytes = control ? QByteArray(1, char(vk - 'A' + 1)) : text.toUtf8();
    for (char ch : bytes) {
        // A char handler may destroy the target, which stops the rest of the bytes.
        if (!Live(target))
            return;
        Queue(target, sys ? WM_SYSCHAR : WM_CHAR, WPARAM(BYTE(ch)), lParam);
    }
}

HWND GetFocus() { return Live(g_focus) ? g_focus : nullptr; }

// When the target's top-level window is not active, it is activated first with g_focusPending set,
// so activation code can use FocusPendingWithin to see that focus is about to land inside it.
// Activation handlers may move focus themselves, so the old focus is read again, and the call
// returns early if they already focused the target.
HWND SetFocus(HWND hWnd)
{
    WndData* d = Live(hWnd);
    HWND old = GetFocus();
    if (hWnd == old)
        return old;
    if (d) {
        WndData* top = TopOf(d);
        if (top && top->handle() != g_active) {
            g_focusPending = hWnd;
            Wnd::SetActive(top, false);
            g_focusPending = nullptr;
            if (!Live(hWnd))
                return old;
            old = GetFocus();
            if (hWnd == old)
                return old;
        }
    }
    // WM_KILLFOCUS names the new window; g_losingFocus is saved and restored around it, so nested
    // SetFocus calls leave LosingFocus true for the outer window once they return.
    if (WndData* o = Live(old)) {
        const HWND outer = g_losingFocus;
        g_losingFocus = old;
        Wnd::Send(o, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
        g_losingFocus = outer;
    }
    // If the kill-focus handler destroyed the target, focus is not moved; a null target clears
    // focus without a WM_SETFOCUS.
    if (hWnd && !Live(hWnd))
        return old;
    // Set before WM_SETFOCUS, so GetFocus inside that handler returns the new window; Qt's focus
    // is moved only while the frame is visible.
    g_focus = hWnd;
    if (d) {
        if (d->frame->isVisible())
            d->clientWidget->setFocus(Qt::OtherFocusReason);
        Wnd::Send(d, WM_SETFOCUS, reinterpret_cast<WPARAM>(Live(old) ? old : nullptr), 0);
    }
    // The previous focus is returned only if that window still lives.
    return Live(old) ? old : nullptr;
}

bool Wnd::LosingFocus(HWND h) { return h && h == g_losingFocus; }

bool Wnd::FocusPendingWithin(WndData* top) { return g_focusPending && Within(g_focusPending, top); }

HWND GetCapture() { return Live(g_capture) ? g_capture : nullptr; }

// A dead handle changes nothing and returns the current capture. The previous holder is told after
// the switch, with the new window in lParam, and asking again for the same window sends nothing.
HWND SetCapture(HWND hWnd)
{
    HWND old = GetCapture();
    if (!Live(hWnd))
        return old;
    g_capture = hWnd;
    if (old && old != hWnd)
        Wnd::Send(Live(old), WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    return old;
}

// Always TRUE; the capture is cleared before WM_CAPTURECHANGED, so its handler sees no capture.
BOOL ReleaseCapture()
{
    HWND old = GetCapture();
    g_capture = nullptr;
    if (old)
        Wnd::Send(Live(old), WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetActiveWindow() { return Live(g_active) ? g_active : nullptr; }

CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
// Within the layer the foreground window is the active window.
CWnd* CWnd::GetForegroundWindow() { return GetActiveWindow(); }

// Activates this window's top-level window, as a non-mouse activation.
CWnd* CWnd::SetActiveWindow()
{
    HWND old = ::GetActiveWindow();
    Wnd::SetActive(TopOf(Live(m_hWnd)), false);
    return FromHandle(old);
}

// TRUE only when this window itself became active, so a child window gets FALSE because its
// top-level window is the one activated.
BOOL CWnd::SetForegroundWindow()
{
    SetActiveWindow();
    return ::GetActiveWindow() == m_hWnd;
}

// Pump calls this with the key table attached to the message, so GetKeyState answers the state at
// that message even when the message is dispatched later from the collected queue.
void Wnd::HandlingKeys(const KeyStates& keys) { g_messageKeys = keys; }

// The high bit (a negative short) means down and the low bit is the toggle: a byte of 0x81 gives
// 0x8001.
short GetKeyState(int nVirtKey)
{
    const BYTE k = g_messageKeys[nVirtKey & 0xFF];
    return short(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

// Reads the live table and reports only the down bit.
short GetAsyncKeyState(int vKey) { return short((g_keys[vKey & 0xFF] & 0x80) ? 0x8000 : 0); }

// Answers the last recorded position without asking Qt.
BOOL GetCursorPos(LPPOINT lpPoint)
{
    *lpPoint = g_cursorPos;
    return TRUE;
}

// The position is stored before the real cursor moves, so GetCursorPos answers the new point
// before Qt reports any move.
BOOL SetCursorPos(int x, int y)
{
    g_cursorPos = { x, y };
    QCursor::setPos(x, y);
    return TRUE;
}

// Both coordinates are packed as 16-bit words, x in the low half.
DWORD GetMessagePos() { return MAKELONG(WORD(g_cursorPos.x), WORD(g_cursorPos.y)); }
DWORD GetMessageTime() { return g_messageTime; }

// Mouse tracking yields moves with no button held; NoFocus keeps Qt's own focus handling from
// moving focus, and SetFocus gives the client widget focus explicitly.
WndWidget::WndWidget(WndData* d, bool client, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), data(d), isClient(client)
{
    setAttribute(Qt::WA_NoSystemBackground);
    if (!client)
        setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

namespace {

// Buttons other than these three map to 0, and the mouse handlers then ignore them.
UINT ButtonKind(Qt::MouseButton b, UINT left, UINT right, UINT middle)
{
    switch (b) {
    case Qt::LeftButton: return left;
    case Qt::RightButton: return right;
    case Qt::MiddleButton: return middle;
    default: return 0;
    }
}

} // namespace

void WndWidget::mousePressEvent(QMouseEvent* e)
{
    // Accepted even when nothing is routed, so Qt does not pass the event on to a parent widget.
    e->accept();
    if (const UINT kind = ButtonKind(e->button(), WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN); kind && data)
        Wnd::RouteMouse(this, kind, e->globalPosition().toPoint(), e->buttons(), e->modifiers(), 0);
}

void WndWidget::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
    if (const UINT kind = ButtonKind(e->button(), WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP); kind && data)
        Wnd::RouteMouse(this, kind, e->globalPosition().toPoint(), e->buttons(), e->modifiers(), 0);
}

void WndWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    e->accept();
    if (const UINT kind = ButtonKind(e->button(), WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK); kind && data)
        Wnd::RouteMouse(this, kind, e->globalPosition().toPoint(), e->buttons(), e->modifiers(), 0);
}

void WndWidget::mouseMoveEvent(QMouseEvent* e)
{
    e->accept();
    if (data)
        Wnd::RouteMouse(this, WM_MOUSEMOVE, e->globalPosition().toPoint(), e->buttons(), e->modifiers(), 0);
}

// Only vertical wheel movement is routed; an event with only horizontal movement is dropped.
void WndWidget::wheelEvent(QWheelEvent* e)
{
    e->accept();
    if (data && e->angleDelta().y())
        Wnd::RouteMouse(this, WM_MOUSEWHEEL, e->globalPosition().toPoint(), e->buttons(), e->modifiers(),
                        e->angleDelta().y());
}

void WndWidget::keyPressEvent(QKeyEvent* e)
{
    e->accept();
    if (data)
        Wnd::RouteKey(this, true, e->key(), e->nativeScanCode(), e->modifiers(), e->text(), e->isAutoRepeat());
}

void WndWidget::keyReleaseEvent(QKeyEvent* e)
{
    e->accept();
    // Qt's auto-repeat releases are dropped, so a held key gives repeated downs carrying bit 30
    // and a single up.
    if (data && !e->isAutoRepeat())
        Wnd::RouteKey(this, false, e->key(), e->nativeScanCode(), e->modifiers(), QString(), false);
}

// Returning false lets Tab reach keyPressEvent instead of moving Qt's focus.
bool WndWidget::focusNextPrevChild(bool) { return false; }

void WndWidget::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // Only top-level frames take part.
    if (!data || isClient || data->isChild())
        return;
    // The desktop restored a window the program maximised (its title bar's
    // button): it goes back where it stood before, not where the desktop
    // first saw it. Until the window shows, a state the desktop reports is
    // its taking the window on.
    const Qt::WindowStates placed = Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;
    // The restore goes through ShowWindow(SW_RESTORE), so the program's own restore handling puts
    // the window back.
    if (e->type() == QEvent::WindowStateChange && windowHandle() && windowHandle()->isExposed() &&
        !(windowState() & placed) && (data->style & WS_MAXIMIZE)) {
        CWnd::FromHandle(data->handle())->ShowWindow(SW_RESTORE);
        return;
    }
    // A window shown without activation stays inactive whatever the
    // desktop does; the layer itself may still activate it.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !testAttribute(Qt::WA_ShowWithoutActivating))
        Wnd::SetActive(data, false);
}

void WndWidget::closeEvent(QCloseEvent* e)
{
    // Qt's close is refused; the request becomes WM_SYSCOMMAND SC_CLOSE and the program decides
    // whether the window goes.
    e->ignore();
    if (data && !isClient)
        Wnd::Send(data, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void WndWidget::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    if (!data || isClient || data->isChild() || data->geometryFromQt)
        return;
    // geometryFromQt stops SetWindowPos, which moves the widget, from re-entering here.
    data->geometryFromQt = true;
    // The window rectangle is the inner geometry: a desktop's decoration
    // lies outside it, and pos() would count it in.
    CWnd::FromHandle(data->handle())->SetWindowPos(nullptr, geometry().x(), geometry().y(), 0, 0,
                                                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // data is checked again after the call, which can run handlers.
    if (data)
        data->geometryFromQt = false;
}

void WndWidget::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (!data || isClient || data->isChild() || data->geometryFromQt)
        return;
    // The same guard as in moveEvent, here for the size.
    data->geometryFromQt = true;
    CWnd::FromHandle(data->handle())->SetWindowPos(nullptr, 0, 0, width(), height(),
                                                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (data)
        data->geometryFromQt = false;
}
