#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>

namespace Norvane::WrapperLib {

// Hands a value built on the message thread to readers on other threads (the audio threads among
// them) without ever making a reader wait: two copies, each with a count of its readers. A reader
// announces itself on the current copy and checks that it is still current; a writer fills the
// other copy only once its readers are gone, then makes it current. Readers never lock, allocate
// or block; the writer may wait for readers of the old copy, which hold it for one evaluation.
template <class T>
class SnapshotExchange
{
public:
    class Reader
    {
    public:
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;
        ~Reader() { mOwner.mReaders[mSlot].fetch_sub(1, std::memory_order_seq_cst); }
        const T& operator*() const { return mOwner.mSlots[mSlot]; }
        const T* operator->() const { return &mOwner.mSlots[mSlot]; }

    private:
        friend class SnapshotExchange;
        Reader(const SnapshotExchange& owner, int slot) : mOwner(owner), mSlot(slot) {}
        const SnapshotExchange& mOwner;
        int mSlot;
    };

    // Any thread; never waits.
    Reader Acquire() const noexcept
    {
        for (;;)
        {
            const int slot = mCurrent.load(std::memory_order_seq_cst);
            mReaders[slot].fetch_add(1, std::memory_order_seq_cst);
            if (mCurrent.load(std::memory_order_seq_cst) == slot)
                return Reader(*this, slot);
            // A writer switched copies between the two loads: this copy may be refilled now.
            mReaders[slot].fetch_sub(1, std::memory_order_seq_cst);
        }
    }

    // Writers (the message thread, and tests) are serialised among themselves.
    void Publish(T value)
    {
        std::lock_guard lock(mWriterMutex);
        const int next = 1 - mCurrent.load(std::memory_order_seq_cst);
        while (mReaders[next].load(std::memory_order_seq_cst) != 0)
            std::this_thread::yield();
        mSlots[next] = std::move(value);
        mCurrent.store(next, std::memory_order_seq_cst);
    }

private:
    std::array<T, 2> mSlots{};
    mutable std::array<std::atomic<std::int32_t>, 2> mReaders{};
    std::atomic<int> mCurrent{0};
    std::mutex mWriterMutex;
};

} // namespace Norvane::WrapperLib
