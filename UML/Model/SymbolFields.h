// What the handlers that write rows from column/value pairs share: the
// check of what a script may write and the marks of the units that store a
// row, so that every change that reaches the model from a script is saved.
#pragma once

struct ModelT;

// Whether a script may not make the element row before (null for a new
// row) into after: a changed Type or File (a new row has none), a GUID
// another element holds, or a new owner that is missing, the element or
// below it, a root, in the library, the predefined elements or a unit that
// did not load whole, read-only (the model root aside) or of a metaclass that
// may not own the element's Type. A read-only element never moves, nor does
// one in a unit that did not load whole.
bool RefusesElementRow(const ModelT* before, const ModelT& after);
// Marks the unit that held the element and, when its owner changed, the
// unit that holds it now.
void MarkElementUnits(const ModelT& before, const ModelT& after);
