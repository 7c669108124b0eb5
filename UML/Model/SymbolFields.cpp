// The script access of the base handler: rows inserted and updated from
// column/value pairs, through the logged write as the pane's rows are.
// A script may write what a user may change in the browser and the property
// pane, under the same checks: ID, Type and File never change, an element's
// owner is a writable element of the model that may own it, a symbol lies
// on a page (of its diagram, once it has one) and in a symbol of that page
// or none, and no row takes a GUID or SGUID another row holds. Every row written marks the units that store it,
// before and after, as a change made through the window does, so that it is
// saved.
#include "UML/Model/Symbol.h"

#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "Pub/GuidText.h"
#include "UML/Model/FieldText.h"
#include "UML/Model/ShellHooks.h"
#include "UML/Model/SymbolFields.h"
#include "UML/Model/SymbolRegistry.h"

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

bool Same(const char* a, const char* b)
{
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}

// Whether a row other than id holds the identifier in column; an empty one
// identifies nothing.
template <class Row>
bool HeldByAnother(const char* column, const char* identifier, int id)
{
    if (IsEmpty(identifier))
        return false;
    dbTypedCursor<Row> c(&Row::TableInfo);
    if (c.SelectByKey(column, identifier) > 0)
        do
            if (c->ID != id)
                return true;
        while (c.Next());
    return false;
}

// Whether owner may take the element elementId (0 for a new one): its
// metaclass may own the prototype's, and it lies in the model (the model
// root or below it, not in the library, the predefined elements, the
// element itself or a unit that did not load whole) and is writable, unless
// it is the model root. Without a project the top of the tree stands for
// the model root.
bool MayOwn(CSymbol& prototype, int owner, int elementId)
{
    const int project = theShellHooks.GetProjectRoot();
    const int library = theShellHooks.GetLibraryRoot();
    const int predefined = theShellHooks.GetPredefinedRoot();
    if (owner <= 0 || owner == project || !prototype.CanBeChildOf(owner) || theShellHooks.WithinIncompleteUnit(owner))
        return false;
    std::unordered_set<int> seen;
    for (int at = owner;;) {
        if (at == elementId || at == library || at == predefined || !seen.insert(at).second)
            return false;
        dbTypedCursor<ModelT> c(&ModelT::TableInfo);
        if (c.SelectByKey("ID", at) <= 0)
            return false;
        if (at == owner && (c->ItemState & ITEM_FIXED) && c->FID != project)
            return false;
        if (c->FID == project)
            return true;
        if (c->FID <= 0)
            return project <= 0;
        at = c->FID;
    }
}

// Whether pageId is a page; its diagram goes to diagram.
bool PageDiagram(int pageId, int& diagram)
{
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    CSymbol* prototype = nullptr;
    if (c.SelectByKey("ID", pageId) <= 0 || !FindMetaclass(c->Type, prototype) || prototype->GetMmc() != MMC_PAGE)
        return false;
    diagram = c->FID;
    return true;
}

// Whether the symbol id (0 for a new one) may lie in enclosing on the page:
// at the top (0), or in a symbol of that page whose enclosing symbols do not
// lead back to it. A page writes only the symbols it reaches from its top.
bool MayEnclose(int enclosing, int id, int page)
{
    if (enclosing < 0)
        return false;
    std::unordered_set<int> seen;
    for (int at = enclosing; at > 0;) {
        if (at == id || !seen.insert(at).second)
            return false;
        dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
        if (c.SelectByKey("ID", at) <= 0 || c->PID != page)
            return false;
        at = c->FID;
    }
    return true;
}

bool EnclosesAny(int id)
{
    dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
    return c.SelectByKey("FID", id) > 0;
}

// A symbol moves to another page of its diagram alone: one that encloses
// others would leave them on a page that no longer reaches them. No symbol
// moves onto or off a page in a unit that did not load whole.
bool RefusesSymbolRow(const SymbolT* before, const SymbolT& after)
{
    if (before && !Same(before->Type, after.Type))
        return true;
    if ((!before || !Same(before->SGUID, after.SGUID)) && HeldByAnother<SymbolT>("SGUID", after.SGUID, after.ID))
        return true;
    if (before && before->PID == after.PID && before->FID == after.FID)
        return false;
    if (!MayEnclose(after.FID, after.ID, after.PID))
        return true;
    if (before && before->PID == after.PID)
        return false;
    if (theShellHooks.WithinIncompleteUnit(after.PID) || (before && theShellHooks.WithinIncompleteUnit(before->PID)))
        return true;
    int diagram = 0, old = 0;
    return !PageDiagram(after.PID, diagram) ||
           (before && (!PageDiagram(before->PID, old) || old != diagram || EnclosesAny(after.ID)));
}

// The element whose unit file holds the row: an element's owner (its own
// unit, if it has one, holds only what it owns), a symbol's page.
int StoringElement(const ModelT& row) { return row.FID; }
int StoringElement(const SymbolT& row) { return row.PID; }

// The unit that held the row loses or changes it; a row stored elsewhere
// since the change joins another unit too.
template <class Row>
void MarkRowUnits(const Row& before, const Row& after)
{
    theShellHooks.MarkModified(StoringElement(before), 1);
    if (StoringElement(after) != StoringElement(before))
        theShellHooks.MarkModified(StoringElement(after), 1);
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
    if (MemDbRecordChanged(&Row::TableInfo, &row, &before) && !MemDbUpdate(&Row::TableInfo, &row, c.GetCurrentOid()))
        return false;
    MarkRowUnits(before, row);
    return true;
}

} // namespace

void MarkElementUnits(const ModelT& before, const ModelT& after) { MarkRowUnits(before, after); }

bool RefusesElementRow(const ModelT* before, const ModelT& after)
{
    if (before ? !Same(before->Type, after.Type) || !Same(before->File, after.File) : !IsEmpty(after.File))
        return true;
    if ((!before || !Same(before->GUID, after.GUID)) && HeldByAnother<ModelT>("GUID", after.GUID, after.ID))
        return true;
    if (before && before->FID == after.FID)
        return false;
    // The element's own metaclass, whichever handler the caller named. A row
    // leaving a unit that did not load whole would stay in its file too.
    CSymbol* prototype = nullptr;
    return (before && ((before->ItemState & ITEM_FIXED) || theShellHooks.WithinIncompleteUnit(before->FID))) ||
           !FindMetaclass(after.Type, prototype) || !MayOwn(*prototype, after.FID, after.ID);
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
    row.ID = 0;
    row.Type = metaName;
    if (RefusesElementRow(nullptr, row))
        return 0;
    row.ID = row.SN = ++theNextElementId;
    char guid[GuidTextLength + 1];
    if (IsEmpty(row.GUID) && MakeGuidText(guid, sizeof guid, TRUE))
        row.GUID = guid;
    MemDbInsert(&ModelT::TableInfo, &row);
    theShellHooks.MarkModified(row.ID, 1);
    return row.ID;
}

bool CSymbol::UpdateElementFields(int elementId, const ColumnValueList& pairs)
{
    return UpdateRowFields<ModelT>("ID", elementId, pairs, [](const ModelT& before, const ModelT& after) {
        return RefusesElementRow(&before, after);
    });
}

int CSymbol::InsertSymbolFields(const ColumnValueList& pairs)
{
    SymbolT row;
    row.MMC = mmc;
    row.MSC = msc;
    ApplyPairs(pairs, &SymbolT::TableInfo, &row);
    row.ID = 0;
    row.Type = metaName;
    if (RefusesSymbolRow(nullptr, row))
        return 0;
    row.ID = ++theNextSymbolId;
    char sguid[GuidTextLength + 1];
    if (IsEmpty(row.SGUID) && MakeGuidText(sguid, sizeof sguid, FALSE))
        row.SGUID = sguid;
    MemDbInsert(&SymbolT::TableInfo, &row);
    theShellHooks.MarkModified(row.PID, 1);
    return row.ID;
}

bool UpdateSymbolFields(int symbolId, const ColumnValueList& pairs)
{
    return UpdateRowFields<SymbolT>("ID", symbolId, pairs,
                                     [](const SymbolT& before, const SymbolT& after) { return RefusesSymbolRow(&before, after); });
}
