#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Norvane::WrapperLib {

// Blocks of one size carved from chunks of resident pages (see ResidentPages), for objects made by
// the thousand at once and freed one by one: an instrument's host parameters. A chunk whose last
// block is freed is kept for reuse, up to a few, so that the next instance of a process finds its
// memory already faulted in, as it would from the heap.
// Thread note: any thread but the audio thread allocates and frees; one lock guards the chunks.
class FixedSizePool
{
public:
    struct Options
    {
        std::size_t mBlockSize = 0;
        std::size_t mChunkBytes = 1 << 20;
        std::size_t mSpareChunks = 8;
    };

    explicit FixedSizePool(const Options& options);
    ~FixedSizePool();
    FixedSizePool(const FixedSizePool&) = delete;
    FixedSizePool& operator=(const FixedSizePool&) = delete;

    std::size_t GetBlockSize() const { return mBlockSize; }
    // Throws std::bad_alloc when no chunk can be mapped.
    void* Allocate();
    // A block of this pool that is handed out. Anything else (a foreign address, one inside a
    // block, a block freed already) is ignored and logged: the counts and the free list stay intact.
    void Free(void* block) noexcept;

    // What the chunks hold, for tests.
    std::size_t GetChunkCount() const;
    std::size_t GetLiveBlockCount() const;

private:
    struct FreeBlock
    {
        FreeBlock* mNext;
    };
    struct Chunk
    {
        std::byte* mBegin = nullptr;
        std::size_t mBumped = 0; // blocks handed out from the untouched end so far
        std::size_t mLive = 0;
        FreeBlock* mFree = nullptr;
        std::vector<std::uint64_t> mHandedOut; // one bit per block
    };
    enum class FreeOutcome
    {
        Freed,
        Foreign,
        NotHandedOut,
    };

    Chunk* FindChunk(const void* block);
    void* TakeFrom(Chunk& chunk);
    FreeOutcome FreeLocked(void* block);
    static bool TestAndFlip(Chunk& chunk, std::size_t index, bool handedOut);

    const std::size_t mBlockSize;
    const std::size_t mChunkBytes;
    const std::size_t mBlocksPerChunk;
    const std::size_t mSpareChunks;
    mutable std::mutex mMutex;
    std::vector<Chunk> mChunks;
};

} // namespace Norvane::WrapperLib
