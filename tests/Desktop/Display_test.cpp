// The program and a display that does not answer, that the toolkit cannot
// use, or that goes away: it ends with status 1 and one line naming the
// display or the platform on the standard error, writes nothing and no
// crash record, and never runs as more than one process (a crash box that
// failed as the program did would start the next one). On a server where
// the program is the only client, every start reaches its main window.
#include "DesktopSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <ostream>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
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
// Displays a test serves itself are taken from another range than those
// that must stay silent, so that cases running side by side never meet.
std::string FreeDisplay(int from = 639)
{
    for (int n = from;; ++n) {
        const std::string number = std::to_string(n);
        if (!fs::exists("/tmp/.X11-unix/X" + number) && !fs::exists("/tmp/.X" + number + "-lock"))
            return ":" + number;
    }
}

int UnixSocket(const std::string& path, bool listening)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const auto* a = reinterpret_cast<const sockaddr*>(&address);
    const bool ready = listening ? bind(fd, a, sizeof address) == 0 && listen(fd, 8) == 0
                                 : connect(fd, a, sizeof address) == 0;
    if (!ready) {
        close(fd);
        return -1;
    }
    return fd;
}

// A display of its own that passes its first connection through to the
// session's server and closes every later one at once: the program's
// start-up check finds a server with the screen, and the toolkit's own
// connection then fails, as on a loaded server.
class FirstConnectionOnly {
public:
    explicit FirstConnectionOnly(const std::string& server)
        : display_(FreeDisplay(1639)), server_("/tmp/.X11-unix/X" + server.substr(1)),
          path_("/tmp/.X11-unix/X" + display_.substr(1)), listener_(UnixSocket(path_, true)),
          thread_([this] { Serve(); })
    {
    }
    ~FirstConnectionOnly()
    {
        stop_ = true;
        thread_.join();
        close(listener_);
        unlink(path_.c_str());
    }
    bool Listening() const { return listener_ >= 0; }
    const std::string& Display() const { return display_; }

private:
    void Serve()
    {
        int client = -1, server = -1;
        while (!stop_ && listener_ >= 0) {
            pollfd fds[3] = { { listener_, POLLIN, 0 }, { client, POLLIN, 0 }, { server, POLLIN, 0 } };
            if (poll(fds, 3, 100) <= 0)
                continue;
            if (fds[0].revents & POLLIN) {
                const int accepted = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (!passed_ && accepted >= 0) {
                    passed_ = true;
                    client = accepted;
                    server = UnixSocket(server_, false);
                } else if (accepted >= 0) {
                    close(accepted);
                }
            }
            for (int i = 1; i < 3; ++i) {
                if (fds[i].fd < 0 || !fds[i].revents)
                    continue;
                char buffer[4096];
                const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n <= 0 || write(fds[3 - i].fd, buffer, size_t(n)) != n) {
                    close(client);
                    close(server);
                    client = server = -1;
                    break;
                }
            }
        }
        close(client);
        close(server);
    }

    std::string display_;
    std::string server_;
    std::string path_;
    int listener_;
    bool passed_ = false;
    std::atomic<bool> stop_{ false };
    std::thread thread_;
};

} // namespace

// A display the start-up check could pass but the toolkit cannot use, and a
// platform this build lacks where no X display answers: the program ends
// with one line naming the display or the platform, and no crash.
TEST(Display, ADisplayOrPlatformTheToolkitCannotUseEndsTheProgramAtOnce)
{
    DesktopSession desk(false);
    FirstConnectionOnly firstOnly(desk.DisplayName());
    ASSERT_TRUE(firstOnly.Listening());
    const std::string proxied = firstOnly.Display();
    const std::string free = FreeDisplay();
    const struct {
        std::string display;
        std::vector<std::string> environment;
        std::string line;
    } cases[] = {
        { desk.DisplayName() + ".5", {}, "vexal: the display \"" + desk.DisplayName() + ".5\" has no such screen" },
        { proxied, {}, "vexal: the display \"" + proxied + "\" cannot be used" },
        { free, { "QT_QPA_PLATFORM=wayland" }, "vexal: the platform \"wayland\" is not available" },
        { free, { "QT_QPA_PLATFORM=nosuchplatform" }, "vexal: the platform \"nosuchplatform\" is not available" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        fs::remove(desk.Folder() + "vexal.out");
        desk.StartVexalOn(c.display, {}, c.environment);
        ExpectOneProcessEndingWith(desk, c.line);
    }
}

// A platform this build lacks gives way to the X display that answers.
TEST(Display, APlatformTheBuildLacksFallsBackToX)
{
    for (const char* platform : { "wayland", "nosuchplatform" }) {
        SCOPED_TRACE(platform);
        DesktopSession desk;
        desk.StartVexalOn(desk.DisplayName(), {}, { std::string("QT_QPA_PLATFORM=") + platform });
        EXPECT_NE(desk.MainWindow(), 0u) << desk.ReadFile("vexal.out");
        desk.Shot("opened");
    }
}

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

namespace {

struct BareStarts {
    int programs;
    int rounds;
};

void PrintTo(const BareStarts& starts, std::ostream* out)
{
    *out << starts.programs << " at once, " << starts.rounds << " rounds";
}

} // namespace

class BareServerStarts : public ::testing::TestWithParam<BareStarts> {};

// A server as xvfb-run starts one, where the program is the only client:
// every start reaches its main window, one program at a time or two at once.
// A start-up check whose connection went before the toolkit's came would
// leave the server without a client: it would reset and drop the toolkit's.
TEST_P(BareServerStarts, EveryStartReachesItsMainWindow)
{
    const BareStarts starts = GetParam();
    DesktopSession desk(DesktopSession::BareServer{});
    for (int round = 0; round < starts.rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove(desk.Folder() + "vexal.out");
        desk.StartVexal();
        for (int other = 1; other < starts.programs; ++other)
            desk.StartAnotherVexal();
        EXPECT_TRUE(desk.WaitFor([&] {
            return desk.TopLevelWindowsTitled("Vexal") == starts.programs ||
                   desk.VexalsRunning() < starts.programs;
        }, 60000));
        EXPECT_EQ(desk.TopLevelWindowsTitled("Vexal"), starts.programs) << desk.ReadFile("vexal.out");
        // Killed: how a program ends is no matter here, and its exit would
        // cost more than its start.
        ASSERT_TRUE(desk.EndVexals(SIGKILL));
    }
}

INSTANTIATE_TEST_SUITE_P(Desktop, BareServerStarts, ::testing::Values(BareStarts{ 1, 30 }, BareStarts{ 2, 20 }),
                         [](const auto& info) { return info.param.programs == 1 ? "OneAtATime" : "TwoAtOnce"; });
