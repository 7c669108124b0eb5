/*
 * Checks the model against the rules stated in the header by scanning whole tables, reading only.
 * Stereotype rows name their owner by a signed ID, positive for an element and negated for a
 * symbol. StereotypeCarried resolves that owner, and CarriesStereotype and CarriesTag build on it.
 * ModelInconsistencies collects one text line per broken rule and row.
 */
#include "UML/Model/ModelConsistency.h"

#include "MemDB/EachRow.h"
#include "MemDB/ModelSchema.h"
#include "MemDB/dbCursor.h"
#include "UML/Model/SymbolRows.h"

#include <map>
#include <utility>

namespace {

std::string Text(const char* text) { return text ? text : ""; }

bool IsPage(int id)
{
    ModelT element;
    dbTypedCursor<ModelPage> page(&ModelPage::TableInfo);
    // A page is an element with that ID that also has a ModelPage row.
    return FetchElementById(id, element) && page.SelectByKey("ID", id) > 0;
}

bool SymbolWithSguid(const char* sguid)
{
    dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
    return sguid && *sguid && c.SelectByKey("SGUID", sguid) > 0;
}

// Example: 5 gives "element 5" and -7 gives "symbol 7".
std::string Owner(int owner) { return owner > 0 ? "element " + std::to_string(owner) : "symbol " + std::to_string(-owner); }

} // namespace

bool StereotypeCarried(int owner, std::string& stereotype)
{
    ModelT element;
    SymbolT symbol;
    // Owner 0, or an owner whose row is missing, yields no stereotype and returns false.
    if (owner > 0 && FetchElementById(owner, element))
        stereotype = Text(element.Stereotype);
    else if (owner < 0 && FetchSymbolById(-owner, symbol))
        stereotype = Text(symbol.Stereotype);
    else
        return false;
    return true;
}

bool CarriesStereotype(int owner, const char* stereotypeGuid)
{
    std::string carried;
    // An empty carried stereotype fails the check, which enforces rule (3) for links.
    return StereotypeCarried(owner, carried) && !carried.empty() && carried == Text(stereotypeGuid);
}

bool CarriesTag(int owner, const char* tagGuid)
{
    std::string carried;
    if (!StereotypeCarried(owner, carried) || carried.empty())
        return false;
    ModelT tag, stereotype;
    // A tag whose row, or whose owning Stereotype element, cannot be found is accepted. That
    // leaves only the empty-stereotype test of rule (3) above.
    if (!FetchElementByGuid(tagGuid, tag) || !FetchElementById(tag.FID, stereotype) ||
        Text(stereotype.Type) != "Stereotype")
        return true;
    return Text(stereotype.GUID) == carried;
}

std::vector<std::string> ModelInconsistencies()
{
    std::vector<std::string> found;
    // The filter skips rows with OID 0, which name no owner.
    EachRow<StereotypeObj>("OID>0 or OID<0", [&found](const StereotypeObj& link) {
        if (!CarriesStereotype(link.OID, link.StereotypeGUID))
            found.push_back(Owner(link.OID) + " is linked to stereotype " + Text(link.StereotypeGUID) +
                            " it does not carry");
    });
    EachRow<StereotypeT>("OID>0 or OID<0", [&found](const StereotypeT& value) {
        if (!CarriesTag(value.OID, value.SSGUID))
            found.push_back(Owner(value.OID) + " holds a value of tag " + Text(value.SSGUID) +
                            " of a stereotype it does not carry");
    });
    EachRow<SymbolT>("ID>0", [&found](const SymbolT& symbol) {
        const std::string name = "symbol " + Text(symbol.SGUID);
        SymbolT enclosing;
        ModelT shown;
        if (!IsPage(symbol.PID))
            found.push_back(name + " lies on no page");
        // FID 0 means the symbol lies directly on its page. Otherwise the enclosing symbol must
        // exist and lie on the same page.
        if (symbol.FID != 0 && !(FetchSymbolById(symbol.FID, enclosing) && enclosing.PID == symbol.PID))
            found.push_back(name + " lies in no symbol of its page");
        if (symbol.GUID && *symbol.GUID && !FetchElementByGuid(symbol.GUID, shown))
            found.push_back(name + " shows no element");
        for (const char* end : {symbol.SrcID, symbol.DestID})
            if (end && *end && !SymbolWithSguid(end))
                found.push_back(name + " ends at no symbol " + Text(end));
    });
    std::map<std::pair<int, int>, int> holderOf;
    EachRow<ModelT>("ID>0", [&](const ModelT& element) {
        // The map keeps the first element seen for each (owner, SN) pair, so any later element
        // sharing it is reported against that first one. Example: elements 5 and 9 of owner 3,
        // both with SN 2, give one line naming 5 and 9.
        const auto [at, first] = holderOf.emplace(std::make_pair(element.FID, element.SN), element.ID);
        if (!first)
            found.push_back("elements " + std::to_string(at->second) + " and " + std::to_string(element.ID) +
                            " of owner " + std::to_string(element.FID) + " share order number " +
                            std::to_string(element.SN));
    });
    return found;
}
