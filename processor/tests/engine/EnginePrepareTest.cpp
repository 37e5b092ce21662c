/*
 * Checks that sending a sample rate prepares the whole engine: coefficients, module rates and
 * delay line lengths follow the rate, and sounding voices are stopped. The parameterised test
 * leaves a voice and two envelopes in mid-flight, sends the rate twice and then inspects the
 * modules. The other theme is allocation: a new rate may resize the delay lines, but repeating a
 * rate, sending commands and playing notes must not allocate.
 */
#include "SynthEngine.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Norvane::Processor;

namespace {

// The expected cutoff limit is 0.45 times the rate: 0.45 * 44100 = 19845.
struct PrepareRate
{
    float rate;
    float maxCutoff;
};

class EnginePrepareTest : public ::testing::TestWithParam<PrepareRate>
{
protected:
    void SetUp() override
    {
        engine = std::make_unique<SynthEngine>();
        ASSERT_EQ(engine->Setup(2), 0);
        // Starting from 44100 Hz makes the three higher rates of the suite a real change.
        SendRate(44100.0f);
    }

    // The record is a member and keeps its fields between calls, so a later note event still
    // carries the last rate.
    void SendRate(float rate)
    {
        record.mSampleRate = rate;
        engine->Dispatch(record, static_cast<std::uint64_t>(EngineCommand::SampleRate));
    }

    std::unique_ptr<SynthEngine> engine;
    EngineCommandRecord record;
};

} // namespace

TEST_P(EnginePrepareTest, EveryRateIsPreparedWithDelayLinesSizedForIt)
{
    const PrepareRate& p = GetParam();
    // A note is sounding on a patched envelope when the rate changes.
    record.mMode = kNoteOnEvent;
    record.mNote = 60;
    record.mVelocity = 100;
    engine->Dispatch(record, static_cast<std::uint64_t>(EngineCommand::NoteEvent));
    // States are set by hand, as no block is rendered here: voice 0 sounds on a running envelope,
    // while the envelope at index 4 is unplugged in mid-decay and waits to be cleared.
    engine->mVoiceState[0] = VoiceSounding;
    engine->mEnvelopes[0].mActivity.mActive = 1;
    engine->mEnvelopes[0].mState[0] = Envelope::StageSustain;
    engine->mEnvelopes[4].mActivity.mClearPending = 1;
    engine->mEnvelopes[4].mState[1] = Envelope::StageDecay;

    // A new rate re-sizes the delay lines (rates are set off the audio thread); the same rate again
    // only clears them.
    SendRate(p.rate);
    // Samples divided by the rate give seconds: 3 s at 44100 Hz are 132300 samples, and the buffer
    // behind them is twice as long.
    const auto lineLength = [&](const DelayLine& line) { return static_cast<double>(line.mLength) / p.rate; };
    EXPECT_NEAR(lineLength(engine->mDelays[1].mRight), 3.0, 1e-4);
    EXPECT_NEAR(lineLength(engine->mChoruses[0].mLeft), 1.0, 1e-4);
    EXPECT_EQ(engine->mDelays[1].mRight.mSamples.size(), static_cast<std::size_t>(2 * engine->mDelays[1].mRight.mLength));
    std::size_t allocations = 0;
    {
        // Covers only the repeated rate. The count is copied out inside the scope, so the
        // expectation's own work is not included.
        TestSupport::AllocationCounter counter;
        SendRate(p.rate);
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);

    EXPECT_FLOAT_EQ(engine->mSampleRate, p.rate);
    EXPECT_FLOAT_EQ(engine->mSamplesPerMs, p.rate / 1000.0f);
    EXPECT_FLOAT_EQ(engine->mInverseRate, 1.0f / p.rate);
    for (const auto& filter : engine->mFilters)
        EXPECT_FLOAT_EQ(filter.mMaxCutoff, p.maxCutoff);
    EXPECT_FLOAT_EQ(engine->mMixer.mSampleRate, p.rate);
    EXPECT_FLOAT_EQ(engine->mLfos[1].mSampleRate, p.rate);
    EXPECT_FLOAT_EQ(engine->mDelays[0].mSampleRate, p.rate);
    EXPECT_FLOAT_EQ(engine->mChoruses[1].mSampleRate, p.rate);
    EXPECT_FLOAT_EQ(engine->mPhasers[0].mSampleRate, p.rate);
    EXPECT_FLOAT_EQ(engine->mSampleAndHolds[0].mSampleRate, p.rate);
    EXPECT_FLOAT_EQ(engine->mSequencer.mSamplesPerMs, p.rate / 1000.0f);
    // A block has 44 samples, which is 44000 / 44100 = 0.998 ms at the lowest rate.
    EXPECT_NEAR(engine->mSequencer.mMsPerBlock, 44000.0f / p.rate, 1e-5f);
    // The pan coefficient acts per sample with a time constant of 10 ms, about 0.0023 at 44100 Hz.
    // The cutoff coefficient acts per block of 44 samples with 50 ms, about 0.02.
    EXPECT_FLOAT_EQ(engine->mPanCoef, static_cast<float>(1.0 - std::exp(-1.0 / (p.rate / 1000.0 * 10.0))));
    EXPECT_FLOAT_EQ(engine->mCutoffCoef, 1.0f - std::exp(-44.0f / (p.rate * 0.05f)));

    for (int v = 0; v < kMaxVoices; ++v)
        EXPECT_EQ(engine->mVoiceState[static_cast<std::size_t>(v)], VoiceFinished);
    EXPECT_EQ(engine->mEnvelopes[0].mState[0], Envelope::StageIdle) << "the held note is silenced";
    EXPECT_EQ(engine->mEnvelopes[4].mState[1], Envelope::StageIdle) << "an unpatched envelope rests";
    EXPECT_EQ(engine->mEnvelopes[4].mActivity.mClearPending, 0);
    EXPECT_EQ(engine->mLfos[0].mVoiceState[0], VoiceFinished);
    EXPECT_EQ(engine->mFilters[0].mVoices[0].mVoiceState, VoiceFinished);
}

INSTANTIATE_TEST_SUITE_P(Rates, EnginePrepareTest,
                         ::testing::Values(PrepareRate{44100.0f, 19845.0f}, PrepareRate{48000.0f, 21600.0f},
                                           PrepareRate{88200.0f, 39690.0f}, PrepareRate{96000.0f, 43200.0f}),
                         [](const ::testing::TestParamInfo<PrepareRate>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, and to_string on the float itself would add a decimal point.
                             return std::to_string(static_cast<int>(info.param.rate));
                         });

TEST(EnginePrepare, CommandsAndNotesDoNotAllocate)
{
    auto engine = std::make_unique<SynthEngine>();
    ASSERT_EQ(engine->Setup(2), 0);
    EngineCommandRecord record;
    std::size_t allocations = 0;
    {
        TestSupport::AllocationCounter counter;
        // Each id from 0 to 140 is followed by a note-on and the loop sends no note-off, so notes
        // keep arriving beyond the voice count of 8. The voice mode cycles through 0, 1 and 2.
        for (std::uint64_t id = 0; id <= 140; ++id)
        {
            record.mMode = kNoteOnEvent;
            record.mNote = 40 + static_cast<std::int64_t>(id % 50);
            record.mVelocity = 90;
            record.mVoiceMode = static_cast<std::int64_t>(id % 3);
            record.mVoiceCount = 8;
            record.mSampleRate = id % 2 ? 96000.0f : 44100.0f;
            engine->Dispatch(record, id);
            engine->Dispatch(record, static_cast<std::uint64_t>(EngineCommand::NoteEvent));
        }
        engine->AllNotesOffAndFlush();
        engine->ResetVoiceBuffers();
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
}

TEST(EnginePrepare, AZeroRateIsPreparedAsTheSetUpRate)
{
    auto engine = std::make_unique<SynthEngine>();
    ASSERT_EQ(engine->Setup(2), 0);
    // Zero is replaced by 44100, so the cutoff limit is again 0.45 * 44100 = 19845.
    engine->Prepare(0.0f); // never divides by zero
    EXPECT_FLOAT_EQ(engine->mSampleRate, 44100.0f);
    EXPECT_FLOAT_EQ(engine->mFilters[0].mMaxCutoff, 19845.0f);
}
