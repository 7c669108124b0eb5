// The page element: creation with its ModelPage row, file attributes, field
// access, help page and property rows. Page values are checked at full width
// before they are narrowed into the row. The symbols' XML is in
// PageSymbolXml.cpp.
#include "UML/Symbols/PageSymbol.h"

#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "MemDB/dbFieldInfo.h"
#include "MemDB/dbQueryText.h"
#include "Controls/OptionTree.h"
#include "Controls/OptionTreeEditItem.h"
#include "Platform/Resource.h"
#include "Platform/StringIds.h"
#include "Pub/BufferedFile.h"
#include "Pub/GuidText.h"
#include "Pub/Log.h"
#include "Pub/PageLimits.h"
#include "Pub/SYSConfig.h"
#include "Pub/TextHelpers.h"
#include "Pub/TextPool.h"
#include "Pub/XmlFile.h"
#include "UML/Model/ElementXml.h"
#include "UML/Model/HtmlRows.h"
#include "UML/Model/PropertyRows.h"
#include "UML/Symbols/BaseRows.h"
#include "UML/Model/ShellHooks.h"
#include "UML/Model/SymbolFields.h"
#include "UML/Model/StereotypeValues.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// The four page values at full width: files and scripts give 32-bit numbers,
// and the edges are narrowed to 16 bits only once they are known to fit.
struct PageValues {
    // The constructor's initializer list always sets these four members, so these default member
    // initializers are never used. PageValues() therefore takes whatever a default ModelPage
    // holds, and that is what "the row's defaults" means below.
    int width = 21000;
    int height = 29700;
    int edgeX = 1500;
    int edgeY = 1500;

    // With the default argument, PageValues() copies the four columns of a fresh ModelPage.
    // PageValues(page) starts from a stored row, so a caller that changes one value keeps the
    // other three.
    explicit PageValues(const ModelPage& page = ModelPage())
        : width(page.PageWidth), height(page.PageHeight), edgeX(page.EdgeX), edgeY(page.EdgeY)
    {
    }
    // Takes value for the page column named column; false for any other name.
    bool Take(const char* column, int value)
    {
        // The column name is matched case-insensitively, so "edgex" selects edgeX. Any other name
        // leaves field null, and nothing is written.
        int* field = strcasecmp(column, "PageWidth") == 0    ? &width
                     : strcasecmp(column, "PageHeight") == 0 ? &height
                     : strcasecmp(column, "EdgeX") == 0      ? &edgeX
                     : strcasecmp(column, "EdgeY") == 0      ? &edgeY
                                                             : nullptr;
        if (field)
            *field = value;
        return field != nullptr;
    }
    bool Fit() const { return PageValuesFit(width, height, edgeX, edgeY); }
    // Callers call Store only after Fit() has passed. Fit() keeps each edge below half of a width
    // or height that is capped by kMaxPageWidth or kMaxPageHeight, and only then are the edges
    // cast to int16_t.
    void Store(ModelPage& page) const
    {
        page.PageWidth = width;
        page.PageHeight = height;
        page.EdgeX = static_cast<int16_t>(edgeX);
        page.EdgeY = static_cast<int16_t>(edgeY);
    }
};

// A page made now (not loaded) takes the size set in the options; a size
// that does not fit a page gives way to the row's defaults.
PageValues NewPageValues()
{
    // Only width and height come from the options; the edges stay as the default row's. If the
    // options give a width of 0, Fit() fails and all four values fall back to the row's defaults.
    PageValues values;
    values.width = theSysConfig.m_nPageWidth;
    values.height = theSysConfig.m_nPageHeight;
    return values.Fit() ? values : PageValues();
}

void LogRefusedValues(const char* what, const PageValues& v)
{
    // For example: "Page: page values out of limits (50000, 29700, 1500, 1500)", in the order
    // width, height, edgeX, edgeY.
    const std::string text = std::string(what) + ": page values out of limits (" + std::to_string(v.width) + ", " +
                             std::to_string(v.height) + ", " + std::to_string(v.edgeX) + ", " +
                             std::to_string(v.edgeY) + ")";
    LOG_FAILURE(LogWarning, text.c_str());
}

// Applies the pairs: a ModelT column of the name, else a page value; ID,
// Parsed and other names are ignored.
void ApplyPagePairs(const ColumnValueList& pairs, ModelT& element, PageValues& values)
{
    // Pairs are read as name, value. A trailing name with no value is ignored: with 5 entries, i
    // takes 0 and 2, then stops at 4 because 5 < 5 is false.
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        const char* column = pairs[i];
        // ID is never taken from the pairs, so callers set the row's ID themselves.
        if (!column || strcasecmp(column, "ID") == 0)
            continue;
        // A ModelT column of the same name wins over a page value. A null value counts as "", and
        // atoi gives 0, which then fails Fit(). A name that matches neither is dropped by Take.
        if (!SetFieldText(column, pairs[i + 1], &ModelT::TableInfo, &element))
            values.Take(column, std::atoi(pairs[i + 1] ? pairs[i + 1] : ""));
    }
}

// Copies the ModelPage row keyed by id and returns false when there is none. The oid is filled
// only on success, for a later MemDbUpdate.
bool FetchPageRow(int id, ModelPage& page, oid_t* oid = nullptr)
{
    dbTypedCursor<ModelPage> c(&ModelPage::TableInfo);
    if (c.SelectByKey("ID", id) <= 0)
        return false;
    page = *c.GetRecord();
    if (oid)
        *oid = c.GetCurrentOid();
    return true;
}

} // namespace

// The edge check is strict: width 21000 with edgeX 10500 gives 21000 < 21000, which is false, so
// the values are refused.
bool PageValuesFit(int width, int height, int edgeX, int edgeY)
{
    if (width <= 0 || height <= 0 || edgeX <= 0 || edgeY <= 0)
        return false;
    if (width > kMaxPageWidth || height > kMaxPageHeight)
        return false;
    // Twice an edge of up to INT_MAX still fits in 64 bits.
    return 2LL * edgeX < width && 2LL * edgeY < height;
}

CPageSymbol::CPageSymbol() : CSymbol(MMC_PAGE, static_cast<int8_t>(MSC_NONE))
{
    // This ties the ModelPage table to the page symbol as its extension table.
    SetExtensionTable(&ModelPage::TableInfo);
}

int CPageSymbol::CreateElement(int diagramId, const char* name, const char* guid, const char* use)
{
    ModelT record;
    FillElementRecord(record, diagramId, name, guid, use);
    record.Type = "Page";
    // If the shell refuses the element, the function returns 0 and no ModelPage row is made.
    if (!theShellHooks.InsertModelElement(record))
        return 0;
    ModelPage page;
    page.ID = record.ID;
    NewPageValues().Store(page);
    MemDbInsert(&ModelPage::TableInfo, &page);
    return record.ID;
}

void CPageSymbol::DeleteElement(int pageId)
{
    oid_t element = 0;
    {
        dbTypedCursor<ModelT> c(&ModelT::TableInfo);
        // A pageId with no ModelT row removes nothing at all, not even a ModelPage or SymbolT row.
        if (c.SelectByKey("ID", pageId) <= 0)
            return;
        element = c.GetCurrentOid();
    }
    std::vector<oid_t> rows;
    {
        dbTypedCursor<ModelPage> c(&ModelPage::TableInfo);
        if (c.SelectByKey("ID", pageId) > 0)
            rows.push_back(c.GetCurrentOid());
    }
    // Oids are gathered while a cursor is open and removed only after its scope has closed. The
    // ModelPage row goes first, then the element, then every SymbolT row whose PID is the page.
    for (oid_t oid : rows)
        MemDbRemove(&ModelPage::TableInfo, oid);
    MemDbRemove(&ModelT::TableInfo, element);
    rows.clear();
    {
        dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
        if (c.SelectByKey("PID", pageId) > 0)
            do
                rows.push_back(c.GetCurrentOid());
            while (c.Next());
    }
    for (oid_t oid : rows)
        MemDbRemove(&SymbolT::TableInfo, oid);
}

int CPageSymbol::LoadElementXml(CXmlFile& xml, ModelT& record, int ownerId, std::string* path)
{
    // The loaded attributes may overwrite ItemState. The ITEM_FIXED bit the caller set is kept
    // here and put back at 193.
    const int fixed = record.ItemState & ITEM_FIXED;
    record.FID = ownerId;
    PageValues values;
    while (xml.ReadNextAttribute()) {
        const char* name = xml.GetName();
        // Page values are parsed as hex and never reach ModelT. Every other attribute that is not
        // structural goes to the element's row.
        if (IsStructuralColumn(name) || values.Take(name, ParseHex(xml.GetValue())))
            continue;
        LoadRecordFromXml(xml, &ModelT::TableInfo, &record);
    }
    if (!values.Fit()) {
        LogRefusedValues(record.Name ? record.Name : "Page", values);
        values = PageValues();
    }
    record.ItemState = static_cast<int16_t>((record.ItemState & ~ITEM_FIXED) | fixed);
    // The page gets a new ID from the counter, and SN matches it. The ModelPage row and the
    // symbols below are keyed by that new ID.
    record.ID = record.SN = ++theNextElementId;
    theModelDb.InsertRecord(&ModelT::TableInfo, &record);
    ModelPage page;
    page.ID = record.ID;
    values.Store(page);
    theModelDb.InsertRecord(&ModelPage::TableInfo, &page);
    if (path)
        *path = record.File ? record.File : "";
    LinkElementStereotype(record.ID, record.Stereotype);
    TextPool.Reset();
    // Symbols are marked read-only when the page is fixed, and they are read up to the page's end
    // tag. That is why the function returns 0.
    LoadSymbolsXml(xml, record.ID, (record.ItemState & ITEM_FIXED) != 0);
    return 0;
}

void CPageSymbol::SaveElementXml(CXmlFile& xml, const ModelT& element)
{
    CSymbol::SaveElementXml(xml, element);
    ModelPage page;
    if (FetchPageRow(element.ID, page)) {
        // Zero values are not written. A loaded page without an attribute keeps the value from the
        // default row, which is then checked by Fit().
        XmlWriteHexIfNotDefault(xml, "PageWidth", page.PageWidth, 0);
        XmlWriteHexIfNotDefault(xml, "PageHeight", page.PageHeight, 0);
        XmlWriteHexIfNotDefault(xml, "EdgeX", page.EdgeX, 0);
        XmlWriteHexIfNotDefault(xml, "EdgeY", page.EdgeY, 0);
    }
    SaveSymbolsXml(xml, element.ID, 0);
}

int CPageSymbol::GetElementField(const ModelT& element, const char* column, char* buffer, int size)
{
    // A positive length from the ModelT columns ends the lookup. Only then is the ModelPage row
    // asked, and a page with no row gives 0.
    const int written = CSymbol::GetElementField(element, column, buffer, size);
    if (written > 0)
        return written;
    ModelPage page;
    if (!FetchPageRow(element.ID, page))
        return 0;
    return GetFieldText(column, &ModelPage::TableInfo, &page, buffer, size);
}

int CPageSymbol::InsertElementFields(const ColumnValueList& pairs)
{
    ModelT element;
    element.MMC = GetMmc();
    // New pages start from the option size, so pairs only need to name the values that differ.
    PageValues values = NewPageValues();
    ApplyPagePairs(pairs, element, values);
    if (!values.Fit()) {
        LogRefusedValues("Page", values);
        return 0;
    }
    element.ID = 0;
    element.Type = GetMetaName();
    if (RefusesElementRow(nullptr, element))
        return 0;
    // The ID is assigned only after both checks have passed, so a refused call does not use up an
    // ID.
    element.ID = element.SN = ++theNextElementId;
    char guid[GuidTextLength + 1];
    // A GUID is made only when the pairs gave none or an empty one.
    if ((!element.GUID || !*element.GUID) && MakeGuidText(guid, sizeof guid, TRUE))
        element.GUID = guid;
    MemDbInsert(&ModelT::TableInfo, &element);
    ModelPage page;
    page.ID = element.ID;
    values.Store(page);
    MemDbInsert(&ModelPage::TableInfo, &page);
    theShellHooks.MarkModified(element.ID, 1);
    return element.ID;
}

bool CPageSymbol::UpdateElementFields(int elementId, const ColumnValueList& pairs)
{
    oid_t elementOid = 0, pageOid = 0;
    ModelT element;
    ModelPage page;
    {
        dbTypedCursor<ModelT> c(&ModelT::TableInfo);
        if (c.SelectByKey("ID", elementId) <= 0)
            return false;
        element = *c.GetRecord();
        elementOid = c.GetCurrentOid();
    }
    // The element must have its ModelPage row; without one, nothing is updated.
    if (!FetchPageRow(elementId, page, &pageOid))
        return false;
    // The unchanged copy is compared by RefusesElementRow and MarkElementUnits.
    const ModelT before = element;
    PageValues values(page);
    ApplyPagePairs(pairs, element, values);
    if (!values.Fit()) {
        LogRefusedValues(element.Name ? element.Name : "Page", values);
        return false;
    }
    element.ID = elementId;
    if (RefusesElementRow(&before, element))
        return false;
    values.Store(page);
    // Both rows are written only after Fit() and RefusesElementRow have passed, so a refusal
    // leaves both untouched.
    MemDbUpdate(&ModelT::TableInfo, &element, elementOid);
    MemDbUpdate(&ModelPage::TableInfo, &page, pageOid);
    MarkElementUnits(before, element);
    return true;
}

bool CPageSymbol::WriteHtmlPage(const char* folder, const ModelT& element)
{
    CBufferedFile file;
    if (!OpenHtmlPage(folder, element, file))
        return false;
    HtmlPageHead(element, file);
    HtmlSectionRow(file, LoadResString(IDS_BASE_PROPERTIES));
    HtmlRowText(file, LoadResString(IDS_NAME), element.Name);
    HtmlRowText(file, LoadResString(IDS_TYPE), element.Type);
    ModelPage page;
    // The extended section is written only when the page has a ModelPage row.
    if (FetchPageRow(element.ID, page)) {
        HtmlSectionRow(file, LoadResString(IDS_EXTENDED_PROPERTIES));
        HtmlRowInt(file, "PageWidth", page.PageWidth);
        HtmlRowInt(file, "PageHeight", page.PageHeight);
        HtmlRowInt(file, "EdgeX", page.EdgeX);
        HtmlRowInt(file, "EdgeY", page.EdgeY);
    }
    HtmlPageTail(file);
    return CloseHtmlPage(file);
}

namespace {

// The order of these rows is the order of the values arrays at 335 and 355, and lookups depend on
// it.
const struct {
    const char* key;
    UINT label;
} kPageRows[] = {{"PageWidth", IDS_PAGE_WIDTH}, {"PageHeight", IDS_PAGE_HEIGHT}, {"EdgeX", IDS_PAGE_EDGE_X}, {"EdgeY", IDS_PAGE_EDGE_Y}};

// The largest right and bottom edge of the page's symbols, boxes and texts.
POINT SymbolExtent(int pageId)
{
    // The extent starts at (0, 0), so a page with no symbols passes any size check.
    POINT extent{0, 0};
    dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
    if (c.SelectByKey("PID", pageId) > 0)
        do {
            // Both the symbol's box (x2) and its text area (tx2) count, whichever reaches further.
            extent.x = std::max({extent.x, c->x2, c->tx2});
            extent.y = std::max({extent.y, c->y2, c->ty2});
        } while (c.Next());
    return extent;
}

// Puts the stored values back into the page rows after a refusal, so that
// the rows show what is stored.
void ShowStoredValues(COptionTreeItem* extended, const ModelPage& page)
{
    const int values[] = {page.PageWidth, page.PageHeight, page.EdgeX, page.EdgeY};
    for (COptionTreeItem* row = extended->GetFirstChild(); row; row = row->GetNextSibling()) {
        // Only edit items whose key is one of the four page keys are reset; all other rows are
        // left as they are.
        auto* edit = dynamic_cast<COptionTreeEditItem*>(row);
        for (size_t i = 0; edit && i < std::size(kPageRows); ++i)
            if (strcasecmp(row->GetKey(), kPageRows[i].key) == 0)
                edit->SetValue(values[i]);
    }
}

} // namespace

PaneRows::Group CPageSymbol::AddElementRows(const ModelT& element, bool readOnly, PaneRows& rows)
{
    const PaneRows::Group category = AddNameTypeCategory(element, readOnly, false, rows);
    ModelPage page;
    // A negative group means the name category failed. A page with no ModelPage row shows only
    // name and type.
    if (category < 0 || !FetchPageRow(element.ID, page))
        return category;
    const PaneRows::Group extended = rows.Category(LoadResString(IDS_EXTENDED_PROPERTIES), PROPERTY_EXTENDED);
    if (extended < 0)
        return category;
    const int values[] = {page.PageWidth, page.PageHeight, page.EdgeX, page.EdgeY};
    for (size_t i = 0; i < std::size(kPageRows); ++i)
        rows.Number(extended, kPageRows[i].key, LoadResString(kPageRows[i].label), values[i], readOnly);
    return category;
}

int CPageSymbol::ApplyElementProperties(oid_t recordId, ModelT& element, COptionTreeItem* root)
{
    // This relies on the layout built by AddElementRows: the first child is the name category and
    // its next sibling holds the page values.
    COptionTreeItem* category = root ? root->GetFirstChild() : nullptr;
    if (!category)
        return 0;
    ApplyPropertyRows(&ModelT::TableInfo, &element, category);
    COptionTreeItem* extended = category->GetNextSibling();
    ModelPage page;
    oid_t pageOid = 0;
    if (!extended || !FetchPageRow(element.ID, page, &pageOid))
        return 0;
    PageValues values(page);
    for (COptionTreeItem* row = extended->GetFirstChild(); row; row = row->GetNextSibling())
        if (!row->IsReadOnly())
            values.Take(row->GetKey(), row->GetValueInt());
    if (!values.Fit()) {
        ShowStoredValues(extended, page);
        return 0;
    }
    const POINT extent = SymbolExtent(element.ID);
    // For example, width 21000 with edgeX 1500 leaves 18000 usable. A symbol reaching x 19000 is
    // refused, and the message reports the smallest width, 19000 + 2 x 1500 = 22000.
    if (values.width - 2 * values.edgeX < extent.x || values.height - 2 * values.edgeY < extent.y) {
        char message[128];
        std::snprintf(message, sizeof message, LoadResString(IDS_PAGE_TOO_SMALL), extent.x + 2 * values.edgeX,
                      extent.y + 2 * values.edgeY);
        theShellHooks.OutputMessage(message);
        ShowStoredValues(extended, page);
        return 0;
    }
    values.Store(page);
    // Both updates always run, because each result is stored before they are combined. The call
    // returns 1 if either row changed.
    const int pageChanged = MemDbUpdate(&ModelPage::TableInfo, &page, pageOid);
    const int elementChanged = MemDbUpdate(&ModelT::TableInfo, &element, recordId);
    return pageChanged || elementChanged ? 1 : 0;
}
