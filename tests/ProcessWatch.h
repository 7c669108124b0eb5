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

// The numbers in the file at path once it holds count of them; empty when it
// does not within five seconds.
inline std::vector<int> WaitForPids(const std::string& path, size_t count)
{
    for (int tries = 0; tries < 500; ++tries) {
        std::ifstream in(path);
        std::vector<int> pids;
        for (int pid; in >> pid;)
            pids.push_back(pid);
        if (pids.size() >= count)
            return pids;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

// True once none of pids is alive; false when one still is after two seconds.
inline bool AllEnd(const std::vector<int>& pids)
{
    for (int tries = 0; tries < 200; ++tries) {
        bool any = false;
        for (int pid : pids)
            any = any || Alive(pid);
        if (!any)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}
