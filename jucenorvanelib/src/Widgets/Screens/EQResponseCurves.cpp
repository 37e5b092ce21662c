/*
 * Turns band values into one dB value per display column. Each section is a squared-magnitude
 * function of x, the squared ratio of the column's frequency to the corner, so no complex
 * arithmetic or square root is needed. The two Compute functions work out the per-section
 * constants once, then add the sections' logarithms column by column; the knob functions prepare Q
 * and resonance for them.
 */
#include "Widgets/Screens/EQResponseCurves.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets::EQResponseCurves {

namespace {

// 1/Q squared of the corner bells: the float square of sqrt(2).
constexpr float kCornerBellInverseQ2 = 1.99999988f;

float ColumnHz(const std::vector<float>& columnHz, std::size_t i)
{
    return i < columnHz.size() ? columnHz[i] : 0.0f;
}

bool IsCornerFrequency(float hz)
{
    // The corner is divided by later, so zero, negative, infinite and NaN values are all refused
    // here.
    return std::isfinite(hz) && hz > 0.0f;
}

// A shelf's or bell's amplitude gain A = 10^(dB / 40).
float SectionGain(float db)
{
    // The factor is log2(10) / 40; 12 dB gives about 1.995.
    return std::exp2(0.0830482f * db);
}

// The squared magnitudes of the analog prototypes at x = (f / f0)^2.
float LowShelf2(float a, float q2, float x)
{
    // At x = 0 this is a^4, the shelf's full gain as a power; at x = 1 it is a^2, half the gain in
    // dB; far above the corner it tends to 1. HighShelf2 is the mirror image.
    return a * a * ((a - x) * (a - x) + a * x / q2) / ((1.0f - a * x) * (1.0f - a * x) + a * x / q2);
}

float HighShelf2(float a, float q2, float x)
{
    return a * a * ((1.0f - a * x) * (1.0f - a * x) + a * x / q2) / ((a - x) * (a - x) + a * x / q2);
}

float CornerBell2(float b, float x)
{
    const float d = (1.0f - x) * (1.0f - x);
    // At the corner d is 0 and the ratio is b^4, the bell's full gain; far away on both sides it
    // tends to 1.
    return (d + kCornerBellInverseQ2 * b * b * x) / (d + kCornerBellInverseQ2 * x / (b * b));
}

float Bell2(float a, float q, float x)
{
    const float d = (1.0f - x) * (1.0f - x);
    return (d + a * a * x / (q * q)) / (d + x / (a * a * q * q));
}

} // namespace

float BellQ(float normalised)
{
    const float x = std::clamp(normalised, 0.0f, 1.0f);
    // 0 gives 0.1, 0.5 gives about 1.0 and 1 gives 12, so the lower half of the knob covers the
    // small Qs finely.
    return 0.1f + 11.9f * (std::exp(5.0f * x) - 1.0f) / (std::exp(5.0f) - 1.0f);
}

float FilterResonance(float normalised)
{
    const float x = std::clamp(normalised, 0.0f, 1.0f);
    // The negative order bends the knob the other way: 0.5 already gives about 0.76.
    return (std::exp(-2.26f * x) - 1.0f) / (std::exp(-2.26f) - 1.0f);
}

void ComputeForceEq(const ForceEqValues& v, const std::vector<float>& columnHz, std::size_t columns,
                    std::vector<float>& out)
{
    out.assign(columns, 0.0f);
    const float aLow = SectionGain(v.mLowShelfDb);
    const float aBell = SectionGain(v.mBellDb);
    const float aHigh = SectionGain(v.mHighShelfDb);
    const float qLow = 0.4f + 0.307f * v.mLowShelfCurve;
    const float qHigh = 0.4f + 0.307f * v.mHighShelfCurve;
    // The factor is 0.9 times SectionGain's, with the sign turned: a shelf of +10 dB at curve 1
    // gets a bell of -9 dB at its corner.
    const float bLow = std::exp2(-0.0747434f * v.mLowShelfCurve * v.mLowShelfDb);
    const float bHigh = std::exp2(-0.0747434f * v.mHighShelfCurve * v.mHighShelfDb);
    const bool low = IsCornerFrequency(v.mLowShelfHz);
    const bool bell = IsCornerFrequency(v.mBellHz);
    const bool high = IsCornerFrequency(v.mHighShelfHz);
    const float invLow = low ? 1.0f / v.mLowShelfHz : 0.0f;
    const float invBell = bell ? 1.0f / v.mBellHz : 0.0f;
    const float invHigh = high ? 1.0f / v.mHighShelfHz : 0.0f;
    for (std::size_t i = 0; i < columns; ++i)
    {
        const float f = ColumnHz(columnHz, i);
        float sum = 0.0f;
        if (low)
        {
            const float x = (f * invLow) * (f * invLow);
            sum += std::log10(LowShelf2(aLow, qLow * qLow, x)) + std::log10(CornerBell2(bLow, x));
        }
        if (bell)
        {
            const float x = (f * invBell) * (f * invBell);
            sum += std::log10(Bell2(aBell, v.mBellQ, x));
        }
        if (high)
        {
            const float x = (f * invHigh) * (f * invHigh);
            sum += std::log10(CornerBell2(bHigh, x)) + std::log10(HighShelf2(aHigh, qHigh * qHigh, x));
        }
        // The sections multiply as powers, so their logarithms add and one factor of 10 turns the
        // sum into dB.
        out[i] = 10.0f * sum;
    }
}

void ComputeForceFilter(const ForceFilterValues& v, const std::vector<float>& columnHz, std::size_t columns,
                        std::vector<float>& out)
{
    out.assign(columns, 0.0f);
    const bool lowPass = v.mLowPassOn && IsCornerFrequency(v.mLowPassHz);
    const bool highPass = v.mHighPassOn && IsCornerFrequency(v.mHighPassHz);
    if (!lowPass && !highPass)
        return;
    // These hold 1/Q squared, not Q: 4 at resonance 0, which puts the corner at about -6 dB.
    const float qLow = (2.0f - 1.9636412f * v.mLowPassResonance) * (2.0f - 1.9636412f * v.mLowPassResonance);
    const float qHigh = (2.0f - 1.9636412f * v.mHighPassResonance) * (2.0f - 1.9636412f * v.mHighPassResonance);
    const float invLow = lowPass ? 1.0f / v.mLowPassHz : 0.0f;
    const float invHigh = highPass ? 1.0f / v.mHighPassHz : 0.0f;
    for (std::size_t i = 0; i < columns; ++i)
    {
        const float f = ColumnHz(columnHz, i);
        float db = 0.0f;
        if (lowPass)
        {
            const float x = (f * invLow) * (f * invLow);
            db += 10.0f * std::log10(1.0f / ((1.0f - x) * (1.0f - x) + qLow * x));
        }
        if (highPass)
        {
            const float y = (f * invHigh) * (f * invHigh);
            // A tenth of the corner frequency makes y 0.01, which gives about -40 dB.
            db += 10.0f * std::log10(y * y / ((1.0f - y) * (1.0f - y) + qHigh * y));
        }
        out[i] = db;
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets::EQResponseCurves
