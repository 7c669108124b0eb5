#include "MemDB/dbTreeBatch.h"

#include "MemDB/dbEngine.h"
#include "MemDB/dbThreadState.h"
#include "MemDB/dbTreeIndex.h"

namespace {

// The largest queue whose memory is kept once it is taken.
const size_t kItemsKept = 4096;

} // namespace

size_t dbTreeBatches::Room(const Batch& b, size_t queued)
{
    if (queued > 1 && b.heldLimit != 0 && b.held <= b.heldLimit && dbTreeIndex::Rebuilds(b.held, queued))
        return (dbTreeIndex::BuiltNodes(b.held + queued) + 1) * sizeof(dbTtreeNode);
    return 2 * queued * sizeof(dbTtreeNode);
}

bool dbTreeBatches::Fits(const dbEngine* db, const Batch* b) const
{
    const size_t queued = b != nullptr ? b->items.size() : 0;
    const size_t grown = b != nullptr ? reserved - Room(*b, queued) + Room(*b, queued + 1)
                                      : reserved + 2 * sizeof(dbTtreeNode);
    return db->header->size + 2 * grown <= db->sizeLimit;
}

void dbTreeBatches::CountHeld(dbEngine* db)
{
    for (Batch& b : batches) {
        const size_t queued = b.items.size();
        // A count that is exact, or already too large for a rebuild of this
        // queue, stands.
        if (queued < 2 || (b.heldLimit != 0 && (b.held <= b.heldLimit || b.heldLimit >= 8 * queued)))
            continue;
        reserved -= Room(b, queued);
        b.heldLimit = 16 * queued;
        b.held = dbTreeIndex::Count(db, b.treeId, b.heldLimit);
        reserved += Room(b, queued);
    }
}

dbTreeBatches::Batch* dbTreeBatches::Find(uint32_t treeId)
{
    for (Batch& b : batches)
        if (b.treeId == treeId)
            return &b;
    return nullptr;
}

void dbTreeBatches::Empty(Batch& b)
{
    reserved -= Room(b, b.items.size());
    count.store(count.load(std::memory_order_relaxed) - b.items.size(), std::memory_order_relaxed);
    // A load's queue holds millions of items and the session may queue few
    // more: such a queue lets go of its memory; a small one keeps it for the
    // next transaction.
    if (b.items.capacity() > kItemsKept)
        std::vector<uint32_t>().swap(b.items);
    else
        b.items.clear();
    b.held = b.heldLimit = 0;
}

bool dbTreeBatches::Add(dbEngine* db, const dbFieldInfo* fd, uint32_t recordId)
{
    // A new writer comes only after the last one's transaction ended: what
    // is left queued is a dropped writer's, undone with its transaction.
    const dbThreadState* writer = db->GetThreadState();
    if (owner.load(std::memory_order_relaxed) != writer) {
        DiscardAll();
        owner.store(writer, std::memory_order_relaxed);
    }
    // Counting the trees shows which queues a rebuild takes, with far less
    // room; a queue still too large goes into its trees first, so that a
    // long run of insertions (a project's load) still reaches them in large
    // sorted batches.
    Batch* b = Find(fd->tTree);
    if (!Fits(db, b)) {
        CountHeld(db);
        if (!Fits(db, b)) {
            SettleAll(db);
            b = Find(fd->tTree);
            if (count.load(std::memory_order_relaxed) != 0 || !Fits(db, b))
                return false;
        }
    }
    if (b == nullptr) {
        batches.push_back(Batch{fd->tTree, 0, 0, nullptr, 0, {}, 0, 0});
        b = &batches.back();
    }
    if (b->items.empty()) {
        b->type = fd->type;
        b->size = fd->dbsSize;
        b->cmp = fd->comparator;
        b->offs = fd->dbsOffs;
    }
    const size_t queued = b->items.size();
    reserved = reserved - Room(*b, queued) + Room(*b, queued + 1);
    b->items.push_back(recordId);
    count.store(count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    return true;
}

void dbTreeBatches::SettleTree(dbEngine* db, uint32_t treeId)
{
    const dbThreadState* state = db->GetThreadState();
    if (state == nullptr || state != owner.load(std::memory_order_relaxed))
        return;
    // A writer that held its lock too long has lost it and its transaction.
    const bool writing = state->holdsMutatorLock
        || (state->holdsExclusiveLock && db->monitor->ownerThreadId == state->threadId);
    if (!writing) {
        DiscardAll();
        return;
    }
    Batch* b = Find(treeId);
    if (b == nullptr || b->items.empty())
        return;
    const int type = b->type;
    const size_t size = b->size, offs = b->offs;
    const dbComparator cmp = b->cmp;
    dbEngine::LimitWaiver waiver(*db);
    // The queue empties, keeping its capacity, before the first insertion.
    if (b->items.size() == 1) {
        const uint32_t id = b->items[0];
        Empty(*b);
        dbTreeIndex::Insert(db, treeId, id, type, size, cmp, offs);
        return;
    }
    std::vector<uint32_t> items(b->items);
    Empty(*b);
    // A queue large beside its tree (a unit being loaded) builds the tree
    // anew; a small one goes in record by record, in key order.
    dbTreeIndex::Sort(db, items, type, size, cmp, offs);
    if (dbTreeIndex::InsertMany(db, treeId, items, type, size, cmp, offs))
        return;
    for (uint32_t id : items)
        dbTreeIndex::Insert(db, treeId, id, type, size, cmp, offs);
}

void dbTreeBatches::SettleAll(dbEngine* db)
{
    for (size_t i = 0; count.load(std::memory_order_relaxed) != 0 && i < batches.size(); i++)
        SettleTree(db, batches[i].treeId);
}

void dbTreeBatches::Discard(uint32_t treeId)
{
    for (size_t i = 0; i < batches.size(); i++) {
        if (batches[i].treeId == treeId) {
            Empty(batches[i]);
            batches.erase(batches.begin() + static_cast<long>(i));
            return;
        }
    }
}

void dbTreeBatches::DiscardAll()
{
    batches.clear();
    reserved = 0;
    count.store(0, std::memory_order_relaxed);
    owner.store(nullptr, std::memory_order_relaxed);
}
