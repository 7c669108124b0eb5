// The temporary file takes the replaced file's permissions, and the folder is
// synced after the rename so that the rename itself is on the disk when the
// save reports success.
#include "Platform/AtomicSave.h"

#include "Platform/CheckedOpen.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first bytes of name, at most size of them, cut at a character boundary.
std::string Head(const std::string& name, size_t size)
{
    if (size >= name.size())
        return name;
    while (size > 0 && (static_cast<unsigned char>(name[size]) & 0xC0) == 0x80)
        --size;
    return name.substr(0, size);
}

// The tag of path's temporary file, the first choice or a later one: the
// same on every save of path, so that a save cut short (a killed process)
// leaves a file the next save removes.
std::string TagOf(const std::string& name, int choice)
{
    uint32_t hash = 2166136261u;
    for (const unsigned char c : name)
        hash = (hash ^ c) * 16777619u;
    for (int i = 0; i < choice; ++i)
        hash = (hash ^ '#') * 16777619u;
    char text[32];
    std::snprintf(text, sizeof text, ".%08x.tmp", unsigned(hash));
    return text;
}

bool SameFile(int fd, const std::string& path)
{
    struct stat open, named;
    return fstat(fd, &open) == 0 && lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// Whether the open file's bytes agree with head as far as both go.
bool BeginsAsMade(int fd, const std::string& head)
{
    std::string bytes(head.size() + 1, '\0');
    const ssize_t got = pread(fd, &bytes[0], bytes.size(), 0);
    if (got < 0)
        return false;
    return size_t(got) <= head.size() ? head.compare(0, size_t(got), bytes, 0, size_t(got)) == 0
                                      : bytes.compare(0, head.size(), head) == 0;
}

// Makes temporary, locked, removing a stale one: a regular file no save
// holds locked whose bytes begin as head. -1 with EBUSY while another
// process saves through it, and with EEXIST when something else has its name.
int CreateLocked(const std::string& temporary, bool removeStale, const std::string& head)
{
    for (int attempt = 0; attempt < 16; attempt++) {
        int fd = open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            if (flock(fd, LOCK_EX | LOCK_NB) == 0)
                return fd;
            close(fd);
            continue;
        }
        if (errno != EEXIST || !removeStale)
            return -1;
        fd = open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT)
                continue;
            errno = EEXIST;
            return -1;
        }
        struct stat st;
        const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && BeginsAsMade(fd, head);
        const bool held = regular && flock(fd, LOCK_EX | LOCK_NB) != 0;
        // The lock keeps the file stale while it is checked and unlinked.
        const bool failed = regular && !held && SameFile(fd, temporary) && unlink(temporary.c_str()) != 0;
        const int error = !regular ? EEXIST : held ? EBUSY : errno;
        close(fd);
        if (!regular || held || failed) {
            errno = error;
            return -1;
        }
    }
    errno = EBUSY;
    return -1;
}

// The temporary file beside path, created empty and locked for the save;
// -1 when none can be made. It is path's file name with ".XXXXXXXX.tmp"
// after it, XXXXXXXX a hash of that name. The temporary keeps within the
// limits path keeps within, a name of NAME_MAX bytes and a path of
// PATH_MAX - 1: the file name is cut to make room for the tag, and where a
// short name ends a path right at the limit, random digits, cut to the
// name's length, are the name; too short to be known again, such a name is
// never taken for a stale one.
int CreateTemporary(const std::string& path, std::string& temporary, AtomicSaveMarks& marks)
{
    const size_t slash = path.rfind('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::string name = path.substr(start);
    if (path.size() > PATH_MAX - 1 || name.size() > NAME_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const size_t room = std::min<size_t>(NAME_MAX, name.size() + (PATH_MAX - 1 - path.size()));
    if (room >= TagOf(name, 0).size()) {
        for (int choice = 0; choice < 16; ++choice) {
            const std::string tag = TagOf(name, choice);
            temporary = path.substr(0, start) + Head(name, room - tag.size()) + tag;
            const int fd = CreateLocked(temporary, true, marks.head);
            if (fd >= 0 || errno != EEXIST)
                return fd;
            marks.kept.push_back(temporary);
        }
        errno = EEXIST;
        return -1;
    }
    std::random_device seed;
    for (int attempt = 0; attempt < 16; attempt++) {
        char text[32];
        std::snprintf(text, sizeof text, "%08x", unsigned(seed()));
        temporary = path.substr(0, start) + std::string(text).substr(0, room);
        const int fd = CreateLocked(temporary, false, marks.head);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Makes the rename itself durable; a file system without directory sync
// reports EINVAL, which is no failure.
bool SyncFolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = fsync(fd) == 0 || errno == EINVAL;
    return close(fd) == 0 && synced;
}

// The file a link at path ends at, so that the save replaces that file and
// the link stays; path itself when it is no link or the chain loops.
std::string LinkTarget(const std::string& path)
{
    std::string target = path;
    for (int hop = 0; hop < 40; ++hop) {
        char text[PATH_MAX];
        const ssize_t length = readlink(target.c_str(), text, sizeof text - 1);
        if (length < 0)
            return target;
        const std::string link(text, size_t(length));
        const size_t slash = target.rfind('/');
        target = link[0] == '/' || slash == std::string::npos ? link : target.substr(0, slash + 1) + link;
    }
    return path;
}

} // namespace

BOOL SaveFileAtomically(const char* path, const std::function<BOOL(const char* temporaryPath)>& write,
                        AtomicSaveMarks* marks)
{
    if (!path || !*path)
        return FALSE;
    AtomicSaveMarks none;
    const std::string target = LinkTarget(path);
    if (!WritableName(target.c_str()))
        return FALSE;
    std::string temporary;
    const int fd = CreateTemporary(target, temporary, marks ? *marks : none);
    if (fd < 0)
        return FALSE;
    struct stat old;
    bool ok = stat(target.c_str(), &old) != 0 || fchmod(fd, old.st_mode & 07777) == 0;
    ok = ok && write(temporary.c_str());
    // The descriptor names the file the writer filled: its sync covers them.
    ok = ok && fsync(fd) == 0;
    // The lock, held until the rename, keeps another save from taking the
    // file for a stale one; a file that is no longer ours is never renamed.
    const bool ours = SameFile(fd, temporary);
    if (ok && !ours)
        errno = EBUSY;
    ok = ok && ours && rename(temporary.c_str(), target.c_str()) == 0;
    const int error = errno;
    if (!ok && ours)
        unlink(temporary.c_str());
    // After the sync its result tells nothing more of the bytes.
    close(fd);
    if (!ok) {
        errno = error;
        return FALSE;
    }
    return SyncFolderOf(target) ? TRUE : FALSE;
}
