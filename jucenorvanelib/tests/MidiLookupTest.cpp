/*
 * Checks whether the fallback or the current configuration answers a controller lookup, and what
 * the answer carries. Each test builds a LookupFixture, whose callbacks fill the configurations
 * before the manager receives them, then calls GetAssignment, whose last argument lets the
 * fallback take part. In the table of cases parameter 100 marks the fallback's entry and 200 the
 * current one's, so the number tells which side answered.
 */
#include "MidiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace MidiTestSupport;

namespace {

// A current configuration "Live" whose entries the cases shape, and a fallback "Pad" when given.
struct LookupFixture
{
    // The callbacks run only inside this constructor and are not stored, so what they capture by
    // reference need not outlive it. An empty fallback callback leaves the manager without a
    // fallback configuration from this fixture.
    explicit LookupFixture(const std::function<void(MidiAssignmentConfig&)>& current,
                           const std::function<void(MidiAssignmentConfig&)>& fallback = {}, bool fallbackReadonly = true,
                           const char* fallbackName = "Pad")
    {
        MidiAssignmentConfig live;
        live.SetName("Live");
        current(live);
        manager.SetMidiConfig({"Live", false}, live, false);
        manager.SetCurrentMidiConfigName({"Live", false});
        if (fallback)
        {
            MidiAssignmentConfig pad;
            pad.SetName(fallbackName);
            pad.factory = true;
            pad.readonly = fallbackReadonly;
            fallback(pad);
            manager.SetMidiConfig({fallbackName, true}, pad, true);
            manager.SetCurrentFallbackMidiConfigName(fallbackName);
        }
    }
    TestMidiManager manager;
};

void Assign(MidiAssignmentConfig& config, std::int32_t controller, std::int32_t channel, std::int32_t paramId,
            std::int32_t takeover = kTakeoverNone, float min = 0.0f, float max = 1.0f, bool relative = false)
{
    // The entry has to be added first: the lines below dereference what FindCC returns without
    // checking it.
    config.AddCCAssignment(controller, channel, paramId, false, false);
    config.SetCCRange(controller, channel, min, max);
    config.FindCC(controller, channel)->takeoverMode = takeover;
    config.FindCC(controller, channel)->isRelative = relative ? 1 : 0;
}

} // namespace

TEST(MidiAssignmentLookup, FallbackAndCurrentConfigurationsAnswerInTurn)
{
    struct Case
    {
        const char* name;
        const char* fallbackName;
        bool fallbackReadonly;
        bool currentFirst;
        bool fallbackHas;
        bool fallbackIgnores;
        bool currentHas;
        bool found;
        std::int32_t paramId;
    };
    // An answer that is not found can still carry a number: 100 from an ignored fallback entry, 0
    // where the readonly fallback has no entry. The ignore flag does not hide the entry of the
    // readonly "Default" layout, which answers 100.
    const std::vector<Case> cases = {
        {"fallback wins", "Pad", true, false, true, false, true, true, 100},
        {"current first when it assigns", "Pad", true, true, true, false, true, true, 200},
        {"current first but unassigned there", "Pad", true, true, true, false, false, true, 100},
        {"ignored in fallback hides current", "Pad", true, false, true, true, true, false, 100},
        {"readonly named fallback without entry hides current", "Pad", true, false, false, false, true, false, 0},
        {"writable fallback without entry lets current answer", "Pad", false, false, false, false, true, true, 200},
        {"generic faders layout gives way to a named current", "Generic 9 Knobs + 9 Faders", false, false, true,
         false, true, true, 200},
        {"generic layout still answers when readonly", "Default", true, false, true, true, true, true, 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new manager for each case, so no configuration or search order carries over from the
        // one before.
        LookupFixture fixture(
            [&](MidiAssignmentConfig& config) {
                if (c.currentHas)
                    Assign(config, 9, 1, 200);
            },
            [&](MidiAssignmentConfig& config) {
                if (c.fallbackHas)
                {
                    // Added directly because Assign passes false for the ignore flag this case may
                    // need to set.
                    config.AddCCAssignment(9, 1, 100, c.fallbackIgnores, false);
                }
            },
            c.fallbackReadonly, c.fallbackName);
        fixture.manager.SetCurrentConfigFirst(c.currentFirst);
        const MidiAssignment answer = fixture.manager.GetAssignment(9, 1, true);
        EXPECT_EQ(answer.found, c.found);
        EXPECT_EQ(answer.paramId, c.paramId);
        // Without the fallback only the current configuration answers.
        EXPECT_EQ(fixture.manager.GetAssignment(9, 1, false).found, c.currentHas);
    }
}

TEST(MidiAssignmentLookup, TakeoverOfFallbackEntriesIsReportedAsStored)
{
    LookupFixture fixture([](MidiAssignmentConfig& config) { Assign(config, 3, 0, 1, kTakeoverNone); },
                          [](MidiAssignmentConfig& config) { Assign(config, 4, 0, 2, kTakeoverNone); });
    fixture.manager.SetGlobalTakeoverMode(kTakeoverScale);
    // Both entries store kTakeoverNone, yet the global mode shows only in the current
    // configuration's answer: controller 4 keeps none, controller 3 reports scale.
    EXPECT_EQ(fixture.manager.GetAssignment(4, 0, true).takeoverMode, kTakeoverNone);
    EXPECT_EQ(fixture.manager.GetAssignment(3, 0, false).takeoverMode, kTakeoverScale);
    // Controller 130 and channel 16 are the first values past the ends of 0 to 129 and 0 to 15.
    EXPECT_FALSE(fixture.manager.GetAssignment(130, 0, true).found);
    EXPECT_FALSE(fixture.manager.GetAssignment(3, 16, true).found);
}

TEST(MidiAssignmentLookup, EmptySlotIsFoundWithoutParameter)
{
    LookupFixture fixture([](MidiAssignmentConfig& config) { config.AddCCAssignment(3, 0, -1, false, false); });
    const MidiAssignment slot = fixture.manager.GetAssignment(3, 0, true);
    // Being found says only that the slot has an entry, so a caller must also compare the
    // parameter with -1 before using it.
    EXPECT_TRUE(slot.found);
    EXPECT_EQ(slot.paramId, -1);
}
