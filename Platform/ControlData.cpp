// A control without a font of its own draws in Liberation Sans at 13 pixels;
// a font's height is taken as its pixel size whatever its sign.
#include "Platform/ControlData.h"

#include "Platform/GdiData.h"
#include "Platform/WndData.h"

#include <algorithm>
#include <cstdlib>

QFont ControlFont(HFONT handle)
{
    // A missing font record leaves every field zero, so each zero field below falls back to its
    // default.
    LOGFONT lf{};
    if (FontRecord* record = FontFromHandle(handle))
        lf = record->lf;
    QFont font(lf.lfFaceName[0] ? QString::fromUtf8(lf.lfFaceName) : QStringLiteral("Liberation Sans"));
    font.setPixelSize(lf.lfHeight ? std::abs(int(lf.lfHeight)) : 13);
    // Weight is clamped to Qt's 100 to 900 range, and 0 means 400; for example, 1000 gives 900.
    font.setWeight(QFont::Weight(lf.lfWeight ? std::min(900, std::max(100, int(lf.lfWeight))) : 400));
    font.setItalic(lf.lfItalic != 0);
    return font;
}

void NotifyParent(HWND control, WORD code)
{
    WndData* d = WndData::From(control);
    // Packs the control id and the code into wParam and sends the control's handle as lParam; a
    // control without a parent notifies no one.
    if (d && d->parent)
        ::SendMessage(d->parent, WM_COMMAND, MAKEWPARAM(WORD(d->id), code), reinterpret_cast<LPARAM>(control));
}

int QtKeyOfVirtualKey(UINT vk)
{
    switch (vk) {
    case VK_LEFT: return Qt::Key_Left;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    case VK_HOME: return Qt::Key_Home;
    case VK_END: return Qt::Key_End;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_BACK: return Qt::Key_Backspace;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_INSERT: return Qt::Key_Insert;
    default:
        // Letters map only while Ctrl is down (the key state is then negative), so Ctrl+C gives
        // Qt::Key_C; any other key gives 0.
        if (vk >= 'A' && vk <= 'Z' && GetKeyState(VK_CONTROL) < 0)
            return Qt::Key_A + int(vk - 'A');
        return 0;
    }
}
