// The exception record. XmlMode:
//   <EXCEPTION code="C0000005" addr="00005555555551A4" date="MM/DD/YY"
//     time="HH:MM:SS" code_desc="ACCESS VIOLATION" more_desc="...">
//   <STACKENTRY decl="..." decl_offset="+12" srcfile="..." line="42"
//     line_offset="+4" module="..." base="..." offset="..."/>   one per level, at most 256
//   </EXCEPTION>
// TextMode0 and TextMode1 write the same facts as lines. The handler only walks
// the stack; the resolver program names the levels (demangled names,
// source files and lines). Without its answer the record says why and
// keeps what the handler finds alone: the dynamic symbols' raw names and
// no source lines. offset (address less the module's base) is what a line
// lookup takes later.
#include "CrashReport/CrashReporter.h"
#include "CrashReport/CrashState.h"
#include "CrashReport/CrashWriter.h"
#include "CrashReport/ExceptionCodes.h"
#include "CrashReport/ModuleList.h"
#include "Platform/CheckedOpen.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int MaxLevels = kMaxStackLevels;
// The handler's own frames and the signal trampoline come first in a walk.
constexpr int MaxSkipped = 64;
constexpr off_t MaxLogSize = 0xFFFFF;
// The signals a fault of the stack walk raises.
const int kFaultSignals[] = { SIGSEGV, SIGBUS, SIGILL, SIGFPE };

uintptr_t theAddresses[MaxLevels];
ResolvedName theNames[MaxLevels];

// The log opened for writing when it is a regular file or none, else -1
// with nothing waited for; the checked open allocates nothing.
int OpenCrashLog(int extraFlags)
{
    return OpenRegularFile(theCrash.logPath, O_WRONLY | O_CREAT | extraFlags, 0644);
}

// A log past its limit moves to the old copy's name, and a new one starts;
// where the old copy cannot be replaced (a folder stands at its name), the
// log keeps its records and grows.
int OpenLog()
{
    int fd = OpenCrashLog(O_APPEND);
    if (fd < 0)
        return STDOUT_FILENO;
    struct stat st;
    if (fstat(fd, &st) == 0 && st.st_size > MaxLogSize) {
        unlink(theCrash.oldLogPath);
        if (rename(theCrash.logPath, theCrash.oldLogPath) == 0) {
            close(fd);
            fd = OpenCrashLog(O_APPEND);
            if (fd < 0)
                return STDOUT_FILENO;
        }
    }
    return fd;
}

void WriteHeader(CrashWriter& w, const CrashEvent& e)
{
    if (theCrash.mode != CrashReporter::XmlMode) {
        w.Text("######## EXCEPTION: 0x").Hex(e.code, 8, true).Text(" at address: 0x").Hex(e.address, 8, true);
        w.Text(": ").Text(ExceptionCodeName(e.code)).Text(" ").Text(e.detail).Text("\n");
        return;
    }
    timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    char date[9], time[9];
    FormatCrashTime(now.tv_sec, theCrash.utcOffset, date, time);
    w.Text("<EXCEPTION code=\"").Hex(e.code, 8, true).Text("\" addr=\"").Hex(e.address, 8, true).Text("\" ");
    w.Text("date=\"").Text(date).Text("\" time=\"").Text(time).Text("\" ");
    w.Text("code_desc=\"").Escaped(ExceptionCodeName(e.code)).Text("\" more_desc=\"").Escaped(e.detail);
    w.Text("\">\n");
}

// A level's names: the resolver's, or else the raw dynamic symbol with no
// line (line 0).
ResolvedName Name(uintptr_t address, uintptr_t lookup, const ResolvedName* resolved)
{
    if (resolved)
        return *resolved;
    ResolvedName n = { "", "", 0, "", 0, 0 };
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(lookup), &info) != 0 && info.dli_sname && info.dli_saddr) {
        n.shortName = n.fullName = info.dli_sname;
        n.declOffset = long(address - uintptr_t(info.dli_saddr));
    }
    return n;
}

void WriteLevel(CrashWriter& w, unsigned long walk, int level, uintptr_t address, const ResolvedName* resolved)
{
    const int mode = theCrash.mode;
    if (mode == CrashReporter::TextMode1)
        w.Text("\n").Decimal(walk).Text(": ").Decimal(uint64_t(level), 3);
    if (address == 0) {
        if (mode == CrashReporter::TextMode0)
            w.Decimal(walk).Text(": (-nosymbols- PC == 0)\n");
        else if (mode == CrashReporter::TextMode1)
            w.Text("   (-nosymbols- PC == 0)\n");
        else
            w.Text("<STACKENTRY decl=\"(-nosymbols- PC == 0)\"/>\n");
        return;
    }
    // Above level 0 the address is a return address, which may lie past the
    // end of a call's function: look up the call instruction's byte instead.
    const uintptr_t lookup = level > 0 ? address - 1 : address;
    const CrashModule* module = ModuleList::Find(lookup);
    const ResolvedName n = Name(address, lookup, resolved);
    const bool hasLine = *n.srcfile != 0;
    if (mode == CrashReporter::TextMode0) {
        w.Decimal(walk).Text(": ").Text(n.srcfile).Text("(").Decimal(n.line).Text(") ");
        w.Signed(hasLine ? n.lineOffset : n.declOffset).Text(" bytes (").Text(n.shortName).Text(")\n");
    } else if (mode == CrashReporter::TextMode1) {
        if (*n.shortName) {
            w.Text("     ").Text(n.shortName).Text(" ").Signed(n.declOffset).Text(" bytes\n");
            w.Decimal(walk).Text(":     Decl: ").Text(n.fullName).Text("\n");
        } else {
            w.Text("\n");
        }
        if (hasLine) {
            w.Decimal(walk).Text(":     Line: ").Text(n.srcfile).Text("(").Decimal(n.line).Text(") ");
            w.Signed(n.lineOffset).Text(" bytes\n");
        }
        if (module) {
            w.Decimal(walk).Text(":     Mod:  ").Text(module->name).Text(", base: ");
            w.Hex(module->base, 8, false).Text("h\n");
            // Without a line the module reads as one without debug symbols:
            // its offset and symbol kind are given for a later lookup.
            if (!hasLine) {
                w.Decimal(walk).Text(":     Offset: 0x").Hex(address - module->base, 8, false).Text("\n");
                w.Decimal(walk).Text(":     Sym:  type: -exported-, file: ").Text(module->path).Text("\n");
            }
        }
    } else {
        w.Text("<STACKENTRY decl=\"").Escaped(n.shortName).Text("\" decl_offset=\"").Signed(n.declOffset);
        w.Text("\" srcfile=\"").Escaped(n.srcfile).Text("\" ");
        if (hasLine)
            w.Text("line=\"").Decimal(n.line).Text("\" line_offset=\"").Signed(n.lineOffset).Text("\" ");
        if (module) {
            w.Text("module=\"").Escaped(module->name).Text("\" base=\"").Hex(module->base, 8, false);
            w.Text("\" offset=\"").Hex(address - module->base, 8, false).Text("\" ");
        }
        w.Text("/>\n");
    }
}

// The levels of the stack from the fault's frame into theAddresses.
int WalkStack(uintptr_t firstFrame)
{
    void* frames[MaxSkipped + MaxLevels];
    const int n = backtrace(frames, MaxSkipped + MaxLevels);
    int first = 0;
    while (first < n && uintptr_t(frames[first]) != firstFrame)
        ++first;
    int levels = 0;
    if (first == n) {
        // The unwinder lost the way at the trampoline (a jump to 0, code
        // without unwind tables): the context's own address is all there is.
        theAddresses[levels++] = firstFrame;
    } else {
        while (levels < MaxLevels && first + levels < n) {
            theAddresses[levels] = uintptr_t(frames[first + levels]);
            if (theAddresses[levels++] == 0)
                break;
        }
    }
    return levels;
}

// WalkStack, or -1 when the walk itself faulted. The fault signals are let
// through meanwhile: the handler runs with its own signal blocked, and a
// blocked fault would end the process at once.
int GuardedWalk(uintptr_t firstFrame)
{
    sigset_t faults;
    sigemptyset(&faults);
    for (const int sig : kFaultSignals)
        sigaddset(&faults, sig);
    // Restores the signal mask as it was here when the walk faults.
    if (sigsetjmp(theCrash.walkFault, 1) != 0) {
        theCrash.walking.store(false);
        return -1;
    }
    sigset_t before;
    pthread_sigmask(SIG_UNBLOCK, &faults, &before);
    theCrash.walking.store(true);
    const int levels = WalkStack(firstFrame);
    theCrash.walking.store(false);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return levels;
}

void WriteStack(CrashWriter& w, uintptr_t firstFrame)
{
    if (!theCrash.debugHelpLoaded.load()) {
        w.Decimal(theCrash.walkCounter.load()).Text(": Stackwalker not initialized (or was not able to initialize)!\n");
        return;
    }
    const unsigned long walk = ++theCrash.walkCounter;
    int levels = GuardedWalk(firstFrame);
    if (levels < 0) {
        w.Decimal(walk).Text(": Stack walk failed (a fault inside it): the fault's own address follows.\n");
        theAddresses[0] = firstFrame;
        levels = 1;
    }
    const char* unresolved = ResolveCrashStack(theAddresses, levels, theNames);
    if (unresolved)
        w.Decimal(walk).Text(": Stack not resolved (").Text(unresolved).Text("): raw addresses follow.\n");
    for (int level = 0; level < levels; ++level)
        WriteLevel(w, walk, level, theAddresses[level], unresolved ? nullptr : &theNames[level]);
    w.Text("\n\n");
}

} // namespace

void FormatCrashTime(long long secondsSinceEpoch, long utcOffset, char date[9], char time[9])
{
    const long long local = secondsSinceEpoch + utcOffset;
    long long days = local / 86400;
    long long seconds = local % 86400;
    if (seconds < 0) {
        seconds += 86400;
        days -= 1;
    }
    // Civil date from a day count (proleptic Gregorian, eras of 400 years).
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const int day = int(doy - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    const int yy = int(((year % 100) + 100) % 100);
    const int parts[6] = { month, day, yy, int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60) };
    char* out[2] = { date, time };
    for (int i = 0; i < 6; ++i) {
        char* p = out[i / 3] + (i % 3) * 3;
        p[0] = char('0' + parts[i] / 10);
        p[1] = char('0' + parts[i] % 10);
        p[2] = i % 3 == 2 ? 0 : (i < 3 ? '/' : ':');
    }
}

void WriteCrashRecord(const CrashEvent& event)
{
    const int fd = OpenLog();
    {
        CrashWriter w(fd);
        WriteHeader(w, event);
        // On file before the walk: should anything still end the process
        // there, the record at least says what failed and where.
        w.Flush();
        WriteStack(w, event.firstFrame);
        if (theCrash.mode == CrashReporter::XmlMode)
            w.Text("</EXCEPTION>\n");
    }
    if (fd != STDOUT_FILENO)
        close(fd);
}
