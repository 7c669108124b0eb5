/*
 * Tests RunProcess and FindOnPath by running sh with short scripts and checking the lines, exit
 * codes and leftover processes. RunProcess takes a program, its arguments, a working folder and a
 * per-line callback, and may take a second callback called while it waits. The tests expect -1
 * when the program or folder cannot be used, and 128 plus the signal number when the program is
 * killed. The last two tests have the shell write process ids to a file so they can check
 * afterwards that those processes ended.
 */
#include "Platform/Process.h"

#include "ProcessWatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>


TEST(Process, RunsInTheFolderAndHandsOverEveryLineOfBothStreams)
{
    const std::string shell = FindOnPath("sh");
    ASSERT_FALSE(shell.empty());
    std::vector<std::string> lines;
    // Both streams reach one callback in order, "\r\n" ends a line like "\n", and the unterminated
    // "last" is still handed over.
    const int code = RunProcess(shell, {"-c", "pwd; echo err 1>&2; printf 'a\\r\\nlast'; exit 3"}, "/tmp",
                                [&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(code, 3);
    EXPECT_EQ(lines, (std::vector<std::string>{"/tmp", "err", "a", "last"}));
}

TEST(Process, AProgramThatCannotStartGivesMinusOne)
{
    const auto none = [](const std::string&) {};
    EXPECT_EQ(RunProcess("/nonexistent/program", {}, "", none), -1);
    EXPECT_EQ(RunProcess(FindOnPath("sh"), {"-c", "true"}, "/nonexistent-folder", none), -1);
    // The shell kills itself with signal 9, so the code is 128 + 9 = 137.
    EXPECT_EQ(RunProcess(FindOnPath("sh"), {"-c", "kill -9 $$"}, "", none), 128 + 9);
}

TEST(Process, FindOnPathLooksOnlyInThePathsFolders)
{
    const char* path = std::getenv("PATH");
    const std::string saved = path ? path : "";
    // Only a missing folder and /bin are searched; a name with a slash or an empty name gives "".
    setenv("PATH", "/nonexistent:/bin", 1);
    EXPECT_EQ(FindOnPath("sh"), "/bin/sh");
    EXPECT_EQ(FindOnPath("no-such-program-here"), "");
    EXPECT_EQ(FindOnPath("/bin/sh"), "");
    EXPECT_EQ(FindOnPath(""), "");
    setenv("PATH", saved.c_str(), 1);
}

TEST(Process, TheCallerIsCalledBackWhileTheProgramIsSilent)
{
    int waitsBeforeLine = 0;
    std::vector<std::string> lines;
    const int code = RunProcess(
        FindOnPath("sh"), {"-c", "sleep 0.5; echo done"}, "",
        [&](const std::string& line) { lines.push_back(line); },
        [&] {
            // Counts only the waits before the first line, while the script sleeps.
            waitsBeforeLine += lines.empty() ? 1 : 0;
            return true;
        });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(lines, std::vector<std::string>{"done"});
    // 500 ms of silence spans several waits of kProcessWaitMs.
    EXPECT_GE(waitsBeforeLine, 2);
}

TEST(Process, AStopKillsTheProgramAndWhatItStarted)
{
    const std::string pids = testing::TempDir() + "process-stop-" + std::to_string(getpid());
    std::remove(pids.c_str());
    bool stop = false;
    const auto start = std::chrono::steady_clock::now();
    const int code = RunProcess(
        FindOnPath("sh"), {"-c", "sleep 30 & echo $! >> " + pids + "; echo $$ >> " + pids + "; echo up; wait"}, "",
        [&](const std::string& line) { stop = line == "up"; }, [&] { return !stop; });
    EXPECT_EQ(code, 128 + SIGKILL);
    // Well short of the child's 30 s, however loaded the machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    const std::vector<int> started = WaitForPids(pids, 2);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_TRUE(AllEnd(started));
    std::remove(pids.c_str());
}

TEST(Process, TheProgramDoesNotOutliveItsCaller)
{
    const std::string pids = testing::TempDir() + "process-orphan-" + std::to_string(getpid());
    std::remove(pids.c_str());
    const std::string shell = FindOnPath("sh");
    // The forked caller is killed before RunProcess returns; the shell, which exec'd into sleep,
    // must still end.
    const pid_t caller = fork();
    if (caller == 0) {
        RunProcess(shell, {"-c", "echo $$ > " + pids + "; exec sleep 30"}, "", [](const std::string&) {});
        _exit(0);
    }
    ASSERT_GT(caller, 0);
    const std::vector<int> started = WaitForPids(pids, 1);
    kill(caller, SIGKILL);
    waitpid(caller, nullptr, 0);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(AllEnd(started));
    std::remove(pids.c_str());
}
