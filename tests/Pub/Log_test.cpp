/*
 * Tests CLogFile and the shared theLog by pointing theModuleDir at a fresh temporary folder, where
 * the tests then read log.txt and log_bak.txt. Entries are filtered by level through LogFailure,
 * held in a buffer of BufferSize bytes, and appended to the file when the buffer fills, on
 * FlushPending, or when the object is destroyed. A flush moves a log larger than RotateSize to
 * log_bak.txt first. Other cases cover a missing folder, logs that are special files, and the
 * small number and time writers. Most tests destroy their CLogFile with reset() to run the exit
 * flush and only then read the file.
 */
#include "Platform/FileSystem.h"
#include "Pub/Log.h"
#include "Pub/ModuleDir.h"
#include "Pub/TextHelpers.h"

#include "SpecialFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Points the program folder at a fresh temporary folder for each test.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program folder is saved here and restored in TearDown, so later tests see it
        // unchanged. dir ends in "/" because names are appended to it directly.
        SafeStrCopy(saved, theModuleDir, sizeof saved);
        char tmpl[] = "/tmp/vexal-log-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = std::string(tmpl) + "/";
        SafeStrCopy(theModuleDir, dir.c_str(), ModuleDirSize);
    }
    void TearDown() override
    {
        SafeStrCopy(theModuleDir, saved, ModuleDirSize);
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    // "<missing>" tells a file that is absent apart from one that is empty.
    std::string Read(const char* name) const
    {
        std::ifstream in(dir + name, std::ios::binary);
        if (!in)
            return "<missing>";
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Put(const char* name, const std::string& bytes) const
    {
        std::ofstream(dir + name, std::ios::binary) << bytes;
    }
    std::string dir;
    char saved[ModuleDirSize];
};

} // namespace

// Each entry is one line, however its caller ended or broke it.
TEST_F(LogTest, LevelsDecideWhatIsWritten)
{
    struct Case { int level; const char* want; };
    // An entry is written when its level is at least the set level: at 5 nothing is written, at 2
    // all three are. The root prefix is stripped from the file name, a message that already ends
    // in "\r\n" gains no second one, and an inner "\n" becomes a space.
    const Case cases[] = {
        {5, "<missing>"},
        {4, "Pub/Config.cpp(33):Fail to open DataBase(UML)\r\n"},
        {3, "Pub/Config.cpp(33):Fail to open DataBase(UML)\r\nLib/x.cpp(7):Can't load hha\r\n"},
        {2, "Pub/Config.cpp(33):Fail to open DataBase(UML)\r\nLib/x.cpp(7):Can't load hha\r\n"
            "Fail to load u.uml: not XML\r\n"},
    };
    // The source root as the compiler spells it in __FILE__ (absolute, or
    // relative when a compiler cache rewrites paths), the way Log.cpp sees it.
    const std::string self = __FILE__;
    // Cuts this file's own relative path off __FILE__; "/src/tests/Pub/Log_test.cpp" leaves
    // "/src/".
    const std::string root = self.substr(0, self.size() - std::strlen("tests/Pub/Log_test.cpp"));
    // LogFailure writes to the shared log; its level is restored afterwards.
    const int old = theLog.GetLevel();
    // Bytes still pending from earlier code would otherwise land in the first case's file and
    // break its expected text.
    theLog.FlushPending();
    for (const Case& c : cases) {
        theLog.SetLevel(c.level);
        // Each case starts with no log.txt, so the file holds only that case's entries.
        DeleteFile((dir + "log.txt").c_str());
        LogFailure(4, (root + "Pub/Config.cpp").c_str(), 33, "Fail to open DataBase(UML)\r\n");
        LogFailure(3, "Lib/x.cpp", 7, "Can't load hha");
        LogFailure(2, (root + "Pub/Config.cpp").c_str(), 40, "Fail to load u.uml:\nnot XML");
        theLog.FlushPending();
        EXPECT_EQ(Read("log.txt"), c.want) << "level " << c.level;
    }
    theLog.SetLevel(old);
}

TEST_F(LogTest, FullBufferIsAppendedAndNothingIsLostOrRepeated)
{
    auto log = std::make_unique<CLogFile>();
    Put("log.txt", "old|");
    std::string all;
    // Writes "entry N\r\n" lines until the total passes BufferSize by 100 bytes, so the buffer
    // fills exactly once.
    for (int i = 0; all.size() < size_t(CLogFile::BufferSize) + 100; ++i) {
        const std::string entry = "entry " + std::to_string(i) + "\r\n";
        log->Write(entry.c_str());
        all += entry;
    }
    // Exactly one full buffer has reached the file so far.
    EXPECT_EQ(Read("log.txt"), "old|" + all.substr(0, CLogFile::BufferSize));
    EXPECT_EQ(log->Pending(), int(all.size()) - CLogFile::BufferSize);
    log.reset(); // the exit flush
    // "old|" is still at the front: flushes append to the file rather than replace it.
    EXPECT_EQ(Read("log.txt"), "old|" + all);
}

TEST_F(LogTest, ExitWithNothingPendingLeavesNoFile)
{
    auto log = std::make_unique<CLogFile>();
    // An empty write leaves nothing pending, so the exit flush does not create the file.
    log->Write("");
    log.reset();
    EXPECT_EQ(Read("log.txt"), "<missing>");
}

TEST_F(LogTest, LargeLogMovesToBackupAtFlush)
{
    struct Case { size_t size; bool moved; };
    // A log of exactly RotateSize bytes stays where it is, and one byte more moves it, replacing
    // the older backup.
    const Case cases[] = {{CLogFile::RotateSize, false}, {CLogFile::RotateSize + 1, true}};
    for (const Case& c : cases) {
        Put("log_bak.txt", "older");
        const std::string previous(c.size, 'p');
        Put("log.txt", previous);
        auto log = std::make_unique<CLogFile>();
        log->Write("new");
        log->FlushPending();
        if (c.moved) {
            EXPECT_EQ(Read("log.txt"), "new");
            EXPECT_EQ(Read("log_bak.txt"), previous);
        } else {
            EXPECT_EQ(Read("log.txt"), previous + "new");
            EXPECT_EQ(Read("log_bak.txt"), "older");
        }
    }
}

TEST_F(LogTest, UnwritableFolderLosesBytesQuietly)
{
    // The folder does not exist. The flush drops the bytes (Pending is 0) and does not create the
    // folder.
    SafeStrCopy(theModuleDir, (dir + "missing/").c_str(), ModuleDirSize);
    auto log = std::make_unique<CLogFile>();
    log->Write("lost");
    log->FlushPending();
    EXPECT_EQ(log->Pending(), 0);
    EXPECT_EQ(_access((dir + "missing").c_str(), 0), -1);
}

TEST_F(LogTest, LogThatIsNoRegularFileIsLeftAsItWasWithoutWaiting)
{
    for (const char* name : {"log.txt", "log_bak.txt"}) {
        for (const SpecialFile& special : SpecialFiles()) {
            SCOPED_TRACE(std::string(name) + " as " + special.name);
            // The * stays outside the quotes so the shell expands it to the folder's contents; dir
            // itself remains.
            std::system(("rm -rf '" + dir + "'*").c_str());
            // A device link is the only kind that may fail to be made; that kind is then skipped.
            if (!MakeSpecialFile(special.kind, dir + name)) {
                EXPECT_EQ(special.kind, SpecialFile::DeviceLink);
                continue;
            }
            // A log too large to stay where it is would be moved over log_bak.txt.
            if (std::string(name) == "log_bak.txt")
                Put("log.txt", std::string(CLogFile::RotateSize + 1, 'p'));
            // Snapshot of the special file, compared after the log has been written and destroyed
            // inside the guard's scope.
            const std::string before = DescribeFile(dir + name);
            {
                AlarmGuard guard;
                auto log = std::make_unique<CLogFile>();
                log->Write("an entry at exit\r\n");
            }
            EXPECT_EQ(DescribeFile(dir + name), before);
        }
    }
}

TEST_F(LogTest, SmallWriters)
{
    auto log = std::make_unique<CLogFile>();
    log->WriteInt(-42);
    log->WriteChar('|');
    // 0x80000000 as int is negative and comes out as "-80000000", so hex keeps the sign like
    // WriteInt does.
    log->WriteHex(int(0x80000000));
    log->WriteChar('|');
    log->WriteTimestamp();
    log->FlushPending();
    const std::string text = Read("log.txt");
    EXPECT_EQ(text.substr(0, 14), "-42|-80000000|");
    int y, mo, d, h, mi, s;
    char tail;
    // A count of 6 means tail matched nothing: the time ends the file, as year-month-day
    // hour:minute:second.
    EXPECT_EQ(std::sscanf(text.c_str() + 14, "%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &s, &tail), 6) << text;
    EXPECT_GE(mo, 1);
    EXPECT_LE(mo, 12);
}
