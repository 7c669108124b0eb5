/*
 * Makes an owner's children's SN values strictly increasing. Children are sorted by SN, with ties
 * putting unplaced children before placed ones and then lower ids first. Each child from the first
 * repeat onward gets a fresh number above every sibling's, noted as a change before its row is
 * updated.
 */
#include "UML/Model/SiblingOrder.h"

#include "MemDB/ModelChanges.h"
#include "MemDB/ModelSchema.h"
#include "MemDB/db.h"
#include "MemDB/dbCursor.h"
#include "UML/Model/Symbol.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

struct Child {
    int sn;
    bool placed;
    int id;
    oid_t oid;
    bool operator<(const Child& other) const
    {
        return std::tie(sn, placed, id) < std::tie(other.sn, other.placed, other.id);
    }
};

} // namespace

bool SettleSiblingOrder(int ownerId, const std::set<int>& placed)
{
    std::vector<Child> children;
    dbTypedCursor<ModelT> c(&ModelT::TableInfo);
    if (c.SelectByKey("FID", ownerId) > 0)
        do
            children.push_back({c->SN, placed.count(c->ID) > 0, c->ID, c.GetCurrentOid()});
        while (c.Next());
    std::sort(children.begin(), children.end());
    // With SNs 3, 5, 5, 7 the scan stops at index 2, so the second 5 and the 7 get fresh numbers;
    // when no SN repeats, nothing is touched and the call returns false.
    size_t from = 1;
    while (from < children.size() && children[from].sn > children[from - 1].sn)
        ++from;
    if (from >= children.size())
        return false;
    // Fresh numbers exceed every sibling's, so the children before the
    // first repeat keep theirs and the order holds.
    theNextElementId = std::max(theNextElementId, children.back().sn);
    for (size_t i = from; i < children.size(); ++i) {
        ModelT row;
        if (!theModelDb.FetchRecord(children[i].oid, &ModelT::TableInfo, &row))
            continue;
        const ModelT was = row;
        row.SN = ++theNextElementId;
        ModelChanges::Note(&ModelT::TableInfo, &was, &row);
        theModelDb.UpdateRecord(children[i].oid, &ModelT::TableInfo, &row);
    }
    return true;
}
