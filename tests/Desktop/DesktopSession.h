// The real program on a real desktop. A DesktopSession starts an X server of
// its own (Xvfb, 1600x1000x24, the display number chosen by the server) with
// openbox in its default configuration, which decorates windows with title
// bars, and ends every process it started when it goes, a failed test
// included. Input is real X input (xdotool, through XTest); what the program
// shows is read back from the server: window geometry and screen pixels.
//
//   DesktopSession desk;                          // display and window manager
//   desk.StartVexal(desk.MakeProject("Sample", "<Class Name=\"Order\" GUID=\"G1\"/>\r\n"));
//   const XWindow main = desk.MainWindow();       // waits until it shows, painted
//   desk.Click(desk.InClient(main, { 12, 8 }));   // a point of its client area
//   ASSERT_TRUE(desk.WaitFor([&] { return !desk.Popups().empty(); }));
//   desk.Key("Escape");
//   const QImage shot = desk.Shot("menu");        // also saved as a PNG
//
// Points are screen pixels; InClient turns a point of a window's client area
// into one, from the geometry the server reports. Every step that waits polls
// for a state with a bounded timeout (scaled by VEXAL_DESKTOP_SLOWDOWN,
// default 1), by default kPatienceMs: a loaded machine only makes it slower,
// and only a failing step waits the whole ceiling. Screenshots go to
// build/test-output/desktop/<test>-<n>-<step>.png; the program's folder (a
// copy of cfg/ and Img/ beside a link to the program, its projects, profile
// and log) lies under build/test-output/desktop/run/ and is removed when the
// test passed.
#pragma once

#include <QImage>

#include <csignal>
#include <functional>
#include <ostream>
#include <string>
#include <sys/types.h>
#include <vector>

using XWindow = unsigned long;

struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;

    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
    bool Contains(int px, int py) const { return px >= x && py >= y && px < Right() && py < Bottom(); }
    bool operator==(const ScreenRect& o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    bool Inside(const ScreenRect& outer) const
    {
        return x >= outer.x && y >= outer.y && Right() <= outer.Right() && Bottom() <= outer.Bottom();
    }
};

struct ScreenPoint {
    int x = 0, y = 0;
};

// Where the main window stands when a case runs: as the program opened it
// (maximised, under the title bar), restored by the window manager to where
// the program keeps it while not maximised, or restored and moved elsewhere,
// so that no decoration offset can hide.
enum class Placement { AsOpened, Restored, Moved };
const char* PlacementName(Placement placement);
inline void PrintTo(Placement placement, std::ostream* out) { *out << PlacementName(placement); }

class DesktopSession {
public:
    // The ceiling of a wait for a state that a sound run reaches: far past
    // what a loaded machine or a sanitizer build takes.
    static constexpr int kPatienceMs = 120000;

    // The screen is 1600x1000; openbox manages it once this returns.
    explicit DesktopSession(bool withWindowManager = true);
    // A server as xvfb-run starts one: no window manager and no connection
    // of the session's own, so that it resets whenever its last client goes.
    // Only the program's functions and TopLevelWindowsTitled serve then.
    struct BareServer {};
    explicit DesktopSession(BareServer);
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    const std::string& DisplayName() const { return display_; }
    const std::string& Folder() const { return folder_; }
    ScreenRect Screen() const { return { 0, 0, 1600, 1000 }; }

    // A project <name>/<name>.fup in the program folder holding the given
    // model elements; returns the path of the .fup.
    std::string MakeProject(const std::string& name, const std::string& elements) const;
    // Copies a file of the source tree into the program folder.
    void CopyFixture(const std::string& sourceRelative, const std::string& relative) const;
    void WriteFile(const std::string& relative, const std::string& bytes) const;
    std::string ReadFile(const std::string& relative) const;

    // Starts the program with the given arguments, working in its folder or
    // in the folder given relative to it.
    void StartVexal(const std::vector<std::string>& arguments = {}, const std::string& workDir = "");
    void StartVexal(const std::string& project) { StartVexal(std::vector<std::string>{ project }); }
    // Starts the program on another display than the session's (one where
    // no server answers, say), with variables of the environment set
    // ("QT_QPA_PLATFORM=wayland") over the session's.
    void StartVexalOn(const std::string& display, const std::vector<std::string>& arguments = {},
                      const std::vector<std::string>& environment = {});
    // Programs started from now on run as a user other than root when the
    // test runs as root, who may write any folder; the session's folder
    // stays root's, so they keep their records in the state folder of the
    // session's home.
    void RunVexalAsAnotherUser() { asAnotherUser_ = true; }
    // Starts the program once more beside the one running, on the session's
    // display and in its folder.
    void StartAnotherVexal();
    // Sends the signal to every program started and waits until they have
    // ended; false when one ran on past the timeout.
    bool EndVexals(int sig = SIGTERM, int timeoutMs = kPatienceMs);
    // The programs started that still run.
    int VexalsRunning();
    bool VexalRunning();
    // How the program ended, as waitpid gives it; -1 while it runs.
    int VexalStatus() const { return vexalStatus_; }
    // Sends the signal to the program (not to the rest of its group).
    void SignalVexal(int sig) const;
    // The processes running the session's copy of the program.
    int VexalProcesses() const;
    // Ends the X server under whatever runs on it; the session's own
    // connection is closed first, and nothing of the session that speaks
    // to the server may be used after.
    void EndServer();
    // The main window once it is mapped, placed by the window manager (with
    // one, maximised) and its menu bar painted.
    XWindow MainWindow();
    // Starts the program on the project and places its main window; the
    // window once it has painted there, or 0.
    XWindow OpenVexal(const std::string& project, Placement placement);
    static ScreenRect MovedClient() { return { 137, 91, 1200, 800 }; }

    // The mapped top-level windows whose title holds the text, now; on a
    // bare server looked up through a connection made for the look alone.
    int TopLevelWindowsTitled(const std::string& title);
    // The first mapped window whose title holds the text; 0 on timeout.
    XWindow WaitWindow(const std::string& title, int timeoutMs = kPatienceMs);
    std::string Title(XWindow window) const;
    // The topmost mapped window the window manager decorates that is none of
    // the known ones (a dialog over the main window); 0 on timeout.
    XWindow WaitOtherWindow(const std::vector<XWindow>& known, int timeoutMs = kPatienceMs);
    // The client area in screen pixels, as the server places it.
    ScreenRect ClientRect(XWindow window) const;
    // The window with the window manager's decoration around it.
    ScreenRect FrameRect(XWindow window) const;
    ScreenPoint InClient(XWindow window, ScreenPoint point) const;
    ScreenRect InClientRect(XWindow window, ScreenRect rect) const;
    // Mapped windows without the window manager's decoration (menus, tips,
    // drop-down lists), topmost last among the managed ones, then those the
    // window manager leaves alone.
    std::vector<ScreenRect> Popups() const;
    // Asks the window manager to restore a maximised window, as the title
    // bar's button does, and waits until it is no longer maximised and its
    // place holds still; false when it stayed maximised.
    bool Restore(XWindow window);
    // Restores the window and asks the window manager to give it the client
    // rectangle; waits until it has.
    bool PlaceWindow(XWindow window, ScreenRect client);
    bool Maximised(XWindow window) const;
    // True when the window manager stacks the first window above the second.
    bool StackedAbove(XWindow upper, XWindow lower) const;
    // True when the keyboard's focus lies in the window or one inside it:
    // keys pressed now reach it.
    bool HasFocus(XWindow window) const;
    // Waits until the window's frame and client rectangles stay the same
    // over a few polls: the window manager has placed it.
    bool WaitStill(XWindow window, int timeoutMs = kPatienceMs);
    // Asks the window manager to close the window, as its title bar's close
    // button does: the program gets the close request while it runs.
    void RequestClose(XWindow window);

    void MoveTo(ScreenPoint point);
    void Click(ScreenPoint point, int button = 1);
    void DoubleClick(ScreenPoint point);
    void Drag(ScreenPoint from, ScreenPoint to);
    // The left button pressed at the point, and released where the pointer
    // stands: the steps of a drag that the program times from its press.
    void Press(ScreenPoint point);
    void Release();
    // xdotool key names, e.g. "ctrl+a", "Escape", "alt+f".
    void Key(const std::string& keys);
    void Type(const std::string& text);
    ScreenPoint Pointer() const;
    // The text on the clipboard, as a program asking its owner for UTF-8
    // text gets it; empty when no one owns the clipboard or answers in time.
    std::string ClipboardText();

    // The whole screen now; saved under the step's name.
    QImage Shot(const std::string& step);
    QImage Grab() const;
    // Polls until the condition holds; false when it did not in time.
    bool WaitFor(const std::function<bool()>& condition, int timeoutMs = kPatienceMs);
    // Waits until the screen stays the same for a moment (some 300 ms).
    bool Settle(int timeoutMs = 15000);

private:
    pid_t Spawn(const std::vector<std::string>& argv, const std::string& workDir, const std::string& output,
                const std::vector<std::string>& environment, int passFd = -1);
    int Run(const std::vector<std::string>& argv);
    void End(pid_t pid);
    // The program in the session's folder, laid out there on the first call.
    std::string Program() const;
    void StartServer(bool resets);
    void Start(const std::vector<std::string>& arguments, const std::string& workDir, const std::string& display,
               const std::vector<std::string>& environment = {});
    pid_t Launch(const std::vector<std::string>& arguments, const std::string& workDir, const std::string& display,
                 const std::vector<std::string>& environment);
    void Xdotool(const std::vector<std::string>& arguments);
    int Scaled(int ms) const;

    std::string display_;
    std::string folder_;
    std::string shotPrefix_;
    int shots_ = 0;
    void* x_ = nullptr;   // the Xlib connection
    pid_t server_ = 0;
    pid_t windowManager_ = 0;
    pid_t vexal_ = 0;
    int vexalStatus_ = -1;
    bool asAnotherUser_ = false;
    // Started by StartAnotherVexal, until they end.
    std::vector<pid_t> others_;
};

// The pixels of the area darker than mid-grey: text and lines on a light
// background.
int DarkPixels(const QImage& shot, ScreenRect area);
// The first pixel of the area, row by row, of exactly the colour.
bool FindColour(const QImage& shot, ScreenRect area, QRgb colour, ScreenPoint* at);
