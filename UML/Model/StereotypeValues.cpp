/*
 * Keeps stereotype tag values per owner: StereotypeT rows carry the owner in OID and the tag GUID
 * in SSGUID, next to StereotypeObj link rows. StereotypeTags reads a stereotype's tags from its
 * Attribute children, and StereotypeValueRow finds one owner's value for a tag. Edits
 * (DeleteStereotypeValues, ReplaceStereotype) go through the MemDb wrappers. The loaders
 * LinkElementStereotype and ReadStereoValues insert straight through theModelDb.InsertRecord.
 * WriteStereoValues writes the rows back as "Stereo" elements.
 */
#include "UML/Model/StereotypeValues.h"

#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "MemDB/dbQueryText.h"
#include "Pub/TextPool.h"
#include "Pub/XmlFile.h"
#include "UML/Model/ModelConsistency.h"

#include <string>
#include <vector>

namespace {

template <class Row>
std::vector<oid_t> RowsOfOwner(int owner)
{
    // The ids are gathered first, so DeleteStereotypeValues removes rows only after the cursor has
    // finished with them.
    std::vector<oid_t> rows;
    dbTypedCursor<Row> c(&Row::TableInfo);
    if (c.SelectByKey("OID", owner) > 0)
        do
            rows.push_back(c.GetCurrentOid());
        while (c.Next());
    return rows;
}

} // namespace

std::vector<StereotypeTag> StereotypeTags(const char* stereotypeGuid)
{
    std::vector<StereotypeTag> tags;
    dbTypedCursor<ModelT> stereotype(&ModelT::TableInfo);
    if (!stereotypeGuid || !*stereotypeGuid || stereotype.SelectByKey("GUID", stereotypeGuid) <= 0)
        return tags;
    // The query is built once and reads `owner` through its pointer; each call sets it before
    // selecting.
    static dbQueryText q;
    static int32_t owner = 0;
    if (!q.Fragments())
        q.Append(dbFragText, "FID=").Append(dbFragInt4, &owner).Append(dbFragText, " and Type='Attribute' order by SN");
    // A stereotype's tags are the Attribute rows whose FID is the stereotype element's ID.
    owner = stereotype->ID;
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    if (c.Select(q, dbCursorViewOnly) > 0)
        do
            tags.push_back(StereotypeTag{c->GUID ? c->GUID : "", c->Name ? c->Name : ""});
        while (c.Next());
    return tags;
}

oid_t StereotypeValueRow(int owner, const std::string& tag, StereotypeT& row)
{
    dbTypedCursor<StereotypeT> c(&StereotypeT::TableInfo);
    if (c.SelectByKey("OID", owner) > 0)
        do
            if (tag == (c->SSGUID ? c->SSGUID : "")) {
                row = *c.GetRecord();
                return c.GetCurrentOid();
            }
        while (c.Next());
    return 0;
}

void DeleteStereotypeValues(int owner)
{
    // Link rows go first, then every value row of the owner, whether or not a link was found.
    for (oid_t oid : RowsOfOwner<StereotypeObj>(owner))
        MemDbRemove(&StereotypeObj::TableInfo, oid);
    for (oid_t oid : RowsOfOwner<StereotypeT>(owner))
        MemDbRemove(&StereotypeT::TableInfo, oid);
}

bool ReplaceStereotype(int owner, const char* from, const char* to)
{
    const std::string chosen = to ? to : "";
    // A null and an empty GUID count as the same stereotype, so switching between them touches
    // nothing and returns false.
    if (chosen == (from ? from : ""))
        return false;
    // The old values go even when `to` is empty; only a non-empty `to` gets a new link row.
    DeleteStereotypeValues(owner);
    if (!chosen.empty()) {
        StereotypeObj link{owner, chosen.c_str()};
        MemDbInsert(&StereotypeObj::TableInfo, &link);
    }
    return true;
}

void LinkElementStereotype(int owner, const char* guid)
{
    if (!guid || !*guid)
        return;
    StereotypeObj link{owner, guid};
    theModelDb.InsertRecord(&StereotypeObj::TableInfo, &link);
}

void ReadStereoValues(CXmlFile& xml, int owner)
{
    const char* tag = nullptr;
    const char* value = nullptr;
    // When an attribute appears twice, the last occurrence wins.
    while (xml.ReadNextAttribute()) {
        if (xml.NameIs("SSGUID"))
            tag = TextPool.Stage(xml.GetValue());
        else if (xml.NameIs("Value"))
            value = TextPool.Stage(xml.GetValue());
    }
    if (tag && *tag && value && *value) {
        StereotypeT row{owner, tag, value};
        theModelDb.InsertRecord(&StereotypeT::TableInfo, &row);
    }
    // The pool is reset whether or not a row was inserted.
    TextPool.Reset();
}

void WriteStereoValues(CXmlFile& xml, int owner)
{
    dbTypedCursor<StereotypeT> c(&StereotypeT::TableInfo);
    if (c.SelectByKey("OID", owner) <= 0)
        return;
    do {
        // Rows with empty values are skipped. A positive owner, an element, writes only tags that
        // CarriesTag accepts; a symbol's negative owner writes every row.
        if (!c->Value || !*c->Value || (owner > 0 && !CarriesTag(owner, c->SSGUID)))
            continue;
        xml.BeginElement("Stereo");
        xml.WriteAttribute("SSGUID", c->SSGUID);
        xml.WriteAttribute("Value", c->Value);
        xml.EndElement();
    } while (c.Next());
}
