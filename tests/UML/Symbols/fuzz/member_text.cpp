// The three typed-text parsers on any bytes: the first byte picks an
// attribute line, an operation line or a class name with template parameters,
// the rest is the text committed into it. Whatever it holds, the parse and the
// rebuild of the line from the model finish, and the stored codes stay in
// their ranges.
#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "Pub/GuidText.h"
#include "Pub/ModuleDir.h"
#include "Pub/TextHelpers.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Model/SymbolRows.h"
#include "UML/Symbols/SymbolClasses.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// The first input byte modulo 3 picks one of these, so bytes 0x00 and 0x03 both pick "Attribute".
// Each name is also looked up as a metaclass key by Prototype.
const char* const kKeys[] = {"Attribute", "Operation", "Class"};

// The metaclasses the three lines need, in a program folder of the process's own.
bool Prepare()
{
    // This is static because the atexit cleanup is a lambda without captures, and it must still
    // find the folder after Prepare returns.
    static std::string folder;
    char name[64];
    // The process id in the name gives each fuzzing process its own folder.
    std::snprintf(name, sizeof name, "vexal-member-text-%d/", static_cast<int>(getpid()));
    folder = (std::filesystem::temp_directory_path() / name).string();
    std::filesystem::create_directories(folder + "cfg");
    // The file is written before LoadMetaModel runs at the end of Prepare. It holds every key
    // Prototype is asked for below.
    std::ofstream(folder + "cfg/meta.xml", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<metamodel>\r\n"
           "<Package><Class/><Classdiagram/></Package><Classdiagram><Page/></Classdiagram><Class><Attribute/><Operation/><Parameter/></Class>\r\n"
           "<Operation><Parameter/></Operation><Attribute/><Parameter/>\r\n</metamodel>\r\n";
    SafeStrCopy(theModuleDir, folder.c_str(), ModuleDirSize);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    // The calls run in order and stop at the first failure. If any of them fails, the fuzzer
    // aborts on its first input.
    return MakeGuidText(theDbName, DbNameSize, FALSE) && MemDbOpen() && RegisterUmlSymbolClasses() && LoadMetaModel();
}

// Aborting rather than returning makes the fuzzer report the current input as a crash.
void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "member text: %s\n", what);
        std::abort();
    }
}

std::string Guid()
{
    // One byte more than the GUID text, for the terminating NUL.
    char guid[GuidTextLength + 1];
    Check(MakeGuidText(guid, sizeof guid, TRUE), "no GUID");
    return guid;
}

// A failed lookup aborts, so callers never go on without a prototype.
CSymbol* Prototype(const char* key)
{
    CSymbol* prototype = nullptr;
    Check(FindMetaclass(key, prototype), "no prototype");
    return prototype;
}

// Finds the extension row keyed by the element id and passes it to check. A missing row aborts.
template <class Ext>
void CheckExtension(int id, void (*check)(const Ext&))
{
    dbTypedCursor<Ext> c(&Ext::TableInfo);
    Check(c.SelectByKey("ID", id) > 0, "extension row lost");
    check(*c.GetRecord());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The static initializer runs Prepare once per process, and later inputs reuse the open
    // database.
    static const bool ready = Prepare();
    if (!ready)
        std::abort();
    // An empty input has no selector byte.
    if (size == 0)
        return 0;
    const char* key = kKeys[data[0] % 3];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // An embedded NUL cuts the text, so bytes 01 'a' 'b' 00 'c' give an Operation the text "ab".
    const std::string typed = text.c_str();  // the editor commits up to the first NUL

    const int package = Prototype("Package")->CreateElement(0, "Model", Guid().c_str(), nullptr);
    const std::string classGuid = Guid();
    const int cls = Prototype("Class")->CreateElement(package, "Integer", classGuid.c_str(), nullptr);
    std::string guid = classGuid;
    // For Class the element is the class itself. For the other two it is a member created under
    // the class.
    int element = cls;
    if (std::string(key) != "Class") {
        guid = Guid();
        element = Prototype(key)->CreateElement(cls, "member", guid.c_str(), nullptr);
    }
    const int diagram = Prototype("Classdiagram")->CreateElement(package, "Diagram", Guid().c_str(), nullptr);
    // The page id is stored as text in the symbol's PID field.
    const std::string page = std::to_string(Prototype("Page")->CreateElement(diagram, "Page", Guid().c_str(), nullptr));
    // The typed text goes in as though the editor had committed it, and the GUID ties the symbol
    // to the element.
    const int symbol =
        Prototype(key)->InsertSymbolFields({"GUID", guid.c_str(), "Text", typed.c_str(), "PID", page.c_str()});
    SymbolT row;
    Check(FetchSymbolById(symbol, row), "symbol lost");
    // Only a successful rename leads to the rebuild of the line from the model. The extension
    // checks below run either way.
    const bool renamed = Prototype(key)->RenameElement(row);
    ModelT stored;
    if (renamed) {
        Check(FetchElementById(element, stored), "element lost");
        Check(stored.Visibility >= 0 && stored.Visibility <= 3, "visibility out of range");
        oid_t oid = 0;
        // The symbol is fetched again to get the oid SyncFromElement needs. If the row is gone,
        // the rebuild is skipped.
        if (FetchSymbolById(symbol, row, &oid))
            Prototype(key)->SyncFromElement(stored, row, oid);
    }
    if (std::string(key) == "Attribute")
        CheckExtension<ModelAttribute>(element, [](const ModelAttribute& a) {
            Check(a.Associationkind >= 0 && a.Associationkind <= 3, "association kind out of range");
            Check(a.Static == 0 || a.Static == 1, "static out of range");
        });
    if (std::string(key) == "Operation")
        CheckExtension<ModelOperation>(element, [](const ModelOperation& o) {
            Check(o.Virtuality >= 0 && o.Virtuality <= 3, "virtuality out of range");
            Check(o.Abstract == 0 || o.Abstract == 1, "abstract out of range");
            Check(o.Static == 0 || o.Static == 1, "static out of range");
        });
    // Clearing the model makes each input start empty, so rows from one input never meet the next.
    MemDbClearModel();
    return 0;
}
