// A save that fails at a chosen step: the Nth flush of a file written, or
// the Nth rename, inside a folder, as a full disk or a share gone read-only
// would make it fail. Test programs that link SaveFault.cpp with
// -Wl,--wrap=fsync,--wrap=rename route the program's own libraries' calls
// through it.
#pragma once

#include <string>

class SaveFault {
public:
    enum Step { Flush, Rename };
    // While it lives, the nth call (from 1) of the step on a file inside
    // folder fails with EIO, once, or with crash ends the process there
    // (_exit) as a crash would; every call of the step there is counted.
    SaveFault(const std::string& folder, Step step, int nth, bool crash = false);
    ~SaveFault();
    SaveFault(const SaveFault&) = delete;
    SaveFault& operator=(const SaveFault&) = delete;

    // The calls of the step inside the folder so far, the failed one among them.
    int Calls() const;
    bool Failed() const;
};
