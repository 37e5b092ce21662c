#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace Norvane::WrapperLib {

// Keeps the audio thread and one other thread off the same engine record at the same time.
// The audio thread only tries (and skips the record for a block when it fails); another thread
// first raises the hold byte, so the audio thread stops trying, then waits for the block in
// progress to end.
class SlotBusyFlag
{
public:
    static constexpr std::int32_t kFree = 0;
    static constexpr std::int32_t kAudio = 1;
    static constexpr std::int32_t kOther = 2;

    // Audio thread; never waits.
    bool TryAcquireForAudio()
    {
        if (mHold.load(std::memory_order_acquire) != 0)
            return false;
        std::int32_t expected = kFree;
        return mFlag.compare_exchange_strong(expected, kAudio, std::memory_order_acquire, std::memory_order_relaxed);
    }
    void ReleaseFromAudio()
    {
        std::int32_t expected = kAudio;
        mFlag.compare_exchange_strong(expected, kFree, std::memory_order_release, std::memory_order_relaxed);
    }

    // Any other thread; sleeps 1 ms between attempts while a block is in progress.
    void AcquireForOtherThread()
    {
        mHold.store(1, std::memory_order_release);
        std::int32_t expected = kFree;
        while (!mFlag.compare_exchange_weak(expected, kOther, std::memory_order_acquire, std::memory_order_relaxed))
        {
            expected = kFree;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        mHold.store(0, std::memory_order_release);
    }
    void ReleaseFromOtherThread() { mFlag.store(kFree, std::memory_order_release); }

    std::int32_t State() const { return mFlag.load(std::memory_order_acquire); }
    // True while another thread waits for the block in progress.
    bool IsHoldRaised() const { return mHold.load(std::memory_order_acquire) != 0; }

private:
    std::atomic<std::int32_t> mFlag{kFree};
    std::atomic<std::uint8_t> mHold{0};
};

// Holds a slot's flag for another thread for one scope.
class ScopedSlotHold
{
public:
    explicit ScopedSlotHold(SlotBusyFlag* flag)
        : mFlag(flag)
    {
        if (mFlag != nullptr)
            mFlag->AcquireForOtherThread();
    }
    ~ScopedSlotHold()
    {
        if (mFlag != nullptr)
            mFlag->ReleaseFromOtherThread();
    }
    ScopedSlotHold(const ScopedSlotHold&) = delete;
    ScopedSlotHold& operator=(const ScopedSlotHold&) = delete;

private:
    SlotBusyFlag* mFlag;
};

} // namespace Norvane::WrapperLib
