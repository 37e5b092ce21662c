/*
 * Fixes the storage rules of ParamValue, which holds a float, up to 16 bytes inline, or a larger
 * heap block. SetData picks the storage from the length and may reuse a block, SetFloat gives the
 * block up, and a moved-from value goes back to float zero. Many cases cross from one storage to
 * another, where the source bytes may belong to the value being changed. The kind is part of the
 * value: data is never read as a float, nor equal to one.
 */
#include "Params/ParamValue.h"

#include "LogTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using Norvane::WrapperLib::ParamValue;
using testing::HasSubstr;

namespace {

// Gives n bytes counting up from first, so a shifted or stale copy differs from the expected
// bytes. The sizes used here stay below 256, so no byte value repeats within a block.
std::vector<std::byte> Bytes(std::size_t n, int first = 1)
{
    std::vector<std::byte> bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<std::byte>(first + static_cast<int>(i));
    return bytes;
}

std::vector<std::byte> Contents(const ParamValue& v)
{
    return {v.GetData(), v.GetData() + v.GetLength()};
}

const std::string kDataAsFloat = "GetFloat called on a ParamValue containing data.";

} // namespace

TEST(ParamValue, FreshValueIsFloatZeroOfFourBytes)
{
    ParamValue v;
    EXPECT_EQ(v.GetKind(), ParamValue::Float);
    EXPECT_EQ(v.GetFloat(), 0.0f);
    EXPECT_EQ(v.GetLength(), 4u);
}

TEST(ParamValue, SetDataChoosesStorageAndReusesBlockBetweenHalfAndFull)
{
    struct Case
    {
        // The size set beforehand; 0 means the value is still a fresh float when the second size
        // is set.
        std::uint64_t first;
        std::uint64_t second;
        ParamValue::Kind kind;
        std::uint64_t capacity;
        bool sameBlock;
    };
    // Sixteen bytes still fit inline, which reports capacity 0, and 17 is the first heap size. A
    // block is reused when the new length fits and is at least half its capacity: from 100, a
    // length of 50 keeps the block and its capacity of 100, while 40 gets a new block of exactly
    // 40.
    const Case cases[] = {
        {0, 16, ParamValue::InlineData, 0, false},   {0, 17, ParamValue::HeapData, 17, false},
        {100, 60, ParamValue::HeapData, 100, true},  {100, 50, ParamValue::HeapData, 100, true},
        {100, 40, ParamValue::HeapData, 40, false},  {100, 101, ParamValue::HeapData, 101, false},
        {100, 100, ParamValue::HeapData, 100, true}, {100, 8, ParamValue::InlineData, 0, false},
        {8, 0, ParamValue::InlineData, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
        ParamValue v;
        if (c.first)
            v.SetData(Bytes(c.first).data(), c.first);
        const std::byte* before = v.GetData();
        // Starts at 7 where the earlier fill starts at 1, so bytes left over from the first
        // SetData cannot pass for the new ones.
        const auto bytes = Bytes(c.second, 7);
        v.SetData(bytes.data(), c.second);
        EXPECT_EQ(v.GetKind(), c.kind);
        EXPECT_EQ(v.GetCapacity(), c.capacity);
        EXPECT_EQ(v.GetLength(), c.second);
        EXPECT_EQ(Contents(v), bytes);
        if (c.kind == ParamValue::HeapData)
        {
            // After a reallocation the address must differ. That holds if the new block is
            // obtained before the old one is freed, an order that copying from the value's own
            // bytes needs as well.
            EXPECT_EQ(v.GetData() == before, c.sameBlock);
        }
    }
}

TEST(ParamValue, NullSourceGivesZeroFilledBlock)
{
    // 40 is more than half of 64, so that block is reused and its old bytes must be cleared; 5 and
    // 16 move to inline storage.
    for (std::uint64_t n : {5u, 16u, 40u})
    {
        ParamValue v;
        v.SetData(Bytes(64).data(), 64); // leaves non-zero bytes behind in a reused block
        v.SetData(nullptr, n);
        EXPECT_EQ(Contents(v), std::vector<std::byte>(n)) << n;
    }
}

TEST(ParamValue, SetFloatReleasesHeapBlock)
{
    ParamValue v;
    v.SetData(Bytes(40).data(), 40);
    v.SetFloat(0.25f);
    EXPECT_EQ(v.GetKind(), ParamValue::Float);
    EXPECT_EQ(v.GetLength(), 4u);
    // Capacity 0 is the visible sign that the block is no longer held.
    EXPECT_EQ(v.GetCapacity(), 0u);
    EXPECT_EQ(v.GetFloat(), 0.25f);
}

// Copying from itself must not free or clear the bytes it copies from.
TEST(ParamValue, SelfAssignmentAndSelfSetDataKeepTheBytes)
{
    // The sizes lie on both sides of the inline limit: 4 and 16 are stored inline, 17 and 100 on
    // the heap.
    for (std::uint64_t n : {4u, 16u, 17u, 100u})
    {
        SCOPED_TRACE(n);
        const auto bytes = Bytes(n);
        ParamValue v;
        v.SetData(bytes.data(), n);
        const ParamValue& alias = v;
        v = alias;
        EXPECT_EQ(Contents(v), bytes);
        // Source and destination are the same range here, so nothing may be cleared or released
        // before the bytes have been read.
        v.SetData(v.GetData(), v.GetLength());
        EXPECT_EQ(Contents(v), bytes);
    }
}

TEST(ParamValue, SetDataFromOwnBytesAcrossStorageChanges)
{
    // Shrinking a heap block into inline storage, and growing past the block, read the old bytes.
    ParamValue v;
    const auto bytes = Bytes(100);
    v.SetData(bytes.data(), 100);
    v.SetData(v.GetData(), 10);
    EXPECT_EQ(Contents(v), std::vector<std::byte>(bytes.begin(), bytes.begin() + 10));

    v.SetData(bytes.data(), 30);
    v.SetData(v.GetData() + 5, 14); // from a fresh heap block into inline storage
    EXPECT_EQ(Contents(v), std::vector<std::byte>(bytes.begin() + 5, bytes.begin() + 19));

    v.SetData(bytes.data(), 100);
    v.SetData(v.GetData() + 50, 20); // reallocates: 2 × 20 < 100
    EXPECT_EQ(Contents(v), std::vector<std::byte>(bytes.begin() + 50, bytes.begin() + 70));
}

TEST(ParamValue, CopyAndMoveKeepKindAndBytes)
{
    const auto bytes = Bytes(40);
    ParamValue heap;
    heap.SetData(bytes.data(), 40);

    ParamValue copy(heap);
    EXPECT_EQ(copy, heap);
    // A copy needs a block of its own; with a shared one, changing or destroying either value
    // would affect the other.
    EXPECT_NE(copy.GetData(), heap.GetData());

    ParamValue assigned(0.75f);
    assigned = heap;
    EXPECT_EQ(Contents(assigned), bytes);

    assigned = ParamValue(0.5f);
    EXPECT_EQ(assigned.GetKind(), ParamValue::Float);
    EXPECT_EQ(assigned.GetFloat(), 0.5f);

    const std::byte* block = heap.GetData();
    ParamValue moved(std::move(heap));
    // A move hands the heap block over, so the address stays the same and no bytes are copied.
    EXPECT_EQ(moved.GetData(), block);
    EXPECT_EQ(heap.GetKind(), ParamValue::Float);
    EXPECT_EQ(Contents(moved), bytes);

    ParamValue small;
    small.SetData(bytes.data(), 8);
    ParamValue movedSmall;
    // Inline bytes have no block to hand over, so they must be carried into the target itself.
    movedSmall = std::move(small);
    EXPECT_EQ(movedSmall.GetKind(), ParamValue::InlineData);
    EXPECT_EQ(Contents(movedSmall), std::vector<std::byte>(bytes.begin(), bytes.begin() + 8));
}

// A value moved from is a fresh float whatever it held, so reusing it never reads old bytes.
TEST(ParamValue, AMovedFromValueIsAFreshFloat)
{
    // Covers the three storages: 0 leaves the float 0.75 in place, 8 is inline and 40 is on the
    // heap.
    for (std::uint64_t n : {0u, 8u, 40u})
    {
        SCOPED_TRACE(n);
        ParamValue source(0.75f);
        if (n != 0)
            source.SetData(Bytes(n).data(), n);
        ParamValue target(std::move(source));
        EXPECT_EQ(source.GetKind(), ParamValue::Float);
        EXPECT_EQ(source.GetFloat(), 0.0f);
        EXPECT_EQ(source.GetLength(), 4u);

        ParamValue assigned;
        // The target of the move constructor becomes the source here, so one pass checks both move
        // operations.
        assigned = std::move(target);
        EXPECT_EQ(target.GetKind(), ParamValue::Float);
        EXPECT_EQ(target.GetFloat(), 0.0f);
        EXPECT_EQ(target.GetLength(), 4u);
    }
}

TEST(ParamValue, Equality)
{
    const float one = 1.0f;
    ParamValue floatOne(1.0f);
    ParamValue dataOne;
    dataOne.SetData(&one, sizeof one);
    ParamValue a, b, shorter;
    a.SetData(Bytes(20).data(), 20);
    b.SetData(Bytes(20).data(), 20);
    // The first 19 bytes match those of a, so only the length can make the two unequal.
    shorter.SetData(Bytes(20).data(), 19);

    EXPECT_EQ(floatOne, ParamValue(1.0f));
    EXPECT_NE(floatOne, ParamValue(0.5f));
    EXPECT_NE(floatOne, dataOne); // same bytes, but a float is never equal to data
    EXPECT_NE(dataOne, floatOne);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, shorter);
    EXPECT_TRUE(floatOne == 1.0f);
    EXPECT_FALSE(dataOne == 1.0f);
    EXPECT_TRUE(dataOne != 1.0f);
}

TEST(ParamValue, GetFloatOnDataLogsAndReadsZero)
{
    // Declared before the logging scope that holds its address, so it is destroyed after it.
    TestSupport::LogRecorder recorder;
    TestSupport::ScopedLogging logging({{"internal", CLog::Debug}}, &recorder);

    const float one = 1.0f;
    ParamValue data;
    data.SetData(&one, sizeof one);
    // The stored bytes are exactly those of 1.0f, so reading 0 shows they are not reinterpreted as
    // a float.
    EXPECT_EQ(data.GetFloat(), 0.0f);
    ASSERT_EQ(recorder.lines.size(), 1u);
    EXPECT_THAT(recorder.lines[0], HasSubstr(kDataAsFloat));

    ParamValue floatValue(0.5f);
    EXPECT_EQ(floatValue.GetFloat(), 0.5f);
    // Still one line: reading a real float logs nothing.
    EXPECT_EQ(recorder.lines.size(), 1u);
}
