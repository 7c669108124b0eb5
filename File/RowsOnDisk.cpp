// A sorted array, not a hash table: 16 bytes a row, for models of a million
// rows. Invariants: theSorted is ordered by hash with no hash twice; a hash
// noted while it was not in theSorted waits in theTail, where of two
// entries the later holds, until the next look-up merges theTail in.
#include "File/RowsOnDisk.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using Entry = std::pair<uint64_t, int>;

std::vector<Entry> theSorted;
std::vector<Entry> theTail;

Entry* Found(uint64_t hash)
{
    const auto at = std::lower_bound(theSorted.begin(), theSorted.end(), hash,
                                     [](const Entry& e, uint64_t h) { return e.first < h; });
    return at != theSorted.end() && at->first == hash ? &*at : nullptr;
}

void Settle()
{
    if (theTail.empty())
        return;
    std::stable_sort(theTail.begin(), theTail.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
    // The last of equal hashes holds: keep it alone.
    std::vector<Entry> last;
    last.reserve(theTail.size());
    for (size_t i = 0; i < theTail.size(); ++i)
        if (i + 1 == theTail.size() || theTail[i + 1].first != theTail[i].first)
            last.push_back(theTail[i]);
    theTail.clear();
    const size_t middle = theSorted.size();
    theSorted.insert(theSorted.end(), last.begin(), last.end());
    std::inplace_merge(theSorted.begin(), theSorted.begin() + std::ptrdiff_t(middle), theSorted.end(),
                       [](const Entry& a, const Entry& b) { return a.first < b.first; });
}

} // namespace

namespace RowsOnDisk {

void Note(uint64_t guidHash, int unit)
{
    if (Entry* known = Found(guidHash))
        known->second = unit;
    else
        theTail.emplace_back(guidHash, unit);
}

int UnitOf(uint64_t guidHash)
{
    Settle();
    const Entry* known = Found(guidHash);
    return known ? known->second : 0;
}

bool Empty()
{
    return theSorted.empty() && theTail.empty();
}

void Clear()
{
    theSorted.clear();
    theTail.clear();
    theSorted.shrink_to_fit();
    theTail.shrink_to_fit();
}

} // namespace RowsOnDisk
