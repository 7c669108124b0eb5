// The profile at exit: a stale lock beside it holds File > Exit up in no
// way, and a live one holds up only the ending process, out of sight.
#include "DesktopLayout.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A lock left by a program long gone, in a profile folder the user cannot
// write, so that no one can remove it: it is taken over, and File > Exit
// ends the program, the profile left unwritten (the folder cannot be
// written) and the log and error stream saying so. Run as root, the program runs as another
// user, its log in the state folder.
TEST(ProfileAtExit, AStaleLockNoOneCanRemoveHoldsNothingUp)
{
    DesktopSession desk;
    const std::string profiles = desk.Folder() + "home/config/VexalUML/";
    fs::create_directories(profiles);
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    std::ofstream(profiles + "Vexal.ini.lock") << "2147483646\nvexal\n" << host << "\n";
    fs::last_write_time(profiles + "Vexal.ini.lock", fs::file_time_type::clock::now() - std::chrono::hours(24));
    fs::permissions(profiles, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                  fs::perms::others_exec);
    desk.RunVexalAsAnotherUser();
    desk.StartVexal();
    ASSERT_NE(desk.MainWindow(), 0u) << desk.ReadFile("vexal.out");
    layout::ChooseExit(desk);
    EXPECT_TRUE(desk.WaitFor([&] { return !desk.VexalRunning(); })) << "held at exit";
    fs::permissions(profiles, fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(profiles + "Vexal.ini"));
    const std::string log = desk.ReadFile("log.txt") + desk.ReadFile("home/.local/state/VexalUML/log.txt");
    const std::string unwritten = profiles + "Vexal.ini cannot be written: the profile is left unwritten";
    EXPECT_NE(log.find(unwritten + "\r\n"), std::string::npos) << log;
    EXPECT_NE(desk.ReadFile("vexal.out").find("vexal: " + unwritten + "\n"), std::string::npos)
        << desk.ReadFile("vexal.out");
}

// How the lock another program holds at exit ends: it lets go, it holds
// on past the ending program's ceiling, or the ending program is asked to
// end (TERM) while it waits.
enum class LockEnd { Freed, NeverFreed, Term };

// File > Exit while another program holds the profile's lock: the window
// and its menu leave the screen at once, and the ending process waits for
// the lock out of sight. Freed, the profile keeps the project just opened
// in the recent list; else the process ends at its ceiling or at TERM, long
// before the other program lets go, its profile unwritten and its log and
// error stream saying why.
TEST(ProfileAtExit, AnExitWaitingForTheLockLeavesNoWindowOnScreen)
{
    const struct {
        LockEnd end;
        const char* ceilingMs;
        const char* unwritten;
    } cases[] = {
        { LockEnd::Freed, "86400000", nullptr },
        { LockEnd::NeverFreed, "2000", "Vexal.ini.lock is held by another program past the 2 s the end waits" },
        { LockEnd::Term, "86400000", "Vexal.ini.lock is held by another program, and the end was asked for" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.end));
        DesktopSession desk;
        const std::string profiles = desk.Folder() + "home/config/VexalUML/";
        fs::create_directories(profiles);
        desk.StartVexalOn(desk.DisplayName(), { desk.MakeProject("Kept", "") },
                          { std::string("VEXAL_PROFILE_EXIT_WAIT_MS=") + c.ceilingMs });
        ASSERT_NE(desk.MainWindow(), 0u) << desk.ReadFile("vexal.out");
        const int held = open((profiles + "Vexal.ini.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_EQ(flock(held, LOCK_EX), 0);
        layout::ChooseExit(desk);
        EXPECT_TRUE(desk.WaitFor([&] { return desk.TopLevelWindowsTitled("Vexal") == 0 && desk.Popups().empty(); }))
            << "a window stays on screen while the lock is held";
        desk.Shot("gone");
        const std::string waiting = "vexal: waiting for " + profiles + "Vexal.ini.lock, which another program holds\n";
        if (c.end != LockEnd::NeverFreed) {
            ASSERT_TRUE(desk.WaitFor([&] { return desk.ReadFile("vexal.out").find(waiting) != std::string::npos; }))
                << desk.ReadFile("vexal.out");
            EXPECT_TRUE(desk.VexalRunning()) << "ended before the lock was freed";
        }
        if (c.end == LockEnd::Freed)
            close(held);
        if (c.end == LockEnd::Term)
            desk.SignalVexal(SIGTERM);
        EXPECT_TRUE(desk.WaitFor([&] { return !desk.VexalRunning(); })) << "held at exit";
        const std::string out = desk.ReadFile("vexal.out");
        const std::string log = desk.ReadFile("log.txt");
        if (c.unwritten) {
            const std::string said = profiles + c.unwritten + ": the profile is left unwritten";
            EXPECT_NE(out.find("vexal: " + said + "\n"), std::string::npos) << out;
            EXPECT_NE(log.find(said + "\r\n"), std::string::npos) << log;
            EXPECT_FALSE(fs::exists(profiles + "Vexal.ini"));
            close(held);
        } else {
            EXPECT_NE(desk.ReadFile("home/config/VexalUML/Vexal.ini").find("Kept.fup"), std::string::npos);
            EXPECT_EQ(out.find("unwritten"), std::string::npos) << out;
        }
    }
}

} // namespace
