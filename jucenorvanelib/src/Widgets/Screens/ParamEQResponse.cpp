/*
 * Turns normalised parameter values into hertz, decibels and Q, and those into second-order
 * filters whose response can be evaluated. A band's values pass through BandHz, GainDbFor, QFor
 * and FilterQ into ComputeBand; Magnitude and DisplayedDb then evaluate the coefficients at a
 * frequency. The filters carry the inverse of the displayed gain: a positive gain yields a
 * magnitude below 1, and DisplayedDb negates the decibels to show a boost. The two signs have to
 * change together.
 */
#include "Widgets/Screens/ParamEQResponse.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Norvane::JuceNorvaneLib::Widgets::ParamEQResponse {

namespace {

constexpr std::array<float, 11> kFrequencies = {20.0f,     130.105f,  319.81f,   661.677f,  1204.197f, 2018.0f,
                                                3242.0581f, 5129.896f, 8095.8008f, 12761.0264f, 20000.0f};
constexpr std::array<float, 19> kGains = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f,
                                          2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f};
constexpr std::array<float, 6> kQs = {1.0f, 2.0f, 4.0f, 8.0f, 16.0f, 20.0f};
constexpr int kSegments = static_cast<int>(kFrequencies.size()) - 1;
constexpr double kPiOverRate = 7.123792734561627e-05;
constexpr double kTwoPiOverRate = 0.00014247585730565955;
constexpr double kSqrt2f = 1.4142135381698608;

// A table read at value * (size - 1), linear between entries, its ends beyond [0, 1). A value
// that is no number reads the lowest entry.
template <std::size_t N>
float Interpolate(const std::array<float, N>& table, float value)
{
    if (value >= 1.0f)
        return table.back();
    if (!(value >= 0.0f))
        return table.front();
    const float t = static_cast<float>(N - 1) * value;
    // A value below 1 keeps i + 1 inside the table. In kGains, 0.5 gives t = 9 and reads 1.0,
    // which is 0 dB.
    const auto i = static_cast<std::size_t>(t);
    return table[i] + (table[i + 1] - table[i]) * (t - static_cast<float>(i));
}

// At 0 Hz the magnitude is 1 / v with boost set and v without it; at the top of the spectrum it is
// 1.
Coefficients LowShelf(double k, double v, bool boost)
{
    const double k2 = k * k;
    const double sv = std::sqrt(2.0 * v);
    if (boost)
    {
        const double d = 1.0 + sv * k + v * k2;
        return {(1.0 + kSqrt2f * k + k2) / d, (2.0 * k2 - 2.0) / d, (1.0 - kSqrt2f * k + k2) / d,
                (2.0 * v * k2 - 2.0) / d, (1.0 - sv * k + v * k2) / d};
    }
    const double e = 1.0 + kSqrt2f * k + k2;
    return {(1.0 + sv * k + v * k2) / e, (2.0 * v * k2 - 2.0) / e, (1.0 - sv * k + v * k2) / e,
            (2.0 * k2 - 2.0) / (1.0 + std::sqrt(2.0) * k + k2), (1.0 - kSqrt2f * k + k2) / e};
}

Coefficients Peak(double k, double v, double q, bool boost)
{
    const double k2 = k * k;
    double p = k / q;
    double r = v * k / q;
    // Swapping the two damping terms turns the magnitude at the centre from 1 / v into v, so a cut
    // mirrors a boost of the same size.
    if (!boost)
        std::swap(p, r);
    const double d = 1.0 + r + k2;
    return {(1.0 + p + k2) / d, (2.0 * k2 - 2.0) / d, (1.0 - p + k2) / d, (2.0 * k2 - 2.0) / d, (1.0 - r + k2) / d};
}

Coefficients HighShelf(double k, double v, bool boost)
{
    const double k2 = k * k;
    const double sv = std::sqrt(2.0 * v);
    if (boost)
    {
        // d equals v * g, which makes the magnitude 1 at 0 Hz and 1 / v at the top of the
        // spectrum.
        const double d = v + sv * k + k2;
        const double si = std::sqrt(2.0 / v);
        const double g = 1.0 + si * k + k2 / v;
        return {(1.0 + kSqrt2f * k + k2) / d, (2.0 * k2 - 2.0) / d, (1.0 - kSqrt2f * k + k2) / d,
                (2.0 * k2 / v - 2.0) / g, (1.0 - si * k + k2 / v) / g};
    }
    const double e = 1.0 + kSqrt2f * k + k2;
    return {(v + sv * k + k2) / e, 2.0 * (k2 - v) / e, (v - sv * k + k2) / e,
            (2.0 * k2 - 2.0) / (1.0 + std::sqrt(2.0) * k + k2), (1.0 - kSqrt2f * k + k2) / e};
}

} // namespace

float HzFor(float value)
{
    return Interpolate(kFrequencies, value);
}

float ValueFor(float hz)
{
    // Scans down for the highest entry not above hz, then inverts Interpolate's straight line.
    // 1204.197 Hz is entry 4 of 10 segments and gives 0.4; below 20 Hz no entry fits and the
    // result is 0.
    for (int k = kSegments; k >= 0; --k)
    {
        const float f = kFrequencies[static_cast<std::size_t>(k)];
        if (f > hz)
            continue;
        if (k == kSegments)
            return 1.0f;
        const float next = kFrequencies[static_cast<std::size_t>(k + 1)];
        return (static_cast<float>(k) + (hz - f) / (next - f)) / static_cast<float>(kSegments);
    }
    return 0.0f;
}

float BandHz(float value, Range range)
{
    const float hz = HzFor(value);
    if (!range.IsSet())
        return hz;
    // Keeps the table's taper within the band's own limits: value 0.4 reads 1204.197 Hz, so c is
    // about 0.0593, and a range of 100 to 10100 gives about 693 Hz.
    const float c = std::max(std::min(hz * (1.0f / 19980.0f) - 20.0f / 19980.0f, 1.0f), 0.0f);
    return range.min + (range.max - range.min) * c;
}

float ValueForPointer(float hz, Range range)
{
    float u = hz;
    // Undoes BandHz: the position within the range goes back to the table's 20 to 20000 span
    // before ValueFor inverts the table.
    if (range.IsSet())
        u = std::clamp((hz - range.min) / (range.max - range.min), 0.0f, 1.0f) * 19980.0f + 20.0f;
    return std::clamp(ValueFor(u), 0.0f, 1.0f);
}

float GainDbFor(float value)
{
    return 20.0f * std::log10(Interpolate(kGains, value));
}

float QFor(float value, bool inverted)
{
    return Interpolate(kQs, inverted ? 1.0f - value : value);
}

double FilterQ(float q, int ratio)
{
    // A ratio of 1000 leaves q as it is; 1666 scales it by about 0.95.
    return static_cast<double>(q) * std::exp2(1.0 - std::log10(static_cast<double>(ratio)) / 3.0);
}

Coefficients ComputeBand(BandKind kind, float hz, float gainDb, double filterQ)
{
    const double k = std::tan(static_cast<double>(hz) * kPiOverRate);
    // The linear size of the gain whatever its sign: 20 dB and -20 dB both give v = 10, and the
    // sign picks the branch below.
    const double v = std::exp2(std::fabs(static_cast<double>(gainDb)) * 0.16609640474436813);
    switch (kind)
    {
    case BandKind::LowShelf:
        return LowShelf(k, v, gainDb > 0.0f);
    case BandKind::Peak:
        return Peak(k, v, filterQ, gainDb > 0.0f);
    case BandKind::HighShelf:
        return HighShelf(k, v, gainDb >= 0.0f);
    }
    return {};
}

double Magnitude(const Coefficients* bands, const bool* on, int count, double hz)
{
    const double w = hz * kTwoPiOverRate;
    const double c = std::cos(w);
    const double s = std::sin(w);
    // This is cos 2w. The sums below evaluate both polynomials at cos w + i sin w, with sin 2w
    // written as 2 * c * s.
    const double c2 = c * c - s * s;
    double response = 1.0;
    for (int i = 0; i < count; ++i)
    {
        if (!on[i])
            continue;
        const Coefficients& b = bands[i];
        const double nr = b.b0 * c2 + b.b1 * c + b.b2;
        const double ni = (2.0 * c * b.b0 + b.b1) * s;
        const double dr = c2 + b.a1 * c + b.a2;
        const double di = (2.0 * c + b.a1) * s;
        response *= std::sqrt(nr * nr + ni * ni) / std::sqrt(dr * dr + di * di);
    }
    return response;
}

BandKind KindOf(int band, int count)
{
    return band == 0 ? BandKind::LowShelf : band == count - 1 ? BandKind::HighShelf : BandKind::Peak;
}

BandIndexes IndexesOf(int band, int count)
{
    if (band == 0)
        return {0, 1, -1, 2};
    const bool peak = KindOf(band, count) == BandKind::Peak;
    // With five bands, band 0 takes positions 0 to 2, the peaks take four each from 3 to 14, and
    // the high shelf takes 15 to 17.
    return {4 * band - 1, 4 * band, peak ? 4 * band + 1 : -1, peak ? 4 * band + 2 : 4 * band + 1};
}

double DisplayedDb(const BandState* bands, int count, double hz)
{
    double magnitude = 1.0;
    for (int b = 0; b < count; ++b)
        if (bands[b].on)
            magnitude *= Magnitude(&bands[b].coefficients, &bands[b].on, 1, hz);
    return -20.0 * std::log10(magnitude);
}

std::string FormatGridValue(double x)
{
    const double v = x >= 1000.0 ? x * 0.001 : x;
    // Cuts to one decimal without rounding up, so 1999 reads 1.9K.
    const double r = std::floor(10.0 * v) * 0.1;
    char text[64];
    if (std::floor(r) == r)
        std::snprintf(text, sizeof text, "%g", r);
    else
        std::snprintf(text, sizeof text, "%.1f", r);
    return std::string(text) + (x >= 1000.0 ? "K" : "");
}

} // namespace Norvane::JuceNorvaneLib::Widgets::ParamEQResponse
