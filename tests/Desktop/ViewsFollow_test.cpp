// Each view shows what a write changed at once, with the real keys and
// mouse and nothing else touched: the browser a Tools script's renames, the
// page frame and the Window menu a diagram renamed with F2, the boxes a
// stereotype renamed with F2, and the property pane the File of a unit
// package dragged under a unit in another folder.
#include "DesktopLayout.h"
#include "TestProject.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

// The rows under "Model": St, Alpha, Beta and D, whose page shows Alpha,
// which carries St.
const char* const kModel = "<Stereotype Name=\"St\" GUID=\"GS\" Use=\"Class\"/>\r\n"
                           "<Class Name=\"Alpha\" GUID=\"GA\" Stereotype=\"GS\"/>\r\n"
                           "<Class Name=\"Beta\" GUID=\"GB\"/>\r\n"
                           "<Classdiagram Name=\"D\" GUID=\"GD\">\r\n"
                           "<Page Name=\"P1\" GUID=\"GP\">\r\n"
                           "<Class sid=\"S1\" mid=\"GA\" area=\"7D0,7D0,2EE0,1770\" text=\"Alpha\" "
                           "stereotype=\"GS\"/>\r\n"
                           "</Page>\r\n"
                           "</Classdiagram>\r\n";

// The part of the screen at the rectangle.
QImage Part(const QImage& shot, ScreenRect area)
{
    return shot.copy(area.x, area.y, area.width, area.height);
}

// Waits until the area shows something else than it did in the shot.
bool AreaChanges(DesktopSession& desk, ScreenRect area, const QImage& before, int timeoutMs = DesktopSession::kPatienceMs)
{
    const QImage was = Part(before, area);
    return desk.WaitFor([&] { return Part(desk.Grab(), area) != was; }, timeoutMs);
}

// The label of the n-th element row, short of the pane's right edge.
ScreenRect RowLabel(DesktopSession& desk, XWindow main, int n)
{
    const ScreenPoint at = desk.InClient(main, layout::ElementRow(n));
    return { at.x - 4, at.y - 6, 100, 12 };
}

class ViewsFollow : public ::testing::Test {
protected:
    void Open(const std::string& name, const std::string& model)
    {
        main = desk.OpenVexal(desk.MakeProject(name, model), Placement::AsOpened);
        ASSERT_NE(main, 0u);
        ASSERT_TRUE(layout::ShowModelElements(desk, main));
    }
    // Opens D, the n-th row, and gives a point of its first box's fill.
    void OpenD(int n, ScreenPoint* box)
    {
        ASSERT_TRUE(layout::OpenDiagramRow(desk, main, n, box)) << "D shows no box";
        desk.Settle();
    }
    // The Window menu opened with its key, as it shows; closed again.
    QImage WindowMenu()
    {
        desk.Key("alt+w");
        if (!desk.WaitFor([&] { return !desk.Popups().empty(); }))
            return QImage();
        desk.Settle();
        const QImage menu = Part(desk.Grab(), desk.Popups().back());
        desk.Key("Escape");
        desk.Key("Escape");
        desk.WaitFor([&] { return desk.Popups().empty(); });
        desk.Settle();
        return menu;
    }

    DesktopSession desk;
    XWindow main = 0;
};

} // namespace

// A Tools script renames Alpha and Beta and gives Beta the stereotype St:
// both rows show the longer names as soon as the script has run, with the
// pointer at rest and no row clicked.
TEST_F(ViewsFollow, TheBrowserShowsAScriptsRenamesAtOnce)
{
    desk.WriteFile("Script/menu_rename.js", "var d = new Database();\n"
                                            "d.queryModel(\"Name='Alpha'\");\n"
                                            "var alpha = d.getColumn('ID');\n"
                                            "d.queryModel(\"Name='Beta'\");\n"
                                            "var beta = d.getColumn('ID');\n"
                                            "d.setColumn('Name', 'AlphaRenamedByTheScript');\n"
                                            "d.updateModel('Class', alpha);\n"
                                            "d.setColumn('Name', 'BetaRenamedByTheScript');\n"
                                            "d.setColumn('Stereotype', 'GS');\n"
                                            "d.updateModel('Class', beta);\n");
    ASSERT_NO_FATAL_FAILURE(Open("Scripted", kModel));
    const QImage before = desk.Shot("before");
    const ScreenRect alpha = RowLabel(desk, main, 1), beta = RowLabel(desk, main, 2);
    const int alphaInk = layout::InkExtent(before, alpha), betaInk = layout::InkExtent(before, beta);
    ASSERT_GT(alphaInk, 0);
    ASSERT_TRUE(layout::ChooseLastToolsItem(desk));
    EXPECT_TRUE(desk.WaitFor([&] {
        const QImage now = desk.Grab();
        return layout::InkExtent(now, alpha) > alphaInk + 40 && layout::InkExtent(now, beta) > betaInk + 40;
    })) << "the browser keeps the old names";
    desk.Shot("script-ran");
}

// D open; F2 on D's row renames it "DiagramRenamed": the page frame's title
// and the Window menu's item show the new name at once.
TEST_F(ViewsFollow, ThePageFrameAndTheWindowMenuShowADiagramRenamedWithF2AtOnce)
{
    ASSERT_NO_FATAL_FAILURE(Open("Diagram", kModel));
    ScreenPoint box;
    ASSERT_NO_FATAL_FAILURE(OpenD(3, &box));
    const QImage menuBefore = WindowMenu();
    ASSERT_FALSE(menuBefore.isNull()) << "the Window menu did not open";
    // The title stands inside the page frame's top left corner; the box
    // lies 20 mm (some 75 pixels) right of and below the corner.
    const ScreenRect title{ box.x - 70, box.y - 70, 250, 10 };
    const QImage before = desk.Shot("open");
    const int titleInk = layout::InkExtent(before, title);
    ASSERT_GT(titleInk, 0) << "no title on the page";
    // D's row is selected since the double-click: a click on it would open
    // a rename of its own, so Beta's row is clicked first.
    desk.Click(desk.InClient(main, layout::ElementRow(2)));
    desk.Settle();
    desk.Click(desk.InClient(main, layout::ElementRow(3)));
    desk.Settle();
    layout::RenameWithF2(desk, "DiagramRenamed");
    EXPECT_TRUE(desk.WaitFor([&] { return layout::InkExtent(desk.Grab(), title) > titleInk + 40; }))
        << "the page frame keeps the old title";
    desk.Settle();
    desk.Shot("renamed");
    const QImage menuAfter = WindowMenu();
    ASSERT_FALSE(menuAfter.isNull()) << "the Window menu did not open";
    EXPECT_GT(menuAfter.width(), menuBefore.width()) << "the Window menu keeps the old name";
}

// D open, its box of Alpha showing <<St>>; F2 on St's row renames it
// "StereotypeRenamed": the box shows the longer name at once.
TEST_F(ViewsFollow, TheBoxesShowAStereotypeRenamedWithF2AtOnce)
{
    ASSERT_NO_FATAL_FAILURE(Open("Stereotype", kModel));
    ScreenPoint box;
    ASSERT_NO_FATAL_FAILURE(OpenD(3, &box));
    const ScreenRect boxArea{ box.x - 20, box.y - 10, 320, 50 };
    const QImage before = desk.Shot("open");
    desk.Click(desk.InClient(main, layout::ElementRow(0)));
    desk.Settle();
    const QImage selected = desk.Grab();
    ASSERT_EQ(Part(selected, boxArea), Part(before, boxArea));
    layout::RenameWithF2(desk, "StereotypeRenamed");
    EXPECT_TRUE(AreaChanges(desk, boxArea, selected)) << "the box keeps the old stereotype name";
    desk.Settle();
    desk.Shot("renamed");
}

// SubPkg, kept in Sub.uml beside the model's unit, is dragged onto Pkg3,
// whose unit lies in sub/: the property pane, which shows SubPkg, shows its
// File taken from sub/ at once.
TEST_F(ViewsFollow, ThePaneShowsTheFileOfAUnitPackageDraggedIntoAnotherFolderAtOnce)
{
    desk.WriteFile("Units/Sub.uml", UnitFile("<Class Name=\"S\" GUID=\"GSC\"/>\r\n"));
    desk.WriteFile("Units/sub/Other.uml", UnitFile(""));
    ASSERT_NO_FATAL_FAILURE(Open("Units", "<Package Name=\"Users\" GUID=\"GUS\"/>\r\n"
                                          "<Package Name=\"SubPkg\" File=\"Sub.uml\" GUID=\"GSP\"/>\r\n"
                                          "<Package Name=\"Pkg3\" File=\"sub/Other.uml\" GUID=\"GP3\"/>\r\n"));
    desk.Click(desk.InClient(main, layout::ElementRow(1)));
    desk.Settle();
    ASSERT_TRUE(layout::FocusPropertyPane(desk, main)) << "the pane shows no rows";
    const ScreenRect client = desk.ClientRect(main);
    const ScreenRect pane{ client.Right() - 190, client.y + 60, 185, 200 };
    const QImage before = desk.Shot("subpkg-shown");
    ASSERT_GT(DarkPixels(before, pane), 20) << "the pane shows no rows";
    // The row is selected already: the press is held past the browser's
    // drag delay, then moved onto Pkg3's label and released there.
    const ScreenPoint from = desk.InClient(main, layout::ElementRow(1)), onto = desk.InClient(main, layout::ElementRow(2));
    desk.Press(from);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    desk.MoveTo({ from.x + 8, (from.y + onto.y) / 2 });
    desk.MoveTo(onto);
    desk.Settle();
    desk.Release();
    EXPECT_TRUE(AreaChanges(desk, pane, before)) << "the pane keeps the old File";
    desk.Settle();
    desk.Shot("dragged");
}
