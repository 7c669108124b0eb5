// Edits made with the real mouse and keyboard land on what the user pointed
// at, and Save All writes them: a Delete after a click on a diagram's box,
// Edit > Delete from the menu bar, a rename in the property pane while the
// browser's own rename editor was open, a Delete after an Undo brought a
// box back.
#include "DesktopLayout.h"
#include "TestProject.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>

namespace {

using layout::Holds;

const std::string kUnit = "Sample/Sample.uml";

const char* const kTwoClasses = "<Class Name=\"Gone\" GUID=\"G1\"/>\r\n"
                                "<Class Name=\"Stays\" GUID=\"G2\"/>\r\n";

const char* const kPackageAndClass = "<Package Name=\"Pkg\" GUID=\"G1\"/>\r\n"
                                     "<Class Name=\"Other\" GUID=\"G2\"/>\r\n";

// Client points of the default layout; the property pane's from the
// client's right edge.
const ScreenPoint kEditTitle{ 46, 9 };
// Delete in the Edit menu: its height in the menu, and the Down presses
// that reach it from a menu opened by its key.
const int kDeleteItemY = 121, kDeleteItemDowns = 6;
const ScreenPoint kBrowserBlank{ 80, 400 };
const int kCategoryFromRight = 185, kBaseCategoryY = 71;
const int kNameValueFromRight = 60, kNameRowY = 92;
const ScreenRect kNameValueFromRightEdge{ 100, 86, 95, 12 };

class Editing : public ::testing::TestWithParam<Placement> {};

// The package selected in the browser, then a click on a class's box: Delete
// takes that box off the page; the package and both classes stay.
TEST_P(Editing, DeleteAfterAClickOnABoxRemovesThatBoxOnly)
{
    DesktopSession desk;
    const XWindow main = desk.OpenVexal(desk.MakeProject("Sample", kPackageWithTwoBoxes), GetParam());
    ASSERT_NE(main, 0u);
    const ScreenRect client = desk.ClientRect(main);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    ScreenPoint box;
    ASSERT_TRUE(layout::OpenDiagramRow(desk, main, 1, &box));
    desk.Click(desk.InClient(main, layout::ElementRow(0)));
    desk.Settle();
    const ScreenPoint onKlass{ box.x + 20, box.y + 20 };
    desk.Click(onKlass);
    desk.Settle();
    desk.Shot("box-selected");

    desk.Key("Delete");
    ASSERT_TRUE(desk.WaitFor([&] { return desk.Grab().pixel(onKlass.x, onKlass.y) != layout::kSymbolFill; }));
    ScreenPoint other;
    EXPECT_TRUE(FindColour(desk.Shot("deleted"), client, layout::kSymbolFill, &other)) << "the other box stays";
    const std::string saved = layout::SaveAllAndWait(desk, kUnit);
    ASSERT_FALSE(saved.empty()) << "Save All wrote nothing";
    EXPECT_TRUE(Holds(saved, "Name=\"Pkg\""));
    EXPECT_TRUE(Holds(saved, "Name=\"Klass\"")) << "Delete takes the box, not the element";
    EXPECT_FALSE(Holds(saved, "mid=\"G2\""));
    EXPECT_TRUE(Holds(saved, "mid=\"G3\""));
}

// A package selected, its label clicked again (the browser's rename editor
// opens), then a new name typed into the property pane's Name row: the
// name stays when the browser's editor ends.
TEST_P(Editing, ARenameInThePropertyPaneOutlastsTheBrowsersOpenEditor)
{
    DesktopSession desk;
    const XWindow main = desk.OpenVexal(desk.MakeProject("Sample", kPackageAndClass), GetParam());
    ASSERT_NE(main, 0u);
    const ScreenRect client = desk.ClientRect(main);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    const ScreenPoint label = desk.InClient(main, layout::ElementRow(0));
    const ScreenRect row{ label.x - 4, label.y - 7, 120, 14 };
    const ScreenRect nameValue{ client.Right() - kNameValueFromRightEdge.x, client.y + kNameValueFromRightEdge.y,
                                kNameValueFromRightEdge.width, kNameValueFromRightEdge.height };
    desk.Click(label);
    const ScreenRect category{ client.Right() - kCategoryFromRight + 12, client.y + kBaseCategoryY - 6, 100, 12 };
    ASSERT_TRUE(desk.WaitFor([&] { return DarkPixels(desk.Grab(), category) > 20; }));
    desk.Click({ client.Right() - kCategoryFromRight, client.y + kBaseCategoryY });
    desk.Settle();
    desk.Shot("base-expanded");
    ASSERT_TRUE(desk.WaitFor([&] { return DarkPixels(desk.Grab(), nameValue) > 10; }));
    const QImage before = desk.Shot("selected");
    const int rowInk = layout::InkExtent(before, row);
    const int valueInk = layout::InkExtent(before, nameValue);

    // Later than a double click would be: the browser's editor opens.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    desk.Click(label);
    // The editor takes the highlighted label's place.
    const auto rowChanged = [&] {
        const QImage now = desk.Grab();
        for (int y = row.y; y < row.Bottom(); ++y) {
            for (int x = row.x; x < row.Right(); ++x) {
                if (now.pixel(x, y) != before.pixel(x, y))
                    return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(desk.WaitFor(rowChanged)) << "the browser's editor did not open";
    desk.Shot("browser-editor");
    desk.Click({ client.Right() - kNameValueFromRight, client.y + kNameRowY });
    desk.Settle();
    desk.Key("End");
    desk.Key("shift+Home");
    desk.Type("Renamed");
    desk.Key("Return");
    desk.Click(desk.InClient(main, kBrowserBlank));
    desk.Settle();
    const QImage after = desk.Shot("renamed");
    EXPECT_GT(layout::InkExtent(after, row), rowInk + 15) << "the browser shows the new name";
    EXPECT_GT(layout::InkExtent(after, nameValue), valueInk + 15) << "the pane shows the new name";

    const std::string saved = layout::SaveAllAndWait(desk, kUnit);
    ASSERT_FALSE(saved.empty()) << "Save All wrote nothing";
    EXPECT_TRUE(Holds(saved, "<Package Name=\"Renamed\""));
    EXPECT_FALSE(Holds(saved, "Name=\"Pkg\""));
}

INSTANTIATE_TEST_SUITE_P(Desktop, Editing, ::testing::Values(Placement::AsOpened, Placement::Moved),
                         [](const auto& info) { return PlacementName(info.param); });

// Starts the program on the package with two boxes, as it opened, and
// opens diagram D; the main window with a point of Klass's box in box, or 0.
XWindow OpenTheDiagram(DesktopSession& desk, ScreenPoint* box)
{
    const XWindow main = desk.OpenVexal(desk.MakeProject("Sample", kPackageWithTwoBoxes), Placement::AsOpened);
    if (main == 0 || !layout::ShowModelElements(desk, main) || !layout::OpenDiagramRow(desk, main, 1, box))
        return 0;
    return main;
}

// A click on a box, then on the property pane's Base category, so that the
// pane has the focus and no editor is open: Delete, Shift+Delete and Ctrl+X
// leave the box on the page. After a click on the box, Delete takes it.
TEST(PropertyPaneKeys, DeleteAndCutLeaveTheDiagramsSelection)
{
    DesktopSession desk;
    ScreenPoint box;
    const XWindow main = OpenTheDiagram(desk, &box);
    ASSERT_NE(main, 0u) << "the diagram did not open";
    const ScreenPoint onKlass{ box.x + 20, box.y + 20 };
    desk.Click(onKlass);
    ASSERT_TRUE(layout::FocusPropertyPane(desk, main)) << "the pane shows no rows";
    desk.Shot("pane-focused");
    for (const char* key : { "Delete", "shift+Delete", "ctrl+x" }) {
        SCOPED_TRACE(key);
        desk.Key(key);
        desk.Settle();
        EXPECT_EQ(desk.Shot(key).pixel(onKlass.x, onKlass.y), layout::kSymbolFill) << "the box was taken";
    }

    desk.Click(onKlass);
    desk.Settle();
    desk.Key("Delete");
    EXPECT_TRUE(desk.WaitFor([&] { return desk.Grab().pixel(onKlass.x, onKlass.y) != layout::kSymbolFill; }))
        << "Delete from the diagram left the box";
    desk.Shot("deleted-from-the-diagram");
}

// Klass's box selected, Delete, Ctrl+Z: the box comes back without the
// selection's corners, and keeps none after a click on the empty page or on
// the other box; Delete then takes the other box alone, and Save All writes
// the page with Klass's box.
TEST(UndoAndSelection, ABoxBroughtBackIsNotHalfSelected)
{
    DesktopSession desk;
    ScreenPoint box;
    const XWindow main = OpenTheDiagram(desk, &box);
    ASSERT_NE(main, 0u) << "the diagram did not open";
    desk.Settle();
    // Klass's top-left corner, where its selection mark is drawn.
    const ScreenRect corner{ box.x - 8, box.y - 8, 20, 20 };
    const auto cornerNow = [&](const QImage& shot) {
        return shot.copy(corner.x, corner.y, corner.width, corner.height);
    };
    const QImage unselected = cornerNow(desk.Grab());
    const ScreenPoint onKlass{ box.x + 20, box.y + 20 };
    desk.Click(onKlass);
    desk.Settle();
    ASSERT_TRUE(cornerNow(desk.Shot("selected")) != unselected) << "no corners drawn at a selected box";

    desk.Key("Delete");
    ASSERT_TRUE(desk.WaitFor([&] { return desk.Grab().pixel(onKlass.x, onKlass.y) != layout::kSymbolFill; }));
    desk.Key("ctrl+z");
    ASSERT_TRUE(desk.WaitFor([&] { return desk.Grab().pixel(onKlass.x, onKlass.y) == layout::kSymbolFill; }))
        << "Undo did not bring the box back";
    desk.Settle();
    EXPECT_TRUE(cornerNow(desk.Shot("undone")) == unselected) << "corners drawn at the restored box";
    desk.Click({ box.x + 20, box.y + 250 });
    desk.Settle();
    EXPECT_TRUE(cornerNow(desk.Shot("page-clicked")) == unselected) << "a click on the page left the corners";

    ScreenPoint other;
    const ScreenRect rightOfKlass{ box.x + 330, box.y, 400, 40 };
    ASSERT_TRUE(FindColour(desk.Grab(), rightOfKlass, layout::kSymbolFill, &other));
    const ScreenPoint onOther{ other.x + 20, other.y + 20 };
    desk.Click(onOther);
    desk.Settle();
    EXPECT_TRUE(cornerNow(desk.Shot("other-selected")) == unselected) << "corners drawn at both boxes";
    desk.Key("Delete");
    ASSERT_TRUE(desk.WaitFor([&] { return desk.Grab().pixel(onOther.x, onOther.y) != layout::kSymbolFill; }));
    desk.Settle();
    EXPECT_EQ(desk.Shot("other-deleted").pixel(onKlass.x, onKlass.y), layout::kSymbolFill)
        << "Delete took the restored box too";
    const std::string saved = layout::SaveAllAndWait(desk, kUnit);
    ASSERT_FALSE(saved.empty()) << "Save All wrote nothing";
    EXPECT_TRUE(Holds(saved, "mid=\"G2\""));
    EXPECT_FALSE(Holds(saved, "mid=\"G3\""));
}

// The main toolbar's Cut button, a client point; the heights of Cut and
// Copy in the Edit menu.
const ScreenPoint kCutButton{ 145, 33 };
const int kCutItemY = 64, kCopyItemY = 83;

// A click on a box, then on the property pane's Base category: the
// toolbar's Cut shows greyed and a click on it leaves the box, and the Edit
// menu shows Cut and Delete greyed, Copy not. Back on the diagram, the
// button takes the box.
TEST(PropertyPaneKeys, CutAndDeleteShowGreyedAndTheToolbarsCutLeavesTheBox)
{
    DesktopSession desk;
    ScreenPoint box;
    const XWindow main = OpenTheDiagram(desk, &box);
    ASSERT_NE(main, 0u) << "the diagram did not open";
    const ScreenPoint onKlass{ box.x + 20, box.y + 20 };
    desk.Click(onKlass);
    desk.Settle();
    const ScreenPoint cut = desk.InClient(main, kCutButton);
    const ScreenRect button{ cut.x - 8, cut.y - 8, 16, 16 };
    const int enabledInk = DarkPixels(desk.Shot("diagram-focused"), button);
    ASSERT_TRUE(layout::FocusPropertyPane(desk, main)) << "the pane shows no rows";
    EXPECT_TRUE(desk.WaitFor([&] { return DarkPixels(desk.Grab(), button) < enabledInk; }))
        << "the toolbar's Cut shows enabled";
    desk.Click(cut);
    desk.Settle();
    EXPECT_EQ(desk.Shot("toolbar-cut").pixel(onKlass.x, onKlass.y), layout::kSymbolFill)
        << "the toolbar's Cut took the box";

    desk.Key("alt+e");
    ASSERT_TRUE(desk.WaitFor([&] { return !desk.Popups().empty(); }));
    desk.Settle();
    const QImage menu = desk.Shot("edit-menu");
    const ScreenRect items = desk.Popups().back();
    const auto ink = [&](int y) { return DarkPixels(menu, { items.x + 20, items.y + y - 6, 60, 12 }); };
    EXPECT_EQ(ink(kCutItemY), 0) << "Cut shows enabled";
    EXPECT_EQ(ink(kDeleteItemY), 0) << "Delete shows enabled";
    EXPECT_GT(ink(kCopyItemY), 0) << "Copy shows greyed";
    desk.Key("Escape");
    ASSERT_TRUE(desk.WaitFor([&] { return desk.Popups().empty(); }));

    desk.Click(onKlass);
    desk.Settle();
    desk.Click(cut);
    EXPECT_TRUE(desk.WaitFor([&] { return desk.Grab().pixel(onKlass.x, onKlass.y) != layout::kSymbolFill; }))
        << "the toolbar's Cut left the box in the diagram";
    desk.Shot("cut-from-the-diagram");
}

// How Edit > Delete is chosen.
enum class Way { Mouse, Keys };
const char* WayName(Way way) { return way == Way::Mouse ? "Mouse" : "Keys"; }
void PrintTo(Way way, std::ostream* out) { *out << WayName(way); }

class EditDelete : public ::testing::TestWithParam<std::tuple<Placement, Way>> {};

// A class selected in the browser, then Edit > Delete from the menu bar: the
// class is gone, the other stays.
TEST_P(EditDelete, RemovesTheSelectedElement)
{
    const auto [placement, way] = GetParam();
    DesktopSession desk;
    const XWindow main = desk.OpenVexal(desk.MakeProject("Sample", kTwoClasses), placement);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    desk.Click(desk.InClient(main, layout::ElementRow(0)));
    desk.Settle();
    if (way == Way::Mouse) {
        desk.Click(desk.InClient(main, kEditTitle));
        ASSERT_TRUE(desk.WaitFor([&] { return !desk.Popups().empty(); }));
        desk.Settle();
        const ScreenRect menu = desk.Popups().back();
        const ScreenPoint item{ menu.x + 30, menu.y + kDeleteItemY };
        desk.MoveTo(item);
        desk.Settle();
        desk.Shot("edit-menu");
        desk.Click(item);
    } else {
        desk.Key("alt+e");
        ASSERT_TRUE(desk.WaitFor([&] { return !desk.Popups().empty(); }));
        for (int i = 0; i < kDeleteItemDowns; ++i)
            desk.Key("Down");
        desk.Settle();
        desk.Shot("edit-menu");
        desk.Key("Return");
    }
    ASSERT_TRUE(desk.WaitFor([&] { return desk.Popups().empty(); }));
    desk.Settle();
    desk.Shot("deleted");
    const std::string saved = layout::SaveAllAndWait(desk, kUnit);
    ASSERT_FALSE(saved.empty()) << "Save All wrote nothing";
    EXPECT_FALSE(Holds(saved, "Name=\"Gone\""));
    EXPECT_TRUE(Holds(saved, "Name=\"Stays\""));
}

INSTANTIATE_TEST_SUITE_P(Desktop, EditDelete,
                         ::testing::Combine(::testing::Values(Placement::AsOpened, Placement::Moved),
                                            ::testing::Values(Way::Mouse, Way::Keys)),
                         [](const auto& info) {
                             return std::string(PlacementName(std::get<0>(info.param))) +
                                    WayName(std::get<1>(info.param));
                         });

} // namespace
