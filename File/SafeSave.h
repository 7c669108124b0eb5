// An XML file replaced whole or not at all, through the program's one atomic
// save (Platform/AtomicSave.h), with the system's reason when it fails.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CXmlFile;

// Writes path through the writer's body; an empty text on success, else the
// system's reason. writtenHash, when given, gets the hash (HashBytes) of the
// bytes written.
std::string SaveXmlFile(const std::string& path, const std::function<void(CXmlFile&)>& body,
                        uint64_t* writtenHash = nullptr);
