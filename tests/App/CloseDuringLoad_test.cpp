// A close request that the toolkit delivers while a project loads (the load
// keeps the window painted): the window holds it until the load has ended,
// so the loader finishes on its own state, and closes the window then.
#include "ShellHarness.h"

#include "File/KeepPainted.h"
#include "File/ProjectStore.h"
#include "MemDB/ModelSchema.h"
#include "MemDB/dbCursor.h"
#include "Platform/CommonDialogs.h"
#include "Platform/Process.h"
#include "Platform/WndData.h"
#include "UML/Model/ShellHooks.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

const int kClassesPerUnit = 50;

std::string Classes(const std::string& prefix)
{
    std::string text;
    for (int i = 0; i < kClassesPerUnit; ++i)
        text += "<Class Name=\"" + prefix + std::to_string(i) + "\" GUID=\"" + prefix + std::to_string(i) + "\"/>\r\n";
    return text;
}

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The classes of the two units loaded.
int CountLoadedClasses()
{
    int count = 0;
    dbTypedCursor<ModelT> cursor(&ModelT::TableInfo);
    if (cursor.SelectByKey("Type", "Class") > 0) {
        do {
            const std::string name = cursor->Name;
            count += name.rfind("Outer", 0) == 0 || name.rfind("Inner", 0) == 0;
        } while (cursor.Next());
    }
    return count;
}

void (*theRefresh)() = nullptr;
HWND theFrame = nullptr;

// The model browser's refresh between the predefined unit and the model
// unit: the window manager's close request comes here, and reaches the
// window at the model unit's first repaint.
void RefreshThenRequestClose()
{
    theRefresh();
    if (!theFrame)
        return;
    QCoreApplication::postEvent(WndFrameWidget(theFrame), new QCloseEvent);
    theFrame = nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(kProcessWaitMs + 20));
}

TEST(CloseDuringLoad, TheLoadEndsWholeThenTheWindowCloses)
{
    ShellHarness shell;
    const std::string path =
        shell.MakeProject("Demo", "<Package Name=\"Inner\" File=\"Inner.uml\" GUID=\"P1\"/>\r\n" + Classes("Outer"));
    shell.WriteFile("Demo/Inner.uml", ProjectFiles("Inner", Classes("Inner"))[1].second);
    const std::string model = Read(shell.Folder() + "Demo/Demo.uml");
    const std::string inner = Read(shell.Folder() + "Demo/Inner.uml");
    ASSERT_TRUE(shell.Start());
    shell.Queue({ DialogKind::FileOpen, IDOK, [&](DialogRequest& request) {
                     auto* ofn = static_cast<OPENFILENAME*>(request.data);
                     std::snprintf(ofn->lpstrFile, ofn->nMaxFile, "%s", path.c_str());
                 } });
    theFrame = shell.Frame()->GetSafeHwnd();
    theRefresh = theShellHooks.RefreshModelTree;
    theShellHooks.RefreshModelTree = RefreshThenRequestClose;

    // File > Open alone, without the messages that follow it.
    shell.Frame()->PostMessage(WM_COMMAND, ID_FILE_OPEN);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!AfxPreTranslateMessage(&msg))
            DispatchMessage(&msg);
        if (msg.message == WM_COMMAND)
            break;
    }
    theShellHooks.RefreshModelTree = theRefresh;
    EXPECT_EQ(theFrame, nullptr) << "the close was not requested";
    ASSERT_NE(shell.Frame(), nullptr) << "the window closed inside the load";
    EXPECT_FALSE(PaintedWork::Busy());
    EXPECT_FALSE(ProjectStore::IsClosed());
    EXPECT_FALSE(ProjectStore::IsModified());
    EXPECT_EQ(CountLoadedClasses(), 2 * kClassesPerUnit) << "the load did not end whole";
    EXPECT_TRUE(shell.Messages().empty());

    shell.Pump();
    EXPECT_EQ(shell.Frame(), nullptr) << "the held close was not carried out";
    EXPECT_TRUE(ProjectStore::IsClosed());
    EXPECT_TRUE(shell.Questions().size() == 1 && shell.Questions()[0].kind == DialogKind::FileOpen)
        << "a question was asked";
    EXPECT_EQ(Read(shell.Folder() + "Demo/Demo.uml"), model);
    EXPECT_EQ(Read(shell.Folder() + "Demo/Inner.uml"), inner);
}

} // namespace
