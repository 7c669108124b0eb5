/*
 * Fails a save at a chosen step for test programs linked with --wrap: the fsync and rename
 * wrappers map each call to a path and ask Fails whether it is the armed call. A SaveFault object
 * arms the fault by storing the resolved folder, step, target count and crash flag in file-scope
 * state under one mutex, and its destructor disarms it by clearing the folder. While armed, every
 * matching call is counted, and only the nth one fails with EIO or ends the process.
 */
#include "SaveFault.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// The linker's --wrap option supplies these names; they reach the real calls, so every call that
// is not faulted behaves as usual.
extern "C" int __real_fsync(int fd);
extern "C" int __real_rename(const char* from, const char* to);

namespace {

std::mutex theLock;
std::string theFolder; // empty when no fault is armed
SaveFault::Step theStep = SaveFault::Flush;
int theNth = 0;
int theCalls = 0;
bool theCrash = false;

// Canonical form, so the folder prefix compares against the canonical paths that /proc links
// report; if realpath fails, for instance on a path that does not exist yet, the path is kept as
// given.
std::string Resolved(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? resolved : path;
}

// Whether the call is the armed one: counted when it is the step's inside
// the folder.
bool Fails(SaveFault::Step step, const std::string& path)
{
    std::lock_guard<std::mutex> guard(theLock);
    if (theFolder.empty() || step != theStep || path.compare(0, theFolder.size(), theFolder) != 0)
        return false;
    // Counting goes on past nth, so Calls reports every matching call; with nth 2, the second call
    // fails and the third goes through.
    if (++theCalls != theNth)
        return false;
    if (theCrash)
        _exit(0);
    return true;
}

} // namespace

extern "C" int __wrap_fsync(int fd)
{
    struct stat status;
    char link[64];
    char target[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    // readlink does not terminate the text, so only length bytes are used below.
    const ssize_t length = readlink(link, target, sizeof target - 1);
    // Only files count: a folder's flush makes a rename durable.
    if (length > 0 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
        Fails(SaveFault::Flush, std::string(target, size_t(length)))) {
        errno = EIO;
        return -1;
    }
    return __real_fsync(fd);
}

extern "C" int __wrap_rename(const char* from, const char* to)
{
    // Only the target's folder is resolved, because the target file itself may not exist yet.
    const std::string folder = std::string(to).substr(0, std::string(to).rfind('/'));
    if (Fails(SaveFault::Rename, Resolved(folder) + "/")) {
        errno = EIO;
        return -1;
    }
    return __real_rename(from, to);
}

SaveFault::SaveFault(const std::string& folder, Step step, int nth, bool crash)
{
    // The trailing slash keeps a sibling such as /tmp/ab from matching the folder /tmp/a.
    const std::string real = Resolved(folder) + "/";
    std::lock_guard<std::mutex> guard(theLock);
    theFolder = real;
    theStep = step;
    theNth = nth;
    theCalls = 0;
    theCrash = crash;
}

SaveFault::~SaveFault()
{
    std::lock_guard<std::mutex> guard(theLock);
    theFolder.clear();
}

int SaveFault::Calls() const
{
    std::lock_guard<std::mutex> guard(theLock);
    return theCalls;
}

bool SaveFault::Failed() const
{
    std::lock_guard<std::mutex> guard(theLock);
    return theCalls >= theNth;
}
