#include "UML/Model/PaneRows.h"

#include "UML/Model/PropertyRows.h"
#include "UML/Model/StereotypeRows.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Model/SymbolRows.h"


COptionTreeItem* GridRows::Item(Group category) const
{
    return category >= 0 && size_t(category) < categories_.size() ? categories_[size_t(category)] : nullptr;
}

PaneRows::Group GridRows::Category(const char* label, int expandBit)
{
    COptionTreeItem* item = AddCategoryRow(grid_, label, expandBit);
    if (!item)
        return -1;
    categories_.push_back(item);
    return Group(categories_.size() - 1);
}

void GridRows::Text(Group category, const char* key, const char* label, const char* text, bool readOnly,
                    bool multiLine)
{
    if (COptionTreeItem* item = Item(category))
        AddEditRow(item, grid_, key, label, text, readOnly, multiLine);
}

void GridRows::Label(Group category, const char* label, const char* text)
{
    if (COptionTreeItem* item = Item(category))
        AddTextRow(item, grid_, label, text);
}

void GridRows::Number(Group category, const char* key, const char* label, int number, bool readOnly)
{
    if (COptionTreeItem* item = Item(category))
        AddNumberRow(item, grid_, key, label, number, readOnly);
}

void GridRows::Check(Group category, const char* key, const char* label, bool checked, bool readOnly)
{
    if (COptionTreeItem* item = Item(category))
        AddCheckRow(item, grid_, key, label, checked, readOnly);
}

void GridRows::Code(Group category, const char* key, const char* label, int value, bool readOnly)
{
    if (COptionTreeItem* item = Item(category))
        AddCodedRow(item, grid_, key, label, value, readOnly);
}

void GridRows::Chooser(Group category, const char* key, const char* label, RowChoice choice, const char* current,
                       bool readOnly, int scope, const char* metaclass, int owner)
{
    COptionTreeItem* item = Item(category);
    if (!item)
        return;
    switch (choice) {
    case RowChoice::Classifier:
        AddTypeRow(item, grid_, key, label, current, scope, readOnly);
        break;
    case RowChoice::Interface:
        AddInterfaceRow(item, grid_, key, label, current, scope, readOnly);
        break;
    case RowChoice::Stereotype:
        AddStereotypeRow(item, grid_, metaclass, owner, current, readOnly);
        break;
    case RowChoice::Metaclass:
        AddMetaclassRow(item, grid_, key, label, current, readOnly);
        break;
    }
}

const DescribedRow* RowDescription::Find(const char* key) const
{
    for (const DescribedRow& row : rows_)
        if (row.key == key)
            return &row;
    return nullptr;
}

void RowDescription::Add(const char* key, RowKind kind, bool readOnly, RowChoice choice)
{
    if (key && *key)
        rows_.push_back(DescribedRow{key, kind, readOnly, choice});
}

void RowDescription::Text(Group, const char* key, const char*, const char*, bool readOnly, bool multiLine)
{
    Add(key, multiLine ? RowKind::MultiLineText : RowKind::Text, readOnly);
}

void RowDescription::Number(Group, const char* key, const char*, int, bool readOnly)
{
    Add(key, RowKind::Number, readOnly);
}

void RowDescription::Check(Group, const char* key, const char*, bool, bool readOnly)
{
    Add(key, RowKind::Check, readOnly);
}

void RowDescription::Code(Group, const char* key, const char*, int, bool readOnly)
{
    Add(key, RowKind::Code, readOnly);
}

void RowDescription::Chooser(Group, const char* key, const char*, RowChoice choice, const char*, bool readOnly, int,
                             const char*, int)
{
    Add(key, RowKind::Chooser, readOnly, choice);
}

bool ChooserOffers(RowChoice choice, const char* value)
{
    if (!value || !*value)
        return true;
    CSymbol* prototype = nullptr;
    ModelT element;
    switch (choice) {
    case RowChoice::Metaclass:
        return FindMetaclass(value, prototype) && prototype->GetMetaName()[0];
    // A script may give an interface end any classifier, one yet to be made
    // an interface among them; the chooser lists the interfaces.
    case RowChoice::Classifier:
    case RowChoice::Interface:
        return FetchElementByGuid(value, element) && element.MMC == MMC_CLASS;
    case RowChoice::Stereotype:
        // Any stereotype, whatever it extends: the chooser keeps showing
        // one the element carries after its base type changed.
        return FetchElementByGuid(value, element) && element.MMC == MMC_STEREOTYPE;
    }
    return false;
}
