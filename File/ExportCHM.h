// The help export: a model element and everything below it as an HTML Help
// project (a page per element written by its metaclass's prototype, the
// project file ".hhp", the contents ".hhc" and the index ".hhk"), compiled by
// chmcmd into "<name>.chm" beside the work folder.
//
// Files are named after the element's name cleaned (CleanFileName) and cut,
// without splitting a character, to what the file system takes with the
// extension; every model text in the project files is HTML-escaped; page
// paths are relative to the work folder with "/". Pages lie in the work
// folder in the order they are written, at most 1,000 to a folder: the first
// thousand in the work folder itself, the next in "1", then "2", ...; a
// diagram's pictures lie beside its page. The work folder (ChmWorkFolder) is
// one the export made or found empty (or emptied of what a cut-short export
// recorded), and only what the export made is removed: once the compiled
// file has replaced the old one by rename, and on every failure or stop
// after the work folder was made, a failed move included. An export that
// runs longer than a moment shows its progress (CProgressWindow: the pages
// written out of all, then the compile); its Stop, like stoppable work
// around the export (a script, PaintedWork::StopNow), stops it at its next
// page or while chmcmd runs, chmcmd and whatever it started killed. Every
// step is reported in the Messages pane, a failure with its cause; a stop
// only as "The help export was stopped"; a done export ends with a line that
// counts its pages and names the help file.
#pragma once

#include "Platform/Types.h"

// Exports elementId into folder (a relative folder lies in the project
// folder) and compiles it; true when the compiled file is in place.
bool ExportChm(int elementId, const char* folder);
// Compiles the project file with chmcmd (Lib/chmcmd in the program folder,
// else the one on PATH) in the project file's folder, into the project file's path
// with ".chm" (an older one is deleted first). Non-zero when chmcmd exits with
// 0 and the compiled file is there, a help file by its signature (and, for
// the packaged chmcmd, whose exit code does not tell, no line of its output
// begins with "Error:" or "Warning:"); 0 otherwise, or when chmcmd is
// missing or a stop was requested while it ran, after a Messages line that
// names the cause. chmcmd's lines go to Messages as they are.
int CompileChm(const char* hhpPath);
// One line of the compiler's output, written to the Messages pane.
BOOL OnChmCompileText(const char* text);
