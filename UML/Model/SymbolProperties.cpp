// The base property rows of an element ("Base properties") and of a symbol
// ("Symbol Property"), and how the edited rows go back into the rows.
#include "UML/Model/Symbol.h"

#include "Controls/OptionTree.h"
#include "Controls/OptionTreeColorItem.h"
#include "Controls/OptionTreeComboBoxItem.h"
#include "MemDB/db.h"
#include "Platform/Resource.h"
#include "Platform/StringIds.h"
#include "UML/Model/PropertyRows.h"
#include "UML/Model/ShellHooks.h"
#include "UML/Model/StereotypeRows.h"
#include "UML/Model/StereotypeValues.h"

#include <cstring>

// A negative group means the pane made no category; it is handed back unchanged so callers can
// test it. Type is always shown read-only, and File appears only when this prototype is a file
// unit.
PaneRows::Group CSymbol::AddElementRows(const ModelT& element, bool readOnly, PaneRows& rows)
{
    const PaneRows::Group category = rows.Category(LoadResString(IDS_BASE_PROPERTIES), PROPERTY_BASE);
    if (category < 0)
        return category;
    rows.Text(category, "Name", LoadResString(IDS_NAME), element.Name, readOnly, false);
    rows.Text(category, "Type", LoadResString(IDS_TYPE), element.Type, true, false);
    rows.Chooser(category, "Stereotype", LoadResString(IDS_STEREOTYPE), RowChoice::Stereotype, element.Stereotype,
                 readOnly, element.FID, element.Type, element.ID);
    rows.Code(category, "Visibility", LoadResString(IDS_VISIBILITY), element.Visibility, readOnly);
    if (fileUnit)
        rows.Text(category, "File", LoadResString(IDS_FILE), element.File, true, false);
    return category;
}

// The grid gets the same rows as any other pane through GridRows, and the category group is turned
// back into its grid item.
COptionTreeItem* CSymbol::AddElementProperties(const ModelT& element, bool readOnly, COptionTree* grid)
{
    GridRows rows(grid);
    return rows.Item(AddElementRows(element, readOnly, rows));
}

// Takes root's first child as the base category, writes the edited rows into element, then stores
// it under recordId; gives 0 without a category, else the update's result.
int CSymbol::ApplyElementProperties(oid_t recordId, ModelT& element, COptionTreeItem* root)
{
    COptionTreeItem* category = root ? root->GetFirstChild() : nullptr;
    if (!category)
        return 0;
    ApplyPropertyRows(&ModelT::TableInfo, &element, category);
    return MemDbUpdate(&ModelT::TableInfo, &element, recordId);
}

// The order of these rows is relied on by ApplySymbolProperties, which walks them by position:
// Autolayout first, then the colour row (absent for lines), then the chooser found by its key.
COptionTreeItem* CSymbol::AddSymbolProperties(const SymbolT& row, COptionTree* grid)
{
    COptionTreeItem* category = AddCategoryRow(grid, LoadResString(IDS_SYMBOL_PROPERTIES), PROPERTY_SYMBOL);
    if (!category)
        return nullptr;
    const bool readOnly = (row.ItemState & SYMBOL_READONLY) != 0;
    AddCheckRow(category, grid, "Autolayout", LoadResString(IDS_AUTOLAYOUT), (row.ItemState & SYMBOL_AUTOLAYOUT) != 0,
                readOnly);
    if (row.MSC != MSC_LINE)
        AddColorRow(category, grid, LoadResString(IDS_SYMBOL_COLOR), static_cast<COLORREF>(row.Color), readOnly);
    // Only a symbol showing no element gets a stereotype of its own, kept under the negated symbol
    // ID (symbol 12 under -12) so it cannot meet an element's ID.
    if (!row.GUID || !*row.GUID)
        AddStereotypeRow(category, grid, row.Type, -row.ID, row.Stereotype, readOnly);
    // Only kinds with no model category show their Type here.
    if (row.MMC == MMC_NONE)
        AddEditRow(category, grid, "Type", LoadResString(IDS_TYPE), row.Type, true, false);
    return category;
}

// Only changes row in memory and reports whether it did; nothing here stores the row itself.
bool CSymbol::ApplySymbolProperties(int symbolId, SymbolT& row, COptionTreeItem* category)
{
    COptionTreeItem* next = category ? category->GetFirstChild() : nullptr;
    if (!next)
        return false;
    bool changed = false;
    // Only the autolayout bit is replaced, so every other ItemState flag is kept as it was.
    const int16_t autolayout = next->GetValueInt() ? SYMBOL_AUTOLAYOUT : 0;
    if (!next->IsReadOnly() && (row.ItemState & SYMBOL_AUTOLAYOUT) != autolayout) {
        row.ItemState = static_cast<int16_t>((row.ItemState & ~SYMBOL_AUTOLAYOUT) | autolayout);
        changed = true;
    }
    next = next->GetNextSibling();
    // A line has no colour row, so the cursor is not advanced for it; the cast guards against
    // another kind of row at that position.
    if (row.MSC != MSC_LINE && next) {
        if (auto* colour = dynamic_cast<COptionTreeColorItem*>(next); colour && !colour->IsReadOnly()) {
            if (static_cast<int32_t>(colour->GetColor()) != row.Color) {
                row.Color = static_cast<int32_t>(colour->GetColor());
                changed = true;
            }
        }
        next = next->GetNextSibling();
    }
    // The chooser by its key: a class may put rows of its own before it.
    while (next && std::strcmp(next->GetKey() ? next->GetKey() : "", "Stereotype") != 0)
        next = next->GetNextSibling();
    auto* chooser = dynamic_cast<COptionTreeComboBoxItem*>(next);
    if (!chooser)
        return changed;
    // Nothing selected leaves the stereotype as it is; its value rows are
    // written each by its own read-only flag.
    if (!chooser->IsReadOnly() && chooser->GetValueInt() >= 0) {
        const char* chosen = chooser->GetValueText();
        // ReplaceStereotype, under the negated symbol key, decides whether the choice counts as a
        // change; only then is the field taken.
        if (ReplaceStereotype(-symbolId, row.Stereotype, chosen)) {
            row.Stereotype = chosen;
            changed = true;
        }
    }
    // Value rows are written even when the stereotype itself stayed; their change marks the unit
    // of the row's PID modified directly instead of going through changed.
    if (row.Stereotype && *row.Stereotype && ApplyStereotypeRows(-symbolId, chooser))
        theShellHooks.MarkModified(row.PID, 1);
    return changed;
}
