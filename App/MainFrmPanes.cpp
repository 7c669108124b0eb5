// The main window's panes and bars: their creation, docking and saved layout,
// and the model's changes handed to each of them.
#include "App/MainFrm.h"

#include "App/VexalView.h"
#include "MemDB/ModelChanges.h"

#include "Controls/CommandImageList.h"
#include "Controls/SCBMiniDockFrameWnd.h"
#include "Platform/CommandIds.h"
#include "Platform/ControlIds.h"
#include "Platform/DockBar.h"
#include "Platform/DockState.h"
#include "Platform/WinApp.h"
#include "Platform/Gdi.h"

namespace {

// An option word handed unchanged to the property pane's Create in CreatePanes.
const DWORD kPaneOptions = 0x18;

// CFont::FromHandle wraps the stock GUI font in a temporary MFC object; a stock object is never
// deleted, so nothing here has to free it.
CFont* DefaultGuiFont() { return CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))); }

} // namespace

// Each pane is a sizing bar holding its window; the bars notify the main
// window as if their windows were its own.
bool CMainFrame::CreatePanes()
{
    const CRect none(0, 0, 0, 0);
    const DWORD barStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP;
    // Each bar is created before the window it holds, because that window's parent is the bar; the
    // first failure returns false and leaves every later pane uncreated.
    if (!m_wndModelBar.Create(nullptr, this, ID_VIEW_MODEL, barStyle) ||
        !m_wndModelBrowser.Create(WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | 0x0809, none, &m_wndModelBar,
                                  ID_VIEW_MODEL))
        return false;
    m_wndModelBrowser.SetFont(DefaultGuiFont());
    // The browser keeps this pointer and draws its icons from the same image list as the commands.
    m_wndModelBrowser.SetImageSource(&GetCommandImages());
    if (!m_wndMessageBar.Create(nullptr, this, ID_VIEW_MESSAGES, barStyle) ||
        !m_wndMessages.Create(WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, none, &m_wndMessageBar,
                              ID_VIEW_MESSAGES))
        return false;
    m_wndMessages.SetFont(DefaultGuiFont());
    if (!m_wndPropertyBar.Create(nullptr, this, ID_VIEW_PROPERTIES, barStyle))
        return false;
    // DockBars ORs these same bits into all three sizing bars again, which leaves the property bar
    // unchanged.
    m_wndPropertyBar.SetBarStyle(m_wndPropertyBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    return m_wndPropertyPane.Create(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, none, &m_wndPropertyBar,
                                    kPaneOptions, IDC_PROPERTY_GRID, 90) != FALSE;
}

// Docking must be enabled on each bar and on the frame before DockControlBar places a bar, and the
// floating frame class must be set before any bar floats.
void CMainFrame::DockBars()
{
    m_wndSymbolBar.SetBarStyle(m_wndSymbolBar.GetBarStyle() | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS);
    for (CCoolDockBar* bar : { &m_wndModelBar, &m_wndMessageBar, &m_wndPropertyBar })
        bar->SetBarStyle(bar->GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndSymbolBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndModelBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndMessageBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndPropertyBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    m_pFloatingFrameClass = RUNTIME_CLASS(CSCBMiniDockFrameWnd);

    // These are the default places; a saved layout that VerifyBarState accepts then overrides
    // them.
    DockControlBar(&m_wndToolBar, AFX_IDW_DOCKBAR_TOP);
    m_wndSymbolBar.DockNextTo(&m_wndToolBar);
    DockControlBar(&m_wndModelBar, AFX_IDW_DOCKBAR_LEFT);
    DockControlBar(&m_wndPropertyBar, AFX_IDW_DOCKBAR_RIGHT);
    DockControlBar(&m_wndMessageBar, AFX_IDW_DOCKBAR_BOTTOM);

    const char* profile = AfxGetApp()->m_pszProfileName;
    if (VerifyBarState(profile)) {
        // The sizing bars' own saved sizes are loaded before MFC's dock state, which is the same
        // order SaveBarLayout writes them in.
        CSizeControlBar::LoadAllBarStates(this, profile);
        LoadBarState(profile);
    }
}

void CMainFrame::SaveBarLayout()
{
    const char* profile = AfxGetApp()->m_pszProfileName;
    // The batch stays alive across both saves below.
    CProfileWriteBatch batch;
    CSizeControlBar::SaveAllBarStates(this, profile);
    SaveBarState(profile);
}

// A layout saved by a build with other bars is not applied.
bool CMainFrame::VerifyBarState(const char* profileName)
{
    CDockState state;
    state.LoadState(profileName);
    for (int i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
        auto* info = static_cast<CControlBarInfo*>(state.m_arrBarInfo[i]);
        for (int j = 0; j < info->m_arrBarID.GetSize(); ++j) {
            // Bar ids are stored as pointers; only the low 16 bits are kept as the id, and a zero
            // entry is skipped rather than looked up.
            const UINT id = UINT(reinterpret_cast<UINT_PTR>(info->m_arrBarID[j])) % 0x10000;
            if (id && !GetControlBar(id))
                return false;
        }
        // A docked entry's own bar must exist in this frame; a floating entry is checked only
        // through its listed ids.
        if (!info->m_bFloating && !GetControlBar(info->m_nBarID))
            return false;
    }
    return true;
}

// FALSE shows or hides the bar at once instead of delaying it.
void CMainFrame::ShowBar(CControlBar* bar, bool show) { ShowControlBar(bar, show, FALSE); }

void CMainFrame::OutputMessage(const char* text)
{
    int count = m_wndMessages.GetCount();
    // Past 300 lines the 20 oldest go, so at 300 lines the new one lands at index 280.
    if (count >= 300) {
        for (int i = 0; i < 20; ++i)
            m_wndMessages.DeleteString(0);
        count -= 20;
    }
    m_wndMessages.AddString(text);
    // count is now the new line's index, so the list scrolls to put the newest line at the top.
    m_wndMessages.SetTopIndex(count);
}

// The Window menu names each diagram by its path: any element's name may be
// part of one, and the menu holds few.
void CMainFrame::ShowModelChanges(const ModelChanges::Set& changes)
{
    m_wndModelBrowser.ShowModelChanges(changes);
    m_wndPropertyPane.ShowModelChanges(changes);
    if (CVexalView* view = GetVexalView())
        view->ShowModelChanges(changes);
    if (changes.everything || changes.tree || !changes.elements.empty())
        UpdateWindowMenu(0);
    m_dlgSearch.ShowModelChanges(changes);
}
