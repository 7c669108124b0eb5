/*
 * Runs each entry of the fault table as its own parameterised test: the case's function is handed
 * to ExpectFault, which checks that the process dies by the listed signal and leaves a record with
 * the listed texts. The uncaught exception gets a thread of its own, so that no catch above it can
 * stop the abort.
 */
#include "CrashReport/support/CrashFault.h"
#include "CrashReport/support/CrashFunctions.h"

#include <gtest/gtest.h>

#include <csignal>
#include <pthread.h>

namespace {

// Thread entry for ThrowUncaught: CrashThrow runs here with nothing of the test framework on its
// stack.
void* ThrowingThread(void*)
{
    CrashThrow();
    return nullptr;
}

// On a thread of its own: nothing above the thrower catches (the child's
// own stack holds the test framework, which catches everything).
void ThrowUncaught()
{
    pthread_t thread;
    pthread_create(&thread, nullptr, ThrowingThread, nullptr);
    pthread_join(thread, nullptr);
}

// Each row gives a name, the function that faults, the signal expected, the record texts and the
// function the record must name. For the stack overflow, the function named is CrashRecurse, not
// the function called.
const FaultCase kFaults[] = {
    { "WriteToNull", CrashWriteNull, SIGSEGV, "C0000005", "ACCESS VIOLATION", " write attempt to address 0x00000000 ",
      "CrashWriteNull", true },
    { "ReadLowAddress", CrashReadLow, SIGSEGV, "C0000005", "ACCESS VIOLATION", " read attempt to address 0x00000010 ",
      "CrashReadLow", true },
    { "IntegerDivideByZero", CrashDivide, SIGFPE, "C0000094", "INT DIVIDE BY ZERO", "", "CrashDivide", true },
    { "StackOverflow", CrashOverflowStack, SIGSEGV, "C00000FD", "STACK OVERFLOW", "", "CrashRecurse", true },
    // Throwing allocates the exception object: nothing to count.
    { "UncaughtException", ThrowUncaught, SIGABRT, "E06D7363", "<unkown exception>", "", "CrashThrow", false },
    { "Abort", CrashAbort, SIGABRT, "40000015", "<unkown exception>", "", "CrashAbort", true },
    { "HiddenFunction", CrashInHiddenFunction, SIGSEGV, "C0000005", "ACCESS VIOLATION",
      " write attempt to address 0x00000000 ", "(anonymous namespace)::HiddenWriteNull", true },
};

class CrashFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(CrashFaultTest, DiesBySignalWithOneRecordNamingTheFunction) { ExpectFault(GetParam()); }

// Each test is named after the case's name field, so every name must be a distinct identifier that
// GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Faults, CrashFaultTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

} // namespace
