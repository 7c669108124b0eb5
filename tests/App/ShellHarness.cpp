/*
 * Gives each test a program folder of its own, drives the shell through its real message loop and
 * reads back what its windows show. The constructor builds the folder and installs a dialog hook
 * that sends every dialog to AnswerRequest, which records it and takes the next queued answer. The
 * destructor removes the hook before it destroys the main window. Commands, keys, toolbar clicks
 * and view mouse events all end in Pump, which dispatches queued messages and runs idle
 * processing. Methods that dereference Frame() or the main view need a successful Start first.
 */
#include "ShellHarness.h"

#include "Controls/ExtMenu.h"
#include "App/ShellServices.h"
#include "App/VexalView.h"
#include "Controls/MsgListBox.h"
#include "Platform/Playback.h"
#include "Platform/ToolBar.h"
#include "Pub/ModuleDir.h"
#include "UML/Model/PageZoom.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

ShellHarness::ShellHarness(bool withMetaModel, bool withSysConfig)
{
    // The process id in the name keeps parallel runs of one test apart, and remove_all clears
    // anything left from an earlier run with the same id.
    folder_ = std::string(VEXAL_TEST_OUTPUT) + "/App/" + TestName() + "-" + std::to_string(getpid()) + "/";
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    const fs::path source(VEXAL_SOURCE_DIR);
    fs::copy(source / "cfg", fs::path(folder_) / "cfg", fs::copy_options::recursive);
    fs::copy(source / "Img", fs::path(folder_) / "Img", fs::copy_options::recursive);
    // The files are removed after the copy, so the shipped cfg folder is never touched.
    if (!withMetaModel)
        fs::remove(fs::path(folder_) / "cfg" / "meta.xml");
    if (!withSysConfig)
        fs::remove(fs::path(folder_) / "cfg" / "sys.xml");
    AfxSetProfileFolder((folder_ + "profile").c_str());
    // At most ModuleDirSize - 1 bytes are copied, and the program then takes the harness folder as
    // its own folder.
    std::strncpy(theModuleDir, folder_.c_str(), ModuleDirSize - 1);
    // The hook captures this, which is why the destructor clears it before anything else.
    AfxSetDialogHook([this](DialogRequest& request, INT_PTR* answer) { return AnswerRequest(request, answer); });
}

ShellHarness::~ShellHarness()
{
    // Cleared first, so that a dialog raised while the window closes no longer reaches a harness
    // that is being destroyed.
    AfxSetDialogHook({});
    if (CMainFrame* frame = Frame())
        frame->DestroyWindow();
    // Delivers the messages that DestroyWindow queued before the folder is removed.
    Pump();
    // Each process makes a folder of its own; a failed test keeps it to be
    // looked at, a passed one leaves nothing behind to pile up run by run.
    if (!::testing::Test::HasFailure()) {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
}

void ShellHarness::WriteFile(const std::string& relative, const std::string& text) const
{
    const fs::path path = fs::path(folder_) / relative;
    fs::create_directories(path.parent_path());
    // Binary mode writes the text byte for byte, line ends included.
    std::ofstream(path, std::ios::binary) << text;
}

bool ShellHarness::Start(const std::vector<std::string>& arguments)
{
    theApp.SetArguments(arguments);
    const bool started = theApp.InitInstance() != FALSE;
    Pump();
    return started;
}

// The next queued answer of the request's kind; anything else is cancelled.
bool ShellHarness::AnswerRequest(DialogRequest& request, INT_PTR* answer)
{
    // A request without text is recorded with empty text, so Questions() never holds a null.
    questions_.push_back({ request.kind, request.text ? request.text : "", request.templateId });
    // An answer of another kind stays at the front. For example, with a FileSave answer queued, a
    // message box is cancelled and the FileSave answer still waits for its own dialog.
    if (answers_.empty() || answers_.front().kind != request.kind) {
        *answer = request.kind == DialogKind::PopupMenu ? 0 : IDCANCEL;
        return true;
    }
    Answer next = std::move(answers_.front());
    answers_.pop_front();
    if (next.fill)
        next.fill(request);
    *answer = next.result;
    return true;
}

void ShellHarness::Pump()
{
    MSG msg;
    // A message posted by an idle handler is dispatched in the next round. Anything posted after
    // the fourth round stays queued.
    for (int round = 0; round < 4; ++round) {
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Keys pass through the program's own filter and accelerators first, as they do in a
            // real run.
            if (!AfxPreTranslateMessage(&msg))
                DispatchMessage(&msg);
        }
        Idle();
    }
}

void ShellHarness::Idle()
{
    LONG count = 0;
    // Each call gets the next count, and idle processing stops at the first call that returns
    // zero.
    while (theApp.OnIdle(count++)) {
    }
}

void ShellHarness::Command(UINT id)
{
    // The command is posted rather than sent, so it reaches the window through Pump and the
    // message filter.
    Frame()->PostMessage(WM_COMMAND, id);
    Pump();
}

bool ShellHarness::ClickToolBarButton(UINT id)
{
    CToolBar& bar = Frame()->GetToolBar();
    // A command with no button returns false and sends no mouse input.
    const int index = bar.CommandToIndex(id);
    if (index < 0)
        return false;
    CRect r;
    bar.GetItemRect(index, &r);
    bar.ClientToScreen(&r);
    const POINT p = r.CenterPoint();
    // The move comes first, so the bar sees the pointer over the button before the press.
    PlayMouse(WM_MOUSEMOVE, p);
    PlayMouse(WM_LBUTTONDOWN, p);
    PlayMouse(WM_LBUTTONUP, p);
    Pump();
    return true;
}

void ShellHarness::Key(UINT vk, UINT keyFlags)
{
    PlayKey(vk, keyFlags);
    Pump();
}

void ShellHarness::Give(UINT id, Via via, UINT vk, UINT keyFlags)
{
    switch (via) {
    case Via::Menu: Command(id); break;
    case Via::Key: Key(vk, keyFlags); break;
    case Via::ToolBar: ClickToolBarButton(id); break;
    }
}

std::vector<std::string> ShellHarness::Messages() const
{
    std::vector<std::string> lines;
    CMsgListBox& list = Frame()->GetMessageList();
    for (int i = 0; i < list.GetCount(); ++i) {
        CString line;
        list.GetText(i, line);
        lines.push_back(line.GetString());
    }
    return lines;
}

std::vector<MenuItemState> ShellHarness::MenuItems(std::vector<int> path) const
{
    CMenu* menu = Frame()->GetMenu();
    // Once a position is missing the pointer stays null, and an empty list is returned.
    for (int position : path)
        menu = menu ? menu->GetSubMenu(position) : nullptr;
    std::vector<MenuItemState> items;
    // Only CExtMenu popups are read; any other menu gives an empty list.
    auto* ext = DYNAMIC_DOWNCAST(CExtMenu, menu);
    if (!ext)
        return items;
    for (int i = 0; i < ext->GetMenuItemCount(); ++i) {
        CString text;
        ext->GetMenuText(UINT(i), text, MF_BYPOSITION);
        const UINT state = ext->GetMenuState(UINT(i), MF_BYPOSITION);
        items.push_back({ text.GetString(), ext->GetMenuItemID(i), (state & MF_CHECKED) != 0 });
    }
    return items;
}

CRect ShellHarness::RectOf(CWnd* window) const
{
    CRect r;
    window->GetWindowRect(&r);
    Frame()->ScreenToClient(&r);
    return r;
}

bool ShellHarness::Screenshot(const std::string& name) const
{
    const std::string dir = std::string(VEXAL_TEST_OUTPUT) + "/App/";
    fs::create_directories(dir);
    return SaveWindowPicture(Frame()->GetSafeHwnd(), (dir + name + ".png").c_str()) != FALSE;
}

POINT ShellHarness::PageToClient(POINT page) const
{
    CVexalView* view = GetMainView();
    CClientDC dc(view);
    dc.SetMapMode(MM_HIMETRIC);
    // MM_HIMETRIC has y growing upward, so the scaled page y is negated before LPtoDP.
    POINT p{ZoomScale(page.x), -ZoomScale(page.y)};
    dc.LPtoDP(&p);
    const CRect usable = view->GetUsableRect();
    // Device points are measured from the usable area's corner, not from the view's corner.
    return POINT{p.x + usable.left, p.y + usable.top};
}

void ShellHarness::ViewMouse(UINT message, POINT page, UINT keyFlags)
{
    CPoint p = PageToClient(page);
    GetMainView()->ClientToScreen(&p);
    PlayMouse(message, p, keyFlags);
    Pump();
}

void ShellHarness::SizeView(int width, int height)
{
    CVexalView* view = GetMainView();
    for (int round = 0; round < 3; ++round) {
        CRect client, frame;
        view->GetClientRect(&client);
        Frame()->GetWindowRect(&frame);
        // Each round adds the remaining difference. For example, with a 900-wide frame, an
        // 800-wide client and a target of 1000, the frame becomes 1100. Repeating the step lets
        // the layout settle.
        Frame()->MoveWindow(frame.left, frame.top, frame.Width() + width - client.Width(),
                            frame.Height() + height - client.Height());
        Pump();
    }
    view->UpdateWindow();
}

COLORREF ShellHarness::ViewPixel(int x, int y) const
{
    CVexalView* view = GetMainView();
    // Pending paints run first, so the pixel reflects the latest drawing.
    view->UpdateWindow();
    CClientDC dc(view);
    return dc.GetPixel(x, y);
}

bool ShellHarness::ViewScreenshot(const std::string& name) const
{
    const std::string dir = std::string(VEXAL_TEST_OUTPUT) + "/App/";
    fs::create_directories(dir);
    GetMainView()->UpdateWindow();
    return SaveWindowPicture(GetMainView()->GetSafeHwnd(), (dir + name + ".png").c_str()) != FALSE;
}

std::string ShellHarness::MakeProject(const std::string& name, const std::string& elements)
{
    for (const auto& [relative, bytes] : ProjectFiles(name, elements))
        WriteFile(relative, bytes);
    // The returned path is built from the name alone, as folder/name/name.fup.
    return folder_ + name + "/" + name + ".fup";
}
