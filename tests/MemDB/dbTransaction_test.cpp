/*
 * Tests how the engine starts, commits and rolls back transactions on a freshly opened image. Each
 * record change writes a private copy that the commit makes current by flipping the header's
 * current root and freeing the replaced versions. After a commit both roots agree on every used
 * entry. A rollback drops inserted space and identifiers and restores the committed contents.
 * Further tests cover cursors emptied at the end of a transaction, shared locks upgraded to
 * exclusive ones, writers waiting for readers, deadlock between two upgrading readers, writers
 * whose lock is revoked after a timeout, and commits delayed to a background thread.
 */
#include "MemDB/dbEngine.h"
#include "dbTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using dbtest::ImageIsConsistent;

namespace {

const size_t MB = 1 << 20;

class dbTransaction : public testing::Test {
protected:
    dbTransaction() : db(dbEngine::dbAllAccess, 4 * MB, MB, 0, 1) {}
    void SetUp() override { ASSERT_TRUE(db.Open(dbtest::UniqueName("tx").c_str())); }
    void TearDown() override { db.Close(); }

    dbEngine db;
};

// Records the end of the transaction of the thread whose ring it is in.
class RecordingCursor : public dbTransactionCursor {
public:
    // Counts how many times the end of a transaction reached this cursor.
    int ends = 0;
    void OnTransactionEnd() override { ends++; }
};

} // namespace

TEST_F(dbTransaction, CommitFlipsTheRootAndFreesReplacedVersions)
{
    ASSERT_TRUE(db.BeginTransaction(dbEngine::dbExclusiveLock));
    oid_t kept = dbtest::NewRecord(db, 200, 1);
    oid_t changed = dbtest::NewRecord(db, 300, 2);
    oid_t removed = dbtest::NewRecord(db, 400, 3);
    db.Commit();
    int first = db.GetHeader()->curr;

    ASSERT_TRUE(db.BeginTransaction(dbEngine::dbExclusiveLock));
    // The offsets are taken before the changes so the test can check their space stays held until
    // the commit and is free after it.
    offs_t oldChanged = dbtest::OffsetOf(db, changed);
    offs_t oldRemoved = dbtest::OffsetOf(db, removed);
    dbtest::MakePrivate(db, changed);
    // Fills the private copy after its first 12 bytes, 12 + 288 = 300, up to the record's end,
    // with a value the committed version lacks.
    memset(db.GetRow(changed) + 12, 9, 288);
    dbtest::RemoveRecord(db, removed);
    EXPECT_NE(dbtest::OffsetOf(db, changed), oldChanged);
    // Until the commit the committed versions keep their space.
    EXPECT_FALSE(db.IsSpaceFree(oldChanged, 1));
    EXPECT_FALSE(db.IsSpaceFree(oldRemoved, 1));
    EXPECT_TRUE(ImageIsConsistent(db));
    db.Commit();

    const dbImageHeader* h = db.GetHeader();
    EXPECT_EQ(h->curr, 1 - first);
    ASSERT_TRUE(db.BeginTransaction(dbEngine::dbSharedLock));
    EXPECT_TRUE(db.IsSpaceFree(oldChanged, 1));
    EXPECT_TRUE(db.IsSpaceFree(oldRemoved, 1));
    EXPECT_TRUE(dbtest::RecordHolds(db, kept, 200, 1));
    EXPECT_TRUE(dbtest::RecordHolds(db, changed, 300, 9));
    // After a commit both roots must agree on every used entry, so the next transaction starts
    // from identical indices.
    for (oid_t id = 0; id < h->root[h->curr].indexUsed; id++)
        ASSERT_EQ(dbtest::RootEntry(db, 0, id), dbtest::RootEntry(db, 1, id)) << id;
    // The removed record's identifier heads the free list of both roots.
    EXPECT_EQ(h->root[0].freeList, removed);
    EXPECT_EQ(h->root[1].freeList, removed);
    EXPECT_TRUE(ImageIsConsistent(db));
    db.Commit();
}

TEST_F(dbTransaction, CommitWithoutChangesOnlyReleasesTheLocks)
{
    ASSERT_TRUE(db.BeginTransaction(dbEngine::dbExclusiveLock));
    dbtest::NewRecord(db, 64, 1);
    db.Commit();
    int curr = db.GetHeader()->curr;
    // With no transaction open this commit has nothing to write, so the current root does not
    // flip.
    db.Commit(); // two in a row: the second finds nothing
    EXPECT_EQ(db.GetHeader()->curr, curr);

    ASSERT_TRUE(db.BeginTransaction(dbEngine::dbSharedLock));
    EXPECT_FALSE(db.IsLockFree());
    db.Commit();
    EXPECT_TRUE(db.IsLockFree());
    EXPECT_EQ(db.GetHeader()->curr, curr);
}

TEST_F(dbTransaction, RollbackDropsInsertedSpaceAndIdentifiers)
{
    ASSERT_TRUE(db.BeginTransaction(dbEngine::dbExclusiveLock));
    oid_t committed = dbtest::NewRecord(db, 100, 1);
    db.Commit();
    // The committed index size, which the rollback must bring back.
    oid_t used = db.GetHeader()->root[db.GetHeader()->curr].indexUsed;

    ASSERT_TRUE(db.BeginTransaction(dbEngine::dbExclusiveLock));
    oid_t inserted = dbtest::NewRecord(db, 5000, 2);
    offs_t insertedAt = dbtest::OffsetOf(db, inserted);
    dbtest::MakePrivate(db, committed);
    memset(db.GetRow(committed) + 12, 7, 88);
    // The committed record is given a private copy, changed and then removed, so the rollback has
    // to undo all three.
    dbtest::RemoveRecord(db, committed);
    db.Rollback();
    EXPECT_TRUE(db.IsLockFree());

    ASSERT_TRUE(db.BeginTransaction(dbEngine::dbSharedLock));
    // The index shrinks back to its committed size, dropping the inserted identifier.
    EXPECT_EQ(db.GetCurrentIndexSize(), used);
    EXPECT_TRUE(db.IsSpaceFree(insertedAt, 5000 / 16));
    EXPECT_TRUE(dbtest::RecordHolds(db, committed, 100, 1));
    const dbImageHeader* h = db.GetHeader();
    for (oid_t id = 0; id < used; id++)
        ASSERT_EQ(dbtest::RootEntry(db, 0, id), dbtest::RootEntry(db, 1, id)) << id;
    EXPECT_TRUE(ImageIsConsistent(db));
    db.Commit();
    // The next transaction hands out the same identifier again.
    ASSERT_TRUE(db.BeginTransaction(dbEngine::dbExclusiveLock));
    // The identifier dropped by the rollback is the first one handed out again, and only the root
    // being written (1 - curr) grows.
    EXPECT_EQ(db.AllocateIds(1), inserted);
    EXPECT_EQ(h->root[1 - h->curr].indexUsed, used + 1);
    db.Rollback();
}

TEST_F(dbTransaction, RollbackAfterTheIndexGrew)
{
    ASSERT_TRUE(db.BeginTransaction(dbEngine::dbExclusiveLock));
    oid_t committed = dbtest::NewRecord(db, 48, 4);
    db.Commit();
    ASSERT_TRUE(db.BeginTransaction(dbEngine::dbExclusiveLock));
    dbtest::RemoveRecord(db, committed);
    // Inserts 16-byte records until the index grows past its starting 9216 entries, so the
    // rollback has to undo a reallocated index.
    while (db.GetCurrentIndexSize() <= 9216)
        dbtest::NewRecord(db, 16, 1);
    db.Rollback();
    ASSERT_TRUE(db.BeginTransaction(dbEngine::dbExclusiveLock));
    EXPECT_TRUE(dbtest::RecordHolds(db, committed, 48, 4));
    EXPECT_TRUE(ImageIsConsistent(db));
    // A commit after that rollback must also leave the image consistent.
    dbtest::NewRecord(db, 16, 1);
    db.Commit();
    EXPECT_TRUE(ImageIsConsistent(db));
}

TEST_F(dbTransaction, RollbackClearsTheNextLinkOfALastRow)
{
    // The Metatable names a last row; a stray next link on it is cleared.
    ASSERT_TRUE(db.BeginTransaction(dbEngine::dbExclusiveLock));
    oid_t row = dbtest::NewRecord(db, 64, 0);
    dbtest::MakePrivate(db, dbMetatableId);
    // Writes the row's identifier at offset 44 of the Metatable record, which the existing comment
    // describes as naming the last row.
    memcpy(db.GetRow(dbMetatableId) + 44, &row, 4);
    db.Commit();
    ASSERT_TRUE(db.BeginTransaction(dbEngine::dbExclusiveLock));
    dbtest::NewRecord(db, 64, 0);
    // The row's committed version is written directly, without a private copy, so the rollback
    // itself must clear the stray link.
    reinterpret_cast<dbRecordHeader*>(db.GetRow(row))->next = 12345;
    db.Rollback();
    EXPECT_EQ(reinterpret_cast<dbRecordHeader*>(db.GetRow(row))->next, 0u);
}

TEST_F(dbTransaction, CursorsAreEmptiedAtTheEndOfATransaction)
{
    RecordingCursor cursor;
    // The cursor joins the ring of this thread's state; it must be unlinked before it goes out of
    // scope, or the ring would keep its address.
    cursor.LinkAfter(&db.GetThreadState()->cursors);
    ASSERT_TRUE(db.BeginTransaction(dbEngine::dbExclusiveLock));
    dbtest::NewRecord(db, 64, 0);
    db.Commit();
    EXPECT_EQ(cursor.ends, 1);
    ASSERT_TRUE(db.BeginTransaction(dbEngine::dbSharedLock));
    db.Rollback();
    EXPECT_EQ(cursor.ends, 2);
    cursor.Unlink();
}

TEST_F(dbTransaction, ReaderUpgradesAtOnceWhenAlone)
{
    ASSERT_TRUE(db.BeginTransaction(dbEngine::dbSharedLock));
    EXPECT_FALSE(db.IsInWriteTransaction());
    // With no other reader the exclusive request upgrades the held shared lock at once instead of
    // waiting.
    ASSERT_TRUE(db.BeginTransaction(dbEngine::dbExclusiveLock));
    EXPECT_TRUE(db.IsInWriteTransaction());
    EXPECT_TRUE(db.IsWriteAccessRequested());
    dbtest::NewRecord(db, 64, 0);
    db.Commit();
    // One commit releases the upgraded lock entirely, shared part included.
    EXPECT_TRUE(db.IsLockFree());
    // A read after the commit takes the shared lock again.
    ASSERT_TRUE(db.BeginTransaction(dbEngine::dbSharedLock));
    EXPECT_FALSE(db.IsLockFree());
    db.Commit();
}

TEST_F(dbTransaction, WriterWaitsForReaders)
{
    ASSERT_TRUE(db.BeginTransaction(dbEngine::dbSharedLock));
    std::atomic<bool> written{false};
    oid_t id = 0;
    std::thread writer([&] {
        // Each thread using the engine attaches first and detaches at the end.
        db.Attach();
        db.BeginTransaction(dbEngine::dbExclusiveLock);
        id = dbtest::NewRecord(db, 80, 5);
        written = true;
        db.Commit();
        db.Detach();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // After 50 ms the writer is still blocked, because this thread's shared lock is held.
    EXPECT_FALSE(written);
    db.Commit();
    writer.join();
    // The writer's id is read only after the join, which orders its write before this read.
    EXPECT_TRUE(written);
    ASSERT_TRUE(db.BeginTransaction(dbEngine::dbSharedLock));
    EXPECT_TRUE(dbtest::RecordHolds(db, id, 80, 5));
    db.Commit();
}

// Two readers both ask to upgrade: whichever asks second is told of the
// deadlock, and the first writes only once the second has ended its
// transaction. The order of their asks is left to the scheduler.
TEST_F(dbTransaction, SecondUpgradingReaderGetsDeadlock)
{
    std::atomic<int> reading{0}, deadlocks{0}, writes{0};
    const auto upgrade = [&] {
        db.BeginTransaction(dbEngine::dbSharedLock);
        ++reading;
        // Neither reader asks to upgrade until both hold the shared lock, so the two requests must
        // conflict.
        while (reading < 2)
            std::this_thread::yield();
        try {
            db.BeginTransaction(dbEngine::dbExclusiveLock);
            ++writes;
        } catch (const dbException& e) {
            EXPECT_EQ(e.GetErrCode(), dbDeadlock);
            // The reader told of the deadlock still holds its shared lock here, so the other
            // cannot have written yet.
            EXPECT_EQ(writes, 0) << "the other wrote while this one read";
            ++deadlocks;
        }
        db.Commit(); // releasing the shared lock lets the other reader upgrade
    };
    std::thread other([&] {
        db.Attach();
        upgrade();
        db.Detach();
    });
    upgrade();
    other.join();
    EXPECT_EQ(deadlocks, 1);
    EXPECT_EQ(writes, 1);
}

TEST(dbLockTimeout, AWriterThatHoldsTooLongLosesItsLock)
{
    dbEngine db(dbEngine::dbAllAccess, MB, MB, 0, 1);
    // The third argument set here lets a waiting writer take over a lock held for too long.
    ASSERT_TRUE(db.Open(dbtest::UniqueName("revoke").c_str(), nullptr, 100));
    ASSERT_TRUE(db.BeginTransaction(dbEngine::dbExclusiveLock));
    oid_t lost = dbtest::NewRecord(db, 64, 1);
    oid_t taken = 0;
    std::thread other([&] {
        db.Attach();
        db.BeginTransaction(dbEngine::dbExclusiveLock); // gives up waiting, takes over
        taken = dbtest::NewRecord(db, 64, 2);
        db.Commit();
        db.Detach();
    });
    // The join returns only after the other thread has taken over the lock, since this thread
    // never commits before it.
    other.join();
    EXPECT_EQ(taken, lost); // the dropped writer's identifier was given back
    try {
        // The writer whose lock was revoked learns of it only on its next commit, through
        // dbLockRevoked.
        db.Commit();
        ADD_FAILURE() << "the revoked lock was not noticed";
    } catch (const dbException& e) {
        EXPECT_EQ(e.GetErrCode(), dbLockRevoked);
    }
    db.Detach(0);
    db.Close();
}

// The dropped writer had grown the image: the engine that takes over undoes
// its changes in the grown image, not in the one it last mapped.
TEST(dbLockTimeout, ADroppedWriterIsUndoneInTheImageItGrew)
{
    std::string name = dbtest::UniqueName("revokegrown");
    dbEngine writer(dbEngine::dbAllAccess, MB, MB, 0, 1);
    dbEngine waiter(dbEngine::dbAllAccess, MB, MB, 0, 1);
    ASSERT_TRUE(writer.Open(name.c_str(), nullptr, 100));
    ASSERT_TRUE(waiter.Open(name.c_str(), nullptr, 100));
    ASSERT_TRUE(writer.BeginTransaction(dbEngine::dbExclusiveLock));
    // A 3 MB record does not fit the 1 MB start, so the image grows to its second section version.
    oid_t lost = dbtest::NewRecord(writer, 3 * MB, 1);
    ASSERT_EQ(writer.GetSectionVersion(), 2);
    oid_t taken = 0;
    bool consistent = false;
    std::thread other([&] {
        if (!waiter.BeginTransaction(dbEngine::dbExclusiveLock))
            return;
        taken = dbtest::NewRecord(waiter, 64, 2);
        waiter.Commit();
        consistent = ImageIsConsistent(waiter);
        waiter.Detach();
    });
    other.join();
    // The taking engine moves to the grown section too, so the rollback of the dropped writer
    // reaches the pages it changed.
    EXPECT_EQ(waiter.GetSectionVersion(), 2);
    EXPECT_EQ(taken, lost);
    EXPECT_TRUE(consistent);
    EXPECT_THROW(writer.Commit(), dbException);
    writer.Detach(0);
    waiter.Close();
    writer.Close();
}

TEST(dbDelayedCommit, CommitIsWrittenAfterTheDelay)
{
    dbEngine db(dbEngine::dbAllAccess, MB, MB, 0, 1);
    // The fourth argument delays commits by one second, as the later comment states.
    ASSERT_TRUE(db.Open(dbtest::UniqueName("delay").c_str(), nullptr, -1, 1));
    ASSERT_TRUE(db.BeginTransaction(dbEngine::dbExclusiveLock));
    dbtest::NewRecord(db, 64, 1);
    int curr = db.GetHeader()->curr;
    db.Commit();
    // The commit returns before the root flips, because the write is left to the commit thread.
    EXPECT_EQ(db.GetHeader()->curr, curr); // handed to the commit thread
    // The delay is a second; a loaded machine may run the thread much later.
    const auto ceiling = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (db.GetHeader()->curr == curr && std::chrono::steady_clock::now() < ceiling)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(db.GetHeader()->curr, 1 - curr);

    // A pending commit is taken back by the thread's next transaction and
    // done by close.
    dbEngine reader(dbEngine::dbAllAccess, MB, MB, 0, 1);
    // A second engine on the same database sees only what has reached the image, so it checks what
    // the close wrote.
    ASSERT_TRUE(reader.Open(db.GetDatabaseName()));
    ASSERT_TRUE(db.BeginTransaction(dbEngine::dbExclusiveLock));
    oid_t id = dbtest::NewRecord(db, 64, 2);
    db.Commit();
    ASSERT_TRUE(db.BeginTransaction(dbEngine::dbExclusiveLock));
    dbtest::NewRecord(db, 64, 3);
    // Closing with a pending commit and an open transaction must still leave record 2 written and
    // the image consistent for the reader.
    db.Close();
    ASSERT_TRUE(reader.BeginTransaction(dbEngine::dbSharedLock));
    EXPECT_TRUE(dbtest::RecordHolds(reader, id, 64, 2));
    EXPECT_TRUE(ImageIsConsistent(reader));
    reader.Close();
}
