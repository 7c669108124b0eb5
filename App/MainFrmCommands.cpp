// The main window's commands: project files, exit, the pane toggles, the
// Window list, scripts, search, options, help and tooltips, and the message
// filter that sends keys and editing commands to the focused pane.
#include "App/MainFrm.h"

#include "App/HelpSeam.h"
#include "App/ProjectFiles.h"
#include "App/ScriptSeam.h"
#include "App/ShellServices.h"
#include "App/VexalView.h"
#include "Controls/CommandImageList.h"
#include "Controls/OptionTreeFileDialog.h"
#include "File/KeepPainted.h"
#include "File/ProjectStore.h"
#include "MemDB/ModelSchema.h"
#include "MemDB/UndoLog.h"
#include "MemDB/dbEngine.h"
#include "Platform/Accelerators.h"
#include "Platform/CommandIds.h"
#include "Platform/ControlIds.h"
#include "Platform/DialogHook.h"
#include "Platform/EndSignals.h"
#include "Platform/MessageMap.h"
#include "Platform/Resource.h"
#include "Platform/StringIds.h"
#include "Platform/WinApp.h"
#include "Pub/ModuleDir.h"
#include "Pub/Paths.h"
#include "Pub/SYSConfig.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

// Why a new project at path could not be saved: its folder cannot be made,
// or NewProjectProblem names a reason; empty when it can.
std::string NewProjectProblem(const std::string& path)
{
    std::string reason = MakeProjectFolder(path);
    return reason.empty() ? ProjectStore::NewProjectProblem(path.c_str()) : reason;
}

// The editing and view commands a menu choice gives to the focused pane first.
bool GoesToFocusedPane(UINT id)
{
    static const UINT kIds[] = { ID_EDIT_DELETE,  ID_ZOOM_IN,         ID_ZOOM_OUT,          ID_ZOOM_ACTUAL_SIZE,
                                 ID_EDIT_MOVE_UP, ID_EDIT_MOVE_DOWN,  ID_PAGE_NEXT,         ID_PAGE_PREV,
                                 ID_EDIT_COPY,    ID_EDIT_CUT,        ID_EDIT_PASTE,        ID_EDIT_SELECT_ALL,
                                 ID_EDIT_UNDO,    ID_EDIT_REDO,       ID_FILE_LOAD_LIBRARY, ID_FILE_REMOVE_LIBRARY };
    return std::find(std::begin(kIds), std::end(kIds), id) != std::end(kIds);
}

// The commands that write the model when a pane answers them. A window
// inside the property pane answers them as its editor's own text edits.
bool WritesModel(UINT id)
{
    static const UINT kIds[] = { ID_EDIT_UNDO,   ID_EDIT_REDO,      ID_EDIT_CUT,          ID_EDIT_PASTE,
                                 ID_EDIT_DELETE, ID_EDIT_MOVE_UP,   ID_EDIT_MOVE_DOWN,    ID_FILE_LOAD_LIBRARY,
                                 ID_FILE_REMOVE_LIBRARY };
    return std::find(std::begin(kIds), std::end(kIds), id) != std::end(kIds);
}

bool InPane(const CWnd& pane, const CWnd* wnd) { return wnd == &pane || pane.IsChild(wnd); }

void Say(UINT stringId) { OutputMessage(LoadResString(stringId).GetString()); }

CString Filter(const char* pattern)
{
    CString filter;
    filter.Format("%s (%s)|%s||", LoadResString(IDS_UML_FILE_FILTER).GetString(), pattern, pattern);
    return filter;
}

} // namespace

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_ALL, OnFileSaveAll)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
    ON_COMMAND(ID_HELP_TOPICS, OnHelpTopics)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_TOOLS_RUN_SCRIPT, OnRunScriptFile)
    ON_COMMAND(ID_WINDOW_CLOSE, OnWindowClose)
    ON_COMMAND(ID_EDIT_SEARCH, OnSearch)
    ON_COMMAND(ID_TOOLS_OPTIONS, OnOptions)
    ON_COMMAND(ID_WINDOW_CLOSE_ALL, OnWindowCloseAll)
    ON_COMMAND_RANGE(ID_FILE_LOAD_LIBRARY, ID_FILE_REMOVE_LIBRARY, OnLibraryCommand)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
    ON_NOTIFY(OTN_ITEMCOMMITTED, IDC_PROPERTY_GRID, OnPropertyCommitted)
    ON_COMMAND_RANGE(FirstWindowId, LastWindowId, OnWindowEntry)
    ON_COMMAND_RANGE(FirstScriptId, LastScriptId, OnScriptItem)
    ON_COMMAND_RANGE(FirstRecentId, LastRecentId, OnRecentProject)
    ON_WM_CLOSE()
    ON_COMMAND_EX(ID_VIEW_PROPERTIES, OnToggleBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_PROPERTIES, OnUpdateBar)
    ON_COMMAND_EX(ID_VIEW_MODEL, OnToggleBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_MODEL, OnUpdateBar)
    ON_COMMAND_EX(ID_VIEW_SYMBOL, OnToggleBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_SYMBOL, OnUpdateBar)
    ON_COMMAND_EX(ID_VIEW_MESSAGES, OnToggleBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_MESSAGES, OnUpdateBar)
    ON_COMMAND_EX(AFX_IDW_TOOLBAR, OnToggleBar)
    ON_UPDATE_COMMAND_UI(AFX_IDW_TOOLBAR, OnUpdateBar)
    ON_COMMAND_EX(AFX_IDW_STATUS_BAR, OnToggleBar)
    ON_UPDATE_COMMAND_UI(AFX_IDW_STATUS_BAR, OnUpdateBar)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipText)
END_MESSAGE_MAP()

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg)
{
    CWnd* focus = GetFocus();
    if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) {
        if (const UINT command = TranslateKey(m_hAccelMain, pMsg)) {
            GiveAsMenuChoice(command);
            return TRUE;
        }
        // A pane key its pane does not answer acts as its menu choice; in
        // any other window (a dialog's or an editor's text field) it stays
        // that window's own editing key.
        if (const UINT command = TranslateKey(m_hAccelPane, pMsg); command && focus) {
            if (CommandToFocus(focus, command))
                return TRUE;
            if (IsPane(focus)) {
                GiveAsMenuChoice(command);
                return TRUE;
            }
        }
    }
    // Only a command given to the main window (its menu, an accelerator)
    // goes to the focused pane: one posted to a pane by the context menu it
    // opened stays with that pane.
    if (focus && pMsg->message == WM_COMMAND && pMsg->hwnd == m_hWnd && GoesToFocusedPane(LOWORD(pMsg->wParam)) &&
        RouteToFocusedPane(pMsg))
        return TRUE;
    return CFrameWnd::PreTranslateMessage(pMsg);
}

// The command as the menu gives it: the keys the menus show then act as
// their choices do, whichever pane has the focus.
void CMainFrame::GiveAsMenuChoice(UINT command)
{
    MSG choice{};
    choice.hwnd = m_hWnd;
    choice.message = WM_COMMAND;
    choice.wParam = command;
    if (!PreTranslateMessage(&choice))
        SendMessage(WM_COMMAND, command);
}

bool CMainFrame::IsPane(const CWnd* wnd)
{
    return wnd == &m_wndModelBrowser || wnd == &m_wndMessages || wnd == m_wndPropertyPane.GetListWnd() ||
           (wnd && wnd == GetVexalView());
}

// Gives the command to the focused window; false when the window does not
// answer the command (a dialog's text field then takes a key of the pane
// table itself, as its own editing key).
bool CMainFrame::CommandToFocus(CWnd* focus, UINT command)
{
    CommitPaneEditBefore(focus, command);
    return focus->OnCmdMsg(command, CN_COMMAND, nullptr, nullptr) != FALSE;
}

// A command that writes the model, given to a window other than the
// property pane's own editor, acts on the model after the pane's open edit
// is committed: the edit is neither lost nor written later over the
// command's result. The pane's editor takes such a command as a text edit
// of its own.
void CMainFrame::CommitPaneEditBefore(const CWnd* target, UINT command)
{
    if (WritesModel(command) && !InPane(m_wndPropertyPane, target))
        m_wndPropertyPane.CommitOpenEdit();
}

// True when the command was answered here: by the no-project message, by
// the focused pane's own handler, or as a Delete or Cut that the property
// pane leaves undone.
bool CMainFrame::RouteToFocusedPane(MSG* pMsg)
{
    CWnd* focus = GetFocus();
    if (ProjectStore::IsClosed() && focus != &m_wndMessages) {
        Say(IDS_NO_PROJECT_OPENED);
        return true;
    }
    const UINT command = LOWORD(pMsg->wParam);
    return CommandToFocus(focus, command) || LeftUndone(focus, command);
}

// In the property pane Delete and Cut mean a value, never the diagram's
// selected symbols: without an editor that takes them they do nothing.
bool CMainFrame::LeftUndone(CWnd* focus, UINT command)
{
    if (!focus || !InPane(m_wndPropertyPane, focus) || (command != ID_EDIT_DELETE && command != ID_EDIT_CUT))
        return false;
    AFX_CMDHANDLERINFO answerer = { nullptr };
    return !focus->OnCmdMsg(command, CN_COMMAND, nullptr, &answerer);
}

// The command an entry gives for the key press, or 0: entries with Alt
// match the system keys, the keys pressed with Alt.
UINT CMainFrame::TranslateKey(HACCEL table, const MSG* pMsg)
{
    ACCEL entries[256];
    const int n = std::min(CopyAcceleratorTable(table, entries, 256), 256);
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool alt = pMsg->message == WM_SYSKEYDOWN;
    for (int i = 0; i < n; ++i) {
        const ACCEL& a = entries[i];
        if ((a.fVirt & FVIRTKEY) && a.key == pMsg->wParam && bool(a.fVirt & FALT) == alt &&
            bool(a.fVirt & FSHIFT) == shift && bool(a.fVirt & FCONTROL) == control)
            return a.cmd;
    }
    return 0;
}

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Delete and Cut show whether the focused pane does something with them;
    // the menu and the toolbar ask here before they show, and a command
    // given here before it runs.
    if (nCode == CN_UPDATE_COMMAND_UI && pExtra && !pHandlerInfo && (nID == ID_EDIT_DELETE || nID == ID_EDIT_CUT)) {
        static_cast<CCmdUI*>(pExtra)->Enable(!LeftUndone(GetFocus(), nID));
        return TRUE;
    }
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// The toolbar sends its command to the window straight, past
// PreTranslateMessage: it takes the menu's route here. A menu choice the
// focused pane did not answer there finds it unanswered again.
BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    MSG choice{};
    choice.hwnd = m_hWnd;
    choice.message = WM_COMMAND;
    choice.wParam = wParam;
    choice.lParam = lParam;
    if (lParam == 0 && GetFocus() && GoesToFocusedPane(LOWORD(wParam)) && RouteToFocusedPane(&choice))
        return TRUE;
    CommitPaneEditBefore(GetVexalView(), LOWORD(wParam));
    return CFrameWnd::OnCommand(wParam, lParam);
}

void CMainFrame::OnFileNew()
{
    m_wndPropertyPane.CommitOpenEdit();
    COptionTreeFileDialog dialog(FALSE, "fup", nullptr,
                                 OFN_OVERWRITEPROMPT | OFN_ENABLESIZING | OFN_EXPLORER,
                                 Filter("*.fup"), this);
    dialog.SetCaption("New Project");
    if (dialog.DoModal() == IDOK)
        OpenProject(dialog.GetPathName().GetString(), true);
}

void CMainFrame::OnFileOpen()
{
    m_wndPropertyPane.CommitOpenEdit();
    COptionTreeFileDialog dialog(TRUE, "fup", nullptr,
                                 OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_ENABLESIZING | OFN_EXPLORER,
                                 Filter("*.fup"), this);
    if (dialog.DoModal() == IDOK)
        OpenProject(dialog.GetPathName().GetString(), false);
}

void CMainFrame::OnLibraryCommand(UINT nID)
{
    if (ProjectStore::IsClosed())
        Say(IDS_NO_PROJECT_OPENED);
    else
        m_wndModelBrowser.SendMessage(WM_COMMAND, nID);
}

void CMainFrame::OnFileClose()
{
    if (ProjectStore::IsClosed())
        Say(IDS_NO_PROJECT_OPENED);
    else
        CloseProject();
}

void CMainFrame::OnRecentProject(UINT nID)
{
    const int index = int(nID - FirstRecentId);
    if (index < theSysConfig.m_recentProjects.GetSize())
        OpenProject(theSysConfig.m_recentProjects[index].GetString(), false);
}

void CMainFrame::OnFileSave()
{
    m_wndPropertyPane.CommitOpenEdit();
    const int element = GetCheckedModel();
    if (element > 0)
        SaveProject(element);
}

void CMainFrame::OnFileSaveAll() { SaveAll(); }

bool CMainFrame::SaveAll()
{
    m_wndPropertyPane.CommitOpenEdit();
    return SaveProject(-1);
}

bool CMainFrame::SaveProject(int unit, std::string* unsaved)
{
    FileFailures failures;
    ProjectStore::Save(unit, &failures);
    return ReportSaveFailures(failures, unsaved);
}

bool CMainFrame::ReportSaveFailures(const FileFailures& failures, std::string* unsaved)
{
    for (const FileFailure& failure : failures) {
        CString line;
        line.Format(failure.skipped ? "Not saved %s: %s" : "Fail to save %s: %s", failure.path.c_str(),
                    failure.reason.c_str());
        ::OutputMessage(line.GetString());
        if (unsaved)
            *unsaved += failure.path + "\n";
    }
    return failures.empty();
}

bool CMainFrame::CloseProject()
{
    if (ProjectStore::IsClosed())
        return true;
    m_wndPropertyPane.CommitOpenEdit();
    m_wndModelBrowser.CommitRename();
    // Asked to end by a signal, the program writes nothing and asks nothing.
    if (ProjectStore::IsModified() && !AfxEndRequested()) {
        const int answer = AfxMessageBox(LoadResString(IDS_SAVE_CHANGED_PROJECT), MB_YESNOCANCEL | MB_ICONINFORMATION);
        if (answer == IDCANCEL)
            return false;
        // A unit the store skipped on purpose is as unsaved as one it failed
        // to write: its edits go only when the user says so.
        std::string unsaved;
        if (answer == IDYES && !SaveProject(-1, &unsaved) &&
            AfxMessageBox(("Some files of the project could not be saved:\n" + unsaved +
                           "Close the project and lose the changes to them?").c_str(),
                          MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
            return false;
    }
    PropertyPaneClear();
    CloseDiagram(0);
    ProjectStore::Close();
    UndoLog::Reset();
    // No row nor selection of the closed project outlives it.
    m_wndModelBrowser.RebuildNow();
    UpdateRecentMenu(theSysConfig.m_recentProjects, "", &m_menu);
    return true;
}

bool CMainFrame::OpenProject(std::string name, bool create)
{
    // Made absolute once, here, so that the project loads, saves and enters
    // the recent list the same way however it was named.
    const std::string path = PathAbsolute(name.c_str()).GetString();
    // The open project is given up only for one that can be made or read:
    // a new project is saved into its folder later, so one that could not
    // be saved there is said now, not by every save.
    if (create) {
        if (const std::string reason = NewProjectProblem(path); !reason.empty()) {
            ::OutputMessage("Cannot create the project " + path + ": " + reason);
            return false;
        }
    } else if (!ProjectStore::CanOpen(path.c_str())) {
        ForgetGoneRecentProject(path);
        return false;
    }
    if (!CloseProject())
        return false;
    const BOOL opened = create ? ProjectStore::New(path.c_str()) : ProjectStore::Open(path.c_str());
    if (!opened)
        return false;
    theSysConfig.AddRecentProject(path.c_str());
    UpdateRecentMenu(theSysConfig.m_recentProjects, path.c_str(), &m_menu);
    // A new project starts where its first element is made: on the model's
    // root row, whose context menu offers New, with the keys in the browser.
    if (create) {
        m_wndModelBrowser.LocateElement(theModelRootId);
        m_wndModelBrowser.SetFocus();
    }
    return true;
}

// A recent entry whose file is gone leaves the list; the tick stays on
// the open project.
void CMainFrame::ForgetGoneRecentProject(const std::string& path)
{
    std::error_code error;
    if (std::filesystem::exists(path, error) || error)
        return;
    CStringArray& recent = theSysConfig.m_recentProjects;
    for (INT_PTR i = recent.GetSize() - 1; i >= 0; --i) {
        if (path == recent[i].GetString())
            recent.RemoveAt(i);
    }
    const std::string open = ProjectStore::IsClosed() ? "" : ProjectStore::UnitFilePath(theProjectRootId);
    UpdateRecentMenu(recent, open.c_str(), &m_menu);
}

void CMainFrame::OnAppExit() { SendMessage(WM_CLOSE); }

// The title bar's close, Alt+F4, File > Exit and the window manager all end
// here. Work that keeps the window painted delivers a close request inside
// itself, where a close would pull the project or the script host from
// under it: the request waits for the work to end.
void CMainFrame::OnClose()
{
    if (PaintedWork::Busy()) {
        HoldClose();
        return;
    }
    if (ShutDown())
        CFrameWnd::OnClose();
    else
        SetMessageText(AFX_IDS_IDLEMESSAGE);
}

// A running script is first asked to stop; No leaves the window open.
void CMainFrame::HoldClose()
{
    if (PaintedWork::CloseHeld())
        return;
    if (PaintedWork::StoppableBusy()) {
        if (AfxMessageBox("A script is running.\nStop the script and close the window?", MB_YESNO | MB_ICONQUESTION) !=
            IDYES)
            return;
        PaintedWork::RequestStop();
    }
    PaintedWork::HoldClose(m_hWnd);
    SetMessageText("The window closes when the work under way has ended");
}

bool CMainFrame::ShutDown()
{
    if (!CloseProject())
        return false;
    theScriptSeam.Destroy(m_scriptHost);
    m_scriptHost = nullptr;
    {
        // One write out of the profile at exit; when another program holds
        // its lock, the exit processing waits for it once the window is gone.
        AfxProfileEnding();
        CProfileWriteBatch batch;
        SaveBarLayout();
        theSysConfig.Save();
    }
    UndoLog::Reset();
    return true;
}

BOOL CMainFrame::OnToggleBar(UINT nID)
{
    CControlBar* bar = GetBar(nID);
    if (!bar || (bar == &m_wndSymbolBar && m_wndSymbolBar.GetButtonCount() == 0))
        return FALSE;
    ShowBar(bar, !bar->IsVisible());
    return TRUE;
}

void CMainFrame::OnUpdateBar(CCmdUI* pCmdUI)
{
    if (CControlBar* bar = GetBar(pCmdUI->m_nID))
        pCmdUI->SetCheck(bar->IsVisible());
    else
        pCmdUI->ContinueRouting();
}

void CMainFrame::OnWindowClose()
{
    if (OpenDiagramList.empty())
        Say(IDS_NO_DIAGRAM_OPENED);
    else
        CloseDiagram(OpenDiagramList.front());
}

void CMainFrame::OnWindowCloseAll()
{
    if (OpenDiagramList.empty())
        Say(IDS_NO_DIAGRAM_OPENED);
    else
        CloseDiagram(0);
}

void CMainFrame::OnWindowEntry(UINT nID)
{
    const size_t index = nID - FirstWindowId;
    if (index < OpenDiagramList.size())
        ::OpenDiagram(OpenDiagramList[index], 0);
}

void CMainFrame::CloseDiagram(int diagramId)
{
    CVexalView* view = GetVexalView();
    if (diagramId < 1) {
        if (!OpenDiagramList.empty()) {
            OpenDiagramList.clear();
            if (view)
                view->CloseDiagram();
            UpdateWindowMenu(-1);
        }
    } else {
        auto found = std::find(OpenDiagramList.rbegin(), OpenDiagramList.rend(), diagramId);
        if (found != OpenDiagramList.rend()) {
            const bool shown = found.base() - 1 == OpenDiagramList.begin();
            OpenDiagramList.erase(found.base() - 1);
            if (shown) {
                if (view)
                    view->CloseDiagram();
                if (!OpenDiagramList.empty())
                    ::OpenDiagram(OpenDiagramList.front(), 0);
            }
            UpdateWindowMenu(-1);
        }
    }
    if (OpenDiagramList.empty())
        ShowBar(&m_wndSymbolBar, false);
}

void CMainFrame::LocateElement(int elementId) { m_wndModelBrowser.LocateElement(elementId); }

void CMainFrame::OnScriptItem(UINT nID)
{
    // Options, Run Javascript and the separator stand before the scripts.
    CExtMenu* tools = DYNAMIC_DOWNCAST(CExtMenu, m_menu.GetSubMenu(3));
    CString text;
    if (!tools || !tools->GetMenuText(nID - FirstScriptId + 3, text, MF_BYPOSITION))
        return;
    const CString path = PathJoin(PathJoin(theModuleDir, "Script"), CString("menu_") + text + ".js");
    RunScript(path.GetString());
}

void CMainFrame::OnRunScriptFile()
{
    m_wndPropertyPane.CommitOpenEdit();
    COptionTreeFileDialog dialog(TRUE, "js", nullptr,
                                 OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING,
                                 Filter("*.js"), this);
    if (dialog.DoModal() == IDOK)
        RunScript(dialog.GetPathName().GetString());
}

// A script starts from committed data, the pane's open edit included.
void CMainFrame::RunScript(const char* path)
{
    m_wndPropertyPane.CommitOpenEdit();
    theModelDb.Commit();
    // What the script writes is one undo step, taken back before any gesture
    // made ahead of it, and no later gesture joins it.
    UndoLog::NewGroup();
    theScriptSeam.RunFile(m_scriptHost, path);
    UndoLog::NewGroup();
    if (CVexalView* view = GetMainView())
        view->RefreshPage();
}

void CMainFrame::OnSearch()
{
    if (ProjectStore::IsClosed()) {
        Say(IDS_NO_PROJECT_OPENED);
        return;
    }
    m_dlgSearch.CenterWindow(this);
    m_dlgSearch.Show(true);
}

void CMainFrame::OnOptions()
{
    m_dlgOptions.CenterWindow(this);
    m_dlgOptions.Show(true);
}

// The diagram view and the browser show the topic of their own selection;
// from any other window it is the topic of the element the property pane
// shows, which is the last one selected in either.
void CMainFrame::OnHelpTopics()
{
    CWnd* focus = GetFocus();
    CWnd* view = GetActiveView();
    if (focus && (focus == &m_wndModelBrowser || focus == view)) {
        focus->SendMessage(WM_COMMAND, ID_HELP_TOPICS);
        return;
    }
    const std::string metaclass = m_wndPropertyPane.ShownMetaclass();
    ShowHelpTopicOf(metaclass.empty() ? nullptr : metaclass.c_str());
}

void CMainFrame::OnPropertyCommitted(NMHDR*, LRESULT* pResult)
{
    m_wndPropertyPane.CommitEdit();
    *pResult = 0;
}

BOOL CMainFrame::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* tip = reinterpret_cast<TOOLTIPTEXTA*>(pNMHDR);
    CommandImageInfo info = {};
    if (!GetCommandImages().Lookup(UINT(pNMHDR->idFrom), info))
        return FALSE;
    std::snprintf(tip->szText, sizeof tip->szText, "%s", info.name);
    tip->lpszText = tip->szText;
    tip->hinst = nullptr;
    *pResult = 0;
    return TRUE;
}
