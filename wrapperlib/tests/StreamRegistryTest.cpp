/*
 * Checks how StreamRegistry hands out handles for streams and finds the streams again, directly or
 * through a parameter value that holds a handle. The lookups return the address of the very stream
 * that was added. A handle has to stop working once it is removed, even after another stream is
 * added.
 */
#include "NorvaneProcessor/StreamRegistry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

using Norvane::WrapperLib::FeedbackStream;
using Norvane::WrapperLib::ParamValue;
using Norvane::WrapperLib::StreamRegistry;

namespace {

TEST(StreamRegistryTest, AHandleFindsItsStreamUntilRemovedAndNeverAnotherOneAfter)
{
    StreamRegistry registry;
    FeedbackStream a(16);
    FeedbackStream b(16);
    const StreamRegistry::Handle first = registry.Add(a);
    const StreamRegistry::Handle second = registry.Add(b);
    EXPECT_NE(first, StreamRegistry::kNoStream);
    EXPECT_NE(first, second);
    EXPECT_EQ(registry.Find(first), &a);
    EXPECT_EQ(registry.Find(second), &b);

    registry.Remove(first);
    EXPECT_EQ(registry.Find(first), nullptr);
    EXPECT_EQ(registry.Find(second), &b);
    // The place is used again: the old handle still finds nothing.
    FeedbackStream c(16);
    const StreamRegistry::Handle third = registry.Add(c);
    // If the handle came back unchanged, a holder of the old one would reach the new stream.
    EXPECT_NE(third, first);
    EXPECT_EQ(registry.Find(first), nullptr);
    EXPECT_EQ(registry.Find(third), &c);
    // Removing a stale handle leaves the new stream alone.
    registry.Remove(first);
    EXPECT_EQ(registry.Find(third), &c);

    // Handles that Add did not return here have to give null. The braced list needs a single
    // element type, so Handle is an unsigned int like the literals.
    for (const StreamRegistry::Handle made : {StreamRegistry::kNoStream, 0x7u, 0xFFFF0001u, 0xFFFFFFFFu})
        EXPECT_EQ(registry.Find(made), nullptr) << made;
}

// A stream parameter's value holds its stream's handle in eight bytes; any other value names none.
TEST(StreamRegistryTest, AValueFindsTheStreamOfTheHandleItHoldsAndNothingElse)
{
    StreamRegistry registry;
    FeedbackStream stream(16);
    const StreamRegistry::Handle handle = registry.Add(stream);
    const auto holding = [](std::vector<std::uint8_t> bytes) {
        ParamValue value;
        value.SetData(bytes.data(), bytes.size());
        return value;
    };
    // Copies the number in the machine's own byte order and always yields eight bytes, the size a
    // bound value must have.
    const auto wide = [&](std::uint64_t number) {
        std::vector<std::uint8_t> bytes(sizeof number);
        std::memcpy(bytes.data(), &number, sizeof number);
        return holding(bytes);
    };
    struct Case
    {
        const char* what;
        ParamValue value;
        FeedbackStream* found;
    };
    // Each failing case breaks one condition: kind of value, byte count, range or a real handle.
    // If the handle were 5, the wide case would hold 0x100000005; cutting that to 32 bits would
    // give 5 and wrongly find the stream.
    const Case cases[] = {
        {"its handle", wide(handle), &stream},
        {"a float", ParamValue(static_cast<float>(handle)), nullptr},
        {"four bytes of the handle", holding({static_cast<std::uint8_t>(handle & 0xFFu), 0, 0, 0}), nullptr},
        {"the handle above 32 bits", wide((std::uint64_t{1} << 32) | handle), nullptr},
        {"no stream", wide(StreamRegistry::kNoStream), nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(registry.FindBound(c.value), c.found) << c.what;

    registry.Remove(handle);
    // The value holds the same bytes as in the first case, so only the registry's current content
    // decides the outcome.
    EXPECT_EQ(registry.FindBound(wide(handle)), nullptr) << "the stream went";
}

} // namespace
