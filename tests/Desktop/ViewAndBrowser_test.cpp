// The diagram view, the model browser and the project commands under real
// clicks and keys: File > New makes the folders of the path it was given.
#include "DesktopLayout.h"
#include "TestProject.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using layout::Holds;

// The Messages pane's text area, from the client's bottom left corner.
const ScreenRect kMessagesFromBottom{ 20, 200, 500, 150 };

ScreenRect MessagesArea(const DesktopSession& desk, XWindow main)
{
    const ScreenRect client = desk.ClientRect(main);
    return { client.x + kMessagesFromBottom.x, client.Bottom() - kMessagesFromBottom.y, kMessagesFromBottom.width,
             kMessagesFromBottom.height };
}

// File > New on a path whose folder does not exist: the project opens
// without a word, and Save All writes it into the folder New made.
TEST(NewProject, MakesTheMissingFolderOfItsPath)
{
    DesktopSession desk;
    desk.StartVexal();
    const XWindow main = desk.MainWindow();
    ASSERT_NE(main, 0u);
    desk.Settle();
    desk.Key("ctrl+n");
    const XWindow dialog = desk.WaitOtherWindow({ main });
    ASSERT_NE(dialog, 0u) << "no file dialog";
    desk.Settle();
    desk.Type(desk.Folder() + "proj/P1/P1.fup");
    desk.Shot("path-typed");
    desk.Key("Return");
    ASSERT_TRUE(desk.WaitFor([&] { return desk.WaitOtherWindow({ main }, 0) == 0; })) << "the dialog stayed";
    const ScreenPoint root = desk.InClient(main, layout::kRootExpandBox);
    ASSERT_TRUE(desk.WaitFor([&] { return DarkPixels(desk.Grab(), { root.x + 10, root.y - 6, 40, 12 }) > 10; }))
        << "no project opened";
    desk.Settle();
    EXPECT_EQ(DarkPixels(desk.Shot("opened"), MessagesArea(desk, main)), 0) << "a failure was reported";

    layout::ChooseSaveAll(desk);
    EXPECT_TRUE(desk.WaitFor([&] {
        return Holds(desk.ReadFile("proj/P1/P1.fup"), "</Project>") && Holds(desk.ReadFile("proj/P1/P1.uml"), "<uml ");
    })) << "Save All wrote no project";
    EXPECT_TRUE(Holds(desk.ReadFile("proj/P1/P1.fup"), "<Model file=\"P1.uml\"/>"));
    desk.Settle();
    EXPECT_EQ(DarkPixels(desk.Shot("saved"), MessagesArea(desk, main)), 0) << "a failure was reported";
}

} // namespace
