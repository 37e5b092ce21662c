/*
 * Checks a 14-band equaliser, whose first and last bands are shelves and the rest peaks, against
 * closed-form responses. SetBand sends one band's settings to a bank, MeasureBank plays a sine
 * through it and returns the settled gain, and Expected computes what that gain should be; the
 * parameterised test joins the three at several sample rates. The remaining tests read the bank's
 * coefficients, quality factor and dither state directly.
 */
#include "FilterBank.h"
#include "FilterTestSupport.h"
#include "ModuleMessages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace Norvane::Processor {
namespace {

using Testing::BiquadResponse;
using Testing::kTestRates;
using Testing::MagnitudeAt;
using Testing::ToDecibels;

constexpr float kFrequencies[] = {80, 125, 175, 250, 350, 500, 700, 1000, 1400, 2000, 2800, 4000, 5600, 6400};
// Divisors for the peaks' quality factor. Bands 2 to 11 use the frequency of the band below, while
// bands 1 and 12 break the pattern with 95 and 2400. The zeros at the ends belong to the shelves,
// whose quality factor is fixed, and must not be divided by.
constexpr float kReferences[] = {0, 95, 125, 175, 250, 350, 500, 700, 1000, 1400, 2000, 2800, 2400, 0};

// The default resonance of 0.5 is the point where both scaling factors of a peak's quality factor
// are 1, leaving the plain ratio of frequency to reference.
void SetBand(FilterBank& bank, int index, float gain, float resonance = 0.5f)
{
    FilterBankSettings settings;
    settings.mBandIndex = index;
    settings.mGain = gain;
    settings.mResonance = resonance;
    EXPECT_EQ(FilterBank::Update(bank, settings, ModuleMessages::FilterBankBand), 0);
}

double MeasureBank(FilterBank& bank, double frequency, int rate)
{
    // About half a second, rounded down to whole blocks, lets the start-up die away. The signal is
    // one block longer than settling and window together, so the whole-block loop below is sure to
    // cover the window.
    const long settle = rate / 2 / kBlockLength * kBlockLength;
    const long window = rate / 10;
    std::vector<float> signal(static_cast<std::size_t>(settle + window + kBlockLength));
    const double w = 2.0 * std::numbers::pi * frequency / rate;
    for (std::size_t n = 0; n < signal.size(); ++n)
        signal[n] = static_cast<float>(std::sin(w * static_cast<double>(n)));
    for (std::size_t start = 0; start + kBlockLength <= signal.size(); start += kBlockLength)
        FilterBank::Process(bank, signal.data() + start, kBlockLength);
    return MagnitudeAt(signal, static_cast<std::size_t>(settle), static_cast<std::size_t>(window), frequency, rate);
}

// The response the coefficients of the peak and shelf designs give, from their closed forms.
std::complex<double> Expected(int index, double gainDb, double q, double f, double rate)
{
    const double pi = std::numbers::pi;
    // The tangent pre-warps the band's frequency, so the bilinear transform puts the band exactly
    // there.
    const double k = std::tan(pi * kFrequencies[index] / rate);
    const double v = std::pow(10.0, std::fabs(gainDb) / 20.0);
    const double w = 2.0 * pi * f / rate;
    std::complex<double> h;
    if (index == 0 || index == 13)
    {
        // s is scaled to be j at the shelf's own frequency. There the gain is about sqrt((v * v +
        // 1) / 2): a 12 dB shelf reads about 9.3 dB, not 12.
        const std::complex<double> s(0.0, std::tan(w / 2.0) / k);
        const std::complex<double> den = s * s + s / q + 1.0;
        const std::complex<double> num =
            index == 0 ? s * s + std::sqrt(v) * s / q + v : v * s * s + std::sqrt(v) * s / q + 1.0;
        h = num / den;
    }
    else
    {
        const double den = 1.0 + k / q + k * k;
        h = BiquadResponse((1.0 + v * k / q + k * k) / den, 2.0 * (k * k - 1.0) / den, (1.0 - v * k / q + k * k) / den,
                           2.0 * (k * k - 1.0) / den, (1.0 - k / q + k * k) / den, w);
    }
    // The design above used the size of the gain alone; a cut is the reciprocal of the equal
    // boost.
    return gainDb < 0.0 ? 1.0 / h : h;
}

struct BankCase
{
    int index;
    float gain;
    float resonance;
    double frequency;
};

class FilterBankResponse : public ::testing::TestWithParam<std::tuple<int, BankCase>>
{
};

TEST_P(FilterBankResponse, MatchesTheDesignedBand)
{
    const auto [rate, c] = GetParam();
    FilterBank bank;
    FilterBank::SetSampleRate(bank, static_cast<float>(rate));
    SetBand(bank, c.index, c.gain, c.resonance);
    double q = 0.707;
    if (c.index != 0 && c.index != 13)
    {
        const double r = c.resonance;
        // Below 0.5 the resonance widens the peak, above it narrows it. For band index 7 (1000 Hz,
        // reference 700) resonance 0 gives 1000 / 7700 = 0.13 and 1 gives 11000 / 700 = 15.7.
        q = (r <= 0.5 ? 1.0 : 20.0 * r - 9.0) * kFrequencies[c.index] /
            ((r > 0.5 ? 1.0 : 11.0 - 20.0 * r) * kReferences[c.index]);
    }
    const double expected = std::abs(Expected(c.index, c.gain, q, c.frequency, rate));
    EXPECT_NEAR(ToDecibels(MeasureBank(bank, c.frequency, rate)), ToDecibels(expected), 0.02)
        << "band " << c.index + 1 << " at " << c.frequency;
}

const BankCase kBankCases[] = {
    {0, 12.0f, 0.5f, 20.0},     // low shelf: full gain well below 80 Hz
    {0, -12.0f, 0.5f, 80.0},    //
    {13, 9.0f, 0.5f, 15000.0},  // high shelf
    {13, -6.0f, 0.5f, 3000.0},  //
    {1, 6.0f, 0.5f, 125.0},     // a peak gives its gain at its frequency
    {7, 12.0f, 0.0f, 1000.0},   // widest
    {7, 12.0f, 1.0f, 1100.0},   // narrowest, off centre
    {9, -9.0f, 0.8f, 2000.0},   //
    {12, 6.0f, 0.5f, 5600.0},   // band 13 with its 2400 Hz reference
    {12, 6.0f, 0.5f, 4000.0},   //
};

INSTANTIATE_TEST_SUITE_P(AllRates, FilterBankResponse,
                         ::testing::Combine(::testing::ValuesIn(kTestRates), ::testing::ValuesIn(kBankCases)));

TEST(FilterBankTest, PeakGivesItsGainAtItsFrequency)
{
    // Leaves out the shelves at 0 and 13, which do not reach their full gain at their own
    // frequency. The bank keeps its initial rate, which has to be 44100 Hz.
    for (int index = 1; index < 13; ++index)
    {
        FilterBank bank;
        SetBand(bank, index, -6.0f, 0.3f);
        EXPECT_NEAR(ToDecibels(MeasureBank(bank, kFrequencies[index], 44100)), -6.0, 0.02) << index + 1;
    }
}

TEST(FilterBankTest, QualityFactors)
{
    FilterBank bank;
    SetBand(bank, 12, 3.0f, 0.5f);
    // mDesignQ belongs to the bank, not to a band, and holds the latest design, so it is read
    // straight after each SetBand.
    EXPECT_FLOAT_EQ(bank.mDesignQ, 5600.0f / 2400.0f);
    SetBand(bank, 4, 3.0f, 0.0f);
    EXPECT_FLOAT_EQ(bank.mDesignQ, 350.0f / (11.0f * 250.0f));
    SetBand(bank, 4, 3.0f, 1.0f);
    EXPECT_FLOAT_EQ(bank.mDesignQ, 11.0f * 350.0f / 250.0f);

    // The shelves' quality factor is fixed: resonance changes nothing.
    for (const int shelf : {0, 13})
    {
        SetBand(bank, shelf, 5.0f, 0.0f);
        // A copy, because the next SetBand redesigns the same band in place.
        const BiquadCoefficients wide = bank.mBands[shelf].mTargets;
        SetBand(bank, shelf, 5.0f, 1.0f);
        EXPECT_EQ(bank.mBands[shelf].mTargets, wide);
        EXPECT_FLOAT_EQ(bank.mDesignQ, 0.707f);
    }

    // Indices outside the bands and other messages change nothing.
    FilterBank untouched;
    FilterBankSettings settings;
    settings.mBandIndex = 14;
    settings.mGain = 6.0f;
    EXPECT_EQ(FilterBank::Update(untouched, settings, ModuleMessages::FilterBankBand), 0);
    settings.mBandIndex = 2;
    EXPECT_EQ(FilterBank::Update(untouched, settings, 4), 0);
    for (const FilterBankBand& band : untouched.mBands)
        EXPECT_EQ(band.mActive, 0);
}

TEST(FilterBankTest, ZeroDecibelBandIsSkippedEntirely)
{
    FilterBank bank;
    SetBand(bank, 3, 4.0f);
    // The band is first switched on, so this shows that returning to 0 dB switches it off again.
    SetBand(bank, 3, 0.0f);
    EXPECT_EQ(bank.mBands[3].mActive, 0);
    std::vector<float> block(kBlockLength, 0.5f);
    const std::vector<float> before = block;
    FilterBank::Process(bank, block.data(), kBlockLength);
    EXPECT_EQ(block, before);
    // The dither generator still holds its starting value, since it advances when a band runs.
    EXPECT_EQ(bank.mDither, 1u);
    EXPECT_EQ(bank.mBands[3].mHistory.mX1, 0.0);
}

TEST(FilterBankTest, PlusAndMinusSixDecibelsAreExactInverses)
{
    FilterBank boost;
    FilterBank cut;
    SetBand(boost, 6, 6.0f, 0.7f);
    SetBand(cut, 6, -6.0f, 0.7f);
    // Coefficients are ordered b0, b1, b2, a1, a2, with a0 scaled to 1.
    const BiquadCoefficients& b = boost.mBands[6].mTargets;
    const BiquadCoefficients& c = cut.mBands[6].mTargets;
    // The cut's numerator is the boost's denominator, both normalised by the other's a0.
    EXPECT_NEAR(c[0], 1.0 / b[0], 1e-12);
    EXPECT_NEAR(c[1] * b[0], b[3], 1e-12);
    EXPECT_NEAR(c[2] * b[0], b[4], 1e-12);
    EXPECT_NEAR(c[3] * b[0], b[1], 1e-12);
    EXPECT_NEAR(c[4] * b[0], b[2], 1e-12);

    std::vector<float> signal(44100);
    double x = 0.3;
    for (float& s : signal)
    {
        x = LogisticStep(x, 0.99);
        s = static_cast<float>(x - 0.5);
    }
    std::vector<float> through = signal;
    for (std::size_t start = 0; start + kBlockLength <= through.size(); start += kBlockLength)
    {
        FilterBank::Process(boost, through.data() + start, kBlockLength);
        FilterBank::Process(cut, through.data() + start, kBlockLength);
    }
    // Compares from half a second on, when the start-up of both banks has died away.
    for (std::size_t n = 22050; n < 44044; ++n)
        ASSERT_NEAR(through[n], signal[n], 1e-5f) << n;
}

TEST(FilterBankTest, DitherFollowsItsBitPattern)
{
    FilterBank bank;
    SetBand(bank, 5, 3.0f);
    std::vector<float> block(kBlockLength, 0.0f);
    FilterBank::Process(bank, block.data(), kBlockLength);
    // The same generator in plain form: one multiplication per sample, wrapping modulo 2^32, so 1
    // becomes 16807 and then 282475249.
    std::uint32_t state = 1;
    for (int n = 0; n < kBlockLength; ++n)
        state *= 16807u;
    EXPECT_EQ(bank.mDither, state);
    for (const float v : block)
    {
        // The input is silent, so whatever comes out stems from the dither: present, yet below
        // -560 dB.
        EXPECT_NE(v, 0.0f);
        EXPECT_LT(std::fabs(v), 1e-28f);
    }
}

} // namespace
} // namespace Norvane::Processor
