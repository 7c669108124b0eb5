// Reads the image by its raw layout (dbImage.h); versions a commit has yet to
// free count as used. The index objects are walked from the stored tables'
// field records, each to be reached once. The report keeps the first 40 lines.
#include "MemDB/dbImageCheck.h"

#include "MemDB/dbDictionary.h"
#include "MemDB/dbEngine.h"
#include "MemDB/dbFieldInfo.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Collects problem lines for one check. Every problem counts toward Ok(), but only the first 40
// are written to the output string.
class Report {
public:
    explicit Report(std::string* out) : out(out), count(0) {}
    void Add(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        // The count still rises when no string is given or the cap is reached, so Ok() turns false
        // on any problem even if nothing is printed.
        if (++count > 40 || out == nullptr)
            return;
        char line[256];
        va_list args;
        va_start(args, format);
        // vsnprintf truncates a longer message to 255 characters plus the terminator.
        vsnprintf(line, sizeof line, format, args);
        va_end(args);
        *out += line;
        *out += '\n';
    }
    // True only while no problem has been added, printed or not.
    bool Ok() const { return count == 0; }

private:
    // May be null; then problems are only counted.
    std::string* out;
    int count;
};

// Reads a 32-bit field in native byte order at a byte offset. memcpy keeps the read valid when the
// offset is not aligned.
uint32_t Get32(const char* p, size_t offs)
{
    uint32_t v;
    memcpy(&v, p + offs, 4);
    return v;
}

// Walks the indices named by the stored tables' field records and checks
// that each index object is reached once and every one is reached.
class IndexObjects {
public:
    // reached holds one counter per index entry in use, so identifiers at or beyond used cannot be
    // counted and are rejected by Reach.
    IndexObjects(const char* base, const oid_t* work, oid_t used, Report& report)
        : base(base), work(work), used(used), report(report), reached(used, 0)
    {
    }

    void Check()
    {
        // The table rows form a chain that starts at the Metatable record's first-row field and
        // continues through the word at offset 4 of each row.
        oid_t row = Get32(Object(dbMetatableId), dbDictFirstRow);
        // Bounding the steps by the number of entries stops a cyclic row chain after at most used
        // rows.
        for (oid_t steps = 0; row != 0 && steps < used; steps++) {
            // A row outside the index or on a free entry has no object to read, so the walk stops
            // there.
            if (row >= used || (work[row] & dbFreeHandleFlag)) {
                report.Add("table row %u is not live", row);
                return;
            }
            const char* dict = Object(row);
            // The dictionary holds a field count and the byte offset of its field records within
            // the same object. Each record is dbFieldRecordSize bytes long.
            uint32_t n = Get32(dict, dbDictFields), at = Get32(dict, dbDictFields + 4);
            for (uint32_t i = 0; i < n; i++) {
                const char* f = dict + at + i * dbFieldRecordSize;
                if (oid_t hash = Get32(f, dbFieldRecHashTable))
                    Hash(hash);
                if (oid_t tree = Get32(f, dbFieldRecTTree)) {
                    // Only the low byte of the type word picks the tree: rectangles have an R-tree
                    // and any other type a T-tree, as in dbFieldIndex.
                    if ((Get32(f, dbFieldRecType) & 0xFF) == dbFieldInfo::tpRectangle)
                        Rtree(tree);
                    else
                        Ttree(tree);
                }
            }
            row = Get32(dict, 4);
        }
        // After the walk, every live entry from dbFirstUserId on that is not a plain record must
        // have been reached by some index.
        for (oid_t id = dbFirstUserId; id < used; id++) {
            uint32_t kind = work[id] & dbFlagsMask;
            if (!(work[id] & dbFreeHandleFlag) && kind != dbRecordKind && !reached[id])
                report.Add("index object %u of kind %u belongs to no index", id, kind);
        }
    }

private:
    // The entry minus its kind bits is the object's byte offset from the image base.
    const char* Object(oid_t id) const { return base + (work[id] & ~dbFlagsMask); }
    // The object when it is live, of the kind, and reached the first time.
    const char* Reach(oid_t id, uint32_t kind)
    {
        if (id == 0 || id >= used || (work[id] & dbFreeHandleFlag)
            || (work[id] & dbFlagsMask) != kind) {
            report.Add("index object %u is not a live object of kind %u", id, kind);
            return nullptr;
        }
        // The counter rises on every reach, so a second reach through another parent or a shared
        // child is reported. Returning null stops the walk below that object.
        if (reached[id]++) {
            report.Add("index object %u is reached twice", id);
            return nullptr;
        }
        return Object(id);
    }
    void Ttree(oid_t id)
    {
        // The T-tree header's first word is its root node, which may be 0 for an empty tree.
        if (const char* h = Reach(id, dbTtreeKind))
            TtreeNode(Get32(h, 0));
    }
    void TtreeNode(oid_t id)
    {
        // A zero child marks a missing subtree, not an error.
        if (id == 0)
            return;
        // Words 0 and 4 of a node are its two children. The recursion depth equals the tree's
        // height.
        if (const char* n = Reach(id, dbTtreeNodeKind)) {
            TtreeNode(Get32(n, 0));
            TtreeNode(Get32(n, 4));
        }
    }
    void Hash(oid_t id)
    {
        const char* h = Reach(id, dbHashTableKind);
        if (!h)
            return;
        // Word 0 holds the bucket count and word 8 the identifier of the first bucket page. The
        // pages take consecutive identifiers from there.
        uint32_t buckets = Get32(h, 0), first = Get32(h, 8);
        // Each page holds 1024 bucket heads, rounded up. For example, 2500 buckets take 3 pages.
        for (uint32_t p = 0; p < (buckets + 1023) / 1024; p++) {
            const char* page = Reach(first + p, dbBitmapPageKind);
            for (uint32_t slot = 0; page && slot < 1024; slot++) {
                // Each bucket is a chain of items linked through their first word. A bad item ends
                // the chain, and a cycle ends at the repeated item, which Reach reports.
                for (oid_t item = Get32(page, 4 * slot); item != 0;) {
                    const char* it = Reach(item, dbHashTableItemKind);
                    item = it ? Get32(it, 0) : 0;
                }
                page = Object(first + p);
            }
        }
    }
    void Rtree(oid_t id)
    {
        if (const char* h = Reach(id, dbRtreeKind)) {
            // Word 0 is the tree's level count and word 4 its root page. Zero levels means an
            // empty tree with no page to walk.
            if (Get32(h, 0) != 0)
                RtreePage(Get32(h, 4), Get32(h, 0));
        }
    }
    void RtreePage(oid_t id, uint32_t level)
    {
        const char* page = Reach(id, dbRtreePageKind);
        // Pages at level 1 hold record entries, not child pages, so the walk stops at them.
        if (!page || level <= 1)
            return;
        uint32_t n = Get32(page, 0);
        // Branch entries are 20 bytes each, starting at offset 4, with the child page in their
        // last 4 bytes. The stored count is capped at 204 entries.
        for (uint32_t i = 0; i < n && i < 204; i++)
            RtreePage(Get32(Object(id), 4 + 20 * i + 16), level - 1);
    }

    const char* base;
    const oid_t* work;
    oid_t used;
    Report& report;
    // Per-entry reach counters, indexed by identifier.
    std::vector<uint8_t> reached;
};

} // namespace

bool dbImageChecker::Check(const dbEngine& db, std::string* problems)
{
    Report report(problems);
    // The output starts empty, so a true result leaves an empty string.
    if (problems != nullptr)
        problems->clear();
    const dbImageHeader* h = db.header;
    // Without a mapped header and working index there is nothing to read.
    if (h == nullptr || db.currIndex == nullptr) {
        report.Add("image is not mapped");
        return false;
    }
    const char* base = db.baseAddr;
    // curr selects one of the two roots and is used as an array index below, so any other value
    // stops the check.
    if (h->curr != 0 && h->curr != 1) {
        report.Add("current root %d", h->curr);
        return false;
    }
    int c = h->curr;
    const oid_t* work = db.currIndex;
    // The committed index is the one the current root names.
    const oid_t* committed = reinterpret_cast<const oid_t*>(base + h->root[c].index);
    // If the working index is the committed one (no transaction copy), the working root is curr.
    // Otherwise it is the other root. For example, with curr 0 and a separate working copy, w is
    // 1.
    int w = work == committed ? c : 1 - c;
    oid_t used = db.currIndexSize;
    oid_t committedUsed = db.committedIndexSize;
    // The engine's count of entries in use must match the working root's count.
    if (used != h->root[w].indexUsed)
        report.Add("entries in use %u, working root says %u", used, h->root[w].indexUsed);
    for (int r = 0; r < 2; r++) {
        const dbIndexRoot& root = h->root[r];
        if (root.indexUsed > root.indexSize || root.indexUsed < dbFirstUserId)
            report.Add("root %d: %u entries in use of %u", r, root.indexUsed, root.indexSize);
        // Each index array of indexSize 4-byte entries must be aligned and lie fully inside the
        // image.
        if (root.index % dbAllocationQuantum != 0
            || size_t(root.index) + size_t(root.indexSize) * 4 > h->size)
            report.Add("root %d: index at %u is outside the image", r, root.index);
    }
    // Later steps index through both roots and the working array, so a bad root ends the check
    // here.
    if (!report.Ok())
        return false;

    // The allocatable area: slots 2.. with a bitmap page, without gaps.
    size_t pages = 0;
    // Bitmap pages fill consecutive slots from dbBitmapId. The first slot without a page ends the
    // allocatable area.
    while (pages < dbBitmapPages && work[dbBitmapId + pages] != dbFreeHandleFlag)
        pages++;
    // A page after an empty slot would be outside the counted area, so it is reported.
    for (size_t p = pages; p < dbBitmapPages; p++) {
        if (work[dbBitmapId + p] != dbFreeHandleFlag)
            report.Add("bitmap slot %zu follows a slot without page", p + dbBitmapId);
    }
    // Each bitmap bit covers one allocation quantum, so each page covers dbPageSize times 8
    // quanta.
    size_t quanta = pages * dbPageSize * 8;
    std::vector<uint8_t> owner(quanta, 0); // 0 free, 1 taken
    // Marks an object's quanta as taken. It reports misalignment, space past the bitmap or image,
    // and overlap. On overlap it stops at the first shared quantum, so the quanta before it stay
    // marked.
    auto claim = [&](offs_t offset, size_t size, const char* what, oid_t id) {
        if (offset % dbAllocationQuantum != 0) {
            report.Add("%s %u at %u is not aligned", what, id, offset);
            return;
        }
        size_t first = offset / dbAllocationQuantum;
        // The size is rounded up to whole quanta. With a quantum of q, a size of 2q+1 takes 3
        // quanta.
        size_t count = (size + dbAllocationQuantum - 1) / dbAllocationQuantum;
        if (first + count > quanta || offset + size > h->size) {
            report.Add("%s %u at %u size %zu is outside the allocatable area", what, id, offset, size);
            return;
        }
        for (size_t q = first; q < first + count; q++) {
            if (owner[q]) {
                report.Add("%s %u at %u size %zu overlaps other space", what, id, offset, size);
                return;
            }
            owner[q] = 1;
        }
    };
    // Internal objects have a fixed size per kind. A record's size is read from its header.
    auto objectSize = [base](oid_t entry) -> size_t {
        uint32_t kind = entry & dbFlagsMask;
        return kind != dbRecordKind
            ? dbInternalObjectSize(kind)
            : reinterpret_cast<const dbRecordHeader*>(base + (entry & ~dbFlagsMask))->size;
    };

    // The header page and both index arrays occupy space without having index entries of their
    // own.
    claim(0, dbPageSize, "header", 0);
    claim(h->root[0].index, size_t(h->root[0].indexSize) * 4, "index", 0);
    // When both roots name the same array, it is claimed once so it is not reported as overlapping
    // itself.
    if (h->root[1].index != h->root[0].index)
        claim(h->root[1].index, size_t(h->root[1].indexSize) * 4, "index", 1);

    // Entry 0 stands for no object and must never be live.
    if (!(work[0] & dbFreeHandleFlag))
        report.Add("entry 0 is not free");
    std::vector<uint8_t> isFree(used, 0);
    for (oid_t id = 1; id < used; id++) {
        oid_t entry = work[id];
        // Slots between dbBitmapId and dbFirstUserId are reserved for bitmap pages.
        bool bitmapSlot = id >= dbBitmapId && id < dbFirstUserId;
        if (entry & dbFreeHandleFlag) {
            isFree[id] = 1;
            if (id == dbMetatableId)
                report.Add("the Metatable record is free");
            continue;
        }
        uint32_t kind = entry & dbFlagsMask;
        if (bitmapSlot && kind != dbBitmapPageKind)
            report.Add("identifier %u has kind %u", id, kind);
        offs_t offset = entry & ~dbFlagsMask;
        // The header must be inside the image before its size field is read.
        if (kind == dbRecordKind && (size_t(offset) + sizeof(dbRecordHeader) > h->size)) {
            report.Add("record %u at %u is outside the image", id, offset);
            continue;
        }
        size_t size = objectSize(entry);
        // A record smaller than its own header is corrupt; its space is not claimed.
        if (kind == dbRecordKind && size < sizeof(dbRecordHeader)) {
            report.Add("record %u has size %zu", id, size);
            continue;
        }
        claim(offset, size, "object", id);
        // Replaced committed version, still used until the commit frees it.
        if (id < committedUsed && work != committed && committed[id] != entry
            && !(committed[id] & dbFreeHandleFlag))
            claim(committed[id] & ~dbFlagsMask, objectSize(committed[id]), "old version", id);
    }
    // An entry freed in this transaction still holds its committed object until the commit, so
    // that space counts as used.
    if (work != committed) {
        for (oid_t id = 1; id < committedUsed && id < used; id++) {
            if ((work[id] & dbFreeHandleFlag) && !(committed[id] & dbFreeHandleFlag))
                claim(committed[id] & ~dbFlagsMask, objectSize(committed[id]), "removed version", id);
        }
    }

    // Record places given up in this transaction stay used until the commit.
    for (const auto& area : db.deferredAreas)
        claim(area.offset, area.size, "set-aside record", 0);

    // Bitmap against the claimed space.
    size_t leaked = 0, unmarked = 0;
    // Compares each bit with the claims. Bits are taken lowest first within each byte.
    for (size_t p = 0; p < pages; p++) {
        const uint8_t* bitmap = reinterpret_cast<const uint8_t*>(base + (work[dbBitmapId + p] & ~dbFlagsMask));
        for (size_t bit = 0; bit < dbPageSize * 8; bit++) {
            bool set = (bitmap[bit >> 3] >> (bit & 7)) & 1;
            size_t q = p * dbPageSize * 8 + bit;
            if (set && !owner[q]) {
                // Only the first mismatch of each sort is reported with its address; the totals
                // follow below.
                if (leaked++ == 0)
                    report.Add("space at %zu is marked used but holds no object", q * dbAllocationQuantum);
            } else if (!set && owner[q]) {
                if (unmarked++ == 0)
                    report.Add("space at %zu holds an object but is marked free", q * dbAllocationQuantum);
            }
        }
    }
    if (leaked > 1)
        report.Add("%zu quanta marked used without an object", leaked);
    if (unmarked > 1)
        report.Add("%zu quanta of objects marked free", unmarked);

    // The free list.
    std::vector<uint8_t> onList(used, 0);
    // The free list starts at the working root. Each free entry's next link is its word without
    // the free flag, and 0 ends the list.
    oid_t next = h->root[w].freeList;
    while (next != 0) {
        if (next >= used || next < dbFirstUserId) {
            report.Add("free list holds identifier %u", next);
            break;
        }
        if (!isFree[next]) {
            report.Add("free list holds live identifier %u", next);
            break;
        }
        if (onList[next]) {
            report.Add("free list has a cycle at %u", next);
            break;
        }
        onList[next] = 1;
        // The link is followed only after the bounds, liveness and repeat checks, so a bad link
        // cannot lead the walk out of the index.
        next = work[next] & ~dbFreeHandleFlag;
    }
    // Identifiers below dbFirstUserId are reserved and are not expected on the free list.
    for (oid_t id = dbFirstUserId; id < used; id++) {
        if (isFree[id] && !onList[id])
            report.Add("free identifier %u is not on the free list", id);
    }

    // The index walk runs on the same report, so its problems also make the result false.
    IndexObjects(base, work, used, report).Check();

    // Nothing pending: both indices agree.
    if (!db.modified && h->root[0].indexUsed == h->root[1].indexUsed) {
        // With nothing modified and equal counts, the other root's array must equal the working
        // one entry by entry. Only the first difference is reported.
        const oid_t* other = reinterpret_cast<const oid_t*>(base + h->root[1 - w].index);
        for (oid_t id = 0; id < used; id++) {
            if (other[id] != work[id]) {
                report.Add("indices differ at %u after commit", id);
                break;
            }
        }
    }
    // True only if no step above added a problem.
    return report.Ok();
}
