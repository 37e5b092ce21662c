#include "ParameterConversions.h"

#include "dsp/DspCommon.h"

#include <cmath>
#include <initializer_list>

namespace Norvane::Processor {

float EnvelopeTimeCurve(float x)
{
    return std::exp2(15.2294197f * x) - 1.0f;
}

float ReleaseTimeCurve(float x)
{
    if (x < 0.05f)
        return 560.0f * x + 2.0f;
    if (x < 0.2f)
        return 1800.0f * x - 60.0f;
    if (x < 0.7f)
        return 9400.0f * x - 1580.0f;
    return 216666.67f * x - 146666.67f;
}

float LevelDbCurve(float x)
{
    if (x < 0.05f)
        return 400.0f * x - 100.0f;
    if (x < 0.5f)
        return 151.11111f * x - 87.555557f;
    return 48.0f * x - 36.0f;
}

float GainDbCurve(float x)
{
    if (x < 0.2f)
        return 200.0f * x - 60.0f;
    if (x < 0.5f)
        return 66.666664f * x - 33.333332f;
    if (x < 0.8f)
        return 20.0f * x - 10.0f;
    return 90.0f * x - 66.0f;
}

float CutoffCurve(float x)
{
    if (x < 0.05f)
        return 400.0f * x + 20.0f;
    if (x < 0.2f)
        return 1066.6666f * x - 13.333332f;
    if (x < 0.3f)
        return 7999.9995f * x - 1399.9999f;
    return 30064.287f * x - 8019.286f;
}

float ResonanceCurve(float x)
{
    if (x < 0.1f)
        return 40.0f * x;
    if (x < 0.5f)
        return 35.0f * x + 0.5f;
    if (x < 0.8f)
        return 6.0f * x + 15.0f;
    return x + 19.0f;
}

float PulseWidthCurve(float x)
{
    if (x < 0.1f)
        return 0.1f * x;
    if (x < 0.9f)
        return 0.6f * x - 0.05f;
    return 0.1f * x + 0.4f;
}

float LfoRateCurve(float x)
{
    if (x < 0.1f)
        return 0.1875f * x + 0.00625f;
    if (x < 0.2f)
        return 0.75f * x - 0.05f;
    if (x < 0.3f)
        return 9.0f * x - 1.7f;
    return 27.142859f * x - 7.1428576f;
}

float LfoDelayCurve(float x)
{
    if (x < 0.1f)
        return 1000.0f * x;
    if (x < 0.2f)
        return 4000.0f * x - 300.0f;
    if (x < 0.7f)
        return 1000.0f * x + 300.0f;
    return 6666.6665f * x - 3666.6665f;
}

float StepTimeCurve(float x)
{
    if (x < 0.5f)
        return 1000.0f * x;
    if (x < 0.8f)
        return 5000.0f * x - 2000.0f;
    return 15000.0f * x - 10000.0f;
}

float FollowerTimeCurve(float x)
{
    if (x < 0.1f)
        return 80.0f * x + 2.0f;
    if (x < 0.2f)
        return 200.0f * x - 10.0f;
    if (x < 0.7f)
        return 40.0f * x + 22.0f;
    return 833.3333f * x - 533.3333f;
}

float RingFrequencyCurve(float x)
{
    if (x < 0.05f)
        return 99.8f * x + 0.01f;
    if (x < 0.2f)
        return 300.0f * x - 10.0f;
    if (x < 0.3f)
        return 4500.0f * x - 850.0f;
    return 6428.5718f * x - 1428.5717f;
}

std::int64_t SwitchOn(float x)
{
    return x >= 0.5f ? 1 : 0;
}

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
    const double xd = x;
    if (xd < 0.333333333)
        return 0;
    return xd < 0.666666667 ? 1 : 2;
}

std::int64_t FifthsCode(float x)
{
    std::int64_t code = 0;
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
    for (const double bound : {1.0 / 6.0, 1.0 / 3.0, 1.0 / 2.0, 2.0 / 3.0, 5.0 / 6.0})
        if (xd >= bound)
            ++code;
    return code;
}

std::int64_t NoteNumber(float x)
{
    return SaturatingToInt(127.0f * x + 0.5f, 0, 127);
}

} // namespace Norvane::Processor
