/*
 * Hands out equal blocks from mapped chunks and takes them back, with one mutex around every
 * change. Allocation picks a chunk with room, or maps a new one, and reuses a freed block before
 * touching a fresh one. Freeing finds the chunk by address and consults a bit per block before
 * linking the block into that chunk's free list, whose links lie inside the freed blocks. The
 * chunk's live count decides both which chunk is filled next and when one is unmapped.
 */
#include "Memory/FixedSizePool.h"

#include "Memory/ResidentPages.h"

#include "CLog.h"

#include <algorithm>
#include <new>
#include <utility>

namespace Norvane::WrapperLib {

namespace {

std::size_t AlignedBlockSize(std::size_t size)
{
    // A freed block stores the list link in its own bytes, so it must hold a pointer. With an
    // alignment of 16, a size of 20 becomes 32.
    constexpr std::size_t kAlign = alignof(std::max_align_t);
    return (std::max(size, sizeof(void*)) + kAlign - 1) / kAlign * kAlign;
}

} // namespace

// Members initialise in declaration order, so both sizes are ready when the block count divides
// them. Taking the larger size guarantees at least one block per chunk.
FixedSizePool::FixedSizePool(const Options& options)
    : mBlockSize(AlignedBlockSize(options.mBlockSize))
    , mChunkBytes(ResidentPages::RoundToPages(std::max(options.mChunkBytes, AlignedBlockSize(options.mBlockSize))))
    , mBlocksPerChunk(mChunkBytes / mBlockSize)
    , mSpareChunks(options.mSpareChunks)
{
}

FixedSizePool::~FixedSizePool()
{
    // Chunks go whatever their live count: blocks still handed out become invalid, and no object
    // in them is destroyed.
    for (const Chunk& chunk : mChunks)
        ResidentPages::Unmap(chunk.mBegin, mChunkBytes);
}

// Sets the block's bit to `handedOut`; false when it already had that value.
bool FixedSizePool::TestAndFlip(Chunk& chunk, std::size_t index, bool handedOut)
{
    // Index 70 is bit 6 of word 1.
    std::uint64_t& word = chunk.mHandedOut[index / 64];
    const std::uint64_t bit = std::uint64_t{1} << (index % 64);
    if (((word & bit) != 0) == handedOut)
        return false;
    word ^= bit;
    return true;
}

void* FixedSizePool::TakeFrom(Chunk& chunk)
{
    ++chunk.mLive;
    std::byte* block = nullptr;
    if (FreeBlock* freed = chunk.mFree)
    {
        chunk.mFree = freed->mNext;
        block = reinterpret_cast<std::byte*>(freed);
    }
    else
        block = chunk.mBegin + mBlockSize * chunk.mBumped++;
    // Either path yields an address, from which the index is recovered: with 32-byte blocks,
    // offset 96 is block 3.
    TestAndFlip(chunk, static_cast<std::size_t>(block - chunk.mBegin) / mBlockSize, true);
    return block;
}

void* FixedSizePool::Allocate()
{
    const std::lock_guard lock(mMutex);
    // The fullest chunk that has room: empty chunks stay empty as long as others have room, so
    // that they can be given back.
    Chunk* best = nullptr;
    for (Chunk& chunk : mChunks)
        if (chunk.mLive < mBlocksPerChunk && (best == nullptr || chunk.mLive > best->mLive))
            best = &chunk;
    if (best != nullptr)
        return TakeFrom(*best);
    Chunk chunk;
    // Sized before the pages are mapped, so that a throw here leaves nothing to unmap. The count
    // rounds up: 100 blocks need two words.
    chunk.mHandedOut.resize((mBlocksPerChunk + 63) / 64);
    chunk.mBegin = static_cast<std::byte*>(ResidentPages::Map(mChunkBytes));
    try
    {
        mChunks.push_back(std::move(chunk));
    }
    catch (...)
    {
        ResidentPages::Unmap(chunk.mBegin, mChunkBytes);
        throw;
    }
    return TakeFrom(mChunks.back());
}

FixedSizePool::Chunk* FixedSizePool::FindChunk(const void* block)
{
    const auto* address = static_cast<const std::byte*>(block);
    for (Chunk& chunk : mChunks)
        if (address >= chunk.mBegin && address < chunk.mBegin + mChunkBytes)
            return &chunk;
    return nullptr;
}

void FixedSizePool::Free(void* block) noexcept
{
    if (block == nullptr)
        return;
    FreeOutcome outcome = FreeOutcome::Freed;
    {
        const std::lock_guard lock(mMutex);
        // Requires mMutex to be held, as it changes the chunk and may erase it from the vector.
        outcome = FreeLocked(block);
    }
    if (outcome == FreeOutcome::Freed)
        return;
    // Logged outside the lock: the logger may take its own, and may allocate.
    try
    {
        const char* what = outcome == FreeOutcome::Foreign ? "free of a foreign address "
                                                           : "free of a block not handed out (freed already?) ";
        CSingleton<CLog>::GetInstance().Log("memory", CLog::Error, "Pool of ", mBlockSize, "-byte blocks: ", what,
                                            block, " ignored");
    }
    catch (...)
    {
    }
}

FixedSizePool::FreeOutcome FixedSizePool::FreeLocked(void* block)
{
    Chunk* chunk = FindChunk(block);
    if (chunk == nullptr)
        return FreeOutcome::Foreign;
    const auto offset = static_cast<std::size_t>(static_cast<std::byte*>(block) - chunk->mBegin);
    const std::size_t index = offset / mBlockSize;
    // The second test catches the tail after the last whole block: 4096 bytes hold 85 blocks of
    // 48, and offset 4080 divides evenly but gives index 85.
    if (offset % mBlockSize != 0 || index >= mBlocksPerChunk)
        return FreeOutcome::Foreign;
    // A block freed already, or never handed out: linking it again would hand it out twice.
    if (!TestAndFlip(*chunk, index, false))
        return FreeOutcome::NotHandedOut;
    auto* freed = static_cast<FreeBlock*>(block);
    freed->mNext = chunk->mFree;
    chunk->mFree = freed;
    if (--chunk->mLive != 0)
        return FreeOutcome::Freed;
    // An empty chunk starts afresh; beyond the spare ones it goes back to the system.
    chunk->mFree = nullptr;
    chunk->mBumped = 0;
    // The count includes the chunk just emptied: with eight spares, a ninth empty chunk is
    // unmapped.
    const auto empty = std::count_if(mChunks.begin(), mChunks.end(), [](const Chunk& c) { return c.mLive == 0; });
    if (static_cast<std::size_t>(empty) <= mSpareChunks)
        return FreeOutcome::Freed;
    ResidentPages::Unmap(chunk->mBegin, mChunkBytes);
    // Erasing moves the later chunks down, so chunk must not be used afterwards.
    mChunks.erase(mChunks.begin() + (chunk - mChunks.data()));
    return FreeOutcome::Freed;
}

std::size_t FixedSizePool::GetChunkCount() const
{
    const std::lock_guard lock(mMutex);
    return mChunks.size();
}

std::size_t FixedSizePool::GetLiveBlockCount() const
{
    const std::lock_guard lock(mMutex);
    std::size_t live = 0;
    for (const Chunk& chunk : mChunks)
        live += chunk.mLive;
    return live;
}

} // namespace Norvane::WrapperLib
