/*
 * Checks the moves between a preset of one instrument and a slot of a two-part host preset, in
 * both directions, plus the removal and replacement of a slot. Slot contents are told apart by a
 * name prefix such as _Slot2_, while child ids and child lists sit at the slot number less one.
 * The fixture records the log, so refusals can be checked by their message as well as by their
 * result. Hardware mappings get the most care, because they hold an index that changes on the way
 * through slot 2.
 */
#include "Preset/PresetSlots.h"

#include "Preset/InstrumentTable.h"

#include "LogTestSupport.h"

#include <gtest/gtest.h>

using namespace Norvane::JuceNorvaneLib;

namespace {

std::string Mapped(std::int32_t index)
{
    return EncodeMappedIndex(index);
}

// A single preset of this instrument with one value, one hardware mapping and one child.
PresetData MakeSingle(std::int32_t mappedIndex = 5)
{
    PresetData preset;
    preset.mId.mName = "Lead";
    preset.mId.mBank = "Mine";
    preset.mId.mInstrument = ThisInstrumentId;
    preset.mId.mVariationIdx = 3;
    preset.mId.mInstrumentVersion = "3.13.4";
    preset.mParamValues["Cutoff"] = 0.5f;
    preset.mDataParamValues["__HW_Mapped__3"] = Mapped(mappedIndex);
    preset.mDataParamValues["Wave"] = "abc";
    PresetDataId child;
    child.mName = "inner";
    preset.mChildren.push_back(child);
    return preset;
}

class PresetSlotsTest : public ::testing::Test
{
protected:
    TestSupport::LogRecorder mLines;
    // The recorder is declared first because its address is passed here; members are destroyed in
    // reverse order, so it also outlives the logging object.
    TestSupport::ScopedLogging mLogging{{{"preset", CLog::Debug}}, &mLines};

    int CountLines(const std::string& text)
    {
        int count = 0;
        for (const auto& line : mLines.lines)
            count += line.find(text) != std::string::npos;
        return count;
    }
};

TEST_F(PresetSlotsTest, ASinglePresetBecomesPartTwoOfAHostPresetWithShiftedMappings)
{
    PresetData preset = MakeSingle();
    // The conversion overwrites mId with the host's identity, and the old one is expected as child
    // 1, so it is copied first.
    const PresetDataId before = preset.mId;
    ASSERT_TRUE(preset.ConvertPresetToTimbrehallSlot(2, 1));

    EXPECT_EQ(preset.mParamValues, (std::map<std::string, float>{{"_Slot2_Cutoff", 0.5f}}));
    // Slot 2 shifts the mapped index by 20: 5 is stored as 25.
    EXPECT_EQ(preset.mDataParamValues.at("_Slot2___HW_Mapped__3"), Mapped(25));
    EXPECT_EQ(preset.mDataParamValues.at("_Slot2_Wave"), "abc");
    EXPECT_EQ(preset.mId.mInstrument, TimbrehallId);
    EXPECT_EQ(preset.mId.mMode, 1);
    EXPECT_EQ(preset.mId.mInstrumentVersion, "5");
    EXPECT_EQ(preset.mId.mInstrumentPart2, ThisInstrumentId);
    EXPECT_EQ(preset.mId.mInstrumentPart2VariationIdx, 3);
    EXPECT_EQ(preset.mId.mInstVersionPart2, "3.13.4");
    ASSERT_EQ(preset.mChildren.size(), 2u);
    EXPECT_EQ(preset.mChildren[1], before);
    // Slot 1 was never filled; its child is a default id that keeps slot 2 at index 1.
    EXPECT_EQ(preset.mChildren[0], PresetDataId());
    ASSERT_EQ(preset.mChildLists.size(), 2u);
    EXPECT_EQ(preset.mChildLists[1].at(0).mName, "inner");
    EXPECT_EQ(CountLines("VERSION_STRING not defined !"), 1);
}

TEST_F(PresetSlotsTest, MappingsOnTheWayIntoAndOutOfEachSlot)
{
    // An empty optional means that the entry must be absent, which is different from an empty
    // string.
    struct Case
    {
        std::uint32_t slot;
        std::string stored;
        std::optional<std::string> inSlot;
        std::optional<std::string> back;
    };
    // Slot 1 carries the string unchanged. Slot 2 adds 20 on the way in and takes 20 off on the
    // way out, so -1 goes in as 19 and returns as -1.
    const std::vector<Case> cases = {
        {1, Mapped(5), Mapped(5), Mapped(5)},
        {2, Mapped(5), Mapped(25), Mapped(5)},
        {2, Mapped(-1), Mapped(19), Mapped(-1)},
        // -21 + 20 is the "not mapped" value; it stays so on the way back.
        {2, Mapped(-21), Mapped(-1), Mapped(-1)},
        // Too short to hold an index: dropped in slot 2, carried in slot 1.
        {1, "ab", std::string("ab"), std::string("ab")},
        {2, "ab", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.slot) + " " + std::to_string(c.stored.size()));
        PresetData preset = MakeSingle();
        preset.mDataParamValues["__HW_Mapped__3"] = c.stored;
        ASSERT_TRUE(preset.ConvertPresetToTimbrehallSlot(c.slot, 1));
        const std::string name = SlotPrefix(c.slot) + "__HW_Mapped__3";
        const auto found = preset.mDataParamValues.find(name);
        EXPECT_EQ(found == preset.mDataParamValues.end() ? std::nullopt : std::optional(found->second), c.inSlot);

        // Runs on the preset just converted, so the way back is tested on what the way in
        // produced.
        ASSERT_TRUE(preset.ConvertTimbrehallSlotToPluginSingle(c.slot, false));
        const auto back = preset.mDataParamValues.find("__HW_Mapped__3");
        EXPECT_EQ(back == preset.mDataParamValues.end() ? std::nullopt : std::optional(back->second), c.back);
        EXPECT_EQ(preset.mParamValues, (std::map<std::string, float>{{"Cutoff", 0.5f}}));
    }
}

TEST_F(PresetSlotsTest, AShortMappingReachingSlotTwoFromOutsideCountsAsNotMapped)
{
    PresetData host = MakeSingle();
    ASSERT_TRUE(host.ConvertPresetToTimbrehallSlot(2, 1));
    // Conversion into slot 2 drops strings this short, so the entry is put into the host by hand.
    // On the way out it is kept unshifted.
    host.mDataParamValues["_Slot2___HW_Mapped__4"] = "x";
    ASSERT_TRUE(host.ConvertTimbrehallSlotToPluginSingle(2, false));
    EXPECT_EQ(host.mDataParamValues.at("__HW_Mapped__4"), "x");
}

TEST_F(PresetSlotsTest, RefusedSlotsLeaveThePresetUntouched)
{
    for (const std::uint32_t slot : {0u, 3u, 7u})
    {
        PresetData preset = MakeSingle();
        const PresetData before = preset;
        EXPECT_FALSE(preset.ConvertPresetToTimbrehallSlot(slot, 1));
        // The whole preset is compared, so a refusal after a partial change would fail too.
        EXPECT_EQ(preset, before);
    }
    EXPECT_EQ(CountLines("Cannot load a preset on slot 0 p : Lead"), 1);
    EXPECT_EQ(CountLines("Cannot convert on slot bigger than 2 (timbrehall slots nb)p : Lead"), 2);
}

TEST_F(PresetSlotsTest, ExtractingASlotKeepsOnlyItsParameters)
{
    PresetData host;
    host.mId.mInstrument = TimbrehallId;
    host.mId.mMode = 0;
    host.mId.mName = "Host";
    host.mId.mBank = "HostBank";
    host.mChildren.resize(2);
    host.mChildren[0].mName = "Part1";
    host.mChildren[0].mBank = "PartBank";
    // Master has no slot prefix and must disappear when a slot is extracted, along with the other
    // slot's values.
    host.mParamValues = {{"_Slot1_A", 1.0f}, {"_Slot2_B", 2.0f}, {"Master", 3.0f}};

    PresetData single = host;
    ASSERT_TRUE(single.ConvertTimbrehallSlotToPluginSingle(1, true));
    EXPECT_EQ(single.mParamValues, (std::map<std::string, float>{{"A", 1.0f}}));
    // Not a true multi: the host's own name and bank stay.
    EXPECT_EQ(single.mId.mName, "Host");
    EXPECT_EQ(single.mId.mBank, "HostBank");

    PresetData part = host;
    // With false as second argument the child's name is taken even though mMode is 0.
    ASSERT_TRUE(part.ConvertTimbrehallSlotToPluginSingle(1, false));
    EXPECT_EQ(part.mId.mName, "Part1");

    PresetData refused = host;
    // The same host and argument that worked for slot 1 are refused for slot 2, and the preset
    // stays whole.
    EXPECT_FALSE(refused.ConvertTimbrehallSlotToPluginSingle(2, true));
    EXPECT_EQ(refused, host);
    EXPECT_EQ(CountLines("Cannot convert slot 2 as the current slot is a Single - "), 1);

    // With mMode 1 and both part instruments set, the same call takes name and bank from the child
    // instead of the host.
    PresetData trueMulti = host;
    trueMulti.mId.mMode = 1;
    trueMulti.mId.mInstrumentPart1 = 2;
    trueMulti.mId.mInstrumentPart2 = 2;
    ASSERT_TRUE(trueMulti.ConvertTimbrehallSlotToPluginSingle(1, true));
    EXPECT_EQ(trueMulti.mId.mName, "Part1");
    EXPECT_EQ(trueMulti.mId.mBank, "PartBank");
}

TEST_F(PresetSlotsTest, RemovingASlotLeavesTheOtherPartAndTheMode)
{
    PresetData host;
    host.mId.mInstrument = TimbrehallId;
    host.mId.mMode = 1;
    host.mId.mInstrumentPart1 = 2;
    host.mChildren.resize(2);
    host.mChildren[0].mName = "Part1";
    host.mChildLists.resize(2);
    host.mChildLists[0].resize(3);
    host.mParamValues = {{"_Slot1_A", 1.0f}, {"_Slot2_B", 2.0f}, {"Master", 3.0f}};
    host.mDataParamValues = {{"_Slot1_D", "d"}, {"_Slot2_E", "e"}};

    ASSERT_TRUE(host.RemoveSlot(1));
    // Unlike extraction, removal keeps Master and leaves the other slot's prefix in place.
    EXPECT_EQ(host.mParamValues, (std::map<std::string, float>{{"_Slot2_B", 2.0f}, {"Master", 3.0f}}));
    EXPECT_EQ(host.mDataParamValues, (std::map<std::string, std::string>{{"_Slot2_E", "e"}}));
    // The child is reset, not erased: erasing it would move slot 2 from index 1 to index 0.
    EXPECT_EQ(host.mChildren[0], PresetDataId());
    EXPECT_TRUE(host.mChildLists[0].empty());
    EXPECT_EQ(host.mId.mInstrumentPart1, 0);
    EXPECT_EQ(host.mId.mInstrumentPart1VariationIdx, -1);
    EXPECT_EQ(host.mId.mMode, 1);

    EXPECT_FALSE(host.RemoveSlot(3));
    EXPECT_EQ(CountLines("Trying to remove slot 3 when preset only has 2 children - "), 1);
    PresetData single = MakeSingle();
    EXPECT_FALSE(single.RemoveSlot(1));
    EXPECT_EQ(CountLines("Can remove slot ONLY on timbrehall - "), 1);
}

TEST_F(PresetSlotsTest, ReplacingASlotGrowsTheChildrenAndRefusesAHostSource)
{
    PresetData host;
    host.mId.mInstrument = TimbrehallId;
    host.mId.mMode = 1;
    host.mChildren.resize(1);
    host.mParamValues = {{"_Slot2_Old", 1.0f}, {"_Slot1_Keep", 2.0f}};
    // Index 7 would come out as 27 if this path shifted mappings as the conversion into slot 2
    // does.
    const PresetData single = MakeSingle(7);

    ASSERT_TRUE(host.ReplaceTimbrehallSlotWithPluginSingle(single, 2));
    EXPECT_EQ(host.mChildren.size(), 2u);
    EXPECT_EQ(host.mChildren[1], single.mId);
    EXPECT_EQ(host.mParamValues,
              (std::map<std::string, float>{{"_Slot1_Keep", 2.0f}, {"_Slot2_Cutoff", 0.5f}}));
    // Copied as they are: no shift here.
    EXPECT_EQ(host.mDataParamValues.at("_Slot2___HW_Mapped__3"), Mapped(7));

    PresetData hostSource = host;
    const PresetData before = host;
    EXPECT_FALSE(host.ReplaceTimbrehallSlotWithPluginSingle(hostSource, 1));
    EXPECT_EQ(host, before);
    EXPECT_EQ(CountLines("Must replace an timbrehall slot with a single instrument preset data source."), 1);
}

TEST_F(PresetSlotsTest, PartsOfOneInstrumentMoveBetweenPrefixes)
{
    PresetData preset;
    preset.mId.mInstrument = 4;
    preset.mParamValues = {{"Patch1_Cut", 1.0f}, {"Patch2_Res", 2.0f}, {"Global", 3.0f}};
    // Child numbers start at 0, so this moves Patch1_ to Patch2_. The old Patch2_ values are
    // replaced and Global, which has no prefix, is dropped.
    preset.ConvertPresetChildXToChildY(0, 1);
    EXPECT_EQ(preset.mParamValues, (std::map<std::string, float>{{"Patch2_Cut", 1.0f}}));

    PresetData host;
    host.mId.mInstrument = TimbrehallId;
    host.mParamValues = {{"_Slot1_A", 1.0f}};
    host.ConvertPresetChildXToChildY(0, 1);
    EXPECT_EQ(host.mParamValues.size(), 1u);
    EXPECT_EQ(CountLines("Cannot convert slot when no instrument specified - "), 1);
}

} // namespace
