#include "Platform/CheckedOpen.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int Fail(int error, const char* why, CString* reason)
{
    if (reason)
        *reason = why ? why : error == ELOOP ? "its symbolic links loop" : std::strerror(error);
    errno = error;
    return -1;
}

// Refuses what stands at a name instead of a regular file.
int RefuseKind(mode_t kind, CString* reason)
{
    if (S_ISDIR(kind))
        return Fail(EISDIR, "it is a folder, not a regular file", reason);
    if (S_ISFIFO(kind))
        return Fail(EINVAL, "it is a FIFO, not a regular file", reason);
    if (S_ISCHR(kind) || S_ISBLK(kind))
        return Fail(EINVAL, "it is a device, not a regular file", reason);
    return Fail(EINVAL, "it is not a regular file", reason);
}

} // namespace

int OpenRegularFile(const char* path, int oflags, mode_t mode, CString* reason)
{
    if (!path || !*path)
        return Fail(ENOENT, nullptr, reason);
    // The look before the open keeps a device from being opened at all; the
    // look at the open descriptor is the one that counts.
    struct stat status;
    if (stat(path, &status) == 0) {
        if (!S_ISREG(status.st_mode))
            return RefuseKind(status.st_mode, reason);
    } else if (errno == ELOOP) {
        return Fail(ELOOP, nullptr, reason);
    } else if (errno == ENOENT && !(oflags & O_CREAT) && lstat(path, &status) == 0) {
        return Fail(ENOENT, "it is a symbolic link to nothing", reason);
    }
    int fd;
    do
        fd = open(path, (oflags & ~O_TRUNC) | O_NONBLOCK | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return Fail(errno, nullptr, reason);
    const int flags = fcntl(fd, F_GETFL);
    int error = 0;
    if (fstat(fd, &status) != 0 || flags < 0)
        error = errno;
    else if (S_ISREG(status.st_mode)
             && (fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || ((oflags & O_TRUNC) && ftruncate(fd, 0) != 0)))
        error = errno;
    if (error || !S_ISREG(status.st_mode)) {
        close(fd);
        return error ? Fail(error, nullptr, reason) : RefuseKind(status.st_mode, reason);
    }
    return fd;
}
