// An XML file replaced whole or not at all, through the program's one atomic
// save (Platform/AtomicSave.h), with the system's reason when it fails; or
// several, prepared one by one into a set that replaces them all or none.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CAtomicFileSet;
class CXmlFile;

// Writes path through the writer's body; an empty text on success, else the
// system's reason. writtenHash, when given, gets the hash (HashBytes) of the
// bytes written.
std::string SaveXmlFile(const std::string& path, const std::function<void(CXmlFile&)>& body,
                        uint64_t* writtenHash = nullptr);
// As SaveXmlFile up to the replacing: the file is prepared in the set, whose
// Commit puts it in place.
std::string PrepareXmlFile(CAtomicFileSet& set, const std::string& path, const std::function<void(CXmlFile&)>& body,
                           uint64_t* writtenHash = nullptr);
// The reason reported is the checked open's for a name that is no regular
// file or nothing, else that of the first write that failed (errno), or EIO
// when the failure left none.
