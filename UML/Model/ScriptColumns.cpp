#include "UML/Model/ScriptColumns.h"

#include "MemDB/ModelSchema.h"
#include "MemDB/dbCursor.h"
#include "MemDB/dbFieldInfo.h"
#include "MemDB/dbQueryText.h"
#include "Pub/OneLineText.h"
#include "Pub/XmlChars.h"
#include "UML/Model/PaneRows.h"
#include "UML/Model/ReadOnlyReason.h"
#include "UML/Model/ShellHooks.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolPlacement.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Model/SymbolRows.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <unordered_set>
#include <vector>

const char kRefusedReadOnly[] = "the element is read-only";
const char kRefusedIncomplete[] = "it lies in a unit that did not load whole";
const char kRefusedNotWritable[] = "the column is not writable for this metaclass";
const char kRefusedValue[] = "the value is not allowed";

namespace {

// How a value is checked: as the pane row, browser drag or diagram gesture
// that changes the column checks it.
enum class Check : uint8_t {
    Text,       // an edit row: no character a file cannot hold
    Flag,       // a Yes/No row: 0 or 1
    Code,       // a combo of the four coded values (visibility, aggregation, virtuality, direction)
    Number,     // a number row, a colour or a coordinate: a whole number the field holds
    PageSize,   // a page's size or edge: a number; the page keeps its symbols' boxes
    Stereotype, // the stereotype chooser: empty or the GUID of a Stereotype element
    Type,       // the type row: empty or the GUID of an element; a Stereotype's base type is a metaclass
    Place,      // an owner, page or enclosing symbol: a whole number, checked with the row
    Identifier, // a new row's own GUID or SGUID: text, held once (checked with the row)
    Shown,      // a new symbol's element: empty or the GUID of an element
    LineEnd,    // a line's SrcID or DestID: the SGUID of a symbol on the line's page
    State,      // a symbol's check rows: only the ItemState bits they change
    FreeText,   // the text of a symbol that shows no element
    FreeStereotype, // the chooser of a symbol that shows no element
};

struct WritableColumn {
    const dbTableInfo* table;
    const char* column;
    Check check;
    bool newRowsOnly;
};

// How each column of an element's rows is checked: its ModelT row and the
// extension rows of its metaclass. Which of them a script may write is the
// pane's to say (PaneColumns), but for the owner and a new row's GUID. The
// page's sizes are held within the page limits by the page's writer.
const WritableColumn kElementColumns[] = {
    {&ModelT::TableInfo, "Name", Check::Text, false},
    {&ModelT::TableInfo, "Visibility", Check::Code, false},
    {&ModelT::TableInfo, "Stereotype", Check::Stereotype, false},
    {&ModelT::TableInfo, "Use", Check::Type, false},
    {&ModelT::TableInfo, "FID", Check::Place, false},
    {&ModelT::TableInfo, "GUID", Check::Identifier, true},
    {&ModelPage::TableInfo, "PageWidth", Check::PageSize, false},
    {&ModelPage::TableInfo, "PageHeight", Check::PageSize, false},
    {&ModelPage::TableInfo, "EdgeX", Check::PageSize, false},
    {&ModelPage::TableInfo, "EdgeY", Check::PageSize, false},
    {&ModelClass::TableInfo, "Abstract", Check::Flag, false},
    {&ModelClass::TableInfo, "Active", Check::Flag, false},
    {&ModelOperation::TableInfo, "Abstract", Check::Flag, false},
    {&ModelOperation::TableInfo, "Derived", Check::Flag, false},
    {&ModelOperation::TableInfo, "Static", Check::Flag, false},
    {&ModelOperation::TableInfo, "Virtuality", Check::Code, false},
    {&ModelOperation::TableInfo, "Multiplicity", Check::Text, false},
    {&ModelOperation::TableInfo, "Query", Check::Text, false},
    {&ModelOperation::TableInfo, "RaisedException", Check::Text, false},
    {&ModelAttribute::TableInfo, "Static", Check::Flag, false},
    {&ModelAttribute::TableInfo, "Derived", Check::Flag, false},
    {&ModelAttribute::TableInfo, "Associationkind", Check::Code, false},
    {&ModelAttribute::TableInfo, "ReadOnly", Check::Flag, false},
    {&ModelAttribute::TableInfo, "Navigable", Check::Flag, false},
    {&ModelAttribute::TableInfo, "Defaultvalue", Check::Text, false},
    {&ModelAttribute::TableInfo, "Multiplicity", Check::Text, false},
    {&ModelParameter::TableInfo, "Direction", Check::Code, false},
    {&ModelParameter::TableInfo, "Reference", Check::Flag, false},
    {&ModelParameter::TableInfo, "Multiplicity", Check::Text, false},
    {&ModelParameter::TableInfo, "Defaultvalue", Check::Text, false},
    {&ModelUsecase::TableInfo, "EstimatedSize", Check::Number, false},
    {&ModelUsecase::TableInfo, "EstimatedCost", Check::Number, false},
    {&ModelUsecase::TableInfo, "ActualSize", Check::Number, false},
    {&ModelUsecase::TableInfo, "ActualCost", Check::Number, false},
    {&ModelUsecase::TableInfo, "Author", Check::Text, false},
};

// A symbol's row: what the diagram moves and the pane's symbol rows. The
// box is held on its page by the script host.
const WritableColumn kSymbolColumns[] = {
    {&SymbolT::TableInfo, "PID", Check::Place, false},
    {&SymbolT::TableInfo, "FID", Check::Place, false},
    {&SymbolT::TableInfo, "x1", Check::Number, false},
    {&SymbolT::TableInfo, "y1", Check::Number, false},
    {&SymbolT::TableInfo, "x2", Check::Number, false},
    {&SymbolT::TableInfo, "y2", Check::Number, false},
    {&SymbolT::TableInfo, "Color", Check::Number, false},
    {&SymbolT::TableInfo, "ItemState", Check::State, false},
    {&SymbolT::TableInfo, "Text", Check::FreeText, false},
    {&SymbolT::TableInfo, "Stereotype", Check::FreeStereotype, false},
    {&SymbolT::TableInfo, "SrcID", Check::LineEnd, false},
    {&SymbolT::TableInfo, "DestID", Check::LineEnd, false},
    {&SymbolT::TableInfo, "GUID", Check::Shown, true},
    {&SymbolT::TableInfo, "SGUID", Check::Identifier, true},
};

bool IsEmpty(const char* text) { return !text || !*text; }

bool SameText(const char* a, const char* b) { return std::strcmp(a ? a : "", b ? b : "") == 0; }

// The whole number the text is, all of it, within the field's width.
bool FieldNumber(const dbFieldInfo* fd, const char* text, long& value)
{
    if (IsEmpty(text))
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 10);
    if (errno || *end)
        return false;
    switch (fd->appType) {
    case dbFieldInfo::tpInt1:
        return value >= INT8_MIN && value <= INT8_MAX;
    case dbFieldInfo::tpInt2:
        return value >= INT16_MIN && value <= INT16_MAX;
    case dbFieldInfo::tpInt4:
        return value >= INT32_MIN && value <= INT32_MAX;
    default:
        return false;
    }
}

bool ElementOfGuid(const char* guid, ModelT& element) { return !IsEmpty(guid) && FetchElementByGuid(guid, element); }

bool IsStereotypeGuid(const char* guid)
{
    ModelT element;
    return IsEmpty(guid) || (ElementOfGuid(guid, element) && IsStereotype(element));
}

// Whether the value passes the column's check, as far as it can be checked
// without the rest of the row.
bool ValueFits(const CSymbol& prototype, const dbFieldInfo* fd, Check check, const char* value)
{
    if (HoldsForbiddenXmlChar(value ? value : "") || (check == Check::Identifier && !IsOneLineText(value)))
        return false;
    long number = 0;
    ModelT element;
    switch (check) {
    case Check::Flag:
        return FieldNumber(fd, value, number) && (number == 0 || number == 1);
    case Check::Code:
        return FieldNumber(fd, value, number) && number >= 0 && number <= 3;
    case Check::Number:
    case Check::PageSize:
    case Check::Place:
    case Check::State:
        return FieldNumber(fd, value, number);
    case Check::Stereotype:
    case Check::FreeStereotype:
        return IsStereotypeGuid(value);
    case Check::Type: {
        CSymbol* metaclass = nullptr;
        if (IsEmpty(value))
            return true;
        return prototype.GetMmc() == MMC_STEREOTYPE ? FindMetaclass(value, metaclass) : ElementOfGuid(value, element);
    }
    case Check::Shown:
        return IsEmpty(value) || ElementOfGuid(value, element);
    default:
        return fd->appType == dbFieldInfo::tpString;
    }
}

// Whether the row's editor takes the value: a text row what its editor
// holds, a chooser only what it offers.
bool RowTakes(const DescribedRow& row, const char* value)
{
    switch (row.kind) {
    case RowKind::Text:
    case RowKind::MultiLineText:
        return EditRowTakes(value, row.kind == RowKind::MultiLineText);
    case RowKind::Chooser:
        return ChooserOffers(row, value);
    default:
        return true;
    }
}

// The entry of the list for the column among the tables the row has; null
// when the column is not on it.
const WritableColumn* Entry(const WritableColumn* list, size_t count, const CSymbol& prototype, const char* column)
{
    for (size_t i = 0; i < count; ++i) {
        const dbTableInfo* table = list[i].table;
        if (strcasecmp(list[i].column, column) == 0 &&
            (table == &ModelT::TableInfo || table == &SymbolT::TableInfo || table == prototype.GetExtensionTable() ||
             table == prototype.GetSecondExtensionTable()))
            return &list[i];
    }
    return nullptr;
}

// The first pair that names no column of the list the row may take, or a
// value that fails its check; the checks met go to met. For an element,
// pane holds the rows its pane states: a column of the list but the owner
// and a new row's GUID is taken only into an editable row, as its editor
// takes it.
template <size_t N>
ScriptRefusal PairsFit(const WritableColumn (&list)[N], const CSymbol& prototype, bool newRow,
                       const ColumnValueList& pairs, const RowDescription* pane, std::unordered_set<int>& met)
{
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        const std::string column = pairs[i] ? pairs[i] : "";
        const WritableColumn* entry = pairs[i] ? Entry(list, N, prototype, pairs[i]) : nullptr;
        if (!entry || (entry->newRowsOnly && !newRow))
            return {column, kRefusedNotWritable};
        const DescribedRow* row = nullptr;
        if (pane && entry->check != Check::Place && entry->check != Check::Identifier) {
            row = pane->Find(entry->column);
            if (!row || row->readOnly)
                return {column, kRefusedNotWritable};
        }
        const dbFieldInfo* fd = FindColumn(const_cast<dbTableInfo*>(entry->table), entry->column);
        if (!fd || !ValueFits(prototype, fd, entry->check, pairs[i + 1]) || (row && !RowTakes(*row, pairs[i + 1])))
            return {column, kRefusedValue};
        met.insert(int(entry->check));
    }
    return {};
}

// Why a write to the element, or into it, is refused: a unit that did not
// load whole is named before the read-only mark its rows carry.
const char* ElementRefusal(int elementId)
{
    switch (ReadOnlyCauseOf(elementId)) {
    case ReadOnlyCause::Incomplete:
        return kRefusedIncomplete;
    case ReadOnlyCause::ReadOnly:
        return kRefusedReadOnly;
    case ReadOnlyCause::None:
        break;
    }
    return nullptr;
}

// The element's rows as its pane states them, without a widget. A new
// element (ID 0) is stated with default extension rows that live only while
// its rows are stated.
RowDescription PaneRowsOf(CSymbol& prototype, ModelT element)
{
    const int kProbeId = -1;
    std::vector<std::pair<dbTableInfo*, oid_t>> probes;
    if (element.ID == 0) {
        element.ID = kProbeId;
        for (dbTableInfo* table : {prototype.GetExtensionTable(), prototype.GetSecondExtensionTable()})
            if (table) {
                std::vector<char> record(table->appSize);
                SetIntField(FindColumn(table, "ID"), record.data(), kProbeId);
                probes.emplace_back(table, theModelDb.InsertRecord(table, record.data()));
            }
    }
    RowDescription rows;
    prototype.AddElementRows(element, false, rows);
    for (const auto& [table, oid] : probes)
        theModelDb.RemoveRecord(table, oid);
    return rows;
}

std::vector<SymbolT> SymbolsWhere(const char* column, const char* value)
{
    std::vector<SymbolT> rows;
    if (IsEmpty(value))
        return rows;
    dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
    if (c.SelectByKey(column, value) > 0)
        do
            rows.push_back(*c.GetRecord());
        while (c.Next());
    return rows;
}

// Whether a symbol other than the line itself with that SGUID lies on the page.
bool EndOnPage(const char* sguid, int page, int lineId)
{
    for (const SymbolT& end : SymbolsWhere("SGUID", sguid))
        if (end.PID == page && end.ID != lineId)
            return true;
    return false;
}

// Whether the new symbol is one the kind of its page's diagram, or the
// symbol it lies in, draws, of the element it shows.
bool DrawnThere(const CSymbol& prototype, const SymbolT& row)
{
    std::string parent;
    if (row.FID > 0) {
        SymbolT enclosing;
        if (!FetchSymbolById(row.FID, enclosing))
            return false;
        parent = enclosing.Type ? enclosing.Type : "";
    } else {
        ModelT page, diagram;
        if (!FetchElementById(row.PID, page) || !FetchElementById(page.FID, diagram))
            return false;
        parent = diagram.Type ? diagram.Type : "";
    }
    ModelT shown;
    if (IsEmpty(row.GUID))
        return SymbolMayLieIn(parent.c_str(), nullptr, prototype.GetMetaName());
    return ElementOfGuid(row.GUID, shown) && SymbolMayLieIn(parent.c_str(), shown.Type, prototype.GetMetaName());
}

template <class Row>
Row Applied(Row row, const ColumnValueList& pairs)
{
    for (size_t i = 0; i + 1 < pairs.size(); i += 2)
        SetFieldText(pairs[i], pairs[i + 1], &Row::TableInfo, &row);
    return row;
}

// Whether the page, sized as the pairs make it, still holds the box of
// every symbol on it, as a script's box must lie on its page.
bool PageHoldsItsBoxes(int pageId, const ColumnValueList& pairs)
{
    dbTypedCursor<ModelPage> c(&ModelPage::TableInfo);
    if (c.SelectByKey("ID", pageId) <= 0)
        return true;
    const ModelPage page = Applied(*c.GetRecord(), pairs);
    const auto within = [](int value, int most) { return value >= 0 && value <= most; };
    dbTypedCursor<SymbolT> symbols(&SymbolT::TableInfo);
    if (symbols.SelectByKey("PID", pageId) > 0)
        do
            if (!within(symbols->x1, page.PageWidth) || !within(symbols->x2, page.PageWidth) ||
                !within(symbols->y1, page.PageHeight) || !within(symbols->y2, page.PageHeight))
                return false;
        while (symbols.Next());
    return true;
}

} // namespace

ScriptRefusal ScriptMayWriteElement(CSymbol& prototype, int elementId, const ColumnValueList& pairs)
{
    ModelT before;
    if (elementId) {
        if (!FetchElementById(elementId, before) || !SameText(before.Type, prototype.GetMetaName()))
            return {"", kRefusedNotWritable};
        if (const char* reason = ElementRefusal(elementId))
            return {"", reason};
    } else {
        before.Type = prototype.GetMetaName();
        before.MMC = prototype.GetMmc();
    }
    // The pane's rows are stated only for a write that passes every other check.
    std::unordered_set<int> met;
    if (ScriptRefusal refusal = PairsFit(kElementColumns, prototype, elementId == 0, pairs, nullptr, met))
        return refusal;
    if (met.size() > met.count(int(Check::Place)) + met.count(int(Check::Identifier))) {
        const RowDescription pane = PaneRowsOf(prototype, before);
        if (ScriptRefusal refusal = PairsFit(kElementColumns, prototype, elementId == 0, pairs, &pane, met))
            return refusal;
    }
    // The owner's other checks (the model's root may own, a library may
    // not) stay with the rows' writers.
    for (size_t i = 0; i + 1 < pairs.size(); i += 2)
        if (strcasecmp(pairs[i], "FID") == 0 && theShellHooks.WithinIncompleteUnit(std::atoi(pairs[i + 1])))
            return {pairs[i], kRefusedIncomplete};
    if (met.count(int(Check::PageSize)) && !PageHoldsItsBoxes(elementId, pairs))
        return {"", kRefusedValue};
    return {};
}

ScriptRefusal ScriptMayWriteSymbol(CSymbol& prototype, int symbolId, const ColumnValueList& pairs)
{
    SymbolT before;
    if (symbolId) {
        if (!FetchSymbolById(symbolId, before) || !SameText(before.Type, prototype.GetMetaName()))
            return {"", kRefusedNotWritable};
        if (const char* reason = ElementRefusal(before.PID))
            return {"", reason};
        if (before.ItemState & SYMBOL_READONLY)
            return {"", kRefusedReadOnly};
    } else {
        before.MMC = prototype.GetMmc();
        before.MSC = prototype.GetMsc();
        before.Type = prototype.GetMetaName();
    }
    std::unordered_set<int> met;
    if (ScriptRefusal refusal = PairsFit(kSymbolColumns, prototype, symbolId == 0, pairs, nullptr, met))
        return refusal;
    const SymbolT after = Applied(before, pairs);
    const bool moved = !symbolId || after.PID != before.PID;
    if (moved)
        if (const char* reason = ElementRefusal(after.PID))
            return {"PID", reason};
    if ((after.ItemState ^ before.ItemState) & ~prototype.GetPaneStateBits())
        return {"ItemState", kRefusedValue};
    if ((met.count(int(Check::FreeText)) || met.count(int(Check::FreeStereotype))) && !IsEmpty(after.GUID))
        return {met.count(int(Check::FreeText)) ? "Text" : "Stereotype", kRefusedNotWritable};
    if (!StereotypeOffered(prototype.GetMetaName(), before.Stereotype, after.Stereotype))
        return {"Stereotype", kRefusedValue};
    const bool line = after.MSC == MSC_LINE;
    if (met.count(int(Check::LineEnd)) && !line)
        return {"SrcID", kRefusedNotWritable};
    if (line && (moved || !SameText(after.SrcID, before.SrcID) || !SameText(after.DestID, before.DestID)) &&
        !(EndOnPage(after.SrcID, after.PID, after.ID) && EndOnPage(after.DestID, after.PID, after.ID)))
        return {"SrcID", kRefusedValue};
    // A line ending at a symbol moved to another page would end off its page.
    if (symbolId && moved &&
        (!SymbolsWhere("SrcID", before.SGUID).empty() || !SymbolsWhere("DestID", before.SGUID).empty()))
        return {"PID", kRefusedValue};
    // A symbol taken to another page or into another symbol goes only where
    // one is drawn new.
    if ((moved || after.FID != before.FID) && !DrawnThere(prototype, after))
        return {moved ? "PID" : "FID", kRefusedValue};
    return {};
}
