/*
 * Gives each test a desktop of its own: a private X server reached over a pipe-reported display
 * number, optionally a window manager, and the program started in its own process group with a
 * home, config and runtime folder inside the session folder. Windows are found through X tree
 * queries and the window manager's root properties, input goes through the xdotool tool, and the
 * screen is read back as a QImage that tests scan for dark or coloured pixels. Every wait polls
 * through WaitFor, whose limits grow with a slowdown factor from the environment. The connection
 * x_, the folder, the display name and the program's pid and wait status are shared by all
 * members. The constructor must have started the server before anything opens a connection, and
 * the destructor ends clients before it closes the connection and ends the server.
 */
#include "DesktopSession.h"

#include "TestProject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/kcmp.h>
#include <poll.h>
#include <sstream>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace fs = std::filesystem;

namespace {

// The session keeps its connection as an untyped pointer; this turns it back into Xlib's Display.
Display* Dpy(void* x) { return static_cast<Display*>(x); }

// Windows vanish between a query and the next: such errors are expected.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

using Clock = std::chrono::steady_clock;

// Shots land here directly; each session's working folder lies under run/ below it.
std::string OutputDir() { return std::string(VEXAL_TEST_OUTPUT) + "/desktop/"; }

// The X server writes its display number, then a newline, to the pipe.
std::string ReadDisplayNumber(int fd, int timeoutMs)
{
    std::string number;
    // Polls for at most 100 ms at a time, so the deadline is checked even while the server writes
    // nothing.
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end) {
        pollfd p{ fd, POLLIN, 0 };
        if (poll(&p, 1, 100) <= 0)
            continue;
        char c;
        const ssize_t n = read(fd, &c, 1);
        // End of file or a read error means the server closed its end before finishing the line,
        // so no number can follow.
        if (n <= 0)
            break;
        if (c == '\n')
            return number;
        number += c;
    }
    // Timeout or a closed pipe both give "", which StartServer treats as a server that did not
    // start.
    return "";
}

// Climbs from the window to the child of the root that holds it: under a reparenting window
// manager that is the frame, without one it is the window itself. A failed query stops the climb
// where it is.
XWindow TopLevelOf(Display* dpy, XWindow window)
{
    const XWindow root = DefaultRootWindow(dpy);
    for (;;) {
        ::Window rootReturn, parent;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(dpy, window, &rootReturn, &parent, &children, &count))
            return window;
        if (children)
            XFree(children);
        if (parent == root || parent == 0)
            return window;
        window = parent;
    }
}

// The rectangle in root coordinates: the window's origin translated to the root, with the size
// from its attributes. A window that is gone gives an empty rectangle, its error swallowed by
// IgnoreXError.
ScreenRect RectOf(Display* dpy, XWindow window)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, window, &a))
        return {};
    int x = 0, y = 0;
    ::Window child;
    XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
    return { x, y, a.width, a.height };
}

// The window's WM_NAME, or "" when it has none.
std::string NameOf(Display* dpy, XWindow window)
{
    char* name = nullptr;
    std::string text;
    if (XFetchName(dpy, window, &name) && name)
        text = name;
    if (name)
        XFree(name);
    return text;
}

// Mapped client windows (those with a title) anywhere under the window.
void FindTitled(Display* dpy, XWindow window, const std::string& title, XWindow& found)
{
    if (found)
        return;
    XWindowAttributes a;
    if (XGetWindowAttributes(dpy, window, &a) && a.map_state == IsViewable &&
        NameOf(dpy, window).find(title) != std::string::npos) {
        found = window;
        return;
    }
    ::Window rootReturn, parent;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy, window, &rootReturn, &parent, &children, &count))
        return;
    for (unsigned i = 0; i < count && !found; ++i)
        FindTitled(dpy, children[i], title, found);
    if (children)
        XFree(children);
}

// The windows the window manager manages, bottom to top.
std::vector<XWindow> ManagedClients(Display* dpy)
{
    std::vector<XWindow> clients;
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_CLIENT_LIST_STACKING", False), 0,
                           4096, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data) {
        const auto* listed = reinterpret_cast<const ::Window*>(data);
        clients.assign(listed, listed + count);
    }
    if (data)
        XFree(data);
    return clients;
}

} // namespace

// Counts pixels whose grey level is below 96 of 255; points outside the image are skipped, so an
// area off the shot, or an empty shot, counts 0. An area {10, 20, 3, 2} checks the six pixels x 10
// to 12, y 20 to 21.
int DarkPixels(const QImage& shot, ScreenRect area)
{
    int dark = 0;
    for (int y = area.y; y < area.Bottom(); ++y) {
        for (int x = area.x; x < area.Right(); ++x)
            dark += shot.valid(x, y) && qGray(shot.pixel(x, y)) < 96;
    }
    return dark;
}

// Scans row by row from the top left and stops at the first pixel whose RGB equals the colour's,
// alpha ignored; at is written only on a hit.
bool FindColour(const QImage& shot, ScreenRect area, QRgb colour, ScreenPoint* at)
{
    for (int y = area.y; y < area.Bottom(); ++y) {
        for (int x = area.x; x < area.Right(); ++x) {
            if (shot.valid(x, y) && (shot.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) {
                *at = { x, y };
                return true;
            }
        }
    }
    return false;
}

// "" for a value outside the three the enum names.
const char* PlacementName(Placement placement)
{
    switch (placement) {
    case Placement::AsOpened: return "AsOpened";
    case Placement::Restored: return "Restored";
    case Placement::Moved: return "Moved";
    }
    return "";
}

// A bare server that resets as xvfb-run's does; no connection of the session's own is opened here,
// and the error handler is process-wide.
DesktopSession::DesktopSession(BareServer)
{
    StartServer(true);
    XSetErrorHandler(IgnoreXError);
}

// Without a window manager the session stops after connecting; with one it waits until openbox has
// named its check window and throws with openbox's log if it never does.
DesktopSession::DesktopSession(bool withWindowManager)
{
    StartServer(false);
    XSetErrorHandler(IgnoreXError);
    x_ = XOpenDisplay(display_.c_str());
    if (!x_)
        throw std::runtime_error("cannot open " + display_);

    if (!withWindowManager)
        return;
    windowManager_ = Spawn({ "openbox" }, folder_, folder_ + "openbox.log", { "DISPLAY=" + display_ });
    // A managing window manager names its check window on the root window.
    Display* dpy = Dpy(x_);
    const Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
    const bool managed = WaitFor(
        [&] {
            Atom type;
            int format;
            unsigned long count, after;
            unsigned char* data = nullptr;
            const bool found = XGetWindowProperty(dpy, DefaultRootWindow(dpy), check, 0, 1, False, XA_WINDOW, &type,
                                                  &format, &count, &after, &data) == Success &&
                               count == 1;
            if (data)
                XFree(data);
            return found;
        });
    if (!managed)
        throw std::runtime_error("openbox did not start: " + ReadFile("openbox.log"));
}

// The session's folder, emptied, and its X server; a server that resets
// runs as one of xvfb-run does.
void DesktopSession::StartServer(bool resets)
{
    // The pid in the folder's name keeps two runs of the same test from sharing one folder.
    const std::string name = TestName();
    folder_ = OutputDir() + "run/" + name + "-" + std::to_string(getpid()) + "/";
    shotPrefix_ = OutputDir() + name + "-";
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // Removes this test's shots from an earlier run, so that the folder holds only what this run
    // took.
    for (const auto& old : fs::directory_iterator(OutputDir())) {
        if (old.path().filename().string().rfind(name + "-", 0) == 0 && old.path().extension() == ".png")
            fs::remove(old.path());
    }

    // Xvfb is given the pipe's write end through -displayfd; Spawn keeps that descriptor open in
    // the child while closing all others.
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        throw std::runtime_error("pipe");
    std::vector<std::string> argv{ "Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", "1600x1000x24",
                                   "-nolisten", "tcp" };
    // Without -noreset the server resets when its last client disconnects.
    if (!resets)
        argv.push_back("-noreset");
    server_ = Spawn(argv, folder_, folder_ + "xvfb.log", {}, pipeFds[1]);
    // The parent's copy of the write end must close, or a server that dies would leave the read
    // waiting until the timeout instead of seeing end of file.
    close(pipeFds[1]);
    const std::string number = ReadDisplayNumber(pipeFds[0], Scaled(kPatienceMs));
    close(pipeFds[0]);
    if (number.empty())
        throw std::runtime_error("Xvfb did not start: " + ReadFile("xvfb.log"));
    display_ = ":" + number;
}

// Programs and the window manager end first, while the server still runs, then the connection
// closes and the server ends last. The folder with its logs stays when the test failed; shots lie
// outside it and stay either way.
DesktopSession::~DesktopSession()
{
    for (const pid_t other : others_)
        End(other);
    End(vexal_);
    End(windowManager_);
    if (x_)
        XCloseDisplay(Dpy(x_));
    End(server_);
    if (!::testing::Test::HasFailure()) {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
}

int DesktopSession::Scaled(int ms) const
{
    // An unset or non-numeric VEXAL_DESKTOP_SLOWDOWN gives factor 1; with "3" a 5000 ms limit
    // becomes 15000 ms.
    const char* slow = std::getenv("VEXAL_DESKTOP_SLOWDOWN");
    const int factor = slow ? std::max(1, std::atoi(slow)) : 1;
    return ms * factor;
}

pid_t DesktopSession::Spawn(const std::vector<std::string>& argv, const std::string& workDir,
                            const std::string& output, const std::vector<std::string>& environment, int passFd)
{
    // The pointers point into argv's strings; the child gets its own copy of memory at fork, so
    // they stay valid there until exec.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork");
    if (pid == 0) {
        // A group of its own, so that ending it ends what it started.
        setpgid(0, 0);
        // Exit codes 126 and 127 follow the shell's use for a command that could not run or was
        // not found.
        if (chdir(workDir.c_str()) != 0)
            _exit(126);
        // Both output streams are appended to the log, so a second process in the same log adds to
        // it.
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        const int in = open("/dev/null", O_RDONLY);
        if (in >= 0)
            dup2(in, 0);
        // Closes inherited descriptors 3 to 1023, such as the X connection and other pipes, all
        // but the one that is meant to pass.
        for (int fd = 3; fd < 1024; ++fd) {
            if (fd != passFd)
                close(fd);
        }
        // putenv runs after fork, so only the child's environment changes; an entry later in the
        // list replaces an earlier one of the same name.
        for (const std::string& e : environment)
            putenv(const_cast<char*>(e.c_str()));
        execvp(args[0], args.data());
        _exit(127);
    }
    // The parent sets the group as well, so that it exists before any signal to -pid, whichever
    // process runs first.
    setpgid(pid, pid);
    return pid;
}

int DesktopSession::Run(const std::vector<std::string>& argv)
{
    // Runs a tool to its end on the session's display; -1 when the wait fails or the tool was
    // ended by a signal, else its exit code.
    const pid_t pid = Spawn(argv, folder_, folder_ + "tools.log", { "DISPLAY=" + display_ });
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void DesktopSession::End(pid_t pid)
{
    // A pid of 0 or less stands for a process never started or already reaped, and is skipped.
    if (pid <= 0)
        return;
    // TERM goes to the whole group, then the leader gets up to five seconds to end, checked every
    // 20 ms.
    kill(-pid, SIGTERM);
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < end) {
        int status;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        // Once the leader is reaped, or can no longer be waited for, KILL removes whatever it left
        // in its group.
        if (done == pid || done < 0) {
            kill(-pid, SIGKILL);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A leader that outlived the five seconds is killed with its group and reaped with a blocking
    // wait.
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

std::string DesktopSession::MakeProject(const std::string& name, const std::string& elements) const
{
    for (const auto& [relative, bytes] : ProjectFiles(name, elements))
        WriteFile(relative, bytes);
    // The path of the project file Name/Name.fup that the files just written hold.
    return folder_ + name + "/" + name + ".fup";
}

void DesktopSession::CopyFixture(const std::string& sourceRelative, const std::string& relative) const
{
    const fs::path to = fs::path(folder_) / relative;
    fs::create_directories(to.parent_path());
    // Copies from the source tree, recursively, replacing files already there.
    fs::copy(fs::path(VEXAL_SOURCE_DIR) / sourceRelative, to,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void DesktopSession::WriteFile(const std::string& relative, const std::string& bytes) const
{
    const fs::path path = fs::path(folder_) / relative;
    fs::create_directories(path.parent_path());
    // Creates missing folders and replaces the file's bytes with these, unchanged in binary mode.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string DesktopSession::ReadFile(const std::string& relative) const
{
    // A file that is not there reads as "", which the tests use to see that a marker file is
    // absent.
    std::ifstream in(fs::path(folder_) / relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string DesktopSession::Program() const
{
    // The program finds cfg/ and Img/ beside itself, through the real path.
    const fs::path program = fs::path(folder_) / "vexal";
    // Only the first call of a session sets the program up; later calls reuse it.
    if (!fs::exists(program)) {
        std::error_code linked;
        // A hard link where the filesystem allows one, else a copy.
        fs::create_hard_link(VEXAL_PROGRAM, program, linked);
        if (linked)
            fs::copy_file(VEXAL_PROGRAM, program);
        fs::copy(fs::path(VEXAL_SOURCE_DIR) / "cfg", fs::path(folder_) / "cfg", fs::copy_options::recursive);
        fs::copy(fs::path(VEXAL_SOURCE_DIR) / "Img", fs::path(folder_) / "Img", fs::copy_options::recursive);
    }
    return program.string();
}

void DesktopSession::StartVexal(const std::vector<std::string>& arguments, const std::string& workDir)
{
    Start(arguments, workDir, display_);
}

void DesktopSession::StartVexalOn(const std::string& display, const std::vector<std::string>& arguments,
                                  const std::vector<std::string>& environment)
{
    Start(arguments, "", display, environment);
}

void DesktopSession::Start(const std::vector<std::string>& arguments, const std::string& workDir,
                           const std::string& display, const std::vector<std::string>& environment)
{
    // Clears the status of an earlier run, so that VexalStatus reads -1 until this run has been
    // seen to end.
    vexalStatus_ = -1;
    vexal_ = Launch(arguments, workDir, display, environment);
}

// Started without arguments on the session's display and tracked apart from the main program; the
// destructor ends it.
void DesktopSession::StartAnotherVexal() { others_.push_back(Launch({}, "", display_, {})); }

pid_t DesktopSession::Launch(const std::vector<std::string>& arguments, const std::string& workDir,
                             const std::string& display, const std::vector<std::string>& environment)
{
    std::vector<std::string> argv{ Program() };
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // A runtime folder of its own, so that the toolkit has nothing to say
    // about a missing one.
    const std::string runtime = folder_ + "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    // Switching to another user is possible only as root; elsewhere the program runs as the test
    // does.
    if (asAnotherUser_ && geteuid() == 0) {
        const uid_t nobody = 65534;
        const std::string id = std::to_string(nobody);
        argv.insert(argv.begin(), { "setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups" });
        // The home folder is opened to everyone and the runtime folder handed to the other user,
        // since it must own one that only its owner may enter.
        fs::create_directories(folder_ + "home");
        fs::permissions(folder_ + "home", fs::perms::all);
        if (chown(runtime.c_str(), nobody, nobody) != 0)
            throw std::runtime_error("chown " + runtime);
    }
    std::vector<std::string> variables{ "DISPLAY=" + display, "QT_QPA_PLATFORM=xcb", "HOME=" + folder_ + "home",
                                        "XDG_CONFIG_HOME=" + folder_ + "home/config", "XDG_RUNTIME_DIR=" + runtime,
                                        "LSAN_OPTIONS=suppressions=" VEXAL_SOURCE_DIR
                                        "/tests/Desktop/system-leaks.supp" };
    // Set later, so over the session's own.
    variables.insert(variables.end(), environment.begin(), environment.end());
    // The working folder is given relative to the session folder; "" runs the program in the
    // session folder itself.
    return Spawn(argv, folder_ + workDir, folder_ + "vexal.out", variables);
}

int DesktopSession::VexalsRunning()
{
    // Reaps the extra programs that have ended and drops them from the list, so the count is of
    // those still running.
    others_.erase(std::remove_if(others_.begin(), others_.end(),
                                 [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == pid; }),
                  others_.end());
    return int(others_.size()) + (VexalRunning() ? 1 : 0);
}

bool DesktopSession::EndVexals(int sig, int timeoutMs)
{
    // The signal goes to each process itself, not to its group.
    SignalVexal(sig);
    for (const pid_t other : others_)
        kill(other, sig);
    return WaitFor([&] { return VexalsRunning() == 0; }, timeoutMs);
}

bool DesktopSession::VexalRunning()
{
    // No program started, or its end already reaped.
    if (vexal_ <= 0)
        return false;
    int status;
    // The end is reaped here: the status is kept for VexalStatus and the pid cleared, so later
    // signals go nowhere. The status is set only once this has been called after the end.
    if (waitpid(vexal_, &status, WNOHANG) == vexal_) {
        vexal_ = 0;
        vexalStatus_ = status;
        return false;
    }
    return true;
}

void DesktopSession::SignalVexal(int sig) const
{
    // Unlike End, this signals the program alone and not its process group.
    if (vexal_ > 0)
        kill(vexal_, sig);
}

int DesktopSession::VexalProcesses() const
{
    const fs::path program = fs::path(folder_) / "vexal";
    std::vector<pid_t> processes;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator("/proc", ignored)) {
        // An ended process has no executable to name, a zombie included.
        std::error_code gone;
        // Matches by the path the program was started from, the session's own copy, so programs of
        // other sessions are not counted.
        if (fs::read_symlink(entry.path() / "exe", gone) != program)
            continue;
        // One that shares the address space of one counted already is a part
        // of it: the helper a sanitizer's leak check starts to stop the
        // threads it scans.
        const pid_t pid = pid_t(std::atoi(entry.path().filename().c_str()));
        // kcmp with KCMP_VM returns 0 when both processes share one address space.
        if (std::none_of(processes.begin(), processes.end(),
                         [&](pid_t other) { return syscall(SYS_kcmp, pid, other, KCMP_VM, 0, 0) == 0; }))
            processes.push_back(pid);
    }
    return int(processes.size());
}

void DesktopSession::EndServer()
{
    // The connection closes first; x_ and server_ are cleared so that the destructor skips both.
    if (x_)
        XCloseDisplay(Dpy(x_));
    x_ = nullptr;
    End(server_);
    server_ = 0;
}

XWindow DesktopSession::MainWindow()
{
    // The first viewable window whose title holds "Vexal".
    const XWindow window = WaitWindow("Vexal");
    if (!window)
        return 0;
    // The window manager maximises the window after it maps it: points taken
    // from its place before then miss.
    if (windowManager_ && !WaitFor([&] { return Maximised(window); }))
        return 0;
    if (!WaitStill(window))
        return 0;
    // Painted once the menu bar's first pixels are no longer the server's black.
    const bool painted = WaitFor(
        [&] {
            const ScreenRect client = ClientRect(window);
            const QImage screen = Grab();
            // The client's point two pixels in from its top left corner is checked against black.
            return client.width > 0 && screen.valid(client.x + 2, client.y + 2) &&
                   (screen.pixel(client.x + 2, client.y + 2) & 0xFFFFFF) != 0;
        });
    return painted ? window : 0;
}

XWindow DesktopSession::OpenVexal(const std::string& project, Placement placement)
{
    StartVexal(project);
    const XWindow window = MainWindow();
    if (!window || placement == Placement::AsOpened)
        return window;
    // Restored drops the maximised state; Moved places the client at the rectangle MovedClient
    // gives.
    if (!(placement == Placement::Restored ? Restore(window) : PlaceWindow(window, MovedClient())))
        return 0;
    Settle();
    return window;
}

int DesktopSession::TopLevelWindowsTitled(const std::string& title)
{
    // Works after EndServer as well: a connection of its own is opened for the count and closed
    // after it.
    Display* dpy = x_ ? Dpy(x_) : XOpenDisplay(display_.c_str());
    if (!dpy)
        return 0;
    int count = 0;
    ::Window rootReturn, parent;
    ::Window* children = nullptr;
    unsigned n = 0;
    if (XQueryTree(dpy, DefaultRootWindow(dpy), &rootReturn, &parent, &children, &n)) {
        // Counts each child of the root holding a viewable titled window once, so a frame and the
        // client inside it make one window.
        for (unsigned i = 0; i < n; ++i) {
            XWindow client = 0;
            FindTitled(dpy, children[i], title, client);
            count += client != 0;
        }
    }
    if (children)
        XFree(children);
    if (!x_)
        XCloseDisplay(dpy);
    return count;
}

XWindow DesktopSession::WaitWindow(const std::string& title, int timeoutMs)
{
    XWindow found = 0;
    WaitFor(
        [&] {
            // Takes the title as a substring, and is bound by the given limit.
            FindTitled(Dpy(x_), DefaultRootWindow(Dpy(x_)), title, found);
            return found != 0;
        },
        timeoutMs);
    return found;
}

std::string DesktopSession::Title(XWindow window) const { return NameOf(Dpy(x_), window); }

XWindow DesktopSession::WaitOtherWindow(const std::vector<XWindow>& known, int timeoutMs)
{
    Display* dpy = Dpy(x_);
    XWindow found = 0;
    WaitFor(
        [&] {
            // Of the managed windows, the last that matches in bottom-to-top order wins, so the
            // topmost new window is returned.
            for (const XWindow client : ManagedClients(dpy)) {
                XWindowAttributes a;
                const bool seen = std::find(known.begin(), known.end(), client) != known.end();
                // A window whose top level is not itself has been put into a frame by the window
                // manager; windows not yet framed are passed over. A limit of 0 makes this a
                // single look.
                if (!seen && XGetWindowAttributes(dpy, client, &a) && a.map_state == IsViewable &&
                    TopLevelOf(dpy, client) != client)
                    found = client;
            }
            return found != 0;
        },
        timeoutMs);
    return found;
}

ScreenRect DesktopSession::ClientRect(XWindow window) const { return RectOf(Dpy(x_), window); }

// The frame the window manager put around the window, or the window itself when it has none.
ScreenRect DesktopSession::FrameRect(XWindow window) const
{
    return RectOf(Dpy(x_), TopLevelOf(Dpy(x_), window));
}

ScreenPoint DesktopSession::InClient(XWindow window, ScreenPoint point) const
{
    // Adds the client's screen position to a point given relative to the client's corner.
    const ScreenRect client = ClientRect(window);
    return { client.x + point.x, client.y + point.y };
}

ScreenRect DesktopSession::InClientRect(XWindow window, ScreenRect rect) const
{
    const ScreenPoint corner = InClient(window, ScreenPoint{ rect.x, rect.y });
    return { corner.x, corner.y, rect.width, rect.height };
}

std::vector<ScreenRect> DesktopSession::Popups() const
{
    Display* dpy = Dpy(x_);
    std::vector<ScreenRect> popups;
    std::vector<XWindow> frames;
    // The managed pass records each frame, so that the pass over the root's children skips those
    // frames.
    const auto add = [&](XWindow window, bool managed) {
        if (managed)
            frames.push_back(TopLevelOf(dpy, window));
        else if (std::find(frames.begin(), frames.end(), window) != frames.end())
            return;
        XWindowAttributes a;
        // Unmapped windows and 1x1 placeholders count as not shown.
        if (!XGetWindowAttributes(dpy, window, &a) || a.map_state != IsViewable || a.width <= 1 || a.height <= 1)
            return;
        const ScreenRect client = RectOf(dpy, window);
        const ScreenRect frame = RectOf(dpy, TopLevelOf(dpy, window));
        const bool undecorated = frame.x == client.x && frame.y == client.y && frame.width == client.width &&
                                 frame.height == client.height;
        // A managed window counts when its frame adds nothing around it, an unmanaged one when it
        // is override-redirect.
        if (managed ? undecorated : a.override_redirect)
            popups.push_back(client);
    };
    // The managed ones bottom to top, then those the window manager leaves
    // alone (its own pop-ups are unmapped or 1x1 while nothing is shown).
    for (const XWindow client : ManagedClients(dpy))
        add(client, true);
    ::Window rootReturn, parent;
    ::Window* children = nullptr;
    unsigned n = 0;
    if (XQueryTree(dpy, DefaultRootWindow(dpy), &rootReturn, &parent, &children, &n)) {
        for (unsigned i = 0; i < n; ++i)
            add(children[i], false);
    }
    if (children)
        XFree(children);
    return popups;
}

bool DesktopSession::StackedAbove(XWindow upper, XWindow lower) const
{
    const std::vector<XWindow> clients = ManagedClients(Dpy(x_));
    const auto top = std::find(clients.begin(), clients.end(), upper);
    const auto bottom = std::find(clients.begin(), clients.end(), lower);
    // Later in the stacking list is higher; false when either window is not managed.
    return top != clients.end() && bottom != clients.end() && top > bottom;
}

bool DesktopSession::HasFocus(XWindow window) const
{
    Display* dpy = Dpy(x_);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    // The focus may rest on a child window inside the one asked about, so the walk climbs parents
    // until it meets the window or the root.
    while (focus != None && focus != PointerRoot && focus != DefaultRootWindow(dpy)) {
        if (focus == window)
            return true;
        Window rootReturn, parent;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(dpy, focus, &rootReturn, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        focus = parent;
    }
    return false;
}

bool DesktopSession::Maximised(XWindow window) const
{
    Display* dpy = Dpy(x_);
    // Only the vertical maximised state is looked for, in the first 32 atoms of the window's
    // state.
    const Atom state = XInternAtom(dpy, "_NET_WM_STATE", False);
    const Atom vertical = XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    bool maximised = false;
    if (XGetWindowProperty(dpy, window, state, 0, 32, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i)
            maximised = maximised || atoms[i] == vertical;
    }
    if (data)
        XFree(data);
    return maximised;
}

void DesktopSession::RequestClose(XWindow window)
{
    Display* dpy = Dpy(x_);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(dpy, "_NET_CLOSE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = CurrentTime;
    e.xclient.data.l[1] = 2;   // from a pager: the user's own request
    // Sent to the root for the window manager, which then asks the program to close as the
    // window's close button would; without a window manager nothing acts on it.
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(dpy);
}

bool DesktopSession::WaitStill(XWindow window, int timeoutMs)
{
    const auto place = [&] { return std::make_pair(ClientRect(window), FrameRect(window)); };
    auto last = place();
    int same = 0;
    // Still means the client and frame rectangles were the same over three looks in a row, about
    // 150 ms at WaitFor's 50 ms steps, with a client of some width.
    return WaitFor(
        [&] {
            const auto now = place();
            const bool unchanged = now.first == last.first && now.second == last.second;
            last = now;
            same = unchanged ? same + 1 : 0;
            return same >= 3 && now.first.width > 0;
        },
        timeoutMs);
}

bool DesktopSession::Restore(XWindow window)
{
    Display* dpy = Dpy(x_);
    // A window that is not maximised only has to stand still.
    if (Maximised(window)) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window;
        e.xclient.message_type = XInternAtom(dpy, "_NET_WM_STATE", False);
        e.xclient.format = 32;
        // Both maximised states are removed in one request.
        e.xclient.data.l[0] = 0;   // remove
        e.xclient.data.l[1] = static_cast<long>(XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_VERT", False));
        e.xclient.data.l[2] = static_cast<long>(XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
        e.xclient.data.l[3] = 1;   // from an application
        XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XFlush(dpy);
        if (!WaitFor([&] { return !Maximised(window); }))
            return false;
    }
    return WaitStill(window);
}

bool DesktopSession::PlaceWindow(XWindow window, ScreenRect client)
{
    Display* dpy = Dpy(x_);
    if (!Restore(window))
        return false;
    // A configure request on the client goes to the window manager, which
    // moves the frame so that the client lands where asked (static gravity).
    XSizeHints hints{};
    // The window's other size hints are kept; only the gravity is added.
    long supplied = 0;
    XGetWMNormalHints(dpy, window, &hints, &supplied);
    hints.flags |= PWinGravity;
    hints.win_gravity = StaticGravity;
    XSetWMNormalHints(dpy, window, &hints);
    const auto request = [&] {
        XMoveResizeWindow(dpy, window, client.x, client.y, static_cast<unsigned>(client.width),
                          static_cast<unsigned>(client.height));
        XFlush(dpy);
    };
    request();
    // A busy window manager may still be settling the restore when the
    // request comes, and place the window by its own rule: the request is
    // made again each second until the window lies where asked.
    auto asked = std::chrono::steady_clock::now();
    return WaitFor([&] {
        const ScreenRect now = ClientRect(window);
        if (now.x == client.x && now.y == client.y && now.width == client.width && now.height == client.height)
            return true;
        if (std::chrono::steady_clock::now() - asked > std::chrono::seconds(1)) {
            request();
            asked = std::chrono::steady_clock::now();
        }
        return false;
    });
}

void DesktopSession::Xdotool(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{ "xdotool" };
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // A failed xdotool run counts as a non-fatal test failure naming the command, and the test
    // goes on.
    EXPECT_EQ(Run(argv), 0) << "xdotool " << arguments.front();
}

void DesktopSession::MoveTo(ScreenPoint point)
{
    // A synchronous move waits for the pointer to move, which it never does
    // when it stands there already.
    const ScreenPoint now = Pointer();
    if (now.x == point.x && now.y == point.y)
        return;
    Xdotool({ "mousemove", "--sync", std::to_string(point.x), std::to_string(point.y) });
}

void DesktopSession::Click(ScreenPoint point, int button)
{
    MoveTo(point);
    // Button numbers are X's: 1 the left, 3 the right.
    Xdotool({ "click", std::to_string(button) });
}

void DesktopSession::DoubleClick(ScreenPoint point)
{
    MoveTo(point);
    // Two clicks 60 ms apart, close enough to be taken as a double click.
    Xdotool({ "click", "--repeat", "2", "--delay", "60", "1" });
}

void DesktopSession::Drag(ScreenPoint from, ScreenPoint to)
{
    MoveTo(from);
    // The button stays down until the move has reached its end.
    Xdotool({ "mousedown", "1" });
    // Through a point between, as a hand would, so that the press is taken
    // for a drag and not for jitter.
    MoveTo({ (from.x + to.x) / 2, (from.y + to.y) / 2 });
    MoveTo(to);
    Xdotool({ "mouseup", "1" });
}

void DesktopSession::Press(ScreenPoint point)
{
    MoveTo(point);
    Xdotool({ "mousedown", "1" });
}

void DesktopSession::Release() { Xdotool({ "mouseup", "1" }); }

// Keys in xdotool's names and combinations such as "ctrl+o", pressed 40 ms apart.
void DesktopSession::Key(const std::string& keys) { Xdotool({ "key", "--delay", "40", keys }); }

// Types the text character by character, 40 ms apart.
void DesktopSession::Type(const std::string& text) { Xdotool({ "type", "--delay", "40", text }); }

ScreenPoint DesktopSession::Pointer() const
{
    Display* dpy = Dpy(x_);
    ::Window rootReturn, child;
    int x = 0, y = 0, wx, wy;
    unsigned mask;
    // The pointer's position in root coordinates.
    XQueryPointer(dpy, DefaultRootWindow(dpy), &rootReturn, &child, &x, &y, &wx, &wy, &mask);
    return { x, y };
}

std::string DesktopSession::ClipboardText()
{
    Display* dpy = Dpy(x_);
    const Atom clipboard = XInternAtom(dpy, "CLIPBOARD", False), utf8 = XInternAtom(dpy, "UTF8_STRING", False),
               property = XInternAtom(dpy, "VEXAL_TEST_CLIPBOARD", False);
    // No owner means nothing was copied: "" without asking.
    if (XGetSelectionOwner(dpy, clipboard) == None)
        return "";
    // The unmapped 1x1 window only receives the converted text; SelectionNotify reaches it without
    // any event mask.
    const ::Window requestor = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(dpy, clipboard, utf8, property, requestor, CurrentTime);
    XFlush(dpy);
    std::string text;
    WaitFor([&] {
        XEvent event;
        if (!XCheckTypedWindowEvent(dpy, requestor, SelectionNotify, &event))
            return false;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        // A refused conversion comes with no property and leaves "", as do the timeout and any
        // format other than 8-bit text; the property is deleted as it is read.
        if (event.xselection.property != None &&
            XGetWindowProperty(dpy, requestor, property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count,
                               &left, &data) == Success &&
            data && format == 8)
            text.assign(reinterpret_cast<const char*>(data), count);
        if (data)
            XFree(data);
        return true;
    }, kPatienceMs);
    XDestroyWindow(dpy, requestor);
    return text;
}

QImage DesktopSession::Grab() const
{
    Display* dpy = Dpy(x_);
    const ScreenRect screen = Screen();
    // The whole screen in one request; a failed grab gives a null image, in which DarkPixels and
    // FindColour find nothing.
    XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), 0, 0, static_cast<unsigned>(screen.width),
                              static_cast<unsigned>(screen.height), AllPlanes, ZPixmap);
    if (!image)
        return {};
    QImage copy(screen.width, screen.height, QImage::Format_RGB32);
    for (int y = 0; y < screen.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(copy.scanLine(y));
        for (int x = 0; x < screen.width; ++x)
            line[x] = 0xFF000000u | static_cast<QRgb>(XGetPixel(image, x, y) & 0xFFFFFF);
    }
    XDestroyImage(image);
    return copy;
}

QImage DesktopSession::Shot(const std::string& step)
{
    const QImage screen = Grab();
    char number[16];
    // Shots are numbered from 01 within the session, so that a test's shots sort in the order they
    // were taken.
    std::snprintf(number, sizeof number, "%02d", ++shots_);
    screen.save(QString::fromStdString(shotPrefix_ + number + "-" + step + ".png"));
    return screen;
}

bool DesktopSession::WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    // The condition is checked once before the deadline, so a limit of 0 gives exactly one look;
    // after that every 50 ms. A 5000 ms limit with slowdown 2 waits up to about 10 s.
    const auto end = Clock::now() + std::chrono::milliseconds(Scaled(timeoutMs));
    for (;;) {
        if (condition())
            return true;
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool DesktopSession::Settle(int timeoutMs)
{
    // Still over two looks in a row: a loaded machine may leave the program
    // a single look's time without painting in the middle of its work.
    QImage before = Grab();
    int same = 0;
    return WaitFor(
        [&] {
            // Each look comes some 200 ms after the last: 150 ms here plus WaitFor's 50 ms. Two
            // matches in a row need three equal grabs.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            QImage now = Grab();
            same = now == before ? same + 1 : 0;
            before = std::move(now);
            return same >= 2;
        },
        timeoutMs);
}
