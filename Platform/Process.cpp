// The program is started by fork and execve, since posix_spawn cannot ask for
// the parent-death signal; a pipe that the exec closes tells a started program
// from one that failed to start.
#include "Platform/Process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

std::string FindOnPath(const char* name)
{
    if (!name || !*name)
        return std::string();
    const std::string file(name);
    if (file.find('/') != std::string::npos)
        return std::string();
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        // An empty entry means the current folder.
        std::string folder = folders.substr(start, end - start);
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + file;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::string();
}

namespace {

// Hands every complete line of pending to onLine and keeps the rest.
void DeliverLines(std::string& pending, const std::function<void(const std::string&)>& onLine)
{
    size_t start = 0;
    for (size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
        size_t stop = end;
        if (stop > start && pending[stop - 1] == '\r')
            --stop;
        onLine(pending.substr(start, stop - start));
    }
    pending.erase(0, start);
}

// The child between fork and exec, where only async-signal-safe calls may
// run: it joins a group of its own, asks to be killed with the thread that
// forked it (a parent already gone shows as another parent), sets up its
// files and runs program. On a failure it writes its errno to report.
[[noreturn]] void StartChild(const char* program, char* const* argv, const char* folder, int output, int report,
                             pid_t parent)
{
    int input = -1;
    if (setpgid(0, 0) == 0 && prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && getppid() == parent &&
        (input = open("/dev/null", O_RDONLY)) >= 0 && dup2(input, STDIN_FILENO) >= 0 &&
        dup2(output, STDOUT_FILENO) >= 0 && dup2(output, STDERR_FILENO) >= 0 && (!*folder || chdir(folder) == 0))
        execve(program, argv, environ);
    const int error = errno;
    [[maybe_unused]] const ssize_t written = write(report, &error, sizeof error);
    _exit(127);
}

// Starts program with its outputs on output; the child, or -1 when it could
// not be started (the child, if any, reaped).
pid_t Start(const std::string& program, const std::vector<std::string>& args, const std::string& folder, int output)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // Closed by a successful exec: an empty read is a started program.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return -1;
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0)
        StartChild(program.c_str(), argv.data(), folder.c_str(), output, report[1], parent);
    close(report[1]);
    if (child < 0) {
        close(report[0]);
        return -1;
    }
    // Set on both sides, so that a kill of the group never misses the child.
    setpgid(child, child);
    int error = 0;
    ssize_t got;
    while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (got == 0)
        return child;
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return -1;
}

} // namespace

int RunProcess(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
               const std::function<void(const std::string& line)>& onLine, const std::function<bool()>& onWait)
{
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return -1;
    const pid_t child = Start(program, args, folder, pipeEnds[1]);
    close(pipeEnds[1]);
    if (child < 0) {
        close(pipeEnds[0]);
        return -1;
    }
    std::string pending;
    char buffer[4096];
    for (;;) {
        pollfd ready = {pipeEnds[0], POLLIN, 0};
        const int polled = poll(&ready, 1, onWait ? kProcessWaitMs : -1);
        if (onWait && !onWait()) {
            kill(-child, SIGKILL);
            break;
        }
        if (polled == 0 || (polled < 0 && errno == EINTR))
            continue;
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        pending.append(buffer, static_cast<size_t>(got));
        DeliverLines(pending, onLine);
    }
    close(pipeEnds[0]);
    if (!pending.empty())
        onLine(pending);
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}
