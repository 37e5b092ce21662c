#include "DisplayCurves.h"

#include "ParameterConversions.h"
#include "SegmentedCurve.h"

#include <cmath>

namespace Norvane::Processor::DisplayCurves {

namespace {

// The texts' curves are not the engine's (ParameterConversions.cpp), though several bend the same
// settings: the texts carry constants of their own, some a float step or two from the engine's
// (4499.9995 x - 849.99994 here against 4500 x - 850 for the ring frequency, 90.000008 against 90 for
// the gain). A text must read as it always has and the engine must play as it always has, so one
// table for both would change one of them: two tables, on purpose.
constexpr SegmentedCurve kTextReleaseTime(
    {{0.05f, 560.0f, 2.0f}, {0.2f, 1799.9999f, -59.999992f}, {0.7f, 9400.0f, -1580.0f},
     {kRest, 216666.66f, -146666.66f}});
constexpr SegmentedCurve kTextFollowerTime(
    {{0.1f, 80.0f, 2.0f}, {0.2f, 200.0f, -10.0f}, {0.7f, 40.0f, 22.0f}, {kRest, 833.33331f, -533.33331f}});
// A quarter of a step time: 250 x, then (5000 x - 2000) / 4 and (15000.001 x - 10000.001) / 4 in that
// order (3750 x - 2500 would differ where 15000.001 x overflows, far above 1).
constexpr SegmentedCurve kTextSequencerSustain(
    {{0.5f, 250.0f, kNoOffset}, {0.8f, 5000.0f, -2000.0f, 0.25f}, {kRest, 15000.001f, -10000.001f, 0.25f}});
constexpr SegmentedCurve kTextRate(
    {{0.1f, 0.1875f, 0.00625f}, {0.2f, 0.75f, -0.05f}, {0.3f, 8.999999f, -1.6999998f},
     {kRest, 27.142858f, -7.1428576f}});
constexpr SegmentedCurve kTextRing(
    {{0.05f, 99.8f, 0.01f}, {0.2f, 300.0f, -10.0f}, {0.3f, 4499.9995f, -849.99994f}, {kRest, 6428.5718f, -1428.5717f}});
constexpr SegmentedCurve kTextGain(
    {{0.2f, 200.0f, -60.0f}, {0.5f, 66.666664f, -33.333332f}, {0.8f, 20.0f, -10.0f}, {kRest, 90.000008f, -66.000008f}});
constexpr SegmentedCurve kTextResonance(
    {{0.1f, 40.0f, kNoOffset}, {0.5f, 35.0f, 0.5f}, {0.8f, 5.999997f, 15.000002f}, {kRest, 1.000004f, 18.999996f}});
constexpr SegmentedCurve kTextWidth(
    {{0.1f, 0.1f, kNoOffset}, {0.5f, 0.59999996f, -0.049999997f}, {0.9f, 0.60000008f, -0.050000042f},
     {kRest, 0.099999882f, 0.40000013f}});

} // namespace

float EnvelopeTimeMs(float x)
{
    return 6.9f * std::exp2(15.22942f * x) - 6.9f;
}

float SlopeTimeMs(float x)
{
    return std::exp2(15.22942f * x) - 1.0f;
}

float ReleaseTimeMs(float x)
{
    return 6.9f * kTextReleaseTime(x);
}

float DelayTimeMs(float x)
{
    return LfoDelayCurve(x);
}

float FollowerTimeMs(float x)
{
    return kTextFollowerTime(x);
}

float SequencerSustainMs(float x)
{
    return kTextSequencerSustain(x);
}

float RateHz(float x)
{
    return kTextRate(x);
}

float RingHz(float x)
{
    return kTextRing(x);
}

float GainDb(float x)
{
    return kTextGain(x);
}

float ResonanceValue(float x)
{
    return kTextResonance(x);
}

float WidthValue(float x)
{
    return kTextWidth(x);
}

} // namespace Norvane::Processor::DisplayCurves
