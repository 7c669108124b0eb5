// Insertions into T-trees queued by a write transaction. A tree takes its
// queue, in key order, before anything reads or changes it, and every queue
// is taken before the transaction commits or lets go of the image. Taken in
// key order, a run of insertions walks the few nodes the previous one left
// in the cache instead of a fresh way per record.
//
// Invariants: only the thread that queued (the writer) takes or reads the
// queues; a queued record is a live row that its tree does not hold yet;
// `count` is the sum of the queues' lengths and `reserved` the sum of their
// rooms; an item is queued only while the image's size plus twice `reserved`
// stays within its size limit, the queues being taken first when it would
// not. Like the record operation it finishes, a queued insertion may take
// the image past that limit.
//
// A queue's room is what taking it may add to the image. Taken whole (two or
// more items, and its tree held at most eight times as many when counted)
// the tree is built anew: BuiltNodes(held + queued) nodes, the old ones
// freed, and a private copy of the tree's header. Taken one by one, an
// insertion makes at most one node: it ends either in a node with room or
// in a new leaf, and a full node it passes through pushes out one item,
// which ends the same way. Beside that node it makes private copies of the
// shared nodes on its way, each at most once per transaction; the room
// allows one such copy per insertion.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "MemDB/dbFieldInfo.h"

class dbEngine;
struct dbThreadState;

class dbTreeBatches {
public:
    // Queues the insertion; false, queuing nothing, when the image is too
    // near its size limit to hold every queued insertion's nodes.
    bool Add(dbEngine* db, const dbFieldInfo* field, uint32_t recordId);
    // Inserts the tree's queue; does nothing for any thread but the writer.
    void Settle(dbEngine* db, uint32_t treeId)
    {
        if (count.load(std::memory_order_relaxed) != 0)
            SettleTree(db, treeId);
    }
    void SettleAll(dbEngine* db);
    // Forgets the tree's queue: the tree is emptied or dropped.
    void Discard(uint32_t treeId);
    // Forgets every queue: the transaction is rolled back or the image closed.
    void DiscardAll();

private:
    struct Batch {
        uint32_t treeId;
        int type;
        size_t size;
        dbComparator cmp;
        size_t offs;
        std::vector<uint32_t> items;
        // The tree's items as last counted, exact up to heldLimit (0: not
        // counted). A tree only loses items while its queue waits, so the
        // count stays an upper bound until the queue is taken.
        size_t held;
        size_t heldLimit;
    };
    // The room of the batch's queue at `queued` items.
    static size_t Room(const Batch& b, size_t queued);
    // Whether one more item for b (null: a new queue) fits the size limit.
    bool Fits(const dbEngine* db, const Batch* b) const;
    // Counts the trees whose count would shrink their queue's room.
    void CountHeld(dbEngine* db);
    Batch* Find(uint32_t treeId);
    // Forgets b's items, which its tree has taken or lost.
    void Empty(Batch& b);
    void SettleTree(dbEngine* db, uint32_t treeId);

    // Other threads read count and owner only, to learn that the queues are
    // not theirs.
    std::vector<Batch> batches;
    size_t reserved = 0;
    std::atomic<size_t> count{0};
    std::atomic<const dbThreadState*> owner{nullptr};
};
