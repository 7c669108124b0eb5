// The work folder's choice and removal, over Platform's file calls. Paths are
// normalized by their text (".." takes away a component, links are not
// followed), and existence is tested with lstat, so a link in the folder's
// place counts as something there and a new sibling is made instead.
#include "File/ChmWorkFolder.h"

#include "Platform/FileFind.h"
#include "Platform/FileSystem.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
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

const char kMarker[] = "/.help-export";

// A work folder whose export is gone: it holds a marker naming a process
// that no longer runs. A marker of a running process (another export of
// this or another program's run) keeps the folder as it is.
bool IsLeftover(const std::string& path)
{
    std::ifstream marker(path + kMarker);
    pid_t pid = 0;
    if (!(marker >> pid) || pid <= 0)
        return false;
    return pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH;
}

// Empties a leftover work folder; links inside are removed, never followed.
bool Clear(const std::string& path)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
        std::filesystem::remove_all(entry.path(), error);
        if (error)
            return false;
    }
    return !error;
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
    if (IsEmptyFolder(normal))
        return TakeRoot(normal);
    std::string candidate = normal;
    for (int n = 1; Exists(candidate); ++n) {
        if (IsLeftover(candidate) && Clear(candidate)) {
            cleared_ = candidate;
            return TakeRoot(candidate);
        }
        candidate = normal + "-" + std::to_string(n);
    }
    if (!MakeFolders(candidate, folders_)) {
        RemoveMade();
        return false;
    }
    return TakeRoot(candidate);
}

bool ChmWorkFolder::TakeRoot(const std::string& root)
{
    root_ = root;
    const std::string marker = root + kMarker;
    std::ofstream out(marker);
    AddFile(marker);
    if (out << getpid() << "\n" << std::flush)
        return true;
    RemoveMade();
    root_.clear();
    return false;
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
    folders_.push_back(path);
    return true;
}

void ChmWorkFolder::RemoveMade()
{
    for (const std::string& file : files_)
        DeleteFile(file.c_str());
    for (auto it = folders_.rbegin(); it != folders_.rend(); ++it)
        RemoveDirectory(it->c_str());
    files_.clear();
    folders_.clear();
}
