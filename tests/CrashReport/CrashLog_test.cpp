// The exception log: its rotation, the fallback to the standard output, the
// text modes, records that stay well-formed whatever the module paths hold,
// a stack-walk preparation that failed, a stack walk that faults, and
// crashes on other threads.
#include "CrashReport/support/CrashChild.h"
#include "CrashReport/support/CrashFunctions.h"

#include "CrashReport/CrashReporter.h"
#include "Platform/Library.h"
#include "Platform/ProcessHooks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

void Fill(const std::string& path, size_t size, char c)
{
    std::ofstream(path, std::ios::binary) << std::string(size, c);
}

struct RotationCase {
    const char* name;
    size_t logSize;
    // A folder stands at the old copy's name: it cannot be replaced.
    bool oldIsFolder;
    bool rotated;
};

void PrintTo(const RotationCase& c, std::ostream* out) { *out << c.name; }

class CrashRotationTest : public ::testing::TestWithParam<RotationCase> {};

// A log past its limit moves to the old copy's name before the record is
// written; where the old copy cannot be replaced, the log keeps its records
// and the record follows them.
TEST_P(CrashRotationTest, LogOverTheLimitMovesToTheOldCopyWhereItCan)
{
    const RotationCase c = GetParam();
    const std::string log = CrashTestFolder() + "/app.exp.xml", old = log + ".old";
    Fill(log, c.logSize, 'x');
    if (c.oldIsFolder)
        fs::create_directories(old + "/kept");
    else
        Fill(old, 10, 'o');
    const CrashChildResult r = RunCrashChild(CrashWriteNull, { 2, false, log, "" });
    ASSERT_TRUE(r.finished);
    if (c.rotated) {
        EXPECT_EQ(ReadWholeFile(old), std::string(c.logSize, 'x'));
        EXPECT_EQ(r.log.rfind("<EXCEPTION ", 0), 0u) << "a fresh log begins with the record";
    } else {
        if (c.oldIsFolder)
            EXPECT_TRUE(fs::is_directory(old + "/kept"));
        else
            EXPECT_EQ(ReadWholeFile(old), "oooooooooo");
        EXPECT_EQ(r.log.substr(0, c.logSize), std::string(c.logSize, 'x'));
        EXPECT_EQ(r.log.find("<EXCEPTION "), c.logSize);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, CrashRotationTest,
                         ::testing::Values(RotationCase{ "AtTheLimit", 0xFFFFF, false, false },
                                           RotationCase{ "PastTheLimit", 0x100000, false, true },
                                           RotationCase{ "OldCopyIsAFolder", 0x100000, true, false }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CrashLogTest, UnwritableLogGoesToStandardOutput)
{
    const std::string folder = CrashTestFolder() + "/log-is-a-folder";
    fs::create_directories(folder);
    const CrashChildResult r = RunCrashChild(CrashWriteNull, { 2, false, folder, "" });
    ASSERT_TRUE(r.finished);
    EXPECT_TRUE(ParseCrashRecord(r.out).parsed) << r.out;
}

// A FIFO at the log's path, with and without a reader: the handler neither
// waits in open() nor writes into it, and the record goes to the standard
// output.
class CrashFifoTest : public ::testing::TestWithParam<bool> {};

TEST_P(CrashFifoTest, FifoAtTheLogPathGivesWayToStandardOutput)
{
    const std::string fifo = CrashTestFolder() + "/app.exp.xml";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const int reader = GetParam() ? open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    const CrashChildResult r = RunCrashChild(CrashWriteNull, { 2, false, fifo, "" });
    ASSERT_TRUE(r.finished) << "the child hung on the FIFO";
    EXPECT_EQ(WTERMSIG(r.status), SIGSEGV);
    EXPECT_TRUE(ParseCrashRecord(r.out).parsed) << r.out;
    if (reader >= 0) {
        char byte;
        EXPECT_LE(read(reader, &byte, 1), 0) << "the record went into the FIFO";
        close(reader);
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, CrashFifoTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithReader" : "WithoutReader";
                         });

// A resolver that is missing, fails or hangs: the record still comes, in
// bounded time, with the raw names, no source lines and a line saying why.
struct ResolverCase {
    const char* name;
    const char* script;  // the resolver's text; null for none at all
    const char* reason;
};

class CrashResolverFailureTest : public ::testing::TestWithParam<ResolverCase> {};

TEST_P(CrashResolverFailureTest, RecordKeepsTheRawAddressesAndSaysWhy)
{
    const std::string resolver = CrashTestFolder() + "/resolver";
    if (GetParam().script) {
        std::ofstream(resolver) << GetParam().script;
        fs::permissions(resolver, fs::perms::owner_all);
    }
    const auto start = std::chrono::steady_clock::now();
    const CrashChildResult r = RunCrashChild(CrashWriteNull, { 2, false, "", resolver });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(r.finished) << "the child waited for the resolver without end";
    // The handler's ten seconds, and what a loaded machine adds to them.
    EXPECT_LT(seconds, 60.0);
    EXPECT_EQ(WTERMSIG(r.status), SIGSEGV);
    EXPECT_NE(r.log.find(std::string("\">\n1: Stack not resolved (") + GetParam().reason + "): raw addresses follow.\n"),
              std::string::npos)
        << r.log;
    const CrashXmlRecord record = ParseCrashRecord(r.log);
    ASSERT_TRUE(record.parsed) << r.log;
    bool named = false;
    for (const auto& entry : record.entries) {
        named = named || entry.at("decl") == "_Z14CrashWriteNullv";
        EXPECT_EQ(entry.at("srcfile"), "");
        EXPECT_EQ(entry.count("line"), 0u);
    }
    EXPECT_TRUE(named) << r.log;
}

INSTANTIATE_TEST_SUITE_P(
    Resolvers, CrashResolverFailureTest,
    ::testing::Values(ResolverCase{ "Missing", nullptr, "the resolver could not be started" },
                      ResolverCase{ "Fails", "#!/bin/sh\nexit 1\n", "the resolver failed" },
                      ResolverCase{ "AnswersHalf", "#!/bin/sh\nprintf 'f\\tf()\\t1\\t\\t0\\t0\\n'\n",
                                    "the resolver's answer was incomplete" },
                      ResolverCase{ "Hangs", "#!/bin/sh\nexec sleep 60\n", "the resolver gave no whole answer in time" }),
    [](const ::testing::TestParamInfo<ResolverCase>& info) { return info.param.name; });

// stdio's lock held at the fault: the record bypasses stdio, so it is still
// written and the child does not hang.
void CrashHoldingStdout()
{
    std::fputs("before the fault\n", stdout);
    flockfile(stdout);
    CrashWriteNull();
}

TEST(CrashLogTest, RecordIsWrittenWhileStdioIsLocked)
{
    const std::string folder = CrashTestFolder() + "/log-is-a-folder";
    fs::create_directories(folder);
    const CrashChildResult r = RunCrashChild(CrashHoldingStdout, { 2, false, folder, "" });
    ASSERT_TRUE(r.finished) << "the child hung on the stdio lock";
    EXPECT_EQ(WTERMSIG(r.status), SIGSEGV);
    const CrashXmlRecord record = ParseCrashRecord(r.out);
    ASSERT_TRUE(record.parsed) << r.out;
    EXPECT_EQ(record.exception.at("more_desc"), " write attempt to address 0x00000000 ");
}

struct TextModeCase {
    int mode;
    const char* header;
    const char* level;  // a level that names the faulting function
};

class CrashTextModeTest : public ::testing::TestWithParam<TextModeCase> {};

TEST_P(CrashTextModeTest, WritesTheModesLines)
{
    const CrashChildResult r = RunCrashChild(CrashWriteNull, { GetParam().mode, false, "", "" });
    ASSERT_TRUE(r.finished);
    EXPECT_TRUE(std::regex_search(r.log, std::regex(GetParam().header))) << r.log;
    EXPECT_TRUE(std::regex_search(r.log, std::regex(GetParam().level))) << r.log;
    EXPECT_EQ(r.log.find("<EXCEPTION"), std::string::npos);
    EXPECT_EQ(r.log.find("<STACKENTRY"), std::string::npos);
    EXPECT_EQ(r.log.substr(r.log.size() - 2), "\n\n");
}

INSTANTIATE_TEST_SUITE_P(
    Modes, CrashTextModeTest,
    ::testing::Values(
        TextModeCase{ 0,
                      "^######## EXCEPTION: 0xC0000005 at address: 0x[0-9A-F]{8,16}: ACCESS VIOLATION  write attempt "
                      "to address 0x00000000 \n",
                      "\n1: /[^\n]*/CrashFunctions\\.cpp\\(\\d+\\) \\+\\d+ bytes \\(CrashWriteNull\\)\n" },
        TextModeCase{ 1,
                      "^######## EXCEPTION: 0xC0000005 at address: 0x[0-9A-F]{8,16}: ACCESS VIOLATION  write attempt "
                      "to address 0x00000000 \n",
                      "\n1:   0     CrashWriteNull \\+\\d+ bytes\n"
                      "1:     Decl: CrashWriteNull\\(\\)\n"
                      "1:     Line: /[^\n]*/CrashFunctions\\.cpp\\(\\d+\\) \\+\\d+ bytes\n"
                      "1:     Mod:  test_CrashReport, base: [0-9a-f]{8,16}h\n\n" }));

TEST(CrashLogTest, FailedPreparationLeavesTheNotInitializedLine)
{
    const CrashChildResult r = RunCrashChild(CrashWriteNull, { 2, true, "", "" });
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(WTERMSIG(r.status), SIGSEGV);
    EXPECT_NE(r.out.find("GetProcAddress(): some required function not found.\n"), std::string::npos);
    EXPECT_NE(r.log.find("\">\n0: Stackwalker not initialized (or was not able to initialize)!\n</EXCEPTION>\n"),
              std::string::npos)
        << r.log;
    EXPECT_TRUE(ParseCrashRecord(r.log).parsed);
}

// A call to an address no mapping holds: the unwinder faults on that frame.
// The record stays whole, says why it has no stack and keeps the fault's
// own address, and the fatal-exit text still follows.
TEST(CrashLogTest, RecordStaysWholeWhenTheStackWalkFaults)
{
    const CrashChildResult r = RunCrashChild(CrashCallUnmapped);
    ASSERT_TRUE(r.finished);
    EXPECT_TRUE(WIFSIGNALED(r.status) && WTERMSIG(r.status) == SIGSEGV) << "status " << r.status;
    EXPECT_NE(r.log.find("\">\n1: Stack walk failed (a fault inside it): the fault's own address follows.\n"),
              std::string::npos)
        << r.log;
    const CrashXmlRecord record = ParseCrashRecord(r.log);
    ASSERT_TRUE(record.parsed) << r.log;
    EXPECT_EQ(record.exception.at("addr"), "00000010");
    EXPECT_EQ(record.entries.size(), 1u) << r.log;
    EXPECT_NE(r.err.find("*** Unhandled Exception!\n   ExpCode: 0xC0000005"), std::string::npos) << r.err;
}

// A library loaded through the layer joins the module list, and its path,
// full of XML's special characters, leaves the record well-formed.
void CrashInsideOddlyNamedLibrary()
{
    const std::string dir = CrashTestFolder();
    const std::string odd = dir + "/a&b<c>'\"d.so";
    fs::copy_file(fs::path(VEXAL_TEST_MODULE), odd, fs::copy_options::overwrite_existing);
    HMODULE module = LoadLibrary(odd.c_str());
    auto call = reinterpret_cast<void (*)(void (*)())>(GetProcAddress(module, "CrashCallback"));
    if (!call)
        _exit(3);
    call(CrashWriteNull);
}

TEST(CrashLogTest, EveryAttributeIsEscaped)
{
    const CrashChildResult r = RunCrashChild(CrashInsideOddlyNamedLibrary);
    ASSERT_TRUE(r.finished);
    ASSERT_EQ(WTERMSIG(r.status), SIGSEGV) << r.out;
    const CrashXmlRecord record = ParseCrashRecord(r.log);
    ASSERT_TRUE(record.parsed) << r.log;
    bool found = false;
    for (const auto& entry : record.entries)
        found = found || (entry.count("module") && entry.at("module") == "a&b<c>'\"d.so");
    EXPECT_TRUE(found) << r.log;
}

// Several threads fault at once: one writes the only record, the others
// wait, and the process dies by the first one's signal.
void CrashOnFourThreads()
{
    std::atomic<int> ready{ 0 };
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&ready] {
            AfxThreadStarted();
            ++ready;
            while (ready.load() < 4) {
            }
            CrashWriteNull();
        });
    }
    for (std::thread& t : threads)
        t.join();
}

// A thread the program starts has a signal stack of its own, so even its
// stack overflow is recorded.
void OverflowOnAThread()
{
    std::thread t([] {
        AfxThreadStarted();
        CrashOverflowStack();
    });
    t.join();
}

// Threads started without the shell's hook, by the C++ library and by the
// C library directly, get a signal stack as well.
void OverflowOnAStdThread()
{
    std::thread t(CrashOverflowStack);
    t.join();
}

void* Overflow(void*)
{
    CrashOverflowStack();
    return nullptr;
}

void OverflowOnAPthread()
{
    pthread_t thread;
    if (pthread_create(&thread, nullptr, Overflow, nullptr) != 0)
        _exit(3);
    pthread_join(thread, nullptr);
}

struct ThreadCase {
    const char* name;
    void (*crash)();
    const char* code;
};

class CrashThreadTest : public ::testing::TestWithParam<ThreadCase> {};

TEST_P(CrashThreadTest, OneRecordFromTheFaultingThread)
{
    const CrashChildResult r = RunCrashChild(GetParam().crash);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(WTERMSIG(r.status), SIGSEGV);
    EXPECT_EQ(r.log.find("<EXCEPTION"), r.log.rfind("<EXCEPTION")) << r.log;
    const CrashXmlRecord record = ParseCrashRecord(r.log);
    ASSERT_TRUE(record.parsed) << r.log;
    EXPECT_EQ(record.exception.at("code"), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Threads, CrashThreadTest,
                         ::testing::Values(ThreadCase{ "FourAtOnce", CrashOnFourThreads, "C0000005" },
                                           ThreadCase{ "StackOverflow", OverflowOnAThread, "C00000FD" },
                                           ThreadCase{ "StackOverflowOnStdThread", OverflowOnAStdThread, "C00000FD" },
                                           ThreadCase{ "StackOverflowOnPthread", OverflowOnAPthread, "C00000FD" }),
                         [](const ::testing::TestParamInfo<ThreadCase>& info) { return info.param.name; });

} // namespace

namespace {

void TakeOverFloatingPointFaults(int) {}

// The process's own SIGSEGV action before any install (a sanitizer's, or
// the default).
struct sigaction theOriginalSegv;

// Another library takes SIGFPE over after the install; Uninstall gives back
// every other signal and leaves that one alone, and a fault afterwards
// leaves no record.
void UninstallThenFault()
{
    struct sigaction other = {};
    other.sa_handler = TakeOverFloatingPointFaults;
    sigaction(SIGFPE, &other, nullptr);
    CrashReporter::Uninstall();
    struct sigaction fpe, segv;
    sigaction(SIGFPE, nullptr, &fpe);
    sigaction(SIGSEGV, nullptr, &segv);
    std::printf("fpe %s, segv %s\n", fpe.sa_handler == TakeOverFloatingPointFaults ? "kept" : "lost",
                segv.sa_handler == theOriginalSegv.sa_handler ? "restored" : "still taken");
    std::fflush(stdout);
    CrashWriteNull();
}

TEST(CrashInstallTest, UninstallRestoresOnlyWhatIsStillOurs)
{
    sigaction(SIGSEGV, nullptr, &theOriginalSegv);
    const CrashChildResult r = RunCrashChild(UninstallThenFault);
    ASSERT_TRUE(r.finished);
    EXPECT_TRUE(WIFSIGNALED(r.status));
    EXPECT_EQ(r.out, "fpe kept, segv restored\n");
    EXPECT_EQ(r.log, "");
}

} // namespace
