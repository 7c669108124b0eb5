// The walks over a container's symbols, border symbols (ports, interface ends)
// apart from the rest, and the growth of a container's bounds around a child.
#include "UML/Symbols/ContainedSymbols.h"

#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Model/SymbolRows.h"

#include <algorithm>
#include <cstring>

// Selects every symbol whose FID is containerId and returns their engine ids ordered by symbol ID,
// ties going by oid. A containerId of 0 or below gives an empty list without touching the table.
// For example, children with IDs 7 and 3 come back as the oid of 3, then the oid of 7.
std::vector<oid_t> ContainedOids(int containerId)
{
    std::vector<std::pair<int, oid_t>> rows;
    if (containerId > 0) {
        dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
        if (c.SelectByKey("FID", containerId) > 0)
            do
                rows.emplace_back(c->ID, c.GetCurrentOid());
            while (c.Next());
    }
    // Sorting by ID makes the order not depend on the order the selection returns. Drawing and
    // hit-testing both walk in this order.
    std::sort(rows.begin(), rows.end());
    std::vector<oid_t> oids;
    oids.reserve(rows.size());
    for (const auto& row : rows)
        oids.push_back(row.second);
    return oids;
}

// A null Type is never a border symbol. The three names match exactly and case-sensitively.
bool IsBorderSymbol(const SymbolT& row)
{
    return row.Type && (std::strcmp(row.Type, "Port") == 0 || std::strcmp(row.Type, "Realized") == 0 ||
                        std::strcmp(row.Type, "Required") == 0);
}

// Ports come first, then the interface ends (Realized or Required), each group sorted by ID. For
// example, Port 9, Required 4 and Port 2 give port 2, port 9, then Required 4.
std::vector<oid_t> BorderOids(int containerId)
{
    // One pass over the selection: the cursor has each row in hand, so a
    // second fetch per child (and the members a class box holds) is saved.
    std::vector<std::pair<int, oid_t>> ports, ends;
    if (containerId > 0) {
        dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
        if (c.SelectByKey("FID", containerId) > 0)
            do
                if (IsBorderSymbol(*c.GetRecord()))
                    (std::strcmp(c->Type, "Port") == 0 ? ports : ends).emplace_back(c->ID, c.GetCurrentOid());
            while (c.Next());
    }
    std::sort(ports.begin(), ports.end());
    std::sort(ends.begin(), ends.end());
    std::vector<oid_t> oids;
    oids.reserve(ports.size() + ends.size());
    for (const auto& row : ports)
        oids.push_back(row.second);
    for (const auto& row : ends)
        oids.push_back(row.second);
    return oids;
}

// Fetches the child into the caller's row, finds its prototype and lays it out against container.
// If any of these fail it returns false and stores nothing. Attached lines are redrawn only when
// the update reports a write, but a laid-out child returns true either way.
bool LayoutContained(oid_t oid, const SymbolT& container, CDC* dc, SymbolT& child)
{
    CSymbol* prototype = nullptr;
    if (!theModelDb.FetchRecord(oid, &SymbolT::TableInfo, &child) || !FindMetaclass(child.Type, prototype) ||
        !prototype->Layout(child, dc, &container))
        return false;
    if (MemDbUpdate(&SymbolT::TableInfo, &child, oid))
        prototype->UpdateAttachedLines(child, dc);
    return true;
}

// Children are drawn in ID order, so a higher ID paints over a lower one. A child whose row or
// type can't be found is skipped.
void DrawContained(const SymbolT& container, CDC* dc)
{
    for (oid_t oid : ContainedOids(container.ID)) {
        SymbolT child;
        CSymbol* prototype = nullptr;
        if (theModelDb.FetchRecord(oid, &SymbolT::TableInfo, &child) && FindMetaclass(child.Type, prototype))
            prototype->Draw(child, dc);
    }
}

// The first child in ID order whose HitTest succeeds wins and fills out. That is the lowest ID,
// the one drawn first.
bool HitContained(POINT point, const SymbolT& container, HitSymbol& out)
{
    for (oid_t oid : ContainedOids(container.ID)) {
        SymbolT child;
        CSymbol* prototype = nullptr;
        if (theModelDb.FetchRecord(oid, &SymbolT::TableInfo, &child) && FindMetaclass(child.Type, prototype) &&
            prototype->HitTest(point, child, out))
            return true;
    }
    return false;
}

// Widens bounds to take in the child plus margin on each side and never shrinks it. For example,
// bounds.x1 100, child.x1 120 and margin 50 give min(100, 70) = 70.
void GrowAround(SymbolT& bounds, const SymbolT& child, int margin)
{
    bounds.x1 = std::min(bounds.x1, child.x1 - margin);
    bounds.x2 = std::max(bounds.x2, child.x2 + margin);
    bounds.y1 = std::min(bounds.y1, child.y1 - margin);
    bounds.y2 = std::max(bounds.y2, child.y2 + margin);
}

// The page's FID is its diagram, and the diagram's FID is the returned owner. The result is 0 when
// either fetch fails.
int PageDiagramOwner(int pageId)
{
    ModelT page, diagram;
    if (!FetchElementById(pageId, page) || !FetchElementById(page.FID, diagram))
        return 0;
    return diagram.FID;
}
