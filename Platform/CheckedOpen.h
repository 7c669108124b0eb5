// The one open of a file the program names: a project or unit file, a
// script's file, the profile, cfg/, a resource, the log, a print output, a
// temporary name. It takes a regular file, or nothing when the flags create
// one; a symbolic link is followed to its end. It never waits: a FIFO
// without a writer, a terminal or a device would hold the caller in the
// kernel, where neither the user nor a signal ends it. A FIFO, a device, a
// folder, a link loop and, without O_CREAT, a link to nothing are refused
// with a reason the caller can show, and a device is not opened at all.
#pragma once

#include "Platform/CString.h"

#include <string>
#include <sys/types.h>

// A descriptor on the regular file at path, opened with the open(2) flags
// (O_RDONLY, O_WRONLY | O_CREAT | O_TRUNC, ...) and mode for a file it
// creates; close-on-exec, and blocking again once known to be regular.
// O_TRUNC takes effect only then. -1 when the file cannot be opened or is no
// regular file: errno is then EINVAL for a FIFO, a device or any other kind,
// EISDIR for a folder, ELOOP for a loop, ENOENT for a link to nothing, or the
// open's own; reason (if given) says it in words, as "it is a FIFO, not a
// regular file". Without a reason it allocates nothing and calls only
// async-signal-safe functions, so a crash handler may use it.
int OpenRegularFile(const char* path, int oflags, mode_t mode = 0666, CString* reason = nullptr);

// Whether a save may write at path without opening it: the name, its links
// followed to their end, is a regular file or nothing (a link to nothing
// has its end made). Else false with errno and reason as OpenRegularFile
// gives them. A later failure of the write itself is the write's to report.
bool WritableName(const char* path, CString* reason = nullptr);

// What a name stands for, its links followed to their end: the device and
// inode of the file there. A name with nothing at it (a new name, or a link
// to nothing) stands for the file it would make: the device and inode of
// the folder it would be made in and its last name; when that folder is
// missing too, its path with the links of the part that exists resolved.
// So every name of one file, made or to be made, has the same identity.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;
    bool operator==(const FileIdentity& other) const
    {
        return device == other.device && inode == other.inode && name == other.name;
    }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};
FileIdentity IdentityOf(const char* path);

// The files a user may not name for the program to write, known to the
// layer that holds them (the open project's): what the file at path is to
// it, in words ("it is the project file"), or empty. exceptId is the
// holder's own key of a file that the write may name (the file a unit is
// saved in already). Without a hook no file is held.
using HeldFileRoleHook = std::string (*)(const char* path, int exceptId);
void SetHeldFileRoleHook(HeldFileRoleHook hook);

// Why the program may not write a file the user named for it (a unit's Save
// As, a new project, a help file, a print to a file): its name is no
// regular file or nothing (WritableName's reason), or it is a name of a
// file the program holds, however spelled or linked (the hook's words);
// empty when it may.
std::string NamedFileRefusal(const char* path, int exceptId = 0);
