// Scripts run from the Tools menu of the real program: a script that never
// ends can be stopped, after which the window answers again, and what a
// script changes is saved, or asked about before the program ends.
#include "DesktopLayout.h"

#include <gtest/gtest.h>

namespace {

const char* const kOrder = "<Class Name=\"Order\" GUID=\"G1\"/>\r\n";

// How many pixels of the two pictures differ inside the rectangle.
int Changed(const QImage& a, const QImage& b, const ScreenRect& r)
{
    int changed = 0;
    for (int y = r.y; y < r.Bottom(); y += 2) {
        for (int x = r.x; x < r.Right(); x += 2)
            changed += a.pixel(x, y) != b.pixel(x, y);
    }
    return changed;
}

TEST(Scripts, ALoopingScriptIsStoppedAndTheWindowThenAnswersAClick)
{
    DesktopSession desk;
    desk.WriteFile("Script/menu_loop.js", "var n = 0;\nwhile (true) ++n;\n");
    const XWindow main = desk.OpenVexal(desk.MakeProject("Sample", kOrder), Placement::AsOpened);
    ASSERT_NE(main, 0u);
    // The middle of the window, which the Tools menu does not reach, before
    // the script starts: the question that shows there after the script's
    // few seconds changes it. Return takes its default, Yes.
    desk.Settle();
    const QImage before = desk.Grab();
    const ScreenRect client = desk.ClientRect(main);
    const ScreenRect middle{ client.x + client.width / 4, client.y + client.height / 4, client.width / 2,
                             client.height / 2 };
    layout::ChooseLastToolsItem(desk);
    ASSERT_TRUE(desk.WaitFor([&] { return Changed(before, desk.Grab(), middle) > 200; }));
    desk.Shot("question");
    desk.Key("Return");
    desk.Settle();
    desk.Click(desk.InClient(main, { 12, 8 }));
    EXPECT_TRUE(desk.WaitFor([&] { return !desk.Popups().empty(); }));
    desk.Shot("answers");
    desk.Key("Escape");
}

// Renames Order to Invoice and adds Customer beside it; run again, renames
// Invoice to Bill.
const char* const kRenameScript = "var app = new Application();\n"
                                  "var d = new Database();\n"
                                  "if (d.queryModel(\"Name='Order'\") == 1) {\n"
                                  "    d.setColumn('Name', 'Invoice');\n"
                                  "    d.updateModel('Class', d.getColumn('ID'));\n"
                                  "    d.setColumn('Name', 'Customer', 'FID', app.modelId);\n"
                                  "    d.insertModel('Class');\n"
                                  "} else if (d.queryModel(\"Name='Invoice'\") == 1) {\n"
                                  "    d.setColumn('Name', 'Bill');\n"
                                  "    d.updateModel('Class', d.getColumn('ID'));\n"
                                  "}\n"
                                  "app.refreshModelTree();\n";

TEST(Scripts, AScriptsChangesAreSavedAndAskedAboutOnExit)
{
    DesktopSession desk;
    desk.WriteFile("Script/menu_rename.js", kRenameScript);
    const XWindow main = desk.OpenVexal(desk.MakeProject("Sample", kOrder), Placement::AsOpened);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    // Order, then "Library" and "Predefined": a new element pushes the
    // latter into the row below.
    const ScreenPoint below = desk.InClient(main, layout::ElementRow(3));
    const ScreenRect belowPredefined{ below.x - 24, below.y - 6, 60, 12 };
    EXPECT_EQ(DarkPixels(desk.Grab(), belowPredefined), 0);

    layout::ChooseLastToolsItem(desk);
    EXPECT_TRUE(desk.WaitFor([&] { return DarkPixels(desk.Grab(), belowPredefined) > 10; }))
        << "the tree shows no new class";
    desk.Settle();
    desk.Shot("script-ran");
    const std::string saved = layout::SaveAllAndWait(desk, "Sample/Sample.uml");
    ASSERT_FALSE(saved.empty()) << "Save All wrote nothing";
    EXPECT_TRUE(layout::Holds(saved, "<Class Name=\"Invoice\" GUID=\"G1\""));
    EXPECT_TRUE(layout::Holds(saved, "<Class Name=\"Customer\""));
    EXPECT_FALSE(layout::Holds(saved, "Order"));

    // A further change, then File > Exit: the program asks and runs on
    // until answered; Yes saves it.
    const ScreenPoint first = desk.InClient(main, layout::ElementRow(0));
    const ScreenRect firstRow{ first.x - 4, first.y - 7, 120, 14 };
    ASSERT_TRUE(desk.WaitFor([&] { return desk.Popups().empty(); }));
    desk.Settle();
    const int invoice = layout::InkExtent(desk.Grab(), firstRow);
    layout::ChooseLastToolsItem(desk);
    EXPECT_TRUE(desk.WaitFor([&] { return layout::InkExtent(desk.Grab(), firstRow) < invoice - 10; }))
        << "Invoice was not renamed";
    desk.Settle();
    desk.Shot("script-ran-again");
    layout::ChooseExit(desk);
    const XWindow question = desk.WaitOtherWindow({ main });
    ASSERT_NE(question, 0u) << "Exit did not ask";
    desk.Settle();
    desk.Shot("exit-question");
    EXPECT_TRUE(desk.VexalRunning());
    desk.Key("Return");
    EXPECT_TRUE(desk.WaitFor([&] { return !desk.VexalRunning(); })) << "the program did not end";
    const std::string atExit = desk.ReadFile("Sample/Sample.uml");
    EXPECT_TRUE(layout::Holds(atExit, "<Class Name=\"Bill\" GUID=\"G1\""));
    EXPECT_TRUE(layout::Holds(atExit, "<Class Name=\"Customer\""));
}

// A script gives B the stereotype Entity; Entity is then deleted in the
// browser with the Delete key. Save All writes B without a stereotype, and
// after a new start the program, saving again, still names none.
TEST(Scripts, AStereotypeAScriptSetIsDroppedWithItsElement)
{
    DesktopSession desk;
    desk.WriteFile("Script/menu_stereotype.js", "var d = new Database();\n"
                                                "d.queryModel(\"Name='B'\");\n"
                                                "d.setColumn('Stereotype', 'GS');\n"
                                                "d.updateModel('Class', d.getColumn('ID'));\n"
                                                "new Application().refreshModelTree();\n");
    const std::string project = desk.MakeProject("Sample", "<Class Name=\"B\" GUID=\"GB\"/>\r\n"
                                                           "<Stereotype Name=\"Entity\" GUID=\"GS\" Use=\"Class\"/>\r\n");
    XWindow main = desk.OpenVexal(project, Placement::AsOpened);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    ASSERT_TRUE(layout::ChooseLastToolsItem(desk));
    ASSERT_TRUE(desk.WaitFor([&] { return desk.Popups().empty(); }));
    desk.Settle();
    const ScreenPoint entity = desk.InClient(main, layout::ElementRow(1));
    const ScreenRect entityRow{ entity.x - 4, entity.y - 7, 120, 14 };
    const int ink = layout::InkExtent(desk.Grab(), entityRow);
    desk.Click(entity);
    desk.Settle();
    desk.Key("Delete");
    EXPECT_TRUE(desk.WaitFor([&] { return layout::InkExtent(desk.Grab(), entityRow) != ink; }))
        << "Entity was not deleted";
    desk.Settle();
    desk.Shot("stereotype-deleted");
    const std::string saved = layout::SaveAllAndWait(desk, "Sample/Sample.uml");
    ASSERT_FALSE(saved.empty()) << "Save All wrote nothing";
    EXPECT_TRUE(layout::Holds(saved, "<Class Name=\"B\" GUID=\"GB\""));
    EXPECT_FALSE(layout::Holds(saved, "Entity"));
    EXPECT_FALSE(layout::Holds(saved, "GS")) << saved;

    layout::ChooseExit(desk);
    ASSERT_TRUE(desk.WaitFor([&] { return !desk.VexalRunning(); })) << "the program did not end";
    main = desk.OpenVexal(project, Placement::AsOpened);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    desk.Shot("started-again");
    EXPECT_FALSE(layout::Holds(desk.ReadFile("Sample/Sample.uml"), "GS"));
}

} // namespace
