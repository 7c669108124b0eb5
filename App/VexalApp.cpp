#include "App/VexalApp.h"

#include "App/AboutDlg.h"
#include "App/HelpSeam.h"
#include "App/HelpViewer.h"
#include "App/MainFrm.h"
#include "App/ModulePath.h"
#include "App/ShellServices.h"
#include "App/VexalDoc.h"
#include "App/VexalView.h"
#include "Controls/CommandImageList.h"
#include "File/KeepPainted.h"
#include "MemDB/db.h"
#include "Platform/Clipboard.h"
#include "Platform/CommandIds.h"
#include "Platform/CommandLine.h"
#include "Platform/ControlIds.h"
#include "Platform/DocTemplate.h"
#include "Platform/EndSignals.h"
#include "Platform/Library.h"
#include "Platform/MessageMap.h"
#include "Platform/ProcessHooks.h"
#include "Pub/GuidText.h"
#include "Pub/Log.h"
#include "Pub/ModuleDir.h"
#include "Pub/SYSConfig.h"

#include <cstdio>

unsigned int theMdlClipboardFormat = 0;
unsigned int theSymClipboardFormat = 0;

IMPLEMENT_DYNAMIC(CVexalApp, CWinApp)

CVexalApp::CVexalApp() : m_moduleDirError(ReadModuleDir(theModuleDir, ModuleDirSize)) {}

BEGIN_MESSAGE_MAP(CVexalApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
END_MESSAGE_MAP()

// The resource library in the program folder stays loaded for the rest of
// the process: its strings, menus and dialogs replace the program's own.
void CVexalApp::LoadResourceLibrary()
{
    static const HMODULE library = LoadLibrary(CString(theModuleDir) + "VexalEN.dll");
    if (library)
        AfxSetResourceHandle(library);
}

BOOL CVexalApp::InitInstance()
{
    m_started = false;
    Enable3dControls();
    SetRegistryKey("VexalUML");
    LoadResourceLibrary();
    MakeGuidText(theDbName, DbNameSize, FALSE);

    theSysConfig.Load();
    theLog.SetLevel(theSysConfig.m_nLogLevel);
    if (const CString refusal = AfxProfileRefusal(this); !refusal.IsEmpty())
        LOG_FAILURE(LogWarning, refusal + ": the profile's defaults are used");
    theSysConfig.LoadCommandIcons();
    GetCommandImages().LoadCommandIcons(theSysConfig.GetCommandIconFiles());

    theHelpSeam.ShowTopic = CHelpViewer::ShowTopic;

    theMdlClipboardFormat = RegisterClipboardFormat("VexalUMLClipboardMdl");
    theSymClipboardFormat = RegisterClipboardFormat("VexalUMLClipboardSym");

    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CVexalDoc), RUNTIME_CLASS(CMainFrame),
                                          RUNTIME_CLASS(CVexalView)));

    // The document reads nothing from a file named on the command line, so
    // only the main window's creation can fail here; the project itself is
    // opened below, where a failure is reported and the program goes on.
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo)) {
        LogFailure(LogError, __FILE__, 128, "Fail to call ProcessShellCommand(cmdInfo)");
        return FALSE;
    }
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    // The toolkit has loaded its plugins by now.
    AfxModulesChanged();
    m_started = true;
    if (!cmdInfo.m_strFileName.IsEmpty())
        static_cast<CMainFrame*>(m_pMainWnd)->OpenProject(cmdInfo.m_strFileName.GetString(), false);
    return TRUE;
}

int CVexalApp::ExitInstance()
{
    // The viewer has no owner: it would outlive the main window.
    if (CHelpViewer* viewer = CHelpViewer::Get())
        viewer->DestroyWindow();
    const int result = CWinApp::ExitInstance();
    m_pMainWnd = nullptr;
    if (const CString unwritten = AfxProfileUnwritten(this); !unwritten.IsEmpty()) {
        LOG_FAILURE(LogWarning, unwritten + ": the profile is left unwritten");
        std::fprintf(stderr, "vexal: %s: the profile is left unwritten\n", unwritten.GetString());
    }
    return result;
}

// A modal loop may run inside a command that holds texts it fetched, or
// inside a pane's editor that a view's redraw would take away, so only the
// main loop's idle time shows the model's changes and commits.
BOOL CVexalApp::OnIdle(LONG lCount)
{
    const BOOL more = CWinApp::OnIdle(lCount);
    if (lCount == 0 && !AfxInNestedLoop()) {
        DeliverModelChanges();
        MemDbCommitAtRest();
    }
    // Asked to end, the program closes once no work or dialog is under way.
    if (lCount == 0 && AfxEndRequested() && !AfxInNestedLoop() && !PaintedWork::Busy() && m_pMainWnd &&
        IsWindow(m_pMainWnd->GetSafeHwnd()))
        m_pMainWnd->PostMessage(WM_CLOSE);
    return more;
}

void CVexalApp::OnAppAbout()
{
    CAboutDlg about;
    about.DoModal();
}
