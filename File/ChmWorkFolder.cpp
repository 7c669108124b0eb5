// The work folder's choice and removal, over Platform's file calls. Paths are
// normalized by their text (".." takes away a component, links are not
// followed), and existence is tested with lstat, so a link in the folder's
// place counts as something there and a new sibling is made instead. What a
// cut-short export left is reached from a descriptor on its folder through
// real folders only (O_NOFOLLOW at every step), never through a link.
#include "File/ChmWorkFolder.h"

#include "Platform/CheckedOpen.h"
#include "Platform/FileFind.h"
#include "Platform/FileSystem.h"

#include <cctype>
#include <climits>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "/" and the components of path, "." dropped and ".." taking one away;
// separators "/" or "\".
std::string Normalized(const std::string& path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string normal;
    for (const std::string& part : parts)
        normal += "/" + part;
    return normal;
}

// "C:\out" and the like: a folder of another system, refused rather than
// made below the project folder as a relative path.
bool IsDriveForm(const char* path)
{
    return std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool IsEmptyFolder(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    CFileFind find;
    BOOL more = find.FindFile((path + "/*").c_str());
    while (more) {
        more = find.FindNextFile();
        if (!find.IsDots())
            return false;
    }
    return true;
}

const char kMarker[] = ".help-export";

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    explicit Descriptor(int fd) : fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (fd >= 0)
            close(fd);
    }
    int fd;
};

// The marker of the folder at path, whose descriptor is folder, open for
// reading when it is a regular file; null for none or any other kind. The
// checked open refuses a FIFO or a device without waiting, O_NOFOLLOW a
// link, and the file opened by name must be the one the descriptor's folder
// holds, so a folder swapped for a link meanwhile is not read through.
FILE* OpenMarker(int folder, const std::string& path)
{
    struct stat held;
    if (fstatat(folder, kMarker, &held, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(held.st_mode))
        return nullptr;
    const int fd = OpenRegularFile((path + "/" + kMarker).c_str(), O_RDONLY | O_NOFOLLOW);
    if (fd < 0)
        return nullptr;
    struct stat opened;
    FILE* marker = fstat(fd, &opened) == 0 && opened.st_dev == held.st_dev && opened.st_ino == held.st_ino
                       ? fdopen(fd, "r")
                       : nullptr;
    if (!marker)
        close(fd);
    return marker;
}

// The marker's next line without its line end, "" for one longer than any
// path (a cut one could name another file); false at the marker's end.
bool ReadLine(FILE* marker, std::string& line)
{
    line.clear();
    bool read = false;
    bool whole = true;
    int c;
    while ((c = std::fgetc(marker)) != EOF && c != '\n') {
        read = true;
        if (line.size() < PATH_MAX)
            line += char(c);
        else
            whole = false;
    }
    if (!whole)
        line.clear();
    return read || c == '\n';
}

// The marker's first line names a process that is gone: its id is no
// process's, this one's neither.
bool NamesEndedProcess(FILE* marker)
{
    std::string line;
    if (!ReadLine(marker, line))
        return false;
    pid_t pid = 0;
    std::istringstream(line) >> pid;
    return pid > 0 && pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH;
}

// The folder holding name, path's last component, reached from folder
// through real folders only; -1 when a component is a link, no folder, "",
// "." or "..".
int OpenHolder(int folder, const std::string& path, std::string& name)
{
    int at = dup(folder);
    size_t start = 0;
    for (size_t sep = path.find('/'); at >= 0; sep = path.find('/', start)) {
        const std::string part = path.substr(start, sep == std::string::npos ? std::string::npos : sep - start);
        if (part.empty() || part == "." || part == "..") {
            close(at);
            return -1;
        }
        if (sep == std::string::npos) {
            name = part;
            return at;
        }
        const int below = openat(at, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        close(at);
        at = below;
        start = sep + 1;
    }
    return -1;
}

// The marker's line for the root when the export made it.
const char kRootLine[] = "D .";

// Removes what the marker's remaining lines name below folder: a regular
// file for "F", an empty folder for "D" (last listed first); nothing else,
// and nothing reached through a link. True when the marker names the root
// as made by its export.
bool RemoveListed(int folder, FILE* marker)
{
    std::string line;
    std::vector<std::string> folders;
    bool rootMade = false;
    while (ReadLine(marker, line)) {
        if (line == kRootLine)
            rootMade = true;
        if (line.size() < 3 || line[1] != ' ')
            continue;
        std::string name;
        const Descriptor holder(OpenHolder(folder, line.substr(2), name));
        if (holder.fd < 0)
            continue;
        struct stat st;
        if (line[0] == 'F' && fstatat(holder.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            unlinkat(holder.fd, name.c_str(), 0);
        else if (line[0] == 'D')
            folders.push_back(line.substr(2));
    }
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        std::string name;
        const Descriptor holder(OpenHolder(folder, *it, name));
        if (holder.fd >= 0)
            unlinkat(holder.fd, name.c_str(), AT_REMOVEDIR);
    }
    return rootMade;
}

// When path is the work folder of an export that was cut short, removes
// what that export recorded and its marker, and the folder itself when that
// export made it and nothing else is in it; true when it did. A folder
// reached through a link, a marker that is no regular file, and a marker of
// a running process (another export of this or another program's run)
// leave the folder as it is.
bool ClearLeftover(const std::string& path)
{
    const Descriptor folder(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    FILE* marker = folder.fd < 0 ? nullptr : OpenMarker(folder.fd, path);
    if (!marker)
        return false;
    const bool leftover = NamesEndedProcess(marker);
    bool rootMade = false;
    if (leftover) {
        rootMade = RemoveListed(folder.fd, marker);
        unlinkat(folder.fd, kMarker, 0);
    }
    std::fclose(marker);
    // rmdir takes only an empty folder, and refuses a link put in its place.
    if (rootMade)
        rmdir(path.c_str());
    return leftover;
}

// Makes every missing folder of path, adding each to made, outermost first;
// false when one cannot be made.
bool MakeFolders(const std::string& path, std::vector<std::string>& made)
{
    for (size_t sep = path.find('/', 1);; sep = path.find('/', sep + 1)) {
        const std::string head = path.substr(0, sep);
        if (!Exists(head)) {
            if (!CreateDirectory(head.c_str()))
                return false;
            made.push_back(head);
        }
        if (sep == std::string::npos)
            return true;
    }
}

} // namespace

bool ChmWorkFolder::Prepare(const char* folder, const char* base)
{
    root_.clear();
    cleared_.clear();
    files_.clear();
    folders_.clear();
    if (!folder || !*folder)
        return false;
    std::string path = folder;
    if (path[0] != '/' && path[0] != '\\') {
        if (IsDriveForm(folder) || !base || !*base)
            return false;
        path = std::string(base) + "/" + path;
    }
    const std::string normal = Normalized(path);
    if (normal.empty())
        return false;
    std::string candidate = normal;
    for (int n = 1; Exists(candidate); ++n) {
        if (ClearLeftover(candidate))
            cleared_ = candidate;
        if (!Exists(candidate))
            break;
        if (IsEmptyFolder(candidate) && TakeRoot(candidate))
            return true;
        candidate = normal + "-" + std::to_string(n);
    }
    if (!MakeFolders(candidate, folders_)) {
        RemoveMade();
        return false;
    }
    return TakeRoot(candidate);
}

ChmWorkFolder::~ChmWorkFolder()
{
    if (marker_ >= 0)
        close(marker_);
}

bool ChmWorkFolder::TakeRoot(const std::string& root)
{
    root_ = root;
    const std::string marker = root + "/" + kMarker;
    marker_ = OpenRegularFile(marker.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_APPEND, 0644);
    const bool made = !folders_.empty() && folders_.back() == root;
    const std::string pid = std::to_string(getpid()) + "\n" + (made ? std::string(kRootLine) + "\n" : "");
    recording_ = marker_ >= 0 && write(marker_, pid.data(), pid.size()) == ssize_t(pid.size());
    if (recording_)
        return true;
    RemoveMade();
    root_.clear();
    return false;
}

void ChmWorkFolder::Record(char kind, const std::string& path)
{
    const std::string line = std::string(1, kind) + " " + path.substr(root_.size() + 1) + "\n";
    if (!recording_ || write(marker_, line.data(), line.size()) == ssize_t(line.size()))
        return;
    // A line cut short (a full disk) would run into the next: nothing more
    // is recorded, and what goes unrecorded is kept by a later export.
    recording_ = false;
}

std::string ChmWorkFolder::Parent() const
{
    const size_t sep = root_.rfind('/');
    return sep == 0 ? std::string("/") : root_.substr(0, sep);
}

bool ChmWorkFolder::MakeFolder(const std::string& path)
{
    if (Exists(path))
        return true;
    if (!CreateDirectory(path.c_str()))
        return false;
    Record('D', path);
    folders_.push_back(path);
    return true;
}

void ChmWorkFolder::AddFile(const std::string& path)
{
    Record('F', path);
    files_.push_back(path);
}

void ChmWorkFolder::RemoveMade()
{
    for (const std::string& file : files_)
        DeleteFile(file.c_str());
    if (marker_ >= 0) {
        close(marker_);
        marker_ = -1;
        DeleteFile((root_ + "/" + kMarker).c_str());
    }
    for (auto it = folders_.rbegin(); it != folders_.rend(); ++it)
        RemoveDirectory(it->c_str());
    files_.clear();
    folders_.clear();
}
