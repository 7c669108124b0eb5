// Where each element's row lies on disk: the unit whose file held it when
// the project last read or wrote that file. A row is known by a hash of its
// element's GUID, not by its ID: a Cut and the Paste that moves the cut rows
// give them new IDs but keep their GUIDs. A save compares this with the unit
// that holds each row now to find the units that gave rows to others since
// their files were read or written (GivenRows in UnitFiles.cpp); holding the
// answer for the file written last is enough, so the registry never needs
// the rows a unit lost.
//
// A row the last write of its new unit did not reach keeps its old unit:
// that file still holds it. Read-only units (the predefined unit, the
// libraries) are not noted: their rows cannot move. Forgotten by Clear when
// a project closes.
#pragma once

#include <cstdint>

namespace RowsOnDisk {

// Records that the file of unit holds the element whose GUID hashes to
// guidHash (HashBytes); a later note of the same hash replaces it.
void Note(uint64_t guidHash, int unit);
// The unit root last noted for the hash; 0 when none was.
int UnitOf(uint64_t guidHash);
bool Empty();
void Clear();

} // namespace RowsOnDisk
