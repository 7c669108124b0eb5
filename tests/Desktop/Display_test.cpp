// The program and a display that does not answer or goes away: it ends with
// status 1 and one line naming the display on the standard error, writes
// nothing and no crash record, and never runs as more than one process (a
// crash box that failed as the program did would start the next one).
#include "DesktopSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

const ScreenPoint kFileTitle{ 14, 9 };

// Every 100 ms for 10 s: the most processes of the program seen at once.
int MostProcesses(DesktopSession& desk)
{
    int most = 0;
    for (int i = 0; i < 100; ++i) {
        most = std::max(most, desk.VexalProcesses());
        desk.VexalRunning();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return most;
}

// Everything in the program's folder, with its size and time, but for what
// the session's processes print.
std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> FolderState(const DesktopSession& desk)
{
    std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> state;
    for (const auto& entry : fs::recursive_directory_iterator(desk.Folder())) {
        const std::string name = entry.path().filename().string();
        if (name == "vexal.out" || (name.size() > 4 && name.compare(name.size() - 4, 4, ".log") == 0))
            continue;
        state[entry.path().string()] = { entry.is_regular_file() ? entry.file_size() : 0,
                                         entry.last_write_time() };
    }
    return state;
}

void ExpectOneProcessEndingWith(DesktopSession& desk, const std::string& line)
{
    EXPECT_LE(MostProcesses(desk), 1);
    ASSERT_FALSE(desk.VexalRunning()) << "the program still runs";
    const int status = desk.VexalStatus();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "wait status " << status;
    EXPECT_EQ(desk.ReadFile("vexal.out"), line + "\n");
    EXPECT_FALSE(fs::exists(desk.Folder() + "vexal.exp.xml")) << desk.ReadFile("vexal.exp.xml");
}

// A display number no server has taken: neither its socket nor its lock.
std::string FreeDisplay()
{
    for (int n = 639;; ++n) {
        const std::string number = std::to_string(n);
        if (!fs::exists("/tmp/.X11-unix/X" + number) && !fs::exists("/tmp/.X" + number + "-lock"))
            return ":" + number;
    }
}

} // namespace

// Started on a display where no server answers: the program, and the
// program started to show the crash box, which has no crash handler to
// start another and prints its text instead.
TEST(Display, NoServerOnTheDisplayEndsTheProgramAtOnce)
{
    const std::string display = FreeDisplay();
    const struct {
        std::vector<std::string> arguments;
        std::string line;
    } cases[] = {
        { {}, "vexal: the display \"" + display + "\" does not answer" },
        { { "--fatal-exit-box", "*** Unhandled Exception!" }, "*** Unhandled Exception!" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        DesktopSession desk(false);
        desk.StartVexalOn(display, c.arguments);
        ExpectOneProcessEndingWith(desk, c.line);
        EXPECT_FALSE(fs::exists(desk.Folder() + "log.txt")) << desk.ReadFile("log.txt");
    }
}

class DisplayGoesAway : public ::testing::TestWithParam<bool> {};

// The X server ends under the running program, idle or with its File menu
// open.
TEST_P(DisplayGoesAway, TheProgramEndsWritingNothing)
{
    const bool menuOpen = GetParam();
    DesktopSession desk;
    const XWindow main = desk.OpenVexal(desk.MakeProject("Sample", "<Class Name=\"Order\" GUID=\"G1\"/>\r\n"),
                                        Placement::AsOpened);
    ASSERT_NE(main, 0u);
    if (menuOpen) {
        desk.Click(desk.InClient(main, kFileTitle));
        ASSERT_TRUE(desk.WaitFor([&] { return !desk.Popups().empty(); }));
        desk.Settle();
        desk.Shot("menu");
    }
    const auto before = FolderState(desk);
    const std::string display = desk.DisplayName();
    desk.EndServer();
    ExpectOneProcessEndingWith(desk, "vexal: the display \"" + display + "\" went away");
    EXPECT_TRUE(FolderState(desk) == before) << "a file was written";
}

INSTANTIATE_TEST_SUITE_P(Desktop, DisplayGoesAway, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "MenuOpen" : "Idle"); });
