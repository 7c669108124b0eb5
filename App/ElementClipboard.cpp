// The copy walks each subtree once (a loop of owners ends); the paste reads
// the block into a plan, checks it whole, then inserts the plan's rows
// through the undoable wrapper, owners before what they own.
#include "App/ElementClipboard.h"

#include "App/ShellServices.h"
#include "File/ModifiedUnits.h"
#include "File/ProjectStore.h"
#include "MemDB/UndoLog.h"
#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "Pub/GuidText.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Model/SymbolRows.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

// The tables of a block, indexed by the kind byte of a record. The extension
// tables in between are keyed by the element's ID, their first field.
enum Kind { ElementRow = 0, FirstExtension = 1, LastExtension = 6, SymbolRow, StereotypeLink, StereotypeValue, KindCount };
dbTableInfo* const kTables[KindCount] = {
    &ModelT::TableInfo,         &ModelPage::TableInfo,      &ModelClass::TableInfo,
    &ModelOperation::TableInfo, &ModelAttribute::TableInfo, &ModelParameter::TableInfo,
    &ModelUsecase::TableInfo,   &SymbolT::TableInfo,        &StereotypeObj::TableInfo,
    &StereotypeT::TableInfo,
};
static_assert(offsetof(ModelPage, ID) == 0 && offsetof(ModelClass, ID) == 0 && offsetof(ModelOperation, ID) == 0 &&
                  offsetof(ModelAttribute, ID) == 0 && offsetof(ModelParameter, ID) == 0 &&
                  offsetof(ModelUsecase, ID) == 0,
              "an extension row begins with the element's ID");

// Storage for one record of the kind's table, aligned for any field.
std::vector<std::max_align_t> RecordStorage(int kind)
{
    return std::vector<std::max_align_t>((kTables[kind]->appSize + sizeof(std::max_align_t) - 1) /
                                         sizeof(std::max_align_t));
}

int KindOf(dbTableInfo* table)
{
    for (int kind = 0; kind < KindCount; ++kind)
        if (kTables[kind] == table)
            return kind;
    return -1;
}

// ---- copy

class BlockWriter {
public:
    BlockWriter() : bytes(theDbName, theDbName + DbNameSize) {}

    void Put(int kind, const void* record)
    {
        dbTableInfo* table = kTables[kind];
        const size_t at = bytes.size() + 1;
        bytes.push_back(char(kind));
        bytes.resize(at + MemDbImageSize(table, record));
        MemDbFlatten(table, record, bytes.data() + at);
    }
    // Every row of the table whose key field holds value.
    void PutRows(int kind, const char* key, int value)
    {
        std::vector<std::max_align_t> record = RecordStorage(kind);
        dbRecordCursor c(kTables[kind], dbCursorViewOnly, record.data());
        if (c.SelectByKey(key, value) > 0)
            do
                Put(kind, record.data());
            while (c.Next());
    }
    void PutStereotypeRows(int owner)
    {
        PutRows(StereotypeLink, "OID", owner);
        PutRows(StereotypeValue, "OID", owner);
    }
    void PutTree(int elementId)
    {
        ModelT element;
        CSymbol* prototype = nullptr;
        if (!seen.insert(elementId).second || !FetchElementById(elementId, element) ||
            !FindMetaclass(element.Type, prototype))
            return;
        Put(ElementRow, &element);
        for (dbTableInfo* table : {prototype->GetExtensionTable(), prototype->GetSecondExtensionTable()}) {
            const int kind = KindOf(table);
            if (kind >= FirstExtension && kind <= LastExtension)
                PutRows(kind, "ID", elementId);
        }
        PutStereotypeRows(elementId);
        if (prototype->GetMmc() == MMC_PAGE) {
            std::vector<SymbolT> symbols;
            dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
            if (c.SelectByKey("PID", elementId) > 0)
                do {
                    Put(SymbolRow, c.GetRecord());
                    symbols.push_back(*c.GetRecord());
                } while (c.Next());
            for (const SymbolT& symbol : symbols)
                PutStereotypeRows(-symbol.ID);
        }
        for (int child : ChildElementIds(elementId))
            PutTree(child);
    }

    std::vector<char> bytes;
    std::unordered_set<int> seen;
};

CSymbol* CopyablePrototype(int elementId, ModelT& element)
{
    CSymbol* prototype = nullptr;
    if (!FetchElementById(elementId, element) || (element.ItemState & ITEM_FIXED) ||
        !FindMetaclass(element.Type, prototype))
        return nullptr;
    return prototype;
}

// Whether an owner of the element, not the element itself, is in the set.
bool OwnedByOneOf(const ModelT& element, const std::unordered_set<int>& owners)
{
    std::unordered_set<int> visited{element.ID};
    for (int id = element.FID; id > 0 && visited.insert(id).second;) {
        if (owners.count(id))
            return true;
        ModelT owner;
        if (!FetchElementById(id, owner))
            return false;
        id = owner.FID;
    }
    return false;
}

// ---- paste

// A row of an extension table, in storage aligned for any of them.
struct ExtensionRow {
    int kind;
    std::vector<std::max_align_t> data;
    int32_t Id() const
    {
        int32_t id = 0;
        std::memcpy(&id, data.data(), sizeof id);
        return id;
    }
};

struct PastedElement {
    ModelT row;
    CSymbol* prototype;
    int owner;  // index of the owning element in the plan, -1 for the target
};

// A block read whole; texts point into the block or into the plan's texts.
struct PastePlan {
    std::vector<PastedElement> elements;
    std::vector<ExtensionRow> extensions;
    std::vector<SymbolT> symbols;
    std::vector<StereotypeObj> links;
    std::vector<StereotypeT> values;
    std::unordered_map<int, size_t> elementAt, symbolAt;  // old number -> index
    std::unordered_map<std::string, const char*> guids, sguids;  // old -> new
    std::unordered_map<int, int> newElementIds, newSymbolIds;  // old -> new
    std::deque<std::string> texts;

    // The copy's text for a reference: the new GUID of a row of the block, or
    // the reference itself.
    static const char* Follow(const std::unordered_map<std::string, const char*>& map, const char* old)
    {
        const auto it = old && *old ? map.find(old) : map.end();
        return it == map.end() ? old : it->second;
    }
    int NewOwnerNumber(int old) const
    {
        const auto& ids = old < 0 ? newSymbolIds : newElementIds;
        const auto it = ids.find(old < 0 ? -old : old);
        return it == ids.end() ? 0 : (old < 0 ? -it->second : it->second);
    }
    const char* NewGuid(BOOL element)
    {
        char guid[GuidTextLength + 1] = "";
        MakeGuidText(guid, sizeof guid, element);
        texts.emplace_back(guid);
        return texts.back().c_str();
    }
};

// Reads the records; false at the first one that is not whole, of no known
// table, or a number twice.
bool ReadRecords(const char* bytes, size_t size, PastePlan& plan)
{
    std::unordered_set<long long> extended;  // kind << 32 | element index
    for (size_t at = DbNameSize; at < size;) {
        const int kind = static_cast<unsigned char>(bytes[at++]);
        if (kind >= KindCount)
            return false;
        size_t used = 0;
        if (kind == ElementRow) {
            PastedElement element{};
            used = MemDbReadImage(kTables[kind], bytes + at, size - at, &element.row);
            const auto owner = plan.elementAt.find(element.row.FID);
            element.owner = owner == plan.elementAt.end() ? -1 : int(owner->second);
            if (!used || !FindMetaclass(element.row.Type, element.prototype) ||
                element.prototype->GetMmc() == MMC_NONE ||
                !plan.elementAt.emplace(element.row.ID, plan.elements.size()).second)
                return false;
            plan.elements.push_back(element);
        } else if (kind <= LastExtension) {
            ExtensionRow row{kind, RecordStorage(kind)};
            used = MemDbReadImage(kTables[kind], bytes + at, size - at, row.data.data());
            const auto element = plan.elementAt.find(row.Id());
            if (!used || element == plan.elementAt.end())
                return false;
            CSymbol* prototype = plan.elements[element->second].prototype;
            if ((prototype->GetExtensionTable() != kTables[kind] &&
                 prototype->GetSecondExtensionTable() != kTables[kind]) ||
                !extended.insert((static_cast<long long>(kind) << 32) | static_cast<long long>(element->second)).second)
                return false;
            plan.extensions.push_back(std::move(row));
        } else if (kind == SymbolRow) {
            SymbolT symbol;
            CSymbol* prototype = nullptr;
            used = MemDbReadImage(kTables[kind], bytes + at, size - at, &symbol);
            if (!used || !FindMetaclass(symbol.Type, prototype) ||
                !plan.symbolAt.emplace(symbol.ID, plan.symbols.size()).second)
                return false;
            plan.symbols.push_back(symbol);
        } else if (kind == StereotypeLink) {
            plan.links.emplace_back();
            used = MemDbReadImage(kTables[kind], bytes + at, size - at, &plan.links.back());
        } else {
            plan.values.emplace_back();
            used = MemDbReadImage(kTables[kind], bytes + at, size - at, &plan.values.back());
        }
        if (!used)
            return false;
        at += used;
    }
    return true;
}

// Whether every symbol lies on a page of the block, inside nothing or a
// symbol of its page with no loop of enclosing symbols, and every stereotype
// row belongs to a row of the block.
bool RowsBelong(const PastePlan& plan)
{
    for (const SymbolT& symbol : plan.symbols) {
        const auto page = plan.elementAt.find(symbol.PID);
        if (page == plan.elementAt.end() || plan.elements[page->second].prototype->GetMmc() != MMC_PAGE)
            return false;
        std::unordered_set<int> visited{symbol.ID};
        for (int enclosing = symbol.FID; enclosing != 0;) {
            const auto at = plan.symbolAt.find(enclosing);
            if (at == plan.symbolAt.end() || plan.symbols[at->second].PID != symbol.PID ||
                !visited.insert(enclosing).second)
                return false;
            enclosing = plan.symbols[at->second].FID;
        }
    }
    auto owned = [&plan](int owner) {
        return owner > 0 ? plan.elementAt.count(owner) > 0 : owner < 0 && owner > INT32_MIN && plan.symbolAt.count(-owner) > 0;
    };
    for (const StereotypeObj& link : plan.links)
        if (!owned(link.OID))
            return false;
    for (const StereotypeT& value : plan.values)
        if (!owned(value.OID))
            return false;
    return true;
}

// The first element that its new owner may not own; null when every one may.
const PastedElement* Unowned(const PastePlan& plan, const ModelT& target)
{
    for (const PastedElement& element : plan.elements) {
        const char* ownerType = element.owner < 0 ? target.Type : plan.elements[size_t(element.owner)].row.Type;
        if (!RuleAllows(ownerType, element.prototype->GetModelName()))
            return &element;
    }
    return nullptr;
}

std::string Quoted(const char* name) { return "\"" + std::string(name ? name : "") + "\""; }

// Inserts the plan's rows with new numbers and identifiers under the
// target; the number of elements inserted.
int InsertPlan(PastePlan& plan, int targetId)
{
    // Every copy gets an identifier of its own; a reference to one the
    // block repeats follows the first row that has it.
    std::vector<const char*> newGuids, newSguids;
    for (const PastedElement& element : plan.elements) {
        plan.newElementIds[element.row.ID] = ++theNextElementId;
        newGuids.push_back(plan.NewGuid(TRUE));
        if (element.row.GUID && *element.row.GUID)
            plan.guids.emplace(element.row.GUID, newGuids.back());
    }
    for (const SymbolT& symbol : plan.symbols) {
        plan.newSymbolIds[symbol.ID] = ++theNextSymbolId;
        newSguids.push_back(plan.NewGuid(FALSE));
        if (symbol.SGUID && *symbol.SGUID)
            plan.sguids.emplace(symbol.SGUID, newSguids.back());
    }
    int pasted = 0;
    for (size_t i = 0; i < plan.elements.size(); ++i) {
        PastedElement& element = plan.elements[i];
        ModelT& row = element.row;
        row.FID = element.owner < 0 ? targetId : plan.newElementIds[row.FID];
        row.ID = row.SN = plan.newElementIds[row.ID];
        row.GUID = newGuids[i];
        row.Use = PastePlan::Follow(plan.guids, row.Use);
        row.Stereotype = PastePlan::Follow(plan.guids, row.Stereotype);
        row.File = "";
        row.ItemState = static_cast<int16_t>(row.ItemState & ~(ITEM_CHECKED | ITEM_FIXED));
        row.MMC = element.prototype->GetMmc();
        pasted += MemDbInsert(&ModelT::TableInfo, &row) ? 1 : 0;
    }
    for (ExtensionRow& extension : plan.extensions) {
        MemDbSetId(kTables[extension.kind], extension.data.data(), plan.newElementIds[extension.Id()]);
        MemDbInsert(kTables[extension.kind], extension.data.data());
    }
    for (size_t i = 0; i < plan.symbols.size(); ++i) {
        SymbolT& symbol = plan.symbols[i];
        symbol.ID = plan.newSymbolIds[symbol.ID];
        symbol.PID = plan.newElementIds[symbol.PID];
        symbol.FID = symbol.FID ? plan.newSymbolIds[symbol.FID] : 0;
        symbol.SGUID = newSguids[i];
        symbol.SrcID = PastePlan::Follow(plan.sguids, symbol.SrcID);
        symbol.DestID = PastePlan::Follow(plan.sguids, symbol.DestID);
        symbol.GUID = PastePlan::Follow(plan.guids, symbol.GUID);
        symbol.Stereotype = PastePlan::Follow(plan.guids, symbol.Stereotype);
        symbol.ItemState = static_cast<int16_t>(symbol.ItemState & ~(SYMBOL_CHECKED | SYMBOL_READONLY));
        MemDbInsert(&SymbolT::TableInfo, &symbol);
    }
    for (StereotypeObj& link : plan.links) {
        link.OID = plan.NewOwnerNumber(link.OID);
        link.StereotypeGUID = PastePlan::Follow(plan.guids, link.StereotypeGUID);
        MemDbInsert(&StereotypeObj::TableInfo, &link);
    }
    for (StereotypeT& value : plan.values) {
        value.OID = plan.NewOwnerNumber(value.OID);
        value.SSGUID = PastePlan::Follow(plan.guids, value.SSGUID);
        MemDbInsert(&StereotypeT::TableInfo, &value);
    }
    return pasted;
}

} // namespace

std::vector<char> MakeElementBlock(const std::vector<int>& elementIds)
{
    std::unordered_set<int> copied;
    std::vector<int> roots;
    for (int id : elementIds) {
        ModelT element;
        if (CopyablePrototype(id, element) && copied.insert(id).second)
            roots.push_back(id);
    }
    BlockWriter writer;
    for (int id : roots) {
        ModelT element;
        if (FetchElementById(id, element) && !OwnedByOneOf(element, copied))
            writer.PutTree(id);
    }
    return writer.bytes;
}

int PasteElementBlock(const void* block, size_t size, int targetId)
{
    const auto* bytes = static_cast<const char*>(block);
    ModelT target;
    if (!bytes || size <= size_t(DbNameSize) || std::memcmp(bytes, theDbName, DbNameSize) != 0 ||
        !FetchElementById(targetId, target))
        return 0;
    const std::string refusal = "Cannot paste into " + Quoted(target.Name) + ": ";
    if (ModifiedUnits::WithinIncomplete(targetId)) {
        OutputMessage(refusal + "its unit did not load whole");
        return 0;
    }
    if ((target.ItemState & ITEM_FIXED) && targetId != theModelRootId) {
        OutputMessage(refusal + "it is read-only");
        return 0;
    }
    PastePlan plan;
    if (!ReadRecords(bytes, size, plan) || !RowsBelong(plan)) {
        OutputMessage(refusal + "the clipboard holds no whole model elements");
        return 0;
    }
    if (const PastedElement* element = Unowned(plan, target)) {
        const char* owner = element->owner < 0 ? target.Type : plan.elements[size_t(element->owner)].row.Type;
        OutputMessage(refusal + std::string(owner ? owner : "") + " may not own " +
                      std::string(element->row.Type ? element->row.Type : "") + " " + Quoted(element->row.Name));
        return 0;
    }
    UndoLog::NewGroup();
    const int pasted = InsertPlan(plan, targetId);
    if (pasted)
        ModifiedUnits::Mark(targetId, ModifiedUnits::UnitModified);
    return pasted;
}
