// The fixed classic colour scheme and metrics.
#include "Platform/SysColors.h"
#include "Platform/DialogHook.h"
#include "Platform/GdiData.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kColorCount = COLOR_MENUBAR + 1;

// The table is indexed by the COLOR_ ids from 0 to COLOR_MENUBAR; slot 25 has no id and only fills
// the gap.
const COLORREF kColors[kColorCount] = {
    RGB(212, 208, 200), // scroll bar
    RGB(58, 110, 165),  // desktop
    RGB(10, 36, 106),   // active caption
    RGB(128, 128, 128), // inactive caption
    RGB(212, 208, 200), // menu
    RGB(255, 255, 255), // window
    RGB(0, 0, 0),       // window frame
    RGB(0, 0, 0),       // menu text
    RGB(0, 0, 0),       // window text
    RGB(255, 255, 255), // caption text
    RGB(212, 208, 200), // active border
    RGB(212, 208, 200), // inactive border
    RGB(128, 128, 128), // application workspace
    RGB(10, 36, 106),   // highlight
    RGB(255, 255, 255), // highlight text
    RGB(212, 208, 200), // button face
    RGB(128, 128, 128), // button shadow
    RGB(128, 128, 128), // grey text
    RGB(0, 0, 0),       // button text
    RGB(212, 208, 200), // inactive caption text
    RGB(255, 255, 255), // button highlight
    RGB(64, 64, 64),    // 3D dark shadow
    RGB(212, 208, 200), // 3D light
    RGB(0, 0, 0),       // tooltip text
    RGB(255, 255, 225), // tooltip background
    RGB(181, 181, 181), // unused slot
    RGB(0, 0, 128),     // hot tracking
    RGB(166, 202, 240), // active caption gradient
    RGB(192, 192, 192), // inactive caption gradient
    RGB(10, 36, 106),   // menu highlight
    RGB(212, 208, 200), // menu bar
};

void FillLogFont(LOGFONT* lf, const char* face, int height, int weight)
{
    // Zeroing first keeps the face name NUL-terminated, because strncpy copies at most LF_FACESIZE
    // - 1 bytes.
    std::memset(lf, 0, sizeof *lf);
    lf->lfHeight = height;
    lf->lfWeight = weight;
    lf->lfCharSet = DEFAULT_CHARSET;
    lf->lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    std::strncpy(lf->lfFaceName, face, LF_FACESIZE - 1);
}

} // namespace

COLORREF GetSysColor(int index)
{
    return index >= 0 && index < kColorCount ? kColors[index] : 0;
}

HBRUSH GetSysColorBrush(int index)
{
    // Each brush is made on its first request and then kept. It is marked as stock in its GDI
    // data, which matches the header's rule that these brushes are never deleted.
    static HBRUSH brushes[kColorCount] = {};
    if (index < 0 || index >= kColorCount)
        return nullptr;
    if (!brushes[index]) {
        brushes[index] = CreateSolidBrush(kColors[index]);
        GdiFromHandle(brushes[index])->stock = true;
    }
    return brushes[index];
}

int GetSystemMetrics(int index)
{
    switch (index) {
    // The values describe one 1920 by 1080 screen. The full-screen height of 1031 is 1080 less a
    // 19-pixel caption and 30, and the maximised height of 1050 equals the fallback work-area
    // height in AfxGetWorkArea.
    case SM_CXSCREEN: case SM_CXFULLSCREEN: case SM_CXMAXIMIZED: return 1920;
    case SM_CYSCREEN: return 1080;
    case SM_CYFULLSCREEN: return 1080 - 19 - 30;
    case SM_CYMAXIMIZED: return 1080 - 30;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL:
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 19;
    case SM_SWAPBUTTON: return 0;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXSIZE: case SM_CYSIZE: case SM_CXMENUSIZE: case SM_CYMENUSIZE: return 18;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYSMCAPTION: return 16;
    case SM_CXSMSIZE: case SM_CYSMSIZE: return 15;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 13;
    // Any metric not listed reads as 0.
    default: return 0;
    }
}

void GetDefaultGuiLogFont(LOGFONT* font)
{
    FillLogFont(font, "Liberation Sans", -11, FW_NORMAL);
}

BOOL SystemParametersInfo(UINT action, UINT, LPVOID value, UINT)
{
    // A null buffer fails every action, even the ones that would otherwise be answered.
    if (!value)
        return FALSE;
    switch (action) {
    case SPI_GETKEYBOARDSPEED:
        *static_cast<UINT*>(value) = 31;
        return TRUE;
    case SPI_GETKEYBOARDDELAY:
        *static_cast<int*>(value) = 1;
        return TRUE;
    case SPI_GETWORKAREA:
        *static_cast<RECT*>(value) = AfxGetWorkArea(POINT{ 0, 0 });
        return TRUE;
    case SPI_GETNONCLIENTMETRICS: {
        auto* m = static_cast<NONCLIENTMETRICS*>(value);
        // cbSize is overwritten, so callers need not set it; the menu, status and message fonts
        // are all the same default GUI font.
        m->cbSize = sizeof *m;
        m->iBorderWidth = 1;
        m->iScrollWidth = m->iScrollHeight = 16;
        m->iCaptionWidth = m->iCaptionHeight = 18;
        FillLogFont(&m->lfCaptionFont, "Liberation Sans", -11, FW_BOLD);
        m->iSmCaptionWidth = 12;
        m->iSmCaptionHeight = 15;
        FillLogFont(&m->lfSmCaptionFont, "Liberation Sans", -11, FW_BOLD);
        m->iMenuWidth = m->iMenuHeight = 18;
        GetDefaultGuiLogFont(&m->lfMenuFont);
        GetDefaultGuiLogFont(&m->lfStatusFont);
        GetDefaultGuiLogFont(&m->lfMessageFont);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

CRect AfxGetWorkArea(POINT point)
{
    // Headless runs never ask Qt for a screen, so they get the fixed rectangle; otherwise a point
    // that lies off every screen falls back to the primary one.
    const QScreen* screen = AfxHeadless() ? nullptr : QGuiApplication::screenAt(QPoint(point.x, point.y));
    if (!screen && !AfxHeadless())
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return CRect(0, 0, 1920, 1080 - 30);
    const QRect area = screen->availableGeometry();
    // QRect's right() is one less than left + width, so the right and bottom edges are built from
    // width and height to keep Windows' exclusive edges.
    return CRect(area.left(), area.top(), area.left() + area.width(), area.top() + area.height());
}

CRect AfxFitToWorkArea(const CRect& rect)
{
    const CRect area = AfxGetWorkArea(rect.TopLeft());
    CRect fitted = rect;
    // The first shift pulls the rectangle left and up if it runs past the right or bottom edge;
    // the second pushes it right and down if it starts before the left or top edge, so the
    // top-left corner wins. Example in 0,0,1920,1050: left 100 with width 2000 moves by -180 to
    // -80, then by +80 to 0.
    fitted.OffsetRect(std::min<LONG>(0, area.right - fitted.right), std::min<LONG>(0, area.bottom - fitted.bottom));
    fitted.OffsetRect(std::max<LONG>(0, area.left - fitted.left), std::max<LONG>(0, area.top - fitted.top));
    return fitted;
}
