// The pending change set of the model: what every write changed since the
// views were last told. The write wrapper (db.h) notes each insert, update
// and remove it makes, the undo log's replays note each row they wrote back,
// and the few writes that go to the engine unlogged but change what a user
// sees (a unit's File re-expressed, Move Up and Move Down, a library loaded)
// note theirs. The shell takes the set when its loop runs idle and hands it
// to every view once, so a gesture or a script's run of any length is one
// delivery.
//
// A row is named by what the views look up: an element row by its ID, a
// symbol row by its ID and its page; a row of any other model table by the
// owner key it starts with (an element ID, or a negated symbol ID).
// Invariants: the listed ids hold at most ListedIds entries together; past
// that, or for a change too wide to list, everything is set and the lists
// are empty, meaning every row may have changed. tree is set whenever an
// element row was inserted or removed or got another owner or place.
#pragma once

#include <cstddef>
#include <unordered_set>
#include <vector>

class dbTableInfo;

namespace ModelChanges {

const size_t ListedIds = 1024;

struct Set {
    bool everything = false;
    bool tree = false;
    std::unordered_set<int> elements;
    std::unordered_set<int> symbols;
    std::unordered_set<int> pages;

    bool Empty() const { return !everything && !tree && elements.empty() && symbols.empty() && pages.empty(); }
    // Whether the element's rows may have changed.
    bool Element(int id) const { return everything || elements.count(id) != 0; }
};

// Notes a write of a row of table: before is the record as it was (null for
// an insert), after as it is now (null for a removal).
void Note(dbTableInfo* table, const void* before, const void* after);
// As Note, from flat images (MemDB/FlatImage.h); an empty one stands for no row.
void NoteImages(dbTableInfo* table, const std::vector<char>& before, const std::vector<char>& after);
// Every row may have changed: a project opened or closed, a model cleared.
void NoteEverything();
// Rows were added that the engine took without a note (a library loaded).
void NoteTree();

bool Pending();
// The set noted so far; the pending set is empty after it.
Set Take();

} // namespace ModelChanges
