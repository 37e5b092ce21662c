#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Norvane::JuceNorvaneLib::LookAndFeel {

// The values of one feedback stream on their way from the engine to the interface: a queue for
// 0.2 s of values at the stream's rate, replaced when the rate changes.
//
// The controller's engine streams do not use it: they are FeedbackStream queues (audio blocks,
// with the sound watch that wakes the displays), made again for 0.2 s at the new rate by the
// framework's engine-stream binder when processing is set up at a rate, the old queue released
// off the audio thread. Replacing a queue whole leaves the audio thread no lock to try.
//
// Threads: one producer (the audio thread) pushes, one consumer (the interface) pops, and the
// controller's thread sets the rate. Push and Pop never wait: while the queue is being replaced
// they fail (a value is dropped or not yet seen), so the audio thread never blocks; SetRate waits
// for them, 1 ms at a time.
class HistoryRingBuffer
{
public:
    HistoryRingBuffer();
    ~HistoryRingBuffer();
    HistoryRingBuffer(const HistoryRingBuffer&) = delete;
    HistoryRingBuffer& operator=(const HistoryRingBuffer&) = delete;

    // Sizes the queue for rate × 0.2 values (truncated; 0 gives an empty queue). The same rate, or
    // a rate that is not a number, changes nothing; the values still queued are discarded.
    void SetRate(float rate);
    float GetRate() const { return mRate; }
    // How many values the queue holds at most.
    std::size_t GetCapacity() const;

    bool Push(float value);
    bool Pop(float& value);

private:
    class Queue;

    // True when the lock was free and is now held.
    bool TryLock();
    void Unlock() { mLock.store(0, std::memory_order_release); }

    std::atomic<std::uint8_t> mLock{0};
    std::unique_ptr<Queue> mQueue;
    float mRate = 0.0f;
};

} // namespace Norvane::JuceNorvaneLib::LookAndFeel
