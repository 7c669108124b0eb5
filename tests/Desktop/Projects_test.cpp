// Projects in the real program: one named relative to the folder the
// program starts in loads and saves beside itself, and closing or ending
// the program with a unit that cannot be saved stops until the user agrees.
#include "DesktopLayout.h"

#include "TestProject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using layout::Holds;

// The project Demo/Demo.fup with a model unit and a library unit beside it.
void MakeProjectWithLibrary(DesktopSession& desk)
{
    desk.MakeProject("Demo", "<Class Name=\"Gone\" GUID=\"G1\"/>\r\n<Class Name=\"Keep\" GUID=\"G2\"/>\r\n");
    std::string fup = desk.ReadFile("Demo/Demo.fup");
    const std::string model = "<Model file=\"Demo.uml\"/>\r\n";
    fup.insert(fup.find(model) + model.size(), "<Library file=\"Lib.uml\"/>\r\n");
    desk.WriteFile("Demo/Demo.fup", fup);
    desk.WriteFile("Demo/Lib.uml", ProjectFiles("Lib", "<Class Name=\"Shelf\" GUID=\"L1\"/>\r\n")[1].second);
}

struct Start {
    const char* name;
    const char* workDir;   // relative to the program folder
    const char* project;
};

void PrintTo(const Start& start, std::ostream* out) { *out << start.name; }

class RelativeProject : public ::testing::TestWithParam<Start> {};

// The model's elements and the library show, nothing is reported, and a
// deletion saved with Save All lands in the unit file beside the project.
TEST_P(RelativeProject, LoadsItsUnitsAndSavesBesideItself)
{
    const Start start = GetParam();
    DesktopSession desk;
    MakeProjectWithLibrary(desk);
    desk.StartVexal({ start.project }, start.workDir);
    const XWindow main = desk.MainWindow();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));

    // "Library" follows the model's two elements; it has an expand box only
    // when its unit loaded, and expanding it pushes "Predefined" a row down.
    const ScreenPoint libraryBox = desk.InClient(main, { layout::kModelExpandBox.x, layout::ElementRow(2).y });
    const ScreenPoint belowPredefined = desk.InClient(main, layout::ElementRow(4));
    const ScreenRect fifthRow{ belowPredefined.x - 20, belowPredefined.y - 6, 60, 12 };
    EXPECT_EQ(DarkPixels(desk.Grab(), fifthRow), 0);
    desk.Click(libraryBox);
    EXPECT_TRUE(desk.WaitFor([&] { return DarkPixels(desk.Grab(), fifthRow) > 10; })) << "the library loaded";
    desk.Settle();
    EXPECT_EQ(DarkPixels(desk.Shot("loaded"), layout::MessagesArea(desk, main)), 0) << "a failure was reported";

    const std::string before = desk.ReadFile("Demo/Demo.uml");
    desk.Click(desk.InClient(main, layout::ElementRow(0)));
    desk.Key("Delete");
    layout::ChooseSaveAll(desk);
    const std::string saved = layout::WaitSaved(desk, "Demo/Demo.uml", before);
    desk.Shot("saved");
    ASSERT_FALSE(saved.empty()) << "Save All wrote nothing";
    EXPECT_FALSE(Holds(saved, "Name=\"Gone\""));
    EXPECT_TRUE(Holds(saved, "Name=\"Keep\""));
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(desk.Folder() + "Demo"))
        files.insert(entry.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{ "Demo.fup", "Demo.uml", "Lib.uml" }));
    EXPECT_FALSE(std::filesystem::exists(desk.Folder() + "Demo.uml"));
}

INSTANTIATE_TEST_SUITE_P(Desktop, RelativeProject,
                         ::testing::Values(Start{ "InItsFolder", "Demo", "Demo.fup" },
                                           Start{ "FromTheParent", "", "Demo/Demo.fup" }),
                         [](const auto& info) { return std::string(info.param.name); });

// A unit that did not load whole is read-only: Delete leaves its element,
// so Close and Exit ask nothing and its file stays as it was read.
TEST(IncompleteUnit, TakesNoDeleteAndClosesWithoutAQuestion)
{
    DesktopSession desk;
    const XWindow main = desk.OpenVexal(
        desk.MakeProject("Sample", "<Class Name=\"Keep\" GUID=\"G1\"/>\r\n<Class Name=\"Gone\" GUID=\"G2\"/>\r\n"
                                   "<Bogus/>\r\n"),
        Placement::AsOpened);
    ASSERT_NE(main, 0u);
    const std::string unit = desk.ReadFile("Sample/Sample.uml");
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    desk.Click(desk.InClient(main, layout::ElementRow(1)));
    desk.Key("Delete");
    desk.Settle();
    const ScreenPoint gone = desk.InClient(main, layout::ElementRow(1));
    EXPECT_GT(DarkPixels(desk.Shot("delete-refused"), { gone.x - 4, gone.y - 6, 30, 12 }), 10) << "the row is gone";

    desk.Key("ctrl+w");
    desk.Settle();
    EXPECT_EQ(desk.WaitOtherWindow({ main }, 15000), 0u) << "Close asked";
    layout::ChooseExit(desk);
    EXPECT_TRUE(desk.WaitFor([&] { return !desk.VexalRunning(); })) << "the program did not end";
    EXPECT_EQ(desk.ReadFile("Sample/Sample.uml"), unit);
}

// F2 on a row of a unit that did not load whole opens no editor and writes
// one line in Messages, which says why.
TEST(IncompleteUnit, RefusesF2WithOneLineInMessages)
{
    DesktopSession desk;
    const XWindow main = desk.OpenVexal(
        desk.MakeProject("Sample", "<Class Name=\"Kept\" GUID=\"G1\"/>\r\n<Bogus/>\r\n"), Placement::AsOpened);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    const ScreenRect messages = layout::MessagesArea(desk, main);
    ASSERT_TRUE(desk.WaitFor([&] { return layout::TextLines(desk.Grab(), messages) == 1; }))
        << "the failed load was not reported";
    const ScreenPoint kept = desk.InClient(main, layout::ElementRow(0));
    const ScreenRect row{ kept.x - 24, kept.y - 8, 120, 16 };
    desk.Click(kept);
    desk.Settle();
    const QImage before = desk.Grab();
    desk.Key("F2");
    EXPECT_TRUE(desk.WaitFor([&] { return layout::TextLines(desk.Grab(), messages) > 1; }))
        << "nothing was said";
    desk.Settle();
    const QImage after = desk.Shot("refused");
    EXPECT_EQ(layout::TextLines(after, messages), 2);
    EXPECT_EQ(after.copy(row.x, row.y, row.width, row.height), before.copy(row.x, row.y, row.width, row.height))
        << "an editor opened on the row";
}

// Opens File > Recent projects with the keys; its rectangle, or an empty
// one when it did not open.
ScreenRect OpenRecentProjects(DesktopSession& desk)
{
    layout::OpenFileMenu(desk);
    for (int i = 0; i < 4; ++i)
        desk.Key("Down");
    desk.Key("Right");
    if (!desk.WaitFor([&] { return desk.Popups().size() == 2; }))
        return {};
    desk.Settle();
    const std::vector<ScreenRect> popups = desk.Popups();
    return popups[0].x > popups[1].x ? popups[0] : popups[1];
}

void CloseMenus(DesktopSession& desk)
{
    desk.Key("Escape");
    desk.Key("Escape");
    desk.WaitFor([&] { return desk.Popups().empty(); });
}

// Beta opened once, then Alpha: Beta is second in File > Recent projects.
// Beta's file deleted, then chosen there: Alpha stays open, the Messages
// pane says why, and the list holds Alpha alone.
TEST(RecentProjects, AGoneProjectKeepsTheOpenOneAndLeavesTheList)
{
    DesktopSession desk;
    const std::string alpha = desk.MakeProject("Alpha", "<Class Name=\"Kept\" GUID=\"G1\"/>\r\n");
    const std::string beta = desk.MakeProject("Beta", "");
    desk.StartVexal(beta);
    ASSERT_NE(desk.MainWindow(), 0u);
    layout::ChooseExit(desk);
    ASSERT_TRUE(desk.WaitFor([&] { return !desk.VexalRunning(); })) << "the program did not end";
    const XWindow main = desk.OpenVexal(alpha, Placement::AsOpened);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    const ScreenPoint kept = desk.InClient(main, layout::ElementRow(0));
    const ScreenRect keptLabel{ kept.x - 4, kept.y - 6, 30, 12 };
    const ScreenRect messages = layout::MessagesArea(desk, main);
    ASSERT_EQ(DarkPixels(desk.Grab(), messages), 0);

    const ScreenRect twoEntries = OpenRecentProjects(desk);
    ASSERT_GT(twoEntries.height, 0) << "the list did not open";
    desk.Shot("two-entries");
    CloseMenus(desk);
    std::filesystem::remove(beta);
    const ScreenRect list = OpenRecentProjects(desk);
    ASSERT_EQ(list, twoEntries);
    desk.Click({ list.x + 40, list.y + list.height * 3 / 4 });
    ASSERT_TRUE(desk.WaitFor([&] { return desk.Popups().empty(); }));
    EXPECT_TRUE(desk.WaitFor([&] { return DarkPixels(desk.Grab(), messages) > 0; })) << "nothing was said";
    desk.Settle();
    EXPECT_GT(DarkPixels(desk.Shot("chosen"), keptLabel), 10) << "the open project was given up";

    const ScreenRect oneEntry = OpenRecentProjects(desk);
    desk.Shot("one-entry");
    EXPECT_GT(oneEntry.height, 0);
    EXPECT_LT(oneEntry.height, twoEntries.height) << "the gone project stayed in the list";
    CloseMenus(desk);
    EXPECT_TRUE(desk.VexalRunning());
}

// Where the recent list's first entry shows its tick, from the list's top
// left corner; an empty spot of the model browser, a client point.
const ScreenRect kTick{ 6, 7, 11, 10 };
const ScreenPoint kBrowserBlank{ 80, 400 };

// The recent list ticks the open project; after File > Close (Ctrl+W) no
// entry is ticked, and the entry stays.
TEST(RecentProjects, AfterCloseNoEntryIsTicked)
{
    DesktopSession desk;
    const XWindow main = desk.OpenVexal(desk.MakeProject("Alpha", "<Class Name=\"Kept\" GUID=\"G1\"/>\r\n"),
                                        Placement::AsOpened);
    ASSERT_NE(main, 0u);
    const auto ticked = [&](const std::string& step, ScreenRect* list) {
        *list = OpenRecentProjects(desk);
        EXPECT_GT(list->height, 0) << "the list did not open";
        const ScreenRect tick{ list->x + kTick.x, list->y + kTick.y, kTick.width, kTick.height };
        const int ink = DarkPixels(desk.Shot(step), tick);
        CloseMenus(desk);
        return ink;
    };
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    const ScreenPoint kept = desk.InClient(main, layout::ElementRow(0));
    const ScreenRect keptLabel{ kept.x - 4, kept.y - 6, 30, 12 };
    ScreenRect open, closed;
    EXPECT_GT(ticked("open", &open), 0) << "the open project is not ticked";
    desk.Click(desk.InClient(main, kBrowserBlank));
    desk.Key("ctrl+w");
    ASSERT_TRUE(desk.WaitFor([&] { return DarkPixels(desk.Grab(), keptLabel) == 0; })) << "the project stayed open";
    desk.Settle();
    EXPECT_EQ(ticked("closed", &closed), 0) << "the closed project is still ticked";
    EXPECT_EQ(closed, open) << "the entry left the list";
    EXPECT_TRUE(desk.VexalRunning());
}

} // namespace
