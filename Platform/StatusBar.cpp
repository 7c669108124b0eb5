/*
 * Draws a status bar as a row of panes, each with an id, a style, a width in pixels and its text.
 * SetIndicators builds the panes from a list of ids and measures each pane's resource text in the
 * bar's font. GetItemRect lays the panes out from the right edge and gives whatever is left to a
 * stretching pane, and DoPaint draws the borders and text in those rectangles. OnUpdateCmdUI
 * passes each non-separator pane through a PaneCmdUI, so command handlers can change a pane's
 * enabled state and text. The panes are measured with the font that Create makes.
 */
#include "Platform/StatusBar.h"

#include "Platform/CmdTarget.h"
#include "Platform/Dc.h"
#include "Platform/FrameWnd.h"
#include "Platform/Resource.h"
#include "Platform/SysColors.h"
#include "Platform/TextConv.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

namespace {

const int kGap = 2;        // between panes
const int kPanePad = 4;    // around a pane's text

// The update state of one pane: enabled panes show their text.
class PaneCmdUI : public CCmdUI {
public:
    // Enable and text updates go back to the bar for the pane at m_nIndex; a check state has no
    // look in a pane and is dropped.
    explicit PaneCmdUI(CStatusBar* bar) : m_bar(bar) {}
    void Enable(BOOL bOn) override
    {
        UINT id, style;
        int width;
        m_bar->GetPaneInfo(int(m_nIndex), id, style, width);
        // A disabled pane keeps its border, but DoPaint leaves out its text.
        m_bar->SetPaneInfo(int(m_nIndex), id, bOn ? style & ~UINT(SBPS_DISABLED) : style | SBPS_DISABLED, width);
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetText(LPCTSTR text) override { m_bar->SetPaneText(int(m_nIndex), text); }

private:
    CStatusBar* m_bar;
};

} // namespace

CStatusBar::CStatusBar()
{
    // There are no side borders; a 2-pixel top border sits above the panes.
    m_cxLeftBorder = m_cxRightBorder = 0;
    m_cyTopBorder = 2;
    m_cyBottomBorder = 0;
}

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // Only the CBRS_ bits stay in the bar's style. The window itself gets just the visible and
    // clip-siblings bits plus WS_CHILD, and it starts at zero size.
    m_dwStyle = dwStyle & CBRS_ALL;
    if (!CWnd::Create(nullptr, nullptr, (dwStyle & (WS_VISIBLE | WS_CLIPSIBLINGS)) | WS_CHILD, CRect(0, 0, 0, 0),
                      pParentWnd, nID))
        return FALSE;
    NONCLIENTMETRICS metrics = {};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    // The font is the status font from the fixed non-client metrics.
    m_font.CreateFontIndirect(&metrics.lfStatusFont);
    SetFont(&m_font, FALSE);
    return TRUE;
}

int CStatusBar::TextHeight() const
{
    CDC dc;
    // A memory DC compatible with the screen measures the font without using the window's own DC.
    dc.CreateCompatibleDC(nullptr);
    CFont* old = dc.SelectObject(const_cast<CFont*>(&m_font));
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    dc.SelectObject(old);
    return int(tm.tmHeight);
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    m_panes.clear();
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* old = dc.SelectObject(&m_font);
    BOOL ok = TRUE;
    for (int i = 0; i < nIDCount; ++i) {
        Pane pane = { lpIDArray[i], SBPS_NORMAL, 0, CString() };
        if (pane.id != ID_SEPARATOR) {
            pane.text = LoadResString(pane.id);
            // Any id whose resource text is empty makes the call return FALSE, but its pane is
            // still added.
            ok = ok && !pane.text.IsEmpty();
            pane.width = dc.GetTextExtent(pane.text).cx;
        } else if (i == 0) {
            // Only a separator at index 0 becomes the borderless stretching pane; later separators
            // keep a width of 0.
            pane.style = SBPS_NOBORDERS | SBPS_STRETCH;
        }
        m_panes.push_back(pane);
    }
    dc.SelectObject(old);
    Invalidate();
    return ok;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (size_t i = 0; i < m_panes.size(); ++i) {
        if (m_panes[i].id == nIDFind)
            return int(i);
    }
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && size_t(nIndex) < m_panes.size() ? m_panes[size_t(nIndex)].id : 0;
}

// Panes lie from the right edge leftwards; the stretching one takes the rest.
void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    *lpRect = CRect();
    CRect client;
    GetClientRect(&client);
    client.top += m_cyTopBorder;
    int right = client.right;
    int stretch = -1;
    // Example: a 500-pixel client holding a stretching pane and then panes of width 30 and 32 puts
    // the last pane at 460..500 and the middle one at 420..458, which leaves 0..418 for the
    // stretching pane. Only the stretching pane with the lowest index gets that rest, and an index
    // out of range gives an empty rectangle.
    for (int i = int(m_panes.size()) - 1; i >= 0; --i) {
        const Pane& pane = m_panes[size_t(i)];
        if (pane.style & SBPS_STRETCH) {
            stretch = i;
            continue;
        }
        const CRect r(right - pane.width - 2 * kPanePad, client.top, right, client.bottom);
        if (i == nIndex)
            *lpRect = r;
        right = r.left - kGap;
    }
    if (nIndex == stretch)
        *lpRect = CRect(client.left, client.top, std::max(client.left, right), client.bottom);
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate)
{
    if (nIndex < 0 || size_t(nIndex) >= m_panes.size())
        return FALSE;
    m_panes[size_t(nIndex)].text = lpszNewText ? lpszNewText : "";
    if (bUpdate)
        Invalidate();
    return TRUE;
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    return nIndex >= 0 && size_t(nIndex) < m_panes.size() ? m_panes[size_t(nIndex)].text : CString();
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    if (nIndex < 0 || size_t(nIndex) >= m_panes.size())
        return;
    Pane& pane = m_panes[size_t(nIndex)];
    // The bar is invalidated only when something changed, so repeated Enable calls from
    // OnUpdateCmdUI with the same state cause no repaint.
    if (pane.id != nID || pane.style != nStyle || pane.width != cxWidth)
        Invalidate();
    pane.id = nID;
    pane.style = nStyle;
    pane.width = cxWidth;
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    // An index out of range gives an id, style and width of 0.
    const Pane pane = nIndex >= 0 && size_t(nIndex) < m_panes.size() ? m_panes[size_t(nIndex)] : Pane{ 0, 0, 0, {} };
    nID = pane.id;
    nStyle = pane.style;
    cxWidth = pane.width;
}

CSize CStatusBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize size = CControlBar::CalcFixedLayout(bStretch, bHorz);
    // The bar's height is one line of text plus a gap above it and a gap below it.
    size.cy += TextHeight() + 2 * kGap;
    return size;
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    PaneCmdUI state(this);
    state.m_pOther = this;
    state.m_nIndexMax = UINT(m_panes.size());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = m_panes[state.m_nIndex].id;
        // Separators carry no command, so they get no update.
        if (state.m_nID != ID_SEPARATOR)
            state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

void CStatusBar::DoPaint(CDC* pDC)
{
    CControlBar::DoPaint(pDC);
    CFont* old = pDC->SelectObject(&m_font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    for (int i = 0; i < int(m_panes.size()); ++i) {
        const Pane& pane = m_panes[size_t(i)];
        CRect r;
        GetItemRect(i, &r);
        if (!(pane.style & SBPS_NOBORDERS))
            pDC->Draw3dRect(&r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        if (pane.style & SBPS_DISABLED)
            continue;
        r.DeflateRect(kPanePad, 0);
        // Long text is cut in the middle to kLineShownChars UTF-8 characters, counted as
        // characters rather than bytes.
        const std::string shown = CutMiddle(pane.text.GetString(), kLineShownChars);
        pDC->DrawText(shown.c_str(), -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    pDC->SelectObject(old);
}
