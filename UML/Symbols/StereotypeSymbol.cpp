// The stereotype definition's box drawing and hit-testing, its guillemet line,
// the row that chooses the extended metaclass, and its deletion, which takes
// the stereotype off every element and symbol that carries it, with their tag
// values.
#include "UML/Symbols/StereotypeSymbol.h"

#include "Controls/OptionTreeComboBoxItem.h"
#include "MemDB/dbQueryText.h"
#include "Platform/Dc.h"
#include "Platform/Resource.h"
#include "Platform/StringIds.h"
#include "Pub/SYSConfig.h"
#include "UML/Model/DrawResources.h"
#include "UML/Model/PageDraw.h"
#include "UML/Model/PropertyRows.h"
#include "UML/Symbols/BaseRows.h"
#include "UML/Model/ShellHooks.h"
#include "UML/Model/StereotypeValues.h"
#include "UML/Model/SymbolRegistry.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

const COLORREF kStereotypeColour = 0xFF0000;

} // namespace

CStereotypeSymbol::CStereotypeSymbol()
{
    // Registers the symbol under the stereotype metaclass with a rectangle shape, so the shared
    // symbol code treats it as a box.
    SetMmc(MMC_STEREOTYPE);
    SetMsc(MSC_RECTANGLE);
}

int CStereotypeSymbol::SyncFromElement(const ModelT& element, const SymbolT& row, oid_t oid)
{
    // Null and empty text compare equal, so a row with a null Text matches an element whose Name
    // is empty, and no write happens.
    const auto same = [](const char* a, const char* b) { return std::strcmp(a ? a : "", b ? b : "") == 0; };
    // When both already match, 0 is returned with nothing written. Otherwise a copy of the row
    // takes Name as its text and Use as its stereotype, and the update's result is returned.
    if (same(row.Text, element.Name) && same(row.Stereotype, element.Use))
        return 0;
    SymbolT updated = row;
    updated.Text = element.Name;
    updated.Stereotype = element.Use;
    return MemDbUpdate(&SymbolT::TableInfo, &updated, oid);
}

void CStereotypeSymbol::Draw(const SymbolT& row, CDC* dc)
{
    DrawPlainBox(row, dc, false);
    // A collapsed box stops after the plain box, with no attribute compartment drawn.
    if (!(row.ItemState & BOX_COLLAPSED))
        DrawCompartment(row, dc, MMC_ATTRIBUTE, "Attribute");
}

bool CStereotypeSymbol::HitTest(POINT p, const SymbolT& row, HitSymbol& out)
{
    // Only the attribute compartment is tested, so the result is whatever HitCompartment reports
    // for the point.
    return HitCompartment(p, row, MMC_ATTRIBUTE, "Attribute", out);
}

void CStereotypeSymbol::DrawStereotype(CDC* dc, const SymbolT& row)
{
    const char* byDefault = DefaultStereotypeOf(row);
    // When both the default stereotype and the row's own are empty, nothing is drawn and the font
    // and text colour are left untouched.
    if (IsEmpty(byDefault) && IsEmpty(row.Stereotype))
        return;
    CFont* oldFont = dc->SelectObject(&DrawResources::SmallFont);
    const COLORREF oldColour = dc->SetTextColor(kStereotypeColour);
    // Lines stack downward from sterey: the default stereotype first, then the row's own one
    // small-font line lower. When only one is present, it sits at sterey.
    int y = row.sterey;
    if (!IsEmpty(byDefault)) {
        DrawGuillemets(dc, row, y, byDefault);
        y += theSysConfig.m_nSmallFontSize;
    }
    if (!IsEmpty(row.Stereotype))
        DrawGuillemets(dc, row, y, row.Stereotype);
    // The font and colour are put back in the reverse order of selection, so the caller's device
    // context is left as it was.
    dc->SelectObject(oldFont);
    dc->SetTextColor(oldColour);
}

void CStereotypeSymbol::MeasureStereotype(int& width, int& height, const SymbolT& row, int charWidth)
{
    const int small = theSysConfig.m_nSmallFontSize;
    const size_t first = std::strlen(DefaultStereotypeOf(row));
    const size_t second = row.Stereotype ? std::strlen(row.Stereotype) : 0;
    // Two lines are measured only when both names are non-empty. For example, lengths 9 and 5 with
    // a small font size of 8 give a height of 16. With both empty, the height is still 8 and the
    // width 0.
    height = small + (first > 0 && second > 0 ? small : 0);
    width = static_cast<int>(std::max(first, second)) * charWidth;
    // The guard skips scaling for a zero width and avoids dividing by a zero font size. For
    // example, 9 characters at charWidth 10 give 90, then (90 + 40) * 8 / 10 = 104 with a small
    // size of 8 and a font size of 10.
    if (width > 0 && theSysConfig.m_nFontSize > 0)
        width = (width + 4 * charWidth) * small / theSysConfig.m_nFontSize;
}

PaneRows::Group CStereotypeSymbol::AddElementRows(const ModelT& element, bool readOnly, PaneRows& rows)
{
    const PaneRows::Group category = AddNameTypeCategory(element, readOnly, false, rows);
    // The base-type chooser is keyed "Use" and offers metaclasses. It is added only when the name
    // and type category was created.
    if (category >= 0)
        rows.Chooser(category, "Use", LoadResString(IDS_STEREOTYPE_BASE_TYPE), RowChoice::Metaclass, element.Use,
                     readOnly, element.FID, nullptr, element.ID);
    return category;
}

void CStereotypeSymbol::DeleteElement(int elementId)
{
    ModelT element;
    oid_t oid = 0;
    // An unknown id removes nothing: no values and no carriers are touched.
    if (!FetchElementById(elementId, element, &oid))
        return;
    // The GUID is copied into a string so that it outlives the removed element row and can still
    // drive the query below.
    const std::string guid = element.GUID ? element.GUID : "";
    MemDbRemove(&ModelT::TableInfo, oid);
    DeleteStereotypeValues(elementId);
    // Without a GUID, no StereotypeObj row can name this stereotype, so only the element and its
    // values go.
    if (guid.empty())
        return;
    // The carrier ids are gathered and the cursor is closed at the end of this block, before any
    // element or symbol row is changed.
    std::vector<int> carriers;
    {
        dbQueryText q;
        q.Append(dbFragText, "StereotypeGUID=").AppendString(guid.c_str());
        dbTypedCursor<StereotypeObj> c(&StereotypeObj::TableInfo);
        if (c.Select(q, dbCursorViewOnly) > 0)
            do
                carriers.push_back(c->OID);
            while (c.Next());
    }
    for (int carrier : carriers) {
        // A negative carrier is a symbol id negated, the form AddStereotypeRow is given for a
        // symbol without an element. Its stereotype text is cleared, and its values are deleted
        // under the negative id.
        if (carrier < 0) {
            SymbolT symbol;
            oid_t symbolOid = 0;
            if (FetchSymbolById(-carrier, symbol, &symbolOid)) {
                symbol.Stereotype = "";
                MemDbUpdate(&SymbolT::TableInfo, &symbol, symbolOid);
            }
            DeleteStereotypeValues(carrier);
            continue;
        }
        ModelT carrying;
        oid_t carryingOid = 0;
        CSymbol* prototype = nullptr;
        // A carrier whose element is missing, or whose type FindMetaclass does not recognise, is
        // skipped with its stereotype and values left in place.
        if (!FetchElementById(carrier, carrying, &carryingOid) || !FindMetaclass(carrying.Type, prototype))
            continue;
        carrying.Stereotype = "";
        MemDbUpdate(&ModelT::TableInfo, &carrying, carryingOid);
        DeleteStereotypeValues(carrier);
        // Each changed element is marked modified and its symbols refreshed, so the cleared
        // stereotype shows on every page.
        theShellHooks.MarkModified(carrier, 1);
        theShellHooks.RefreshElementSymbols(carrier);
    }
}
