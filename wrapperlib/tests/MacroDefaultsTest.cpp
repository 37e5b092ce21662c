/*
 * Runs the macro manager's set-up rules against a test controller: which parameter a default
 * record resolves to, what formula texts evaluate to, and how an envelope description becomes a
 * slot's range and curve. Most tests write controller parameters first, call the manager, then
 * compare the returned name or the parameters it wrote. The later tests cover inserting points
 * into a stored curve and the limits of the mapping records, the latter without the manager.
 */
#include "MacroTestSupport.h"

#include <gtest/gtest.h>

using namespace MacroTestSupport;

namespace {

class MacroDefaultsTest : public MacroManagerTest
{
protected:
    // The conditions are judged against the controller's values at the moment of the call, so a
    // test sets its parameters before it resolves.
    std::string Resolve(const DefaultParam& record)
    {
        return mManager->ResolveDefaultParam(record, DescriptionTestSupport::kInstrument, 0).mName;
    }
    // Leaves the limits at their defaults. Such a condition holds as soon as the tested parameter
    // exists, so a test that wants it to fail has to set a limit.
    static DestCondition When(const std::string& tested, const std::string& param)
    {
        DestCondition condition;
        condition.mIf = tested;
        condition.mParam = param;
        return condition;
    }
};

TEST_F(MacroDefaultsTest, ConditionsPickTheDestination)
{
    struct Case
    {
        const char* what;
        float mode;
        DestCondition condition;
        std::string expected;
    };
    // The condition is taken by value, so the caller's copy keeps its limits; the member pointer
    // lets a table row choose which limit to set.
    const auto with = [](DestCondition c, float DestCondition::* field, float value) {
        c.*field = value;
        return c;
    };
    const auto onSwitch = [&](float DestCondition::* field, float value) {
        return with(When("Switch", "Yes"), field, value);
    };
    // Switch is 0.0 in this row while the condition wants 1.0, so the else name is taken and the
    // second condition is not reached.
    DestCondition elseCondition = with(When("Switch", "On"), &DestCondition::mValue, 1.0f);
    elseCondition.mElseParam = "Otherwise";
    // A tested name of "1" holds without looking up a parameter. Both bounds are inclusive: 0.5
    // passes against 0.5 either way. At 0.49 the switch is not yet at index 1, so the discrete
    // test fails and the search moves on to "Later", while the negated test passes.
    const std::vector<Case> cases = {
        {"always", 0.0f, When("1", "Always"), "Always"},
        {"\"01\" is a parameter name, missing here: the search ends", 0.0f, When("01", "Never"), "Own"},
        {"discrete index of 1.0 is the last", 1.0f, onSwitch(&DestCondition::mDiscreteValue, 1), "Yes"},
        {"discrete index of 0.49", 0.49f, onSwitch(&DestCondition::mDiscreteValue, 1), "Later"},
        {"not discrete", 0.49f, onSwitch(&DestCondition::mNotDiscreteValue, 1.0f), "Yes"},
        {"greater or equal", 0.5f, onSwitch(&DestCondition::mGreaterThan, 0.5f), "Yes"},
        {"less or equal", 0.5f, onSwitch(&DestCondition::mLessThan, 0.5f), "Yes"},
        {"no test holds", 0.5f, When("Switch", "Yes"), "Yes"},
        {"else ends the search", 0.0f, elseCondition, "Otherwise"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mController->Set("Switch", c.mode);
        DefaultParam record;
        record.mName = "Own";
        // The second condition always holds, which tells two failures apart: "Later" means the
        // search went on, "Own" means it stopped at the first condition.
        record.mConditions = {c.condition, When("1", "Later")};
        EXPECT_EQ(Resolve(record), c.expected);
    }
}

TEST_F(MacroDefaultsTest, AdditionalTestsAndMissingParameters)
{
    mController->Set("Switch", 1.0f);
    mController->Set("Reso", 0.2f);
    // The discrete test passes with Switch at 1.0, so the additional test alone decides: 0.2 is
    // below 0.3 and the record keeps its own name.
    DestCondition both = When("Switch", "Both");
    both.mDiscreteValue = 1.0f;
    both.mAndIf = "Reso";
    both.mAndGreaterThan = 0.3f;
    DefaultParam record;
    record.mName = "Own";
    record.mConditions = {both};
    EXPECT_EQ(Resolve(record), "Own");
    record.mConditions[0].mAndGreaterThan = 0.2f;
    EXPECT_EQ(Resolve(record), "Both");
    // A missing additional parameter only drops its test.
    record.mConditions[0].mAndIf = "Nothing";
    EXPECT_EQ(Resolve(record), "Both");
    EXPECT_TRUE(Logged("ParamMappingMgr: Can't find parameter 'Nothing' in slot 0"));
    // A missing tested parameter ends the search with what was reached.
    record.mConditions = {When("Missing", "X"), When("1", "Later")};
    EXPECT_EQ(Resolve(record), "Own");

    // Sample tests need an audio-sample parameter that holds a sample.
    DestCondition sample = When("Cutoff", "Sampled");
    sample.mSampleActive = true;
    record.mConditions = {sample};
    // Cutoff is listed as holding a sample and is still refused, because it is not an audio-sample
    // parameter.
    mController->mSamples.insert(mController->Id("Cutoff"));
    EXPECT_EQ(Resolve(record), "Own");
}

TEST_F(MacroDefaultsTest, Formulas)
{
    EXPECT_FLOAT_EQ(ParamMappingMgr::EvaluateFormula("0.3", {}, 0.9f), 0.3f);
    EXPECT_EQ(ParamMappingMgr::EvaluateFormula("", {}, 0.9f), 0.9f);
    // Text that cannot be evaluated gives -1 and a log line, not the fallback 0.9.
    EXPECT_EQ(ParamMappingMgr::EvaluateFormula("abc", {}, 0.9f), -1.0f);
    EXPECT_TRUE(Logged("Invalid formula abc"));
    // The variable is replaced by its value from the list: 0.2 * 2 + 0.1 = 0.5. A name missing
    // from the list, as in the next check, makes the whole formula fail with -1.
    EXPECT_FLOAT_EQ(ParamMappingMgr::EvaluateFormula("_CUR_ * 2 + 0.1", {{"_CUR_", 0.2}}, 0.0f), 0.5f);
    EXPECT_EQ(ParamMappingMgr::EvaluateFormula("_NOPE_ + 1", {{"_CUR_", 0.2}}, 0.0f), -1.0f);
}

TEST_F(MacroDefaultsTest, MacroSlotTakesRangeAndCurveFromItsEnvelopeDescription)
{
    struct Case
    {
        const char* what;
        float current;
        MacroEnvelopeSpec shape;
        float minimum;
        float maximum;
        // Expected curve points in order; their number also gives the expected index of the last
        // active point.
        std::vector<std::pair<float, float>> points;
    };
    MacroEnvelopeSpec falling;
    falling.mMin = "0.9";
    falling.mMax = "0.1";
    MacroEnvelopeSpec steps;
    steps.mEnvSteps = {"0.2", "0.8"};
    MacroEnvelopeSpec mid;
    mid.mEnvXMid = "0.25";
    mid.mEnvYMid = "_CUR_";
    mid.mEnvSteps = {"0.7"};
    MacroEnvelopeSpec formulas;
    formulas.mMin = "_CUR_ - 0.1";
    formulas.mMax = "_CUR_ + 0.1";
    formulas.mEnvYMin = "0.2";
    // In a falling range the minimum is the larger end, so a current value of 0.95 pushes the
    // minimum up from 0.9 and leaves the maximum at 0.1. Two steps start at 0 and 0.5, and a
    // closing point at 1 repeats the last height. With a middle point given, the step 0.7 is
    // unused.
    const std::vector<Case> cases = {
        {"falling range keeps the current value inside", 0.5f, falling, 0.9f, 0.1f, {{0, 0}, {1, 1}}},
        {"falling range widened", 0.95f, falling, 0.95f, 0.1f, {{0, 0}, {1, 1}}},
        {"steps hold the last value", 0.5f, steps, 0.0f, 1.0f, {{0, 0.2f}, {0.5f, 0.8f}, {1, 0.8f}}},
        {"a middle point wins over steps", 0.4f, mid, 0.0f, 1.0f, {{0, 0}, {0.25f, 0.4f}, {1, 1}}},
        {"formulas over the current value", 0.5f, formulas, 0.4f, 0.6f, {{0, 0.2f}, {1, 1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mController->Set("Cutoff", c.current);
        mController->Set("Macro1", 0.3f);
        // Each case sets up the same slot again. Points past the new last one may keep earlier
        // values, so the checks stop at the expected number of points.
        mManager->InitializeMacroSlot(Group(1), 0, mController->SignedId("Cutoff"), c.shape);
        const std::string p = SlotPrefix(1, 0);
        EXPECT_FLOAT_EQ(mController->Get(p + "Min"), c.minimum);
        EXPECT_FLOAT_EQ(mController->Get(p + "Max"), c.maximum);
        EXPECT_FLOAT_EQ(mController->Get(p + "Value"), c.current);
        // The last index is stored as a fraction of kCurvePoints: two points give 1 /
        // kCurvePoints.
        EXPECT_FLOAT_EQ(mController->Get(p + "Last"), float(c.points.size() - 1) / kCurvePoints);
        for (std::size_t k = 0; k < c.points.size(); ++k)
        {
            EXPECT_FLOAT_EQ(mController->Get(p + "X" + std::to_string(k)), c.points[k].first) << k;
            EXPECT_FLOAT_EQ(mController->Get(p + "Y" + std::to_string(k)), c.points[k].second) << k;
        }
        EXPECT_FLOAT_EQ(mController->mMirrored.at(mController->Id("Macro1")), 0.3f);
    }
}

TEST_F(MacroDefaultsTest, MidPointOnTheCurveIsNotInsertedTwice)
{
    const std::string p = SlotPrefix(1, 0);
    SetStraightCurve(*mController, p);
    // The record holds parameter ids, not heights, so this one reference stays valid while the
    // points change in the controller.
    const MappingCurve& curve = Group(1).mCurves[0];
    EXPECT_FALSE(mManager->InsertCurveMidPoint(curve, 0.5f, 0.5f));
    // The new point goes between the two ends, which moves the old end from index 1 to index 2.
    EXPECT_TRUE(mManager->InsertCurveMidPoint(curve, 0.5f, 0.75f));
    EXPECT_FLOAT_EQ(mController->Get(p + "Last"), 2.0f / kCurvePoints);
    EXPECT_FLOAT_EQ(mController->Get(p + "X2"), 1.0f);
    // The segment now runs from (0.5, 0.75) to (1, 1), and halfway along it the height is 0.875,
    // so the point is already on the curve.
    EXPECT_FALSE(mManager->InsertCurveMidPoint(curve, 0.75f, 0.875f));
    // A level segment at another height never holds the point.
    mController->Set(p + "Y2", 0.75f);
    EXPECT_TRUE(mManager->InsertCurveMidPoint(curve, 0.75f, 0.5f));
}

TEST_F(MacroDefaultsTest, CurveRecordsLimitTheirPoints)
{
    MappingCurve curve;
    for (std::int32_t k = 0; k < 32; ++k)
        curve.AddXPoint(k);
    // A record takes 32 points; the 33rd throws instead of growing the list.
    EXPECT_THROW(curve.AddXPoint(32), std::length_error);
    curve.mXPointIds.resize(4);
    // With four points the full value 1.0 gives the last index, 3, and stays inside the list.
    EXPECT_EQ(curve.LastActivePoint(1.0f), 3u);
    EXPECT_EQ(curve.LastActivePoint(0.0f), 0u);
    EXPECT_EQ(curve.LastActivePoint(0.6f), 2u);

    MappingGroup group;
    group.mSourceIds = {7};
    EXPECT_EQ(MappingGroup::IdAt(group.mAmountParamIds, 0), -1);
    // The slot is packed above the parameter id in steps of a million: 2 * 1,000,000 + 12. The
    // any-slot marker adds nothing, and -1 stays -1 so that "no destination" survives the packing.
    EXPECT_EQ(MakeAbsoluteDestination(12, 2), 2'000'012);
    EXPECT_EQ(MakeAbsoluteDestination(12, kDestSlotAny), 12);
    EXPECT_EQ(MakeAbsoluteDestination(-1, 1), -1);
}

} // namespace
