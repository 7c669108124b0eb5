// What a page may hold. Every writer of symbol rows that the diagram did not
// draw itself (the diagram's paste of symbols, a paste of elements, a
// script's insertSymbol, the unit reader and the unit writer) reads this one
// rule, so that whatever one of them puts in the model the others take back:
//   (1) a symbol's Type names a metaclass drawn as a symbol (never a diagram,
//       a page or another kind without one);
//   (2) a symbol placed on a page lies where the metamodel has the kind of
//       the page's diagram (at the page's top) or of its enclosing symbol
//       draw its kind, of the kind of element it shows.
// The unit reader refuses a file that breaks (1), and the unit writer holds
// back a unit that would; (2) binds the rows a paste or a script places, not
// those a file gives, since the diagram's own gestures (a use case's story
// inside its box) lie where no rule places them, and so did symbols the
// diagram's paste once put onto a diagram of another kind: a file holding
// them still loads whole. Copy checks (2) too, so a tree that no paste
// would take back is never copied or cut.
#pragma once

#include <string>

class CSymbol;

// The prototype of a Type that names a metaclass drawn as a symbol; null for
// any other Type.
CSymbol* SymbolKindOf(const char* type);

// Whether a symbol of Type symbolType may lie directly in parentType (the
// Type of its page's diagram at the page's top, else that of its enclosing
// symbol) showing an element of Type elementType; a null elementType asks
// for any element, or none.
bool SymbolMayLieIn(const char* parentType, const char* elementType, const char* symbolType);

// The reason SymbolMayLieIn refuses: "Usecasediagram may not show Class
// symbols of Class elements"; an empty elementType leaves out the element.
std::string PlacementRefusal(const std::string& parentType, const std::string& elementType,
                             const std::string& symbolType);
