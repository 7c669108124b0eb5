// Drawing, layout and hit-testing of component, composition, node and subject
// containers over the contained-symbol walks of ContainedSymbols.cpp, and
// which children each kind grows around.
#include "UML/Symbols/ComponentSymbols.h"

#include "Platform/Dc.h"
#include "Pub/GuidText.h"
#include "Pub/SYSConfig.h"
#include "Pub/SyntaxRunCodec.h"
#include "UML/Model/DrawResources.h"
#include "UML/Model/HotSpotList.h"
#include "UML/Model/PageDraw.h"
#include "UML/Model/SelectionHandles.h"
#include "UML/Model/ShellHooks.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Model/SymbolRows.h"
#include "UML/Model/SymbolText.h"
#include "UML/Symbols/ContainedSymbols.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>

namespace {

// The node's depth, drawn up and to the right of its front face.
const int kDepth = 100;
const COLORREF kStereotypeColour = 0xFF0000;

bool Inside(POINT p, const SymbolT& row)
{
    // Comparing against min and max accepts a box whose corners are stored in either order.
    return p.x >= std::min(row.x1, row.x2) && p.x <= std::max(row.x1, row.x2) && p.y >= std::min(row.y1, row.y2) &&
           p.y <= std::max(row.y1, row.y2);
}

// Whether the element ancestor is element or one of its owners.
bool OwnsOrIs(int ancestor, int element)
{
    // Each visited ID is recorded, so a loop in the FID chain ends the walk instead of running
    // forever.
    std::unordered_set<int> seen;
    ModelT row;
    // For element 7 with FID 5, whose FID is 0, ancestor 5 matches at the second step; ancestor 9
    // is never met, and the walk stops at ID 0 and returns false.
    for (int id = element; id > 0 && seen.insert(id).second; id = row.FID) {
        if (id == ancestor)
            return true;
        // An element that cannot be fetched ends the walk as not owned.
        if (!FetchElementById(id, row))
            return false;
    }
    return false;
}

void Handles(const SymbolT& row, CDC* dc)
{
    if (DrawnSelected(row, dc)) {
        HotSpotList::SetOwner(row.ID);
        DrawBoxHandles(dc, 0, row.x1, row.y1, row.x2, row.y2);
    }
}

void DrawText(const SymbolT& row, CDC* dc)
{
    SyntaxRunCodec runs;
    runs.Attach(row.Syntax);
    DrawSyntaxText(dc, row.tx1, row.ty1, row.tx2, row.ty2, row.Text, runs);
}

// A new element of prototype's kind under owner named text (a default name
// when empty); its GUID, empty when refused.
std::string NewElement(CSymbol& prototype, int owner, std::string& text)
{
    // text is taken by reference, so a default name given here is also the name the caller puts on
    // the symbol row.
    if (text.empty()) {
        char buffer[80];
        prototype.MakeDefaultName(buffer, sizeof buffer);
        text = buffer;
    }
    char made[GuidTextLength + 1];
    // A failed GUID or a refused creation returns an empty GUID, which the callers treat as
    // failure.
    if (!MakeGuidText(made, sizeof made, TRUE) || !prototype.CreateElement(owner, text.c_str(), made, nullptr))
        return std::string();
    return made;
}

} // namespace

int CComponentSymbol::CreateSymbol(POINT start, POINT end, int pageId, const char* text, CDC*,
                                   const char* elementGuid, const SymbolT* related)
{
    // A symbol inside a container gets the container's element as owner; at the top level the
    // diagram's owner is used, and without either nothing is created.
    const int container = ElementIdOfSymbol(related);
    const int owner = container > 0 ? container : PageDiagramOwner(pageId);
    if (owner <= 0)
        return 0;
    std::string name = text ? text : "", guid, model;
    if (!IsEmpty(elementGuid)) {
        ModelT dropped;
        oid_t oid = 0;
        {
            dbTypedCursor<ModelT> c(&ModelT::TableInfo);
            // A GUID with no element row creates no symbol.
            if (c.SelectByKey("GUID", elementGuid) <= 0)
                return 0;
            dropped = *c.GetRecord();
            // The oid is kept because the element is written back by oid if it is moved.
            oid = c.GetCurrentOid();
        }
        guid = elementGuid;
        name = dropped.Name ? dropped.Name : "";
        // The dropped element's Type is passed on only when it differs from this prototype's model
        // name; otherwise nullptr goes to InsertSymbolRow.
        if (!IsEmpty(dropped.Type) && std::strcmp(dropped.Type, GetModelName()) != 0)
            model = dropped.Type;
        ModelT target;
        // A move happens only when this class moves dropped elements, the drop is inside a
        // container, the element is not already its child, and the container's element can be
        // fetched.
        if (MovesDropped() && container > 0 && dropped.FID != container && FetchElementById(container, target)) {
            // Under its own descendant the element would hang in a loop that
            // no browser or unit reaches.
            if (OwnsOrIs(dropped.ID, container))
                return 0;
            // A read-only element (a library's) is never saved after a move:
            // it is shown where it is.
            if (!(dropped.ItemState & ITEM_FIXED) && !(target.ItemState & ITEM_FIXED)) {
                dropped.FID = container;
                MemDbUpdate(&ModelT::TableInfo, &dropped, oid);
            }
        }
    } else {
        // On success name holds the typed or default name given to the new element.
        guid = NewElement(*this, owner, name);
        if (guid.empty())
            return 0;
    }
    // The symbol is labelled with the dropped element's Name or the new element's name.
    return InsertSymbolRow(start, end, pageId, name.c_str(), guid.c_str(), related,
                           model.empty() ? nullptr : model.c_str());
}

void CComponentSymbol::Draw(const SymbolT& row, CDC* dc)
{
    // true draws the name with its colour runs.
    DrawPlainBox(row, dc, true);
    if (row.ItemState & SYMBOL_HAS_CHILDREN)
        DrawContained(row, dc);
}

int CComponentSymbol::Layout(SymbolT& row, CDC* dc, const SymbolT*)
{
    const int p = DrawResources::PixelSize;
    int tw = 0, th = 0;
    const int c = MeasureText(dc, tw, th, row.Text);
    // The stereotype height starts at one small-font line before it is measured.
    int sw = 0, sh = theSysConfig.m_nSmallFontSize;
    MeasureStereotype(sw, sh, row, c);
    // The box only grows, to the wider of name and stereotype plus 300; for tw = 800 and sw = 500,
    // the width is at least 1100.
    row.x2 = std::max(row.x2, row.x1 + std::max(tw, sw) + 300);
    row.y2 = std::max(row.y2, row.y1 + th + sh + 300);
    // Children are arranged after the minimum size is set, so they can grow the box further, and
    // the text is placed after them so it is centred on the final width.
    ArrangeAttached(row, dc);
    row.sterey = row.y1 + p;
    row.tx1 = (row.x1 + row.x2 - tw) / 2;
    row.tx2 = row.tx1 + tw;
    row.ty1 = row.sterey + sh;
    row.ty2 = row.ty1 + th;
    return 1;
}

bool CComponentSymbol::ArrangeAttached(SymbolT& row, CDC* dc)
{
    const int p = DrawResources::PixelSize;
    // The flag is cleared first so a box whose children have all gone loses it.
    row.ItemState &= ~SYMBOL_HAS_CHILDREN;
    std::vector<oid_t> inner;
    for (oid_t oid : ContainedOids(row.ID)) {
        SymbolT child;
        if (theModelDb.FetchRecord(oid, &SymbolT::TableInfo, &child) && !IsBorderSymbol(child))
            inner.push_back(oid);
    }
    const std::vector<oid_t> border = BorderOids(row.ID);
    // Inner children come first and border symbols last, so border symbols are laid out after the
    // interior has grown.
    inner.insert(inner.end(), border.begin(), border.end());
    for (oid_t oid : inner) {
        row.ItemState |= SYMBOL_HAS_CHILDREN;
        SymbolT child;
        CSymbol* prototype = nullptr;
        // A child that is not laid out is still read as stored; it is skipped only when it cannot
        // be fetched either.
        if (!LayoutContained(oid, row, dc, child) && !theModelDb.FetchRecord(oid, &SymbolT::TableInfo, &child))
            continue;
        // FindMetaclass's result tells whether the child's Type has a prototype; each class
        // decides through GrowsAround whether the box grows around that child.
        if (GrowsAround(child, FindMetaclass(child.Type, prototype)))
            GrowAround(row, child, p);
    }
    return !inner.empty();
}

bool CComponentSymbol::GrowsAround(const SymbolT& child, bool hasPrototype) const
{
    // A component grows around every child with a prototype except border symbols.
    return hasPrototype && !IsBorderSymbol(child);
}

bool CCompositionSymbol::GrowsAround(const SymbolT& child, bool) const
{
    // A composition grows only around Part children, whatever their prototype.
    return child.Type && std::strcmp(child.Type, "Part") == 0;
}

bool CComponentSymbol::HitTest(POINT point, const SymbolT& row, HitSymbol& out)
{
    // Children are tried before the box's own bounds, so a child that sticks out of a component is
    // still hit.
    if ((row.ItemState & SYMBOL_HAS_CHILDREN) && HitContained(point, row, out))
        return true;
    if (!Inside(point, row))
        return false;
    out.Set(row);
    return true;
}

bool CComponentSymbol::ApplySymbolProperties(int symbolId, SymbolT& row, COptionTreeItem* category)
{
    // Calls CSymbol's version directly, past any override in a class between the two.
    return CSymbol::ApplySymbolProperties(symbolId, row, category);
}

void CNodeSymbol::Draw(const SymbolT& row, CDC* dc)
{
    const int p = DrawResources::PixelSize;
    // The symbol's fill is selected for the faces and restored before the children are drawn.
    SelectSymbolFill(dc, row.Color);
    // The front face, one pixel larger to the right and bottom.
    PageRectangle(dc, row.x1, row.y1, row.x2 + p, row.y2 + p);
    PageMoveTo(dc, row.x1, row.y1);
    // The top and right faces: up-right from the front top-left, along the back top, down the back
    // right side, then back to the front bottom-right corner.
    PageLineTo(dc, row.x1 + kDepth, row.y1 - kDepth);
    PageLineTo(dc, row.x2 + kDepth, row.y1 - kDepth);
    PageLineTo(dc, row.x2 + kDepth, row.y2 - kDepth);
    PageLineTo(dc, row.x2, row.y2);
    // The edge joining the back top-right corner to the front top-right corner.
    PageMoveTo(dc, row.x2 + kDepth, row.y1 - kDepth);
    PageLineTo(dc, row.x2, row.y1);
    DrawStereotype(dc, row);
    DrawText(row, dc);
    RestoreSymbolFill(dc, row.Color);
    if (row.ItemState & SYMBOL_HAS_CHILDREN)
        DrawContained(row, dc);
    Handles(row, dc);
}

int CSubjectSymbol::CreateSymbol(POINT start, POINT end, int pageId, const char* text, CDC*,
                                 const char* elementGuid, const SymbolT*)
{
    // A subject ignores the enclosing symbol: a new element always goes under the diagram's owner,
    // and a dropped element is never moved.
    std::string name = text ? text : "", guid, model;
    if (!IsEmpty(elementGuid)) {
        ModelT dropped;
        if (!FetchElementByGuid(elementGuid, dropped))
            return 0;
        guid = elementGuid;
        name = dropped.Name ? dropped.Name : "";
        if (!IsEmpty(dropped.Type) && std::strcmp(dropped.Type, GetModelName()) != 0)
            model = dropped.Type;
    } else {
        const int owner = PageDiagramOwner(pageId);
        if (owner <= 0)
            return 0;
        guid = NewElement(*this, owner, name);
        if (guid.empty())
            return 0;
    }
    return InsertSymbolRow(start, end, pageId, name.c_str(), guid.c_str(), nullptr,
                           model.empty() ? nullptr : model.c_str());
}

void CSubjectSymbol::Draw(const SymbolT& row, CDC* dc)
{
    DrawShadow(row, dc);
    PageBorderRect(dc, row.x1, row.y1, row.x2, row.y2);
    DrawStereotype(dc, row);
    // The name is drawn as plain text, without colour runs.
    PageTextOut(dc, row.tx1, row.ty1, row.Text ? row.Text : "");
    if (DrawnSelected(row, dc)) {
        // An empty name shows its text box outline while selected, so the name area can still be
        // found.
        if (IsEmpty(row.Text))
            PageBorderRect(dc, row.tx1, row.ty1, row.tx2, row.ty2);
        Handles(row, dc);
    }
    if (row.ItemState & SYMBOL_HAS_CHILDREN)
        DrawContained(row, dc);
}

void CSubjectSymbol::DrawStereotype(CDC* dc, const SymbolT& row)
{
    const std::string byDefault = DefaultStereotypeOf(row);
    ModelT own;
    const bool hasOwn = FetchElementByGuid(row.Stereotype, own);
    if (byDefault.empty() && !hasOwn)
        return;
    CFont* oldFont = dc->SelectObject(&DrawResources::SmallFont);
    const COLORREF oldColour = dc->SetTextColor(kStereotypeColour);
    int y = row.sterey;
    // The default stereotype goes on the first line and the element's own stereotype one
    // small-font line below it.
    if (!byDefault.empty()) {
        PageTextOut(dc, row.tx1, y, ("<<" + byDefault + ">>").c_str());
        y += theSysConfig.m_nSmallFontSize;
    }
    if (hasOwn)
        PageTextOut(dc, row.tx1, y, ("<<" + std::string(own.Name ? own.Name : "") + ">>").c_str());
    // The font and text colour are put back so later drawing is unaffected.
    dc->SelectObject(oldFont);
    dc->SetTextColor(oldColour);
}

int CSubjectSymbol::Layout(SymbolT& row, CDC* dc, const SymbolT*)
{
    const int p = DrawResources::PixelSize;
    int tw = 0, th = 0;
    const int c = MeasureText(dc, tw, th, row.Text);
    // Unlike a component's, the stereotype height starts at 0, so a subject without stereotype
    // leaves no line for one.
    int sw = 0, sh = 0;
    MeasureStereotype(sw, sh, row, c);
    // The box only grows, to its text plus 600 each way.
    row.x2 = std::max(row.x2, row.x1 + std::max(tw, sw) + 600);
    row.y2 = std::max(row.y2, row.y1 + sh + th + 600);
    const std::vector<oid_t> children = ContainedOids(row.ID);
    row.ItemState = int16_t(children.empty() ? row.ItemState & ~SYMBOL_HAS_CHILDREN
                                             : row.ItemState | SYMBOL_HAS_CHILDREN);
    // Every contained child counts, border symbols included; only the children laid out here grow
    // the box.
    for (oid_t oid : children) {
        SymbolT child;
        if (LayoutContained(oid, row, dc, child))
            GrowAround(row, child, p);
    }
    // The text sits 150 in from the top-left corner rather than centred.
    row.tx1 = row.x1 + 150;
    row.tx2 = row.tx1 + tw;
    row.sterey = row.y1 + 150;
    row.ty1 = row.sterey + sh;
    row.ty2 = row.ty1 + th;
    return 1;
}

bool CSubjectSymbol::HitTest(POINT point, const SymbolT& row, HitSymbol& out)
{
    // A point outside the subject misses even a child that sticks out of it.
    if (!Inside(point, row))
        return false;
    if ((row.ItemState & SYMBOL_HAS_CHILDREN) && HitContained(point, row, out))
        return true;
    out.Set(row);
    return true;
}

bool CSubjectSymbol::ApplySymbolProperties(int symbolId, SymbolT& row, COptionTreeItem* category)
{
    return CSymbol::ApplySymbolProperties(symbolId, row, category);
}
