/*
 * Checks how the macro manager keeps a destination's base value apart from the total it writes,
 * which is base + macro × span, with a span of 2 × Amount − 1. The total is limited to 0..1 while
 * the base stays as it was given. Tests map slots, set values on a fake controller and call the
 * manager, then read the stored bases, the written values and the log of edit gestures. The first
 * argument of SetDestinationBaseValue is the origin of the change and decides whether the
 * destination is written.
 */
#include "MacroTestSupport.h"

#include <gtest/gtest.h>

using namespace MacroTestSupport;

namespace {

class MacroBaseValuesTest : public MacroManagerTest
{
protected:
    // Searches the manager's own list. A missing entry fails the test and gives −1, which no
    // expected value within 0..1 can equal.
    float StoredBase(const std::string& name)
    {
        for (const BaseValue& pair : mManager->mBaseValues)
            if (pair.mId == mController->SignedId(name))
                return pair.mValue;
        ADD_FAILURE() << "no base value for " << name;
        return -1.0f;
    }
};

TEST_F(MacroBaseValuesTest, BaseListKeepsItsOrderAndFirstDefault)
{
    BaseValueList list;
    EXPECT_EQ(GetBaseValue(5, list, 0.3f), 0.3f);
    // The first read stored its default of 0.3, so the 0.9 offered now is ignored.
    EXPECT_EQ(GetBaseValue(5, list, 0.9f), 0.3f);
    SetBaseValue(7, list, 0.1f);
    // Replaces the value of the entry made by the first read, so the list stays at two and 5 stays
    // in front.
    SetBaseValue(5, list, 0.6f);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].mId, 5);
    EXPECT_EQ(list[0].mValue, 0.6f);
    EXPECT_EQ(list[1].mId, 7);
}

TEST_F(MacroBaseValuesTest, TotalIsLimitedButTheBaseIsKept)
{
    Map(1, 0, "Cutoff");
    // Run with the macro up and at zero, to show that its share never leaks into the stored base.
    for (const float macro : {0.5f, 0.0f})
    {
        mController->Set("Macro1", macro);
        mManager->SetDestinationBaseValue(2, mController->SignedId("Cutoff"), ParamValue(0.7f));
        EXPECT_EQ(StoredBase("Cutoff"), 0.7f);
        // Origins 1 to 10 store the base only: the destination itself is not written.
        EXPECT_FALSE(mController->LastWrite(mController->Id("Cutoff"), 9).has_value());
    }
    // 0.7 − 0.9 and 0.7 + 0.5 are written limited to 0..1.
    mController->Set(SlotPrefix(1, 0) + "Amount", 0.05f);
    mController->Set("Macro1", 1.0f);
    // Origin 0 does write the destination. The span is 2 × 0.05 − 1 = −0.9, so the total of −0.2
    // is written as 0 while the base stays 0.7.
    mManager->SetDestinationBaseValue(0, mController->SignedId("Cutoff"), ParamValue(0.7f));
    EXPECT_EQ(StoredBase("Cutoff"), 0.7f);
    EXPECT_FLOAT_EQ(*mController->LastWrite(mController->Id("Cutoff"), 9), 0.0f);

    mController->Set(SlotPrefix(1, 0) + "Amount", 1.0f);
    mManager->SetDestinationBaseValue(0, mController->SignedId("Cutoff"), ParamValue(0.7f));
    EXPECT_FLOAT_EQ(*mController->LastWrite(mController->Id("Cutoff"), 9), 1.0f);
}

TEST_F(MacroBaseValuesTest, DirectEditOfAHostParameterIsAnEditGestureAndAModification)
{
    const ParamId cutoff = mController->Id("Cutoff");
    mController->mPresetGroups[cutoff] = 3;
    mManager->SetDestinationBaseValue(12, std::int32_t(cutoff), ParamValue(0.4f));
    const std::string id = std::to_string(cutoff);
    // The whole log is compared, so a second gesture or a missing end would fail.
    EXPECT_EQ(mController->mEdits, (std::vector<std::string>{"begin 11 " + id, "end 11 " + id}));
    ASSERT_EQ(mPresetManager.mMarked.size(), 1u);
    EXPECT_EQ(mPresetManager.mMarked[0], (std::pair<std::int32_t, std::uint32_t>{std::int32_t(cutoff), 0u}));
    EXPECT_EQ(mPresetManager.mMarkedGroups, std::vector<std::int32_t>{3}) << "the modification names its preset group";
    EXPECT_FLOAT_EQ(*mController->LastWrite(cutoff, 9), 0.4f);
    EXPECT_TRUE(mManager->mModified);

    // With a gesture already open, none is opened around the write.
    mController->mEdits.clear();
    // Any id but −1 stands for an open gesture here; −1 means none.
    mController->mEditedId = 3;
    mManager->SetDestinationBaseValue(0, std::int32_t(cutoff), ParamValue(0.5f));
    EXPECT_TRUE(mController->mEdits.empty());

    // Internal parameters never get a gesture nor a modification mark.
    mController->mEditedId = -1;
    // The mark left by the first edit has to go, or the check for no marks would find it.
    mPresetManager.mMarked.clear();
    mManager->SetDestinationBaseValue(0, mController->SignedId("Macro1_0_Offset"), ParamValue(0.5f));
    EXPECT_TRUE(mController->mEdits.empty());
    EXPECT_TRUE(mPresetManager.mMarked.empty());
}

TEST_F(MacroBaseValuesTest, BaseChangeRebasesTheMacroRangesThatDriveTheDestination)
{
    Map(1, 0, "Cutoff");
    const std::string p = SlotPrefix(1, 0);
    mController->Set(p + "Amount", 0.8f);
    mController->Set("Macro1", 0.5f);
    mManager->mPages[0].mListenedIds.insert(mController->SignedId("Cutoff"));
    mManager->SetDestinationBaseValue(2, mController->SignedId("Cutoff"), ParamValue(0.2f));
    // Span 2 × 0.8 − 1 = 0.6 from the new base; the total is 0.2 + 0.5 × 0.6.
    EXPECT_FLOAT_EQ(mController->Get(p + "Min"), 0.2f);
    // Min is the new base and Max is base + span: 0.2 + 0.6 = 0.8.
    EXPECT_FLOAT_EQ(mController->Get(p + "Max"), 0.8f);
    EXPECT_FLOAT_EQ(mController->Get(p + "Offset"), 0.2f);
    EXPECT_FLOAT_EQ(mController->Get(p + "Value"), 0.5f);
    EXPECT_FLOAT_EQ(mController->Get("Cutoff"), 0.5f);
}

TEST_F(MacroBaseValuesTest, SourceValueRefreshesItsDestinationsFromTheirBases)
{
    Map(1, 0, "Cutoff");
    Map(1, 1, "Reso");
    // Just Cutoff gets a base beforehand, so both cases are covered by one call.
    SetBaseValue(mController->SignedId("Cutoff"), mManager->mBaseValues, 0.1f);
    mManager->ApplySourceValue(mController->Id("Macro1"), ParamValue(0.3f));
    EXPECT_FLOAT_EQ(mController->Get("Macro1"), 0.3f);
    EXPECT_EQ(StoredBase("Cutoff"), 0.1f);
    // Reso had no base yet: its current value becomes one.
    EXPECT_EQ(StoredBase("Reso"), 0.5f);

    // A mirrored parameter is left to its own forwarding.
    mController->Set("Knob", 0.2f);
    mManager->ApplySourceValue(mController->Id("Knob"), ParamValue(0.9f));
    EXPECT_FLOAT_EQ(mController->Get("Knob"), 0.2f);
}

TEST_F(MacroBaseValuesTest, SourcesOfADestinationCountEverySlot)
{
    Map(1, 0, "Cutoff");
    Map(1, 1, "Cutoff");
    Map(2, 0, "Cutoff");
    Map(2, 1, "Reso");
    const auto sources = mManager->GetSourcesOfDestination(mController->Id("Cutoff"));
    const ParamId macro1 = mController->Id("Macro1");
    // Macro 1 reaches Cutoff through two slots and is listed twice; with macro 2 that makes three.
    // The Reso slot does not count.
    EXPECT_EQ(std::count(sources.begin(), sources.end(), macro1), 2);
    EXPECT_EQ(sources.size(), 3u);
    // An id that nothing maps to gives an empty list and no error.
    EXPECT_TRUE(mManager->GetSourcesOfDestination(2'500'000).empty());
}

TEST_F(MacroBaseValuesTest, ResetPutsTheSlotBackToAStraightFullRange)
{
    const std::string p = SlotPrefix(1, 1);
    // Moved away from their reset values first, otherwise the checks below would pass without any
    // reset.
    mController->Set(p + "Amount", 0.2f);
    mController->Set(p + "Max", 0.4f);
    mController->Set(p + "Y1", 0.3f);
    mController->Set(p + "Last", 0.75f);
    ParamMappingMgr::MappingList mappings;
    Map(1, 1, "Drive");
    // The entry found here tells the reset which slot to write, in this case macro 1, slot 1.
    mManager->GetMappingsToDestination(mController->SignedId("Drive"), mappings);
    ASSERT_EQ(mappings.size(), 1u);
    mManager->ResetMappingEntryParams(mappings[0]);
    EXPECT_EQ(mController->Get(p + "Amount"), 1.0f);
    EXPECT_EQ(mController->Get(p + "Max"), 1.0f);
    EXPECT_EQ(mController->Get(p + "Y1"), 1.0f);
    // Last goes back to 0.25, unlike the others, which return to 1.
    EXPECT_EQ(mController->Get(p + "Last"), 0.25f);

    // A mirror mapping has no slot parameters to reset.
    MappingEntry mirror;
    mirror.mSourceId = 4;
    // Writes are counted instead of values compared, so even a write of an unchanged value would
    // be caught.
    const std::size_t writes = mController->mWrites.size();
    mManager->ResetMappingEntryParams(mirror);
    EXPECT_EQ(mController->mWrites.size(), writes);
}

} // namespace
