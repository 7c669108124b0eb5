// Layout, drawing and attach points of the pseudostates; the final node's text
// is coloured by the expression checker.
#include "UML/Symbols/PseudostateSymbols.h"

#include "Platform/Dc.h"
#include "Pub/SyntaxRunCodec.h"
#include "UML/Model/BoxGeometry.h"
#include "UML/Model/DrawResources.h"
#include "UML/Model/ExprChecker.h"
#include "UML/Model/PageDraw.h"
#include "UML/Model/SelectionHandles.h"
#include "UML/Model/SymbolText.h"

#include <cstdlib>

namespace {

// Inset of the flow final's cross, the history's H and the final's inner disc.
const int kMarkInset = 120;
// Inset from each side of the final node's circle to its black inner disc; for a side_ of 400 the
// disc spans 60 to 340 from the corner.
const int kInnerDiscInset = 60;
// Thickness of a fork or join bar, across its short direction.
const int kBarThickness = 200;
// Shortest length a bar is stretched to, along its long direction.
const int kBarMinLength = 500;

} // namespace

// side_ is the circle's diameter and the size Layout gives the box.
CInitialSymbol::CInitialSymbol(int8_t shape, int side) : CSymbol(MMC_NONE, shape), side_(side)
{
}

// The circle is measured from (x1, y1) with side_ alone, so it ignores x2 and y2 and keeps its
// size even before Layout.
void CInitialSymbol::DrawCircle(const SymbolT& row, CDC* dc) const
{
    PageEllipse(dc, row.x1, row.y1, row.x1 + side_, row.y1 + side_);
}

void CInitialSymbol::DrawHandles(const SymbolT& row, CDC* dc, int style)
{
    // Handles appear only while the symbol is drawn selected, at the full row bounds.
    if (DrawnSelected(row, dc))
        DrawBoxHandles(dc, style, row.x1, row.y1, row.x2, row.y2);
}

void CInitialSymbol::Draw(const SymbolT& row, CDC* dc)
{
    // The black brush fills the initial node's disc. The old brush is put back so that later
    // shapes on the page are not filled black.
    CBrush* old = dc->SelectObject(&DrawResources::BlackBrush);
    DrawCircle(row, dc);
    dc->SelectObject(old);
    DrawStereotype(dc, row);
    DrawHandles(row, dc, 1);
}

// The dragged end is ignored and the box becomes a side_ square. Returns 1, the opposite of the 0
// that means nothing changed.
int CInitialSymbol::Layout(SymbolT& row, CDC*, const SymbolT*)
{
    row.x2 = row.x1 + side_;
    row.y2 = row.y1 + side_;
    return 1;
}

int CInitialSymbol::GetAttachPoint(const SymbolT& target, int& x, int& y, int refX, int refY)
{
    // The point on the ellipse inscribed in the bounds, in the direction of the reference point.
    AttachPointOnEllipse(x, y, refX, refY, RECT{target.x1, target.y1, target.x2, target.y2});
    return 0;
}

int CFinalSymbol::Layout(SymbolT& row, CDC* dc, const SymbolT* related)
{
    // The circle is squared first, because the text box is placed from the new x2.
    CInitialSymbol::Layout(row, dc, related);
    int w = 0, h = 0;
    MeasureText(dc, w, h, row.Text);
    // The text starts one pixel right of the circle, level with its top; a 300-wide text gives tx2
    // = tx1 + 300.
    row.tx1 = row.x2 + DrawResources::PixelSize;
    row.tx2 = row.tx1 + w;
    row.ty1 = row.y1;
    row.ty2 = row.y1 + h;
    return 1;
}

void CFinalSymbol::Draw(const SymbolT& row, CDC* dc)
{
    // The outer ring uses whatever brush is current; only the inner disc is filled black.
    DrawCircle(row, dc);
    CBrush* old = dc->SelectObject(&DrawResources::BlackBrush);
    PageEllipse(dc, row.x1 + kInnerDiscInset, row.y1 + kInnerDiscInset, row.x1 + side_ - kInnerDiscInset,
                row.y1 + side_ - kInnerDiscInset);
    dc->SelectObject(old);
    SyntaxRunCodec runs;
    // The stored Syntax runs colour the text that MakeSyntax checked.
    runs.Attach(row.Syntax);
    DrawSyntaxText(dc, row.tx1, row.ty1, row.tx2, row.ty2, row.Text, runs);
    // An empty text shows where to type while the symbol is selected.
    if (DrawnSelected(row, dc) && (!row.Text || !*row.Text))
        PageBorderRect(dc, row.tx1, row.ty1, row.tx2, row.ty2);
    DrawHandles(row, dc, 1);
}

const char* CFinalSymbol::MakeSyntax(const SymbolT& row, int scopeId)
{
    theSyntaxWriter.Reset();
    // An empty text writes no runs. Otherwise the expression checker writes colour runs into the
    // shared writer, which is reset at each call.
    if (row.Text && *row.Text) {
        theExprChecker.SetContext(true, scopeId, -1);
        theExprChecker.CheckCall(row.Text, theSyntaxWriter);
    }
    return theSyntaxWriter.GetText();
}

void CFlowfinalSymbol::Draw(const SymbolT& row, CDC* dc)
{
    DrawCircle(row, dc);
    // Both diagonals of the cross are inset kMarkInset from the bounds, not from side_.
    PageMoveTo(dc, row.x1 + kMarkInset, row.y1 + kMarkInset);
    PageLineTo(dc, row.x2 - kMarkInset, row.y2 - kMarkInset);
    PageMoveTo(dc, row.x2 - kMarkInset, row.y1 + kMarkInset);
    PageLineTo(dc, row.x1 + kMarkInset, row.y2 - kMarkInset);
    DrawHandles(row, dc, 1);
}

void CHistorySymbol::Draw(const SymbolT& row, CDC* dc)
{
    DrawCircle(row, dc);
    const int left = row.x1 + kMarkInset, right = row.x2 - kMarkInset;
    const int top = row.y1 + kMarkInset, bottom = row.y2 - kMarkInset;
    // The H's crossbar is at the vertical middle of the bounds.
    const int middle = (row.y1 + row.y2) >> 1;
    PageMoveTo(dc, left, top);
    PageLineTo(dc, left, bottom);
    PageMoveTo(dc, right, top);
    PageLineTo(dc, right, bottom);
    PageMoveTo(dc, left, middle);
    PageLineTo(dc, right, middle);
    DrawHandles(row, dc, 1);
}

void CTerminalSymbol::Draw(const SymbolT& row, CDC* dc)
{
    // A terminal is a bare X across its full bounds, with no circle.
    PageMoveTo(dc, row.x1, row.y1);
    PageLineTo(dc, row.x2, row.y2);
    PageMoveTo(dc, row.x2, row.y1);
    PageLineTo(dc, row.x1, row.y2);
    DrawHandles(row, dc, 1);
}

int CTerminalSymbol::GetAttachPoint(const SymbolT& target, int& x, int& y, int, int)
{
    // Lines attach at the centre of the bounds whatever the reference point is; the result is 6
    // rather than the 0 that the circles return.
    x = (target.x1 + target.x2) >> 1;
    y = (target.y1 + target.y2) >> 1;
    return 6;
}

int CForkSymbol::Layout(SymbolT& row, CDC*, const SymbolT*)
{
    // The longer extent decides the direction. Dragging 1000 wide by 300 high gives a horizontal
    // bar 200 thick with x2 kept. Dragging 100 by 800 gives a vertical bar. Equal extents count as
    // vertical.
    if (std::abs(row.y2 - row.y1) < std::abs(row.x2 - row.x1)) {
        row.y2 = row.y1 + kBarThickness;
        // The test uses the signed difference, so a drag to the left, or up below, is reset to
        // kBarMinLength going right or down.
        if (row.x2 - row.x1 < kBarMinLength)
            row.x2 = row.x1 + kBarMinLength;
    } else {
        row.x2 = row.x1 + kBarThickness;
        if (row.y2 - row.y1 < kBarMinLength)
            row.y2 = row.y1 + kBarMinLength;
    }
    // A bar shows no text, so its text box is emptied.
    row.tx1 = row.ty1 = row.tx2 = row.ty2 = 0;
    return 1;
}

void CForkSymbol::Draw(const SymbolT& row, CDC* dc)
{
    DrawShadow(row, dc);
    // The shadow is drawn first so the filled bar covers it.
    PageFillRect(dc, row.x1, row.y1, row.x2, row.y2, 0);
    DrawStereotype(dc, row);
    if (DrawnSelected(row, dc))
        DrawBoxHandles(dc, 0, row.x1, row.y1, row.x2, row.y2);
}
