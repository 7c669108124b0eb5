// The profile at exit: a stale lock beside it holds File > Exit up in no
// way.
#include "DesktopLayout.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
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

} // namespace
