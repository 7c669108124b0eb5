// Save As of an element from the model browser's menu in the real program:
// a name whose file cannot be written, or that is another name of a file of
// the project, changes no file and leaves the element whole in its unit.
#include "DesktopLayout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Billing holds two classes, an association between them and a diagram
// showing both: the rows under "Model" are Billing and, expanded, Invoice,
// Line and D.
const char* const kBilling = "<Package Name=\"Billing\" GUID=\"G1\">\r\n"
                             "<Class Name=\"Invoice\" GUID=\"G2\">\r\n"
                             "<Association Name=\"lines\" GUID=\"G4\" Use=\"G3\"/>\r\n"
                             "</Class>\r\n"
                             "<Class Name=\"Line\" GUID=\"G3\"/>\r\n"
                             "<Classdiagram Name=\"D\" GUID=\"G6\">\r\n"
                             "<Page Name=\"P1\" GUID=\"G7\">\r\n"
                             "<Class sid=\"S1\" mid=\"G2\" area=\"7D0,7D0,1F40,1770\" text=\"Invoice\"/>\r\n"
                             "<Class sid=\"S2\" mid=\"G3\" area=\"2EE0,7D0,3A98,1770\" text=\"Line\"/>\r\n"
                             "<Association sid=\"S3\" mid=\"G4\" src=\"S1\" dest=\"S2\" "
                             "area=\"1F40,FA0,2EE0,FA0\"/>\r\n"
                             "</Page>\r\n"
                             "</Classdiagram>\r\n"
                             "</Package>\r\n";

// Save As in a package's menu: Copy, Cut, Paste, Delete, Save As, Move Up,
// Move Down, Select All, Load library, New; counted from the end.
const int kSaveAsFromEnd = 6;

// The label of the n-th row below Billing's, one level in.
ScreenPoint InBilling(int n) { return { layout::kFirstElement.x + 16, layout::ElementRow(n + 1).y }; }

// Save All and Exit write nothing over A.uml's bytes, unit, and a new start
// shows Billing with its three rows and reports no load failure.
void SaveAllExitAndFindBillingWhole(DesktopSession& desk, const std::string& project, const std::string& unit)
{
    desk.Key("ctrl+shift+a");
    layout::ChooseExit(desk);
    ASSERT_TRUE(desk.WaitFor([&] { return !desk.VexalRunning(); })) << "Exit asked about unsaved changes";
    EXPECT_EQ(desk.ReadFile("A/A.uml"), unit);

    desk.StartVexal(project);
    const XWindow main = desk.MainWindow();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    const ScreenPoint last = desk.InClient(main, InBilling(2));
    const ScreenRect lastLabel{ last.x - 4, last.y - 6, 30, 12 };
    desk.Click(desk.InClient(main, { layout::kModelExpandBox.x + 16, layout::ElementRow(0).y }));
    EXPECT_TRUE(desk.WaitFor([&] { return DarkPixels(desk.Grab(), lastLabel) > 10; })) << "Billing shows no D";
    desk.Settle();
    const QImage shot = desk.Shot("reopened");
    for (int n = 0; n < 3; ++n) {
        const ScreenPoint label = desk.InClient(main, InBilling(n));
        EXPECT_GT(DarkPixels(shot, { label.x - 4, label.y - 6, 30, 12 }), 10) << "Billing lost its row " << n;
    }
    EXPECT_EQ(DarkPixels(shot, layout::MessagesArea(desk, main)), 0) << "a load failure is reported";
}

} // namespace

// Billing saved as units/Billing, where the project's folder holds no
// units: Messages says why, A.uml keeps its bytes, Save All and Exit ask
// and write nothing, and a new start shows Billing with what it held.
TEST(SaveAs, IntoAFolderThatDoesNotExistChangesNoFileAndKeepsThePackage)
{
    DesktopSession desk;
    const std::string project = desk.MakeProject("A", kBilling);
    const std::string unit = desk.ReadFile("A/A.uml");
    desk.StartVexal(project);
    const XWindow main = desk.MainWindow();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    const ScreenRect messages = layout::MessagesArea(desk, main);
    ASSERT_EQ(DarkPixels(desk.Grab(), messages), 0);

    ASSERT_TRUE(layout::ChooseFromRowMenu(desk, main, layout::ElementRow(0), kSaveAsFromEnd)) << "no menu";
    ASSERT_NE(desk.WaitOtherWindow({ main }), 0u) << "no file dialog";
    desk.Settle();
    desk.Type("units/Billing");
    desk.Key("Return");
    ASSERT_TRUE(layout::BackToTheMainWindow(desk, main)) << "a dialog stayed or took the keys with it";
    EXPECT_TRUE(desk.WaitFor([&] { return DarkPixels(desk.Grab(), messages) > 0; })) << "nothing was said";
    desk.Settle();
    desk.Shot("refused");
    EXPECT_EQ(desk.ReadFile("A/A.uml"), unit);
    EXPECT_FALSE(std::filesystem::exists(desk.Folder() + "A/units"));

    SaveAllExitAndFindBillingWhole(desk, project, unit);
}

// Billing saved as other names of A.uml, the file of the unit that holds
// it: alias.uml, a link to A.uml beside it, and A.uml through here, a link
// to the project's folder. Each is refused with a message and A.uml keeps
// its bytes; Save All and Exit write nothing, and a new start shows
// Billing with what it held.
TEST(SaveAs, AnotherNameOfTheOwningUnitsFileIsRefused)
{
    DesktopSession desk;
    const std::string project = desk.MakeProject("A", kBilling);
    const std::string unit = desk.ReadFile("A/A.uml");
    std::filesystem::create_symlink("A.uml", desk.Folder() + "A/alias.uml");
    std::filesystem::create_directory_symlink(desk.Folder() + "A", desk.Folder() + "here");
    desk.StartVexal(project);
    const XWindow main = desk.MainWindow();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(layout::ShowModelElements(desk, main));
    const ScreenRect messages = layout::MessagesArea(desk, main);
    int said = layout::TextLines(desk.Grab(), messages);
    ASSERT_EQ(said, 0);

    for (const std::string& name : { desk.Folder() + "A/alias.uml", desk.Folder() + "here/A.uml" }) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(layout::ChooseFromRowMenu(desk, main, layout::ElementRow(0), kSaveAsFromEnd)) << "no menu";
        ASSERT_EQ(layout::ReplaceInSaveDialog(desk, main, name), "");
        EXPECT_TRUE(desk.WaitFor([&] { return layout::TextLines(desk.Grab(), messages) > said; }))
            << "nothing was said";
        desk.Settle();
        said = layout::TextLines(desk.Shot("refused-" + std::to_string(said)), messages);
        EXPECT_EQ(desk.ReadFile("A/A.uml"), unit);
    }

    SaveAllExitAndFindBillingWhole(desk, project, unit);
}
