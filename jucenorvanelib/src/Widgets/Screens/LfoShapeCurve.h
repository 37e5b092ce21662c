#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The arithmetic of the LFO shape screen, apart from any widget: the six wave tables of one cycle
// (one entry per pixel column), the morph between two waves of a list, the symmetry warp that
// squeezes the first half of the cycle into a share of the width, the phase shift and the one-pole
// smoothing. Plain values in and out, so that the curve can be checked against an independent
// evaluation.
//
// Thread: any; nothing is shared.
namespace Norvane::JuceNorvaneLib::Widgets::LfoShape {

enum class Wave : std::uint32_t
{
    Sine = 0,
    Triangle,
    Square,
    SampleAndHold,
    Saw,
    Ramp
};
inline constexpr std::size_t kWaveCount = 6;

// "Sine", "Triangle", "Square", "SampleAndHold", "Saw", "Ramp"; nothing for any other name.
std::optional<Wave> WaveFromName(std::string_view name);
// The table's value at phase b (0..1) of the cycle.
float TableValue(Wave wave, float b);

// One table per wave kind, `columns` entries each (none for no column).
struct WaveTables
{
    std::array<std::vector<float>, kWaveCount> mTables;

    void Build(int columns);
    const std::vector<float>& Of(Wave wave) const { return mTables[static_cast<std::size_t>(wave)]; }
    std::size_t Columns() const { return mTables[0].size(); }
};

struct CurveInputs
{
    float mShapePosition = 0.0f; // integer part: index in the list; fraction: morph towards the next
    float mSymmetry = 0.5f;      // 0..1, the share of the width the first half of the cycle takes
    float mPhase = 0.0f;         // 0..1 of a cycle
    float mSmoothTime = 0.0f;    // the smoothing's time constant in cycles; none when not above 0
};

// The shown cycle, one value in -1..+1 per column of the tables; returns the share of it that is
// sample-and-hold (1 when the first wave is, the morph fraction when the second is, else 0). An
// empty wave list gives a flat curve.
float ComputeCurve(const WaveTables& tables, const std::vector<Wave>& waves, const CurveInputs& in,
                   std::vector<float>& curve);

// The one-pole low-pass over the curve (from 0) with time constant tau cycles over the columns.
void SmoothCurve(std::vector<float>& curve, float tau);

} // namespace Norvane::JuceNorvaneLib::Widgets::LfoShape
