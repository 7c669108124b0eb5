// A hit opened from the Search dialog takes the keys that follow, and a box
// resized with its handle stays whole on the page: both under real keys and
// real drags, checked in the unit Save All writes and on the screen.
#include "DesktopLayout.h"
#include "TestProject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using layout::Holds;

const std::string kUnit = "Sample/Sample.uml";

// F7, a name and Enter select the class in the browser; F2 and the keys
// that follow rename it there, with no click on its row.
TEST(SearchHit, TakesTheKeysThatFollowEnter)
{
    DesktopSession desk;
    const XWindow main = desk.OpenVexal(desk.MakeProject("Sample", kPackageWithTwoBoxes), Placement::AsOpened);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::SearchAndOpen(desk, main, "Klass")) << "no Search dialog, or it stayed or took the keys with it";
    desk.Settle();
    // Klass's row under Pkg, as far as a longer name would reach.
    const ScreenPoint label = desk.InClient(main, layout::ElementRow(1));
    const ScreenRect row{ label.x - 4, label.y - 7, 120, 14 };
    const int oldInk = layout::InkExtent(desk.Shot("located"), row);
    ASSERT_GT(oldInk, 0) << "Klass's row does not show";

    layout::RenameWithF2(desk, "Renamed");
    EXPECT_TRUE(desk.WaitFor([&] { return layout::InkExtent(desk.Grab(), row) > oldInk + 15; }))
        << "the keys did not reach the row";
    desk.Settle();
    desk.Shot("renamed");
    const std::string saved = layout::SaveAllAndWait(desk, kUnit);
    ASSERT_FALSE(saved.empty()) << "Save All wrote nothing";
    EXPECT_TRUE(Holds(saved, "<Class Name=\"Renamed\" GUID=\"G2\"")) << saved;
    EXPECT_FALSE(Holds(saved, "Name=\"Klass\""));
}

// The class Klass shown by a box on the only page of the class diagram D,
// from 2000,2000 to 10000,6000: the browser's rows under "Model" are Klass,
// then D.
const char* const kClassOnDiagram = "<Class Name=\"Klass\" GUID=\"G2\"/>\r\n"
                                    "<Classdiagram Name=\"D\" GUID=\"G6\">\r\n"
                                    "<Page Name=\"P1\" GUID=\"G7\">\r\n"
                                    "<Class sid=\"S1\" mid=\"G2\" area=\"7D0,7D0,2710,1770\" text=\"Klass\"/>\r\n"
                                    "</Page>\r\n"
                                    "</Classdiagram>\r\n";

bool Dark(const QImage& shot, int x, int y) { return qGray(shot.pixel(x, y)) < 128; }

// The border of the box whose filled inside holds the point: the dark lines
// around it, the lines between its compartments passed over on the way down.
ScreenRect BoxAround(const QImage& shot, ScreenPoint at)
{
    int left = at.x, right = at.x, top = at.y, bottom = at.y;
    while (left > 0 && !Dark(shot, left, at.y))
        --left;
    while (right + 1 < shot.width() && !Dark(shot, right, at.y))
        ++right;
    while (top > 0 && !Dark(shot, at.x, top))
        --top;
    while (bottom + 1 < shot.height() &&
           (shot.pixel(at.x, bottom + 1) == layout::kSymbolFill || Dark(shot, at.x, bottom + 1)))
        ++bottom;
    return { left, top, right - left + 1, bottom - top + 1 };
}

// The value of the area attribute of the symbol's row in a saved unit:
// left, top, right, bottom in page units; empty when the row is missing.
std::vector<int> StoredArea(const std::string& unit, const std::string& sid)
{
    const size_t row = unit.find("sid=\"" + sid + "\"");
    const size_t area = row == std::string::npos ? row : unit.find("area=\"", row);
    if (area == std::string::npos)
        return {};
    std::vector<int> values;
    size_t at = area + 6;
    for (int i = 0; i < 4; ++i) {
        size_t end = 0;
        values.push_back(std::stoi(unit.substr(at), &end, 16));
        at += end + 1;
    }
    return values;
}

// A class's lower right handle dragged past the right side of the page's
// frame: the box stops at the frame, stored as it is drawn, its border whole
// up to the frame line.
TEST(ResizeHandle, DraggedPastThePagesFrameStopsAtIt)
{
    DesktopSession desk;
    const XWindow main = desk.OpenVexal(desk.MakeProject("Sample", kClassOnDiagram), Placement::AsOpened);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    ScreenPoint inside;
    ASSERT_TRUE(layout::OpenDiagramRow(desk, main, 1, &inside));
    desk.Settle();
    inside = { inside.x + 5, inside.y + 5 };
    const ScreenRect box = BoxAround(desk.Shot("opened"), inside);
    // The box is 8000 units wide; the frame's right side lies 18000 units
    // from the page's origin, 16000 from the box's left side.
    const double pixelsPerUnit = (box.width - 1) / 8000.0;
    const int frameX = box.x + int(16000 * pixelsPerUnit + 0.5);
    ASSERT_TRUE(Dark(desk.Grab(), frameX, box.Bottom() + 30)) << "no frame line at " << frameX;
    desk.Click(inside);
    desk.Settle();
    desk.Shot("selected");
    desk.Drag({ box.Right() - 2, box.Bottom() - 2 }, { frameX + 60, box.Bottom() + 40 });
    desk.Settle();
    const QImage resized = desk.Shot("resized");

    const std::string saved = layout::SaveAllAndWait(desk, kUnit);
    ASSERT_FALSE(saved.empty()) << "Save All wrote nothing";
    const std::vector<int> area = StoredArea(saved, "S1");
    ASSERT_EQ(area.size(), 4u) << saved;
    EXPECT_GT(area[3], 6000) << "the box did not grow";
    EXPECT_EQ(area[2], 18000) << "the box's right side is not on the frame";

    const ScreenRect drawn = BoxAround(resized, inside);
    EXPECT_NEAR(drawn.Right() - 1, frameX, 2) << "the box's right side is not drawn on the frame";
    EXPECT_GT(drawn.height, box.height + 30) << "the box did not grow on the screen";
    for (int x = drawn.x; x < drawn.Right(); ++x)
        ASSERT_TRUE(Dark(resized, x, drawn.Bottom() - 1)) << "the bottom side is cut at " << x;
}

} // namespace
