/*
 * Runs the noise generator in blocks of 44 samples and checks its noise outputs, its two filters,
 * its messages and that rendering does not allocate. The rig sets the module up, marks its voices
 * sounding and points both filter inputs of those voices at one shared port. Run then fills that
 * port, calls Process and collects one output of one voice. The module's state carries over
 * between Run calls, so their order within a test matters.
 */
#include "AllocationCounter.h"
#include "NoiseGenerator.h"
#include "SignalMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace Norvane::Processor;
using Norvane::Processor::Testing::TestSourcePort;

namespace {

struct NoiseRig
{
    std::unique_ptr<NoiseGenerator> mNoise = std::make_unique<NoiseGenerator>();
    NoiseSettings mSettings;
    // Block length 44 and history 12 have to agree with the mBlockLength and mHistoryLength handed
    // to Setup below.
    TestSourcePort mInput{44, 12};

    explicit NoiseRig(double rate, std::int64_t voices = 4)
    {
        NoiseGenerator::Init(*mNoise);
        mSettings.mVoiceCount = voices;
        mSettings.mBlockLength = 44;
        mSettings.mHistoryLength = 12;
        EXPECT_EQ(NoiseGenerator::Setup(*mNoise, mSettings, NoiseGenerator::kSetupMessage, static_cast<int>(rate)), 0);
        mNoise->mActivity.mActive = 1;
        for (int v = 0; v < voices; ++v)
        {
            mSettings.mVoiceIndex = v;
            mSettings.mVoiceState = VoiceSounding;
            NoiseGenerator::Update(*mNoise, mSettings, NoiseGenerator::kVoiceStateMessage);
            mNoise->mLowPassInput[v] = &mInput.mPort;
            mNoise->mHighPassInput[v] = &mInput.mPort;
        }
        for (auto& use : mNoise->mOutputUse)
            use = 32;
    }
    ~NoiseRig() { NoiseGenerator::Free(*mNoise); }

    void Filters(float low, float high)
    {
        mSettings.mLowPassFrequency = low;
        mSettings.mHighPassFrequency = high;
        NoiseGenerator::Update(*mNoise, mSettings, NoiseGenerator::kFiltersMessage);
    }

    // The samples are copied after each block because the next one overwrites the port. The index
    // given to the input function restarts at 0 on each call while the module's state goes on;
    // with no function the input is silence.
    std::vector<float> Run(int output, int voice, int blocks, const std::function<float(int)>& input = {})
    {
        std::vector<float> out;
        int n = 0;
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < 44; ++i, ++n)
                mInput.mPort.mSamples[i] = input ? input(n) : 0.0f;
            NoiseGenerator::Process(*mNoise);
            const float* s = mNoise->mPorts[output][voice].mSamples;
            out.insert(out.end(), s, s + 44);
        }
        return out;
    }
};

double Rms(const std::vector<float>& x)
{
    double s = 0.0;
    for (float v : x)
        s += static_cast<double>(v) * v;
    return std::sqrt(s / static_cast<double>(x.size()));
}

} // namespace

TEST(NoiseGeneratorTest, WhiteNoiseFollowsItsLogisticMapAndVoicesDiffer)
{
    NoiseRig rig(44100.0);
    std::vector<float> white = rig.Run(NoiseWhite1, 0, 1);
    double x = 0.1;
    for (int i = 0; i < 44; ++i)
    {
        // From 0.1 the first step gives about 0.36, hence the sample -0.28; the second gives about
        // 0.9216 and 0.8432. The factor just below 4 keeps x under 1, from where the map would
        // drop to 0 and stay there. Rounding errors roughly double with each step, so regrouping
        // this product could spoil the match in the last samples.
        x = 4.0 * 0.9999999 * x * (1.0 - x);
        ASSERT_FLOAT_EQ(white[static_cast<std::size_t>(i)], static_cast<float>(2.0 * x - 1.0));
    }
    EXPECT_NE(rig.mNoise->mPorts[NoiseWhite1][1].mSamples[5], rig.mNoise->mPorts[NoiseWhite1][0].mSamples[5]);
    EXPECT_NE(rig.mNoise->mPorts[NoiseWhite2][0].mSamples[5], rig.mNoise->mPorts[NoiseWhite1][0].mSamples[5]);
    // The history of the previous block lies in front of the block.
    rig.Run(NoiseWhite1, 0, 1);
    EXPECT_EQ(rig.mNoise->mPorts[NoiseWhite1][0].mSamples[-1], white[43]);
}

TEST(NoiseGeneratorTest, PinkNoiseTiltsTowardLowFrequencies)
{
    NoiseRig rig(44100.0);
    std::vector<float> pink = rig.Run(NoisePink1, 0, 400);
    std::vector<float> white = rig.Run(NoiseWhite1, 0, 400);
    // Pink: equal energy per octave, so its spectrum at 100 Hz stands well above that at 10 kHz.
    double lowPink = 0.0, highPink = 0.0, lowWhite = 0.0, highWhite = 0.0;
    for (double f : {90.0, 100.0, 110.0})
    {
        // Summing three neighbouring frequencies evens out the scatter that a single one shows on
        // random input.
        lowPink += Norvane::Processor::Testing::AmplitudeAt(pink, f, 44100.0);
        lowWhite += Norvane::Processor::Testing::AmplitudeAt(white, f, 44100.0);
    }
    for (double f : {9000.0, 10000.0, 11000.0})
    {
        highPink += Norvane::Processor::Testing::AmplitudeAt(pink, f, 44100.0);
        highWhite += Norvane::Processor::Testing::AmplitudeAt(white, f, 44100.0);
    }
    // The amplitude of pink noise falls with the square root of frequency, so 100 Hz against 10
    // kHz is ideally 10, and for white noise 1. The limits 4 and 3 leave room for the scatter of
    // 17600 samples.
    EXPECT_GT(lowPink / highPink, 4.0);
    EXPECT_LT(lowWhite / highWhite, 3.0);
}

TEST(NoiseGeneratorTest, FiltersAtTheirEndsAndInTheMiddle)
{
    // Flips every 50 samples, which is no multiple of 44, so the edges fall at different places
    // within the blocks. Its RMS is 0.5.
    const auto square = [](int n) { return (n / 50) % 2 ? 0.5f : -0.5f; };
    // Frequencies 0 (after set-up): the low-pass holds, the high-pass passes every change.
    {
        NoiseRig rig(48000.0);
        std::vector<float> low = rig.Run(NoiseLowPass, 0, 20, square);
        for (float v : low)
            ASSERT_EQ(v, 0.0f);
        std::vector<float> input(880);
        for (int n = 0; n < 880; ++n)
            input[static_cast<std::size_t>(n)] = square(n);
        // A fresh rig is needed because the output must follow the input from sample 0, and the
        // first rig has already run through 880 samples.
        NoiseRig rig2(48000.0);
        std::vector<float> high = rig2.Run(NoiseHighPass, 0, 20, square);
        for (std::size_t n = 0; n < high.size(); ++n)
            ASSERT_FLOAT_EQ(high[n], input[n]);
    }
    // Half the rate: low-pass transparent, high-pass silent once the coefficients have moved.
    for (double rate : Norvane::Processor::Testing::kTestSampleRates)
    {
        NoiseRig rig(rate);
        rig.Filters(static_cast<float>(rate / 2.0), static_cast<float>(rate / 2.0));
        // About 0.1 s of run-in, 100 blocks at 44100, lets the coefficients move before anything
        // is measured.
        rig.Run(NoiseLowPass, 0, static_cast<int>(rate / 44.0 * 0.1), square);
        std::vector<float> low = rig.Run(NoiseLowPass, 0, 4, square);
        // Both filters ran in the same pass, so the high-pass is read from its port, which holds
        // the last block; another Run would advance the state.
        std::vector<float> high(rig.mNoise->mPorts[NoiseHighPass][0].mSamples,
                                rig.mNoise->mPorts[NoiseHighPass][0].mSamples + 44);
        EXPECT_NEAR(Rms(low), 0.5, 1e-3) << rate;
        EXPECT_LT(Rms(high), 1e-3) << rate;
    }
    // In between: the low-pass keeps a constant input, the high-pass removes it.
    NoiseRig rig(44100.0);
    rig.Filters(1000.0f, 1000.0f);
    rig.Run(NoiseLowPass, 0, 200, [](int) { return 0.25f; });
    EXPECT_NEAR(rig.mNoise->mPorts[NoiseLowPass][0].mSamples[43], 0.25f, 1e-4f);
    EXPECT_NEAR(rig.mNoise->mPorts[NoiseHighPass][0].mSamples[43], 0.0f, 1e-4f);
    // Out-of-range frequencies are held at the ends, never make a filter run away.
    rig.Filters(1e9f, NAN);
    std::vector<float> wild = rig.Run(NoiseLowPass, 0, 200, square);
    // A NaN result fails this comparison too, so it catches broken output as well as output that
    // has grown.
    EXPECT_LE(Rms(wild), 0.5 + 1e-3);
}

TEST(NoiseGeneratorTest, MessagesAndEqualFrequenciesChangeOnlyWhatTheyName)
{
    NoiseRig rig(44100.0);
    rig.Filters(500.0f, 2000.0f);
    const float lowTarget = rig.mNoise->mLowPassTarget;
    rig.mNoise->mLowPassTarget = 0.123f; // a repeat of the same frequency must not recompute it
    rig.Filters(500.0f, 2000.0f);
    EXPECT_EQ(rig.mNoise->mLowPassTarget, 0.123f);
    rig.Filters(501.0f, 2000.0f);
    EXPECT_NE(rig.mNoise->mLowPassTarget, lowTarget);

    rig.mSettings.mVoiceCount = 99;
    NoiseGenerator::Update(*rig.mNoise, rig.mSettings, NoiseGenerator::kSetupMessage);
    EXPECT_EQ(rig.mNoise->mVoiceCount, 32);
    // The order matters: the count has just become 32, so index 500 is held at 31, the last voice.
    rig.mSettings.mVoiceIndex = 500;
    rig.mSettings.mVoiceState = VoiceFinished;
    NoiseGenerator::Update(*rig.mNoise, rig.mSettings, NoiseGenerator::kVoiceStateMessage);
    EXPECT_EQ(rig.mNoise->mVoiceState[31], VoiceFinished);
    EXPECT_EQ(NoiseGenerator::Update(*rig.mNoise, rig.mSettings, 37), 0);

    // An idle voice is not rendered; an inactive module clears its outputs once.
    std::vector<float> idle = rig.Run(NoiseWhite1, 31, 2);
    for (float v : idle)
        ASSERT_EQ(v, 0.0f);
    rig.mNoise->mActivity.mActive = 0;
    rig.mNoise->mActivity.mClearPending = 1;
    NoiseGenerator::Process(*rig.mNoise);
    EXPECT_EQ(rig.mNoise->mPorts[NoisePink2][0].mSamples[3], 0.0f);
    EXPECT_EQ(rig.mNoise->mActivity.mClearPending, 0);
}

TEST(NoiseGeneratorTest, ProcessAndUpdateNeverAllocate)
{
    NoiseRig rig(96000.0, 32);
    TestSupport::AllocationCounter counter;
    // The new frequencies arrive inside the counted span, so the blocks below also cover
    // coefficients on the move.
    rig.Filters(300.0f, 3000.0f);
    for (int b = 0; b < 100; ++b)
        NoiseGenerator::Process(*rig.mNoise);
    NoiseGenerator::SetSampleRate(*rig.mNoise, 44100.0f);
    NoiseGenerator::Process(*rig.mNoise);
    EXPECT_EQ(counter.Count(), 0u);
}
