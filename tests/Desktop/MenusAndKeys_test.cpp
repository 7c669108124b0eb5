// Menus under the real mouse and keyboard: a submenu opened by a click on
// its item takes the mouse as one opened by resting there.
#include "DesktopLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kUnit = "Sample/Sample.uml";

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class ContextSubmenu : public ::testing::TestWithParam<Placement> {};

// Right-click the package's row, click New (the menu's last item), move
// into the submenu onto Package (its first item) and click: the menu
// closes, and a package is made in the one clicked on. Whether the
// desktop reports the submenu where it does not show depends on timing,
// so the gesture is made several times.
TEST_P(ContextSubmenu, AClickOnNewThenOnPackageMakesAPackage)
{
    const int kRounds = 5;
    DesktopSession desk;
    const XWindow main =
        desk.OpenVexal(desk.MakeProject("Sample", "<Package Name=\"Pkg\" GUID=\"G1\"/>\r\n"), GetParam());
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    const ScreenPoint row = desk.InClient(main, layout::ElementRow(0));
    int made = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        desk.Click(row, 3);
        ASSERT_TRUE(desk.WaitFor([&] { return desk.Popups().size() == 1; }));
        desk.Settle();
        const ScreenRect menu = desk.Popups().back();
        const ScreenPoint item{ menu.x + 30, menu.Bottom() - 12 };
        desk.Click(item);
        ASSERT_TRUE(desk.WaitFor([&] { return desk.Popups().size() == 2; }));
        desk.Settle();
        ScreenRect submenu;
        for (const ScreenRect& r : desk.Popups()) {
            if (r.x != menu.x)
                submenu = r;
        }
        ASSERT_GE(submenu.x, menu.Right() - 4);
        const ScreenPoint package{ submenu.x + 40, submenu.y + 13 };
        desk.MoveTo({ submenu.x + 10, item.y });
        desk.MoveTo(package);
        desk.Settle();
        desk.Shot("on-package");
        desk.Click(package);
        if (desk.WaitFor([&] { return desk.Popups().empty(); }, 5000)) {
            ++made;
        } else {
            ADD_FAILURE() << "the menu stayed open";
            desk.Shot("still-open");
            desk.Key("Escape");
            desk.Key("Escape");
            ASSERT_TRUE(desk.WaitFor([&] { return desk.Popups().empty(); }));
        }
        desk.Settle();
    }
    desk.Shot("made");
    const std::string before = desk.ReadFile(kUnit);
    layout::ChooseSaveAll(desk);
    const std::string saved = layout::WaitSaved(desk, kUnit, before);
    ASSERT_FALSE(saved.empty()) << "Save All wrote nothing";
    EXPECT_EQ(Count(saved, "<Package "), size_t(1 + made));
}

INSTANTIATE_TEST_SUITE_P(Desktop, ContextSubmenu, ::testing::Values(Placement::AsOpened, Placement::Moved),
                         [](const auto& info) { return PlacementName(info.param); });

} // namespace
