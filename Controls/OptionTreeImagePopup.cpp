/*
 * Shows the images of an image list as a grid of cells in a popup window and lets the user pick
 * one with the mouse or the keyboard. The constructor creates and sizes the window at once, lays
 * out the cell rectangles and one tooltip per image, and takes the mouse capture, so clicks
 * outside the popup arrive here too; PreTranslateMessage takes the capture back whenever it is
 * lost before closing. Close stores the index to report and destroys the window. OnDestroy then
 * sends OT_IMAGE_PICKED with that index to the notify window, and PostNcDestroy deletes the
 * object, so it must be created with new and not touched after Close.
 */
#include "Controls/OptionTreeImagePopup.h"

#include "Controls/BufferDC.h"
#include "Controls/OptionTree.h"
#include "Platform/ImageList.h"
#include "Platform/Messages.h"
#include "Platform/SysColors.h"

BEGIN_MESSAGE_MAP(COptionTreeImagePopup, CWnd)
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_WM_ACTIVATEAPP()
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_KILLFOCUS()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

COptionTreeImagePopup::COptionTreeImagePopup(CPoint ptScreen, int nCellWidth, int nCellHeight, int nColumns,
                                             CImageList* pImages, COptionTree* pGrid, const CStringArray& strTips,
                                             int nSelected, CWnd* pNotifyWnd)
    : m_pGrid(pGrid),
      m_pImages(pImages),
      m_hNotify(pNotifyWnd ? pNotifyWnd->GetSafeHwnd() : nullptr),
      m_nCellWidth(nCellWidth),
      m_nCellHeight(nCellHeight),
      m_nColumns(nColumns < 1 ? 3 : nColumns),
      m_nSelected(nSelected),
      m_nReport(nSelected)
{
    m_strTips.Copy(strTips);
    LPCTSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, nullptr, GetSysColorBrush(COLOR_BTNFACE));
    // The window is owned by the notify window and starts at a placeholder 100 by 100. On failure
    // the constructor returns with no window, no cells, no tooltips and no capture.
    if (!CreateEx(0, cls, "", WS_POPUP | WS_VISIBLE, ptScreen.x, ptScreen.y, 100, 100, m_hNotify, nullptr))
        return;
    ShowWindow(SW_SHOWNOACTIVATE);
    const int count = ImageCount();
    // Rounds up to whole rows: 7 images in 3 columns give 2 + 1 = 3 rows. With no images the grid
    // is m_nColumns rows high, which leaves room for the "No Images." text.
    m_nRows = count == 0 ? m_nColumns : count / m_nColumns + (count % m_nColumns ? 1 : 0);
    // Each cell takes its size plus a 10-pixel gap, with one more gap at the far edge: 3 columns
    // of 16-pixel cells give 3 * 26 + 10 = 88 pixels wide. AfxFitToWorkArea may move this
    // rectangle, so the window can open away from ptScreen.
    const CRect placed = AfxFitToWorkArea(
        CRect(ptScreen, CSize(m_nColumns * (m_nCellWidth + 10) + 10, m_nRows * (m_nCellHeight + 10) + 10)));
    SetWindowPos(nullptr, placed.left, placed.top, placed.Width(), placed.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nColumns; ++c) {
            const int left = 10 + c * (m_nCellWidth + 10), top = 10 + r * (m_nCellHeight + 10);
            m_rcCells.emplace_back(left, top, left + m_nCellWidth, top + m_nCellHeight);
        }
    if (m_tooltip.Create(this)) {
        for (int i = 0; i < count; ++i) {
            const CRect cell = GetCellRect(i);
            // Tool ids start at 1, image i taking i + 1. Images beyond the end of strTips get an
            // empty tip.
            m_tooltip.AddTool(this, i < m_strTips.GetSize() ? static_cast<LPCTSTR>(m_strTips[i]) : "", &cell,
                              UINT_PTR(i + 1));
        }
        m_tooltip.Activate(TRUE);
    }
    // With the capture held, a click outside the popup reaches OnLButtonUp, which cancels.
    SetCapture();
}

int COptionTreeImagePopup::ImageCount() const { return m_pImages ? m_pImages->GetImageCount() : 0; }

int COptionTreeImagePopup::CellAt(CPoint point, bool growSelected) const
{
    for (int i = 0; i < ImageCount(); ++i) {
        CRect cell = GetCellRect(i);
        // The selected cell is grown by the same 3 pixels as the frame DrawCell puts around it, so
        // a click on that frame still picks it.
        if (growSelected && i == m_nSelected)
            cell.InflateRect(3, 3);
        if (cell.PtInRect(point))
            return i;
    }
    return -1;
}

BOOL COptionTreeImagePopup::PreTranslateMessage(MSG* pMsg)
{
    if (m_tooltip.GetSafeHwnd())
        m_tooltip.RelayEvent(pMsg);
    if (!m_bClosing && GetCapture() != this)
        SetCapture();
    return CWnd::PreTranslateMessage(pMsg);
}

void COptionTreeImagePopup::Close(bool picked)
{
    if (m_bClosing)
        return;
    m_bClosing = true;
    // On a cancel m_nReport keeps the constructor's nSelected, so the listener gets back the
    // selection the popup opened with.
    if (picked)
        m_nReport = m_nSelected;
    if (GetCapture() == this)
        ReleaseCapture();
    DestroyWindow();
}

// Every end of the popup comes here once: the one report.
void COptionTreeImagePopup::OnDestroy()
{
    // Setting the flag here as well stops PreTranslateMessage from taking the capture again when
    // the window is destroyed without going through Close.
    m_bClosing = true;
    if (m_tooltip.GetSafeHwnd())
        m_tooltip.DestroyWindow();
    CWnd::OnDestroy();
    if (::IsWindow(m_hNotify))
        ::SendMessage(m_hNotify, OT_IMAGE_PICKED, 0, LPARAM(m_nReport));
}

void COptionTreeImagePopup::PostNcDestroy() { delete this; }

BOOL COptionTreeImagePopup::OnEraseBkgnd(CDC*) { return FALSE; }

void COptionTreeImagePopup::DrawCell(CDC* pDC, int nIndex)
{
    const CRect cell = GetCellRect(nIndex);
    CRect grown = cell;
    grown.InflateRect(3, 3);
    // The cell under the hot point gets the raised frame even when it is also the selected cell.
    if (cell.PtInRect(m_ptHot)) {
        pDC->DrawEdge(&grown, BDR_RAISEDINNER, BF_RECT);
    } else if (nIndex == m_nSelected) {
        static const WORD halftone[8] = { 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55 };
        CBitmap pattern;
        // A pattern brush made from a 1-bit bitmap takes the DC's text and background colours, so
        // this checkerboard mixes the highlight and button-face colours. Setting the brush origin
        // to 0,0 keeps the checkerboard the same in every cell.
        pattern.CreateBitmap(8, 8, 1, 1, halftone);
        CBrush brush;
        brush.CreatePatternBrush(&pattern);
        const COLORREF oldText = pDC->SetTextColor(GetSysColor(COLOR_HIGHLIGHT));
        const COLORREF oldBack = pDC->SetBkColor(GetSysColor(COLOR_BTNFACE));
        pDC->SetBrushOrg(0, 0);
        pDC->FillRect(&grown, &brush);
        pDC->SetTextColor(oldText);
        pDC->SetBkColor(oldBack);
        pDC->DrawEdge(&grown, BDR_SUNKENOUTER, BF_RECT);
    }
    m_pImages->Draw(pDC, nIndex, cell.TopLeft(), ILD_NORMAL);
}

void COptionTreeImagePopup::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // Drawing goes to a buffer over the whole client area, which OnPaint fills first; that is why
    // OnEraseBkgnd erases nothing.
    CBufferDC mem(&dc, client);
    mem.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    mem.SetBkMode(TRANSPARENT);
    mem.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    CFont* old = mem.SelectObject(COptionTree::GetNormalFont());
    for (int i = 0; i < ImageCount(); ++i)
        DrawCell(&mem, i);
    if (ImageCount() == 0)
        mem.DrawText("No Images.", &client, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    mem.DrawEdge(&client, EDGE_RAISED, BF_RECT);
    mem.SelectObject(old);
}

void COptionTreeImagePopup::OnMouseMove(UINT nFlags, CPoint point)
{
    const int cell = CellAt(point, false);
    // When the pointer is over no cell, ImageCount() stands in for the index. The hot point moves
    // and the grid repaints at once, except while the pointer is over the selected cell.
    if ((cell < 0 ? ImageCount() : cell) != m_nSelected) {
        m_ptHot = point;
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    CWnd::OnMouseMove(nFlags, point);
}

void COptionTreeImagePopup::OnLButtonUp(UINT nFlags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    // Because of the capture, the point can lie outside the popup; a release there closes the
    // popup without a pick. A release in the gap between cells does nothing.
    if (!client.PtInRect(point)) {
        Close(false);
        return;
    }
    const int cell = CellAt(point, true);
    if (cell >= 0) {
        m_nSelected = cell;
        Close(true);
        return;
    }
    CWnd::OnLButtonUp(nFlags, point);
}

void COptionTreeImagePopup::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // With no selection, Enter, Escape and the arrows get only the default handling.
    if (m_nSelected == -1) {
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    const int count = ImageCount();
    int next = m_nSelected;
    switch (nChar) {
    case VK_RETURN:
        Close(true);
        return;
    case VK_ESCAPE:
        Close(false);
        return;
    // Left and Right step through the index order and may cross rows, while Up and Down step by
    // one row. With 7 images in 3 columns and 5 selected, Down would give 8 and stays on 5, and Up
    // gives 2.
    case VK_LEFT:
        if (m_nSelected != 0)
            next = m_nSelected - 1;
        break;
    case VK_RIGHT:
        if (m_nSelected + 1 < count)
            next = m_nSelected + 1;
        break;
    case VK_UP:
        if (m_nSelected >= m_nColumns)
            next = m_nSelected - m_nColumns;
        break;
    case VK_DOWN:
        if (m_nSelected + m_nColumns < count)
            next = m_nSelected + m_nColumns;
        break;
    default:
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    m_nSelected = next;
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void COptionTreeImagePopup::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    // Losing focus or losing the active application releases the capture; PreTranslateMessage
    // takes it again on the next message it sees.
    if (GetCapture() == this)
        ReleaseCapture();
}

void COptionTreeImagePopup::OnActivateApp(BOOL bActive, DWORD dwThreadID)
{
    CWnd::OnActivateApp(bActive, dwThreadID);
    if (GetCapture() == this)
        ReleaseCapture();
}
