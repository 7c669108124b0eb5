// Played input is Qt events sent straight to a window's client widget: the
// mouse to the capture window or else the one under the point, keys to the
// capture, focus or active window, the first there is; posted events follow.
#include "Platform/Playback.h"

#include "Platform/WndData.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// Buttons pressed through PlayMouse and not yet released, reported as the held buttons of later
// mouse events.
Qt::MouseButtons g_held;

QWidget* MouseReceiver(POINT screen)
{
    // A capturing window takes every mouse event, whatever lies under the point.
    if (WndData* d = WndData::From(::GetCapture()))
        return d->clientWidget;
    if (WndData* d = WndData::From(::WindowFromPoint(screen)))
        return d->clientWidget;
    return nullptr;
}

Qt::KeyboardModifiers Modifiers(UINT keyFlags, UINT vk = 0)
{
    Qt::KeyboardModifiers mods;
    // Numeric keypad operator keys carry the keypad modifier so they can be told apart from their
    // main-keyboard twins.
    if (vk == VK_ADD || vk == VK_SUBTRACT || vk == VK_MULTIPLY || vk == VK_DIVIDE)
        mods |= Qt::KeypadModifier;
    if (keyFlags & MK_SHIFT)
        mods |= Qt::ShiftModifier;
    if (keyFlags & MK_CONTROL)
        mods |= Qt::ControlModifier;
    if (keyFlags & MK_ALT)
        mods |= Qt::AltModifier;
    return mods;
}

int QtKey(UINT vk, UINT keyFlags)
{
    // Qt's key codes for letters and digits equal these ASCII values, so they pass through
    // unchanged.
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return int(vk);
    if (vk >= VK_F1 && vk <= VK_F12)
        return Qt::Key_F1 + int(vk - VK_F1);
    switch (vk) {
    case VK_BACK: return Qt::Key_Backspace;
    // Shift+Tab becomes Backtab, the key Qt uses for moving focus backwards.
    case VK_TAB: return (keyFlags & MK_SHIFT) ? Qt::Key_Backtab : Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_APPS: return Qt::Key_Menu;
    case VK_ADD: return Qt::Key_Plus;
    case VK_SUBTRACT: return Qt::Key_Minus;
    case VK_MULTIPLY: return Qt::Key_Asterisk;
    case VK_DIVIDE: return Qt::Key_Slash;
    // Unmapped virtual keys become key code 0, and any text still travels with the event.
    default: return 0;
    }
}

QWidget* KeyReceiver()
{
    // Capture wins over focus, and focus wins over the active window; handles without WndData are
    // skipped.
    for (HWND h : { ::GetCapture(), ::GetFocus(), ::GetActiveWindow() }) {
        if (WndData* d = WndData::From(h))
            return d->clientWidget;
    }
    return nullptr;
}

// Delivers events that handlers queued, so each played step sees the effects of the one before.
void Settle() { QCoreApplication::sendPostedEvents(); }

} // namespace

void PlayMouse(UINT message, POINT screen, UINT keyFlags)
{
    QWidget* w = MouseReceiver(screen);
    if (!w)
        return;
    // Messages without a case, including moves and right double-clicks, become plain moves with no
    // button.
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    switch (message) {
    case WM_LBUTTONDOWN: type = QEvent::MouseButtonPress; button = Qt::LeftButton; break;
    case WM_LBUTTONUP: type = QEvent::MouseButtonRelease; button = Qt::LeftButton; break;
    case WM_LBUTTONDBLCLK: type = QEvent::MouseButtonDblClick; button = Qt::LeftButton; break;
    case WM_RBUTTONDOWN: type = QEvent::MouseButtonPress; button = Qt::RightButton; break;
    case WM_RBUTTONUP: type = QEvent::MouseButtonRelease; button = Qt::RightButton; break;
    default: break;
    }
    // A double-click counts as a press, so its button stays held until a matching release.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
        g_held |= button;
    else if (type == QEvent::MouseButtonRelease)
        g_held &= ~Qt::MouseButtons(button);
    const QPointF global(screen.x, screen.y);
    // button names the button that changed, and g_held is the state after the change. A move after
    // a left press therefore reports LeftButton as held.
    QMouseEvent e(type, w->mapFromGlobal(global), global, button, g_held, Modifiers(keyFlags));
    QApplication::sendEvent(w, &e);
    Settle();
}

void PlayKey(UINT vk, UINT keyFlags, LPCTSTR text)
{
    const int key = QtKey(vk, keyFlags);
    // Null text is treated as empty.
    const QString typed = QString::fromUtf8(text ? text : "");
    if (QWidget* w = KeyReceiver()) {
        QKeyEvent press(QEvent::KeyPress, key, Modifiers(keyFlags, vk), typed);
        QApplication::sendEvent(w, &press);
    }
    Settle();
    // The receiver is looked up again because handling the press may have changed focus or
    // capture.
    if (QWidget* w = KeyReceiver()) {
        QKeyEvent release(QEvent::KeyRelease, key, Modifiers(keyFlags, vk), typed);
        QApplication::sendEvent(w, &release);
    }
    Settle();
}

void PlayText(LPCTSTR text)
{
    for (QChar c : QString::fromUtf8(text ? text : "")) {
        const QByteArray bytes = QString(c).toUtf8();
        // ASCII keys are their own Qt key codes; other characters come
        // without a key, as composed text does.
        const int key = c.unicode() < 0x80 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
        // Uppercase letters also carry Shift, so typing A gives key 0x41 with ShiftModifier and
        // lowercase a gives 0x41 without it.
        const Qt::KeyboardModifiers mods = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        if (QWidget* w = KeyReceiver()) {
            QKeyEvent press(QEvent::KeyPress, key, mods, QString(c));
            QApplication::sendEvent(w, &press);
        }
        Settle();
        if (QWidget* w = KeyReceiver()) {
            QKeyEvent release(QEvent::KeyRelease, key, mods, QString(c));
            QApplication::sendEvent(w, &release);
        }
        Settle();
    }
}

BOOL SaveWindowPicture(HWND hWnd, LPCTSTR path)
{
    QWidget* frame = WndFrameWidget(hWnd);
    if (!frame || !path)
        return FALSE;
    // Returns FALSE when the window has no frame widget, the path is null, or saving the grabbed
    // image as PNG fails.
    return frame->grab().save(QString::fromUtf8(path), "PNG");
}
