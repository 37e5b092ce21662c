#include "Widgets/Screens/LfoShapeCurve.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets::LfoShape {

namespace {

constexpr std::array<std::string_view, kWaveCount> kWaveNames = {"Sine", "Triangle", "Square", "SampleAndHold",
                                                                 "Saw", "Ramp"};

// Sine and triangle start a quarter of a cycle late in their tables (at their lowest point); the
// other waves start where they jump.
bool IsCurvedWave(Wave wave)
{
    return wave == Wave::Sine || wave == Wave::Triangle;
}

// The columns the morph from a to b at fraction s shifts the cycle by, so that a curved wave and a
// plain one line up their edges while they blend.
float LfoMorphOffset(Wave a, Wave b, float s, float columns)
{
    const float f = a < b ? ((1.0f - 2.0f * s) * 0.25f * columns) / (1.0f - s) : 0.0f;
    const bool curvedA = IsCurvedWave(a);
    const bool curvedB = IsCurvedWave(b);
    if (curvedA && curvedB)
        return 0.25f * columns;
    if (!curvedA && !curvedB)
        return 0.0f;
    if (curvedB)
        return s >= 0.5f ? 0.25f * columns : (b < a ? 0.5f * columns * s : f);
    return s >= 0.5f ? 0.0f : (a > b ? 0.5f * columns * s : f);
}

float LfoTableAt(const std::vector<float>& table, std::size_t i, std::size_t i1, float r)
{
    return table[i] * (1.0f - r) + table[i1] * r;
}

} // namespace

std::optional<Wave> WaveFromName(std::string_view name)
{
    for (std::size_t i = 0; i < kWaveCount; ++i)
        if (kWaveNames[i] == name)
            return static_cast<Wave>(i);
    return std::nullopt;
}

float TableValue(Wave wave, float b)
{
    switch (wave)
    {
    case Wave::Sine: return std::sin(6.2831855f * b - 1.5707964f);
    case Wave::Triangle: return b <= 0.5f ? 4.0f * b - 1.0f : 3.0f - 4.0f * b;
    case Wave::Square:
    case Wave::SampleAndHold: return b <= 0.5f ? 1.0f : -1.0f;
    case Wave::Saw: return 1.0f - 2.0f * b;
    case Wave::Ramp: return 2.0f * b - 1.0f;
    }
    return 0.0f;
}

void WaveTables::Build(int columns)
{
    const auto n = static_cast<std::size_t>(std::max(columns, 0));
    for (std::size_t k = 0; k < kWaveCount; ++k)
    {
        std::vector<float>& table = mTables[k];
        table.assign(n, 0.0f);
        float b = 0.0f;
        for (std::size_t i = 0; i < n; ++i)
        {
            table[i] = TableValue(static_cast<Wave>(k), b);
            b = std::min(b + 1.0f / static_cast<float>(n), 1.0f);
        }
    }
}

float ComputeCurve(const WaveTables& tables, const std::vector<Wave>& waves, const CurveInputs& in,
                   std::vector<float>& curve)
{
    const std::size_t columns = tables.Columns();
    curve.assign(columns, 0.0f);
    if (waves.empty() || columns == 0)
        return 0.0f;
    const float position = std::isfinite(in.mShapePosition) ? std::max(in.mShapePosition, 0.0f) : 0.0f;
    const std::size_t last = waves.size() - 1;
    const auto k0 = std::min(static_cast<std::size_t>(position), last);
    const Wave a = waves[k0];
    const Wave b = waves[std::min(k0 + 1, last)];
    const float s = k0 == last ? 0.0f : position - static_cast<float>(k0);
    const float symmetry = std::isfinite(in.mSymmetry) ? std::clamp(in.mSymmetry, 0.0f, 1.0f) : 0.5f;
    const float phase = std::isfinite(in.mPhase) ? std::clamp(in.mPhase, 0.0f, 1.0f) : 0.0f;

    const auto L = static_cast<float>(columns);
    const float S = symmetry * L;
    const float N = 0.5f * L;
    const float m = LfoMorphOffset(a, b, s, L);
    const std::vector<float>& tableA = tables.Of(a);
    const std::vector<float>& tableB = tables.Of(b);
    for (std::size_t j = 0; j < columns; ++j)
    {
        const float p = std::fmod(m * 2.0f * symmetry + static_cast<float>(j) + phase * L, L);
        // The first half of the table spreads over S columns, the second over the rest; p < S
        // never holds for S = 0 and p >= S never for S = L, so neither side divides by zero.
        const float t = p >= S ? (p - S) * N / (L - S) + N : p * N / S;
        const float whole = std::floor(t);
        const auto i = static_cast<std::size_t>(whole) % columns;
        const std::size_t i1 = (i + 1) % columns;
        const float r = t - whole;
        const float va = LfoTableAt(tableA, i, i1, r);
        const float vb = LfoTableAt(tableB, i, i1, r);
        curve[j] = va + (vb - va) * s;
    }
    if (in.mSmoothTime > 0.0f)
        SmoothCurve(curve, in.mSmoothTime);
    if (a == Wave::SampleAndHold)
        return 1.0f;
    return b == Wave::SampleAndHold ? s : 0.0f;
}

void SmoothCurve(std::vector<float>& curve, float tau)
{
    if (curve.empty() || !(tau > 0.0f))
        return;
    const float c = std::exp(-1.0f / (std::max(tau, 1e-6f) * static_cast<float>(curve.size())));
    float y = 0.0f;
    for (float& v : curve)
    {
        y += (v - y) * (1.0f - c);
        v = y;
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets::LfoShape
