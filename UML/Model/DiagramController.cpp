// The controller's pages (attaching a diagram, opening a page, stepping
// through the pages), painting (border, title, page number, symbols, tracking
// figure) and hit testing. Where lanes or lifelines lie below the rest, they
// paint first and are hit last. Gestures, selection and text editing are in
// DiagramGestures.cpp, DiagramSelection.cpp and DiagramTextEdit.cpp.
#include "UML/Model/DiagramController.h"

#include "MemDB/dbCursor.h"
#include "MemDB/dbQueryText.h"
#include "Platform/Dc.h"
#include "UML/Model/DrawResources.h"
#include "UML/Model/HotSpotList.h"
#include "UML/Model/PageDraw.h"
#include "UML/Model/PageState.h"
#include "UML/Model/PageZoom.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Model/SymbolRows.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// COLORREF keeps red in its low byte and blue in its high byte, as the RGB macro builds it, so
// these literals are read in that order.
const COLORREF kTitleColour = 0xC02040;
const COLORREF kPageNumberColour = 0xC02000;

// Top-level symbols of the page in ID order, ascending or descending, with
// Type equal to (or, when exclude is set, different from) kind when given.
std::vector<oid_t> TopLevelRows(int pageId, bool descending, const char* kind = nullptr, bool exclude = false,
                                bool nestedToo = false)
{
    std::vector<oid_t> rows;
    dbQueryText q;
    // The query keeps the address of pageId, not its value, so the select below must run while
    // this parameter is still alive, which it does within this call.
    q.Append(dbFragText, "PID=").Append(dbFragInt4, &pageId);
    // With nestedToo the FID=0 condition is left out, so symbols inside other symbols of the page
    // are returned as well, not only the top-level ones.
    if (!nestedToo)
        q.Append(dbFragText, " and FID=0");
    if (kind)
        q.Append(dbFragText, exclude ? " and Type!=" : " and Type=").AppendString(kind);
    q.Append(dbFragText, descending ? " order by ID desc" : " order by ID");
    dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
    // Select returns the number of matching rows and leaves the cursor on the first one, so the
    // do-while visits each row once and an empty result gives an empty vector.
    if (c.Select(q, dbCursorViewOnly) > 0)
        do
            rows.push_back(c.GetCurrentOid());
        while (c.Next());
    return rows;
}

// The gestures whose tracking figure is the rectangle Tracking.
bool TracksRectangle(int mode)
{
    return mode == CDiagramController::RubberBand || mode == CDiagramController::MoveBoxes ||
           mode == CDiagramController::MoveLabel || mode == CDiagramController::ResizeBox;
}

// The gestures whose tracking figure is a line from Tracking's top-left
// corner through CurrentPoint (and on to its bottom-right for a bend point).
bool TracksLine(int mode) { return mode == CDiagramController::DragLineEnd || mode == CDiagramController::DrawNewLine; }

} // namespace

std::vector<int> PagesOf(int diagramId)
{
    return ChildElementIds(diagramId);
}

CDiagramController::CDiagramController(const char* kindKey, Order order) : order_(order)
{
    FindMetaclass(kindKey, KindPrototype);
    ResetPageState();
}

// The owner ID is ignored: Attach drops any gesture, selection and hot spots of the previously
// shown diagram before taking the new diagram ID.
void CDiagramController::Attach(int, int diagramId, CColorEdit* editor)
{
    Mode = Idle;
    HotHandle = -1;
    Current.Clear();
    editor_ = editor;
    SelectionCount = 0;
    ResetPageState();
    thePageState.DiagramId = diagramId;
    HotSpotList::Clear();
}

bool CDiagramController::SetPage(int pageId, int index)
{
    // The cursor is opened for update because the page row's Parsed flag may be written back
    // below.
    dbTypedCursor<ModelPage> page(&ModelPage::TableInfo, dbCursorForUpdate);
    if (page.SelectByKey("ID", pageId) <= 0)
        return false;
    ModelPage row = *page.GetRecord();
    thePageState.EdgeX = row.EdgeX;
    thePageState.EdgeY = row.EdgeY;
    thePageState.PageWidth = row.PageWidth;
    thePageState.PageHeight = row.PageHeight;
    // The usable area loses an edge on both sides: PageWidth 2100 with EdgeX 100 gives UsableWidth
    // 1900.
    thePageState.UsableWidth = row.PageWidth - 2 * row.EdgeX;
    thePageState.UsableHeight = row.PageHeight - 2 * row.EdgeY;
    thePageState.PageId = pageId;
    thePageState.PageIndex = index;
    layoutPending_ = true;
    // Parsed is set and written before CompletePageSymbols runs, so that completion happens only
    // on the first opening of a page.
    if (row.Parsed == 0) {
        row.Parsed = 1;
        theModelDb.UpdateRecord(page.GetCurrentOid(), &ModelPage::TableInfo, &row);
        CompletePageSymbols(pageId);
    }
    return true;
}

int CDiagramController::OpenPage(int diagramId, int pageId)
{
    const std::vector<int> pages = PagesOf(diagramId);
    thePageState.PageCount = static_cast<int>(pages.size());
    if (pages.empty())
        return -1;
    // A pageId of 0 or less keeps index 0, the first page; a positive pageId not among the pages
    // returns -1 with only PageCount updated.
    int index = 0;
    if (pageId > 0) {
        while (index < static_cast<int>(pages.size()) && pages[size_t(index)] != pageId)
            ++index;
        if (index == static_cast<int>(pages.size()))
            return -1;
    }
    const int chosen = pages[size_t(index)];
    dbTypedCursor<ModelT> element(&ModelT::TableInfo);
    // A page whose element row carries ITEM_FIXED opens read-only; a page with no element row
    // counts as writable.
    const bool readOnly = element.SelectByKey("ID", chosen) > 0 && (element->ItemState & ITEM_FIXED);
    // When SetPage finds no page row, the index is still returned, but the diagram ID and
    // read-only flag keep their previous values.
    if (SetPage(chosen, index)) {
        thePageState.DiagramId = diagramId;
        thePageState.ReadOnlyPage = readOnly ? 1 : 0;
    }
    return index;
}

bool CDiagramController::GoToPage(int n)
{
    const std::vector<int> pages = PagesOf(thePageState.DiagramId);
    thePageState.PageCount = static_cast<int>(pages.size());
    if (pages.empty() || n < 0 || n >= static_cast<int>(pages.size()))
        return false;
    const bool reached = SetPage(pages[size_t(n)], n);
    // The null context drops any text still open in the editor, because it belonged to the page
    // just left.
    CommitTextEdit(nullptr);
    return reached;
}

bool CDiagramController::CountPages()
{
    const std::vector<int> pages = PagesOf(thePageState.DiagramId);
    const auto current = std::find(pages.begin(), pages.end(), thePageState.PageId);
    const int count = static_cast<int>(pages.size());
    // When the current page is no longer among the diagram's pages, the previous index is kept;
    // otherwise a removal before it shifts it, e.g. pages {10,12} after 11 went put page 12 at
    // index 1 instead of 2.
    const int index = current == pages.end() ? thePageState.PageIndex : static_cast<int>(current - pages.begin());
    const bool changed = count != thePageState.PageCount || index != thePageState.PageIndex;
    thePageState.PageCount = count;
    thePageState.PageIndex = index;
    return changed;
}

bool CDiagramController::NextPage() { return GoToPage(thePageState.PageIndex + 1); }

bool CDiagramController::PrevPage()
{
    // The guard stops at the first page without calling GoToPage, so no open text edit is dropped
    // there.
    return thePageState.PageIndex > 0 && GoToPage(thePageState.PageIndex - 1);
}

void CDiagramController::DrawRow(CDC* dc, const SymbolT& row)
{
    CSymbol* prototype = nullptr;
    if (FindMetaclass(row.Type, prototype)) {
        // Hot spots registered while the prototype draws are credited to this row's ID.
        HotSpotList::SetOwner(row.ID);
        prototype->Draw(row, dc);
    }
}

void CDiagramController::DrawSymbolRecord(CDC* dc, const SymbolT& row)
{
    DrawRow(dc, row);
}

void CDiagramController::DrawPage(CDC* dc)
{
    DrawPageBorder(dc);
    // The paint holds a context that measures as the page draws.
    if (layoutPending_) {
        layoutPending_ = false;
        // The layout runs once per request, before the rows are read, so the symbols it places are
        // drawn in this same paint.
        LayoutUnplacedSymbols(thePageState.PageId, dc);
    }
    std::vector<oid_t> rows;
    // Lanes are gathered with nested ones included and drawn first, then every other top-level
    // symbol, each list in ascending ID.
    if (order_ == PartitionsBelow) {
        rows = TopLevelRows(thePageState.PageId, false, "Partition", false, true);
        const std::vector<oid_t> rest = TopLevelRows(thePageState.PageId, false, "Partition", true);
        rows.insert(rows.end(), rest.begin(), rest.end());
    } else if (order_ == LifelinesBelow) {
        rows = TopLevelRows(thePageState.PageId, false, "Lifeline", false, true);
        const std::vector<oid_t> rest = TopLevelRows(thePageState.PageId, false, "Lifeline", true);
        rows.insert(rows.end(), rest.begin(), rest.end());
    } else {
        rows = TopLevelRows(thePageState.PageId, false);
    }
    // One row buffer serves every fetch; a row that can no longer be fetched is skipped.
    SymbolT row;
    for (oid_t oid : rows)
        if (theModelDb.FetchRecord(oid, &SymbolT::TableInfo, &row))
            DrawRow(dc, row);
    // The tracking figure is drawn last so it lies over every symbol.
    DrawTracking(dc);
}

void CDiagramController::DrawPageBorder(CDC* dc)
{
    // Each paint rebuilds the hot spots, so the list of the previous paint is cleared before any
    // symbol draws.
    HotSpotList::Clear();
    PrepareSymbolDC(dc);
    const int p = DrawResources::PixelSize;
    PageBorderRect(dc, 0, 0, thePageState.UsableWidth - p, thePageState.UsableHeight - p);
    dc->SetTextColor(kTitleColour);
    PageTextOut(dc, 4 * p, p, thePageState.Title);
    // The count is refreshed during every paint, as pages may have been added or removed since the
    // last one.
    CountPages();
    char number[32];
    // The index is zero-based and shown one-based: index 0 of 3 pages prints "1/3".
    std::snprintf(number, sizeof number, "%d/%d", thePageState.PageIndex + 1, thePageState.PageCount);
    // The font is zoomed, so the measure is too: back to page units, or the
    // number would run off the page below zoom 1 and stop short above it.
    const int width = ZoomUnscale(dc->GetTextExtent(number, static_cast<int>(std::strlen(number))).cx);
    dc->SetTextColor(kPageNumberColour);
    // The number is right-aligned with the same 4-pixel inset the title has on the left.
    PageTextOut(dc, thePageState.UsableWidth - 4 * p - width, p, number);
    dc->SetTextColor(RGB(0, 0, 0));
}

void CDiagramController::DrawTracking(CDC* dc)
{
    // Not-XOR shows on any fill, and drawing the figure twice restores the pixels.
    const int oldRop = dc->SetROP2(R2_NOTXORPEN);
    CPen* old = dc->SelectObject(&DrawResources::DottedPen);
    const RECT& t = Tracking;
    if (TracksRectangle(Mode)) {
        // A rectangle of zero size is not drawn, as on the press before any move.
        if (t.left != t.right || t.top != t.bottom)
            PageBorderRect(dc, t.left, t.top, t.right, t.bottom);
    } else if (TracksLine(Mode)) {
        PageMoveTo(dc, t.left, t.top);
        PageLineTo(dc, CurrentPoint.x, CurrentPoint.y);
        // Handles 2 and above are bend points, which have a line on each side, so the figure goes
        // on to the far end.
        if (HotHandle >= 2)
            PageLineTo(dc, t.right, t.bottom);
    }
    dc->SelectObject(old);
    dc->SetROP2(oldRop);
}

bool CDiagramController::RelayoutElementSymbols(int elementId, CDC* dc)
{
    std::string guid;
    {
        dbTypedCursor<ModelT> element(&ModelT::TableInfo);
        if (element.SelectByKey("ID", elementId) <= 0 || !element->GUID || !*element->GUID)
            return false;
        // The GUID is copied so that it stays valid once the element cursor is closed.
        guid = element->GUID;
    }
    std::vector<std::pair<int, int>> symbols; // ID, page
    {
        dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
        // IDs and pages are gathered and the cursor closed before any relayout, so RelayoutSymbol
        // never runs while this cursor walks the rows.
        if (c.SelectByKey("GUID", guid.c_str()) > 0)
            do
                if (!(c->ItemState & SYMBOL_READONLY))
                    symbols.emplace_back(c->ID, c->PID);
            while (c.Next());
    }
    bool onPage = false;
    for (const auto& s : symbols) {
        RelayoutSymbol(s.first, dc);
        onPage = onPage || s.second == thePageState.PageId;
    }
    return onPage;
}

bool CDiagramController::HitTest(POINT point, HitSymbol& out)
{
    out.Clear();
    std::vector<oid_t> rows;
    // What paints beneath is hit last: a lane or lifeline claims its whole
    // extent, and would hide everything drawn over it.
    if (order_ == LifelinesBelow || order_ == PartitionsBelow) {
        const char* below = order_ == LifelinesBelow ? "Lifeline" : "Partition";
        // Descending ID finds the most recently drawn symbol first: every other top-level symbol,
        // then the lanes or lifelines.
        rows = TopLevelRows(thePageState.PageId, true, below, true);
        const std::vector<oid_t> beneath = TopLevelRows(thePageState.PageId, true, below);
        rows.insert(rows.end(), beneath.begin(), beneath.end());
    } else {
        rows = TopLevelRows(thePageState.PageId, true);
    }
    SymbolT row;
    CSymbol* prototype = nullptr;
    for (oid_t oid : rows)
        if (theModelDb.FetchRecord(oid, &SymbolT::TableInfo, &row) && FindMetaclass(row.Type, prototype) &&
            prototype->HitTest(point, row, out))
            return true;
    return false;
}
