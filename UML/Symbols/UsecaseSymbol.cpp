// The use case over its three rows (ModelT, ModelOperation, ModelUsecase):
// creation, file attributes, field access, rows, clipboard image and deletion;
// its ellipse and user-story forms; and the junction's label, coloured by
// whether a partner exists.
#include "UML/Symbols/UsecaseSymbol.h"

#include "Controls/OptionTree.h"
#include "MemDB/db.h"
#include "MemDB/dbQueryText.h"
#include "Platform/Dc.h"
#include "Platform/StringIds.h"
#include "Pub/SyntaxRunCodec.h"
#include "UML/Model/DrawResources.h"
#include "UML/Model/LinePath.h"
#include "UML/Model/PageDraw.h"
#include "UML/Model/SelectionHandles.h"
#include "UML/Model/StereotypeRows.h"
#include "UML/Model/SymbolText.h"
#include "UML/Symbols/ChildSymbols.h"
#include "UML/Symbols/ParticipantSymbols.h"

#include <algorithm>
#include <cstring>

namespace {

const int kUserStory = 2;  // ItemState bit of the user-story form
// Space added around the text block: once for a user story, twice for an ellipse. For example,
// text 1000 wide gives a 1300-wide box or a 1600-wide ellipse.
const int kMargin = 300;
// Distance of the story text, or the empty story area, from the box's left edge; the empty area
// also keeps it from the right and bottom edges.
const int kStoryInset = 150;
// Label colours of a junction that a line ends at: kPartnered when a same-labelled junction exists
// on a page of the same diagram, kAlone otherwise.
const COLORREF kPartnered = 0xC02040;
const COLORREF kAlone = 0x969696;

// The measures of a use case: saved and listed in this order, on no page.
const ExtensionField kUsecaseFields[] = {
    {"EstimatedSize", kNumberRow, 0, IDS_ESTIMATED_SIZE, 0},
    {"EstimatedCost", kNumberRow, 0, IDS_ESTIMATED_COST, 1},
    {"ActualSize", kNumberRow, 0, IDS_ACTUAL_SIZE, 2},
    {"ActualCost", kNumberRow, 0, IDS_ACTUAL_COST, 3},
    {"Author", kTextRow, kNoDefault, IDS_AUTHOR, 4},
};

// Built on the first call and then shared, binding the measures table to ModelUsecase columns.
// Both saving and the property pane go through it, so they list fields in the same order.
const ExtensionFields& UsecaseFields()
{
    static const ExtensionFields fields(kUsecaseFields, &ModelUsecase::TableInfo);
    return fields;
}

bool IsStory(const SymbolT& row)
{
    return (row.ItemState & kUserStory) != 0;
}

// The first child of the symbol: the story of a user-story use case.
bool FetchStory(const SymbolT& row, SymbolT& story, oid_t* oid = nullptr)
{
    // Only the first child row is taken as the story. This returns false when there are no
    // children or the fetch fails, and oid is written only on success.
    const std::vector<oid_t> children = ChildRows(row.ID);
    if (children.empty() || !theModelDb.FetchRecord(children.front(), &SymbolT::TableInfo, &story))
        return false;
    if (oid)
        *oid = children.front();
    return true;
}

bool IsUsecaseColumn(const char* column)
{
    // A column belongs to ModelUsecase only when neither ModelT nor ModelOperation has it, which
    // keeps the first-table-wins rule. A null column is never a use-case column.
    return column && !FindColumn(&ModelT::TableInfo, column) && !FindColumn(&ModelOperation::TableInfo, column) &&
           FindColumn(&ModelUsecase::TableInfo, column);
}

void ApplyUsecasePairs(const ColumnValueList& pairs, ModelUsecase& row)
{
    const int id = row.ID;
    // Pairs alternate column and value, and a trailing column without a value is ignored. For
    // example, {"Name","A","ActualCost","5"} sets only ActualCost, assuming only ModelUsecase has
    // that column.
    for (size_t i = 0; i + 1 < pairs.size(); i += 2)
        if (IsUsecaseColumn(pairs[i]))
            SetFieldText(pairs[i], pairs[i + 1], &ModelUsecase::TableInfo, &row);
    // The ID is put back after the pairs, so the row stays keyed to its element whatever the pairs
    // held.
    row.ID = id;
}

ColumnValueList OtherPairs(const ColumnValueList& pairs)
{
    // The complement of ApplyUsecasePairs: the pairs the operation base may see, with each column
    // kept next to its value.
    ColumnValueList others;
    for (size_t i = 0; i + 1 < pairs.size(); i += 2)
        if (!IsUsecaseColumn(pairs[i])) {
            others.push_back(pairs[i]);
            others.push_back(pairs[i + 1]);
        }
    return others;
}

// The check row keyed key among the category's rows, or null.
COptionTreeItem* RowByKey(COptionTreeItem* category, const char* key)
{
    // A null category yields null, and a row without a key compares as the empty string.
    for (COptionTreeItem* r = category ? category->GetFirstChild() : nullptr; r; r = r->GetNextSibling())
        if (std::strcmp(r->GetKey() ? r->GetKey() : "", key) == 0)
            return r;
    return nullptr;
}

} // namespace

CUsecaseSymbol::CUsecaseSymbol()
{
    SetMmc(MMC_OPERATION);
    SetMsc(MSC_ELLIPSE);
    // Marks ModelUsecase as this symbol's second extension table, on top of the operation's
    // ModelOperation row.
    SetSecondExtensionTable(&ModelUsecase::TableInfo);
}

int CUsecaseSymbol::CreateElement(int ownerId, const char* name, const char* guid, const char* use)
{
    const int id = COperationSymbol::CreateElement(ownerId, name, guid, use);
    // The ModelUsecase row is added only when the operation base created the element. The base's
    // result is returned either way, so a failure leaves no extension row.
    if (id > 0) {
        ModelUsecase row = NewExtension<ModelUsecase>(id);
        MemDbInsert(&ModelUsecase::TableInfo, &row);
    }
    return id;
}

int CUsecaseSymbol::CreateSymbol(POINT start, POINT end, int pageId, const char* text, CDC*, const char* elementGuid,
                                 const SymbolT* related)
{
    return CreateShownElementSymbol(*this, start, end, pageId, text, elementGuid, related, true);
}

void CUsecaseSymbol::Draw(const SymbolT& row, CDC* dc)
{
    SyntaxRunCodec runs;
    // The stored syntax runs colour the name text, while the story is drawn without runs.
    runs.Attach(row.Syntax);
    SelectSymbolFill(dc, row.Color);
    // The ItemState bit picks the shape: a box for a user story, an ellipse otherwise.
    if (IsStory(row))
        PageRectangle(dc, row.x1, row.y1, row.x2, row.y2);
    else
        PageEllipse(dc, row.x1, row.y1, row.x2, row.y2);
    DrawStereotype(dc, row);
    DrawSyntaxText(dc, row.tx1, row.ty1, row.tx2, row.ty2, row.Text, runs);
    SymbolT story;
    if (IsStory(row)) {
        // A separator runs one pixel below the name, across the full width of the story box.
        const int y = row.ty2 + DrawResources::PixelSize;
        PageMoveTo(dc, row.x1, y);
        PageLineTo(dc, row.x2, y);
        // A pasted or loaded user story may keep the bit without its child.
        if ((row.ItemState & SYMBOL_HAS_CHILDREN) && FetchStory(row, story)) {
            SyntaxRunCodec black;
            DrawSyntaxText(dc, story.tx1, story.ty1, story.tx2, story.ty2, story.Text, black);
        }
    }
    RestoreSymbolFill(dc, row.Color);
    // Box handles are drawn only when DrawnSelected reports the symbol as selected.
    if (DrawnSelected(row, dc))
        DrawBoxHandles(dc, 0, row.x1, row.y1, row.x2, row.y2);
}

bool CUsecaseSymbol::RenameElement(const SymbolT& row)
{
    // Goes straight to the plain symbol's version, skipping the operation's override.
    return CSymbol::RenameElement(row);
}

int CUsecaseSymbol::SyncFromElement(const ModelT& element, const SymbolT& row, oid_t oid)
{
    // Goes straight to the plain symbol's version, skipping the operation's override.
    return CSymbol::SyncFromElement(element, row, oid);
}

int CUsecaseSymbol::Layout(SymbolT& row, CDC* dc, const SymbolT*)
{
    const int p = DrawResources::PixelSize;
    int tw = 0, th = 0, sw = 0, sh = 0;
    const int c = MeasureText(dc, tw, th, row.Text);
    MeasureStereotype(sw, sh, row, c);
    int width = std::max(sw, tw) + kMargin, height = th + sh + kMargin;
    // SYMBOL_HAS_CHILDREN is cleared and set again only when a story was found and placed, so Draw
    // and HitTest can trust it.
    row.ItemState &= ~SYMBOL_HAS_CHILDREN;
    if (!IsStory(row)) {
        width += kMargin;
        height += kMargin;
    } else {
        SymbolT story;
        oid_t oid = 0;
        // The story is moved to sit 150 in from the left and four pixels below the name, and sized
        // to its text. It is written back at once, and the use case grows by the story's height.
        if (FetchStory(row, story, &oid)) {
            int cw = 0, ch = 0;
            MeasureTextLines(dc, cw, ch, story.Text, 0);
            width = std::max(width, cw + kMargin);
            story.x1 = story.tx1 = row.x1 + kStoryInset;
            story.y1 = story.ty1 = row.y1 + 4 * p + th + sh;
            story.x2 = story.tx2 = row.x1 + kStoryInset + cw;
            story.y2 = story.ty2 = story.y1 + ch;
            MemDbUpdate(&SymbolT::TableInfo, &story, oid);
            height += ch;
            row.ItemState |= SYMBOL_HAS_CHILDREN;
        } else {
            // Without a story, one blank line of the name's height is kept below the name as the
            // area HitTest offers for a new story.
            height += th;
        }
    }
    // With autolayout the box takes the computed size; without it the box only grows, never
    // shrinks.
    if (row.ItemState & SYMBOL_AUTOLAYOUT) {
        row.x2 = row.x1 + width;
        row.y2 = row.y1 + height;
    } else {
        row.x2 = std::max(row.x2, row.x1 + width);
        row.y2 = std::max(row.y2, row.y1 + height);
    }
    // A user story's stereotype starts one pixel below the top. An ellipse centres name and
    // stereotype vertically: y1 0, y2 800 and th 200 give sterey 300 and text from 300 to 500.
    row.sterey = IsStory(row) ? row.y1 + p : (row.y1 + row.y2 - th - sh) / 2;
    // The name is centred horizontally. For example, x1 0, x2 1600 and tw 1000 give tx1 300 and
    // tx2 1300.
    row.tx1 = (row.x1 + row.x2 - tw) / 2;
    row.tx2 = row.tx1 + tw;
    row.ty1 = row.sterey + sh;
    row.ty2 = row.ty1 + th;
    return 1;
}

bool CUsecaseSymbol::HitTest(POINT p, const SymbolT& row, HitSymbol& out)
{
    // Only the bounding box is tested, so for the ellipse form a corner outside the curve still
    // counts as a hit.
    if (p.x < row.x1 || p.x > row.x2 || p.y < row.y1 || p.y > row.y2)
        return false;
    // Every click on the ellipse form, and any click at or above the name's bottom in a user
    // story, selects the use case itself.
    if (!IsStory(row) || p.y <= row.ty2) {
        out.Set(row);
        return true;
    }
    SymbolT story;
    if ((row.ItemState & SYMBOL_HAS_CHILDREN) && FetchStory(row, story)) {
        out.Set(story);
        return true;
    }
    // With no story, a new-member hit is returned instead. It has ID 0, FID set to this use case,
    // and the empty area inset 150 from the sides and bottom. Its Type points at out.type, so it
    // lasts only as long as out.
    out.Set(row);
    out.rec.tx1 = row.x1 + kStoryInset;
    out.rec.tx2 = row.x2 - kStoryInset;
    out.rec.ty1 = row.ty2 + 4 * DrawResources::PixelSize;
    out.rec.ty2 = row.y2 - kStoryInset;
    out.rec.ItemState |= SYMBOL_CHECKED;
    out.rec.ID = 0;
    out.rec.Text = nullptr;
    out.rec.FID = row.ID;
    std::strcpy(out.type, "Comment");
    out.rec.Type = out.type;
    return true;
}

int CUsecaseSymbol::GetAttachPoint(const SymbolT& target, int& x, int& y, int refX, int refY)
{
    // A user-story box attaches like a rectangle; the ellipse form computes its point on the
    // ellipse toward the reference point.
    if (IsStory(target))
        return CSymbol::GetAttachPoint(target, x, y, refX, refY);
    AttachPointOnSymbolEllipse(x, y, refX, refY, target);
    return 5;
}

int CUsecaseSymbol::LoadElementXml(CXmlFile& xml, ModelT& record, int ownerId, std::string* path)
{
    // The ITEM_FIXED bit the caller set survives whatever ItemState the file holds.
    const int fixed = record.ItemState & ITEM_FIXED;
    record.FID = ownerId;
    ModelOperation operation = NewExtension<ModelOperation>(0);
    ModelUsecase usecase = NewExtension<ModelUsecase>(0);
    while (xml.ReadNextAttribute()) {
        if (IsStructuralColumn(xml.GetName()))
            continue;
        // Each attribute goes to the first table that accepts it, in the order ModelT,
        // ModelOperation, ModelUsecase. Structural columns are skipped.
        if (!LoadRecordFromXml(xml, &ModelT::TableInfo, &record) &&
            !LoadRecordFromXml(xml, &ModelOperation::TableInfo, &operation))
            LoadRecordFromXml(xml, &ModelUsecase::TableInfo, &usecase);
    }
    record.ItemState = static_cast<int16_t>((record.ItemState & ~ITEM_FIXED) | fixed);
    // All three rows share one fresh id, also used as SN, so they stay joined by ID. Ids read from
    // the file are replaced.
    record.ID = record.SN = operation.ID = usecase.ID = ++theNextElementId;
    theModelDb.InsertRecord(&ModelT::TableInfo, &record);
    theModelDb.InsertRecord(&ModelOperation::TableInfo, &operation);
    theModelDb.InsertRecord(&ModelUsecase::TableInfo, &usecase);
    if (path)
        *path = record.File ? record.File : "";
    // The stereotype link is made only after the rows are inserted, using the new id.
    LinkElementStereotype(record.ID, record.Stereotype);
    TextPool.Reset();
    return record.ID;
}

void CUsecaseSymbol::SaveElementXml(CXmlFile& xml, const ModelT& element)
{
    // Operation attributes are written first, then the measures in table order. The measures are
    // skipped when no ModelUsecase row exists.
    COperationSymbol::SaveElementXml(xml, element);
    ModelUsecase u;
    if (!FetchExtension(element.ID, u))
        return;
    UsecaseFields().Save(xml, &u);
}

int CUsecaseSymbol::GetElementField(const ModelT& element, const char* column, char* buffer, int size)
{
    const int written = COperationSymbol::GetElementField(element, column, buffer, size);
    ModelUsecase u;
    // The ModelUsecase row is read only when the base wrote nothing and the column belongs to that
    // table alone. Otherwise the base's count is returned unchanged.
    if (written > 0 || !IsUsecaseColumn(column) || !FetchExtension(element.ID, u))
        return written;
    return GetFieldText(column, &ModelUsecase::TableInfo, &u, buffer, size);
}

int CUsecaseSymbol::InsertElementFields(const ColumnValueList& pairs)
{
    // The base inserts the ModelT and ModelOperation rows from the other pairs. When it fails, no
    // ModelUsecase row is added.
    const int id = COperationSymbol::InsertElementFields(OtherPairs(pairs));
    if (!id)
        return 0;
    ModelUsecase u = NewExtension<ModelUsecase>(id);
    ApplyUsecasePairs(pairs, u);
    MemDbInsert(&ModelUsecase::TableInfo, &u);
    return id;
}

bool CUsecaseSymbol::UpdateElementFields(int elementId, const ColumnValueList& pairs)
{
    ModelUsecase u;
    oid_t oid = 0;
    // The extension row is fetched before the base update, so a missing one leaves every row
    // unwritten. The result of the final update does not affect the true returned.
    if (!FetchExtension(elementId, u, &oid) || !COperationSymbol::UpdateElementFields(elementId, OtherPairs(pairs)))
        return false;
    ApplyUsecasePairs(pairs, u);
    MemDbUpdate(&ModelUsecase::TableInfo, &u, oid);
    return true;
}

PaneRows::Group CUsecaseSymbol::AddElementRows(const ModelT& element, bool readOnly, PaneRows& rows)
{
    // The measures category follows the base's categories and is returned as the last group. When
    // there is no extension row or the category fails, the base's last group is returned.
    const PaneRows::Group last = COperationSymbol::AddElementRows(element, readOnly, rows);
    ModelUsecase u;
    if (last < 0 || !FetchExtension(element.ID, u))
        return last;
    const PaneRows::Group measures = rows.Category(LoadResString(IDS_MEASUREMENT), PROPERTY_EXTENDED);
    if (measures < 0)
        return last;
    UsecaseFields().AddRows(rows, measures, &u, readOnly);
    return measures;
}

int CUsecaseSymbol::ApplyElementProperties(oid_t recordId, ModelT& element, COptionTreeItem* root)
{
    // The measures category is taken to be the root's third child, after the two preceding it.
    COptionTreeItem* category = root ? root->GetFirstChild() : nullptr;
    COptionTreeItem* extended = category ? category->GetNextSibling() : nullptr;
    COptionTreeItem* measures = extended ? extended->GetNextSibling() : nullptr;
    int changed = 0;
    ModelUsecase u;
    oid_t oid = 0;
    if (measures && FetchExtension(element.ID, u, &oid)) {
        ApplyPropertyRows(&ModelUsecase::TableInfo, &u, measures);
        changed = MemDbUpdate(&ModelUsecase::TableInfo, &u, oid);
    }
    // The base is always applied. The result is 1 when either it or the measures update reported a
    // change.
    return COperationSymbol::ApplyElementProperties(recordId, element, root) || changed;
}

int CUsecaseSymbol::GetPaneStateBits() const
{
    // The pane may toggle autolayout and the user-story bit.
    return SYMBOL_AUTOLAYOUT | kUserStory;
}

COptionTreeItem* CUsecaseSymbol::AddSymbolProperties(const SymbolT& row, COptionTree* grid)
{
    COptionTreeItem* category = AddCategoryRow(grid, LoadResString(IDS_SYMBOL_PROPERTIES), PROPERTY_SYMBOL);
    if (!category)
        return nullptr;
    const bool readOnly = (row.ItemState & SYMBOL_READONLY) != 0;
    AddCheckRow(category, grid, "Autolayout", LoadResString(IDS_AUTOLAYOUT), (row.ItemState & SYMBOL_AUTOLAYOUT) != 0,
                readOnly);
    AddColorRow(category, grid, LoadResString(IDS_SYMBOL_COLOR), static_cast<COLORREF>(row.Color), readOnly);
    AddCheckRow(category, grid, "Showstory", LoadResString(IDS_SHOW_USER_STORY), IsStory(row), readOnly);
    // The stereotype chooser appears only for a symbol without an element GUID. It is keyed by the
    // negated symbol id, the form StereotypeSymbol's deletion treats as a symbol carrier.
    if (IsEmpty(row.GUID))
        AddStereotypeRow(category, grid, row.Type, -row.ID, row.Stereotype, readOnly);
    return category;
}

bool CUsecaseSymbol::ApplySymbolProperties(int symbolId, SymbolT& row, COptionTreeItem* category)
{
    bool changed = CSymbol::ApplySymbolProperties(symbolId, row, category);
    // The base rows are applied first; the story row is then found by its key "Showstory".
    COptionTreeItem* story = RowByKey(category, "Showstory");
    if (!story || story->IsReadOnly())
        return changed;
    // Only the user-story bit changes. For example, ItemState 5 with the box ticked becomes 7 and
    // counts as a change; a missing or read-only row leaves the bit alone.
    const int16_t form = story->GetValueInt() ? kUserStory : 0;
    if ((row.ItemState & kUserStory) != form) {
        row.ItemState = static_cast<int16_t>((row.ItemState & ~kUserStory) | form);
        changed = true;
    }
    return changed;
}

void CUsecaseSymbol::DeleteElement(int elementId)
{
    ModelUsecase u;
    oid_t oid = 0;
    ModelT element;
    // The ModelUsecase row is removed only when both the element and its extension are found. The
    // operation base's deletion runs in every case.
    if (FetchElementById(elementId, element) && FetchExtension(elementId, u, &oid))
        MemDbRemove(&ModelUsecase::TableInfo, oid);
    COperationSymbol::DeleteElement(elementId);
}

int CJunctionSymbol::CreateSymbol(POINT start, POINT end, int pageId, const char*, CDC*, const char*,
                                  const SymbolT*)
{
    char label[80];
    // The label gets a default name within the 80-byte buffer, and no text, element GUID or
    // related symbol is used.
    MakeDefaultName(label, sizeof label);
    return InsertSymbolRow(start, end, pageId, label, nullptr, nullptr);
}

const char* CJunctionSymbol::MakeSyntax(const SymbolT& row, int)
{
    // The writer is reset here, so the runs returned describe only this label. An empty label gets
    // no run at all.
    theSyntaxWriter.Reset();
    if (!row.Text || !*row.Text)
        return theSyntaxWriter.GetText();
    {
        dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
        // Symbols whose DestID matches this junction's SGUID are lines ending at it. When there is
        // none, a single run of colour 0 is written.
        if (!row.SGUID || !*row.SGUID || c.SelectByKey("DestID", row.SGUID) <= 0) {
            theSyntaxWriter.AddRun(0, 0);
            return theSyntaxWriter.GetText();
        }
    }
    ModelT page;
    std::vector<int> pages;
    // Every element sharing the page's FID is taken as a page of the same diagram, including this
    // page. When the page is not found, the list stays empty and the label is drawn with kAlone.
    if (FetchElementById(row.PID, page)) {
        dbTypedCursor<ModelT> c(&ModelT::TableInfo);
        if (c.SelectByKey("FID", page.FID) > 0)
            do
                pages.push_back(c->ID);
            while (c.Next());
    }
    int self = row.ID;
    for (int pageId : pages) {
        dbQueryText q;
        // A partner lies on one of those pages, has the same text and metaclass name, and is a
        // different symbol. The first match ends the search.
        q.Append(dbFragText, "PID=").Append(dbFragInt4, &pageId);
        q.Append(dbFragText, " and Text=").AppendString(row.Text);
        q.Append(dbFragText, " and Type=").AppendString(GetMetaName());
        q.Append(dbFragText, " and ID!=").Append(dbFragInt4, &self);
        dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
        if (c.Select(q, dbCursorViewOnly) > 0) {
            theSyntaxWriter.AddRun(0, kPartnered);
            return theSyntaxWriter.GetText();
        }
    }
    theSyntaxWriter.AddRun(0, kAlone);
    return theSyntaxWriter.GetText();
}

COptionTreeItem* CJunctionSymbol::AddSymbolProperties(const SymbolT& row, COptionTree* grid)
{
    // Goes straight to the plain symbol's rows, skipping the use case's user-story row.
    return CSymbol::AddSymbolProperties(row, grid);
}

bool CJunctionSymbol::ApplySymbolProperties(int symbolId, SymbolT& row, COptionTreeItem* category)
{
    // Goes straight to the plain symbol's handling, so no user-story bit is read.
    return CSymbol::ApplySymbolProperties(symbolId, row, category);
}
