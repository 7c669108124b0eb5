// Saving through a temporary file: the file a save would replace survives
// every failure of it.
#include "Pub/AtomicSave.h"

#include "CloseFault.h"
#include "Platform/File.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Returns the whole file, byte for byte, so the comparisons below see exactly what a save left
// behind.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Lists the direct entries of dir. Each comparison is against a one-element vector, so any
// temporary file left behind fails the test.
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
    // Opens, writes and closes through the file object, then reads its error state once it has
    // finished with the file; FALSE also when the open itself fails.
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
        // mkdtemp fills in the XXXXXX in place, so the template must be a writable array; each
        // test gets its own folder, and TearDown removes it with everything inside.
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
    // Each case rewrites the old contents and resets the mode, so it starts from the same state
    // whatever the previous case left.
    for (const Case& c : cases) {
        std::ofstream(path, std::ios::binary) << "old contents";
        // An unusual mode lets the last check show that the file in place after the save carries
        // the mode of the file it replaced.
        ASSERT_EQ(chmod(path.c_str(), 0640), 0);
        BOOL saved;
        {
            // The fault exists only for the case that needs it, and this block ends it before any
            // file is read back.
            std::unique_ptr<CloseFault> fault(c.closeRefused ? new CloseFault(dir) : nullptr);
            saved = SaveFileAtomically(path.c_str(), [&](const char* temporaryPath) {
                // The temporary file must sit in the target's own folder, where renaming it over
                // the target stays on one file system.
                EXPECT_EQ(fs::path(temporaryPath).parent_path(), fs::path(dir));
                const BOOL written = WriteWithFile(temporaryPath, "new contents");
                // The result joins the case's flag with the real write, so "fails half-way"
                // returns FALSE after new contents have already been written.
                return c.writerSucceeds && written ? TRUE : FALSE;
            });
        }
        EXPECT_EQ(saved, c.saved ? TRUE : FALSE) << c.what;
        EXPECT_EQ(ReadBytes(path), c.saved ? "new contents" : "old contents") << c.what;
        EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"file.xml"}) << c.what;
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        // The 07777 mask keeps the permission and special bits and drops the file-type bits from
        // st_mode.
        EXPECT_EQ(st.st_mode & 07777, 0640u) << c.what;
    }
}

TEST_F(AtomicSaveTest, NewFilesAndMissingFolders)
{
    EXPECT_TRUE(SaveFileAtomically(path.c_str(), [](const char* p) { return WriteWithFile(p, "first"); }));
    EXPECT_EQ(ReadBytes(path), "first");
    bool called = false;
    // A folder that does not exist makes the save fail before the writer runs, and an empty path
    // fails too; neither leaves a file behind.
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
    // Three links: relative.uml points relatively into shared, chained.uml reaches it through
    // relative.uml, and dangling.uml points at shared/new.uml, which does not exist yet.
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
    // The first two cases share one target, so each is checked right after its own save, before
    // the next one overwrites it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        const std::string contents = std::string("written through ") + c.link;
        EXPECT_TRUE(SaveFileAtomically((dir + "/" + c.link).c_str(),
                                       [&](const char* p) { return WriteWithFile(p, contents); }));
        EXPECT_TRUE(fs::is_symlink(dir + "/" + c.link));
        EXPECT_EQ(ReadBytes(c.target), contents);
    }
    // shared should then hold exactly unit.uml and the new.uml that the dangling link's save
    // created.
    EXPECT_EQ(FilesIn(dir + "/shared").size(), 2u) << "no temporary file stays";
}
