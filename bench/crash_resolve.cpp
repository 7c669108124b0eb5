// The crash resolver's own time for a record of 256 levels: the program
// beside this one is started on this process's stack, as a crash handler
// starts it, and its whole answer read.
#include <benchmark/benchmark.h>

#include <climits>
#include <cstdio>
#include <execinfo.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Measures how long the resolver program takes to name this process's stack at 256 levels. Descend
// recurses once and records each backtrace address as hex text. Resolve starts "vexal-resolve"
// from this program's folder with the pid and those addresses, pipes its output back, reads all of
// it, waits for it and counts the lines that name a function. The benchmark repeats that start,
// timed in real time.
extern char** environ;

namespace {

constexpr int Levels = 256;

std::vector<std::string> theAddresses;

// noinline and the volatile result keep every level a separate frame; backtrace stores at most
// Levels entries, so only the innermost 256 are recorded.
__attribute__((noinline)) int Descend(int depth)
{
    if (depth == 0) {
        void* frames[Levels];
        const int n = backtrace(frames, Levels);
        for (int i = 0; i < n; ++i) {
            char text[32];
            std::snprintf(text, sizeof text, "%lx", reinterpret_cast<unsigned long>(frames[i]));
            theAddresses.push_back(text);
        }
        return n;
    }
    volatile int keep = Descend(depth - 1);
    return keep;
}

std::string ResolverPath()
{
    char exe[PATH_MAX] = {};
    // readlink does not end the text with a null, so n sets the length; on failure the path is
    // empty and the resolver is sought by the bare name "vexal-resolve".
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string path(exe, n > 0 ? size_t(n) : 0);
    return path.substr(0, path.rfind('/') + 1) + "vexal-resolve";
}

// Runs the resolver once; the number of levels it named.
int Resolve(const std::string& resolver)
{
    // The resolver gets its own path, this pid, then every address.
    std::vector<std::string> args = { resolver, std::to_string(getpid()) };
    args.insert(args.end(), theAddresses.begin(), theAddresses.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t child = 0;
    const int failed = posix_spawn(&child, resolver.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The write end is closed here so that read reaches end of file once the child exits.
    close(out[1]);
    std::string answer;
    char buffer[65536];
    for (ssize_t n; !failed && (n = read(out[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    // A failed start, a failed wait or a non-zero exit status gives -1.
    if (failed || waitpid(child, &status, 0) != child || status != 0)
        return -1;
    // A line that begins with a tab names no function.
    int named = 0;
    std::istringstream lines(answer);
    for (std::string line; std::getline(lines, line);)
        named += !line.empty() && line[0] != '\t' && line != "end";
    return named;
}

void BM_ResolveDeepStack(benchmark::State& state)
{
    // The addresses are taken on the first run only and reused afterwards.
    if (theAddresses.empty())
        Descend(Levels);
    const std::string resolver = ResolverPath();
    int named = 0;
    for (auto _ : state)
        named = Resolve(resolver);
    // Only the last iteration's count is checked.
    if (named < 0)
        state.SkipWithError("the resolver failed");
    state.counters["levels"] = double(theAddresses.size());
    state.counters["named"] = named;
}

BENCHMARK(BM_ResolveDeepStack)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
