// The association line's drawing (the end diamond built from the first
// segment's arrow barbs), its "name[multiplicity]" text kept in step with the
// element, and its property rows.
#include "UML/Symbols/AssociationSymbol.h"

#include "Platform/Dc.h"
#include "Platform/Gdi.h"
#include "Platform/StringIds.h"
#include "Pub/SyntaxRunCodec.h"
#include "UML/Model/PageDraw.h"
#include "UML/Model/SymbolRows.h"
#include "UML/Model/SymbolText.h"
#include "UML/Symbols/TextPieces.h"

#include <string>

namespace {

// Passed as the size to ArrowHeadPoints both for the open arrow at the destination and for the
// diamond at the source, so the diamond's half-width matches the arrow barbs.
const int kHeadSize = 300;
// COLORREF is 0x00BBGGRR, so the brackets are drawn blue and the multiplicity red; SyncFromElement
// and MakeSyntax use the same two colours, so text they colour gets the same runs.
const COLORREF kBracket = 0xFF0000;
const COLORREF kMultiplicity = 0x0000FF;
// The name is cut to at most this many bytes before it is written to the element.
const size_t kNameBytes = 64;

// The diamond at the start S of the first segment: S, the two barb points B1
// and B2 of the reversed segment, and the far corner B1 + B2 - S.
void DrawEndDiamond(CDC* dc, const LineSegment& first, COLORREF colour)
{
    // ArrowHeadPoints puts its barbs around a segment's end point, as Draw's arrow shows; swapping
    // the ends puts them around S instead.
    const LineSegment reversed{first.x2, first.y2, first.x1, first.y1};
    POINT b[2];
    ArrowHeadPoints(reversed, b, kHeadSize);
    // The corners go S, B1, far corner, B2, so the polygon runs round the rim without crossing;
    // e.g. S=(0,0), B1=(200,100), B2=(200,-100) gives the far corner (400,0).
    POINT corners[4] = {{first.x1, first.y1}, b[0], {b[0].x + b[1].x - first.x1, b[0].y + b[1].y - first.y1}, b[1]};
    CBrush brush(colour);
    // The previous brush is put back after the fill, so the DC leaves with the brush it came with.
    CBrush* old = dc->SelectObject(&brush);
    PagePolygon(dc, corners, 4);
    dc->SelectObject(old);
}

} // namespace

CAssociationSymbol::CAssociationSymbol()
{
    SetMsc(MSC_LINE);
}

void CAssociationSymbol::InitExtension(ModelAttribute& row)
{
    // Draw tests for exactly 1, so this value makes a new association show its arrow head.
    row.Navigable = 1;
    row.Associationkind = ASSOCIATION_NONE;
}

void CAssociationSymbol::Draw(const SymbolT& row, CDC* dc)
{
    LineSegment first, last;
    // DrawLinePath hands back the first and last segments, which place the source diamond and the
    // destination arrow.
    DrawLinePath(row, dc, first, last);
    ModelT element;
    // Without a readable element neither end is decorated, but the selection marks and the text
    // are still drawn.
    if (FetchElementByGuid(row.GUID, element)) {
        const ModelAttribute a = Extension(element.ID);
        if (a.Navigable == 1) {
            POINT barbs[2];
            ArrowHeadPoints(last, barbs, kHeadSize);
            for (const POINT& barb : barbs) {
                // The open arrow is two separate strokes from the line's end point to each barb;
                // nothing is filled.
                PageMoveTo(dc, row.x2, row.y2);
                PageLineTo(dc, barb.x, barb.y);
            }
        }
        // A shared end is filled white (hollow-looking), a composite one black; any other kind
        // gets no diamond.
        if (a.Associationkind == ASSOCIATION_SHARED || a.Associationkind == ASSOCIATION_COMPOSITE)
            DrawEndDiamond(dc, first, a.Associationkind == ASSOCIATION_SHARED ? 0xFFFFFF : 0);
    }
    DrawLineSelection(row, dc);
    if (!IsEmpty(row.Text)) {
        SyntaxRunCodec runs;
        // The runs stored in Syntax, as written by SyncFromElement or MakeSyntax, colour the text
        // piece by piece.
        runs.Attach(row.Syntax);
        DrawSyntaxText(dc, row.tx1, row.ty1, row.tx2, row.ty2, row.Text, runs);
    }
}

bool CAssociationSymbol::RenameElement(const SymbolT& row)
{
    if (IsEmpty(row.Text))
        return false;
    ModelT element;
    oid_t oid = 0;
    if (!ElementOfSymbol(row, element, oid))
        return false;
    const std::string text = row.Text;
    size_t pos = 0, start = 0;
    std::string name, multiplicity;
    // Name delimiters include the tab and both brackets, so "owner[0..1]" and "owner 0..1" both
    // give the name "owner" and leave "0..1" for the next call.
    if (!NextWord(text, pos, " \t[]", name, start))
        return false;
    name = name.substr(0, kNameBytes);
    // With no second word the stored multiplicity is left as it was, not cleared; it is written
    // only when the element already has an extension row.
    if (NextWord(text, pos, " []", multiplicity, start)) {
        ModelAttribute a;
        oid_t extensionOid = 0;
        if (FetchExtension(element.ID, a, &extensionOid)) {
            a.Multiplicity = multiplicity.c_str();
            MemDbUpdate(&ModelAttribute::TableInfo, &a, extensionOid);
        }
    }
    element.Name = name.c_str();
    // An end that cannot be read keeps its link: owner 0 would leave the
    // association in no unit.
    const int ownerId = ElementIdOfSguid(row.SrcID);
    if (ownerId > 0)
        element.FID = ownerId;
    std::string use;
    {
        // The destination symbol's GUID, the element it shows, becomes the element's Use; the
        // cursor's scope ends before the element is written.
        dbTypedCursor<SymbolT> d(&SymbolT::TableInfo);
        if (!IsEmpty(row.DestID) && d.SelectByKey("SGUID", row.DestID) > 0 && !IsEmpty(d->GUID))
            use = d->GUID;
    }
    // Kept in a std::string that outlives the cursor; an unreadable or empty destination leaves
    // Use unchanged.
    if (!use.empty())
        element.Use = use.c_str();
    MemDbUpdate(&ModelT::TableInfo, &element, oid);
    return true;
}

int CAssociationSymbol::SyncFromElement(const ModelT& element, const SymbolT& row, oid_t oid)
{
    // TextPool and theSyntaxWriter are shared builders, reset so the text starts empty; Piece
    // appends each part with its colour, the name in colour 0.
    TextPool.Reset();
    theSyntaxWriter.Reset();
    Piece(element.Name, 0);
    const ModelAttribute a = Extension(element.ID);
    // Brackets appear only with a multiplicity: name "owner" and "0..1" build "owner[0..1]";
    // without one the text is the bare name.
    if (!IsEmpty(a.Multiplicity)) {
        Piece("[", kBracket);
        Piece(a.Multiplicity, kMultiplicity);
        Piece("]", kBracket);
    }
    // A null stereotype is passed as an empty string.
    return StoreBuiltText(row, oid, element.Stereotype ? element.Stereotype : "");
}

// Runs are recomputed from the text alone: "a[1]" gives runs at 0 (colour 0), 1 (bracket), 2
// (multiplicity) and 3 (bracket). "a[]" skips the multiplicity run, "a[1" runs multiplicity to the
// end, text without '[' gets one run, and empty text gets none.
const char* CAssociationSymbol::MakeSyntax(const SymbolT& row, int)
{
    theSyntaxWriter.Reset();
    const std::string text = row.Text ? row.Text : "";
    if (text.empty())
        return theSyntaxWriter.GetText();
    theSyntaxWriter.AddRun(0, 0);
    const size_t open = text.find('[');
    if (open == std::string::npos)
        return theSyntaxWriter.GetText();
    theSyntaxWriter.AddRun(int(open), kBracket);
    const size_t close = text.find(']', open);
    if (close == std::string::npos) {
        theSyntaxWriter.AddRun(int(open + 1), kMultiplicity);
        return theSyntaxWriter.GetText();
    }
    if (open + 1 < close)
        theSyntaxWriter.AddRun(int(open + 1), kMultiplicity);
    theSyntaxWriter.AddRun(int(close), kBracket);
    return theSyntaxWriter.GetText();
}

PaneRows::Group CAssociationSymbol::AddElementRows(const ModelT& element, bool readOnly, PaneRows& rows)
{
    ModelAttribute a;
    // Fetched first so the Navigable row is added only when an extension row exists.
    const bool hasExtension = FetchExtension(element.ID, a);
    const PaneRows::Group last =
        AddExtendedRows(element, readOnly, readOnly || ElementHasSymbols(element.GUID), rows);
    // Nothing is added when the extended rows could not be made; the box is checked for any
    // non-zero Navigable.
    if (last >= 0 && hasExtension)
        rows.Check(last, "Navigable", LoadResString(IDS_NAVIGABLE), a.Navigable != 0, readOnly);
    return last;
}
