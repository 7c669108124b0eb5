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
std::string TagOf(const std::string& name, int choice, const char* suffix)
{
    uint32_t hash = 2166136261u;
    for (const unsigned char c : name)
        hash = (hash ^ c) * 16777619u;
    for (int i = 0; i < choice; ++i)
        hash = (hash ^ '#') * 16777619u;
    char text[32];
    std::snprintf(text, sizeof text, ".%08x.%s", unsigned(hash), suffix);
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

const char kTemporarySuffix[] = "tmp";
const char kBackupSuffix[] = "old";

// The temporary file beside path, created empty and locked for the save;
// -1 when none can be made. It is path's file name with ".XXXXXXXX.tmp" (or
// the suffix given) after it, XXXXXXXX a hash of that name. The temporary
// keeps within the limits path keeps within, a name of NAME_MAX bytes and a path of
// PATH_MAX - 1: the file name is cut to make room for the tag, and where a
// short name ends a path right at the limit, random digits, cut to the
// name's length, are the name; too short to be known again, such a name is
// never taken for a stale one.
int CreateTemporary(const std::string& path, std::string& temporary, AtomicSaveMarks& marks,
                    const char* suffix = kTemporarySuffix)
{
    const size_t slash = path.rfind('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::string name = path.substr(start);
    if (path.size() > PATH_MAX - 1 || name.size() > NAME_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const size_t room = std::min<size_t>(NAME_MAX, name.size() + (PATH_MAX - 1 - path.size()));
    if (room >= TagOf(name, 0, suffix).size()) {
        for (int choice = 0; choice < 16; ++choice) {
            const std::string tag = TagOf(name, choice, suffix);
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

// Copies the file at from to a new file at to, flushed; for a file system
// without hard links.
bool CopyFlushed(const std::string& from, const std::string& to)
{
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool ok = out >= 0;
    char buffer[65536];
    for (ssize_t got = 0; ok && (got = read(in, buffer, sizeof buffer)) != 0;) {
        ok = got > 0;
        for (ssize_t put = 0; ok && put < got;) {
            const ssize_t wrote = write(out, buffer + put, size_t(got - put));
            ok = wrote > 0;
            put += ok ? wrote : 0;
        }
    }
    ok = ok && fsync(out) == 0;
    const int error = errno;
    close(in);
    if (out >= 0 && close(out) != 0)
        ok = false;
    if (!ok && out >= 0)
        unlink(to.c_str());
    errno = ok ? 0 : error ? error : EIO;
    return ok;
}

// Flushes the folder of each path, each folder once; whether all were.
bool SyncFoldersOf(const std::vector<std::string>& paths)
{
    std::vector<std::string> folders;
    bool synced = true;
    for (const std::string& path : paths) {
        const std::string folder = path.substr(0, path.rfind('/') + 1);
        if (std::find(folders.begin(), folders.end(), folder) != folders.end())
            continue;
        folders.push_back(folder);
        synced = SyncFolderOf(path) && synced;
    }
    return synced;
}

} // namespace

CAtomicFileSet::~CAtomicFileSet()
{
    Discard();
}

BOOL CAtomicFileSet::Prepare(const char* path, const std::function<BOOL(const char* temporaryPath)>& write,
                             AtomicSaveMarks* marks)
{
    if (!path || !*path)
        return FALSE;
    AtomicSaveMarks none;
    AtomicSaveMarks& told = marks ? *marks : none;
    const std::string target = LinkTarget(path);
    if (!WritableName(target.c_str()))
        return FALSE;
    std::string temporary;
    const int fd = CreateTemporary(target, temporary, told);
    if (fd < 0)
        return FALSE;
    struct stat old;
    bool ok = stat(target.c_str(), &old) != 0 || fchmod(fd, old.st_mode & 07777) == 0;
    ok = ok && write(temporary.c_str());
    // The descriptor names the file the writer filled: its sync covers them.
    ok = ok && fsync(fd) == 0;
    if (!ok) {
        const int error = errno;
        if (SameFile(fd, temporary))
            unlink(temporary.c_str());
        close(fd);
        errno = error;
        return FALSE;
    }
    if (marks_.head.empty())
        marks_.head = told.head;
    files_.push_back({target, temporary, std::string(), fd, false});
    return TRUE;
}

bool CAtomicFileSet::MakeBackups(std::string* failedPath)
{
    for (Prepared& file : files_) {
        struct stat status;
        file.existed = lstat(file.target.c_str(), &status) == 0;
        if (!file.existed)
            continue;
        std::string backup;
        const int fd = CreateTemporary(file.target, backup, marks_, kBackupSuffix);
        // The name is taken for the backup and made free for the link.
        bool made = fd >= 0 && unlink(backup.c_str()) == 0;
        if (fd >= 0)
            close(fd);
        made = made && (link(file.target.c_str(), backup.c_str()) == 0 ||
                        (errno != EEXIST && CopyFlushed(file.target, backup)));
        if (!made) {
            if (failedPath)
                *failedPath = file.target;
            return false;
        }
        file.backup = backup;
    }
    std::vector<std::string> backups;
    for (const Prepared& file : files_)
        if (!file.backup.empty())
            backups.push_back(file.backup);
    if (SyncFoldersOf(backups))
        return true;
    if (failedPath)
        *failedPath = files_.front().target;
    return false;
}

void CAtomicFileSet::PutBack(size_t replaced)
{
    std::vector<std::string> targets;
    for (size_t i = replaced; i-- > 0;) {
        Prepared& file = files_[i];
        const bool back = file.existed ? rename(file.backup.c_str(), file.target.c_str()) == 0
                                       : unlink(file.target.c_str()) == 0;
        if (back && file.existed)
            file.backup.clear();
        targets.push_back(file.target);
    }
    SyncFoldersOf(targets);
}

BOOL CAtomicFileSet::Commit(std::string* failedPath)
{
    int error = 0;
    size_t replaced = 0;
    const bool backed = files_.size() < 2 || MakeBackups(failedPath);
    if (!backed)
        error = errno ? errno : EIO;
    for (; backed && replaced < files_.size(); ++replaced) {
        Prepared& file = files_[replaced];
        // The lock, held until the rename, keeps another save from taking the
        // file for a stale one; a file that is no longer ours is never renamed.
        const bool ours = SameFile(file.fd, file.temporary);
        if (!ours)
            errno = EBUSY;
        if (!ours || rename(file.temporary.c_str(), file.target.c_str()) != 0) {
            error = errno;
            if (failedPath)
                *failedPath = file.target;
            if (!ours)
                file.temporary.clear();
            break;
        }
        file.temporary.clear();
        close(file.fd);
        file.fd = -1;
    }
    if (error)
        PutBack(replaced);
    std::vector<std::string> targets;
    for (const Prepared& file : files_)
        targets.push_back(file.target);
    if (!error && !SyncFoldersOf(targets))
        error = errno ? errno : EIO;
    // A backup still named after a put-back holds the only copy of its
    // target's former bytes.
    for (size_t i = 0; i < files_.size(); ++i)
        if (!files_[i].backup.empty() && (replaced == files_.size() || i >= replaced))
            unlink(files_[i].backup.c_str());
    Discard();
    errno = error;
    return error ? FALSE : TRUE;
}

void CAtomicFileSet::Discard()
{
    for (Prepared& file : files_) {
        if (!file.temporary.empty() && SameFile(file.fd, file.temporary))
            unlink(file.temporary.c_str());
        if (file.fd >= 0)
            close(file.fd);
    }
    files_.clear();
}

BOOL SaveFileAtomically(const char* path, const std::function<BOOL(const char* temporaryPath)>& write,
                        AtomicSaveMarks* marks)
{
    CAtomicFileSet set;
    return set.Prepare(path, write, marks) && set.Commit();
}
