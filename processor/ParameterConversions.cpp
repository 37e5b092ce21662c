/*
 * Maps float control values to engine quantities through fixed piecewise-linear tables and one
 * exponential, and to small integer codes through threshold tests. Three further tables run the
 * other way, from a formant band's units back to its stored value. The functions share only
 * constant tables, so no call order matters and a result depends on the argument alone.
 */
#include "ParameterConversions.h"

#include "SegmentedCurve.h"
#include "dsp/DspCommon.h"

#include <cmath>
#include <initializer_list>

namespace Norvane::Processor {

float EnvelopeTimeCurve(float x)
{
    // Subtracting one makes x = 0 give exactly 0, since exp2(0) is 1.
    return std::exp2(15.2294197f * x) - 1.0f;
}

namespace {

// The engine's curves. The display texts have their own (DisplayCurves.cpp), some with constants a
// float step or two away from these: neither set is a copy of the other, and each keeps its bits.
constexpr SegmentedCurve kReleaseTime(
    {{0.05f, 560.0f, 2.0f}, {0.2f, 1800.0f, -60.0f}, {0.7f, 9400.0f, -1580.0f}, {kRest, 216666.67f, -146666.67f}});
// Each row reads as upper bound, slope, offset, and the last row covers the rest. Neighbouring
// rows must agree at their shared bound or the curve jumps: at 0.05 the first gives 400 * 0.05 -
// 100 = -80, and the second also lands on -80.
constexpr SegmentedCurve kLevelDb({{0.05f, 400.0f, -100.0f}, {0.5f, 151.11111f, -87.555557f}, {kRest, 48.0f, -36.0f}});
constexpr SegmentedCurve kGainDb(
    {{0.2f, 200.0f, -60.0f}, {0.5f, 66.666664f, -33.333332f}, {0.8f, 20.0f, -10.0f}, {kRest, 90.0f, -66.0f}});
constexpr SegmentedCurve kCutoff(
    {{0.05f, 400.0f, 20.0f}, {0.2f, 1066.6666f, -13.333332f}, {0.3f, 7999.9995f, -1399.9999f},
     {kRest, 30064.287f, -8019.286f}});
constexpr SegmentedCurve kResonance(
    {{0.1f, 40.0f, kNoOffset}, {0.5f, 35.0f, 0.5f}, {0.8f, 6.0f, 15.0f}, {kRest, 1.0f, 19.0f}});
constexpr SegmentedCurve kPulseWidth({{0.1f, 0.1f, kNoOffset}, {0.9f, 0.6f, -0.05f}, {kRest, 0.1f, 0.4f}});
constexpr SegmentedCurve kLfoRate(
    {{0.1f, 0.1875f, 0.00625f}, {0.2f, 0.75f, -0.05f}, {0.3f, 9.0f, -1.7f}, {kRest, 27.142859f, -7.1428576f}});
constexpr SegmentedCurve kLfoDelay(
    {{0.1f, 1000.0f, kNoOffset}, {0.2f, 4000.0f, -300.0f}, {0.7f, 1000.0f, 300.0f}, {kRest, 6666.6665f, -3666.6665f}});
constexpr SegmentedCurve kStepTime(
    {{0.5f, 1000.0f, kNoOffset}, {0.8f, 5000.0f, -2000.0f}, {kRest, 15000.0f, -10000.0f}});
constexpr SegmentedCurve kFollowerTime(
    {{0.1f, 80.0f, 2.0f}, {0.2f, 200.0f, -10.0f}, {0.7f, 40.0f, 22.0f}, {kRest, 833.3333f, -533.3333f}});
constexpr SegmentedCurve kRingFrequency(
    {{0.05f, 99.8f, 0.01f}, {0.2f, 300.0f, -10.0f}, {0.3f, 4500.0f, -850.0f}, {kRest, 6428.5718f, -1428.5717f}});
// A formant band's units back to its stored value, with the constants the bands have always been
// written back with (a band at 1000 Hz reads 0.3).
constexpr SegmentedCurve kFormantFrequencyToValue(
    {{40.0f, 0.0024999999f, -0.049999997f}, {200.0f, 0.0009375f, 0.012499999f}, {1000.0f, 0.000125f, 0.17499999f},
     {kRest, 0.000033262055f, 0.26673794f}});
// Inverts kGainDb, so the bounds here are its outputs at 0.2, 0.5 and 0.8: -20, 0 and 6. Changing
// one table without the other breaks the round trip.
constexpr SegmentedCurve kFormantGainToValue(
    {{-20.0f, 0.005f, 0.3f}, {0.0f, 0.015f, 0.5f}, {6.0f, 0.05f, 0.5f}, {kRest, 0.011111111f, 0.73333335f}});
// Pairs with kResonance in the same way: 0.5 gives 18 there, and 18 gives 0.5 here.
constexpr SegmentedCurve kFormantResonanceToValue(
    {{4.0f, 0.025f, kNoOffset}, {18.0f, 0.028571429f, -0.014285714f}, {19.8f, 0.16666675f, -2.5000014f},
     {kRest, 0.99999607f, -18.999922f}});

} // namespace

float ReleaseTimeCurve(float x)
{
    return kReleaseTime(x);
}

float LevelDbCurve(float x)
{
    return kLevelDb(x);
}

float GainDbCurve(float x)
{
    return kGainDb(x);
}

float CutoffCurve(float x)
{
    return kCutoff(x);
}

float ResonanceCurve(float x)
{
    return kResonance(x);
}

float PulseWidthCurve(float x)
{
    return kPulseWidth(x);
}

float LfoRateCurve(float x)
{
    return kLfoRate(x);
}

float LfoDelayCurve(float x)
{
    return kLfoDelay(x);
}

float StepTimeCurve(float x)
{
    return kStepTime(x);
}

float FollowerTimeCurve(float x)
{
    return kFollowerTime(x);
}

float RingFrequencyCurve(float x)
{
    return kRingFrequency(x);
}

// Undoes CutoffCurve up to float rounding: 200 Hz returns 0.2.
float FormantFrequencyToValue(float hz)
{
    return kFormantFrequencyToValue(hz);
}

float FormantGainToValue(float db)
{
    return kFormantGainToValue(db);
}

float FormantResonanceToValue(float resonance)
{
    return kFormantResonanceToValue(resonance);
}

std::int64_t SwitchOn(float x)
{
    return x >= 0.5f ? 1 : 0;
}

// Mirrors SwitchOn with 0.5 itself counted as on, but a NaN yields 0 from both.
std::int64_t SwitchOff(float x)
{
    return x < 0.5f ? 1 : 0;
}

std::int64_t ThirdsCode(float x)
{
    if (x < 0.333333343f)
        return 0;
    return x < 0.666666687f ? 1 : 2;
}

std::int64_t ThirdsCodeDouble(float x)
{
    // Widening a float is exact, so both bounds still split at the same floats as in ThirdsCode.
    const double xd = x;
    if (xd < 0.333333333)
        return 0;
    return xd < 0.666666667 ? 1 : 2;
}

std::int64_t FifthsCode(float x)
{
    std::int64_t code = 0;
    // Counts the bounds reached, so a bound belongs to the upper step (0.4f gives 2) and the
    // result stays within 0 to 4 for any input.
    for (const float bound : {0.2f, 0.4f, 0.6f, 0.8f})
        if (x >= bound)
            ++code;
    return code;
}

std::int64_t RowCode(float x)
{
    return FifthsCode(x);
}

std::int64_t SixthsCode(float x)
{
    const double xd = x;
    std::int64_t code = 0;
    // Keep these bounds in double: the float nearest 5/6 lies just below the double 5/6 and gives
    // 4, whereas a float bound would give 5.
    for (const double bound : {1.0 / 6.0, 1.0 / 3.0, 1.0 / 2.0, 2.0 / 3.0, 5.0 / 6.0})
        if (xd >= bound)
            ++code;
    return code;
}

std::int64_t NoteNumber(float x)
{
    // The half shifts the steps to midway between notes; 0.5 becomes 64.0 before conversion.
    return SaturatingToInt(127.0f * x + 0.5f, 0, 127);
}

} // namespace Norvane::Processor
