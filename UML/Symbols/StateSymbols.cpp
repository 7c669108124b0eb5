// The state's layout and drawing, the lookup of the state its text names among
// the state machines of the shown element's type, and the timing lifeline's
// states.
#include "UML/Symbols/StateSymbols.h"

#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "MemDB/dbQueryText.h"
#include "Platform/Dc.h"
#include "Pub/GuidText.h"
#include "Pub/SyntaxRunCodec.h"
#include "UML/Model/DrawResources.h"
#include "UML/Model/PageDraw.h"
#include "UML/Model/SelectionHandles.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Model/SymbolRows.h"
#include "UML/Model/SymbolText.h"
#include "UML/Model/TypeResolution.h"
#include "UML/Symbols/ChildSymbols.h"

#include <algorithm>
#include <cstring>

namespace {

// Text colour used when the text names a state, or when no lookup applies; kGrey is used
// otherwise.
const COLORREF kState = 0xC02040;
const COLORREF kGrey = 0x969696;
// Corner rounding of the state's outline.
const int kCorner = 200;
// Left inset of a time state's text.
const int kInset = 150;

// The classifier that the element shown by the symbol is typed by; 0 for none.
int TypeOfShownElement(const SymbolT& symbol)
{
    ModelT shown;
    // The shown element's Use holds its type's guid. A missing element or an empty Use means the
    // element has no type.
    if (!FetchElementByGuid(symbol.GUID, shown) || !shown.Use || !*shown.Use)
        return 0;
    return FindElementIdByGuid(shown.Use);
}

} // namespace

int CStateSymbol::CreateSymbol(POINT start, POINT end, int pageId, const char* text, CDC*, const char* elementGuid,
                               const SymbolT* related)
{
    std::string name, guid;
    // A dropped element is checked only when related shows an element. Its owner must then be a
    // Statemachine that is the shown element's type; otherwise nothing is made.
    if (elementGuid && *elementGuid) {
        ModelT dropped;
        if (!FetchElementByGuid(elementGuid, dropped))
            return 0;
        ModelT shown;
        if (related && FetchElementByGuid(related->GUID, shown)) {
            ModelT machine;
            const int type = TypeOfShownElement(*related);
            if (type <= 0 || !FetchElementById(dropped.FID, machine) || machine.FID != type || !machine.Type ||
                std::strcmp(machine.Type, "Statemachine") != 0)
                return 0;
        }
        name = dropped.Name ? dropped.Name : "";
        guid = elementGuid;
    } else {
        // A new state belongs to the diagram that owns the page, that is, the page's owner. An
        // empty text gets a default name.
        ModelT page, diagram;
        if (!FetchElementById(pageId, page) || !FetchElementById(page.FID, diagram))
            return 0;
        char buffer[80];
        MakeDefaultName(buffer, sizeof buffer);
        name = text && *text ? text : buffer;
        char made[GuidTextLength + 1];
        if (!MakeGuidText(made, sizeof made, TRUE))
            return 0;
        guid = made;
        if (!CreateElement(diagram.FID, name.c_str(), guid.c_str(), nullptr))
            return 0;
    }
    return InsertSymbolRow(start, end, pageId, name.c_str(), guid.c_str(), related);
}

void CStateSymbol::DrawOutline(const SymbolT& row, CDC* dc)
{
    PageRoundRect(dc, row.x1, row.y1, row.x2, row.y2, kCorner, kCorner);
}

int CStateSymbol::Layout(SymbolT& row, CDC* dc, const SymbolT*)
{
    LayoutRounded(row, dc);
    return 1;
}

// Returns false only for a symbol with no enclosing symbol (FID 0 or less). Otherwise it returns
// true, with guid empty when the enclosing symbol is missing or untyped, or when no machine of the
// type has a State of that name. The first match, in query order, wins.
bool CStateSymbol::FindNamedState(const SymbolT& row, std::string& guid)
{
    guid.clear();
    if (row.FID <= 0)
        return false;
    SymbolT enclosing;
    if (!FetchSymbolById(row.FID, enclosing))
        return true;
    int type = TypeOfShownElement(enclosing);
    if (type <= 0)
        return true;
    // The machine ids are collected, and their cursor is closed, before the per-machine queries
    // run.
    std::vector<int> machines;
    {
        dbQueryText q;
        q.Append(dbFragText, "FID=").Append(dbFragInt4, &type);
        q.Append(dbFragText, " and Type=").AppendString("Statemachine");
        dbTypedCursor<ModelT> c(&ModelT::TableInfo);
        if (c.Select(q, dbCursorViewOnly) > 0)
            do
                machines.push_back(c->ID);
            while (c.Next());
    }
    // A null text searches for an empty name.
    const char* name = row.Text ? row.Text : "";
    for (int machine : machines) {
        dbQueryText q;
        q.Append(dbFragText, "FID=").Append(dbFragInt4, &machine);
        q.Append(dbFragText, " and Type=").AppendString("State");
        q.Append(dbFragText, " and Name=").AppendString(name);
        dbTypedCursor<ModelT> c(&ModelT::TableInfo);
        if (c.Select(q, dbCursorViewOnly) > 0) {
            guid = c->GUID ? c->GUID : "";
            return true;
        }
    }
    return true;
}

const char* CStateSymbol::MakeSyntax(const SymbolT& row, int)
{
    theSyntaxWriter.Reset();
    std::string state;
    // The colour is kState when the lookup does not apply or finds a state. It is grey only when
    // an enclosed state's text names no state.
    theSyntaxWriter.AddRun(0, !FindNamedState(row, state) || !state.empty() ? kState : kGrey);
    return theSyntaxWriter.GetText();
}

bool CStateSymbol::TakeNamedElement(SymbolT& row, std::string& guid)
{
    std::string state;
    // Nothing changes when no state is named, or when the row already shows that state.
    if (!FindNamedState(row, state) || state.empty() || (row.GUID && state == row.GUID))
        return false;
    guid = state;
    // row.GUID now points into guid, so the caller's string must outlive every use of the row.
    row.GUID = guid.c_str();
    return true;
}

bool CStateSymbol::RenameElement(const SymbolT& row)
{
    SymbolT named;
    oid_t oid = 0;
    std::string guid;
    // The stored row and its oid are fetched so that the update writes back to the same record.
    if (FetchSymbolById(row.ID, named, &oid) && TakeNamedElement(named, guid)) {
        MemDbUpdate(&SymbolT::TableInfo, &named, oid);
        // A text that names a state relinks the symbol to it, and the old element is not renamed.
        return false;
    }
    return CSymbol::RenameElement(row);
}

int CTimestateSymbol::CreateSymbol(POINT start, POINT end, int pageId, const char* text, CDC* dc,
                                   const char* elementGuid, const SymbolT* related)
{
    // A time state can only be placed on a Timelifeline symbol that has a positive ID.
    if (!related || related->ID <= 0 || !related->Type || std::strcmp(related->Type, "Timelifeline") != 0)
        return 0;
    if (elementGuid && *elementGuid)
        return CStateSymbol::CreateSymbol(start, end, pageId, text, dc, elementGuid, related);
    char buffer[80];
    std::string name = text ? text : "";
    if (name.empty()) {
        MakeDefaultName(buffer, sizeof buffer);
        name = buffer;
    }
    // Without a dropped element, only the symbol row is written, with no guid; no model element is
    // created.
    return InsertSymbolRow(start, end, pageId, name.c_str(), nullptr, related);
}

void CTimestateSymbol::Draw(const SymbolT& row, CDC* dc)
{
    SyntaxRunCodec runs;
    runs.Attach(row.Syntax);
    DrawStereotype(dc, row);
    DrawSyntaxText(dc, row.tx1, row.ty1, row.tx2, row.ty2, row.Text, runs);
    DrawChildSymbols(row.ID, dc, "Timeduration");
    if (DrawnSelected(row, dc))
        DrawBoxHandles(dc, 2, row.x1, row.y1, row.x2, row.y2);
}

int CTimestateSymbol::Layout(SymbolT& row, CDC* dc, const SymbolT*)
{
    int w = 0, h = 0;
    MeasureText(dc, w, h, row.Text);
    // The children flag is cleared first and set again only when a child row is fetched. With no
    // children left, it stays off.
    row.ItemState &= ~SYMBOL_HAS_CHILDREN;
    row.tx1 = row.x1 + kInset;
    row.tx2 = row.x1 + w + kInset;
    // The text is vertically centred. With y1 = 1000, y2 = 2000 and h = 200, it spans 1400 to
    // 1600. The stereotype line is placed at the text top.
    row.ty1 = (row.y1 + row.y2 - h) / 2;
    row.ty2 = row.ty1 + h;
    row.sterey = row.ty1;
    CSymbol* timeline = nullptr;
    if (FindMetaclass("Timeline", timeline))
        for (oid_t oid : ChildRows(row.ID, "Timeline")) {
            SymbolT child;
            if (!theModelDb.FetchRecord(oid, &SymbolT::TableInfo, &child))
                continue;
            row.ItemState |= SYMBOL_HAS_CHILDREN;
            // Each Timeline child is collapsed onto the state's vertical middle before its own
            // Layout runs with this row as container. It is stored only when that Layout returns
            // nonzero.
            child.y1 = child.y2 = (row.y1 + row.y2) / 2;
            if (timeline->Layout(child, dc, &row))
                StoreLaidOutChild(timeline, child, oid, dc);
        }
    CSymbol* duration = nullptr;
    if (FindMetaclass("Timeduration", duration))
        for (oid_t oid : ChildRows(row.ID, "Timeduration")) {
            SymbolT child;
            if (!theModelDb.FetchRecord(oid, &SymbolT::TableInfo, &child))
                continue;
            row.ItemState |= SYMBOL_HAS_CHILDREN;
            // Each Timeduration child sits one pixel above the state's bottom and is as tall as
            // the state's text.
            child.y2 = row.y2 - DrawResources::PixelSize;
            child.y1 = child.y2 - h;
            if (duration->Layout(child, dc, &row))
                MemDbUpdate(&SymbolT::TableInfo, &child, oid);
        }
    return 1;
}

bool CTimestateSymbol::HitTest(POINT p, const SymbolT& row, HitSymbol& out)
{
    // The state's bounds are tested first, then its child symbols.
    return HitBoundsThenChildren(p, row, out);
}
