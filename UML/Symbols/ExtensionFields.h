// The fields of an extension row as one table, a row per field, walked for
// each place a field shows: the unit XML, the help page and the property grid.
// A row names its column, which is also its XML attribute and its grid row's
// key, so that saving, showing and applying a field all go by that one name.
//
// A table lists its rows in page and grid order, the two being the same; the
// XML has an order of its own (savedAt), fixed by the units already written.
// Invariants: every column names an integer or text field of the record
// table the rows are bound to, and no two rows of a table share a savedAt.
#pragma once

#include "Platform/Types.h"
#include "UML/Model/PaneRows.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CBufferedFile;
class CXmlFile;
class dbFieldInfo;
class dbTableInfo;

// How the page and the grid show a field.
enum ExtensionRowKind : uint8_t {
    kTextRow,         // the text; an edit row
    kNumberRow,       // the number in decimal; a number row
    kCheckRow,        // "True" or "False"; a check row
    kDirectionRow,    // the coded columns Direction, Virtuality and
    kVirtualityRow,   // Associationkind: their words, and a combo of them
    kAggregationRow,  // keyed by that column's name
};

// What a text row has in place of a default: it is saved when not empty.
const int kNoDefault = 0;

struct ExtensionField {
    const char* column;
    ExtensionRowKind kind;
    int savedUnless;   // an integer equal to it is left out of the XML
    UINT label;        // string id of the page and grid label; 0: saved only
    uint8_t savedAt;   // place among the XML attributes
};

// A table bound to the record table it describes: the field of each column
// is found once, here, and the walks below go by the rows' fields.
class ExtensionFields {
public:
    ExtensionFields() = default;
    template <size_t N>
    ExtensionFields(const ExtensionField (&rows)[N], dbTableInfo* table) : ExtensionFields(rows, N, table)
    {
    }

    // The fields of record as XML attributes in savedAt order: integers in
    // hex unless equal to savedUnless, texts unless empty.
    void Save(CXmlFile& xml, const void* record) const;
    // A page row for each field with a label.
    void WriteRows(CBufferedFile& file, const void* record) const;
    // A pane row in category for each field with a label.
    void AddRows(PaneRows& rows, PaneRows::Group category, const void* record, bool readOnly) const;

private:
    struct Bound {
        const ExtensionField* row;
        const dbFieldInfo* field;
    };

    ExtensionFields(const ExtensionField* rows, size_t count, dbTableInfo* table);

    std::vector<Bound> saved_;   // every row, in savedAt order
    std::vector<Bound> shown_;   // the rows with a label, in table order
};
