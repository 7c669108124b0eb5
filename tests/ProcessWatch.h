// Watching processes that a test's programs started, by their pids written
// into a file.
#pragma once

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// A process that has ended is gone or a zombie waiting for its reaper.
inline bool Alive(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    const size_t state = line.rfind(')') + 2;
    return state < line.size() && line[state] != 'Z';
}

// A loaded machine may take long to start or end a process: a ceiling a
// sound run never reaches.
constexpr std::chrono::seconds kProcessPatience(60);

// The numbers in the file at path once it holds count of them; empty when it
// does not within the ceiling.
inline std::vector<int> WaitForPids(const std::string& path, size_t count)
{
    const auto ceiling = std::chrono::steady_clock::now() + kProcessPatience;
    for (;;) {
        std::ifstream in(path);
        std::vector<int> pids;
        for (int pid; in >> pid;)
            pids.push_back(pid);
        if (pids.size() >= count)
            return pids;
        if (std::chrono::steady_clock::now() >= ceiling)
            return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// True once none of pids is alive; false when one still is at the ceiling.
inline bool AllEnd(const std::vector<int>& pids)
{
    const auto ceiling = std::chrono::steady_clock::now() + kProcessPatience;
    for (;;) {
        bool any = false;
        for (int pid : pids)
            any = any || Alive(pid);
        if (!any)
            return true;
        if (std::chrono::steady_clock::now() >= ceiling)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
