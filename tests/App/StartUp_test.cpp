// Start-up: the program folder, the run's identifier, the configuration,
// the command icons, the resource library, the symbol classes, and the
// failures that end the program.
#include "ShellHarness.h"

#include "App/ModulePath.h"
#include "Controls/CommandImageList.h"
#include "MemDB/db.h"
#include "Platform/SysColors.h"
#include "Pub/Log.h"
#include "Pub/ModuleDir.h"
#include "Pub/SYSConfig.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Symbols/ClassifierSymbols.h"
#include "UML/Symbols/CommentSymbol.h"
#include "UML/Symbols/PackageSymbol.h"

#include <gtest/gtest.h>

#include "SpecialFiles.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <csignal>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string SysConfig(const char* develop)
{
    return "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
           "<SYSTEMCONFIG TOOL=\"Vexal 1.10.00\" UML=\"UML2.0\">\r\n" +
           std::string(develop) + "\r\n</SYSTEMCONFIG>\r\n";
}

// Runs a shell command; its exit status.
int Shell(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What the program said on the standard error, kept in the file at path:
// a sanitizer's runtime says a word of its own ("==pid==WARNING: ...")
// first, which is left out.
std::string Said(const std::string& path)
{
    std::string said = ReadFile(path);
    while (said.rfind("==", 0) == 0)
        said.erase(0, said.find('\n') + 1);
    return said;
}

// A run of the real program in its folder: variables of the environment
// set ("NAME=value") over the test's or removed ("-NAME"), its standard
// error into the file err, as another user when the test runs as root and
// asked so.
struct ProgramRun {
    std::string folder;
    std::vector<std::string> environment;
    std::vector<std::string> arguments;
    std::string err = "/dev/null";
    bool asAnotherUser = false;
};

// Whether the child has not ended yet; it is left to be waited for.
bool Running(pid_t pid)
{
    siginfo_t info{};
    return waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

// Whether the process catches the signal now, as its status says.
bool Catches(pid_t pid, int sig)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1;
    return false;
}

// A loaded machine, or a sanitizer build, may take long to start the
// program or to end it: a ceiling for each, never reached by a sound run.
constexpr std::chrono::seconds kPatience(120);

// Starts the runs side by side; once each catches the end signals (it asks
// its project to open only later, and a TERM from then on ends it as File >
// Exit does, after its start) and the signal given, sends it the signal.
// The exit statuses once all have ended, as a shell gives them (128 + the
// signal for a program a signal ended); one that took past the ceiling to
// start or to end is killed (137).
std::vector<int> RunUntilSignalled(const std::vector<ProgramRun>& runs, int sig = SIGTERM)
{
    std::vector<pid_t> pids;
    for (const ProgramRun& run : runs) {
        // Made before the fork: the child only calls what is safe there.
        std::vector<std::string> environment;
        for (char** variable = environ; *variable; ++variable) {
            const std::string entry = *variable;
            const std::string name = entry.substr(0, entry.find('='));
            if (std::none_of(run.environment.begin(), run.environment.end(), [&](const std::string& change) {
                    return change == "-" + name || change.rfind(name + "=", 0) == 0;
                }))
                environment.push_back(entry);
        }
        for (const std::string& change : run.environment)
            if (change.rfind('-', 0) != 0)
                environment.push_back(change);
        std::vector<std::string> argv;
        if (run.asAnotherUser && geteuid() == 0)
            argv = { "/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups" };
        argv.push_back("./vexal");
        argv.insert(argv.end(), run.arguments.begin(), run.arguments.end());
        std::vector<char*> args, envp;
        for (std::string& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        for (std::string& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            const int err = open(run.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            const int out = open("/dev/null", O_WRONLY | O_CLOEXEC);
            if (chdir(run.folder.c_str()) != 0 || err < 0 || out < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
                _exit(126);
            execve(args[0], args.data(), envp.data());
            _exit(127);
        }
        pids.push_back(pid);
    }
    for (const pid_t pid : pids) {
        const auto ceiling = std::chrono::steady_clock::now() + kPatience;
        while (!(Catches(pid, SIGTERM) && Catches(pid, sig)) && std::chrono::steady_clock::now() < ceiling &&
               Running(pid))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (const pid_t pid : pids)
        kill(pid, sig);
    std::vector<int> statuses;
    for (const pid_t pid : pids) {
        const auto ceiling = std::chrono::steady_clock::now() + kPatience;
        int status = 0;
        pid_t ended = 0;
        while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < ceiling)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (ended == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        statuses.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    return statuses;
}

int RunUntilSignalled(const ProgramRun& run, int sig = SIGTERM) { return RunUntilSignalled(std::vector<ProgramRun>{ run }, sig)[0]; }

// A program folder of its own in the shell's: cfg/ copied, Img/ and the
// program linked.
std::string ProgramFolder(const ShellHarness& shell, const std::string& name)
{
    const std::string folder = shell.Folder() + name + "/";
    fs::create_directories(folder);
    fs::copy(shell.Folder() + "cfg", folder + "cfg", fs::copy_options::recursive);
    fs::create_directory_symlink(shell.Folder() + "Img", folder + "Img");
    std::error_code linked;
    fs::create_hard_link(VEXAL_PROGRAM, folder + "vexal", linked);
    if (linked)
        fs::copy_file(VEXAL_PROGRAM, folder + "vexal");
    return folder;
}

// What runs a command as a user other than root when the test runs as
// root, who may write any folder; empty otherwise.
std::string AsAnotherUser()
{
    return geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
}

// The entries of a recent list in a profile's text, in order.
std::vector<std::string> RecentProjects(const std::string& profile)
{
    std::vector<std::string> recent;
    std::istringstream lines(profile);
    bool inSection = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind('[', 0) == 0)
            inSection = line == "[Recent%20Projects]";
        else if (inSection && line.rfind("File", 0) == 0)
            recent.push_back(line.substr(line.find('=') + 1));
    }
    return recent;
}

} // namespace

TEST(ModuleDir, KeepsTheFolderWithItsLastSeparator)
{
    struct Case {
        const char* path;
        int size;
        const char* dir;
    };
    const Case cases[] = {
        { "D:\\A\\B\\prog.exe", 260, "D:\\A\\B\\" },
        { "/opt/vexal/bin/vexal", 260, "/opt/vexal/bin/" },
        { "C:/Tools/Uml/prog.exe", 260, "C:/Tools/Uml/" },
        { "D:\\A/B\\prog.exe", 260, "D:\\A/B\\" },
        { "prog.exe", 260, "" },
        { "/vexal", 260, "/" },
        { "", 260, "" },
        // Only 259 characters are read: a longer path is cut there first.
        { "/abc/defgh", 6, "/abc/" },
        { "/abc/defgh", 4, "/" },
    };
    for (const Case& c : cases) {
        char buffer[260];
        std::memset(buffer, 'x', sizeof buffer);
        ModuleDirFromPath(c.path, buffer, c.size);
        EXPECT_STREQ(buffer, c.dir) << c.path << " in " << c.size;
    }
}

// The program folder as long as the system allows is kept whole, never cut
// back to one of the folders above it.
TEST(ModuleDir, AProgramFolderAtTheSystemsLimitIsKeptWhole)
{
    std::string folder;
    while (folder.size() + 256 < 4095 - 7)
        folder += "/" + std::string(255, 'd');
    folder += "/";
    const std::string exe = folder + "vexal";
    std::vector<char> buffer(ModuleDirSize, 'x');
    ModuleDirFromPath(exe.c_str(), buffer.data(), ModuleDirSize);
    EXPECT_EQ(std::string(buffer.data()), folder);
}

TEST(StartUp, OpensTheMainWindowMaximisedWithItsBarsAndMenu)
{
    ShellHarness shell;
    ASSERT_TRUE(shell.Start());
    CMainFrame* frame = shell.Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_TRUE(frame->IsZoomed());
    CRect window;
    frame->GetWindowRect(&window);
    // At the screen's size, placed at its origin; the window is where the
    // desktop put it, inside the frame it may draw (the offscreen desktop's
    // is 2 pixels wide).
    EXPECT_EQ(window.Size(), CSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
    EXPECT_GE(window.left, 0);
    EXPECT_LE(window.left, 2);
    EXPECT_EQ(window.top, window.left);
    EXPECT_EQ(std::strlen(theDbName), 22u);
    EXPECT_TRUE(frame->GetToolBar().IsWindowVisible());
    EXPECT_TRUE(frame->GetStatusBar().IsWindowVisible());
    EXPECT_FALSE(frame->GetSymbolBar().IsWindowVisible());
    EXPECT_EQ(frame->GetToolBar().GetButtonCount(), 15);
    EXPECT_EQ(frame->GetMenu(), &frame->GetMainMenu());
    EXPECT_NE(theMdlClipboardFormat, 0u);
    EXPECT_NE(theSymClipboardFormat, theMdlClipboardFormat);
    EXPECT_TRUE(shell.Screenshot("first-start"));
}

// Each registered key keeps its class's prototype in the running program:
// the classes were registered before the metamodel was read.
TEST(StartUp, TheSymbolClassesServeTheirKeys)
{
    ShellHarness shell;
    ASSERT_TRUE(shell.Start());
    struct Case {
        const char* key;
        bool (*isClass)(CSymbol*);
    };
    const Case cases[] = {
        { "Class", [](CSymbol* s) { return dynamic_cast<CClassSymbol*>(s) != nullptr; } },
        { "Interface", [](CSymbol* s) { return dynamic_cast<CInterfaceSymbol*>(s) != nullptr; } },
        { "Package", [](CSymbol* s) { return dynamic_cast<CPackageSymbol*>(s) != nullptr; } },
        { "Comment", [](CSymbol* s) { return dynamic_cast<CCommentSymbol*>(s) != nullptr; } },
    };
    for (const Case& c : cases) {
        CSymbol* prototype = nullptr;
        ASSERT_TRUE(FindMetaclass(c.key, prototype)) << c.key;
        EXPECT_TRUE(c.isClass(prototype)) << c.key;
        CommandImageInfo info = {};
        EXPECT_TRUE(GetCommandImages().Lookup(CMainFrame::FirstSymbolId + UINT(prototype->GetMetaIndex()), info)) << c.key;
    }
}

TEST(StartUp, WithoutTheConfigurationTheDefaultsHold)
{
    ShellHarness shell(true, false);
    ASSERT_TRUE(shell.Start());
    EXPECT_EQ(theSysConfig.m_nLogLevel, 2);
    EXPECT_EQ(theLog.GetLevel(), 2);
    EXPECT_EQ(theSysConfig.m_recentProjects.GetSize(), 0);
}

TEST(StartUp, AMissingIconOnlyLeavesItsCommandBare)
{
    ShellHarness shell;
    fs::remove(fs::path(shell.Folder()) / "Img" / "toolbar" / "close.bmp");
    ASSERT_TRUE(shell.Start());
    CommandImageInfo info = {};
    EXPECT_FALSE(GetCommandImages().Lookup(57602, info));
    EXPECT_TRUE(GetCommandImages().Lookup(57600, info));
    CToolBarEx& bar = shell.Frame()->GetToolBar();
    EXPECT_LT(bar.CommandToIndex(57602), 0);
    EXPECT_GE(bar.CommandToIndex(57600), 0);
}

// Menus and strings come from the library; the keys stay the program's.
TEST(StartUp, AResourceLibraryReplacesMenusAndStrings)
{
    ShellHarness shell;
    fs::copy_file(fs::path(VEXAL_TEST_RESOURCES), fs::path(shell.Folder()) / "VexalEN.so");
    ASSERT_TRUE(shell.Start());
    CString text;
    shell.Frame()->GetMainMenu().GetMenuText(0, text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&Datei");
    shell.Command(57602);
    EXPECT_EQ(shell.Messages(), std::vector<std::string>{ "Kein Projekt ist offen" });
    shell.Key('N', MK_CONTROL);
    ASSERT_EQ(shell.Questions().size(), 1u);
    EXPECT_EQ(shell.Questions()[0].kind, DialogKind::FileSave);
}

// The run's identifier of this process, for the test below.
TEST(StartUp, WritesItsRunNameWhenAsked)
{
    ShellHarness shell;
    ASSERT_TRUE(shell.Start());
    ASSERT_EQ(std::strlen(theDbName), 22u);
    if (const char* out = std::getenv("VEXAL_RUN_NAME_FILE"))
        std::ofstream(out) << theDbName;
}

TEST(StartUp, TwoRunsHaveTwoRunNames)
{
    const std::string dir = std::string(VEXAL_TEST_OUTPUT) + "/App/" + TestName() + "/";
    fs::create_directories(dir);
    std::vector<std::string> names;
    for (int run = 0; run < 2; ++run) {
        const std::string out = dir + "run" + std::to_string(run);
        fs::remove(out);
        ASSERT_EQ(Shell("VEXAL_RUN_NAME_FILE=" + out + " /proc/" + std::to_string(getpid()) +
                      "/exe --gtest_filter=StartUp.WritesItsRunNameWhenAsked >/dev/null 2>&1"),
                  0);
        names.push_back(ReadFile(out));
        EXPECT_EQ(names.back().size(), 22u);
    }
    EXPECT_NE(names[0], names[1]);
}

// The real program in a folder of its own: without cfg/meta.xml it ends
// after the two log entries with a failure status, unless LOGLEVEL 5
// silences them.
TEST(StartUp, WithoutTheMetaModelTheProgramEnds)
{
    struct Case {
        const char* develop;
        bool logged;
    };
    const Case cases[] = {
        { "<DEVELOP AUTOTEST=\"FALSE\" LOGLEVEL=\"2\"/>", true },
        { "<DEVELOP AUTOTEST=\"FALSE\" LOGLEVEL=\"5\"/>", false },
    };
    for (const Case& c : cases) {
        const std::string dir = std::string(VEXAL_TEST_OUTPUT) + "/App/" + TestName() + (c.logged ? "-2" : "-5") + "/";
        fs::remove_all(dir);
        fs::create_directories(dir + "cfg");
        fs::copy_file(VEXAL_PROGRAM, dir + "vexal");
        std::ofstream(dir + "cfg/sys.xml", std::ios::binary) << SysConfig(c.develop);
        EXPECT_NE(Shell("cd " + dir + " && QT_QPA_PLATFORM=offscreen ./vexal >/dev/null 2>&1"), 0);
        const std::string log = ReadFile(dir + "log.txt");
        EXPECT_EQ(log.find("Fail to read meta model\r\n") != std::string::npos, c.logged) << log;
        EXPECT_EQ(log.find("Fail to call ProcessShellCommand(cmdInfo)\r\n") != std::string::npos, c.logged) << log;
        EXPECT_EQ(log.find("App/VexalApp.cpp(128):") != std::string::npos, c.logged) << log;
    }
}

// The real program with a project on its command line, relative to the
// folder it starts in: it runs on whether the project opens or not (a
// project that does not open is reported in the Messages pane, it does not
// end the program), and its log holds nothing but that report.
TEST(StartUp, TheProgramRunsOnWithACommandLineProjectThatOpensOrNot)
{
    ShellHarness shell;
    shell.MakeProject("Sample", "<Class Name=\"Order\" GUID=\"G1\"/>\r\n");
    fs::copy_file(VEXAL_PROGRAM, shell.Folder() + "vexal");
    const struct {
        const char* project;
        std::string logged;
    } cases[] = {
        { "Sample/Sample.fup", "" },
        { "Missing/Missing.fup",
          "Fail to open " + shell.Folder() + "Missing/Missing.fup: the file does not exist\r\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.project);
        fs::remove(shell.Folder() + "log.txt");
        // Still running at the TERM, which ends it as File > Exit does, the
        // log written out.
        EXPECT_EQ(RunUntilSignalled({ shell.Folder(),
                                      { "XDG_CONFIG_HOME=" + shell.Folder() + "config", "QT_QPA_PLATFORM=offscreen" },
                                      { c.project } }),
                  0);
        EXPECT_EQ(ReadFile(shell.Folder() + "log.txt"), c.logged);
    }
}

// The real program with FIFOs for its profile, its settings and its
// resource library runs on as if they were missing and logs why: its TERM
// ends it, where one held by a FIFO would be killed.
TEST(StartUp, FifosInPlaceOfTheFilesReadAtStartHoldNothing)
{
    ShellHarness shell;
    fs::copy_file(VEXAL_PROGRAM, shell.Folder() + "vexal");
    fs::remove(shell.Folder() + "cfg/sys.xml");
    fs::create_directories(shell.Folder() + "config/VexalUML");
    for (const char* fifo : { "cfg/sys.xml", "VexalEN.so", "config/VexalUML/Vexal.ini" })
        ASSERT_EQ(mkfifo((shell.Folder() + fifo).c_str(), 0600), 0) << fifo;
    fs::remove(shell.Folder() + "log.txt");
    EXPECT_EQ(RunUntilSignalled(
                  { shell.Folder(), { "XDG_CONFIG_HOME=" + shell.Folder() + "config", "QT_QPA_PLATFORM=offscreen" }, {} }),
              0)
        << "held by a FIFO";
    const std::string log = ReadFile(shell.Folder() + "log.txt");
    EXPECT_NE(log.find("Fail to open " + shell.Folder() + "cfg/sys.xml"), std::string::npos) << log;
    EXPECT_NE(log.find(shell.Folder() + "config/VexalUML/Vexal.ini is not a regular file"), std::string::npos) << log;
}

// The real program, from its start to a TERM, with a project that does not
// open (so that it has a log to write), and with each file it writes at
// exit replaced by a thing that is no regular file: it ends as asked
// without hanging, leaves the thing as it was, and its log names the thing
// (unless the log is the thing). The runs go side by side, each in a
// program folder of its own.
TEST(StartUp, FilesWrittenAtExitThatAreNoRegularFilesAreLeftAsTheyWere)
{
    ShellHarness shell;
    struct Case {
        std::string folder;
        std::string file;
        std::string logged;
        std::string before;
    };
    const struct {
        const char* file;
        const char* logged;
    } files[] = {
        { "log.txt", "" },
        { "cfg/sys.xml", "Fail to open %s" },
        { "config/VexalUML/Vexal.ini", "%s is not a regular file" },
        { "config/VexalUML/Vexal.ini.lock", "%s is not a regular file" },
    };
    std::vector<Case> cases;
    std::vector<ProgramRun> runs;
    for (const auto& f : files) {
        for (const SpecialFile& special : SpecialFiles()) {
            const std::string folder = ProgramFolder(shell, "run" + std::to_string(cases.size()));
            fs::create_directories(folder + "config/VexalUML");
            const std::string path = folder + f.file;
            fs::remove(path);
            if (!MakeSpecialFile(special.kind, path)) {
                EXPECT_EQ(special.kind, SpecialFile::DeviceLink);
                continue;
            }
            std::string logged = f.logged;
            if (const size_t at = logged.find("%s"); at != std::string::npos)
                logged.replace(at, 2, path);
            cases.push_back({ folder, f.file + std::string(" as ") + special.name, logged, DescribeFile(path) });
            runs.push_back(
                { folder, { "XDG_CONFIG_HOME=" + folder + "config", "QT_QPA_PLATFORM=offscreen" }, { "Missing.fup" } });
        }
    }
    const std::vector<int> statuses = RunUntilSignalled(runs);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.file);
        EXPECT_EQ(statuses[i], 0) << "ended by the TERM, not held to the KILL";
        const std::string file = c.file.substr(0, c.file.find(" as "));
        EXPECT_EQ(DescribeFile(c.folder + file), c.before);
        // A log.txt that is a FIFO would hold the reader too.
        if (!c.logged.empty()) {
            const std::string log = ReadFile(c.folder + "log.txt");
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        }
    }
}

TEST(StartUp, WithoutADisplayTheProgramSaysSo)
{
    const std::string out = std::string(VEXAL_TEST_OUTPUT) + "/App/" + TestName() + ".txt";
    fs::create_directories(std::string(VEXAL_TEST_OUTPUT) + "/App");
    EXPECT_EQ(Shell("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + std::string(VEXAL_PROGRAM) + " 2>" + out), 1);
    EXPECT_EQ(ReadFile(out), "vexal: no display (set DISPLAY, or QT_QPA_PLATFORM=offscreen to run without one)\n");
}

// The real program in a folder whose path is past the system's limit: it
// cannot find its files, and says so before it ends.
TEST(StartUp, FromAFolderPastThePathLimitTheProgramSaysSo)
{
    const std::string dir = std::string(VEXAL_TEST_OUTPUT) + "/App/" + TestName();
    const std::string out = dir + ".txt";
    Shell("rm -rf " + dir);
    fs::create_directories(dir);
    // Made a step at a time, by a shell that goes down relative to where it
    // is: no call takes the whole path.
    std::string steps = "cd " + dir;
    for (size_t length = dir.size(); length <= 4096; length += 201)
        steps += " && mkdir " + std::string(200, 'd') + " && cd " + std::string(200, 'd');
    const int status = Shell("bash -c '" + steps + " && cp " + std::string(VEXAL_PROGRAM) +
                             " vexal && QT_QPA_PLATFORM=offscreen timeout " + std::to_string(kPatience.count()) +
                             " ./vexal >/dev/null 2>" + out + "'");
    Shell("rm -rf " + dir);
    EXPECT_NE(status, 0);
    EXPECT_NE(status, 124) << "the program did not end";
    EXPECT_EQ(Said(out), "vexal: cannot find the program's folder: File name too long\n");
}

// The real program with cfg/meta.xml missing or unusable: one line on the
// standard error names the file and why, and the status is 1. A FIFO there
// holds nothing up.
TEST(StartUp, AnUnusableMetaModelIsNamedOnTheStandardError)
{
    const std::string header = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    const struct {
        const char* name;
        std::function<void(const std::string& path)> make;
        const char* reason;
    } cases[] = {
        { "missing", [](const std::string&) {}, "the file does not exist" },
        { "fifo", [](const std::string& path) { mkfifo(path.c_str(), 0600); }, "it is a FIFO, not a regular file" },
        { "folder", [](const std::string& path) { fs::create_directory(path); }, "it is a folder, not a regular file" },
        { "loop", [](const std::string& path) { fs::create_symlink("meta.xml", path); },
          "its symbolic links loop" },
        { "no declaration", [](const std::string& path) { std::ofstream(path) << "<metamodel>\r\n</metamodel>\r\n"; },
          "its header is not the XML declaration <?xml version=\"1.0\" encoding=\"UTF-8\"?>" },
        { "cut short", [&](const std::string& path) { std::ofstream(path) << header + "<metamodel>\r\n<Class "; },
          "it ends before its root and every element in it are closed" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShellHarness shell(false);
        fs::copy_file(VEXAL_PROGRAM, shell.Folder() + "vexal");
        const std::string meta = shell.Folder() + "cfg/meta.xml";
        c.make(meta);
        const std::string out = shell.Folder() + "said.txt";
        // A runtime folder of its own, or the toolkit says a word about it.
        const std::string runtime = shell.Folder() + "runtime";
        fs::create_directory(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        EXPECT_EQ(Shell("cd " + shell.Folder() + " && XDG_RUNTIME_DIR=" + runtime +
                        " QT_QPA_PLATFORM=offscreen timeout -k 5 " + std::to_string(kPatience.count()) +
                        " ./vexal >/dev/null 2>" + out),
                  1);
        EXPECT_EQ(Said(out), "vexal: cannot read " + meta + ": " + c.reason + "\n");
    }
}

// A second start in the same process, as a test program may make one, gets
// a main window of its own: the first run's document went with its window.
TEST(StartUp, ASecondStartInTheSameProcessGetsAMainWindowOfItsOwn)
{
    {
        ShellHarness first;
        ASSERT_TRUE(first.Start());
    }
    ShellHarness second;
    ASSERT_TRUE(second.Start());
    ASSERT_NE(second.Frame(), nullptr);
    EXPECT_TRUE(second.Frame()->IsWindowVisible());
    second.Command(57665);
    EXPECT_EQ(second.Frame(), nullptr);
}

// Two programs of one user, each with its project, asked to end at the same
// moment: the profile they share lists both projects, every time.
TEST(StartUp, TwoProgramsEndingTogetherKeepBothRecentProjects)
{
    ShellHarness shell;
    shell.MakeProject("One", "<Class Name=\"A\" GUID=\"G1\"/>\r\n");
    shell.MakeProject("Two", "<Class Name=\"B\" GUID=\"G2\"/>\r\n");
    const std::string folder = ProgramFolder(shell, "together");
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove_all(folder + "config");
        std::vector<ProgramRun> runs;
        for (const char* project : { "One", "Two" })
            runs.push_back({ folder,
                             { "XDG_CONFIG_HOME=" + folder + "config", "QT_QPA_PLATFORM=offscreen" },
                             { shell.Folder() + project + "/" + project + ".fup" } });
        EXPECT_EQ(RunUntilSignalled(runs), (std::vector<int>{ 0, 0 }));
        const std::vector<std::string> recent = RecentProjects(ReadFile(folder + "config/VexalUML/Vexal.ini"));
        EXPECT_EQ(recent.size(), 2u);
        for (const char* project : { "One", "Two" })
            EXPECT_NE(std::find(recent.begin(), recent.end(), shell.Folder() + project + "/" + project + ".fup"),
                      recent.end())
                << project;
    }
}

// A large profile is read once at the start and, at the exit, read at most
// once and written once, however many settings the exit writes.
TEST(StartUp, TheExitReadsAndWritesALargeProfileOnce)
{
    ShellHarness shell;
    shell.MakeProject("One", "<Class Name=\"A\" GUID=\"G1\"/>\r\n");
    const std::string folder = ProgramFolder(shell, "large");
    const std::string profiles = folder + "config/VexalUML/";
    fs::create_directories(profiles);
    {
        std::ofstream profile(profiles + "Vexal.ini");
        profile << "[Large]\n";
        for (int i = 0; i < 20000; ++i)
            profile << "Key" << i << "=" << std::string(40, 'v') << "\n";
    }
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, profiles.c_str(), IN_OPEN | IN_MOVED_TO), 0);
    EXPECT_EQ(RunUntilSignalled({ folder,
                                  { "XDG_CONFIG_HOME=" + folder + "config", "QT_QPA_PLATFORM=offscreen" },
                                  { shell.Folder() + "One/One.fup" } }),
              0);
    int reads = 0, writes = 0;
    alignas(inotify_event) char buffer[65536];
    for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->len && std::string(event->name) == "Vexal.ini") {
                reads += (event->mask & IN_OPEN) != 0;
                writes += (event->mask & IN_MOVED_TO) != 0;
            }
            at += sizeof(inotify_event) + event->len;
        }
    }
    close(watch);
    EXPECT_GE(reads, 1);
    EXPECT_LE(reads, 2);
    EXPECT_EQ(writes, 1);
    const std::string profile = ReadFile(profiles + "Vexal.ini");
    EXPECT_NE(profile.find("Key19999="), std::string::npos);
    EXPECT_EQ(RecentProjects(profile), std::vector<std::string>{ shell.Folder() + "One/One.fup" });
}

// Without a home folder the program runs on its defaults, reads and writes
// no profile (none in the root of the file system), and its log says why.
TEST(StartUp, WithoutAHomeNoProfileIsUsedAndTheLogSaysWhy)
{
    ShellHarness shell;
    const std::string folder = ProgramFolder(shell, "homeless");
    const bool rootProfile = fs::exists("/.config/VexalUML");
    EXPECT_EQ(RunUntilSignalled({ folder, { "-HOME", "-XDG_CONFIG_HOME", "QT_QPA_PLATFORM=offscreen" }, {} }), 0);
    const std::string log = ReadFile(folder + "log.txt");
    EXPECT_NE(log.find("App/VexalApp.cpp("), std::string::npos) << log;
    EXPECT_NE(log.find("No profile without a home folder (HOME is not set): the profile's defaults are used\r\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(fs::exists("/.config/VexalUML"), rootProfile);
}

// A program folder the user cannot write: the log and a crash record go to
// the user's state folder, and nothing to the program folder. Run as root,
// the program runs as another user.
TEST(StartUp, AProgramFolderThatCannotBeWrittenKeepsItsRecordsInTheStateFolder)
{
    ShellHarness shell;
    const std::string folder = ProgramFolder(shell, "readonly");
    const std::string home = shell.Folder() + "user/";
    fs::create_directories(home);
    fs::permissions(home, fs::perms::all);
    if (AsAnotherUser().empty())
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    ProgramRun run{ folder, { "HOME=" + home, "XDG_STATE_HOME=" + home + "state", "QT_QPA_PLATFORM=offscreen" }, {} };
    run.asAnotherUser = true;
    // A project that does not open gives the log an entry; a fault a record.
    // The fault comes once the program runs, its crash handler installed.
    run.arguments = { "Missing.fup" };
    EXPECT_EQ(RunUntilSignalled(run), 0);
    run.arguments.clear();
    EXPECT_EQ(RunUntilSignalled(run, SIGSEGV), 128 + SIGSEGV);
    fs::permissions(folder, fs::perms::owner_all);
    const std::string records = home + "state/VexalUML/";
    EXPECT_NE(ReadFile(records + "log.txt").find("Fail to open " + folder + "Missing.fup"), std::string::npos);
    EXPECT_NE(ReadFile(records + "vexal.exp.xml").find("C0000005"), std::string::npos)
        << ReadFile(records + "vexal.exp.xml");
    EXPECT_FALSE(fs::exists(folder + "log.txt"));
    EXPECT_FALSE(fs::exists(folder + "vexal.exp.xml"));
}

// A profile the program cannot use or write: in a folder the user cannot
// write, with a stale lock beside it (taken over) or none (none can be
// made), or a file far larger than any profile. The program ends at its
// TERM, leaves the profile as it was, and its log and error stream say
// why. Run as root, the program runs as another user; its log goes to the
// state folder then.
TEST(StartUp, AProfileThatCannotBeWrittenHoldsTheExitAMomentAtMost)
{
    ShellHarness shell;
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    const auto readOnly = [](const std::string& profiles) {
        fs::permissions(profiles, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
    };
    const struct {
        const char* name;
        std::function<void(const std::string& profiles)> make;
        const char* logged;
        bool said;
    } cases[] = {
        { "stale lock",
          [&](const std::string& profiles) {
              std::ofstream(profiles + "Vexal.ini.lock") << "2147483646\nvexal\n" << host << "\n";
              fs::last_write_time(profiles + "Vexal.ini.lock", fs::file_time_type::clock::now() - std::chrono::hours(24));
              readOnly(profiles);
          },
          "Vexal.ini cannot be written: the profile is left unwritten", true },
        { "no lock", readOnly,
          "Vexal.ini.lock cannot be made (Permission denied): the profile is left unwritten", true },
        { "large profile",
          [](const std::string& profiles) {
              std::ofstream(profiles + "Vexal.ini") << "[Large]\nText=" << std::string(2 << 20, 'v') << "\n";
          },
          "Vexal.ini is larger than any profile (over 1 MB): the profile's defaults are used", false },
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = ProgramFolder(shell, "unwritten" + std::to_string(run++));
        const std::string home = folder + "user/";
        const std::string profiles = home + "config/VexalUML/";
        fs::create_directories(profiles);
        fs::permissions(home, fs::perms::all);
        fs::permissions(profiles, fs::perms::all);
        c.make(profiles);
        const std::string before = DescribeFile(profiles + "Vexal.ini") + DescribeFile(profiles + "Vexal.ini.lock");
        ProgramRun program{ folder,
                     { "HOME=" + home, "XDG_CONFIG_HOME=" + home + "config", "XDG_STATE_HOME=" + home + "state",
                       "QT_QPA_PLATFORM=offscreen" },
                     {},
                     folder + "said.txt" };
        program.asAnotherUser = true;
        EXPECT_EQ(RunUntilSignalled(program), 0) << "held past the TERM";
        fs::permissions(profiles, fs::perms::owner_all);
        EXPECT_EQ(DescribeFile(profiles + "Vexal.ini") + DescribeFile(profiles + "Vexal.ini.lock"), before);
        const std::string log = ReadFile(folder + "log.txt") + ReadFile(home + "state/VexalUML/log.txt");
        EXPECT_NE(log.find(profiles + c.logged + "\r\n"), std::string::npos) << log;
        const std::string said = ReadFile(folder + "said.txt");
        EXPECT_EQ(said.find("vexal: " + profiles + c.logged + "\n") != std::string::npos, c.said) << said;
    }
}
