// The symbols a project's files place where nothing reaches them, looked for
// once the project has loaded: a symbol whose element is missing, a line
// whose end names no symbol of its page, and a top-level symbol whose box
// lies off its page. Each is named in the
// Messages pane; a box off its page is moved onto it, with the symbols
// nested in it, so that it can be selected and mended. A participant's label
// stored with an attribute line's visibility mark is read as its element's.
// Neither the move nor the label is a modification: the file changes only
// when its unit is saved for another.
#include "File/UnitFiles.h"

#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "MemDB/dbQueryText.h"
#include "UML/Model/SymbolRows.h"
#include "UML/Symbols/ParticipantSymbols.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

std::string Text(const char* text) { return text ? text : ""; }

std::string PageName(int pageId)
{
    ModelT page;
    return FetchElementById(pageId, page) && page.Name ? page.Name : std::to_string(pageId);
}

std::string Named(const SymbolT& row)
{
    return "Symbol " + Text(row.Type) + " " + Text(row.SGUID) + " on page " + PageName(row.PID);
}

// The shift that brings [low, high] into [0, most], keeping low at 0 or
// more when the span is wider; 0 when it lies inside.
long long ShiftInto(int a, int b, int most)
{
    const long long low = std::min(a, b), high = std::max(a, b);
    if (low < 0)
        return -low;
    return high > most ? std::max<long long>(most - high, -low) : 0;
}

int Moved(int value, long long shift) { return int(std::clamp<long long>(value + shift, INT_MIN, INT_MAX)); }

// Moves the symbol and every symbol nested in it.
void MoveWithNested(int symbolId, long long dx, long long dy)
{
    std::vector<int> pending{ symbolId };
    while (!pending.empty()) {
        const int id = pending.back();
        pending.pop_back();
        SymbolT row;
        oid_t oid = 0;
        if (!FetchSymbolById(id, row, &oid))
            continue;
        row.x1 = Moved(row.x1, dx);
        row.x2 = Moved(row.x2, dx);
        row.tx1 = Moved(row.tx1, dx);
        row.tx2 = Moved(row.tx2, dx);
        row.y1 = Moved(row.y1, dy);
        row.y2 = Moved(row.y2, dy);
        row.ty1 = Moved(row.ty1, dy);
        row.ty2 = Moved(row.ty2, dy);
        theModelDb.UpdateRecord(oid, &SymbolT::TableInfo, &row);
        dbQueryText q;
        q.Append(dbFragText, "FID=").Append(dbFragInt4, &id);
        dbTypedCursor<SymbolT> nested(&SymbolT::TableInfo);
        if (nested.Select(q, dbCursorViewOnly) > 0)
            do
                pending.push_back(nested->ID);
            while (nested.Next());
    }
}

// The symbols whose GUID names no element, in ID order. Both tables are
// walked in GUID order through their indices and merged, in the order their
// trees keep (bytes compared unsigned, as strcmp does): a look-up per symbol
// would descend the element tree once for each.
std::vector<SymbolT> SymbolsOfMissingElements()
{
    std::vector<SymbolT> missing;
    dbQueryText byGuid;
    byGuid.Append(dbFragText, "order by GUID");
    dbTypedCursor<SymbolT> symbols(&SymbolT::TableInfo);
    dbTypedCursor<ModelT> elements(&ModelT::TableInfo);
    if (symbols.Select(byGuid, dbCursorViewOnly) <= 0)
        return missing;
    const bool anyElement = elements.Select(byGuid, dbCursorViewOnly) > 0;
    auto guid = [](const char* text) { return text ? text : ""; };
    const char* element = anyElement ? guid(elements->GUID) : nullptr;
    do {
        const SymbolT& row = *symbols.GetRecord();
        if (!row.GUID || !*row.GUID)
            continue;
        while (element && std::strcmp(element, row.GUID) < 0)
            element = elements.Next() ? guid(elements->GUID) : nullptr;
        if (!element || std::strcmp(element, row.GUID) != 0)
            missing.push_back(row);
    } while (symbols.Next());
    std::sort(missing.begin(), missing.end(), [](const SymbolT& a, const SymbolT& b) { return a.ID < b.ID; });
    return missing;
}

// Each end of a line that names no symbol of the line's page, in ID order:
// one pass gathers the page of every SGUID.
std::vector<std::string> LineEndsOffTheirPage()
{
    std::unordered_map<std::string, int> pageOf;
    std::vector<SymbolT> linesById;
    dbQueryText byId;
    byId.Append(dbFragText, "order by ID");
    dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
    if (c.Select(byId, dbCursorViewOnly) > 0)
        do {
            if (c->SGUID && *c->SGUID)
                pageOf.emplace(c->SGUID, c->PID);
            if (c->MSC == MSC_LINE)
                linesById.push_back(*c.GetRecord());
        } while (c.Next());
    std::vector<std::string> found;
    for (const SymbolT& line : linesById)
        for (const char* end : {line.SrcID, line.DestID}) {
            if (!end || !*end)
                continue;
            const auto at = pageOf.find(end);
            if (at == pageOf.end())
                found.push_back(Named(line) + " ends at symbol " + end + ", which is missing");
            else if (at->second != line.PID)
                found.push_back(Named(line) + " ends at symbol " + end + ", which lies on another page");
        }
    return found;
}

} // namespace

void CheckLoadedSymbols()
{
    ReadMarkedParticipantLabels();
    std::vector<std::string> lines;
    for (const SymbolT& row : SymbolsOfMissingElements())
        lines.push_back(Named(row) + " shows element " + row.GUID + ", which is missing");
    for (std::string& line : LineEndsOffTheirPage())
        lines.push_back(std::move(line));
    std::vector<SymbolT> offPage;
    {
        dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
        dbQueryText topLevel;
        topLevel.Append(dbFragText, "FID=0 order by ID");
        if (c.Select(topLevel, dbCursorViewOnly) > 0)
            do
                offPage.push_back(*c.GetRecord());
            while (c.Next());
    }
    for (const SymbolT& row : offPage) {
        dbTypedCursor<ModelPage> page(&ModelPage::TableInfo);
        if (page.SelectByKey("ID", row.PID) <= 0)
            continue;
        const long long dx = ShiftInto(row.x1, row.x2, page->PageWidth);
        const long long dy = ShiftInto(row.y1, row.y2, page->PageHeight);
        if (dx == 0 && dy == 0)
            continue;
        lines.push_back(Named(row) + " lies outside its page; it is moved onto it");
        MoveWithNested(row.ID, dx, dy);
    }
    for (const std::string& line : lines)
        ReportStoreProblem(line);
}
