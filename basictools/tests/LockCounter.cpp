#include "LockCounter.h"

#include <dlfcn.h>
#include <pthread.h>

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define TARSEL_COUNT_LOCKS 0
#else
#define TARSEL_COUNT_LOCKS 1
#endif

namespace {

// A plain thread-local integer: touching it never locks or allocates.
thread_local std::size_t tLocks = 0;

} // namespace

#if TARSEL_COUNT_LOCKS
namespace {

using MutexCall = int (*)(pthread_mutex_t*);

// glibc's own functions, looked up past this binary's replacements.
MutexCall Next(const char* name)
{
    return reinterpret_cast<MutexCall>(dlvsym(RTLD_NEXT, name, "GLIBC_2.2.5"));
}

MutexCall sLock = nullptr;
MutexCall sTryLock = nullptr;

// Looked up before main, while one thread runs.
[[gnu::constructor(101)]] void FindMutexCalls()
{
    sLock = Next("pthread_mutex_lock");
    sTryLock = Next("pthread_mutex_trylock");
}

} // namespace

extern "C" {

int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    ++tLocks;
    if (sLock == nullptr)
        FindMutexCalls();
    return sLock(mutex);
}

int pthread_mutex_trylock(pthread_mutex_t* mutex)
{
    ++tLocks;
    if (sTryLock == nullptr)
        FindMutexCalls();
    return sTryLock(mutex);
}
}
#endif

namespace TestSupport {

LockCounter::LockCounter() : mStart(tLocks) {}

LockCounter::~LockCounter() = default;

std::size_t LockCounter::Count() const { return tLocks - mStart; }

bool LockCounter::Available() { return TARSEL_COUNT_LOCKS != 0; }

} // namespace TestSupport
