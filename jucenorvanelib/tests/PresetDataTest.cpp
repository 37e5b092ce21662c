#include "Preset/InstrumentTable.h"
#include "Preset/PresetData.h"

#include <gtest/gtest.h>

using namespace Norvane::JuceNorvaneLib;

TEST(PresetDataId, DefaultsMarkAbsentValues)
{
    const PresetDataId id;
    EXPECT_EQ(id.mLegacyType, "Unknown");
    EXPECT_EQ(id.mFallbackType, "Custom");
    for (int value : {id.mVariationIdx, id.mInstrumentPart1VariationIdx, id.mInstrumentPart2VariationIdx,
                      id.mHardwareVersion, id.mIsInitPreset})
        EXPECT_EQ(value, -1);
    for (int value : {id.mInstrument, id.mInstrumentPart1, id.mInstrumentPart2, id.mPlaylistPreset, id.mMode})
        EXPECT_EQ(value, 0);
    EXPECT_EQ(id.mTimestamp, 0u);
    EXPECT_FALSE(id.mIsFactory || id.mIsFavorite || id.mOriginalFactory);
}

TEST(PresetDataId, CopyKeepsRunTimeValues)
{
    PresetDataId id;
    id.mTransientFlag = 3;
    id.mTransientText = "t";
    id.mTransientWord = 77;
    const PresetDataId copy = id;
    EXPECT_EQ(copy.mTransientFlag, 3);
    EXPECT_EQ(copy.mTransientText, "t");
    EXPECT_EQ(copy.mTransientWord, 77);
}

TEST(PresetData, BinaryDataValuesSurviveCopyAndMove)
{
    PresetData preset;
    const std::string bytes("a\0b\nc", 5);
    preset.mDataParamValues["blob"] = bytes;
    PresetData copy = preset;
    PresetData moved = std::move(preset);
    EXPECT_EQ(copy.mDataParamValues.at("blob"), bytes);
    EXPECT_EQ(moved.mDataParamValues.at("blob"), bytes);
}

TEST(PresetData, ToStringListsEachChild)
{
    PresetData preset;
    preset.mId.mName = "Lead";
    preset.mId.mInstrument = ThisInstrumentId;
    preset.mId.mCharacteristics["Styles"] = {"Dark", "Warm"};
    EXPECT_EQ(preset.ToString(), preset.mId.ToString());
    EXPECT_EQ(preset.mId.ToString(),
              "p : Lead sd : pk :  i : Tarsel -1 t :  st :  m : Single c : [ [Styles, Dark, Warm] ] (user)");
    preset.mChildren.resize(2);
    const std::string text = preset.ToString();
    std::size_t count = 0;
    for (auto at = text.find("\n Single - "); at != std::string::npos; at = text.find("\n Single - ", at + 1))
        ++count;
    EXPECT_EQ(count, 2u);
}

TEST(PresetDataId, ToStringOfAnIdWithoutRowHasNoName)
{
    for (int id : {-5, 105, 1000})
    {
        PresetDataId preset;
        preset.mInstrument = id;
        EXPECT_NE(preset.ToString().find(" i :  -1"), std::string::npos) << id;
    }
}
