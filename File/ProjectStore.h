// The project store: turns a project on disk into rows of the model database
// and back. A project is a project file ("*.fup") naming one model unit file
// and any library unit files ("*.uml"). A relative path stored in a file is
// taken from the folder of that file; the paths the store makes are
// "/"-separated.
// While a project is open four roots exist, never written to any file: the
// project root (File = the project file) and below it "Model" (File = the
// model unit), "Library" and "Predefined".
//
// A unit whose file did not load whole is marked incomplete and is never
// written over its file; units loaded read-only (the predefined unit,
// libraries and the units nested in them) are never written either. A unit
// file another program changed since the project read or wrote it is
// written over only when the user agrees. A save never leaves a row out
// silently: a row no file would hold (an element whose Type names no
// metaclass, one outside the model's units, a symbol on no page of a unit
// or in symbols its page does not reach, a row held by a unit that did not
// load whole that its file did not give) is named in the Messages pane and
// keeps its unit, or every unit when it belongs to none, from being
// written. Units that traded elements since their files were read or
// written (one gave elements to the other, directly or through others) are
// written as one step: every file of the set is prepared beside its target
// before any is replaced, and when one cannot be, none is; a failure while
// replacing puts back those already replaced. So, after any save, each
// element is in exactly one file, or the save named the units it did not
// write. A save that skips a unit, or that fails, names the file and the
// reason; a unit held back for another of its set names that one.
#pragma once

#include "Platform/CString.h"
#include "Platform/Types.h"

#include <cstdint>
#include <string>
#include <vector>

class CXmlFile;

// theProjectRootId is -1 at start-up, 0 after a close: 0 or less means no
// project is open. The other roots and the folder keep their last values.
extern int theProjectRootId;
extern int theModelRootId;
extern int theLibraryRootId;
extern int thePredefinedRootId;
extern CString theProjectDir;

// A file that a save did not write, and why. A skipped unit (read-only, or
// not loaded whole) was left alone on purpose; any other failed to write.
struct FileFailure {
    std::string path;
    std::string reason;
    bool skipped = false;
};
using FileFailures = std::vector<FileFailure>;

namespace ProjectStore {

// Points the symbol base's unit and root hooks, and the model database's
// owner hook, at this store.
void InstallHooks();

// New and Open take a relative path from the working folder; both start
// from empty model tables.
// Why New at the path would make a project that cannot be saved: it names
// a file the program holds (NamedFileRefusal), its model unit's file exists
// already, or the project file cannot be created or written in its folder
// (the system's reason); empty when it can. The check creates the project
// file and removes it again: nothing is left behind.
std::string NewProjectProblem(const char* path);
// Creates the roots for a new project file; the model unit is "<title>.uml"
// beside it; nothing is written. FALSE, changing nothing, while a project is
// open or, with the reason in the Messages pane, when NewProjectProblem
// names one.
BOOL New(const char* path);
// Whether Open would read the file at path. FALSE, with the reason in the
// Messages pane and the log, when it is missing, no regular file, cannot be
// read, has its header rejected or holds no "Project" element. The file is
// read; nothing else is done.
BOOL CanOpen(const char* path);
// Reads the project file and loads its model unit and libraries. FALSE,
// changing nothing, while a project is open, and, with the reason in the
// Messages pane and the log, when CanOpen is FALSE.
BOOL Open(const char* path);
// Empties the model tables when a project is open; always clears the registry.
void Close();
// Writes the project file when its root is flagged, then the flagged units
// (all for 0 or less, else the unit holding the element and the units nested
// in it), each with every unit it traded elements with. Save of one unit
// that writes several files together names them in the Messages pane. The
// folder of a unit file the project read or wrote is made again when it is
// gone. 0 when the project file could
// not be written (no unit is then written) or a unit was not; every file not
// written goes to failures.
int Save(int unit, FileFailures* failures = nullptr);
int SaveUnits(int unit, FileFailures* failures = nullptr);
BOOL IsModified();
BOOL IsClosed();
int GetProjectRoot();
int GetModelRoot();
int GetLibraryRoot();
int GetPredefinedRoot();
CString GetProjectDir();
// Makes the element the root of a unit stored at path (a relative one taken
// from the project folder). Its File is relative to the folder of the file
// that names it when path lies inside the project folder, else whole; the
// units it names keep their files, their Files rewritten to match
// (KeepUnitFiles). FALSE, changing nothing, when the element belongs to a
// unit that did not load whole.
BOOL SetUnitPath(int elementId, const char* path);
// A unit's file stays where the unit was read from, last written to or put
// by Save As, whatever changes which file names it: each unit root whose
// File no longer names that file from the folder of the file that names the
// root now (its owner or an owner above it moved; an Undo or Redo wrote back
// an older File) gets the File that does, by ReexpressedFile, and the unit
// holding it is marked modified. Written without an undo record. The model
// database calls it after every change of an element's owner or File
// (MemDbOwnersChanged); cheap when nothing moved: a climb to the unit above
// for each unit.
void KeepUnitFiles();
// Save As: SetUnitPath, then the element's file written (with the units
// nested in it, each first). When that write fails the element stays where
// it was, as it was before the call, and no other file is written. Empty on
// success, else why the element was not saved there; the files not written
// go to failures.
std::string SaveUnitAs(int elementId, const char* path, FileFailures* failures = nullptr);
// The file of the unit whose root is given: the one it was read from or last
// written to, else its File taken from the folder of the file that names it;
// empty when the element has no File.
std::string UnitFilePath(int rootId);
// The four roots and the predefined unit; TRUE at once while a project is open.
BOOL CreateRoots(const char* path);
BOOL CheckToolVersion(const char* text);

// Loads the unit file below owner, a relative path taken from the folder of
// the file that names it. FALSE for an empty path and every load that is not
// whole (the unit is then marked incomplete and a message names the file and
// the cause): among them a missing file, a file that is no
// regular file, unit files nested more than 100 deep, and a file that repeats
// an element GUID or a symbol id loaded before. Repeats are looked for once
// the file and the files nested in it are read, at a cost that follows the
// rows they added; each unit to blame is named and marked, a read-only one
// rather than the user's whichever loaded first.
BOOL LoadUnit(int ownerId, const char* path, BOOL readOnly);
BOOL CheckUmlVersion(const char* text);
// Writes the element's children, in sibling order, as unit file elements;
// the hash (HashBytes) of each GUID written goes to guidHashes when given.
void WriteChildren(int elementId, CXmlFile& xml, std::vector<uint64_t>* guidHashes = nullptr);
// Adds a library element under the "Library" root and loads the file into
// it; a relative path is kept as written, an absolute one made relative when
// it lies inside the project folder. An element whose file did not load
// whole stays: a project file's library that is missing keeps its entry.
BOOL AddLibrary(const char* path);
// The user's Load library: as AddLibrary, but the file is named from the
// project folder wherever PathFromFolder can, and a library that does not
// load whole is taken out again, so that no save names it.
BOOL LoadNewLibrary(const char* path);
// Takes a library (an element of the "Library" root) out of the project
// with its subtree and marks the project file; the files read for it may be
// loaded again. FALSE, changing nothing, for any other element.
BOOL RemoveLibrary(int elementId);

} // namespace ProjectStore
