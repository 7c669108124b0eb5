// Interface, class and artifact boxes: compartment placement, drawing and
// hit-testing over the member rows, a class's template text, and the class's
// file, page and property rows. Member lines themselves are drawn and parsed
// by their own prototypes (MemberSymbols.cpp).
#include "UML/Symbols/ClassifierSymbols.h"

#include "Controls/OptionTree.h"
#include "MemDB/dbQueryText.h"
#include "Platform/Resource.h"
#include "Platform/StringIds.h"
#include "Pub/SYSConfig.h"
#include "Pub/SyntaxRunCodec.h"
#include "UML/Model/DrawResources.h"
#include "UML/Model/HotSpotList.h"
#include "UML/Model/PageDraw.h"
#include "UML/Model/PropertyRows.h"
#include "UML/Model/ParameterText.h"
#include "UML/Model/SelectionHandles.h"
#include "UML/Model/StereotypeRows.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Model/SymbolText.h"
#include "UML/Symbols/ContainedSymbols.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Left inset of member lines and of the empty member band; HitMemberBand also uses it as the
// band's right inset.
const int kMemberIndent = 150;
// Colour of '<', ',', ':' and '>' in template text; kTypeName colours the parameter type names.
const COLORREF kPunctuation = 0xFF0000;
const COLORREF kTypeName = 0x008000;

// Saved, shown and listed in this order.
const ExtensionField kClassFields[] = {
    {"Abstract", kCheckRow, 0, IDS_CLASSIFIER_ABSTRACT, 0},
    {"Active", kCheckRow, 0, IDS_CLASSIFIER_ACTIVE, 1},
};

// The configured font size serves as the height of an empty member band and of the gaps between
// compartments.
int FontHeight()
{
    return theSysConfig.m_nFontSize;
}

// Copies the record out; false when no symbol has this oid.
bool FetchByOid(oid_t oid, SymbolT& row)
{
    dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
    if (c.SelectById(oid) <= 0)
        return false;
    row = *c.GetRecord();
    return true;
}

// Null when no prototype is registered under key; callers then draw or hit nothing.
CSymbol* MemberPrototype(const char* key)
{
    CSymbol* prototype = nullptr;
    return FindMetaclass(key, prototype) ? prototype : nullptr;
}

} // namespace

// Stacks the member lines of kind mmc downward from y f, writes each new position back, and
// returns the bottom of the last one. E.g. f=1000, p=15, h=200 puts a line at 1000..1215 and the
// next starts at 1215. width ends up as the widest drawn line, and extra widens only the right
// edge.
int PlaceBoxMembers(SymbolT& box, CDC* dc, int mmc, int f, int extra, int& width)
{
    for (oid_t oid : BoxMemberOids(box.ID, mmc)) {
        SymbolT line;
        if (!FetchByOid(oid, line))
            continue;
        // Set for each member line found; Layout clears the flag beforehand, so it ends up set
        // only when some compartment has a member.
        box.ItemState |= SYMBOL_HAS_CHILDREN;
        int w = 0, h = 0;
        MeasureText(dc, w, h, line.Text);
        // A coloured line is drawn run by run, which can be wider than the
        // whole text measured at once: the box takes the drawn width.
        SyntaxRunCodec runs;
        runs.Attach(line.Syntax);
        w = std::max(w, MeasureSyntaxText(dc, line.Text, runs));
        width = std::max(width, w);
        const int p = DrawResources::PixelSize;
        // The text rectangle and the bounds are kept identical.
        line.x1 = line.tx1 = box.x1 + kMemberIndent;
        line.y1 = line.ty1 = f;
        line.x2 = line.tx2 = box.x1 + kMemberIndent + extra + w;
        line.y2 = line.ty2 = f + p + h;
        MemDbUpdate(&SymbolT::TableInfo, &line, oid);
        f = line.y2;
    }
    return f;
}

// A line whose bottom reaches limit is skipped, so it never spills into the space below. Returns
// the lowest drawn bottom, or top when nothing is drawn or key has no prototype.
int DrawBoxMembers(const SymbolT& box, CDC* dc, int mmc, const char* key, int top, int limit)
{
    CSymbol* prototype = MemberPrototype(key);
    if (!prototype)
        return top;
    for (oid_t oid : BoxMemberOids(box.ID, mmc)) {
        SymbolT line;
        if (!FetchByOid(oid, line) || line.y2 >= limit)
            continue;
        prototype->Draw(line, dc);
        top = std::max(top, line.y2);
    }
    return top;
}

bool HitBoxMembers(POINT p, const SymbolT& box, int mmc, const char* key, int& c, HitSymbol& out)
{
    CSymbol* prototype = MemberPrototype(key);
    if (!prototype)
        return false;
    for (oid_t oid : BoxMemberOids(box.ID, mmc)) {
        SymbolT line;
        if (!FetchByOid(oid, line))
            continue;
        // c is set before the test, so after a miss it holds the bottom of the last member, which
        // the caller uses as the top of the empty band below.
        c = line.y2;
        if (prototype->HitTest(p, line, out))
            return true;
    }
    return false;
}

// The empty band runs one font height from c + from; e.g. c=1215, from=0, font=200 hits y
// 1215..1415. A hit yields a row with ID 0 and no text, parented to the box and typed by key, with
// its text rectangle inset by kMemberIndent.
bool HitMemberBand(POINT p, const SymbolT& box, int c, int from, const char* key, HitSymbol& out)
{
    const int pixel = DrawResources::PixelSize;
    if (p.y < c + from || p.y > c + FontHeight() + from)
        return false;
    out.Set(box);
    out.rec.tx1 = box.x1 + kMemberIndent;
    out.rec.tx2 = box.x2 - kMemberIndent;
    out.rec.ty1 = c + pixel;
    out.rec.ty2 = c + FontHeight() + pixel;
    out.rec.ItemState |= SYMBOL_CHECKED;
    out.rec.ID = 0;
    out.rec.FID = box.ID;
    out.rec.Text = nullptr;
    SafeStrCopy(out.type, key, sizeof out.type);
    return true;
}

namespace {

// The run starts at the current length of the built text, so it must be called before appending
// the piece it colours.
void Run(COLORREF colour)
{
    theSyntaxWriter.AddRun(TextPool.BuiltLength(), colour);
}

// Null and empty strings compare equal.
bool SameText(const char* a, const char* b)
{
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}

} // namespace

// The query holds the addresses of boundBox and boundMmc, so assigning them just before Select
// picks the box and the compartment; boxId 0 or less returns an empty vector without querying.
std::vector<oid_t> BoxMemberOids(int boxId, int mmc)
{
    // Never destroyed: the compiled query outlives every caller.
    static int boundBox = 0;
    static int boundMmc = 0;
    static dbQueryText* query = [] {
        auto* q = new dbQueryText;
        q->Append(dbFragText, "FID=").Append(dbFragInt4, &boundBox);
        q->Append(dbFragText, " and MMC=").Append(dbFragInt4, &boundMmc);
        q->Append(dbFragText, " order by ID");
        return q;
    }();
    boundBox = boxId;
    boundMmc = mmc;
    std::vector<oid_t> oids;
    dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
    if (boxId > 0 && c.Select(*query, dbCursorViewOnly) > 0)
        do
            oids.push_back(c.GetCurrentOid());
        while (c.Next());
    return oids;
}

// An autolayout box takes exactly the measured size. Otherwise the box only grows, and width is
// re-read so the name is centred in the real width: width 1500 and tw 500 put tx1 at x1+500. The
// text sits one pixel plus the stereotype height sh below the top.
void FitBox(SymbolT& row, int bottom, int width, int tw, int th, int sh)
{
    const int p = DrawResources::PixelSize;
    if (row.ItemState & SYMBOL_AUTOLAYOUT) {
        row.y2 = bottom;
        row.x2 = row.x1 + width;
    } else {
        row.x2 = std::max(row.x2, row.x1 + width);
        row.y2 = std::max(row.y2, bottom);
        width = row.x2 - row.x1;
    }
    row.tx1 = row.x1 + (width - tw) / 2;
    row.ty1 = row.y1 + p + sh;
    row.tx2 = row.tx1 + p + tw;
    row.ty2 = row.ty1 + th;
}

CInterfaceSymbol::CInterfaceSymbol() : CSymbol(MMC_CLASS, MSC_RECTANGLE)
{
}

// runs chooses the coloured syntax text over plain text; the codec is attached to null when plain.
// The fill is restored before the selection handles are drawn, and the active flag adds two
// vertical lines three pixels inside each side.
void CInterfaceSymbol::DrawPlainBox(const SymbolT& row, CDC* dc, bool runs)
{
    SyntaxRunCodec codec;
    codec.Attach(runs ? row.Syntax : nullptr);
    SelectSymbolFill(dc, row.Color);
    DrawShadow(row, dc);
    PageRectangle(dc, row.x1, row.y1, row.x2, row.y2);
    if (runs)
        DrawSyntaxText(dc, row.tx1, row.ty1, row.tx2, row.ty2, row.Text, codec);
    else
        PageTextOut(dc, row.tx1, row.ty1, row.Text ? row.Text : "");
    DrawStereotype(dc, row);
    if (row.ItemState & BOX_ACTIVE) {
        const int p = DrawResources::PixelSize;
        for (int x : {row.x1 + 3 * p, row.x2 - 3 * p}) {
            PageMoveTo(dc, x, row.y1);
            PageLineTo(dc, x, row.y2);
        }
    }
    RestoreSymbolFill(dc, row.Color);
    if (DrawnSelected(row, dc)) {
        HotSpotList::SetOwner(row.ID);
        DrawBoxHandles(dc, 0, row.x1, row.y1, row.x2, row.y2);
    }
}

// One compartment: a divider under the name, the member lines, then a second divider one font
// height plus a pixel below the last member, leaving an empty band; members keep two font heights
// and 2 pixels clear of the bottom.
void CInterfaceSymbol::DrawCompartment(const SymbolT& row, CDC* dc, int mmc, const char* key)
{
    const int p = DrawResources::PixelSize;
    const int font = FontHeight();
    int a = row.ty2 + p;
    PageMoveTo(dc, row.x1, a);
    PageLineTo(dc, row.x2, a);
    if (row.ItemState & SYMBOL_HAS_CHILDREN)
        a = DrawBoxMembers(row, dc, mmc, key, a, row.y2 - 2 * font - 2 * p);
    PageMoveTo(dc, row.x1, a + font + p);
    PageLineTo(dc, row.x2, a + font + p);
}

// A point outside the box, or a key without a prototype, is no hit. A collapsed box is hit as a
// whole; otherwise members come first, then the empty band, then the box.
bool CInterfaceSymbol::HitCompartment(POINT p, const SymbolT& row, int mmc, const char* key, HitSymbol& out)
{
    CSymbol* prototype = nullptr;
    if (p.x < row.x1 || p.x > row.x2 || p.y < row.y1 || p.y > row.y2 || !FindMetaclass(key, prototype))
        return false;
    if (!(row.ItemState & BOX_COLLAPSED)) {
        int c = row.ty2 + DrawResources::PixelSize;
        if ((row.ItemState & SYMBOL_HAS_CHILDREN) && HitBoxMembers(p, row, mmc, key, c, out))
            return true;
        if (HitMemberBand(p, row, c, 0, key, out))
            return true;
    }
    out.Set(row);
    return true;
}

int CInterfaceSymbol::CreateSymbol(POINT start, POINT end, int pageId, const char* text, CDC*,
                                   const char* elementGuid, const SymbolT* related)
{
    return CreateElementSymbol(start, end, pageId, text, elementGuid, related, true);
}

// Width is the largest of 1200, the name width and the stereotype width, plus 300 and 4 pixels;
// e.g. tw 800, sw 600, p=15 gives 1560. f starts below the name and the stereotype.
int CInterfaceSymbol::Layout(SymbolT& row, CDC* dc, const SymbolT*)
{
    const int minimumWidth = 1200;
    const int p = DrawResources::PixelSize;
    const int font = FontHeight();
    int tw = 0, th = 0;
    const int charWidth = MeasureText(dc, tw, th, row.Text);
    int sw = 0, sh = theSysConfig.m_nSmallFontSize;
    MeasureStereotype(sw, sh, row, charWidth);
    int width = std::max({minimumWidth, tw, sw}) + 300 + 4 * p;
    row.sterey = row.y1 + p;
    int f = row.y1 + 4 * p + th + sh;
    // A collapsed box keeps only its title area, and its children flag is left as it was.
    if (!(row.ItemState & BOX_COLLAPSED)) {
        row.ItemState &= ~SYMBOL_HAS_CHILDREN;
        // A box not yet stored (ID 0 or less) has no members, so room for the two empty bands is
        // reserved instead.
        if (row.ID <= 0) {
            f += 2 * font + 2 * p;
        } else {
            int members = 0;
            // Attributes (3) then operations (2), each followed by its empty band; attributes get
            // p extra on their right edge.
            f = PlaceBoxMembers(row, dc, 3, f, p, members);
            f += font + 2 * p;
            f = PlaceBoxMembers(row, dc, 2, f, 0, members);
            f += font + p;
            // Members wider than the title widen the box to their width plus 300.
            if (members > 0)
                width = std::max(width, members + 300);
        }
    }
    // The bottom is one pixel below the last band.
    FitBox(row, f + p, width, tw, th, sh);
    return 1;
}

void CInterfaceSymbol::Draw(const SymbolT& row, CDC* dc)
{
    DrawPlainBox(row, dc, true);
    if (row.ItemState & BOX_COLLAPSED)
        return;
    const int p = DrawResources::PixelSize;
    const int font = FontHeight();
    int a = row.ty2 + p;
    PageMoveTo(dc, row.x1, a);
    PageLineTo(dc, row.x2, a);
    // Attributes stop short of the attribute band and the operations band, which need two font
    // heights and two pixels.
    if (row.ItemState & SYMBOL_HAS_CHILDREN)
        a = DrawBoxMembers(row, dc, 3, "Attribute", a, row.y2 - 2 * font - 2 * p);
    PageMoveTo(dc, row.x1, a + font + p);
    PageLineTo(dc, row.x2, a + font + p);
    if (row.ItemState & SYMBOL_HAS_CHILDREN)
        DrawBoxMembers(row, dc, 2, "Operation", a + font + p, row.y2 - font - p);
}

bool CInterfaceSymbol::HitTest(POINT p, const SymbolT& row, HitSymbol& out)
{
    if (p.x < row.x1 || p.x > row.x2 || p.y < row.y1 || p.y > row.y2)
        return false;
    if (!(row.ItemState & BOX_COLLAPSED)) {
        const bool members = (row.ItemState & SYMBOL_HAS_CHILDREN) != 0;
        const int pixel = DrawResources::PixelSize;
        int c = row.ty2 + pixel;
        // After a miss, c is the bottom of the last attribute; adding a font height and a pixel
        // moves past the attribute band to where operations begin, as Draw places them.
        if (members && HitBoxMembers(p, row, 3, "Attribute", c, out))
            return true;
        if (HitMemberBand(p, row, c, pixel, "Attribute", out))
            return true;
        c += FontHeight() + pixel;
        if (members && HitBoxMembers(p, row, 2, "Operation", c, out))
            return true;
        if (HitMemberBand(p, row, c, pixel, "Operation", out))
            return true;
    }
    out.Set(row);
    return true;
}

COptionTreeItem* CInterfaceSymbol::AddSymbolProperties(const SymbolT& row, COptionTree* grid)
{
    COptionTreeItem* category = AddCategoryRow(grid, LoadResString(IDS_SYMBOL_PROPERTIES), PROPERTY_SYMBOL);
    if (!category)
        return nullptr;
    const bool readOnly = (row.ItemState & SYMBOL_READONLY) != 0;
    AddCheckRow(category, grid, "Autolayout", LoadResString(IDS_AUTOLAYOUT), (row.ItemState & SYMBOL_AUTOLAYOUT) != 0,
                readOnly);
    AddColorRow(category, grid, LoadResString(IDS_SYMBOL_COLOR), static_cast<COLORREF>(row.Color), readOnly);
    AddCheckRow(category, grid, "Collapse", LoadResString(IDS_COLLAPSE), (row.ItemState & BOX_COLLAPSED) != 0, readOnly);
    // The stereotype row appears only for a symbol with no element, keyed by the negated symbol
    // ID.
    if (IsEmpty(row.GUID))
        AddStereotypeRow(category, grid, row.Type, -row.ID, row.Stereotype, readOnly);
    return category;
}

bool CInterfaceSymbol::ApplySymbolProperties(int symbolId, SymbolT& row, COptionTreeItem* category)
{
    // The base properties are applied first; only the Collapse row is handled here, and read-only
    // rows are skipped.
    bool changed = CSymbol::ApplySymbolProperties(symbolId, row, category);
    for (COptionTreeItem* r = category ? category->GetFirstChild() : nullptr; r; r = r->GetNextSibling()) {
        if (r->IsReadOnly() || std::strcmp(r->GetKey() ? r->GetKey() : "", "Collapse") != 0)
            continue;
        const int16_t collapsed = r->GetValueInt() ? BOX_COLLAPSED : 0;
        if ((row.ItemState & BOX_COLLAPSED) != collapsed) {
            // Only the collapsed bit is flipped; the other state bits are kept.
            row.ItemState = static_cast<int16_t>((row.ItemState & ~BOX_COLLAPSED) | collapsed);
            changed = true;
        }
    }
    return changed;
}

// Builds "name<p1:T1,p2>" in TextPool with runs, from Parameter children ordered by SN; with no
// parameters it is just the name. Use "type" is shown as that word, another Use is looked up by
// GUID, and a missing type drops the ":" part: "List" with T of Use "type" and N typed int gives
// "List<T:type,N:int>".
void BuildTemplateText(const ModelT& element)
{
    TextPool.Reset();
    theSyntaxWriter.Reset();
    Run(0);
    TextPool.Append(element.Name ? element.Name : "");
    dbQueryText q;
    q.Append(dbFragText, "FID=").Append(dbFragInt4, &element.ID);
    q.Append(dbFragText, " and Type=").AppendString("Parameter");
    q.Append(dbFragText, " order by SN");
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    if (c.Select(q, dbCursorViewOnly) <= 0)
        return;
    Run(kPunctuation);
    TextPool.Append("<");
    bool first = true;
    do {
        if (!first) {
            Run(kPunctuation);
            TextPool.Append(",");
        }
        first = false;
        Run(0);
        TextPool.Append(c->Name ? c->Name : "");
        // continue in a do-while jumps to c.Next(), so the loop still advances to the next
        // parameter.
        if (IsEmpty(c->Use))
            continue;
        ModelT type;
        const bool word = std::strcmp(c->Use, "type") == 0;
        dbTypedCursor<ModelT> t(&ModelT::TableInfo);
        if (!word && t.SelectByKey("GUID", c->Use) <= 0)
            continue;
        Run(kPunctuation);
        TextPool.Append(":");
        Run(kTypeName);
        TextPool.Append(word ? "type" : (t->Name ? t->Name : ""));
    } while (c.Next());
    Run(kPunctuation);
    TextPool.Append(">");
}

CClassSymbol::CClassSymbol()
{
    // Abstract and Active become check rows in the order of kClassFields.
    SetFields(kClassFields);
}

void CClassSymbol::Draw(const SymbolT& row, CDC* dc)
{
    CInterfaceSymbol::Draw(row, dc);
    if (!(row.ItemState & SYMBOL_HAS_CHILDREN))
        return;
    // Border children are drawn after the box, so they appear on top of it.
    for (oid_t oid : BorderOids(row.ID)) {
        SymbolT child;
        CSymbol* prototype = nullptr;
        if (FetchByOid(oid, child) && FindMetaclass(child.Type, prototype))
            prototype->Draw(child, dc);
    }
}

// Border children alone also set the children flag, and each is laid out against the already
// fitted box; a box not yet stored has none.
int CClassSymbol::Layout(SymbolT& row, CDC* dc, const SymbolT* related)
{
    CInterfaceSymbol::Layout(row, dc, related);
    if (row.ID <= 0)
        return 1;
    const std::vector<oid_t> attached = BorderOids(row.ID);
    if (!attached.empty())
        row.ItemState |= SYMBOL_HAS_CHILDREN;
    for (oid_t oid : attached) {
        SymbolT child;
        LayoutContained(oid, row, dc, child);
    }
    return 1;
}

bool CClassSymbol::HitTest(POINT point, const SymbolT& row, HitSymbol& out)
{
    if (row.ItemState & SYMBOL_HAS_CHILDREN) {
        // Border children are tested before the box, so they take precedence over members and
        // bands.
        for (oid_t oid : BorderOids(row.ID)) {
            SymbolT child;
            CSymbol* prototype = nullptr;
            if (FetchByOid(oid, child) && FindMetaclass(child.Type, prototype) &&
                prototype->HitTest(point, child, out))
                return true;
        }
    }
    return CInterfaceSymbol::HitTest(point, row, out);
}

int CClassSymbol::SyncFromElement(const ModelT& element, const SymbolT& row, oid_t oid)
{
    // The pool is emptied after copying the text, but the syntax writer keeps the runs that are
    // stored below.
    BuildTemplateText(element);
    const std::string text = TextPool.Built();
    TextPool.Reset();
    // Zero-initialised, so a missing extension counts as not active.
    ModelClass extension{};
    FetchExtension(element.ID, extension);
    const int active = extension.Active ? BOX_ACTIVE : 0;
    // 0 when text, active bit and stereotype are unchanged; otherwise the result of MemDbUpdate.
    if (SameText(row.Text, text.c_str()) && (row.ItemState & BOX_ACTIVE) == active &&
        SameText(row.Stereotype, element.Stereotype))
        return 0;
    SymbolT updated = row;
    // Points into the local text, which lives until MemDbUpdate returns.
    updated.Text = text.c_str();
    updated.Syntax = theSyntaxWriter.GetText();
    updated.Stereotype = element.Stereotype;
    updated.ItemState = static_cast<int16_t>((row.ItemState & ~BOX_ACTIVE) | active);
    return MemDbUpdate(&SymbolT::TableInfo, &updated, oid);
}

bool CClassSymbol::RenameElement(const SymbolT& row)
{
    ModelT element;
    oid_t oid = 0;
    if (!ElementOfSymbol(row, element, oid))
        return false;
    const std::string text = row.Text ? row.Text : "";
    // The text before the first '<' becomes the name, and what lies up to the next '>' is parsed
    // as parameters: "Map<K,V>" gives "Map" and parses "K,V" (length 3). A leading or missing '<'
    // keeps the whole text as the name; an unclosed '<' cuts the name but parses no parameters.
    const size_t open = text.find('<');
    std::string name = text;
    if (open != std::string::npos && open > 0) {
        name = text.substr(0, open);
        const size_t close = text.find('>', open + 1);
        if (close != std::string::npos)
            ParseParameters(element.ID, text.c_str() + open + 1, static_cast<int>(close - open - 1));
    }
    element.Name = name.c_str();
    MemDbUpdate(&ModelT::TableInfo, &element, oid);
    return true;
}

// Mirrors BuildTemplateText: "Map<K,V>" gets a colour 0 run at 0, punctuation at 3, parameter runs
// from 4, and punctuation at 7. SetBase lets ColorParameterList write offsets relative to the
// list, which become offsets into the whole text. Without '>', everything after '<' stays in the
// punctuation colour.
const char* CClassSymbol::MakeSyntax(const SymbolT& row, int scopeId)
{
    theSyntaxWriter.Reset();
    const char* text = row.Text ? row.Text : "";
    if (!*text)
        return theSyntaxWriter.GetText();
    theSyntaxWriter.AddRun(0, 0);
    const char* open = std::strchr(text, '<');
    if (open && open > text) {
        theSyntaxWriter.AddRun(static_cast<int>(open - text), kPunctuation);
        const char* close = std::strchr(open + 1, '>');
        if (close) {
            theSyntaxWriter.SetBase(static_cast<int>(open + 1 - text));
            ColorParameterList(scopeId, open + 1, static_cast<int>(close - open - 1), theSyntaxWriter);
            theSyntaxWriter.SetBase(0);
            theSyntaxWriter.AddRun(static_cast<int>(close - text), kPunctuation);
        }
    }
    return theSyntaxWriter.GetText();
}
