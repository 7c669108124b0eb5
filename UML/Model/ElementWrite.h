// One write of an element's rows for every writer: the property pane's
// editor and a script's updateModel and insertModel change the row each in
// its own way (the pane from its rows, a script from column/value pairs,
// both after their checks of what the pane offers), and what must follow a
// change follows it here, the same for both: no Stereotype column changes
// without its link, and no element changes without its symbols and its unit.
#pragma once

#include <functional>

// Writes the element's rows through write, which answers whether it changed
// the row; then, when it did, ElementRowsChanged. Whether write changed it.
bool WriteElementRows(int elementId, const std::function<bool()>& write);
// What follows a change of the element's rows, kept being its Stereotype
// before the change (empty for an element just made): a replaced stereotype's
// link and values go and the new one is linked (ReplaceStereotype), the
// element's symbols take its name and stereotype and are laid out again, and
// the unit that holds the element is marked modified. Undoable as the
// writes around it are.
void ElementRowsChanged(int elementId, const char* kept);
