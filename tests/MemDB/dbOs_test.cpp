/*
 * Tests the operating-system layer beneath the engine: interning of names, bounded error text,
 * redirectable tracing, the inline buffer, named shared-memory sections and their grown
 * extensions, semaphores and events, the worker pool and the hole cache. Every test stands alone.
 * The name table is a process-wide instance, so each uses unique names to stay apart from other
 * tests' entries. Sections are opened by name, then reopened or extended by name, which makes
 * their lifetime depend on the last holder.
 */
#include "MemDB/dbHoleCache.h"
#include "MemDB/dbKernel.h"
#include "MemDB/dbNameTable.h"
#include "MemDB/dbOs.h"
#include "MemDB/dbWorkerPool.h"
#include "dbTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <thread>

TEST(dbNameTable, EqualTextsInternToOnePointer)
{
    dbNameTable& table = dbNameTable::Instance();
    std::string unique = dbtest::UniqueName("name");
    const char* a = unique.c_str();
    // Intern rewrites the pointer it is given to the table's text for that string and returns the
    // tag kept for it.
    EXPECT_EQ(table.Intern(&a, 1, false), 1);
    EXPECT_EQ(a, unique.c_str()); // not copied: the caller's text is kept

    std::string copy = unique;
    const char* b = copy.c_str();
    // The kept tag is the larger of the stored and the given one: 1 then 5 gives 5, and a later 2
    // still gives 5.
    EXPECT_EQ(table.Intern(&b, 5, true), 5); // the larger tag is kept and returned
    EXPECT_EQ(b, unique.c_str());
    const char* c = copy.c_str();
    EXPECT_EQ(table.Intern(&c, 2, true), 5);
    EXPECT_EQ(c, unique.c_str());

    // With the copy flag a new text is copied, only the first time.
    std::string other = dbtest::UniqueName("copied");
    const char* d = other.c_str();
    table.Intern(&d, 0, true);
    // A copied text is stored at a new address with the same contents; a second intern of equal
    // text returns that copy.
    EXPECT_NE(d, other.c_str());
    EXPECT_STREQ(d, other.c_str());
    const char* e = other.c_str();
    table.Intern(&e, 0, true);
    EXPECT_EQ(e, d);
}

TEST(dbOs, FormatSystemErrorIsBounded)
{
    char buffer[64];
    // A known code gives the system's own text, and an unknown one a message built from the
    // number.
    EXPECT_STREQ(FormatSystemError(ENOENT, buffer, sizeof buffer), strerror(ENOENT));
    EXPECT_STREQ(FormatSystemError(123456, buffer, sizeof buffer), "unknown error code 123456");
    char four[4] = {'x', 'x', 'x', 'x'};
    // With four bytes of room the text is cut to three characters plus the terminator.
    FormatSystemError(ENOENT, four, sizeof four);
    EXPECT_EQ(strlen(four), 3u);
}

TEST(dbOs, TraceGoesToTheOutputFunction)
{
    // Static so the lambda needs no capture and can convert to the plain function pointer the
    // trace output takes.
    static std::string captured;
    dbTraceFunction saved = dbTraceOutput;
    dbTraceOutput = [](const char* text) { captured += text; };
    dbTrace("page %d of %s\n", 3, "image");
    // While tracing is disabled nothing reaches the output, so the second line is left out of the
    // captured text.
    dbTraceEnabled = false;
    dbTrace("hidden\n");
    dbTraceEnabled = true;
    // The saved output is restored before the check, so a failure cannot leave later tests tracing
    // into this lambda.
    dbTraceOutput = saved;
    EXPECT_EQ(captured, "page 3 of image\n");
}

TEST(dbOs, InlineBufferUsesTheHeapOnlyWhenLarge)
{
    dbInlineBuffer buffer;
    // Up to 512 bytes are served from inside the object; 513 needs memory outside it.
    char* small = buffer.Get(512);
    char* large = buffer.Get(513);
    EXPECT_NE(small, large);
    EXPECT_TRUE(reinterpret_cast<char*>(&buffer) <= small
                && small < reinterpret_cast<char*>(&buffer) + sizeof buffer);
    // Writes every byte of the large block to show that all 513 are usable.
    memset(large, 1, 513);
}

TEST(dbKernel, NamedSectionIsSharedAndZeroFilled)
{
    // Both scopes must behave alike: a new section zero filled, a second opener sharing its pages,
    // and the name gone with its last holder.
    for (dbKernelScope scope : {dbProcessLocal, dbSystemWide}) {
        std::string name = dbtest::UniqueName("section");
        dbSharedMemory a, b, c;
        ASSERT_EQ(a.Open(name.c_str(), 8192, scope, false), 0);
        EXPECT_TRUE(a.WasCreated());
        EXPECT_EQ(a.Base()[100], 0);
        a.Base()[100] = 42;
        ASSERT_EQ(b.Open(name.c_str(), 8192, scope, true), 0);
        EXPECT_FALSE(b.WasCreated());
        EXPECT_EQ(b.Base()[100], 42);
        // Reopening an existing name with a different size is refused rather than resized.
        EXPECT_EQ(c.Open(name.c_str(), 4096, scope, false), EBADFD);
        EXPECT_EQ(dbSharedMemory::ExistingSize(name.c_str(), scope), 8192u);
        a.Close();
        b.Close();
        // Gone with its last holder.
        EXPECT_EQ(dbSharedMemory::ExistingSize(name.c_str(), scope), 0u);
        EXPECT_EQ(c.Open(name.c_str(), 4096, scope, false, dbOpenExisting), ENOENT);
    }
    dbSharedMemory bad;
    // A name with a slash or an empty name is rejected before anything is created.
    EXPECT_EQ(bad.Open("a/b", 4096, dbProcessLocal, false), EINVAL);
    EXPECT_EQ(bad.Open("", 4096, dbSystemWide, false), EINVAL);
}

// A grown section continues the pages of the one it grows: a write through
// either reads through the other, each name keeps its own size, and the
// pages outlive the first name while the second is held.
TEST(dbKernel, AnExtendedSectionSharesThePagesItGrows)
{
    const std::string name = dbtest::UniqueName("grow"), grownName = name + "+";
    dbSharedMemory small, grown, reopened, taken, wide;
    ASSERT_EQ(small.Open(name.c_str(), 8192, dbProcessLocal, false), 0);
    small.Base()[100] = 42;
    // The extension takes a new name and a larger size, and its first 8192 bytes are the same
    // pages as the small section.
    ASSERT_EQ(grown.OpenExtension(small, grownName.c_str(), 65536), 0);
    EXPECT_TRUE(grown.WasCreated());
    EXPECT_EQ(grown.Size(), 65536u);
    EXPECT_EQ(grown.Base()[100], 42);
    EXPECT_EQ(grown.Base()[65535], 0);
    grown.Base()[200] = 7;
    EXPECT_EQ(small.Base()[200], 7);
    EXPECT_EQ(dbSharedMemory::ExistingSize(name.c_str(), dbProcessLocal), 8192u);
    EXPECT_EQ(dbSharedMemory::ExistingSize(grownName.c_str(), dbProcessLocal), 65536u);
    // An extension cannot take a name already in use, nor be smaller than the section it grows.
    EXPECT_EQ(taken.OpenExtension(small, grownName.c_str(), 65536), EEXIST);
    EXPECT_EQ(taken.OpenExtension(grown, (name + "-").c_str(), 4096), EINVAL);

    small.Close();
    grown.Base()[65535] = 9;
    // The grown name can be reopened by name after the small section is closed, and its pages last
    // while any holder remains.
    ASSERT_EQ(reopened.Open(grownName.c_str(), 65536, dbProcessLocal, false, dbOpenExisting), 0);
    grown.Close();
    EXPECT_EQ(reopened.Base()[100], 42);
    EXPECT_EQ(reopened.Base()[65535], 9);
    reopened.Close();
    EXPECT_EQ(dbSharedMemory::ExistingSize(grownName.c_str(), dbProcessLocal), 0u);

    ASSERT_EQ(wide.Open(name.c_str(), 8192, dbSystemWide, false), 0);
    // A system-wide section cannot be extended; the failed call leaves the object closed.
    EXPECT_EQ(taken.OpenExtension(wide, grownName.c_str(), 65536), EINVAL);
    EXPECT_FALSE(taken.IsOpen());
}

// Opened over the section it continues, a grown section maps only its new
// pages: writing the old ones again takes no page faults.
TEST(dbKernel, AnExtensionOpenedInPlaceKeepsTheMappedPages)
{
    const size_t small = 256 << 10, large = 1 << 20, page = 4096;
    const std::string name = dbtest::UniqueName("inplace"), grownName = name + "+";
    // Reserves a 1 MB range with no access so the sections can be mapped at a fixed address inside
    // it.
    void* range = mmap(nullptr, large, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(range, MAP_FAILED);
    char* at = static_cast<char*>(range);
    {
        dbSharedMemory first, grown, view;
        ASSERT_EQ(first.Open(name.c_str(), small, dbProcessLocal, false, dbCreateOrOpen, at), 0);
        // Touches each of the 64 small pages so they are faulted in before the extension is made.
        for (size_t i = 0; i < small; i += page)
            at[i] = 1;
        ASSERT_EQ(grown.OpenExtension(first, grownName.c_str(), large), 0);
        // Given the first section it continues, the view maps only the pages beyond it, keeping
        // the range's first 256 KB as they are.
        ASSERT_EQ(view.Open(grownName.c_str(), large, dbProcessLocal, false, dbOpenExisting, at, &first), 0);
        EXPECT_EQ(view.Base(), at);
        first.Close();
        rusage before{}, after{};
        getrusage(RUSAGE_THREAD, &before);
        for (size_t i = 0; i < small; i += page)
            at[i] = 2;
        getrusage(RUSAGE_THREAD, &after);
        // Rewriting the 64 old pages must take fewer than 64 / 4 = 16 minor faults on this thread.
        EXPECT_LT(after.ru_minflt - before.ru_minflt, long(small / page / 4));
        at[large - 1] = 3;
        EXPECT_EQ(grown.Base()[0], 2);
        EXPECT_EQ(grown.Base()[large - 1], 3);
    }
    munmap(range, large);
}

TEST(dbKernel, SemaphoreAndEvents)
{
    std::string name = dbtest::UniqueName("sem");
    dbKernelSync sem, same;
    ASSERT_EQ(sem.Open(name.c_str(), dbKernelSync::Semaphore, 2, 3, dbSystemWide), 0);
    // The second opener joins the existing semaphore, so its initial count of 0 is ignored and the
    // count of 2 stands.
    ASSERT_EQ(same.Open(name.c_str(), dbKernelSync::Semaphore, 0, 3, dbSystemWide), 0);
    EXPECT_TRUE(same.Wait(0));
    EXPECT_TRUE(sem.Wait(0));
    // Both units are taken, so a third wait times out after 20 ms.
    EXPECT_FALSE(sem.Wait(20));
    same.Release(10); // never beyond the maximum
    EXPECT_EQ(sem.Count(), 3);

    dbKernelSync manual, automatic;
    ASSERT_EQ(manual.Open(nullptr, dbKernelSync::ManualEvent, 0, 1, dbProcessLocal), 0);
    ASSERT_EQ(automatic.Open(nullptr, dbKernelSync::AutoEvent, 0, 1, dbProcessLocal), 0);
    manual.Release();
    automatic.Release();
    // A manual event stays signaled through any number of waits until Reset, while an automatic
    // one lets a single wait through per release.
    EXPECT_TRUE(manual.Wait(0));
    EXPECT_TRUE(manual.Wait(0));
    EXPECT_TRUE(automatic.Wait(0));
    EXPECT_FALSE(automatic.Wait(0));
    manual.Reset();
    EXPECT_FALSE(manual.Wait(0));

    std::thread signaller([&automatic] { automatic.Release(); });
    // The long timeout gives the other thread time to release the event even on a slow machine.
    EXPECT_TRUE(automatic.Wait(5000));
    signaller.join();
}

namespace {

// Atomic because the work runs on the pool's threads while the test thread reads the total.
std::atomic<int> workDone{0};

void Work(void* arg)
{
    workDone += *static_cast<int*>(arg);
}

} // namespace

TEST(dbWorkerPool, WorkersRunAndAreReused)
{
    dbWorkerPool pool;
    int one = 1, ten = 10;
    dbWorker* first = pool.Start(Work, &one);
    ASSERT_NE(first, nullptr);
    // Joining returns the worker to the idle set, so the next start reuses it.
    pool.Join(first);
    dbWorker* again = pool.Start(Work, &ten);
    EXPECT_EQ(again, first); // the idle worker is taken
    // The reused worker is still busy, so this start needs a second one.
    dbWorker* second = pool.Start(Work, &one);
    EXPECT_NE(second, first);
    pool.Join(again);
    pool.Join(second);
    // The three jobs add 1 + 10 + 1 = 12.
    EXPECT_EQ(workDone.load(), 12);
}

TEST(dbHoleCache, InertUntilConfigured)
{
    dbHoleCache cache;
    // Before Configure nothing is covered, puts are dropped and gets return 0.
    EXPECT_FALSE(cache.Covers(64));
    cache.Put(4096, 64);
    EXPECT_EQ(cache.Get(64), 0u);

    // With this configuration a 64-byte size is covered but 256 is not, and there is room for two
    // holes.
    cache.Configure(32, 256, 32, 2);
    EXPECT_TRUE(cache.Covers(64));
    EXPECT_FALSE(cache.Covers(256));
    cache.Put(8192, 100);
    cache.Put(16384, 40);
    cache.Put(32768, 40); // no node left
    EXPECT_EQ(cache.Get(90), 8192u);  // a hole of at least the size asked for
    // The second ask for 90 finds only a 40-byte hole, which is too small, and counts as a miss.
    EXPECT_EQ(cache.Get(90), 0u);
    EXPECT_EQ(cache.Get(32), 16384u); // buckets promise their lower bound
    EXPECT_EQ(cache.Hits(), 2u);
    EXPECT_EQ(cache.Misses(), 1u);
    cache.Put(65536, 40);
    // Reset empties the cache, so the hole just put is not returned.
    cache.Reset();
    EXPECT_EQ(cache.Get(32), 0u);
}
