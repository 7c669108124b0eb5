// What a consistent model is, stated once; the writers that give rows back
// (a Cut's first paste), the save and the tests all ask here.
//
//   (1) A stereotype link belongs to an element, or a symbol by its negated
//       ID, whose Stereotype names the linked stereotype.
//   (2) A tag value belongs to an element or symbol whose Stereotype names
//       the stereotype that owns the value's tag. A value whose tag is no
//       attribute of a stereotype in the model (its unit did not load, or it
//       was moved out of its stereotype) is judged only by (3).
//   (3) An owner whose Stereotype is empty has no link and no value.
//   (4) A symbol lies on a page element, inside a symbol of that page or none,
//       and shows an element that exists or none.
//   (5) A line's ends are symbols that exist.
//   (6) No two elements of one owner share an order number (SN).
#pragma once

#include <string>
#include <vector>

// The Stereotype field of the owner of stereotype rows (an element's ID, or
// minus a symbol's ID); false when there is no such owner.
bool StereotypeCarried(int owner, std::string& stereotype);
// Whether the owner carries the stereotype the GUID names: (1).
bool CarriesStereotype(int owner, const char* stereotypeGuid);
// Whether a value of the tag may belong to the owner: (2) and (3).
bool CarriesTag(int owner, const char* tagGuid);

// Every row that breaks the statement, each as one line naming it; empty for
// a consistent model.
std::vector<std::string> ModelInconsistencies();
