/*
 * Checks the value curves at chosen points, then the chorus and phaser settings that are filled
 * from stored parameters. The curve tests call plain functions and compare numbers, with stress on
 * flat stretches, saturation and the sign of zero. The effect tests write stored values into a
 * state array, let the apply function fill a command record and hand its commands to a sink, then
 * compare both the commands and the record. The fill functions are also called alone, without a
 * sink, to try further type values on the same record.
 */
#include "EffectSettings.h"
#include "ParameterIds.h"
#include "ParameterTable.h"
#include "ValueCurves.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

using namespace Norvane::Processor;

namespace {

// One expected point of one curve. The text serves only to name the curve in a failure message;
// the function pointer decides what is called.
struct Anchor
{
    const char* curve;
    float (*function)(float);
    float x;
    float expected;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

} // namespace

// The tolerance is relative above 1 and absolute below it: an expected 22045 may be off by about
// 0.044, while an expected 0.0001 may be off by 0.000002. Small results are therefore held loosely
// in proportion to their size.
TEST(ValueCurves, AnchorPoints)
{
    for (const Anchor& a : std::initializer_list<Anchor>{
             {"bipolar", BipolarAmountCurve, 0.5f, 0.0f},
             {"bipolar", BipolarAmountCurve, 0.52f, 0.0f},
             {"bipolar", BipolarAmountCurve, 0.55f, 0.0001f},
             {"bipolar", BipolarAmountCurve, 0.8f, 0.25f},
             {"bipolar", BipolarAmountCurve, 0.95f, 0.6f},
             {"bipolar", BipolarAmountCurve, 1.0f, 1.0f},
             {"bipolar", BipolarAmountCurve, 0.2f, -0.25f},
             {"bipolar", BipolarAmountCurve, 0.0f, -1.0f},
             {"stepped octave", SteppedOctaveCurve, 0.0f, 0.0f},
             {"stepped octave", SteppedOctaveCurve, 0.1f, 0.5f},
             {"stepped octave", SteppedOctaveCurve, 0.25f, 1.0f},
             {"stepped octave", SteppedOctaveCurve, 0.5f, 2.0f},
             {"stepped octave", SteppedOctaveCurve, 0.75f, 3.0f},
             {"stepped octave", SteppedOctaveCurve, 1.0f, 4.0f},
             {"fine tune", FineTuneRatioCurve, 0.5f, 1.0f},
             {"fine tune", FineTuneRatioCurve, 1.0f, 1.0594631f},
             {"fine tune", FineTuneRatioCurve, 0.0f, 0.9405369f},
             {"ratio", RatioCurve, 0.5f, 1.0f},
             {"ratio", RatioCurve, 0.6f, 1.5f},
             {"ratio", RatioCurve, 0.7f, 4.0f},
             {"ratio", RatioCurve, 0.8f, 16.0f},
             {"ratio", RatioCurve, 1.0f, 32.0f},
             {"ratio", RatioCurve, 0.3f, 0.25f},
             {"ratio", RatioCurve, 0.0f, 1.0f / 32.0f},
             {"tempo", TempoDivisionCurve, 0.0f, -8.0f},
             {"tempo", TempoDivisionCurve, 0.47f, 1.0f},
             {"tempo", TempoDivisionCurve, 0.5f, 2.0f},
             {"tempo", TempoDivisionCurve, 0.999f, 9.0f},
             {"tempo", TempoDivisionCurve, 1.0f, 9.0f},
             {"level", EffectLevelDbCurve, 0.0f, -100.0f},
             {"level", EffectLevelDbCurve, 0.05f, -80.0f},
             {"level", EffectLevelDbCurve, 0.5f, -12.0f},
             {"level", EffectLevelDbCurve, 1.0f, 12.0f},
             {"modulation rate", ModulationRateCurve, 0.01f, 0.1f},
             {"modulation rate", ModulationRateCurve, 0.1f, 0.2f},
             {"modulation rate", ModulationRateCurve, 0.3f, 5.0f},
             {"modulation rate", ModulationRateCurve, 1.0f, 15.0f},
             {"chorus delay", ChorusDelayCurve, 0.0f, 0.0f},
             {"chorus delay", ChorusDelayCurve, 0.3f, 1.0f},
             {"chorus delay", ChorusDelayCurve, 0.5f, 5.0f},
             {"chorus delay", ChorusDelayCurve, 1.0f, 30.0f},
             {"sweep", PhaserSweepCurve, 0.0f, 20.0f},
             {"sweep", PhaserSweepCurve, 0.3f, 1000.0f},
             {"sweep", PhaserSweepCurve, 1.0f, 22045.0f},
         })
        EXPECT_NEAR(a.function(a.x), a.expected, 2e-6f * std::max(1.0f, std::fabs(a.expected)))
            << a.curve << " at " << a.x;
}

TEST(ValueCurves, CentredAmountIsPositiveZero)
{
    for (const float x : {0.5f, 0.48f, 0.52f})
    {
        const float amount = BipolarAmountCurve(x);
        EXPECT_EQ(amount, 0.0f) << x;
        EXPECT_FALSE(std::signbit(amount)) << x;
    }
}

TEST(ValueCurves, TempoDivisionStaysOnItsSixteenStepsForAnyInput)
{
    // The sequence goes from -2 straight to 1, so neither -1 nor 0 is ever a result. Each step is
    // probed at its middle, away from rounding at the edges: step 7 is read at 7.5 / 16 = 0.46875
    // and must give 1.
    const std::vector<float> steps = {-8, -7, -6, -5, -4, -3, -2, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (std::size_t step = 0; step < steps.size(); ++step)
        EXPECT_EQ(TempoDivisionCurve((static_cast<float>(step) + 0.5f) / 16.0f), steps[step]) << step;
    // Stored values from outside may be anything: they saturate instead of indexing out of the table.
    EXPECT_EQ(TempoDivisionCurve(kNaN), -8.0f);
    EXPECT_EQ(TempoDivisionCurve(-3.0f), -8.0f);
    // Far beyond the range of a 64-bit integer, so the limit has to apply before any conversion to
    // an index; converting such a float first is undefined behaviour.
    EXPECT_EQ(TempoDivisionCurve(1e30f), 9.0f);
    EXPECT_EQ(TempoDivisionCurve(std::numeric_limits<float>::infinity()), 9.0f);
}

namespace {

// GoogleTest builds a new fixture for each test, so the state starts at zero and no commands carry
// over from one test to the next.
struct EffectFixture : ::testing::Test
{
    std::array<float, kStateFieldCount> state{};
    EngineCommandRecord record;
    std::vector<EngineCommand> sent;

    // The parameter must map to a field inside the array, since the index is not checked here.
    void Set(std::int32_t parameter, float value) { state[static_cast<std::size_t>(StateFieldOfParameter(parameter))] = value; }
    auto Sink()
    {
        // The sink keeps the order of the commands but not the record as it stood at each one. It
        // captures the fixture by pointer and must not outlive it.
        return [this](EngineCommand command) { sent.push_back(command); };
    }
};

} // namespace

TEST_F(EffectFixture, ChorusSettingsFromTheStoredParameters)
{
    Set(Param::CHORUS_TYPE, 2.0f / 3.0f);
    Set(Param::CHORUS_PROF, 0.25f);
    Set(Param::CHORUS_DELAI, 1.0f);
    Set(Param::CHORUS_RATE, 0.3f);
    Set(Param::CHORUS_STEREO_RATE, 1.0f);
    Set(Param::CHORUS_STEREO_PROF, 0.75f);
    Set(Param::CHORUS_WET, 1.0f);
    Set(Param::CHORUS_DRY, 0.5f);
    ApplyChorusSettings(record, state.data(), Sink());
    // Vector equality holds the number and the order of the commands, not just their presence.
    EXPECT_EQ(sent, (std::vector<EngineCommand>{EngineCommand::Chorus1Params, EngineCommand::Chorus2Params}));
    EXPECT_EQ(record.mEffectType, 2); // exactly 2/3 as a float lies above the double 2/3
    EXPECT_FLOAT_EQ(record.mEffectValues[0], 0.25f);
    EXPECT_FLOAT_EQ(record.mEffectValues[1], 30.0f);
    EXPECT_FLOAT_EQ(record.mEffectValues[2], 5.0f);
    // The stored 1.0 gives 1.5 here, whereas the modulation rate curve gives 15 at that input, so
    // the two rates are not converted alike.
    EXPECT_FLOAT_EQ(record.mEffectValues[3], 1.5f);
    EXPECT_FLOAT_EQ(record.mEffectValues[4], 0.75f);
    EXPECT_FLOAT_EQ(record.mWetDb, 12.0f);
    EXPECT_FLOAT_EQ(record.mDryDb, -12.0f);

    // The type changes at thirds: 0.33 is still below the first break and 0.34 is past it, while
    // 0.66 has not yet reached the second.
    for (const auto& [type, expected] : {std::pair{0.0f, 0}, std::pair{0.33f, 0}, std::pair{0.34f, 1}, std::pair{0.66f, 1}})
    {
        Set(Param::CHORUS_TYPE, type);
        FillChorusSettings(record, state.data());
        EXPECT_EQ(record.mEffectType, expected) << type;
    }
}

TEST_F(EffectFixture, PhaserSettingsShareTheChorusDryLevelAndKeepTheFourthValue)
{
    // A marker that none of the stored values below would produce; finding it again after the call
    // shows that the phaser leaves this slot untouched.
    record.mEffectValues[3] = 42.0f;
    Set(Param::PHASER_TYPE, 0.5f);
    Set(Param::CHORUS_DRY, 0.0f);
    Set(Param::PHASER_WET, 0.05f);
    Set(Param::PHASER_SWEEP, 0.3f);
    Set(Param::PHASER_AMOUNT, 0.4f);
    Set(Param::PHASER_RATE, 0.1f);
    Set(Param::PHASER_STEREO_PROF, 0.6f);
    Set(Param::PHASER_RES, 0.9f);
    ApplyPhaserSettings(record, state.data(), Sink());
    EXPECT_EQ(sent, (std::vector<EngineCommand>{EngineCommand::Phaser1Params, EngineCommand::Phaser2Params}));
    EXPECT_EQ(record.mEffectType, 12);
    EXPECT_FLOAT_EQ(record.mDryDb, -100.0f);
    EXPECT_FLOAT_EQ(record.mWetDb, -80.0f);
    EXPECT_NEAR(record.mEffectValues[1], 1000.0f, 1e-3f);
    EXPECT_FLOAT_EQ(record.mEffectValues[0], 0.4f);
    EXPECT_NEAR(record.mEffectValues[2], 0.2f, 1e-6f);
    EXPECT_FLOAT_EQ(record.mEffectValues[3], 42.0f);
    EXPECT_FLOAT_EQ(record.mEffectValues[4], 0.6f);
    EXPECT_FLOAT_EQ(record.mResonance, 0.9f);

    // Just under one half selects the other type, so together with the 0.5 above this pins the
    // break between 0.49 and 0.5.
    Set(Param::PHASER_TYPE, 0.49f);
    FillPhaserSettings(record, state.data());
    EXPECT_EQ(record.mEffectType, 6);
}
