/*
 * Two ways to run the same row-building calls. GridRows adds each row to a property grid under a
 * category it made earlier. RowDescription draws nothing and records, per key, the row's kind and
 * read-only flag, plus for choosers the choice, current value and metaclass. ChooserOffers then
 * answers from such a record whether a chooser accepts a value. A Group indexes GridRows'
 * categories in creation order, and -1 marks a category the grid did not make.
 */
#include "UML/Model/PaneRows.h"

#include "UML/Model/PropertyRows.h"
#include "UML/Model/StereotypeRows.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolRegistry.h"
#include "UML/Model/SymbolRows.h"

#include <cstring>
#include <utility>

namespace {

std::string Key(const char* text) { return text ? text : ""; }

} // namespace

COptionTreeItem* GridRows::Item(Group category) const
{
    // Negative or unknown groups give null, and the row writers then add nothing, so the rows of a
    // failed category are dropped.
    return category >= 0 && size_t(category) < categories_.size() ? categories_[size_t(category)] : nullptr;
}

PaneRows::Group GridRows::Category(const char* label, int expandBit)
{
    COptionTreeItem* item = AddCategoryRow(grid_, label, expandBit);
    if (!item)
        return -1;
    categories_.push_back(item);
    // Groups are numbered from 0 in creation order.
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
    // Stereotype choosers are built from the metaclass and owner and ignore key, label and scope;
    // the classifier and interface choosers use scope.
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
    // Linear search that returns the first row with that key, or null when there is none.
    for (const DescribedRow& row : rows_)
        if (row.key == key)
            return &row;
    return nullptr;
}

void RowDescription::Add(DescribedRow row)
{
    // Keyless rows, including those given a null key, are not recorded and so cannot be found.
    if (!row.key.empty())
        rows_.push_back(std::move(row));
}

void RowDescription::Text(Group, const char* key, const char*, const char*, bool readOnly, bool multiLine)
{
    // The group, label and shown value of non-chooser rows are not kept.
    Add({Key(key), multiLine ? RowKind::MultiLineText : RowKind::Text, readOnly, RowChoice::Classifier, "", ""});
}

void RowDescription::Number(Group, const char* key, const char*, int, bool readOnly)
{
    Add({Key(key), RowKind::Number, readOnly, RowChoice::Classifier, "", ""});
}

void RowDescription::Check(Group, const char* key, const char*, bool, bool readOnly)
{
    Add({Key(key), RowKind::Check, readOnly, RowChoice::Classifier, "", ""});
}

void RowDescription::Code(Group, const char* key, const char*, int, bool readOnly)
{
    Add({Key(key), RowKind::Code, readOnly, RowChoice::Classifier, "", ""});
}

void RowDescription::Chooser(Group, const char* key, const char*, RowChoice choice, const char* current,
                             bool readOnly, int, const char* metaclass, int)
{
    // Choosers keep current and metaclass as their own strings, so the record does not depend on
    // the caller's texts after the call.
    Add({Key(key), RowKind::Chooser, readOnly, choice, Key(current), Key(metaclass)});
}

bool IsStereotype(const ModelT& element) { return element.Type && std::strcmp(element.Type, "Stereotype") == 0; }

bool StereotypeOffered(const char* metaclass, const char* current, const char* value)
{
    ModelT element;
    // An empty value, or the value the row already holds, is offered even when that current
    // stereotype no longer fits the metaclass.
    if (!value || !*value || (current && std::strcmp(current, value) == 0))
        return true;
    // Otherwise the value must name a Stereotype element whose Use equals the metaclass exactly,
    // case included.
    return metaclass && FetchElementByGuid(value, element) && IsStereotype(element) && element.Use &&
           std::strcmp(element.Use, metaclass) == 0;
}

bool ChooserOffers(const DescribedRow& chooser, const char* value)
{
    if (!value || !*value)
        return true;
    CSymbol* prototype = nullptr;
    ModelT element;
    switch (chooser.choice) {
    case RowChoice::Metaclass:
        // A metaclass must be known and have a non-empty meta name.
        return FindMetaclass(value, prototype) && prototype->GetMetaName()[0];
    // A script may give an interface end any classifier, one yet to be made
    // an interface among them; the chooser lists the interfaces.
    case RowChoice::Classifier:
    case RowChoice::Interface:
        // Both classifier and interface choosers accept any existing element of kind MMC_CLASS.
        return FetchElementByGuid(value, element) && element.MMC == MMC_CLASS;
    case RowChoice::Stereotype:
        return StereotypeOffered(chooser.metaclass.c_str(), chooser.current.c_str(), value);
    }
    // A choice outside the listed kinds offers nothing.
    return false;
}
