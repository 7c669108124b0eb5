// The dependency's and realization's line marks, labels and text kept in step
// with the element.
#include "UML/Symbols/DependencySymbol.h"

#include "Platform/Dc.h"
#include "Platform/Resource.h"
#include "Platform/CString.h"
#include "Platform/StringIds.h"
#include "Pub/SyntaxRunCodec.h"
#include "Pub/TextPool.h"
#include "UML/Model/DrawResources.h"
#include "UML/Model/PageDraw.h"
#include "UML/Model/PropertyRows.h"
#include "UML/Model/SymbolRows.h"
#include "UML/Symbols/TextPieces.h"

namespace {

// Both line kinds pass the same head size to ArrowHeadPoints, so open and closed heads match in
// size.
const int kHeadSize = 300;
const int kNameCharacters = 63;
const int kRealizedCharacters = 192;

} // namespace

// The dotted pen is used for the path and the two barbs. The open head is two strokes from the end
// point (x2, y2) out to each barb.
void CDependencySymbol::Draw(const SymbolT& row, CDC* dc)
{
    CPen* old = dc->SelectObject(&DrawResources::DottedPen);
    LineSegment first, last;
    DrawLinePath(row, dc, first, last);
    POINT barbs[2];
    ArrowHeadPoints(last, barbs, kHeadSize);
    for (const POINT& barb : barbs) {
        PageMoveTo(dc, row.x2, row.y2);
        PageLineTo(dc, barb.x, barb.y);
    }
    // The previous pen is put back before the marks, so the stereotype, selection and text are not
    // drawn dotted.
    dc->SelectObject(old);
    DrawLineMarks(row, dc);
}

void CDependencySymbol::DrawLineMarks(const SymbolT& row, CDC* dc)
{
    DrawStereotype(dc, row);
    DrawLineSelection(row, dc);
    DrawLineText(row, dc);
}

// The shared text pool and syntax writer are reset first because Piece builds into them. The name
// goes in as a single piece with run 0. A null stereotype is passed on as "".
int CDependencySymbol::SyncFromElement(const ModelT& element, const SymbolT& row, oid_t oid)
{
    TextPool.Reset();
    theSyntaxWriter.Reset();
    Piece(element.Name, 0);
    return StoreBuiltText(row, oid, element.Stereotype ? element.Stereotype : "");
}

// The Use chooser is added only when the base category was made (base >= 0). It is read-only as
// well whenever the element already has symbols.
PaneRows::Group CDependencySymbol::AddElementRows(const ModelT& element, bool readOnly, PaneRows& rows)
{
    const PaneRows::Group base = CSymbol::AddElementRows(element, readOnly, rows);
    if (base >= 0)
        rows.Chooser(base, "Use", LoadResString(IDS_ASSOCIATED_TYPE), RowChoice::Classifier, element.Use,
                     readOnly || ElementHasSymbols(element.GUID), element.FID, nullptr, element.ID);
    return base;
}

// Builds into the shared line label, and appending "" returns the text built so far. For example,
// a name, a stereotype element named call and a Use element named Log come out in that order.
const char* CDependencySymbol::GetLabel(const ModelT& element)
{
    ClearLineLabel();
    AppendLineLabel(element.Name, kNameCharacters);
    ModelT other;
    // Both lookups go by GUID, and an empty or unknown GUID leaves that part out. The same `other`
    // row is reused for the Use lookup.
    if (FetchElementByGuid(element.Stereotype, other)) {
        AppendLineLabel("<<");
        AppendLineLabel(other.Name);
        AppendLineLabel(">>");
    }
    if (FetchElementByGuid(element.Use, other))
        AppendLineLabel(other.Name);
    return AppendLineLabel("");
}

// Keeps the current pen. The closed head is the triangle of the end point and both barbs, filled
// by PagePolygon.
void CRealizationSymbol::Draw(const SymbolT& row, CDC* dc)
{
    LineSegment first, last;
    DrawLinePath(row, dc, first, last);
    POINT barbs[2];
    ArrowHeadPoints(last, barbs, kHeadSize);
    POINT head[3] = {{row.x2, row.y2}, barbs[0], barbs[1]};
    PagePolygon(dc, head, 3);
    DrawLineMarks(row, dc);
}

// When Use does not resolve the label stays empty.
const char* CRealizationSymbol::GetLabel(const ModelT& element)
{
    ClearLineLabel();
    ModelT realized;
    if (FetchElementByGuid(element.Use, realized))
        AppendLineLabel(realized.Name, kRealizedCharacters);
    return AppendLineLabel("");
}
