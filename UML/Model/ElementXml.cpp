// The attribute helpers and the base handler's element XML. Loading never
// takes ID, SN, FID, Type or MMC from the file (the loader sets them) and
// keeps the ITEM_FIXED bit the loader set.
#include "UML/Model/ElementXml.h"

#include "MemDB/ModelSchema.h"
#include "MemDB/dbFieldInfo.h"
#include "Pub/TextHelpers.h"
#include "Pub/TextPool.h"
#include "Pub/XmlFile.h"
#include "UML/Model/FieldText.h"
#include "UML/Model/StereotypeValues.h"
#include "UML/Model/Symbol.h"

#include <strings.h>

// The match ignores case, so "id" or "fid" in a file are skipped the same as "ID" and "FID".
bool IsStructuralColumn(const char* name)
{
    for (const char* column : {"ID", "SN", "FID", "Type", "MMC"})
        if (strcasecmp(name, column) == 0)
            return true;
    return false;
}

// An unknown attribute name returns false and changes nothing. Non-string columns take the value
// as hex; a string column is set only when TextPool stages the text, and the answer is true either
// way.
bool LoadRecordFromXml(CXmlFile& xml, dbTableInfo* table, void* record)
{
    const dbFieldInfo* fd = FindColumn(table, xml.GetName());
    if (!fd)
        return false;
    if (fd->appType != dbFieldInfo::tpString)
        SetIntField(fd, record, ParseHex(xml.GetValue()));
    else if (const char* text = TextPool.Stage(xml.GetValue()))
        SetTextField(fd, record, text);
    return true;
}

void XmlWriteTextIfSet(CXmlFile& xml, const char* name, const char* text)
{
    // Null and empty texts write nothing, so loading leaves such a field as it was before.
    if (text && *text)
        xml.WriteAttribute(name, text);
}

void XmlWriteHexIfNotDefault(CXmlFile& xml, const char* name, int value, int defaultValue)
{
    if (value != defaultValue)
        xml.WriteAttributeHex(name, value);
}

int CSymbol::LoadElementXml(CXmlFile& xml, ModelT& record, int ownerId, std::string* path)
{
    // The fixed bit is saved before the attributes are read, since an ItemState attribute would
    // overwrite it.
    const int fixed = record.ItemState & ITEM_FIXED;
    record.FID = ownerId;
    while (xml.ReadNextAttribute())
        if (!IsStructuralColumn(xml.GetName()))
            LoadRecordFromXml(xml, &ModelT::TableInfo, &record);
    record.ItemState = static_cast<int16_t>((record.ItemState & ~ITEM_FIXED) | fixed);
    // ID and SN both take the next counter value, so a loaded element never keeps ids from the
    // file.
    record.ID = record.SN = ++theNextElementId;
    theModelDb.InsertRecord(&ModelT::TableInfo, &record);
    if (path)
        *path = record.File ? record.File : "";
    LinkElementStereotype(record.ID, record.Stereotype);
    // Reset comes only after every use of the staged texts here: the insert, the path copy and the
    // stereotype link.
    TextPool.Reset();
    return record.ID;
}

void CSymbol::SaveElementXml(CXmlFile& xml, const ModelT& element)
{
    XmlWriteTextIfSet(xml, "Name", element.Name);
    XmlWriteTextIfSet(xml, "File", element.File);
    XmlWriteTextIfSet(xml, "Stereotype", element.Stereotype);
    XmlWriteTextIfSet(xml, "GUID", element.GUID);
    XmlWriteTextIfSet(xml, "Use", element.Use);
    XmlWriteHexIfNotDefault(xml, "Visibility", element.Visibility, 0);
}
