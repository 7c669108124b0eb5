// The folder a help export writes into, and the record of what the export
// made there. The export never overwrites or deletes what it did not make:
// a folder that exists and holds anything (or is no folder) is left alone and
// a new sibling is made in its place, named after it with "-1", "-2", ...;
// removal takes only the recorded files and folders, so anything else found
// there stays. The root is never the file system's root.
// While an export runs, its root holds a marker file with the process's id.
// A folder holding a marker whose process is gone is the work folder of an
// export that was cut short (killed, or the machine stopped): the next export
// into the same place clears it and takes it as its root.
#pragma once

#include <string>
#include <vector>

class ChmWorkFolder {
public:
    // Picks and makes the root for folder: an absolute path, or one relative
    // to base (the project folder). "." and ".." are resolved as written.
    // False, nothing made, for an empty folder, a drive-letter form ("C:\out"),
    // a relative one without base, a path that resolves to "/", or a root
    // whose folders or marker cannot be made.
    bool Prepare(const char* folder, const char* base);
    // The work folder of a cut-short export that Prepare cleared to take it
    // as the root; empty when it cleared none.
    const std::string& Cleared() const { return cleared_; }
    // Without a trailing "/".
    const std::string& Root() const { return root_; }
    // The folder the compiled file goes to: the root's parent.
    std::string Parent() const;

    // Makes path (a folder below the root) when it is missing; false when it
    // cannot be made.
    bool MakeFolder(const std::string& path);
    // Records a file the export wrote.
    void AddFile(const std::string& path) { files_.push_back(path); }
    // Deletes the recorded files, then the folders it made, the root and its
    // made parents included, last made first; a folder still holding
    // something stays, so a parent that received the compiled file stays.
    void RemoveMade();

private:
    bool TakeRoot(const std::string& root);

    std::string root_;
    std::string cleared_;
    std::vector<std::string> files_;
    // Outermost first: a folder comes after every folder it lies in.
    std::vector<std::string> folders_;
};
