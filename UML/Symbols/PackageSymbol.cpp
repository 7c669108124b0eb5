// The package's drawing, layout and hit-testing, and its creation on a page:
// an element dropped on the page moves into the owning element unless it is
// fixed or would come to own itself.
#include "UML/Symbols/PackageSymbol.h"

#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "MemDB/dbQueryText.h"
#include "Platform/Dc.h"
#include "Pub/GuidText.h"
#include "UML/Model/DrawResources.h"
#include "UML/Model/PageDraw.h"
#include "UML/Model/SelectionHandles.h"
#include "UML/Model/ShellHooks.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Model/SymbolRows.h"
#include "UML/Model/SymbolText.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// The tab is drawn above y1, and kMargin is added to the measured text size in Layout.
const int kTabWidth = 1000;
const int kTabHeight = 300;
const int kMargin = 300;

// The element that owns the new package: the one the container shows, or the
// owner of the page's diagram; -1 when a row on the way is missing.
int OwnerOf(int pageId, const SymbolT* container)
{
    // Without a container that shows an element, the owner is found by going from the page to its
    // diagram (the page's FID) and then to the diagram's FID.
    if (container && container->GUID && *container->GUID)
        return ElementIdOfSymbol(container);
    ModelT page, diagram;
    if (!FetchElementById(pageId, page) || !FetchElementById(page.FID, diagram))
        return -1;
    return diagram.FID;
}

// Whether element lies on the owner chain of id (id itself included).
bool OwnsOrIs(int element, int id)
{
    // The walk follows FID from id and stops at a non-positive id or at an id seen before, so a
    // cyclic chain ends. For a chain 7, 4, 1, element 4 gives true.
    std::set<int> visited;
    ModelT row;
    while (id > 0 && visited.insert(id).second) {
        if (id == element)
            return true;
        if (!FetchElementById(id, row))
            return false;
        id = row.FID;
    }
    return false;
}

// Moves the dropped element into owner; false when it must not move there.
bool MoveInto(const std::string& guid, int owner)
{
    dbTypedCursor<ModelT> c(&ModelT::TableInfo, dbCursorForUpdate);
    if (c.SelectByKey("GUID", guid.c_str()) <= 0)
        return false;
    ModelT element = *c.GetRecord();
    // An element that is already in owner, or that is fixed, stays where it is, but the package
    // symbol is still created.
    if (element.FID == owner || (element.ItemState & ITEM_FIXED))
        return true;
    // When owner is the element itself or lies beneath it, moving would make the element own
    // itself, so the drop is refused.
    if (OwnsOrIs(element.ID, owner))
        return false;
    const int oldOwner = element.FID;
    element.FID = owner;
    // Both owners are marked modified only if the update succeeds; true is returned either way.
    if (MemDbUpdate(&ModelT::TableInfo, &element, c.GetCurrentOid())) {
        theShellHooks.MarkModified(oldOwner, 1);
        theShellHooks.MarkModified(owner, 1);
    }
    return true;
}

std::vector<oid_t> ChildRows(int symbolId)
{
    std::vector<oid_t> rows;
    dbQueryText q;
    // Children are the symbols whose FID is this symbol's ID, and ID order fixes the order of
    // drawing and hit-testing.
    q.Append(dbFragText, "FID=").Append(dbFragInt4, &symbolId).Append(dbFragText, " order by ID");
    dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
    if (c.Select(q, dbCursorViewOnly) > 0)
        do
            rows.push_back(c.GetCurrentOid());
        while (c.Next());
    return rows;
}

} // namespace

int CPackageSymbol::CreateSymbol(POINT start, POINT end, int pageId, const char* text, CDC*, const char* elementGuid,
                                 const SymbolT* related)
{
    const int owner = OwnerOf(pageId, related);
    if (owner < 0)
        return 0;
    std::string name, guid;
    if (elementGuid && *elementGuid) {
        guid = elementGuid;
        dbTypedCursor<ModelT> c(&ModelT::TableInfo);
        if (c.SelectByKey("GUID", elementGuid) <= 0)
            return 0;
        // A dropped element keeps its own name; typed text is ignored.
        name = c->Name ? c->Name : "";
        if (!MoveInto(guid, owner))
            return 0;
    } else {
        name = text ? text : "";
        if (name.empty()) {
            char buffer[80];
            MakeDefaultName(buffer, sizeof buffer);
            name = buffer;
        }
        char made[GuidTextLength + 1];
        if (!MakeGuidText(made, sizeof made, TRUE))
            return 0;
        guid = made;
        if (!CreateElement(owner, name.c_str(), guid.c_str(), nullptr))
            return 0;
    }
    char sguid[GuidTextLength + 1];
    if (!MakeGuidText(sguid, sizeof sguid, FALSE))
        return 0;
    SymbolT record;
    FillSymbolRecord(record, start.x, start.y, end.x, end.y, pageId, name.c_str(), guid.c_str(), sguid, related,
                     nullptr);
    return MemDbInsert(&SymbolT::TableInfo, &record) ? record.ID : 0;
}

void CPackageSymbol::Draw(const SymbolT& row, CDC* dc)
{
    // The fill is selected before the shadow and restored before the children are drawn, so each
    // child sets its own.
    SelectSymbolFill(dc, row.Color);
    DrawShadow(row, dc);
    // The tab reaches P below y1, so it overlaps the top edge of the body.
    PageRectangle(dc, row.x1, row.y1 - kTabHeight, row.x1 + kTabWidth, row.y1 + DrawResources::PixelSize);
    PageRectangle(dc, row.x1, row.y1, row.x2, row.y2);
    dc->SetTextColor(RGB(0, 0, 0));
    DrawStereotype(dc, row);
    PageTextOut(dc, row.tx1, row.ty1, row.Text ? row.Text : "");
    RestoreSymbolFill(dc, row.Color);
    // The flag comes from FitChildren during Layout, so children are drawn only after a layout has
    // found some.
    if (row.ItemState & SYMBOL_HAS_CHILDREN) {
        SymbolT child;
        CSymbol* prototype = nullptr;
        for (oid_t oid : ChildRows(row.ID))
            if (theModelDb.FetchRecord(oid, &SymbolT::TableInfo, &child) && FindMetaclass(child.Type, prototype))
                prototype->Draw(child, dc);
    }
    if (DrawnSelected(row, dc))
        DrawBoxHandles(dc, 0, row.x1, row.y1, row.x2, row.y2);
}

int CPackageSymbol::Layout(SymbolT& row, CDC* dc, const SymbolT*)
{
    int w = 0, h = 0;
    const int c = MeasureText(dc, w, h, row.Text);
    int sw = 0, sh = 0;
    MeasureStereotype(sw, sh, row, c);
    // The box only grows. With text 2000 wide, a stereotype 1500 wide, x1 0 and x2 1000, x2
    // becomes 2300.
    row.x2 = std::max(row.x2, row.x1 + std::max(w, sw) + kMargin);
    row.y2 = std::max(row.y2, row.y1 + h + sh + kMargin);
    FitChildren(row, dc);
    // The text is centred only after FitChildren has widened the box, so it uses the final bounds.
    row.sterey = row.y1 + DrawResources::PixelSize;
    row.tx1 = (row.x1 + row.x2 - w) / 2;
    row.tx2 = row.tx1 + w;
    row.ty1 = row.sterey + sh;
    row.ty2 = row.ty1 + h;
    return 1;
}

bool CPackageSymbol::FitChildren(SymbolT& row, CDC* dc)
{
    const int p = DrawResources::PixelSize;
    // The flag is cleared and then set again by any child that has a prototype, even one that
    // never stretches the package.
    row.ItemState &= ~SYMBOL_HAS_CHILDREN;
    for (oid_t oid : ChildRows(row.ID)) {
        SymbolT child;
        CSymbol* prototype = nullptr;
        if (!theModelDb.FetchRecord(oid, &SymbolT::TableInfo, &child) || !FindMetaclass(child.Type, prototype))
            continue;
        row.ItemState |= SYMBOL_HAS_CHILDREN;
        // The child is laid out with the package as its container, and its attached lines follow
        // only if the laid-out row was saved.
        if (prototype->Layout(child, dc, &row) && MemDbUpdate(&SymbolT::TableInfo, &child, oid))
            prototype->UpdateAttachedLines(child, dc);
        // Only children whose type has a meta rule symbol in this model stretch the package.
        if (!FindMetaRuleSymbol(GetModelName(), child.Type, nullptr))
            continue;
        row.x1 = std::min(row.x1, child.x1 - p);
        row.x2 = std::max(row.x2, child.x2 + p);
        // The top moves up so a child clears the tab: with y1 1000 and a child at 1100, 1100 minus
        // P is below 1300, so y1 becomes 800 minus P.
        if (child.y1 - p < row.y1 + kTabHeight)
            row.y1 = child.y1 - p - kTabHeight;
        row.y2 = std::max(row.y2, child.y2 + p);
    }
    return (row.ItemState & SYMBOL_HAS_CHILDREN) != 0;
}

bool CPackageSymbol::HitTest(POINT p, const SymbolT& row, HitSymbol& out)
{
    // Children are tested first, in ID order, so a click on a child returns the child and not the
    // package.
    if (row.ItemState & SYMBOL_HAS_CHILDREN) {
        SymbolT child;
        CSymbol* prototype = nullptr;
        for (oid_t oid : ChildRows(row.ID))
            if (theModelDb.FetchRecord(oid, &SymbolT::TableInfo, &child) && FindMetaclass(child.Type, prototype) &&
                prototype->HitTest(p, child, out))
                return true;
    }
    const bool inColumn = p.x >= row.x1 && p.x <= row.x2;
    const bool inBody = p.y >= row.y1 && p.y <= row.y2;
    // The tab is the band up to kTabHeight above the body; inColumn already bounds it on the left
    // at x1.
    const bool onTab = p.y >= row.y1 - kTabHeight && p.y < row.y1 && p.x <= row.x1 + kTabWidth;
    if (!inColumn || (!inBody && !onTab))
        return false;
    out.Set(row);
    return true;
}
