// What a test puts where the program reads or writes a file of its own, to
// see that the program neither hangs on it nor changes it: a FIFO, a link to
// a device node the test makes beside it, a link that loops and a folder.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

struct SpecialFile {
    enum Kind { Fifo, DeviceLink, LinkLoop, Folder };
    Kind kind;
    const char* name;
};

inline const std::vector<SpecialFile>& SpecialFiles()
{
    static const std::vector<SpecialFile> all = {{SpecialFile::Fifo, "a FIFO"},
                                                 {SpecialFile::DeviceLink, "a link to a device node"},
                                                 {SpecialFile::LinkLoop, "a link loop"},
                                                 {SpecialFile::Folder, "a folder"}};
    return all;
}

// Makes kind at path, whose folder exists; the device node (the null
// device's numbers) lies beside it as path + ".node". False when the system
// refuses, as mknod does to a user without the right.
inline bool MakeSpecialFile(SpecialFile::Kind kind, const std::string& path)
{
    switch (kind) {
    case SpecialFile::Fifo: return mkfifo(path.c_str(), 0600) == 0;
    case SpecialFile::DeviceLink:
        return mknod((path + ".node").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0 &&
               symlink((path + ".node").c_str(), path.c_str()) == 0;
    case SpecialFile::LinkLoop: return symlink(path.c_str(), path.c_str()) == 0;
    case SpecialFile::Folder: return mkdir(path.c_str(), 0700) == 0;
    }
    return false;
}

// Removes whatever stands at path and beside it (path + ".node"), then makes
// kind there; false as MakeSpecialFile.
inline bool RemakeSpecialFile(SpecialFile::Kind kind, const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    std::filesystem::remove_all(path + ".node", ignored);
    return MakeSpecialFile(kind, path);
}

// What stands at path, link by link: enough to tell whether anything was
// replaced, created or filled.
inline std::string DescribeFile(const std::string& path)
{
    struct stat status;
    if (lstat(path.c_str(), &status) != 0)
        return "nothing";
    char text[4096];
    if (S_ISLNK(status.st_mode)) {
        const ssize_t length = readlink(path.c_str(), text, sizeof text - 1);
        const std::string target(text, length > 0 ? size_t(length) : 0);
        return "link to " + target + (target == path ? "" : " (" + DescribeFile(target) + ")");
    }
    if (S_ISFIFO(status.st_mode))
        return "FIFO";
    if (S_ISDIR(status.st_mode))
        return "folder of " + std::to_string(status.st_nlink) + " links";
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
        std::snprintf(text, sizeof text, "device %u:%u", major(status.st_rdev), minor(status.st_rdev));
        return text;
    }
    return "regular file of " + std::to_string(status.st_size) + " bytes";
}

// Ends the process with SIGALRM unless it is cancelled within seconds: a
// hang fails the test instead of holding the suite. The ceiling bounds a
// hang only, never the time a loaded machine takes for the work.
class AlarmGuard {
public:
    static constexpr unsigned kHang = 120;
    explicit AlarmGuard(unsigned seconds = kHang) { alarm(seconds); }
    ~AlarmGuard() { alarm(0); }
    AlarmGuard(const AlarmGuard&) = delete;
    AlarmGuard& operator=(const AlarmGuard&) = delete;
};
