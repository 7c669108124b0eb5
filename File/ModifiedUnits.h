// The registry of model units. A unit is an element whose File is not empty;
// it owns its descendants down to, not including, the next element with a
// File of its own. Membership is computed from the element table on every
// call; the registry keeps per unit root only its modified flag (UnitClean or
// UnitModified; a root without a flag counts as clean) and two marks that are
// never counted as modifications: read-only (loaded from a library or the
// predefined model, never written) and incomplete (its file did not load
// whole, so writing it would destroy what could not be read). Everything is
// forgotten by Clear when a project closes.
#pragma once

#include <set>

#include "Platform/Types.h"

#include <string>
#include <vector>

namespace ModifiedUnits {

// The modified flag of a unit root.
enum UnitFlag { UnitClean = 0, UnitModified = 1 };

// The unit root of the element; -1 when the element or an owner is missing,
// when the owner chain reaches the top without a File, or when it loops.
int FindUnitRoot(int elementId);
// Stores the flag (a UnitFlag) for the element's unit root and returns the root; -1, with
// nothing recorded, when the element belongs to no unit.
int Mark(int elementId, int flag);
// Mark for each of the elements. The climbs share the roots they found, so
// that marking every element of a tree costs its size, not its size times its
// depth.
void MarkEach(const std::set<int>& elementIds, int flag);
// The root's flag (UnitClean without one); for a negative argument
// UnitModified when any element that is still a unit root is flagged so,
// else UnitClean.
int IsModified(int rootId);
// Makes the element the root of a unit stored at path (flagged UnitModified),
// or stops it being one (empty path); a path equal to the current File changes
// nothing. The owner's unit is flagged UnitModified, since its file now stores the element
// differently. The row is written without an undo record.
void SetUnitFile(int elementId, const char* path);
void Clear();
// TRUE and the element's File, whole, when it has one; else FALSE and an
// empty file.
BOOL GetUnitFile(int elementId, std::string& file);

// The roots that hold a flag, clean or not, in no particular order.
std::vector<int> FlaggedRoots();

void SetReadOnly(int rootId);
BOOL IsReadOnly(int rootId);
void SetIncomplete(int rootId);
BOOL IsIncomplete(int rootId);
// The element and symbol IDs the load of the unit's file made, first to
// last (none until set): a file that did not load whole still holds those
// rows and no other.
void SetLoadedIds(int rootId, int firstElementId, int lastElementId, int firstSymbolId, int lastSymbolId);
BOOL LoadedElement(int rootId, int elementId);
BOOL LoadedSymbol(int rootId, int symbolId);
// Whether the element or an owner of it is the root of an incomplete unit:
// a row it takes would be written to no file.
BOOL WithinIncomplete(int elementId);

} // namespace ModifiedUnits
