#include "Scripting/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int OpenRegularFile(const std::string& path, int flags, long long* size)
{
    // The look before the open keeps devices from being opened at all; the
    // look at the open descriptor is the one that counts.
    struct stat status;
    if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        errno = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    const bool truncate = flags & O_TRUNC;
    int fd;
    do
        fd = open(path.c_str(), (flags & ~O_TRUNC) | O_NONBLOCK | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    int failure = 0;
    if (fstat(fd, &status) != 0)
        failure = errno;
    else if (!S_ISREG(status.st_mode))
        failure = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    else if (truncate && ftruncate(fd, 0) != 0)
        failure = errno;
    if (failure) {
        close(fd);
        errno = failure;
        return -1;
    }
    if (size)
        *size = truncate ? 0 : status.st_size;
    return fd;
}
