/*
 * Maps the sections of a storage image into one fixed range of address space, and does blocking
 * I/O on a backup file. The first Open reserves dbMaxImageSize bytes of inaccessible address
 * space. Each later Open maps the new section into the spare slot of sections at the start of that
 * range, closes the old section, and hands any tail past the new size back to the reservation, so
 * base always equals range. Close releases both slots, the reservation and the backup descriptor.
 * Read and Write loop over partial transfers and retry on EINTR.
 */
#include "MemDB/dbPagedFile.h"

#include "MemDB/dbImage.h"
#include "MemDB/dbOs.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

int dbPagedFile::Open(const char* name, bool readOnlyView, size_t sectionSize, dbKernelScope scope,
                      dbOpenDisposition disposition)
{
    // A section larger than the reservation could not be mapped at range.
    if (sectionSize > dbMaxImageSize) {
        Close();
        return EINVAL;
    }
    if (range == nullptr) {
        Close();
        // PROT_NONE with MAP_NORESERVE claims addresses without committing memory; every section
        // is later mapped over the start of this range.
        void* p = mmap(nullptr, dbMaxImageSize, PROT_NONE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED)
            return errno;
        range = static_cast<char*>(p);
    }
    dbSharedMemory& next = sections[1 - current];
    // With the current section open at the same protection, passing it lets a process-local
    // continuation map only the pages past it, so threads reading the shared pages never see them
    // remapped.
    const bool alike = sections[current].IsOpen() && readOnlyView == readOnly;
    const dbSharedMemory* mapped = alike ? &sections[current] : nullptr;
    int error = next.Open(name, sectionSize, scope, readOnlyView, disposition, range, mapped);
    if (error != 0) {
        // Threads may be reading the section mapped before: it stays.
        if (!sections[current].IsOpen())
            Close();
        return error;
    }
    // The new view covers the old one; what it does not cover goes back to
    // the reservation.
    size_t previous = sections[current].Size();
    // The old section was mapped into our own range, so closing it leaves its pages mapped; the
    // new view already covers them.
    sections[current].Close();
    // For example, shrinking from 64 MiB to 16 MiB returns the 48 MiB starting at range + 16 MiB
    // to the inaccessible reservation.
    if (previous > sectionSize)
        mmap(range + sectionSize, previous - sectionSize, PROT_NONE,
             MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0);
    // The next Open opens into the slot just freed.
    current = 1 - current;
    base = range;
    size = sectionSize;
    readOnly = readOnlyView;
    return 0;
}

int dbPagedFile::CreateForBackup(const char* path, bool unbuffered)
{
    Close();
    int flags = O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC;
    fd = open(path, flags, 0644);
    if (fd < 0)
        return errno;
    // Hints for a file written once from start to end; DONTNEED asks the kernel to drop cached
    // pages.
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    if (unbuffered)
        posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    return 0;
}

int dbPagedFile::Close()
{
    sections[0].Close();
    sections[1].Close();
    if (range != nullptr)
        munmap(range, dbMaxImageSize);
    range = nullptr;
    base = nullptr;
    size = 0;
    int error = 0;
    if (fd >= 0) {
        // A file system may refuse delayed writes only now.
        if (close(fd) != 0)
            error = errno;
        fd = -1;
    }
    return error;
}

int dbPagedFile::Write(const void* data, size_t length, size_t* written)
{
    size_t done = 0;
    const char* p = static_cast<const char*>(data);
    // A short write only advances done; on an error, *written reports the bytes already written.
    while (done < length) {
        ssize_t n = write(fd, p + done, length - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *written = done;
            return errno;
        }
        done += static_cast<size_t>(n);
    }
    *written = done;
    return 0;
}

bool dbPagedFile::WriteAll(const void* data, size_t length)
{
    size_t written;
    // True only when every byte was written.
    return Write(data, length, &written) == 0 && written == length;
}

int dbPagedFile::WriteAt(const void* data, size_t length, long position)
{
    size_t written = 0;
    // A failed seek skips the write, and either failure is traced with its position and size.
    int error = lseek(fd, position, SEEK_SET) < 0 ? errno : Write(data, length, &written);
    if (error != 0)
        dbTrace("Failed to save page to the disk, position=%ld, size=%ld, error=%d\n", position,
                static_cast<long>(length), error);
    return error;
}

int dbPagedFile::Read(void* data, size_t length, size_t* read)
{
    // Reads in 16 MiB pieces; a zero-byte read (end of file) stops early and still returns 0, so
    // the caller compares *read with length.
    const size_t piece = 16777216;
    char* p = static_cast<char*>(data);
    size_t done = 0;
    while (done < length) {
        size_t want = length - done < piece ? length - done : piece;
        ssize_t n = ::read(fd, p + done, want);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *read = done;
            return errno;
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    *read = done;
    return 0;
}
