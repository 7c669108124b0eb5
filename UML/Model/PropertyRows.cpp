/*
 * Builds the property pane's grid rows and writes edited values back into a record. Each builder
 * inserts a new item under a category through Insert, then makes its editor, tags it with the
 * column key it edits and sets it read-only as asked. Combo builders fill entries with AddEntry,
 * whose item data is a text pointer: a GUID, a metaclass name or an empty string.
 * ApplyPropertyRows later walks one category's children, matches each key to a column of the table
 * by name and writes the row's value at that field. thePropertyExpandBits decides which categories
 * open expanded.
 */
#include "UML/Model/PropertyRows.h"

#include "Controls/OptionTree.h"
#include "Controls/OptionTreeCheckBoxItem.h"
#include "Controls/OptionTreeColorItem.h"
#include "Controls/OptionTreeComboBoxItem.h"
#include "Controls/OptionTreeEditItem.h"
#include "Controls/OptionTreeTextItem.h"
#include "MemDB/dbCursor.h"
#include "MemDB/dbFieldInfo.h"
#include "MemDB/dbTableInfo.h"
#include "Platform/Resource.h"
#include "Platform/StringIds.h"
#include "UML/Model/FieldText.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Model/TypeResolution.h"

#include <cstring>

// A set of PROPERTY_* bits, read by AddCategoryRow when it makes each category.
int thePropertyExpandBits = 0;

namespace {

// Passed to every colour editor as its automatic choice.
const COLORREF kAutomaticColour = 0xFFF2F3;

// Inserts row into the category; the grid owns it from then on.
template <class Row>
Row* Insert(COptionTree* grid, COptionTreeItem* category, const char* label, Row* row)
{
    // When there is no grid or the grid refuses the row, the row is deleted here, so callers only
    // ever see null.
    if (!grid || !grid->InsertItem(row, category)) {
        delete row;
        return nullptr;
    }
    row->SetLabelText(label);
    return row;
}

void AddEntry(COptionTreeComboBoxItem* combo, const char* text, const char* datum, bool selected)
{
    // The datum pointer itself is stored as item data, not a copy, so it must stay valid for as
    // long as the combo shows it.
    const int at = combo->AddString(text ? text : "");
    combo->SetItemData(at, reinterpret_cast<DWORD_PTR>(datum ? datum : ""));
    if (selected)
        combo->SetCurSel(at);
}

// The words of the coded columns, the entry index being the stored value.
struct CodedColumn {
    const char* key;
    const char* words[4];
};

// The entry index is the stored value: a Visibility of 3 selects "public", and a value outside 0
// to 3 leaves no entry selected.
const CodedColumn kCodedColumns[] = {
    {"Visibility", {"private", "protected", "package", "public"}},
    {"Virtuality", {"", "virtual", "finalized", "redefined"}},
    {"Direction", {"", "in", "out", "inout"}},
    {"Associationkind", {"", "reference", "shared", "composite"}},
};

} // namespace

COptionTreeItem* AddCategoryRow(COptionTree* grid, const char* label, int expandBit)
{
    // A null parent puts the category at the top level, after the grid's existing items.
    COptionTreeItem* category = Insert(grid, nullptr, label, new COptionTreeItem);
    if (category && (thePropertyExpandBits & expandBit))
        category->Expand(TRUE);
    return category;
}

COptionTreeEditItem* AddEditRow(COptionTreeItem* category, COptionTree* grid, const char* key, const char* label,
                                const char* text, bool readOnly, bool multiLine)
{
    COptionTreeEditItem* row = Insert(grid, category, label, new COptionTreeEditItem);
    if (!row)
        return nullptr;
    // Multi-line editors keep Enter as a line break and scroll down as text grows.
    const BOOL created = multiLine ? row->CreateEditor(OT_EDIT_MULTILINE, ES_WANTRETURN | ES_AUTOVSCROLL)
                                   : row->CreateEditor(0);
    // The row stays in the grid when its editor fails, but it gets no key and the caller receives
    // null.
    if (!created)
        return nullptr;
    row->SetKey(key);
    row->SetWindowText(text ? text : "");
    row->SetReadOnly(readOnly);
    return row;
}

void AddTextRow(COptionTreeItem* category, COptionTree* grid, const char* label, const char* text)
{
    if (COptionTreeTextItem* row = Insert(grid, category, label, new COptionTreeTextItem)) {
        row->SetText(text);
        row->Init(0);
    }
}

void AddNumberRow(COptionTreeItem* category, COptionTree* grid, const char* key, const char* label, int number,
                  bool readOnly)
{
    COptionTreeEditItem* row = Insert(grid, category, label, new COptionTreeEditItem);
    if (!row || !row->CreateEditor(OT_EDIT_NUMERIC))
        return;
    row->SetKey(key);
    row->SetValue(number);
    row->SetReadOnly(readOnly);
}

void AddCheckRow(COptionTreeItem* category, COptionTree* grid, const char* key, const char* label, bool checked,
                 bool readOnly)
{
    COptionTreeCheckBoxItem* row = Insert(grid, category, label, new COptionTreeCheckBoxItem);
    if (!row || !row->CreateEditor(checked, OT_CHECK_SHOWBOX | OT_CHECK_SHOWTEXT))
        return;
    // The check box shows the resource strings for yes and no beside its box.
    row->SetCheckText(LoadResString(IDS_YES), LoadResString(IDS_NO));
    row->SetKey(key);
    row->SetReadOnly(readOnly);
}

void AddColorRow(COptionTreeItem* category, COptionTree* grid, const char* label, COLORREF colour, bool readOnly)
{
    COptionTreeColorItem* row = Insert(grid, category, label, new COptionTreeColorItem);
    if (!row || !row->CreateEditor(0, colour, kAutomaticColour))
        return;
    row->SetReadOnly(readOnly);
}

COptionTreeComboBoxItem* AddComboRow(COptionTreeItem* category, COptionTree* grid, const char* key,
                                     const char* label, bool readOnly)
{
    COptionTreeComboBoxItem* row = Insert(grid, category, label, new COptionTreeComboBoxItem);
    if (!row || !row->CreateEditor())
        return nullptr;
    row->SetKey(key);
    row->SetReadOnly(readOnly);
    return row;
}

void AddCodedRow(COptionTreeItem* category, COptionTree* grid, const char* key, const char* label, int value,
                 bool readOnly)
{
    // A key missing from kCodedColumns makes no row at all.
    for (const CodedColumn& coded : kCodedColumns) {
        if (std::strcmp(coded.key, key) != 0)
            continue;
        COptionTreeComboBoxItem* combo = AddComboRow(category, grid, key, label, readOnly);
        if (!combo)
            return;
        for (int i = 0; i < 4; ++i)
            AddEntry(combo, coded.words[i], nullptr, i == value);
        return;
    }
}

void AddVisibilityRow(COptionTreeItem* category, COptionTree* grid, const char* label, int value, bool readOnly)
{
    AddCodedRow(category, grid, "Visibility", label, value, readOnly);
}

void AddVirtualityRow(COptionTreeItem* category, COptionTree* grid, const char* label, int value, bool readOnly)
{
    AddCodedRow(category, grid, "Virtuality", label, value, readOnly);
}

void AddDirectionRow(COptionTreeItem* category, COptionTree* grid, const char* label, int value, bool readOnly)
{
    AddCodedRow(category, grid, "Direction", label, value, readOnly);
}

void AddAggregationRow(COptionTreeItem* category, COptionTree* grid, const char* label, int value, bool readOnly)
{
    AddCodedRow(category, grid, "Associationkind", label, value, readOnly);
}

void AddTypeRow(COptionTreeItem* category, COptionTree* grid, const char* key, const char* label,
                const char* currentGuid, int scope, bool readOnly)
{
    COptionTreeComboBoxItem* combo = AddComboRow(category, grid, key, label, readOnly);
    if (!combo)
        return;
    const char* current = currentGuid ? currentGuid : "";
    dbTypedCursor<ModelT> type(&ModelT::TableInfo);
    // typed is true only for a non-empty GUID that names a model element.
    const bool typed = *current && type.SelectByKey("GUID", current) > 0;
    if (readOnly) {
        // A read-only row shows just the current type, and no entry at all when the GUID is
        // unknown.
        if (typed)
            AddEntry(combo, type->Name, type->GUID, true);
        return;
    }
    // The leading empty entry lets the user clear the type.
    AddEntry(combo, "", "", false);
    TypeMatchList found;
    found.reserve(100);
    ResolveTypeName(scope, MMC_CLASS, nullptr, nullptr, &found);
    bool listed = false;
    for (const TypeMatch& m : found) {
        // listed keeps only the first entry with the current GUID selected when the look-up
        // returns it more than once.
        const bool isCurrent = typed && std::strcmp(m.guid ? m.guid : "", current) == 0;
        AddEntry(combo, m.name, m.guid, isCurrent && !listed);
        listed = listed || isCurrent;
    }
    // A current type the look-up did not reach is added last and selected, so it is not lost by
    // showing the row.
    if (typed && !listed)
        AddEntry(combo, type->Name, type->GUID, true);
}

void AddInterfaceRow(COptionTreeItem* category, COptionTree* grid, const char* key, const char* label,
                     const char* currentGuid, int scope, bool readOnly)
{
    COptionTreeComboBoxItem* combo = AddComboRow(category, grid, key, label, readOnly);
    if (!combo)
        return;
    const char* current = currentGuid ? currentGuid : "";
    if (readOnly) {
        dbTypedCursor<ModelT> used(&ModelT::TableInfo);
        if (*current && used.SelectByKey("GUID", current) > 0)
            AddEntry(combo, used->Name, used->GUID, true);
        return;
    }
    // The empty entry is selected when there is no current interface; a current GUID missing from
    // the look-up gets no entry, so then nothing is selected.
    AddEntry(combo, "", "", !*current);
    TypeMatchList found;
    found.reserve(100);
    ResolveTypeName(scope, MMC_CLASS, "Interface", nullptr, &found);
    for (const TypeMatch& m : found)
        AddEntry(combo, m.name, m.guid, *current && m.guid && std::strcmp(m.guid, current) == 0);
}

void AddMetaclassRow(COptionTreeItem* category, COptionTree* grid, const char* key, const char* label,
                     const char* current, bool readOnly)
{
    COptionTreeComboBoxItem* chooser = AddComboRow(category, grid, key, label, readOnly);
    if (!chooser)
        return;
    const char* chosen = current ? current : "";
    // For editable rows the item data points at the prototype's own name; for a read-only row it
    // is the caller's string.
    const auto add = [chooser, chosen](const char* name) {
        const int at = chooser->AddString(name);
        chooser->SetItemData(at, reinterpret_cast<DWORD_PTR>(name));
        if (std::strcmp(name, chosen) == 0)
            chooser->SetCurSel(at);
    };
    if (readOnly) {
        if (*chosen)
            add(chosen);
        return;
    }
    for (CSymbol* prototype : GetSortedMetaclasses())
        if (prototype->GetMetaName()[0])
            add(prototype->GetMetaName());
}

void ApplyPropertyRows(dbTableInfo* table, void* record, COptionTreeItem* category)
{
    if (!table || !table->columns || !category)
        return;
    for (COptionTreeItem* row = category->GetFirstChild(); row; row = row->GetNextSibling()) {
        const char* key = row->GetKey();
        if (row->IsReadOnly() || !key || !*key)
            continue;
        // A combo with no selection is passed over, so a value the combo did not list is kept.
        if (auto* combo = dynamic_cast<COptionTreeComboBoxItem*>(row))
            if (combo->GetValueInt() < 0)
                continue;
        // The columns form a circular list, walked until it returns to its first field.
        dbFieldInfo* fd = table->columns;
        do {
            if (std::strcmp(fd->name, key) != 0)
                continue;
            if (fd->appType == dbFieldInfo::tpBool)
                *reinterpret_cast<bool*>(static_cast<char*>(record) + fd->appOffs) = row->GetValueInt() != 0;
            else if (fd->appType == dbFieldInfo::tpString)
                SetTextField(fd, record, row->GetValueText());
            else
                SetIntField(fd, record, row->GetValueInt());
            // Only the first column with that name is written.
            break;
        } while ((fd = fd->next) != table->columns);
    }
}
