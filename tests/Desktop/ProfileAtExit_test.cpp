// The profile at exit: a lock beside it that cannot be had holds File > Exit
// a moment at most.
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
// write, so that no one can remove it: File > Exit ends the program within
// a few seconds, the profile left unwritten and the log saying so. Run as
// root, the program runs as another user, its log in the state folder.
TEST(ProfileAtExit, AStaleLockNoOneCanRemoveHoldsFileExitAMomentAtMost)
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
    // The old program never ended; under the sanitizers on a busy machine the
    // exit's own checks take many seconds.
    EXPECT_TRUE(desk.WaitFor([&] { return !desk.VexalRunning(); }, 30000)) << "held at exit";
    fs::permissions(profiles, fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(profiles + "Vexal.ini"));
    const std::string log = desk.ReadFile("log.txt") + desk.ReadFile("home/.local/state/VexalUML/log.txt");
    EXPECT_NE(log.find(profiles + "Vexal.ini.lock is held by another program or is stale and cannot be removed: "
                                  "the profile is left unwritten\r\n"),
              std::string::npos)
        << log;
}

} // namespace
