#include "DesktopSession.h"

#include <gtest/gtest.h>

namespace {

const char* const kOrder = "<Class Name=\"Order\" GUID=\"G1\"/>\r\n";

class MainWindow : public ::testing::TestWithParam<Placement> {};

// The window manager's title bar lies above the client area, and both lie
// within the screen: also where the program keeps the window while it is
// not maximised, smaller than the screen.
TEST_P(MainWindow, LiesWithinTheScreenUnderItsTitleBar)
{
    DesktopSession desk;
    const XWindow main = desk.OpenVexal(desk.MakeProject("Sample", kOrder), GetParam());
    ASSERT_NE(main, 0u);
    desk.Shot("opened");
    const ScreenRect client = desk.ClientRect(main);
    const ScreenRect frame = desk.FrameRect(main);
    EXPECT_GT(client.y, frame.y);
    EXPECT_TRUE(client.Inside(frame));
    EXPECT_TRUE(frame.Inside(desk.Screen())) << frame.x << "," << frame.y << " " << frame.width << "x" << frame.height;
    if (GetParam() == Placement::Restored) {
        EXPECT_LT(frame.width, desk.Screen().width);
        EXPECT_LT(frame.height, desk.Screen().height);
    }
    if (GetParam() == Placement::Moved) {
        const ScreenRect moved = DesktopSession::MovedClient();
        EXPECT_EQ(client.x, moved.x);
        EXPECT_EQ(client.y, moved.y);
    }
}

INSTANTIATE_TEST_SUITE_P(Desktop, MainWindow,
                         ::testing::Values(Placement::AsOpened, Placement::Restored, Placement::Moved),
                         [](const auto& info) { return PlacementName(info.param); });

} // namespace

namespace {

// With no window manager to maximise it, the program's own maximised window
// covers the screen's available area exactly.
TEST(MainWindowAlone, FillsTheScreenWithoutAWindowManager)
{
    DesktopSession desk(false);
    desk.StartVexal(desk.MakeProject("Sample", kOrder));
    const XWindow main = desk.MainWindow();
    ASSERT_NE(main, 0u);
    desk.Settle();
    desk.Shot("opened");
    const ScreenRect client = desk.ClientRect(main);
    const ScreenRect screen = desk.Screen();
    EXPECT_EQ(client.x, screen.x);
    EXPECT_EQ(client.y, screen.y);
    EXPECT_EQ(client.width, screen.width);
    EXPECT_EQ(client.height, screen.height);
}

} // namespace
