/*
 * Checks MidiAssignmentConfig, a table that maps a controller and channel, or an RPN/NRPN number
 * and channel, to a parameter id. Tests edit a configuration through the Add, Remove and Set
 * calls, then read it back by controller and by parameter. The two directions, ccAssignments and
 * controllersByParam, have to agree after an edit, so several tests look at both.
 */
#include "Midi/MidiAssignmentConfig.h"

#include "XmlTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

using namespace Norvane::JuceNorvaneLib;
using Pairs = std::vector<std::pair<std::int32_t, std::int32_t>>;

TEST(MidiAssignmentConfig, DefaultIsEmptyReadonlyUserConfiguration)
{
    const MidiAssignmentConfig config;
    EXPECT_TRUE(config.IsNameEmpty());
    EXPECT_TRUE(config.readonly);
    EXPECT_FALSE(config.modified || config.factory);
    EXPECT_TRUE(config.ccAssignments.empty() && config.controllersByParam.empty());
    // A lookup that finds nothing still returns values, parameter 0 and the full range 0 to 1;
    // found is what tells it from a real entry.
    const MidiAssignment absent = config.GetCCAssignment(7, 0);
    EXPECT_FALSE(absent.found);
    EXPECT_EQ(absent.paramId, 0);
    EXPECT_EQ(absent.min, 0.0f);
    EXPECT_EQ(absent.max, 1.0f);
}

TEST(MidiAssignmentConfig, NamesAreCutTo127BytesWithoutSplittingACharacter)
{
    MidiAssignmentConfig config;
    config.SetName(std::string(200, 'a'));
    EXPECT_EQ(std::string(config.GetName()), std::string(127, 'a'));
    // 126 ASCII bytes, then a two-byte character that would straddle the limit.
    config.SetName(std::string(126, 'b') + "\xC3\xA9" + "tail");
    // Byte 127 would be 0xC3 alone, half of a UTF-8 character, so the cut steps back to 126 bytes.
    EXPECT_EQ(std::string(config.GetName()), std::string(126, 'b'));
}

TEST(MidiAssignmentConfig, ControllerIndexRefusesOutOfRangePairs)
{
    TestSupport::FreshLogger quiet; // logging off: the failed checks neither write nor throw
    EXPECT_EQ(MidiAssignmentConfig::GetControllerIndex(7, 0), 7);
    // The index is channel * 130 + controller: 15 * 130 + 129 = 2079 is the highest, and 3 * 130 +
    // 2 = 392.
    EXPECT_EQ(MidiAssignmentConfig::GetControllerIndex(129, 15), 2079);
    EXPECT_EQ(MidiAssignmentConfig::GetControllerIndex(2, 3), 392);
    // Unchecked, 130 on channel 0 would give 130, which is controller 0 on channel 1, and -1 on
    // channel 1 would give 129, the last controller of channel 0.
    for (const auto& [controller, channel] : Pairs{{130, 0}, {-1, 1}, {0, 16}, {0, -1}})
        EXPECT_EQ(MidiAssignmentConfig::GetControllerIndex(controller, channel), -1) << controller << "/" << channel;
}

// With logging on (a log.conf with LogInRelease 1 and every category at its default level, which
// reaches "except"), a failed check is reported and the caller refused; it used to escalate to an
// exception that a host's MIDI call carried out of the module.
TEST(MidiAssignmentConfig, FailedIndexCheckIsReportedAndRefusedWhateverTheLogSettings)
{
    // Each case is the first value past one limit, with the other argument in range.
    struct Case
    {
        std::int32_t controller;
        std::int32_t channel;
        // The checked expression as the assertion prints it, so renaming its variables in the
        // source changes what must match here.
        const char* condition;
        const char* message;
    };
    for (const Case c : {Case{130, 0, "inMidiCC < MidiAssignmentConfig::kNbControllersPerChannel", "out of range CC"},
                         Case{3, 16, "channel < MidiAssignmentConfig::kNbChannels", "out of range channel"}})
    {
        XmlTestSupport::LogCapture log({"internal"});
        // Starts at 0, a valid index, so the -1 has to come from the call.
        std::int32_t index = 0;
        EXPECT_NO_THROW(index = MidiAssignmentConfig::GetControllerIndex(c.controller, c.channel));
        EXPECT_EQ(index, -1);
        // ASSERT ends the test here if nothing was logged, before Lines()[0] is read.
        ASSERT_EQ(log.Lines().size(), 1u);
        const std::string& line = log.Lines()[0];
        EXPECT_NE(line.find(std::string("assert fail  => ") + c.condition + "\nat file : MidiAssignmentConfig.cpp:"),
                  std::string::npos)
            << line;
        EXPECT_NE(line.find(std::string("\n") + c.message + "\n"), std::string::npos) << line;
    }
}

TEST(MidiAssignmentConfig, AddingAControllerTakesTheParameterFromItsPreviousController)
{
    MidiAssignmentConfig config;
    config.AddCCAssignment(7, 0, 42, false, false);
    config.AddCCAssignment(8, 0, 42, false, true);
    EXPECT_FALSE(config.GetCCAssignment(7, 0).found);
    const MidiAssignment now = config.GetCCAssignment(8, 0);
    EXPECT_TRUE(now.found && now.onlyIfChanged);
    EXPECT_EQ(now.paramId, 42);
    EXPECT_EQ(config.GetAssignedControllers(42, false), (Pairs{{8, 0}}));

    // Re-assigning a controller frees its old parameter.
    config.AddCCAssignment(8, 0, 43, false, false);
    EXPECT_TRUE(config.GetAssignedControllers(42, false).empty());
    EXPECT_EQ(config.GetAssignedControllers(43, false), (Pairs{{8, 0}}));
    // Parameter 42 must leave no empty list in the reverse map; the single key is 43.
    EXPECT_EQ(config.controllersByParam.size(), 1u);
}

// Controller 8 takes 42 from controller 7 under three flag settings. With neither flag the entry
// of 7 is erased at once. With editable it stays, but its parameter becomes -1. With nonExclusive
// it still drives 42 until RemoveCCAssignment empties it to -1.
TEST(MidiAssignmentConfig, EditableAndNonExclusiveEntriesSurviveAsEmptySlots)
{
    struct Case
    {
        bool editable;
        bool nonExclusive;
        bool oldKept;      // controller 7 still drives 42 after 8 takes it
        bool slotSurvives; // controller 7's entry exists after the removal
    };
    for (const Case c : {Case{false, false, false, false}, Case{true, false, false, true},
                         Case{false, true, true, true}})
    {
        SCOPED_TRACE(testing::Message() << "editable " << c.editable << " nonExclusive " << c.nonExclusive);
        MidiAssignmentConfig config;
        config.AddCCAssignment(7, 0, 42, false, false);
        config.FindCC(7, 0)->editable = c.editable;
        config.FindCC(7, 0)->nonExclusive = c.nonExclusive;
        config.AddCCAssignment(8, 0, 42, false, false);
        const MidiAssignment old = config.GetCCAssignment(7, 0);
        EXPECT_EQ(old.found && old.paramId == 42, c.oldKept);
        config.RemoveCCAssignment(7, 0);
        const MidiAssignment slot = config.GetCCAssignment(7, 0);
        EXPECT_EQ(slot.found, c.slotSurvives);
        if (slot.found)
        {
            EXPECT_EQ(slot.paramId, -1);
        }
    }
}

TEST(MidiAssignmentConfig, NonExclusiveNewControllerKeepsTheOthers)
{
    MidiAssignmentConfig config;
    config.AddCCAssignment(7, 0, 42, false, false);
    // The entry must exist before it can be flagged, so it is created with parameter -1. The
    // second AddCCAssignment keeps the flag and therefore leaves 42 with controller 7 as well.
    config.AddCCAssignment(9, 2, -1, false, false);
    config.FindCC(9, 2)->nonExclusive = true;
    config.AddCCAssignment(9, 2, 42, false, false);
    EXPECT_EQ(config.GetAssignedControllers(42, false).size(), 2u);
    // Passing true narrows the answer to non-exclusive controllers.
    EXPECT_EQ(config.GetAssignedControllers(42, true), (Pairs{{9, 2}}));
}

TEST(MidiAssignmentConfig, IgnoredControllerCannotBeUnassigned)
{
    MidiAssignmentConfig config;
    // The fourth argument sets ignore; the removal then changes neither the flag nor parameter 10.
    config.AddCCAssignment(5, 1, 10, true, false);
    config.RemoveCCAssignment(5, 1);
    EXPECT_TRUE(config.GetCCAssignment(5, 1).ignore);
    EXPECT_EQ(config.GetCCAssignment(5, 1).paramId, 10);
}

TEST(MidiAssignmentConfig, RangesAreStoredIn127thsRoundedHalfAway)
{
    MidiAssignmentConfig config;
    config.SetCCRange(1, 0, 0.5f, 0.5f); // no entry: nothing is created
    EXPECT_TRUE(config.ccAssignments.empty());
    config.AddCCAssignment(1, 0, 3, false, false);
    struct Case
    {
        float in;
        std::uint8_t stored;
    };
    // Values are clamped to 0..1, scaled by 127 and rounded: 0.5 gives 63.5, stored as 64, and
    // 0.25 gives 31.75, stored as 32. NaN becomes 0.
    for (const Case c : {Case{0.5f, 64}, Case{0.0f, 0}, Case{1.0f, 127}, Case{-0.5f, 0}, Case{2.0f, 127},
                         Case{0.25f, 32}, Case{std::numeric_limits<float>::quiet_NaN(), 0}})
    {
        config.SetCCRange(1, 0, c.in, c.in);
        EXPECT_EQ(config.FindCC(1, 0)->min, c.stored) << c.in;
    }
    config.SetCCRange(1, 0, 0.5f, 1.0f);
    // Reading divides by 127, so 0.5 comes back as 64 / 127.
    EXPECT_NEAR(config.GetCCAssignment(1, 0).min, 0.503937f, 1e-6f);
}

TEST(MidiAssignmentConfig, RpnAndNrpnOfOneNumberAreSeparateEntriesSharingExclusivity)
{
    MidiAssignmentConfig config;
    config.AddRPNAssignment(300, 2, false, 11, true);
    config.AddRPNAssignment(300, 2, true, 12, false);
    ASSERT_NE(config.FindRPN(300, 2, false), nullptr);
    ASSERT_NE(config.FindRPN(300, 2, true), nullptr);
    // The key is number + channel * 16384, here 300 + 32768 = 33068. Numbers have 14 bits, so two
    // channels cannot share a key.
    EXPECT_EQ(config.rpnAssignments.begin()->first, 300 + 2 * 16384);
    EXPECT_EQ(config.FindRPN(300, 2, false)->paramId, 11);
    EXPECT_TRUE(config.FindRPN(300, 2, false)->sendRPNByAction);
    EXPECT_EQ(config.FindRPN(300, 2, true)->paramId, 12);
    EXPECT_EQ(config.FindRPN(300, 2, true)->max, 16383);

    // A controller taking parameter 12 removes the NRPN; the RPN keeps 11.
    config.AddCCAssignment(20, 0, 12, false, false);
    EXPECT_EQ(config.FindRPN(300, 2, true), nullptr);
    EXPECT_EQ(config.FindRPN(300, 2, false)->paramId, 11);
    // An NRPN taking parameter 12 removes the controller, and RPN lists stay out of controller answers.
    config.AddRPNAssignment(5, 0, true, 12, false);
    EXPECT_FALSE(config.GetCCAssignment(20, 0).found);
    EXPECT_TRUE(config.GetAssignedControllers(12, false).empty());
    config.RemoveRPNAssignment(5, 0, true);
    // Removing the last assignment of parameter 12 also drops its key from the reverse map.
    EXPECT_EQ(config.controllersByParam.count(12), 0u);
}

TEST(MidiAssignmentConfig, CopiesAreDeep)
{
    MidiAssignmentConfig config;
    config.SetName("A");
    config.AddCCAssignment(1, 0, 1, false, false);
    MidiAssignmentConfig copy = config;
    copy.AddCCAssignment(2, 0, 2, false, false);
    copy.SetName("B");
    EXPECT_EQ(config.ccAssignments.size(), 1u);
    EXPECT_STREQ(config.GetName(), "A");
    EXPECT_TRUE(config.HasSameControllerTable(config));
    EXPECT_FALSE(config.HasSameControllerTable(copy));
}
