#include "UML/Symbols/BaseRows.h"

#include "Platform/CString.h"
#include "Platform/Resource.h"
#include "Platform/StringIds.h"
#include "UML/Model/PropertyRows.h"

COptionTreeItem* AddNameTypeCategory(const ModelT& element, bool readOnly, bool multiLineName, COptionTree* grid)
{
    COptionTreeItem* category = AddCategoryRow(grid, LoadResString(IDS_BASE_PROPERTIES), PROPERTY_BASE);
    if (!category)
        return nullptr;
    AddEditRow(category, grid, "Name", LoadResString(IDS_NAME), element.Name, readOnly, multiLineName);
    AddEditRow(category, grid, "Type", LoadResString(IDS_TYPE), element.Type, true, false);
    return category;
}
