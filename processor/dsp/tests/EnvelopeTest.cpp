/*
 * Runs Envelope against hand-set gates and checks its stages, levels, coefficients and voice
 * bookkeeping after each block or run of blocks. EnvelopeRig drives a single envelope: a test
 * configures it, sets a gate, runs blocks and inspects the collected samples and the envelope's
 * state. ToldAndUntold drives two envelopes from the same gates to compare full gate reading with
 * reading only the gates reported as written. A gate change is seen only when the next block is
 * processed, so tests must run a block between two gate settings that should both count.
 */
#include "AllocationCounter.h"
#include "ControlTestPorts.h"
#include "Envelope.h"
#include "ModuleMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <utility>
#include <vector>

using namespace Norvane::Processor;
using Norvane::Processor::Testing::GateSource;
namespace EnvelopeMsg = Norvane::Processor::ModuleMessages::Envelope;

namespace {

// The envelope keeps pointers to the ports in mGate, so a rig must stay where it was built. Init
// comes before Setup, and the destructor hands the envelope to Free before the unique_ptr deletes
// it.
struct EnvelopeRig
{
    std::unique_ptr<Envelope> mEnv = std::make_unique<Envelope>();
    EnvelopeSettings mSettings;
    GateSource mGate[kMaxVoices];

    explicit EnvelopeRig(int rate = 44100, std::int64_t voices = 4, std::int64_t kind = Envelope::kKindAmplifier)
    {
        Envelope::Init(*mEnv);
        mSettings.mVoiceCount = voices;
        mSettings.mKind = kind;
        EXPECT_EQ(Envelope::Setup(*mEnv, mSettings, Envelope::kSetupMessage, rate), 0);
        // Every possible voice gets a gate, not just those within the voice count, so tests can
        // change the count later without wiring anything.
        for (int v = 0; v < kMaxVoices; ++v)
            mEnv->mTrigger[v] = &mGate[v].mPort;
        mEnv->mActivity.mActive = 1;
    }

    ~EnvelopeRig() { Envelope::Free(*mEnv); }

    // Arguments left out fall back to no slope, no loop and no retrigger, even if an earlier call
    // had set them. Other fields of mSettings, such as the voice count, keep their values.
    void Configure(float attack, float decay, float sustain, float release, float slopeTime = 0.0f,
                   float slopeLevel = 1.0f, std::int64_t loop = 0, std::int64_t retrigger = 0)
    {
        mSettings.mAttackTime = attack;
        mSettings.mDecayTime = decay;
        mSettings.mSustainLevel = sustain;
        mSettings.mReleaseTime = release;
        mSettings.mSlopeTime = slopeTime;
        mSettings.mSlopeLevel = slopeLevel;
        mSettings.mLoop = loop;
        mSettings.mRetrigger = retrigger;
        Envelope::Update(*mEnv, mSettings, EnvelopeMsg::Settings);
    }

    // Runs blocks and appends voice's output samples.
    void Run(int blocks, std::vector<float>& out, int voice = 0)
    {
        for (int b = 0; b < blocks; ++b)
        {
            Envelope::Process(*mEnv);
            const float* s = mEnv->mOut[voice].mSamples;
            out.insert(out.end(), s, s + kModuleBlockLength);
        }
    }
};

// Index of the first sample after `from` for which pred holds, or -1.
template <typename Pred>
long FirstIndex(const std::vector<float>& v, std::size_t from, Pred pred)
{
    // The sample at `from` is itself tested, so the result can equal `from`.
    for (std::size_t i = from; i < v.size(); ++i)
        if (pred(v[i]))
            return static_cast<long>(i);
    return -1;
}

// Samples a one-pole approach with time constant ms takes to cover the fraction `ratio` of its way.
double SamplesFor(double ms, int rate, double remaining)
{
    // A one-pole approach leaves exp(-n / (ms * rate / 1000)) of the distance after n samples;
    // this solves for n. `remaining` is the fraction still to go, not the part covered: 10 ms at
    // 44100 Hz with 0.001 remaining gives 6.908 * 441, about 3046 samples.
    return -std::log(remaining) * ms * rate / 1000.0;
}

} // namespace

TEST(EnvelopeTest, StageTimesFollowTheTimeConstantsAtEveryRate)
{
    for (int rate : {44100, 48000, 88200, 96000})
    {
        SCOPED_TRACE(rate);
        EnvelopeRig rig(rate);
        const float attack = 10.0f, decay = 50.0f, sustain = 0.5f, release = 100.0f;
        rig.Configure(attack, decay, sustain, release);
        rig.mGate[0].Set(1);
        std::vector<float> out;
        rig.Run(rate / 44, out); // about one second
        ASSERT_EQ(rig.mEnv->mState[0], Envelope::StageSustain);

        // The attack heads for 1.0, so passing 0.999 means 0.001 of the way remains. Indices count
        // from zero, hence the + 1 below.
        const long peak = FirstIndex(out, 0, [](float y) { return y > 0.999f; });
        EXPECT_NEAR(peak + 1, SamplesFor(attack, rate, 0.001), 2.0);
        // The search must start at the peak, because the early attack samples also lie below the
        // sustain level.
        const long decayEnd = FirstIndex(out, peak, [&](float y) { return y < sustain + 0.001f; });
        // decay starts from just above 0.999: the remaining distance shrinks from ~0.5 to 0.001
        // the decay runs in single precision: allow its rounding over tens of thousands of steps
        const double decaySamples = SamplesFor(decay, rate, 0.001 / 0.499);
        // At 44100 Hz the decay is expected to take ln(499) * 2205, about 13699 samples, which
        // allows an error of about 29.
        EXPECT_NEAR(decayEnd - peak, decaySamples, 2.0 + 0.002 * decaySamples);
        EXPECT_NEAR(out.back(), sustain, 1e-4);

        rig.mGate[0].Set(0);
        const std::size_t releaseStart = out.size();
        rig.Run(2 * rate / 44, out);
        EXPECT_EQ(rig.mEnv->mState[0], Envelope::StageFinished);
        // The release falls from 0.5 toward zero, so 0.0001 / 0.5 of the distance remains at this
        // level. At 44100 Hz that takes about 37600 samples, well within the two seconds just run.
        const long end = FirstIndex(out, releaseStart, [](float y) { return y < 0.0001f; });
        const double releaseSamples = SamplesFor(release, rate, 0.0001 / sustain);
        EXPECT_NEAR(end - static_cast<long>(releaseStart) + 1, releaseSamples, 2.0 + 0.002 * releaseSamples);
    }
}

TEST(EnvelopeTest, AttackPeakDependsOnTheLevelAtGateOn)
{
    EnvelopeRig rig;
    rig.Configure(1.0f, 200.0f, 0.0f, 10.0f);
    rig.mGate[0].Set(1);
    std::vector<float> out;
    rig.Run(10, out);
    EXPECT_FLOAT_EQ(rig.mEnv->mMultiplier[0], 1.0f);
    EXPECT_GT(*std::max_element(out.begin(), out.end()), 0.999f);
    EXPECT_LT(*std::max_element(out.begin(), out.end()), 1.0f);

    // let the decay pass 0.5, then gate again without retrigger
    while (rig.mEnv->mLastOutput[0] > 0.5f)
        rig.Run(1, out);
    // The gate must be low for one block to give a new rising edge. With a 10 ms release, those 44
    // samples lower the level by only about a tenth, so the next attack starts from about 0.45.
    rig.mGate[0].Set(0);
    rig.Run(1, out);
    rig.mGate[0].Set(1);
    out.clear();
    rig.Run(10, out);
    // Starting from that level, the attack aims at 1.05, where a start from silence aimed at 1.0.
    // The output comes close to its target but stays below it in both cases.
    EXPECT_FLOAT_EQ(rig.mEnv->mMultiplier[0], 1.05f);
    const float peak = *std::max_element(out.begin(), out.end());
    EXPECT_GT(peak, 1.049f);
    EXPECT_LT(peak, 1.05f);
}

TEST(EnvelopeTest, RetriggerFallsToZeroWithinOneBlockBeforeTheAttack)
{
    for (int rate : {44100, 96000})
    {
        EnvelopeRig rig(rate);
        rig.Configure(5.0f, 100.0f, 0.8f, 100.0f, 0.0f, 1.0f, 0, 1);
        rig.mGate[0].Set(1);
        std::vector<float> out;
        rig.Run(20, out);
        rig.mGate[0].Set(0);
        rig.Run(1, out);
        const float before = rig.mEnv->mLastOutput[0];
        rig.mGate[0].Set(1);
        out.clear();
        rig.Run(1, out);
        // The fall to zero already belongs to the attack stage, so the state reads StageAttack
        // while the output is still sinking.
        EXPECT_EQ(rig.mEnv->mState[0], Envelope::StageAttack);
        // The restart has a time constant of a fifth of a millisecond. At 44100 Hz, c is about
        // 0.107 and 43 steps leave under 0.8 % of the starting level; at 96000 Hz, c is about
        // 0.051 and about 11 % is left. The last sample must lie below that bound.
        const double c = 1.0 - std::exp(-5.0 / (rate / 1000.0));
        EXPECT_NEAR(out[0], before * (1.0 - c), 1e-5);
        EXPECT_LT(out.back(), before * std::pow(1.0 - c, 43.0) + 1e-6);
        out.clear();
        rig.Run(1, out);
        EXPECT_GT(out.back(), out.front()); // rising again
    }
}

TEST(EnvelopeTest, SlopeStageOnlyBelowFullSlopeLevel)
{
    EnvelopeRig rig;
    rig.Configure(1.0f, 20.0f, 0.2f, 50.0f, 5.0f, 0.6f);
    rig.mGate[0].Set(1);
    std::vector<float> states;
    std::vector<float> out;
    bool sawSlope = false;
    for (int b = 0; b < 200; ++b)
    {
        rig.Run(1, out);
        // The slope is only a passage toward the sustain level, so the state is looked at after
        // each block; a single check at the end would miss it.
        sawSlope |= rig.mEnv->mState[0] == Envelope::StageSlope;
    }
    EXPECT_TRUE(sawSlope);
    EXPECT_NEAR(out.back(), 0.2f, 1e-3);

    EnvelopeRig flat;
    // Same settings as above except for a slope level of 1.0, which makes the envelope skip the
    // slope stage altogether.
    flat.Configure(1.0f, 20.0f, 0.2f, 50.0f, 5.0f, 1.0f);
    flat.mGate[0].Set(1);
    for (int b = 0; b < 200; ++b)
    {
        flat.Run(1, out);
        EXPECT_NE(flat.mEnv->mState[0], Envelope::StageSlope);
    }
}

TEST(EnvelopeTest, SustainAboveSlopeLevelRisesAndGlides)
{
    EnvelopeRig rig;
    // The sustain level of 0.8 lies above the slope level of 0.3, so the envelope has to climb
    // after the slope instead of falling further.
    rig.Configure(1.0f, 20.0f, 0.8f, 50.0f, 2.0f, 0.3f);
    rig.mGate[0].Set(1);
    std::vector<float> out;
    // The limit of 400 blocks turns a stage that is never reached into a failed assertion instead
    // of an endless loop.
    for (int b = 0; b < 400 && rig.mEnv->mState[0] != Envelope::StageSustain; ++b)
        rig.Run(1, out);
    ASSERT_EQ(rig.mEnv->mState[0], Envelope::StageSustain);
    // The level is checked only after 200 further blocks, so the output need not be at 0.8 the
    // moment the sustain stage begins.
    rig.Run(200, out);
    EXPECT_NEAR(out.back(), 0.8f, 1e-3);
}

TEST(EnvelopeTest, LoopCyclesWhileGateHeldAndFinishesAfterGateOff)
{
    EnvelopeRig rig;
    rig.Configure(1.0f, 5.0f, 0.5f, 10.0f, 0.0f, 1.0f, 1);
    rig.mGate[0].Set(1);
    std::vector<float> out;
    int attacks = 0;
    std::int64_t previous = 0;
    for (int b = 0; b < 2000; ++b)
    {
        rig.Run(1, out);
        const auto s = rig.mEnv->mState[0];
        // Counts entries into the attack, not blocks spent in it: the comparison adds 1 only when
        // the previous block ended in another stage.
        attacks += s == Envelope::StageAttack && previous != Envelope::StageAttack;
        previous = s;
        EXPECT_NE(s, Envelope::StageFinished);
    }
    EXPECT_GT(attacks, 5);
    EXPECT_EQ(rig.mEnv->mReleaseBlocks[0], 0); // looping release is not counted
    // With the gate down the loop must not start over: the voice runs out its release, whose
    // blocks are now counted.
    rig.mGate[0].Set(0);
    rig.Run(200, out);
    EXPECT_EQ(rig.mEnv->mState[0], Envelope::StageFinished);
    EXPECT_GT(rig.mEnv->mReleaseBlocks[0], 0);
}

TEST(EnvelopeTest, InfiniteReleaseHoldsTheSustainLevel)
{
    EnvelopeRig rig;
    rig.Configure(1.0f, 5.0f, 0.4f, 10.0f);
    rig.mSettings.mInfiniteRelease = 1;
    Envelope::Update(*rig.mEnv, rig.mSettings, EnvelopeMsg::InfiniteRelease);
    rig.mGate[0].Set(1);
    std::vector<float> out;
    rig.Run(100, out);
    rig.mGate[0].Set(0);
    // 500 blocks are about 50 time constants of the 10 ms release, so without the infinite release
    // the voice would long have finished.
    rig.Run(500, out);
    EXPECT_EQ(rig.mEnv->mState[0], Envelope::StageRelease);
    EXPECT_NEAR(out.back(), 0.4f, 1e-4);

    // Clearing the flag also affects a voice already in its release. The 100 blocks that follow
    // are about ten time constants, which takes 0.4 down to about 0.00002.
    rig.mSettings.mInfiniteRelease = 0;
    Envelope::Update(*rig.mEnv, rig.mSettings, EnvelopeMsg::InfiniteRelease);
    rig.Run(100, out);
    EXPECT_EQ(rig.mEnv->mState[0], Envelope::StageFinished);
}

TEST(EnvelopeTest, TimesBelowTheirMinimumsAreRaised)
{
    EnvelopeRig rig(48000);
    // Each time is out of range in its own way: zero, negative, NaN and merely too short. NaN
    // makes every `<` and `>` comparison false, so a plain `time < minimum` check would let it
    // through; the release must still end up at 10 ms.
    rig.Configure(0.0f, -5.0f, 0.5f, std::nanf(""), 0.1f);
    EXPECT_FLOAT_EQ(rig.mEnv->mAttackTime, 0.3f);
    EXPECT_FLOAT_EQ(rig.mEnv->mDecayTime, 1.0f);
    EXPECT_FLOAT_EQ(rig.mEnv->mSlopeTime, 1.0f);
    EXPECT_FLOAT_EQ(rig.mEnv->mReleaseTime, 10.0f);
    // 10 ms at 48 samples per millisecond is 480 samples, giving a coefficient of about 0.00208.
    EXPECT_FLOAT_EQ(rig.mEnv->mReleaseCoef, static_cast<float>(1.0 - std::exp(-1.0 / (10.0 * 48.0))));

    // A new rate recalculates the release coefficient over 960 samples, while the restart
    // coefficient still belongs to 48000 Hz.
    Envelope::SetSampleRate(*rig.mEnv, 96000);
    EXPECT_FLOAT_EQ(rig.mEnv->mReleaseCoef, static_cast<float>(1.0 - std::exp(-1.0 / (10.0 * 96.0))));
    EXPECT_FLOAT_EQ(rig.mEnv->mRestartCoef, static_cast<float>(1.0 - std::exp(-5.0 / 48.0))); // kept
}

TEST(EnvelopeTest, VoiceMessagesClampTheirIndex)
{
    EnvelopeRig rig(44100, 4);
    rig.mSettings.mVoiceCount = 100;
    Envelope::Update(*rig.mEnv, rig.mSettings, EnvelopeMsg::VoiceCount);
    EXPECT_EQ(rig.mEnv->mVoiceCount, 32);
    rig.mSettings.mVoiceCount = 3;
    Envelope::Update(*rig.mEnv, rig.mSettings, EnvelopeMsg::VoiceCount);

    rig.mEnv->mState[2] = Envelope::StageSustain;
    rig.mEnv->mVoiceLoop[2] = 1;
    // With three voices, index 40 is clamped to 2, the last voice within the count. That is why
    // voice 2 was put into sustain by hand, with its loop flag set, to show that the stop resets
    // both.
    rig.mSettings.mVoiceIndex = 40;
    Envelope::Update(*rig.mEnv, rig.mSettings, EnvelopeMsg::StopVoice);
    EXPECT_EQ(rig.mEnv->mState[2], Envelope::StageIdle);
    EXPECT_EQ(rig.mEnv->mVoiceLoop[2], 0);

    const auto before = rig.mEnv->mState[0];
    // An unknown message returns 0 and leaves the voice's stage as it was.
    EXPECT_EQ(Envelope::Update(*rig.mEnv, rig.mSettings, 999), 0);
    EXPECT_EQ(rig.mEnv->mState[0], before);
}

TEST(EnvelopeTest, VoicesAboveTheCountStillSoundAndReleaseOnTheirOwnGate)
{
    EnvelopeRig rig(44100, 8);
    rig.Configure(1.0f, 5.0f, 0.5f, 10.0f);
    rig.mGate[6].Set(1);
    rig.mGate[1].Set(1);
    std::vector<float> out;
    rig.Run(60, out, 6);
    // The count drops while voice 6 is still held, which puts it outside the count. Voice 1 is now
    // the last one inside and stays gated, so a release sent to the wrong voice would show there.
    rig.mSettings.mVoiceCount = 2;
    Envelope::Update(*rig.mEnv, rig.mSettings, EnvelopeMsg::VoiceCount);
    rig.mGate[6].Set(0);
    rig.Run(1, out, 6);
    // the fallen gate releases its own voice, not the last voice below the count
    EXPECT_EQ(rig.mEnv->mState[6], Envelope::StageRelease);
    EXPECT_EQ(rig.mEnv->mState[1], Envelope::StageSustain);
    rig.Run(200, out, 6);
    EXPECT_EQ(rig.mEnv->mState[6], Envelope::StageFinished);
}

TEST(EnvelopeTest, AuxiliaryEnvelopeFollowsVoiceZeroOfASharedGate)
{
    EnvelopeRig rig(44100, 4, Envelope::kKindAuxiliary);
    rig.Configure(1.0f, 5.0f, 0.5f, 10.0f);
    GateSource shared;
    shared.mPort.mShared = 1;
    for (int v = 0; v < kMaxVoices; ++v)
        rig.mEnv->mTrigger[v] = &shared.mPort;
    shared.Set(1);
    std::vector<float> out;
    // One block is 44 samples, just under the 1 ms time constant, so the attack cannot have
    // finished when the stages are checked.
    rig.Run(1, out);
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(rig.mEnv->mState[v], Envelope::StageAttack) << v;

    // force-edge retriggers without a rising gate
    rig.Run(200, out);
    // The gate level stays at 1, so there is no rising edge; only the force-edge word can bring
    // the envelope back from sustain to attack.
    shared.Set(1, 1);
    rig.Run(1, out);
    EXPECT_EQ(rig.mEnv->mState[0], Envelope::StageAttack);
}

TEST(EnvelopeTest, TinyLastSampleRestartsFromExactlyZero)
{
    EnvelopeRig rig;
    rig.Configure(10.0f, 5.0f, 0.5f, 10.0f);
    // Puts the voice in mid-attack without a gate, as if an earlier block had ended on the tiny
    // sample written below.
    rig.mEnv->mState[0] = Envelope::StageAttack;
    rig.mEnv->mMultiplier[0] = 1.0f;
    rig.mEnv->mOut[0].mSamples[kModuleBlockLength - 1] = 1e-25f;
    std::vector<float> out;
    rig.Run(1, out);
    // From zero, the first step toward 1 equals the attack coefficient itself.
    EXPECT_FLOAT_EQ(out[0], rig.mEnv->mAttackCoef);
    // The step check above cannot tell 1e-25 from zero, as the difference is lost in rounding.
    // This exact comparison on the last history sample, where the previous block's end is carried
    // over, proves that the value was replaced by zero.
    EXPECT_EQ(rig.mEnv->mOut[0].mSamples[-1], 0.0f);
}

TEST(EnvelopeTest, IdleVoiceClearsItsBufferOnce)
{
    EnvelopeRig rig;
    rig.Configure(1.0f, 5.0f, 0.5f, 10.0f);
    rig.mGate[0].Set(1);
    std::vector<float> out;
    rig.Run(10, out);
    rig.mSettings.mVoiceIndex = 0;
    Envelope::Update(*rig.mEnv, rig.mSettings, EnvelopeMsg::StopVoice);
    rig.mGate[0].Set(1); // previous gate was cleared: still seen as a rising gate next block
    // Without a trigger the voice receives no gate, so the one set above cannot start it and the
    // block is rendered as idle.
    rig.mEnv->mTrigger[0] = nullptr;
    rig.Run(1, out);
    // The history before the block must be cleared too, since negative indices reach back into it
    // and would still find the old note.
    for (int i = -kModuleHistoryLength; i < kModuleBlockLength; ++i)
        EXPECT_EQ(rig.mEnv->mOut[0].mSamples[i], 0.0f);
    EXPECT_EQ(rig.mEnv->mLastOutput[0], 0.0f);
}

TEST(EnvelopeTest, InactiveEnvelopeIsClearedOnce)
{
    EnvelopeRig rig;
    rig.Configure(1.0f, 5.0f, 0.5f, 10.0f);
    rig.mGate[0].Set(1);
    std::vector<float> out;
    rig.Run(10, out);
    // Both flags are set by hand, and ClearInactive is called in place of Process. It resets the
    // voice and the output, then drops the pending flag, so the clearing is not asked for again.
    rig.mEnv->mActivity.mActive = 0;
    rig.mEnv->mActivity.mClearPending = 1;
    Envelope::ClearInactive(*rig.mEnv);
    EXPECT_EQ(rig.mEnv->mActivity.mClearPending, 0);
    EXPECT_EQ(rig.mEnv->mState[0], Envelope::StageIdle);
    EXPECT_EQ(rig.mEnv->mOut[0].mSamples[0], 0.0f);
}

TEST(EnvelopeTest, ProcessAndUpdateDoNotAllocate)
{
    EnvelopeRig rig(44100, 32);
    std::vector<float> out;
    out.reserve(1000 * kModuleBlockLength);
    // The counter starts once the rig and its buffers exist, so it covers Configure, Process and
    // the rate change. Slope, loop and retrigger are all switched on to take the envelope through
    // more of its paths.
    TestSupport::AllocationCounter counter;
    rig.Configure(1.0f, 5.0f, 0.5f, 10.0f, 3.0f, 0.7f, 1, 1);
    for (int v = 0; v < kMaxVoices; ++v)
        rig.mGate[v].Set(1);
    for (int b = 0; b < 300; ++b)
        Envelope::Process(*rig.mEnv);
    Envelope::SetSampleRate(*rig.mEnv, 96000);
    EXPECT_EQ(counter.Count(), 0u);
}

namespace {

// Two envelopes on the same gates: one reads every voice's gate each block, the other is told
// which voices' gates were written, as the engine tells it, and visits only those and the voices
// that do not rest. Their outputs, stages and ages must never part.
struct ToldAndUntold
{
    static constexpr int kVoices = 8;
    std::int64_t mKind;
    bool mSharedGate;
    std::unique_ptr<Envelope> mEnvelopes[2] = {std::make_unique<Envelope>(), std::make_unique<Envelope>()};
    GateSource mGate[kMaxVoices];
    // Collects one bit for each gate written since the last block.
    SoundingVoices::Mask mWrites = 0;
    // The told envelope reads this mask through the pointer given to SetTriggerWrites, so it has
    // to hold the finished set before Process runs and must live as long as that envelope uses it.
    SoundingVoices::Mask mWritesForBlock = 0;
    EnvelopeSettings mSettings;

    ToldAndUntold(std::int64_t kind, bool sharedGate) : mKind(kind), mSharedGate(sharedGate)
    {
        mSettings.mVoiceCount = kVoices;
        mSettings.mKind = kind;
        mSettings.mAttackTime = 2.0f;
        mSettings.mDecayTime = 3.0f;
        mSettings.mSustainLevel = 0.5f;
        mSettings.mReleaseTime = 12.0f;
        // Marks the ports as shared but still gives each voice its own buffer; with a shared gate,
        // the random test therefore writes only to voice 0.
        for (int v = 0; v < kMaxVoices; ++v)
            mGate[v].mPort.mShared = sharedGate ? 1 : 0;
        for (auto& e : mEnvelopes)
        {
            Envelope::Init(*e);
            EXPECT_EQ(Envelope::Setup(*e, mSettings, Envelope::kSetupMessage, 44100), 0);
            Envelope::Update(*e, mSettings, EnvelopeMsg::Settings);
            for (int v = 0; v < kMaxVoices; ++v)
                e->mTrigger[v] = &mGate[v].mPort;
            e->mActivity.mActive = 1;
        }
        Envelope::SetTriggerWrites(Told(), &mWritesForBlock);
    }
    ~ToldAndUntold()
    {
        for (auto& e : mEnvelopes)
            Envelope::Free(*e);
    }
    Envelope& Untold() { return *mEnvelopes[0]; }
    Envelope& Told() { return *mEnvelopes[1]; }

    // Gates must be written through here. Calling Set on mGate directly would change what the
    // untold envelope reads without setting the bit that the told one relies on.
    void WriteGate(int voice, std::int64_t gate, std::int64_t forceEdge)
    {
        mGate[voice].Set(gate, forceEdge);
        mWrites |= SoundingVoices::Bit(voice);
    }
    void Update(std::int64_t message)
    {
        for (auto& e : mEnvelopes)
            Envelope::Update(*e, mSettings, message);
    }
    void Block()
    {
        // Moves the collected writes over and empties the collector in one step, so each write is
        // reported for exactly one block. Clearing the forced edges afterwards sets no bit and is
        // not reported as a write.
        mWritesForBlock = std::exchange(mWrites, 0);
        for (auto& e : mEnvelopes)
            Envelope::Process(*e);
        // The edges last one block, as the engine's gates clear theirs.
        for (auto& gate : mGate)
            gate.mPort.mWords[GateForceEdge] = 0;
    }
};

} // namespace

// Random gates, forced edges, stopped voices and changes of the voice count, on an amplifier
// envelope and on an auxiliary one that follows voice 0 of a shared gate: the envelope told which
// gates were written renders every voice as the one that reads them all, and counts their ages
// alike, while visiting fewer voices.
TEST(EnvelopeTest, AnEnvelopeToldWhichGatesWereWrittenRendersAsOneThatReadsThemAll)
{
    struct Case
    {
        const char* mWhat;
        std::int64_t mKind;
        bool mSharedGate;
    };
    const Case cases[] = {
        {"amplifier envelope, a gate per voice", Envelope::kKindAmplifier, false},
        {"auxiliary envelope, a gate per voice", Envelope::kKindAuxiliary, false},
        {"auxiliary envelope on a shared gate", Envelope::kKindAuxiliary, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        ToldAndUntold rig(c.mKind, c.mSharedGate);
        // The fixed seed makes a failing sequence repeat on the next run with the same standard
        // library.
        std::mt19937 random(11);
        std::uniform_int_distribution<int> event(0, 99);
        std::uniform_int_distribution<int> voiceOf(0, ToldAndUntold::kVoices - 1);
        bool parted = false;
        // Stops at the first difference, since every later block would probably differ too and
        // bury the place where it began.
        for (int block = 0; block < 3000 && !parted; ++block)
        {
            const int e = event(random);
            const int voice = c.mSharedGate ? 0 : voiceOf(random);
            // Short notes now and then: most voices rest most of the time.
            const bool held = rig.mGate[voice].mPort.mWords[GateLevel] != 0;
            // A picked voice that is held is let go 40 times in 100, while a resting one starts
            // only once in 100. A held voice uses up every e below 40 here, so the events 10 to 12
            // further down happen only when the picked gate is low.
            if (held ? e < 40 : e < 1)
                rig.WriteGate(voice, held ? 0 : 1, 0);
            else if (held && e >= 40 && e < 42)
                rig.WriteGate(voice, 1, 1); // struck again while held
            else if (e == 10)
                rig.WriteGate(voice, rig.mGate[voice].mPort.mWords[GateLevel], 0); // written, unchanged
            else if (e == 11)
            {
                rig.mSettings.mVoiceIndex = voiceOf(random);
                rig.Update(EnvelopeMsg::StopVoice);
            }
            else if (e == 12)
            {
                // Gates of voices outside the count are written while they are left out.
                rig.mSettings.mVoiceCount = rig.mSettings.mVoiceCount == ToldAndUntold::kVoices ? 3 : ToldAndUntold::kVoices;
                rig.Update(EnvelopeMsg::VoiceCount);
            }
            rig.Block();
            for (int v = 0; v < ToldAndUntold::kVoices && !parted; ++v)
            {
                // Both pointers step back to the start of the history, so the comparison covers
                // history and block together.
                const float* told = rig.Told().mOut[v].mSamples - kModuleHistoryLength;
                const float* untold = rig.Untold().mOut[v].mSamples - kModuleHistoryLength;
                // Samples are compared for equality with no tolerance: both envelopes must do the
                // same arithmetic, not merely sound alike.
                parted = rig.Told().mState[v] != rig.Untold().mState[v] ||
                         Envelope::BlocksSinceGateOn(rig.Told(), v) != Envelope::BlocksSinceGateOn(rig.Untold(), v) ||
                         !std::equal(told, told + kModuleHistoryLength + kModuleBlockLength, untold);
                EXPECT_FALSE(parted) << "voice " << v << " parted in block " << block << ": stage "
                                     << rig.Told().mState[v] << " against " << rig.Untold().mState[v];
            }
        }
        // Requires fewer than two thirds of the untold visits, multiplied out to stay in whole
        // numbers: against 900 untold visits, the told envelope may make at most 599.
        EXPECT_LT(rig.Told().mWork.mVisits * 3, rig.Untold().mWork.mVisits * 2)
            << "the told envelope visited nearly as many voices";
    }
}

// The voice allocator's age of a voice counts every block since its gate went on, while it sounds,
// releases and rests finished (when nothing visits it), holds while the voice is stopped, and
// starts again at the next gate.
TEST(EnvelopeTest, AVoicesAgeCountsTheBlocksSinceItsGateWentOnUntilItIsStopped)
{
    ToldAndUntold rig(Envelope::kKindAmplifier, false);
    rig.mSettings.mReleaseTime = 10.0f;
    rig.Update(EnvelopeMsg::Settings);
    const auto expectAge = [&](std::int64_t blocks, const char* when) {
        for (Envelope* e : {&rig.Told(), &rig.Untold()})
            EXPECT_EQ(Envelope::BlocksSinceGateOn(*e, 2), blocks) << when;
    };
    rig.Block();
    rig.WriteGate(2, 1, 0);
    // The block in which the gate goes on already counts, so five blocks give an age of 5, not 4.
    for (int b = 0; b < 5; ++b)
        rig.Block();
    expectAge(5, "held");
    rig.WriteGate(2, 0, 0);
    // Continues from 5, because the gate going off does not restart the age.
    int blocks = 5;
    while (rig.Told().mState[2] != Envelope::StageFinished && blocks < 1000)
    {
        rig.Block();
        ++blocks;
    }
    ASSERT_EQ(rig.Told().mState[2], Envelope::StageFinished);
    const std::uint64_t visits = rig.Told().mWork.mVisits;
    // No gate is written during these seven blocks, so the told envelope must not visit the voice
    // at all, yet its age has to grow by 7. The age therefore cannot depend on a counter stepped
    // only during visits.
    for (int b = 0; b < 7; ++b)
        rig.Block();
    EXPECT_EQ(rig.Told().mWork.mVisits, visits) << "a finished voice nobody gated was visited";
    expectAge(blocks + 7, "finished");
    rig.mSettings.mVoiceIndex = 2;
    // Stopping freezes the age: the four blocks that follow add nothing, and the next gate begins
    // again at 1.
    rig.Update(EnvelopeMsg::StopVoice);
    for (int b = 0; b < 4; ++b)
        rig.Block();
    expectAge(blocks + 7, "stopped");
    rig.WriteGate(2, 1, 0);
    rig.Block();
    expectAge(1, "gated again");
}
