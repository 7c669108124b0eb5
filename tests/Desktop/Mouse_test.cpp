// Mouse input lands where the pointer is, under the window manager's title
// bar, wherever the window manager has put the window.
#include "DesktopSession.h"

#include <gtest/gtest.h>

namespace {

const char* const kOrder = "<Class Name=\"Order\" GUID=\"G1\"/>\r\n";
// Client points of the main window's default layout.
const ScreenPoint kFileTitle{ 14, 9 };
const int kMenuBarHeight = 19;
const ScreenPoint kRootExpandBox{ 15, 72 };
// Where the rows under the browser's root row appear.
const ScreenRect kRowsUnderRoot{ 30, 84, 110, 40 };

class Mouse : public ::testing::TestWithParam<Placement> {};

// The File menu drops right under its title in the menu bar, whether a
// click or Alt+F opens it.
TEST_P(Mouse, FileMenuOpensRightUnderItsTitle)
{
    DesktopSession desk;
    const XWindow main = desk.OpenVexal(desk.MakeProject("Sample", kOrder), GetParam());
    ASSERT_NE(main, 0u);
    const ScreenRect client = desk.ClientRect(main);
    for (const bool byKey : { false, true }) {
        SCOPED_TRACE(byKey ? "Alt+F" : "click");
        if (byKey)
            desk.Key("alt+f");
        else
            desk.Click(desk.InClient(main, kFileTitle));
        ASSERT_TRUE(desk.WaitFor([&] { return !desk.Popups().empty(); }));
        desk.Settle();
        desk.Shot(byKey ? "alt-f" : "click-file");
        const ScreenRect menu = desk.Popups().back();
        EXPECT_NEAR(menu.x, client.x, 2);
        EXPECT_NEAR(menu.y, client.y + kMenuBarHeight, 2);
        EXPECT_GT(menu.height, 100);
        // The first ends the menu (opened by a click, the bar's selection
        // with it), the second the bar's keyboard mode after Alt+F.
        desk.Key("Escape");
        desk.Key("Escape");
        ASSERT_TRUE(desk.WaitFor([&] { return desk.Popups().empty(); }));
    }
}

TEST_P(Mouse, AClickOnAnExpandBoxExpandsTheTree)
{
    DesktopSession desk;
    const XWindow main = desk.OpenVexal(desk.MakeProject("Sample", kOrder), GetParam());
    ASSERT_NE(main, 0u);
    const ScreenPoint rows = desk.InClient(main, { kRowsUnderRoot.x, kRowsUnderRoot.y });
    const ScreenRect under{ rows.x, rows.y, kRowsUnderRoot.width, kRowsUnderRoot.height };
    EXPECT_EQ(DarkPixels(desk.Shot("collapsed"), under), 0);
    desk.Click(desk.InClient(main, kRootExpandBox));
    EXPECT_TRUE(desk.WaitFor([&] { return DarkPixels(desk.Grab(), under) > 50; }));
    desk.Shot("expanded");
}

INSTANTIATE_TEST_SUITE_P(Desktop, Mouse, ::testing::Values(Placement::AsOpened, Placement::Moved),
                         [](const auto& info) { return PlacementName(info.param); });

} // namespace
