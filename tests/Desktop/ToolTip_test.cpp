// A toolbar tip shows while the pointer rests on its button and is gone once
// the pointer leaves or a key is pressed; what lay under it takes clicks.
#include "DesktopSession.h"

#include <gtest/gtest.h>

namespace {

const char* const kOrder = "<Class Name=\"Order\" GUID=\"G1\"/>\r\n";
// Client points of the main window's default layout.
const ScreenPoint kNewButton{ 22, 33 };
const ScreenPoint kBrowserBlank{ 80, 300 };
const ScreenPoint kRootExpandBox{ 15, 72 };
const ScreenRect kRowsUnderRoot{ 30, 84, 110, 40 };

class ToolTip : public ::testing::TestWithParam<Placement> {};

// Counts as the tip any popup under 40 pixels tall whose left edge lies within 40 pixels of the
// point and whose top lies from the point to 60 pixels below it; for a button at 100,200, a popup
// at 120,225, 18 high, counts.
bool TipShown(DesktopSession& desk, ScreenPoint near)
{
    for (const ScreenRect& r : desk.Popups()) {
        if (r.height < 40 && r.x >= near.x - 40 && r.x <= near.x + 40 && r.y >= near.y && r.y <= near.y + 60)
            return true;
    }
    return false;
}

TEST_P(ToolTip, GoesWhenThePointerLeavesOrAKeyIsPressedAndBlocksNoClick)
{
    DesktopSession desk;
    const XWindow main = desk.OpenVexal(desk.MakeProject("Sample", kOrder), GetParam());
    ASSERT_NE(main, 0u);
    const ScreenPoint button = desk.InClient(main, kNewButton);
    // The key round runs first and leaves the pointer on the button.
    for (const bool byKey : { true, false }) {
        SCOPED_TRACE(byKey ? "key" : "pointer leaves");
        // A step aside and back makes a real move onto the button, so the tip shows again in the
        // second round.
        desk.MoveTo({ button.x + 1, button.y });
        desk.MoveTo(button);
        ASSERT_TRUE(desk.WaitFor([&] { return TipShown(desk, button); }));
        desk.Shot(byKey ? "tip-before-key" : "tip-before-leaving");
        if (byKey)
            desk.Key("shift");
        else
            desk.MoveTo(desk.InClient(main, kBrowserBlank));
        EXPECT_TRUE(desk.WaitFor([&] { return desk.Popups().empty(); }));
        desk.Shot(byKey ? "tip-after-key" : "tip-after-leaving");
    }
    const ScreenPoint rows = desk.InClient(main, { kRowsUnderRoot.x, kRowsUnderRoot.y });
    const ScreenRect under{ rows.x, rows.y, kRowsUnderRoot.width, kRowsUnderRoot.height };
    desk.Click(desk.InClient(main, kRootExpandBox));
    // Rows drawn under the root show that the click reached the browser once the tip was gone.
    EXPECT_TRUE(desk.WaitFor([&] { return DarkPixels(desk.Grab(), under) > 50; }));
    desk.Shot("expanded");
}

INSTANTIATE_TEST_SUITE_P(Desktop, ToolTip, ::testing::Values(Placement::AsOpened, Placement::Moved),
                         [](const auto& info) { return PlacementName(info.param); });

} // namespace
