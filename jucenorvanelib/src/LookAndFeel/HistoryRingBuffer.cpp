/*
 * Hands floats from one pushing thread to one popping thread through a fixed ring that can be
 * exchanged for one of another size. The one-byte lock guards the queue pointer, and the indices
 * inside the ring order the values. Push and Pop try the same lock, so either can also fail
 * because the other holds it at that moment.
 */
#include "LookAndFeel/HistoryRingBuffer.h"

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace Norvane::JuceNorvaneLib::LookAndFeel {

// One slot more than values, so that full and empty differ; the two indices on cache lines of
// their own, since each is written by a different thread.
class HistoryRingBuffer::Queue
{
public:
    // Capacity 0 leaves one slot, where the next write index always equals the read index: each
    // Push and each Pop fails.
    explicit Queue(std::size_t capacity) : mSlots(capacity + 1) {}

    std::size_t Capacity() const { return mSlots.size() - 1; }

    bool Push(float value)
    {
        const std::size_t write = mWrite.load(std::memory_order_relaxed);
        const std::size_t next = (write + 1) % mSlots.size();
        if (next == mRead.load(std::memory_order_acquire))
            return false;
        mSlots[write] = value;
        // The release store comes after the slot is written, so a Pop that sees the new index also
        // sees the value.
        mWrite.store(next, std::memory_order_release);
        return true;
    }

    bool Pop(float& value)
    {
        const std::size_t read = mRead.load(std::memory_order_relaxed);
        if (read == mWrite.load(std::memory_order_acquire))
            return false;
        value = mSlots[read];
        mRead.store((read + 1) % mSlots.size(), std::memory_order_release);
        return true;
    }

private:
    std::vector<float> mSlots;
    alignas(64) std::atomic<std::size_t> mWrite{0};
    alignas(64) std::atomic<std::size_t> mRead{0};
};

HistoryRingBuffer::HistoryRingBuffer() : mQueue(std::make_unique<Queue>(0)) {}

HistoryRingBuffer::~HistoryRingBuffer() = default;

bool HistoryRingBuffer::TryLock()
{
    return mLock.exchange(1, std::memory_order_acquire) == 0;
}

void HistoryRingBuffer::SetRate(float rate)
{
    if (std::isnan(rate) || std::isnan(mRate) || rate == mRate)
        return;
    mRate = rate;
    // Built before the lock is taken, which is then held for the swap alone. A rate of 48 gives
    // 9.6, so 9 values in 10 slots.
    auto fresh = std::make_unique<Queue>(rate > 0.0f ? static_cast<std::size_t>(rate * 0.2f) : 0);
    while (!TryLock())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    mQueue.swap(fresh);
    Unlock();
    // fresh now holds the old queue: its values go with it.
}

std::size_t HistoryRingBuffer::GetCapacity() const
{
    return mQueue->Capacity();
}

bool HistoryRingBuffer::Push(float value)
{
    if (!TryLock())
        return false;
    const bool pushed = mQueue->Push(value);
    Unlock();
    return pushed;
}

bool HistoryRingBuffer::Pop(float& value)
{
    if (!TryLock())
        return false;
    const bool popped = mQueue->Pop(value);
    Unlock();
    return popped;
}

} // namespace Norvane::JuceNorvaneLib::LookAndFeel
