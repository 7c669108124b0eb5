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

// Files replaced together: every target of the set holds its new contents,
// or every one holds what it held before. Each file is prepared in full
// beside its target (made, written and flushed as SaveFileAtomically does,
// its temporary file held locked) before any target is replaced; Commit then
// renames them over their targets in the order they were prepared.
//
// Invariants:
// (1) Until Commit, no target is touched; a set dropped or discarded
//     removes the temporary files it made.
// (2) Before the first rename of a set of more than one file, each target
//     that exists keeps a second name beside it, its backup (the name with
//     ".XXXXXXXX.old" after it, as the temporary file's): a hard link, or a
//     flushed copy where the file system has no links. The backups are on
//     the disk, folders flushed, before any target is replaced. A file
//     under a backup's name that the program did not make is kept, and the
//     backup takes another name.
// (3) A backup or a rename that fails puts back every target already
//     replaced (its backup renamed over it, or a target that was new
//     removed), so that a set that fails leaves every target as it was.
//     Only when a put-back itself fails does a target stay new, its former
//     bytes kept in its backup, which is then not removed.
// (4) After the last rename the folders are flushed, then the backups
//     removed.
// (5) A crash between two renames leaves the set mixed: the targets renamed
//     so far are new, the others old, and every replaced one keeps its
//     former bytes in its backup, so that the set can be put back by hand.
//     The next set that replaces the target removes a backup left so, as a
//     save removes a stale temporary file; a save of the target alone
//     leaves it.
// A set of one file takes no backup: its single rename is atomic.
class CAtomicFileSet {
public:
    CAtomicFileSet() = default;
    CAtomicFileSet(const CAtomicFileSet&) = delete;
    CAtomicFileSet& operator=(const CAtomicFileSet&) = delete;
    ~CAtomicFileSet();

    // Prepares path's new contents through write, as SaveFileAtomically
    // does up to its rename. FALSE, with errno the cause and nothing of the
    // file left, when a step fails; the files prepared before stay prepared.
    BOOL Prepare(const char* path, const std::function<BOOL(const char* temporaryPath)>& write,
                 AtomicSaveMarks* marks = nullptr);
    // Puts every prepared file in place, or none (invariant 3). FALSE, with
    // errno the cause and failedPath (when given) the target whose backup or
    // rename failed (the first target when the backups could not be
    // flushed), when none was put in place; FALSE too, the files in
    // place, when a folder could not be flushed after the renames, as
    // SaveFileAtomically reports it. The set is empty afterwards.
    BOOL Commit(std::string* failedPath = nullptr);
    // Removes the temporary files prepared; no target is touched.
    void Discard();

private:
    struct Prepared {
        std::string target;
        std::string temporary;
        std::string backup; // empty while the target has none
        int fd; // holds the temporary file's lock until it is renamed or removed
        bool existed; // whether the target was there when the set began to replace
    };
    bool MakeBackups(std::string* failedPath);
    void PutBack(size_t replaced);
    std::vector<Prepared> files_;
    AtomicSaveMarks marks_;
};
