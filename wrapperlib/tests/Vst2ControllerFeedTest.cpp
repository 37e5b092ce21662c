// The VST2 face's carrier of host values to the controller: it delivers while values come and
// sleeps once half a second of deliveries found none, so that an instance whose host sets nothing
// keeps the plug-in's timer thread asleep; the next value wakes it and is delivered at once.

#include "VST2/Vst2ControllerFeed.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace juce {
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace {

using Norvane::WrapperLib::Vst2ControllerFeed;
using Norvane::WrapperLib::Vst2ParamChange;

void Serve()
{
    for (int turn = 0; turn < 100 && juce::dispatchNextMessageOnSystemQueue(true); ++turn)
    {
    }
}

TEST(Vst2ControllerFeed, SleepsOnceNothingComesAndTheNextValueWakesItAndArrivesAtOnce)
{
    const juce::ScopedJuceInitialiser_GUI toolkit;
    std::vector<int> delivered;
    Vst2ControllerFeed feed([&](const Vst2ParamChange& change) { delivered.push_back(change.index); });
    ASSERT_TRUE(feed.IsDelivering());

    ASSERT_TRUE(feed.Push({3, 0.5f, 0}));
    feed.timerCallback();
    EXPECT_EQ(delivered, std::vector<int>{3});
    for (int tick = 1; tick < Vst2ControllerFeed::kIdleDeliveriesBeforeSleep; ++tick)
        feed.timerCallback();
    EXPECT_TRUE(feed.IsDelivering()) << "asleep before half a second of empty deliveries";
    feed.timerCallback();
    EXPECT_FALSE(feed.IsDelivering()) << "an idle feed keeps its timer running";

    Serve();
    EXPECT_FALSE(feed.IsDelivering()) << "woke with nothing pushed";

    // From another thread, as a host's audio thread sets a value.
    std::thread([&] { feed.Push({7, 0.25f, 0}); }).join();
    Serve();
    EXPECT_TRUE(feed.IsDelivering()) << "the pushed value did not wake the feed";
    EXPECT_EQ(delivered, (std::vector<int>{3, 7})) << "the woken feed did not deliver at once";
}

} // namespace
