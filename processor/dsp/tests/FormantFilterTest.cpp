/*
 * Drives the FormantFilter module as a host would, by settings, messages and block calls, and
 * compares its output with closed-form responses and with its own fields. FormantRig owns one
 * filter and one settings struct, while its ModuleRig base feeds the audio input and measures the
 * steady-state magnitude of voice 0. Peak gives the expected response of one band, so a vowel
 * should measure as the product of four of them. The remaining tests set bands, vowels, modulation
 * ports and voice states, run a few blocks and read the filter's fields directly.
 */
#include "FilterTestSupport.h"
#include "FormantFilter.h"
#include "ModuleMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <vector>

namespace Norvane::Processor {
namespace {

using Testing::BiquadResponse;
using Testing::kTestRates;
using Testing::MagnitudeAt;
using Testing::SourcePort;
using Testing::ToDecibels;
namespace FormantMsg = ModuleMessages::FormantFilter;

class FormantRig : public Testing::ModuleRig<FormantRig>
{
public:
    explicit FormantRig(int rate, int voiceCount = 1)
        : ModuleRig(rate, 0.5)
    {
        // Init comes before Setup, and the destructor's Free closes the pair. The base class is
        // already constructed here, so Source() refers to a live port.
        FormantFilter::Init(mFormant);
        mSettings.mVoiceCount = voiceCount;
        mSettings.mBlockLength = kBlockLength;
        mSettings.mHistoryLength = kHistoryLength;
        FormantFilter::Setup(mFormant, mSettings, ModuleMessages::SetupTag::FormantFilter, rate);
        mFormant.mActivity.mActive = 1;
        mFormant.mAudioInput[0] = &Source();
        SetVoiceState(0, VoiceSounding);
    }
    ~FormantRig() { FormantFilter::Free(mFormant); }
    // mAudioInput[0] points into the rig's own source port. A copied rig would still read the
    // other rig's port, and Free would run on the same resources twice.
    FormantRig(const FormantRig&) = delete;
    FormantRig& operator=(const FormantRig&) = delete;

    // mSettings is reused for every message. mIndex means a voice here but a band in SetBand, so a
    // test that sends a message by hand has to know which call wrote it last.
    void SetVoiceState(int voice, std::int64_t state)
    {
        mSettings.mIndex = voice;
        mSettings.mVoiceState = state;
        FormantFilter::Update(mFormant, mSettings, FormantMsg::VoiceState);
    }

    // The gain is in dB. The filter raises a resonance that is too low to 0.01.
    void SetBand(int band, float frequency, float gain, float resonance)
    {
        mSettings.mIndex = band;
        mSettings.mFrequency = frequency;
        mSettings.mGain = gain;
        mSettings.mResonance = resonance;
        FormantFilter::Update(mFormant, mSettings, FormantMsg::Band);
    }

    // The vowel picks a table column by fifths of 0..1, so 0.3 is column 1. A call without the
    // second argument also sets the modulation amount back to 0.
    void SetVowel(float vowel, float modulationAmount = 0.0f)
    {
        mSettings.mVowel = vowel;
        mSettings.mVowelModAmount = modulationAmount;
        FormantFilter::Update(mFormant, mSettings, FormantMsg::Vowel);
    }

    void ProcessBlock() { FormantFilter::Process(mFormant); }
    const SignalPort& Output() const { return mFormant.mOutput[0]; }

    FormantFilter mFormant;
    FormantSettings mSettings;
};

// The peaking band as its closed form gives it, boost or cut.
std::complex<double> Peak(double centre, double gainDb, double q, double f, double rate)
{
    // At 0 dB v would be 1, which makes numerator and denominator equal, so the response is
    // exactly 1 whatever the centre. Returning early also avoids dividing by a q of 0.
    if (gainDb == 0.0)
        return 1.0;
    // The tangent cancels the frequency warping of the bilinear transform, so the peak lies
    // exactly on the centre. This holds for a centre below half the sample rate.
    const double k = std::tan(std::numbers::pi * centre / rate);
    // The absolute value keeps v at 1 or more for boost and cut alike: both 12 dB and -12 dB give
    // about 3.98.
    const double v = std::pow(10.0, std::fabs(gainDb) / 20.0);
    const double w = k / q;
    const double w2 = 2.0 * std::numbers::pi * f / rate;
    if (gainDb > 0.0)
    {
        const double den = 1.0 + w + k * k;
        return BiquadResponse((1.0 + v * w + k * k) / den, (2.0 * k * k - 2.0) / den, (1.0 - v * w + k * k) / den,
                              (2.0 * k * k - 2.0) / den, (1.0 - w + k * k) / den, w2);
    }
    // A cut swaps the boost's numerator and denominator and divides by the new leading term. The
    // two responses therefore multiply to 1 at every frequency.
    const double den = 1.0 + v * w + k * k;
    return BiquadResponse((1.0 + w + k * k) / den, (2.0 * k * k - 2.0) / den, (1.0 - w + k * k) / den,
                          (2.0 * k * k - 2.0) / den, (1.0 - v * w + k * k) / den, w2);
}

// The expected column is written out, not computed from the vowel, so a wrong mapping in the
// filter shows up as a wrong response.
struct VowelCase
{
    float vowel;
    int index;
    double frequency;
};

class FormantVowelResponse : public ::testing::TestWithParam<std::tuple<int, VowelCase>>
{
};

// The four bands of a vowel in series give the product of their peaks.
TEST_P(FormantVowelResponse, IsTheProductOfTheFourBands)
{
    const auto [rate, c] = GetParam();
    FormantRig rig(rate);
    rig.SetVowel(c.vowel);
    std::complex<double> expected = 1.0;
    // The table has one column per vowel and stacks its rows by band: 0 to 3 hold frequencies, 4
    // to 7 gains in dB, 8 to 11 resonances.
    for (int b = 0; b < kFormantBands; ++b)
        expected *= Peak(FormantVowelTable[b][c.index], FormantVowelTable[4 + b][c.index],
                         FormantVowelTable[8 + b][c.index], c.frequency, rate);
    EXPECT_NEAR(ToDecibels(rig.Magnitude(c.frequency)), ToDecibels(std::abs(expected)), 0.03)
        << "vowel " << c.vowel << " at " << c.frequency;
}

// Frequencies have to be multiples of 10 Hz, because the measuring window is a tenth of a second
// and must hold whole periods: 980 Hz gives 98.
const VowelCase kVowelCases[] = {
    {0.1f, 0, 980.0}, {0.1f, 0, 100.0},   {0.3f, 1, 580.0},  {0.3f, 1, 2180.0},
    {0.5f, 2, 2430.0}, {0.5f, 2, 3700.0}, {0.79f, 3, 1500.0}, {0.79f, 3, 700.0},
    {1.0f, 4, 150.0}, {1.0f, 4, 1600.0},  {1.0f, 4, 7000.0},
};

// Four rates times eleven cases make 44 tests.
INSTANTIATE_TEST_SUITE_P(AllRates, FormantVowelResponse,
                         ::testing::Combine(::testing::ValuesIn(kTestRates), ::testing::ValuesIn(kVowelCases)));

TEST(FormantFilterTest, OneBandGivesItsGainAndCutMirrorsBoost)
{
    for (const int rate : kTestRates)
    {
        for (const double f : {1000.0, 1400.0, 600.0})
        {
            FormantRig boost(rate);
            boost.SetBand(2, 1000.0f, 12.0f, 3.0f);
            FormantRig cut(rate);
            cut.SetBand(2, 1000.0f, -12.0f, 3.0f);
            const double up = ToDecibels(boost.Magnitude(f));
            EXPECT_NEAR(up, ToDecibels(std::abs(Peak(1000.0, 12.0, 3.0, f, rate))), 0.02) << rate << " " << f;
            EXPECT_NEAR(ToDecibels(cut.Magnitude(f)), -up, 0.02) << rate << " " << f;
            // At the centre the gain is known without Peak, so an error shared by Peak and the
            // filter would still be caught here.
            if (f == 1000.0)
            {
                EXPECT_NEAR(up, 12.0, 0.02);
            }
        }
    }
}

TEST(FormantFilterTest, VowelIndexIsClampedToTheTable)
{
    struct Case
    {
        float vowel;
        int index;
    };
    // The cases straddle the steps at 0.2 and 0.8 and include the end point 1.0, which belongs to
    // the last column. NAN has no place in the range and must give column 0.
    for (const Case c : {Case{0.0f, 0}, Case{0.19f, 0}, Case{0.2f, 1}, Case{0.79f, 3}, Case{0.8f, 4}, Case{1.0f, 4},
                         Case{7.0f, 4}, Case{-3.0f, 0}, Case{NAN, 0}})
        EXPECT_EQ(FormantFilter::VowelIndex(c.vowel), c.index) << c.vowel;

    FormantRig rig(44100);
    rig.SetVowel(25.0f); // far outside 0..1: the last vowel, never past the table
    EXPECT_EQ(rig.mFormant.mFrequency[0], 150.0f);
    EXPECT_EQ(rig.mFormant.mGain[2], 18.0f);
    EXPECT_EQ(rig.mFormant.mResonance[3], 16.0f);
    rig.SetVowel(-1.0f);
    EXPECT_EQ(rig.mFormant.mFrequency[1], 100.0f);
}

TEST(FormantFilterTest, RepeatedVowelKeepsLaterBandSettings)
{
    FormantRig rig(44100);
    rig.SetVowel(0.5f);
    EXPECT_EQ(rig.mFormant.mFrequency[0], 2430.0f);
    rig.SetBand(0, 777.0f, 3.0f, 0.001f);
    EXPECT_EQ(rig.mFormant.mResonance[0], 0.01f);
    // The same value again is ignored, so the band edited by hand survives. The comparison is on
    // the value and not on the column, since 0.5 and 0.55 both fall in column 2.
    rig.SetVowel(0.5f);
    EXPECT_EQ(rig.mFormant.mFrequency[0], 777.0f);
    rig.SetVowel(0.55f); // a different value of the same vowel reloads it
    EXPECT_EQ(rig.mFormant.mFrequency[0], 2430.0f);
}

TEST(FormantFilterTest, ZeroGainBandPassesTheSignalAndStaysInactive)
{
    FormantRig rig(48000);
    rig.SetBand(1, 800.0f, 6.0f, 2.0f);
    rig.Run([](long n) { return std::sin(0.01f * static_cast<float>(n)); }, kBlockLength * 20);
    rig.SetBand(1, 800.0f, 0.0f, 2.0f);
    // One block after the gain change is enough for the band to go inactive, so the exact
    // comparison below starts from a bypassed band.
    rig.Run([](long) { return 0.0f; }, kBlockLength);
    EXPECT_EQ(rig.mFormant.mVoices[0].mBands[1].mActive, 0);
    auto input = [](long n) { return std::sin(0.037f * static_cast<float>(n)); };
    // Run passes the running clock to its input function, so the expected samples have to start
    // from the clock's present value and not from 0.
    const long start = rig.mClock;
    const auto out = rig.Run(input, kBlockLength * 5);
    for (std::size_t n = 0; n < out.size(); ++n)
        ASSERT_EQ(out[n], input(start + static_cast<long>(n)));
    EXPECT_EQ(rig.mFormant.mVoices[0].mBands[1].mActive, 0);
}

TEST(FormantFilterTest, ModulationInputs)
{
    // Frequency modulation: one unit of input times the amount is nine octaves.
    FormantRig rig(44100);
    SourcePort fm(true);
    // A ninth of a unit times nine octaves is one octave, which moves the band from 1000 Hz to
    // 2000 Hz.
    fm.Fill(1.0f / 9.0f);
    rig.mFormant.mFmInput[0][0] = &fm.mPort;
    rig.mSettings.mIndex = 0;
    rig.mSettings.mFmAmount = 1.0f;
    FormantFilter::Update(rig.mFormant, rig.mSettings, FormantMsg::BandModulation);
    rig.SetBand(0, 1000.0f, 9.0f, 4.0f);
    EXPECT_NEAR(ToDecibels(rig.Magnitude(2000.0)), 9.0, 0.02);
    fm.Fill(5.0f); // held at 20 kHz
    rig.Run([](long) { return 0.0f; }, kBlockLength);
    EXPECT_EQ(rig.mFormant.mVoices[0].mBands[0].mFrequency, 20000.0f);

    // Gain modulation is 12 dB per unit and stops at 30 dB; resonance modulation 40 per unit within 0.01..40.
    SourcePort gm(true);
    SourcePort rm(true);
    gm.Fill(10.0f);
    rm.Fill(-1.0f);
    rig.mFormant.mGainModInput[0][0] = &gm.mPort;
    rig.mFormant.mResonanceModInput[0][0] = &rm.mPort;
    rig.mSettings.mGainModAmount = 1.0f;
    rig.mSettings.mResonanceModAmount = 1.0f;
    // mIndex is still 0 from SetBand, so this addresses band 0 again. The targets are 9 + 12 * 10
    // = 129 dB and 4 - 40 = -36, both beyond their limits.
    FormantFilter::Update(rig.mFormant, rig.mSettings, FormantMsg::BandModulation);
    rig.Run([](long) { return 0.0f; }, kBlockLength);
    EXPECT_EQ(rig.mFormant.mVoices[0].mBands[0].mGain, 30.0f);
    EXPECT_EQ(rig.mFormant.mVoices[0].mBands[0].mResonance, 0.01f);

    // Vowel modulation moves the vowel by half the input times the amount.
    FormantRig vowel(44100);
    SourcePort vm(true);
    vm.Fill(1.0f);
    vowel.mFormant.mVowelModInput[0] = &vm.mPort;
    vowel.SetVowel(0.3f, 1.0f); // 0.3 + 0.5 = 0.8: vowel 4
    vowel.Run([](long) { return 0.0f; }, kBlockLength);
    // The modulated vowel is loaded into the module's own band settings during Process, without
    // another Vowel message.
    EXPECT_EQ(vowel.mFormant.mFrequency[3], 2050.0f);
    EXPECT_FLOAT_EQ(vowel.mFormant.mVoices[0].mLastVowel, 0.8f);
}

TEST(FormantFilterTest, VoicesAndOutputsClear)
{
    FormantRig rig(44100, 4);
    rig.SetBand(0, 500.0f, 6.0f, 1.0f);
    rig.Run([](long) { return 0.5f; }, kBlockLength * 4);
    EXPECT_NE(rig.mFormant.mOutput[0].mSamples[0], 0.0f);

    // A voice that stops sounding is cleared once.
    rig.SetVoiceState(0, VoiceFinished);
    FormantFilter::Process(rig.mFormant);
    EXPECT_EQ(rig.mFormant.mOutput[0].mSamples[0], 0.0f);
    EXPECT_EQ(rig.mFormant.mVoices[0].mRendered, 0);

    // A sounding voice without a source gives silence rather than its last block again.
    rig.SetVoiceState(0, VoiceSounding);
    rig.Run([](long) { return 0.5f; }, kBlockLength * 2);
    // Two loud blocks ran before this, so a stale output would be nonzero. Run goes on filling the
    // source port, but the voice no longer reads it.
    rig.mFormant.mAudioInput[0] = nullptr;
    const auto silent = rig.Run([](long) { return 0.5f; }, kBlockLength);
    EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](float v) { return v == 0.0f; }));

    // A voice index past the count lands on the last voice.
    rig.SetVoiceState(50, VoiceSounding);
    EXPECT_EQ(rig.mFormant.mVoices[3].mVoiceState, VoiceSounding);

    // Inactive with a reset request: everything cleared, once.
    rig.mFormant.mAudioInput[0] = &rig.mSource.mPort;
    rig.Run([](long) { return 0.5f; }, kBlockLength * 2);
    rig.mFormant.mActivity.mActive = 0;
    rig.mFormant.mActivity.mClearPending = 1;
    FormantFilter::Process(rig.mFormant);
    EXPECT_EQ(rig.mFormant.mActivity.mClearPending, 0);
    // Index -1 is the newest history sample, just before the block, so the clear has to reach the
    // history as well.
    EXPECT_EQ(rig.mFormant.mOutput[0].mSamples[-1], 0.0f);
    EXPECT_EQ(rig.mFormant.mOutput[0].mSamples[kBlockLength - 1], 0.0f);

    EXPECT_EQ(FormantFilter::Update(rig.mFormant, rig.mSettings, 99), 0);
}

} // namespace
} // namespace Norvane::Processor
