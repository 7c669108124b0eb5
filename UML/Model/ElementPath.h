// Names an element by its path in the model tree: the Names of its owners
// from the topmost down and its own, joined with "/"; whole, or shortened
// to one line of a menu, a title or a status line (Pub/ShortPath.h).
#pragma once

#include <string>

// Puts the element's path in front of path ("/" between when path is not
// empty). Nothing for an id below 1 or without a row; a chain of owners that
// comes back to an element already named ends there.
void GetElementPath(std::string& path, int elementId);
// The path of the page element the symbol lies on; nothing for an id below 1
// or a missing symbol.
void GetSymbolPagePath(std::string& path, int symbolId);

// The element's path as one line of at most room characters: the whole
// path when it fits, else its topmost and lowest names (ShortPath). One
// look-up per owner; the names' lengths do not add to the cost of showing
// it. Empty for an id below 1 or without a row.
std::string GetShortElementPath(int elementId, int room);
// The same for the page element the symbol lies on.
std::string GetShortSymbolPagePath(int symbolId, int room);
