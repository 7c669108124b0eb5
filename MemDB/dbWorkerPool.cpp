// Workers are made on demand and kept: Join puts one back on the idle list.
// The pool's end stops and joins only idle workers, so every worker started
// must be joined before the pool goes.
#include "MemDB/dbWorkerPool.h"

#include "Platform/ProcessHooks.h"

void* dbWorker::Run(void* self)
{
    AfxThreadStarted();
    dbWorker* worker = static_cast<dbWorker*>(self);
    dbSectionLock& lock = worker->pool->lock;
    lock.Enter();
    for (;;) {
        lock.Leave();
        // Parks with the lock released until Start or the pool's end releases startSem.
        worker->startSem.Wait();
        lock.Enter();
        // running is read under the lock, which the pool's end holds while clearing it.
        if (!worker->running)
            break;
        worker->function(worker->arg);
        worker->doneSem.Release();
    }
    lock.Leave();
    // This last release is what the pool's end waits for before joining the thread.
    worker->doneSem.Release();
    return nullptr;
}

dbWorker* dbWorkerPool::Start(void (*function)(void*), void* arg)
{
    dbCriticalSection cs(lock);
    // An idle worker is reused; a thread is made only when the list is empty.
    dbWorker* worker = idle;
    if (worker != nullptr) {
        idle = worker->next;
    } else {
        worker = new dbWorker;
        worker->pool = this;
        worker->running = true;
        if (worker->startSem.Open(nullptr, dbKernelSync::Semaphore, 0, 1000000, dbProcessLocal) != 0
            || worker->doneSem.Open(nullptr, dbKernelSync::Semaphore, 0, 1000000, dbProcessLocal) != 0
            || pthread_create(&worker->thread, nullptr, dbWorker::Run, worker) != 0) {
            delete worker;
            return nullptr;
        }
    }
    worker->next = nullptr;
    worker->function = function;
    worker->arg = arg;
    // Wakes the worker parked on startSem; function and arg are set first, under the lock.
    worker->startSem.Release();
    return worker;
}

void dbWorkerPool::Join(dbWorker* worker)
{
    // Blocks until the worker's function has returned, then lists it idle for a later Start.
    worker->doneSem.Wait();
    dbCriticalSection cs(lock);
    worker->next = idle;
    idle = worker;
}

dbWorkerPool::~dbWorkerPool()
{
    lock.Enter();
    while (idle != nullptr) {
        dbWorker* worker = idle;
        idle = worker->next;
        worker->running = false;
        worker->startSem.Release();
        // The lock is left across the wait because the worker must enter it to see running cleared
        // and exit.
        lock.Leave();
        worker->doneSem.Wait();
        pthread_join(worker->thread, nullptr);
        lock.Enter();
        delete worker;
    }
    lock.Leave();
}
