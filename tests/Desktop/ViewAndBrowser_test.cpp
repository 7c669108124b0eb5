// The diagram view, the model browser and the project commands under real
// clicks and keys: a click on an empty spot of the page hands Undo and Redo
// to the view, a double-click on a selected row opens its diagram again, and
// File > New makes the folders of the path it was given.
#include "DesktopLayout.h"
#include "SpecialFiles.h"
#include "TestProject.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using layout::Holds;


// The class Klass shown by a box on the only page of the class diagram D:
// the browser's rows under "Model" are Klass, then D.
const char* const kClassOnDiagram = "<Class Name=\"Klass\" GUID=\"G2\"/>\r\n"
                                    "<Classdiagram Name=\"D\" GUID=\"G6\">\r\n"
                                    "<Page Name=\"P1\" GUID=\"G7\">\r\n"
                                    "<Class sid=\"S1\" mid=\"G2\" area=\"7D0,7D0,2710,1770\" text=\"Klass\"/>\r\n"
                                    "</Page>\r\n"
                                    "</Classdiagram>\r\n";

// The label of a browser row, as far as a longer name would reach.
ScreenRect RowLabel(const DesktopSession& desk, XWindow main, int row)
{
    const ScreenPoint label = desk.InClient(main, layout::ElementRow(row));
    return { label.x - 4, label.y - 7, 120, 14 };
}

// The property pane, from the client's right edge: its Base category and
// the value of its Name row.
const int kCategoryFromRight = 185, kBaseCategoryY = 71;
const int kNameValueFromRight = 60, kNameRowY = 92;
const ScreenRect kNameValueFromRightEdge{ 100, 86, 95, 12 };
// From the top left corner of Klass's box: a point of its empty last
// compartment, and the height of an empty spot of the page under the box.
const ScreenPoint kCompartment{ 20, 60 };
const int kBelowTheBox = 250;

// A text edit on the page (a click in a box's empty compartment opens one)
// ended by a click on an empty spot of the page: the view holds the focus,
// so Ctrl+Z takes back a rename made before in the property pane and Ctrl+Y
// makes it again.
TEST(ViewFocus, UndoAndRedoWorkAfterAClickOnAnEmptySpotOfThePage)
{
    DesktopSession desk;
    const XWindow main = desk.OpenVexal(desk.MakeProject("Sample", kClassOnDiagram), Placement::AsOpened);
    ASSERT_NE(main, 0u);
    const ScreenRect client = desk.ClientRect(main);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    ScreenPoint box;
    ASSERT_TRUE(layout::OpenDiagramRow(desk, main, 1, &box));

    const ScreenRect row = RowLabel(desk, main, 0);
    desk.Click(desk.InClient(main, layout::ElementRow(0)));
    const ScreenRect category{ client.Right() - kCategoryFromRight + 12, client.y + kBaseCategoryY - 6, 100, 12 };
    ASSERT_TRUE(desk.WaitFor([&] { return DarkPixels(desk.Grab(), category) > 20; }));
    desk.Click({ client.Right() - kCategoryFromRight, client.y + kBaseCategoryY });
    const ScreenRect nameValue{ client.Right() - kNameValueFromRightEdge.x, client.y + kNameValueFromRightEdge.y,
                                kNameValueFromRightEdge.width, kNameValueFromRightEdge.height };
    ASSERT_TRUE(desk.WaitFor([&] { return DarkPixels(desk.Grab(), nameValue) > 10; }));
    desk.Settle();
    const int oldInk = layout::InkExtent(desk.Grab(), row);
    desk.Click({ client.Right() - kNameValueFromRight, client.y + kNameRowY });
    desk.Settle();
    desk.Key("End");
    desk.Key("shift+Home");
    desk.Type("Renamed");
    desk.Key("Return");
    const auto renamed = [&] { return layout::InkExtent(desk.Grab(), row) > oldInk + 15; };
    ASSERT_TRUE(desk.WaitFor(renamed)) << "the rename did not reach the browser";

    desk.Click({ box.x + kCompartment.x, box.y + kCompartment.y });
    desk.Settle();
    desk.Shot("editor-open");
    desk.Click({ box.x + kCompartment.x, box.y + kBelowTheBox });
    desk.Settle();
    desk.Shot("empty-spot-clicked");
    desk.Key("ctrl+z");
    EXPECT_TRUE(desk.WaitFor([&] { return layout::InkExtent(desk.Grab(), row) <= oldInk + 2; }))
        << "Ctrl+Z did not undo the rename";
    desk.Shot("undone");
    desk.Key("ctrl+y");
    EXPECT_TRUE(desk.WaitFor(renamed)) << "Ctrl+Y did not redo the rename";
    desk.Shot("redone");
}

// A diagram opened with a double-click on its row and closed with Window >
// Close opens again with a double-click on the same row, still selected,
// and the row keeps its name: no rename outlives the double-click.
TEST(BrowserDoubleClick, ReopensTheClosedDiagramOfTheSelectedRow)
{
    DesktopSession desk;
    const XWindow main = desk.OpenVexal(desk.MakeProject("Sample", kClassOnDiagram), Placement::AsOpened);
    ASSERT_NE(main, 0u);
    const ScreenRect client = desk.ClientRect(main);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    ScreenPoint box;
    const auto shown = [&] { return FindColour(desk.Grab(), client, layout::kSymbolFill, &box); };
    const ScreenPoint row = desk.InClient(main, layout::ElementRow(1));
    desk.DoubleClick(row);
    ASSERT_TRUE(desk.WaitFor(shown)) << "the first double-click opened nothing";
    desk.Settle();
    const QImage opened = desk.Shot("opened");
    const ScreenRect label = RowLabel(desk, main, 1);

    desk.Key("alt+w");
    ASSERT_TRUE(desk.WaitFor([&] { return !desk.Popups().empty(); }));
    desk.Key("Down");
    desk.Key("Return");
    ASSERT_TRUE(desk.WaitFor([&] { return !shown(); })) << "Window > Close left the diagram";
    desk.Settle();
    desk.Shot("closed");

    // Later than a double-click after the last press on the row.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    desk.DoubleClick(row);
    EXPECT_TRUE(desk.WaitFor(shown)) << "the double-click on the selected row opened nothing";
    desk.Settle();
    const QImage again = desk.Shot("reopened");
    bool same = true;
    for (int y = label.y; y < label.Bottom(); ++y) {
        for (int x = label.x; x < label.Right(); ++x)
            same = same && again.pixel(x, y) == opened.pixel(x, y);
    }
    EXPECT_TRUE(same) << "the row's label changed: a rename is open";
}

// File > New on a path whose folder does not exist: the project opens
// without a word, and Save All writes it into the folder New made.
TEST(NewProject, MakesTheMissingFolderOfItsPath)
{
    DesktopSession desk;
    desk.StartVexal();
    const XWindow main = desk.MainWindow();
    ASSERT_NE(main, 0u);
    desk.Settle();
    desk.Key("ctrl+n");
    const XWindow dialog = desk.WaitOtherWindow({ main });
    ASSERT_NE(dialog, 0u) << "no file dialog";
    desk.Settle();
    desk.Type(desk.Folder() + "proj/P1/P1.fup");
    desk.Shot("path-typed");
    desk.Key("Return");
    ASSERT_TRUE(layout::BackToTheMainWindow(desk, main)) << "the dialog stayed or took the keys with it";
    const ScreenPoint root = desk.InClient(main, layout::kRootExpandBox);
    ASSERT_TRUE(desk.WaitFor([&] { return DarkPixels(desk.Grab(), { root.x + 10, root.y - 6, 40, 12 }) > 10; }))
        << "no project opened";
    desk.Settle();
    EXPECT_EQ(DarkPixels(desk.Shot("opened"), layout::MessagesArea(desk, main)), 0) << "a failure was reported";

    layout::ChooseSaveAll(desk);
    EXPECT_TRUE(desk.WaitFor([&] {
        return Holds(desk.ReadFile("proj/P1/P1.fup"), "</Project>") && Holds(desk.ReadFile("proj/P1/P1.uml"), "<uml ");
    })) << "Save All wrote no project";
    EXPECT_TRUE(Holds(desk.ReadFile("proj/P1/P1.fup"), "<Model file=\"P1.uml\"/>"));
    desk.Settle();
    EXPECT_EQ(DarkPixels(desk.Shot("saved"), layout::MessagesArea(desk, main)), 0) << "a failure was reported";
}

// File > New on the name of a FIFO, then of a link to a device node, three
// times over: each is refused at once with a line in the Messages pane, the
// thing named is left as it was, and the main window has the keys again when
// the file dialog and its question close (the window manager, left to
// itself, now and then focused no window after the fourth).
TEST(NewProject, ANameThatIsNoRegularFileIsRefusedAtOnce)
{
    DesktopSession desk;
    desk.StartVexal();
    const XWindow main = desk.MainWindow();
    ASSERT_NE(main, 0u);
    desk.Settle();
    const ScreenRect messages = layout::MessagesArea(desk, main);
    int said = DarkPixels(desk.Grab(), messages);
    for (int round = 0; round < 6; ++round) {
        const SpecialFile::Kind kind = round % 2 ? SpecialFile::DeviceLink : SpecialFile::Fifo;
        const std::string path = desk.Folder() + "special" + std::to_string(round) + ".fup";
        if (!MakeSpecialFile(kind, path))
            continue;
        SCOPED_TRACE(round);
        const std::string before = DescribeFile(path);
        desk.Key("ctrl+n");
        ASSERT_EQ(layout::ReplaceInSaveDialog(desk, main, path), "");
        EXPECT_TRUE(desk.WaitFor([&] { return DarkPixels(desk.Grab(), messages) > said; })) << "nothing was said";
        desk.Settle();
        said = DarkPixels(desk.Shot("refused-" + std::to_string(round)), messages);
        EXPECT_EQ(DescribeFile(path), before);
    }
    desk.Key("ctrl+n");
    const XWindow again = desk.WaitOtherWindow({ main });
    EXPECT_NE(again, 0u) << "the program no longer answers";
    desk.Key("Escape");
    EXPECT_TRUE(desk.VexalRunning());
}

// The package SubPkg, whose unit file is missing so that it did not load
// whole, the package Good, and the class A: the browser's rows 0 to 2.
const char* const kIncompleteAndWholePackage = "<Package Name=\"SubPkg\" File=\"Sub.uml\" GUID=\"P1\"/>\r\n"
                                               "<Package Name=\"Good\" GUID=\"P2\"/>\r\n"
                                               "<Class Name=\"A\" GUID=\"C1\"/>\r\n";

// A dragged onto SubPkg with the real mouse: the browser takes no drop, as
// no file would hold A there, and A keeps its row. Dragged onto Good, it
// moves, and Save All writes it inside Good.
TEST(BrowserDrop, RefusesAPackageWhoseUnitDidNotLoadWhole)
{
    DesktopSession desk;
    const XWindow main = desk.OpenVexal(desk.MakeProject("Sample", kIncompleteAndWholePackage), Placement::AsOpened);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    const ScreenRect rowOfA = RowLabel(desk, main, 2);
    const auto shotOfA = [&] { return desk.Grab().copy(rowOfA.x, rowOfA.y, rowOfA.width, rowOfA.height); };
    // A as its row shows it selected; a drag starts from another selection,
    // so that its press shows.
    desk.Click(desk.InClient(main, layout::ElementRow(2)));
    desk.Settle();
    const QImage selected = shotOfA();
    const auto selectGood = [&] {
        desk.Click(desk.InClient(main, layout::ElementRow(1)));
        desk.Settle();
    };
    selectGood();
    ASSERT_TRUE(layout::DragRow(desk, main, 2, desk.InClient(main, layout::ElementRow(0))));
    desk.Settle();
    desk.Shot("onto-subpkg");
    EXPECT_EQ(shotOfA(), selected) << "A left its row for a package no file would hold it in";

    selectGood();
    ASSERT_TRUE(layout::DragRow(desk, main, 2, desk.InClient(main, layout::ElementRow(1))));
    ASSERT_TRUE(desk.WaitFor([&] { return shotOfA() != selected; })) << "the drop onto Good did not move A";
    desk.Shot("onto-good");
    const std::string saved = layout::SaveAllAndWait(desk, "Sample/Sample.uml");
    ASSERT_FALSE(saved.empty()) << "Save All wrote nothing";
    const size_t good = saved.find("Name=\"Good\""), a = saved.find("Name=\"A\"");
    ASSERT_NE(a, std::string::npos) << saved;
    EXPECT_LT(good, a) << saved;
    EXPECT_LT(a, saved.find("</Package>", good)) << saved;
    EXPECT_TRUE(Holds(saved, "Name=\"SubPkg\" File=\"Sub.uml\"")) << saved;
}

} // namespace
