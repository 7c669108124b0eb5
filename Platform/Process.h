// Running another program and reading what it prints. The program's standard
// output and standard error arrive merged, one line at a time without its line
// end, on the caller's thread while the program runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The path of the first executable file named `name` in the folders of PATH;
// empty when there is none. A name holding "/" is not looked up.
std::string FindOnPath(const char* name);

// Runs program (a path) with args in folder and waits for it. Its exit code;
// -1 when it could not be started, 128 plus the signal when a signal ended it.
// onWait, when given, is called on the caller's thread at least every
// kProcessWaitMs while the program's output is open, so that the caller can
// keep its windows painted; when it answers false, the program and whatever
// it started are killed at once and RunProcess answers 128 + SIGKILL.
const int kProcessWaitMs = 100;
int RunProcess(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
               const std::function<void(const std::string& line)>& onLine,
               const std::function<bool()>& onWait = nullptr);
// The program runs in a process group of its own, with its input from
// /dev/null and both outputs on one pipe; a carriage return before a line
// feed is dropped, and a last line without a line end is delivered too. It
// never outlives the thread that started it: the kernel kills it when that
// thread ends, a killed program included.
