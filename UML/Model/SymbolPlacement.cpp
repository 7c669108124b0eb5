/*
 * Checks placements against the metamodel. The registry's prototype gives a symbol Type its kind,
 * then a query asks whether any MetaEle rule row, read from the metamodel file, names that parent,
 * element and kind. PlacementRefusal only builds the message for a refusal.
 */
#include "UML/Model/SymbolPlacement.h"

#include "MemDB/ModelSchema.h"
#include "MemDB/dbCursor.h"
#include "MemDB/dbQueryText.h"
#include "UML/Model/Symbol.h"
#include "UML/Model/SymbolRegistry.h"

CSymbol* SymbolKindOf(const char* type)
{
    CSymbol* prototype = nullptr;
    // A kind whose shape is MSC_NONE, compared as the row's signed byte, counts as no symbol; an
    // unknown Type leaves prototype null, and the && stops before it is used.
    return FindMetaclass(type, prototype) && prototype->GetMsc() != static_cast<int8_t>(MSC_NONE) ? prototype
                                                                                                   : nullptr;
}

bool SymbolMayLieIn(const char* parentType, const char* elementType, const char* symbolType)
{
    const CSymbol* kind = SymbolKindOf(symbolType);
    if (!kind)
        return false;
    dbQueryText q;
    // A null parent is queried as the empty string, so it matches only rules whose Parent is
    // empty.
    q.Append(dbFragText, "Parent=").AppendString(parentType ? parentType : "");
    if (elementType)
        q.Append(dbFragText, " and Name=").AppendString(elementType);
    // The rule is matched on the prototype's meta name, the file's tag, not on the symbolType text
    // as passed.
    q.Append(dbFragText, " and Symbol=").AppendString(kind->GetMetaName());
    dbTypedCursor<MetaEle> rules(&MetaEle::TableInfo);
    return rules.Select(q, dbCursorViewOnly) > 0;
}

std::string PlacementRefusal(const std::string& parentType, const std::string& elementType,
                             const std::string& symbolType)
{
    return parentType + " may not show " + symbolType + " symbols" +
           (elementType.empty() ? "" : " of " + elementType + " elements");
}
