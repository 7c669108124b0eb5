// Elements made of a ModelT row and an extension row of table Ext that shares
// its ID. Creation, deletion, loading, saving, field access, the clipboard
// images, the help page and the grid rows are one code over the pair; a class
// adds only what differs: the table of the fields it saves and shows (see
// ExtensionFields.h), the label of its type, and its own behaviour.
// Invariant: wherever this code writes the element it writes the extension
// row with it, and a missing extension row reads as Ext's defaults carrying
// the element's ID.
#pragma once

#include "MemDB/FlatImage.h"
#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "Pub/BufferedFile.h"
#include "Pub/TextHelpers.h"
#include "Pub/TextPool.h"
#include "Pub/XmlFile.h"
#include "UML/Model/ElementXml.h"
#include "Controls/OptionTree.h"
#include "Platform/Resource.h"
#include "Platform/StringIds.h"
#include "UML/Model/FieldText.h"
#include "UML/Model/HtmlRows.h"
#include "UML/Model/PropertyRows.h"
#include "UML/Model/ShellHooks.h"
#include "UML/Model/StereotypeValues.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolRows.h"
#include "UML/Symbols/ExtensionFields.h"

#include <cstring>

// A null text reads as empty.
inline bool IsEmpty(const char* text)
{
    return !text || !*text;
}

// The element whose GUID is guid; false, with row left alone, when none.
inline bool FetchElementByGuid(const char* guid, ModelT& row)
{
    if (IsEmpty(guid))
        return false;
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    if (c.SelectByKey("GUID", guid) <= 0)
        return false;
    row = *c.GetRecord();
    return true;
}

// The element the symbol row shows, with its engine id; false when none.
inline bool ElementOfSymbol(const SymbolT& row, ModelT& element, oid_t& oid)
{
    if (IsEmpty(row.GUID))
        return false;
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    if (c.SelectByKey("GUID", row.GUID) <= 0)
        return false;
    element = *c.GetRecord();
    oid = c.GetCurrentOid();
    return true;
}

// The extension row of element id; false, with row left alone, when none.
template <class Ext>
bool FetchExtension(int id, Ext& row, oid_t* oid = nullptr)
{
    dbTypedCursor<Ext> c(&Ext::TableInfo);
    if (c.SelectByKey("ID", id) <= 0)
        return false;
    row = *c.GetRecord();
    if (oid)
        *oid = c.GetCurrentOid();
    return true;
}

// The defaults of a new extension row of element id.
template <class Ext>
Ext NewExtension(int id)
{
    Ext row{};
    row.ID = id;
    return row;
}

template <class Base, class Ext>
class CExtendedElement : public Base {
public:
    CExtendedElement() { this->SetExtensionTable(&Ext::TableInfo); }

    // The element through the shell's undoable insertion, then its extension
    // row from InitExtension.
    int CreateElement(int ownerId, const char* name, const char* guid, const char* use) override
    {
        ModelT record;
        this->FillElementRecord(record, ownerId, name, guid, use);
        if (!theShellHooks.InsertModelElement(record))
            return 0;
        Ext row = NewExtension<Ext>(record.ID);
        InitExtension(row);
        MemDbInsert(&Ext::TableInfo, &row);
        return record.ID;
    }

    void DeleteElement(int elementId) override
    {
        ModelT element;
        if (!FetchElementById(elementId, element))
            return;
        Ext row;
        oid_t oid = 0;
        if (FetchExtension(elementId, row, &oid))
            MemDbRemove(&Ext::TableInfo, oid);
        Base::DeleteElement(elementId);
    }

    int LoadElementXml(CXmlFile& xml, ModelT& record, int ownerId, std::string* path) override
    {
        const int fixed = record.ItemState & ITEM_FIXED;
        record.FID = ownerId;
        Ext row = NewExtension<Ext>(0);
        InitExtension(row);
        while (xml.ReadNextAttribute()) {
            if (IsStructuralColumn(xml.GetName()))
                continue;
            if (!LoadRecordFromXml(xml, &ModelT::TableInfo, &record))
                LoadRecordFromXml(xml, &Ext::TableInfo, &row);
        }
        record.ItemState = static_cast<int16_t>((record.ItemState & ~ITEM_FIXED) | fixed);
        record.ID = record.SN = row.ID = ++theNextElementId;
        theModelDb.InsertRecord(&ModelT::TableInfo, &record);
        theModelDb.InsertRecord(&Ext::TableInfo, &row);
        if (path)
            *path = record.File ? record.File : "";
        LinkElementStereotype(record.ID, record.Stereotype);
        TextPool.Reset();
        return record.ID;
    }

    int GetElementField(const ModelT& element, const char* column, char* buffer, int size) override
    {
        const int written = Base::GetElementField(element, column, buffer, size);
        Ext row;
        if (written > 0 || FindColumn(&ModelT::TableInfo, column) || !FetchExtension(element.ID, row))
            return written;
        return GetFieldText(column, &Ext::TableInfo, &row, buffer, size);
    }

    int InsertElementFields(const ColumnValueList& pairs) override
    {
        ColumnValueList own, extension;
        Split(pairs, own, extension);
        const int id = Base::InsertElementFields(own);
        if (!id)
            return 0;
        Ext row = NewExtension<Ext>(id);
        InitExtension(row);
        Apply(extension, row);
        MemDbInsert(&Ext::TableInfo, &row);
        return id;
    }

    // False, with nothing written, unless both rows exist.
    bool UpdateElementFields(int elementId, const ColumnValueList& pairs) override
    {
        Ext row;
        oid_t oid = 0;
        if (!FetchExtension(elementId, row, &oid))
            return false;
        ColumnValueList own, extension;
        Split(pairs, own, extension);
        if (!Base::UpdateElementFields(elementId, own))
            return false;
        Apply(extension, row);
        MemDbUpdate(&Ext::TableInfo, &row, oid);
        return true;
    }

    // The first category into the element, the second, when there is one and
    // the extension row exists, into the extension row; both are stored.
    // Whether either changed.
    int ApplyElementProperties(oid_t recordId, ModelT& element, COptionTreeItem* root) override
    {
        COptionTreeItem* category = root ? root->GetFirstChild() : nullptr;
        if (!category)
            return 0;
        ApplyPropertyRows(&ModelT::TableInfo, &element, category);
        int changed = 0;
        Ext row;
        oid_t oid = 0;
        COptionTreeItem* extended = category->GetNextSibling();
        if (extended && FetchExtension(element.ID, row, &oid)) {
            ApplyPropertyRows(&Ext::TableInfo, &row, extended);
            changed = MemDbUpdate(&Ext::TableInfo, &row, oid);
        }
        return MemDbUpdate(&ModelT::TableInfo, &element, recordId) || changed;
    }

    // The element's attributes, then those of the extension row's fields.
    void SaveElementXml(CXmlFile& xml, const ModelT& element) override
    {
        Base::SaveElementXml(xml, element);
        Ext row;
        if (FetchExtension(element.ID, row))
            fields.Save(xml, &row);
    }

    // The base rows, the type reference when the class has a type label,
    // then, when the extension row exists, the "Extended properties" section
    // with the fields' rows.
    bool WriteHtmlPage(const char* folder, const ModelT& element) override
    {
        CBufferedFile file;
        if (!this->OpenHtmlPage(folder, element, file))
            return false;
        HtmlPageHead(element, file);
        HtmlSectionRow(file, LoadResString(IDS_BASE_PROPERTIES));
        HtmlCommonRows(element, file);
        if (typeLabel)
            HtmlRowElementRef(file, LoadResString(typeLabel), element.Use);
        Ext row;
        if (FetchExtension(element.ID, row)) {
            HtmlSectionRow(file, LoadResString(IDS_EXTENDED_PROPERTIES));
            fields.WriteRows(file, &row);
        }
        HtmlPageTail(file);
        return this->CloseHtmlPage(file);
    }

    PaneRows::Group AddElementRows(const ModelT& element, bool readOnly, PaneRows& rows) override
    {
        return AddExtendedRows(element, readOnly, readOnly, rows);
    }

protected:
    // The base rows, the type row when the grid shows the type (read-only
    // when typeReadOnly), then, when the extension row exists, the "Extended
    // properties" category with the fields' rows. The last category made,
    // -1 without the base one.
    PaneRows::Group AddExtendedRows(const ModelT& element, bool readOnly, bool typeReadOnly, PaneRows& rows)
    {
        const PaneRows::Group base = Base::AddElementRows(element, readOnly, rows);
        if (base < 0)
            return base;
        if (typeLabel && typeInGrid)
            rows.Chooser(base, "Use", LoadResString(typeLabel), RowChoice::Classifier, element.Use, typeReadOnly,
                         element.FID, nullptr, element.ID);
        Ext row;
        const PaneRows::Group extended = FetchExtension(element.ID, row)
                                             ? rows.Category(LoadResString(IDS_EXTENDED_PROPERTIES), PROPERTY_EXTENDED)
                                             : -1;
        if (extended < 0)
            return base;
        fields.AddRows(rows, extended, &row, readOnly);
        return extended;
    }

    // Sets the fields of a new row that differ from Ext's defaults.
    virtual void InitExtension(Ext&) {}

    // The extension row of the element, or a new row's defaults.
    Ext Extension(int id)
    {
        Ext row = NewExtension<Ext>(id);
        InitExtension(row);
        FetchExtension(id, row);
        return row;
    }

    // The fields of Ext the class saves and shows, set by its constructor.
    template <size_t N>
    void SetFields(const ExtensionField (&rows)[N])
    {
        fields = ExtensionFields(rows, &Ext::TableInfo);
    }

    ExtensionFields fields;
    // Also set by the constructor of each class: the string id labelling the
    // element's Use as its type (0: the type is not shown), and whether the
    // grid shows that type as well as the page.
    UINT typeLabel = 0;
    bool typeInGrid = true;

private:
    static void Split(const ColumnValueList& pairs, ColumnValueList& own, ColumnValueList& extension)
    {
        for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
            const bool mine = !pairs[i] || FindColumn(&ModelT::TableInfo, pairs[i]) ||
                              !FindColumn(&Ext::TableInfo, pairs[i]);
            ColumnValueList& to = mine ? own : extension;
            to.push_back(pairs[i]);
            to.push_back(pairs[i + 1]);
        }
    }

    static void Apply(const ColumnValueList& pairs, Ext& row)
    {
        const int id = row.ID;
        for (size_t i = 0; i + 1 < pairs.size(); i += 2)
            SetFieldText(pairs[i], pairs[i + 1], &Ext::TableInfo, &row);
        row.ID = id;
    }
};
