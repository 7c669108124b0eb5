// Alternate signal stacks: a handler for a stack overflow can run only on
// a stack of its own. The installing thread gets the static emergency
// stack; every other thread a mapped one, released when the thread ends.
// Threads get theirs as they start, whoever starts them: this file defines
// pthread_create, and the executable's definition comes first for every
// caller, the C++ library's std::thread and other shared libraries
// included. It passes the call on to the next definition (the C library's,
// or a sanitizer's).
#include "CrashReport/CrashState.h"

#include <atomic>
#include <csignal>
#include <dlfcn.h>
#include <new>
#include <pthread.h>
#include <sys/mman.h>

namespace {

constexpr size_t StackSize = 128 * 1024;

alignas(16) char theEmergencyStack[StackSize];

struct ThreadStack {
    void* memory = nullptr;
    ~ThreadStack()
    {
        if (!memory)
            return;
        stack_t off = {};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        munmap(memory, StackSize);
    }
};

thread_local ThreadStack theThreadStack;
std::atomic<bool> theEmergencyStackTaken{ false };
std::atomic<bool> theEveryThread{ false };

struct ThreadStart {
    void* (*start)(void*);
    void* arg;
};

void* StartWithSignalStack(void* data)
{
    const ThreadStart s = *static_cast<ThreadStart*>(data);
    delete static_cast<ThreadStart*>(data);
    EnsureThreadSignalStack();
    return s.start(s.arg);
}

using CreateThread = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

} // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg) noexcept
{
    static const CreateThread next = reinterpret_cast<CreateThread>(dlsym(RTLD_NEXT, "pthread_create"));
    ThreadStart* s = theEveryThread.load() ? new (std::nothrow) ThreadStart{ start, arg } : nullptr;
    if (!s)
        return next(thread, attr, start, arg);
    const int result = next(thread, attr, StartWithSignalStack, s);
    if (result != 0)
        delete s;
    return result;
}

void GiveEveryThreadASignalStack(bool on) { theEveryThread.store(on); }

void EnsureThreadSignalStack()
{
    stack_t current = {};
    if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE))
        return;
    stack_t stack = {};
    if (!theEmergencyStackTaken.exchange(true)) {
        stack.ss_sp = theEmergencyStack;
    } else {
        void* memory = mmap(nullptr, StackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            return;
        theThreadStack.memory = memory;
        stack.ss_sp = memory;
    }
    stack.ss_size = StackSize;
    sigaltstack(&stack, nullptr);
}
