// What a script may write: one list, by table, of the columns a user changes
// in the property pane, in the browser (an element's owner) and on the
// diagram (a symbol's box, place and line ends), each with the check that
// place applies. Every other column (ID, Type, File, an existing row's GUID
// or SGUID, ItemState bits no pane row shows, MMC, MSC, ...) is refused, and
// so is every write to a read-only row: a library or predefined element, a
// read-only symbol or a symbol on a read-only page.
//
// The row checks that hold for every writer (an owner that may own the
// element, a symbol inside its page, identifiers held once) stay with the
// rows' writers (SymbolFields.h); these come first, for scripts.
#pragma once

#include "UML/Model/FieldText.h"

class CSymbol;

// Whether a script may write the pairs into element elementId (0: a new
// element of the prototype's metaclass). An existing element is written only
// through the handler of its own Type; a page keeps every symbol's box on it.
bool ScriptMayWriteElement(CSymbol& prototype, int elementId, const ColumnValueList& pairs);
// Whether a script may write the pairs into symbol symbolId (0: a new symbol
// of the prototype's metaclass). A new symbol must be one the diagram of its
// page (or the symbol it lies in) draws, of an element of a metaclass the
// rule names; a line's ends lie on its page, and a symbol a line ends at
// stays on its page.
bool ScriptMayWriteSymbol(CSymbol& prototype, int symbolId, const ColumnValueList& pairs);
