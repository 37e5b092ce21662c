#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Norvane::WrapperLib {

// A fixed-capacity ring between exactly one producer thread and one consumer thread, without
// locks: the audio thread may push or pop at any time without ever waiting. Only the producer
// moves the write count and only the consumer the read count; both only grow, so "how far has
// the other side got" is a plain comparison and a clear can name the point it clears up to.
// A push on a full ring and a pop on an empty one fail and leave the ring unchanged.
template <class T, std::size_t Capacity>
class SpscRing
{
    static_assert(Capacity > 0);

public:
    static constexpr std::size_t kCapacity = Capacity;

    SpscRing() = default;
    SpscRing(const SpscRing&) = delete;
    SpscRing& operator=(const SpscRing&) = delete;

    // Producer side.
    bool Push(const T& item)
    {
        const std::uint64_t write = mWrite.load(std::memory_order_relaxed);
        if (write - mRead.load(std::memory_order_acquire) >= Capacity)
            return false;
        mItems[write % Capacity] = item;
        mWrite.store(write + 1, std::memory_order_release);
        return true;
    }

    // Consumer side.
    bool Pop(T& item)
    {
        const std::uint64_t read = mRead.load(std::memory_order_relaxed);
        if (read == mWrite.load(std::memory_order_acquire))
            return false;
        item = mItems[read % Capacity];
        mRead.store(read + 1, std::memory_order_release);
        return true;
    }

    // Consumer side: the oldest item, left in the ring, or null when empty.
    const T* Front() const
    {
        const std::uint64_t read = mRead.load(std::memory_order_relaxed);
        if (read == mWrite.load(std::memory_order_acquire))
            return nullptr;
        return &mItems[read % Capacity];
    }

    // Consumer side: drops every item pushed before the producer's count reached mark.
    void DiscardUpTo(std::uint64_t mark)
    {
        const std::uint64_t read = mRead.load(std::memory_order_relaxed);
        const std::uint64_t write = mWrite.load(std::memory_order_acquire);
        const std::uint64_t target = mark < write ? mark : write;
        if (target > read)
            mRead.store(target, std::memory_order_release);
    }

    // Consumer side: drops everything pushed so far.
    void DiscardAll() { DiscardUpTo(mWrite.load(std::memory_order_acquire)); }

    // Counts as seen by either side; the other side may move on at any moment.
    std::uint64_t WriteCount() const { return mWrite.load(std::memory_order_acquire); }
    std::uint64_t ReadCount() const { return mRead.load(std::memory_order_acquire); }
    std::size_t Size() const
    {
        const std::uint64_t read = mRead.load(std::memory_order_acquire);
        return std::size_t(mWrite.load(std::memory_order_acquire) - read);
    }
    bool IsEmpty() const { return Size() == 0; }
    bool IsFull() const { return Size() >= Capacity; }

private:
    // Each count on its own cache line, so the two threads do not fight over one line.
    alignas(64) std::atomic<std::uint64_t> mWrite{0};
    alignas(64) std::atomic<std::uint64_t> mRead{0};
    alignas(64) std::array<T, Capacity> mItems{};
};

} // namespace Norvane::WrapperLib
