#include "AllocationCounter.h"
#include "ControlTestPorts.h"
#include "SoftClipper.h"
#include "Vca.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

using namespace Norvane::Processor;
using Norvane::Processor::Testing::SampleSource;

namespace {

struct VcaRig
{
    std::unique_ptr<Vca> mVca = std::make_unique<Vca>();
    SampleSource mAudio;
    SampleSource mEnvelope{1};
    std::unique_ptr<SampleSource> mAm;

    explicit VcaRig(int rate = 44100, std::int64_t voices = 2)
    {
        Vca::Init(*mVca);
        VcaSettings settings;
        settings.mVoiceCount = voices;
        EXPECT_EQ(Vca::Setup(*mVca, settings, Vca::kSetupMessage, rate), 0);
        for (int v = 0; v < kMaxVoices; ++v)
        {
            mVca->mAudioIn[v] = &mAudio.mPort;
            mVca->mEnvIn[v] = &mEnvelope.mPort;
            mVca->mVoiceState[v] = VoiceSounding;
        }
        mVca->mActive = 1;
        mEnvelope.Fill(1.0f);
    }

    ~VcaRig() { Vca::Free(*mVca); }

    void UnityVolume()
    {
        Vca::SetVolume(*mVca, 0.0f, 0);
        mVca->mVolume = mVca->mVolumeTarget;
    }

    void AttachAm(std::int64_t blockRate, float value, float amount)
    {
        mAm = std::make_unique<SampleSource>(blockRate);
        mAm->Fill(value);
        for (int v = 0; v < kMaxVoices; ++v)
            mVca->mAmIn[v] = &mAm->mPort;
        mVca->mAmAmount = amount;
    }

    const float* Out(int voice = 0) const { return mVca->mOut[voice].mSamples; }
};

double FilterDcGain()
{
    const float* h = SoftClipper::Coefficients();
    return std::accumulate(h, h + 66, 0.0);
}

} // namespace

TEST(VcaTest, SilentUntilAVolumeIsCommanded)
{
    VcaRig rig;
    rig.mAudio.Fill(0.5f);
    for (int b = 0; b < 3; ++b)
        Vca::Process(*rig.mVca);
    for (int j = 0; j < kModuleBlockLength; ++j)
        EXPECT_EQ(rig.Out()[j], 0.0f);

    Vca::SetVolume(*rig.mVca, -6.0f, 0);
    EXPECT_NEAR(rig.mVca->mVolumeTarget, std::pow(10.0, -6.0 / 20.0), 1e-6);
    Vca::Process(*rig.mVca);
    const float k = 1.0f - std::exp(-44.0f / (0.01f * 44100.0f));
    EXPECT_NEAR(rig.mVca->mVolume, rig.mVca->mVolumeTarget * k, 1e-6);
}

TEST(VcaTest, ConstantInputDecaysThroughTheDcBlockerAtEveryRate)
{
    for (int rate : {44100, 48000, 88200, 96000})
    {
        SCOPED_TRACE(rate);
        VcaRig rig(rate);
        rig.UnityVolume();
        rig.mAudio.Fill(1.0f);
        const int blocks = rate / 10 / kModuleBlockLength; // about 100 ms
        for (int b = 0; b < blocks; ++b)
            Vca::Process(*rig.mVca);
        const double n = static_cast<double>(blocks) * kModuleBlockLength;
        EXPECT_NEAR(rig.Out()[kModuleBlockLength - 1], std::pow(10.0, -16.0 * n / rate), 1e-4);
        EXPECT_NEAR(rig.mVca->mDcCoef, std::pow(10.0, -16.0 / rate), 1e-7);
    }
}

TEST(VcaTest, BlockRateAmStepsOncePerBlockAndPerSampleAmSmoothsEverySample)
{
    {
        VcaRig rig;
        rig.UnityVolume();
        rig.AttachAm(1, 0.5f, 1.0f); // 100^0.5 = 10
        rig.mAudio.Fill(1.0f);
        Vca::Process(*rig.mVca);
        const float k = 1.0f - std::exp(-44.0f / 44.1f);
        EXPECT_NEAR(rig.mVca->mAmGain[0], 10.0f * k, 1e-4);
        // one gain for the whole block: the output only follows the DC blocker
        const float dcFirst = rig.mVca->mDcCoefRest;
        EXPECT_NEAR(rig.Out()[0], 10.0f * k * (1.0f - dcFirst), 1e-4);
    }
    {
        VcaRig rig;
        rig.UnityVolume();
        rig.AttachAm(0, 0.5f, 1.0f);
        rig.mAudio.Fill(1.0f);
        Vca::Process(*rig.mVca);
        const float k = 1.0f - std::exp(-1.0f / 44.1f);
        EXPECT_NEAR(rig.Out()[0], 10.0f * k * (1.0f - rig.mVca->mDcCoefRest), 1e-5);
        EXPECT_NEAR(rig.mVca->mAmGain[0], 10.0f * (1.0f - std::pow(1.0f - k, 44.0f)), 1e-3);
    }
}

TEST(VcaTest, SharedAmSourceServesEveryVoice)
{
    VcaRig rig(44100, 3);
    rig.UnityVolume();
    rig.AttachAm(1, -0.5f, 1.0f);
    rig.mAm->mPort.mShared = 1;
    SampleSource other(1);
    other.Fill(0.5f);
    rig.mVca->mAmIn[2] = &other.mPort; // ignored: voice 0's port is shared
    rig.mAudio.Fill(1.0f);
    Vca::Process(*rig.mVca);
    EXPECT_FLOAT_EQ(rig.mVca->mAmGain[2], rig.mVca->mAmGain[0]);
}

TEST(VcaTest, SkippedVoicesResetTheirDcBlocker)
{
    VcaRig rig;
    rig.UnityVolume();
    rig.mAudio.Fill(1.0f);
    for (int b = 0; b < 10; ++b)
        Vca::Process(*rig.mVca);
    EXPECT_GT(rig.mVca->mDcState[1], 0.0f);
    rig.mVca->mVoiceState[1] = VoiceFinished;
    Vca::Process(*rig.mVca);
    EXPECT_EQ(rig.mVca->mDcState[1], 0.0f);
    rig.mVca->mVoiceState[1] = VoiceSounding;
    Vca::Process(*rig.mVca);
    EXPECT_NEAR(rig.Out(1)[0], rig.mVca->mDcCoef, 1e-6); // fresh blocker: 1 - (1 - p)

    rig.mVca->mAllVoices = 1;
    rig.mVca->mVoiceState[1] = VoiceFinished;
    Vca::Process(*rig.mVca);
    EXPECT_GT(rig.mVca->mDcState[1], 0.0f);

    // Back from playing every voice, the silent voice is reset again, though it had been before.
    rig.mVca->mAllVoices = 0;
    Vca::Process(*rig.mVca);
    EXPECT_EQ(rig.mVca->mDcState[1], 0.0f);
}

// Beside an engine the amplifier visits the voices of the engine's list and those it has still to
// clear: a voice stopped without being listed is cleared all the same, and a cleared voice the list
// leaves out is not looked at again (its blocks stay as they were) until the list names it.
TEST(VcaTest, BesideTheEngineItVisitsTheListedVoicesAndThoseStillToClear)
{
    VcaRig rig(44100, 3);
    rig.UnityVolume();
    rig.mAudio.Fill(1.0f);
    SoundingVoices sounding;
    rig.mVca->mSounding = &sounding;
    for (int v = 0; v < 3; ++v)
        sounding.Add(v);
    for (int b = 0; b < 10; ++b)
        Vca::Process(*rig.mVca);
    ASSERT_GT(rig.mVca->mDcState[1], 0.0f);
    ASSERT_GT(rig.mVca->mDcState[2], 0.0f);

    sounding.Clear();
    sounding.Add(0);
    rig.mVca->mVoiceState[1] = VoiceFinished; // stopped outside the list (all voices off)
    Vca::Process(*rig.mVca);
    EXPECT_EQ(rig.mVca->mDcState[1], 0.0f) << "a stopped voice left out of the list kept its blocker";

    // Voice 1 is cleared and unlisted: it is passed over even were its state to say otherwise.
    rig.mVca->mVoiceState[1] = VoiceSounding;
    const std::vector<float> before(rig.Out(1), rig.Out(1) + kModuleBlockLength);
    const float dcOfVoice0 = rig.mVca->mDcState[0];
    rig.mAudio.Fill(0.5f);
    Vca::Process(*rig.mVca);
    EXPECT_EQ(std::vector<float>(rig.Out(1), rig.Out(1) + kModuleBlockLength), before);
    EXPECT_EQ(rig.mVca->mDcState[1], 0.0f);
    EXPECT_NE(rig.mVca->mDcState[0], dcOfVoice0) << "the listed voice did not render";

    // Named again, it renders from a fresh blocker.
    rig.mAudio.Fill(1.0f);
    sounding.Add(1);
    Vca::Process(*rig.mVca);
    EXPECT_NEAR(rig.Out(1)[0], rig.mVca->mDcCoef, 1e-6);
}

TEST(VcaTest, InactiveAmplifierClearsItsOutputsOnce)
{
    VcaRig rig;
    rig.UnityVolume();
    rig.mAudio.Fill(1.0f);
    Vca::Process(*rig.mVca);
    rig.mVca->mActive = 0;
    rig.mVca->mClearPending = 1;
    Vca::Process(*rig.mVca);
    EXPECT_EQ(rig.mVca->mClearPending, 0);
    for (int j = -kModuleHistoryLength; j < kModuleBlockLength; ++j)
        EXPECT_EQ(rig.Out()[j], 0.0f);
    EXPECT_EQ(rig.mVca->mDcState[0], 0.0f);
}

TEST(SoftClipperTest, CoefficientsAreSymmetricWithBalancedPhases)
{
    // The design's double-precision taps, rounded once to the single precision the filters use.
    const float* h = SoftClipper::Coefficients();
    double odd = 0.0, even = 0.0;
    for (int k = 0; k < 66; ++k)
    {
        EXPECT_EQ(h[k], h[65 - k]);
        (k % 2 ? odd : even) += h[k];
    }
    EXPECT_NEAR(even, 0.5031617263817776, 1e-7);
    EXPECT_NEAR(odd, 0.5031617263817776, 1e-7);
    EXPECT_EQ(h[32], static_cast<float>(0.404464895440028));
    EXPECT_EQ(h[0], static_cast<float>(-0.000404385841527682));
}

TEST(SoftClipperTest, AtanTableSpansMinusTenToTen)
{
    const float* t = AtanTable();
    EXPECT_FLOAT_EQ(t[0], std::atan(-10.0f));
    EXPECT_FLOAT_EQ(t[8192], 0.0f);
    EXPECT_FLOAT_EQ(t[16383], static_cast<float>(std::atan(16383 * 0.001220703125 - 10.0)));
}

TEST(SoftClipperTest, SmallSignalGainSaturationAndSilence)
{
    auto clipper = std::make_unique<SoftClipper>();
    SoftClipper::Setup(*clipper, 44100);
    std::vector<float> block(kModuleBlockLength);

    // zero stays exactly zero
    for (int b = 0; b < 4; ++b)
    {
        std::fill(block.begin(), block.end(), 0.0f);
        SoftClipper::Process(*clipper, block.data(), kModuleBlockLength, 0);
        for (float y : block)
            EXPECT_EQ(y, 0.0f);
    }

    // a small constant passes with the two filters' DC gains and arctangent's unit slope
    const double gain = FilterDcGain();
    for (int b = 0; b < 4; ++b)
    {
        std::fill(block.begin(), block.end(), 0.001f);
        SoftClipper::Process(*clipper, block.data(), kModuleBlockLength, 1);
    }
    // the table position is a float near 8192, which resolves the fraction to about 1e-3
    EXPECT_NEAR(block.back(), 0.001 * gain * gain, 2e-6);

    // a large constant settles on the top of the table times the output filter's DC gain
    for (int b = 0; b < 4; ++b)
    {
        std::fill(block.begin(), block.end(), 50.0f);
        SoftClipper::Process(*clipper, block.data(), kModuleBlockLength, 2);
    }
    EXPECT_NEAR(block.back(), clipper->mAtanHigh * gain, 1e-5);
    EXPECT_NEAR(block.back(), 1.4804, 1e-3);
    for (int b = 0; b < 4; ++b)
    {
        std::fill(block.begin(), block.end(), -50.0f);
        SoftClipper::Process(*clipper, block.data(), kModuleBlockLength, 2);
    }
    EXPECT_NEAR(block.back(), clipper->mAtanLow * gain, 1e-5);
    SoftClipper::Free(*clipper);
}

TEST(SoftClipperTest, OutputLagsTheInputByTheFilterDelay)
{
    auto clipper = std::make_unique<SoftClipper>();
    SoftClipper::Setup(*clipper, 48000);
    std::vector<float> x(200, 0.0f);
    x[10] = 0.01f;
    SoftClipper::Process(*clipper, x.data(), static_cast<std::int64_t>(x.size()), 0);
    const auto peak = std::max_element(x.begin(), x.end()) - x.begin();
    // half of each 66-tap filter at the oversampled rate: about 33 input samples in all
    EXPECT_GE(peak, 10 + 30);
    EXPECT_LE(peak, 10 + 36);
    SoftClipper::Free(*clipper);
}

TEST(SoftClipperTest, TableIsBuiltOnceForEveryThreadAndOutlivesAmplifiers)
{
    const float* seen[4] = {};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&seen, i] {
            auto vca = std::make_unique<Vca>();
            Vca::Init(*vca);
            seen[i] = AtanTable();
            Vca::Free(*vca);
            Vca::ReleaseTable();
        });
    for (auto& t : threads)
        t.join();
    for (const float* p : seen)
        EXPECT_EQ(p, AtanTable());

    // one amplifier released: the other still clips against an intact table
    VcaRig first, second;
    Vca::Free(*first.mVca);
    Vca::ReleaseTable();
    second.UnityVolume();
    second.mVca->mClipOn = 1;
    second.mAudio.Fill(1000.0f);
    Vca::Process(*second.mVca);
    Vca::Process(*second.mVca);
    EXPECT_NEAR(AtanTable()[0], std::atan(-10.0f), 1e-6);
    EXPECT_LT(std::fabs(second.Out()[kModuleBlockLength - 1]), 1.5f);
}

TEST(VcaTest, ProcessDoesNotAllocate)
{
    VcaRig rig(48000, 32);
    rig.UnityVolume();
    rig.AttachAm(0, 0.2f, 0.5f);
    rig.mVca->mClipOn = 1;
    rig.mAudio.Fill(0.7f);
    TestSupport::AllocationCounter counter;
    for (int b = 0; b < 100; ++b)
        Vca::Process(*rig.mVca);
    Vca::SetSampleRate(*rig.mVca, 96000);
    Vca::SetVolume(*rig.mVca, -3.0f, 1);
    EXPECT_EQ(counter.Count(), 0u);
}
