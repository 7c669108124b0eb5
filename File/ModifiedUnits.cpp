// The registry's flags and marks live in one map from unit root id, held until
// Clear; unit roots are found afresh each time by following FID through the
// element table.
#include "File/ModifiedUnits.h"

#include "MemDB/ModelChanges.h"
#include "MemDB/db.h"
#include "MemDB/dbCursor.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// The defaults of first 1 and last 0 are empty ranges, so LoadedElement and LoadedSymbol are false
// until SetLoadedIds. An entry made only by SetReadOnly, SetIncomplete or SetLoadedIds has flagged
// false and reads as clean.
struct UnitEntry {
    int flag = ModifiedUnits::UnitClean;
    bool flagged = false;
    bool readOnly = false;
    bool incomplete = false;
    int firstElement = 1, lastElement = 0; // the IDs its file's load made
    int firstSymbol = 1, lastSymbol = 0;
};

std::unordered_map<int, UnitEntry> theModifiedUnits;

bool HasText(const char* text)
{
    return text && text[0];
}

} // namespace

namespace ModifiedUnits {

// Walks up through FID until it reaches an element with a non-empty File. For example, 7 → 3 → 1,
// where 1 has a file, gives 1. A missing row or a loop back to a visited id gives -1.
int FindUnitRoot(int elementId)
{
    std::unordered_set<int> visited;
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    for (int id = elementId; visited.insert(id).second;) {
        if (c.SelectByKey("ID", id) <= 0)
            return -1;
        if (HasText(c->File))
            return c->ID;
        id = c->FID;
    }
    return -1;
}

int Mark(int elementId, int flag)
{
    const int root = FindUnitRoot(elementId);
    if (root < 0)
        return -1;
    // operator[] creates the entry when the root has none yet.
    UnitEntry& entry = theModifiedUnits[root];
    entry.flag = flag;
    entry.flagged = true;
    return root;
}

void MarkEach(const std::set<int>& elementIds, int flag)
{
    // Shared across the whole set: every id on a walked path gets its result. A later element that
    // reaches a known id stops there, and ids whose chain broke are stored as -1.
    std::unordered_map<int, int> rootOf; // -1: no unit
    std::vector<int> path;
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    for (const int elementId : elementIds) {
        path.clear();
        std::unordered_set<int> visited;
        int root = -1;
        for (int id = elementId; visited.insert(id).second;) {
            if (const auto known = rootOf.find(id); known != rootOf.end()) {
                root = known->second;
                break;
            }
            if (c.SelectByKey("ID", id) <= 0)
                break;
            path.push_back(id);
            if (HasText(c->File)) {
                root = c->ID;
                break;
            }
            id = c->FID;
        }
        for (const int id : path)
            rootOf[id] = root;
        if (root > 0) {
            UnitEntry& entry = theModifiedUnits[root];
            entry.flag = flag;
            entry.flagged = true;
        }
    }
}

int IsModified(int rootId)
{
    // Any flagged, non-clean entry whose root still has a file makes the answer UnitModified.
    if (rootId < 0) {
        // A root deleted since, or no longer a unit, keeps its flag for an
        // Undo that brings it back, but meanwhile leaves nothing to write.
        std::string file;
        for (const auto& unit : theModifiedUnits)
            if (unit.second.flagged && unit.second.flag && GetUnitFile(unit.first, file))
                return UnitModified;
        return UnitClean;
    }
    const auto it = theModifiedUnits.find(rootId);
    return it != theModifiedUnits.end() && it->second.flagged ? it->second.flag : UnitClean;
}

void SetUnitFile(int elementId, const char* path)
{
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    if (c.SelectByKey("ID", elementId) <= 0)
        return;
    const std::string newFile = path ? path : "";
    // Setting the file an element already has changes nothing and notes no change.
    if (newFile == (c->File ? c->File : ""))
        return;
    ModelT row = *c.GetRecord();
    if (newFile.empty()) {
        // An empty path removes the whole entry, including its read-only mark and load ranges.
        theModifiedUnits.erase(elementId);
    } else {
        UnitEntry& entry = theModifiedUnits[elementId];
        entry.flag = UnitModified;
        entry.flagged = true;
    }
    row.File = newFile.c_str();
    // Noted before the update, while the cursor's record still holds the old values.
    ModelChanges::Note(&ModelT::TableInfo, c.GetRecord(), &row);
    theModelDb.UpdateRecord(c.GetCurrentOid(), &ModelT::TableInfo, &row);
    // After the update, the walk from the parent starts above this element and marks the unit that
    // holds it.
    Mark(row.FID, UnitModified);
}

void Clear()
{
    theModifiedUnits.clear();
}

BOOL GetUnitFile(int elementId, std::string& file)
{
    file.clear();
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    if (c.SelectByKey("ID", elementId) <= 0 || !HasText(c->File))
        return FALSE;
    file = c->File;
    return TRUE;
}

std::vector<int> FlaggedRoots()
{
    std::vector<int> roots;
    for (const auto& unit : theModifiedUnits)
        if (unit.second.flagged)
            roots.push_back(unit.first);
    return roots;
}

void SetReadOnly(int rootId)
{
    theModifiedUnits[rootId].readOnly = true;
}

BOOL IsReadOnly(int rootId)
{
    const auto it = theModifiedUnits.find(rootId);
    return it != theModifiedUnits.end() && it->second.readOnly;
}

void SetIncomplete(int rootId)
{
    theModifiedUnits[rootId].incomplete = true;
}

BOOL IsIncomplete(int rootId)
{
    const auto it = theModifiedUnits.find(rootId);
    return it != theModifiedUnits.end() && it->second.incomplete;
}

// Ranges are inclusive. For example, first 100 and last 250 make LoadedElement true for 100
// through 250.
void SetLoadedIds(int rootId, int firstElementId, int lastElementId, int firstSymbolId, int lastSymbolId)
{
    UnitEntry& entry = theModifiedUnits[rootId];
    entry.firstElement = firstElementId;
    entry.lastElement = lastElementId;
    entry.firstSymbol = firstSymbolId;
    entry.lastSymbol = lastSymbolId;
}

BOOL LoadedElement(int rootId, int elementId)
{
    const auto it = theModifiedUnits.find(rootId);
    return it != theModifiedUnits.end() && elementId >= it->second.firstElement && elementId <= it->second.lastElement;
}

BOOL LoadedSymbol(int rootId, int symbolId)
{
    const auto it = theModifiedUnits.find(rootId);
    return it != theModifiedUnits.end() && symbolId >= it->second.firstSymbol && symbolId <= it->second.lastSymbol;
}

// Checks the element itself and then each ancestor for an incomplete mark. It stops with FALSE at
// an id of 0 or below, a missing row, or a loop. The step reads c->FID only after a row was
// selected.
BOOL WithinIncomplete(int elementId)
{
    std::unordered_set<int> visited;
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    for (int id = elementId; id > 0 && visited.insert(id).second; id = c->FID) {
        if (IsIncomplete(id))
            return TRUE;
        if (c.SelectByKey("ID", id) <= 0)
            return FALSE;
    }
    return FALSE;
}

} // namespace ModifiedUnits
