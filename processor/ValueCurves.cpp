/*
 * Turns normalised parameter values into engine units by looking them up in tables of straight
 * segments, each row an upper bound, a slope and an offset. Curves centred on 0.5 look up the
 * distance from the middle, then restore the side by sign, by adding or subtracting, or by
 * reciprocal. No state is kept between calls.
 */
#include "ValueCurves.h"

#include "ParameterConversions.h"
#include "SegmentedCurve.h"

#include "dsp/DspCommon.h"

#include <array>
#include <cmath>

namespace Norvane::Processor {

namespace {

// The centred curves take their segments over the distance from the middle, d = |x - 0.5|.
constexpr SegmentedCurve kBipolarMagnitude(
    {{0.05f, 0.002f, kNoOffset}, {0.3f, 0.9996f, -0.04988f}, {0.45f, 2.333334f, -0.4500002f},
     {kRest, 7.9999976f, -2.999999f}});
constexpr SegmentedCurve kFineTuneStep(
    {{0.1f, 0.0050000004f, kNoOffset}, {0.2f, 0.024999999f, -0.0019999999f}, {0.3f, 0.16999997f, -0.030999994f},
     {kRest, 0.19731548f, -0.039194647f}});
// Runs from 1 in the middle through 1.5, 4 and 16 at the breaks to 32 at d = 0.5.
constexpr SegmentedCurve kRatioAboveOne(
    {{0.1f, 5.0f, 1.0f}, {0.2f, 25.0f, -1.0f}, {0.3f, 119.99999f, -19.999998f}, {kRest, 80.00001f, -8.000004f}});
// Plateaus at 0.5, 1, 2, 3 and 4 joined by ramps; its bounds are doubles.
constexpr SegmentedCurve<10, double> kSteppedOctave(
    {{0.075, 6.6666665f, kNoOffset}, {0.175, 0.0f, 0.5f}, {0.2, 20.0f, -3.0f}, {0.3, 0.0f, 1.0f},
     {0.45, 6.6666665f, -1.0f}, {0.55, 0.0f, 2.0f}, {0.7, 6.6666665f, -1.6666666f}, {0.8, 0.0f, 3.0f},
     {0.95, 6.6666665f, -2.3333333f}, {kRest, 0.0f, 4.0f}});
constexpr SegmentedCurve kModulationRate(
    {{0.01f, 9.99999f, 0.0000001f}, {0.1f, 1.111111f, 0.08888889f}, {0.3f, 23.999998f, -2.2f},
     {kRest, 14.285714f, 0.7142854f}});
constexpr SegmentedCurve kChorusDelay(
    {{0.3f, 3.3333333f, kNoOffset}, {0.5f, 20.0f, -5.0f}, {0.8f, 49.999996f, -19.999998f},
     {kRest, 50.000004f, -20.000004f}});

} // namespace

float BipolarAmountCurve(float x)
{
    const float magnitude = kBipolarMagnitude(std::fabs(x - 0.5f));
    const float result = x > 0.5f ? magnitude : -magnitude;
    // With the first slope of 0.002 this band covers about 0.045 either side of the middle, x from
    // 0.455 to 0.545.
    if (static_cast<double>(result) > -0.00009 && static_cast<double>(result) < 0.00009)
        return 0.0f;
    return result;
}

float SteppedOctaveCurve(float x)
{
    return kSteppedOctave(x);
}

float FineTuneRatioCurve(float x)
{
    const float g = kFineTuneStep(std::fabs(x - 0.5f));
    return x > 0.5f ? 1.0f + g : 1.0f - g;
}

float RatioCurve(float x)
{
    const float h = kRatioAboveOne(std::fabs(x - 0.5f));
    // h starts at 1, so there is no zero to divide by: x = 0.75 gives 10 and x = 0.25 gives 1 /
    // 10.
    return x > 0.5f ? h : 1.0f / h;
}

float TempoDivisionCurve(float x)
{
    // -1 and 0 have no step, so the list jumps from -2 to 1: x = 0.45 gives 7.2, step 7, which is
    // 1.
    static constexpr std::array<float, 16> kDivisions = {-8, -7, -6, -5, -4, -3, -2, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // x = 1 (and anything beyond) stays on the last step; NaN lands on the first.
    return kDivisions[static_cast<std::size_t>(SaturatingToInt(16.0f * x, 0, 15))];
}

float EffectLevelDbCurve(float x)
{
    return LevelDbCurve(x);
}

float ModulationRateCurve(float x)
{
    return kModulationRate(x);
}

float ChorusDelayCurve(float x)
{
    return kChorusDelay(x);
}

float PhaserSweepCurve(float x)
{
    return CutoffCurve(x);
}

} // namespace Norvane::Processor
