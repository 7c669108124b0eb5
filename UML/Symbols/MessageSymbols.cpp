// The message lines: insertion between lifelines, drawing (arrow heads,
// activation boxes, the return), connecting an end to a lifeline, and the
// colouring of a message's text by the expression checker against the
// receiving lifeline's type.
#include "UML/Symbols/MessageSymbols.h"

#include "MemDB/dbCursor.h"
#include "MemDB/db.h"
#include "Platform/Dc.h"
#include "Pub/GuidText.h"
#include "Pub/SyntaxRunCodec.h"
#include "UML/Model/DrawResources.h"
#include "UML/Model/ExprChecker.h"
#include "UML/Model/LineGeometry.h"
#include "UML/Model/LinePath.h"
#include "UML/Model/PageDraw.h"
#include "UML/Model/SelectionHandles.h"
#include "UML/Model/SymbolRows.h"
#include "UML/Model/SymbolText.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The size handed to ArrowHeadPoints for every open arrow head these lines draw.
const int kHeadSize = 300;
const int kBoxHalf = 150;     // half the width of an activation box
const int kBoxHeight = 500;   // an activation box; the return runs this far below the call

// A null type matches no name, so a row without a Type is never taken for a lifeline or timeline.
bool IsType(const char* type, const char* name)
{
    return type && std::strcmp(type, name) == 0;
}

// A row shows an element only when its GUID is both non-null and non-empty.
bool ShowsElement(const SymbolT& row)
{
    return row.GUID && *row.GUID;
}

// A null or empty sguid fails before any lookup; on a hit the row is copied out of the cursor.
bool FetchSymbolBySguid(const char* sguid, SymbolT& row)
{
    dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
    if (!sguid || !*sguid || c.SelectByKey("SGUID", sguid) <= 0)
        return false;
    row = *c.GetRecord();
    return true;
}

// Only two strokes run from the segment's end point to the barbs, with nothing filled, which keeps
// the head open.
void OpenArrowHead(CDC* dc, const LineSegment& segment)
{
    POINT barbs[2];
    ArrowHeadPoints(segment, barbs, kHeadSize);
    for (const POINT& barb : barbs) {
        PageMoveTo(dc, segment.x2, segment.y2);
        PageLineTo(dc, barb.x, barb.y);
    }
}

// y, or P below the head box when y is not below its bottom.
int BelowHead(const SymbolT& lifeline, int y)
{
    // With a head whose y2 is 1000, y 1500 stays 1500 while y 800 becomes 1000 plus P.
    return y > lifeline.y2 ? y : lifeline.y2 + DrawResources::PixelSize;
}

} // namespace

// The source is read and forgotten before anything can fail, so a refused insert never leaves a
// stale source behind.
int CMessageSymbol::InsertMessage(POINT start, POINT end, int pageId, const SymbolT& destination)
{
    const HitSymbol from = RememberedSource();
    ForgetSource();
    HitSymbol to;
    to.Set(destination);
    char sguid[GuidTextLength + 1];
    // Both ends need a non-empty sguid, and the line gets no text and no GUID, so it shows no
    // element.
    if (!from.sguid[0] || !to.sguid[0] || !MakeGuidText(sguid, sizeof sguid, FALSE))
        return 0;
    SymbolT record;
    FillSymbolRecord(record, start.x, start.y, end.x, end.y, pageId, "", "", sguid, &from.rec, &to.rec);
    // Placed as a dragged end is: a drawn message is levelled like a moved one.
    ConnectLineEnd(record, &from.rec, start, nullptr, 0);
    // The source is connected first because the destination's levelling compares against y1, which
    // must already be placed.
    ConnectLineEnd(record, &to.rec, end, nullptr, 1);
    return MemDbInsert(&SymbolT::TableInfo, &record) ? record.ID : 0;
}

int CMessageSymbol::CreateSymbol(POINT start, POINT end, int pageId, const char*, CDC*, const char*,
                                 const SymbolT* related)
{
    const HitSymbol& source = RememberedSource();
    // Only a lifeline end must show an element; a refusal forgets the source here, since
    // InsertMessage is never reached.
    if (!related || (IsType(related->Type, "Lifeline") && !ShowsElement(*related)) ||
        (IsType(source.rec.Type, "Lifeline") && !ShowsElement(source.rec))) {
        ForgetSource();
        return 0;
    }
    return InsertMessage(start, end, pageId, *related);
}

int CFlowSymbol::CreateSymbol(POINT start, POINT end, int pageId, const char*, CDC*, const char*,
                              const SymbolT* related)
{
    // A drop back onto the source symbol, matched by SGUID, is refused; a related row with a null
    // SGUID skips this check.
    if (!related || (related->SGUID && std::strcmp(related->SGUID, RememberedSource().sguid) == 0)) {
        ForgetSource();
        return 0;
    }
    return InsertMessage(start, end, pageId, *related);
}

void CMessageSymbol::DrawArrowPath(const SymbolT& row, CDC* dc)
{
    LineSegment first, last;
    // DrawLinePath reports the first and last segments, and the head goes on the last one, at the
    // destination.
    DrawLinePath(row, dc, first, last);
    OpenArrowHead(dc, last);
}

void CMessageSymbol::DrawMessageMarks(const SymbolT& row, CDC* dc)
{
    DrawStereotype(dc, row);
    DrawLineSelection(row, dc);
    if (row.Text && *row.Text) {
        SyntaxRunCodec runs;
        runs.Attach(row.Syntax);
        DrawSyntaxText(dc, row.tx1, row.ty1, row.tx2, row.ty2, row.Text, runs);
    }
}

void CMessageSymbol::Draw(const SymbolT& row, CDC* dc)
{
    DrawArrowPath(row, dc);
    DrawMessageMarks(row, dc);
}

void CCreateSymbol::Draw(const SymbolT& row, CDC* dc)
{
    // The dotted pen covers only the path; the old pen is restored before the marks and text are
    // drawn.
    CPen* old = dc->SelectObject(&DrawResources::DottedPen);
    DrawArrowPath(row, dc);
    dc->SelectObject(old);
    DrawMessageMarks(row, dc);
}

void CMethodcallSymbol::Draw(const SymbolT& row, CDC* dc)
{
    // b points the boxes toward each other. With x1 1000 and x2 3000, b is 150: the call runs from
    // 1150 to 2850, and the receiver's box spans 2850 to 3150 from y2 down 500. With x1 greater
    // than x2, b is -150 and everything mirrors.
    const int b = row.x1 <= row.x2 ? kBoxHalf : -kBoxHalf;
    CPen* old = dc->SelectObject(&DrawResources::BlackPen);
    PageMoveTo(dc, row.x1 + b, row.y1);
    PageLineTo(dc, row.x2 - b, row.y2);
    PageRectangle(dc, row.x2 - b, row.y2, row.x2 + b, row.y2 + kBoxHeight);
    OpenArrowHead(dc, LineSegment{row.x1, row.y1, row.x2 - b, row.y2});
    dc->SelectObject(&DrawResources::DottedPen);
    // The return runs from the receiver's box back to the caller's box, kBoxHeight below the call,
    // in the dotted pen now selected.
    PageMoveTo(dc, row.x2 - b, row.y2 + kBoxHeight);
    PageLineTo(dc, row.x1 + b, row.y1 + kBoxHeight);
    // The caller's box is drawn while the dotted pen is still selected.
    PageRectangle(dc, row.x1 - b, row.y1, row.x1 + b, row.y1 + kBoxHeight);
    // The return's segment ends at the caller's box edge, so its head lands there.
    OpenArrowHead(dc, LineSegment{row.x2, row.y2 + kBoxHeight, row.x1 + b, row.y1 + kBoxHeight});
    dc->SelectObject(old);
    DrawStereotype(dc, row);
    if (DrawnSelected(row, dc)) {
        // Handle 0 sits at the start and handle 1 at the end, each offset 200 left and 100 up from
        // its point.
        DrawPointHandle(dc, row.x1 - 200, row.y1 - 100, 0);
        DrawPointHandle(dc, row.x2 - 200, row.y2 - 100, 1);
        PageBorderRect(dc, row.tx1, row.ty1, row.tx2, row.ty2);
    }
    if (row.Text && *row.Text) {
        SyntaxRunCodec runs;
        runs.Attach(row.Syntax);
        DrawSyntaxText(dc, row.tx1, row.ty1, row.tx2, row.ty2, row.Text, runs);
    }
}

bool CMessageSymbol::ConnectLineEnd(SymbolT& line, const SymbolT* target, POINT point, CDC* dc, int end)
{
    // End 0 is the source and end 1 the destination; any index of 2 or more goes to CSymbol's own
    // handling.
    if (end >= 2)
        return CSymbol::ConnectLineEnd(line, target, point, dc, end);
    if (!target)
        return false;
    const int snap = 2 * DrawResources::PixelSize;
    const bool destination = end == 1;
    int& x = destination ? line.x2 : line.x1;
    int& y = destination ? line.y2 : line.y1;
    // The other end is read before this end moves, since it sets the snap targets.
    const int otherX = destination ? line.x1 : line.x2, otherY = destination ? line.y1 : line.y2;
    if (IsType(target->Type, "Lifeline")) {
        // The centre line of a lifeline spanning x 1000 to 1600 is x 1300.
        x = (target->x1 + target->x2) / 2;
        y = BelowHead(*target, point.y);
        // With the other end at y 2000, a point placed at 2000 plus P snaps to 2000, because P is
        // below the 2P snap.
        if (std::abs(y - otherY) < snap)
            y = otherY;
    } else {
        y = (target->y1 + target->y2) / 2;
        x = point.x;
        // Only a destination snaps to the start's x, which makes the line vertical; a source keeps
        // the point's x.
        if (destination && std::abs(x - otherX) < snap)
            x = otherX;
    }
    (destination ? line.DestID : line.SrcID) = target->SGUID;
    return true;
}

bool CCreateSymbol::ConnectLineEnd(SymbolT& line, const SymbolT* target, POINT point, CDC* dc, int end)
{
    if (end >= 2)
        return CSymbol::ConnectLineEnd(line, target, point, dc, end);
    if (!target)
        return false;
    if (end == 1) {
        // For a head spanning x 2000 to 2600, a start at x 500 ends on the left edge (2000), and
        // one at x 3000 ends on the right edge (2600).
        line.x2 = line.x1 >= target->x1 ? target->x2 : target->x1;
        line.y2 = (target->y1 + target->y2) / 2;
        line.DestID = target->SGUID;
    } else {
        // The source is placed like a plain message end on a lifeline, except that it is never
        // levelled.
        line.x1 = (target->x1 + target->x2) / 2;
        line.y1 = BelowHead(*target, point.y);
        line.SrcID = target->SGUID;
    }
    return true;
}

int CMessageSymbol::GetOwnerElement(const SymbolT& row, int defaultId)
{
    SymbolT receiver;
    if (!FetchSymbolBySguid(row.DestID, receiver))
        return defaultId;
    if (IsType(receiver.Type, "Timeline")) {
        // The timeline's SrcID names its lifeline, and it is copied before the fetch overwrites
        // receiver.
        const std::string lane = receiver.SrcID ? receiver.SrcID : "";
        if (!FetchSymbolBySguid(lane.c_str(), receiver))
            return defaultId;
    }
    ModelT shown, type;
    // The lifeline shows an element, and that element's Use names the type whose ID is returned.
    if (!FetchElementByGuid(receiver.GUID, shown) || !FetchElementByGuid(shown.Use, type))
        return defaultId;
    return type.ID;
}

const char* CMessageSymbol::MakeSyntax(const SymbolT& row, int scopeId)
{
    // The shared writer is reset on each call, so an empty Text returns the writer's output with
    // no runs.
    theSyntaxWriter.Reset();
    if (row.Text && *row.Text) {
        theExprChecker.SetContext(false, scopeId, row.PID);
        theExprChecker.CheckSignalCall(row.Text, theSyntaxWriter);
    }
    return theSyntaxWriter.GetText();
}

const char* CMethodcallSymbol::MakeSyntax(const SymbolT& row, int scopeId)
{
    theSyntaxWriter.Reset();
    if (row.Text && *row.Text) {
        theExprChecker.SetContext(false, scopeId, row.PID);
        // A method call is checked as an operation call, where a plain message is checked as a
        // signal call.
        theExprChecker.CheckOperationCall(row.Text, theSyntaxWriter);
    }
    return theSyntaxWriter.GetText();
}
