#include "NorvaneProcessor/OutputMessageArena.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <utility>

using Norvane::WrapperLib::OutputMessageArena;

TEST(OutputMessageArena, CarvesInOrderAndRefusesLargePayloads)
{
    OutputMessageArena arena;
    std::byte* first = arena.Take(100);
    std::byte* second = arena.Take(50);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, arena.Begin());
    EXPECT_EQ(second, first + 100);
    EXPECT_EQ(arena.Take(8193), nullptr) << "above 8192 bytes a payload goes to the slot's reserve";
    EXPECT_NE(arena.Take(8192), nullptr);
}

TEST(OutputMessageArena, ReleaseOutOfOrderIsADoubleFree)
{
    OutputMessageArena arena;
    std::byte* first = arena.Take(10);
    std::byte* second = arena.Take(10);
    try
    {
        arena.Release(second, 10);
        FAIL() << "expected a logic error";
    }
    catch (const std::logic_error& error)
    {
        EXPECT_STREQ(error.what(), "double free");
    }
    arena.Release(first, 10);
    arena.Release(second, 10);
    EXPECT_THROW(arena.Release(second, 10), std::logic_error);
}

TEST(OutputMessageArena, WrapsOnlyWhenTheStartIsFree)
{
    OutputMessageArena arena;
    std::deque<std::pair<std::byte*, std::uint64_t>> live;
    // Fill past the main block: the spare bytes take the overhang of the last payload.
    while (true)
    {
        std::byte* payload = arena.Take(5000);
        if (payload == nullptr)
            break;
        live.emplace_back(payload, 5000);
        ASSERT_LE(payload + 5000, arena.Begin() + OutputMessageArena::kMainSize + OutputMessageArena::kSpareSize);
    }
    ASSERT_EQ(live.size(), 7u) << "starts at 0, 5000, ..., 30000; the next would start above 32768";

    // Freeing the first one makes room for one payload at the start, but no larger than it.
    arena.Release(live.front().first, live.front().second);
    live.pop_front();
    EXPECT_EQ(arena.Take(5000), nullptr) << "a payload must end before the oldest one in use";
    std::byte* wrapped = arena.Take(4000);
    ASSERT_EQ(wrapped, arena.Begin());
    live.emplace_back(wrapped, 4000);

    // Releasing in order walks through the wrap.
    for (const auto& [payload, size] : live)
        arena.Release(payload, size);
    EXPECT_EQ(arena.ExpectedPayload(), arena.Begin() + 4000);
}

// What the slot's reserve is sized by: a payload up to the largest always fits while the bytes in
// use leave the main block room for one more, whatever the sizes before it and wherever it wrapped.
TEST(OutputMessageArena, APayloadAlwaysFitsWhileTheBytesInUseLeaveOneLargest)
{
    const OutputMessageArena::Sizes sizes{1000, 100};
    OutputMessageArena arena(sizes);
    std::deque<std::pair<std::byte*, std::uint64_t>> live;
    std::uint64_t inUse = 0;
    std::uint32_t seed = 83;
    const auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    for (int step = 0; step < 20000; ++step)
    {
        // Given back in order, down to what leaves one largest payload, and now and then further.
        while (!live.empty() && (inUse > sizes.mMain - sizes.mMaxPayload || next(4) == 0))
        {
            arena.Release(live.front().first, live.front().second);
            inUse -= live.front().second;
            live.pop_front();
        }
        const std::uint64_t size = next(std::uint32_t(sizes.mMaxPayload) + 1);
        std::byte* payload = arena.Take(size);
        ASSERT_NE(payload, nullptr) << "step " << step << ", " << inUse << " bytes in use, " << size << " asked";
        ASSERT_LE(payload + size, arena.Begin() + sizes.mMain + sizes.mMaxPayload);
        for (const auto& [other, otherSize] : live)
            ASSERT_TRUE(payload + size <= other || other + otherSize <= payload || size == 0 || otherSize == 0)
                << "step " << step << ": overlaps a payload in use";
        live.emplace_back(payload, size);
        inUse += size;
    }
}
