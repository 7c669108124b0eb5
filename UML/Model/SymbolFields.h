// What the handlers that write rows from column/value pairs share: the
// owner check and the marks of the units that store a row, so that every
// change that reaches the model from a script is saved.
#pragma once

struct ModelT;
class CSymbol;

// Whether the change from before to after gives the element an owner it may
// not have: a missing one, itself, one below it, or one its metaclass
// (prototype) may not be owned by. An unchanged owner is never refused.
bool RefusesNewOwner(CSymbol& prototype, const ModelT& before, const ModelT& after);
// Marks the element's unit and, when its owner changed, the units of both
// owners.
void MarkElementUnits(const ModelT& before, const ModelT& after);
