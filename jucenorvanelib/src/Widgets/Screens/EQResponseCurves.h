#pragma once

#include <cstddef>
#include <vector>

// The response curves an equaliser display computes from its band parameters without asking the
// engine: the analog prototypes of the usual biquad designs (low shelf, peaking bell, high shelf,
// second-order low-pass and high-pass) evaluated as squared magnitudes at each display column's
// frequency, summed in decibels. All arithmetic is single precision, as the display draws it.
//
// Thread: any; nothing is shared.
namespace Norvane::JuceNorvaneLib::Widgets::EQResponseCurves {

// The equaliser's values in their own units; the shelves' curve values are normalised (0 .. 1): a
// curve raises the shelf's Q from 0.4 to 0.707 and adds at its corner a bell of Q 1/sqrt(2) and
// -0.9 x curve x the shelf's gain.
struct ForceEqValues
{
    float mLowShelfHz = 100.0f;
    float mLowShelfDb = 0.0f;
    float mLowShelfCurve = 0.0f;
    float mBellHz = 1000.0f;
    float mBellDb = 0.0f;
    float mBellQ = 1.0f;
    float mHighShelfHz = 10000.0f;
    float mHighShelfDb = 0.0f;
    float mHighShelfCurve = 0.0f;
};

// The filter pair's values: frequencies in hertz, resonances 0 .. 1 (Q from 0.5 to about 27.5); a
// section that is off adds nothing.
struct ForceFilterValues
{
    float mLowPassHz = 20000.0f;
    float mLowPassResonance = 0.0f;
    bool mLowPassOn = false;
    float mHighPassHz = 20.0f;
    float mHighPassResonance = 0.0f;
    bool mHighPassOn = false;
};

// The bell's Q of a normalised value: an exponential knob of order 5 over 0.1 .. 12.
float BellQ(float normalised);
// The resonance of a normalised value: an exponential knob of order -2.26 over 0 .. 1.
float FilterResonance(float normalised);

// out gets `columns` values in dB; column i is at columnHz[i], or 0 Hz past the table's end. A
// section whose corner frequency is not a positive number is left out rather than making every
// column NaN.
void ComputeForceEq(const ForceEqValues& values, const std::vector<float>& columnHz, std::size_t columns,
                    std::vector<float>& out);
// As ComputeForceEq; 0 dB everywhere when neither section is on. With the high-pass on, a column at
// 0 Hz is minus infinity.
void ComputeForceFilter(const ForceFilterValues& values, const std::vector<float>& columnHz, std::size_t columns,
                        std::vector<float>& out);

} // namespace Norvane::JuceNorvaneLib::Widgets::EQResponseCurves
