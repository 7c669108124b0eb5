// What a script may write: of an element, the columns whose rows the
// property pane offers as editable for that element, each taken as its
// row's editor takes it (read from the rows the pane states, PaneRows.h, so
// the list is the pane's own), its owner as the browser moves
// it and a new row's own GUID; of a symbol, its box, place and line ends as
// the diagram moves them and its pane rows. Each column is checked as the
// place that changes it checks it. Every other column (ID, Type, File, an
// existing row's GUID or SGUID, ItemState bits no pane row shows, MMC, MSC,
// a column the metaclass's pane does not show, ...) is refused, and so is
// every write to a read-only row: a library or predefined element, one in a
// unit that did not load whole, a read-only symbol or a symbol on a
// read-only page.
//
// The row checks that hold for every writer (an owner that may own the
// element, a symbol inside its page, identifiers held once) stay with the
// rows' writers (SymbolFields.h); these come first, for scripts.
#pragma once

#include "UML/Model/FieldText.h"

#include <string>

class CSymbol;

// Why a write is refused: the column (empty when the row as a whole is) and
// one of the reasons below; no reason lets the write through.
struct ScriptRefusal {
    std::string column;
    const char* reason = nullptr;
    explicit operator bool() const { return reason != nullptr; }
};

extern const char kRefusedReadOnly[];     // a library, predefined or read-only row
extern const char kRefusedIncomplete[];   // a row in a unit that did not load whole
extern const char kRefusedNotWritable[];  // no pane row, gesture or move writes the column
extern const char kRefusedValue[];        // the value, or the row it makes, is not allowed

// Whether a script may write the pairs into element elementId (0: a new
// element of the prototype's metaclass). An existing element is written only
// through the handler of its own Type; a page keeps every symbol's box on it.
ScriptRefusal ScriptMayWriteElement(CSymbol& prototype, int elementId, const ColumnValueList& pairs);
// Whether a script may write the pairs into symbol symbolId (0: a new symbol
// of the prototype's metaclass). A symbol, new or moved to another page or
// into another symbol, must be one the diagram of its page (or the symbol it
// lies in) draws, of an element of a metaclass the rule names; a line's ends
// lie on its page, and a symbol a line ends at stays on its page.
ScriptRefusal ScriptMayWriteSymbol(CSymbol& prototype, int symbolId, const ColumnValueList& pairs);
