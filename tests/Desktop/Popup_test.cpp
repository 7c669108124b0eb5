// Pop-ups open inside the screen, also where they would run off its edge.
#include "DesktopLayout.h"
#include "DesktopSession.h"

#include <gtest/gtest.h>

namespace {

// A class diagram D holding one symbol of class A.
const char* const kPageWithAClass = "<Class Name=\"A\" GUID=\"GA\"/>\r\n"
                                    "<Classdiagram Name=\"D\" GUID=\"GD\">\r\n"
                                    "<Page Name=\"P\" GUID=\"GP\">\r\n"
                                    "<Class sid=\"S1\" mid=\"GA\" area=\"7D0,7D0,2710,1770\"/>\r\n"
                                    "</Page>\r\n"
                                    "</Classdiagram>\r\n";

// Client points of the default layout; the property pane's from the
// client's right edge.
const ScreenPoint kRootExpandBox{ 15, 72 };
const ScreenRect kRowsUnderRoot{ 30, 84, 110, 40 };
const ScreenPoint kModelExpandBox{ 31, 88 };
const ScreenPoint kDiagramRow{ 78, 120 };
const ScreenRect kDiagramRowLabel{ 70, 113, 20, 14 };
const int kSymbolCategoryFromRight = 185, kSymbolCategoryY = 112;
const int kColourValueFromRight = 50, kColourRowY = 154;

class Popup : public ::testing::TestWithParam<Placement> {};

TEST_P(Popup, TheColourPopupOfThePropertyPaneLiesWithinTheScreen)
{
    DesktopSession desk;
    const XWindow main = desk.OpenVexal(desk.MakeProject("Sample", kPageWithAClass), GetParam());
    ASSERT_NE(main, 0u);
    const ScreenRect client = desk.ClientRect(main);

    // Browse to the diagram and open it.
    const ScreenRect underRoot = desk.InClientRect(main, kRowsUnderRoot);
    desk.Click(desk.InClient(main, kRootExpandBox));
    ASSERT_TRUE(desk.WaitFor([&] { return DarkPixels(desk.Grab(), underRoot) > 50; }));
    desk.Click(desk.InClient(main, kModelExpandBox));
    ASSERT_TRUE(desk.WaitFor([&] { return DarkPixels(desk.Grab(), desk.InClientRect(main, kDiagramRowLabel)) > 10; }));
    desk.DoubleClick(desk.InClient(main, kDiagramRow));
    ScreenPoint symbol;
    ASSERT_TRUE(desk.WaitFor([&] { return FindColour(desk.Grab(), client, layout::kSymbolFill, &symbol); }));
    desk.Shot("diagram");

    // Select the symbol; its properties show its colour row.
    desk.Click({ symbol.x + 20, symbol.y + 20 });
    const ScreenRect category{ client.Right() - kSymbolCategoryFromRight + 12, client.y + kSymbolCategoryY - 6, 100, 12 };
    ASSERT_TRUE(desk.WaitFor([&] { return DarkPixels(desk.Grab(), category) > 20; }));
    desk.Click({ client.Right() - kSymbolCategoryFromRight, client.y + kSymbolCategoryY });
    const ScreenRect colourRow{ client.Right() - 160, client.y + kColourRowY - 6, 60, 12 };
    ASSERT_TRUE(desk.WaitFor([&] { return DarkPixels(desk.Grab(), colourRow) > 20; }));
    desk.Shot("properties");

    const ScreenPoint value{ client.Right() - kColourValueFromRight, client.y + kColourRowY };
    desk.Click(value);
    ASSERT_TRUE(desk.WaitFor([&] { return !desk.Popups().empty(); }));
    desk.Settle();
    desk.Shot("colour-popup");
    const ScreenRect popup = desk.Popups().back();
    EXPECT_TRUE(popup.Inside(desk.Screen())) << popup.x << "," << popup.y << " " << popup.width << "x" << popup.height;
    EXPECT_GT(popup.width, 100);
    // It opens at the click, moved left only as far as the screen's edge
    // makes it.
    if (value.x + popup.width > desk.Screen().Right())
        EXPECT_EQ(popup.Right(), desk.Screen().Right());
    else
        EXPECT_NEAR(popup.x, value.x, 12);
    EXPECT_NEAR(popup.y, value.y, 12);
}

INSTANTIATE_TEST_SUITE_P(Desktop, Popup, ::testing::Values(Placement::AsOpened, Placement::Moved),
                         [](const auto& info) { return PlacementName(info.param); });

} // namespace
