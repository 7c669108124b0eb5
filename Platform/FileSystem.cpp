/*
 * Win32-style file calls over POSIX. Each first passes its path through Native, which turns
 * backslashes into slashes, and fails on a null or empty path. The BOOL functions report success
 * with TRUE, and the underscore functions use 0 and -1. MoveFileEx falls back on CopyFile then
 * DeleteFile when a move crosses file systems. Both ends of a copy are opened through
 * OpenRegularFile.
 */
#include "Platform/FileSystem.h"

#include "Platform/CheckedOpen.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// The path with "\" turned into "/"; empty for a missing path.
std::string Native(const char* path)
{
    std::string p = path ? path : "";
    for (char& c : p)
        if (c == '\\')
            c = '/';
    return p;
}

// lstat, so a dangling link counts as present.
bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

} // namespace

BOOL DeleteFile(const char* path)
{
    const std::string p = Native(path);
    struct stat st;
    // lstat, so a link to a folder is unlinked as a link, while a real folder is refused and left
    // to RemoveDirectory.
    if (p.empty() || lstat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return FALSE;
    return unlink(p.c_str()) == 0;
}

BOOL MoveFile(const char* oldPath, const char* newPath)
{
    return MoveFileEx(oldPath, newPath, 0);
}

BOOL MoveFileEx(const char* oldPath, const char* newPath, DWORD flags)
{
    const std::string from = Native(oldPath);
    const std::string to = Native(newPath);
    if (from.empty() || to.empty() || !Exists(from))
        return FALSE;
    // Without MOVEFILE_REPLACE_EXISTING any existing target fails the move, even a dangling link,
    // though rename itself would replace it.
    if (!(flags & MOVEFILE_REPLACE_EXISTING) && Exists(to))
        return FALSE;
    if (std::rename(from.c_str(), to.c_str()) == 0)
        return TRUE;
    // Across file systems rename fails with EXDEV; the copy then replaces the target, and a failed
    // delete leaves both copies and returns FALSE.
    if (errno == EXDEV && (flags & MOVEFILE_COPY_ALLOWED))
        return CopyFile(from.c_str(), to.c_str(), FALSE) && DeleteFile(from.c_str());
    return FALSE;
}

BOOL CopyFile(const char* from, const char* to, BOOL failIfExists)
{
    const std::string src = Native(from);
    const std::string dst = Native(to);
    if (src.empty() || dst.empty())
        return FALSE;
    const int in = OpenRegularFile(src.c_str(), O_RDONLY);
    if (in < 0)
        return FALSE;
    struct stat st;
    if (fstat(in, &st) != 0) {
        close(in);
        return FALSE;
    }
    // The copy takes the source's permission bits, less the umask. failIfExists makes O_EXCL fail
    // on an existing target; otherwise the target is truncated.
    const int out =
        OpenRegularFile(dst.c_str(), O_WRONLY | O_CREAT | (failIfExists ? O_EXCL : O_TRUNC), st.st_mode & 0777);
    if (out < 0) {
        close(in);
        return FALSE;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        // Continues partial writes; a write of zero bytes counts as failure.
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = write(out, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            ok = w > 0;
            done += w > 0 ? w : 0;
        }
        if (!ok)
            break;
    }
    close(in);
    // Close is checked because a delayed write can fail only there.
    if (close(out) != 0)
        ok = false;
    return ok;
}

BOOL CreateDirectory(const char* path, void*)
{
    const std::string p = Native(path);
    // The attributes argument is ignored; the mode is 0777 less the umask.
    return !p.empty() && mkdir(p.c_str(), 0777) == 0;
}

BOOL RemoveDirectory(const char* path)
{
    const std::string p = Native(path);
    return !p.empty() && rmdir(p.c_str()) == 0;
}

DWORD GetFileAttributes(const char* path)
{
    const std::string p = Native(path);
    struct stat st;
    if (p.empty() || stat(p.c_str(), &st) != 0)
        return INVALID_FILE_ATTRIBUTES;
    DWORD attr = 0;
    if (S_ISDIR(st.st_mode))
        attr |= FILE_ATTRIBUTE_DIRECTORY;
    // Read-only means no write bit for anyone, whoever the caller is.
    if (!(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
        attr |= FILE_ATTRIBUTE_READONLY;
    std::string name = p;
    // Trailing slashes go first: "/home/u/.cache/" yields ".cache", hidden; "." and ".." never
    // are.
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    name = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
    if (name.size() > 1 && name[0] == '.' && name != "..")
        attr |= FILE_ATTRIBUTE_HIDDEN;
    return attr ? attr : DWORD(FILE_ATTRIBUTE_NORMAL);
}

BOOL SetFileAttributes(const char* path, DWORD attributes)
{
    const std::string p = Native(path);
    struct stat st;
    if (p.empty() || stat(p.c_str(), &st) != 0)
        return FALSE;
    // Setting read-only clears all three write bits, while clearing it restores only the owner's;
    // other attributes are ignored.
    mode_t mode = st.st_mode & 07777;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        mode &= mode_t(~(S_IWUSR | S_IWGRP | S_IWOTH));
    else
        mode |= S_IWUSR;
    return chmod(p.c_str(), mode) == 0;
}

DWORD GetCurrentDirectory(DWORD size, char* buffer)
{
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd))
        return 0;
    const DWORD len = DWORD(std::strlen(cwd));
    // Too small a buffer returns the length with its terminator, success the length without: for
    // "/tmp", size 4 returns 5, size 5 copies and returns 4.
    if (!buffer || size <= len) {
        if (buffer && size > 0)
            buffer[0] = 0;
        return len + 1;
    }
    std::memcpy(buffer, cwd, len + 1);
    return len;
}

BOOL SetCurrentDirectory(const char* path)
{
    const std::string p = Native(path);
    return !p.empty() && chdir(p.c_str()) == 0;
}

int _access(const char* path, int mode)
{
    const std::string p = Native(path);
    if (p.empty())
        return -1;
    // Mode 2 asks for writing, 4 for reading, 0 for existence alone.
    int how = F_OK;
    if (mode & 2)
        how |= W_OK;
    if (mode & 4)
        how |= R_OK;
    return access(p.c_str(), how) == 0 ? 0 : -1;
}

int _mkdir(const char* path)
{
    return CreateDirectory(path) ? 0 : -1;
}

int _rmdir(const char* path)
{
    return RemoveDirectory(path) ? 0 : -1;
}

BOOL GetFileTimes(const char* path, time_t* creation, time_t* modification)
{
    const std::string p = Native(path);
    struct stat st;
    if (p.empty() || stat(p.c_str(), &st) != 0)
        return FALSE;
    // The "creation" time is the status change time, the nearest POSIX has.
    if (creation)
        *creation = st.st_ctime;
    if (modification)
        *modification = st.st_mtime;
    return TRUE;
}

BOOL SetFileModificationTime(const char* path, time_t modification)
{
    const std::string p = Native(path);
    struct stat st;
    if (p.empty() || stat(p.c_str(), &st) != 0)
        return FALSE;
    // Keeps the access time; sub-second parts become zero.
    struct timeval times[2];
    times[0].tv_sec = st.st_atime;
    times[0].tv_usec = 0;
    times[1].tv_sec = modification;
    times[1].tv_usec = 0;
    return utimes(p.c_str(), times) == 0;
}

ssize_t ReadFully(int fd, void* buffer, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = read(fd, static_cast<char*>(buffer) + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        // An error returns -1 even after part of the buffer was read; a short count means end of
        // file.
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += size_t(n);
    }
    return ssize_t(done);
}
