// The actor and the lifeline: layout, drawing, hit-testing, attach points, and
// the lifeline's moving of the lines attached to it. The partition and timing
// lane are in LaneSymbols.cpp.
#include "UML/Symbols/ParticipantSymbols.h"

#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "MemDB/dbQueryText.h"
#include "Platform/Dc.h"
#include "Pub/SyntaxRunCodec.h"
#include "UML/Model/DrawResources.h"
#include "UML/Model/PageDraw.h"
#include "UML/Model/PageState.h"
#include "UML/Model/SelectionHandles.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Model/SymbolRows.h"
#include "UML/Model/SymbolText.h"
#include "UML/Symbols/ChildSymbols.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The actor's fixed size and the radius of its head circle.
const int kFigureWidth = 500;
const int kFigureHeight = 1050;
const int kHeadRadius = 175;
const int kColumn = 150;      // half the width of a lifeline's clickable column
const int kStopMargin = 150;  // a lifeline without a stop ends this far above the page bottom

// Type comparison that accepts a null type.
bool IsType(const char* type, const char* name)
{
    return type && std::strcmp(type, name) == 0;
}

// Draws the row's text in its text box, coloured by the runs decoded from row.Syntax.
void DrawRowText(const SymbolT& row, CDC* dc)
{
    SyntaxRunCodec runs;
    runs.Attach(row.Syntax);
    DrawSyntaxText(dc, row.tx1, row.ty1, row.tx2, row.ty2, row.Text, runs);
}

// Moves a child horizontally by dx, its text box with it.
void ShiftX(SymbolT& row, int dx)
{
    row.x1 += dx;
    row.x2 += dx;
    row.tx1 += dx;
    row.tx2 += dx;
}

} // namespace

int CreateShownElementSymbol(CSymbol& prototype, POINT start, POINT end, int pageId, const char* text,
                             const char* elementGuid, const SymbolT* container, bool nameFromElement)
{
    // Outside a container, the owner is two steps up. The page's FID is its diagram, and the
    // diagram's FID is the owner. For example, page 12 with FID 7 and diagram 7 with FID 3 gives
    // owner 3.
    int owner = ElementIdOfSymbol(container);
    const bool inside = owner > 0;
    if (!inside) {
        ModelT page, diagram;
        if (!FetchElementById(pageId, page) || !FetchElementById(page.FID, diagram))
            return 0;
        owner = diagram.FID;
    }
    std::string name = text ? text : "", guid, model;
    if (elementGuid && *elementGuid) {
        ModelT dropped;
        if (!FetchElementByGuid(elementGuid, dropped) || (inside && dropped.FID != owner))
            return 0;
        if (nameFromElement || name.empty())
            name = dropped.Name ? dropped.Name : "";
        if (dropped.Type && std::strcmp(dropped.Type, prototype.GetModelName()) != 0)
            model = dropped.Type;
        guid = elementGuid;
    } else {
        if (name.empty()) {
            char buffer[80];
            prototype.MakeDefaultName(buffer, sizeof buffer);
            name = buffer;
        }
        // The GUID is made first, so the new element and the symbol row share it.
        char made[GuidTextLength + 1];
        if (!MakeGuidText(made, sizeof made, TRUE))
            return 0;
        guid = made;
        if (!prototype.CreateElement(owner, name.c_str(), guid.c_str(), nullptr))
            return 0;
    }
    return prototype.InsertSymbolRow(start, end, pageId, name.c_str(), guid.c_str(), container,
                                     model.empty() ? nullptr : model.c_str());
}

int CActorSymbol::CreateSymbol(POINT start, POINT end, int pageId, const char* text, CDC*, const char* elementGuid,
                               const SymbolT* related)
{
    // false: the actor keeps the given text and uses the dropped element's name only when the text
    // is empty.
    return CreateShownElementSymbol(*this, start, end, pageId, text, elementGuid, related, false);
}

int CActorSymbol::SyncFromElement(const ModelT& element, const SymbolT& row, oid_t oid)
{
    return ComposeTypedText(element, row, oid);
}

void ReadMarkedParticipantLabels()
{
    struct Label {
        oid_t oid;
        std::string text;
    };
    std::vector<Label> found;
    dbQueryText all;
    all.Append(dbFragText, "order by ID");
    // Candidates are only collected in this read-only pass. The rows are rewritten afterwards,
    // once the cursor has finished with the table.
    dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
    if (c.Select(all, dbCursorViewOnly) > 0)
        do {
            const char* text = c->Text;
            CSymbol* prototype = nullptr;
            ModelT element;
            // Every mark is one character and a blank.
            if (!text || !text[0] || text[1] != ' ' || !FindMetaclass(c->Type, prototype) ||
                !dynamic_cast<CActorSymbol*>(prototype) || !FetchElementByGuid(c->GUID, element))
                continue;
            // An element whose visibility has no mark never matches, so its row is left alone.
            const std::string mark = VisibilityPrefix(element.Visibility);
            const std::string label = CSymbol::TypedText(element);
            if (!mark.empty() && text == mark + label)
                found.push_back({c.GetCurrentOid(), label});
        } while (c.Next());
    for (const Label& label : found) {
        // Each row is fetched again by oid, because the cursor record is no longer available.
        SymbolT row;
        if (!theModelDb.FetchRecord(label.oid, &SymbolT::TableInfo, &row))
            continue;
        row.Text = label.text.c_str();
        theModelDb.UpdateRecord(label.oid, &SymbolT::TableInfo, &row);
    }
}

// The figure has a fixed size. The stereotype line lies p below it and the text below that,
// centred: tx1 = x1 + (500 - w) / 2, so w = 300 gives x1 + 100.
int CActorSymbol::Layout(SymbolT& row, CDC* dc, const SymbolT*)
{
    int w = 0, h = 0, sw = 0, sh = 0;
    const int c = MeasureText(dc, w, h, row.Text);
    MeasureStereotype(sw, sh, row, c);
    row.x2 = row.x1 + kFigureWidth;
    row.y2 = row.y1 + kFigureHeight;
    row.sterey = row.y1 + kFigureHeight + DrawResources::PixelSize;
    row.tx1 = (2 * row.x1 + kFigureWidth - w) / 2;
    row.tx2 = row.tx1 + w;
    row.ty1 = row.sterey + sh;
    row.ty2 = row.ty1 + h;
    return 1;
}

void CActorSymbol::Draw(const SymbolT& row, CDC* dc)
{
    const int cx = (row.x1 + row.x2) / 2;
    SelectSymbolFill(dc, row.Color);
    // Head circle at the top, a horizontal line at y1 + 440, a vertical from 350 to 700, and two
    // lines from there to the bottom corners.
    PageEllipse(dc, cx - kHeadRadius, row.y1, cx + kHeadRadius, row.y1 + 2 * kHeadRadius);
    PageMoveTo(dc, row.x1, row.y1 + 440);
    PageLineTo(dc, row.x2, row.y1 + 440);
    PageMoveTo(dc, cx, row.y1 + 350);
    PageLineTo(dc, cx, row.y1 + 700);
    PageLineTo(dc, row.x1, row.y2);
    PageMoveTo(dc, cx, row.y1 + 700);
    PageLineTo(dc, row.x2, row.y2);
    DrawStereotype(dc, row);
    DrawRowText(row, dc);
    RestoreSymbolFill(dc, row.Color);
    if (DrawnSelected(row, dc)) {
        // An empty text gets a border around its text box when selected, so the label's place
        // still shows.
        if (!row.Text || !*row.Text)
            PageBorderRect(dc, row.tx1, row.ty1, row.tx2, row.ty2);
        DrawBoxHandles(dc, 1, row.x1, row.y1, row.x2, row.y2);
    }
}

int CActorSymbol::GetAttachPoint(const SymbolT& target, int& x, int& y, int refX, int refY)
{
    // The search starts at the figure's centre and is refined by the base class.
    x = (target.x1 + target.x2) / 2;
    y = (target.y1 + target.y2) / 2;
    return CSymbol::GetAttachPoint(target, x, y, refX, refY);
}

int CLifelineSymbol::Layout(SymbolT& row, CDC* dc, const SymbolT*)
{
    const int p = DrawResources::PixelSize;
    int w = 0, h = 0, sw = 0, sh = 0;
    const int c = MeasureText(dc, w, h, row.Text);
    MeasureStereotype(sw, sh, row, c);
    const int width = std::max(w, sw) + 300;
    row.x2 = row.x1 + width;
    row.y2 = row.y1 + 4 * p + h + sh;
    // The flag is cleared first and set again inside the loop only when ChildRows yields a row.
    row.ItemState &= ~SYMBOL_HAS_CHILDREN;
    const int cx = (row.x1 + row.x2) / 2;
    for (oid_t oid : ChildRows(row.ID)) {
        row.ItemState |= SYMBOL_HAS_CHILDREN;
        SymbolT child;
        CSymbol* prototype = nullptr;
        if (!theModelDb.FetchRecord(oid, &SymbolT::TableInfo, &child) || !FindMetaclass(child.Type, prototype))
            continue;
        // Each child is laid out with the lifeline as its container, then centred on the line at
        // cx.
        prototype->Layout(child, dc, &row);
        // A duration wider than high has its extents swapped to stand upright. It then sits beside
        // the line: one whose x1 is left of cx ends at cx, otherwise it starts at cx. For example,
        // x1 = 900, x2 = 1000 and cx = 1200 shift it by 200 so that x2 = 1200.
        if (IsType(child.Type, "Duration")) {
            const int across = std::abs(child.x2 - child.x1), high = std::abs(child.y2 - child.y1);
            if (high < across) {
                child.y2 = child.y1 + across;
                child.x2 = child.x1 + high;
            }
            ShiftX(child, child.x1 < cx ? cx - child.x2 : cx - child.x1);
        } else {
            ShiftX(child, cx - (child.x1 + child.x2) / 2);
        }
        // A child reaching the head is pushed p below it, with all its fields. For example, y2 =
        // 500, p = 15 and child.y1 = 420 give dy = 95, so child.y1 = 515.
        if (row.y2 >= child.y1) {
            const int dy = row.y2 + p - child.y1;
            child.y1 += dy;
            child.y2 += dy;
            child.ty1 += dy;
            child.ty2 += dy;
            child.sterey += dy;
        }
        StoreLaidOutChild(prototype, child, oid, dc);
    }
    // The text fields are set after the children, using the width computed above.
    row.sterey = row.y1 + p;
    row.tx1 = row.x1 + (width - w) / 2;
    row.tx2 = row.tx1 + w;
    row.ty1 = row.y1 + p + sh;
    row.ty2 = row.ty1 + h;
    return 1;
}

void CLifelineSymbol::Draw(const SymbolT& row, CDC* dc)
{
    const int cx = (row.x1 + row.x2) / 2;
    // The line ends at the middle of the first Lifelinestop child, else kStopMargin above the
    // usable page height.
    int bottom = thePageState.UsableHeight - kStopMargin;
    const std::vector<oid_t> stops = ChildRows(row.ID, "Lifelinestop");
    SymbolT stop;
    if (!stops.empty() && theModelDb.FetchRecord(stops.front(), &SymbolT::TableInfo, &stop))
        bottom = (stop.y1 + stop.y2) / 2;
    SelectSymbolFill(dc, row.Color);
    DrawShadow(row, dc);
    PageRectangle(dc, row.x1, row.y1, row.x2, row.y2);
    PageMoveTo(dc, cx, row.y2);
    PageLineTo(dc, cx, bottom);
    DrawStereotype(dc, row);
    DrawRowText(row, dc);
    RestoreSymbolFill(dc, row.Color);
    // Children are drawn after the head and line, so they lie on top.
    if (row.ItemState & SYMBOL_HAS_CHILDREN)
        DrawChildSymbols(row.ID, dc);
    if (DrawnSelected(row, dc))
        DrawBoxHandles(dc, 3, row.x1, row.y1, row.x2, row.y2);
}

bool CLifelineSymbol::HitTest(POINT p, const SymbolT& row, HitSymbol& out)
{
    if ((row.ItemState & SYMBOL_HAS_CHILDREN) && HitChildSymbols(p, row.ID, out))
        return true;
    const int cx = (row.x1 + row.x2) / 2;
    const bool inHead = p.x >= row.x1 && p.x <= row.x2 && p.y >= row.y1 && p.y <= row.y2;
    // The column test has no vertical bound, so any point within kColumn of the centre line
    // selects the lifeline.
    if (!inHead && std::abs(p.x - cx) > kColumn)
        return false;
    out.Set(row);
    return true;
}

int CLifelineSymbol::GetAttachPoint(const SymbolT& target, int& x, int& y, int refX, int)
{
    // y is the end's current height. Below the head, only x moves to the centre line. Level with
    // or above the head, the end takes the head's middle height and the side facing refX: x1 when
    // refX is at or left of x2.
    if (y > target.y2) {
        x = (target.x1 + target.x2) / 2;
    } else {
        x = target.x2 >= refX ? target.x1 : target.x2;
        y = (target.y1 + target.y2) / 2;
    }
    return 6;
}

void CLifelineSymbol::UpdateAttachedLines(const SymbolT& moved, CDC* dc)
{
    // Lines refer to the lifeline by SGUID, so a row without one has no attached lines.
    if (!moved.SGUID || !*moved.SGUID)
        return;
    const int p = DrawResources::PixelSize, cx = (moved.x1 + moved.x2) / 2;
    struct Attached {
        oid_t oid;
        SymbolT line;
        CSymbol* prototype;
    };
    // One entry per line, even with both ends here.
    std::vector<Attached> lines;
    struct End {
        int y;
        size_t line;
        bool source;
    };
    std::vector<End> onLine;
    for (const char* column : {"SrcID", "DestID"}) {
        const bool source = column[0] == 'S';
        std::vector<oid_t> oids;
        {
            // The cursor lives in its own block, so it is closed before records are fetched below.
            dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
            if (c.SelectByKey(column, moved.SGUID) > 0)
                do
                    if (c->MSC == MSC_LINE)
                        oids.push_back(c.GetCurrentOid());
                while (c.Next());
        }
        for (oid_t oid : oids) {
            // Linear search, so a line with both ends here is fetched only once.
            size_t i = 0;
            while (i < lines.size() && lines[i].oid != oid)
                ++i;
            if (i == lines.size()) {
                Attached a{oid, SymbolT(), nullptr};
                if (!theModelDb.FetchRecord(oid, &SymbolT::TableInfo, &a.line) ||
                    !FindMetaclass(a.line.Type, a.prototype))
                    continue;
                lines.push_back(a);
            }
            SymbolT& line = lines[i].line;
            // A Create ending here is not put on the centre line: its end goes to the head's side
            // nearer its start and to the head's middle height, and it is kept out of the ordering
            // below.
            if (!source && IsType(line.Type, "Create")) {
                line.x2 = line.x1 < moved.x1 ? moved.x1 : moved.x2;
                line.y2 = (moved.y1 + moved.y2) / 2;
                continue;
            }
            (source ? line.x1 : line.x2) = cx;
            onLine.push_back(End{source ? line.y1 : line.y2, i, source});
        }
    }
    // The ends keep their order down the line: one the head now covers goes
    // P below it, and each end after it at least 2P below the one before
    // that had to move.
    std::stable_sort(onLine.begin(), onLine.end(), [](const End& a, const End& b) { return a.y < b.y; });
    // For example, with y2 = 1000, p = 15 and ends at 900, 1010 and 1100, floor starts at 1015.
    // 900 becomes 1015 and floor 1045; 1010 becomes 1045 and floor 1075; 1100 stays.
    int floor = moved.y2 + p;
    for (const End& e : onLine)
        if (e.y < floor) {
            (e.source ? lines[e.line].line.y1 : lines[e.line].line.y2) = floor;
            floor += 2 * p;
        }
    // Each line is re-laid out against the moved lifeline and stored only when its Layout reports
    // a change.
    for (Attached& a : lines)
        if (a.prototype->Layout(a.line, dc, &moved))
            MemDbUpdate(&SymbolT::TableInfo, &a.line, a.oid);
}
