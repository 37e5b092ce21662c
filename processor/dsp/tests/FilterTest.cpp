/*
 * Checks the voice filter by playing signals through a real Filter and comparing the result with
 * closed-form responses or a per-sample model. FilterRig owns one filter and feeds voice 0; tests
 * call Set to send the settings messages, then Run or Magnitude to render blocks through the rig.
 * Prototype and CascadeResponse supply the expected values for the multimode and cascade types,
 * and the ladder is judged by its gain, decay and self-oscillation. Further tests cover restarts,
 * message handling, patching, clearing of outputs, and the kernels that process several voices
 * side by side.
 */
#include "Filter.h"
#include "FilterTestSupport.h"
#include "KernelTestSupport.h"
#include "ModuleMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace Norvane::Processor {
namespace {

using Testing::kTestRates;
using Testing::MagnitudeAt;
using Testing::SourcePort;
using Testing::ToDecibels;
namespace FilterMsg = ModuleMessages::Filter;

// One filter set up as the engine does it, with a pretend source on its audio input of voice 0.
class FilterRig : public Testing::ModuleRig<FilterRig>
{
public:
    // Init has to come before Setup, and Setup before the first Update. Just voice 0 gets an input
    // here, so a test that listens to another voice must patch that voice itself or use a shared
    // source.
    explicit FilterRig(int rate, int voiceCount = 1)
        : ModuleRig(rate, 1.0)
    {
        Filter::Init(mFilter);
        mSettings.mVoiceCount = voiceCount;
        mSettings.mBlockLength = kBlockLength;
        mSettings.mHistoryLength = kHistoryLength;
        Filter::Setup(mFilter, mSettings, ModuleMessages::SetupTag::Filter, rate);
        // Drift would move the cutoff by a random fraction; the responses below are exact without it.
        mSettings.mDriftSmoothing = 2e-6f;
        mSettings.mDriftDepth = 0.0f;
        Filter::Update(mFilter, mSettings, FilterMsg::Drift);
        mFilter.mActivity.mActive = 1;
        mFilter.mAudioInput[0] = &Source();
    }
    ~FilterRig() { Filter::Free(mFilter); }
    // A copy would keep its audio input pointing at the source of the rig it was copied from.
    FilterRig(const FilterRig&) = delete;
    FilterRig& operator=(const FilterRig&) = delete;

    // Sends the cutoff message first and then marks the voice as sounding. Arguments left out are
    // sent as 0 rather than kept from the previous call. The voice index stays in mSettings, so a
    // test that later sends VoiceState itself addresses the voice named last.
    void Set(std::int64_t type, float cutoff, float resonance = 0.0f, float gain = 0.0f, float spread = 0.0f,
             int voice = 0)
    {
        mSettings.mVoice = voice;
        mSettings.mType = type;
        mSettings.mCutoff = cutoff;
        mSettings.mResonance = resonance;
        mSettings.mGain = gain;
        mSettings.mSpread = spread;
        Filter::Update(mFilter, mSettings, FilterMsg::VoiceCutoff);
        mSettings.mVoiceState = VoiceSounding;
        Filter::Update(mFilter, mSettings, FilterMsg::VoiceState);
    }

    // ModuleRig drives the filter through this method and reads the result from Output, which is
    // voice 0 whatever the voice count.
    void ProcessBlock() { Filter::ProcessVoices(mFilter); }
    const SignalPort& Output() const { return mFilter.mOutput[0]; }

    Filter mFilter;
    FilterSettings mSettings;
};

// Response of the analogue prototypes at the frequency that the bilinear transform maps f to.
std::complex<double> Prototype(std::int64_t type, double f, double cutoff, double q, double gainDb, double rate)
{
    const double pi = std::numbers::pi;
    // The same limits as the filter's own: 50 kHz at 44.1 kHz becomes 19845 Hz. Without them the
    // expected curve would part from the filter at the top.
    cutoff = std::clamp(cutoff, 30.0, 0.45 * rate);
    // Both frequencies are warped by the same tangent, so s is exactly j when f equals the cutoff.
    const std::complex<double> s(0.0, std::tan(pi * f / rate) / std::tan(pi * cutoff / rate));
    const std::complex<double> s2 = s * s;
    // At the cutoff this is j / q, which makes the low pass gain there equal to q: 0.707 gives -3
    // dB, and a setting of 4 gives 4.707, or about 13.5 dB.
    const std::complex<double> den = 1.0 + s / q + s2;
    const double g = std::pow(10.0, std::fabs(gainDb) / 20.0);
    const bool cut = gainDb < 0.0;
    // The shelves are designed for the size of the gain and turned upside down for a cut, so a
    // boost and a cut of equal size cancel.
    auto shaped = [&](std::complex<double> boost) { return cut ? den / boost : boost / den; };
    switch (type)
    {
    case FilterLowPass:
        return 1.0 / den;
    case FilterHighPass:
        return s2 / den;
    case FilterBandPass:
        return (s / q) / den;
    case FilterNotch:
        return (1.0 + s2) / den;
    case FilterBell:
        return cut ? den / (1.0 + g * s / q + s2) : (1.0 + g * s / q + s2) / den;
    case FilterLowShelf:
        return shaped(g + std::sqrt(g) * s / q + s2);
    case FilterHighShelf:
        return shaped(1.0 + std::sqrt(g) * s / q + g * s2);
    // FilterThrough ends here with a gain of 1.
    default:
        return 1.0;
    }
}

// One sine measurement. The gain is in decibels and enters the expected response of the bell and
// the shelves alone.
struct MultimodeCase
{
    std::int64_t type;
    float cutoff;
    float resonance; // the setting; Q adds 0.01 or 0.707
    float gain;
    double frequency;
};

class FilterMultimodeResponse : public ::testing::TestWithParam<std::tuple<int, MultimodeCase>>
{
};

TEST_P(FilterMultimodeResponse, MatchesTheBilinearPrototype)
{
    const auto [rate, c] = GetParam();
    FilterRig rig(rate);
    rig.Set(c.type, c.cutoff, c.resonance, c.gain);
    // These three types add 0.01 to the resonance setting, the others in this table 0.707. A band
    // pass set to 2 therefore has a Q of 2.01, and a low pass set to 0 one of 0.707.
    const bool narrow = c.type == FilterBell || c.type == FilterBandPass || c.type == FilterNotch;
    const double q = c.resonance + (narrow ? 0.01 : 0.707);
    // Magnitudes are compared, so the filter's 40-sample delay, which changes the phase alone,
    // needs no correction.
    const double expected = std::abs(Prototype(c.type, c.frequency, c.cutoff, q, c.gain, rate));
    const double measured = rig.Magnitude(c.frequency);
    EXPECT_NEAR(ToDecibels(measured), ToDecibels(expected), 0.02)
        << "type " << c.type << " cutoff " << c.cutoff << " at " << c.frequency << " Hz";
}

// At its own cutoff a shelf shows part of its gain: the -9 dB low shelf reads about -6.5 dB at 500
// Hz and the -6 dB high shelf about -4 dB at 3000 Hz. A bell gives its full gain there.
const MultimodeCase kMultimodeCases[] = {
    {FilterLowPass, 1000.0f, 0.0f, 0.0f, 1000.0},   // -3 dB at the cutoff
    {FilterLowPass, 1000.0f, 0.0f, 0.0f, 4000.0},   // two octaves up: about -24 dB
    {FilterLowPass, 2000.0f, 4.0f, 0.0f, 2000.0},   // resonant peak
    {FilterLowPass, 50000.0f, 0.0f, 0.0f, 10000.0}, // limited to 0.45 x rate
    {FilterHighPass, 1000.0f, 0.0f, 0.0f, 250.0},
    {FilterHighPass, 1000.0f, 0.0f, 0.0f, 5000.0},
    {FilterBandPass, 1000.0f, 2.0f, 0.0f, 1000.0},
    {FilterBandPass, 1000.0f, 2.0f, 0.0f, 1500.0},
    {FilterNotch, 1000.0f, 1.0f, 0.0f, 1100.0},
    {FilterNotch, 1000.0f, 1.0f, 0.0f, 3000.0},
    {FilterBell, 1000.0f, 1.0f, 12.0f, 1000.0},
    {FilterBell, 1000.0f, 1.0f, -12.0f, 1000.0},
    {FilterBell, 1000.0f, 1.0f, 6.0f, 1300.0},
    {FilterLowShelf, 500.0f, 0.0f, 9.0f, 100.0},
    {FilterLowShelf, 500.0f, 0.0f, -9.0f, 500.0},
    {FilterHighShelf, 3000.0f, 0.0f, 6.0f, 10000.0},
    {FilterHighShelf, 3000.0f, 0.0f, -6.0f, 3000.0},
    {FilterThrough, 1000.0f, 0.0f, 0.0f, 700.0},
};

INSTANTIATE_TEST_SUITE_P(AllRates, FilterMultimodeResponse,
                         ::testing::Combine(::testing::ValuesIn(kTestRates), ::testing::ValuesIn(kMultimodeCases)));

TEST(FilterTest, LowPassIsThreeDecibelsDownAtItsCutoffAndLimitedAtTheTop)
{
    FilterRig rig(44100);
    rig.Set(FilterLowPass, 1000.0f);
    EXPECT_NEAR(ToDecibels(rig.Magnitude(1000.0)), -3.01, 0.02);

    // 50 kHz at 44.1 kHz behaves as 19845 Hz.
    FilterRig high(44100);
    FilterRig limit(44100);
    high.Set(FilterLowPass, 50000.0f);
    limit.Set(FilterLowPass, 19845.0f);
    // The generator keeps its state inside the lambda, so a copy replays the same sequence from
    // the point at which it was taken. Each pair of rigs must get copies taken at the same point,
    // or the outputs could not be compared sample by sample.
    auto noise = [x = 0.3](long) mutable {
        x = LogisticStep(x, 0.99);
        return static_cast<float>(x - 0.5);
    };
    auto noise2 = noise;
    const auto a = high.Run(noise, 48400);
    const auto b = limit.Run(noise2, 48400);
    // Skips the first 44000 samples, which leaves both filters time to settle, and compares the
    // last 4400.
    for (std::size_t n = 44000; n < a.size(); ++n)
        ASSERT_NEAR(a[n], b[n], 1e-6f) << n;

    // The ladder's limit is half of that at its doubled rate: any cutoff above 19845 Hz sounds alike.
    FilterRig ladderHigh(44100);
    FilterRig ladderLimit(44100);
    ladderHigh.Set(FilterLadder, 50000.0f);
    // 25 kHz, like 50 kHz, lies above the limit, so both ladders end at the same cutoff.
    ladderLimit.Set(FilterLadder, 25000.0f);
    auto noise3 = noise;
    auto noise4 = noise;
    const auto c = ladderHigh.Run(noise3, 48400);
    const auto d = ladderLimit.Run(noise4, 48400);
    // mMaxCutoff is 0.45 * 44100 = 19845 Hz, and half of it is the ladder's limit.
    EXPECT_FLOAT_EQ(ladderHigh.mFilter.mMaxCutoff * 0.5f, 9922.5f);
    for (std::size_t n = 44000; n < c.size(); ++n)
        ASSERT_NEAR(c[n], d[n], 1e-6f) << n;
}

// The one-pole stages as the cascade types define them, in closed form.
std::complex<double> CascadeResponse(std::int64_t type, double cutoff, double spread, double f, double rate)
{
    const double w = 2.0 * std::numbers::pi * f / rate;
    // A delay of one sample at the test frequency.
    const std::complex<double> z1 = std::polar(1.0, -w);
    auto limit = [&](double x) { return std::clamp(x, 30.0, 0.45 * rate); };
    auto lowPass = [&](double fc) {
        // The pole of the stage. For 1000 Hz at 48 kHz it is (2000 / 48000 - 1)^2, about 0.918.
        // The numerator 1 - p gives the stage a gain of 1 at zero frequency.
        const double p = std::pow(2.0 * fc / rate - 1.0, 2.0);
        return (1.0 - p) / (1.0 - p * z1);
    };
    auto highPass = [&](double fc) {
        const double a = std::pow(2.0 * fc / rate - 1.0, 2.0);
        const double g = 1.0 / (2.0 - a);
        return g * (1.0 - z1) / (1.0 - a * z1);
    };
    // The spread moves the two band cutoffs apart by three octaves each way per unit and the
    // limits apply afterwards. With a cutoff of 1000 Hz and a spread of 0.5 they are about 354 and
    // 2828 Hz.
    const double lower = limit(cutoff * std::exp2(-3.0 * spread));
    const double upper = limit(cutoff * std::exp2(3.0 * spread));
    switch (type)
    {
    case FilterCascadeHighPass:
        // The high pass has a single cutoff and ignores the spread.
        return std::pow(highPass(cutoff), 4);
    case FilterCascadeBandPass:
        return std::pow(lowPass(upper) * highPass(lower), 4);
    default:
        // The two paths run in parallel and are added as complex numbers, because their phases
        // decide how much they cancel between the band cutoffs.
        return std::pow(lowPass(lower), 4) + std::pow(highPass(upper), 4);
    }
}

struct CascadeCase
{
    std::int64_t type;
    float cutoff;
    float spread;
    double frequency;
};

class FilterCascadeResponse : public ::testing::TestWithParam<std::tuple<int, CascadeCase>>
{
};

TEST_P(FilterCascadeResponse, MatchesTheOnePoleStages)
{
    const auto [rate, c] = GetParam();
    FilterRig rig(rate);
    rig.Set(c.type, c.cutoff, 0.0f, 0.0f, c.spread);
    const double expected = std::abs(CascadeResponse(c.type, c.cutoff, c.spread, c.frequency, rate));
    EXPECT_NEAR(ToDecibels(rig.Magnitude(c.frequency, 0.2)), ToDecibels(expected), 0.02)
        << "type " << c.type << " at " << c.frequency << " Hz";
}

// With the spread of 0.5 the band lies between about 354 and 2828 Hz, so these frequencies fall
// inside it and on both sides.
const CascadeCase kCascadeCases[] = {
    {FilterCascadeHighPass, 1000.0f, 0.0f, 250.0},
    {FilterCascadeHighPass, 1000.0f, 0.0f, 1000.0},
    {FilterCascadeHighPass, 1000.0f, 0.0f, 8000.0},
    {FilterCascadeBandPass, 1000.0f, 0.5f, 1000.0},
    {FilterCascadeBandPass, 1000.0f, 0.5f, 100.0},
    {FilterCascadeBandPass, 1000.0f, 0.5f, 10000.0},
    {FilterCascadeBandPass, 2000.0f, 0.0f, 2000.0}, // spread 0: both band cutoffs at the cutoff
    {FilterCascadeBandReject, 1000.0f, 0.5f, 1000.0},
    {FilterCascadeBandReject, 1000.0f, 0.5f, 50.0},
    {FilterCascadeBandReject, 1000.0f, 0.5f, 12000.0},
};

INSTANTIATE_TEST_SUITE_P(AllRates, FilterCascadeResponse,
                         ::testing::Combine(::testing::ValuesIn(kTestRates), ::testing::ValuesIn(kCascadeCases)));

TEST(FilterTest, CascadeBandRejectNotchesBetweenItsBandCutoffs)
{
    FilterRig rig(48000);
    rig.Set(FilterCascadeBandReject, 1000.0f, 0.0f, 0.0f, 0.5f);
    const double centre = rig.Magnitude(1000.0, 0.2);
    // A second rig measures the reference at 50 Hz, so nothing left over from the first sine can
    // reach it.
    FilterRig outside(48000);
    outside.Set(FilterCascadeBandReject, 1000.0f, 0.0f, 0.0f, 0.5f);
    EXPECT_LT(ToDecibels(centre), ToDecibels(outside.Magnitude(50.0, 0.2)) - 10.0);
}

class FilterDelay : public ::testing::TestWithParam<std::tuple<int, std::int64_t>>
{
};

// Every type sees its input 40 samples late: an impulse at sample 0 of a block reaches sample 40.
TEST_P(FilterDelay, ImpulseArrivesAfterFortySamples)
{
    const auto [rate, type] = GetParam();
    FilterRig rig(rate);
    // Gain and spread are set so that the types which use them really shape the signal. Resonance
    // 0 keeps the ladder from adding its noise burst, which would sound before the impulse
    // arrives.
    rig.Set(type, 1000.0f, 0.0f, 6.0f, 0.3f);
    rig.Run([](long) { return 0.0f; }, kBlockLength * 4);
    // The sample number passed to the source continues from the run before, while out starts again
    // at 0. The impulse at number kBlockLength * 4 is therefore at index 0 of this run.
    const auto out = rig.Run([](long n) { return n == kBlockLength * 4 ? 1.0f : 0.0f; }, kBlockLength * 2);
    // The comparison is exact: not even a tiny value may come out before the impulse has passed
    // the delay.
    for (int n = 0; n < Filter::kInputMargin; ++n)
        ASSERT_EQ(out[n], 0.0f) << "sample " << n;
    EXPECT_NE(out[Filter::kInputMargin], 0.0f);
    if (type == FilterThrough)
    {
        // The through type is a pure delay, so the impulse comes out unchanged and nothing follows
        // it.
        EXPECT_EQ(out[Filter::kInputMargin], 1.0f);
        for (std::size_t n = Filter::kInputMargin + 1; n < out.size(); ++n)
            EXPECT_EQ(out[n], 0.0f);
    }
}

// The range leaves out its end, so the raw type values 4 to 15 are tested. It has to be kept in
// step with the enumerators.
INSTANTIATE_TEST_SUITE_P(AllTypes, FilterDelay,
                         ::testing::Combine(::testing::ValuesIn(kTestRates), ::testing::Range<std::int64_t>(4, 16)));

TEST(FilterTest, BellAtZeroDecibelsIsTheDelayedInput)
{
    FilterRig rig(44100);
    // At 0 dB the bell's numerator and denominator are equal and cancel whatever the resonance,
    // which is why the test can ask for exact equality.
    rig.Set(FilterBell, 1000.0f, 3.0f, 0.0f);
    auto noise = [x = 0.4](long) mutable {
        x = LogisticStep(x, 0.97);
        return static_cast<float>(x - 0.5);
    };
    std::vector<float> input;
    const auto out = rig.Run(
        [&](long n) {
            // Records what was fed in, in order, so that the output can be compared with it after
            // the run.
            input.push_back(noise(n));
            return input.back();
        },
        kBlockLength * 20);
    for (std::size_t n = Filter::kInputMargin; n < out.size(); ++n)
        ASSERT_EQ(out[n], input[n - Filter::kInputMargin]) << n;
}

TEST(FilterTest, FrequencyModulationMovesTheCutoffNineOctavesPerUnit)
{
    for (const int rate : kTestRates)
    {
        FilterRig rig(rate);
        SourcePort fm(true);
        fm.Fill(1.0f / 9.0f); // one octave up
        // One ninth of a unit times nine octaves moves the 1000 Hz cutoff to 2000 Hz, where the
        // usual -3 dB of the low pass must now appear.
        rig.mFilter.mFm2Input[0] = &fm.mPort;
        rig.Set(FilterLowPass, 1000.0f);
        EXPECT_NEAR(ToDecibels(rig.Magnitude(2000.0)), -3.01, 0.02) << rate;
    }
}

TEST(FilterTest, UnpatchedInputGivesSilenceAndSharedSourcesServeEveryVoice)
{
    FilterRig rig(44100, 8);
    rig.mFilter.mAudioInput[0] = nullptr;
    rig.Set(FilterLowPass, 3000.0f);
    // The source does play 0.5, but with a null input pointer the filter must not read it and must
    // give exact zeros.
    const auto silent = rig.Run([](long) { return 0.5f; }, kBlockLength * 10);
    EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](float v) { return v == 0.0f; }));

    // Voice 5 reads voice 0's port of a shared source.
    SourcePort shared;
    // The port is marked as shared and patched at voice 0 alone; the entry for voice 5 is left as
    // it was.
    shared.mPort.mShared = 1;
    shared.Fill(0.25f);
    rig.mFilter.mAudioInput[0] = &shared.mPort;
    rig.Set(FilterThrough, 1000.0f, 0.0f, 0.0f, 0.0f, 5);
    // Two blocks are longer than the 40-sample delay, so the last sample read below already
    // carries the input.
    for (int block = 0; block < 2; ++block)
        Filter::ProcessVoices(rig.mFilter);
    EXPECT_EQ(rig.mFilter.mOutput[5].mSamples[kBlockLength - 1], 0.25f);
}

class FilterLadderOscillation : public ::testing::TestWithParam<int>
{
};

// At resonance setting 20 (4.0) the first ladder block adds a burst of noise, and the ladder keeps
// ringing from it without any input.
TEST_P(FilterLadderOscillation, SelfOscillatesWithoutInput)
{
    const int rate = GetParam();
    FilterRig rig(rate);
    // With no input, whatever sounds must have started from the ladder's own noise burst.
    rig.mFilter.mAudioInput[0] = nullptr;
    rig.Set(FilterLadder, 1000.0f, 20.0f);
    EXPECT_FLOAT_EQ(rig.mFilter.mVoices[0].mResonance, 4.0f);
    const auto out = rig.Run([](long) { return 0.0f; }, rate * 3L);
    double energy = 0.0;
    int crossings = 0;
    // Measures the last of three seconds, by which time a ringing that decays would have faded.
    // Two seconds precede it, so reading out[n - 1] is valid from the first step.
    const std::size_t lastSecond = out.size() - static_cast<std::size_t>(rate);
    for (std::size_t n = lastSecond; n < out.size(); ++n)
    {
        ASSERT_TRUE(std::isfinite(out[n]));
        // The feedback must hold its level instead of growing without bound.
        ASSERT_LT(std::fabs(out[n]), 10.0f);
        energy += static_cast<double>(out[n]) * out[n];
        if ((out[n - 1] < 0.0f) != (out[n] < 0.0f))
            ++crossings;
    }
    // The window holds exactly rate samples, so energy / rate is the mean square and its root the
    // level.
    EXPECT_GT(std::sqrt(energy / rate), 0.1) << "still oscillating after three seconds";
    // It sings near its cutoff (two crossings per period).
    EXPECT_GT(crossings / 2, 500);
    // Together the two bounds allow an octave either way of the 1000 Hz cutoff.
    EXPECT_LT(crossings / 2, 2000);
}

INSTANTIATE_TEST_SUITE_P(AllRates, FilterLadderOscillation, ::testing::ValuesIn(kTestRates));

TEST(FilterTest, LadderBelowTheThresholdGetsNoKickAndDecays)
{
    FilterRig rig(48000);
    rig.mFilter.mAudioInput[0] = nullptr;
    rig.Set(FilterLadder, 1000.0f, 19.9f); // 3.98: no kick
    const auto silent = rig.Run([](long) { return 0.0f; }, kBlockLength * 50);
    // Exact zeros show that no noise was added: a single kick would leave a trace even in a
    // decaying ladder.
    EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](float v) { return v == 0.0f; }));

    FilterRig rung(48000);
    rung.Set(FilterLadder, 1000.0f, 10.0f); // 2.0
    const auto out = rung.Run([](long n) { return n == 0 ? 1.0f : 0.0f; }, 48000);
    // Resonance 2.0 lets the impulse ring, but after one second it must be gone.
    EXPECT_LT(std::fabs(out.back()), 1e-6f);
}

TEST(FilterTest, LadderIsAFourPoleLowPassWithGainTwo)
{
    for (const int rate : kTestRates)
    {
        FilterRig low(rate);
        low.Set(FilterLadder, 1000.0f);
        // 50 Hz lies far below the cutoff, so this reads the gain of the pass band.
        EXPECT_NEAR(low.Magnitude(50.0), 2.0, 0.02) << rate;
        FilterRig high(rate);
        high.Set(FilterLadder, 1000.0f);
        // Dividing by 2 removes the pass-band gain. 8000 Hz is three octaves above the cutoff,
        // where four ideal poles lose about 72 dB, so the bound of -45 dB leaves ample room.
        EXPECT_LT(ToDecibels(high.Magnitude(8000.0) / 2.0), -45.0) << rate;
    }
}

TEST(FilterTest, RestartRules)
{
    FilterRig rig(44100, 2);
    rig.Set(FilterLowPass, 1000.0f);
    rig.Run([](long) { return 0.0f; }, kBlockLength * 10);
    // A reference, so the checks below see the voice as each run leaves it.
    FilterVoice& voice = rig.mFilter.mVoices[0];

    // While processed every block, a new cutoff glides.
    rig.Set(FilterLowPass, 3000.0f);
    rig.Run([](long) { return 0.0f; }, kBlockLength);
    // The glide covers a thousandth of the remaining distance per sample, so one block cannot
    // complete it and the coefficients must still differ from the targets.
    EXPECT_NE(voice.mCoefficients, voice.mTargets);

    // After a block in which it was not processed, it takes its coefficients at once.
    rig.mSettings.mVoiceState = VoiceFinished;
    Filter::Update(rig.mFilter, rig.mSettings, FilterMsg::VoiceState);
    // A block has to run while the voice is finished, because mProcessedState records the state at
    // processing, not at the message.
    rig.Run([](long) { return 0.0f; }, kBlockLength);
    EXPECT_EQ(voice.mProcessedState, VoiceFinished);
    rig.Set(FilterLowPass, 500.0f);
    rig.Run([](long) { return 0.0f; }, kBlockLength);
    // Exact equality means no glide took place, although the cutoff had just moved from 3000 to
    // 500 Hz.
    EXPECT_EQ(voice.mCoefficients, voice.mTargets);

    // A type change restarts too.
    rig.Set(FilterHighPass, 500.0f);
    rig.Run([](long) { return 0.0f; }, kBlockLength);
    EXPECT_EQ(voice.mCoefficients, voice.mTargets);

    // A ladder voice keeps its state across a block it was not processed in: no new kick, no reset.
    FilterRig ladder(44100);
    ladder.mFilter.mAudioInput[0] = nullptr;
    ladder.Set(FilterLadder, 1000.0f, 20.0f);
    // Lets the burst grow into a steady oscillation before the voice is interrupted.
    ladder.Run([](long) { return 0.0f; }, 4400);
    ladder.mSettings.mVoiceState = VoiceFinished;
    Filter::Update(ladder.mFilter, ladder.mSettings, FilterMsg::VoiceState);
    ladder.Run([](long) { return 0.0f; }, kBlockLength);
    // Read after the interrupted block and before the voice resumes, so that exactly one block
    // lies between the two readings. A new burst would draw further values from the same
    // generator.
    const double driftBefore = ladder.mFilter.mDriftX;
    ladder.Set(FilterLadder, 1000.0f, 20.0f);
    const auto out = ladder.Run([](long) { return 0.0f; }, kBlockLength);
    // Sound in the very first block after the pause shows that the old oscillation went on, since
    // a reset ladder would be silent without input.
    EXPECT_GT(*std::max_element(out.begin(), out.end()), 0.1f);
    // one step of the drift generator for the block, not one per sample for a burst of noise
    EXPECT_EQ(ladder.mFilter.mDriftX, std::clamp(LogisticStep(driftBefore, 1.0), 1e-6, 0.999999));
}

TEST(FilterTest, UpdateMessages)
{
    Filter filter;
    Filter::Init(filter);
    FilterSettings settings;
    settings.mVoiceCount = 4;
    settings.mBlockLength = kBlockLength;
    settings.mHistoryLength = kHistoryLength;
    ASSERT_EQ(Filter::Setup(filter, settings, ModuleMessages::SetupTag::Filter, 44100), 0);
    // Later checks look at voice 3 through this reference, so it follows each Update.
    const FilterVoice& voice = filter.mVoices[3];
    EXPECT_EQ(voice.mType, FilterLowPass);
    EXPECT_EQ(voice.mCutoffSetting, 20000.0f);
    // Setup stores the resonance itself as 1; the conversion by type happens when a cutoff message
    // arrives.
    EXPECT_EQ(voice.mResonance, 1.0f);
    EXPECT_EQ(filter.mOutput[3].mBlockRate, 0); // audio: readers take every sample
    EXPECT_EQ(filter.mOutput[3].mKind, SignalSamples);

    struct Case
    {
        std::int64_t type;
        float resonance;
        float expected;
    };
    // The setting is converted by type. The ladder and the cascade high pass take a fifth of it,
    // so 20 gives 4 and 10 gives 2; the band pass and the bell add 0.01; the low pass and the high
    // shelf add 0.707.
    for (const Case c : {Case{FilterLadder, 20.0f, 4.0f}, Case{FilterCascadeHighPass, 10.0f, 2.0f},
                         Case{FilterBandPass, 1.0f, 1.01f}, Case{FilterBell, 0.0f, 0.01f},
                         Case{FilterLowPass, 1.0f, 1.707f}, Case{FilterHighShelf, 2.0f, 2.707f}})
    {
        settings.mVoice = 3;
        settings.mType = c.type;
        settings.mResonance = c.resonance;
        EXPECT_EQ(Filter::Update(filter, settings, FilterMsg::VoiceCutoff), 0);
        EXPECT_FLOAT_EQ(voice.mResonance, c.expected) << c.type;
        // The family follows from the numeric order of the types, so moving an enumerator across
        // FilterLadder would change which family it belongs to.
        EXPECT_EQ(voice.mFamily, c.type >= FilterLadder ? 1 : 2);
    }

    settings.mVoiceCount = 40;
    Filter::Update(filter, settings, FilterMsg::VoiceCount);
    // The count is limited to the 32 voices the filter can hold, not to the 4 it was set up with.
    EXPECT_EQ(filter.mVoiceCount, 32);
    Filter::Update(filter, settings, FilterMsg::SetAllVoices);
    EXPECT_EQ(filter.mAllVoices, 1);
    Filter::Update(filter, settings, FilterMsg::ClearAllVoices);
    EXPECT_EQ(filter.mAllVoices, 0);

    // A voice index from outside cannot reach past the voices.
    settings.mVoice = 1000;
    // A value not used elsewhere in this test, which marks the voice that receives the write.
    settings.mCutoff = 123.0f;
    Filter::Update(filter, settings, FilterMsg::VoiceCutoff);
    // The index 1000 is limited to the last voice, 31, rather than the message being dropped.
    EXPECT_EQ(filter.mVoices[31].mCutoffSetting, 123.0f);

    const float cutoffBefore = voice.mCutoffSetting;
    // An unknown message number returns 0, just as a known one does.
    EXPECT_EQ(Filter::Update(filter, settings, 77), 0);
    EXPECT_EQ(voice.mCutoffSetting, cutoffBefore);
    Filter::Free(filter);
}

TEST(FilterTest, TypeFromSelectors)
{
    struct Case
    {
        float select, type;
        std::int64_t expected;
    };
    // With the first value at 0.2 or below, the second one picks among the multimode types; larger
    // first values lead to the ladder and then the cascades. The points test the result inside
    // each region and do not fix the exact borders between regions.
    const Case cases[] = {
        {0.0f, 0.0f, FilterLowPass},        {0.1f, 0.2f, FilterBandPass},        {0.1f, 0.3f, FilterNotch},
        {0.1f, 0.5f, FilterHighPass},       {0.1f, 0.6f, FilterHighShelf},       {0.1f, 0.8f, FilterLowShelf},
        {0.2f, 0.9f, FilterBell},           {0.3f, 0.0f, FilterLadder},          {0.6f, 1.0f, FilterCascadeHighPass},
        {0.8f, 0.4f, FilterCascadeBandReject}, {1.0f, 0.5f, FilterCascadeBandPass},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Filter::TypeFromSelectors(c.select, c.type), c.expected) << c.select << " " << c.type;
}

TEST(FilterTest, InactiveFilterClearsItsOutputsOnce)
{
    FilterRig rig(44100);
    rig.Set(FilterThrough, 1000.0f);
    rig.Run([](long) { return 1.0f; }, kBlockLength * 3);
    // Makes sure there is sound to clear; otherwise the zeros below would show nothing.
    ASSERT_EQ(rig.mFilter.mOutput[0].mSamples[kBlockLength - 1], 1.0f);

    rig.mFilter.mActivity.mActive = 0;
    rig.mFilter.mActivity.mClearPending = 1;
    // One call while inactive must both clear the outputs and take back the pending flag.
    Filter::ProcessVoices(rig.mFilter);
    EXPECT_EQ(rig.mFilter.mActivity.mClearPending, 0);
    EXPECT_EQ(rig.mFilter.mOutput[0].mSamples[kBlockLength - 1], 0.0f);
    // Index -1 is valid because the output keeps earlier samples in front of the block. They have
    // to be cleared too, or a reader looking back would still find the old signal.
    EXPECT_EQ(rig.mFilter.mOutput[0].mSamples[-1], 0.0f);
}

// Runs once per kernel of the multimode voices that run side by side, forced whatever this
// processor picks.
class FilterKernelTest : public ::testing::TestWithParam<DspKernel>
{
protected:
    void SetUp() override
    {
        // Forcing a kernel on a processor that cannot run it could end the whole test program. A
        // skip in SetUp keeps the test body from running.
        if (!Filter::Supports(GetParam()))
            GTEST_SKIP() << "this processor lacks the instructions of the kernel";
    }
};

// Seven multimode voices of several types run four, two and one at a time (or two by two); each
// voice's output and state are the plain per-sample model: its coefficients glide towards their
// targets, then one step of its biquad. The cutoffs jump, so the glides move, and one voice
// resonates.
TEST_P(FilterKernelTest, MultimodeVoicesFollowEachVoicesOwnRecursion)
{
    // Seven is 4 + 2 + 1, so each group size occurs in one pass.
    constexpr int kVoices = 7;
    FilterRig rig(48000, kVoices);
    std::array<SourcePort, kVoices> sources;
    const std::int64_t types[kVoices] = {FilterLowPass,  FilterHighPass, FilterBandPass, FilterBell,
                                         FilterLowShelf, FilterNotch,    FilterLowPass};
    // At scale 1 the cutoffs run from 200 Hz for voice 0 to 2900 Hz for voice 6. Voice 6 is the
    // resonant one, and voices 3 and 4, the bell and the low shelf, get 6 dB.
    const auto setCutoffs = [&](float scale) {
        for (int v = 0; v < kVoices; ++v)
            rig.Set(types[v], scale * (200.0f + 450.0f * static_cast<float>(v)), v == 6 ? 8.0f : 0.5f,
                    v == 3 || v == 4 ? 6.0f : 0.0f, 0.0f, v);
    };
    // This replaces the rig's own source on voice 0 as well. The test calls the kernel directly
    // instead of using Run, so it must fill these ports itself before each block.
    for (int v = 0; v < kVoices; ++v)
        rig.mFilter.mAudioInput[static_cast<std::size_t>(v)] = &sources[static_cast<std::size_t>(v)].mPort;
    setCutoffs(1.0f);
    // Counts samples across blocks, so the test signals continue without a jump at the block
    // borders.
    long clock = 0;
    for (int b = 0; b < 60; ++b)
    {
        if (b == 20)
            setCutoffs(3.0f);
        if (b == 40)
            setCutoffs(0.25f);
        // Each voice gets its own sine frequency and its own spacing of clicks, 17 samples for
        // voice 0 and 23 for voice 6. If a kernel mixed up its lanes, the outputs would not match.
        for (int v = 0; v < kVoices; ++v)
            for (int n = 0; n < kBlockLength; ++n)
                sources[static_cast<std::size_t>(v)].mPort.mSamples[n] =
                    static_cast<float>(std::sin(0.013 * static_cast<double>((v + 1) * (clock + n)))) +
                    ((clock + n) % (17 + v) == 0 ? 0.5f : 0.0f);
        clock += kBlockLength;

        // The model starts from the state before the block, so it has to be copied here;
        // processing overwrites it in the voices.
        std::array<BiquadCoefficients, kVoices> coefficients;
        std::array<BiquadHistory, kVoices> histories;
        for (int v = 0; v < kVoices; ++v)
        {
            coefficients[static_cast<std::size_t>(v)] = rig.mFilter.mVoices[v].mCoefficients;
            histories[static_cast<std::size_t>(v)] = rig.mFilter.mVoices[v].mBiquad;
        }
        Filter::ProcessVoicesWith(GetParam(), rig.mFilter);
        // The first block of a voice starts its recursion afresh, which the model does not follow.
        if (b == 0)
            continue;
        for (int v = 0; v < kVoices; ++v)
        {
            const FilterVoice& voice = rig.mFilter.mVoices[v];
            BiquadCoefficients& c = coefficients[static_cast<std::size_t>(v)];
            BiquadHistory& history = histories[static_cast<std::size_t>(v)];
            // The filter reads its input kInputMargin samples late.
            const float* input = rig.mFilter.mInputWindow[static_cast<std::size_t>(v)].get() + 1;
            const float* output = rig.mFilter.mOutput[v].mSamples;
            for (int n = 0; n < kBlockLength; ++n)
            {
                // The order matters: the coefficients move first, and the sample is then filtered
                // with the moved values. Filtering first would put the model one glide step
                // behind.
                for (std::size_t i = 0; i < c.size(); ++i)
                    c[i] += (voice.mTargets[i] - c[i]) * 0.001;
                const auto y = static_cast<float>(history.Step(c, input[n]));
                // Compares the bits rather than the values, which also tells 0 from -0, so a
                // kernel must repeat the rounding of the plain model exactly.
                ASSERT_EQ(std::bit_cast<std::uint32_t>(output[n]), std::bit_cast<std::uint32_t>(y))
                    << "voice " << v << ", block " << b << ", sample " << n;
            }
            // The state left in the voice must match as well, or the error would first be heard in
            // the next block.
            EXPECT_EQ(voice.mCoefficients, c) << "voice " << v << ", block " << b;
            EXPECT_EQ(voice.mBiquad.mY1, history.mY1) << "voice " << v << ", block " << b;
            EXPECT_EQ(voice.mBiquad.mX2, history.mX2) << "voice " << v << ", block " << b;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, FilterKernelTest, ::testing::ValuesIn(Testing::kLaneKernels), Testing::KernelName);

} // namespace
} // namespace Norvane::Processor
