// The parameter element's creation, file attributes, page and property rows;
// each change refreshes the owner's symbols, which show the parameter.
#include "UML/Symbols/ParameterSymbol.h"

#include "Platform/StringIds.h"

namespace {

// Saved, shown and listed in this order.
const ExtensionField kParameterFields[] = {
    {"Direction", kDirectionRow, 0, IDS_PARAMETER_DIRECTION, 0},
    {"Reference", kCheckRow, 0, IDS_PARAMETER_REFERENCE, 1},
    {"Multiplicity", kTextRow, kNoDefault, IDS_PARAMETER_MULTIPLICITY, 2},
    {"Defaultvalue", kTextRow, kNoDefault, IDS_PARAMETER_DEFAULT, 3},
};

void RefreshOwner(int ownerId)
{
    ModelT owner;
    if (ownerId > 0 && FetchElementById(ownerId, owner))
        RefreshSymbolsOfElement(owner);
}

} // namespace

CParameterSymbol::CParameterSymbol()
{
    SetMmc(MMC_ATTRIBUTE);
    SetMsc(MSC_LINETEXT);
    SetFields(kParameterFields);
    typeLabel = IDS_PARAMETER_TYPE;
}

int CParameterSymbol::CreateElement(int ownerId, const char* name, const char* guid, const char* use)
{
    const int id = CExtendedElement::CreateElement(ownerId, name, guid, use);
    if (id)
        RefreshOwner(ownerId);
    return id;
}

int CParameterSymbol::SyncFromElement(const ModelT& element, const SymbolT&, oid_t)
{
    RefreshOwner(element.FID);
    return 0;
}

int CParameterSymbol::ApplyElementProperties(oid_t recordId, ModelT& element, COptionTreeItem* root)
{
    const int changed = CExtendedElement::ApplyElementProperties(recordId, element, root);
    if (changed)
        RefreshOwner(element.FID);
    return changed;
}
