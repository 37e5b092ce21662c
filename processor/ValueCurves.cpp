#include "ValueCurves.h"

#include "ParameterConversions.h"

#include "dsp/DspCommon.h"

#include <array>
#include <cmath>

namespace Norvane::Processor {

float BipolarAmountCurve(float x)
{
    const float d = std::fabs(x - 0.5f);
    float magnitude;
    if (d < 0.05f)
        magnitude = 0.002f * d;
    else if (d < 0.3f)
        magnitude = 0.9996f * d - 0.04988f;
    else if (d < 0.45f)
        magnitude = 2.333334f * d - 0.4500002f;
    else
        magnitude = 7.9999976f * d - 2.999999f;
    const float result = x > 0.5f ? magnitude : -magnitude;
    if (static_cast<double>(result) > -0.00009 && static_cast<double>(result) < 0.00009)
        return 0.0f;
    return result;
}

float SteppedOctaveCurve(float x)
{
    const double xd = x;
    if (xd < 0.075)
        return 6.6666665f * x;
    if (xd < 0.175)
        return 0.5f;
    if (xd < 0.2)
        return 20.0f * x - 3.0f;
    if (xd < 0.3)
        return 1.0f;
    if (xd < 0.45)
        return 6.6666665f * x - 1.0f;
    if (xd < 0.55)
        return 2.0f;
    if (xd < 0.7)
        return 6.6666665f * x - 1.6666666f;
    if (xd < 0.8)
        return 3.0f;
    if (xd < 0.95)
        return 6.6666665f * x - 2.3333333f;
    return 4.0f;
}

float FineTuneRatioCurve(float x)
{
    const float d = std::fabs(x - 0.5f);
    float g;
    if (d < 0.1f)
        g = 0.0050000004f * d;
    else if (d < 0.2f)
        g = 0.024999999f * d - 0.0019999999f;
    else if (d < 0.3f)
        g = 0.16999997f * d - 0.030999994f;
    else
        g = 0.19731548f * d - 0.039194647f;
    return x > 0.5f ? 1.0f + g : 1.0f - g;
}

float RatioCurve(float x)
{
    const float d = std::fabs(x - 0.5f);
    float h;
    if (d < 0.1f)
        h = 5.0f * d + 1.0f;
    else if (d < 0.2f)
        h = 25.0f * d - 1.0f;
    else if (d < 0.3f)
        h = 119.99999f * d - 19.999998f;
    else
        h = 80.00001f * d - 8.000004f;
    return x > 0.5f ? h : 1.0f / h;
}

float TempoDivisionCurve(float x)
{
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
    if (x < 0.01f)
        return 9.99999f * x + 0.0000001f;
    if (x < 0.1f)
        return 1.111111f * x + 0.08888889f;
    if (x < 0.3f)
        return 23.999998f * x - 2.2f;
    return 14.285714f * x + 0.7142854f;
}

float ChorusDelayCurve(float x)
{
    if (x < 0.3f)
        return 3.3333333f * x;
    if (x < 0.5f)
        return 20.0f * x - 5.0f;
    if (x < 0.8f)
        return 49.999996f * x - 19.999998f;
    return 50.000004f * x - 20.000004f;
}

float PhaserSweepCurve(float x)
{
    return CutoffCurve(x);
}

} // namespace Norvane::Processor
