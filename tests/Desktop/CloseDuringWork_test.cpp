// Close requests, end signals and keys while the real program is at work
// that keeps its window painted: a project's load or save ends before the
// window closes, a running script is first asked to stop (a signal stops it
// without asking), nothing half done is written, and the program then ends
// normally; a shortcut typed during a load acts after it, as typed; a
// signal with a menu open ends the program without waiting for input.
#include "DesktopLayout.h"

#include "TestProject.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// Twenty thousand classes in nested unit files, as large projects keep
// their packages: the load lasts well past the window's first paint.
const int kUnits = 20, kPackagesPerUnit = 10, kClassesPerPackage = 100;

// A package of classes, each of three attributes and three operations, and
// a class diagram showing them all.
std::string Package(const std::string& name)
{
    std::string classes, boxes;
    for (int c = 0; c < kClassesPerPackage; ++c) {
        const std::string id = name + "C" + std::to_string(c);
        const int x = 300 + c % 10 * 4000, y = 300 + c / 10 * 6000;
        char area[64];
        std::snprintf(area, sizeof area, "%X,%X,%X,%X", x, y, x + 3000, y + 5000);
        classes += "<Class Name=\"Class" + std::to_string(c) + "\" GUID=\"" + id + "\">\r\n";
        boxes += "<Class sid=\"S" + id + "\" mid=\"" + id + "\" area=\"" + area + "\" text=\"Class" +
                 std::to_string(c) + "\" state=\"1\">\r\n";
        for (const char* m : { "1", "2", "3" }) {
            for (const char* kind : { "Attribute", "Operation" }) {
                const std::string member = id + kind[0] + m;
                classes += std::string("<") + kind + " Name=\"" + kind[0] + m + "\" GUID=\"" + member + "\"/>\r\n";
                boxes += std::string("<") + kind + " sid=\"S" + member + "\" mid=\"" + member + "\" area=\"" + area +
                         "\" text=\"" + kind[0] + m + "\" state=\"1\"/>\r\n";
            }
        }
        classes += "</Class>\r\n";
        boxes += "</Class>\r\n";
    }
    return "<Package Name=\"" + name + "\" GUID=\"" + name + "\">\r\n<Classdiagram Name=\"Classes\" GUID=\"" + name +
           "D\">\r\n<Page Name=\"Page1\" GUID=\"" + name + "P\" PageWidth=\"A410\" PageHeight=\"E808\">\r\n" + boxes +
           "</Page>\r\n</Classdiagram>\r\n" + classes + "</Package>\r\n";
}

// Large/Large.fup, whose model unit names kUnits unit files of packages.
Files LargeProject()
{
    Files files;
    std::string model;
    for (int u = 0; u < kUnits; ++u) {
        const std::string unit = "Unit" + std::to_string(u);
        model += "<Package Name=\"" + unit + "\" File=\"" + unit + ".uml\" GUID=\"" + unit + "\"/>\r\n";
        std::string packages;
        for (int p = 0; p < kPackagesPerUnit; ++p)
            packages += Package(unit + "P" + std::to_string(p));
        files.emplace_back("Large/" + unit + ".uml", ProjectFiles(unit, packages)[1].second);
    }
    for (auto& file : ProjectFiles("Large", model))
        files.push_back(std::move(file));
    return files;
}

bool EndedNormally(int status) { return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0; }

void WriteFiles(const DesktopSession& desk, const Files& files)
{
    for (const auto& [relative, bytes] : files)
        desk.WriteFile(relative, bytes);
}

void ExpectUnchanged(const DesktopSession& desk, const Files& files)
{
    for (const auto& [relative, bytes] : files)
        EXPECT_TRUE(desk.ReadFile(relative) == bytes) << relative << " was written";
}

// Waits until the program ends or shows a window over the main one; that
// window, or 0.
XWindow EndOrQuestion(DesktopSession& desk, XWindow main, std::vector<XWindow> known = {})
{
    known.push_back(main);
    XWindow question = 0;
    desk.WaitFor([&] { return !desk.VexalRunning() || (question = desk.WaitOtherWindow(known, 0)) != 0; });
    return question;
}

// The close request comes as soon as the window shows, while the load runs
// on: nothing changed, so once the load has ended the program ends without
// a question.
TEST(CloseDuringWork, ALoadEndsThenTheWindowClosesWithoutAQuestion)
{
    DesktopSession desk;
    const Files files = LargeProject();
    WriteFiles(desk, files);
    desk.StartVexal(desk.Folder() + "Large/Large.fup");
    const XWindow main = desk.MainWindow();
    ASSERT_NE(main, 0u);
    desk.RequestClose(main);
    const XWindow question = EndOrQuestion(desk, main);
    if (question) {
        desk.Settle();
        desk.Shot("asked");
        ADD_FAILURE() << "the program asked before the load ended";
        desk.Key("n");
        desk.WaitFor([&] { return !desk.VexalRunning(); });
    }
    EXPECT_FALSE(desk.VexalRunning()) << "the program did not end";
    EXPECT_TRUE(EndedNormally(desk.VexalStatus())) << "wait status " << desk.VexalStatus();
    ExpectUnchanged(desk, files);
}

// Ctrl+O typed while the load runs opens the file dialog once the load has
// ended: the key keeps the Ctrl it was typed with.
TEST(KeysDuringALoad, AShortcutActsAfterTheLoadWithItsModifiers)
{
    DesktopSession desk;
    WriteFiles(desk, LargeProject());
    desk.StartVexal(desk.Folder() + "Large/Large.fup");
    const XWindow main = desk.MainWindow();
    ASSERT_NE(main, 0u);
    const ScreenRect status = layout::StatusText(desk, main);
    desk.Key("ctrl+o");
    ASSERT_EQ(DarkPixels(desk.Shot("typed"), status), 0) << "the load had ended before the key";
    ASSERT_TRUE(desk.WaitFor([&] { return DarkPixels(desk.Grab(), status) > 10; })) << "the load did not end";
    const XWindow dialog = desk.WaitOtherWindow({ main });
    desk.Shot("after-load");
    ASSERT_NE(dialog, 0u) << "Ctrl+O opened nothing";
    desk.Key("Escape");
    EXPECT_TRUE(desk.WaitFor([&] { return desk.WaitOtherWindow({ main }, 0) == 0; })) << "the dialog stayed";
}

// A script that renames the class Order over and over while started.txt,
// which it writes first and keeps open (a closed File forgets its path), is
// there, for a minute at most; done.txt says that it ran to its end.
std::string RenamingScript(const DesktopSession& desk)
{
    const auto mark = [&](const char* name) {
        return "var f = new File();\nf.open('" + desk.Folder() + name + "', 'w');\nf.write('yes');\nf.close();\n";
    };
    return "var d = new Database();\n"
           "d.queryModel(\"Name='Order'\");\n"
           "var id = d.getColumn('ID');\n"
           "var started = new File();\n"
           "started.open('" + desk.Folder() + "started.txt', 'w');\n"
           "started.write('yes');\n"
           "started.flush();\n"
           "var end = new Date().getTime() + 60000;\n"
           "for (var n = 0; started.exists && new Date().getTime() < end; ++n) {\n"
           "    d.setColumn('Name', 'Order' + n);\n"
           "    d.updateModel('Class', id);\n"
           "}\n" +
           mark("done.txt");
}

// Starts the program on the Sample project and runs the renaming script in
// it; the main window once the script has started, or 0.
XWindow StartRenaming(DesktopSession& desk, const Files& files)
{
    WriteFiles(desk, files);
    desk.WriteFile("Script/menu_rename.js", RenamingScript(desk));
    desk.StartVexal(desk.Folder() + "Sample/Sample.fup");
    const XWindow main = desk.MainWindow();
    if (!main)
        return 0;
    layout::ChooseLastToolsItem(desk);
    return desk.WaitFor([&] { return desk.ReadFile("started.txt") == "yes"; }) ? main : 0;
}

// Waits for the program to end, and expects it to end normally.
void ExpectNormalEnd(DesktopSession& desk)
{
    EXPECT_TRUE(desk.WaitFor([&] { return !desk.VexalRunning(); })) << "the program did not end";
    EXPECT_TRUE(EndedNormally(desk.VexalStatus())) << "wait status " << desk.VexalStatus();
}

struct ScriptCase {
    const char* name;
    const char* stop;   // the key that answers whether to stop the script
    bool runsToItsEnd;
};

void PrintTo(const ScriptCase& c, std::ostream* out) { *out << c.name; }

class CloseDuringScript : public ::testing::TestWithParam<ScriptCase> {};

// The close request asks first whether to stop the script. Yes stops it,
// then the close goes on: No to saving its changes leaves the unit as it
// was. No lets the script run on with the window open; once it has come to
// its end, a later close goes as usual.
TEST_P(CloseDuringScript, AsksToStopTheScriptFirst)
{
    const ScriptCase c = GetParam();
    DesktopSession desk;
    const Files files = ProjectFiles("Sample", "<Class Name=\"Order\" GUID=\"G1\"/>\r\n");
    const XWindow main = StartRenaming(desk, files);
    ASSERT_NE(main, 0u) << "the script did not start";
    desk.RequestClose(main);
    const XWindow stop = desk.WaitOtherWindow({ main });
    ASSERT_NE(stop, 0u) << "the close asked nothing";
    desk.Settle();
    desk.Shot("stop-question");
    desk.Key(c.stop);
    if (c.runsToItsEnd) {
        std::filesystem::remove(desk.Folder() + "started.txt");
        EXPECT_TRUE(desk.WaitFor([&] { return desk.ReadFile("done.txt") == "yes"; })) << "the script did not end";
        desk.Settle();
        desk.Shot("script-ended");
        ASSERT_TRUE(desk.VexalRunning()) << "the window closed although the script was not stopped";
        desk.RequestClose(main);
    }
    if (EndOrQuestion(desk, main, { stop })) {
        desk.Settle();
        desk.Shot("save-question");
        desk.Key("n");
    } else {
        ADD_FAILURE() << "the program ended without asking to save the script's changes";
    }
    ExpectNormalEnd(desk);
    EXPECT_EQ(desk.ReadFile("done.txt") == "yes", c.runsToItsEnd);
    ExpectUnchanged(desk, files);
}

INSTANTIATE_TEST_SUITE_P(Desktop, CloseDuringScript,
                         ::testing::Values(ScriptCase{ "Stopped", "y", false }, ScriptCase{ "NotStopped", "n", true }),
                         [](const auto& info) { return std::string(info.param.name); });

// The end requests a signal makes during a script: the script stops, no
// question is asked, nothing is written, and the program ends normally.
struct SignalCase {
    const char* name;
    int signal;
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class SignalDuringScript : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalDuringScript, StopsTheScriptAndEndsWithoutWriting)
{
    DesktopSession desk;
    const Files files = ProjectFiles("Sample", "<Class Name=\"Order\" GUID=\"G1\"/>\r\n");
    const XWindow main = StartRenaming(desk, files);
    ASSERT_NE(main, 0u) << "the script did not start";
    desk.SignalVexal(GetParam().signal);
    ExpectNormalEnd(desk);
    EXPECT_NE(desk.ReadFile("done.txt"), "yes") << "the script ran to its end";
    ExpectUnchanged(desk, files);
}

INSTANTIATE_TEST_SUITE_P(Desktop, SignalDuringScript,
                         ::testing::Values(SignalCase{ "TERM", SIGTERM }, SignalCase{ "INT", SIGINT },
                                           SignalCase{ "HUP", SIGHUP }),
                         [](const auto& info) { return std::string(info.param.name); });

// TERM while the question to save shows: the question goes unanswered, the
// changes are not written, and the program ends normally.
TEST(SignalDuringWork, TermDuringTheSaveQuestionWritesNothing)
{
    DesktopSession desk;
    const Files files = ProjectFiles("Sample", "<Class Name=\"Order\" GUID=\"G1\"/>\r\n");
    const XWindow main = StartRenaming(desk, files);
    ASSERT_NE(main, 0u) << "the script did not start";
    std::filesystem::remove(desk.Folder() + "started.txt");
    ASSERT_TRUE(desk.WaitFor([&] { return desk.ReadFile("done.txt") == "yes"; })) << "the script did not end";
    desk.RequestClose(main);
    const XWindow question = EndOrQuestion(desk, main);
    ASSERT_NE(question, 0u) << "the close asked nothing";
    desk.Settle();
    desk.Shot("save-question");
    desk.SignalVexal(SIGTERM);
    ExpectNormalEnd(desk);
    ExpectUnchanged(desk, files);
}

// TERM while Save All writes the large project's units, each one changed:
// the save ends first, so every unit is whole (old or new), no temporary
// file is left, and the program ends normally.
TEST(SignalDuringWork, TermDuringSaveAllLeavesEveryUnitWhole)
{
    DesktopSession desk;
    const Files files = LargeProject();
    WriteFiles(desk, files);
    // Renames the first class of every package: every unit changes.
    desk.WriteFile("Script/menu_touch.js", "var d = new Database();\n"
                                           "var n = d.queryModel(\"Name='Class0'\");\n"
                                           "for (var i = 0; i < n; ++i) {\n"
                                           "    d.gotoRecorder(i);\n"
                                           "    var id = d.getColumn('ID');\n"
                                           "    d.setColumn('Name', 'First');\n"
                                           "    d.updateModel('Class', id);\n"
                                           "}\n"
                                           "var f = new File();\nf.open('" +
                                               desk.Folder() + "touched.txt', 'w');\nf.write('yes');\nf.close();\n");
    desk.StartVexal(desk.Folder() + "Large/Large.fup");
    const XWindow main = desk.MainWindow();
    ASSERT_NE(main, 0u);
    const ScreenRect status = layout::StatusText(desk, main);
    ASSERT_TRUE(desk.WaitFor([&] { return DarkPixels(desk.Grab(), status) > 10; })) << "the load did not end";
    EXPECT_TRUE(layout::ChooseLastToolsItem(desk)) << "the Tools menu did not show";
    // On a loaded machine the 200 writes can outlast the script's patience:
    // its question is answered No, and the script goes on.
    const bool ran = desk.WaitFor(
        [&] {
            if (desk.ReadFile("touched.txt") == "yes")
                return true;
            if (const XWindow question = desk.WaitOtherWindow({ main }, 0)) {
                desk.Settle();
                desk.Key("n");
                desk.WaitFor([&] { return desk.WaitOtherWindow({ main }, 0) != question; });
            }
            return false;
        });
    if (!ran)
        desk.Shot("script-not-run");
    ASSERT_TRUE(ran) << "the script did not run";
    const auto leftOver = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(desk.Folder() + "Large"))
            if (entry.path().extension() != ".uml" && entry.path().extension() != ".fup")
                names.push_back(entry.path().filename().string());
        return names;
    };
    const std::string firstUnit = files[0].first;
    layout::ChooseSaveAll(desk);
    ASSERT_TRUE(desk.WaitFor([&] { return !leftOver().empty() || desk.ReadFile(firstUnit) != files[0].second; }))
        << "the save did not start";
    desk.SignalVexal(SIGTERM);
    ExpectNormalEnd(desk);
    EXPECT_EQ(leftOver(), std::vector<std::string>{});
    int saved = 0;
    for (const auto& [relative, bytes] : files) {
        const std::string now = desk.ReadFile(relative);
        if (now == bytes)
            continue;
        ++saved;
        size_t renamed = 0;
        for (size_t at = now.find("Name=\"First\""); at != std::string::npos; at = now.find("Name=\"First\"", at + 1))
            ++renamed;
        const std::string end = "</uml>\r\n";
        EXPECT_TRUE(renamed == size_t(kPackagesPerUnit) && now.size() > end.size() &&
                    now.compare(now.size() - end.size(), end.size(), end) == 0)
            << relative << " is neither the old unit nor the new one";
    }
    EXPECT_GT(saved, 0) << "the save wrote nothing";
}

struct MenuCase {
    const char* name;
    bool byKey;   // Alt+F, else a click on the File menu's title
    bool escape;  // Escape pressed right after the signal
};

void PrintTo(const MenuCase& c, std::ostream* out) { *out << c.name; }

class SignalWithAMenuOpen : public ::testing::TestWithParam<MenuCase> {};

// TERM while the File menu is open: the menu closes and the program ends
// within moments, without waiting for the next click, Escape or not.
TEST_P(SignalWithAMenuOpen, EndsWithoutWaitingForInput)
{
    DesktopSession desk;
    const Files files = ProjectFiles("Sample", "<Class Name=\"Order\" GUID=\"G1\"/>\r\n");
    WriteFiles(desk, files);
    desk.StartVexal(desk.Folder() + files.front().first);
    const XWindow main = desk.MainWindow();
    ASSERT_NE(main, 0u);
    if (GetParam().byKey)
        desk.Key("alt+f");
    else
        desk.Click(desk.InClient(main, { 14, 9 }));
    ASSERT_TRUE(desk.WaitFor([&] { return !desk.Popups().empty(); }));
    desk.Settle();
    desk.Shot("menu");
    desk.SignalVexal(SIGTERM);
    if (GetParam().escape)
        desk.Key("Escape");
    // The cases without Escape give no input at all.
    ExpectNormalEnd(desk);
    ExpectUnchanged(desk, files);
}

INSTANTIATE_TEST_SUITE_P(Desktop, SignalWithAMenuOpen,
                         ::testing::Values(MenuCase{ "Click", false, false }, MenuCase{ "ClickEscape", false, true },
                                           MenuCase{ "AltF", true, false }, MenuCase{ "AltFEscape", true, true }),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
