#include "PortBuffers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

using namespace Norvane::Processor;

namespace {

// Every history length up to past the longest fixed-size copy, for both kinds of port values, with
// the block long enough that the tail and the history do not overlap and, below that, overlapping:
// each history must hold the block's last values and nothing past the history may change.
template <typename T>
void ExpectEveryShiftMovesTheTail()
{
    for (std::int64_t history = 0; history <= 300 / static_cast<std::int64_t>(sizeof(T)) + 2; ++history)
        for (const std::int64_t block : {history + 3, history, history / 2 + 1})
        {
            const std::int64_t length = history + block;
            std::vector<T> buffer(static_cast<std::size_t>(length));
            std::iota(buffer.begin(), buffer.end(), T{1});
            const std::vector<T> before = buffer;
            PortBuffers::ShiftHistory(buffer.data(), history, block);
            for (std::int64_t i = 0; i < history; ++i)
                ASSERT_EQ(buffer[static_cast<std::size_t>(i)], before[static_cast<std::size_t>(block + i)])
                    << "history " << history << ", block " << block << ", value " << i;
            for (std::int64_t i = history; i < length; ++i)
                ASSERT_EQ(buffer[static_cast<std::size_t>(i)], before[static_cast<std::size_t>(i)])
                    << "history " << history << ", block " << block << ", value " << i;
        }
}

TEST(PortBuffersTest, ShiftingMovesTheBlocksTailInFrontOfItAtEveryHistoryLength)
{
    ExpectEveryShiftMovesTheTail<float>();
    ExpectEveryShiftMovesTheTail<std::int64_t>();
}

} // namespace
