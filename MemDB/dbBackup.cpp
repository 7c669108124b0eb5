// Online backup: the committed image written to a file, whole or compacted.
#include "MemDB/dbEngine.h"
#include "Platform/AtomicSave.h"
#include "Platform/ProcessHooks.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

const size_t backupPiece = 65536;

// A backup name ending in '?' asks for a new file each time. The '?' is dropped and a local
// date-and-time suffix is appended in its place.
bool IsTimestamped(const char* name)
{
    size_t length = strlen(name);
    return length > 0 && name[length - 1] == '?';
}

} // namespace

bool dbEngine::StartBackup(const char* path, int periodSec)
{
    // Only one backup thread runs per engine, and only on an open engine. A period of 0 means
    // back-to-back backups with a one-second pause between them.
    if (!opened || path == nullptr || *path == '\0' || periodSec < 0 || backupThreadRunning)
        return false;
    {
        // The name and period are set under backupLock because BackupLoop reads them under the
        // same lock.
        dbCriticalSection cs(backupLock);
        free(backupFileName);
        backupFileName = strdup(path);
        backupPeriod = periodSec;
    }
    // Reset before the thread starts so that an earlier Release cannot cut the first wait short.
    backupInitEvent.Reset();
    // When the thread cannot start, the name is cleared again, leaving the engine as if no backup
    // had been asked for.
    if (pthread_create(&backupThread, nullptr, BackupThread, this) != 0) {
        dbCriticalSection cs(backupLock);
        free(backupFileName);
        backupFileName = nullptr;
        return false;
    }
    backupThreadRunning = true;
    return true;
}

void* dbEngine::BackupThread(void* engine)
{
    AfxThreadStarted();
    static_cast<dbEngine*>(engine)->BackupLoop();
    return nullptr;
}

void dbEngine::BackupLoop()
{
    // Idle priority: on Linux the nice value of a thread is its own.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
    for (;;) {
        char* name;
        int period;
        {
            dbCriticalSection cs(backupLock);
            if (backupFileName == nullptr)
                return;
            // The loop works from its own copy. DoClose can then free backupFileName under the
            // lock while a backup is being written.
            name = strdup(backupFileName);
            period = backupPeriod;
        }
        long wait = period;
        // For a fixed name, the wait counts from the file's last change. With a period of 3600 and
        // a file 1000 s old, the wait is 2600 s. A missing file, or one older than the period, is
        // backed up at once. Timestamped names always wait the full period.
        if (!IsTimestamped(name)) {
            struct stat st;
            if (stat(name, &st) == 0) {
                long age = static_cast<long>(time(nullptr) - st.st_mtime);
                wait = age < period ? period - age : 0;
            } else {
                wait = 0;
            }
        }
        // The wait ends early when backupInitEvent is released. DoClose releases it after clearing
        // the name, and the check below then ends the loop.
        backupInitEvent.Wait(static_cast<int>(wait * 1000));
        {
            dbCriticalSection cs(backupLock);
            if (backupFileName == nullptr) {
                free(name);
                return;
            }
        }
        if (IsTimestamped(name)) {
            size_t length = strlen(name) - 1;
            time_t now = time(nullptr);
            struct tm t;
            localtime_r(&now, &t);
            // The 32 spare bytes hold the "-YYYY.MM.DD_hh.mm.ss" suffix of 20 characters and its
            // terminator.
            std::vector<char> path(length + 32);
            snprintf(path.data(), path.size(), "%.*s-%04d.%02d.%02d_%02d.%02d.%02d",
                     static_cast<int>(length), name, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                     t.tm_hour, t.tm_min, t.tm_sec);
            WriteBackup(path.data());
        } else {
            WriteBackup(name);
        }
        free(name);
        // A backup every period: wait again from now on.
        if (period == 0)
            backupInitEvent.Wait(1000);
    }
}

bool dbEngine::WriteBackup(const char* path, bool compactify)
{
    if (monitor == nullptr || header == nullptr || path == nullptr)
        return false;
    EnterMonitor();
    // backupInProgress lives in the shared monitor, so one backup at a time runs across every
    // engine attached to it. A second call returns false at once instead of waiting.
    if (monitor->backupInProgress) {
        LeaveMonitor();
        return false;
    }
    monitor->backupInProgress = 1;
    // backupCompletedEvent stays reset while the copy runs. It is released at the end whether or
    // not the copy succeeded.
    backupCompletedEvent.Reset();
    LeaveMonitor();

    // The previous backup stays until the new one is whole on the disk.
    const bool ok = SaveFileAtomically(path, [&](const char* temporaryPath) {
        dbPagedFile out;
        bool written = out.CreateForBackup(temporaryPath, false) == 0;
        if (written && compactify) {
            written = WriteCompactImage(out);
        } else if (written) {
            // The whole image is copied in pieces. A 200000-byte image goes out as three pieces of
            // 65536 bytes and a last one of 3392 bytes.
            size_t size = header->size;
            for (size_t at = 0; written && at < size; at += backupPiece)
                written = out.WriteAll(baseAddr + at, size - at < backupPiece ? size - at : backupPiece);
        }
        // The copy counts only when every write and the close succeeded.
        return out.Close() == 0 && written ? TRUE : FALSE;
    });

    EnterMonitor();
    monitor->backupInProgress = 0;
    LeaveMonitor();
    backupCompletedEvent.Release();
    return ok;
}

// The committed state with its live objects packed after a rebuilt header,
// index pair and bitmap; identifiers and the free list are kept.
bool dbEngine::WriteCompactImage(dbPagedFile& out)
{
    // Only the committed root is read, so changes a transaction has not committed are left out of
    // the copy.
    int c = header->curr;
    const dbIndexRoot& committed = header->root[c];
    const oid_t* from = reinterpret_cast<const oid_t*>(baseAddr + committed.index);
    oid_t used = committed.indexUsed;
    // The index is sized as Open sizes a new one: at least dbFirstUserId entries, rounded up with
    // the dbHandlesPerPage mask.
    oid_t indexSize = (used < dbFirstUserId ? oid_t(dbFirstUserId) : used);
    indexSize = (indexSize + dbHandlesPerPage - 1) & ~oid_t(dbHandlesPerPage - 1);

    // Internal objects take their size from their kind, and records from their header. Every size
    // is rounded up to the allocation quantum, so packed objects keep the alignment the allocator
    // expects.
    auto objectSize = [this](oid_t entry) -> size_t {
        uint32_t kind = entry & dbFlagsMask;
        size_t size = kind != dbRecordKind
            ? dbInternalObjectSize(kind)
            : reinterpret_cast<const dbRecordHeader*>(baseAddr + (entry & ~dbFlagsMask))->size;
        return (size + dbAllocationQuantum - 1) & ~size_t(dbAllocationQuantum - 1);
    };
    size_t objects = 0;
    // Bitmap handles and free handles take no space in the packed image. Id 0 is skipped by
    // starting at 1.
    for (oid_t id = 1; id < used; id++) {
        if ((id >= dbBitmapId && id < dbFirstUserId) || (from[id] & dbFreeHandleFlag))
            continue;
        objects += objectSize(from[id]);
    }
    // The used area is the header page plus two indexes of indexSize 4-byte entries each.
    size_t usedArea = dbPageSize + 8 * size_t(indexSize);
    size_t pages = 1;
    // Finds the fewest bitmap pages whose combined coverage holds the header, both indexes, the
    // bitmap pages themselves and every live object.
    while (usedArea + pages * dbPageSize + objects > pages * dbBitmapPageCoverage)
        pages++;
    if (pages > dbBitmapPages)
        return false;
    size_t end = usedArea + pages * dbPageSize + objects;
    // The image is rounded up to a whole bitmap page's coverage. The gap after the last object is
    // zero-filled at the end of this method.
    size_t imageSize = (end + dbBitmapPageCoverage - 1) & ~size_t(dbBitmapPageCoverage - 1);

    std::vector<char> head(usedArea + pages * dbPageSize, 0);
    dbImageHeader* h = reinterpret_cast<dbImageHeader*>(head.data());
    h->size = static_cast<offs_t>(imageSize);
    h->curr = 0;
    h->dirty = 0;
    h->initialized = 1;
    // Both roots get the same contents, with index and shadow swapped between them, as
    // InitializeImage lays them out. Either root can therefore act as the current one.
    for (int r = 0; r < 2; r++) {
        h->root[r].index = dbPageSize + r * indexSize * 4;
        h->root[r].shadowIndex = dbPageSize + (1 - r) * indexSize * 4;
        h->root[r].indexSize = h->root[r].shadowIndexSize = indexSize;
        h->root[r].indexUsed = used;
        h->root[r].freeList = committed.freeList;
    }
    h->majorVersion = dbMajorVersion;
    h->minorVersion = dbMinorVersion;
    h->mode = dbImageMode;

    oid_t* to = reinterpret_cast<oid_t*>(head.data() + dbPageSize);
    offs_t next = static_cast<offs_t>(usedArea + pages * dbPageSize);
    // Live objects get consecutive offsets in id order, keeping their kind flags. This is the
    // order of the write loop below, so each index entry matches the object's position in the
    // file. Unused bitmap slots become free handles.
    for (oid_t id = 0; id < used; id++) {
        if (id >= dbBitmapId && id < dbFirstUserId) {
            size_t page = id - dbBitmapId;
            to[id] = page < pages ? static_cast<offs_t>(usedArea + page * dbPageSize) | dbBitmapPageKind
                                  : oid_t(dbFreeHandleFlag);
        } else if (id == 0 || (from[id] & dbFreeHandleFlag)) {
            to[id] = id == 0 ? oid_t(dbFreeHandleFlag) : from[id];
        } else {
            to[id] = next | (from[id] & dbFlagsMask);
            next += static_cast<offs_t>(objectSize(from[id]));
        }
    }
    // The second index starts as a copy of the first.
    memcpy(to + indexSize, to, size_t(used) * sizeof(oid_t));
    uint8_t* bitmap = reinterpret_cast<uint8_t*>(head.data() + usedArea);
    // Every quantum up to end is marked used, and the rest of the bitmap stays zero. For example,
    // 21 quanta give two bytes of 0xFF and a third of 0x1F.
    size_t quanta = end / dbAllocationQuantum;
    memset(bitmap, 0xFF, quanta / 8);
    if (quanta % 8 != 0)
        bitmap[quanta / 8] = static_cast<uint8_t>((1 << (quanta % 8)) - 1);

    if (!out.WriteAll(head.data(), head.size()))
        return false;
    for (oid_t id = 1; id < used; id++) {
        if ((id >= dbBitmapId && id < dbFirstUserId) || (from[id] & dbFreeHandleFlag))
            continue;
        const char* object = baseAddr + (from[id] & ~dbFlagsMask);
        size_t size = objectSize(from[id]);
        if (!out.WriteAll(object, size))
            return false;
    }
    std::vector<char> zeros(backupPiece, 0);
    for (size_t at = end; at < imageSize; at += backupPiece) {
        if (!out.WriteAll(zeros.data(), imageSize - at < backupPiece ? imageSize - at : backupPiece))
            return false;
    }
    return true;
}
