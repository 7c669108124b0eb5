// Write-backs onto a model that moved on, with the real keys and mouse: a
// move's paste gives a stereotype's rows only to an element that still
// carries it and says of the others why, an Undo after a script takes back
// the script's run, and the open page shows a moved class's box and line as
// soon as the paste gives them back.
#include "DesktopLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using layout::Holds;

// Customer's association runs to Order; the page shows both with the line.
// The rows under "Model": Customer, Order, Pkg and D.
const char* const kShownPage = "<Class Name=\"Customer\" GUID=\"G1\">\r\n"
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

// Grp holds the stereotype St, with the tag "tag", and the class X; St2 has
// the tag "tag2"; E carries St with a value. The rows under "Model": Grp,
// St2, E and Pkg.
const char* const kCarried = "<Package Name=\"Grp\" GUID=\"GG\">\r\n"
                             "<Stereotype Name=\"St\" GUID=\"GS1\" Use=\"Class\">\r\n"
                             "<Attribute Name=\"tag\" GUID=\"GT1\"/>\r\n"
                             "</Stereotype>\r\n"
                             "<Class Name=\"X\" GUID=\"GX\"/>\r\n"
                             "</Package>\r\n"
                             "<Stereotype Name=\"St2\" GUID=\"GS2\" Use=\"Class\">\r\n"
                             "<Attribute Name=\"tag2\" GUID=\"GT2\"/>\r\n"
                             "</Stereotype>\r\n"
                             "<Class Name=\"E\" GUID=\"GE\" Stereotype=\"GS1\">\r\n"
                             "<Stereo SSGUID=\"GT1\" Value=\"eval\"/>\r\n"
                             "</Class>\r\n"
                             "<Package Name=\"Pkg\" GUID=\"GP\"/>\r\n";

} // namespace

// D open on P1; Order cut with Ctrl+X, which takes its box and the line off
// the page, and pasted on Pkg with Ctrl+V: the page shows both again at
// once, without being opened anew.
TEST(WriteBack, TheOpenPageShowsAMovedClassesBoxAndLineAtOnce)
{
    DesktopSession desk;
    const XWindow main = desk.OpenVexal(desk.MakeProject("Shown", kShownPage), Placement::AsOpened);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    ScreenPoint customer;
    ASSERT_TRUE(layout::OpenDiagramRow(desk, main, 3, &customer)) << "D shows no box";
    desk.Settle();
    // Order's box lies some 380 pixels right of Customer's, the line between.
    const ScreenRect orderArea{ customer.x + 240, customer.y - 30, 400, 150 };
    const ScreenRect lineArea{ customer.x + 235, customer.y, 130, 120 };
    ScreenPoint order;
    const QImage shown = desk.Shot("open");
    ASSERT_TRUE(FindColour(shown, orderArea, layout::kSymbolFill, &order)) << "Order's box is not drawn";
    const int lineInk = DarkPixels(shown, lineArea);
    ASSERT_GT(lineInk, 20) << "the line is not drawn";

    desk.Click(desk.InClient(main, layout::ElementRow(1)));
    desk.Settle();
    const QImage before = desk.Grab();
    desk.Key("ctrl+x");
    ASSERT_TRUE(layout::RowChanges(desk, main, 1, before)) << "Cut left the row";
    ASSERT_TRUE(desk.WaitFor([&] { return !FindColour(desk.Grab(), orderArea, layout::kSymbolFill, &order); }))
        << "Cut left Order's box on the page";
    desk.Settle();
    desk.Shot("cut");
    // Customer, Pkg and D.
    desk.Click(desk.InClient(main, layout::ElementRow(1)));
    desk.Settle();
    desk.Key("ctrl+v");
    EXPECT_TRUE(desk.WaitFor([&] { return FindColour(desk.Grab(), orderArea, layout::kSymbolFill, &order); }))
        << "the page does not show Order's box";
    desk.Settle();
    const QImage pasted = desk.Shot("pasted");
    EXPECT_GE(DarkPixels(pasted, lineArea), lineInk) << "the page does not show the line";
    EXPECT_EQ(DarkPixels(pasted, layout::MessagesArea(desk, main)), 0) << "something was reported";
}

// B renamed B1 with F2, then a Tools script gives B1 the stereotype St2,
// which Save All writes; Ctrl+Z takes back the script's run: Save All
// writes B1 without St2, and a new start loads it with nothing reported.
TEST(WriteBack, AnUndoAfterAScriptTakesBackTheScriptsRun)
{
    DesktopSession desk;
    desk.WriteFile("Script/menu_stereotype.js", "var d = new Database();\n"
                                                "d.queryModel(\"Name='B1'\");\n"
                                                "d.setColumn('Stereotype', 'GS2');\n"
                                                "print(d.updateModel('Class', d.getColumn('ID')));\n"
                                                "new Application().refreshModelTree();\n");
    const std::string project =
        desk.MakeProject("Undone", "<Class Name=\"B\" GUID=\"GB\"/>\r\n"
                                   "<Stereotype Name=\"St2\" GUID=\"GS2\" Use=\"Class\">\r\n"
                                   "<Attribute Name=\"tag2\" GUID=\"GT2\"/>\r\n"
                                   "</Stereotype>\r\n");
    XWindow main = desk.OpenVexal(project, Placement::AsOpened);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    const ScreenPoint b = desk.InClient(main, layout::ElementRow(0));
    desk.Click(b);
    desk.Settle();
    const QImage named = desk.Grab();
    layout::RenameWithF2(desk, "B1");
    ASSERT_TRUE(layout::RowChanges(desk, main, 0, named)) << "F2 did not rename B";
    desk.Settle();
    ASSERT_TRUE(layout::ChooseLastToolsItem(desk));
    ASSERT_TRUE(desk.WaitFor([&] { return desk.Popups().empty(); }));
    desk.Settle();
    desk.Shot("script-ran");
    const std::string written = layout::SaveAllAndWait(desk, "Undone/Undone.uml");
    ASSERT_TRUE(Holds(written, "<Class Name=\"B1\" Stereotype=\"GS2\" GUID=\"GB\"/>")) << written;
    // A click on the selected row would start a rename: St2's row first.
    desk.Click(desk.InClient(main, layout::ElementRow(1)));
    desk.Settle();
    desk.Click(b);
    desk.Settle();
    desk.Key("ctrl+z");
    desk.Settle();
    desk.Shot("undone");

    const std::string saved = layout::SaveAllAndWait(desk, "Undone/Undone.uml");
    ASSERT_FALSE(saved.empty()) << "Save All wrote nothing";
    EXPECT_TRUE(Holds(saved, "<Class Name=\"B1\" GUID=\"GB\"/>")) << saved;
    EXPECT_FALSE(Holds(saved, "Stereotype=\"GS2\"")) << saved;
    EXPECT_FALSE(Holds(saved, "<Stereo ")) << saved;

    layout::ChooseExit(desk);
    ASSERT_TRUE(desk.WaitFor([&] { return !desk.VexalRunning(); })) << "Exit asked about unsaved changes";
    main = desk.OpenVexal(project, Placement::AsOpened);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    desk.Settle();
    EXPECT_EQ(DarkPixels(desk.Shot("started-again"), layout::MessagesArea(desk, main)), 0)
        << "a load failure is reported";
    EXPECT_EQ(desk.ReadFile("Undone/Undone.uml"), saved);
}

// Grp, holding X and St, is cut with Ctrl+X; in the property pane E, which
// carried St, is given St2 and its tag the value "v2new", then renamed E2
// with F2. Ctrl+V on Pkg moves Grp back, and the one line in the Messages
// pane names St on E2 and why it stayed off. Delete on St deletes it: E2
// keeps St2 with its value, and Save All writes no value of St for it.
TEST(WriteBack, AMovedStereotypeLeavesAnElementGivenAnotherOneMeanwhileAlone)
{
    DesktopSession desk;
    const XWindow main = desk.OpenVexal(desk.MakeProject("Carried", kCarried), Placement::AsOpened);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    desk.Click(desk.InClient(main, layout::ElementRow(0)));
    desk.Settle();
    const QImage before = desk.Grab();
    desk.Key("ctrl+x");
    ASSERT_TRUE(layout::RowChanges(desk, main, 0, before)) << "Cut left the row";
    desk.Settle();

    // St2, E and Pkg. The pane's rows: Name, Type, Stereotype and below it,
    // once the pane shows St2, the row of its tag.
    desk.Click(desk.InClient(main, layout::ElementRow(1)));
    ASSERT_TRUE(layout::FocusPropertyPane(desk, main)) << "the pane shows no rows";
    for (const char* key : { "Home", "Down", "Down", "Down", "Return", "Down" }) {
        desk.Key(key);
        desk.Settle();
    }
    desk.Shot("st2-chosen");
    desk.Click(desk.InClient(main, layout::ElementRow(0)));
    desk.Settle();
    desk.Click(desk.InClient(main, layout::ElementRow(1)));
    desk.Settle();
    const ScreenRect client = desk.ClientRect(main);
    desk.Click({ client.Right() - layout::kBaseCategoryFromRight + 30, client.y + layout::kBaseCategoryY + 3 * 21 });
    desk.Settle();
    desk.Shot("stereotype-row");
    for (const char* key : { "Right", "Down", "Return", "End", "shift+Home" }) {
        desk.Key(key);
        desk.Settle();
    }
    desk.Type("v2new");
    desk.Key("Return");
    desk.Settle();
    desk.Shot("value-typed");
    desk.Click(desk.InClient(main, layout::ElementRow(0)));
    desk.Settle();
    desk.Click(desk.InClient(main, layout::ElementRow(1)));
    desk.Settle();
    const QImage named = desk.Grab();
    layout::RenameWithF2(desk, "E2");
    ASSERT_TRUE(layout::RowChanges(desk, main, 1, named)) << "F2 did not rename E";
    desk.Settle();

    desk.Click(desk.InClient(main, layout::ElementRow(2)));
    desk.Settle();
    desk.Key("ctrl+v");
    desk.Settle();
    desk.Shot("paste-reported");
    // The Messages pane's lines, copied with its own keys.
    const ScreenRect messages = layout::MessagesArea(desk, main);
    desk.Click({ messages.x + 40, messages.y + 6 });
    desk.Settle();
    desk.Key("ctrl+a");
    desk.Key("ctrl+c");
    std::string reported;
    EXPECT_TRUE(desk.WaitFor([&] { return !(reported = desk.ClipboardText()).empty(); })) << "Messages copied nothing";
    EXPECT_EQ(reported, "1 applied stereotype could not follow the cut elements: an element given another stereotype "
                        "meanwhile keeps that one and its values (\"St\" on \"E2\")\r\n");
    // Pkg, then Grp under it, then St and X under Grp.
    for (const auto& [box, below] : { std::pair<ScreenPoint, int>{ layout::ElementExpandBox(2), 3 }, { layout::ElementExpandBox(3, 1), 4 } }) {
        const QImage closed = desk.Grab();
        desk.Click(desk.InClient(main, box));
        ASSERT_TRUE(layout::RowChanges(desk, main, below, closed)) << "a row did not open";
        desk.Settle();
    }
    desk.Shot("pasted");
    desk.Click(desk.InClient(main, layout::ElementRow(4, 2)));
    desk.Settle();
    const QImage shown = desk.Grab();
    desk.Key("Delete");
    ASSERT_TRUE(layout::RowChanges(desk, main, 4, shown)) << "Delete left St";
    desk.Settle();
    desk.Shot("st-deleted");

    const std::string saved = layout::SaveAllAndWait(desk, "Carried/Carried.uml");
    ASSERT_FALSE(saved.empty()) << "Save All wrote nothing";
    EXPECT_TRUE(Holds(saved, "<Class Name=\"E2\" Stereotype=\"GS2\" GUID=\"GE\">\r\n"
                             "<Stereo SSGUID=\"GT2\" Value=\"v2new\"/>\r\n</Class>"))
        << saved;
    EXPECT_FALSE(Holds(saved, "GT1")) << saved;
    EXPECT_FALSE(Holds(saved, "GS1")) << saved;
}
