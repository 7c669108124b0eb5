// The crash reporter's process-wide state and the pieces its files share.
// Private to CrashReport/.
//
// Everything here is set up outside the handler (Install, Setup, Refresh);
// the handler only reads it, apart from the walk counter, the owner of the
// record in progress and the stack walk's guard, which only the owner uses.
#pragma once

#include "CrashReport/CrashReporter.h"

#include <atomic>
#include <climits>
#include <csetjmp>
#include <cstdint>
#include <sys/types.h>

// Every member has an initializer, so that theCrash is constant-initialized:
// a dynamic initializer would run after the start-up object's Install and
// wipe what it set.
struct CrashState {
    int mode = CrashReporter::XmlMode;
    unsigned long count = 0;
    char exePath[PATH_MAX] = "";
    char logPath[PATH_MAX + 16] = "";
    char oldLogPath[PATH_MAX + 32] = "";  // logPath + ".old"
    char memLogPath[PATH_MAX + 32] = "";  // kept, never written
    char resolverPath[PATH_MAX + 32] = "";  // the resolver program beside the executable
    long utcOffset = 0;                   // seconds east of UTC, noted at install
    uintptr_t pageSize = 4096;
    bool fatalBox = false;                // start exePath to show the fatal-exit box
    bool failDebugHelp = false;
    std::atomic<bool> debugHelpLoaded{ false };
    std::atomic<unsigned long> walkCounter{ 0 };
    // The thread writing the record; 0 while none is.
    std::atomic<pid_t> owner{ 0 };
    // True while the owner walks its stack: a fault of the walk itself (the
    // unwinder read a broken frame) jumps back to walkFault with the signal.
    std::atomic<bool> walking{ false };
    sigjmp_buf walkFault{};
};

extern CrashState theCrash;

// One crash as the record gives it.
struct CrashEvent {
    uint32_t code;
    uint32_t flags;
    uintptr_t address;
    const char* detail;
    // The walk begins at the return address or instruction pointer that
    // equals this; the handler's own frames before it are left out.
    uintptr_t firstFrame;
};

// The most levels a record's stack walk holds.
constexpr int kMaxStackLevels = 256;

// One level as the resolver named it; the texts live in its answer, until
// the next ResolveCrashStack.
struct ResolvedName {
    const char* shortName;  // "" when no symbol covers the address
    const char* fullName;
    long declOffset;
    const char* srcfile;    // "" when no line table covers the address
    unsigned long line;
    long lineOffset;
};

// Runs the resolver program on the addresses (the faulting level first)
// and waits for it, ten seconds at most. Null when out[0..count) holds
// its answer, else why there is none; the resolver is never left running.
const char* ResolveCrashStack(const uintptr_t* addresses, int count, ResolvedName* out);
// Starts a program from a handler (clone as vfork does, execve) with no
// signal blocked, its standard output on outFd unless that is -1. The
// child's id, or -1.
pid_t StartProgram(const char* path, char* const argv[], int outFd);

// Appends the record to the exception log (or the standard output).
void WriteCrashRecord(const CrashEvent& event);
// The record's header date "MM/DD/YY" and time "HH:MM:SS" of a moment.
void FormatCrashTime(long long secondsSinceEpoch, long utcOffset, char date[9], char time[9]);
// Gives the calling thread an alternate signal stack unless it has one.
void EnsureThreadSignalStack();
// Whether threads started from now on get one as they start.
void GiveEveryThreadASignalStack(bool on);
// Sets and restores the signal actions and the terminate handler.
void InstallCrashHandlers();
void RestoreCrashHandlers();
