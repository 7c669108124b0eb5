// The partition and the timing lane declared in ParticipantSymbols.h, kept
// apart from the actor and lifeline: their layout (each lays out its children,
// a lane chaining its timelines left to right), drawing and hit-testing.
#include "UML/Symbols/ParticipantSymbols.h"

#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "MemDB/dbQueryText.h"
#include "Platform/Dc.h"
#include "Pub/SYSConfig.h"
#include "Pub/SyntaxRunCodec.h"
#include "UML/Model/DrawResources.h"
#include "UML/Model/PageDraw.h"
#include "UML/Model/PageState.h"
#include "UML/Model/SelectionHandles.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Model/SymbolText.h"
#include "UML/Symbols/ChildSymbols.h"

#include <algorithm>
#include <string>

namespace {

// Lays out, draws and hit-tests two container symbols: a partition and a timing lane. A
// partition's Layout measures its header text, chooses a top strip or a left column from the box's
// shape, lays out each child through its metaclass prototype and grows its box to hold them all.
// The timing lane spans the usable page width, stacks its state rows downward, then chains the
// timelines whose SrcID is the lane's SGUID from left to right. Draw and HitTest rely on the
// kHeaderOnTop and SYMBOL_HAS_CHILDREN bits that Layout leaves in ItemState, so Layout has to run
// first.
const int kHeaderOnTop = 8;    // ItemState bit of a partition whose header is a strip at the top
const int kLaneMargin = 300;   // a timing lane's distance from the page sides
const int kNameLeft = 450;
const int kStateGap = 300;
const int kTimelineGap = 150;
const int kTimelineMin = 300;

// Decodes the row's stored syntax runs and draws its text inside the text box tx1..ty2 that Layout
// computed.
void DrawRowText(const SymbolT& row, CDC* dc)
{
    SyntaxRunCodec runs;
    runs.Attach(row.Syntax);
    DrawSyntaxText(dc, row.tx1, row.ty1, row.tx2, row.ty2, row.Text, runs);
}

// The timelines of a lane, left to right.
std::vector<oid_t> Timelines(const char* lane)
{
    // Collects the rows whose SrcID equals the lane identifier, or returns an empty vector when
    // none match. Ordering by x2 gives the left-to-right sequence that Layout chains and Draw
    // joins.
    std::vector<oid_t> rows;
    dbQueryText q;
    q.Append(dbFragText, "SrcID=").AppendString(lane);
    q.Append(dbFragText, " order by x2");
    dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
    if (c.Select(q, dbCursorViewOnly) > 0)
        do
            rows.push_back(c.GetCurrentOid());
        while (c.Next());
    return rows;
}

} // namespace

// b is the width of the header column and g is the height of the header strip, each being the text
// size plus a 300 margin. For example, a name 1200 wide with a stereotype 900 wide gives b = 1500.
// Children are laid out first; the box is then placed around them.
int CPartitionSymbol::Layout(SymbolT& row, CDC* dc, const SymbolT*)
{
    const int p = DrawResources::PixelSize;
    int w = 0, h = 0, sw = 0, sh = 0;
    const int c = MeasureText(dc, w, h, row.Text);
    MeasureStereotype(sw, sh, row, c);
    const int b = std::max(w, sw) + 300, g = h + sh + 300;
    // A box at least as tall as it is wide gets a header strip at the top. A box 2000 wide and
    // 3000 tall, or a square one, gets the strip; a box 3000 wide and 2000 tall gets a left
    // column.
    const bool onTop = !(std::abs(row.y2 - row.y1) < std::abs(row.x2 - row.x1));
    if (onTop)
        row.ItemState |= kHeaderOnTop;
    else
        row.ItemState &= ~kHeaderOnTop;
    // d and e track the top-left corner of the content area. They start just inside the header, so
    // a partition without children keeps its position.
    int d = onTop ? row.x1 : row.x1 + b, e = onTop ? row.y1 + g : row.y1;
    // The bit is cleared first and set again only inside the loop, so a partition that has lost
    // its last child stops drawing and hit-testing children.
    row.ItemState &= ~SYMBOL_HAS_CHILDREN;
    for (oid_t oid : ChildRows(row.ID)) {
        row.ItemState |= SYMBOL_HAS_CHILDREN;
        SymbolT child;
        CSymbol* prototype = nullptr;
        // A child that cannot be fetched, has no metaclass, or whose Layout returns zero is
        // skipped, and it neither grows nor moves the partition.
        if (!theModelDb.FetchRecord(oid, &SymbolT::TableInfo, &child) || !FindMetaclass(child.Type, prototype) ||
            !prototype->Layout(child, dc, &row))
            continue;
        // The far edges can only grow here. The near edges are moved after the loop, from the
        // smallest child corner found.
        row.x2 = std::max(row.x2, child.x2);
        row.y2 = std::max(row.y2, child.y2);
        StoreLaidOutChild(prototype, child, oid, dc);
        d = std::min(d, child.x1);
        e = std::min(e, child.y1);
    }
    // Places the header just before the content corner (d, e), then enforces a minimum size. A top
    // header needs at least six header heights, so g = 700 gives at least 4200. A left header
    // needs at least three header widths.
    if (onTop) {
        row.x1 = d;
        row.y1 = e - g;
        row.x2 = std::max(row.x2, row.x1 + b);
        row.y2 = std::max(row.y2, row.y1 + 6 * g);
        row.sterey = row.y1 + p;
        row.tx1 = (row.x1 + row.x2 - w) / 2;
    } else {
        row.x1 = d - b;
        row.y1 = e;
        row.x2 = std::max(row.x2, row.x1 + 3 * b);
        row.y2 = std::max(row.y2, row.y1 + g);
        // With a left header, the stereotype and the name are centred vertically in the band from
        // e to y2.
        row.sterey = (e + row.y2 - h - sh) / 2;
        row.tx1 = row.x1 + p;
    }
    row.ty1 = row.sterey + sh;
    row.tx2 = row.tx1 + w;
    row.ty2 = row.ty1 + h;
    return 1;
}

// Fills the header up to one pixel past its text box. The content area is hatched in the row
// colour, or only bordered when the colour is zero or equals the symbol background. Children are
// drawn after the frame so they appear on top of it.
void CPartitionSymbol::Draw(const SymbolT& row, CDC* dc)
{
    const int p = DrawResources::PixelSize;
    const bool onTop = (row.ItemState & kHeaderOnTop) != 0;
    SelectSymbolFill(dc, row.Color);
    if (onTop)
        PageRectangle(dc, row.x1, row.y1, row.x2, row.ty2 + 2 * p);
    else
        PageRectangle(dc, row.x1, row.y1, row.tx2 + 2 * p, row.y2);
    DrawStereotype(dc, row);
    DrawRowText(row, dc);
    // The content area starts one pixel below the header text when the header is on top, and one
    // pixel to its right otherwise.
    const int left = onTop ? row.x1 : row.tx2 + p, top = onTop ? row.ty2 + p : row.y1;
    const COLORREF colour = static_cast<COLORREF>(row.Color);
    if (colour != 0 && colour != theSysConfig.m_clrSymbolBg) {
        CBrush hatch(HS_FDIAGONAL, colour);
        CBrush* old = dc->SelectObject(&hatch);
        PageRectangle(dc, left, top, row.x2, row.y2);
        dc->SelectObject(old);
    } else {
        PageBorderRect(dc, left, top, row.x2, row.y2);
    }
    RestoreSymbolFill(dc, row.Color);
    if (row.ItemState & SYMBOL_HAS_CHILDREN)
        DrawChildSymbols(row.ID, dc);
    if (DrawnSelected(row, dc))
        DrawBoxHandles(dc, 0, row.x1, row.y1, row.x2, row.y2);
}

bool CPartitionSymbol::HitTest(POINT p, const SymbolT& row, HitSymbol& out)
{
    // Children are tested before the partition's own bounds, so a click on a nested symbol selects
    // that symbol rather than the partition.
    if ((row.ItemState & SYMBOL_HAS_CHILDREN) && HitChildSymbols(p, row.ID, out))
        return true;
    if (p.x < row.x1 || p.x > row.x2 || p.y < row.y1 || p.y > row.y2)
        return false;
    out.Set(row);
    return true;
}

// The lane always spans the page width minus 300 on each side, with its name starting at 450. Each
// state child gets a band 2*h + 300 tall, so h = 200 gives bands 700 tall. widest records the
// rightmost end of any state text, so the timelines start 150 past the state labels.
int CTimelifelineSymbol::Layout(SymbolT& row, CDC* dc, const SymbolT*)
{
    const int p = DrawResources::PixelSize;
    int w = 0, h = 0, sw = 0, sh = 0;
    const int c = MeasureText(dc, w, h, row.Text);
    MeasureStereotype(sw, sh, row, c);
    row.x1 = kLaneMargin;
    row.x2 = thePageState.UsableWidth - kLaneMargin;
    row.tx1 = kNameLeft;
    row.tx2 = kNameLeft + std::max(w, sw) + 2 * p;
    row.sterey = row.y1 + p;
    row.ty1 = row.sterey + sh;
    row.ty2 = row.ty1 + h;
    row.ItemState &= ~SYMBOL_HAS_CHILDREN;
    // f is the top of the next state band; after the loop it becomes the lane's bottom edge.
    int f = row.y1 + h + 2 * p + sh + 100;
    int widest = 0;
    CSymbol* state = nullptr;
    const std::vector<oid_t> states = ChildRows(row.ID, nullptr, true);
    // State children are laid out only when a Timestate metaclass exists. Without one, the lane is
    // treated as having no children and gets no timelines.
    if (!states.empty() && FindMetaclass("Timestate", state)) {
        row.ItemState |= SYMBOL_HAS_CHILDREN;
        for (oid_t oid : states) {
            SymbolT child;
            if (!theModelDb.FetchRecord(oid, &SymbolT::TableInfo, &child))
                continue;
            child.y1 = f;
            child.x1 = row.x1;
            child.x2 = row.x2;
            // f advances before the state's Layout runs, so a state whose Layout fails still takes
            // up its band.
            child.y2 = f = f + 2 * h + kStateGap;
            if (!state->Layout(child, dc, &row))
                continue;
            widest = std::max(widest, child.tx2);
            StoreLaidOutChild(state, child, oid, dc);
        }
    }
    row.y2 = f;
    CSymbol* timeline = nullptr;
    // Timelines are placed only when the lane has states, has an identifier, and a Timeline
    // metaclass exists.
    if (!(row.ItemState & SYMBOL_HAS_CHILDREN) || !row.SGUID || !FindMetaclass("Timeline", timeline))
        return 1;
    const std::string lane = row.SGUID;
    int a = widest + kTimelineGap;
    for (oid_t oid : Timelines(lane.c_str())) {
        SymbolT line;
        if (!theModelDb.FetchRecord(oid, &SymbolT::TableInfo, &line))
            continue;
        // Each timeline starts where the previous one ended and is at least 300 long; a longer
        // stored x2 is kept. For example, widest = 2000 puts the first timeline at 2150 with x2 at
        // least 2450.
        line.x1 = a;
        line.x2 = std::max(line.x2, a + kTimelineMin);
        if (timeline->Layout(line, dc, &row))
            StoreLaidOutChild(timeline, line, oid, dc);
        // a advances even when the timeline's Layout fails, using the x2 already adjusted above.
        a = line.x2;
    }
    return 1;
}

// Draws the frame and a name tab made of a line down beside the text, a diagonal corner and a line
// across to the left edge. The states follow, then the timelines. Each timeline after the first is
// joined to the one before by a vertical line at the previous timeline's end, which gives a step
// chart.
void CTimelifelineSymbol::Draw(const SymbolT& row, CDC* dc)
{
    SelectSymbolFill(dc, row.Color);
    DrawShadow(row, dc);
    PageRectangle(dc, row.x1, row.y1, row.x2, row.y2);
    PageMoveTo(dc, row.tx2 + 100, row.y1);
    PageLineTo(dc, row.tx2 + 100, row.ty2);
    PageLineTo(dc, row.tx2, row.ty2 + 100);
    PageLineTo(dc, row.x1, row.ty2 + 100);
    DrawStereotype(dc, row);
    DrawRowText(row, dc);
    RestoreSymbolFill(dc, row.Color);
    CSymbol* state = nullptr;
    CSymbol* timeline = nullptr;
    // Children are drawn only when Layout has set the has-children bit.
    if ((row.ItemState & SYMBOL_HAS_CHILDREN) && FindMetaclass("Timestate", state)) {
        SymbolT child;
        for (oid_t oid : ChildRows(row.ID))
            if (theModelDb.FetchRecord(oid, &SymbolT::TableInfo, &child))
                state->Draw(child, dc);
        if (row.SGUID && FindMetaclass("Timeline", timeline)) {
            CPen* old = dc->SelectObject(&DrawResources::BlackPen);
            SymbolT line, previous;
            bool first = true;
            for (oid_t oid : Timelines(row.SGUID)) {
                if (!theModelDb.FetchRecord(oid, &SymbolT::TableInfo, &line))
                    continue;
                timeline->Draw(line, dc);
                if (!first) {
                    PageMoveTo(dc, previous.x2, line.y1);
                    PageLineTo(dc, previous.x2, previous.y1);
                }
                previous = line;
                first = false;
            }
            dc->SelectObject(old);
        }
    }
    if (DrawnSelected(row, dc))
        DrawBoxHandles(dc, 2, row.x1, row.y1, row.x2, row.y2);
}

bool CTimelifelineSymbol::HitTest(POINT p, const SymbolT& row, HitSymbol& out)
{
    return HitBoundsThenChildren(p, row, out);
}
