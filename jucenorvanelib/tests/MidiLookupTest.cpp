#include "MidiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace MidiTestSupport;

namespace {

constexpr float kStep = 1.0f / 127.0f;

// A current configuration "Live" whose entries the cases shape, and a fallback "Pad" when given.
struct LookupFixture
{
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
    config.AddCCAssignment(controller, channel, paramId, false, false);
    config.SetCCRange(controller, channel, min, max);
    config.FindCC(controller, channel)->takeoverMode = takeover;
    config.FindCC(controller, channel)->isRelative = relative ? 1 : 0;
}

} // namespace

// One controller (CC 20, channel 3) drives parameter 7 from a starting value through a sequence of
// incoming values; each step says whether the parameter moved and where it stands afterwards.
TEST(MidiControllerValue, MessagesReachTheParameterWithRangeModeAndTakeover)
{
    struct Step
    {
        float in;
        float after;
    };
    struct Case
    {
        const char* name;
        std::int32_t takeover;
        float min, max;
        bool relative;
        float start;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"absolute jumps", kTakeoverNone, 0.0f, 1.0f, false, 0.9f, {{0.1f, 0.1f}, {0.6f, 0.6f}}},
        {"absolute in a range", kTakeoverNone, 0.25f, 0.75f, false, 0.0f, {{0.0f, 32 * kStep}, {1.0f, 95 * kStep}}},
        {"inverted range", kTakeoverKnob, 1.0f, 0.0f, false, 0.0f, {{0.25f, 0.75f}, {1.0f, 0.0f}}},
        {"relative steps around 64", kTakeoverHook, 0.0f, 1.0f, true, 0.5f,
         {{65 * kStep, 0.5f + kStep}, {63 * kStep, 0.5f}, {0.0f, 0.0f}, {1.0f, 63 * kStep}}},
        {"relative clamps to its range", kTakeoverNone, 0.25f, 0.75f, true, 0.7f, {{1.0f, 95 * kStep}}},
        {"legacy relative", kTakeoverLegacyRelative, 0.0f, 1.0f, false, 0.3f,
         {{0.0f, 64 * kStep}, {1.0f / 128, 65 * kStep}, {65.0f / 128, 63 * kStep}, {0.5f, 64 * kStep}}},
        {"hook catches up from below", kTakeoverHook, 0.0f, 1.0f, false, 0.8f,
         {{0.2f, 0.8f}, {0.5f, 0.8f}, {0.79f, 0.8f}, {0.85f, 0.85f}, {0.3f, 0.3f}}},
        {"hook catches up from above", kTakeoverHook, 0.0f, 1.0f, false, 0.2f,
         {{0.9f, 0.2f}, {0.5f, 0.2f}, {0.1f, 0.1f}, {0.6f, 0.6f}}},
        {"hook within 1/128 catches at once", kTakeoverHook, 0.0f, 1.0f, false, 0.8f, {{0.795f, 0.795f}}},
        {"scale closes in from below", kTakeoverScale, 0.0f, 1.0f, false, 0.8f,
         {{0.2f, 0.8f}, {0.3f, 0.8f + 0.1f * 0.8f * 0.2f / 0.7f}}},
        {"scale closes in from above", kTakeoverScale, 0.0f, 1.0f, false, 0.2f,
         {{0.5f, 0.2f}, {0.6f, 0.4f}, {0.7f, 0.6f}, {0.8f, 0.8f}, {0.65f, 0.65f}}},
        // A quick sweep of which only some values arrive: at the end of its travel the controller
        // takes the parameter with it.
        {"scale meets the controller at its top", kTakeoverScale, 0.0f, 1.0f, false, 0.7f,
         {{0.37f, 0.7f}, {1.0f, 1.0f}, {0.5f, 0.5f}}},
        {"scale meets the controller at its bottom", kTakeoverScale, 0.0f, 1.0f, false, 0.3f,
         {{0.6f, 0.3f}, {0.0f, 0.0f}}},
        {"scale at an end it did not move to", kTakeoverScale, 0.0f, 1.0f, false, 0.7f,
         {{1.0f, 0.7f}, {1.0f, 0.7f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LookupFixture fixture([&](MidiAssignmentConfig& config) {
            Assign(config, 20, 3, 7, c.takeover, c.min, c.max, c.relative);
        });
        TestMidiManager& manager = fixture.manager;
        manager.mValues[7] = c.start;
        for (const Step& step : c.steps)
        {
            manager.Receive(20, 3, step.in);
            EXPECT_NEAR(manager.mValues[7], step.after, 1e-5f) << "after " << step.in;
        }
    }
}

TEST(MidiControllerValue, CaughtControllerLetsGoWhenTheParameterMovesAnotherWay)
{
    LookupFixture fixture([](MidiAssignmentConfig& config) { Assign(config, 1, 0, 5, kTakeoverHook); });
    TestMidiManager& manager = fixture.manager;
    manager.mValues[5] = 0.5f;
    manager.Receive(1, 0, 0.5f);
    manager.Receive(1, 0, 0.6f);
    EXPECT_FLOAT_EQ(manager.mValues[5], 0.6f);
    manager.mValues[5] = 0.1f; // automation or the editor moved it
    manager.Receive(1, 0, 0.7f);
    EXPECT_FLOAT_EQ(manager.mValues[5], 0.1f);
    // Playback start forgets what was caught.
    manager.UpdateTakeoverForTransport(true);
    EXPECT_EQ(manager.GetTakeoverState(0, 1).caught.load(), 0);
    EXPECT_EQ(manager.GetTakeoverState(0, 1).lastMidiValue.load(), -1.0f);
}

TEST(MidiControllerValue, GlobalModeDecidesForEntriesWithoutTheirOwn)
{
    LookupFixture fixture([](MidiAssignmentConfig& config) {
        Assign(config, 1, 0, 5, kTakeoverNone);
        Assign(config, 2, 0, 6, kTakeoverGlobal);
    });
    TestMidiManager& manager = fixture.manager;
    manager.SetGlobalTakeoverMode(kTakeoverHook);
    EXPECT_EQ(manager.GetAssignment(1, 0, true).takeoverMode, kTakeoverHook);
    manager.mValues = {{5, 0.9f}, {6, 0.9f}};
    manager.Receive(1, 0, 0.1f);
    manager.Receive(2, 0, 0.1f);
    EXPECT_EQ(manager.mValues[5], 0.9f);
    EXPECT_EQ(manager.mValues[6], 0.9f);
}

TEST(MidiControllerValue, OnlyIfChangedAndOfflineRulesDependOnTheCaller)
{
    LookupFixture fixture([](MidiAssignmentConfig& config) {
        config.AddCCAssignment(1, 0, 5, false, true);
        Assign(config, 2, 0, 6, kTakeoverHook);
    });
    TestMidiManager& manager = fixture.manager;
    manager.mValues = {{5, 0.5f}, {6, 0.9f}};
    const auto parameterThread =
        ComputeMidiControllerValue(manager, MidiValueCaller::ParameterThread, 1, 0, 0.5f, manager);
    const auto audioThread = ComputeMidiControllerValue(manager, MidiValueCaller::AudioThread, 1, 0, 0.5f, manager);
    EXPECT_FALSE(parameterThread.apply);
    EXPECT_TRUE(audioThread.apply);
    // Offline rendering has no hands on the knobs: hook passes values straight through.
    const auto offline = ComputeMidiControllerValue(manager, MidiValueCaller::AudioThread, 2, 0, 0.1f, manager, true);
    EXPECT_TRUE(offline.apply);
    EXPECT_FLOAT_EQ(offline.value, 0.1f);
    const auto live = ComputeMidiControllerValue(manager, MidiValueCaller::AudioThread, 2, 0, 0.1f, manager);
    EXPECT_FALSE(live.apply);
}

TEST(MidiControllerValue, LearnModeDropsValuesAndLearnsTheController)
{
    LookupFixture fixture([](MidiAssignmentConfig& config) { Assign(config, 7, 0, 30); });
    TestMidiManager& manager = fixture.manager;
    manager.mValues = {{30, 0.2f}, {31, 0.2f}};
    manager.mLearn = true;
    manager.mTarget = 31;
    manager.Receive(7, 0, 0.9f);
    EXPECT_EQ(manager.mValues[31], 0.2f);
    EXPECT_EQ(manager.GetAssignment(7, 0, true).paramId, 31);
    EXPECT_TRUE(manager.GetCurrentMidiConfig(false).GetAssignedControllers(30, false).empty());
    manager.mLearn = false;
    manager.Receive(7, 0, 0.9f);
    EXPECT_FLOAT_EQ(manager.mValues[31], 0.9f);
    EXPECT_EQ(manager.mValues[30], 0.2f);
}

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
        LookupFixture fixture(
            [&](MidiAssignmentConfig& config) {
                if (c.currentHas)
                    Assign(config, 9, 1, 200);
            },
            [&](MidiAssignmentConfig& config) {
                if (c.fallbackHas)
                {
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
    EXPECT_EQ(fixture.manager.GetAssignment(4, 0, true).takeoverMode, kTakeoverNone);
    EXPECT_EQ(fixture.manager.GetAssignment(3, 0, false).takeoverMode, kTakeoverScale);
    EXPECT_FALSE(fixture.manager.GetAssignment(130, 0, true).found);
    EXPECT_FALSE(fixture.manager.GetAssignment(3, 16, true).found);
}

TEST(MidiAssignmentLookup, EmptySlotIsFoundWithoutParameter)
{
    LookupFixture fixture([](MidiAssignmentConfig& config) { config.AddCCAssignment(3, 0, -1, false, false); });
    const MidiAssignment slot = fixture.manager.GetAssignment(3, 0, true);
    EXPECT_TRUE(slot.found);
    EXPECT_EQ(slot.paramId, -1);
    fixture.manager.mValues[-1] = 0.5f;
    fixture.manager.Receive(3, 0, 0.9f);
    EXPECT_EQ(fixture.manager.mValues[-1], 0.5f);
}
