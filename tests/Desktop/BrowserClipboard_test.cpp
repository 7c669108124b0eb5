// Cut and Paste in the model browser with the real keys move what an
// element owns: a class with its members, a package with classes, an
// association and a diagram showing them, and a package that was a unit of
// its own. Save All writes it all, Exit asks nothing, and a new start shows
// it again with nothing reported. A moved class keeps what referenced it,
// and Copy takes read-only rows as writable copies.
#include "DesktopLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using layout::Holds;

const std::string kUnit = "Moves/Moves.uml";

const char* const kElements = "<Class Name=\"Alpha\" GUID=\"G11\">\r\n"
                              "<Attribute Name=\"a1\" GUID=\"G14\"/>\r\n"
                              "<Operation Name=\"op1\" GUID=\"G15\"/>\r\n"
                              "</Class>\r\n"
                              "<Package Name=\"Holder\" GUID=\"G30\">\r\n"
                              "<Class Name=\"Left\" GUID=\"G31\">\r\n"
                              "<Association Name=\"to\" GUID=\"G33\" Use=\"G32\"/>\r\n"
                              "</Class>\r\n"
                              "<Class Name=\"Right\" GUID=\"G32\"/>\r\n"
                              "<Classdiagram Name=\"D\" GUID=\"G6\">\r\n"
                              "<Page Name=\"P1\" GUID=\"G7\">\r\n"
                              "<Class sid=\"S1\" mid=\"G31\" area=\"7D0,7D0,1F40,1770\" text=\"Left\"/>\r\n"
                              "<Class sid=\"S2\" mid=\"G32\" area=\"2EE0,7D0,3A98,1770\" text=\"Right\"/>\r\n"
                              "<Association sid=\"S3\" mid=\"G33\" src=\"S1\" dest=\"S2\" "
                              "area=\"1F40,FA0,2EE0,FA0\"/>\r\n"
                              "</Page>\r\n"
                              "</Classdiagram>\r\n"
                              "</Package>\r\n"
                              "<Package Name=\"Sub\" GUID=\"G20\" File=\"sub.uml\"/>\r\n"
                              "<Package Name=\"Pkg\" GUID=\"G10\"/>\r\n";

const char* const kSubUnit = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                             "<uml version=\"UML2.0\" tool=\"Vexal 1.10.00\">\r\n"
                             "<Class Name=\"Inner\" GUID=\"G21\">\r\n"
                             "<Attribute Name=\"i1\" GUID=\"G22\"/>\r\n"
                             "</Class>\r\n"
                             "</uml>\r\n";

// Customer's attribute and association are typed by Order; the page shows
// the association. The rows under "Model": Customer, Order, Pkg and D.
const char* const kTyped = "<Class Name=\"Customer\" GUID=\"G1\">\r\n"
                           "<Attribute Name=\"order\" GUID=\"G2\" Use=\"G4\"/>\r\n"
                           "<Association Name=\"places\" GUID=\"G3\" Use=\"G4\"/>\r\n"
                           "</Class>\r\n"
                           "<Class Name=\"Order\" GUID=\"G4\"/>\r\n"
                           "<Package Name=\"Pkg\" GUID=\"G10\"/>\r\n"
                           "<Classdiagram Name=\"D\" GUID=\"G6\">\r\n"
                           "<Page Name=\"P1\" GUID=\"G7\">\r\n"
                           "<Class sid=\"S1\" mid=\"G1\" area=\"7D0,7D0,1F40,1770\" text=\"Customer\"/>\r\n"
                           "<Class sid=\"S2\" mid=\"G4\" area=\"2EE0,7D0,3A98,1770\" text=\"Order\"/>\r\n"
                           "<Association sid=\"S3\" mid=\"G3\" src=\"S1\" dest=\"S2\" "
                           "area=\"1F40,FA0,2EE0,FA0\"/>\r\n"
                           "</Page>\r\n"
                           "</Classdiagram>\r\n";

// A project whose model holds Pkg and Sub, a unit that did not load whole
// (a tag names no metaclass), and whose library lib.uml holds Shelf. The
// rows under the root: Model with Pkg and Sub, then Library with lib.
const char* const kRescueElements = "<Package Name=\"Pkg\" GUID=\"G10\"/>\r\n"
                                    "<Package Name=\"Sub\" GUID=\"G20\" File=\"sub.uml\"/>\r\n";
const std::string kHeader = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
const std::string kRescueProject = kHeader + "<Settings/>\r\n<Project tool=\"Vexal 1.10.00\">\r\n"
                                             "<Model file=\"Rescue.uml\"/>\r\n<Library file=\"lib.uml\"/>\r\n"
                                             "</Project>\r\n";
const std::string kDamagedSub = kHeader + "<uml version=\"UML2.0\" tool=\"Vexal 1.10.00\">\r\n"
                                          "<Class Name=\"Inner\" GUID=\"G21\"/>\r\n<Gadget/>\r\n</uml>\r\n";
const std::string kLibrary = kHeader + "<uml version=\"UML2.0\" tool=\"Vexal 1.10.00\">\r\n"
                                       "<Class Name=\"Shelf\" GUID=\"G50\"/>\r\n</uml>\r\n";

} // namespace

// Alpha, Holder and Sub each cut with Ctrl+X and pasted on Pkg with Ctrl+V;
// Pkg stays the last row, so the rows above it hold still.
TEST(BrowserClipboard, CutAndPasteMoveWhatAnElementOwnsThroughSaveAllAndANewStart)
{
    DesktopSession desk;
    const std::string project = desk.MakeProject("Moves", kElements);
    desk.WriteFile("Moves/sub.uml", kSubUnit);
    desk.StartVexal(project);
    XWindow main = desk.MainWindow();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    for (int pkgRow : { 3, 2, 1 }) {
        SCOPED_TRACE(pkgRow);
        desk.Click(desk.InClient(main, layout::ElementRow(0)));
        desk.Settle();
        const QImage before = desk.Grab();
        desk.Key("ctrl+x");
        ASSERT_TRUE(layout::RowChanges(desk, main, 0, before)) << "Cut left the row";
        desk.Settle();
        desk.Click(desk.InClient(main, layout::ElementRow(pkgRow - 1)));
        desk.Settle();
        desk.Key("ctrl+v");
        desk.Settle();
    }
    desk.Click(desk.InClient(main, layout::ElementExpandBox(0)));
    desk.Settle();
    desk.Shot("pasted");

    const std::string saved = layout::SaveAllAndWait(desk, kUnit);
    ASSERT_FALSE(saved.empty()) << "Save All wrote nothing";
    for (const char* part : { "Name=\"a1\"", "Name=\"op1\"", "Name=\"Left\"", "Name=\"to\"", "Name=\"Right\"",
                              "Name=\"P1\"", "Name=\"Inner\"", "Name=\"i1\"" })
        EXPECT_TRUE(Holds(saved, part)) << part << " is gone:\n" << saved;
    EXPECT_FALSE(Holds(saved, "sub.uml")) << "the pasted package is no unit of its own";
    for (const char* guid : { "G11", "G14", "G30", "G31", "G32", "G33", "G20", "G21" })
        EXPECT_TRUE(Holds(saved, std::string("GUID=\"") + guid + "\"")) << guid << ": a move keeps the GUIDs";

    layout::ChooseExit(desk);
    ASSERT_TRUE(desk.WaitFor([&] { return !desk.VexalRunning(); })) << "Exit asked about unsaved changes";
    desk.StartVexal(project);
    main = desk.MainWindow();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    // Pkg, then Alpha, Holder and Sub under it; Holder's Left, Right and D.
    desk.Click(desk.InClient(main, layout::ElementExpandBox(0)));
    desk.Settle();
    desk.Click(desk.InClient(main, layout::ElementExpandBox(2, 1)));
    desk.Settle();
    ScreenPoint box;
    const ScreenRect client = desk.ClientRect(main);
    desk.DoubleClick(desk.InClient(main, layout::ElementRow(5, 2)));
    EXPECT_TRUE(desk.WaitFor([&] { return FindColour(desk.Grab(), client, layout::kSymbolFill, &box); }))
        << "the pasted diagram shows no box";
    desk.Settle();
    const QImage shot = desk.Shot("reopened");
    EXPECT_GT(DarkPixels(shot, { box.x, box.y, 150, 25 }), 10) << "the box shows no name";
    EXPECT_EQ(DarkPixels(shot, layout::MessagesArea(desk, main)), 0) << "a load failure is reported";
}

// Order cut with Ctrl+X and pasted on Pkg with Ctrl+V is the same class:
// Customer's attribute and association still use it in the saved unit, and
// a new start loads it whole.
TEST(BrowserClipboard, CutAndPasteOfAClassKeepWhatReferencesItThroughSaveAllAndANewStart)
{
    DesktopSession desk;
    const std::string project = desk.MakeProject("Typed", kTyped);
    desk.StartVexal(project);
    XWindow main = desk.MainWindow();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    desk.Click(desk.InClient(main, layout::ElementRow(1)));
    desk.Settle();
    const QImage before = desk.Grab();
    desk.Key("ctrl+x");
    ASSERT_TRUE(layout::RowChanges(desk, main, 1, before)) << "Cut left the row";
    desk.Settle();
    desk.Click(desk.InClient(main, layout::ElementRow(1)));
    desk.Settle();
    desk.Key("ctrl+v");
    desk.Settle();
    desk.Click(desk.InClient(main, layout::ElementExpandBox(1)));
    desk.Settle();
    desk.Shot("moved");

    const std::string saved = layout::SaveAllAndWait(desk, "Typed/Typed.uml");
    ASSERT_FALSE(saved.empty()) << "Save All wrote nothing";
    EXPECT_TRUE(Holds(saved, "<Package Name=\"Pkg\" GUID=\"G10\">\r\n<Class Name=\"Order\" GUID=\"G4\""))
        << saved;
    EXPECT_TRUE(Holds(saved, "<Attribute Name=\"order\" GUID=\"G2\" Use=\"G4\"")) << saved;
    EXPECT_TRUE(Holds(saved, "<Association Name=\"places\" GUID=\"G3\" Use=\"G4\"")) << saved;
    EXPECT_EQ(DarkPixels(desk.Grab(), layout::MessagesArea(desk, main)), 0) << "something was reported";

    layout::ChooseExit(desk);
    ASSERT_TRUE(desk.WaitFor([&] { return !desk.VexalRunning(); })) << "Exit asked about unsaved changes";
    desk.StartVexal(project);
    main = desk.MainWindow();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    const QImage collapsed = desk.Grab();
    desk.Click(desk.InClient(main, layout::ElementExpandBox(1)));
    EXPECT_TRUE(layout::RowChanges(desk, main, 2, collapsed)) << "Pkg shows no Order";
    desk.Settle();
    const QImage shot = desk.Shot("reopened");
    EXPECT_EQ(DarkPixels(shot, layout::MessagesArea(desk, main)), 0) << "a load failure is reported";
    EXPECT_EQ(desk.ReadFile("Typed/Typed.uml"), saved);
}

// Shelf of a library and Inner of a unit that did not load whole are
// read-only; each copied with Ctrl+C and pasted on Pkg with Ctrl+V is a
// writable class of the model: F2 renames it and Save All writes it with a
// GUID of its own, leaving the library and the damaged unit as they were.
TEST(BrowserClipboard, CopyAndPasteOfReadOnlyClassesMakeWritableCopies)
{
    DesktopSession desk;
    desk.MakeProject("Rescue", kRescueElements);
    desk.WriteFile("Rescue/Rescue.fup", kRescueProject);
    desk.WriteFile("Rescue/sub.uml", kDamagedSub);
    desk.WriteFile("Rescue/lib.uml", kLibrary);
    desk.StartVexal(desk.Folder() + "Rescue/Rescue.fup");
    const XWindow main = desk.MainWindow();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    // Clicks the expand box and waits for the row below to change.
    auto expand = [&](ScreenPoint box, int below) {
        const QImage closed = desk.Grab();
        desk.Click(desk.InClient(main, box));
        const bool changed = layout::RowChanges(desk, main, below, closed);
        desk.Settle();
        return changed;
    };
    // Copies the row at the label and pastes it on Pkg, the first row.
    auto copyOntoPkg = [&](ScreenPoint label) {
        for (const auto& [at, keys] : { std::pair<ScreenPoint, const char*>{ label, "ctrl+c" }, { layout::ElementRow(0), "ctrl+v" } }) {
            desk.Click(desk.InClient(main, at));
            desk.Settle();
            desk.Key(keys);
            desk.Settle();
        }
    };
    // "Library" below Model's two rows, then its library lib and lib's Shelf.
    ASSERT_TRUE(expand({ layout::kModelExpandBox.x, layout::ElementRow(2).y }, 3)) << "Library shows no library";
    ASSERT_TRUE(expand(layout::ElementExpandBox(3), 4)) << "lib shows no class";
    copyOntoPkg(layout::ElementRow(4, 1));
    ASSERT_TRUE(expand(layout::ElementExpandBox(1), 2)) << "Sub shows no class";
    copyOntoPkg(layout::ElementRow(2, 1));
    ASSERT_TRUE(expand(layout::ElementExpandBox(0), 1)) << "Pkg holds no copy";
    for (const auto& [row, name] : { std::pair<int, const char*>{ 1, "Copied" }, { 2, "Rescued" } }) {
        desk.Click(desk.InClient(main, layout::ElementRow(row, 1)));
        desk.Settle();
        desk.Key("F2");
        desk.Settle();
        desk.Key("shift+Home");
        desk.Type(name);
        desk.Key("Return");
        desk.Settle();
    }
    desk.Shot("renamed");

    const std::string saved = layout::SaveAllAndWait(desk, "Rescue/Rescue.uml");
    ASSERT_FALSE(saved.empty()) << "Save All wrote nothing";
    EXPECT_TRUE(Holds(saved, "<Package Name=\"Pkg\" GUID=\"G10\">\r\n<Class Name=\"Copied\" GUID=\"")) << saved;
    EXPECT_TRUE(Holds(saved, "<Class Name=\"Rescued\" GUID=\"")) << saved;
    EXPECT_FALSE(Holds(saved, "\"G50\"")) << "the copy has the library class's GUID";
    EXPECT_FALSE(Holds(saved, "\"G21\"")) << "the copy has the damaged unit's GUID";
    EXPECT_EQ(desk.ReadFile("Rescue/lib.uml"), kLibrary);
    EXPECT_EQ(desk.ReadFile("Rescue/sub.uml"), kDamagedSub);
}

namespace {

// Order is shown on both pages of D; on P1 Customer's association,
// dependency and realization are drawn to it. The rows under "Model":
// Customer, Order, Pkg and D.
const char* const kShown = "<Class Name=\"Customer\" GUID=\"G1\">\r\n"
                           "<Association Name=\"places\" GUID=\"G3\" Use=\"G4\"/>\r\n"
                           "<Dependency Name=\"needs\" GUID=\"G5\" Use=\"G4\"/>\r\n"
                           "<Realization Name=\"is\" GUID=\"G8\" Use=\"G4\"/>\r\n"
                           "</Class>\r\n"
                           "<Class Name=\"Order\" GUID=\"G4\"/>\r\n"
                           "<Package Name=\"Pkg\" GUID=\"G10\"/>\r\n"
                           "<Classdiagram Name=\"D\" GUID=\"G6\">\r\n"
                           "<Page Name=\"P1\" GUID=\"G7\">\r\n"
                           "<Class sid=\"S1\" mid=\"G1\" area=\"7D0,7D0,1F40,1770\" text=\"Customer\"/>\r\n"
                           "<Class sid=\"S2\" mid=\"G4\" area=\"2EE0,7D0,3A98,1770\" text=\"Order\"/>\r\n"
                           "<Association sid=\"S3\" mid=\"G3\" src=\"S1\" dest=\"S2\" area=\"1F40,BB8,2EE0,BB8\"/>\r\n"
                           "<Dependency sid=\"S4\" mid=\"G5\" src=\"S1\" dest=\"S2\" area=\"1F40,FA0,2EE0,FA0\"/>\r\n"
                           "<Realization sid=\"S5\" mid=\"G8\" src=\"S1\" dest=\"S2\" area=\"1F40,1388,2EE0,1388\"/>\r\n"
                           "</Page>\r\n"
                           "<Page Name=\"P2\" GUID=\"G9\">\r\n"
                           "<Class sid=\"S6\" mid=\"G4\" area=\"7D0,7D0,1F40,1770\" text=\"Order\"/>\r\n"
                           "</Page>\r\n"
                           "</Classdiagram>\r\n";

// Entity, a stereotype with the tag "table", is applied to Left and Right
// with a value each. The rows under "Model": Entity, Left, Right and Pkg.
const char* const kApplied = "<Stereotype Name=\"Entity\" GUID=\"G34\" Use=\"Class\">\r\n"
                             "<Attribute Name=\"table\" GUID=\"G35\"/>\r\n"
                             "</Stereotype>\r\n"
                             "<Class Name=\"Left\" GUID=\"G31\" Stereotype=\"G34\">\r\n"
                             "<Stereo SSGUID=\"G35\" Value=\"LEFT\"/>\r\n"
                             "</Class>\r\n"
                             "<Class Name=\"Right\" GUID=\"G32\" Stereotype=\"G34\">\r\n"
                             "<Stereo SSGUID=\"G35\" Value=\"RIGHT\"/>\r\n"
                             "</Class>\r\n"
                             "<Package Name=\"Pkg\" GUID=\"G10\"/>\r\n";

// Cuts the row with Ctrl+X, waits for it to go, and pastes with Ctrl+V on
// the row at pasteRow counted after the cut.
void CutAndPaste(DesktopSession& desk, XWindow main, int cutRow, int pasteRow)
{
    desk.Click(desk.InClient(main, layout::ElementRow(cutRow)));
    desk.Settle();
    const QImage before = desk.Grab();
    desk.Key("ctrl+x");
    ASSERT_TRUE(layout::RowChanges(desk, main, cutRow, before)) << "Cut left the row";
    desk.Settle();
    desk.Click(desk.InClient(main, layout::ElementRow(pasteRow)));
    desk.Settle();
    desk.Key("ctrl+v");
    desk.Settle();
}

// Starts the program on a project of the elements named after it, moves the
// row at cutRow by Cut and Paste onto the row at pasteRow, saves, ends the
// program with File > Exit and starts it again, waiting for the model's
// rows; what Save All wrote, empty when nothing.
std::string MoveSaveAndStartAgain(DesktopSession& desk, XWindow& main, const std::string& name,
                                  const char* elements, int cutRow, int pasteRow)
{
    const std::string project = desk.MakeProject(name, elements);
    desk.StartVexal(project);
    main = desk.MainWindow();
    if (main == 0u || !layout::ShowModelElements(desk, main))
        return "";
    CutAndPaste(desk, main, cutRow, pasteRow);
    desk.Shot("moved");
    const std::string saved = layout::SaveAllAndWait(desk, name + "/" + name + ".uml");
    EXPECT_EQ(DarkPixels(desk.Grab(), layout::MessagesArea(desk, main)), 0) << "something was reported";
    layout::ChooseExit(desk);
    EXPECT_TRUE(desk.WaitFor([&] { return !desk.VexalRunning(); })) << "Exit asked about unsaved changes";
    desk.StartVexal(project);
    main = desk.MainWindow();
    EXPECT_TRUE(main != 0u && layout::ShowModelElements(desk, main));
    return saved;
}

} // namespace

// Order, shown on two pages and at the end of three lines, is cut with
// Ctrl+X and pasted on Pkg with Ctrl+V: both boxes and all three lines are
// still there, in the saved unit and after a new start, with nothing said.
TEST(BrowserClipboard, AClassMovedByCutAndPasteKeepsItsBoxesAndLinesOnEveryPage)
{
    DesktopSession desk;
    XWindow main = 0;
    const std::string saved = MoveSaveAndStartAgain(desk, main, "Shown", kShown, 1, 1);
    ASSERT_FALSE(saved.empty()) << "Save All wrote nothing";
    EXPECT_TRUE(Holds(saved, "<Package Name=\"Pkg\" GUID=\"G10\">\r\n<Class Name=\"Order\" GUID=\"G4\"")) << saved;
    for (const char* symbol : { "<Class sid=\"S2\" mid=\"G4\"", "<Class sid=\"S6\" mid=\"G4\"",
                                "<Association sid=\"S3\" mid=\"G3\" area=\"1F40,BB8,2EE0,BB8\" src=\"S1\" dest=\"S2\"",
                                "<Dependency sid=\"S4\" mid=\"G5\" area=\"1F40,FA0,2EE0,FA0\" src=\"S1\" dest=\"S2\"",
                                "<Realization sid=\"S5\" mid=\"G8\" area=\"1F40,1388,2EE0,1388\" src=\"S1\" dest=\"S2\"" })
        EXPECT_TRUE(Holds(saved, symbol)) << symbol << " is gone:\n" << saved;
    // Customer, Pkg and D: the diagram opens on P1 with its boxes.
    ScreenPoint box;
    ASSERT_TRUE(layout::OpenDiagramRow(desk, main, 2, &box)) << "D shows no box";
    desk.Settle();
    const QImage shot = desk.Shot("reopened");
    EXPECT_EQ(DarkPixels(shot, layout::MessagesArea(desk, main)), 0) << "a load failure is reported";
    EXPECT_EQ(desk.ReadFile("Shown/Shown.uml"), saved);
    // Customer's box lies at the left; the three lines run to Order's box
    // about 380 pixels to its right.
    ScreenPoint order;
    EXPECT_TRUE(FindColour(shot, { box.x + 240, box.y - 30, 400, 150 }, layout::kSymbolFill, &order))
        << "Order's box is gone";
    EXPECT_GT(DarkPixels(shot, { box.x + 235, box.y, 130, 120 }), 60) << "the lines are gone";
}

// Entity, applied to Left and Right with a value each, is cut with Ctrl+X
// and pasted on Pkg with Ctrl+V: both classes still carry it with their
// values, in the saved unit and after a new start.
TEST(BrowserClipboard, AStereotypeMovedByCutAndPasteStaysAppliedWithItsValues)
{
    DesktopSession desk;
    XWindow main = 0;
    const std::string saved = MoveSaveAndStartAgain(desk, main, "Applied", kApplied, 0, 2);
    ASSERT_FALSE(saved.empty()) << "Save All wrote nothing";
    for (const char* part : { "<Package Name=\"Pkg\" GUID=\"G10\">\r\n<Stereotype Name=\"Entity\" GUID=\"G34\"",
                              "<Class Name=\"Left\" Stereotype=\"G34\" GUID=\"G31\">\r\n<Stereo SSGUID=\"G35\" Value=\"LEFT\"/>",
                              "<Class Name=\"Right\" Stereotype=\"G34\" GUID=\"G32\">\r\n<Stereo SSGUID=\"G35\" Value=\"RIGHT\"/>",
                            })
        EXPECT_TRUE(Holds(saved, part)) << part << " is gone:\n" << saved;
    desk.Settle();
    EXPECT_EQ(DarkPixels(desk.Shot("reopened"), layout::MessagesArea(desk, main)), 0)
        << "a load failure is reported";
    EXPECT_EQ(desk.ReadFile("Applied/Applied.uml"), saved);
}

namespace {

// Alpha's box on the class diagram CD; an actor on the use case diagram
// UD; Old, a use case diagram of a file written before, whose page holds
// Alpha's box. The rows under "Model": Alpha, CD, UD, Pkg and Old.
const char* const kPlaced = "<Class Name=\"Alpha\" GUID=\"G2\"/>\r\n"
                            "<Classdiagram Name=\"CD\" GUID=\"G5\">\r\n<Page Name=\"P1\" GUID=\"G6\">\r\n"
                            "<Class sid=\"S1\" mid=\"G2\" area=\"7D0,7D0,2710,1770\" text=\"Alpha\"/>\r\n"
                            "</Page>\r\n</Classdiagram>\r\n"
                            "<Usecasediagram Name=\"UD\" GUID=\"G7\">\r\n<Page Name=\"P2\" GUID=\"G8\">\r\n"
                            "<Actor sid=\"S4\" area=\"7D0,7D0,2710,1770\" text=\"user\"/>\r\n"
                            "</Page>\r\n</Usecasediagram>\r\n"
                            "<Package Name=\"Pkg\" GUID=\"G10\"/>\r\n"
                            "<Usecasediagram Name=\"Old\" GUID=\"G11\">\r\n<Page Name=\"P3\" GUID=\"G12\">\r\n"
                            "<Class sid=\"S9\" mid=\"G2\" area=\"7D0,7D0,2710,1770\" text=\"Alpha\"/>\r\n"
                            "</Page>\r\n</Usecasediagram>\r\n";

// The text of the saved unit between the start of the page named so and
// its end.
std::string PageText(const std::string& unit, const std::string& page)
{
    const size_t start = unit.find("<Page Name=\"" + page + "\"");
    return start == std::string::npos ? "" : unit.substr(start, unit.find("</Page>", start) - start);
}

} // namespace

// Alpha's box, copied with Ctrl+C on the class diagram, is refused by
// Ctrl+V on the use case diagram with a line in the Messages pane, so Cut
// and Paste give the use case diagram back whole. Old, whose page holds
// such a box from before, is not cut: its row stays, with a second line.
TEST(BrowserClipboard, NoCutDeletesADiagramThatNoPasteWouldTakeBack)
{
    DesktopSession desk;
    const std::string project = desk.MakeProject("Placed", kPlaced);
    desk.StartVexal(project);
    const XWindow main = desk.MainWindow();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    const ScreenRect messages = layout::MessagesArea(desk, main);

    ScreenPoint box;
    ASSERT_TRUE(layout::OpenDiagramRow(desk, main, 1, &box)) << "CD shows no box";
    desk.Settle();
    desk.Click(box);
    desk.Settle();
    desk.Key("ctrl+c");
    desk.Settle();
    desk.DoubleClick(desk.InClient(main, layout::ElementRow(2)));
    desk.Settle();
    desk.Click({ box.x, box.y + 300 });
    desk.Settle();
    desk.Key("ctrl+v");
    ASSERT_TRUE(desk.WaitFor([&] { return DarkPixels(desk.Grab(), messages) > 0; }))
        << "the refused paste says nothing";
    desk.Settle();
    const int oneLine = DarkPixels(desk.Shot("refused"), messages);

    desk.Click(desk.InClient(main, layout::ElementRow(4)));
    desk.Settle();
    desk.Key("ctrl+x");
    ASSERT_TRUE(desk.WaitFor([&] { return DarkPixels(desk.Grab(), messages) > oneLine; }))
        << "the refused cut says nothing";
    desk.Settle();

    desk.Click(desk.InClient(main, layout::ElementRow(2)));
    desk.Settle();
    const QImage before = desk.Grab();
    desk.Key("ctrl+x");
    ASSERT_TRUE(layout::RowChanges(desk, main, 2, before)) << "Cut left UD";
    desk.Settle();
    desk.Click(desk.InClient(main, layout::ElementRow(2)));
    desk.Settle();
    desk.Key("ctrl+v");
    desk.Settle();
    desk.Shot("pasted");

    const std::string saved = layout::SaveAllAndWait(desk, "Placed/Placed.uml");
    ASSERT_FALSE(saved.empty()) << "Save All wrote nothing";
    EXPECT_TRUE(Holds(saved, "<Package Name=\"Pkg\" GUID=\"G10\">\r\n<Usecasediagram Name=\"UD\" GUID=\"G7\">"))
        << saved;
    EXPECT_TRUE(Holds(PageText(saved, "P2"), "<Actor sid=\"S4\"")) << saved;
    EXPECT_FALSE(Holds(PageText(saved, "P2"), "<Class ")) << saved;
    EXPECT_TRUE(Holds(PageText(saved, "P3"), "<Class sid=\"S9\" mid=\"G2\"")) << "Old lost its box:\n" << saved;
}

// Delete on Shelf, a library's read-only class, is refused with a line in
// the Messages pane and leaves the row selected: Ctrl+C then copies it, and
// Ctrl+V on Pkg pastes a writable copy that Save All writes.
TEST(BrowserClipboard, ARefusedDeleteLeavesTheRowSelectedForCopy)
{
    DesktopSession desk;
    desk.MakeProject("Rescue", kRescueElements);
    desk.WriteFile("Rescue/Rescue.fup", kRescueProject);
    desk.WriteFile("Rescue/sub.uml", kDamagedSub);
    desk.WriteFile("Rescue/lib.uml", kLibrary);
    desk.StartVexal(desk.Folder() + "Rescue/Rescue.fup");
    const XWindow main = desk.MainWindow();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    // "Library" below Model's two rows, then its library lib and lib's Shelf.
    for (const auto& [box, below] : { std::pair<ScreenPoint, int>{ { layout::kModelExpandBox.x, layout::ElementRow(2).y }, 3 },
                                      { layout::ElementExpandBox(3), 4 } }) {
        const QImage closed = desk.Grab();
        desk.Click(desk.InClient(main, box));
        ASSERT_TRUE(layout::RowChanges(desk, main, below, closed)) << "a row did not open";
        desk.Settle();
    }
    const ScreenRect messages = layout::MessagesArea(desk, main);
    desk.Click(desk.InClient(main, layout::ElementRow(4, 1)));
    desk.Settle();
    const int loaded = DarkPixels(desk.Grab(), messages);  // the damaged unit's line
    desk.Key("Delete");
    ASSERT_TRUE(desk.WaitFor([&] { return DarkPixels(desk.Grab(), messages) > loaded; }))
        << "the refusal says nothing";
    desk.Settle();
    const int refusal = DarkPixels(desk.Shot("refused"), messages);
    desk.Key("ctrl+c");
    desk.Settle();
    desk.Click(desk.InClient(main, layout::ElementRow(0)));
    desk.Settle();
    desk.Key("ctrl+v");
    desk.Settle();
    EXPECT_EQ(DarkPixels(desk.Shot("pasted"), messages), refusal) << "Copy or Paste said something";

    const std::string saved = layout::SaveAllAndWait(desk, "Rescue/Rescue.uml");
    ASSERT_FALSE(saved.empty()) << "Save All wrote nothing";
    EXPECT_TRUE(Holds(saved, "<Package Name=\"Pkg\" GUID=\"G10\">\r\n<Class Name=\"Shelf\" GUID=\"")) << saved;
    EXPECT_EQ(desk.ReadFile("Rescue/lib.uml"), kLibrary);
}
