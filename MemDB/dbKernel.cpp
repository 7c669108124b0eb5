// Each holder of a system-wide section keeps a shared flock on it; whoever can
// lock it exclusively on closing is the last, and unlinks it. The mutexes are
// robust; an opener waits up to two seconds for the creator to set one up.
#include "MemDB/dbKernel.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <pthread.h>
#include <string>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Longest accepted section name, checked by validName.
const size_t maxNameLength = 200;

// Sections of this process by name. Each holder maps the memfd itself, so a
// read-only holder gets a read-only view of the same pages.
struct LocalSection {
    // The memfd that backs the section. Every holder maps from it.
    int fd;
    // The size the section was created with. Later opens must ask for the same size.
    size_t size;
    // Open dbSharedMemory objects using this entry. The memfd is closed when it drops to zero.
    int holders;
};

// Function-local statics are built on first use, so the registry can be used during static
// initialization in other files.
std::mutex& registryLock()
{
    static std::mutex lock;
    return lock;
}

std::map<std::string, LocalSection>& registry()
{
    static std::map<std::string, LocalSection> sections;
    return sections;
}

// The name becomes one component of the shm path, so it must be non-empty, bounded and without
// slashes.
bool validName(const char* name)
{
    size_t length = strlen(name);
    return length > 0 && length <= maxNameLength && strchr(name, '/') == nullptr;
}

// Gives the system-wide name its leading slash and a fixed prefix.
std::string systemName(const char* name)
{
    return std::string("/vexal.") + name;
}

// A section that another holder has just created may not have its size yet.
size_t waitForSize(int fd)
{
    // Polls every millisecond, 2000 times, for about two seconds. A result of 0 on timeout or
    // fstat failure never matches a nonzero requested size.
    for (int attempt = 0; attempt < 2000; attempt++) {
        struct stat st;
        if (fstat(fd, &st) != 0)
            return 0;
        if (st.st_size > 0)
            return static_cast<size_t>(st.st_size);
        usleep(1000);
    }
    return 0;
}

// Two descriptors name the same file when device and inode match.
bool SameFile(int a, int b)
{
    struct stat x, y;
    return fstat(a, &x) == 0 && fstat(b, &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

} // namespace

int dbSharedMemory::Open(const char* sectionName, size_t sectionSize, dbKernelScope sectionScope,
                         bool readOnly, dbOpenDisposition disposition, char* at, const dbSharedMemory* mapped)
{
    // Any section this object already holds is released first.
    Close();
    if (sectionSize == 0)
        return EINVAL;
    int prot = readOnly ? PROT_READ : PROT_READ | PROT_WRITE;
    // A caller-supplied address is mapped over with MAP_FIXED. lent then keeps Close from
    // unmapping memory the caller owns.
    int placement = at != nullptr ? MAP_FIXED : 0;
    scope = sectionScope;
    created = false;
    lent = at != nullptr;
    name[0] = '\0';

    // A nameless section is an anonymous shared mapping. It has no registry entry, and Close only
    // unmaps it.
    if (sectionName == nullptr) {
        void* p = mmap(at, sectionSize, prot, MAP_SHARED | MAP_ANONYMOUS | MAP_NORESERVE | placement,
                       -1, 0);
        if (p == MAP_FAILED)
            return errno;
        base = static_cast<char*>(p);
        size = sectionSize;
        created = true;
        return 0;
    }
    if (!validName(sectionName))
        return EINVAL;
    snprintf(name, sizeof name, "%s", sectionName);

    if (scope == dbProcessLocal) {
        std::lock_guard<std::mutex> guard(registryLock());
        auto& sections = registry();
        auto it = sections.find(name);
        if (it == sections.end()) {
            // With dbOpenExisting, a missing section is an error; any other disposition creates
            // it.
            if (disposition == dbOpenExisting)
                return ENOENT;
            int memfd = memfd_create(name, MFD_CLOEXEC);
            if (memfd < 0)
                return errno;
            if (ftruncate(memfd, static_cast<off_t>(sectionSize)) != 0) {
                int error = errno;
                close(memfd);
                return error;
            }
            it = sections.emplace(name, LocalSection{memfd, sectionSize, 0}).first;
            created = true;
        } else if (it->second.size != sectionSize) {
            // A section already open under this name with another size is refused, not resized.
            return EBADFD;
        }
        // Mapping the whole section again would drop the page table entries
        // of every page already mapped, to be faulted in afresh.
        size_t kept = 0;
        // When the new section sits at the same address as a smaller mapping of the same file,
        // that part stays mapped and only the tail is added. For example, with 64 MiB mapped and
        // 128 MiB asked, only the last 64 MiB is mapped, at file offset 64 MiB.
        if (at != nullptr && mapped != nullptr && mapped->base == at && mapped->scope == dbProcessLocal
            && mapped->size < sectionSize) {
            auto under = sections.find(mapped->name);
            if (under != sections.end() && SameFile(under->second.fd, it->second.fd))
                kept = mapped->size;
        }
        void* p = mmap(at + kept, sectionSize - kept, prot, MAP_SHARED | MAP_NORESERVE | placement, it->second.fd,
                       static_cast<off_t>(kept));
        // A section created by this call that no one holds is removed again, so a failed open
        // leaves no entry.
        if (p == MAP_FAILED) {
            int error = errno;
            if (it->second.holders == 0) {
                close(it->second.fd);
                sections.erase(it);
            }
            created = false;
            return error;
        }
        it->second.holders++;
        // The base is set back over the kept part, so it always names the start of the whole
        // section.
        base = static_cast<char*>(p) - kept;
        size = sectionSize;
        return 0;
    }

    std::string full = systemName(name);
    int handle = -1;
    // Only dbCreateOrOpen tries to create; exclusive create tells this opener apart from one that
    // found the name already present.
    if (disposition == dbCreateOrOpen) {
        handle = shm_open(full.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
        if (handle >= 0) {
            created = true;
            if (ftruncate(handle, static_cast<off_t>(sectionSize)) != 0) {
                int error = errno;
                close(handle);
                shm_unlink(full.c_str());
                created = false;
                return error;
            }
        } else if (errno != EEXIST) {
            // EEXIST falls through to a plain open of the existing section; other errors end the
            // call.
            return errno;
        }
    }
    if (handle < 0) {
        handle = shm_open(full.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC, 0);
        if (handle < 0)
            return errno;
        // The opener may get in between the creator's shm_open and its ftruncate, so it waits for
        // a size, which must then equal the request.
        if (waitForSize(handle) != sectionSize) {
            close(handle);
            return EBADFD;
        }
    }
    // Each holder keeps a shared lock on its descriptor; Close relies on this to find the last
    // holder.
    flock(handle, LOCK_SH);
    void* p = mmap(at, sectionSize, prot, MAP_SHARED | MAP_NORESERVE | placement, handle, 0);
    if (p == MAP_FAILED) {
        int error = errno;
        // On a failed mapping the descriptor is given to Close, which drops the lock and unlinks
        // the name if this was the only holder.
        fd = handle;
        Close();
        return error;
    }
    fd = handle;
    base = static_cast<char*>(p);
    size = sectionSize;
    return 0;
}

int dbSharedMemory::OpenExtension(const dbSharedMemory& from, const char* sectionName, size_t sectionSize)
{
    Close();
    // Extends only a named process-local section, and never to a smaller size.
    if (from.scope != dbProcessLocal || from.name[0] == '\0' || sectionName == nullptr
        || !validName(sectionName) || sectionSize < from.size)
        return EINVAL;
    std::lock_guard<std::mutex> guard(registryLock());
    auto& sections = registry();
    auto source = sections.find(from.name);
    if (source == sections.end())
        return EINVAL;
    // The new name must be unused, or two entries would share it.
    if (sections.count(sectionName) != 0)
        return EEXIST;
    // Growing the file leaves from's pages in place: the new section needs
    // no copy, and both names read the same memory.
    int memfd = fcntl(source->second.fd, F_DUPFD_CLOEXEC, 0);
    if (memfd < 0)
        return errno;
    void* p = MAP_FAILED;
    // The duplicate refers to the same open file, so growing it grows the source section's file
    // too.
    if (ftruncate(memfd, static_cast<off_t>(sectionSize)) == 0)
        p = mmap(nullptr, sectionSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_NORESERVE, memfd, 0);
    if (p == MAP_FAILED) {
        int error = errno;
        close(memfd);
        return error;
    }
    snprintf(name, sizeof name, "%s", sectionName);
    // The new entry starts with this object as its one holder.
    sections.emplace(name, LocalSection{memfd, sectionSize, 1});
    scope = dbProcessLocal;
    created = true;
    lent = false;
    base = static_cast<char*>(p);
    size = sectionSize;
    return 0;
}

void dbSharedMemory::Close()
{
    // Lent memory belongs to the caller and stays mapped.
    if (base != nullptr && !lent)
        munmap(base, size);
    lent = false;
    base = nullptr;
    size = 0;
    // Anonymous sections, and system-wide objects without a descriptor, have nothing more to
    // release.
    if (name[0] == '\0' || (scope == dbSystemWide && fd < 0)) {
        name[0] = '\0';
        return;
    }
    if (scope == dbProcessLocal) {
        std::lock_guard<std::mutex> guard(registryLock());
        auto& sections = registry();
        auto it = sections.find(name);
        // The last holder closes the memfd and removes the entry.
        if (it != sections.end() && --it->second.holders <= 0) {
            close(it->second.fd);
            sections.erase(it);
        }
    } else {
        // The last holder is the only one that can lock the section exclusively.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            shm_unlink(systemName(name).c_str());
        // Closing the descriptor also drops this holder's shared lock.
        close(fd);
        fd = -1;
    }
    name[0] = '\0';
}

// Reports 0 for an invalid or missing name. A system-wide section whose creator has not set its
// size yet also reads 0.
size_t dbSharedMemory::ExistingSize(const char* sectionName, dbKernelScope sectionScope)
{
    if (sectionName == nullptr || !validName(sectionName))
        return 0;
    if (sectionScope == dbProcessLocal) {
        std::lock_guard<std::mutex> guard(registryLock());
        auto it = registry().find(sectionName);
        return it != registry().end() ? it->second.size : 0;
    }
    int handle = shm_open(systemName(sectionName).c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (handle < 0)
        return 0;
    struct stat st;
    size_t result = fstat(handle, &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
    close(handle);
    return result;
}

// Lives at the start of the object's section; ready is set last by the creator.
struct dbSyncState {
    // Written last by the creator with release order. Openers read it with acquire, so they see
    // the other fields and the initialized mutex.
    std::atomic<uint32_t> ready;
    int32_t kind;
    int32_t count;
    int32_t maximum;
    pthread_mutex_t mutex;
    pthread_cond_t cond;
};

namespace {

// Marker stored in ready. A freshly sized section reads zero there, so openers wait until the
// creator stores it.
const uint32_t syncReady = 0x53594e43;

void lockState(dbSyncState* state)
{
    // A holder that died inside the lock leaves it consistent: the counter is
    // changed in a single store.
    if (pthread_mutex_lock(&state->mutex) == EOWNERDEAD)
        pthread_mutex_consistent(&state->mutex);
}

} // namespace

// The section holds exactly one dbSyncState. Only its creator initializes it.
int dbKernelSync::Open(const char* name, Kind kind, int initial, int maximum, dbKernelScope scope,
                       dbOpenDisposition disposition)
{
    Close();
    int error = memory.Open(name, sizeof(dbSyncState), scope, false, disposition);
    if (error != 0)
        return error;
    dbSyncState* s = reinterpret_cast<dbSyncState*>(memory.Base());
    if (memory.WasCreated()) {
        pthread_mutexattr_t mattr;
        pthread_mutexattr_init(&mattr);
        pthread_mutexattr_setpshared(&mattr, PTHREAD_PROCESS_SHARED);
        // Robust mode makes a lock held by a dead process return EOWNERDEAD instead of blocking
        // forever.
        pthread_mutexattr_setrobust(&mattr, PTHREAD_MUTEX_ROBUST);
        pthread_mutex_init(&s->mutex, &mattr);
        pthread_mutexattr_destroy(&mattr);
        pthread_condattr_t cattr;
        pthread_condattr_init(&cattr);
        pthread_condattr_setpshared(&cattr, PTHREAD_PROCESS_SHARED);
        // The condition uses the monotonic clock, so Wait's deadline, taken from the same clock,
        // is not moved by changes to the wall clock.
        pthread_condattr_setclock(&cattr, CLOCK_MONOTONIC);
        pthread_cond_init(&s->cond, &cattr);
        pthread_condattr_destroy(&cattr);
        s->kind = kind;
        s->count = initial;
        s->maximum = maximum;
        s->ready.store(syncReady, std::memory_order_release);
    } else {
        int attempt = 0;
        // Polls for up to about two seconds, then gives up with ETIMEDOUT and releases the
        // section.
        while (s->ready.load(std::memory_order_acquire) != syncReady) {
            if (++attempt > 2000) {
                memory.Close();
                return ETIMEDOUT;
            }
            usleep(1000);
        }
    }
    state = s;
    return 0;
}

void dbKernelSync::Close()
{
    state = nullptr;
    memory.Close();
}

// A negative timeout waits without limit. The result is false only if the deadline passes with the
// count still zero.
bool dbKernelSync::Wait(int timeoutMs)
{
    timespec deadline;
    if (timeoutMs >= 0) {
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        deadline.tv_sec += timeoutMs / 1000;
        deadline.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000;
        // Carries nanoseconds into seconds. For example, 5.9 s plus 1500 ms gives 6 s and 1.4e9
        // ns, then 7.4 s.
        if (deadline.tv_nsec >= 1000000000) {
            deadline.tv_sec++;
            deadline.tv_nsec -= 1000000000;
        }
    }
    lockState(state);
    // The loop absorbs spurious wakeups and wakeups whose count another waiter took first.
    while (state->count == 0) {
        int rc = timeoutMs < 0 ? pthread_cond_wait(&state->cond, &state->mutex)
                               : pthread_cond_timedwait(&state->cond, &state->mutex, &deadline);
        if (rc == EOWNERDEAD)
            pthread_mutex_consistent(&state->mutex);
        // A count set just as the deadline passes still counts as success.
        if (rc == ETIMEDOUT && state->count == 0) {
            pthread_mutex_unlock(&state->mutex);
            return false;
        }
    }
    // A semaphore takes one unit and an auto event resets itself. Any other kind leaves the count
    // set for later waiters.
    if (state->kind == Semaphore)
        state->count--;
    else if (state->kind == AutoEvent)
        state->count = 0;
    pthread_mutex_unlock(&state->mutex);
    return true;
}

void dbKernelSync::Release(int count)
{
    if (count <= 0)
        return;
    lockState(state);
    if (state->kind == Semaphore) {
        // The sum is formed in 64 bits and capped at the maximum. For example, count 3, maximum 5
        // and release 4 give 5.
        int64_t next = static_cast<int64_t>(state->count) + count;
        state->count = static_cast<int32_t>(next > state->maximum ? state->maximum : next);
    } else {
        state->count = 1;
    }
    // All waiters wake. Those that find the count used up wait again.
    pthread_cond_broadcast(&state->cond);
    pthread_mutex_unlock(&state->mutex);
}

void dbKernelSync::Reset()
{
    lockState(state);
    // Clears the count, so a set event or a semaphore's units are dropped.
    state->count = 0;
    pthread_mutex_unlock(&state->mutex);
}

int dbKernelSync::Count() const
{
    // The value is a snapshot and may change as soon as the lock is released.
    lockState(state);
    int count = state->count;
    pthread_mutex_unlock(&state->mutex);
    return count;
}
