/*
 * Checks how marker files select the sound design and validator modes, and how PresetData cleans
 * up or derives its own entries. The mode tests build a temporary system root, point
 * NORVANE_SYSTEM_ROOT at it and drop the Resources singleton before and after detection, so no
 * round sees another round's folder. The remaining tests fill the two value maps of a preset in
 * memory, call one operation and compare what is left. Macro arguments count from 0 while the
 * macro names in the keys count from 1.
 */
#include "Preset/PresetContent.h"
#include "Preset/PresetSlots.h"

#include "ForeignEntry.h"
#include "LogTestSupport.h"
#include "TempFolder.h"

#include "Resources.h"

#include <gtest/gtest.h>

using namespace Norvane::JuceNorvaneLib;

namespace {

TEST(PresetContent, SoundDesignMarkers)
{
    // An absent optional means the marker file is not written at all, whereas an empty string
    // writes an empty file; the two lead to different modes.
    struct Case
    {
        std::optional<std::string> soundDesign;
        bool validatorFile;
        SoundDesignModeFlags expected;
    };
    // A sound design marker makes the mode available, and of the contents tried only "0" leaves it
    // disabled. The first row has both markers and expects no validator mode: the validator marker
    // counts only when the sound design marker is absent.
    const std::vector<Case> cases = {
        {std::string("0"), true, {true, false, false}},
        {std::string("1"), false, {true, true, false}},
        {std::string(), false, {true, true, false}},
        {std::nullopt, true, {false, false, true}},
        {std::nullopt, false, {false, false, false}},
    };
    for (const Case& c : cases)
    {
        TestSupport::TempFolder folder;
        TestSupport::ScopedEnv root("NORVANE_SYSTEM_ROOT", folder.Path().c_str());
        // An instance created before the variable was set could still hold the previous root, so
        // it has to go before detection runs.
        Norvane::Resources::DestroyInstance();
        if (c.soundDesign)
            folder.Write("Norvane/sounddesignmode.txt", *c.soundDesign);
        if (c.validatorFile)
            folder.Write("Norvane/validatormode.txt", "");
        const SoundDesignModeFlags flags = DetectSoundDesignModes();
        EXPECT_EQ(flags.mAvailable, c.expected.mAvailable);
        EXPECT_EQ(flags.mEnabled, c.expected.mEnabled);
        EXPECT_EQ(flags.mValidator, c.expected.mValidator);
        Norvane::Resources::DestroyInstance();
    }
}

// Markers any user could have put in the machine-wide folder (an installer may leave it open to all) switch nothing:
// another user's would send this user's saves into the factory bank.
TEST(PresetContent, AnotherUsersMarkersSwitchNoMode)
{
    for (const TestSupport::ForeignBy way : TestSupport::ForeignWays(true, "another user's markers"))
    {
        SCOPED_TRACE(TestSupport::Describe(way));
        TestSupport::TempFolder folder;
        TestSupport::ScopedEnv root("NORVANE_SYSTEM_ROOT", folder.Path().c_str());
        Norvane::Resources::DestroyInstance();
        // Empty content is enough to enable sound design mode for a user's own marker, as the
        // previous test shows, so ownership alone must account for the three false flags here.
        const std::string soundDesign = folder.Write("Norvane/sounddesignmode.txt", "");
        const std::string validator = folder.Write("Norvane/validatormode.txt", "");
        {
            // The inner block ends the life of both entries before the temporary folder that
            // contains their files is destroyed.
            const TestSupport::ForeignEntry foreignSoundDesign(soundDesign, way);
            const TestSupport::ForeignEntry foreignValidator(validator, way);
            const SoundDesignModeFlags flags = DetectSoundDesignModes();
            EXPECT_FALSE(flags.mAvailable);
            EXPECT_FALSE(flags.mEnabled);
            EXPECT_FALSE(flags.mValidator);
        }
        Norvane::Resources::DestroyInstance();
    }
}

TEST(PresetContent, RemovingMacrosKeepsAssignedDestinationsWhenAsked)
{
    PresetData preset;
    // Macro1 gets one assigned destination (index 7) and one unassigned (-1). The Macro2, Cutoff
    // and __HW_Mapped__0 entries show how far each removal reaches.
    preset.mParamValues = {{"__Macro1", 0.5f}, {"Macro1_Amount1", 1.0f}, {"Macro1_Amount2", 1.0f},
                           {"Macro1_Env2_PointX32", 1.0f}, {"Macro2_Amount1", 1.0f}, {"Cutoff", 1.0f}};
    preset.mDataParamValues = {{"__Macro1_Name", "Bright"}, {"Macro1_Mapped1", EncodeMappedIndex(7)},
                               {"Macro1_Mapped2", EncodeMappedIndex(-1)}, {"__HW_Mapped__0", "x"}};

    PresetData keep = preset;
    // Destination 3 holds a value too short for an index: not assigned, so it goes.
    keep.mDataParamValues["Macro1_Mapped3"] = "ab";
    // With the second argument true, destination 1 keeps its amount because it maps to 7, while
    // destination 2 loses its amount and envelope point because it maps to -1. The macro's own
    // value and name remain.
    EXPECT_TRUE(keep.RemoveMacrosParameters(0, true, 0, true));
    EXPECT_EQ(keep.mParamValues.count("Macro1_Amount1"), 1u);
    EXPECT_EQ(keep.mParamValues.count("Macro1_Amount2"), 0u);
    EXPECT_EQ(keep.mParamValues.count("Macro1_Env2_PointX32"), 0u);
    EXPECT_EQ(keep.mDataParamValues.count("Macro1_Mapped3"), 0u);
    EXPECT_EQ(keep.mParamValues.count("__Macro1"), 1u);
    EXPECT_EQ(keep.mDataParamValues.count("__Macro1_Name"), 1u);

    PresetData one = preset;
    // Without keeping assignments, Macro1 loses its value and both amounts, even for the assigned
    // destination 1. Macro2 and the hardware mapping are outside the range.
    EXPECT_TRUE(one.RemoveMacrosParameters(0, false, 0, true));
    EXPECT_EQ(one.mParamValues, (std::map<std::string, float>{{"Macro2_Amount1", 1.0f}, {"Cutoff", 1.0f}}));
    EXPECT_EQ(one.mDataParamValues.count("__HW_Mapped__0"), 1u);

    PresetData all = preset;
    // The range 0 to 9 takes in both macros, and this form also clears the hardware mapping.
    EXPECT_TRUE(all.RemoveMacrosParameters(0, false, 9, false));
    EXPECT_EQ(all.mParamValues, (std::map<std::string, float>{{"Cutoff", 1.0f}}));
    EXPECT_TRUE(all.mDataParamValues.empty());

    PresetData refused = preset;
    // A refused combination returns false and must leave the preset as it was, with no partial
    // removal.
    EXPECT_FALSE(refused.RemoveMacrosParameters(0, false, 4, true));
    EXPECT_EQ(refused, preset);
}

TEST(PresetContent, MacroNamesFxSelectorsVersionsAndReservedEntries)
{
    PresetData preset;
    // "FX" is written in capitals only when it is the whole name; in "fx delay" the ordinary rule
    // applies, first letter upper case and the rest lower. An empty name must pass through without
    // its first letter being touched.
    preset.mDataParamValues = {{"__Macro1_Name", "bRIGHTness"}, {"__Macro2_Name", "fX"}, {"__Macro3_Name", "fx delay"},
                               {"__Macro4_Name", ""}, {"a__STATE__RESERVED__b", "s"}, {"__STATE__RESERVED_", "t"}};
    preset.NormalizeMacroNames();
    EXPECT_EQ(preset.mDataParamValues.at("__Macro1_Name"), "Brightness");
    EXPECT_EQ(preset.mDataParamValues.at("__Macro2_Name"), "FX");
    EXPECT_EQ(preset.mDataParamValues.at("__Macro3_Name"), "Fx delay");
    EXPECT_EQ(preset.mDataParamValues.at("__Macro4_Name"), "");
    // Index 2 addresses __Macro3_Name and replaces the name already there; Macro1 keeps its own.
    EXPECT_TRUE(preset.SetDefaultMacroNames(2, true));
    EXPECT_EQ(preset.mDataParamValues.at("__Macro3_Name"), "Time");
    EXPECT_EQ(preset.mDataParamValues.at("__Macro1_Name"), "Brightness");

    // The reserved marker may sit anywhere inside a key but needs both closing underscores, so the
    // key that is one underscore short survives.
    EXPECT_TRUE(preset.RemoveReservedStateEntries());
    EXPECT_EQ(preset.mDataParamValues.count("a__STATE__RESERVED__b"), 0u);
    EXPECT_EQ(preset.mDataParamValues.count("__STATE__RESERVED_"), 1u);

    EXPECT_FALSE(preset.SetFxSelectorsFromSlot1());
    preset.mId.mInstrument = 60;
    preset.mChildren.resize(1);
    preset.mChildren[0].mInstrument = 2;
    ASSERT_TRUE(preset.SetFxSelectorsFromSlot1());
    // The selectors are compared exactly as floats, 5 and 7 steps of about one twelfth (0.4167 and
    // 0.5833), so the tested code has to arrive at the same rounding.
    EXPECT_EQ(preset.mParamValues.at("FX1_SELECTOR"), 5 * 0.083333336f);
    EXPECT_EQ(preset.mParamValues.at("FX2_SELECTOR"), 7 * 0.083333336f);

    preset.mChildren[0].mInstrumentVersion = "3.13.4.6366";
    // The fourth component, 6366, is dropped. Slot 2 has no child here and yields a default
    // version instead of an access past the end.
    EXPECT_EQ(preset.GetInstrumentVersionNumberOnSlot(1), stlutils::Version(3, 13, 4));
    EXPECT_EQ(preset.GetInstrumentVersionNumberOnSlot(2), stlutils::Version());
}

TEST(PresetContent, VariationIndexFromItsParameter)
{
    PresetData preset;
    preset.mId.mInstrumentPart2 = 79;
    preset.mChildren.resize(2);
    // The expected index equals the value times 2, so 0.5 gives 1, and 7.0 is held at the last
    // index, 2. Slot 2 is stored twice, in the identity's part 2 field and in mChildren[1], and
    // the two must agree.
    for (const auto& [value, index] : std::vector<std::pair<float, int>>{{1.0f, 2}, {0.5f, 1}, {0.0f, 0}, {7.0f, 2}})
    {
        preset.mParamValues["_Slot2_Variations"] = value;
        EXPECT_TRUE(preset.UpdateVariationIndexFromParam(2));
        EXPECT_EQ(preset.mId.mInstrumentPart2VariationIdx, index) << value;
        EXPECT_EQ(preset.mChildren[1].mVariationIdx, index);
    }
    preset.mParamValues.clear();
    // A missing parameter is a failure for an instrument that has variations, whereas slot 0 with
    // instrument 5 succeeds below with the map still empty.
    EXPECT_FALSE(preset.UpdateVariationIndexFromParam(2));
    preset.mId.mInstrument = 5;
    EXPECT_TRUE(preset.UpdateVariationIndexFromParam(0)) << "an instrument without variations";
}

} // namespace
