// The main window's making: the model database opened and closed with it, the
// symbol classes and the metamodel registered before the frame is created (a
// metamodel that does not load fails the window), the bars, the menu and the
// hooks by which the lower layers reach the shell; and the symbol toolbar,
// filled from the metamodel's rules for the shown diagram's kind. Commands,
// menus and panes are in MainFrmCommands.cpp, MainFrmMenus.cpp and
// MainFrmPanes.cpp.
#include "App/MainFrm.h"

#include "App/ProjectFiles.h"
#include "App/ScriptSeam.h"
#include "App/ShellServices.h"
#include "App/VexalView.h"
#include "Controls/CommandImageList.h"
#include "File/ProjectStore.h"
#include "MemDB/ModelSchema.h"
#include "MemDB/UndoLog.h"
#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "MemDB/dbQueryText.h"
#include "Platform/Accelerators.h"
#include "Platform/CommandIds.h"
#include "Platform/ControlIds.h"
#include "Platform/ProcessHooks.h"
#include "Platform/Resource.h"
#include "Platform/ResourceId.h"
#include "Platform/SysColors.h"
#include "Pub/DiagramCursors.h"
#include "Pub/Log.h"
#include "Pub/SYSConfig.h"
#include "UML/Model/ShellHooks.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Symbols/SymbolClasses.h"

#include <cstdio>
#include <string>

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

namespace {

// Zero stands for a separator.
const UINT kMainButtons[] = { ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_ALL, ID_FILE_CLOSE, 0,
                              ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0,
                              ID_EDIT_UNDO, ID_EDIT_REDO, 0,
                              ID_FILE_PRINT, ID_APP_ABOUT };
const UINT kIndicators[] = { ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL };

} // namespace

CMainFrame::CMainFrame()
{
    MemDbOpen();
    OpenDiagramList.reserve(MaxOpenDiagrams + 1);
}

CMainFrame::~CMainFrame()
{
    // A window destroyed without ShutDown takes its script host along.
    if (m_scriptHost)
        theScriptSeam.Destroy(m_scriptHost);
    MemDbClose();
    theShellHooks.LocateElement = nullptr;
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    m_bAutoMenuEnable = FALSE;
    // Shown maximised; the creation rectangle is where a restore puts the
    // window: the middle of the work area at three quarters of its size, so
    // that the title bar a window manager adds stays on the screen.
    CRect area;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    cs.cx = area.Width() * 3 / 4;
    cs.cy = area.Height() * 3 / 4;
    cs.x = area.left + (area.Width() - cs.cx) / 2;
    cs.y = area.top + (area.Height() - cs.cy) / 2;
    cs.style |= WS_MAXIMIZE;
    return CFrameWnd::PreCreateWindow(cs);
}

bool CMainFrame::InitServices()
{
    SetMetaIconList(&GetCommandImages());
    RegisterUmlSymbolClasses();
    std::string failure;
    if (!LoadMetaModel(&failure)) {
        LogFailure(LogError, __FILE__, 115, "Fail to read meta model");
        // Nothing runs without it, and the log may be silenced or unread.
        std::fprintf(stderr, "vexal: cannot read %s\n", failure.c_str());
        return false;
    }
    m_scriptHost = theScriptSeam.Init();
    UndoLog::Clear();
    return true;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    LoadDiagramCursors();
    m_hAccelPane = LoadAccelerators(AfxGetInstanceHandle(), MAKEINTRESOURCE(IDR_PANE_KEYS));
    m_hAccelMain = LoadAccelerators(AfxGetInstanceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME));
    if (!InitServices())
        return -1;
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!CreateBars() || !CreatePanes())
        return -1;
    m_wndPropertyPane.SetNotify(TRUE, this);
    DockBars();
    m_wndSymbolBar.ShowWindow(SW_HIDE);
    RecalcLayout();

    m_menu.LoadMenu(IDR_MAINFRAME);
    m_menu.LoadImages(&GetCommandImages());
    SetMenu(&m_menu);
    LoadScriptMenu();
    UpdateRecentMenu(theSysConfig.m_recentProjects, "", &m_menu);

    InstallShellHooks();
    ProjectStore::InstallHooks();
    InstallProjectFileRole();
    return 0;
}

bool CMainFrame::CreateBars()
{
    CCommandImageList& icons = GetCommandImages();
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT | TBSTYLE_WRAPABLE,
                               WS_CHILD | WS_VISIBLE | CBRS_GRIPPER | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY |
                                   CBRS_SIZE_DYNAMIC,
                               CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR))
        return false;
    m_wndToolBar.SetImageList(&icons);
    for (UINT id : kMainButtons) {
        if (id)
            m_wndToolBar.AddButton(id);
        else
            m_wndToolBar.AddSeparator();
    }

    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(kIndicators, int(std::size(kIndicators))))
        return false;

    if (!m_dlgSearch.Create(this) || !m_dlgOptions.Create(this))
        return false;

    if (!m_wndSymbolBar.CreateEx(this, TBSTYLE_FLAT | TBSTYLE_WRAPABLE,
                                 WS_CHILD | WS_VISIBLE | CBRS_GRIPPER | CBRS_ALIGN_ANY | CBRS_TOOLTIPS |
                                     CBRS_SIZE_DYNAMIC,
                                 CRect(0, 0, 0, 0), ID_VIEW_SYMBOL))
        return false;
    m_wndSymbolBar.SetImageList(&icons);
    return true;
}

CVexalView* CMainFrame::GetVexalView() const { return DYNAMIC_DOWNCAST(CVexalView, GetActiveView()); }

bool CMainFrame::LoadSymbolToolBar(int diagramId)
{
    dbTypedCursor<ModelT> element(&ModelT::TableInfo);
    if (element.SelectByKey("ID", diagramId) <= 0)
        return false;
    dbQueryText q;
    q.Append(dbFragText, "Parent=").AppendString(element->Type ? element->Type : "");
    q.Append(dbFragText, " and Symbol!='' order by ID");
    dbTypedCursor<MetaEle> rules(&MetaEle::TableInfo);
    if (rules.Select(q, dbCursorViewOnly) <= 0)
        return false;
    m_wndSymbolBar.LockWindowUpdate();
    m_wndSymbolBar.DeleteAllButtons();
    for (bool more = true; more; more = rules.Next() != nullptr) {
        CSymbol* prototype = nullptr;
        if (FindMetaclass(rules->Symbol, prototype))
            m_wndSymbolBar.AddButton(FirstSymbolId + UINT(prototype->GetMetaIndex()));
    }
    m_wndSymbolBar.UnlockWindowUpdate();
    m_wndSymbolBar.ShowWindow(SW_SHOW);
    RecalcLayout();
    return true;
}
