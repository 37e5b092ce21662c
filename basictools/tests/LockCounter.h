#pragma once

#include <cstddef>

namespace TestSupport {

// Counts the mutex locks (blocking or not) the calling thread takes while an instance is alive.
// pthread_mutex_lock and pthread_mutex_trylock are replaced in this test binary, so a lock taken
// inside a library call (std::mutex, a loaded module's) is seen as well. Under a sanitizer, which
// owns those functions, nothing is counted and Available() says so.
class LockCounter
{
public:
    LockCounter();
    ~LockCounter();
    LockCounter(const LockCounter&) = delete;
    LockCounter& operator=(const LockCounter&) = delete;

    // Locks on this thread since construction.
    std::size_t Count() const;
    static bool Available();

private:
    std::size_t mStart;
};

} // namespace TestSupport
