// A package stored in a unit file of its own, moved with the mouse and the
// keys into a package whose unit lies in a subfolder and back, its drag
// undone and redone, and cut and pasted into that package: after each, Save
// All, Exit and a new start load the project whole, the moved package's
// class and diagram included, and report nothing; so does a drag into the
// package whose unit's folder another program removed.
#include "DesktopLayout.h"
#include "TestProject.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace {

using layout::Holds;

// The rows under "Model": Users, SubPkg (its unit Sub.uml beside the model
// unit) and Pkg3 (its unit sub/Other.uml). SubPkg holds the class S and the
// diagram SD, whose page shows S and User, whose attribute a is typed S.
const char* const kModel = "<Package Name=\"Users\" GUID=\"GUS\">\r\n"
                           "<Class Name=\"User\" GUID=\"GU\">\r\n"
                           "<Attribute Name=\"a\" GUID=\"GA\" Use=\"GS\"/>\r\n"
                           "</Class>\r\n"
                           "</Package>\r\n"
                           "<Package Name=\"SubPkg\" File=\"Sub.uml\" GUID=\"GSP\"/>\r\n"
                           "<Package Name=\"Pkg3\" File=\"sub/Other.uml\" GUID=\"GP3\"/>\r\n";
const std::string kSub = UnitFile("<Class Name=\"S\" GUID=\"GS\"/>\r\n"
                              "<Classdiagram Name=\"SD\" GUID=\"GD\">\r\n"
                              "<Page Name=\"P1\" GUID=\"GDP\">\r\n"
                              "<Class sid=\"S1\" mid=\"GS\" area=\"7D0,7D0,1F40,1770\" text=\"S\"/>\r\n"
                              "<Class sid=\"S2\" mid=\"GU\" area=\"2EE0,7D0,3A98,1770\" text=\"User\"/>\r\n"
                              "</Page>\r\n"
                              "</Classdiagram>\r\n");

// The label of the "Model" row.
const ScreenPoint kModelRow{ layout::kModelExpandBox.x + 33, layout::kModelExpandBox.y };

// Where SubPkg's row is once the rows above it are open: before Pkg3
// (Users, SubPkg, Pkg3), after it (Users, Pkg3, SubPkg) or inside it
// (Users, Pkg3 and, with Pkg3 open, SubPkg). Its class and diagram follow it.
struct Place {
    bool inPkg3;
    int row;
};
const Place kFirst{ false, 1 }, kBeside{ false, 2 }, kInside{ true, 2 };

// A press held on the row's label past the browser's drag delay, then moved
// onto the target's and released there.
void DragRow(DesktopSession& desk, ScreenPoint from, ScreenPoint onto)
{
    desk.Press(from);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    desk.MoveTo({ (from.x + onto.x) / 2, (from.y + onto.y) / 2 });
    desk.MoveTo(onto);
    desk.Settle();
    desk.Release();
    desk.Settle();
}

class UnitMoves : public ::testing::Test {
protected:
    void SetUp() override
    {
        project = desk.MakeProject("Units", kModel);
        desk.WriteFile("Units/Sub.uml", kSub);
        desk.WriteFile("Units/sub/Other.uml", UnitFile(""));
    }

    std::filesystem::file_time_type Written(const std::string& relative) const
    {
        std::error_code ignored;
        return std::filesystem::last_write_time(desk.Folder() + relative, ignored);
    }

    // Starts the program with the model's rows shown; the main window.
    XWindow Start()
    {
        desk.StartVexal(project);
        const XWindow main = desk.MainWindow();
        EXPECT_NE(main, 0u);
        EXPECT_TRUE(main && layout::ShowModelElements(desk, main));
        return main;
    }

    // Save All, waiting until both units that name SubPkg's place are
    // written, then Exit, which asks nothing after it.
    void SaveAllAndExit()
    {
        const auto model = Written("Units/Units.uml"), other = Written("Units/sub/Other.uml");
        layout::ChooseSaveAll(desk);
        EXPECT_TRUE(desk.WaitFor([&] { return Written("Units/Units.uml") != model && Written("Units/sub/Other.uml") != other; }))
            << "Save All did not write both units";
        desk.Settle();
        layout::ChooseExit(desk);
        ASSERT_TRUE(desk.WaitFor([&] { return !desk.VexalRunning(); })) << "Exit asked about unsaved changes";
    }

    // A new start: nothing reported, SubPkg where it was left, its diagram's
    // page showing S and User and the property pane showing User's attribute
    // a, typed S, as at the first start; the dark pixels of the boxes and
    // the pane then.
    int Reopened(Place place, const std::string& step)
    {
        SCOPED_TRACE(step);
        const XWindow main = Start();
        desk.Settle();
        // The Messages pane's text, its first line included.
        const ScreenRect client = desk.ClientRect(main);
        const ScreenRect messages{ client.x + 20, client.Bottom() - 209, 600, 155 };
        EXPECT_EQ(DarkPixels(desk.Grab(), messages), 0) << "a load failure is reported";
        const int depth = place.inPkg3 ? 1 : 0;
        if (place.inPkg3) {
            desk.Click(desk.InClient(main, layout::ElementExpandBox(1)));
            desk.Settle();
        }
        desk.Click(desk.InClient(main, layout::ElementExpandBox(place.row, depth)));
        desk.Settle();
        desk.DoubleClick(desk.InClient(main, layout::ElementRow(place.row + 2, depth + 1)));
        ScreenPoint box;
        EXPECT_TRUE(desk.WaitFor([&] { return FindColour(desk.Grab(), client, layout::kSymbolFill, &box); }))
            << "SubPkg's diagram shows no box";
        desk.Settle();
        int ink = DarkPixels(desk.Shot(step), { box.x - 4, box.y - 4, 700, 220 });
        // The attribute a of User (Users' first row) in the property pane,
        // which names its type.
        desk.Click(desk.InClient(main, layout::ElementExpandBox(0)));
        desk.Settle();
        desk.Click(desk.InClient(main, layout::ElementExpandBox(1, 1)));
        desk.Settle();
        desk.Click(desk.InClient(main, layout::ElementRow(2, 2)));
        const ScreenRect pane{ client.Right() - 190, client.y + 60, 185, 200 };
        // The click on its Base category opens it: the attribute's type
        // shows in the category's last row.
        EXPECT_TRUE(layout::FocusPropertyPane(desk, main)) << "the pane shows no a";
        ink += DarkPixels(desk.Shot(step + "-attribute"), pane);
        layout::ChooseExit(desk);
        EXPECT_TRUE(desk.WaitFor([&] { return !desk.VexalRunning(); }));
        return ink;
    }

    DesktopSession desk;
    std::string project;
};

TEST_F(UnitMoves, AUnitMovedByDragUndoRedoOrCutAndPasteIsFoundAtTheNextStart)
{
    const int shown = Reopened(kFirst, "as-made");
    ASSERT_GT(shown, 100) << "the boxes show no text";

    // SubPkg dragged onto Pkg3: its File is taken from sub/ now.
    XWindow main = Start();
    DragRow(desk, desk.InClient(main, layout::ElementRow(1)), desk.InClient(main, layout::ElementRow(2)));
    desk.Shot("dragged-in");
    SaveAllAndExit();
    EXPECT_TRUE(Holds(desk.ReadFile("Units/sub/Other.uml"), "<Package Name=\"SubPkg\" File=\"../Sub.uml\""))
        << desk.ReadFile("Units/sub/Other.uml");
    EXPECT_NEAR(Reopened(kInside, "dragged-in-reopened"), shown, 12);

    // Back onto "Model".
    main = Start();
    desk.Click(desk.InClient(main, layout::ElementExpandBox(1)));
    desk.Settle();
    DragRow(desk, desk.InClient(main, layout::ElementRow(2, 1)), desk.InClient(main, kModelRow));
    desk.Shot("dragged-back");
    SaveAllAndExit();
    EXPECT_TRUE(Holds(desk.ReadFile("Units/Units.uml"), "<Package Name=\"SubPkg\" File=\"Sub.uml\""))
        << desk.ReadFile("Units/Units.uml");
    EXPECT_NEAR(Reopened(kBeside, "dragged-back-reopened"), shown, 12);

    // Dragged in again and undone.
    main = Start();
    DragRow(desk, desk.InClient(main, layout::ElementRow(2)), desk.InClient(main, layout::ElementRow(1)));
    desk.Key("ctrl+z");
    desk.Settle();
    desk.Shot("undone");
    SaveAllAndExit();
    EXPECT_NEAR(Reopened(kBeside, "undone-reopened"), shown, 12);

    // Dragged in, undone and redone.
    main = Start();
    DragRow(desk, desk.InClient(main, layout::ElementRow(2)), desk.InClient(main, layout::ElementRow(1)));
    desk.Key("ctrl+z");
    desk.Settle();
    desk.Key("ctrl+y");
    desk.Settle();
    desk.Shot("redone");
    SaveAllAndExit();
    EXPECT_TRUE(Holds(desk.ReadFile("Units/sub/Other.uml"), "<Package Name=\"SubPkg\" File=\"../Sub.uml\""))
        << desk.ReadFile("Units/sub/Other.uml");
    EXPECT_NEAR(Reopened(kInside, "redone-reopened"), shown, 12);

    // Dragged back, then cut and pasted onto Pkg3: SubPkg joins Pkg3's unit.
    main = Start();
    desk.Click(desk.InClient(main, layout::ElementExpandBox(1)));
    desk.Settle();
    DragRow(desk, desk.InClient(main, layout::ElementRow(2, 1)), desk.InClient(main, kModelRow));
    // SubPkg stays selected after the drag: a click on its label would
    // rename it.
    desk.Key("ctrl+x");
    desk.Settle();
    desk.Click(desk.InClient(main, layout::ElementRow(1)));
    desk.Settle();
    desk.Key("ctrl+v");
    desk.Settle();
    desk.Shot("pasted");
    SaveAllAndExit();
    const std::string other = desk.ReadFile("Units/sub/Other.uml");
    EXPECT_TRUE(Holds(other, "<Package Name=\"SubPkg\" GUID=\"GSP\"") && Holds(other, "<Class Name=\"S\" GUID=\"GS\""))
        << other;
    EXPECT_NEAR(Reopened(kInside, "pasted-reopened"), shown, 12);
}

// Pkg3's folder removed by another program while the project is open:
// Save All makes it again, and the next start finds SubPkg inside Pkg3.
TEST_F(UnitMoves, AUnitDraggedIntoAUnitWhoseFolderWasRemovedIsFoundAtTheNextStart)
{
    const int shown = Reopened(kFirst, "gone-as-made");
    ASSERT_GT(shown, 100) << "the boxes show no text";
    const XWindow main = Start();
    std::filesystem::remove_all(desk.Folder() + "Units/sub");
    DragRow(desk, desk.InClient(main, layout::ElementRow(1)), desk.InClient(main, layout::ElementRow(2)));
    desk.Shot("gone-dragged-in");
    SaveAllAndExit();
    EXPECT_TRUE(Holds(desk.ReadFile("Units/sub/Other.uml"), "<Package Name=\"SubPkg\" File=\"../Sub.uml\""))
        << desk.ReadFile("Units/sub/Other.uml");
    EXPECT_NEAR(Reopened(kInside, "gone-dragged-in-reopened"), shown, 12);
}

} // namespace
