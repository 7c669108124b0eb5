// A click on a box's text with the real mouse: the first click selects the
// box, so that Delete takes it, after a drop from the browser as after a
// placement; and the box of a read-only library element never opens its
// name for editing.
#include "DesktopLayout.h"

#include "TestProject.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

namespace {

using layout::Holds;

// Customer (G1), and the class diagram D whose page shows Other (G2).
const char* const kCustomerAndDiagram = "<Class Name=\"Customer\" GUID=\"G1\"/>\r\n"
                                        "<Class Name=\"Other\" GUID=\"G2\"/>\r\n"
                                        "<Classdiagram Name=\"D\" GUID=\"G6\">\r\n"
                                        "<Page Name=\"P1\" GUID=\"G7\">\r\n"
                                        "<Class sid=\"S2\" mid=\"G2\" area=\"7D0,7D0,2710,1770\" text=\"Other\"/>\r\n"
                                        "</Page>\r\n"
                                        "</Classdiagram>\r\n";

// From the top-left corner of a dropped box: a point on its name and one in
// its empty attribute compartment.
const ScreenPoint kOnDroppedName{ 40, 24 };
const ScreenPoint kInDroppedCompartment{ 40, 45 };

enum class Spot { Name, Compartment };
const char* SpotName(Spot spot) { return spot == Spot::Name ? "Name" : "Compartment"; }
void PrintTo(Spot spot, std::ostream* out) { *out << SpotName(spot); }

class DroppedBox : public ::testing::TestWithParam<Spot> {};

// Customer dragged from the browser onto the page, one click on the box
// (its name, or its empty compartment), then Delete: the box goes, Customer
// keeps its name, and Save All writes just that.
TEST_P(DroppedBox, OneClickThenDeleteTakesTheBox)
{
    DesktopSession desk;
    const XWindow main = desk.OpenVexal(desk.MakeProject("Sample", kCustomerAndDiagram), Placement::AsOpened);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    ScreenPoint other;
    ASSERT_TRUE(layout::OpenDiagramRow(desk, main, 2, &other));
    const ScreenPoint drop{ other.x + 450, other.y + 20 };
    const ScreenPoint inFill{ drop.x + 10, drop.y + 10 };
    ASSERT_TRUE(layout::DragRow(desk, main, 0, drop));
    ASSERT_TRUE(desk.WaitFor([&] { return desk.Grab().pixel(inFill.x, inFill.y) == layout::kSymbolFill; }))
        << "the drop made no box";
    desk.Settle();
    desk.Shot("dropped");

    const ScreenPoint at = GetParam() == Spot::Name ? kOnDroppedName : kInDroppedCompartment;
    desk.Click({ drop.x + at.x, drop.y + at.y });
    desk.Settle();
    desk.Shot("clicked");
    desk.Key("Delete");
    ASSERT_TRUE(desk.WaitFor([&] { return desk.Grab().pixel(inFill.x, inFill.y) != layout::kSymbolFill; }))
        << "Delete left the box";
    desk.Shot("deleted");
    const std::string saved = layout::SaveAllAndWait(desk, "Sample/Sample.uml");
    ASSERT_FALSE(saved.empty()) << "Save All wrote nothing";
    EXPECT_TRUE(Holds(saved, "<Class Name=\"Customer\" GUID=\"G1\"/>")) << "the element keeps its name";
    EXPECT_FALSE(Holds(saved, "mid=\"G1\""));
    EXPECT_TRUE(Holds(saved, "mid=\"G2\""));
}

INSTANTIATE_TEST_SUITE_P(Desktop, DroppedBox, ::testing::Values(Spot::Name, Spot::Compartment),
                         [](const auto& info) { return SpotName(info.param); });

// Gone, and the class diagram D whose page shows the library's Shelf (L1).
const char* const kDiagramOfALibraryClass =
    "<Class Name=\"Gone\" GUID=\"G1\"/>\r\n"
    "<Classdiagram Name=\"D\" GUID=\"G6\">\r\n"
    "<Page Name=\"P1\" GUID=\"G7\">\r\n"
    "<Class sid=\"S1\" mid=\"L1\" area=\"7D0,7D0,2710,1770\" text=\"Shelf\"/>\r\n"
    "</Page>\r\n"
    "</Classdiagram>\r\n";

// From the top-left corner of Shelf's box: a point on its name.
const ScreenPoint kOnShelfName{ 150, 23 };

// Shelf's box clicked, clicked again on its name, then a letter and Enter:
// the library's element keeps its name, and so does the box that Save All
// writes with the project's next change.
TEST(LibraryBox, KeepsTheNameOfItsReadOnlyElement)
{
    DesktopSession desk;
    const std::string project = desk.MakeProject("Sample", kDiagramOfALibraryClass);
    std::string fup = desk.ReadFile("Sample/Sample.fup");
    const std::string model = "<Model file=\"Sample.uml\"/>\r\n";
    fup.insert(fup.find(model) + model.size(), "<Library file=\"Lib.uml\"/>\r\n");
    desk.WriteFile("Sample/Sample.fup", fup);
    desk.WriteFile("Sample/Lib.uml", ProjectFiles("Lib", "<Class Name=\"Shelf\" GUID=\"L1\"/>\r\n")[1].second);
    const XWindow main = desk.OpenVexal(project, Placement::AsOpened);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    ScreenPoint box;
    ASSERT_TRUE(layout::OpenDiagramRow(desk, main, 1, &box));
    const ScreenPoint name{ box.x + kOnShelfName.x, box.y + kOnShelfName.y };
    desk.Click(name);
    desk.Settle();
    // Later than a double click would be.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    desk.Click(name);
    desk.Settle();
    desk.Type("X");
    desk.Key("Return");
    desk.Settle();
    desk.Shot("typed");

    desk.Click(desk.InClient(main, layout::ElementRow(0)));
    desk.Key("Delete");
    const std::string saved = layout::SaveAllAndWait(desk, "Sample/Sample.uml");
    ASSERT_FALSE(saved.empty()) << "Save All wrote nothing";
    EXPECT_FALSE(Holds(saved, "Name=\"Gone\""));
    EXPECT_TRUE(Holds(saved, "mid=\"L1\""));
    EXPECT_TRUE(Holds(saved, "text=\"Shelf\"")) << "the box keeps the library element's name";
    EXPECT_EQ(desk.ReadFile("Sample/Lib.uml"), ProjectFiles("Lib", "<Class Name=\"Shelf\" GUID=\"L1\"/>\r\n")[1].second);
}

} // namespace
