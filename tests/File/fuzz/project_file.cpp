// Feeds arbitrary bytes to the project store as a project file. No input
// may crash or hang it; a file refused as a project leaves no project open,
// and whatever opens, the save that follows writes no unit file over the
// units it names: they are clean after the load.
#include "FuzzProject.h"

#include <cstdint>

namespace {

const std::string kUnit = std::string(kFuzzHeader) + "<uml version=\"UML2.0\"><Class Name=\"Kept\"/>"
                                                      "<Package Name=\"S\" File=\"sub\"/></uml>\r\n";

// The program folder is the project folder too; it holds the unit Demo.uml,
// which nests a unit whose path is a folder, sub/.
std::string Folder()
{
    const std::string dir = FuzzProgramFolder("<Syspackage/><Package><Package/><Class/></Package><Class/>");
    std::filesystem::create_directories(dir + "sub");
    FuzzWrite(dir + "Demo.uml", kUnit);
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string dir = Folder();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    FuzzWrite(dir + "Demo.fup", bytes);
    if (!ProjectStore::Open((dir + "Demo.fup").c_str())) {
        if (!ProjectStore::IsClosed())
            std::abort();
        return 0;
    }
    ProjectStore::Save(-1, nullptr);
    if (FuzzRead(dir + "Demo.uml") != kUnit || !std::filesystem::is_directory(dir + "sub"))
        std::abort();
    ProjectStore::Close();
    return 0;
}
