// The folder a help export writes into, and the record of what the export
// made there. The export never overwrites or deletes what it did not make:
// a folder that exists and holds anything (or is no folder, or is a link)
// is left alone and a new sibling is made in its place, named after it with
// "-1", "-2", ...; removal takes only the recorded files and folders, so
// anything else found there stays. The root is never the file system's root.
//
// While an export runs, its root holds a marker file: the process's id on
// its first line, "D ." when the export made the root itself, then a line
// per file ("F <path>") and folder ("D <path>") the export writes or makes,
// its path relative to the root: a page or project file just before it is
// written, a picture just after, a folder once made; what goes unrecorded is
// kept by a later export. A real folder (not a link) holding a marker that
// is a regular file and names a process that is gone is the work folder of
// an export that was cut short (killed, or the machine stopped): the next
// export into the same place removes what that marker names and the marker,
// then the folder itself when that export made it and it is empty, and
// takes the folder as its root (made anew when it went) when that left it
// empty. A marker of any other kind (a link, a FIFO, a device),
// or of a live process, makes the folder another's; it is never opened in a
// way that could wait.
#pragma once

#include <string>
#include <vector>

class ChmWorkFolder {
public:
    ChmWorkFolder() = default;
    ChmWorkFolder(const ChmWorkFolder&) = delete;
    ChmWorkFolder& operator=(const ChmWorkFolder&) = delete;
    ~ChmWorkFolder();

    // Picks and makes the root for folder: an absolute path, or one relative
    // to base (the project folder). "." and ".." are resolved as written.
    // False, nothing made, for an empty folder, a drive-letter form ("C:\out"),
    // a relative one without base, a path that resolves to "/", or a root
    // whose folders or marker cannot be made.
    bool Prepare(const char* folder, const char* base);
    // The work folder of a cut-short export whose files Prepare removed; empty
    // when it removed none. The root is that folder when nothing else was in
    // it, else a sibling.
    const std::string& Cleared() const { return cleared_; }
    // Without a trailing "/".
    const std::string& Root() const { return root_; }
    // The folder the compiled file goes to: the root's parent.
    std::string Parent() const;

    // Makes path (a folder below the root) when it is missing, recording it;
    // false when it cannot be made.
    bool MakeFolder(const std::string& path);
    // Records a file below the root that the export writes.
    void AddFile(const std::string& path);
    // Deletes the recorded files and the marker, then the folders it made,
    // the root and its made parents included, last made first; a folder
    // still holding something stays, so a parent that received the compiled
    // file stays.
    void RemoveMade();

private:
    bool TakeRoot(const std::string& root);
    // Appends a "kind path" line for path (below the root) to the marker.
    void Record(char kind, const std::string& path);

    std::string root_;
    std::string cleared_;
    // The marker, open for appending while the root is taken; -1 otherwise.
    int marker_ = -1;
    // Lines are appended to the marker: it is open and no write failed.
    bool recording_ = false;
    std::vector<std::string> files_;
    // Outermost first: a folder comes after every folder it lies in.
    std::vector<std::string> folders_;
};
