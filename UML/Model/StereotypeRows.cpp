/*
 * Builds the stereotype part of a property grid and writes it back to the model. AddStereotypeRow
 * fills a combo chooser with an empty entry, then each Stereotype element whose Use is the given
 * metaclass, ordered by name, and selects the owner's current GUID. AddStereotypeValueRows then
 * hangs one edit row per tag under the chooser, each keyed by the tag's GUID. ApplyStereotypeRows
 * later walks those child rows, matches each key against the tags of the chooser's current value,
 * and inserts or updates the owner's StereotypeT rows.
 */
#include "UML/Model/StereotypeRows.h"

#include "Controls/OptionTree.h"
#include "Controls/OptionTreeComboBoxItem.h"
#include "Controls/OptionTreeEditItem.h"
#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "MemDB/dbQueryText.h"
#include "Platform/Resource.h"
#include "Platform/StringIds.h"
#include "UML/Model/PropertyRows.h"
#include "UML/Model/StereotypeValues.h"

#include <cstring>
#include <set>
#include <string>

COptionTreeComboBoxItem* AddStereotypeRow(COptionTreeItem* category, COptionTree* grid, const char* metaclass,
                                          int owner, const char* currentGuid, bool readOnly)
{
    COptionTreeComboBoxItem* chooser =
        AddComboRow(category, grid, "Stereotype", LoadResString(IDS_STEREOTYPE), readOnly);
    if (!chooser)
        return nullptr;
    const char* current = currentGuid ? currentGuid : "";
    // The empty first entry, with empty data, stands for no stereotype.
    chooser->SetItemData(chooser->AddString(""), reinterpret_cast<DWORD_PTR>(""));
    static dbQueryText q;
    static const char* extended = "";
    // The query is built once. Its Use value is read through the pointer `extended`, so assigning
    // `extended` before each Select retargets the static query without rebuilding it.
    if (!q.Fragments())
        q.Append(dbFragText, "Type='Stereotype' and Use=")
            .Append(dbFragStringPtr, &extended)
            .Append(dbFragText, " order by Name");
    extended = metaclass ? metaclass : "";
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    if (c.Select(q, dbCursorViewOnly) > 0)
        do {
            const int at = chooser->AddString(c->Name ? c->Name : "");
            chooser->SetItemData(at, reinterpret_cast<DWORD_PTR>(c->GUID ? c->GUID : ""));
            // Only a non-empty current GUID can select an entry. With several stereotypes of the
            // same GUID, the last one listed stays selected.
            if (*current && c->GUID && std::strcmp(c->GUID, current) == 0)
                chooser->SetCurSel(at);
        } while (c.Next());
    // Without a current stereotype the empty entry is chosen and no value rows are made. Otherwise
    // the current stereotype's tag rows are added even when no listed entry matched.
    if (!*current)
        chooser->SetCurSel(0);
    else
        AddStereotypeValueRows(grid, chooser, current, owner, readOnly);
    return chooser;
}

void AddStereotypeValueRows(COptionTree* grid, COptionTreeItem* chooser, const char* stereotypeGuid, int owner,
                            bool readOnly)
{
    for (const StereotypeTag& tag : StereotypeTags(stereotypeGuid)) {
        StereotypeT value{};
        // When the owner has no row for the tag, `value` stays zero-initialised and the row shows
        // no value.
        StereotypeValueRow(owner, tag.guid, value);
        AddEditRow(chooser, grid, tag.guid.c_str(), tag.name.c_str(), value.Value, readOnly, false);
    }
    // The chooser opens only when the remembered PROPERTY_STEREOTYPE expand bit is set.
    if (chooser && (thePropertyExpandBits & PROPERTY_STEREOTYPE))
        chooser->Expand(TRUE);
}

bool ApplyStereotypeRows(int owner, COptionTreeItem* chooser)
{
    if (!chooser)
        return false;
    std::set<std::string> tags;
    // Only tags of the chooser's current value count, so rows left from a stereotype the user has
    // just switched away from are not written.
    for (const StereotypeTag& tag : StereotypeTags(chooser->GetValueText()))
        tags.insert(tag.guid);
    bool changed = false;
    for (COptionTreeItem* row = chooser->GetFirstChild(); row; row = row->GetNextSibling()) {
        const char* key = row->GetKey();
        if (row->IsReadOnly() || !key || !tags.count(key))
            continue;
        const std::string text = row->GetValueText();
        StereotypeT value{};
        // An existing value is rewritten only when its text differs, even when the new text is
        // empty. A missing value is inserted only for non-empty text, so leaving an unset tag
        // blank writes nothing.
        if (const oid_t oid = StereotypeValueRow(owner, key, value)) {
            if (std::strcmp(value.Value ? value.Value : "", text.c_str()) == 0)
                continue;
            value.Value = text.c_str();
            // The write comes before `|| changed`, so it runs even after an earlier change. The
            // result is true when any single write succeeded.
            changed = MemDbUpdate(&StereotypeT::TableInfo, &value, oid) != 0 || changed;
        } else if (!text.empty()) {
            const std::string tag = key;
            StereotypeT inserted{owner, tag.c_str(), text.c_str()};
            changed = MemDbInsert(&StereotypeT::TableInfo, &inserted) != 0 || changed;
        }
    }
    return changed;
}
