// The user's folders found from the environment, and where the program's
// records go when its folder cannot be written.
#include "Platform/UserFolders.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Sets or unsets the variables for its scope.
class Environment {
public:
    // Saves each variable's current value and whether it existed, then applies the new one; a null
    // value unsets the variable instead of setting it to an empty string.
    Environment(std::initializer_list<std::pair<const char*, const char*>> values)
    {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name);
            // The flag keeps a variable that was unset apart from one set to an empty string, so
            // the destructor can put back either state.
            saved_.push_back({ name, old ? std::string(old) : std::string(), old != nullptr });
            value ? setenv(name, value, 1) : unsetenv(name);
        }
    }
    // Each recorded variable is either set back to its old value or unset again when the scope
    // ends, so every case in a loop starts from the environment the test found.
    ~Environment()
    {
        for (const Saved& s : saved_)
            s.set ? setenv(s.name, s.value.c_str(), 1) : unsetenv(s.name);
    }

private:
    struct Saved {
        // Only the pointer is kept; the string literals passed in outlive the object.
        const char* name;
        std::string value;
        bool set;
    };
    std::vector<Saved> saved_;
};

} // namespace

// Each row gives HOME, XDG_CONFIG_HOME and XDG_STATE_HOME, with null for unset, and the folders
// expected. A relative or empty variable is ignored, so the HOME defaults apply. A relative or
// unset HOME gives an empty result unless an absolute variable supplies the folder.
TEST(UserFolders, AVariableCountsOnlyWhenItHoldsAnAbsolutePath)
{
    const struct {
        const char *home, *config, *state;
        const char *wantConfig, *wantState;
    } cases[] = {
        { "/h", nullptr, nullptr, "/h/.config", "/h/.local/state" },
        { "/h", "/c", "/s", "/c", "/s" },
        { "/h", "c", "s", "/h/.config", "/h/.local/state" },
        { nullptr, nullptr, nullptr, "", "" },
        { "h", "", "", "", "" },
        { nullptr, "/c", "/s", "/c", "/s" },
    };
    for (const auto& c : cases) {
        const Environment environment{ { "HOME", c.home }, { "XDG_CONFIG_HOME", c.config }, { "XDG_STATE_HOME", c.state } };
        // The trace names the row's HOME, with - for unset, because several rows share the same
        // expectations.
        EXPECT_EQ(AfxUserConfigFolder(), c.wantConfig) << (c.home ? c.home : "-");
        EXPECT_EQ(AfxUserStateFolder(), c.wantState) << (c.home ? c.home : "-");
    }
}

// A program folder that can be written keeps the records; one that cannot
// sends them to VexalUML/ in the state folder, made with the folders above
// it; without a state folder they stay where they were. Run as root, the
// cases run as another user.
TEST(UserFolders, RecordsGoToTheStateFolderWhileTheProgramFolderCannotBeWritten)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    // The trailing slash is part of the expected answer when the records stay put; the call in the
    // child strips it before passing the folder.
    const std::string program = root + "/program/";
    const std::string state = root + "/home/state";
    std::filesystem::create_directories(program);
    std::filesystem::create_directories(root + "/home");
    // Opening the temporary root and home to everyone lets a child that has dropped to another
    // user reach the program folder and create the state folders under home.
    std::filesystem::permissions(root, std::filesystem::perms::all);
    std::filesystem::permissions(root + "/home", std::filesystem::perms::all);
    const struct {
        bool writable;
        const char* stateHome;
        std::string want;
    } cases[] = {
        { true, state.c_str(), program },
        { false, state.c_str(), state + "/VexalUML/" },
        { false, nullptr, program },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.writable) + (c.stateHome ? c.stateHome : "-"));
        // Owner read and execute without write makes the folder unwritable; everyone else gets
        // nothing. The end of each case restores full access.
        std::filesystem::permissions(program, c.writable ? std::filesystem::perms::all
                                                         : std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_exec);
        // HOME is unset so the state folder can only come from XDG_STATE_HOME, which the last case
        // leaves unset too.
        const Environment environment{ { "HOME", nullptr }, { "XDG_STATE_HOME", c.stateHome } };
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        // The check runs in a forked child so a root run can drop its user without changing the
        // rest of the process; the answer comes back through the pipe.
        const pid_t child = fork();
        if (child == 0) {
            // Root could write to the program folder anyway, so the child gives up root. The group
            // is changed before the user, because a process that is no longer root cannot change
            // its group. Exit code 2 reports a failed switch.
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                _exit(2);
            const std::string folder = AfxRecordFolder(program.substr(0, program.size() - 1));
            struct stat made;
            const bool there = stat(folder.c_str(), &made) == 0 && S_ISDIR(made.st_mode);
            // A folder that was not actually made gets <missing> appended, so the comparison fails
            // unless the returned folder exists as a directory.
            const std::string answer = folder + (there ? "" : "<missing>");
            // _exit leaves the child without running the test framework's exit handlers; code 3
            // reports a short write.
            _exit(write(pipeFds[1], answer.data(), answer.size()) == ssize_t(answer.size()) ? 0 : 3);
        }
        // Closing the parent's write end lets read return end of file, rather than block, if the
        // child exits without writing.
        close(pipeFds[1]);
        char buffer[4096];
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        close(pipeFds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_EQ(status, 0);
        // A failed read returns -1, which is treated as an empty answer.
        EXPECT_EQ(std::string(buffer, size_t(n > 0 ? n : 0)), c.want);
        // Full access is restored so the next case and the temporary folder's removal are not
        // blocked.
        std::filesystem::permissions(program, std::filesystem::perms::all);
    }
}
