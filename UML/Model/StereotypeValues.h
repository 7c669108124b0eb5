// Tag values of stereotypes. A Stereotype element (Type Stereotype, Use the
// extended metaclass) defines its tags as Attribute children, in SN order; a
// tag's identifier is the Attribute's GUID. An owner (an element's ID, or
// minus the ID of a symbol that shows no element) carrying the stereotype has
// one StereotypeObj link row and one StereotypeT row per tag with a value.
// In unit files each value is a child element "Stereo" with the attributes
// "SSGUID" and "Value" (read in any case).
#pragma once

#include "MemDB/ModelSchema.h"

#include <string>
#include <vector>

class CXmlFile;

struct StereotypeTag {
    std::string guid;
    std::string name;
};
// The tags of the stereotype with that GUID, in SN order; none when no
// element has it.
std::vector<StereotypeTag> StereotypeTags(const char* stereotypeGuid);
// The owner's value row of the tag: row and its engine id, or 0 with row
// untouched.
oid_t StereotypeValueRow(int owner, const std::string& tag, StereotypeT& row);

// Removes the owner's link rows and all its values, undoably; values go even
// when no link row is left, so a replaced stereotype leaves none behind.
void DeleteStereotypeValues(int owner);
// Carries the owner from the stereotype `from` to `to` (GUIDs, empty for
// none), as every writer of a Stereotype column must: when they differ, the
// owner's link and values go and a link to `to` is made, undoably, so that
// deleting a stereotype finds each owner that carries it and a new one takes
// none of the old one's values. True when they differed.
bool ReplaceStereotype(int owner, const char* from, const char* to);
// The link row, straight into the engine, when guid is not empty (loaders).
void LinkElementStereotype(int owner, const char* guid);
// One value from the reader's current "Stereo" element, straight into the
// engine; nothing when its SSGUID or Value is missing or empty.
void ReadStereoValues(CXmlFile& xml, int owner);
// A "Stereo" element per non-empty value of the owner; of an element, only
// values of the stereotype it carries (CarriesTag), so that no stray value
// of an element is stored. A symbol's are written as they are.
void WriteStereoValues(CXmlFile& xml, int owner);
