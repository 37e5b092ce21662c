/*
 * Checks how a macro's value reaches its destinations: base value plus the curve's output scaled
 * by the slot's amount, summed over the mappings and limited to 0 to 1. A test stores destinations
 * in mapping slots, sets base values on the message thread's list, publishes them, then runs the
 * audio thread's evaluation and compares its output. Other tests ask the manager who drives a
 * parameter, watch its change flag, and count allocations during evaluation.
 */
#include "AllocationCounter.h"
#include "MacroTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

using namespace MacroTestSupport;

namespace {

class MacroEvaluationTest : public MacroManagerTest
{
protected:
    // The values the audio thread computes when the source moves to value, by destination id.
    std::map<ParamId, float> Propagate(const std::string& source, float value)
    {
        std::array<MacroDestination, IMacroMappings::kMaxDestinations> out{};
        // Without block values the other sources are read from the controller, so a test sets
        // those there before it calls this.
        const std::size_t count = mManager->ComputeDestinations(mController->Id(source), value, nullptr, out);
        std::map<ParamId, float> values;
        for (std::size_t i = 0; i < count; ++i)
            values[out[i].mId] = out[i].mValue;
        return values;
    }
    // A missing destination is reported and gives -1, which lies outside the unit range, so the
    // caller's comparison fails as well instead of passing by chance.
    float Total(const std::string& source, float value, const std::string& destination)
    {
        const auto values = Propagate(source, value);
        const auto found = values.find(mController->Id(destination));
        EXPECT_NE(found, values.end()) << destination;
        return found != values.end() ? found->second : -1.0f;
    }
};

struct SlotCase
{
    const char* what;
    float base;
    // 0.5 is neutral, 1 adds the whole curve output and 0 subtracts it: the factor is 2 * (amount
    // - 0.5).
    float amount;
    float macro;
    std::array<float, 4> curveX;
    std::array<float, 4> curveY;
    // Fraction that marks the last point in use: 0.25 is index 1 (one segment), 0.5 is index 2,
    // and 0 leaves no segment at all.
    float lastActive;
    float expected;
};

TEST_F(MacroEvaluationTest, DestinationIsBasePlusContributionLimitedToUnitRange)
{
    // Three quarters of amount gives a factor of 0.5, so 0.2 + 0.8 * 0.5 = 0.6. With no active
    // segment the heights of 0.9 are ignored and the source passes straight through: 0.1 + 0.4 =
    // 0.5. On three points a source of 0.75 is halfway down the second segment, from 1 to 0, and
    // gives 0.5. Two points at the same x have no width to interpolate over, so the next segment
    // is used.
    const std::vector<SlotCase> cases = {
        {"half amount adds nothing", 0.3f, 0.5f, 1.0f, {0, 1, 0, 0}, {0, 1, 0, 0}, 0.25f, 0.3f},
        {"full amount adds the curve", 0.3f, 1.0f, 0.5f, {0, 1, 0, 0}, {0, 1, 0, 0}, 0.25f, 0.8f},
        {"zero amount subtracts it", 0.7f, 0.0f, 0.5f, {0, 1, 0, 0}, {0, 1, 0, 0}, 0.25f, 0.2f},
        {"three quarters is half the span", 0.2f, 0.75f, 0.8f, {0, 1, 0, 0}, {0, 1, 0, 0}, 0.25f, 0.6f},
        {"limited at the top", 0.7f, 1.0f, 0.5f, {0, 1, 0, 0}, {0, 1, 0, 0}, 0.25f, 1.0f},
        {"limited at the bottom", 0.1f, 0.0f, 0.9f, {0, 1, 0, 0}, {0, 1, 0, 0}, 0.25f, 0.0f},
        {"no active segment passes the source", 0.1f, 1.0f, 0.4f, {0, 1, 0, 0}, {0.9f, 0.9f, 0, 0}, 0.0f, 0.5f},
        {"falling curve", 0.0f, 1.0f, 0.25f, {0, 1, 0, 0}, {1, 0, 0, 0}, 0.25f, 0.75f},
        {"three points, second segment", 0.0f, 1.0f, 0.75f, {0, 0.5f, 1, 0}, {0, 1, 0, 0}, 0.5f, 0.5f},
        {"source at one takes the last end", 0.0f, 1.0f, 1.0f, {0, 0.5f, 1, 0}, {0, 0.2f, 0.6f, 0}, 0.5f, 0.6f},
        {"equal x points are skipped", 0.0f, 1.0f, 0.5f, {0, 0, 1, 0}, {0.5f, 0, 1, 0}, 0.5f, 0.5f},
    };
    for (const SlotCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string p = SlotPrefix(1, 0);
        mController->Set(p + "Amount", c.amount);
        for (int k = 0; k < 4; ++k)
        {
            mController->Set(p + "X" + std::to_string(k), c.curveX[std::size_t(k)]);
            mController->Set(p + "Y" + std::to_string(k), c.curveY[std::size_t(k)]);
        }
        mController->Set(p + "Last", c.lastActive);
        Map(1, 0, "Cutoff");
        SetBaseValue(mController->SignedId("Cutoff"), mManager->mBaseValues, c.base);
        // Publishing hands the edited base values to the audio side, so it comes after the edit
        // and before the evaluation.
        mManager->PublishBaseValues();
        EXPECT_FLOAT_EQ(Total("Macro1", c.macro, "Cutoff"), c.expected);

        // The message thread's contribution agrees with the audio thread's.
        mController->Set("Macro1", c.macro);
        ParamMappingMgr::MappingList mappings;
        mManager->GetMappingsToDestination(mController->SignedId("Cutoff"), mappings);
        ASSERT_EQ(mappings.size(), 1u);
        const float contribution = mManager->ComputeMappingContribution(mappings[0], mController->SignedId("Cutoff"));
        // The contribution carries neither the base nor the limit. It can be negative, as -0.5 in
        // the zero amount case, so base and clamp are applied here before comparing.
        EXPECT_FLOAT_EQ(std::clamp(c.base + contribution, 0.0f, 1.0f), c.expected);
    }
}

TEST_F(MacroEvaluationTest, EveryMappingOfADestinationContributes)
{
    Map(1, 0, "Cutoff");
    Map(2, 1, "Cutoff");
    Map(1, 1, "Reso");
    // Three quarters of amount halves what Macro2 adds; the two Macro1 slots keep the full amount.
    mController->Set(SlotPrefix(2, 1) + "Amount", 0.75f);
    mController->Set("Macro2", 0.4f);
    SetBaseValue(mController->SignedId("Cutoff"), mManager->mBaseValues, 0.1f);
    SetBaseValue(mController->SignedId("Reso"), mManager->mBaseValues, 0.5f);
    mManager->PublishBaseValues();

    // Moving Macro1 alone still has to bring in Macro2, because the result is the destination's
    // complete value and replaces the old one.
    const auto values = Propagate("Macro1", 0.3f);
    ASSERT_EQ(values.size(), 2u);
    // 0.1 + 0.3 from Macro1 + 0.4 × 0.5 from Macro2.
    EXPECT_FLOAT_EQ(values.at(mController->Id("Cutoff")), 0.6f);
    EXPECT_FLOAT_EQ(values.at(mController->Id("Reso")), 0.8f);
}

TEST_F(MacroEvaluationTest, OtherSourcesAreReadFromTheBlockValues)
{
    struct BlockValues : ICachedParamValues
    {
        float ReadCachedValue(ParamId id) const override { return values.contains(id) ? values.at(id) : 0.0f; }
        void WriteCachedValue(ParamId id, float value) override { values[id] = value; }
        std::map<ParamId, float> values;
    } block;
    Map(1, 0, "Cutoff");
    Map(2, 0, "Cutoff");
    mController->Set("Macro2", 0.1f);
    // The block value differs from the controller's on purpose: 0.5 + 0.25 gives 0.75, while the
    // controller's 0.1 would give 0.6.
    block.values[mController->Id("Macro2")] = 0.25f;

    std::array<MacroDestination, IMacroMappings::kMaxDestinations> out{};
    ASSERT_EQ(mManager->ComputeDestinations(mController->Id("Macro1"), 0.5f, &block, out), 1u);
    EXPECT_FLOAT_EQ(out[0].mValue, 0.75f);
}

TEST_F(MacroEvaluationTest, ToggleDestinationFollowsTheStartOfItsSegment)
{
    const std::string p = SlotPrefix(1, 0);
    SetStraightCurve(*mController, p, 0.2f, 0.9f);
    Map(1, 0, "Switch");
    SetBaseValue(mController->SignedId("Switch"), mManager->mBaseValues, 0.0f);
    mManager->PublishBaseValues();
    // Interpolation would give 0.2 + 0.7 * 0.7 = 0.69; a toggle takes the height at the start of
    // the segment, 0.2, and does not move along it.
    EXPECT_FLOAT_EQ(Total("Macro1", 0.7f, "Switch"), 0.2f);
}

TEST_F(MacroEvaluationTest, MacroWithoutBaseStartsFromItsMinimum)
{
    mController->Set(SlotPrefix(1, 0) + "Min", 0.25f);
    Map(1, 0, "Drive");
    // Drive has no base value, so the slot's minimum stands in for it: 0.25 + 0.5 = 0.75.
    EXPECT_FLOAT_EQ(Total("Macro1", 0.5f, "Drive"), 0.75f);
    // Nothing was stored on the message thread's side.
    EXPECT_TRUE(std::none_of(mManager->mBaseValues.begin(), mManager->mBaseValues.end(),
                             [&](const BaseValue& pair) { return pair.mId == mController->SignedId("Drive"); }));
}

TEST_F(MacroEvaluationTest, MirroredKnobSetsItsTargetsBaseAndMacrosStillAdd)
{
    StoreDestination(*mManager, *mController, mManager->mPages[0].mGroups.at("__Mapped__"), 0,
                     mController->SignedId("Cutoff"));
    Map(1, 0, "Cutoff");
    mController->Set("Macro1", 0.2f);
    // A mirrored control counts as a source here although it is no macro, so its moves go through
    // the same evaluation.
    EXPECT_TRUE(mManager->IsMacroSource(mController->Id("Knob")));

    const auto values = Propagate("Knob", 0.5f);
    // The knob's 0.5 becomes the base and Macro1 still adds its 0.2.
    EXPECT_FLOAT_EQ(values.at(mController->Id("Cutoff")), 0.7f);
    // The knob shows the target's base value.
    EXPECT_FLOAT_EQ(values.at(mController->Id("Knob")), 0.5f);

    struct BlockValues : ICachedParamValues
    {
        float ReadCachedValue(ParamId id) const override { return values.contains(id) ? values.at(id) : 0.0f; }
        void WriteCachedValue(ParamId id, float value) override { values[id] = value; }
        std::map<ParamId, float> values;
    } block;
    // Macro1 is 0.4 in the block and 0.2 in the controller. The written 0.5 + 0.4 = 0.9 shows that
    // the block's value is used.
    block.values[mController->Id("Macro1")] = 0.4f;
    mManager->UpdateDependentValues(mController->Id("Knob"), 0.5f, block);
    EXPECT_FLOAT_EQ(block.values.at(mController->Id("Cutoff")), 0.9f);
    // A macro is no mirror: its value goes nowhere through this path.
    block.values.clear();
    mManager->UpdateDependentValues(mController->Id("Macro1"), 0.5f, block);
    EXPECT_TRUE(block.values.empty());
}

TEST_F(MacroEvaluationTest, QueriesFollowTheStoredDestinations)
{
    // Slot 0 stays empty, so the queries must tell an empty slot from a filled one and from an
    // index with nothing behind it.
    Map(1, 1, "Reso");
    std::int32_t destination = -1;
    EXPECT_FALSE(mManager->GetMappedDestination(mController->Id("Macro1"), destination, 0));
    ASSERT_TRUE(mManager->GetMappedDestination(mController->Id("Macro1"), destination, 1));
    EXPECT_EQ(destination, mController->SignedId("Reso"));
    EXPECT_FALSE(mManager->GetMappedDestination(mController->Id("Macro1"), destination, 2));
    // Macros are no mirrors.
    EXPECT_FALSE(mManager->GetMirrorTarget(mController->Id("Macro1"), destination));
    ASSERT_TRUE(mManager->GetMappedDestinationByName("Macro1", destination, 1, 0));
    EXPECT_EQ(destination, mController->SignedId("Reso"));

    std::set<std::uint32_t> sources;
    mManager->CollectMappingSources(sources);
    // Sources are gathered whether or not they have a destination: Macro2 and the knob are listed
    // with nothing mapped.
    EXPECT_EQ(sources, (std::set<std::uint32_t>{mController->Id("Macro1"), mController->Id("Macro2"),
                                                mController->Id("Knob")}));
}

TEST_F(MacroEvaluationTest, MappingRecordsTellDestinationsOnlyMacrosMoveFromMirroredAndUnmappedOnes)
{
    Map(1, 0, "Drive");
    // Cutoff gets both a mirroring knob and, below, a macro. Drive has a macro alone and Reso has
    // neither, which gives three different records.
    StoreDestination(*mManager, *mController, mManager->mPages[0].mGroups.at("__Mapped__"), 0,
                     mController->SignedId("Cutoff"));
    Map(2, 0, "Cutoff");

    struct Case
    {
        const char* name;
        MappingRecord::Kind kind;
        bool macro;
        // Id of the control that mirrors the parameter, -1 when there is none.
        std::int32_t source;
        bool macroDriven;
    };
    const std::int32_t knob = mController->SignedId("Knob");
    // Macro2 moves Cutoff too, but the mirroring knob keeps it from counting as macro driven.
    // Macro1 carries the macro mark as a source, so it is not a driven destination either.
    for (const Case& c : {Case{"Drive", MappingRecord::Destination, true, -1, true},
                          Case{"Cutoff", MappingRecord::Destination, true, knob, false},
                          Case{"Reso", MappingRecord::Unmapped, false, -1, false},
                          Case{"Macro1", MappingRecord::Source, true, -1, false},
                          Case{"Knob", MappingRecord::Source, false, -1, false}})
    {
        SCOPED_TRACE(c.name);
        const MappingRecord record = mManager->FindMappingRecord(mController->Id(c.name));
        EXPECT_EQ(record.mKind, c.kind);
        EXPECT_EQ(record.mMacro, c.macro);
        EXPECT_EQ(record.mSourceId, c.source);
        EXPECT_EQ(record.IsMacroDrivenDestination(), c.macroDriven);
    }
    EXPECT_EQ(mManager->FindMacroOfDestination(mController->Id("Drive")), mController->Id("Macro1"));
    // The mirroring knob does not hide the macro here: the search reports Macro2 all the same.
    EXPECT_EQ(mManager->FindMacroOfDestination(mController->Id("Cutoff")), mController->Id("Macro2"));
    EXPECT_EQ(mManager->FindMacroOfDestination(mController->Id("Reso")), std::nullopt);
}

TEST_F(MacroEvaluationTest, ChangeFlagIsRaisedOncePerChange)
{
    // The flag is already up after the fixture's set-up; reading it clears it, and mapping a
    // destination raises it again.
    EXPECT_TRUE(mManager->ConsumeChangeFlag());
    EXPECT_FALSE(mManager->ConsumeChangeFlag());
    Map(1, 0, "Cutoff");
    EXPECT_TRUE(mManager->ConsumeChangeFlag());
    EXPECT_FALSE(mManager->ConsumeChangeFlag());
}

TEST_F(MacroEvaluationTest, AudioThreadEvaluationAllocatesNothing)
{
    Map(1, 0, "Cutoff");
    Map(1, 1, "Reso");
    StoreDestination(*mManager, *mController, mManager->mPages[0].mGroups.at("__Mapped__"), 0,
                     mController->SignedId("Drive"));
    std::array<MacroDestination, IMacroMappings::kMaxDestinations> out{};
    // Keeps no map, so that storing a value here cannot allocate and spoil the count.
    struct BlockValues : ICachedParamValues
    {
        float ReadCachedValue(ParamId) const override { return 0.5f; }
        void WriteCachedValue(ParamId, float) override {}
    } block;
    // Created after the mappings, the output buffer and the block values, so that their own
    // allocations come before the counting.
    TestSupport::AllocationCounter counter;
    mManager->ConsumeChangeFlag();
    EXPECT_EQ(mManager->ComputeDestinations(mController->Id("Macro1"), 0.3f, &block, out), 2u);
    // One entry for the mirrored target, Drive, and one for the knob itself.
    EXPECT_EQ(mManager->ComputeDestinations(mController->Id("Knob"), 0.3f, &block, out), 1u + 1u);
    mManager->UpdateDependentValues(mController->Id("Knob"), 0.3f, block);
    EXPECT_TRUE(mManager->IsMacroSource(mController->Id("Macro1")));
    EXPECT_EQ(counter.Count(), 0u);
}

} // namespace
