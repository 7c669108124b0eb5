// The element clipboard of the model browser, format "VexalUMLClipboardMdl".
//
// A block is this run's 23-byte theDbName followed by records back to back,
// each a kind byte naming its table and the flat image of one row
// (MemDB/FlatImage.h). A copied element comes with everything it owns, in
// pre-order: its row, its rows in its metaclass's extension tables, its
// stereotype links and values, for a page the page's symbols each with its
// own stereotype rows, then its children in sibling order, each the same
// way. A row names rows of the block by their old numbers and GUIDs.
//
// The block is input from outside the model: a paste reads it whole and
// checks it before it writes anything.
#pragma once

#include "MemDB/UndoLog.h"

#include <cstddef>
#include <vector>

// The block of the elements in the order given, each with its subtree.
// Read-only rows are copied like any other. Missing elements are left out,
// and so is an element that another of them owns: it comes with that one.
// Empty, with the reason in the Messages pane ("Cannot <gesture> ..."), when
// a subtree holds a row no paste would take back where it was copied from
// (an element of no metaclass with elements, a symbol outside its page's
// set, a symbol its page may not hold by UML/Model/SymbolPlacement.h):
// nothing is left out silently.
std::vector<char> MakeElementBlock(const std::vector<int>& elementIds, const char* gesture = "copy");

// Remembers the block as the one a Cut of the elements is about to take out
// of the model. Forgets whatever Cut it remembered before.
void NoteCutBlock(const std::vector<char>& block, const std::vector<int>& elementIds);
// Remembers what the Cut's delete, recorded while it ran, changed outside
// the block: the boxes and lines showing the cut elements on other pages,
// the uses of them, the stereotype links and tag values of elements and
// symbols they carried. The first paste of the block gives it back.
void NoteCutTaken(const std::vector<UndoLog::Recorder::Change>& changes);

// Pastes a block under the target in one undo group and marks the target's
// unit. Every pasted row gets a new number (elements and symbols), GUID or
// SGUID, but for the first paste of a Cut's block in the project it was cut
// from: none of its GUIDs and SGUIDs is in the model then, and it keeps
// them and its place in sibling order (right after a sibling that took its
// order number meanwhile), so that what pointed at the cut rows
// points at the pasted ones. That paste is the move a drag to the target
// makes: what the cut took outside the block comes back (see NoteCutTaken),
// a changed row getting back only the fields nothing changed since, a
// stereotype link or tag value only to an owner that carries its stereotype
// then (UML/Model/ModelConsistency.h). What cannot gets a message a
// reason, each beginning "<what> could not follow the cut elements": a page
// or line end deleted meanwhile, what held it gone, its element given
// another stereotype meanwhile, or, for all of it, the project closed (the
// block then pastes as a copy). A message counts what the user made (a use,
// a box, a line, a stereotype applied to an element with its values and its
// boxes' share) and names up to three. References to rows of the block
// (owners, pages, enclosing symbols, line ends, shown, used and applied
// elements, stereotype links, values and tags) follow the copies,
// references to anything else stay. Each copy loses its File and its
// selected, fixed and read-only bits and takes its category from its
// metaclass: a copied unit root joins the target's unit with what it
// holds. The order of siblings is kept; the copied elements come last among
// the target's children. The view repaints the page it shows.
//
// Nothing is pasted, with a message in the Messages pane, when the target
// lies in a read-only unit (a fixed element other than the Model root) or in
// one that did not load whole, when the metamodel does not let the target or
// a copied owner own a copied element, or when the block is damaged: a
// record that is not whole or of no known table, an element of no metaclass
// with elements, a number twice, a row whose owner, page or enclosing symbol
// is not in the block, or a loop of enclosing symbols. A block of 23 bytes or
// less, or of another run, pastes nothing silently. Returns the number of
// elements pasted, nested ones included.
int PasteElementBlock(const void* block, size_t size, int targetId);
