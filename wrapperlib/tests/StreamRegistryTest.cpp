#include "NorvaneProcessor/StreamRegistry.h"

#include <gtest/gtest.h>

using Norvane::WrapperLib::FeedbackStream;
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
    EXPECT_NE(third, first);
    EXPECT_EQ(registry.Find(first), nullptr);
    EXPECT_EQ(registry.Find(third), &c);
    // Removing a stale handle leaves the new stream alone.
    registry.Remove(first);
    EXPECT_EQ(registry.Find(third), &c);

    for (const StreamRegistry::Handle made : {StreamRegistry::kNoStream, 0x7u, 0xFFFF0001u, 0xFFFFFFFFu})
        EXPECT_EQ(registry.Find(made), nullptr) << made;
}

} // namespace
