#include "Platform/CheckedOpen.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

HeldFileRoleHook theHeldFileRole = nullptr;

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

// The look before the open, by name alone: it keeps a device from being
// opened at all. 0 when the name may be opened, else -1 as Fail gives it.
int LookBefore(const char* path, bool create, CString* reason)
{
    if (!path || !*path)
        return Fail(ENOENT, nullptr, reason);
    struct stat status;
    if (stat(path, &status) == 0)
        return S_ISREG(status.st_mode) ? 0 : RefuseKind(status.st_mode, reason);
    if (errno == ELOOP)
        return Fail(ELOOP, nullptr, reason);
    if (errno == ENOENT && !create && lstat(path, &status) == 0)
        return Fail(ENOENT, "it is a symbolic link to nothing", reason);
    return 0;
}

} // namespace

bool WritableName(const char* path, CString* reason)
{
    return LookBefore(path, true, reason) == 0;
}

int OpenRegularFile(const char* path, int oflags, mode_t mode, CString* reason)
{
    // The look at the open descriptor is the one that counts.
    if (LookBefore(path, oflags & O_CREAT, reason) != 0)
        return -1;
    struct stat status;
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

FileIdentity IdentityOf(const char* path)
{
    namespace fs = std::filesystem;
    fs::path at = path ? path : "";
    struct stat status;
    // A link to nothing is followed by hand to the name it would make; the
    // system's own bound on links ends a loop.
    for (int links = 0; links <= 40; ++links) {
        if (stat(at.c_str(), &status) == 0)
            return {status.st_dev, status.st_ino, {}};
        char target[PATH_MAX];
        const ssize_t length = errno == ENOENT ? readlink(at.c_str(), target, sizeof target) : -1;
        if (length < 0 || size_t(length) >= sizeof target)
            break;
        at = at.parent_path() / fs::path(std::string(target, size_t(length)));
    }
    const fs::path folder = at.parent_path().empty() ? fs::path(".") : at.parent_path();
    if (stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        return {status.st_dev, status.st_ino, at.filename().string()};
    std::error_code ignored;
    const fs::path resolved = fs::weakly_canonical(fs::absolute(at, ignored), ignored);
    return {0, 0, (resolved.empty() ? at.lexically_normal() : resolved).string()};
}

void SetHeldFileRoleHook(HeldFileRoleHook hook) { theHeldFileRole = hook; }

std::string NamedFileRefusal(const char* path, int exceptId)
{
    CString reason;
    if (!WritableName(path, &reason))
        return reason.GetString();
    return theHeldFileRole ? theHeldFileRole(path, exceptId) : std::string();
}
