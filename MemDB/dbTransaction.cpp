// Transactions: the shared and exclusive locks counted in the monitor, commit
// by flipping the image header's current root, and rollback to it.
#include "MemDB/dbEngine.h"
#include "MemDB/dbTableInfo.h"

#include <cstring>

namespace {

// The role is read from which semaphore is being waited on, because a waiter that takes the lock
// by itself after a timeout must apply the bookkeeping its granter would have applied.
enum WaitRole { ReaderRole, WriterRole, UpgraderRole };

// One bit per index page, 32 pages per map word: page 37 is bit 5 of word 1.
bool IsDirtyPage(const dbSharedMonitor* monitor, oid_t page)
{
    return (monitor->dirtyPagesMap[page >> 5] >> (page & 31)) & 1;
}

} // namespace

// The shared counter reads 1 while the monitor is free. The first entrant takes it to 0 and goes
// on. A second entrant takes it to -1 and blocks until LeaveMonitor sees a result below 1 and
// releases one waiter.
void dbEngine::EnterMonitor()
{
    if (__atomic_sub_fetch(&monitor->sem, 1, __ATOMIC_ACQ_REL) != 0)
        monitorSem.Wait(-1);
}

void dbEngine::LeaveMonitor()
{
    if (__atomic_add_fetch(&monitor->sem, 1, __ATOMIC_ACQ_REL) < 1)
        monitorSem.Release();
}

// The same counting scheme as EnterMonitor, on a separate counter. In concurrent-update mode it
// lets only one writer run at a time.
void dbEngine::EnterMutator()
{
    if (__atomic_sub_fetch(&monitor->mutatorSem, 1, __ATOMIC_ACQ_REL) != 0)
        mutatorSem.Wait(-1);
}

void dbEngine::LeaveMutator()
{
    if (__atomic_add_fetch(&monitor->mutatorSem, 1, __ATOMIC_ACQ_REL) < 1)
        mutatorSem.Release();
}

// Returns at once if this thread already has a state. Otherwise it creates one, links it into the
// engine's list under its lock and stores it under the thread key.
void dbEngine::Attach()
{
    if (GetThreadState() != nullptr)
        return;
    dbThreadState* state = new dbThreadState;
    state->threadId = dbCurrentThreadId();
    {
        dbCriticalSection cs(threadContextListLock);
        state->LinkAfter(&threadContextList);
    }
    pthread_setspecific(threadStateKey, state);
}

// Unlinking the state and every cursor happens under the list lock. The thread key is cleared only
// when the state belongs to the calling thread.
void dbEngine::RemoveThreadState(dbThreadState* state)
{
    {
        dbCriticalSection cs(threadContextListLock);
        state->Unlink();
        while (!state->cursors.IsEmpty())
            state->cursors.next->Unlink();
    }
    if (GetThreadState() == state)
        pthread_setspecific(threadStateKey, nullptr);
    delete state;
}

void dbEngine::SetThreadState(dbThreadState* state)
{
    pthread_setspecific(threadStateKey, state);
}

bool dbEngine::HasOpenCursors() const
{
    const dbThreadState* state = GetThreadState();
    return state != nullptr && !state->cursors.IsEmpty();
}

// In concurrent-update mode a writer holds only the mutator lock, so both locks count as writing.
bool dbEngine::IsInWriteTransaction()
{
    dbThreadState* state = GetThreadState();
    return state != nullptr && (state->holdsExclusiveLock || state->holdsMutatorLock);
}

// A thread that never attached holds no lock.
bool dbEngine::IsLockFree()
{
    dbThreadState* state = GetThreadState();
    return state == nullptr
        || (!state->holdsSharedLock && !state->holdsExclusiveLock && !state->holdsMutatorLock);
}

bool dbEngine::IsWriteAccessRequested()
{
    dbThreadState* state = GetThreadState();
    return state != nullptr && state->writeAccess;
}

bool dbEngine::IsAttached()
{
    return GetThreadState() != nullptr;
}

// Waits for a grant. After a full lock timeout without one, the holder is
// taken for dead (at most once per timeout for the whole database): its lock
// is dropped and the waiter takes the lock itself.
bool dbEngine::WaitSemaphore(dbKernelSync& semaphore)
{
    // Any semaphore other than readSem and upgradeSem is treated as the writers' semaphore.
    WaitRole role = &semaphore == &readSem ? ReaderRole
        : &semaphore == &upgradeSem        ? UpgraderRole
                                           : WriterRole;
    for (;;) {
        if (semaphore.Wait(waitLockTimeout))
            return true;
        EnterMonitor();
        // The subtraction is unsigned, so it stays correct when the tick count wraps: last
        // 0xFFFFFF00 and now 0x100 give 0x200.
        uint32_t now = static_cast<uint32_t>(dbTickCount());
        // Another waiter already broke a lock within the last timeout, so this one goes back to
        // waiting.
        if (now - monitor->lastDeadlockRecoveryTime < static_cast<uint32_t>(waitLockTimeout)) {
            LeaveMonitor();
            continue;
        }
        monitor->lastDeadlockRecoveryTime = now;
        if (monitor->nWriters != 0)
            RecoverDeadlock();
        // The waiter counts itself as granted. A reader moves from waiting to reading. A writer or
        // upgrader becomes the only writer, with the reader count zeroed, and an upgrader also
        // clears the single upgrade slot.
        switch (role) {
        case ReaderRole:
            monitor->nWaitReaders--;
            monitor->nReaders++;
            break;
        case UpgraderRole:
            monitor->waitForUpgrade = 0;
            monitor->nWaitWriters--;
            monitor->nReaders = 0;
            monitor->nWriters = 1;
            break;
        case WriterRole:
            monitor->nWaitWriters--;
            monitor->nReaders = 0;
            monitor->nWriters = 1;
            break;
        }
        LeaveMonitor();
        return true;
    }
}

// Drops the recorded writer: its uncommitted changes are discarded, in the
// image it may have grown, and so are the record places it set aside.
void dbEngine::RecoverDeadlock()
{
    // The writer's record is cleared first, so the lost holder's later checks of ownerThreadId
    // fail.
    monitor->nWriters = 0;
    monitor->ownerThreadId = 0;
    monitor->uncommittedChanges = 0;
    DiscardDeferredSpace();
    {
        dbCriticalSection cs(remapLock);
        // If another process grew the image, it is remapped before recovery so that every page can
        // be reached.
        if (monitor->sectionVersion > sectionVersion
            && MapImage(monitor->sectionVersion, monitor->size, dbOpenExisting) != 0)
            return; // the transaction's own remap reports the failure
    }
    // A dirty header means writes that were never committed. After recovery the dirty map, the
    // hole sizes (set to the int32 maximum) and the allocation positions all start over.
    if (!IsReadOnlyMode() && header != nullptr && header->dirty) {
        RecoverImage();
        memset(monitor->dirtyPagesMap, 0, sizeof monitor->dirtyPagesMap);
        for (int32_t& hole : maxHoles)
            hole = 0x7fffffff;
        smallObjectPosition = pageObjectPosition = {2, 0};
    }
}

bool dbEngine::BeginTransaction(dbLockType lockType)
{
    // This is reported through HandleError and returns false; it does not go through Fail.
    if (monitor == nullptr) {
        HandleError(dbDatabaseOpenError, "Database is not opened");
        return false;
    }
    if (lockType != dbSharedLock && IsReadOnlyMode())
        Fail(dbDatabaseReadOnly, "Attempt to modify readonly database");
    Attach();
    dbThreadState* state = GetThreadState();

    // 1. A pending delayed commit of this thread is taken back.
    bool countedDelayedWait = false;
    // A commit lock comes from Commit itself, so it skips this step. If this thread still has a
    // delayed commit pending, the commit is taken back: the timeout shrinks by the time already
    // waited and floors at 0, so 5 with 7 waited becomes 0. Otherwise the thread is counted as a
    // waiter until step 6.
    if (commitDelay != 0 && lockType != dbCommitLock) {
        dbCriticalSection cs(commitLock);
        if (state->commitPending) {
            uint64_t waited = (dbTickCount() - commitTimerStarted) / 1000;
            commitTimeout = waited < commitTimeout ? commitTimeout - static_cast<unsigned>(waited) : 0;
            delayedCommitContext = nullptr;
            monitor->delayedCommitContext = 0;
            state->commitPending = false;
            delayedCommitStopTimerEvent.Release();
        } else {
            EnterMonitor();
            monitor->waitForDelayedCommit++;
            LeaveMonitor();
            countedDelayedWait = true;
        }
    }

    // 2.
    if (lockType != dbSharedLock)
        state->writeAccess = 1;

    if (accessType == dbConcurrentUpdate && lockType != dbCommitLock) {
        // 3. Writers of a concurrent-update database share the image with
        // readers, who read the committed index; writers exclude each other.
        if (!state->holdsMutatorLock) {
            EnterMutator();
            state->holdsMutatorLock = 1;
        }
    } else if (lockType == dbSharedLock) {
        // 4.
        if (!state->holdsSharedLock && !state->holdsExclusiveLock) {
            // New readers queue behind both active and waiting writers, so a stream of readers
            // cannot keep a writer out.
            EnterMonitor();
            if (monitor->nWriters + monitor->nWaitWriters != 0) {
                monitor->nWaitReaders++;
                LeaveMonitor();
                // This signals the stop event that Commit resets before starting a delayed
                // commit's timer.
                if (commitDelay != 0)
                    delayedCommitStopTimerEvent.Release();
                // The granter has already added this reader to nReaders, so the count is not
                // raised here.
                WaitSemaphore(readSem);
            } else {
                monitor->nReaders++;
                LeaveMonitor();
            }
            state->holdsSharedLock = 1;
        }
    } else {
        // 5.
        if (state->holdsExclusiveLock) {
            // Another thread's deadlock recovery may have handed the lock on; a changed owner
            // means this lock is gone.
            if (monitor->ownerThreadId != state->threadId)
                Fail(dbLockRevoked);
        } else {
            EnterMonitor();
            if (state->holdsSharedLock) {
                // A sole reader turns its shared lock into the exclusive one in place.
                if (monitor->nReaders == 1) {
                    monitor->nReaders = 0;
                    monitor->nWriters = 1;
                    LeaveMonitor();
                } else if (monitor->waitForUpgrade) {
                    LeaveMonitor();
                    Fail(dbDeadlock);
                } else {
                    // EndTransaction grants the upgrade when nReaders falls to 1, which is the
                    // upgrader's own shared lock.
                    monitor->waitForUpgrade = 1;
                    monitor->upgradeId = clientId;
                    monitor->nWaitWriters++;
                    LeaveMonitor();
                    WaitSemaphore(upgradeSem);
                }
                // The shared lock has become the exclusive one, so it is no longer counted
                // separately.
                state->holdsSharedLock = 0;
            } else if (monitor->nWriters != 0 || monitor->nReaders != 0) {
                monitor->nWaitWriters++;
                LeaveMonitor();
                WaitSemaphore(writeSem);
            } else {
                monitor->nWriters = 1;
                LeaveMonitor();
            }
            // Commit, SettleTree and the re-entry check above compare against this owner.
            monitor->ownerThreadId = state->threadId;
            state->holdsExclusiveLock = 1;
        }
        // A commit lock returns here, before the section check and the index refresh. Commit needs
        // only the exclusion.
        if (lockType == dbCommitLock)
            return true;
    }

    // 6.
    if (countedDelayedWait) {
        EnterMonitor();
        monitor->waitForDelayedCommit--;
        LeaveMonitor();
    }
    // The index pointers are refreshed only if this check passes.
    if (!CheckSectionVersion())
        return false;

    // 7.
    EnterMonitor();
    // A concurrent reader sees the committed root curr. Every other transaction sees the working
    // root, 1 - curr.
    int c = monitor->curr;
    RefreshIndexPointers(accessType == dbConcurrentRead ? c : 1 - c);
    LeaveMonitor();
    return true;
}

void dbEngine::Commit()
{
    dbThreadState* state = GetThreadState();
    // A thread whose delayed commit is still pending does not commit again.
    if (state == nullptr || state->commitPending || monitor == nullptr)
        return;
    if (state->holdsExclusiveLock && monitor->ownerThreadId != state->threadId)
        Fail(dbLockRevoked);

    EnterMonitor();
    // A matching concurrentId means this thread released its lock through ReleaseWithoutCommit,
    // and no commit or rollback has happened since.
    bool hasChanges = modified && !monitor->commitInProgress
        && (monitor->uncommittedChanges || state->holdsExclusiveLock || state->holdsMutatorLock
            || state->concurrentId == monitor->concurrentTransId);
    LeaveMonitor();
    // With nothing to write, only the locks are released.
    if (!hasChanges) {
        if (!IsLockFree())
            EndTransaction(state);
        return;
    }
    // Queued tree insertions go into their trees before the image is written.
    treeBatches.SettleAll(this);
    // A concurrent-update writer holds only the mutator lock. The commit lock adds the exclusion
    // without refreshing its index view.
    if (!state->holdsExclusiveLock)
        BeginTransaction(accessType == dbConcurrentUpdate ? dbCommitLock : dbExclusiveLock);
    // A delayed commit hands this state to the timer through the start event; the image is written
    // later. The client id is recorded in the monitor.
    if (commitDelay == 0) {
        CommitImage(state);
    } else {
        dbCriticalSection cs(commitLock);
        delayedCommitContext = state;
        monitor->delayedCommitContext = static_cast<uint32_t>(clientId);
        state->commitPending = true;
        delayedCommitStopTimerEvent.Reset();
        delayedCommitStartTimerEvent.Release();
    }
}

void dbEngine::CommitImage(dbThreadState* state)
{
    int c = header->curr;
    int w = 1 - c;

    // 1. The committed root's index becomes the next working index, so it
    // must be as large as the working one. A commit frees space: it may
    // pass the size limit to get there.
    if (header->root[c].indexSize < header->root[w].indexSize) {
        // The shadow allocated here becomes root c's index in step 7's else branch.
        LimitWaiver waiver(*this);
        oid_t size = header->root[w].indexSize;
        offs_t shadow = AllocateSpace(size_t(size) * sizeof(oid_t));
        header->root[w].shadowIndex = shadow;
        header->root[w].shadowIndexSize = size;
        CopyBitmapPages(header->root[c].index, size_t(header->root[c].indexSize) * sizeof(oid_t));
        FreeSpace(header->root[c].index, size_t(header->root[c].indexSize) * sizeof(oid_t));
    }

    // 2. Readers wait until the switch is done (step 8): the engine's index
    // view, which its threads share, changes until then.
    EnterMonitor();
    monitor->commitInProgress = 1;
    LeaveMonitor();

    // 3. Free the committed versions that this transaction replaced.
    oid_t oldCommittedSize = committedIndexSize;
    // This is a ceiling division, so a size one handle past a page boundary covers one more page.
    // Only the committed part of the index is scanned, and only its dirty pages.
    for (oid_t page = 0; page < (oldCommittedSize + dbHandlesPerPage - 1) / dbHandlesPerPage; page++) {
        if (!IsDirtyPage(monitor, page))
            continue;
        oid_t end = (page + 1) * dbHandlesPerPage;
        if (end > oldCommittedSize)
            end = oldCommittedSize;
        for (oid_t i = page * dbHandlesPerPage; i < end; i++) {
            const oid_t* committed = reinterpret_cast<oid_t*>(baseAddr + header->root[c].index);
            oid_t old = committed[i];
            // A handle that is unchanged or free replaced nothing. For any other handle, its
            // committed object is freed. A record's size is read from its header, while other
            // kinds have a fixed size.
            if (old == currIndex[i] || (old & dbFreeHandleFlag))
                continue;
            offs_t offset = old & ~dbFlagsMask;
            uint32_t kind = old & dbFlagsMask;
            size_t size = kind != dbRecordKind
                ? dbInternalObjectSize(kind)
                : reinterpret_cast<dbRecordHeader*>(baseAddr + offset)->size;
            FreeSpace(offset, size);
        }
    }
    FreeDeferredSpace();

    // 4.
    file.Flush();
    // Data is flushed before the root switch. The switch waits for a backup in progress to finish.
    while (monitor->backupInProgress)
        backupCompletedEvent.Wait();

    // 5. The switch: root w is now the committed state.
    header->curr = w;
    // The second flush stores the switch only after the data flushed before it.
    file.Flush();

    // 6.
    header->root[c].indexUsed = currIndexSize;
    header->root[c].freeList = header->root[w].freeList;

    // 7. Bring the next working index up to date.
    oid_t usedPages = (currIndexSize + dbHandlesPerPage - 1) / dbHandlesPerPage;
    oid_t* working = reinterpret_cast<oid_t*>(baseAddr + header->root[w].index);
    // With equal sizes, only the dirty whole pages and the range past the last whole page of the
    // old size are copied. The mask needs dbHandlesPerPage to be a power of two; with 1024, a size
    // of 2500 gives a tail of 2048.
    if (header->root[0].indexSize == header->root[1].indexSize) {
        oid_t* next = reinterpret_cast<oid_t*>(baseAddr + header->root[c].index);
        oid_t tail = oldCommittedSize & ~(dbHandlesPerPage - 1);
        for (oid_t page = 0; page < tail / dbHandlesPerPage; page++) {
            if (IsDirtyPage(monitor, page)) {
                memcpy(next + page * dbHandlesPerPage, working + page * dbHandlesPerPage, dbPageSize);
                monitor->dirtyPagesMap[page >> 5] &= ~(1u << (page & 31));
            }
        }
        if (currIndexSize > tail)
            memcpy(next + tail, working + tail, size_t(currIndexSize - tail) * sizeof(oid_t));
    } else {
        // The index grew, so root c moves to step 1's shadow, keeps the committed index as its own
        // shadow and takes a full copy.
        dbIndexRoot& next = header->root[c];
        const dbIndexRoot& committed = header->root[w];
        next.index = committed.shadowIndex;
        next.indexSize = committed.shadowIndexSize;
        next.shadowIndex = committed.index;
        next.shadowIndexSize = committed.indexSize;
        memcpy(baseAddr + next.index, working, size_t(currIndexSize) * sizeof(oid_t));
    }
    // Only the bits of the pages in use are cleared.
    memset(monitor->dirtyPagesMap, 0, ((usedPages + 31) / 32) * sizeof(uint32_t));

    // 8.
    EnterMonitor();
    // The committer keeps a shared lock; waiting readers are admitted.
    modified = false;
    monitor->modified = 0;
    monitor->uncommittedChanges = 0;
    monitor->commitInProgress = 0;
    monitor->curr = w;
    // Incrementing the id voids every earlier ReleaseWithoutCommit mark.
    monitor->concurrentTransId++;
    // Root c is now the working root.
    RefreshIndexPointers(c);
    monitor->nWriters--;
    monitor->nReaders++;
    monitor->ownerThreadId = 0;
    // All waiting readers are counted here and released together, so WaitSemaphore does not count
    // them again.
    if (monitor->nWaitReaders > 0) {
        int waiting = monitor->nWaitReaders;
        monitor->nReaders += waiting;
        monitor->nWaitReaders = 0;
        readSem.Release(waiting);
    }
    LeaveMonitor();
    state->holdsExclusiveLock = 0;
    state->holdsSharedLock = 1;

    // 9.
    if (!IsLockFreeState(state))
        EndTransaction(state);
}

void dbEngine::Rollback()
{
    dbThreadState* state = GetThreadState();
    if (state == nullptr || monitor == nullptr)
        return;
    if (modified
        && (monitor->uncommittedChanges || state->holdsExclusiveLock || state->holdsMutatorLock
            || state->concurrentId == monitor->concurrentTransId)) {
        // The rollback needs the same exclusion that a commit takes.
        if (!state->holdsExclusiveLock)
            BeginTransaction(accessType == dbConcurrentUpdate ? dbCommitLock : dbExclusiveLock);
        // Queued insertions refer to records that are being undone.
        treeBatches.DiscardAll();
        for (dbTableInfo* t = tables; t; t = t->nextDbTable)
            ++t->changeCount;
        smallObjectPosition = pageObjectPosition = {2, 0};
        for (int32_t& hole : maxHoles)
            hole = 0x7fffffff;
        int c = header->curr;
        int w = 1 - c;
        dbIndexRoot& committed = header->root[c];
        dbIndexRoot& working = header->root[w];
        // The committed root's shadow is the working index unless the index
        // grew in this transaction; then the whole committed index goes back.
        const oid_t* from = reinterpret_cast<oid_t*>(baseAddr + committed.index);
        oid_t* to = reinterpret_cast<oid_t*>(baseAddr + committed.shadowIndex);
        oid_t committedSize = committed.indexUsed;
        oid_t pages = (committedSize + dbHandlesPerPage - 1) / dbHandlesPerPage;
        // If the working index lies at the committed root's shadow, only its dirty pages differ.
        // Otherwise every committed page is copied back.
        bool sameIndex = committed.shadowIndex == working.index;
        for (oid_t page = 0; page < pages; page++) {
            if (sameIndex && !IsDirtyPage(monitor, page))
                continue;
            oid_t first = page * dbHandlesPerPage;
            // The last page copies only its remainder: with 1024 handles per page, a size of 2500
            // copies 452 on page 2.
            oid_t count = committedSize - first < dbHandlesPerPage ? committedSize - first
                                                                   : oid_t(dbHandlesPerPage);
            memcpy(to + first, from + first, size_t(count) * sizeof(oid_t));
        }
        // The larger of the two extents is cleared, so no stale dirty bit survives past either
        // index.
        oid_t usedPages = (currIndexSize + dbHandlesPerPage - 1) / dbHandlesPerPage;
        if (usedPages < pages)
            usedPages = pages;
        // The working root becomes the committed root's shadow again, with the committed sizes and
        // free list.
        working.index = committed.shadowIndex;
        working.indexSize = committed.shadowIndexSize;
        working.indexUsed = committed.indexUsed;
        working.freeList = committed.freeList;
        EnterMonitor();
        memset(monitor->dirtyPagesMap, 0, ((usedPages + 31) / 32) * sizeof(uint32_t));
        modified = false;
        monitor->modified = 0;
        monitor->uncommittedChanges = 0;
        monitor->concurrentTransId++;
        RefreshIndexPointers(accessType == dbConcurrentRead ? c : w);
        LeaveMonitor();
        DiscardDeferredSpace();
        RepairRowLists();
    }
    // The locks are released only while the monitor counts users.
    if (monitor->users > 0)
        EndTransaction(state);
}

void dbEngine::EndTransaction(dbThreadState* state)
{
    // A writer letting go without a commit leaves its changes whole.
    if (state->holdsExclusiveLock || state->holdsMutatorLock)
        treeBatches.SettleAll(this);
    // 1. Cursors lose their selections.
    if (!state->commitPending) {
        // The next link is read before the call, so a cursor that unlinks itself does not break
        // the walk.
        dbListLink* link = state->cursors.next;
        while (link != &state->cursors) {
            dbListLink* next = link->next;
            static_cast<dbTransactionCursor*>(link)->OnTransactionEnd();
            link = next;
        }
    }
    // 2. Hand the exclusive lock on: to one writer, else to every waiting reader.
    if (state->holdsExclusiveLock) {
        EnterMonitor();
        state->writeAccess = 0;
        monitor->nWriters--;
        monitor->ownerThreadId = 0;
        // A waiting writer is preferred over waiting readers. The releaser sets the granted counts
        // before signalling, as WaitSemaphore expects.
        if (monitor->nWaitWriters > 0) {
            monitor->nWaitWriters--;
            monitor->nWriters = 1;
            writeSem.Release();
        } else if (monitor->nWaitReaders > 0) {
            int waiting = monitor->nWaitReaders;
            monitor->nReaders = waiting;
            monitor->nWaitReaders = 0;
            readSem.Release(waiting);
        }
        LeaveMonitor();
    }
    // 3. The last reader admits an upgrading reader or a writer.
    if (state->holdsSharedLock) {
        EnterMonitor();
        monitor->nReaders--;
        // When one reader is left and an upgrade is waiting, that reader is the upgrader itself.
        if (monitor->nReaders == 1 && monitor->waitForUpgrade) {
            monitor->waitForUpgrade = 0;
            monitor->nWaitWriters--;
            monitor->nWriters = 1;
            monitor->nReaders = 0;
            upgradeSem.Release();
        } else if (monitor->nReaders == 0 && monitor->nWaitWriters > 0) {
            monitor->nWaitWriters--;
            monitor->nWriters = 1;
            writeSem.Release();
        }
        LeaveMonitor();
    }
    // 4.
    state->holdsSharedLock = 0;
    state->holdsExclusiveLock = 0;
    // The mutator lock is released last, after the monitor counts.
    if (state->holdsMutatorLock) {
        state->holdsMutatorLock = 0;
        LeaveMutator();
    }
}

void dbEngine::ReleaseWithoutCommit(dbThreadState* state)
{
    // The mark lets this thread's next Commit or Rollback still find its changes, until another
    // commit or rollback increments the id.
    state->concurrentId = monitor->concurrentTransId;
    EndTransaction(state);
}

void dbEngine::Detach(int flags)
{
    dbThreadState* state = GetThreadState();
    if (state == nullptr)
        return;
    if (monitor != nullptr) {
        // Without a commit, the changes are flagged as uncommitted, so the next commit or rollback
        // by any thread deals with them.
        if (flags & dbCommitOnDetach) {
            Commit();
        } else {
            EnterMonitor();
            monitor->uncommittedChanges = 1;
            LeaveMonitor();
            ReleaseWithoutCommit(state);
        }
    }
    if (flags & dbDestroyOnDetach) {
        // A pending delayed commit still uses this state, so it is only flagged, to be removed
        // once that commit has run.
        dbCriticalSection cs(commitLock);
        if (state->commitPending)
            state->removeAfterCommit = true;
        else
            RemoveThreadState(state);
    }
    // The thread is detached whether or not its state was destroyed.
    pthread_setspecific(threadStateKey, nullptr);
}
