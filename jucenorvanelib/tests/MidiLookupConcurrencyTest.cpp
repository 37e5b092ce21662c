/*
 * Races one reader thread against an editing thread on a single MIDI manager, counting answers
 * that neither configuration nor a learned assignment could give. Each parameter number encodes
 * its slot, so the reader can judge an answer without knowing which configuration was current at
 * that moment. The threads share the manager and three atomics, and the failure count is asserted
 * after the join. A second case counts the replaced lookup tables a publisher keeps while a reader
 * is alive.
 */
#include "MidiTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace MidiTestSupport;

namespace {

// Two configurations whose every controller names its own parameter, so a reader can tell which
// one answered: "A" drives 10000 + index, "B" 20000 + index; learning puts 30000 + index.
MidiAssignmentConfig Layout(const char* name, std::int32_t base)
{
    MidiAssignmentConfig config;
    config.SetName(name);
    // Channel times 130 plus controller gives each slot its own index: controller 5 on channel 2
    // is 265, so "A" drives 10265 there and "B" 20265.
    for (std::int32_t channel = 0; channel < 16; ++channel)
        for (std::int32_t controller = 0; controller < 130; ++controller)
            config.AddCCAssignment(controller, channel, base + controller + channel * 130, false, false);
    return config;
}

} // namespace

TEST(MidiLookupConcurrency, AudioThreadSeesWholeConfigurationsWhileTheMessageThreadEdits)
{
    TestMidiManager manager;
    for (auto [name, base] : {std::pair{"A", 10000}, std::pair{"B", 20000}})
    {
        MidiAssignmentConfig config = Layout(name, base);
        manager.SetMidiConfig({name, false}, config, false);
    }
    manager.SetCurrentMidiConfigName({"A", false});

    std::atomic<bool> stop{false};
    std::atomic<long> lookups{0};
    std::atomic<long> wrong{0};
    std::thread audio([&] {
        std::int32_t index = 0;
        while (!stop.load(std::memory_order_relaxed))
        {
            index = (index + 37) % MidiAssignmentConfig::kNbAssignableControllers;
            const std::int32_t controller = index % 130;
            const std::int32_t channel = index / 130;
            const MidiAssignment answer = manager.GetAssignment(controller, channel, true);
            const std::int32_t offset = answer.paramId - index;
            // Unfound and empty slots pass. Otherwise one of the three bases must remain: 20265 at
            // index 265 passes, while 20266 leaves 20001 and counts as wrong.
            const bool plausible = !answer.found || answer.paramId == -1 || offset == 10000 || offset == 20000 ||
                                   offset == 30000;
            if (!plausible || answer.min < 0.0f || answer.max > 1.0f)
                wrong.fetch_add(1, std::memory_order_relaxed);
            float value = 0.5f;
            manager.ApplyTakeover(1, controller, channel, answer.takeoverMode, value, 0.25f);
            lookups.fetch_add(1, std::memory_order_relaxed);
        }
    });

    // The message thread: switching, learning, ranges, relative flags, resets.
    for (int round = 0; round < 300; ++round)
    {
        manager.SetCurrentMidiConfigName({round % 2 ? "B" : "A", false});
        const std::int32_t controller = round % 128;
        const std::int32_t channel = round % 16;
        // Uses the reader's numbering: round 20 learns controller 20 on channel 4 as 30540, which
        // is 30000 above index 540.
        manager.SetMIDICCAssigned(30000 + controller + channel * 130, controller, channel, false, false);
        manager.SetMIDICCRange(controller, channel, false, 0.25f, 0.75f);
        manager.SetMIDICCRelative(round % 3 == 0, controller, channel, false);
        manager.SetTakeoverModeForController(round % 3, controller);
        if (round % 10 == 0)
            manager.ResetTakeoverStates();
    }
    // Let the reader run against the final table too.
    while (lookups.load() < 1000)
        std::this_thread::yield();
    // Must precede the join, since the reader's loop ends only on this flag.
    stop = true;
    audio.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(lookups.load(), 0);
}

TEST(MidiLookupConcurrency, ReplacedTablesAreFreedOnceNoReaderHoldsThem)
{
    MidiLookupPublisher publisher;
    {
        const MidiLookupPublisher::Reader reader(publisher);
        const MidiLookupTable* held = &*reader;
        for (int i = 0; i < 3; ++i)
            publisher.Publish(std::make_unique<MidiLookupTable>());
        EXPECT_EQ(publisher.GetRetiredCount(), 3u);
        EXPECT_EQ(&*reader, held); // still readable
    }
    // With the reader gone, this publish must leave neither the three retired tables nor the one
    // it replaces.
    publisher.Publish(std::make_unique<MidiLookupTable>());
    EXPECT_EQ(publisher.GetRetiredCount(), 0u);
}
