// Project commands through the dialog hook: New, Open, the recent list,
// Close, Save and Save All, the save question, Exit, and the failures a
// command reports instead of losing work.
#include "ElementNamed.h"
#include "ShellHarness.h"
#include "SpecialFiles.h"

#include "App/PropertyPane.h"
#include "File/ModifiedUnits.h"
#include "File/ProjectStore.h"
#include "Platform/CommonDialogs.h"
#include "Pub/SYSConfig.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A file dialog answered OK with the path.
Answer ChooseFile(DialogKind kind, const std::string& path)
{
    return { kind, IDOK, [path](DialogRequest& request) {
                auto* ofn = static_cast<OPENFILENAME*>(request.data);
                std::snprintf(ofn->lpstrFile, ofn->nMaxFile, "%s", path.c_str());
            } };
}

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string kSaveQuestion = "The project files were changed, save it or not?";

} // namespace

TEST(Projects, NewThenSaveAllWritesTheProjectAndPutsItFirstInTheRecentList)
{
    ShellHarness shell;
    ASSERT_TRUE(shell.Start());
    fs::create_directories(shell.Folder() + "Made");
    const std::string path = shell.Folder() + "Made/Made.fup";
    std::string caption;
    std::vector<std::string> types;
    shell.Queue({ DialogKind::FileSave, IDOK, [&](DialogRequest& request) {
                     caption = request.title;
                     auto* ofn = static_cast<OPENFILENAME*>(request.data);
                     types = FileDialogNameFilters(ofn->lpstrFilter);
                     std::snprintf(ofn->lpstrFile, ofn->nMaxFile, "%s", path.c_str());
                 } });
    shell.Command(57600);
    EXPECT_EQ(caption, "New Project");
    EXPECT_EQ(types, std::vector<std::string>{ "Vexal UML (*.fup)" });
    ASSERT_FALSE(ProjectStore::IsClosed());
    ASSERT_EQ(theSysConfig.m_recentProjects.GetSize(), 1);
    EXPECT_STREQ(theSysConfig.m_recentProjects[0], path.c_str());
    EXPECT_FALSE(fs::exists(path));
    shell.Command(32783);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_TRUE(fs::exists(shell.Folder() + "Made/Made.uml"));
    EXPECT_FALSE(ProjectStore::IsModified());
    EXPECT_TRUE(shell.Messages().empty());
}

// New makes the missing folders of the path it is given, so that the new
// project saves; where a folder cannot be made it opens nothing, keeps the
// open project and says why at once, and a project file already there is
// left as it was.
TEST(Projects, NewMakesTheMissingFoldersOrSaysWhyItCannot)
{
    ShellHarness shell;
    ASSERT_TRUE(shell.Start());
    std::ofstream(shell.Folder() + "Plain", std::ios::binary) << "not a folder";
    const std::string made = shell.Folder() + "Deep/Er/P1.fup";
    const std::string blocked = shell.Folder() + "Plain/P2/P2.fup";

    shell.Queue(ChooseFile(DialogKind::FileSave, made));
    shell.Command(57600);
    ASSERT_FALSE(ProjectStore::IsClosed());
    EXPECT_TRUE(shell.Messages().empty()) << ::testing::PrintToString(shell.Messages());
    shell.Command(32783);
    EXPECT_TRUE(shell.Messages().empty()) << ::testing::PrintToString(shell.Messages());
    EXPECT_TRUE(fs::exists(made));
    EXPECT_TRUE(fs::exists(shell.Folder() + "Deep/Er/P1.uml"));
    const std::string project = Read(made);

    shell.Queue(ChooseFile(DialogKind::FileSave, blocked));
    shell.Command(57600);
    EXPECT_FALSE(ProjectStore::IsClosed());
    EXPECT_STREQ(theProjectDir.GetString(), (shell.Folder() + "Deep/Er").c_str());
    EXPECT_EQ(shell.Messages(), std::vector<std::string>{ "Cannot create the project " + blocked + ": " +
                                                          std::strerror(ENOTDIR) });
    EXPECT_FALSE(fs::exists(shell.Folder() + "Plain/P2"));
    EXPECT_EQ(Read(shell.Folder() + "Plain"), "not a folder");

    ASSERT_TRUE(shell.Frame()->CloseProject());
    shell.Queue(ChooseFile(DialogKind::FileSave, made));
    shell.Command(57600);
    EXPECT_TRUE(ProjectStore::IsClosed()) << "its unit is there already";
    EXPECT_EQ(Read(made), project);
}

// A New that could not be saved is refused before the open project is
// given up: nothing is asked but the file's name, the project stays open
// with its changes, and the Messages pane says why. The tests run as root,
// who may write into any folder, so the cases are failures that hold for
// root too: a name that is a folder, a FIFO or a link to a device node
// (neither waited on nor changed), a folder below a file, a model unit
// there already. A folder the user may not write into fails the same
// creation check; its case runs only when the tests do not run as root.
TEST(Projects, ANewThatCannotBeSavedKeepsTheOpenProject)
{
    ShellHarness shell;
    ASSERT_TRUE(shell.Start({ shell.MakeProject("Open", "<Class Name=\"Keep\"/>\r\n") }));
    const std::string dir = shell.Folder();
    fs::create_directories(dir + "Dir.fup");
    std::ofstream(dir + "Plain", std::ios::binary) << "not a folder";
    fs::create_directories(dir + "Taken");
    std::ofstream(dir + "Taken/Taken.uml", std::ios::binary) << "a unit";
    struct Case {
        const char* name;
        std::string path;
        std::string reason;
    };
    std::vector<Case> cases = {
        { "the name of a folder", dir + "Dir.fup", "it is a folder, not a regular file" },
        { "below a file", dir + "Plain/P/P.fup", std::strerror(ENOTDIR) },
        { "its unit there already", dir + "Taken/Taken.fup", dir + "Taken/Taken.uml exists already" },
        { "the open project's file", dir + "Open/Open.fup", "it is the project file" },
        { "a link to the open project's file", dir + "Alias.fup", "it is the project file" },
        { "the open model unit's file", dir + "Open/Open.uml", "it is the file of the unit \"Model\"" },
    };
    fs::create_symlink("Open/Open.fup", dir + "Alias.fup");
    std::vector<std::pair<std::string, std::string>> specials;
    if (MakeSpecialFile(SpecialFile::Fifo, dir + "Fifo.fup"))
        cases.push_back({ "a FIFO", dir + "Fifo.fup", "it is a FIFO, not a regular file" });
    if (MakeSpecialFile(SpecialFile::DeviceLink, dir + "Device.fup"))
        cases.push_back({ "a link to a device node", dir + "Device.fup", "it is a device, not a regular file" });
    for (const char* name : { "Fifo.fup", "Device.fup" })
        specials.emplace_back(dir + name, DescribeFile(dir + name));
    const std::string locked = dir + "Locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    if (geteuid() != 0)
        cases.push_back({ "a folder the user may not write", locked + "/L.fup", std::strerror(EACCES) });
    ModifiedUnits::Mark(theModelRootId, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t asked = shell.Questions().size();
        shell.Queue(ChooseFile(DialogKind::FileSave, c.path));
        {
            AlarmGuard guard;
            shell.Command(57600);
        }
        EXPECT_EQ(shell.Questions().size(), asked + 1) << "the save question was asked";
        ASSERT_FALSE(ProjectStore::IsClosed());
        EXPECT_STREQ(theProjectDir.GetString(), (dir + "Open").c_str());
        EXPECT_TRUE(ProjectStore::IsModified());
        ASSERT_FALSE(shell.Messages().empty());
        EXPECT_EQ(shell.Messages().back(), "Cannot create the project " + c.path + ": " + c.reason);
        EXPECT_FALSE(fs::exists(dir + "Taken/Taken.fup"));
    }
    for (const auto& [path, before] : specials)
        EXPECT_EQ(DescribeFile(path), before) << path;
    fs::permissions(locked, fs::perms::owner_all);
}

TEST(Projects, OpenCloseAndACancelledDialogChangeWhatTheyShould)
{
    ShellHarness shell;
    const std::string path = shell.MakeProject("Demo", "<Class Name=\"Keep\"/>\r\n");
    ASSERT_TRUE(shell.Start());
    shell.Command(57601);
    EXPECT_TRUE(ProjectStore::IsClosed());
    ASSERT_EQ(shell.Questions().size(), 1u);

    shell.Queue(ChooseFile(DialogKind::FileOpen, path));
    shell.Command(57601);
    ASSERT_FALSE(ProjectStore::IsClosed());
    EXPECT_EQ(shell.MenuItems({ 0, 3 }).size(), 1u);

    shell.Command(57602);
    EXPECT_TRUE(ProjectStore::IsClosed());
    EXPECT_EQ(shell.Questions().size(), 2u);
    shell.Command(57602);
    EXPECT_EQ(shell.Messages(), std::vector<std::string>{ "There is no project opened" });
}

// Save writes the unit of the element checked in the model browser.
TEST(Projects, SaveWritesTheCheckedElementsUnit)
{
    ShellHarness shell;
    const std::string path = shell.MakeProject("Demo", "<Class Name=\"Keep\"/>\r\n");
    ASSERT_TRUE(shell.Start({ path }));
    ASSERT_FALSE(ProjectStore::IsClosed());
    const std::string unit = shell.Folder() + "Demo/Demo.uml";
    fs::remove(unit);
    ModifiedUnits::Mark(theModelRootId, 1);
    shell.Command(57603);
    EXPECT_TRUE(ProjectStore::IsModified());
    EXPECT_FALSE(fs::exists(unit));
    shell.Frame()->LocateElement(theModelRootId);
    shell.Command(57603);
    EXPECT_FALSE(ProjectStore::IsModified());
    EXPECT_NE(Read(unit).find("<Class Name=\"Keep\"/>"), std::string::npos);
}

TEST(Projects, TheSaveQuestionDecidesWhatClosingDoes)
{
    struct Case {
        INT_PTR answer;
        bool closed;
        bool written;
    };
    const Case cases[] = { { IDYES, true, true }, { IDNO, true, false }, { IDCANCEL, false, false } };
    ShellHarness shell;
    ASSERT_TRUE(shell.Start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const std::string name = "Q" + std::to_string(c.answer);
        const std::string path = shell.MakeProject(name);
        shell.Frame()->OpenProject(path, false);
        ASSERT_FALSE(ProjectStore::IsClosed());
        fs::remove(shell.Folder() + name + "/" + name + ".uml");
        ModifiedUnits::Mark(theModelRootId, 1);
        const size_t asked = shell.Questions().size();
        shell.Queue({ DialogKind::MessageBox, c.answer, {} });
        shell.Command(57602);
        ASSERT_EQ(shell.Questions().size(), asked + 1);
        EXPECT_EQ(shell.Questions().back().text, kSaveQuestion);
        EXPECT_EQ(ProjectStore::IsClosed() != FALSE, c.closed);
        EXPECT_EQ(fs::exists(shell.Folder() + name + "/" + name + ".uml"), c.written);
        if (!c.closed) {
            EXPECT_TRUE(ProjectStore::IsModified());
            shell.Queue({ DialogKind::MessageBox, IDNO, {} });
            ASSERT_TRUE(shell.Frame()->CloseProject());
        }
    }
}

TEST(Projects, ExitCancelledKeepsTheProgramAndTheProject)
{
    ShellHarness shell;
    const std::string path = shell.MakeProject("Demo");
    ASSERT_TRUE(shell.Start({ path }));
    ModifiedUnits::Mark(theModelRootId, 1);
    shell.Queue({ DialogKind::MessageBox, IDCANCEL, {} });
    shell.Command(57665);
    ASSERT_NE(shell.Frame(), nullptr);
    EXPECT_TRUE(shell.Frame()->IsWindowVisible());
    EXPECT_FALSE(ProjectStore::IsClosed());
    EXPECT_TRUE(ProjectStore::IsModified());
    EXPECT_EQ(shell.Questions().size(), 1u);
}

// The recent list goes to the user's profile; the program folder's
// cfg/sys.xml is never written.
TEST(Projects, ExitClosesTheProjectAndTheWindowAndKeepsTheRecentListInTheProfile)
{
    ShellHarness shell;
    const std::string path = shell.MakeProject("Demo");
    ASSERT_TRUE(shell.Start({ path }));
    fs::remove(shell.Folder() + "cfg/sys.xml");
    shell.Command(57665);
    EXPECT_EQ(shell.Frame(), nullptr);
    EXPECT_TRUE(ProjectStore::IsClosed());
    EXPECT_FALSE(fs::exists(shell.Folder() + "cfg/sys.xml"));
    EXPECT_NE(Read(shell.Folder() + "profile/VexalUML/Vexal.ini").find(path), std::string::npos);
}

// The recent list and the Options settings are the user's: an old recent
// list in cfg/sys.xml shows until the user's own replaces it, what the user
// changes goes to the profile and comes back from it, and cfg/sys.xml,
// which gives the defaults, is never written.
TEST(Projects, TheRecentListAndTheOptionsAreKeptInTheUsersProfile)
{
    ShellHarness shell;
    const std::string shared = shell.Folder() + "cfg/sys.xml";
    const std::string profile = shell.Folder() + "profile/VexalUML/Vexal.ini";
    {
        CSysConfig old;
        old.m_nPageWidth = 0x6000;
        old.m_recentProjects.Add("/old/Old.fup");
        ASSERT_TRUE(old.SaveTo(shared.c_str()));
    }
    const std::string sharedBytes = Read(shared);
    const std::string path = shell.MakeProject("Demo");
    const auto restart = [&](const std::vector<std::string>& arguments) {
        theSysConfig.SetDefaults();
        theSysConfig.m_recentProjects.RemoveAll();
        return shell.Start(arguments);
    };

    ASSERT_TRUE(restart({}));
    ASSERT_EQ(theSysConfig.m_recentProjects.GetSize(), 1);
    EXPECT_STREQ(theSysConfig.m_recentProjects[0], "/old/Old.fup");
    EXPECT_EQ(theSysConfig.m_nPageWidth, 0x6000);
    shell.Command(57665);
    ASSERT_EQ(shell.Frame(), nullptr);
    EXPECT_EQ(Read(profile).find("Old.fup"), std::string::npos) << "nothing of the user's yet";
    EXPECT_EQ(Read(profile).find("WIDTH"), std::string::npos);

    ASSERT_TRUE(restart({ path }));
    theSysConfig.m_nPageWidth = 0x7000;
    shell.Command(57665);
    ASSERT_EQ(shell.Frame(), nullptr);

    ASSERT_TRUE(restart({}));
    ASSERT_EQ(theSysConfig.m_recentProjects.GetSize(), 2);
    EXPECT_EQ(std::string(theSysConfig.m_recentProjects[0]), path);
    EXPECT_STREQ(theSysConfig.m_recentProjects[1], "/old/Old.fup");
    EXPECT_EQ(theSysConfig.m_nPageWidth, 0x7000);
    struct stat before;
    ASSERT_EQ(stat(profile.c_str(), &before), 0);
    const std::string wasBytes = Read(profile);
    shell.Command(57665);
    EXPECT_EQ(Read(profile), wasBytes);
    ASSERT_EQ(shell.Frame(), nullptr);
    struct stat after;
    ASSERT_EQ(stat(profile.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "a run that changed nothing wrote the profile";
    EXPECT_EQ(Read(shared), sharedBytes);
}

// The close question's Yes with a file that cannot be written: the file is
// named, the project stays open and Exit stops; asked once.
TEST(Projects, AFailedSaveOnCloseKeepsTheProjectOpen)
{
    ShellHarness shell;
    const std::string path = shell.MakeProject("Demo", "<Class Name=\"Keep\"/>\r\n");
    ASSERT_TRUE(shell.Start({ path }));
    const std::string unit = shell.Folder() + "Demo/Demo.uml";
    fs::remove(unit);
    fs::create_directories(unit + "/in-the-way");
    ModifiedUnits::Mark(theModelRootId, 1);
    shell.Queue({ DialogKind::MessageBox, IDYES, {} });
    shell.Queue({ DialogKind::MessageBox, IDOK, {} });
    shell.Command(57665);
    ASSERT_NE(shell.Frame(), nullptr);
    EXPECT_FALSE(ProjectStore::IsClosed());
    EXPECT_TRUE(ProjectStore::IsModified());
    ASSERT_EQ(shell.Questions().size(), 2u);
    EXPECT_EQ(shell.Questions()[0].text, kSaveQuestion);
    EXPECT_NE(shell.Questions()[1].text.find("could not be saved"), std::string::npos);
    const std::vector<std::string> lines = shell.Messages();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Fail to save " + unit + ": ", 0), 0u) << lines[0];
    EXPECT_EQ(shell.Unanswered(), 0u);
}

// A modified unit the store leaves alone is as unsaved as a failed one: it is
// named, and the close goes on only when the user agrees to lose it.
TEST(Projects, ASkippedUnitStopsTheCloseUntilTheUserAgrees)
{
    ShellHarness shell;
    const std::string path = shell.MakeProject("Demo", "<Class Name=\"Keep\"/>\r\n<Bogus/>\r\n");
    ASSERT_TRUE(shell.Start({ path }));
    ASSERT_FALSE(ProjectStore::IsClosed());
    ModifiedUnits::Mark(theModelRootId, 1);
    const std::string unit = shell.Folder() + "Demo/Demo.uml";
    const std::string before = Read(unit);
    for (const INT_PTR lose : { IDNO, IDYES }) {
        SCOPED_TRACE(lose);
        const size_t asked = shell.Questions().size();
        shell.Queue({ DialogKind::MessageBox, IDYES, {} });
        shell.Queue({ DialogKind::MessageBox, lose, {} });
        shell.Command(57602);
        ASSERT_EQ(shell.Questions().size(), asked + 2);
        EXPECT_EQ(shell.Questions()[asked].text, kSaveQuestion);
        EXPECT_NE(shell.Questions()[asked + 1].text.find(unit), std::string::npos) << shell.Questions()[asked + 1].text;
        EXPECT_EQ(ProjectStore::IsClosed() != FALSE, lose == IDYES);
        EXPECT_EQ(Read(unit), before);
        EXPECT_EQ(shell.Messages().back().rfind("Not saved " + unit + ": ", 0), 0u) << shell.Messages().back();
    }
    EXPECT_EQ(shell.Unanswered(), 0u);
}

// Missing or unreadable projects, from the command line, the recent list
// or Open: the program goes on without a project and says so.
TEST(Projects, AProjectThatCannotBeOpenedIsReported)
{
    ShellHarness shell;
    const std::string missing = shell.Folder() + "Gone/Gone.fup";
    ASSERT_TRUE(shell.Start({ missing }));
    ASSERT_NE(shell.Frame(), nullptr);
    EXPECT_TRUE(ProjectStore::IsClosed());
    EXPECT_EQ(shell.Messages(), std::vector<std::string>{ "Fail to open " + missing + ": the file does not exist" });
    EXPECT_EQ(theSysConfig.m_recentProjects.GetSize(), 0);

    shell.Queue(ChooseFile(DialogKind::FileOpen, shell.Folder() + "cfg"));
    shell.Command(57601);
    EXPECT_EQ(shell.Messages().size(), 2u);
    EXPECT_TRUE(ProjectStore::IsClosed());
}

// The recent list ticks the open project only: after File > Close no entry
// is ticked, and the entry stays.
TEST(Projects, AfterCloseNoRecentEntryIsTicked)
{
    ShellHarness shell;
    const std::string path = shell.MakeProject("Demo");
    ASSERT_TRUE(shell.Start({ path }));
    ASSERT_EQ(shell.MenuItems({ 0, 3 }).size(), 1u);
    EXPECT_TRUE(shell.MenuItems({ 0, 3 })[0].checked);
    shell.Command(57602);
    ASSERT_TRUE(ProjectStore::IsClosed());
    const std::vector<MenuItemState> items = shell.MenuItems({ 0, 3 });
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, path);
    EXPECT_FALSE(items[0].checked);
}

TEST(Projects, ARecentProjectThatVanishedIsReportedAndLeavesTheList)
{
    ShellHarness shell;
    const std::string path = shell.MakeProject("Demo");
    ASSERT_TRUE(shell.Start({ path }));
    ASSERT_TRUE(shell.Frame()->CloseProject());
    fs::remove_all(shell.Folder() + "Demo");
    shell.Command(1143);
    EXPECT_TRUE(ProjectStore::IsClosed());
    EXPECT_EQ(shell.Messages(), std::vector<std::string>{ "Fail to open " + path + ": the file does not exist" });
    EXPECT_EQ(theSysConfig.m_recentProjects.GetSize(), 0);
    EXPECT_TRUE(shell.MenuItems({ 0, 3 }).empty());
}

// Alpha open and Beta second in the recent list, then Beta spoilt and
// chosen from the list or from File > Open: Alpha stays open and ticked,
// Messages says why, and Beta leaves the list only when its file is gone.
TEST(Projects, AProjectThatCannotBeOpenedLeavesTheOpenOneOpen)
{
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> spoil;
        bool fromList;
        const char* reason;
        bool leavesList;
    };
    const Case cases[] = {
        { "deleted", [](const std::string& p) { fs::remove(p); }, true, "the file does not exist", true },
        { "a folder", [](const std::string& p) {
              fs::remove(p);
              fs::create_directory(p);
          }, true,
          "it is a folder, not a regular file", false },
        { "a FIFO", [](const std::string& p) {
              fs::remove(p);
              mkfifo(p.c_str(), 0600);
          }, false,
          "it is a FIFO, not a regular file", false },
        { "a unit file",
          [](const std::string& p) {
              fs::copy_file(fs::path(p).replace_extension(".uml"), p, fs::copy_options::overwrite_existing);
          },
          false, "it is not a project file", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellHarness shell;
        const std::string alpha = shell.MakeProject("Alpha", "<Class Name=\"Kept\" GUID=\"G1\"/>\r\n");
        const std::string beta = shell.MakeProject("Beta");
        ASSERT_TRUE(shell.Start({ beta }));
        ASSERT_TRUE(shell.Frame()->OpenProject(alpha, false));
        c.spoil(beta);
        if (c.fromList) {
            shell.Command(1144);
        } else {
            shell.Queue(ChooseFile(DialogKind::FileOpen, beta));
            shell.Command(57601);
        }
        EXPECT_EQ(shell.Unanswered(), 0u);
        EXPECT_EQ(shell.Questions().size(), c.fromList ? 0u : 1u) << "no save question";
        ASSERT_FALSE(ProjectStore::IsClosed());
        EXPECT_EQ(ProjectStore::UnitFilePath(theProjectRootId), alpha);
        EXPECT_NE(ElementNamed("Kept"), 0);
        EXPECT_EQ(shell.Messages(), std::vector<std::string>{ "Fail to open " + beta + ": " + c.reason });
        const std::vector<MenuItemState> items = shell.MenuItems({ 0, 3 });
        ASSERT_EQ(items.size(), c.leavesList ? 1u : 2u);
        EXPECT_EQ(items[0].text, alpha);
        EXPECT_TRUE(items[0].checked);
        if (!c.leavesList) {
            EXPECT_EQ(items[1].text, beta);
            EXPECT_FALSE(items[1].checked);
        }
    }
}

// However the project is named (relative to the working folder, with dots),
// its units load, its saves land beside it and the recent list holds its
// full path.
TEST(Projects, ARelativeProjectNameOpensTheSameProject)
{
    ShellHarness shell;
    const std::string path = shell.MakeProject("Demo", "<Class Name=\"Keep\"/>\r\n");
    const fs::path start = fs::current_path();
    fs::current_path(shell.Folder() + "Demo");
    const bool started = shell.Start({ "Demo.fup" });
    fs::current_path(start);
    ASSERT_TRUE(started);
    ASSERT_FALSE(ProjectStore::IsClosed());
    EXPECT_TRUE(shell.Messages().empty()) << ::testing::PrintToString(shell.Messages());
    ASSERT_EQ(theSysConfig.m_recentProjects.GetSize(), 1);
    EXPECT_STREQ(theSysConfig.m_recentProjects[0], path.c_str());
    ModifiedUnits::Mark(theModelRootId, 1);
    ModifiedUnits::Mark(theProjectRootId, 1);
    shell.Command(32783);
    EXPECT_FALSE(ProjectStore::IsModified());
    EXPECT_NE(Read(shell.Folder() + "Demo/Demo.uml").find("<Class Name=\"Keep\"/>"), std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(shell.Folder() + "Demo"), {}), 2);
}
