// Saving through a temporary file: the file a save would replace survives
// every failure of it.
#include "Platform/AtomicSave.h"

#include "CloseFault.h"
#include "SaveFault.h"
#include "SpecialFiles.h"
#include "Platform/File.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> FilesIn(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    return names;
}

// Writes text through CFile, as the program's savers do, and reports what
// the file object saw.
BOOL WriteWithFile(const char* path, const std::string& text)
{
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite))
        return FALSE;
    file.Write(text.data(), UINT(text.size()));
    file.Close();
    return file.HasWriteError() ? FALSE : TRUE;
}

class AtomicSaveTest : public testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/vexal-atomic-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        path = dir + "/file.xml";
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string dir;
    std::string path;
};

} // namespace

TEST_F(AtomicSaveTest, ReplacesTheFileOnlyWhenEveryStepSucceeded)
{
    struct Case {
        const char* what;
        bool writerSucceeds;
        bool closeRefused;
        bool saved;
    };
    const Case cases[] = {
        {"a whole save", true, false, true},
        {"the writer fails half-way", false, false, false},
        {"closing the file is refused", true, true, false},
    };
    for (const Case& c : cases) {
        std::ofstream(path, std::ios::binary) << "old contents";
        ASSERT_EQ(chmod(path.c_str(), 0640), 0);
        BOOL saved;
        {
            std::unique_ptr<CloseFault> fault(c.closeRefused ? new CloseFault(dir) : nullptr);
            saved = SaveFileAtomically(path.c_str(), [&](const char* temporaryPath) {
                EXPECT_EQ(fs::path(temporaryPath).parent_path(), fs::path(dir));
                const BOOL written = WriteWithFile(temporaryPath, "new contents");
                return c.writerSucceeds && written ? TRUE : FALSE;
            });
        }
        EXPECT_EQ(saved, c.saved ? TRUE : FALSE) << c.what;
        EXPECT_EQ(ReadBytes(path), c.saved ? "new contents" : "old contents") << c.what;
        EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"file.xml"}) << c.what;
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u) << c.what;
    }
}

TEST_F(AtomicSaveTest, NewFilesAndMissingFolders)
{
    EXPECT_TRUE(SaveFileAtomically(path.c_str(), [](const char* p) { return WriteWithFile(p, "first"); }));
    EXPECT_EQ(ReadBytes(path), "first");
    bool called = false;
    EXPECT_FALSE(SaveFileAtomically((dir + "/missing/file.xml").c_str(), [&](const char*) {
        called = true;
        return TRUE;
    }));
    EXPECT_FALSE(called);
    EXPECT_FALSE(SaveFileAtomically("", [](const char*) { return TRUE; }));
    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"file.xml"});
}

// A file shared through links stays shared: the save replaces the file the
// links end at, relative or absolute, and leaves every link a link.
TEST_F(AtomicSaveTest, ASaveThroughALinkReplacesItsTarget)
{
    fs::create_directories(dir + "/shared");
    const std::string target = dir + "/shared/unit.uml";
    std::ofstream(target, std::ios::binary) << "old contents";
    fs::create_symlink("shared/unit.uml", dir + "/relative.uml");
    fs::create_symlink(dir + "/relative.uml", dir + "/chained.uml");
    fs::create_symlink(dir + "/shared/new.uml", dir + "/dangling.uml");
    const struct {
        const char* link;
        std::string target;
    } cases[] = {
        {"relative.uml", target},
        {"chained.uml", target},
        {"dangling.uml", dir + "/shared/new.uml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        const std::string contents = std::string("written through ") + c.link;
        EXPECT_TRUE(SaveFileAtomically((dir + "/" + c.link).c_str(),
                                       [&](const char* p) { return WriteWithFile(p, contents); }));
        EXPECT_TRUE(fs::is_symlink(dir + "/" + c.link));
        EXPECT_EQ(ReadBytes(c.target), contents);
    }
    EXPECT_EQ(FilesIn(dir + "/shared").size(), 2u) << "no temporary file stays";
}

// Only a regular file or nothing is replaced: a FIFO, a link to a device
// node, a link loop or a folder under the name is left as it is, at once and
// before the writer runs.
TEST_F(AtomicSaveTest, ANameThatIsNoRegularFileIsLeftAsItIs)
{
    for (const SpecialFile& special : SpecialFiles()) {
        SCOPED_TRACE(special.name);
        const std::string name = dir + "/special.uml";
        if (!RemakeSpecialFile(special.kind, name)) {
            EXPECT_EQ(special.kind, SpecialFile::DeviceLink);
            continue;
        }
        const std::string before = DescribeFile(name);
        bool written = false;
        BOOL saved;
        {
            AlarmGuard guard;
            saved = SaveFileAtomically(name.c_str(), [&](const char* p) { return written = WriteWithFile(p, "new"); });
        }
        EXPECT_FALSE(saved);
        EXPECT_FALSE(written);
        EXPECT_EQ(DescribeFile(name), before);
    }
}

// Names and paths up to the system's limits save whole, their temporary file
// kept within the same limits beside them; longer ones are refused before
// anything is made.
TEST_F(AtomicSaveTest, PathsUpToTheSystemLimitsSave)
{
    const size_t kMaxPath = PATH_MAX - 1;
    const std::string accented = "\xC3\xA9"; // two bytes: a cut may not split it
    struct Case {
        std::string name;
        size_t length; // of the whole path; 0 for the name right in dir
        bool saved;
    };
    std::string wide;
    while (wide.size() < NAME_MAX - 1)
        wide += accented;
    const Case cases[] = {
        {std::string(NAME_MAX, 'n'), 0, true},
        {"a" + wide, 0, true},
        {std::string(NAME_MAX - 13, 'n'), 0, true},
        {std::string(NAME_MAX, 'n'), kMaxPath, true},
        {"Demo.uml", kMaxPath, true},
        {"u", kMaxPath, true},
        {std::string(NAME_MAX + 1, 'n'), 0, false},
        {"Demo.uml", kMaxPath + 1, false},
    };
    for (const Case& c : cases) {
        // Folders of at most 200 bytes lead to the name at the path's length.
        std::string folder = dir + "/c" + std::to_string(&c - cases);
        if (c.length) {
            for (size_t rest = c.length - folder.size() - 1 - c.name.size(); rest > 0;) {
                const size_t part = rest > 201 ? (rest - 201 == 1 ? 200 : 201) : rest;
                folder += "/" + std::string(part - 1, 'd');
                rest -= part;
            }
        }
        fs::create_directories(folder);
        const std::string target = folder + "/" + c.name;
        SCOPED_TRACE(std::to_string(c.name.size()) + "-byte name in a " + std::to_string(target.size()) +
                     "-byte path");
        ASSERT_EQ(target.size(), c.length ? c.length : target.size());
        std::string temporary;
        errno = 0;
        const BOOL saved = SaveFileAtomically(target.c_str(), [&](const char* p) {
            temporary = p;
            return WriteWithFile(p, "whole");
        });
        EXPECT_EQ(saved, c.saved ? TRUE : FALSE) << std::strerror(errno);
        if (c.saved) {
            EXPECT_EQ(fs::path(temporary).parent_path(), fs::path(folder));
            EXPECT_LE(fs::path(temporary).filename().string().size(), size_t(NAME_MAX));
            EXPECT_LE(temporary.size(), kMaxPath);
            // The name before the tag is a head of the target's, cut between characters.
            const std::string made = fs::path(temporary).filename().string();
            const bool tagged = made.size() >= 13 && made.compare(made.size() - 4, 4, ".tmp") == 0;
            const size_t stem = tagged ? made.size() - 13 : 0;
            EXPECT_EQ(made.compare(0, stem, c.name, 0, stem), 0) << made;
            EXPECT_TRUE(stem == c.name.size() || (c.name[stem] & 0xC0) != 0x80) << made;
            EXPECT_EQ(ReadBytes(target), "whole");
            EXPECT_EQ(FilesIn(folder), std::vector<std::string>{c.name});
        } else {
            EXPECT_EQ(errno, ENAMETOOLONG);
            EXPECT_TRUE(temporary.empty());
            EXPECT_TRUE(FilesIn(folder).empty());
        }
    }
}

// A save killed half-way leaves its temporary file, always under the same
// name; the next save of the target removes it, whether the killed save had
// written nothing, part of the head or more.
TEST_F(AtomicSaveTest, TheNextSaveRemovesWhatAKilledSaveLeft)
{
    for (const std::string& half : {std::string(), std::string("<?x"), std::string("<?xml half")}) {
        SCOPED_TRACE("left \"" + half + "\"");
        std::ofstream(path, std::ios::binary) << "old contents";
        for (int run = 0; run < 2; ++run) {
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                SaveFileAtomically(path.c_str(), [&](const char* p) {
                    WriteWithFile(p, half);
                    raise(SIGKILL);
                    return TRUE;
                });
                _exit(0);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status));
        }
        EXPECT_EQ(FilesIn(dir).size(), 2u) << "one file left however often a save is cut short";
        AtomicSaveMarks marks{"<?xml", {}};
        EXPECT_TRUE(SaveFileAtomically(path.c_str(), [](const char* p) { return WriteWithFile(p, "<?xml new"); },
                                       &marks));
        EXPECT_EQ(ReadBytes(path), "<?xml new");
        EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"file.xml"});
        EXPECT_TRUE(marks.kept.empty());
    }
}

// A file under the temporary name that the program did not make (its bytes
// do not begin as the save's do, or it is no regular file) is kept and
// named; the save goes through another name and leaves nothing behind.
TEST_F(AtomicSaveTest, AFileTheProgramDidNotMakeIsKeptAndTheSaveUsesAnotherName)
{
    std::string temporary;
    ASSERT_FALSE(SaveFileAtomically(path.c_str(), [&](const char* p) {
        temporary = p;
        return FALSE;
    }));
    ASSERT_FALSE(temporary.empty());
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"the user's notes", [&] { std::ofstream(temporary, std::ios::binary) << "my notes"; }},
        {"a longer file", [&] { std::ofstream(temporary, std::ios::binary) << "<?xm!"; }},
        {"a folder", [&] { fs::create_directory(temporary); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make();
        const std::string before = fs::is_directory(temporary) ? "folder" : ReadBytes(temporary);
        AtomicSaveMarks marks{"<?xml", {}};
        std::string used;
        EXPECT_TRUE(SaveFileAtomically(path.c_str(), [&](const char* p) {
            used = p;
            return WriteWithFile(p, "<?xml saved");
        }, &marks));
        EXPECT_EQ(ReadBytes(path), "<?xml saved");
        EXPECT_NE(used, temporary);
        EXPECT_EQ(fs::is_directory(temporary) ? "folder" : ReadBytes(temporary), before);
        EXPECT_EQ(marks.kept, std::vector<std::string>{temporary});
        EXPECT_EQ(FilesIn(dir).size(), 2u) << "the target and the kept file";
        // The next save finds the same files and takes the same other name.
        marks.kept.clear();
        std::string again;
        EXPECT_TRUE(SaveFileAtomically(path.c_str(), [&](const char* p) {
            again = p;
            return WriteWithFile(p, "<?xml again");
        }, &marks));
        EXPECT_EQ(again, used);
        EXPECT_EQ(marks.kept, std::vector<std::string>{temporary});
    }
}

// The temporary file of a save under way in another process is no stale
// one: a second save fails and leaves both files alone.
TEST_F(AtomicSaveTest, ASaveUnderWayElsewhereKeepsItsFile)
{
    std::ofstream(path, std::ios::binary) << "old contents";
    int written[2], go[2];
    ASSERT_EQ(pipe(written), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const BOOL saved = SaveFileAtomically(path.c_str(), [&](const char* p) {
            const BOOL ok = WriteWithFile(p, "first save");
            char c = 0;
            return ok && write(written[1], &c, 1) == 1 && read(go[0], &c, 1) == 1 ? TRUE : FALSE;
        });
        _exit(saved ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(read(written[0], &c, 1), 1);
    errno = 0;
    EXPECT_FALSE(SaveFileAtomically(path.c_str(), [](const char* p) { return WriteWithFile(p, "second save"); }));
    EXPECT_EQ(errno, EBUSY);
    EXPECT_EQ(ReadBytes(path), "old contents");
    ASSERT_EQ(write(go[1], &c, 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadBytes(path), "first save");
    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"file.xml"});
    for (int fd : {written[0], written[1], go[0], go[1]})
        close(fd);
}

// Three targets, the last one new. Every flush or rename that fails leaves
// every target as it was (the new one absent) and nothing beside them.
TEST_F(AtomicSaveTest, ASetReplacesEveryFileOrNone)
{
    const std::vector<std::string> names = {"a.xml", "b.xml", "c.xml"};
    const auto prepareAll = [&](CAtomicFileSet& set) {
        for (const std::string& name : names)
            if (!set.Prepare((dir + "/" + name).c_str(), [&](const char* temporaryPath) {
                    return WriteWithFile(temporaryPath, "new " + name);
                }))
                return false;
        return true;
    };
    for (const auto& [step, stepText] : {std::make_pair(SaveFault::Flush, "flush"),
                                         std::make_pair(SaveFault::Rename, "rename")})
        for (int nth = 1;; ++nth) {
            SCOPED_TRACE(std::string(stepText) + " " + std::to_string(nth) + " failing");
            std::ofstream(dir + "/a.xml", std::ios::binary) << "old a.xml";
            std::ofstream(dir + "/b.xml", std::ios::binary) << "old b.xml";
            fs::remove(dir + "/c.xml");
            bool done = false, fired = false;
            std::string failed;
            {
                const SaveFault fault(dir, step, nth);
                CAtomicFileSet set;
                done = prepareAll(set) && set.Commit(&failed);
                fired = fault.Failed();
            }
            EXPECT_EQ(done, !fired);
            EXPECT_EQ(failed.empty(), step == SaveFault::Flush || !fired) << failed;
            if (done) {
                EXPECT_EQ(FilesIn(dir).size(), 3u);
                for (const std::string& name : names)
                    EXPECT_EQ(ReadBytes(dir + "/" + name), "new " + name);
                break;
            }
            std::vector<std::string> left = FilesIn(dir);
            std::sort(left.begin(), left.end());
            EXPECT_EQ(left, (std::vector<std::string>{"a.xml", "b.xml"}));
            EXPECT_EQ(ReadBytes(dir + "/a.xml"), "old a.xml");
            EXPECT_EQ(ReadBytes(dir + "/b.xml"), "old b.xml");
        }
}

// A crash between two renames leaves the first target new and its former
// bytes in its backup; the next save of the set removes the backup.
TEST_F(AtomicSaveTest, ACrashBetweenRenamesKeepsTheFormerBytesBeside)
{
    const auto saveBoth = [&](const std::string& text) {
        CAtomicFileSet set;
        for (const char* name : {"a.xml", "b.xml"})
            if (!set.Prepare((dir + "/" + name).c_str(),
                             [&](const char* temporaryPath) { return WriteWithFile(temporaryPath, text); }))
                return false;
        return set.Commit() == TRUE;
    };
    std::ofstream(dir + "/a.xml", std::ios::binary) << "old";
    std::ofstream(dir + "/b.xml", std::ios::binary) << "old";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const SaveFault crash(dir, SaveFault::Rename, 2, true);
        saveBoth("new");
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the crash came at the second rename";
    EXPECT_EQ(ReadBytes(dir + "/a.xml"), "new");
    EXPECT_EQ(ReadBytes(dir + "/b.xml"), "old");
    std::vector<std::string> backups;
    for (const std::string& name : FilesIn(dir))
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".old") == 0)
            backups.push_back(name);
    ASSERT_EQ(backups.size(), 2u) << "each target keeps its backup until the set commits";
    for (const std::string& backup : backups)
        EXPECT_EQ(ReadBytes(dir + "/" + backup), "old") << backup;
    ASSERT_TRUE(saveBoth("newer"));
    std::vector<std::string> left = FilesIn(dir);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"a.xml", "b.xml"}));
    EXPECT_EQ(ReadBytes(dir + "/b.xml"), "newer");
}
