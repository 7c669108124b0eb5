// Feeds arbitrary bytes to the unit loader as a unit nested in a model unit.
// No input may crash it, leave a row outside the tree, disturb the rows
// loaded before it, or get the nested unit written over its file.
#include "FuzzProject.h"

#include "File/ModifiedUnits.h"
#include "MemDB/dbCursor.h"
#include "MemDB/dbQueryText.h"

#include <cstdint>
#include <vector>

namespace {

// The rows numbered up to lastId, and whether "After" stands below the Model root.
std::vector<std::string> RowsUpTo(int lastId)
{
    std::vector<std::string> rows;
    bool after = false;
    dbQueryText q;
    q.Append(dbFragText, "ID>0 order by ID");
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    if (c.Select(q, dbCursorViewOnly) > 0)
        do {
            if (c->ID != theProjectRootId && ModifiedUnits::FindUnitRoot(c->ID) <= 0)
                std::abort();
            after = after || (c->FID == theModelRootId && c->Name && std::string(c->Name) == "After");
            if (c->ID <= lastId)
                rows.push_back(std::to_string(c->FID) + " " + (c->Name ? c->Name : "") + " " +
                               (c->File ? c->File : ""));
        } while (c.Next());
    if (!after)
        rows.clear();
    return rows;
}

std::string Folder()
{
    const std::string dir = FuzzProgramFolder("<Syspackage/><Package><Package/><Class/><Classdiagram/></Package>"
                                              "<Class/><Classdiagram><Page/></Classdiagram><Page/>");
    FuzzWrite(dir + "Demo.fup", std::string(kFuzzHeader) + "<Project><Model file=\"Demo.uml\"/></Project>\r\n");
    FuzzWrite(dir + "Demo.uml", std::string(kFuzzHeader) +
                                    "<uml version=\"UML2.0\"><Class Name=\"Before\"/><Package Name=\"F\" File=\"f.uml\"/>"
                                    "<Class Name=\"After\"/></uml>\r\n");
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string dir = Folder();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    FuzzWrite(dir + "f.uml", bytes);
    if (!ProjectStore::Open((dir + "Demo.fup").c_str()))
        std::abort();
    // The roots, Object, Before and F; After follows the nested unit's rows.
    static const std::vector<std::string> expected = {"0 Demo Demo.fup", "1 Model Demo.uml", "1 Library ",
                                                      "1 Predefined ",   "4 Object ",        "2 Before ",
                                                      "2 F f.uml"};
    if (RowsUpTo(7) != expected)
        std::abort();
    const int f = 7;
    ModifiedUnits::Mark(f, 1);
    ProjectStore::Save(-1, nullptr);
    if (ModifiedUnits::IsIncomplete(f) && FuzzRead(dir + "f.uml") != bytes)
        std::abort();
    ProjectStore::Close();
    return 0;
}
