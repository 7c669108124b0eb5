#include "UML/Model/ElementPath.h"

#include "MemDB/ModelSchema.h"
#include "MemDB/dbCursor.h"
#include "Pub/ShortPath.h"

#include <unordered_set>
#include <vector>

void GetElementPath(std::string& path, int elementId)
{
    // Names are gathered upwards and joined once, so a deep element costs
    // the length of its path, not that length once per level.
    std::vector<std::string> names;
    std::unordered_set<int> named;
    while (elementId > 0 && named.insert(elementId).second) {
        dbTypedCursor<ModelT> c(&ModelT::TableInfo);
        if (c.SelectByKey("ID", elementId) <= 0)
            break;
        names.emplace_back(c->Name ? c->Name : "");
        elementId = c->FID;
    }
    // A "/" follows a name when anything follows it: a lower name that is not
    // empty, or the text already in path.
    size_t lowestNamed = names.size();
    for (size_t i = 0; i < names.size() && lowestNamed == names.size(); ++i)
        if (!names[i].empty())
            lowestNamed = i;
    std::string front;
    for (size_t i = names.size(); i-- > 0;) {
        front += names[i];
        if (!path.empty() || lowestNamed < i)
            front += "/";
    }
    path.insert(0, front);
}

void GetSymbolPagePath(std::string& path, int symbolId)
{
    if (symbolId < 1)
        return;
    dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
    if (c.SelectByKey("ID", symbolId) > 0)
        GetElementPath(path, c->PID);
}

std::string GetShortElementPath(int elementId, int room)
{
    ShortPath path(room);
    std::unordered_set<int> named;
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    while (elementId > 0 && named.insert(elementId).second && c.SelectByKey("ID", elementId) > 0) {
        path.AddUpward(c->Name ? c->Name : "");
        elementId = c->FID;
    }
    return path.Text();
}

std::string GetShortSymbolPagePath(int symbolId, int room)
{
    if (symbolId < 1)
        return std::string();
    dbTypedCursor<SymbolT> c(&SymbolT::TableInfo);
    return c.SelectByKey("ID", symbolId) > 0 ? GetShortElementPath(c->PID, room) : std::string();
}
