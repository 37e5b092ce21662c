#include "AllocationCounter.h"
#include "BandLimitedStepTable.h"
#include "BandLimitedStepTableBuilder.h"
#include "KernelTestSupport.h"
#include "ModuleMessages.h"
#include "Oscillator.h"
#include "SoundingVoices.h"
#include "SignalMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <complex>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

using namespace Norvane::Processor;
using Norvane::Processor::Testing::TestSourcePort;
using Norvane::Processor::Testing::ZeroCrossingFrequency;
namespace OscillatorMsg = Norvane::Processor::ModuleMessages::Oscillator;

namespace {

struct OscillatorRig
{
    std::unique_ptr<Oscillator> mOsc = std::make_unique<Oscillator>();
    OscillatorSettings mSettings;

    explicit OscillatorRig(double sampleRate, std::int64_t voices = 8, std::int64_t seed = 1)
    {
        Oscillator::Init(*mOsc);
        mSettings.mVoiceCount = voices;
        EXPECT_EQ(Oscillator::Setup(*mOsc, mSettings, ModuleMessages::SetupTag::Oscillator,
                                    static_cast<int>(sampleRate), seed),
                  0);
        mOsc->mActivity.mActive = 1;
        mSettings.mDriftCoefficient = 2e-6f;
        mSettings.mDriftAmount = 0.0f; // pitch measurements without the slow drift
        Oscillator::Update(*mOsc, mSettings, OscillatorMsg::Drift);
    }
    ~OscillatorRig() { Oscillator::Free(*mOsc); }

    void Note(int voice, float frequency, float width = 0.1f, std::int64_t syncMode = 0, std::int64_t state = VoiceSounding)
    {
        mSettings.mVoiceIndex = voice;
        mSettings.mBaseFrequency = frequency;
        mSettings.mPulseWidth = width;
        mSettings.mVoiceState = state;
        mSettings.mSyncMode = syncMode;
        Oscillator::Update(*mOsc, mSettings, OscillatorMsg::Voice);
    }

    void Use(int port, int voice) { ++mOsc->mPortUse[port][voice]; }

    void Process(int blocks)
    {
        for (int b = 0; b < blocks; ++b)
            Oscillator::Process(*mOsc);
    }

    // Renders blocks and returns the samples of one port of one voice.
    std::vector<float> Run(int port, int voice, int blocks)
    {
        std::vector<float> out;
        for (int b = 0; b < blocks; ++b)
        {
            Oscillator::Process(*mOsc);
            const float* s = mOsc->mPorts[port][voice].mSamples;
            out.insert(out.end(), s, s + kModuleBlockLength);
        }
        return out;
    }
};

std::vector<float> Skip(std::vector<float> v, std::size_t n)
{
    v.erase(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min(n, v.size())));
    return v;
}

// Number of rises larger than the threshold; a band-limited step spreads over a few samples, so
// a rise is the sum of consecutive increases.
int CountJumps(const std::vector<float>& ramp, float threshold)
{
    int jumps = 0;
    float rise = 0.0f;
    for (std::size_t i = 1; i < ramp.size(); ++i)
    {
        const float step = ramp[i] - ramp[i - 1];
        if (step > 0.0f)
            rise += step;
        else
        {
            if (rise > threshold)
                ++jumps;
            rise = 0.0f;
        }
    }
    return jumps;
}

// Energy outside narrow bands around the harmonics of f below Nyquist, relative to the total.
double AliasingShare(const std::vector<float>& x, double f, double sampleRate)
{
    const std::size_t n = x.size();
    double total = 0.0;
    double outside = 0.0;
    for (std::size_t bin = 1; bin < n / 2; ++bin)
    {
        std::complex<double> acc = 0.0;
        const double w = 2.0 * M_PI * static_cast<double>(bin) / static_cast<double>(n);
        for (std::size_t i = 0; i < n; ++i)
        {
            const double win = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / static_cast<double>(n));
            acc += win * x[i] * std::polar(1.0, -w * static_cast<double>(i));
        }
        const double energy = std::norm(acc);
        const double hz = static_cast<double>(bin) * sampleRate / static_cast<double>(n);
        const double harmonic = std::round(hz / f);
        const double binWidth = sampleRate / static_cast<double>(n);
        total += energy;
        if (harmonic < 1.0 || std::fabs(hz - harmonic * f) > 4.0 * binWidth)
            outside += energy;
    }
    return outside / total;
}

} // namespace

TEST(BandLimitedStepTableTest, TablesHaveTheStatedShape)
{
    struct Case
    {
        double rate;
        std::int64_t substeps, length, samples, delay, crossing;
    };
    const Case cases[] = {
        {44100.0, 512, 16384, 32, 8, 8299},
        {48000.0, 1024, 34950, 34, 8, 16608},
        {96000.0, 2048, 40400, 19, 4, 17231},
    };
    for (const Case& c : cases)
    {
        const BandLimitedStepTable& t = BandLimitedStepTableForRate(c.rate);
        EXPECT_EQ(t.mSubsteps, c.substeps);
        EXPECT_EQ(t.mLength, c.length);
        EXPECT_EQ(t.mLengthInSamples, c.samples);
        EXPECT_EQ(t.mConfirmationDelay, c.delay);
        // The 0.5 crossing lies where the oscillator's table offsets expect it.
        std::int64_t crossing = 0;
        while (crossing < t.mLength && t.mValues[crossing] < 0.5f)
            ++crossing;
        EXPECT_NEAR(static_cast<double>(crossing), static_cast<double>(c.crossing), 2.0) << c.rate;
        EXPECT_LT(std::fabs(t.mValues[0]), 1e-5f);
        EXPECT_NEAR(t.mValues[t.mLength - 1], 1.0f, 0.02f);
    }
    EXPECT_EQ(&BandLimitedStepTableForRate(88200.0), &BandLimitedStepTableForRate(96000.0));
    EXPECT_EQ(&BandLimitedStepTableForRate(32000.0), &BandLimitedStepTableForRate(44100.0));
}

TEST(BandLimitedStepTableTest, FirstTableMatchesTheKnownRows)
{
    const BandLimitedStepTable& t = BandLimitedStepTableByIndex(0);
    EXPECT_NEAR(t.mValues[1000], 1.2187e-4, 5e-4);
    EXPECT_NEAR(t.mValues[4096], -3.9035e-3, 2e-3);
    EXPECT_NEAR(t.mValues[8192], 0.32743, 5e-3);
    EXPECT_NEAR(t.mValues[16383], 1.00147, 5e-3);
    std::int64_t lowest = 0;
    std::int64_t highest = 0;
    for (std::int64_t i = 0; i < t.mLength; ++i)
    {
        if (t.mValues[i] < t.mValues[lowest])
            lowest = i;
        if (t.mValues[i] > t.mValues[highest])
            highest = i;
    }
    EXPECT_NEAR(static_cast<double>(lowest), 7702.0, 10.0);
    EXPECT_NEAR(static_cast<double>(highest), 8896.0, 10.0);
    EXPECT_NEAR(t.mValues[lowest], -0.07515, 0.02);
    EXPECT_NEAR(t.mValues[highest], 1.06834, 0.025);
}

TEST(BandLimitedStepTableTest, RowsByPhaseHoldEveryEntryOnce)
{
    for (int index = 0; index < 3; ++index)
    {
        const BandLimitedStepTable& t = BandLimitedStepTableByIndex(index);
        ASSERT_EQ(t.mPerPhase, (t.mLength + t.mSubsteps - 1) / t.mSubsteps) << index;
        std::int64_t mismatches = 0;
        for (std::int64_t i = 0; i < t.mLength; ++i)
        {
            const float byPhase = t.mByPhase[i % t.mSubsteps * t.mPerPhase + i / t.mSubsteps];
            mismatches += std::memcmp(&byPhase, &t.mValues[i], sizeof byPhase) != 0 ? 1 : 0;
        }
        EXPECT_EQ(mismatches, 0) << index;
    }
}

// The tables the build wrote hold, bit for bit, what the computation gives where the engine runs:
// a writer built with other floating-point settings than the modules would change the sound.
TEST(BandLimitedStepTableTest, WrittenTablesEqualAFreshComputation)
{
    for (int index = 0; index < 3; ++index)
    {
        const BandLimitedStepTable& t = BandLimitedStepTableByIndex(index);
        const BandLimitedStepShape& shape = kBandLimitedStepShapes[static_cast<std::size_t>(index)];
        const BandLimitedStepRows rows = BuildBandLimitedStepRows(shape);
        ASSERT_EQ(t.mLength, shape.mLength) << index;
        ASSERT_EQ(t.mSubsteps, shape.mSubsteps) << index;
        EXPECT_EQ(t.mCrossing, shape.mCrossing) << index;
        ASSERT_EQ(t.mPerPhase, rows.mPerPhase) << index;
        EXPECT_EQ(std::memcmp(t.mValues, rows.mValues.data(), rows.mValues.size() * sizeof(float)), 0) << index;
        EXPECT_EQ(std::memcmp(t.mByPhase, rows.mByPhase.data(), rows.mByPhase.size() * sizeof(float)), 0) << index;
    }
}

TEST(OscillatorTest, MeasuresTheSetFrequencyAtEveryRate)
{
    for (double rate : Norvane::Processor::Testing::kTestSampleRates)
        for (float frequency : {55.0f, 440.0f, 3520.0f})
        {
            OscillatorRig rig(rate);
            rig.Use(OscillatorSine, 0);
            rig.Use(OscillatorRamp, 1);
            rig.Note(0, frequency);
            rig.Note(1, frequency, 0.0f);
            const int blocks = static_cast<int>(rate / 44.0); // one second
            std::vector<float> sine;
            std::vector<float> ramp;
            for (int b = 0; b < blocks; ++b)
            {
                Oscillator::Process(*rig.mOsc);
                sine.insert(sine.end(), rig.mOsc->mPorts[OscillatorSine][0].mSamples,
                            rig.mOsc->mPorts[OscillatorSine][0].mSamples + 44);
                ramp.insert(ramp.end(), rig.mOsc->mPorts[OscillatorRamp][1].mSamples,
                            rig.mOsc->mPorts[OscillatorRamp][1].mSamples + 44);
            }
            sine = Skip(sine, 200);
            ramp = Skip(ramp, 200);
            EXPECT_NEAR(ZeroCrossingFrequency(sine, rate), frequency, frequency * 1e-3) << rate;
            // The ramp falls through zero once per period.
            std::vector<float> falling(ramp.size());
            for (std::size_t i = 0; i < ramp.size(); ++i)
                falling[i] = -ramp[i];
            EXPECT_NEAR(ZeroCrossingFrequency(falling, rate), frequency, frequency * 2e-3) << rate;
            float peak = 0.0f;
            for (float s : sine)
                peak = std::max(peak, std::fabs(s));
            EXPECT_NEAR(peak, 1.0f, 0.01f);
        }
}

TEST(OscillatorTest, BandLimitedRampAliasesFarLessThanANaiveRamp)
{
    const double rate = 44100.0;
    const float frequency = 4321.0f;
    OscillatorRig rig(rate);
    rig.Use(OscillatorRamp, 0);
    rig.Note(0, frequency, 0.0f);
    std::vector<float> ramp = Skip(rig.Run(OscillatorRamp, 0, 60), 400);
    ramp.resize(2048);

    std::vector<float> naive(ramp.size());
    double phase = 0.0;
    for (float& s : naive)
    {
        s = static_cast<float>(0.5 - phase);
        phase += frequency / rate;
        phase -= std::floor(phase);
    }
    const double bandLimited = AliasingShare(ramp, frequency, rate);
    const double plain = AliasingShare(naive, frequency, rate);
    EXPECT_LT(bandLimited, plain / 30.0) << bandLimited << " vs " << plain;
}

TEST(OscillatorTest, PulseWidthShapesThePulseAndTheRamp)
{
    const double rate = 44100.0;
    const float frequency = 441.0f; // 100 samples per period
    struct Case
    {
        float width;
        double highShare;
        int rampJumpsPerPeriod;
    };
    for (const Case& c : {Case{0.25f, 0.25, 2}, Case{0.5f, 0.5, 2}, Case{0.0f, 0.0, 1}, Case{0.4f, 0.4, 2}})
    {
        OscillatorRig rig(rate);
        // The LO range keeps the step heights exact; otherwise they vary slightly at low pitch.
        rig.mSettings.mLoRange = 1;
        Oscillator::Update(*rig.mOsc, rig.mSettings, OscillatorMsg::LowRange);
        rig.Use(OscillatorPulse, 0);
        rig.Use(OscillatorRamp, 0);
        rig.Note(0, frequency, c.width);
        std::vector<float> pulse;
        std::vector<float> ramp;
        for (int b = 0; b < 110; ++b)
        {
            Oscillator::Process(*rig.mOsc);
            pulse.insert(pulse.end(), rig.mOsc->mPorts[OscillatorPulse][0].mSamples,
                         rig.mOsc->mPorts[OscillatorPulse][0].mSamples + 44);
            ramp.insert(ramp.end(), rig.mOsc->mPorts[OscillatorRamp][0].mSamples,
                        rig.mOsc->mPorts[OscillatorRamp][0].mSamples + 44);
        }
        pulse = Skip(pulse, 440);
        ramp = Skip(ramp, 440);
        pulse.resize(4400);
        ramp.resize(4400);
        double high = 0.0;
        for (float s : pulse)
            high += s + 0.5f;
        EXPECT_NEAR(high / static_cast<double>(pulse.size()), c.highShare, 0.01) << c.width;
        // Jumps of at least the step height: 1 at the period end, H/(P-H) at the end of the high part.
        const float threshold = c.width == 0.0f ? 0.5f : std::min(0.5f, 0.5f * c.width / (1.0f - c.width));
        EXPECT_NEAR(CountJumps(ramp, threshold), 44 * c.rampJumpsPerPeriod, 1) << c.width;
        if (c.width == 0.0f)
        {
            for (float s : pulse)
                ASSERT_NEAR(s, -0.5f, 1e-3f);
        }
    }
}

TEST(OscillatorTest, FrequencyIsHeldAtItsLimitsAlsoUnderModulation)
{
    struct Case
    {
        float base;
        float expInput;
        float linearInput;
        float expected;
    };
    const Case cases[] = {
        {1e6f, 0.0f, 0.0f, 20000.0f},   {0.001f, 0.0f, 0.0f, 0.0107f}, {1000.0f, 3.0f, 0.0f, 20000.0f},
        {1000.0f, -3.0f, -1.0f, 0.0107f}, {100.0f, 1.0f, 0.0f, 1600.0f}, {100.0f, 0.0f, 0.01f, 200.0f},
        {100.0f, NAN, 0.0f, 100.0f / 4096.0f}, // NaN reads the table's first entry
    };
    for (const Case& c : cases)
    {
        OscillatorRig rig(44100.0);
        TestSourcePort fm1(44, 12);
        TestSourcePort fm3(44, 12);
        fm1.mPort.mBlockRate = 1;
        fm3.mPort.mBlockRate = 1;
        fm1.Fill(c.expInput);
        fm3.Fill(c.linearInput);
        for (int v = 0; v < kMaxVoices; ++v)
        {
            rig.mOsc->mFmInputs[0][v] = &fm1.mPort;
            rig.mOsc->mFmInputs[2][v] = &fm3.mPort;
        }
        rig.Use(OscillatorSync, 0);
        rig.Note(0, c.base);
        rig.Process(3);
        const SignalPort& sync = rig.mOsc->mPorts[OscillatorSync][0];
        EXPECT_NEAR(sync.mFrequency, c.expected, c.expected * 1e-4) << c.base << " " << c.expInput;
        EXPECT_NEAR(sync.mPeriod, 1.0f / c.expected, 1e-4f / c.expected);
    }
}

TEST(OscillatorTest, OutputsFollowTheInputsOneBlockLater)
{
    OscillatorRig rig(44100.0);
    rig.Use(OscillatorSine, 0);
    TestSourcePort fm1(44, 12);
    fm1.mPort.mBlockRate = 1;
    for (int v = 0; v < kMaxVoices; ++v)
        rig.mOsc->mFmInputs[0][v] = &fm1.mPort;
    rig.Note(0, 100.0f);
    rig.Process(4);
    // Largest change between neighbouring samples: about 2 pi f / rate for a unit sine.
    const auto largestStep = [&rig] {
        const float* s = rig.mOsc->mPorts[OscillatorSine][0].mSamples;
        float largest = 0.0f;
        for (int i = -1; i < 43; ++i)
            largest = std::max(largest, std::fabs(s[i + 1] - s[i]));
        return largest;
    };
    fm1.Fill(1.0f); // sixteen times the frequency
    rig.Process(1);
    EXPECT_LT(largestStep(), 0.015f); // this block was generated before the change
    rig.Process(1);
    EXPECT_GT(largestStep(), 0.2f);
}

TEST(OscillatorTest, HardSyncFollowsTheMasterAndTheLastQuarterModeSkipsEarlyMarkers)
{
    const double rate = 44100.0;
    // Master at 100 Hz (441 samples), slave at 150 Hz: each master cycle meets the slave mid-period.
    struct Case
    {
        std::int64_t mode;
        bool periodicWithMaster;
        double slaveFrequency;
    };
    for (const Case& c : {Case{1, true, 0.0}, Case{2, false, 150.0}, Case{0, false, 150.0}})
    {
        OscillatorRig master(rate, 8, 1);
        OscillatorRig slave(rate, 8, 2);
        master.Use(OscillatorSync, 0);
        master.Note(0, 100.0f);
        for (int v = 0; v < kMaxVoices; ++v)
            slave.mOsc->mSyncInputs[v] = &master.mOsc->mPorts[OscillatorSync][v];
        slave.Use(OscillatorRamp, 0);
        slave.Note(0, 150.0f, 0.0f, c.mode);
        std::vector<float> ramp;
        for (int b = 0; b < 1002; ++b)
        {
            Oscillator::Process(*master.mOsc);
            Oscillator::Process(*slave.mOsc);
            const float* s = slave.mOsc->mPorts[OscillatorRamp][0].mSamples;
            ramp.insert(ramp.end(), s, s + 44);
        }
        ramp = Skip(ramp, 2000);
        double difference = 0.0;
        for (std::size_t i = 0; i + 441 < ramp.size(); ++i)
            difference += std::fabs(ramp[i] - ramp[i + 441]);
        difference /= static_cast<double>(ramp.size() - 441);
        if (c.periodicWithMaster)
            EXPECT_LT(difference, 0.01) << c.mode;
        else
        {
            EXPECT_GT(difference, 0.1) << c.mode;
            std::vector<float> falling(ramp.size());
            for (std::size_t i = 0; i < ramp.size(); ++i)
                falling[i] = -ramp[i];
            EXPECT_NEAR(ZeroCrossingFrequency(falling, rate), c.slaveFrequency, 0.5) << c.mode;
        }
    }
}

TEST(OscillatorTest, VoiceRunsOnlyWhenSoundingAndUsedOrAlwaysRunning)
{
    OscillatorRig rig(44100.0);
    rig.Use(OscillatorSine, 2);
    rig.Note(2, 440.0f, 0.1f, 0, VoiceFinished);
    std::vector<float> idle = rig.Run(OscillatorSine, 2, 10);
    for (float s : idle)
        ASSERT_EQ(s, 0.0f);
    Oscillator::Update(*rig.mOsc, rig.mSettings, OscillatorMsg::SetMonophonic); // always-run on
    std::vector<float> running = rig.Run(OscillatorSine, 2, 10);
    EXPECT_GT(*std::max_element(running.begin(), running.end()), 0.9f);

    // Always-run off: the voice is cleared once, markers back to none.
    rig.Use(OscillatorSync, 2);
    rig.Run(OscillatorSine, 2, 2);
    Oscillator::Update(*rig.mOsc, rig.mSettings, OscillatorMsg::ClearMonophonic);
    Oscillator::Process(*rig.mOsc);
    const SignalPort& sine = rig.mOsc->mPorts[OscillatorSine][2];
    const SignalPort& sync = rig.mOsc->mPorts[OscillatorSync][2];
    for (std::int64_t i = -sine.mHistoryLength; i < 44; ++i)
    {
        ASSERT_EQ(sine.mSamples[i], 0.0f);
        ASSERT_EQ(sync.mWords[i], kNoSyncMarker);
    }
    EXPECT_EQ(rig.mOsc->mVoices[2].mStart, 1);
}

// Beside an engine the oscillator visits the voices of the engine's list, those that ran and are
// still to be reset, and voice 0 (a fixed or free-running oscillator plays it whatever the keyboard
// does): a voice stopped without being listed is reset all the same; a reset voice the list leaves
// out is not looked at until the list names it.
TEST(OscillatorTest, BesideTheEngineItVisitsTheListedVoicesThoseStillToResetAndVoiceZero)
{
    OscillatorRig rig(44100.0, 4);
    SoundingVoices sounding;
    rig.mOsc->mSounding = &sounding;
    for (int v = 0; v < 4; ++v)
    {
        rig.Use(OscillatorSine, v);
        rig.Note(v, 440.0f);
    }
    sounding.Add(1);
    sounding.Add(2);
    rig.Process(4);
    const auto peak = [&rig](int v) {
        const float* x = rig.mOsc->mPorts[OscillatorSine][v].mSamples;
        return *std::max_element(x, x + kModuleBlockLength);
    };
    EXPECT_GT(peak(0), 0.0f) << "voice 0 did not run though unlisted";
    EXPECT_GT(peak(1), 0.0f);
    EXPECT_GT(peak(2), 0.0f);
    EXPECT_EQ(peak(3), 0.0f) << "an unlisted voice that never ran was visited";

    // Voice 2 stops and leaves the list: it is reset once all the same.
    sounding.Clear();
    sounding.Add(1);
    rig.Note(2, 440.0f, 0.1f, 0, VoiceFinished);
    rig.Process(1);
    EXPECT_EQ(peak(2), 0.0f);
    EXPECT_EQ(rig.mOsc->mVoices[2].mStart, 1) << "the stopped voice was not reset";

    // Listed again, it runs.
    rig.Note(2, 440.0f);
    sounding.Add(2);
    rig.Process(4);
    EXPECT_GT(peak(2), 0.0f);
}

TEST(OscillatorTest, MessagesSetCountsModesAndFlags)
{
    OscillatorRig rig(44100.0, 40);
    EXPECT_EQ(rig.mOsc->mVoiceCount, 31);
    rig.mSettings.mVoiceCount = 40;
    Oscillator::Update(*rig.mOsc, rig.mSettings, OscillatorMsg::VoiceCount);
    EXPECT_EQ(rig.mOsc->mVoiceCount, 32);
    rig.mSettings.mVoiceCount = 4;
    Oscillator::Update(*rig.mOsc, rig.mSettings, OscillatorMsg::VoiceCount);
    EXPECT_EQ(rig.mOsc->mVoiceCount, 4);

    // Note event: index clamped, width clamped, LO flag makes the first four ports block-rate.
    rig.mSettings.mLoFlag = 1;
    rig.Note(99, 200.0f, 0.9f);
    EXPECT_EQ(rig.mOsc->mVoices[3].mState, VoiceSounding);
    EXPECT_EQ(rig.mOsc->mVoices[3].mPulseWidthParameter, 0.5f);
    for (int port = 0; port < kOscillatorPortCount; ++port)
        EXPECT_EQ(rig.mOsc->mPorts[port][3].mBlockRate, port <= OscillatorSine ? 1 : 0);

    rig.mSettings.mMono = 1;
    Oscillator::Update(*rig.mOsc, rig.mSettings, OscillatorMsg::FreeRunning);
    EXPECT_EQ(rig.mOsc->mVoices[0].mState, VoiceSounding);
    EXPECT_EQ(rig.mOsc->mVoices[3].mState, VoiceFinished);
    EXPECT_EQ(rig.mOsc->mPorts[OscillatorPulseState][3].mShared, 1);
    rig.mSettings.mMono = 0;
    Oscillator::Update(*rig.mOsc, rig.mSettings, OscillatorMsg::FreeRunning);
    EXPECT_EQ(rig.mOsc->mVoices[0].mState, VoiceFinished);
    EXPECT_EQ(rig.mOsc->mPorts[OscillatorRamp][3].mShared, 0);

    rig.mSettings.mGains[0] = 0.25f;
    rig.mSettings.mGains[1] = 0.5f;
    rig.mSettings.mGains[4] = 2.0f;
    Oscillator::Update(*rig.mOsc, rig.mSettings, OscillatorMsg::FmAmounts);
    EXPECT_EQ(rig.mOsc->mFmGains[4], 2.0f);
    Oscillator::Update(*rig.mOsc, rig.mSettings, OscillatorMsg::PwmAmounts);
    EXPECT_EQ(rig.mOsc->mPwmGains[1], 0.5f);

    rig.mOsc->mVoices[1].mTriangleGain = 3.0f;
    rig.mSettings.mLoRange = 1;
    Oscillator::Update(*rig.mOsc, rig.mSettings, OscillatorMsg::LowRange);
    EXPECT_EQ(rig.mOsc->mVoices[1].mTriangleGain, 0.0f);

    const Oscillator before = *rig.mOsc;
    for (std::int64_t id : {0, 1, 2, 4, 10, 14, 99, -1})
        EXPECT_EQ(Oscillator::Update(*rig.mOsc, rig.mSettings, id), 0);
    for (int v = 0; v < kMaxVoices; ++v)
    {
        EXPECT_EQ(before.mVoices[v].mState, rig.mOsc->mVoices[v].mState);
        EXPECT_EQ(before.mVoices[v].mBaseFrequency, rig.mOsc->mVoices[v].mBaseFrequency);
        EXPECT_EQ(before.mPorts[OscillatorRamp][v].mShared, rig.mOsc->mPorts[OscillatorRamp][v].mShared);
    }
    EXPECT_EQ(before.mVoiceCount, rig.mOsc->mVoiceCount);
    EXPECT_EQ(before.mAlwaysRun, rig.mOsc->mAlwaysRun);
    EXPECT_EQ(before.mLoRange, rig.mOsc->mLoRange);
}

TEST(OscillatorTest, InactiveModuleClearsItsPortsOnce)
{
    OscillatorRig rig(44100.0);
    rig.Use(OscillatorPulse, 0);
    rig.Use(OscillatorSync, 0);
    rig.Note(0, 300.0f);
    rig.Run(OscillatorPulse, 0, 5);
    rig.mOsc->mActivity.mActive = 0;
    rig.mOsc->mActivity.mClearPending = 1;
    Oscillator::Process(*rig.mOsc);
    EXPECT_EQ(rig.mOsc->mActivity.mClearPending, 0);
    EXPECT_EQ(rig.mOsc->mPorts[OscillatorPulse][0].mSamples[10], 0.0f);
    EXPECT_EQ(rig.mOsc->mPorts[OscillatorSync][0].mWords[10], kNoSyncMarker);
    rig.mOsc->mPorts[OscillatorPulse][0].mSamples[10] = 7.0f;
    Oscillator::Process(*rig.mOsc);
    EXPECT_EQ(rig.mOsc->mPorts[OscillatorPulse][0].mSamples[10], 7.0f);
}

TEST(OscillatorTest, OutputPatchedLaterStartsClean)
{
    // Only the pulse is patched for a while; the ramp patched afterwards must be a clean ramp.
    OscillatorRig rig(44100.0);
    rig.Use(OscillatorPulse, 0);
    rig.Note(0, 441.0f, 0.0f);
    rig.Run(OscillatorPulse, 0, 200);
    rig.Use(OscillatorRamp, 0);
    std::vector<float> ramp = rig.Run(OscillatorRamp, 0, 20);
    for (float s : ramp)
        ASSERT_LT(std::fabs(s), 0.6f);
}

TEST(OscillatorTest, OutputPatchedAfterTheSineAloneStartsClean)
{
    // With only the sine patched no step is inserted; the ramp and pulse patched afterwards must
    // not play back anything that piled up meanwhile.
    OscillatorRig rig(44100.0);
    rig.Use(OscillatorSine, 0);
    rig.Note(0, 441.0f, 0.3f);
    rig.Run(OscillatorSine, 0, 200);
    rig.Use(OscillatorRamp, 0);
    rig.Use(OscillatorPulse, 0);
    for (const int port : {OscillatorRamp, OscillatorPulse})
        for (float s : rig.Run(port, 0, 10))
            ASSERT_LT(std::fabs(s), 0.6f) << port;
}

TEST(OscillatorTest, PulseStaysCentredOverLongLowNotes)
{
    OscillatorRig rig(44100.0);
    rig.Use(OscillatorPulse, 0);
    rig.Note(0, 30.0f, 0.5f);
    const int blocks = 44100 / 44 * 120; // two minutes
    double sum = 0.0;
    std::size_t count = 0;
    float lowest = 0.0f;
    for (int b = 0; b < blocks; ++b)
    {
        Oscillator::Process(*rig.mOsc);
        if (b < blocks - 1000)
            continue;
        for (int i = 0; i < 44; ++i)
        {
            const float s = rig.mOsc->mPorts[OscillatorPulse][0].mSamples[i];
            sum += s;
            lowest = std::min(lowest, s);
            ++count;
        }
    }
    EXPECT_NEAR(sum / static_cast<double>(count), 0.0, 0.01);
    EXPECT_GT(lowest, -0.6f); // the step's own overshoot only
}

TEST(OscillatorTest, EveryRateRendersFiniteOutputAtTheLimits)
{
    for (double rate : Norvane::Processor::Testing::kTestSampleRates)
    {
        OscillatorRig rig(rate);
        for (int port = 0; port < kOscillatorPortCount; ++port)
            rig.Use(port, 0);
        rig.Note(0, 20000.0f, 0.95f);
        std::vector<float> sine = rig.Run(OscillatorSine, 0, 50);
        for (int port : {OscillatorRamp, OscillatorPulse, OscillatorTriangle, OscillatorSine})
            for (int i = 0; i < 44; ++i)
                ASSERT_TRUE(std::isfinite(rig.mOsc->mPorts[port][0].mSamples[i])) << rate;
        for (float s : sine)
            ASSERT_LE(std::fabs(s), 1.0f);
    }
}

TEST(OscillatorTest, SampleRateChangeKeepsTheBuffersAndRetunes)
{
    OscillatorRig rig(44100.0);
    rig.Use(OscillatorSine, 0);
    rig.Note(0, 1000.0f);
    rig.Run(OscillatorSine, 0, 4);
    const float* before = rig.mOsc->mRingSine.data();
    // The step tables of a rate are built the first time any oscillator is prepared for it; a change
    // to a rate whose tables exist allocates nothing.
    OscillatorRig tablesFor96k(96000.0);
    TestSupport::AllocationCounter counter;
    Oscillator::SetSampleRate(*rig.mOsc, 96000.0f);
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_EQ(rig.mOsc->mRingSine.data(), before);
    EXPECT_EQ(rig.mOsc->mSubsteps, 2048);
    EXPECT_EQ(rig.mOsc->mPorts[OscillatorSine][0].mHistoryLength, 5);
    rig.Note(0, 1000.0f, 0.1f, 0, VoiceFinished);
    rig.Run(OscillatorSine, 0, 1); // stops: cleared, restarts at the new rate
    rig.Note(0, 1000.0f);
    std::vector<float> sine = Skip(rig.Run(OscillatorSine, 0, 400), 200);
    EXPECT_NEAR(ZeroCrossingFrequency(sine, 96000.0), 1000.0, 1.0);
}

TEST(OscillatorTest, ProcessAndUpdateNeverAllocate)
{
    OscillatorRig master(48000.0, 32, 3);
    OscillatorRig rig(48000.0, 32, 4);
    TestSourcePort fm(44, 12);
    for (int i = 0; i < 44; ++i)
        fm.mPort.mSamples[i] = 0.1f * static_cast<float>(i % 7);
    for (int v = 0; v < kMaxVoices; ++v)
    {
        rig.mOsc->mFmInputs[1][v] = &fm.mPort;
        rig.mOsc->mSyncInputs[v] = &master.mOsc->mPorts[OscillatorSync][v];
        master.Use(OscillatorSync, v);
        master.Note(v, 110.0f + static_cast<float>(v));
        for (int port = 0; port < kOscillatorPortCount; ++port)
            rig.Use(port, v);
    }
    TestSupport::AllocationCounter counter;
    for (int v = 0; v < kMaxVoices; ++v)
        rig.Note(v, 200.0f + 10.0f * static_cast<float>(v), 0.3f, 1 + v % 2);
    for (int b = 0; b < 200; ++b)
    {
        Oscillator::Process(*master.mOsc);
        Oscillator::Process(*rig.mOsc);
    }
    for (std::int64_t id = 0; id < 15; ++id)
        Oscillator::Update(*rig.mOsc, rig.mSettings, id);
    Oscillator::Process(*rig.mOsc);
    EXPECT_EQ(counter.Count(), 0u);
}

namespace {

// Runs once per kernel of the voices that run side by side, forced whatever this processor picks.
class OscillatorKernelTest : public testing::TestWithParam<DspKernel>
{
protected:
    void SetUp() override
    {
        if (!Oscillator::Supports(GetParam()))
            GTEST_SKIP() << "this processor lacks the instructions of the kernel";
    }
    void Process(Oscillator& osc) const { Oscillator::ProcessWith(GetParam(), osc); }
};

// The plain model of a sine-only voice: the phase advances by the voice's increment sample by
// sample, wraps into the table, and the table is read with linear interpolation.
class PlainSine
{
public:
    PlainSine(const Oscillator& osc, const OscillatorVoice& voice)
        : mTable(osc.mSineTable)
        , mSize(static_cast<float>(osc.mSineTableSize))
        , mLast(static_cast<float>(osc.mSineTableSize - 1))
        , mIncrement(voice.mSineIncrement)
        , mPhase(voice.mSinePhase)
    {
    }

    std::vector<float> NextBlock()
    {
        std::vector<float> block(kModuleBlockLength);
        for (float& y : block)
        {
            mPhase += mIncrement;
            if (!(mPhase < mSize))
                mPhase = std::isfinite(mPhase) ? std::fmod(mPhase, mSize) : 0.0f;
            const float clamped = std::min(std::max(mPhase, 0.0f), mLast);
            const int index = static_cast<int>(clamped);
            const float fraction = mPhase - static_cast<float>(index);
            y = mTable[index] + (mTable[index + 1] - mTable[index]) * fraction;
        }
        return block;
    }
    float Phase() const { return mPhase; }

private:
    const float* mTable;
    float mSize;
    float mLast;
    float mIncrement;
    float mPhase;
};

} // namespace

// Sine-only voices run side by side (full groups of lanes and a part of one); each voice's sine
// has the bits of its own phase, from a slow one to one that wraps every few samples.
TEST_P(OscillatorKernelTest, SinesOfManyVoicesFollowEachVoicesOwnPhase)
{
    constexpr int kVoices = 11;
    OscillatorRig rig(44100.0, kVoices);
    for (int v = 0; v < kVoices; ++v)
    {
        rig.Note(v, v == kVoices - 1 ? 17000.0f : 31.0f * static_cast<float>(v * v + 1) + 0.37f);
        rig.Use(OscillatorSine, v);
    }
    for (int b = 0; b < 6; ++b)
        Process(*rig.mOsc);

    // The voices compute ahead of what they output: a block comes out one call after it is made.
    std::vector<PlainSine> models;
    for (int v = 0; v < kVoices; ++v)
        models.emplace_back(*rig.mOsc, rig.mOsc->mVoices[v]);
    std::vector<std::vector<float>> made(kVoices);
    for (int b = 0; b < 200; ++b)
    {
        Process(*rig.mOsc);
        for (int v = 0; v < kVoices; ++v)
        {
            const float* sine = rig.mOsc->mPorts[OscillatorSine][v].mSamples;
            const std::vector<float>& expected = made[static_cast<std::size_t>(v)];
            for (std::size_t k = 0; k < expected.size(); ++k)
                ASSERT_EQ(std::bit_cast<std::uint32_t>(sine[k]), std::bit_cast<std::uint32_t>(expected[k]))
                    << "voice " << v << ", block " << b << ", sample " << k;
            PlainSine& model = models[static_cast<std::size_t>(v)];
            made[static_cast<std::size_t>(v)] = model.NextBlock();
            ASSERT_EQ(rig.mOsc->mVoices[v].mSinePhase, model.Phase()) << "voice " << v << ", block " << b;
        }
    }
}

// Voices whose triangles run side by side (a full group of lanes and a part of one) each give the
// bits of the triangle's own scalar filters over the voice's pulse.
TEST_P(OscillatorKernelTest, TrianglesOfManyVoicesFollowEachVoicesOwnFilters)
{
    constexpr int kVoices = 11;
    OscillatorRig rig(44100.0, kVoices);
    struct Filters
    {
        float mGain = 0.0f;
        float mLowpass = 0.0f;
        float mLeakState = 0.0f;
    };
    Filters expected[kVoices];
    for (int v = 0; v < kVoices; ++v)
    {
        rig.Note(v, 55.0f * static_cast<float>(v + 1) + 3.0f, 0.05f + 0.04f * static_cast<float>(v));
        rig.Use(OscillatorTriangle, v);
        rig.Use(OscillatorPulse, v);
    }
    for (int b = 0; b < 40; ++b)
    {
        Process(*rig.mOsc);
        for (int v = 0; v < kVoices; ++v)
        {
            const OscillatorVoice& s = rig.mOsc->mVoices[v];
            const float* pulse = rig.mOsc->mPorts[OscillatorPulse][v].mSamples;
            const float* triangle = rig.mOsc->mPorts[OscillatorTriangle][v].mSamples;
            Filters& f = expected[v];
            for (int k = 0; k < kModuleBlockLength; ++k)
            {
                if (std::fabs(s.mTriangleTarget - f.mGain) <= 0.0001f)
                    f.mGain = s.mTriangleTarget;
                else
                    f.mGain += (s.mTriangleTarget - f.mGain) * rig.mOsc->mTriangleSmoothing;
                const float x = pulse[k] * f.mGain;
                f.mLowpass = (f.mLowpass - x) * s.mLowpassCoefficient + x;
                const float e = (f.mLeakState - f.mLowpass) * s.mLeak;
                f.mLeakState = e + f.mLowpass;
                ASSERT_EQ(std::bit_cast<std::uint32_t>(triangle[k]), std::bit_cast<std::uint32_t>(-e))
                    << "voice " << v << ", block " << b << ", sample " << k;
            }
            EXPECT_EQ(s.mTriangleGain, f.mGain);
        }
    }
}

// The ramps and pulses of voices run side by side (a full group of lanes and a part of one), against
// the same voices each generated alone: every width kind (a sawtooth, a narrow pulse, the square's
// even period, a wide one), pitches from a slow one to one too high for the lanes, and widths and
// pitches changed mid-way; with the slow drift on, every voice its own pitch, and with it off, voices
// in unison whose lanes confirm their edges at the same samples. Both ways of adding the steps of
// confirming lanes are forced. A lane drops only what a step's rewind takes back and gives back (to a
// rounding) and adds its naive values after the steps' corrections, so the outputs agree within
// single precision's rounding, and the voices' states with them.
TEST_P(OscillatorKernelTest, RampsAndPulsesOfManyVoicesFollowEachVoiceAlone)
{
    constexpr int kVoices = 11;
    const float widths[] = {0.0f, 0.03f, 0.5f, 0.45f};
    struct Voices
    {
        const char* mWhat;
        float mDrift;
        std::function<float(int)> mFrequency;
        std::function<float(int)> mWidth;
    };
    const Voices voiceSets[] = {
        {"every voice its own pitch", 1.0f,
         [](int v) { return v == kVoices - 1 ? 9000.0f : 23.0f * static_cast<float>(v * v + 1) + 0.37f; },
         [&](int v) { return widths[v % 4]; }},
        {"voices in unison", 0.0f,
         [](int v) { return v < 4 ? 261.0f : (v < 8 ? 97.5f + static_cast<float>(v % 2) * 40.0f : 1300.0f); },
         [](int v) { return v < 4 ? 0.03f : 0.45f; }},
    };
    for (const EdgeStepInsertion insertion : {EdgeStepInsertion::EachVoice, EdgeStepInsertion::MaskedLanes})
        for (const Voices& voices : voiceSets)
            for (const double rate : {44100.0, 48000.0, 96000.0})
            {
                SCOPED_TRACE(testing::Message() << voices.mWhat << ", rate " << rate << ", steps "
                                                << (insertion == EdgeStepInsertion::MaskedLanes ? "in masked lanes"
                                                                                                : "voice by voice"));
                OscillatorRig lanes(rate, kVoices);
                OscillatorRig alone(rate, kVoices);
                lanes.mOsc->mEdgeSteps = insertion;
                for (OscillatorRig* rig : {&lanes, &alone})
                {
                    rig->mSettings.mDriftAmount = voices.mDrift;
                    Oscillator::Update(*rig->mOsc, rig->mSettings, OscillatorMsg::Drift);
                    for (int v = 0; v < kVoices; ++v)
                    {
                        rig->Note(v, voices.mFrequency(v), voices.mWidth(v));
                        rig->Use(v % 3 == 0 ? OscillatorPulse : OscillatorRamp, v);
                        rig->Use(OscillatorPulse, v);
                    }
                }
                for (int b = 0; b < 300; ++b)
                {
                    if (b == 120) // a new pitch and width for some voices, to be taken at their next edges
                        for (OscillatorRig* rig : {&lanes, &alone})
                            for (int v = 0; v < kVoices; v += 2)
                                rig->Note(v, 70.0f + 13.0f * static_cast<float>(v), 0.2f);
                    Process(*lanes.mOsc);
                    Oscillator::ProcessAlone(*alone.mOsc);
                    for (int v = 0; v < kVoices; ++v)
                    {
                        for (const int port : {OscillatorRamp, OscillatorPulse})
                        {
                            const float* a = lanes.mOsc->mPorts[port][v].mSamples;
                            const float* b0 = alone.mOsc->mPorts[port][v].mSamples;
                            for (int k = 0; k < kModuleBlockLength; ++k)
                                ASSERT_NEAR(a[k], b0[k], 2e-6f) << "voice " << v << ", port " << port << ", block "
                                                                << b << ", sample " << k;
                        }
                        const OscillatorVoice& x = lanes.mOsc->mVoices[v];
                        const OscillatorVoice& y = alone.mOsc->mVoices[v];
                        ASSERT_NEAR(x.mLevel, y.mLevel, 1e-9) << "voice " << v << ", block " << b;
                        ASSERT_EQ(x.mPhase, y.mPhase) << "voice " << v << ", block " << b;
                        ASSERT_EQ(x.mSyncCounter, y.mSyncCounter) << "voice " << v << ", block " << b;
                        ASSERT_EQ(x.mPeriod, y.mPeriod) << "voice " << v << ", block " << b;
                        ASSERT_EQ(x.mPulseLevel, y.mPulseLevel) << "voice " << v << ", block " << b;
                    }
                }
                EXPECT_GT(lanes.mOsc->mWork.mLaneBlocks * 2, lanes.mOsc->mWork.mVisits) << "the lanes seldom ran";
            }
}

// A voice whose sync output is unpatched runs in the lanes, which leave no sync markers in the ring;
// once the output is patched again, what it first reads of the lanes' blocks says "no sync" (not
// the positions that an earlier pass left in those slots), and the generator's own markers follow.
TEST_P(OscillatorKernelTest, SyncOutputPatchedAfterTheLanesReadsNoLeftOverMarkers)
{
    constexpr int kVoices = 5;
    OscillatorRig rig(44100.0, kVoices);
    for (int v = 0; v < kVoices; ++v)
    {
        rig.Note(v, 110.0f * static_cast<float>(v + 1) + 0.5f, 0.25f);
        rig.Use(OscillatorRamp, v);
        rig.Use(OscillatorSync, v);
    }
    for (int b = 0; b < 12; ++b) // markers written all round the ring
        Process(*rig.mOsc);
    for (int v = 0; v < kVoices; ++v)
        --rig.mOsc->mPortUse[OscillatorSync][v];
    for (int b = 0; b < 12; ++b) // the lanes, all round the ring again
        Process(*rig.mOsc);
    for (int v = 0; v < kVoices; ++v)
        rig.Use(OscillatorSync, v);

    Process(*rig.mOsc);
    for (int v = 0; v < kVoices; ++v)
    {
        const std::int64_t* words = rig.mOsc->mPorts[OscillatorSync][v].mWords;
        for (int k = 0; k < kModuleBlockLength; ++k)
            ASSERT_EQ(words[k], kNoSyncMarker) << "voice " << v << ", sample " << k;
    }
    Process(*rig.mOsc);
    for (int v = 0; v < kVoices; ++v)
    {
        const std::int64_t* words = rig.mOsc->mPorts[OscillatorSync][v].mWords;
        EXPECT_NE(std::count(words, words + kModuleBlockLength, kNoSyncMarker), kModuleBlockLength) << "voice " << v;
    }
}

// A voice that leaves the lanes for good (its pitch rises beyond them) while its sync output is
// unpatched generates its own markers again; once the output is patched, it reads those, not the
// "no sync" of the lanes' blocks that its ring held before.
TEST_P(OscillatorKernelTest, SyncOutputPatchedAfterTheVoiceLeftTheLanesReadsItsOwnMarkers)
{
    OscillatorRig rig(44100.0, 1);
    rig.Note(0, 110.5f, 0.25f);
    rig.Use(OscillatorRamp, 0);
    for (int b = 0; b < 12; ++b) // the lanes, all round the ring
        Process(*rig.mOsc);
    ASSERT_GT(rig.mOsc->mWork.mLaneBlocks, 6u);
    rig.Note(0, 9000.0f, 0.25f);
    for (int b = 0; b < 30; ++b) // alone, all round the ring again
        Process(*rig.mOsc);
    const std::uint64_t laneBlocks = rig.mOsc->mWork.mLaneBlocks;
    for (int b = 0; b < 8; ++b)
        Process(*rig.mOsc);
    ASSERT_EQ(rig.mOsc->mWork.mLaneBlocks, laneBlocks) << "the voice went back to the lanes";
    rig.Use(OscillatorSync, 0);
    Process(*rig.mOsc);
    const std::int64_t* words = rig.mOsc->mPorts[OscillatorSync][0].mWords;
    EXPECT_EQ(std::count(words, words + kModuleBlockLength, kNoSyncMarker), 0);
}

// An edge's mark, which holds the sine until the generator reaches the edge, is cleared once the
// generator has passed it, also by voices that compute no sine: a sine patched later must not wait
// for a mark left behind.
TEST(OscillatorTest, EdgeMarksAreClearedOnceTheGeneratorPassesThem)
{
    OscillatorRig rig(44100.0, 3);
    for (int v = 0; v < 3; ++v)
    {
        rig.Note(v, 440.0f * static_cast<float>(v + 1), 0.3f);
        rig.Use(v == 2 ? OscillatorPulse : OscillatorRamp, v);
    }
    for (int b = 0; b < 200; ++b)
    {
        Oscillator::Process(*rig.mOsc);
        for (int v = 0; v < 3; ++v)
        {
            const OscillatorVoice& s = rig.mOsc->mVoices[v];
            if (s.mEdgePosition < 0)
                continue;
            const std::int64_t ahead = (s.mEdgePosition - s.mWritePosition) & kOscillatorRingMask;
            EXPECT_LE(ahead, rig.mOsc->mHistory) << "voice " << v << ", block " << b;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, OscillatorKernelTest, testing::ValuesIn(Norvane::Processor::Testing::kLaneKernels),
                         Norvane::Processor::Testing::KernelName);
