#include "DisplayCurves.h"

#include "ParameterConversions.h"

#include <cmath>

namespace Norvane::Processor::DisplayCurves {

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
    float r;
    if (x < 0.05f)
        r = 560.0f * x + 2.0f;
    else if (x < 0.2f)
        r = 1799.9999f * x - 59.999992f;
    else if (x < 0.7f)
        r = 9400.0f * x - 1580.0f;
    else
        r = 216666.66f * x - 146666.66f;
    return 6.9f * r;
}

float DelayTimeMs(float x)
{
    return LfoDelayCurve(x);
}

float FollowerTimeMs(float x)
{
    if (x < 0.1f)
        return 80.0f * x + 2.0f;
    if (x < 0.2f)
        return 200.0f * x - 10.0f;
    if (x < 0.7f)
        return 40.0f * x + 22.0f;
    return 833.33331f * x - 533.33331f;
}

float SequencerSustainMs(float x)
{
    if (x < 0.5f)
        return 250.0f * x;
    if (x < 0.8f)
        return (5000.0f * x - 2000.0f) * 0.25f;
    return (15000.001f * x - 10000.001f) * 0.25f;
}

float RateHz(float x)
{
    if (x < 0.1f)
        return 0.1875f * x + 0.00625f;
    if (x < 0.2f)
        return 0.75f * x - 0.05f;
    if (x < 0.3f)
        return 8.999999f * x - 1.6999998f;
    return 27.142858f * x - 7.1428576f;
}

float RingHz(float x)
{
    if (x < 0.05f)
        return 99.8f * x + 0.01f;
    if (x < 0.2f)
        return 300.0f * x - 10.0f;
    if (x < 0.3f)
        return 4499.9995f * x - 849.99994f;
    return 6428.5718f * x - 1428.5717f;
}

float GainDb(float x)
{
    if (x < 0.2f)
        return 200.0f * x - 60.0f;
    if (x < 0.5f)
        return 66.666664f * x - 33.333332f;
    if (x < 0.8f)
        return 20.0f * x - 10.0f;
    return 90.000008f * x - 66.000008f;
}

float ResonanceValue(float x)
{
    if (x < 0.1f)
        return 40.0f * x;
    if (x < 0.5f)
        return 35.0f * x + 0.5f;
    if (x < 0.8f)
        return 5.999997f * x + 15.000002f;
    return 1.000004f * x + 18.999996f;
}

float WidthValue(float x)
{
    if (x < 0.1f)
        return 0.1f * x;
    if (x < 0.5f)
        return 0.59999996f * x - 0.049999997f;
    if (x < 0.9f)
        return 0.60000008f * x - 0.050000042f;
    return 0.099999882f * x + 0.40000013f;
}

} // namespace Norvane::Processor::DisplayCurves
