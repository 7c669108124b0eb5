// The script access of the base handler: rows inserted and updated from
// column/value pairs, straight through the engine and so never journalled.
// Every row written marks the units that store it, before and after, as a
// change made through the window does, so that it is saved.
#include "UML/Model/Symbol.h"

#include "MemDB/dbCursor.h"
#include "Pub/GuidText.h"
#include "UML/Model/FieldText.h"
#include "UML/Model/ShellHooks.h"
#include "UML/Model/SymbolFields.h"

#include <cstring>
#include <strings.h>
#include <unordered_set>

namespace {

bool IsEmpty(const char* text)
{
    return !text || !*text;
}

// Applies each pair whose column is not skipped; unknown columns are ignored.
void ApplyPairs(const ColumnValueList& pairs, dbTableInfo* table, void* record, const char* skipped = nullptr)
{
    for (size_t i = 0; i + 1 < pairs.size(); i += 2)
        if (pairs[i] && !(skipped && strcasecmp(pairs[i], skipped) == 0))
            SetFieldText(pairs[i], pairs[i + 1], table, record);
}

// Whether owner is the element itself or lies below it.
bool IsUnder(int owner, int elementId)
{
    std::unordered_set<int> seen;
    while (owner > 0 && seen.insert(owner).second) {
        if (owner == elementId)
            return true;
        dbTypedCursor<ModelT> c(&ModelT::TableInfo);
        if (c.SelectByKey("ID", owner) <= 0)
            return false;
        owner = c->FID;
    }
    return false;
}

// The element whose unit stores the row: an element itself, a symbol's page.
int StoringElement(const ModelT& row) { return row.ID; }
int StoringElement(const SymbolT& row) { return row.PID; }

int OwnerColumn(const ModelT& row) { return row.FID; }
int OwnerColumn(const SymbolT& row) { return row.PID; }

// The owner of a symbol is its page: a symbol moved to another page leaves
// one unit and joins another.
template <class Row>
void MarkRowUnits(const Row& before, const Row& after)
{
    theShellHooks.MarkModified(StoringElement(after), 1);
    if (OwnerColumn(before) != OwnerColumn(after)) {
        theShellHooks.MarkModified(OwnerColumn(before), 1);
        theShellHooks.MarkModified(OwnerColumn(after), 1);
    }
}

template <class Row, class Refuse>
bool UpdateRowFields(const char* key, int id, const ColumnValueList& pairs, Refuse refuse)
{
    dbTypedCursor<Row> c(&Row::TableInfo, dbCursorForUpdate);
    if (c.SelectByKey(key, id) <= 0)
        return false;
    const Row before = *c.GetRecord();
    Row row = before;
    ApplyPairs(pairs, &Row::TableInfo, &row, "ID");
    if (refuse(before, row))
        return false;
    if (!theModelDb.UpdateRecord(c.GetCurrentOid(), &Row::TableInfo, &row))
        return false;
    MarkRowUnits(before, row);
    return true;
}

} // namespace

void MarkElementUnits(const ModelT& before, const ModelT& after) { MarkRowUnits(before, after); }

bool RefusesNewOwner(CSymbol& prototype, const ModelT& before, const ModelT& after)
{
    return after.FID != before.FID && (IsUnder(after.FID, after.ID) || !prototype.CanBeChildOf(after.FID));
}

int CSymbol::GetElementField(const ModelT& element, const char* column, char* buffer, int size)
{
    return GetFieldText(column, &ModelT::TableInfo, &element, buffer, size);
}

int CSymbol::InsertElementFields(const ColumnValueList& pairs)
{
    ModelT row;
    row.MMC = MMC_CLASS;
    ApplyPairs(pairs, &ModelT::TableInfo, &row);
    row.ID = row.SN = ++theNextElementId;
    row.Type = metaName;
    char guid[GuidTextLength + 1];
    if (IsEmpty(row.GUID) && MakeGuidText(guid, sizeof guid, TRUE))
        row.GUID = guid;
    theModelDb.InsertRecord(&ModelT::TableInfo, &row);
    theShellHooks.MarkModified(row.ID, 1);
    return row.ID;
}

bool CSymbol::UpdateElementFields(int elementId, const ColumnValueList& pairs)
{
    return UpdateRowFields<ModelT>("ID", elementId, pairs, [this](const ModelT& before, const ModelT& after) {
        return RefusesNewOwner(*this, before, after);
    });
}

int CSymbol::InsertSymbolFields(const ColumnValueList& pairs)
{
    SymbolT row;
    row.MMC = mmc;
    row.MSC = msc;
    ApplyPairs(pairs, &SymbolT::TableInfo, &row);
    row.ID = ++theNextSymbolId;
    row.Type = metaName;
    char sguid[GuidTextLength + 1];
    if (IsEmpty(row.SGUID) && MakeGuidText(sguid, sizeof sguid, FALSE))
        row.SGUID = sguid;
    theModelDb.InsertRecord(&SymbolT::TableInfo, &row);
    theShellHooks.MarkModified(row.PID, 1);
    return row.ID;
}

bool UpdateSymbolFields(int symbolId, const ColumnValueList& pairs)
{
    return UpdateRowFields<SymbolT>("ID", symbolId, pairs, [](const SymbolT&, const SymbolT&) { return false; });
}
