// Opening and closing an engine: the kernel objects of its database name
// (process-local, or system-wide for the concurrent access modes), the mapping
// and growth of the image, and a new image's first state. The engine that
// creates the shared monitor checks the image, and recovers one left dirty by
// a transaction that never ended from its committed root.
#include "MemDB/dbEngine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// Open refuses longer names. Even with the kernel-object and section suffixes appended, the names
// still fit the 256-byte buffers used below.
const size_t maxDatabaseNameLength = 180;

} // namespace

// The members only get defaults here; Open resets and recomputes most of them. The size limit
// starts 64 MiB below the largest image.
dbEngine::dbEngine(dbAccessType accessType, size_t initSize, size_t extensionQuantum,
                   size_t initIndexSize, int nThreads)
    : accessType(accessType), initSize(initSize), extensionQuantum(extensionQuantum),
      initIndexSize(initIndexSize), freeSpaceReuseThreshold(extensionQuantum),
      sizeLimit(dbMaxImageSize - (size_t(64) << 20)), baseAddr(nullptr),
      header(nullptr), currIndex(nullptr), index{nullptr, nullptr}, nThreads(1), modified(false),
      smallObjectPosition{2, 0}, pageObjectPosition{2, 0}, allocatedAreas(nullptr),
      databaseName(nullptr), databaseNameLength(0), fileName(nullptr), sectionVersion(0),
      committedIndexSize(0), currIndexSize(0), updatedRecordId(0), waitLockTimeout(-1),
      kernelScope(dbProcessLocal), monitor(nullptr), tables(nullptr), opened(false),
      allocatedSize(0), deallocatedSize(0), commitDelay(0), commitTimeout(0),
      commitTimerStarted(0), delayedCommitEventsOpened(false), delayedCommitContext(nullptr),
      backupFileName(nullptr), backupPeriod(0), stopDelayedCommitThread(false),
      backupThreadRunning(false), commitThreadRunning(false), errorHandler(nullptr),
      errorHandlerContext(nullptr), clientId(0),
      parallelScanThreshold(dbDefaultParallelScanThreshold)
{
    // Each engine has its own thread-state key. FreeThreadStates replaces it, and the destructor
    // deletes it.
    pthread_key_create(&threadStateKey, nullptr);
    for (int32_t& hole : maxHoles)
        hole = 0x7fffffff;
    SetThreadCount(nThreads);
    memset(tableHash, 0, sizeof tableHash);
}

dbEngine::~dbEngine()
{
    free(databaseName);
    free(fileName);
    free(backupFileName);
    threadContextList.Unlink();
    pthread_key_delete(threadStateKey);
}

// A count of zero or less means one thread per online processor, with 1 if that number cannot be
// read. The result is capped at dbMaxThreads; on eight processors, 0 becomes 8.
void dbEngine::SetThreadCount(int n)
{
    if (n <= 0) {
        long processors = sysconf(_SC_NPROCESSORS_ONLN);
        n = processors > 0 ? static_cast<int>(processors) : 1;
    }
    nThreads = n > dbMaxThreads ? dbMaxThreads : n;
}

int dbEngine::GetVersion() const
{
    // Major 3 and minor 5 give 305. With no image mapped, the result is 0.
    return header != nullptr ? header->majorVersion * 100 + header->minorVersion : 0;
}

void dbEngine::KernelName(char* buffer, size_t size, const char* suffix) const
{
    // Name "m" and suffix "ws" give "m.ws"; every kernel object of one database shares the name as
    // its stem.
    snprintf(buffer, size, "%s.%s", databaseName, suffix);
}

// The parameters are copied into the members first, because Open reads them from there.
bool dbEngine::OpenWithParameters(const OpenParameters& p)
{
    if (opened) {
        HandleError(dbDatabaseOpenError, "Database is already opened");
        return false;
    }
    accessType = p.accessType;
    initSize = p.initSize;
    extensionQuantum = p.extensionQuantum;
    initIndexSize = p.initIndexSize;
    SetThreadCount(p.nThreads);
    freeSpaceReuseThreshold = p.freeSpaceReuseThreshold;
    parallelScanThreshold = p.parallelScanThreshold;
    return Open(p.databaseName, p.fileName, p.waitLockTimeoutMs, p.commitDelaySec);
}

// The common failure exit of Open. It reports the error, then closes whatever was taken so far.
// createdInitMutex says whether this engine still holds the init mutex it created.
bool dbEngine::OpenFailed(const char* message, bool createdInitMutex)
{
    HandleError(dbDatabaseOpenError, message);
    ReleaseOpenObjects(createdInitMutex);
    return false;
}

bool dbEngine::Open(const char* name, const char* dataFileName, int waitLockTimeoutMs,
                    unsigned commitDelaySec)
{
    if (opened) {
        HandleError(dbDatabaseOpenError, "Database is already opened");
        return false;
    }
    // The name becomes the stem of kernel-object, section and default file names, so it may not
    // contain '/'.
    if (name == nullptr || *name == '\0' || strlen(name) > maxDatabaseNameLength
        || strchr(name, '/') != nullptr) {
        HandleError(dbDatabaseOpenError, "Invalid database name");
        return false;
    }
    if (accessType < dbReadOnly || accessType > dbConcurrentUpdate) {
        HandleError(dbDatabaseOpenError, "Invalid access mode");
        return false;
    }

    // 1. Reset what a previous open left.
    waitLockTimeout = waitLockTimeoutMs;
    // A previous open, including a failed one, may have left these strings allocated.
    free(databaseName);
    free(fileName);
    free(backupFileName);
    databaseName = fileName = backupFileName = nullptr;
    commitDelay = 0;
    commitTimeout = 0;
    commitTimerStarted = 0;
    delayedCommitEventsOpened = false;
    delayedCommitContext = nullptr;
    stopDelayedCommitThread = false;
    backupPeriod = 0;
    opened = false;
    memset(tableHash, 0, sizeof tableHash);

    // 2. Names, and the mutex that serialises initialisation.
    databaseNameLength = strlen(name);
    databaseName = static_cast<char*>(malloc(databaseNameLength + 16));
    memcpy(databaseName, name, databaseNameLength + 1);
    if (dataFileName != nullptr) {
        fileName = strdup(dataFileName);
    } else {
        // The 5 extra bytes hold ".fdb" and the terminator: "m" becomes "m.fdb".
        fileName = static_cast<char*>(malloc(databaseNameLength + 5));
        snprintf(fileName, databaseNameLength + 5, "%s.fdb", name);
    }
    // Only the concurrent modes share their kernel objects between processes; every other mode
    // keeps them process-local.
    kernelScope = accessType == dbConcurrentRead || accessType == dbConcurrentUpdate
        ? dbSystemWide : dbProcessLocal;

    char objectName[256];
    KernelName(objectName, sizeof objectName, "in");
    // The first engine to open this name creates the mutex and holds it until its schema is bound.
    // A later engine waits for it and releases it at once, so it attaches only after the creator's
    // initialization has ended.
    if (initMutex.Open(objectName, dbKernelSync::Semaphore, 0, 1, kernelScope) != 0)
        return OpenFailed("Failed to start database initialization", false);
    bool create = initMutex.WasCreated();
    if (!create) {
        if (!initMutex.Wait(-1))
            return OpenFailed("Failed to start database initialization", false);
        initMutex.Release();
    }

    // 3. The monitor.
    KernelName(objectName, sizeof objectName, "dm");
    // The monitor is a shared section holding one dbSharedMonitor. Only the creating engine zeroes
    // and seeds it below.
    if (monitorSection.Open(objectName, sizeof(dbSharedMonitor), kernelScope, false) != 0)
        return OpenFailed("Failed to open database monitor", create);
    monitor = reinterpret_cast<dbSharedMonitor*>(monitorSection.Base());

    // 4. Semaphores and the backup-completed event.
    KernelName(objectName, sizeof objectName, "ws");
    if (writeSem.Open(objectName, dbKernelSync::Semaphore, 0, 1000000, kernelScope) != 0)
        return OpenFailed("Failed to initialize database writers semaphore", create);
    KernelName(objectName, sizeof objectName, "rs");
    if (readSem.Open(objectName, dbKernelSync::Semaphore, 0, 1000000, kernelScope) != 0)
        return OpenFailed("Failed to initialize database readers semaphore", create);
    KernelName(objectName, sizeof objectName, "us");
    if (upgradeSem.Open(objectName, dbKernelSync::Semaphore, 0, 1000000, kernelScope) != 0)
        return OpenFailed("Failed to initialize database upgrade semaphore", create);
    KernelName(objectName, sizeof objectName, "bce");
    if (backupCompletedEvent.Open(objectName, dbKernelSync::ManualEvent, 0, 1, kernelScope) != 0)
        return OpenFailed("Failed to initialize database backup completed event", create);

    // 5. Delayed-commit events.
    if (commitDelaySec != 0) {
        KernelName(objectName, sizeof objectName, "dce");
        if (delayedCommitStopTimerEvent.Open(objectName, dbKernelSync::ManualEvent, 0, 1,
                                             kernelScope) != 0)
            return OpenFailed("Failed to initialize delayed commit event", create);
        delayedCommitStartTimerEvent.Open(nullptr, dbKernelSync::ManualEvent, 0, 1, dbProcessLocal);
        commitThreadSyncEvent.Open(nullptr, dbKernelSync::ManualEvent, 0, 1, dbProcessLocal);
        delayedCommitEventsOpened = true;
    }
    // backupInitEvent is always process-local. It is the event BackupLoop waits on between
    // backups.
    backupInitEvent.Open(nullptr, dbKernelSync::ManualEvent, 0, 1, dbProcessLocal);

    // 6. Sizes and allocation state.
    holeCache.Reset();
    ForgetRowOwners();
    allocatedSize = deallocatedSize = 0;
    if (initSize > dbMaxImageSize || initIndexSize > dbMaxImageSize / 16)
        return OpenFailed("Invalid database size", create);
    // The index holds at least dbFirstUserId entries, rounded up by dbHandlesPerPage. The section
    // gets at least 16 bytes per index entry and is rounded up to a whole bitmap page's coverage.
    size_t indexSize = initIndexSize < dbFirstUserId ? size_t(dbFirstUserId) : initIndexSize;
    indexSize = (indexSize + dbHandlesPerPage - 1) & ~size_t(dbHandlesPerPage - 1);
    size_t sectionSize = initSize != 0 ? initSize : size_t(dbDefaultImageSize);
    if (sectionSize < indexSize * 16)
        sectionSize = indexSize * 16;
    sectionSize = (sectionSize + dbBitmapPageCoverage - 1) & ~size_t(dbBitmapPageCoverage - 1);
    // The section must be larger than the header page plus both 4-byte indexes, or no room is left
    // for objects.
    if (sectionSize > dbMaxImageSize || indexSize * 8 + dbPageSize >= sectionSize)
        return OpenFailed("Invalid database size", create);
    initIndexSize = indexSize;
    for (int32_t& hole : maxHoles)
        hole = 0x7fffffff;
    smallObjectPosition = {2, 0};
    pageObjectPosition = {2, 0};
    allocatedAreas = nullptr;
    tables = nullptr;
    modified = false;
    clientId = 0;
    sectionVersion = 0;
    Attach();

    // 7. Create or attach.
    if (create) {
        KernelName(objectName, sizeof objectName, "cs");
        if (monitorSem.Open(objectName, dbKernelSync::Semaphore, 0, 1000000, kernelScope) != 0)
            return OpenFailed("Failed to initialize database monitor", create);
        if (accessType == dbConcurrentRead || accessType == dbConcurrentUpdate) {
            KernelName(objectName, sizeof objectName, "mcs");
            if (mutatorSem.Open(objectName, dbKernelSync::Semaphore, 0, 1000000, kernelScope) != 0)
                return OpenFailed("Failed to initialize database monitor", create);
        }
        writeSem.Reset();
        readSem.Reset();
        upgradeSem.Reset();
        memset(monitor, 0, sizeof(dbSharedMonitor));
        monitor->sem = 1;
        monitor->mutatorSem = 1;
        monitor->concurrentTransId = 1;
        monitor->sectionVersion = 1;
        if (MapImage(1, sectionSize, dbCreateOrOpen) != 0)
            return OpenFailed("Failed to create database file", create);
        // The mapped size is recorded in the monitor so that engines attaching later map the same
        // size.
        monitor->size = static_cast<uint32_t>(file.Size());
        if (header->curr != 0 && header->curr != 1)
            return OpenFailed("Database file was corrupted: invalid root index", create);
        // An existing image is checked. One left dirty is recovered from its committed root; a
        // clean one whose header size differs from the file is refused. An uninitialized image
        // gets a first layout, except in read-only mode.
        if (header->initialized) {
            if (!header->IsModeCompatible())
                return OpenFailed("Incompatible database mode", create);
            monitor->curr = header->curr;
            if (header->dirty) {
                if (IsReadOnlyMode())
                    return OpenFailed("Can not open dirty file in read only mode", create);
                RecoverImage();
            } else if (header->size != file.Size()) {
                return OpenFailed(
                    "Database file was corrupted: file size in header differs from actual file size",
                    create);
            }
        } else {
            if (IsReadOnlyMode())
                return OpenFailed("Can not open uninitialized file in read only mode", create);
            InitializeImage();
        }
    } else {
        // An attaching engine opens only semaphores that already exist. It maps the section
        // version and size the monitor records.
        KernelName(objectName, sizeof objectName, "cs");
        if (monitorSem.Open(objectName, dbKernelSync::Semaphore, 0, 1000000, kernelScope,
                            dbOpenExisting) != 0)
            return OpenFailed("Failed to open shared semaphore", create);
        if (accessType == dbConcurrentRead || accessType == dbConcurrentUpdate) {
            KernelName(objectName, sizeof objectName, "mcs");
            if (mutatorSem.Open(objectName, dbKernelSync::Semaphore, 0, 1000000, kernelScope,
                                dbOpenExisting) != 0)
                return OpenFailed("Failed to open shared semaphore", create);
        }
        // Hold the image from now on, so that it outlives its creator even
        // before this engine's first transaction.
        EnterMonitor();
        int error = MapImage(monitor->sectionVersion, monitor->size, dbOpenExisting);
        LeaveMonitor();
        if (error != 0)
            return OpenFailed("Failed to open database file", create);
    }

    // 8. Register as a client.
    EnterMonitor();
    monitor->users++;
    // Client ids come from a counter in the monitor, so each engine attached to it gets a new
    // number.
    clientId = ++monitor->clientId;
    LeaveMonitor();

    // 9. Bind the schema. A load that fails, by result or by exception,
    // leaves nothing held.
    bool loaded;
    // If LoadSchema throws, the client count is undone and every object is released before the
    // exception goes on. For the creator this also releases the init mutex, so waiting engines are
    // not blocked.
    try {
        loaded = LoadSchema(create);
    } catch (...) {
        EnterMonitor();
        monitor->users--;
        LeaveMonitor();
        ReleaseOpenObjects(create);
        throw;
    }
    // The creator releases the init mutex after the load, whatever its result. That is why the
    // failure path just below passes false: the mutex must not be released twice.
    if (create)
        initMutex.Release();
    if (!loaded) {
        EnterMonitor();
        monitor->users--;
        LeaveMonitor();
        ReleaseOpenObjects(false);
        return false;
    }

    // 10. Open, and start the delayed-commit thread.
    opened = true;
    if (commitDelaySec != 0) {
        dbCriticalSection cs(commitTimerLock);
        commitDelay = commitTimeout = commitDelaySec;
        if (pthread_create(&commitThread, nullptr, DelayedCommitThread, this) == 0) {
            commitThreadRunning = true;
            commitThreadSyncEvent.Wait();
        }
    }
    return true;
}

// A failure leaves the section mapped before in place, so that threads
// inside transactions go on reading it. The base never moves once mapped:
// the pointers are written only when they change, as threads read them.
int dbEngine::MapImage(int version, size_t size, dbOpenDisposition disposition)
{
    char objectName[256];
    // Each section version has its own name, the database name and the version: "m.2" for version
    // 2 of "m".
    snprintf(objectName, sizeof objectName, "%s.%d", databaseName, version);
    int error = file.Open(objectName, IsReadOnlyMode(), size, kernelScope, disposition);
    if (error != 0) {
        // Pointers are cleared only when the file has no section left open. A failed remap that
        // keeps the old mapping leaves them as they were.
        if (!file.IsOpen())
            UnmapImage();
        return error;
    }
    if (baseAddr != file.Base()) {
        baseAddr = file.Base();
        header = reinterpret_cast<dbImageHeader*>(baseAddr);
    }
    sectionVersion = version;
    return 0;
}

void dbEngine::UnmapImage()
{
    file.Close();
    baseAddr = nullptr;
    header = nullptr;
    currIndex = index[0] = index[1] = nullptr;
    sectionVersion = 0;
}

void dbEngine::ReleaseOpenObjects(bool createdInitMutex)
{
    FreeThreadStates();
    UnmapImage();
    backupInitEvent.Close();
    delayedCommitStartTimerEvent.Close();
    commitThreadSyncEvent.Close();
    delayedCommitStopTimerEvent.Close();
    delayedCommitEventsOpened = false;
    mutatorSem.Close();
    monitorSem.Close();
    backupCompletedEvent.Close();
    upgradeSem.Close();
    readSem.Close();
    writeSem.Close();
    monitor = nullptr;
    monitorSection.Close();
    if (createdInitMutex)
        initMutex.Release();
    initMutex.Close();
}

void dbEngine::InitializeImage()
{
    // Index entries are 4 bytes wide. Root 0's index follows the header page and root 1's follows
    // it, and each root's shadow is the other root's index.
    oid_t indexSize = static_cast<oid_t>(initIndexSize);
    header->curr = 0;
    header->dirty = 0;
    header->size = static_cast<offs_t>(file.Size());
    for (int r = 0; r < 2; r++) {
        dbIndexRoot& root = header->root[r];
        root.index = dbPageSize + r * indexSize * 4;
        root.shadowIndex = dbPageSize + (1 - r) * indexSize * 4;
        root.indexSize = root.shadowIndexSize = indexSize;
        root.indexUsed = dbFirstUserId;
        root.freeList = 0;
    }
    header->majorVersion = dbMajorVersion;
    header->minorVersion = dbMinorVersion;
    header->mode = dbImageMode;
    index[0] = reinterpret_cast<oid_t*>(baseAddr + header->root[0].index);
    index[1] = reinterpret_cast<oid_t*>(baseAddr + header->root[1].index);
    index[0][0] = dbFreeHandleFlag;

    // The header, both indices and the first bitmap pages are used space.
    offs_t used = dbPageSize + 8 * indexSize;
    oid_t bitmapPages = (used + dbBitmapPageUsable - 1) / dbBitmapPageUsable;
    memset(baseAddr + used, 0xFF, (used + dbPageSize * bitmapPages) / 128);
    for (oid_t i = 0; i < bitmapPages; i++)
        index[0][dbBitmapId + i] = (used + i * dbPageSize) | dbBitmapPageKind;
    for (oid_t i = bitmapPages; i < dbBitmapPages; i++)
        index[0][dbBitmapId + i] = dbFreeHandleFlag;

    currIndex = index[0];
    currIndexSize = dbFirstUserId;
    committedIndexSize = 0;
    InitMetatable();

    // The image is marked dirty and the working index is copied to the other root before the first
    // flush. initialized is written only after that flush, so the flag reaches the file after the
    // layout it describes.
    header->dirty = 1;
    memcpy(index[1], index[0], currIndexSize * sizeof(oid_t));
    file.Flush();
    header->initialized = 1;
    file.Flush();
    // Both indices now describe the laid-out image: nothing to commit.
    modified = false;
}

void dbEngine::RecoverImage()
{
    // Rebuilds the working root from the committed one: the same used count and free list, with
    // index and shadow swapped. The working index then gets the committed entries, writing only
    // those that differ.
    int c = header->curr;
    int w = 1 - c;
    header->size = static_cast<offs_t>(file.Size());
    dbIndexRoot& committed = header->root[c];
    dbIndexRoot& working = header->root[w];
    working.indexUsed = committed.indexUsed;
    working.freeList = committed.freeList;
    working.index = committed.shadowIndex;
    working.indexSize = committed.shadowIndexSize;
    working.shadowIndex = committed.index;
    working.shadowIndexSize = committed.indexSize;
    oid_t* from = reinterpret_cast<oid_t*>(baseAddr + committed.index);
    oid_t* to = reinterpret_cast<oid_t*>(baseAddr + working.index);
    for (oid_t i = 0; i < committed.indexUsed; i++) {
        if (to[i] != from[i])
            to[i] = from[i];
    }
    // With the working root rebuilt, the shared pointers are set to it before the row lists are
    // repaired.
    RefreshIndexPointers(w);
    RepairRowLists();
}

// The view is shared by the engine's threads: readers that begin while
// others read find it current and leave it untouched.
void dbEngine::RefreshIndexPointers(int workRoot)
{
    // The committed root is taken from the monitor when one is attached, since the monitor's value
    // is the one all engines share.
    int c = monitor != nullptr ? monitor->curr : header->curr;
    oid_t* first = reinterpret_cast<oid_t*>(baseAddr + header->root[0].index);
    oid_t* second = reinterpret_cast<oid_t*>(baseAddr + header->root[1].index);
    oid_t* working = workRoot == 0 ? first : second;
    if (index[0] != first)
        index[0] = first;
    if (index[1] != second)
        index[1] = second;
    if (currIndex != working)
        currIndex = working;
    if (currIndexSize != header->root[workRoot].indexUsed)
        currIndexSize = header->root[workRoot].indexUsed;
    if (committedIndexSize != header->root[c].indexUsed)
        committedIndexSize = header->root[c].indexUsed;
}

// Section versions only grow. The threads of an engine remap one at a time,
// and a thread that read an older version than the one mapped leaves it: it
// never takes the engine back to a smaller section.
bool dbEngine::CheckSectionVersion()
{
    // Reads the newest version and size under the monitor, then maps under remapLock. When the map
    // fails, it retries only if the writer has moved on to a newer version in the meantime.
    int error = 0;
    for (;;) {
        EnterMonitor();
        const int version = monitor->sectionVersion;
        const size_t size = monitor->size;
        LeaveMonitor();
        {
            dbCriticalSection cs(remapLock);
            if (version <= sectionVersion)
                return true;
            error = MapImage(version, size, dbOpenExisting);
            if (error == 0)
                return true;
        }
        // The writer may have grown the image again and dropped this version.
        EnterMonitor();
        const bool moved = monitor->sectionVersion != version;
        LeaveMonitor();
        if (!moved)
            break;
    }
    // Before the error is reported, the calling thread's transaction is ended, so it holds nothing
    // in a section it can no longer see.
    dbThreadState* state = GetThreadState();
    if (state != nullptr)
        EndTransaction(state);
    if (error == ENOENT)
        HandleError(dbDatabaseOpenError, "Failed to open database file");
    else if (error == EBADFD)
        HandleError(dbFileAccessError, "File size is not matched", error);
    else
        HandleError(dbFileAccessError, "Failed to reopen database file", error);
    return false;
}

void dbEngine::SetSizeLimit(size_t bytes)
{
    // The limit is clamped to the largest image and rounded down to a whole bitmap page's
    // coverage.
    const size_t limit = bytes < dbMaxImageSize ? bytes : size_t(dbMaxImageSize);
    sizeLimit = limit & ~size_t(dbBitmapPageCoverage - 1);
}

// Past the size limit the image grows only by what the change under way
// asks for.
void dbEngine::GrowImage(size_t requiredSize)
{
    // A request beyond the limit fails unless pastLimitAllowed is set, which raises the ceiling to
    // dbMaxImageSize.
    if (requiredSize > (pastLimitAllowed ? size_t(dbMaxImageSize) : sizeLimit))
        Fail(dbFileLimitExceeded);
    const size_t roundUp = dbBitmapPageCoverage - 1;
    // The image doubles, but grows to at least the required size plus the extension quantum, then
    // rounds up. The cap is the limit. For example, 64 MiB needing 70 MiB would double to 128 MiB,
    // and a 100 MiB limit cuts it to 100 MiB.
    size_t oldSize = header->size;
    size_t newSize = oldSize * 2;
    if (newSize < requiredSize + extensionQuantum)
        newSize = requiredSize + extensionQuantum;
    newSize = (newSize + roundUp) & ~roundUp;
    const size_t cap =
        requiredSize > sizeLimit ? (requiredSize + extensionQuantum + roundUp) & ~roundUp : sizeLimit;
    if (newSize > cap)
        newSize = cap;
    if (newSize > dbMaxImageSize)
        newSize = dbMaxImageSize;

    // A fresh section under the next free version; a leftover one is skipped.
    // In one process the grown section holds the mapped one's pages, so that
    // growing costs only the new pages; between processes, where a name
    // cannot take over another's pages, it is a copy.
    const bool local = kernelScope == dbProcessLocal;
    dbSharedMemory grown;
    int version = monitor->sectionVersion;
    char objectName[256];
    // Up to 16 successive versions are tried. Between processes, a section counts only if this
    // call created it, so a leftover one from another run is skipped.
    for (int attempt = 0; attempt < 16; attempt++) {
        snprintf(objectName, sizeof objectName, "%s.%d", databaseName, ++version);
        if (local ? grown.OpenExtension(file.Section(), objectName, newSize) == 0
                  : grown.Open(objectName, newSize, kernelScope, false) == 0 && grown.WasCreated())
            break;
        grown.Close();
    }
    if (!grown.IsOpen())
        Fail(dbFileLimitExceeded);
    if (!local)
        memcpy(grown.Base(), baseAddr, oldSize);

    // Records which root is the working one, so currIndex points at that same root after the
    // remap.
    int workRoot = static_cast<int>(currIndex == index[1]);
    {
        dbCriticalSection cs(remapLock);
        if (MapImage(version, newSize, dbOpenExisting) != 0)
            Fail(dbFileLimitExceeded);
    }
    // Written once mapped: a failed remap leaves the image as it was, and a
    // local section shares its header with the one mapped before.
    header->size = static_cast<offs_t>(newSize);
    // The new version goes into the monitor only after this engine maps it. Other engines pick it
    // up through CheckSectionVersion.
    EnterMonitor();
    monitor->sectionVersion = version;
    monitor->size = static_cast<uint32_t>(newSize);
    LeaveMonitor();
    index[0] = reinterpret_cast<oid_t*>(baseAddr + header->root[0].index);
    index[1] = reinterpret_cast<oid_t*>(baseAddr + header->root[1].index);
    currIndex = index[workRoot];
}

void dbEngine::FreeThreadStates()
{
    {
        // Every state is unlinked, together with its cursors, under the list lock before it is
        // deleted.
        dbCriticalSection cs(threadContextListLock);
        while (!threadContextList.IsEmpty()) {
            dbThreadState* state = static_cast<dbThreadState*>(threadContextList.next);
            state->Unlink();
            while (!state->cursors.IsEmpty())
                state->cursors.next->Unlink();
            delete state;
        }
    }
    // Threads that never detached still hold the freed states in the slot:
    // a new key leaves every thread without one.
    pthread_key_delete(threadStateKey);
    pthread_key_create(&threadStateKey, nullptr);
}

void dbEngine::Close()
{
    if (opened)
        DoClose();
}

void dbEngine::DoClose()
{
    // 1. The closing thread's pending changes are committed.
    if (GetThreadState() != nullptr)
        Detach(dbCommitOnDetach | dbDestroyOnDetach);

    // 2. Stop the backup thread.
    if (backupThreadRunning) {
        {
            dbCriticalSection cs(backupLock);
            free(backupFileName);
            backupFileName = nullptr;
        }
        // The name was cleared first, so the woken loop sees null and returns. The join then waits
        // until it has.
        backupInitEvent.Release();
        pthread_join(backupThread, nullptr);
        backupThreadRunning = false;
    }

    // 3. Stop the delayed-commit thread.
    if (commitThreadRunning) {
        // The stop flag is set under commitTimerLock, and the start event is released so the
        // waiting thread wakes up and sees it.
        delayedCommitStopTimerEvent.Release();
        {
            dbCriticalSection cs(commitTimerLock);
            stopDelayedCommitThread = true;
            delayedCommitStartTimerEvent.Release();
        }
        pthread_join(commitThread, nullptr);
        commitThreadRunning = false;
    }

    // 4. Free the states of threads that did not detach.
    FreeThreadStates();

    // 5. Leave the monitor's client list; a clean image is no longer dirty.
    backupInitEvent.Close();
    // In concurrent-update mode the mutator is held too. The header is marked clean only after a
    // flush, only outside read-only mode, and only when no writer is active.
    if (accessType == dbConcurrentUpdate)
        EnterMutator();
    EnterMonitor();
    opened = false;
    monitor->users--;
    if (header != nullptr && header->dirty && !IsReadOnlyMode() && monitor->nWriters == 0) {
        file.Flush();
        header->dirty = 0;
    }
    LeaveMonitor();
    if (accessType == dbConcurrentUpdate)
        LeaveMutator();

    // 6. Unbind the tables.
    UnbindTables();

    // 7. Release the section and the kernel objects.
    free(databaseName);
    databaseName = nullptr;
    treeBatches.DiscardAll();
    UnmapImage();
    initMutex.Close();
    monitorSem.Close();
    monitor = nullptr;
    monitorSection.Close();
    readSem.Close();
    writeSem.Close();
    upgradeSem.Close();
    backupCompletedEvent.Close();
    delayedCommitStopTimerEvent.Close();
    delayedCommitStartTimerEvent.Close();
    commitThreadSyncEvent.Close();
    delayedCommitEventsOpened = false;
    mutatorSem.Close();
}
