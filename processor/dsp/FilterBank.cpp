/*
 * Equalises a mono buffer in place with a low shelf, twelve peaks and a high shelf in series. A
 * band message goes through Update, which fills the bank's design fields; DesignShelf or
 * DesignPeak turns them into mDesigned, and Update copies that to the band's targets. Process then
 * runs the bands whose gain is not zero, and ProcessBand glides their coefficients to the targets.
 * The design fields are scratch shared by the bands, so a result has to be copied out before the
 * next design.
 */
#include "FilterBank.h"

#include "DspCommon.h"
#include "ModuleMessages.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace Norvane::Processor {

namespace {

struct BandLayout
{
    float frequency;
    float lowerReference;
};

// Bands 2 to 13 are peaks between their frequency and a lower reference; 13's reference is 2400.
constexpr std::array<BandLayout, FilterBank::kBandCount> kBands{{
    {80.0f, 0.0f},
    {125.0f, 95.0f},
    {175.0f, 125.0f},
    {250.0f, 175.0f},
    {350.0f, 250.0f},
    {500.0f, 350.0f},
    {700.0f, 500.0f},
    {1000.0f, 700.0f},
    {1400.0f, 1000.0f},
    {2000.0f, 1400.0f},
    {2800.0f, 2000.0f},
    {4000.0f, 2800.0f},
    {5600.0f, 2400.0f},
    {6400.0f, 0.0f},
}};

constexpr float kShelfQ = 0.707f;

// The tangent prewarps the design frequency so that the bilinear transform puts the band exactly
// there: 1000 Hz at 44100 Hz gives tan(0.0712), about 0.0714.
double PrewarpedRatio(const FilterBank& bank)
{
    return std::tan(std::numbers::pi * bank.mDesignFrequency / bank.mSampleRate);
}

// A tiny offset that keeps the recursions away from denormal numbers.
double NextDither(std::uint32_t& state)
{
    // The multiplier is odd and mDither starts at 1, so the state stays odd and cannot stick at 0.
    // Its low 23 bits become the mantissa of a float in [2, 4), which puts the result in [-1e-30,
    // 1e-30).
    state *= 16807u;
    const float value = std::bit_cast<float>((state & 0x007FFFFFu) | 0x40000000u);
    return static_cast<double>(value) * 1e-30 - 3e-30;
}

} // namespace

void FilterBank::SetSampleRate(FilterBank& bank, float sampleRate)
{
    bank.mSampleRate = sampleRate;
    bank.mSmoothing = 1.0 - std::exp(-1.0 / (0.0017389 * sampleRate));
}

void FilterBank::DesignShelf(FilterBank& bank)
{
    if (bank.mDesignGain == 0.0f)
    {
        bank.mDesigned = kBiquadWire;
        return;
    }
    const double gain = DecibelsToGain(bank.mDesignGain);
    const bool cut = gain < 1.0;
    // A cut is the boost of the reciprocal gain with numerator and denominator swapped, so an
    // equal boost and cut cancel: gain 0.5 gives v = 2.
    const double v = cut ? 1.0 / gain : gain;
    const double invQ = 1.0 / bank.mDesignQ;
    const double root = std::sqrt(v);
    // In S = s / w: the high shelf is V S^2 + sqrt(V) S / Q + 1, the low shelf S^2 + sqrt(V) S / Q + V.
    const double n0 = bank.mDesignKind == KindLowShelf ? v : 1.0;
    const double n2 = bank.mDesignKind == KindLowShelf ? 1.0 : v;
    const double k = PrewarpedRatio(bank);
    bank.mDesigned = cut ? BilinearBiquad(1.0, invQ, 1.0, n0, root * invQ, n2, k)
                         : BilinearBiquad(n0, root * invQ, n2, 1.0, invQ, 1.0, k);
}

void FilterBank::DesignPeak(FilterBank& bank)
{
    if (bank.mDesignGain == 0.0f)
    {
        bank.mDesigned = kBiquadWire;
        return;
    }
    const double gain = DecibelsToGain(bank.mDesignGain);
    const bool cut = gain < 1.0;
    const double v = cut ? 1.0 / gain : gain;
    const double invQ = 1.0 / bank.mDesignQ;
    const double k = PrewarpedRatio(bank);
    bank.mDesigned = cut ? BilinearBiquad(1.0, invQ, 1.0, 1.0, v * invQ, 1.0, k)
                         : BilinearBiquad(1.0, v * invQ, 1.0, 1.0, invQ, 1.0, k);
}

int FilterBank::Update(FilterBank& bank, const FilterBankSettings& settings, std::int64_t message)
{
    if (message != ModuleMessages::FilterBankBand || settings.mBandIndex < 0 || settings.mBandIndex >= kBandCount)
        return kModuleOk;
    const int index = static_cast<int>(settings.mBandIndex);
    FilterBankBand& band = bank.mBands[index];
    // NaN counts as 0 dB, which makes the band a wire and takes it out of Process.
    const float gain = std::isnan(settings.mGain) ? 0.0f : settings.mGain;
    band.mActive = gain != 0.0f ? 1 : 0;
    bank.mDesignGain = gain;
    bank.mDesignFrequency = kBands[index].frequency;
    if (index == 0 || index == kBandCount - 1)
    {
        bank.mDesignKind = index == 0 ? KindLowShelf : KindHighShelf;
        bank.mDesignQ = kShelfQ;
        DesignShelf(bank);
    }
    else
    {
        const float r = std::isnan(settings.mResonance) ? 0.0f : std::clamp(settings.mResonance, 0.0f, 1.0f);
        // At 0.5 both factors are 1 and Q is frequency / lowerReference; towards 1 upper rises to
        // 11, towards 0 lower does. For the band at 1000 Hz with reference 700, Q runs from 0.13
        // through 1.43 to 15.7.
        const float upper = r <= 0.5f ? 1.0f : 20.0f * r - 9.0f;
        const float lower = r > 0.5f ? 1.0f : 11.0f - 20.0f * r;
        bank.mDesignKind = KindPeak;
        bank.mDesignQ = upper * kBands[index].frequency / (lower * kBands[index].lowerReference);
        DesignPeak(bank);
    }
    band.mTargets = bank.mDesigned;
    return kModuleOk;
}

void FilterBank::ProcessBand(FilterBank& bank, int index)
{
    FilterBankBand& band = bank.mBands[index];
    // Decided once per block: one coefficient further than 1e-5 from its target makes the whole
    // block glide, otherwise the targets are used directly.
    bool pending = false;
    for (std::size_t i = 0; i < band.mTargets.size(); ++i)
        if (std::fabs(band.mCoefficients[i] - band.mTargets[i]) > 1e-5)
            pending = true;

    float* samples = bank.mBuffer;
    for (std::int64_t n = 0; n < bank.mCount; ++n)
    {
        if (pending)
            for (std::size_t i = 0; i < band.mTargets.size(); ++i)
                band.mCoefficients[i] += (band.mTargets[i] - band.mCoefficients[i]) * bank.mSmoothing;
        const BiquadCoefficients& c = pending ? band.mCoefficients : band.mTargets;
        const double x = samples[n];
        BiquadHistory& h = band.mHistory;
        // The dither goes into the first term only; the history keeps x without it, and y in
        // double, so the rounding to float is not fed back.
        const double y = c[0] * (x + NextDither(bank.mDither)) + c[1] * h.mX1 + c[2] * h.mX2 - c[3] * h.mY1 -
                         c[4] * h.mY2;
        h.mX2 = h.mX1;
        h.mX1 = x;
        h.mY2 = h.mY1;
        h.mY1 = y;
        samples[n] = static_cast<float>(y);
    }
}

void FilterBank::Process(FilterBank& bank, float* buffer, std::int64_t count)
{
    bank.mBuffer = buffer;
    bank.mCount = count;
    if (!buffer || count <= 0)
        return;
    for (int band = 0; band < kBandCount; ++band)
        if (bank.mBands[band].mActive)
            ProcessBand(bank, band);
}

} // namespace Norvane::Processor
