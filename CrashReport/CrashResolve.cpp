// The handler's side of the resolver program: it starts the program with
// the raw addresses, reads its answer into static storage with a deadline
// and splits it in place. Only system calls and async-signal-safe
// functions; nothing allocates.
#include "CrashReport/CrashState.h"
#include "CrashReport/CrashWriter.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace {

// Many times what 256 levels of a large program with its line tables take
// (a fifth of a second), so that a loaded machine still gets its answer;
// short enough that a user waits for the end without wondering.
constexpr long long AnswerMilliseconds = 10000;
// Each answer line holds at most two names and a file of 1024 characters.
constexpr size_t AnswerSize = kMaxStackLevels * 3200;

char theAnswer[AnswerSize];
// The process id and the addresses in hexadecimal, each with its end.
char theArguments[(kMaxStackLevels + 1) * 24];
char* theArgv[kMaxStackLevels + 3];

long long NowMilliseconds()
{
    timespec t = {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

// Appends the text as one argument.
char* AddArgument(char*& next, const char* text)
{
    char* start = next;
    while (*text)
        *next++ = *text++;
    *next++ = 0;
    return start;
}

// The answer's length, or -1 when the deadline passed or it does not fit.
long ReadAnswer(int fd, long long deadline)
{
    size_t used = 0;
    for (;;) {
        const long long left = deadline - NowMilliseconds();
        if (left <= 0 || used == AnswerSize)
            return -1;
        pollfd p = { fd, POLLIN, 0 };
        const int ready = poll(&p, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return -1;
        const ssize_t n = read(fd, theAnswer + used, AnswerSize - used);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0 ? long(used) : -1;
        used += size_t(n);
    }
}

enum { Killed = -1, NotWaitable = -2 };

// The child's wait status once it ended; Killed when the deadline came
// first; NotWaitable when the process ignores SIGCHLD (its children are
// reaped unseen).
int Reap(pid_t child, long long deadline)
{
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            return status;
        if (done < 0 && errno != EINTR)
            return NotWaitable;
        if (NowMilliseconds() >= deadline) {
            kill(child, SIGKILL);
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            return Killed;
        }
        timespec millisecond = { 0, 1000000 };
        nanosleep(&millisecond, nullptr);
    }
}

// Cuts the text at the next separator; the start of what follows.
char* Cut(char* text, char separator)
{
    while (*text && *text != separator)
        ++text;
    if (!*text)
        return nullptr;
    *text = 0;
    return text + 1;
}

long ParseDecimal(const char* text)
{
    const bool negative = *text == '-';
    long value = 0;
    for (text += negative ? 1 : 0; *text >= '0' && *text <= '9'; ++text)
        value = value * 10 + (*text - '0');
    return negative ? -value : value;
}

// Splits `count` answer lines of six fields and the closing "end" line.
bool ParseAnswer(long length, int count, ResolvedName* out)
{
    theAnswer[length] = 0;
    char* line = theAnswer;
    for (int i = 0; i < count; ++i) {
        char* next = line ? Cut(line, '\n') : nullptr;
        char* fields[6] = { line };
        for (int f = 1; f < 6 && fields[f - 1]; ++f)
            fields[f] = Cut(fields[f - 1], '\t');
        if (!next || !fields[5])
            return false;
        out[i] = ResolvedName{ fields[0], fields[1], ParseDecimal(fields[2]),
                               fields[3], (unsigned long)ParseDecimal(fields[4]), ParseDecimal(fields[5]) };
        line = next;
    }
    const char* end = "end\n";
    for (; *end && *line == *end; ++end, ++line) {
    }
    return !*end && !*line;
}

} // namespace

namespace {

struct Start {
    const char* path;
    char* const* argv;
    int outFd;
};

// The child shares the memory but runs on a stack of its own until execve,
// so that nothing it does touches the handler's frames (nor the sanitizer's
// idea of them, as vfork would).
alignas(16) char theChildStack[64 * 1024];

__attribute__((no_sanitize("address"))) int RunChild(void* data)
{
    const Start& s = *static_cast<const Start*>(data);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (s.outFd >= 0)
        dup2(s.outFd, STDOUT_FILENO);
    execve(s.path, s.argv, environ);
    _exit(127);
}

} // namespace

pid_t StartProgram(const char* path, char* const argv[], int outFd)
{
    Start s = { path, argv, outFd };
    // CLONE_VFORK: the parent goes on once the child has called execve.
    return clone(RunChild, theChildStack + sizeof theChildStack, CLONE_VM | CLONE_VFORK | SIGCHLD, &s);
}

const char* ResolveCrashStack(const uintptr_t* addresses, int count, ResolvedName* out)
{
    if (!theCrash.resolverPath[0])
        return "no resolver";
    char* next = theArguments;
    int argc = 0;
    theArgv[argc++] = theCrash.resolverPath;
    CrashDigits digits;
    theArgv[argc++] = AddArgument(next, FormatDecimal(digits, uint64_t(getpid())));
    for (int i = 0; i < count && i < kMaxStackLevels; ++i)
        theArgv[argc++] = AddArgument(next, FormatHex(digits, addresses[i], 1, false));
    theArgv[argc] = nullptr;

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return "no pipe to the resolver";
    const long long deadline = NowMilliseconds() + AnswerMilliseconds;
    const pid_t child = StartProgram(theCrash.resolverPath, theArgv, pipeFds[1]);
    close(pipeFds[1]);
    const long length = child > 0 ? ReadAnswer(pipeFds[0], deadline) : -1;
    close(pipeFds[0]);
    if (child <= 0)
        return "the resolver could not be started";
    const int status = Reap(child, deadline);
    if (status == Killed || length < 0)
        return "the resolver gave no whole answer in time";
    if (status != NotWaitable && WIFEXITED(status) && WEXITSTATUS(status) == 127)
        return "the resolver could not be started";
    if (status != NotWaitable && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        return "the resolver failed";
    if (!ParseAnswer(length, count, out))
        return "the resolver's answer was incomplete";
    return nullptr;
}
