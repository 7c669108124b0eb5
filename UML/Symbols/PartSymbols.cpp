// Layout, drawing and hit-testing of parts, object nodes and pins, and the
// part's "name:Type[multiplicity]" text kept in step with its element.
#include "UML/Symbols/PartSymbols.h"

#include "Pub/GuidText.h"
#include "Pub/SyntaxRunCodec.h"
#include "UML/Model/BoxGeometry.h"
#include "UML/Model/DrawResources.h"
#include "UML/Model/HotSpotList.h"
#include "UML/Model/PageDraw.h"
#include "UML/Model/SelectionHandles.h"
#include "UML/Model/SymbolRows.h"
#include "UML/Model/SymbolText.h"
#include "UML/Symbols/ContainedSymbols.h"
#include "UML/Symbols/NameTypeText.h"
#include "UML/Symbols/TextPieces.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Side length of the pin square: Draw paints a kPin x kPin square from (x1, y1), and Layout
// centres that square on the point it snaps to the owner's border.
const int kPin = 400;

// Draws row.Text in its stored text box, coloured by the syntax runs decoded from row.Syntax.
void DrawText(const SymbolT& row, CDC* dc)
{
    SyntaxRunCodec runs;
    runs.Attach(row.Syntax);
    DrawSyntaxText(dc, row.tx1, row.ty1, row.tx2, row.ty2, row.Text, runs);
}

// The text box of a pin of side at (x1, y1), text w x h under a stereotype
// line of sw x sh.
void PlacePinText(SymbolT& row, int side, int w, int h, int sw, int sh)
{
    // p is the gap between the pin and its text. Left: the text block ends p left of the pin,
    // measured by the wider of text and stereotype. For example, x1 = 1000, p = 15, w = 600 and sw
    // = 800 give tx1 = 185 and tx2 = 785. Top and bottom: the text is centred on x1, with the
    // stereotype line between text and pin. SideRight and any other side value put the text p
    // right of x2.
    const int p = DrawResources::PixelSize;
    switch (side) {
    case SideLeft:
        row.tx1 = row.x1 - p - std::max(w, sw);
        row.ty1 = row.y1;
        break;
    case SideTop:
        row.tx1 = row.x1 - w / 2;
        row.ty1 = row.y1 - p - h - sh;
        break;
    case SideBottom:
        row.tx1 = row.x1 - w / 2;
        row.ty1 = row.y2 + p + sh;
        break;
    default:
        row.tx1 = row.x2 + p;
        row.ty1 = row.y1;
        break;
    }
    // For every side, the stereotype line sits sh above the text, and the text box is w x h from
    // (tx1, ty1).
    row.sterey = row.ty1 - sh;
    row.tx2 = row.tx1 + w;
    row.ty2 = row.ty1 + h;
}

} // namespace

// A part is stored as an attribute-class element and drawn as a rectangle.
CPartSymbol::CPartSymbol()
{
    SetMmc(MMC_ATTRIBUTE);
    SetMsc(MSC_RECTANGLE);
}

// Each new part's attribute extension row is marked as a composite association.
void CPartSymbol::InitExtension(ModelAttribute& row)
{
    row.Associationkind = ASSOCIATION_COMPOSITE;
}

// When the metaclass is "Part", the element is owned by the element of the related (containing)
// symbol; any other metaclass using this code is owned by the page's diagram owner. Returns 0 when
// no owner is found.
int CPartSymbol::CreateSymbol(POINT start, POINT end, int pageId, const char* text, CDC*, const char* elementGuid,
                              const SymbolT* related)
{
    const bool part = std::strcmp(GetMetaName(), "Part") == 0;
    const int owner = part ? ElementIdOfSymbol(related) : PageDiagramOwner(pageId);
    if (owner <= 0)
        return 0;
    std::string name = text ? text : "", guid, model;
    if (!IsEmpty(elementGuid)) {
        ModelT dropped;
        if (!FetchElementByGuid(elementGuid, dropped))
            return 0;
        // model records the dropped element's own Type on the symbol row only when it differs from
        // this symbol's model name.
        if (!IsEmpty(dropped.Type) && std::strcmp(dropped.Type, GetModelName()) != 0)
            model = dropped.Type;
        const std::string use = elementGuid;
        // Dropping a class makes a new element whose Use is the class GUID, so the part is typed
        // by it. Any other dropped element is shown as it is, but a part must already be a child
        // of the owner.
        if (dropped.MMC == MMC_CLASS) {
            char made[GuidTextLength + 1];
            if (!MakeGuidText(made, sizeof made, TRUE) || !CreateElement(owner, name.c_str(), made, use.c_str()))
                return 0;
            guid = made;
        } else {
            if (part && dropped.FID != owner)
                return 0;
            guid = use;
        }
    } else {
        // Nothing dropped: a default name when the text is empty, and a new element with no Use.
        if (name.empty()) {
            char buffer[80];
            MakeDefaultName(buffer, sizeof buffer);
            name = buffer;
        }
        char made[GuidTextLength + 1];
        if (!MakeGuidText(made, sizeof made, TRUE) || !CreateElement(owner, name.c_str(), made, nullptr))
            return 0;
        guid = made;
    }
    // A second GUID text, made with FALSE rather than TRUE, is passed to FillSymbolRecord beside
    // the element's GUID.
    char sguid[GuidTextLength + 1];
    if (!MakeGuidText(sguid, sizeof sguid, FALSE))
        return 0;
    SymbolT record;
    record.Model = model.empty() ? nullptr : model.c_str();
    FillSymbolRecord(record, start.x, start.y, end.x, end.y, pageId, name.c_str(), guid.c_str(), sguid, related,
                     nullptr);
    // The new symbol's ID, or 0 when the insert fails.
    return MemDbInsert(&SymbolT::TableInfo, &record) ? record.ID : 0;
}

// The fill is restored before contained symbols are drawn, so they choose their own fill. Handles
// come last so they lie over everything else.
void CPartSymbol::Draw(const SymbolT& row, CDC* dc)
{
    SelectSymbolFill(dc, row.Color);
    DrawShadow(row, dc);
    PageRectangle(dc, row.x1, row.y1, row.x2, row.y2);
    DrawStereotype(dc, row);
    DrawText(row, dc);
    RestoreSymbolFill(dc, row.Color);
    if (row.ItemState & SYMBOL_HAS_CHILDREN)
        DrawContained(row, dc);
    if (DrawnSelected(row, dc)) {
        HotSpotList::SetOwner(row.ID);
        DrawBoxHandles(dc, 0, row.x1, row.y1, row.x2, row.y2);
    }
}

// Reads "name:Type[multiplicity]" from the row's text into the element.
bool CPartSymbol::RenameElement(const SymbolT& row)
{
    ModelT element;
    oid_t oid = 0;
    NameTypeText f;
    if (!ReadNamedElement(row, element, oid, f))
        return false;
    std::string use = element.Use ? element.Use : "";
    // Without a type in the text, Use keeps its old value.
    if (f.hasType) {
        const std::string typed = ResolveType(element.FID, f.type);
        // IDs are gathered first, and only then are symbols deleted, so every child is read before
        // any row is removed.
        if (typed != use) {
            // The child symbols (ports) belonged to the old type.
            std::vector<int> children;
            for (oid_t child : ContainedOids(row.ID)) {
                SymbolT c;
                if (theModelDb.FetchRecord(child, &SymbolT::TableInfo, &c))
                    children.push_back(c.ID);
            }
            for (int child : children)
                DeleteSymbol(child, false);
            use = typed;
        }
    }
    // element.Use points into use, which must stay alive until the update below has run.
    element.Use = use.c_str();
    MemDbUpdate(&ModelT::TableInfo, &element, oid);
    ModelAttribute a;
    oid_t extensionOid = 0;
    // The multiplicity is written only when the text has one and the attribute extension row
    // exists.
    if (f.hasMultiplicity && FetchExtension(element.ID, a, &extensionOid)) {
        a.Multiplicity = f.multiplicity.c_str();
        MemDbUpdate(&ModelAttribute::TableInfo, &a, extensionOid);
    }
    return true;
}

int CPartSymbol::SyncFromElement(const ModelT& element, const SymbolT& row, oid_t oid)
{
    return ComposeTypedText(element, row, oid);
}

// The box is the wider of text and stereotype plus 300, and 4p + h + sh high. For example, w =
// 900, sw = 600, h = 200, sh = 0 and p = 15 give a width of 1200 and a bottom at y1 + 260.
// Autolayout sets exactly that size. Otherwise the box only grows, and the text is centred in the
// width it actually has.
int CPartSymbol::Layout(SymbolT& row, CDC* dc, const SymbolT*)
{
    const int p = DrawResources::PixelSize;
    int w = 0, h = 0;
    const int c = MeasureText(dc, w, h, row.Text);
    int sw = 0, sh = 0;
    MeasureStereotype(sw, sh, row, c);
    int width = std::max(w, sw) + 300;
    const int bottom = row.y1 + 4 * p + h + sh;
    if (row.ItemState & SYMBOL_AUTOLAYOUT) {
        row.y2 = bottom;
        row.x2 = row.x1 + width;
    } else {
        row.x2 = std::max(row.x2, row.x1 + width);
        row.y2 = std::max(row.y2, bottom);
        width = row.x2 - row.x1;
    }
    row.sterey = row.y1 + p;
    row.tx1 = row.x1 + (width - w) / 2;
    row.tx2 = row.tx1 + w;
    row.ty1 = row.y1 + p + sh;
    row.ty2 = row.ty1 + h;
    // Only a stored row (ID > 0) lays out contained symbols. SYMBOL_HAS_CHILDREN then records
    // whether any exist, so Draw and HitTest can skip the contained pass.
    if (row.ID > 0) {
        const std::vector<oid_t> children = ContainedOids(row.ID);
        for (oid_t child : children) {
            SymbolT laidOut;
            LayoutContained(child, row, dc, laidOut);
        }
        row.ItemState = int16_t(children.empty() ? row.ItemState & ~SYMBOL_HAS_CHILDREN
                                                 : row.ItemState | SYMBOL_HAS_CHILDREN);
    }
    return 1;
}

bool CPartSymbol::HitTest(POINT point, const SymbolT& row, HitSymbol& out)
{
    // Contained symbols are tested first, so a port lying over the border wins over the part.
    // min/max accept rows whose corners are swapped.
    if ((row.ItemState & SYMBOL_HAS_CHILDREN) && HitContained(point, row, out))
        return true;
    if (point.x < std::min(row.x1, row.x2) || point.x > std::max(row.x1, row.x2) ||
        point.y < std::min(row.y1, row.y2) || point.y > std::max(row.y1, row.y2))
        return false;
    out.Set(row);
    return true;
}

// Object nodes use the base symbol's drawing, layout and hit-testing unchanged.
void CObjectnodeSymbol::Draw(const SymbolT& row, CDC* dc)
{
    CSymbol::Draw(row, dc);
}

int CObjectnodeSymbol::Layout(SymbolT& row, CDC* dc, const SymbolT* related)
{
    return CSymbol::Layout(row, dc, related);
}

bool CObjectnodeSymbol::HitTest(POINT point, const SymbolT& row, HitSymbol& out)
{
    return CSymbol::HitTest(point, row, out);
}

void CPinSymbol::Draw(const SymbolT& row, CDC* dc)
{
    SelectSymbolFill(dc, row.Color);
    // The square is always kPin wide from (x1, y1), whatever x2 and y2 hold. The text box gets a
    // border only when selected.
    PageRectangle(dc, row.x1, row.y1, row.x1 + kPin, row.y1 + kPin);
    DrawStereotype(dc, row);
    DrawText(row, dc);
    RestoreSymbolFill(dc, row.Color);
    if (DrawnSelected(row, dc)) {
        PageBorderRect(dc, row.tx1, row.ty1, row.tx2, row.ty2);
        HotSpotList::SetOwner(row.ID);
        DrawBoxHandles(dc, 1, row.x1, row.y1, row.x2, row.y2);
    }
}

int CPinSymbol::Layout(SymbolT& row, CDC* dc, const SymbolT* related)
{
    int w = 0, h = 0;
    const int c = MeasureText(dc, w, h, row.Text);
    int sw = 0, sh = 0;
    MeasureStereotype(sw, sh, row, c);
    // A copy of the row before layout, so a change can be detected afterwards.
    const SymbolT before = row;
    int side = SideRight;
    int cx = row.x1 + kPin / 2, cy = row.y1 + kPin / 2;
    // With an owner, the pin's centre snaps to the owner's nearest side and the text goes on that
    // side. Without one, the pin stays where it is with its text on the right.
    if (related)
        side = SnapToNearestSide(cx, cy, RECT{related->x1, related->y1, related->x2, related->y2});
    row.x1 = cx - kPin / 2;
    row.y1 = cy - kPin / 2;
    row.x2 = row.x1 + kPin;
    row.y2 = row.y1 + kPin;
    PlacePinText(row, side, w, h, sw, sh);
    // 1 when an owner was given or the row changed, else 0. The || is evaluated before the ?:.
    return related || MemDbRecordChanged(&SymbolT::TableInfo, &row, &before) ? 1 : 0;
}

bool CPinSymbol::HitTest(POINT point, const SymbolT& row, HitSymbol& out)
{
    return CSymbol::HitTest(point, row, out);
}

int CPinSymbol::GetAttachPoint(const SymbolT& target, int& x, int& y, int refX, int refY)
{
    // The search starts at the pin's centre and is refined by the base class.
    x = (target.x1 + target.x2) / 2;
    y = (target.y1 + target.y2) / 2;
    return CSymbol::GetAttachPoint(target, x, y, refX, refY);
}
