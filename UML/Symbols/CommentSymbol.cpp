// The note's layout and drawing, and the comment element's label (its text cut
// after 63 whole characters), file attributes, page and rows.
#include "UML/Symbols/CommentSymbol.h"

#include "Platform/Dc.h"
#include "Platform/Resource.h"
#include "Platform/StringIds.h"
#include "Pub/BufferedFile.h"
#include "Pub/SyntaxRunCodec.h"
#include "Pub/TextHelpers.h"
#include "UML/Model/DrawResources.h"
#include "UML/Model/ElementXml.h"
#include "UML/Model/HtmlRows.h"
#include "UML/Symbols/BaseRows.h"
#include "UML/Model/PageDraw.h"
#include "UML/Model/SelectionHandles.h"
#include "UML/Model/SymbolText.h"

#include <cstring>

namespace {

const int kFold = 200;
const int kMargin = 200;
const int kLabelCharacters = 63;
const COLORREF kShadow = 0xC8C8C8;

} // namespace

int CCommentSymbol::CreateSymbol(POINT start, POINT end, int pageId, const char* text, CDC*, const char* elementGuid,
                                 const SymbolT* related)
{
    return CreateElementSymbol(start, end, pageId, text, elementGuid, related, false);
}

int CCommentSymbol::Layout(SymbolT& row, CDC* dc, const SymbolT*)
{
    // PixelSize is the width of one screen pixel in page units; the text box and the shadow are
    // measured in it.
    const int p = DrawResources::PixelSize;
    int w = 0, h = 0;
    MeasureTextLines(dc, w, h, row.Text, 0);
    // The note must hold its lines, one pixel at each side and kMargin at each side; for w = 1000
    // and p = 10, needW = 1000 + 20 + 400 = 1420.
    const int needW = w + 2 * p + 2 * kMargin;
    const int needH = h + 2 * kMargin;
    if (row.ItemState & SYMBOL_AUTOLAYOUT) {
        row.x2 = row.x1 + needW;
        row.y2 = row.y1 + needH;
        row.tx1 = row.x1 + kMargin;
        row.ty1 = row.y1 + kMargin;
        // The text box starts kMargin in from the top-left corner; its right edge is kMargin plus
        // one pixel in from the note's edge and its bottom one pixel above the note's bottom.
        row.tx2 = row.x1 + needW - p - kMargin;
        row.ty2 = row.y1 + needH - p;
    } else {
        // A note the user made larger keeps its size, so only a too-small side is pushed out.
        if (row.x2 - row.x1 < needW)
            row.x2 = row.x1 + needW;
        if (row.y2 - row.y1 < needH)
            row.y2 = row.y1 + needH;
    }
    return 1;
}

void CCommentSymbol::DrawShadow(const SymbolT& row, CDC* dc)
{
    const int p = DrawResources::PixelSize;
    // The right strip lies just outside x2, two pixels wide, and starts two pixels below the fold
    // so it never shows beside the cut corner.
    PageFillRect(dc, row.x2, row.y1 + 2 * p + kFold, row.x2 + 2 * p, row.y2, kShadow);
    // The bottom strip is shifted two pixels right and lies one pixel below y2, one pixel high.
    PageFillRect(dc, row.x1 + 2 * p, row.y2 + p, row.x2 + 2 * p, row.y2 + 2 * p, kShadow);
}

void CCommentSymbol::Draw(const SymbolT& row, CDC* dc)
{
    DrawShadow(row, dc);
    // The top-right corner is cut diagonally, kFold along the top and kFold down the right side.
    POINT corners[5] = {{row.x1, row.y1},
                        {row.x2 - kFold, row.y1},
                        {row.x2, row.y1 + kFold},
                        {row.x2, row.y2},
                        {row.x1, row.y2}};
    PagePolygon(dc, corners, 5);
    // The fold's inner edges: straight down from where the cut begins, then across to the right
    // edge.
    PageMoveTo(dc, row.x2 - kFold, row.y1);
    PageLineTo(dc, row.x2 - kFold, row.y1 + kFold);
    PageLineTo(dc, row.x2, row.y1 + kFold);
    SyntaxRunCodec runs;
    runs.Attach(row.Syntax);
    DrawSyntaxText(dc, row.tx1, row.ty1, row.tx2, row.ty2, row.Text, runs);
    if (DrawnSelected(row, dc))
        DrawBoxHandles(dc, 0, row.x1, row.y1, row.x2, row.y2);
}

const char* CCommentSymbol::MakeSyntax(const SymbolT&, int)
{
    // A single run from offset 0 in colour_, so every character of the note takes the class's
    // colour.
    theSyntaxWriter.Reset();
    theSyntaxWriter.AddRun(0, colour_);
    return theSyntaxWriter.GetText();
}

const char* CCommentSymbol::GetLabel(const ModelT& element)
{
    // Room for 63 characters of up to four UTF-8 bytes each, plus "..." and its terminator: 63 * 4
    // + 4 = 256 bytes.
    static char label[kLabelCharacters * 4 + 4];
    label[0] = '\0';
    if (!element.Name || !*element.Name)
        return label;
    // Whole characters only: a UTF-8 sequence is never cut.
    int bytes = 0;
    char ch[MbCharBufferSize];
    for (int n = 0; n < kLabelCharacters; ++n) {
        const int length = CopyMbChar(element.Name, ch, bytes);
        // A length of 0 ends the loop at the end of the Name, so a short Name is copied whole.
        if (length == 0)
            break;
        bytes += length;
    }
    std::memcpy(label, element.Name, size_t(bytes));
    // "..." is appended whether or not the Name was cut, e.g. "Note" gives "Note..."; the copy
    // includes the terminator.
    std::memcpy(label + bytes, "...", 4);
    return label;
}

void CCommentSymbol::SaveElementXml(CXmlFile& xml, const ModelT& element)
{
    XmlWriteTextIfSet(xml, "Name", element.Name);
    XmlWriteTextIfSet(xml, "GUID", element.GUID);
}

bool CCommentSymbol::WriteHtmlPage(const char* folder, const ModelT& element)
{
    CBufferedFile file;
    // A page that cannot be opened writes nothing and returns false.
    if (!OpenHtmlPage(folder, element, file))
        return false;
    HtmlPageHead(element, file);
    HtmlSectionRow(file, LoadResString(IDS_BASE_PROPERTIES));
    HtmlRowText(file, LoadResString(IDS_NAME), element.Name);
    HtmlPageTail(file);
    // The result is whether the close succeeded.
    return CloseHtmlPage(file);
}

PaneRows::Group CCommentSymbol::AddElementRows(const ModelT& element, bool readOnly, PaneRows& rows)
{
    return AddNameTypeCategory(element, readOnly, true, rows);
}
