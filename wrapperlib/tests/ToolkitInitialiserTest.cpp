// The plug-in's holds on the GUI toolkit, made and dropped on many threads at once, as hosts make
// and release instances on threads of their own while our message thread lets its hold go.

#include "NorvaneProcessor/ToolkitInitialiser.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

namespace {

using Norvane::WrapperLib::ToolkitInitialiser;

// The toolkit counts its holders: a count lost to two threads at once ends it while it is held
// (its display closed under a thread still reading it), or keeps it after the last holder went.
TEST(ToolkitInitialiserTest, HoldsMadeAndDroppedOnManyThreadsAtOnceKeepTheToolkitUntilTheLastGoes)
{
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        GTEST_SKIP() << "the toolkit is held elsewhere in this process";
    std::optional<ToolkitInitialiser> held(std::in_place);
    ASSERT_NE(juce::MessageManager::getInstanceWithoutCreating(), nullptr);
    constexpr int kThreads = 4;
    constexpr int kHoldsEach = 500000;
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([] {
                for (int i = 0; i < kHoldsEach; ++i)
                    const ToolkitInitialiser hold;
            });
    }
    EXPECT_NE(juce::MessageManager::getInstanceWithoutCreating(), nullptr) << "the toolkit ended while held";
    held.reset();
    EXPECT_EQ(juce::MessageManager::getInstanceWithoutCreating(), nullptr) << "the toolkit stayed after its last hold";
}

} // namespace
