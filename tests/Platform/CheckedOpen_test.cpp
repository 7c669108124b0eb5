// The one checked open: a regular file or none is opened, anything else is
// refused with a reason, at once and left as it was.
#include "Platform/CheckedOpen.h"

#include "SpecialFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Reads until read returns 0 at the end or -1 on an error; an error ends the loop quietly and the
// bytes gathered so far are returned.
std::string ReadAll(int fd)
{
    std::string bytes;
    char buffer[256];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, size_t(got));
    return bytes;
}

// Each test gets its own new folder under /tmp from mkdtemp, and TearDown removes it with
// everything in it.
class CheckedOpenTest : public testing::Test {
  protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/vexal-open-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        // The trailing slash lets names be appended directly, and it lets the shell glob in the
        // loop below empty the folder without removing the folder itself.
        dir = std::string(tmpl) + "/";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string dir;
};

} // namespace

TEST_F(CheckedOpenTest, TakesARegularFileOrNoneAndRefusesEveryOtherKindAtOnce)
{
    // Each kind names what sits at "name" before the open. Dangling and Missing differ from the
    // rest: reading them fails, but writing creates a file, at the link's end for Dangling.
    enum Kind { Regular, LinkToRegular, Fifo, Device, LinkToDevice, Folder, Loop, Dangling, Missing };
    struct Case {
        Kind kind;
        int flags;
        // A nonzero value is the errno a refusal must leave, and reason must then match exactly.
        int error; // 0: opened
        const char* reason;
        const char* what;
    };
    const int kRead = O_RDONLY;
    // The write flags create and truncate, as a save writing a file over would.
    const int kWrite = O_WRONLY | O_CREAT | O_TRUNC;
    const Case cases[] = {
        {Regular, kRead, 0, "", "a regular file, read"},
        {Regular, kWrite, 0, "", "a regular file, written over"},
        {LinkToRegular, kRead, 0, "", "a link to a regular file, read"},
        {LinkToRegular, kWrite, 0, "", "a link to a regular file, written through"},
        {Fifo, kRead, EINVAL, "it is a FIFO, not a regular file", "a FIFO, read"},
        {Fifo, kWrite, EINVAL, "it is a FIFO, not a regular file", "a FIFO, written"},
        {Device, kRead, EINVAL, "it is a device, not a regular file", "a device node, read"},
        {LinkToDevice, kWrite, EINVAL, "it is a device, not a regular file", "a link to a device node, written"},
        {Folder, kRead, EISDIR, "it is a folder, not a regular file", "a folder, read"},
        {Folder, kWrite, EISDIR, "it is a folder, not a regular file", "a folder, written"},
        {Loop, kRead, ELOOP, "its symbolic links loop", "a link loop, read"},
        {Loop, kWrite, ELOOP, "its symbolic links loop", "a link loop, written"},
        {Dangling, kRead, ENOENT, "it is a symbolic link to nothing", "a link to nothing, read"},
        {Dangling, kWrite, 0, "", "a link to nothing, written: its end is made"},
        {Missing, kRead, ENOENT, "No such file or directory", "nothing, read"},
        {Missing, kWrite, 0, "", "nothing, written: made"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The quoted folder followed by an unquoted * expands to the folder's entries, so each
        // case starts from an empty folder.
        std::system(("rm -rf '" + dir + "'*").c_str());
        const std::string path = dir + "name";
        // end is the file a link points at; it is created for LinkToRegular and left absent for
        // Dangling.
        const std::string end = dir + "end";
        bool made = true;
        switch (c.kind) {
        case Regular:
        case LinkToRegular: {
            const std::string file = c.kind == Regular ? path : end;
            FILE* out = std::fopen(file.c_str(), "w");
            made = out && std::fputs("bytes", out) >= 0 && std::fclose(out) == 0;
            if (c.kind == LinkToRegular)
                made = made && symlink(end.c_str(), path.c_str()) == 0;
            break;
        }
        case Fifo: made = MakeSpecialFile(SpecialFile::Fifo, path); break;
        // mknod of a character device needs privilege, so made can be false here and the case is
        // skipped below.
        case Device: made = mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; break;
        case LinkToDevice: made = MakeSpecialFile(SpecialFile::DeviceLink, path); break;
        case Folder: made = MakeSpecialFile(SpecialFile::Folder, path); break;
        case Loop: made = MakeSpecialFile(SpecialFile::LinkLoop, path); break;
        case Dangling: made = symlink(end.c_str(), path.c_str()) == 0; break;
        case Missing: break;
        }
        if (!made) {
            // Only mknod is refused, to a user without the right.
            EXPECT_TRUE(c.kind == Device || c.kind == LinkToDevice);
            continue;
        }
        // This snapshot is compared after a refusal to prove the name was left exactly as it was.
        const std::string before = DescribeFile(path);
        // Starting from "unset" means a refusal that never fills in reason fails the string
        // comparison.
        CString reason("unset");
        // errno is cleared so a value left by an earlier call cannot satisfy the check.
        errno = 0;
        int fd;
        {
            // A FIFO opened without O_NONBLOCK waits for a peer, and the open is the only call
            // inside the guard's scope.
            AlarmGuard guard;
            fd = OpenRegularFile(path.c_str(), c.flags, 0666, &reason);
        }
        if (c.error) {
            EXPECT_EQ(fd, -1);
            EXPECT_EQ(errno, c.error);
            EXPECT_STREQ(reason.GetString(), c.reason);
            EXPECT_EQ(DescribeFile(path), before);
            continue;
        }
        ASSERT_GE(fd, 0) << reason.GetString();
        // Once open the file blocks again, and is closed across exec.
        EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
        EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
        // Only Regular and LinkToRegular reach a successful read, so the "bytes" written at setup
        // must come back.
        if (c.flags == kRead)
            EXPECT_EQ(ReadAll(fd), "bytes");
        else
            EXPECT_EQ(write(fd, "new", 3), 3);
        close(fd);
        // Reopening by path goes through a link to its end, so this read checks the file that was
        // actually written.
        if (c.flags == kWrite) {
            const int check = open(path.c_str(), O_RDONLY);
            EXPECT_EQ(ReadAll(check), "new");
            close(check);
            // A link stays a link: the file at its end is the one written.
            struct stat status;
            EXPECT_EQ(lstat(path.c_str(), &status), 0);
            // A plain file or a created file is no link, while LinkToRegular and Dangling must
            // still be links after the write.
            EXPECT_EQ(S_ISLNK(status.st_mode), c.kind == LinkToRegular || c.kind == Dangling);
        }
    }
}

// Every name of one file, made or to be made, is that file; a name that
// merely looks alike is another. The names are taken as a save would
// write them: links followed to their end, "." and ".." as the system
// takes them.
TEST_F(CheckedOpenTest, EveryNameOfAFileIsThatFile)
{
    namespace fs = std::filesystem;
    fs::create_directories(dir + "P/lib");
    std::ofstream(dir + "P/M.uml") << "unit";
    std::ofstream(dir + "P/N.uml") << "other unit";
    // The link "here" points at P, so "here/..." names reach P's files through a linked folder.
    fs::create_symlink(dir + "P", dir + "here");
    fs::create_symlink("M.uml", dir + "P/alias.uml");
    // The hard link shares M.uml's file, so only identity, not the name, can match them.
    fs::create_hard_link(dir + "P/M.uml", dir + "hard.uml");
    // to-new.uml points at a file that does not exist, and to-to-new.uml chains through it.
    fs::create_symlink("P/new.uml", dir + "to-new.uml");
    fs::create_symlink("to-new.uml", dir + "to-to-new.uml");
    // The link points at itself, so it never resolves to a file.
    fs::create_symlink("loop.uml", dir + "loop.uml");
    const struct Case {
        const char* name;
        std::string path, file; // path names file, or is another file
        bool same;
    } cases[] = {
        {"the plain name", dir + "P/M.uml", dir + "P/M.uml", true},
        {"through dots", dir + "P/lib/../M.uml", dir + "P/M.uml", true},
        {"a symbolic link", dir + "P/alias.uml", dir + "P/M.uml", true},
        {"through a linked folder", dir + "here/M.uml", dir + "P/M.uml", true},
        {"a hard link", dir + "hard.uml", dir + "P/M.uml", true},
        {"relative to the working folder", "M.uml", dir + "P/M.uml", true},
        {"another file", dir + "P/N.uml", dir + "P/M.uml", false},
        {"a name differing in case", dir + "P/m.uml", dir + "P/M.uml", false},
        {"a new name through a linked folder", dir + "here/new.uml", dir + "P/new.uml", true},
        {"links to nothing, to the name they would make", dir + "to-to-new.uml", dir + "P/new.uml", true},
        {"a link to nothing and its own new name", dir + "to-new.uml", dir + "to-new2.uml", false},
        {"a new name in a folder that does not exist", dir + "here/none/x.uml", dir + "P/none/../none/x.uml", true},
        {"a link loop", dir + "loop.uml", dir + "P/M.uml", false},
    };
    const fs::path working = fs::current_path();
    // P becomes the working folder so that the relative "M.uml" names P/M.uml. EXPECT does not
    // return early, so the restore at the end always runs.
    fs::current_path(dir + "P");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both names are turned into identities, and the case decides whether they must compare
        // equal.
        EXPECT_EQ(IdentityOf(c.path.c_str()) == IdentityOf(c.file.c_str()), c.same);
    }
    fs::current_path(working);
}
