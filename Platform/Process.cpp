// The program is started by posix_spawn with its input from /dev/null and both
// outputs on one pipe; a carriage return before a line feed is dropped, and a
// last line without a line end is delivered too.
#include "Platform/Process.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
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

} // namespace

int RunProcess(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
               const std::function<void(const std::string& line)>& onLine, const std::function<void()>& onWait)
{
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return -1;
    }
    std::string pending;
    char buffer[4096];
    for (;;) {
        pollfd ready = {pipeEnds[0], POLLIN, 0};
        const int polled = poll(&ready, 1, onWait ? kProcessWaitMs : -1);
        if (onWait)
            onWait();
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
