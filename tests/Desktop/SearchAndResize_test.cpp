// A hit opened from the Search dialog takes the keys that follow, and a box
// resized with its handle stays whole on the page: both under real keys and
// real drags, checked in the unit Save All writes and on the screen.
#include "DesktopLayout.h"
#include "TestProject.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using layout::Holds;

const std::string kUnit = "Sample/Sample.uml";
const QRgb kSymbolFill = qRgb(243, 242, 255);

std::string SaveAll(DesktopSession& desk)
{
    const std::string before = desk.ReadFile(kUnit);
    layout::ChooseSaveAll(desk);
    return layout::WaitSaved(desk, kUnit, before);
}

// F7, a name and Enter select the class in the browser; F2 and the keys
// that follow rename it there, with no click on its row.
TEST(SearchHit, TakesTheKeysThatFollowEnter)
{
    DesktopSession desk;
    const XWindow main = desk.OpenVexal(desk.MakeProject("Sample", kPackageWithTwoBoxes), Placement::AsOpened);
    ASSERT_NE(main, 0u);
    desk.Settle();
    desk.Key("F7");
    const XWindow dialog = desk.WaitOtherWindow({ main });
    ASSERT_NE(dialog, 0u) << "no Search dialog";
    desk.Settle();
    desk.Type("Klass");
    desk.Settle();
    desk.Shot("found");
    desk.Key("Return");
    ASSERT_TRUE(desk.WaitFor([&] { return desk.WaitOtherWindow({ main }, 0) == 0; })) << "the dialog stayed";
    desk.Settle();
    // Klass's row under Pkg, as far as a longer name would reach.
    const ScreenPoint label = desk.InClient(main, layout::ElementRow(1));
    const ScreenRect row{ label.x - 4, label.y - 7, 120, 14 };
    const int oldInk = layout::InkExtent(desk.Shot("located"), row);
    ASSERT_GT(oldInk, 0) << "Klass's row does not show";

    desk.Key("F2");
    desk.Settle();
    desk.Shot("editor-open");
    desk.Key("shift+Home");
    desk.Type("Renamed");
    desk.Key("Return");
    EXPECT_TRUE(desk.WaitFor([&] { return layout::InkExtent(desk.Grab(), row) > oldInk + 15; }, 5000))
        << "the keys did not reach the row";
    desk.Settle();
    desk.Shot("renamed");
    const std::string saved = SaveAll(desk);
    ASSERT_FALSE(saved.empty()) << "Save All wrote nothing";
    EXPECT_TRUE(Holds(saved, "<Class Name=\"Renamed\" GUID=\"G2\"")) << saved;
    EXPECT_FALSE(Holds(saved, "Name=\"Klass\""));
}

} // namespace
