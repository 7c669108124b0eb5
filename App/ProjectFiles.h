// The files an open project is made of, for every file a user names for the
// program to write (a unit may lie anywhere, but never in a file the
// project has) and for Load library, and the folder a new project is made
// in. A file is known by what it is, not by how it is named: paths compare
// by identity (IdentityOf: links followed, device and inode, relative ones
// taken from the project folder), so a hard link, a symbolic link or a name
// through a linked folder is the file it names.
#pragma once

#include <string>

// What the file is to the project: the project file, the file of a unit or
// a library, or the predefined unit; empty when it is none of them. The
// element exceptId's own file does not count. It is the hook that
// NamedFileRefusal asks (InstallProjectFileRole).
std::string ProjectFileRole(const char* path, int exceptId = 0);
void InstallProjectFileRole();

// Makes the folder of the project file at the absolute path, with every
// missing folder above it, so that a new project there can be saved; the
// system's reason when it cannot be made, otherwise empty.
std::string MakeProjectFolder(const std::string& path);
