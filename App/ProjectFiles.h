// The files an open project is made of, for the browser's Save As and Load
// library (a unit may lie anywhere, but never in a file the project has),
// and the folder a new project is made in.
// Paths compare absolute and normalised ("\" read as "/", "." and
// ".." resolved, relative ones taken from the project folder) and
// case-sensitively: file names are case-sensitive here.
#pragma once

#include <string>

// What the file is to the project: the project file, the file of a unit or
// a library, or the predefined unit; empty when it is none of them. The
// element exceptId's own file does not count.
std::string ProjectFileRole(const char* path, int exceptId = 0);

// Makes the folder of the project file at the absolute path, with every
// missing folder above it, so that a new project there can be saved; the
// system's reason when it cannot be made, otherwise empty.
std::string MakeProjectFolder(const std::string& path);
