// What the project fuzz targets share: a program folder of their own with
// the metamodel and the predefined unit, the database opened, the store
// hooked in, and the folder removed at exit.
#pragma once

#include "File/ProjectStore.h"
#include "MemDB/db.h"
#include "Pub/GuidText.h"
#include "Pub/ModuleDir.h"
#include "Pub/TextHelpers.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Symbols/SymbolClasses.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

inline const char kFuzzHeader[] = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

inline void FuzzWrite(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string FuzzRead(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The folder, ending in "/", with the metamodel's elements (the children of
// <metamodel>) in cfg/meta.xml.
inline std::string FuzzProgramFolder(const std::string& metaclasses)
{
    MakeGuidText(theDbName, DbNameSize, FALSE);
    if (!MemDbOpen())
        std::abort();
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("vexal-fuzz-" + std::string(theDbName))).string() + "/";
    std::filesystem::create_directories(dir + "cfg");
    FuzzWrite(dir + "cfg/meta.xml",
              std::string(kFuzzHeader) + "<metamodel version=\"1\">" + metaclasses + "</metamodel>\r\n");
    FuzzWrite(dir + "cfg/predefined.uml",
              std::string(kFuzzHeader) + "<uml version=\"UML2.0\"><Class Name=\"Object\"/></uml>\r\n");
    SafeStrCopy(theModuleDir, dir.c_str(), ModuleDirSize);
    if (!RegisterUmlSymbolClasses() || !LoadMetaModel())
        std::abort();
    ProjectStore::InstallHooks();
    static std::string made;
    made = dir;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(made, ignored);
    });
    return dir;
}
