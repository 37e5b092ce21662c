#include "Memory/FixedSizePool.h"

#include "Memory/ResidentPages.h"

#include <algorithm>
#include <new>

namespace Norvane::WrapperLib {

namespace {

std::size_t AlignedBlockSize(std::size_t size)
{
    constexpr std::size_t kAlign = alignof(std::max_align_t);
    return (std::max(size, sizeof(void*)) + kAlign - 1) / kAlign * kAlign;
}

} // namespace

FixedSizePool::FixedSizePool(const Options& options)
    : mBlockSize(AlignedBlockSize(options.mBlockSize))
    , mChunkBytes(ResidentPages::RoundToPages(std::max(options.mChunkBytes, AlignedBlockSize(options.mBlockSize))))
    , mBlocksPerChunk(mChunkBytes / mBlockSize)
    , mSpareChunks(options.mSpareChunks)
{
}

FixedSizePool::~FixedSizePool()
{
    for (const Chunk& chunk : mChunks)
        ResidentPages::Unmap(chunk.mBegin, mChunkBytes);
}

void* FixedSizePool::TakeFrom(Chunk& chunk)
{
    ++chunk.mLive;
    if (FreeBlock* block = chunk.mFree)
    {
        chunk.mFree = block->mNext;
        return block;
    }
    return chunk.mBegin + mBlockSize * chunk.mBumped++;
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
    chunk.mBegin = static_cast<std::byte*>(ResidentPages::Map(mChunkBytes));
    try
    {
        mChunks.push_back(chunk);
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
    const std::lock_guard lock(mMutex);
    Chunk* chunk = FindChunk(block);
    if (chunk == nullptr || chunk->mLive == 0)
        return;
    auto* freed = static_cast<FreeBlock*>(block);
    freed->mNext = chunk->mFree;
    chunk->mFree = freed;
    if (--chunk->mLive != 0)
        return;
    // An empty chunk starts afresh; beyond the spare ones it goes back to the system.
    chunk->mFree = nullptr;
    chunk->mBumped = 0;
    const auto empty = std::count_if(mChunks.begin(), mChunks.end(), [](const Chunk& c) { return c.mLive == 0; });
    if (static_cast<std::size_t>(empty) <= mSpareChunks)
        return;
    ResidentPages::Unmap(chunk->mBegin, mChunkBytes);
    mChunks.erase(mChunks.begin() + (chunk - mChunks.data()));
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
