/*
 * Builds the shared base-properties category with an editable Name row and an always read-only
 * Type row, and returns it so callers can add more rows.
 */
#include "UML/Symbols/BaseRows.h"

#include "Platform/CString.h"
#include "Platform/Resource.h"
#include "Platform/StringIds.h"
#include "UML/Model/PropertyRows.h"

PaneRows::Group AddNameTypeCategory(const ModelT& element, bool readOnly, bool multiLineName, PaneRows& rows)
{
    const PaneRows::Group category = rows.Category(LoadResString(IDS_BASE_PROPERTIES), PROPERTY_BASE);
    if (category < 0)
        return category;
    rows.Text(category, "Name", LoadResString(IDS_NAME), element.Name, readOnly, multiLineName);
    rows.Text(category, "Type", LoadResString(IDS_TYPE), element.Type, true, false);
    return category;
}
