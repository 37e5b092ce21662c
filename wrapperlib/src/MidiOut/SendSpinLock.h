#pragma once

#include <atomic>
#include <thread>

namespace Norvane::WrapperLib {

// Held for exactly one message at a time by the message thread and the output thread, so the
// two never interleave on a port; the waiter yields between attempts. Any thread.
class SendSpinLock
{
public:
    void lock()
    {
        while (mHeld.exchange(true, std::memory_order_acquire))
            std::this_thread::yield();
    }
    void unlock() { mHeld.store(false, std::memory_order_release); }

private:
    std::atomic<bool> mHeld{false};
};

} // namespace Norvane::WrapperLib
