// The panes' layout is kept between runs: a pane left floating at exit
// floats at the next start, on the screen and above the main window.
#include "DesktopLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* const kOrder = "<Class Name=\"Order\" GUID=\"G1\"/>\r\n";
// The property pane's caption, from the client's right edge; an empty spot
// of the model browser.
const int kCaptionFromRight = 100, kCaptionY = 52;
const ScreenPoint kBrowserBlank{ 80, 300 };

// A double click on the property pane's caption floats it within the
// screen; File > Exit and a start with the same profile show it floating
// again, within the screen, stacked above the maximised main window.
TEST(FloatingPane, ComesBackFloatingAboveTheMainWindow)
{
    DesktopSession desk;
    const std::string project = desk.MakeProject("Sample", kOrder);
    XWindow main = desk.OpenVexal(project, Placement::AsOpened);
    ASSERT_NE(main, 0u);
    const ScreenRect client = desk.ClientRect(main);
    desk.DoubleClick({ client.Right() - kCaptionFromRight, client.y + kCaptionY });
    const XWindow floated = desk.WaitOtherWindow({ main });
    ASSERT_NE(floated, 0u) << "the pane did not float";
    desk.Settle();
    desk.Shot("floated");
    const ScreenRect floatedFrame = desk.FrameRect(floated);
    EXPECT_TRUE(floatedFrame.Inside(desk.Screen()))
        << floatedFrame.x << "," << floatedFrame.y << " " << floatedFrame.width << "x" << floatedFrame.height;
    desk.Click(desk.InClient(main, kBrowserBlank));
    desk.Settle();
    layout::ChooseExit(desk);
    ASSERT_TRUE(desk.WaitFor([&] { return !desk.VexalRunning(); })) << "the program did not end";

    desk.StartVexal(project);
    main = desk.MainWindow();
    ASSERT_NE(main, 0u);
    const XWindow pane = desk.WaitOtherWindow({ main });
    ASSERT_NE(pane, 0u) << "the pane does not float";
    desk.Settle();
    EXPECT_TRUE(desk.WaitFor([&] { return desk.StackedAbove(pane, main); }))
        << "the pane lies under the main window";
    desk.Settle();
    desk.Shot("restarted");
    desk.Click(desk.InClient(main, kBrowserBlank));
    desk.Settle();
    EXPECT_TRUE(desk.StackedAbove(pane, main)) << "a click on the main window put the pane under it";
    const ScreenRect frame = desk.FrameRect(pane);
    EXPECT_TRUE(frame.Inside(desk.Screen())) << frame.x << "," << frame.y << " " << frame.width << "x" << frame.height;
}

} // namespace
