// What the project store and the unit files share inside this folder.
#pragma once

#include "File/ProjectStore.h"

#include <string>
#include <sys/stat.h>

// The Messages pane line and its log entry (severity 2).
void ReportStoreProblem(const std::string& text);
// Forgets the unit files read for the project that closes.
void ForgetLoadedUnitFiles();
// Names the loaded symbols nothing reaches and the lines whose ends lie
// off their page, and moves the symbols off their page onto it.
void CheckLoadedSymbols();
// Project and unit files are read whole into memory, up to this size.
constexpr long long kMaxFileBytes = 1LL << 30;
// Reads a regular file of at most kMaxFileBytes whole; an empty text on
// success, else the reason (kFileMissing when there is no such file).
// Folders, devices and FIFOs are refused without reading from them.
// readStatus, when given, gets the file's status as it was read.
inline const char kFileMissing[] = "the file does not exist";
std::string ReadRegularFile(const std::string& path, std::string& bytes, struct stat* readStatus = nullptr);
// How a file in folder names the unit file at path that was named by
// written: an absolute written stays as it is; a relative one becomes path
// relative to folder ("/"-separated, ".." where it climbs) when that text,
// read from folder as a stored path is read, is the file at path; else path
// whole. Never a text that names another file or none.
std::string ReexpressedFile(const std::string& written, const std::string& folder, const std::string& path);
