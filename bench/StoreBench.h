// The setting of the project store benchmarks: the model database open and a
// program folder of their own in the temporary folder, whose metamodel knows
// the tags given and whose predefined unit is empty. The folder goes with
// the benchmark.
#pragma once

#include "File/ProjectStore.h"
#include "MemDB/db.h"
#include "Pub/GuidText.h"
#include "Pub/ModuleDir.h"
#include "Pub/TextHelpers.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Symbols/SymbolClasses.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace StoreBench {

inline const char kHeader[] = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

inline void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class Setting {
public:
    // metaTags: the metamodel's element tags, "<Package/><Class/>" and so on.
    explicit Setting(const std::string& metaTags)
    {
        MakeGuidText(theDbName, DbNameSize, FALSE);
        if (!MemDbOpen())
            return;
        home = (std::filesystem::temp_directory_path() / ("vexal-bench-" + std::string(theDbName))).string() + "/";
        std::filesystem::create_directories(home + "cfg");
        Write(home + "cfg/meta.xml",
              std::string(kHeader) + "<metamodel version=\"1\"><Syspackage/>" + metaTags + "</metamodel>\r\n");
        Write(home + "cfg/predefined.uml", std::string(kHeader) + "<uml version=\"UML2.0\"/>\r\n");
        SafeStrCopy(theModuleDir, home.c_str(), ModuleDirSize);
        ready = RegisterUmlSymbolClasses() && LoadMetaModel();
        ProjectStore::InstallHooks();
    }
    ~Setting()
    {
        MemDbClose();
        std::error_code ignored;
        if (!home.empty())
            std::filesystem::remove_all(home, ignored);
    }
    Setting(const Setting&) = delete;
    Setting& operator=(const Setting&) = delete;

    bool ready = false;
    std::string home; // the program folder, ending in "/"
};

} // namespace StoreBench
