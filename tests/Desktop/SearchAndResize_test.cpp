// A hit opened from the Search dialog takes the keys that follow, the last
// of 70,000 hits lies within the thumb's reach, and a box resized with its
// handle stays whole on the page: under real keys and real drags, checked
// in the unit Save All writes and on the screen.
#include "DesktopLayout.h"
#include "TestProject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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

// The fill of the selected hit in the Search dialog's list; its scroll bar
// runs down the list's right side, the thumb at the top just below the
// arrow, level with the second row.
const QRgb kHitFill = qRgb(0, 0, 0xFF);
const int kBarBeyondFill = 13, kThumbBelowFill = 22;

// 70,000 hits, more than the 16 bits of a scroll message count: the list's
// thumb dragged with the mouse to the bottom of its bar shows the last hit,
// which the Down keys reach and Enter opens, and F2 renames. The thumb's
// position reached the list in 16 bits: at the bottom it showed Hit004447
// first, and the last 4,464 hits lay out of its reach.
TEST(SearchHits, TheThumbAtTheBottomReachesTheLastOfSeventyThousand)
{
    const int count = 70000;
    std::string elements;
    char line[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "<Class Name=\"Hit%06d\" GUID=\"H%d\"/>\r\n", i, i);
        elements += line;
    }
    DesktopSession desk;
    const XWindow main = desk.OpenVexal(desk.MakeProject("Sample", elements), Placement::AsOpened);
    ASSERT_NE(main, 0u);
    desk.Settle();
    desk.Key("F7");
    const XWindow dialog = desk.WaitOtherWindow({ main });
    ASSERT_NE(dialog, 0u) << "no Search dialog";
    desk.Settle();
    desk.Type("Hit");
    desk.Settle();
    const QImage hits = desk.Shot("hits");
    ScreenPoint fill;
    ASSERT_TRUE(FindColour(hits, desk.ClientRect(dialog), kHitFill, &fill)) << "no hit selected";
    int fillRight = fill.x;
    while (hits.pixel(fillRight + 1, fill.y) == kHitFill)
        ++fillRight;
    const ScreenPoint thumb{ fillRight + kBarBeyondFill, fill.y + kThumbBelowFill };
    desk.Drag(thumb, { thumb.x, thumb.y + 600 });
    desk.Settle();
    desk.Shot("thumb-at-the-bottom");
    for (int i = 0; i < 40; ++i)
        desk.Key("Down");
    desk.Settle();
    desk.Shot("last-row");
    desk.Key("Return");
    ASSERT_TRUE(layout::BackToTheMainWindow(desk, main, 60000)) << "the dialog stayed or kept the keys";
    desk.Settle();
    desk.Shot("located");
    desk.Key("F2");
    desk.Settle();
    desk.Type("Found");
    desk.Key("Return");
    desk.Settle();
    const std::string saved = layout::SaveAllAndWait(desk, kUnit);
    ASSERT_FALSE(saved.empty()) << "Save All wrote nothing";
    EXPECT_TRUE(Holds(saved, "<Class Name=\"Found\" GUID=\"H69999\"/>"))
        << "the last hit was not the one opened: " << saved.substr(std::min(saved.find("\"Found\""), saved.size()), 40);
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
