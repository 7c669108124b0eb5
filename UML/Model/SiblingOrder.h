// The order of an owner's children. The browser, the unit files and Move Up
// and Down all put siblings in ascending SN; two siblings never share one,
// so that each order is the same and every move changes it.
//
// Order numbers come from the element counter: a new element's SN is its
// ID, and a move among siblings swaps two numbers. A row given back (an
// Undo of a Cut or Delete, a Redo of a paste, a Cut's paste) brings the
// number it had, which a sibling may hold by then after a move made outside
// the undo log: the row given back goes right after that sibling, where it
// stood when the user last saw the two of them apart.
#pragma once

#include <set>

// Makes the owner's children's order numbers distinct while keeping the
// order they are shown in: ascending SN, a child of placed after the other
// children of its SN, then ascending ID. From the first child whose number
// does not exceed the one before it, each child takes a fresh number from
// the element counter, in that order. The rows are written outside the undo
// log, as a move's are, and reported as changes; the caller marks the
// owner's unit. Whether any child was renumbered.
bool SettleSiblingOrder(int ownerId, const std::set<int>& placed = {});
