/*
 * Checks whole Render calls from control values to audio: keyboard followers, glide, filter
 * cutoff, envelopes, amplifiers, controller signals and the audio input. Tests set state through
 * commands, cables or the engine's fields, render blocks of 44 samples and compare the fields and
 * outputs that result. Much of the state carries over from block to block, so the order of the
 * Render calls within a test matters. Voices that are not playing are skipped by the control
 * update unless mUpdateIdleVoices is set, which lets tests check control values without sounding a
 * note.
 */
#include "SynthEngine.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

using namespace Norvane::Processor;

namespace {

constexpr int kRenderBlock = 44;
// Inputs and sources are numbered separately: 136 is the trigger input of envelope 1 and also the
// source number of the left audio input.
constexpr std::int64_t kVca1Audio = 132;
constexpr std::int64_t kVca2Audio = 133;
constexpr std::int64_t kEnvelope1Trigger = 136;
constexpr std::int64_t kEnvelope2Trigger = 137;
constexpr float kKeyboardGateSource = 77.0f;
constexpr float kAudioInLeftSource = 136.0f;

using Block = std::array<float, kRenderBlock>;

float Peak(const Block& b)
{
    float peak = 0.0f;
    for (float x : b)
        peak = std::max(peak, std::fabs(x));
    return peak;
}

class EngineRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = std::make_unique<SynthEngine>();
        ASSERT_EQ(engine->Setup(2), 0);
        record.mSampleRate = 44100.0f;
        Send(EngineCommand::SampleRate);
    }

    void Send(EngineCommand command) { engine->Dispatch(record, static_cast<std::uint64_t>(command)); }

    // Velocity 0 sends a note-off, so Note(60, 0) releases what Note(60, 100) started.
    void Note(std::int64_t note, std::int64_t velocity)
    {
        record.mMode = velocity != 0 ? kNoteOnEvent : kNoteOffEvent;
        record.mNote = note;
        record.mVelocity = velocity;
        Send(EngineCommand::NoteEvent);
    }

    // The audio input through an amplifier whose envelope the keyboard gate triggers, at 0 dB.
    void PatchAmplifier(int amplifier)
    {
        // The audio cable also claims the envelope paired with the amplifier. The second cable
        // gives that envelope its trigger, without which no note would open the amplifier.
        engine->ApplyPatchCable(amplifier == 0 ? kVca1Audio : kVca2Audio, kAudioInLeftSource);
        engine->ApplyPatchCable(amplifier == 0 ? kEnvelope1Trigger : kEnvelope2Trigger, kKeyboardGateSource);
        record.mLevelDb = 0.0f;
        record.mFlag = 0;
        Send(amplifier == 0 ? EngineCommand::Vca1Level : EngineCommand::Vca2Level);
        engine->mVcas[static_cast<std::size_t>(amplifier)].mVolume = 1.0f; // skip the volume fade-in
    }

    // A 1 kHz sine as the audio input, continuous over blocks.
    const float* Input()
    {
        // The phase comes from a running sample count, so no step appears at a block border. One
        // period is 44.1 samples, almost a block, so the peak of each block is close to 0.5 and
        // peaks of different blocks can be compared.
        for (int j = 0; j < kRenderBlock; ++j, ++inputSample)
            input[static_cast<std::size_t>(j)] =
                0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 1000.0 * inputSample / 44100.0));
        return input.data();
    }

    void Render(const float* in = nullptr)
    {
        // Clears the outputs first, so any sound found afterwards was written by this block.
        left.fill(0.0f);
        right.fill(0.0f);
        engine->Render(in, nullptr, left.data(), right.data());
    }

    std::unique_ptr<SynthEngine> engine;
    EngineCommandRecord record;
    Block input{};
    std::int64_t inputSample = 0;
    Block left{};
    Block right{};
};

} // namespace

TEST_F(EngineRenderTest, AnEngineThatWasNeverSetUpLeavesTheOutputsAlone)
{
    // This engine gets no Setup call, unlike the fixture's. The non-zero fill values would reveal
    // any write, even one of silence.
    SynthEngine idle;
    left.fill(0.25f);
    right.fill(-0.5f);
    idle.Render(nullptr, nullptr, left.data(), right.data());
    EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](float x) { return x == 0.25f; }));
    EXPECT_TRUE(std::all_of(right.begin(), right.end(), [](float x) { return x == -0.5f; }));
}

TEST_F(EngineRenderTest, DefaultsAreSilentEvenWithNotesAndInput)
{
    Note(60, 100);
    for (int b = 0; b < 20; ++b)
    {
        // The outputs start at 1.0 and the Render helper is bypassed, as it would clear them; the
        // zeros must be written by the engine.
        left.fill(1.0f);
        right.fill(1.0f);
        engine->Render(Input(), nullptr, left.data(), right.data());
        ASSERT_EQ(Peak(left), 0.0f) << "block " << b;
        ASSERT_EQ(Peak(right), 0.0f) << "block " << b;
    }
}

TEST_F(EngineRenderTest, ANoteOpensTheAmplifierInItsFirstBlockAndItsReleaseFadesAndFreesTheVoice)
{
    PatchAmplifier(0);
    Render(Input());
    EXPECT_EQ(Peak(left), 0.0f) << "no note yet";

    Note(60, 100);
    // The first note on a fresh engine takes voice 0.
    const int voice = 0;
    Render(Input());
    // The envelope runs before the amplifier in the same block, so the note is heard at once.
    EXPECT_GT(Peak(left), 0.0f);
    EXPECT_EQ(engine->mVoiceState[voice], VoiceSounding);
    // 20 blocks are 880 samples, about 20 ms, which lets the level rise before it is measured.
    for (int b = 0; b < 20; ++b)
        Render(Input());
    const float sustained = Peak(left);
    EXPECT_GT(sustained, 0.1f);
    EXPECT_FLOAT_EQ(Peak(right), sustained) << "chain 1 pans to both sides at gain 1";

    Note(60, 0);
    int blocks = 0;
    // The voice outlives the note-off while its envelope releases. The limit of 2000 blocks, about
    // 2 s, turns a voice that never finishes into a failure instead of an endless loop.
    while (engine->mVoiceState[voice] == VoiceSounding && blocks < 2000)
    {
        Render(Input());
        ++blocks;
    }
    EXPECT_EQ(engine->mVoiceState[voice], VoiceFinished);
    EXPECT_LT(blocks, 2000);
    EXPECT_EQ(engine->mEnvelopes[0].mState[voice], Envelope::StageIdle) << "message 53 stops the voice";
    // The loop's last block may still hold the end of the fade, so silence is checked in the next
    // one.
    Render(Input());
    EXPECT_EQ(Peak(left), 0.0f) << "a finished voice is not summed";
}

TEST_F(EngineRenderTest, AudioInputIsCopiedOnlyWhenCabledAndGivenAndMarksActivity)
{
    SingleSignal& in = engine->mSingles[SingleAudioInLeft];
    std::vector<float> ramp(kRenderBlock);
    // The ramp rises from 0.01 to 0.44, so its last sample differs from the others and identifies
    // the end of a block.
    for (int j = 0; j < kRenderBlock; ++j)
        ramp[static_cast<std::size_t>(j)] = 0.01f * static_cast<float>(j + 1);

    engine->Render(ramp.data(), nullptr, left.data(), right.data());
    EXPECT_EQ(in.mPort.mSamples[0], 0.0f) << "no cable reads it";
    EXPECT_EQ(engine->mInputActivity[0], 0);

    // Plugging the cable claims the signal, and from then on Render copies the input into its port
    // and sets the activity flag.
    engine->ApplyPatchCable(kVca1Audio, kAudioInLeftSource);
    engine->Render(ramp.data(), nullptr, left.data(), right.data());
    EXPECT_EQ(in.mPort.mSamples[kRenderBlock - 1], ramp.back());
    EXPECT_EQ(engine->mInputActivity[0], 1);
    EXPECT_EQ(engine->mInputActivity[1], 0);

    // Reset by hand, because the next call must show that a null input does not set the flag
    // again.
    engine->mInputActivity[0] = 0;
    engine->Render(nullptr, nullptr, left.data(), right.data());
    EXPECT_EQ(in.mPort.mSamples[kRenderBlock - 1], ramp.back()) << "a missing input keeps the last block";
    EXPECT_EQ(engine->mInputActivity[0], 0);

    engine->Render(ramp.data(), nullptr, left.data(), right.data());
    // The history in front of the block holds the end of the previous block.
    EXPECT_EQ(in.mPort.mSamples[-1], ramp.back());
}

TEST_F(EngineRenderTest, ControllerSignalsSmoothWhileClaimedAndRestAtZeroOtherwise)
{
    // Without a claim the target is ignored and the value rests at 0, so the smoothing below
    // starts from zero.
    engine->mModWheelTarget = 1.0f;
    engine->Render(nullptr, nullptr, left.data(), right.data());
    EXPECT_EQ(engine->mModWheel, 0.0f);

    engine->mSingles[SingleModWheel].mClaimCount = 1;
    engine->mSingles[SinglePad2Y].mClaimCount = 1;
    engine->mPadTargets[3] = 0.5f;
    engine->Render(nullptr, nullptr, left.data(), right.data());
    const float coefficient = engine->mControllerCoef;
    // One block covers mControllerCoef of the distance: 1.0 * c for the wheel and 0.5 * c for the
    // pad. The step is taken once per block, so the wheel's buffer holds a single value.
    EXPECT_FLOAT_EQ(engine->mModWheel, coefficient);
    EXPECT_FLOAT_EQ(engine->mPads[3], 0.5f * coefficient);
    const float* wheel = engine->mSingles[SingleModWheel].mPort.mSamples;
    EXPECT_TRUE(std::all_of(wheel, wheel + kRenderBlock, [&](float x) { return x == engine->mModWheel; }));
    EXPECT_EQ(engine->mPads[0], 0.0f);
}

// Position 508 is neutral, and a note d semitones above the pivot moves it by slope * d: note 72
// with pivot 60 and slope 1 gives 520. The control is slope * d / pivot, held between -1 and 1: 12
// / 60 = 0.2, while slope 6 gives 1.2 and ends at 1. A note below the threshold, such as 48, stays
// neutral.
struct FollowCase
{
    float slope;
    std::int64_t note;
    float position;
    float control;
};

class KeyboardFollowTest : public EngineRenderTest, public ::testing::WithParamInterface<FollowCase>
{
};

TEST_P(KeyboardFollowTest, FollowerPositionAndControlFromThresholdPivotAndSlope)
{
    const FollowCase& c = GetParam();
    KeyboardFollower& follower = engine->mKeyboardFollowers[0];
    follower.mThreshold = 60;
    follower.mPivot = 60;
    follower.mSlope = c.slope;
    follower.mSourceMode = 0;
    // Lets voice 2 get its control update although it is not playing; its note is written straight
    // into mVoiceNote.
    engine->mUpdateIdleVoices = 1;
    engine->mFamilies[FamilyKeyboardFollow1].mClaimCount = 1;
    engine->mVoiceNote[2] = c.note;
    Render();

    EXPECT_FLOAT_EQ(engine->mFollowPosition[0][2], c.position);
    EXPECT_FLOAT_EQ(engine->mFollowControl[0][2], c.control);
    const float* buffer = engine->mFamilies[FamilyKeyboardFollow1].mSamples[2].get();
    // The raw buffer starts with 9 samples of history before the 44 of the block, 53 in all.
    EXPECT_TRUE(std::all_of(buffer, buffer + 53, [&](float x) { return x == c.control; }))
        << "history and block carry the control value";
    // Follower numbers start at 1 here, so 1 reads index 0. Twelve steps double the value:
    // position 520 turns 100 into 200.
    EXPECT_FLOAT_EQ(engine->KeyFollowRatio(1, 2, 100.0f),
                    100.0f * static_cast<float>(std::exp2((c.position - 508.0) / 12.0)));
}

INSTANTIATE_TEST_SUITE_P(Notes, KeyboardFollowTest,
                         ::testing::Values(FollowCase{1.0f, 48, 508.0f, 0.0f}, FollowCase{1.0f, 72, 520.0f, 0.2f},
                                           FollowCase{6.0f, 72, 580.0f, 1.0f}, FollowCase{0.0f, 100, 508.0f, 0.0f},
                                           FollowCase{-6.0f, 72, 436.0f, -1.0f}));

TEST_F(EngineRenderTest, FollowerRatioInterpolatesUnlessSwitchedOffAndOtherChoicesGiveOne)
{
    engine->mFollowPosition[1][0] = 514.5f; // half-way between 2^(6/12) and 2^(7/12)
    const float a = static_cast<float>(std::exp2(6.0 / 12.0));
    const float b = static_cast<float>(std::exp2(7.0 / 12.0));
    // Interpolation is linear between the entries 1.4142 and 1.4983, giving 1.4563, slightly above
    // the exact 2^(6.5 / 12) of 1.4557. Switched off, the lower entry is used as it is.
    EXPECT_FLOAT_EQ(engine->KeyFollowRatio(2, 0, 1.0f), a + (b - a) * 0.5f);
    engine->mKeyboardFollowers[1].mInterpolationOff = 1;
    EXPECT_FLOAT_EQ(engine->KeyFollowRatio(2, 0, 1.0f), a);
    // Choices 0 and 5 select no follower, so the value passes through unchanged.
    EXPECT_EQ(engine->KeyFollowRatio(0, 0, 3.0f), 3.0f);
    EXPECT_EQ(engine->KeyFollowRatio(5, 0, 3.0f), 3.0f);
}

TEST_F(EngineRenderTest, FollowerPositionsOutsideTheTableAreHeldAtItsEnds)
{
    // Positions 0 to 1016 stand for -508 to 508 semitones. NaN must be sent to one end as well,
    // because it fails ordered comparisons and could otherwise slip past a range check into a
    // table index.
    const float top = static_cast<float>(std::exp2(508.0 / 12.0));
    const float bottom = static_cast<float>(std::exp2(-508.0 / 12.0));
    const std::array<std::pair<float, float>, 5> cases = {{{5000.0f, top},
                                                           {1016.0f, top},
                                                           {-3.0f, bottom},
                                                           {std::nanf(""), bottom},
                                                           {INFINITY, top}}};
    for (const auto& [position, ratio] : cases)
    {
        engine->mFollowPosition[0][0] = position;
        EXPECT_FLOAT_EQ(engine->KeyFollowRatio(1, 0, 1.0f), ratio) << position;
    }

    // A slope that throws the note far outside the table still renders a finite ratio, and a pivot
    // at note 0 gives no NaN control.
    KeyboardFollower& follower = engine->mKeyboardFollowers[0];
    follower.mThreshold = 0;
    follower.mPivot = 0;
    // Slope 100 on note 127 gives 508 + 100 * 127 = 13208, far past 1016. With pivot 0 there is
    // nothing to divide by, and the control is expected at its limit of 1.
    follower.mSlope = 100.0f;
    engine->mUpdateIdleVoices = 1;
    engine->mVoiceNote[0] = 127;
    Render();
    EXPECT_TRUE(std::isfinite(engine->KeyFollowRatio(1, 0, 1.0f)));
    EXPECT_EQ(engine->mFollowControl[0][0], 1.0f);
    engine->mVoiceNote[0] = 1;
    follower.mThreshold = -5;
    follower.mPivot = 1;
    engine->mVoiceNote[0] = 1; // d = 0 with pivot 1: control 0
    Render();
    EXPECT_EQ(engine->mFollowControl[0][0], 0.0f);
}

TEST_F(EngineRenderTest, AFollowerOnNoteNumbersKeepsItsValuesForAVoiceWithoutANote)
{
    KeyboardFollower& follower = engine->mKeyboardFollowers[0];
    // In mode 0 the follower reads note numbers, and note 0 means that the voice has none.
    // Calculating from note 0 would replace the 530 and 0.7 set below, so their survival shows
    // that the voice was skipped.
    follower.mSourceMode = 0;
    follower.mSlope = 1.0f;
    follower.mThreshold = 0;
    follower.mPivot = 60;
    engine->mUpdateIdleVoices = 1;
    engine->mFollowPosition[0][1] = 530.0f;
    engine->mFollowControl[0][1] = 0.7f;
    engine->mVoiceNote[1] = 0;
    Render();
    EXPECT_EQ(engine->mFollowPosition[0][1], 530.0f);
    EXPECT_EQ(engine->mFollowControl[0][1], 0.7f);
}

TEST_F(EngineRenderTest, GlideMovesByItsRateAndEndsOnTheNote)
{
    engine->mUpdateIdleVoices = 1;
    engine->mGlideOn = 1;
    engine->mGlideRate = 0.5f;
    engine->mVoiceNote[0] = 60;
    // The jump flag puts the pitch on note 60 without a glide, which gives the steps below a known
    // start.
    engine->mPitchJump[0] = 1;
    Render();
    EXPECT_EQ(engine->mGlidedPitch[0], 60.0f) << "a jump request is consumed by the first gliding block";
    EXPECT_EQ(engine->mPitchJump[0], 0);

    engine->mVoiceNote[0] = 64;
    // Half a semitone per block takes 8 blocks from 60 to 64. The extra block after the loop shows
    // that the pitch then stays there.
    for (int b = 1; b <= 8; ++b)
    {
        Render();
        EXPECT_FLOAT_EQ(engine->mGlidedPitch[0], 60.0f + 0.5f * static_cast<float>(b));
    }
    Render();
    EXPECT_EQ(engine->mGlidedPitch[0], 64.0f);

    engine->mVoiceNote[0] = 63;
    // A full step of 3 from 64 would land on 61, past the note, so the step is cut short at 63.
    engine->mGlideRate = 3.0f;
    Render();
    EXPECT_EQ(engine->mGlidedPitch[0], 63.0f) << "stops at the note instead of passing it";

    engine->mGlideRate = 1.0f;
    engine->mVoiceNote[0] = 40;
    Render();
    EXPECT_EQ(engine->mGlidedPitch[0], 40.0f) << "rate 1.0 means no glide";
}

TEST_F(EngineRenderTest, PolyphonicIdleVoicesGetNoControlUpdate)
{
    // With the flag at 0 the idle voice keeps its pitch of 64; with 1, and no glide switched on,
    // it takes note 72 in one block.
    engine->mUpdateIdleVoices = 0;
    engine->mVoiceNote[3] = 72;
    engine->mGlidedPitch[3] = 64.0f;
    Render();
    EXPECT_EQ(engine->mGlidedPitch[3], 64.0f);
    engine->mUpdateIdleVoices = 1;
    Render();
    EXPECT_EQ(engine->mGlidedPitch[3], 72.0f);
}

TEST_F(EngineRenderTest, FilterCutoffGlidesTowardsItsTargetButJumpsAfterAVoiceReset)
{
    Filter& filter = engine->mFilters[0];
    filter.mActivity.mActive = 1;
    engine->mUpdateIdleVoices = 1;
    FilterControl& control = engine->mFilterControls[0];
    control.mCutoffTarget = 1000.0f;
    control.mSmoothedCutoff = 10000.0f;
    control.mBendFactor = 1.5f;
    engine->mMasterTune = 2.0f;
    control.mType = FilterBandPass;
    Render();
    // Bend and master tune multiply the smoothed cutoff by 1.5 * 2 = 3, so the target alone would
    // give 3000. The result is higher because one block covers only part of the way down from
    // 10000.
    EXPECT_GT(filter.mVoices[0].mCutoffSetting, 3.0f * 1000.0f);
    EXPECT_EQ(filter.mVoices[0].mType, FilterBandPass);
    EXPECT_EQ(filter.mVoices[0].mVoiceState, VoiceFinished);

    control.mSmoothedCutoff = 10000.0f;
    // The reset sets mRestart, which makes the next block take the cutoff target at once, so the
    // 10000 put back above must have no effect.
    engine->ResetVoiceBuffers();
    Render();
    EXPECT_FLOAT_EQ(filter.mVoices[0].mCutoffSetting, 1000.0f * 1.5f * 2.0f);
    EXPECT_EQ(engine->mRestart, 0) << "the marker lasts one block";

    // A sequencer row multiplies the cutoff of a filter linked to it.
    control.mSequencerLink = 2;
    // Links count from 1, so link 2 reads row index 1. The ratio 0.5 halves the setting from 3000
    // to 1500.
    engine->mSequencer.mSemitoneRatio[1] = 0.5f;
    Render();
    EXPECT_FLOAT_EQ(filter.mVoices[0].mCutoffSetting, 1000.0f * 1.5f * 2.0f * 0.5f);
}

TEST_F(EngineRenderTest, ADisconnectedAmplifierEnvelopeClearsItsVoicesOnce)
{
    Envelope& envelope = engine->mEnvelopes[0];
    envelope.mActivity.mActive = 0;
    // An inactive envelope writes no new output, so without the pending clear its last samples
    // would stay in the buffer.
    envelope.mActivity.mClearPending = 1;
    envelope.mState[1] = Envelope::StageDecay;
    envelope.mOut[1].mSamples[5] = 0.5f;
    Render();
    EXPECT_EQ(envelope.mState[1], Envelope::StageIdle);
    EXPECT_EQ(envelope.mOut[1].mSamples[5], 0.0f);
    EXPECT_EQ(envelope.mActivity.mClearPending, 0);

    envelope.mOut[1].mSamples[5] = 0.5f;
    Render();
    EXPECT_EQ(envelope.mOut[1].mSamples[5], 0.5f) << "not cleared every block";
}

TEST_F(EngineRenderTest, AmplifierVoiceStatesFollowTheEnvelopesAndReachTheModules)
{
    PatchAmplifier(0);
    // Set active by hand, since no cable in this test does it. The voice state has to travel from
    // the amplifier envelope to these modules within the one block rendered below.
    engine->mLfos[0].mActive = 1;
    engine->mFollowers[2].mActive = 1;
    Note(64, 90);
    Render(Input());
    EXPECT_EQ(engine->mVcas[0].mVoiceState[0], VoiceSounding);
    EXPECT_EQ(engine->mLfos[0].mVoiceState[0], VoiceSounding);
    EXPECT_EQ(engine->mFollowers[2].mVoiceState[0], VoiceSounding);
    EXPECT_EQ(engine->mMixer.mVoiceState[0][0], VoiceSounding);
    EXPECT_NE(engine->mVcas[1].mVoiceState[0], VoiceSounding) << "VCA 2 is not connected";
}

TEST_F(EngineRenderTest, RenderingAllocatesNothing)
{
    PatchAmplifier(0);
    PatchAmplifier(1);
    engine->mChains[1].mPanTarget = {0.5f, 0.5f};
    // The filter bank, both sends, the tone, further modules and the signal claims are switched
    // on, so the count covers paths that a simple patch would leave out. This preparation stays
    // outside the counted scope.
    for (auto& chain : engine->mChains)
    {
        chain.mFilterBankOn = 1;
        chain.mEffectSend = 1;
        chain.mDelaySend = 1;
    }
    engine->mTuningReference = 1;
    engine->mFilters[1].mActivity.mActive = 1;
    engine->mLfos[1].mActive = 1;
    for (auto& family : engine->mFamilies)
        family.mClaimCount = 1;
    for (auto& single : engine->mSingles)
        single.mClaimCount = 1;
    Note(60, 100);
    Note(67, 100);

    std::size_t allocations = 0;
    {
        TestSupport::AllocationCounter counter;
        for (int b = 0; b < 50; ++b)
        {
            // Changes the effect choice in each block, so that switching is counted as well.
            engine->mEffectIsChorus = b % 2;
            Render(Input());
        }
        // Releases one note while the other is held, so a releasing and a sustained voice are
        // rendered together.
        Note(60, 0);
        for (int b = 0; b < 50; ++b)
            Render(Input());
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
}
