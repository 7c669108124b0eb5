// Faults once the script engine has made its context. The engine sets its
// own fault handler over ours then and passes on the faults that are not
// its own, a fault of our stack walk included. (A program of its own: the engine's library replaces abort()
// for every program it is linked into.)
#include "CrashReport/support/CrashFault.h"
#include "CrashReport/support/CrashFunctions.h"

#include <gtest/gtest.h>
#include <js/Initialization.h>
#include <jsapi.h>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void StartScriptEngine()
{
    struct sigaction before;
    sigaction(SIGSEGV, nullptr, &before);
    JS_Init();
    JSContext* cx = JS_NewContext(JS::DefaultHeapMaxBytes);
    if (!cx || !JS::InitSelfHostedCode(cx))
        _exit(3);
    struct sigaction after;
    sigaction(SIGSEGV, nullptr, &after);
    if (after.sa_sigaction != before.sa_sigaction)
        std::fputs("engine handler set\n", stdout);
    std::fflush(stdout);
}

void CrashAfterScriptEngine()
{
    StartScriptEngine();
    CrashWriteNull();
}

TEST(CrashScriptEngineTest, FaultAfterTheEngineContextReachesTheReporter)
{
    const CrashChildResult r =
        ExpectFault({ "FaultAfterScriptEngine", CrashAfterScriptEngine, SIGSEGV, "C0000005", "ACCESS VIOLATION",
                      " write attempt to address 0x00000000 ", "CrashWriteNull", true });
    EXPECT_NE(r.out.find("engine handler set"), std::string::npos) << r.out;
}

// The engine's handler runs ours without blocking the signal: a fault of
// the stack walk comes back through both, and the record is still whole.
TEST(CrashScriptEngineTest, WalkThatFaultsUnderTheEngineLeavesAWholeRecord)
{
    const CrashChildResult r = RunCrashChild([] {
        StartScriptEngine();
        CrashCallUnmapped();
    });
    ASSERT_TRUE(r.finished);
    EXPECT_NE(r.out.find("engine handler set"), std::string::npos) << r.out;
    EXPECT_TRUE(WIFSIGNALED(r.status) && WTERMSIG(r.status) == SIGSEGV) << "status " << r.status;
    EXPECT_NE(r.log.find("\n1: Stack walk failed (a fault inside it)"), std::string::npos) << r.log;
    const CrashXmlRecord record = ParseCrashRecord(r.log);
    ASSERT_TRUE(record.parsed) << r.log;
    EXPECT_EQ(record.exception.at("addr"), "00000010");
    EXPECT_NE(r.err.find("*** Unhandled Exception!"), std::string::npos) << r.err;
}

} // namespace
