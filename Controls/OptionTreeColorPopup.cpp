// The palette is fixed, filled row by row, each colour's name its cell's
// tooltip. It opens marking the automatic box when the colour is the automatic
// one, else the colour's cell, else the custom box (when each is shown).
#include "Controls/OptionTreeColorPopup.h"

#include "Platform/CommonDialogs.h"
#include "Platform/Dc.h"
#include "Platform/SysColors.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(COptionTreeColorPopup, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_KEYDOWN()
    ON_WM_KILLFOCUS()
    ON_WM_ACTIVATEAPP()
END_MESSAGE_MAP()

namespace {

// Pairs a palette colour with its display name, which also becomes the tooltip text of that
// colour's cell in MakeTooltips.
struct NamedColor {
    COLORREF color;
    const char* name;
};

// The palette order is the cell order: index i sits at row i / 8, column i % 8 once Layout sets
// eight columns, so the 40 entries fill five full rows.
const NamedColor kColors[] = {
    { RGB(0, 0, 0), "Black" },
    { RGB(165, 42, 0), "Brown" },
    { RGB(0, 64, 64), "Dark Olive Green" },
    { RGB(0, 85, 0), "Dark Green" },
    { RGB(0, 0, 94), "Dark Teal" },
    { RGB(0, 0, 139), "Dark Blue" },
    { RGB(75, 0, 130), "Indigo" },
    { RGB(40, 40, 40), "Gray-80%" },
    { RGB(139, 0, 0), "Dark Red" },
    { RGB(255, 104, 32), "Orange" },
    { RGB(139, 139, 0), "Dark Yellow" },
    { RGB(0, 147, 0), "Green" },
    { RGB(56, 142, 142), "Teal" },
    { RGB(0, 0, 255), "Blue" },
    { RGB(123, 123, 192), "Blue-Gray" },
    { RGB(102, 102, 102), "Gray-50%" },
    { RGB(255, 0, 0), "Red" },
    { RGB(255, 173, 91), "Light Orange" },
    { RGB(50, 205, 50), "Lime" },
    { RGB(60, 179, 113), "Sea Green" },
    { RGB(127, 255, 212), "Aqua" },
    { RGB(125, 158, 192), "Light Blue" },
    { RGB(128, 0, 128), "Violet" },
    { RGB(127, 127, 127), "Gray-40%" },
    { RGB(255, 192, 203), "Pink" },
    { RGB(255, 215, 0), "Gold" },
    { RGB(255, 255, 0), "Yellow" },
    { RGB(0, 255, 0), "Bright Green" },
    { RGB(64, 224, 208), "Turquoise" },
    { RGB(192, 255, 255), "Skyblue" },
    { RGB(72, 0, 72), "Plum" },
    { RGB(192, 192, 192), "Gray-25%" },
    { RGB(255, 228, 225), "Rose" },
    { RGB(210, 180, 140), "Tan" },
    { RGB(255, 255, 224), "Light Yellow" },
    { RGB(152, 251, 152), "Pale Green " },
    { RGB(175, 238, 238), "Pale Turquoise" },
    { RGB(104, 131, 139), "Pale Blue" },
    { RGB(230, 230, 250), "Lavender" },
    { RGB(255, 255, 255), "White" },
};

const int kCount = int(sizeof kColors / sizeof kColors[0]);
// Negative values are pseudo-indices that share the int slots used for palette indices (m_nHover,
// m_nChosen, KeyTarget and IndexAt results), so every check for a palette cell is written as index
// >= 0.
const int kNone = -1;
const int kCustom = -2;
const int kAutomatic = -3;
// IndexAt returns kOutside for points in no box, and KeyTarget returns it for keys that do not
// move the hover; neither is ever passed to Hover.
const int kOutside = -4;

} // namespace

int COptionTreeColorPopup::GetColorCount() { return kCount; }
// Indices outside 0..kCount-1 give 0 here and an empty name below, rather than reading past the
// table.
COLORREF COptionTreeColorPopup::GetColor(int nIndex) { return nIndex >= 0 && nIndex < kCount ? kColors[nIndex].color : 0; }
LPCTSTR COptionTreeColorPopup::GetColorName(int nIndex)
{
    return nIndex >= 0 && nIndex < kCount ? kColors[nIndex].name : "";
}

COptionTreeColorPopup::COptionTreeColorPopup() = default;

COptionTreeColorPopup::COptionTreeColorPopup(CPoint ptScreen, COLORREF crInitial, COLORREF crAutomatic,
                                             CWnd* pNotifyWnd, LPCTSTR lpszAutomaticText, LPCTSTR lpszCustomText)
    : m_strAutomatic(lpszAutomaticText ? lpszAutomaticText : ""),
      m_strCustom(lpszCustomText ? lpszCustomText : ""),
      m_crInitial(crInitial),
      m_crCurrent(crInitial),
      m_crAutomatic(crAutomatic),
      m_hNotify(pNotifyWnd ? pNotifyWnd->GetSafeHwnd() : nullptr)
{
    // The popup measures and draws its labels in the system message font, so Layout's text sizes
    // match what DrawAutomatic and DrawCustom later draw.
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    m_font.CreateFontIndirect(&metrics.lfMessageFont);
    LPCTSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, nullptr, GetSysColorBrush(COLOR_BTNFACE));
    // The 100x100 size is provisional; Layout resizes and moves the window once the label extents
    // are known. If creation fails the constructor returns with no window, tooltips or capture.
    if (!CreateEx(0, cls, "", WS_POPUP, ptScreen.x, ptScreen.y, 100, 100, m_hNotify, nullptr))
        return;
    // Layout must run before MakeTooltips because the tooltip rectangles come from GetCellRect,
    // which reads m_nColumns and m_rcAutomatic set here.
    Layout(ptScreen);
    MakeTooltips();
    m_nChosen = kNone;
    if (!m_strAutomatic.IsEmpty() && crInitial == crAutomatic) {
        m_nChosen = kAutomatic;
    } else {
        for (int i = 0; i < kCount && m_nChosen == kNone; ++i) {
            if (kColors[i].color == crInitial)
                m_nChosen = i;
        }
        if (m_nChosen == kNone && !m_strCustom.IsEmpty())
            m_nChosen = kCustom;
    }
    // The popup is shown topmost without being activated.
    SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    // Capturing the mouse routes clicks outside the popup here as well, where OnLButtonUp treats a
    // release outside m_rcWindow as a cancel.
    SetCapture();
}

// Sizes the popup from the palette grid plus the optional automatic box above it and custom box
// below it, and places it on screen. The vertical offsets computed here must agree with
// GetCellRect and IndexAt, which shift the grid down by the automatic box's height plus one
// margin.
void COptionTreeColorPopup::Layout(CPoint ptScreen)
{
    CClientDC dc(this);
    CFont* old = dc.SelectObject(&m_font);
    const CSize automatic = dc.GetTextExtent(m_strAutomatic.IsEmpty() ? " " : static_cast<LPCTSTR>(m_strAutomatic));
    const CSize custom = dc.GetTextExtent(m_strCustom.IsEmpty() ? " " : static_cast<LPCTSTR>(m_strCustom));
    dc.SelectObject(old);
    // Both label boxes share one width and height taken from the larger of the two texts, so the
    // two boxes line up; a missing label is measured as a single space.
    const int textWidth = std::max(automatic.cx, custom.cx) + 2 * m_nMargin;
    const int textHeight = std::max(automatic.cy, custom.cy) + 4 * m_nMargin + 2;
    m_nColumns = 8;
    // Rounds up: 40 colours in 8 columns gives (40 + 7) / 8 = 5 rows.
    m_nRows = (kCount + m_nColumns - 1) / m_nColumns;
    int width = m_nColumns * m_nBoxSize + 2 * m_nMargin;
    int height = m_nRows * m_nBoxSize + 2 * m_nMargin;
    m_rcAutomatic.SetRectEmpty();
    m_rcCustom.SetRectEmpty();
    if (!m_strAutomatic.IsEmpty()) {
        width = std::max(width, textWidth);
        m_rcAutomatic = CRect(m_nMargin, m_nMargin, width - m_nMargin, textHeight + 2 * m_nMargin);
        // The automatic box spans textHeight + margin, and the grid below it starts one further
        // margin down; adding 3 margins to the height accounts for that gap plus the box's own top
        // and bottom margins.
        height += textHeight + 3 * m_nMargin;
    }
    if (!m_strCustom.IsEmpty()) {
        width = std::max(width, textWidth);
        // The custom box starts at the running height, that is, below the grid and the automatic
        // box when it is shown. DrawCustom draws a separator in its top 2 margins and the button
        // below that.
        m_rcCustom = CRect(m_nMargin, height, width - m_nMargin, height + m_nMargin + textHeight);
        height += textHeight + 3 * m_nMargin;
    }
    CRect window(ptScreen.x, ptScreen.y, ptScreen.x + width, ptScreen.y + height);
    // Above the window it drops from when it would run off the bottom.
    if (window.bottom > AfxGetWorkArea(ptScreen).bottom) {
        CRect notify;
        if (::IsWindow(m_hNotify))
            CWnd::FromHandle(m_hNotify)->GetWindowRect(&notify);
        // Shifts up by the popup's own height plus the notify window's height, so the popup's
        // bottom lands where the notify window's top would be if ptScreen is its bottom edge.
        window.OffsetRect(0, -(window.Height() + notify.Height()));
    }
    window = AfxFitToWorkArea(window);
    // Kept in screen coordinates; OnLButtonUp converts the click point to screen coordinates
    // before testing it against this rectangle.
    m_rcWindow = window;
    SetWindowPos(nullptr, window.left, window.top, window.Width(), window.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

// Registers one tooltip tool per palette cell, with ids 1..kCount and the cell rectangle as the
// hot area. PreTranslateMessage feeds mouse messages to the tooltip control. If the control cannot
// be created, the popup works without tooltips.
void COptionTreeColorPopup::MakeTooltips()
{
    if (!m_tooltip.Create(this))
        return;
    for (int i = 0; i < kCount; ++i) {
        const CRect cell = GetCellRect(i);
        m_tooltip.AddTool(this, kColors[i].name, &cell, UINT_PTR(i + 1));
    }
    m_tooltip.Activate(TRUE);
}

// Example: index 13 is column 13 % 8 = 5, row 13 / 8 = 1, so the cell starts at 5 box sizes plus a
// margin from the left. When the automatic box is shown, every cell moves down by its height plus
// one margin.
CRect COptionTreeColorPopup::GetCellRect(int nIndex) const
{
    const int column = nIndex % m_nColumns, row = nIndex / m_nColumns;
    const int left = column * m_nBoxSize + m_nMargin;
    int top = row * m_nBoxSize + m_nMargin;
    if (!m_rcAutomatic.IsRectEmpty())
        top += m_rcAutomatic.Height() + m_nMargin;
    return CRect(left, top, left + m_nBoxSize, top + m_nBoxSize);
}

CRect COptionTreeColorPopup::BoxOf(int nIndex) const
{
    // Maps any index kind to its rectangle; kNone and kOutside give an empty rectangle.
    return nIndex == kCustom ? m_rcCustom : nIndex == kAutomatic ? m_rcAutomatic : nIndex >= 0 ? GetCellRect(nIndex) : CRect();
}

// Hit-tests a client point. The custom and automatic boxes are checked first, then the grid
// position is computed arithmetically using the same offsets as GetCellRect.
int COptionTreeColorPopup::IndexAt(CPoint point) const
{
    if (!m_rcCustom.IsRectEmpty() && m_rcCustom.PtInRect(point))
        return kCustom;
    if (!m_rcAutomatic.IsRectEmpty() && m_rcAutomatic.PtInRect(point))
        return kAutomatic;
    int y = point.y - m_nMargin;
    if (!m_rcAutomatic.IsRectEmpty())
        y -= m_rcAutomatic.Height() + m_nMargin;
    const int x = point.x - m_nMargin;
    if (x < 0 || y < 0)
        return kOutside;
    const int row = y / m_nBoxSize, column = x / m_nBoxSize;
    // Also rejects positions past the last colour in a partial final row. With 8 columns, row 4
    // column 7 is index 39, the last one, while column 8 falls outside.
    if (column >= m_nColumns || row >= m_nRows || row * m_nColumns + column >= kCount)
        return kOutside;
    return row * m_nColumns + column;
}

// Returns early on the same index, so mouse moves within one cell neither repaint nor re-notify.
void COptionTreeColorPopup::Hover(int nIndex)
{
    if (nIndex == m_nHover)
        return;
    m_nHover = nIndex;
    // The repaint happens at once so the hover frame follows the mouse or arrow keys immediately.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    if (nIndex >= 0)
        m_crCurrent = kColors[nIndex].color;
    else if (nIndex == kAutomatic)
        m_crCurrent = m_crAutomatic;
    // Hovering the custom box does not change m_crCurrent, and the notify window is told the
    // initial colour, because the custom colour is only known after the colour dialog runs in End.
    Report(OT_COLOR_HOVER, nIndex == kCustom ? m_crInitial : m_crCurrent);
}

// Sends synchronously, so the notify window's handler runs before Report returns; nothing is sent
// if that window is gone.
void COptionTreeColorPopup::Report(UINT message, COLORREF color)
{
    if (::IsWindow(m_hNotify))
        ::SendMessage(m_hNotify, message, WPARAM(color), 0);
}

BOOL COptionTreeColorPopup::PreTranslateMessage(MSG* pMsg)
{
    if (m_tooltip.GetSafeHwnd())
        m_tooltip.RelayEvent(pMsg);
    // Re-takes capture whenever it was lost, for example after OnKillFocus released it, until the
    // popup has ended. While the colour dialog is open capture is left alone so the dialog gets
    // the mouse.
    if (!m_bEnded && !m_bDialogOpen && GetCapture() != this)
        SetCapture();
    return CWnd::PreTranslateMessage(pMsg);
}

void COptionTreeColorPopup::OnMouseMove(UINT nFlags, CPoint point)
{
    const int index = IndexAt(point);
    if (index != kOutside)
        Hover(index);
    CWnd::OnMouseMove(nFlags, point);
}

// A release inside the popup chooses whatever is hovered, including its margins and border; a
// release anywhere else cancels.
void COptionTreeColorPopup::OnLButtonUp(UINT, CPoint point)
{
    ClientToScreen(&point);
    End(m_rcWindow.PtInRect(point) != 0);
}

// Arrow-key navigation treats the automatic box, cells 0..last and the custom box as one ring,
// matching their top-to-bottom order. Right from the last cell goes to custom, then to automatic,
// then to cell 0; boxes that are not shown are skipped.
int COptionTreeColorPopup::KeyTarget(UINT nChar) const
{
    const bool hasAutomatic = !m_rcAutomatic.IsRectEmpty();
    const bool hasCustom = !m_rcCustom.IsRectEmpty();
    const int last = kCount - 1;
    // Used when moving past the end of the grid: the first shown box after the last cell, or cell
    // 0 when neither box is shown.
    const int customElseAutoElseFirst = hasCustom ? kCustom : hasAutomatic ? kAutomatic : 0;
    // Used when moving before the start of the grid: the first shown box before cell 0, or the
    // last cell when neither box is shown.
    const int autoElseCustomElseLast = hasAutomatic ? kAutomatic : hasCustom ? kCustom : last;
    const int h = m_nHover;
    switch (nChar) {
    case VK_DOWN:
        if (h >= 0)
            return h + m_nColumns <= last ? h + m_nColumns : customElseAutoElseFirst;
        if (h == kAutomatic)
            return 0;
        if (h == kCustom)
            return hasAutomatic ? kAutomatic : 0;
        return customElseAutoElseFirst;
    case VK_UP:
        if (h >= 0)
            return h - m_nColumns >= 0 ? h - m_nColumns : autoElseCustomElseLast;
        if (h == kAutomatic)
            return hasCustom ? kCustom : last;
        if (h == kCustom)
            return last;
        return autoElseCustomElseLast;
    case VK_RIGHT:
        if (h >= 0)
            return h < last ? h + 1 : customElseAutoElseFirst;
        if (h == kAutomatic)
            return 0;
        if (h == kCustom)
            return hasAutomatic ? kAutomatic : 0;
        return customElseAutoElseFirst;
    case VK_LEFT:
        if (h >= 0)
            return h > 0 ? h - 1 : autoElseCustomElseLast;
        if (h == kAutomatic)
            return hasCustom ? kCustom : last;
        if (h == kCustom)
            return last;
        return autoElseCustomElseLast;
    default:
        // Non-arrow keys go back to OnKeyDown, which handles Enter, Space and Escape.
        return kOutside;
    }
}

void COptionTreeColorPopup::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const int target = KeyTarget(nChar);
    if (target != kOutside) {
        Hover(target);
        return;
    }
    if (nChar == VK_RETURN || nChar == VK_SPACE) {
        End(true);
        return;
    }
    if (nChar == VK_ESCAPE) {
        // Escape restores the initial colour before ending. End(false) would also do this, but
        // that path is skipped while the colour dialog is open.
        m_crCurrent = m_crInitial;
        End(false);
        return;
    }
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void COptionTreeColorPopup::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    if (GetCapture() == this)
        ReleaseCapture();
}

// Losing activation to another application cancels the popup.
void COptionTreeColorPopup::OnActivateApp(BOOL bActive, DWORD dwThreadID)
{
    CWnd::OnActivateApp(bActive, dwThreadID);
    if (!bActive)
        End(false);
}

// Finishes the popup: it reports chosen or cancelled with the final colour, then destroys the
// window, which deletes the object through PostNcDestroy. Choosing the custom box first runs the
// modal colour dialog, seeded with the initial colour; dismissing that dialog turns the result
// into a cancel.
void COptionTreeColorPopup::End(bool chosen)
{
    // While the colour dialog is open, End can be entered again by messages such as deactivation.
    // It only reports and returns, leaving teardown to the outer call.
    if (m_bDialogOpen) {
        Report(chosen ? OT_COLOR_CHOSEN : OT_COLOR_CANCEL, m_crCurrent);
        return;
    }
    // m_bEnded makes teardown run once even if both a click and a deactivation end the popup.
    if (m_bEnded)
        return;
    m_bEnded = true;
    if (GetCapture() == this)
        ReleaseCapture();
    if (!chosen) {
        m_crCurrent = m_crInitial;
    } else if (m_nHover == kCustom) {
        m_bDialogOpen = TRUE;
        CHOOSECOLOR cc{};
        cc.lStructSize = sizeof cc;
        cc.hwndOwner = m_hWnd;
        cc.rgbResult = m_crInitial;
        cc.Flags = CC_FULLOPEN | CC_ANYCOLOR | CC_RGBINIT;
        if (ChooseColor(&cc)) {
            m_crCurrent = cc.rgbResult;
        } else {
            chosen = false;
            m_crCurrent = m_crInitial;
        }
        m_bDialogOpen = FALSE;
    }
    // The handle is copied to a local because a handler of the report may destroy the popup, which
    // deletes this; after Report the check reads no member.
    const HWND self = m_hWnd;
    Report(chosen ? OT_COLOR_CHOSEN : OT_COLOR_CANCEL, m_crCurrent);
    if (::IsWindow(self))
        DestroyWindow();
}

// The popup owns itself: destroying its window frees the object, so it must be created with new
// and not used after End.
void COptionTreeColorPopup::PostNcDestroy() { delete this; }

// OnPaint fills the whole client area itself, so the background erase is skipped.
BOOL COptionTreeColorPopup::OnEraseBkgnd(CDC*) { return TRUE; }

void COptionTreeColorPopup::DrawCell(CDC* pDC, int nIndex)
{
    CRect box = GetCellRect(nIndex);
    const bool hovered = nIndex == m_nHover, chosen = nIndex == m_nChosen;
    // A chosen cell that is not hovered is filled with a pattern brush. A hovered cell gets a
    // raised edge instead, so the hover frame wins over the chosen look.
    if (chosen && !hovered) {
        static const WORD halftone[8] = { 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55 };
        CBitmap pattern;
        pattern.CreateBitmap(8, 8, 1, 1, halftone);
        CBrush brush;
        brush.CreatePatternBrush(&pattern);
        // A monochrome pattern brush takes its two colours from the DC's text and background
        // colours, so both are set around the fill and restored afterwards.
        const COLORREF oldText = pDC->SetTextColor(GetSysColor(COLOR_BTNHIGHLIGHT));
        const COLORREF oldBack = pDC->SetBkColor(GetSysColor(COLOR_BTNFACE));
        pDC->FillRect(&box, &brush);
        pDC->SetTextColor(oldText);
        pDC->SetBkColor(oldBack);
    } else {
        pDC->FillSolidRect(&box, GetSysColor(COLOR_BTNFACE));
    }
    if (hovered)
        pDC->DrawEdge(&box, BDR_RAISEDINNER, BF_RECT);
    else if (chosen)
        pDC->DrawEdge(&box, BDR_SUNKENOUTER, BF_RECT);
    // The swatch is inset by a margin plus one pixel, leaving room for the edge drawn around the
    // cell.
    box.DeflateRect(m_nMargin + 1, m_nMargin + 1);
    CBrush fill(kColors[nIndex].color);
    CPen outline(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CBrush* oldBrush = pDC->SelectObject(&fill);
    CPen* oldPen = pDC->SelectObject(&outline);
    pDC->Rectangle(&box);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
}

void COptionTreeColorPopup::DrawAutomatic(CDC* pDC)
{
    CRect box = m_rcAutomatic;
    pDC->FillSolidRect(&box, GetSysColor(COLOR_BTNFACE));
    box.DeflateRect(1, 1);
    if (m_nHover == kAutomatic)
        pDC->DrawEdge(&box, BDR_RAISEDINNER, BF_RECT);
    else if (m_nChosen == kAutomatic)
        pDC->DrawEdge(&box, BDR_SUNKENOUTER, BF_RECT);
    CPen outline(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CPen* oldPen = pDC->SelectObject(&outline);
    // A null brush makes the outline rectangle hollow; the swatch brush is selected only for the
    // small square at the box's left.
    CGdiObject* oldBrush = pDC->SelectStockObject(NULL_BRUSH);
    pDC->Rectangle(box.left + 3, box.top + 2, box.right - 3, box.bottom - 3);
    CRect swatch(box.left + 3, box.top + 2, box.left + 3 + m_nBoxSize, box.top + 2 + m_nBoxSize);
    swatch.DeflateRect(m_nMargin + 1, m_nMargin + 1);
    CBrush fill(m_crAutomatic);
    pDC->SelectObject(&fill);
    pDC->Rectangle(&swatch);
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
    CFont* oldFont = pDC->SelectObject(&m_font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    // The label is centred over the whole box, not the area beside the swatch.
    pDC->DrawText(m_strAutomatic, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    pDC->SelectObject(oldFont);
}

void COptionTreeColorPopup::DrawCustom(CDC* pDC)
{
    CRect box = m_rcCustom;
    pDC->FillSolidRect(box.left, box.top + 2 * m_nMargin, box.Width(), box.Height() - 2 * m_nMargin,
                       GetSysColor(COLOR_BTNFACE));
    // The two 1-pixel rows at the top of the custom box, one shadow and one highlight and each
    // inset 2 margins at both ends, form a separator line above the button.
    pDC->FillSolidRect(box.left + 2 * m_nMargin, box.top, box.Width() - 4 * m_nMargin, 1, GetSysColor(COLOR_BTNSHADOW));
    pDC->FillSolidRect(box.left + 2 * m_nMargin, box.top + 1, box.Width() - 4 * m_nMargin, 1,
                       GetSysColor(COLOR_BTNHIGHLIGHT));
    CRect inner = box;
    inner.top += 2 * m_nMargin;
    inner.DeflateRect(1, 1);
    const bool hovered = m_nHover == kCustom;
    // A chosen but unhovered custom button gets the lighter 3D fill; when hovered it gets the
    // raised edge instead.
    pDC->FillSolidRect(&inner, GetSysColor(m_nChosen == kCustom && !hovered ? COLOR_3DLIGHT : COLOR_BTNFACE));
    if (hovered)
        pDC->DrawEdge(&inner, BDR_RAISEDINNER, BF_RECT);
    CFont* oldFont = pDC->SelectObject(&m_font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    pDC->DrawText(m_strCustom, &inner, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    pDC->SelectObject(oldFont);
}

void COptionTreeColorPopup::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    if (!m_rcAutomatic.IsRectEmpty())
        DrawAutomatic(&dc);
    for (int i = 0; i < kCount; ++i)
        DrawCell(&dc, i);
    if (!m_rcCustom.IsRectEmpty())
        DrawCustom(&dc);
    // The raised outer edge is drawn last so it stays on top of anything painted near the border.
    dc.DrawEdge(&client, EDGE_RAISED, BF_RECT);
}
