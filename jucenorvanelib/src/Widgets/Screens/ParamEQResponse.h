#pragma once

#include <array>
#include <string>

// The response maths of the parametric equaliser editors: the parameter-to-hertz, gain and Q
// tables, the biquad coefficients of a band and the summed magnitude of the bands. The editors
// share them so that what they draw is the same filter whichever of them shows it.
namespace Norvane::JuceNorvaneLib::Widgets::ParamEQResponse {

enum class BandKind
{
    LowShelf,
    Peak,
    HighShelf
};

struct Coefficients
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

// A band's frequency range in hertz; an unset range (min < 0 or min >= max) leaves the table's.
struct Range
{
    float min = -1.0f;
    float max = -1.0f;
    bool IsSet() const { return min >= 0.0f && min < max; }
};

// Where a band's parameters sit in an editor's list of `count` bands: the low shelf's frequency,
// gain and on switch, then each peak's frequency, gain, Q and on switch, then the high shelf's
// frequency, gain and on switch. A shelf has no Q (-1).
struct BandIndexes
{
    int frequency;
    int gain;
    int q;
    int on;
};
BandKind KindOf(int band, int count);
BandIndexes IndexesOf(int band, int count);

// What an editor keeps of a band: its values and its coefficients.
struct BandState
{
    float frequency = 0.0f;
    float gain = 0.5f;
    float q = 0.0f;
    bool on = false;
    Coefficients coefficients;
};

// A normalised frequency value to hertz over the eleven-entry table (20 Hz .. 20 kHz).
float HzFor(float value);
// The inverse of HzFor: 0 below 20 Hz, 1 at and above 20 kHz.
float ValueFor(float hz);
// HzFor mapped into a band's range when it is set.
float BandHz(float value, Range range);
// The value a pointer frequency gives, through the band's range when it is set.
float ValueForPointer(float hz, Range range);
// The gain value to decibels (0.5 is 0 dB, -20 .. +20 dB).
float GainDbFor(float value);
// The Q value (inverted when asked) to the table's Q, 1 .. 20.
float QFor(float value, bool inverted);
// The Q the filter uses for a display that spans ratio = max / min (integer quotient).
double FilterQ(float q, int ratio);

// A band's coefficients at 44.1 kHz. These invert the usual shelf and peak designs: the display
// negates their response, so a positive gain shows as a boost.
Coefficients ComputeBand(BandKind kind, float hz, float gainDb, double filterQ);
// The product of the magnitudes of the given bands at a frequency.
double Magnitude(const Coefficients* bands, const bool* on, int count, double hz);
// The gain an editor shows at a frequency, in decibels (positive is a boost): the bands that are
// on, their sign turned round.
double DisplayedDb(const BandState* bands, int count, double hz);

// A grid value as shown under the axis: one decimal when it has one, "K" above 1000 (20000 is
// "20K", 2500 "2.5K", 142.27 "142.2").
std::string FormatGridValue(double x);

} // namespace Norvane::JuceNorvaneLib::Widgets::ParamEQResponse
