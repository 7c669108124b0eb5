/*
 * Binds an ExtensionField table to its record table once, then walks it for the XML attributes,
 * the help-page rows and the property-grid rows. The constructor resolves each column to its field
 * info and keeps two lists: every row sorted by savedAt for Save, and the labelled rows in table
 * order for WriteRows and AddRows. The walks read values from an untyped record through those
 * field infos, so the record passed must be of the table given at construction.
 */
#include "UML/Symbols/ExtensionFields.h"

#include "MemDB/dbFieldInfo.h"
#include "Platform/CString.h"
#include "Platform/Resource.h"
#include "UML/Model/ElementXml.h"
#include "UML/Model/FieldText.h"
#include "UML/Model/HtmlRows.h"
#include "UML/Model/PropertyRows.h"

#include <algorithm>
#include <cassert>

ExtensionFields::ExtensionFields(const ExtensionField* rows, size_t count, dbTableInfo* table)
{
    for (size_t i = 0; i < count; ++i) {
        const Bound bound{&rows[i], FindColumn(table, rows[i].column)};
        // The check applies only in debug builds; a release build keeps a null field.
        assert(bound.field);
        saved_.push_back(bound);
        if (rows[i].label)
            shown_.push_back(bound);
    }
    // std::sort is not stable, which is why the rule that no two rows share a savedAt matters.
    // shown_ is never sorted and keeps the table order.
    std::sort(saved_.begin(), saved_.end(),
              [](const Bound& a, const Bound& b) { return a.row->savedAt < b.row->savedAt; });
}

void ExtensionFields::Save(CXmlFile& xml, const void* record) const
{
    for (const Bound& b : saved_) {
        // Text rows are written when set; every other kind is written as an integer. For example,
        // with savedUnless 0 a value of 0 is left out, and 26 is written in hex.
        if (b.row->kind == kTextRow)
            XmlWriteTextIfSet(xml, b.row->column, GetTextField(b.field, record));
        else
            XmlWriteHexIfNotDefault(xml, b.row->column, GetIntField(b.field, record), b.row->savedUnless);
    }
}

void ExtensionFields::WriteRows(CBufferedFile& file, const void* record) const
{
    for (const Bound& b : shown_) {
        const CString label = LoadResString(b.row->label);
        const int value = GetIntField(b.field, record);
        switch (b.row->kind) {
        case kTextRow:
            HtmlRowText(file, label, GetTextField(b.field, record));
            break;
        case kNumberRow:
            HtmlRowInt(file, label, value);
            break;
        case kCheckRow:
            HtmlRowBool(file, label, value);
            break;
        // The three coded kinds each go to their own page writer, which shows the value as its
        // word.
        case kDirectionRow:
            HtmlRowDirection(file, label, value);
            break;
        case kVirtualityRow:
            HtmlRowVirtuality(file, label, value);
            break;
        case kAggregationRow:
            HtmlRowAggregation(file, label, value);
            break;
        }
    }
}

void ExtensionFields::AddRows(PaneRows& rows, PaneRows::Group category, const void* record, bool readOnly) const
{
    for (const Bound& b : shown_) {
        const CString label = LoadResString(b.row->label);
        const char* key = b.row->column;
        const int value = GetIntField(b.field, record);
        switch (b.row->kind) {
        case kTextRow:
            rows.Text(category, key, label, GetTextField(b.field, record), readOnly, false);
            break;
        case kNumberRow:
            rows.Number(category, key, label, value, readOnly);
            break;
        case kCheckRow:
            rows.Check(category, key, label, value != 0, readOnly);
            break;
        // The coded kinds share one Code row keyed by the column name, which selects that column's
        // choices.
        case kDirectionRow:
        case kVirtualityRow:
        case kAggregationRow:
            rows.Code(category, key, label, value, readOnly);
            break;
        }
    }
}
