// The one way the program replaces a file it saves: the new contents go to a
// temporary file in the target's folder, which is flushed to the disk and
// renamed over the target only when every step succeeded. A save that fails
// at any point (a full disk, a refused delayed write at close, a folder that
// cannot be written) leaves the file it would have replaced as it was. A
// symbolic link stays a link: the file it ends at is the one replaced, its
// temporary file made beside that file. Only a regular file or nothing is
// replaced (WritableName): a FIFO, a device, a folder or a link loop is left
// as it is.
//
// The temporary file has one name per target, and a save holds it locked. A
// save cut short (the process killed) leaves it behind; the next save of the
// same target removes it, while a save under way in another process makes
// the next one fail (EBUSY) rather than take its file. Only a file the
// program made is removed: a regular file whose bytes agree with the head
// every file of the save begins with, as far as both go (a save cut short
// before it wrote anything leaves an empty one). Anything else under that
// name is kept, and the save takes the next of a few names of its own.
#pragma once

#include "Platform/Types.h"

#include <functional>
#include <string>
#include <vector>

// What a save knows of the files it makes, and what it kept.
struct AtomicSaveMarks {
    // The bytes every file the writer makes begins with.
    std::string head;
    // Filled by the save: the files under its temporary names that were not
    // the program's and were left as they were.
    std::vector<std::string> kept;
};

// write fills the file at the temporary path it is given (opening it by that
// path truncates it) and returns FALSE when any byte of it failed, closing
// included. A new target gets the permissions a newly created file would;
// an existing one keeps its own. FALSE when the temporary file cannot be
// made (ENAMETOOLONG, before anything is made, for a path or file name past
// the system's limits; EBUSY while another save of the target runs; EINVAL,
// EISDIR or ELOOP when the name is no regular file or nothing), write
// fails, or flushing or renaming it fails; the temporary file is then gone
// and the target untouched. FALSE also when the folder cannot be flushed
// after the rename: the new file is in place, but a crash could still bring
// the old one back. After a FALSE, errno holds the cause of the failed step.
// Without marks, the head is empty and nothing is told of kept files.
BOOL SaveFileAtomically(const char* path, const std::function<BOOL(const char* temporaryPath)>& write,
                        AtomicSaveMarks* marks = nullptr);
