// The pool behind the host parameter objects and the resident buffers of the process data.

#include "Memory/FixedSizePool.h"
#include "Memory/ResidentAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <vector>

using namespace Norvane::WrapperLib;

namespace {

constexpr std::size_t kBlock = 1040;
constexpr std::size_t kChunkBytes = 64 * 1024;

FixedSizePool::Options SmallChunks(std::size_t spare)
{
    return FixedSizePool::Options{.mBlockSize = kBlock, .mChunkBytes = kChunkBytes, .mSpareChunks = spare};
}

// Every block filled with its own byte: an overlap or a block handed out twice shows as a changed
// byte in another block.
void Fill(const std::vector<void*>& blocks)
{
    for (std::size_t i = 0; i < blocks.size(); ++i)
        std::memset(blocks[i], static_cast<int>(i % 251), kBlock);
}

bool StillFilled(const std::vector<void*>& blocks)
{
    for (std::size_t i = 0; i < blocks.size(); ++i)
    {
        const auto* bytes = static_cast<const unsigned char*>(blocks[i]);
        if (std::any_of(bytes, bytes + kBlock, [&](unsigned char b) { return b != i % 251; }))
            return false;
    }
    return true;
}

} // namespace

TEST(FixedSizePoolTest, BlocksAreAlignedApartAndSpanSeveralChunks)
{
    FixedSizePool pool(SmallChunks(2));
    std::vector<void*> blocks;
    for (int i = 0; i < 300; ++i)
        blocks.push_back(pool.Allocate());
    for (void* block : blocks)
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), blocks.size());
    Fill(blocks);
    EXPECT_TRUE(StillFilled(blocks));
    EXPECT_GE(pool.GetChunkCount(), 300 * kBlock / kChunkBytes);
    EXPECT_EQ(pool.GetLiveBlockCount(), 300u);
}

// Freed in any order and made again, the blocks never overlap the live ones; emptied, the pool
// keeps only its spare chunks.
TEST(FixedSizePoolTest, FreedBlocksAreReusedAndEmptyChunksBeyondTheSpareOnesGoBack)
{
    FixedSizePool pool(SmallChunks(1));
    std::vector<void*> blocks;
    for (int i = 0; i < 400; ++i)
        blocks.push_back(pool.Allocate());
    const std::size_t chunks = pool.GetChunkCount();
    ASSERT_GT(chunks, 2u);

    std::mt19937 random(7);
    std::shuffle(blocks.begin(), blocks.end(), random);
    for (std::size_t i = 0; i < 200; ++i)
        pool.Free(blocks[i]);
    blocks.erase(blocks.begin(), blocks.begin() + 200);
    for (int i = 0; i < 200; ++i)
        blocks.push_back(pool.Allocate());
    EXPECT_EQ(pool.GetChunkCount(), chunks) << "the freed blocks were not reused";
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), blocks.size());
    Fill(blocks);
    EXPECT_TRUE(StillFilled(blocks));

    for (void* block : blocks)
        pool.Free(block);
    EXPECT_EQ(pool.GetLiveBlockCount(), 0u);
    EXPECT_EQ(pool.GetChunkCount(), 1u);
    // The spare chunk serves again from its start.
    std::vector<void*> again;
    for (std::size_t i = 0; i < kChunkBytes / kBlock; ++i)
        again.push_back(pool.Allocate());
    EXPECT_EQ(pool.GetChunkCount(), 1u);
    Fill(again);
    EXPECT_TRUE(StillFilled(again));
    for (void* block : again)
        pool.Free(block);
}

TEST(FixedSizePoolTest, ForeignAndRepeatedFreesLeaveTheCountsAlone)
{
    FixedSizePool pool(SmallChunks(1));
    void* kept = pool.Allocate();
    void* freed = pool.Allocate();
    pool.Free(freed);
    int outside = 0;
    pool.Free(&outside);
    pool.Free(nullptr);
    EXPECT_EQ(pool.GetLiveBlockCount(), 1u);
    pool.Free(kept);
    EXPECT_EQ(pool.GetLiveBlockCount(), 0u);
    pool.Free(kept);
    EXPECT_EQ(pool.GetLiveBlockCount(), 0u);
}

// A bad free with other blocks of its chunk alive: each is ignored, so the count stays and the
// blocks made afterwards overlap neither each other nor the live ones.
TEST(FixedSizePoolTest, BadFreesAmongLiveBlocksLeaveTheCountsAndTheFreeListIntact)
{
    struct BadFree
    {
        const char* mName;
        void* (*mPick)(const std::vector<void*>& live, void* freed);
    };
    const BadFree cases[] = {
        {"the same block again", [](const std::vector<void*>&, void* freed) { return freed; }},
        {"inside a live block",
         [](const std::vector<void*>& live, void*) -> void* { return static_cast<std::byte*>(live[1]) + 16; }},
        {"inside the freed block", [](const std::vector<void*>&, void* freed) -> void* { return static_cast<std::byte*>(freed) + 8; }},
        {"a block not handed out yet",
         [](const std::vector<void*>& live, void*) -> void* { return static_cast<std::byte*>(live.back()) + 4 * kBlock; }},
    };
    for (const BadFree& bad : cases)
    {
        FixedSizePool pool(SmallChunks(1));
        std::vector<void*> live;
        for (int i = 0; i < 6; ++i)
            live.push_back(pool.Allocate());
        void* freed = live[2];
        live.erase(live.begin() + 2);
        pool.Free(freed);
        Fill(live);

        pool.Free(bad.mPick(live, freed));
        pool.Free(bad.mPick(live, freed));
        EXPECT_EQ(pool.GetLiveBlockCount(), live.size()) << bad.mName;

        for (int i = 0; i < 4; ++i)
            live.push_back(pool.Allocate());
        EXPECT_EQ(std::set<void*>(live.begin(), live.end()).size(), live.size()) << bad.mName;
        EXPECT_EQ(pool.GetLiveBlockCount(), live.size()) << bad.mName;
        Fill(live);
        EXPECT_TRUE(StillFilled(live)) << bad.mName;

        for (void* block : live)
            pool.Free(block);
        EXPECT_EQ(pool.GetLiveBlockCount(), 0u) << bad.mName;
    }
}

// Large lists come from resident pages, small ones from the heap: both start zeroed by the vector
// and keep what is written up to their whole capacity.
TEST(ResidentAllocatorTest, ListsAndObjectsStartZeroedAndHoldTheirWholeCapacity)
{
    for (const std::size_t count : {std::size_t{16}, std::size_t{100000}})
    {
        std::vector<std::uint32_t, ResidentAllocator<std::uint32_t>> list(count);
        EXPECT_TRUE(std::all_of(list.begin(), list.end(), [](std::uint32_t v) { return v == 0; })) << count;
        for (std::size_t i = 0; i < count; ++i)
            list[i] = static_cast<std::uint32_t>(i * 3);
        std::vector<std::uint32_t, ResidentAllocator<std::uint32_t>> copy = list;
        EXPECT_EQ(copy.back(), static_cast<std::uint32_t>((count - 1) * 3)) << count;
    }
    struct Large
    {
        int mFirst = 5;
        char mBytes[200000];
        int mLast;
    };
    const ResidentPtr<Large> large = MakeResident<Large>();
    EXPECT_EQ(large->mFirst, 5);
    EXPECT_EQ(large->mLast, 0);
    EXPECT_EQ(large->mBytes[199999], 0);
}
