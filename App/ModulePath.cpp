/*
 * Works out the program folder: ReadModuleDir reads the executable's path from /proc/self/exe and
 * hands it to ModuleDirFromPath, which trims the path back to its last separator.
 */
#include "App/ModulePath.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <unistd.h>

void ModuleDirFromPath(const char* path, char* buffer, int size)
{
    if (size <= 0)
        return;
    std::memset(buffer, 0, size_t(size));
    std::strncpy(buffer, path ? path : "", size_t(size - 1));
    for (int i = size - 1; i >= 0; --i) {
        if (buffer[i] == '/' || buffer[i] == '\\')
            return;
        buffer[i] = 0;
    }
}

int ReadModuleDir(char* buffer, int size)
{
    char exe[PATH_MAX + 1];
    const ssize_t n = readlink("/proc/self/exe", exe, PATH_MAX);
    // A result of PATH_MAX bytes may be a cut-off path, so it counts as too long; an empty link
    // counts as missing.
    const int error = n < 0 ? errno : n >= PATH_MAX ? ENAMETOOLONG : n == 0 ? ENOENT : 0;
    // On any error exe is made empty, so the buffer comes back empty.
    exe[error ? 0 : n] = 0;
    ModuleDirFromPath(exe, buffer, size);
    return error;
}
