// The copy walks each subtree once (a loop of owners ends) and reads its
// block back as a paste would; the paste reads the block into a plan, checks
// it whole, then inserts the plan's rows through the undoable wrapper,
// owners before what they own.
#include "App/ElementClipboard.h"

#include "App/ShellServices.h"
#include "File/ModifiedUnits.h"
#include "File/ProjectStore.h"
#include "MemDB/UndoLog.h"
#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "MemDB/dbFieldInfo.h"
#include "MemDB/dbTableInfo.h"
#include "Pub/GuidText.h"
#include "UML/Model/ModelConsistency.h"
#include "UML/Model/SiblingOrder.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolPlacement.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Model/SymbolRows.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <set>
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
    // Owners before what they own, in the order of the browser; the loader
    // takes nesting of any depth, so the walk keeps its own stack.
    void PutTree(int rootId)
    {
        std::vector<int> open{rootId};
        while (!open.empty()) {
            const int elementId = open.back();
            open.pop_back();
            if (!PutElement(elementId))
                continue;
            const std::vector<int> children = ChildElementIds(elementId);
            open.insert(open.end(), children.rbegin(), children.rend());
        }
    }
    // The element's own rows; false when it was put before or is no element.
    bool PutElement(int elementId)
    {
        ModelT element;
        CSymbol* prototype = nullptr;
        if (!seen.insert(elementId).second || !FetchElementById(elementId, element) ||
            !FindMetaclass(element.Type, prototype))
            return false;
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
        return true;
    }

    std::vector<char> bytes;
    std::unordered_set<int> seen;
};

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

std::string Text(const char* text) { return text ? text : ""; }
std::string Quoted(const char* name) { return "\"" + std::string(name ? name : "") + "\""; }

bool HasText(const char* text) { return text && *text; }

// A symbol the paste would place where its page may not hold it, with the
// Type of what it would lie in and of the element it shows (empty: none known).
struct Misplaced {
    const SymbolT* symbol = nullptr;
    std::string in, shown;
};

// The first symbol that breaks the rule of what a page holds (see
// UML/Model/SymbolPlacement.h): at a page's top, one the page's diagram does
// not draw, of the element it shows (a row of the block, else of the model);
// inside a symbol, one of a Type that names no symbol. A page of the block
// whose owner is not in it lies under an element of targetType, or, when
// that is null, under its owner in the model: where it was copied from.
Misplaced MisplacedSymbol(const PastePlan& plan, const char* targetType)
{
    std::unordered_map<std::string, const char*> typeOfGuid;
    for (const PastedElement& element : plan.elements)
        if (element.row.GUID && *element.row.GUID)
            typeOfGuid.emplace(element.row.GUID, element.row.Type);
    for (const SymbolT& symbol : plan.symbols) {
        if (symbol.FID != 0) {
            if (!SymbolKindOf(symbol.Type))
                return {&symbol, Text(plan.symbols[plan.symbolAt.at(symbol.FID)].Type), ""};
            continue;
        }
        const PastedElement& page = plan.elements[plan.elementAt.at(symbol.PID)];
        ModelT owner;
        const char* diagram = page.owner >= 0 ? plan.elements[size_t(page.owner)].row.Type
                              : targetType                        ? targetType
                              : FetchElementById(page.row.FID, owner) ? owner.Type
                                                                    : nullptr;
        ModelT element;
        const char* shown = nullptr;
        if (symbol.GUID && *symbol.GUID) {
            const auto inBlock = typeOfGuid.find(symbol.GUID);
            if (inBlock != typeOfGuid.end())
                shown = inBlock->second;
            else if (FetchElementByGuid(symbol.GUID, element))
                shown = element.Type;
        }
        if (!SymbolMayLieIn(diagram, shown, symbol.Type))
            return {&symbol, Text(diagram), Text(shown)};
    }
    return {};
}

// Why the block of the subtrees would not paste back whole where it was
// copied from; empty when it would. PutTree leaves out an element of no
// metaclass with what it owns.
std::string Unpastable(const std::vector<int>& roots, const std::vector<char>& block)
{
    std::string odd;
    for (int root : roots)
        if (StopsInTree(root, [&odd](const ModelT& row, oid_t) {
                CSymbol* prototype = nullptr;
                odd = row.Name ? row.Name : "";
                return FindMetaclass(row.Type, prototype) && prototype->GetMmc() != MMC_NONE;
            }))
            return Quoted(odd.c_str()) + " is of no kind that a paste takes";
    PastePlan plan;
    if (!ReadRecords(block.data(), block.size(), plan) || !RowsBelong(plan))
        return "some of its rows are damaged";
    if (const Misplaced misplaced = MisplacedSymbol(plan, nullptr); misplaced.symbol)
        return PlacementRefusal(misplaced.in, misplaced.shown, Text(misplaced.symbol->Type)) +
               ", so no paste would take it back";
    return "";
}

// Inserts the plan's rows with new numbers under the target, and new
// identifiers unless asked to keep them; the number of elements inserted.
int InsertPlan(PastePlan& plan, int targetId, bool keepIdentifiers)
{
    // Every copy gets an identifier of its own; a reference to one the
    // block repeats follows the first row that has it.
    std::vector<const char*> newGuids, newSguids;
    for (const PastedElement& element : plan.elements) {
        plan.newElementIds[element.row.ID] = ++theNextElementId;
        newGuids.push_back(keepIdentifiers && HasText(element.row.GUID) ? element.row.GUID : plan.NewGuid(TRUE));
        if (element.row.GUID && *element.row.GUID)
            plan.guids.emplace(element.row.GUID, newGuids.back());
    }
    for (const SymbolT& symbol : plan.symbols) {
        plan.newSymbolIds[symbol.ID] = ++theNextSymbolId;
        newSguids.push_back(keepIdentifiers && HasText(symbol.SGUID) ? symbol.SGUID : plan.NewGuid(FALSE));
        if (symbol.SGUID && *symbol.SGUID)
            plan.sguids.emplace(symbol.SGUID, newSguids.back());
    }
    int pasted = 0;
    std::set<int> roots;
    for (size_t i = 0; i < plan.elements.size(); ++i) {
        PastedElement& element = plan.elements[i];
        ModelT& row = element.row;
        row.FID = element.owner < 0 ? targetId : plan.newElementIds[row.FID];
        // A move keeps its place among the new siblings as a drag does.
        const int32_t order = row.SN;
        row.ID = row.SN = plan.newElementIds[row.ID];
        if (keepIdentifiers)
            row.SN = order;
        row.GUID = newGuids[i];
        row.Use = PastePlan::Follow(plan.guids, row.Use);
        row.Stereotype = PastePlan::Follow(plan.guids, row.Stereotype);
        row.File = "";
        row.ItemState = static_cast<int16_t>(row.ItemState & ~(ITEM_CHECKED | ITEM_FIXED));
        row.MMC = element.prototype->GetMmc();
        pasted += MemDbInsert(&ModelT::TableInfo, &row) ? 1 : 0;
        if (element.owner < 0)
            roots.insert(row.ID);
    }
    // A sibling under the target may hold a moved element's number since
    // the cut; the element goes right after it.
    if (keepIdentifiers)
        SettleSiblingOrder(targetId, roots);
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

// ---- a Cut's block pasted as a move

// A row outside the cut elements that the Cut's delete removed or changed:
// its image before the cut and, for a changed one, as the cut left it; for a
// stereotype row, the Stereotype its owner carried before the cut.
struct TakenRow {
    dbTableInfo* table;
    bool removed;
    std::vector<char> before, after;
    std::string carried;
};

// The block of this run's last Cut, the project it was cut from, the IDs of
// the elements it took, and what its delete took outside them.
struct CutBlock {
    std::vector<char> bytes;
    std::string project;
    std::unordered_set<int> elements;
    std::vector<TakenRow> taken;
};
CutBlock theCut;

// The GUID of the project root, made anew each time a project is made or
// opened and never written: no two projects of a run share it.
std::string ProjectIdentity()
{
    ModelT root;
    return theProjectRootId > 0 && FetchElementById(theProjectRootId, root) && root.GUID ? root.GUID : "";
}

// Whether no GUID or SGUID of the plan is in the model or twice in the plan:
// its rows may keep them.
bool IdentifiersFree(const PastePlan& plan)
{
    std::unordered_set<std::string> guids, sguids;
    for (const PastedElement& element : plan.elements) {
        ModelT row;
        if (HasText(element.row.GUID) &&
            (!guids.insert(element.row.GUID).second || FetchElementByGuid(element.row.GUID, row)))
            return false;
    }
    for (const SymbolT& symbol : plan.symbols) {
        dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
        if (HasText(symbol.SGUID) &&
            (!sguids.insert(symbol.SGUID).second || c.SelectByKey("SGUID", symbol.SGUID) > 0))
            return false;
    }
    return true;
}

// A row of any table read from an image, in storage aligned for any field.
struct TableRow {
    std::vector<std::max_align_t> data;
    TableRow(dbTableInfo* table, const std::vector<char>& image)
        : data((table->appSize + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t))
    {
        MemDbReadImage(table, image.data(), image.size(), data.data());
    }
    template <class Row>
    const Row& As() const
    {
        return *reinterpret_cast<const Row*>(data.data());
    }
};

bool SymbolWithSguid(const char* sguid)
{
    dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
    return HasText(sguid) && c.SelectByKey("SGUID", sguid) > 0;
}

bool HasElementGuid(const char* guid)
{
    ModelT row;
    return FetchElementByGuid(guid, row);
}

bool SameField(const dbFieldInfo* fd, const void* a, const void* b)
{
    const char* x = static_cast<const char*>(a) + fd->appOffs;
    const char* y = static_cast<const char*>(b) + fd->appOffs;
    if (fd->appType != dbFieldInfo::tpString)
        return std::memcmp(x, y, fd->appSize) == 0;
    const char *s = nullptr, *t = nullptr;
    std::memcpy(&s, x, sizeof s);
    std::memcpy(&t, y, sizeof t);
    return std::strcmp(s ? s : "", t ? t : "") == 0;
}

// Gives the current row back each field the cut changed that has not
// changed since; whether it gave back one.
bool GiveBackFields(dbTableInfo* table, void* current, const void* before, const void* after)
{
    bool changed = false;
    const dbFieldInfo* fd = table->columns;
    do {
        if (!SameField(fd, before, after) && SameField(fd, current, after)) {
            std::memcpy(static_cast<char*>(current) + fd->appOffs, static_cast<const char*>(before) + fd->appOffs,
                        fd->appSize);
            changed = true;
        }
    } while ((fd = fd->next) != table->columns);
    return changed;
}

// Whether a removed row may go back: what it lies in, shows, ends at or
// belongs to is in the model (ModelConsistency.h), and no row holds its
// number or SGUID.
bool Anchored(const TakenRow& taken)
{
    const TableRow image(taken.table, taken.before);
    if (taken.table == &SymbolT::TableInfo) {
        const SymbolT& row = image.As<SymbolT>();
        SymbolT other;
        ModelT page;
        return !FetchSymbolById(row.ID, other) && !SymbolWithSguid(row.SGUID) && FetchElementById(row.PID, page) &&
               (row.FID == 0 || FetchSymbolById(row.FID, other)) && (!HasText(row.GUID) || HasElementGuid(row.GUID)) &&
               (!HasText(row.SrcID) || SymbolWithSguid(row.SrcID)) && (!HasText(row.DestID) || SymbolWithSguid(row.DestID));
    }
    // A stereotype row comes back only to an owner that carries what it
    // carried at the cut: one given another stereotype since keeps that
    // one's rows alone.
    std::string carried;
    if (taken.table == &StereotypeObj::TableInfo)
        return HasElementGuid(image.As<StereotypeObj>().StereotypeGUID) &&
               CarriesStereotype(image.As<StereotypeObj>().OID, image.As<StereotypeObj>().StereotypeGUID);
    if (taken.table == &StereotypeT::TableInfo)
        return HasElementGuid(image.As<StereotypeT>().SSGUID) &&
               StereotypeCarried(image.As<StereotypeT>().OID, carried) && !carried.empty() && carried == taken.carried;
    return false;
}

// The unit a given-back row lies in, through an element of it.
int UnitElementOf(const TakenRow& taken)
{
    const TableRow image(taken.table, taken.before);
    if (taken.table == &SymbolT::TableInfo)
        return image.As<SymbolT>().PID;
    if (taken.table == &ModelT::TableInfo)
        return image.As<ModelT>().FID;
    const int owner = taken.table == &StereotypeObj::TableInfo ? image.As<StereotypeObj>().OID
                                                               : image.As<StereotypeT>().OID;
    SymbolT symbol;
    return owner > 0 ? owner : FetchSymbolById(-owner, symbol) ? symbol.PID : 0;
}

// The Stereotype each element (by ID) and symbol (by negated ID) that the
// changes touched carried before them: as the first change of its row
// logged it. One pass, however many stereotype rows ask.
std::unordered_map<int, std::string> CarriedBefore(const std::vector<UndoLog::Recorder::Change>& changes)
{
    std::unordered_map<int, std::string> carried;
    for (const auto& change : changes) {
        if (change.table == &ModelT::TableInfo) {
            const TableRow row(change.table, change.image);
            carried.emplace(row.As<ModelT>().ID, row.As<ModelT>().Stereotype ? row.As<ModelT>().Stereotype : "");
        } else if (change.table == &SymbolT::TableInfo) {
            const TableRow row(change.table, change.image);
            carried.emplace(-row.As<SymbolT>().ID, row.As<SymbolT>().Stereotype ? row.As<SymbolT>().Stereotype : "");
        }
    }
    return carried;
}

// What the owner carried before the changes: as logged, or as it is when no
// change touched its row.
std::string CarriedBy(const std::unordered_map<int, std::string>& before, int owner)
{
    const auto found = before.find(owner);
    if (found != before.end())
        return found->second;
    std::string carried;
    StereotypeCarried(owner, carried);
    return carried;
}

// Gives back what the cut took outside its elements: a changed row gets
// back the fields the cut changed and nothing changed since, a removed one
// comes back once what it lies in, ends at or belongs to is there (a line
// after its ends, a nested symbol after its box). Returns the changed rows
// that are gone and the removed rows that stay out.
std::vector<const TakenRow*> GiveBackTaken(const std::vector<TakenRow>& taken)
{
    std::vector<const TakenRow*> left;
    std::vector<const TakenRow*> pending;
    for (const TakenRow& row : taken) {
        if (row.removed) {
            pending.push_back(&row);
            continue;
        }
        const TableRow before(row.table, row.before), after(row.table, row.after);
        oid_t oid = 0;
        bool found = false;
        TableRow current(row.table, row.after);
        if (row.table == &ModelT::TableInfo)
            found = FetchElementById(before.As<ModelT>().ID, *reinterpret_cast<ModelT*>(current.data.data()), &oid);
        else if (row.table == &SymbolT::TableInfo)
            found = FetchSymbolById(before.As<SymbolT>().ID, *reinterpret_cast<SymbolT*>(current.data.data()), &oid);
        if (!found) {
            left.push_back(&row);
            continue;
        }
        if (GiveBackFields(row.table, current.data.data(), before.data.data(), after.data.data())) {
            MemDbUpdate(row.table, current.data.data(), oid);
            ModifiedUnits::Mark(UnitElementOf(row), ModifiedUnits::UnitModified);
        }
    }
    for (bool more = true; more && !pending.empty();) {
        more = false;
        std::vector<const TakenRow*> later;
        for (const TakenRow* row : pending) {
            if (!Anchored(*row)) {
                later.push_back(row);
                continue;
            }
            const TableRow image(row->table, row->before);
            MemDbInsert(row->table, image.data.data());
            ModifiedUnits::Mark(UnitElementOf(*row), ModifiedUnits::UnitModified);
            more = true;
        }
        pending.swap(later);
    }
    left.insert(left.end(), pending.begin(), pending.end());
    return left;
}

// ---- what a Cut's paste could not give back

// Why taken rows stay as the cut left them. Each reason gets a Messages line
// of its own, in this order, and every line starts "<what> could not follow
// the cut elements", which users and scripts look for.
enum Reason { PageOrEndDeleted, HolderGone, GivenAnotherStereotype, ProjectClosed, ReasonCount };
const char* const kReasonTexts[ReasonCount] = {
    "a page or line end was deleted meanwhile",
    "what held them is gone",
    "an element given another stereotype meanwhile keeps that one and its values",
    "the project they were cut from was closed",
};

// What the user made, counted once however many rows it took: a use of a
// cut element, named by its holder; a box or a line, named by the element
// it shows; a stereotype applied to an element, named by both, which takes
// its tag values and the links of the element's boxes with it.
enum Made { Reference, Box, Line, AppliedStereotype, MadeCount };
const char* const kMadeNames[MadeCount][2] = {
    {"reference", "references"}, {"box", "boxes"}, {"line", "lines"}, {"applied stereotype", "applied stereotypes"}};
// A line names this many, then counts the rest as "and N more".
const size_t kNamesShown = 3;

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& parts)
{
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return text;
}

// The Messages lines for the taken rows a paste could not give back. After a
// move the rows are judged against the model as the paste left it, and
// names come from the model first, then from the images the cut took. After
// the project was closed every row is left out for that reason alone, and
// IDs of the images name nothing in the model.
class LeftOutReport {
public:
    // nameOfGuid: the model's name now for the element a GUID of the block
    // or of the model names; empty for none.
    LeftOutReport(const std::vector<TakenRow>& taken, bool move, std::function<std::string(const char*)> nameOfGuid)
        : taken(taken), move(move), nameOfGuid(std::move(nameOfGuid))
    {
    }

    void Add(const TakenRow& row)
    {
        if (!indexed)
            IndexTaken();
        const TableRow before(row.table, row.before);
        if (row.table == &ModelT::TableInfo) {
            const ModelT& element = before.As<ModelT>();
            if (HasText(element.Use) && (row.removed || !HasText(TableRow(row.table, row.after).As<ModelT>().Use)))
                Note("use " + std::to_string(element.ID), move ? HolderGone : ProjectClosed, Reference,
                     Quoted(element.Name));
        } else if (row.table == &SymbolT::TableInfo) {
            if (row.removed)
                AddSymbol(before.As<SymbolT>());
        } else if (row.table == &StereotypeObj::TableInfo) {
            AddStereotypeRow(before.As<StereotypeObj>().OID, row.carried);
        } else if (row.table == &StereotypeT::TableInfo) {
            AddStereotypeRow(before.As<StereotypeT>().OID, row.carried);
        }
    }

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (int reason = 0; reason < ReasonCount; ++reason) {
            int counts[MadeCount] = {};
            std::vector<std::pair<int, std::string>> named;
            for (const Unit& unit : units)
                if (unit.reason == reason) {
                    ++counts[unit.made];
                    if (!unit.name.empty())
                        named.emplace_back(unit.made, unit.name);
                }
            // Names by kind in the order of the counts, then by name: the
            // order the cut took rows in is none a user sees.
            std::sort(named.begin(), named.end());
            std::vector<std::string> names;
            for (const auto& [made, name] : named)
                names.push_back(name);
            std::vector<std::string> counted;
            for (int made = 0; made < MadeCount; ++made)
                if (counts[made])
                    counted.push_back(std::to_string(counts[made]) + " " + kMadeNames[made][counts[made] == 1 ? 0 : 1]);
            if (counted.empty())
                continue;
            if (names.size() > kNamesShown) {
                const size_t more = names.size() - kNamesShown;
                names.resize(kNamesShown);
                names.push_back(std::to_string(more) + " more");
            }
            lines.push_back(Listed(counted) + " could not follow the cut elements: " + kReasonTexts[reason] +
                            (names.empty() ? "" : " (" + Listed(names) + ")"));
        }
        return lines;
    }

private:
    // Names and GUIDs as the cut found them, read once something is left out.
    void IndexTaken()
    {
        indexed = true;
        for (const TakenRow& row : taken) {
            const TableRow image(row.table, row.before);
            if (row.table == &ModelT::TableInfo) {
                const ModelT& element = image.As<ModelT>();
                guidsBefore[element.ID] = Text(element.GUID);
                if (HasText(element.GUID))
                    namesBefore[element.GUID] = Text(element.Name);
            } else if (row.table == &SymbolT::TableInfo) {
                shownBefore[image.As<SymbolT>().ID] = Text(image.As<SymbolT>().GUID);
            }
        }
    }

    struct Unit {
        Reason reason;
        Made made;
        std::string name;
    };

    // The first row of a thing the user made decides its reason.
    void Note(const std::string& key, Reason reason, Made made, const std::string& name)
    {
        if (keys.insert(key).second)
            units.push_back({reason, made, name});
    }

    // A box or line whose element is gone went with that element; of the
    // rest, one whose page or line end is gone says so.
    void AddSymbol(const SymbolT& symbol)
    {
        const std::string shown = NameOfGuid(symbol.GUID);
        const Made made = HasText(symbol.SrcID) || HasText(symbol.DestID) ? Line : Box;
        const std::string key = "symbol " + std::to_string(symbol.ID);
        if (!move) {
            Note(key, ProjectClosed, made, shown.empty() ? "" : Quoted(shown.c_str()));
            return;
        }
        ModelT element;
        if (HasText(symbol.GUID) && !FetchElementByGuid(symbol.GUID, element))
            return;
        const bool endGone = (HasText(symbol.SrcID) && !SymbolWithSguid(symbol.SrcID)) ||
                             (HasText(symbol.DestID) && !SymbolWithSguid(symbol.DestID));
        Note(key, !FetchElementById(symbol.PID, element) || endGone ? PageOrEndDeleted : HolderGone, made,
             shown.empty() ? "" : Quoted(shown.c_str()));
    }

    // A box's stereotype rows mirror those of the element it shows
    // (CSymbol::SyncFromElement) and count with them: a box that went while
    // its element carries the stereotype again lost nothing of the user's.
    void AddStereotypeRow(int owner, const std::string& stereotype)
    {
        if (!ownersSeen.insert(std::to_string(owner) + " " + stereotype).second)
            return;
        ModelT element;
        SymbolT box;
        const bool elementNow = move && owner > 0 && FetchElementById(owner, element);
        const std::string guid = elementNow ? Text(element.GUID) : CarrierGuid(owner);
        bool present = false;
        std::string carried, carrier;
        if (elementNow || (move && !guid.empty() && FetchElementByGuid(guid.c_str(), element))) {
            present = true;
            carried = Text(element.Stereotype);
            carrier = Text(element.Name);
        } else if (move && guid.empty() && owner < 0 && FetchSymbolById(-owner, box)) {
            present = true;
            carried = Text(box.Stereotype);
        }
        if (present && carried == stereotype)
            return;
        if (carrier.empty())
            carrier = NameOfGuid(guid.c_str());
        Note("applied " + (guid.empty() ? std::to_string(owner) : guid) + " " + stereotype,
             !move ? ProjectClosed : present ? GivenAnotherStereotype : HolderGone, AppliedStereotype,
             Quoted(NameOfGuid(stereotype.c_str()).c_str()) + (carrier.empty() ? "" : " on " + Quoted(carrier.c_str())));
    }

    // The GUID of the element that the owner of stereotype rows is or, for a
    // box, shows; empty for a box of no element.
    std::string CarrierGuid(int owner) const
    {
        ModelT element;
        SymbolT symbol;
        if (owner > 0 && move && FetchElementById(owner, element))
            return Text(element.GUID);
        if (owner < 0 && move && FetchSymbolById(-owner, symbol))
            return Text(symbol.GUID);
        const auto& before = owner > 0 ? guidsBefore : shownBefore;
        const auto found = before.find(owner > 0 ? owner : -owner);
        return found != before.end() ? found->second : "";
    }

    std::string NameOfGuid(const char* guid)
    {
        if (!HasText(guid))
            return "";
        const auto known = namesNow.find(guid);
        if (known != namesNow.end())
            return known->second;
        std::string name = nameOfGuid(guid);
        if (const auto before = namesBefore.find(guid); name.empty() && before != namesBefore.end())
            name = before->second;
        return namesNow.emplace(guid, name).first->second;
    }

    const std::vector<TakenRow>& taken;
    bool move, indexed = false;
    std::function<std::string(const char*)> nameOfGuid;
    // As the cut found them: element ID -> GUID, element GUID -> Name,
    // symbol ID -> GUID of the element it showed.
    std::unordered_map<int, std::string> guidsBefore, shownBefore;
    std::unordered_map<std::string, std::string> namesBefore;
    std::unordered_map<std::string, std::string> namesNow;  // what NameOfGuid answered
    std::vector<Unit> units;
    // The things noted, and the owner and stereotype of each stereotype row
    // judged: its link and values are judged as one.
    std::unordered_set<std::string> keys, ownersSeen;
};

} // namespace

std::vector<char> MakeElementBlock(const std::vector<int>& elementIds, const char* gesture)
{
    std::unordered_set<int> copied;
    std::vector<int> roots;
    for (int id : elementIds) {
        ModelT element;
        if (FetchElementById(id, element) && copied.insert(id).second)
            roots.push_back(id);
    }
    BlockWriter writer;
    for (int id : roots) {
        ModelT element;
        if (FetchElementById(id, element) && !OwnedByOneOf(element, copied))
            writer.PutTree(id);
    }
    ModelT first;
    if (roots.empty() || !FetchElementById(roots.front(), first))
        return {};
    if (const std::string reason = Unpastable(roots, writer.bytes); !reason.empty()) {
        OutputMessage("Cannot " + std::string(gesture) + " " + Quoted(first.Name) + ": " + reason);
        return {};
    }
    return writer.bytes;
}

void NoteCutBlock(const std::vector<char>& block, const std::vector<int>& elementIds)
{
    theCut = {block, ProjectIdentity(), {}, {}};
    for (int id : elementIds)
        StopsInTree(id, [](const ModelT& row, oid_t) {
            theCut.elements.insert(row.ID);
            return true;
        });
}

void NoteCutTaken(const std::vector<UndoLog::Recorder::Change>& changes)
{
    // The block holds the cut elements' rows, the symbols of their pages and
    // the stereotype rows of both; every other row the delete touched is
    // taken, with its image from before its first change.
    std::unordered_set<int> blockSymbols;
    for (const auto& change : changes)
        if (change.table == &SymbolT::TableInfo) {
            const TableRow row(change.table, change.image);
            if (theCut.elements.count(row.As<SymbolT>().PID))
                blockSymbols.insert(row.As<SymbolT>().ID);
        }
    auto inBlock = [&blockSymbols](const UndoLog::Recorder::Change& change) {
        const TableRow row(change.table, change.image);
        const int kind = KindOf(change.table);
        if (kind == ElementRow || (kind >= FirstExtension && kind <= LastExtension))
            return theCut.elements.count(row.As<ModelT>().ID) > 0;
        if (kind == SymbolRow)
            return blockSymbols.count(row.As<SymbolT>().ID) > 0;
        if (kind == StereotypeLink || kind == StereotypeValue) {
            const int owner = kind == StereotypeLink ? row.As<StereotypeObj>().OID : row.As<StereotypeT>().OID;
            return owner > 0 ? theCut.elements.count(owner) > 0 : blockSymbols.count(-owner) > 0;
        }
        return false;
    };
    std::unordered_map<dbTableInfo*, std::unordered_map<oid_t, size_t>> rows;
    for (const auto& change : changes) {
        auto& of = rows[change.table];
        const auto known = of.find(change.id);
        if (known != of.end()) {
            if (known->second != SIZE_MAX && change.operation == UndoLog::Removed)
                theCut.taken[known->second].removed = true;
            continue;
        }
        if (change.operation == UndoLog::Inserted || inBlock(change)) {
            of.emplace(change.id, SIZE_MAX);
            continue;
        }
        of.emplace(change.id, theCut.taken.size());
        theCut.taken.push_back({change.table, change.operation == UndoLog::Removed, change.image, {}, {}});
    }
    const std::unordered_map<int, std::string> carried = CarriedBefore(changes);
    for (TakenRow& row : theCut.taken) {
        const TableRow image(row.table, row.before);
        if (row.table == &StereotypeObj::TableInfo)
            row.carried = CarriedBy(carried, image.As<StereotypeObj>().OID);
        else if (row.table == &StereotypeT::TableInfo)
            row.carried = CarriedBy(carried, image.As<StereotypeT>().OID);
    }
    for (auto& [table, of] : rows)
        for (const auto& [oid, index] : of) {
            if (index == SIZE_MAX || theCut.taken[index].removed)
                continue;
            TableRow now(table, theCut.taken[index].before);
            if (theModelDb.FetchRecord(oid, table, now.data.data())) {
                theCut.taken[index].after.resize(MemDbImageSize(table, now.data.data()));
                MemDbFlatten(table, now.data.data(), theCut.taken[index].after.data());
            } else {
                theCut.taken[index].removed = true;
            }
        }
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
    if (const Misplaced misplaced = MisplacedSymbol(plan, target.Type); misplaced.symbol) {
        OutputMessage(refusal + PlacementRefusal(misplaced.in, misplaced.shown, Text(misplaced.symbol->Type)));
        return 0;
    }
    // What the cut took outside the block comes back in the paste's undo
    // group; what cannot stays as the cut left it.
    const bool cut = theCut.bytes.size() == size && std::memcmp(theCut.bytes.data(), bytes, size) == 0;
    const bool sameProject = cut && theCut.project == ProjectIdentity();
    const bool move = sameProject && IdentifiersFree(plan);
    UndoLog::NewGroup();
    const int pasted = InsertPlan(plan, targetId, move);
    if (pasted)
        ModifiedUnits::Mark(targetId, ModifiedUnits::UnitModified);
    LeftOutReport left(theCut.taken, move, [&plan](const char* guid) {
        ModelT element;
        return FetchElementByGuid(PastePlan::Follow(plan.guids, guid), element) ? Text(element.Name) : std::string();
    });
    if (move)
        for (const TakenRow* row : GiveBackTaken(theCut.taken))
            left.Add(*row);
    else if (cut && !sameProject)
        for (const TakenRow& row : theCut.taken)
            left.Add(row);
    for (const std::string& line : left.Lines())
        OutputMessage(line);
    if (cut && !sameProject)
        theCut = {};
    return pasted;
}
