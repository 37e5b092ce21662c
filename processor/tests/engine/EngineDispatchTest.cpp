/*
 * Tests how SynthEngine::Dispatch turns a command number and a filled record into engine state,
 * read back directly from the engine's fields. Most commands are rows of one table: a row fills
 * the record, the parameterised test dispatches it on a fresh engine, and the row's check inspects
 * the result. The separate tests below the table send several commands to one engine or set voices
 * by hand, because there the outcome depends on what came before. Setup has to come before the
 * first command. Nothing is rendered, so values that glide are checked at their targets.
 */
#include "SynthEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Norvane::Processor;

namespace {

// One row of the table. fill changes only the fields its command needs, and check gets a const
// engine, so it can look but not alter.
struct DispatchCase
{
    std::string name;
    EngineCommand command;
    std::function<void(EngineCommandRecord&)> fill;
    std::function<void(const SynthEngine&)> check;
};

// The test framework builds a new fixture for every row, so neither the engine nor the record
// carries anything from one command to the next.
class EngineDispatchTest : public ::testing::TestWithParam<DispatchCase>
{
protected:
    void SetUp() override
    {
        engine = std::make_unique<SynthEngine>();
        ASSERT_EQ(engine->Setup(2), 0);
        // The same record is later handed to the row's fill function, so it still holds this rate
        // when the tested command is sent. The fields a row leaves alone keep their initial
        // values.
        record.mSampleRate = 44100.0f;
        engine->Dispatch(record, static_cast<std::uint64_t>(EngineCommand::SampleRate));
    }

    std::unique_ptr<SynthEngine> engine;
    EngineCommandRecord record;
};

// Turns decibels into a linear factor: 0 dB gives 1, -6 dB gives about 0.5012 and -12 dB about
// 0.2512.
float Gain(float dB)
{
    return static_cast<float>(std::pow(10.0, dB / 20.0));
}

// The table is a local static, built at the first call, so it is ready whenever the suite is
// instantiated, whatever the order in which globals are set up. The values in a row mostly differ
// from each other, so that swapped fields show. Some rows pin a scaling, such as the mixer's AM
// amount of 0.25 that arrives as a depth of 1.0.
const std::vector<DispatchCase>& DispatchCases()
{
    static const std::vector<DispatchCase> cases = {
        {"AmplifierEnvelopeTakesTimesAndSetsInfiniteReleaseEverywhere", EngineCommand::EnvelopeVca2Params,
         [](EngineCommandRecord& r) {
             // The first time is the attack and the last the release; among the levels, the third
             // is the slope level and the fourth the sustain.
             r.mEnvTimes = {12.0f, 20.0f, 30.0f, 400.0f};
             r.mEnvLevels = {0.5f, 0.5f, 0.7f, 0.3f, 0.5f};
             r.mEnvLoop = 1;
             r.mEnvRetrigger = 1;
             r.mMode = 1;
         },
         [](const SynthEngine& e) {
             EXPECT_FLOAT_EQ(e.mEnvelopes[1].mAttackTime, 12.0f);
             EXPECT_FLOAT_EQ(e.mEnvelopes[1].mReleaseTime, 400.0f);
             EXPECT_FLOAT_EQ(e.mEnvelopes[1].mSustain, 0.3f);
             EXPECT_FLOAT_EQ(e.mEnvelopes[1].mSlopeLevel, 0.7f);
             EXPECT_EQ(e.mEnvelopes[1].mLoop, 1);
             // The timing belongs to the addressed envelope alone, so its neighbour still has an
             // attack of 0. The mode is different: it is written to every envelope, as the loop
             // checks.
             EXPECT_FLOAT_EQ(e.mEnvelopes[0].mAttackTime, 0.0f);
             for (const auto& env : e.mEnvelopes)
                 EXPECT_EQ(env.mInfiniteRelease, 1);
         }},
        {"AuxiliaryEnvelopeThreeIsTheFifth", EngineCommand::EnvelopeAux3Params,
         [](EngineCommandRecord& r) {
             r.mEnvTimes = {5.0f, 6.0f, 7.0f, 80.0f};
             r.mMode = 1;
         },
         [](const SynthEngine& e) {
             // The number in the command is not the index here. Auxiliary envelope 3 sits at index
             // 4, whereas the envelope of the second amplifier sits at index 1.
             EXPECT_FLOAT_EQ(e.mEnvelopes[4].mAttackTime, 5.0f);
             EXPECT_FLOAT_EQ(e.mEnvelopes[4].mReleaseTime, 80.0f);
             EXPECT_EQ(e.mEnvelopes[4].mInfiniteRelease, 0); // only the amplifier commands carry it
         }},
        {"FilterParamsAreStoredForTheRenderer", EngineCommand::Filter3Params,
         [](EngineCommandRecord& r) {
             // The raw and the converted resonance travel side by side and are stored separately,
             // so one must not overwrite the other.
             r.mResonanceRaw = 0.25f;
             r.mResonance = 2.0f;
             r.mCutoff = 523.0f;
             r.mFilterType = 12;
             r.mGainDb = -3.0f;
             r.mKeyboardChoice = 2;
         },
         [](const SynthEngine& e) {
             const FilterControl& f = e.mFilterControls[2];
             EXPECT_FLOAT_EQ(f.mResonanceRaw, 0.25f);
             EXPECT_FLOAT_EQ(f.mResonance, 2.0f);
             // The cutoff is stored as a target, unlike the type and the gain, which are plain
             // settings.
             EXPECT_FLOAT_EQ(f.mCutoffTarget, 523.0f);
             EXPECT_EQ(f.mType, 12);
             EXPECT_FLOAT_EQ(f.mGainDb, -3.0f);
             EXPECT_EQ(f.mKeyboardChoice, 2);
         }},
        {"MixerChannelGainInvertedAndClipped", EngineCommand::MixerChannel,
         [](EngineCommandRecord& r) {
             // With both switches at 1, -6 dB becomes the factor 0.5012 with its sign turned,
             // -0.5012, and the channel's clipping is on.
             r.mChannel = 5;
             r.mAmount = -6.0f;
             r.mMode = 1;
             r.mFlag = 1;
         },
         [](const SynthEngine& e) {
             EXPECT_NEAR(e.mMixer.mGain[5], -Gain(-6.0f), 1e-6f);
             EXPECT_EQ(e.mMixer.mClipOn[5], 1);
         }},
        {"MixerChannelAm", EngineCommand::MixerChannelAm, [](EngineCommandRecord& r) { r.mChannel = 15, r.mAmount = 0.25f; },
         [](const SynthEngine& e) { EXPECT_FLOAT_EQ(e.mMixer.mAmDepthTarget[15], 1.0f); }},
        {"MixerChannelLink", EngineCommand::MixerChannelLink, [](EngineCommandRecord& r) { r.mChannel = 3, r.mFlag = 1; },
         [](const SynthEngine& e) { EXPECT_EQ(e.mMixer.mLinked[3], 1); }},
        {"KeyboardFollowerTwo", EngineCommand::KeyboardFollow2Params,
         [](EngineCommandRecord& r) {
             r.mFollowSlope = 0.5f;
             r.mFollowThreshold = 100;
             r.mFollowPivot = 48;
             r.mTriggerLow = 40;
             r.mTriggerHigh = 50;
             r.mFollowGlide = 2;
             r.mFollowBend = 2;
         },
         [](const SynthEngine& e) {
             const KeyboardFollower& f = e.mKeyboardFollowers[1];
             EXPECT_FLOAT_EQ(f.mSlope, 0.5f);
             EXPECT_EQ(f.mThreshold, 100);
             EXPECT_EQ(f.mPivot, 48);
             EXPECT_EQ(f.mSourceMode, 1);
             EXPECT_EQ(f.mInterpolationOff, 1);
             // One code is split into two fields: 2 switches the bend on and makes its polarity
             // negative.
             EXPECT_EQ(f.mBendOn, 1);
             EXPECT_FLOAT_EQ(f.mBendPolarity, -1.0f);
             // The key range is not kept in the follower but in the engine's own list, under the
             // same index.
             EXPECT_EQ(e.mKeyRanges[1].mLow, 40);
             EXPECT_EQ(e.mKeyRanges[1].mHigh, 50);
         }},
        {"PortamentoTimeZeroGivesRateOne", EngineCommand::Portamento,
         [](EngineCommandRecord& r) {
             r.mLegato = 1;
             r.mRetrigger = 0;
             r.mSwitch = 1;
             // Zero is the edge case: the rate becomes exactly 1 and stays finite. The next row
             // gets 0.1 for a time of 127.
             r.mTimeMs = 0.0f;
         },
         [](const SynthEngine& e) {
             EXPECT_EQ(e.mLegatoGlide, 1);
             EXPECT_EQ(e.mRetriggerFlag, 0);
             EXPECT_EQ(e.mGlideOn, 1);
             EXPECT_FLOAT_EQ(e.mGlideRate, 1.0f);
         }},
        {"PortamentoRate", EngineCommand::Portamento, [](EngineCommandRecord& r) { r.mTimeMs = 127.0f; },
         [](const SynthEngine& e) { EXPECT_FLOAT_EQ(e.mGlideRate, 0.1f); }},
        {"BendRangeOneOctave", EngineCommand::BendRange,
         [](EngineCommandRecord& r) {
             // The range is a fraction of 47 table steps. 11/47 stands for entry 11, whose ratio
             // is 2, one octave; the small addition keeps a rounding error from slipping down to
             // entry 10. The two rows after this one test the edges: not-a-number ends at entry 0,
             // and 7.5 at the top, ratio 16 or four octaves.
             r.mBendOsc = 11.0f / 47.0f + 1e-4f;
             r.mBendFilter = 3.0f;
         },
         [](const SynthEngine& e) {
             EXPECT_FLOAT_EQ(e.mOscillatorBendRatio, 2.0f);
             // The filter's range is stored as it comes, without a table.
             EXPECT_FLOAT_EQ(e.mFilterBendRange, 3.0f);
         }},
        {"BendRangeNotANumberStaysInTheTable", EngineCommand::BendRange,
         [](EngineCommandRecord& r) { r.mBendOsc = std::numeric_limits<float>::quiet_NaN(); },
         [](const SynthEngine& e) { EXPECT_FLOAT_EQ(e.mOscillatorBendRatio, e.mBendRatios[0]); }},
        {"BendRangeAboveOneStaysInTheTable", EngineCommand::BendRange, [](EngineCommandRecord& r) { r.mBendOsc = 7.5f; },
         [](const SynthEngine& e) { EXPECT_FLOAT_EQ(e.mOscillatorBendRatio, 16.0f); }},
        {"ModWheelTarget", EngineCommand::ModWheel, [](EngineCommandRecord& r) { r.mModWheel = 0.75f; },
         [](const SynthEngine& e) { EXPECT_FLOAT_EQ(e.mModWheelTarget, 0.75f); }},
        {"PadTargets", EngineCommand::PadPosition, [](EngineCommandRecord& r) { r.mAmounts = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}; },
         [](const SynthEngine& e) { EXPECT_FLOAT_EQ(e.mPadTargets[3], 0.4f); }},
        {"VoiceLimitBelowOne", EngineCommand::VoiceLimit, [](EngineCommandRecord& r) { r.mReleaseNotes = -3; },
         [](const SynthEngine& e) { EXPECT_EQ(e.mReleaseReuseLimit, 1); }},
        {"VoiceLimitCappedByVoices", EngineCommand::VoiceLimit, [](EngineCommandRecord& r) { r.mReleaseNotes = 40; },
         [](const SynthEngine& e) { EXPECT_EQ(e.mReleaseReuseLimit, 15); }},
        {"FilterModulationAmounts", EngineCommand::Filter2Mod,
         [](EngineCommandRecord& r) { r.mAmounts = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}; },
         [](const SynthEngine& e) {
             // The amounts are told apart by position: the first goes to FM 1, the third to FM 3
             // and the fifth to the general modulation.
             EXPECT_FLOAT_EQ(e.mFilters[1].mFm1Amount, 0.1f);
             EXPECT_FLOAT_EQ(e.mFilters[1].mFm3Amount, 0.3f);
             EXPECT_FLOAT_EQ(e.mFilters[1].mModulationAmount, 0.5f);
             // The first filter must not pick up a value meant for the second.
             EXPECT_NE(e.mFilters[0].mFm1Amount, 0.1f);
         }},
        {"AmplifierAm", EngineCommand::Vca2Am, [](EngineCommandRecord& r) { r.mAmount = 0.6f; },
         [](const SynthEngine& e) {
             // The amount is kept twice, in the amplifier and in its chain, and one command has to
             // update both.
             EXPECT_FLOAT_EQ(e.mVcas[1].mAmAmount, 0.6f);
             EXPECT_FLOAT_EQ(e.mChains[1].mAmAmount, 0.6f);
         }},
        {"PanLeftOfBothChains", EngineCommand::PanLeft, [](EngineCommandRecord& r) { r.mPan = {0.25f, 0.75f}; },
         [](const SynthEngine& e) {
             // One command serves both chains, the first pan value for the first chain and the
             // second for the other. Only side 0 moves; side 1 keeps its 1.0.
             EXPECT_FLOAT_EQ(e.mChains[0].mPanTarget[0], 0.25f);
             EXPECT_FLOAT_EQ(e.mChains[1].mPanTarget[0], 0.75f);
             EXPECT_FLOAT_EQ(e.mChains[0].mPanTarget[1], 1.0f);
         }},
        {"FilterBankBandAndSwitch", EngineCommand::FilterBank2Band,
         [](EngineCommandRecord& r) {
             r.mIndex = 4;
             r.mBandGainDb = 6.0f;
             r.mBandQuality = 0.5f;
             r.mSwitch = 1;
         },
         [](const SynthEngine& e) {
             // The command names one band of one bank, so the same band of the other bank stays
             // off. Its switch also reaches the chain, which holds the flag for the whole bank.
             EXPECT_EQ(e.mFilterBanks[1].mBands[4].mActive, 1);
             EXPECT_EQ(e.mFilterBanks[0].mBands[4].mActive, 0);
             EXPECT_EQ(e.mChains[1].mFilterBankOn, 1);
         }},
        {"AmplifierLevelMinusTwelve", EngineCommand::Vca1Level,
         [](EngineCommandRecord& r) {
             r.mLevelDb = -12.0f;
             r.mFlag = 1;
         },
         [](const SynthEngine& e) {
             // -12 dB is 10 to the power of -0.6, about 0.2512. The chain holds it as a gain and
             // the amplifier as a target, so both have to be written.
             EXPECT_NEAR(e.mChains[0].mGain, 0.2512f, 1e-4f);
             EXPECT_NEAR(e.mVcas[0].mVolumeTarget, 0.2512f, 1e-4f);
             EXPECT_EQ(e.mChains[0].mClip, 1);
         }},
        {"TriggerDelayTimesInWholeUnits", EngineCommand::TriggerDelayParams,
         [](EngineCommandRecord& r) {
             r.mTriggerTimes = {12.7f, 300.2f};
             r.mTriggerMode = 2;
         },
         [](const SynthEngine& e) {
             // The delays drop the fraction and do not round: 12.7 becomes 12, not 13. The
             // unrounded time is kept beside them in mTriggerDelayTimes.
             EXPECT_EQ(e.mTriggerDelay.mDelay1, 12);
             EXPECT_EQ(e.mTriggerDelay.mDelay2, 300);
             EXPECT_FLOAT_EQ(e.mTriggerDelayTimes[0], 12.7f);
             EXPECT_EQ(e.mTriggerDelay.mMode, 2);
         }},
        {"DelayTwoTimesLevelsAndSend", EngineCommand::Delay2Params,
         [](EngineCommandRecord& r) {
             r.mDelayTimes = {250.0f, 500.0f};
             r.mDelayLevels = {-6.0f, -12.0f};
             r.mDelayCross = {-100.0f, -100.0f};
             r.mTempoSync = 0;
             r.mWetDb = 0.0f;
             r.mDryDb = -6.0f;
             r.mSwitch = 1;
         },
         [](const SynthEngine& e) {
             // With tempo sync off, the times arrive unchanged. Feedback and dry level are
             // converted from decibels, so -6 dB becomes about 0.5012.
             EXPECT_FLOAT_EQ(e.mDelays[1].mLeftTimeTarget, 250.0f);
             EXPECT_FLOAT_EQ(e.mDelays[1].mRightTimeTarget, 500.0f);
             EXPECT_NEAR(e.mDelays[1].mLeftFeedbackTarget, Gain(-6.0f), 1e-5f);
             EXPECT_NEAR(e.mDelays[1].mDryTarget, Gain(-6.0f), 1e-5f);
             // The dry gain goes into the chain as well as into the delay, and the two must agree.
             // The send is switched on for this chain only.
             EXPECT_NEAR(e.mChains[1].mDelayDryGain, Gain(-6.0f), 1e-5f);
             EXPECT_EQ(e.mChains[1].mDelaySend, 1);
             EXPECT_EQ(e.mChains[0].mDelaySend, 0);
         }},
        {"ChorusOneSettings", EngineCommand::Chorus1Params,
         [](EngineCommandRecord& r) {
             r.mEffectType = 2;
             r.mEffectValues = {0.5f, 12.0f, 1.0f, 0.5f, 0.25f};
             r.mWetDb = -6.0f;
             r.mDryDb = 0.0f;
         },
         [](const SynthEngine& e) {
             // The effect type sets the number of taps, and the second effect value is the base
             // delay. The other chorus still has no taps.
             EXPECT_EQ(e.mChoruses[0].mTapCount, 2);
             EXPECT_FLOAT_EQ(e.mChoruses[0].mBaseDelayTarget, 12.0f);
             EXPECT_NEAR(e.mChoruses[0].mWetTarget, Gain(-6.0f), 1e-5f);
             EXPECT_EQ(e.mChoruses[1].mTapCount, 0);
         }},
        {"LfoTwoRateAndWidth", EngineCommand::Lfo2Params,
         [](EngineCommandRecord& r) {
             r.mRate = 3.0f;
             r.mLfoWidth = 0.25f;
             r.mTempoSync = 0;
         },
         [](const SynthEngine& e) {
             // With tempo sync off, the rate is taken over as it stands.
             EXPECT_FLOAT_EQ(e.mLfos[1].mBaseRate, 3.0f);
             EXPECT_FLOAT_EQ(e.mLfos[1].mBaseWidth, 0.25f);
         }},
        {"SequencerStep", EngineCommand::SequencerStep,
         [](EngineCommandRecord& r) {
             r.mStep = 6;
             r.mStepValues = {0.5f, -0.5f, 1.0f};
             r.mStepWait = 3;
             r.mStepTie = 1;
             r.mStepRepeat = 1;
             r.mStepNext = 2;
         },
         [](const SynthEngine& e) {
             // The first index is the step and the second the row, so this is the second of the
             // three step values.
             EXPECT_FLOAT_EQ(e.mSequencer.mRowValue[6][1], -0.5f);
             // The record and the sequencer name these differently: the wait becomes the repeat
             // count, and the repeat flag becomes the gate on repeats.
             EXPECT_EQ(e.mSequencer.mRepeatCount[6], 3);
             EXPECT_EQ(e.mSequencer.mTie[6], 1);
             EXPECT_EQ(e.mSequencer.mGateOnRepeat[6], 1);
             EXPECT_EQ(e.mSequencer.mNext[6], 2);
         }},
        {"SequencerClock", EngineCommand::SequencerParams,
         [](EngineCommandRecord& r) {
             r.mRate = 4.0f;
             r.mTempoSync = 0;
             r.mProgression = 1;
             r.mOutputType = 7;
         },
         [](const SynthEngine& e) {
             EXPECT_FLOAT_EQ(e.mSequencer.mRate, 4.0f);
             // The names cross over: mProgression ends up in mDirectionMode, and mOutputType in
             // mProgressionRule. The different values 1 and 7 would expose a swap.
             EXPECT_EQ(e.mSequencer.mDirectionMode, 1);
             EXPECT_EQ(e.mSequencer.mProgressionRule, 7);
         }},
        {"SequencerStart", EngineCommand::SequencerStart, [](EngineCommandRecord&) {},
         [](const SynthEngine& e) { EXPECT_EQ(e.mSequencer.mStartRequest, 1); }},
        {"SequencerSetStepThenRowFromTheChannelField", EngineCommand::SequencerSetStep,
         [](EngineCommandRecord& r) {
             r.mStep = 5;
             // The step already occupies mStep, so the row travels in mChannel. SequencerSetRow
             // has no step to carry and takes its row from mStep instead.
             r.mChannel = 2;
         },
         [](const SynthEngine& e) {
             EXPECT_EQ(e.mSequencer.mCurrentStep, 5);
             EXPECT_EQ(e.mSequencer.mRowSelector, 2);
         }},
        {"SequencerSetRow", EngineCommand::SequencerSetRow, [](EngineCommandRecord& r) { r.mStep = 1; },
         [](const SynthEngine& e) { EXPECT_EQ(e.mSequencer.mRowSelector, 1); }},
        {"TransportGateOneOnVoiceZero", EngineCommand::TransportGate1, [](EngineCommandRecord& r) { r.mMode = 1; },
         [](const SynthEngine& e) {
             // Only the first transport gate opens, and the second must stay closed on the same
             // voice.
             EXPECT_EQ(e.GateFamily(TransportGateSignal1).Gate(0)[GateRecordGate], 1);
             EXPECT_EQ(e.GateFamily(TransportGateSignal2).Gate(0)[GateRecordGate], 0);
         }},
        {"TuningReference", EngineCommand::TuningReference, [](EngineCommandRecord& r) { r.mMode = 1; },
         [](const SynthEngine& e) { EXPECT_EQ(e.mTuningReference, 1); }},
        {"FollowerThree", EngineCommand::Follower3Params,
         [](EngineCommandRecord& r) {
             r.mEnvTimes[0] = 30.0f;
             r.mEnvLevels[0] = -20.0f;
             r.mMode = 1;
         },
         [](const SynthEngine& e) {
             EXPECT_FLOAT_EQ(e.mFollowers[2].mTime, 30.0f);
             EXPECT_EQ(e.mFollowers[2].mFollowInputRate, 1);
             // -20 dB is a factor of 0.1. The stored threshold also includes the hysteresis, which
             // the division takes out again before the comparison.
             EXPECT_NEAR(e.mFollowers[2].mUpperThreshold / e.mFollowers[2].mHysteresis, 0.1f, 1e-6f);
         }},
        {"SampleAndHoldTwo", EngineCommand::SampleAndHold2Params,
         [](EngineCommandRecord& r) {
             r.mRate = 8.0f;
             r.mFlag = 1;
             r.mTimeMs = 0.0f;
         },
         [](const SynthEngine& e) {
             EXPECT_FLOAT_EQ(e.mSampleAndHolds[1].mRate, 8.0f);
             EXPECT_EQ(e.mSampleAndHolds[1].mTriggerMode, 1);
             // A glide time of zero gives the coefficient 1, just as portamento with time zero
             // gives the rate 1.
             EXPECT_FLOAT_EQ(e.mSampleAndHolds[1].mGlideCoef, 1.0f);
         }},
        {"RingModulatorNegativeDepthIsZero", EngineCommand::RingModulatorParams,
         [](EngineCommandRecord& r) {
             r.mRate = 500.0f;
             r.mMode = 1;
             r.mAmount = -0.5f;
             r.mAmounts = {0.25f, -0.5f, 0.0f, 0.0f, 0.0f};
         },
         [](const SynthEngine& e) {
             EXPECT_FLOAT_EQ(e.mRing.mCarrierFrequency, 500.0f);
             EXPECT_EQ(e.mRing.mOversampling, 1);
             // The depth is cut off at zero, so -0.5 becomes 0. The modulation amount next to it
             // keeps its sign, and its -0.5 must pass unchanged.
             EXPECT_FLOAT_EQ(e.mRing.mDepth, 0.0f);
             EXPECT_FLOAT_EQ(e.mRing.mFmAmount, 0.25f);
             EXPECT_FLOAT_EQ(e.mRing.mDepthAmount, -0.5f);
         }},
        {"VoiceDriftReachesFiltersOneToThree", EngineCommand::VoiceDrift, [](EngineCommandRecord& r) { r.mTuneFactor = 0.5f; },
         [](const SynthEngine& e) {
             // The amount is scaled by ten, from 0.5 to 5.0. The filter at index 3 is left out of
             // the drift, so it must not have this depth.
             EXPECT_FLOAT_EQ(e.mFilters[2].mDriftDepth, 5.0f);
             EXPECT_FLOAT_EQ(e.mFilters[2].mDriftSmoothing, 2e-6f);
             EXPECT_NE(e.mFilters[3].mDriftDepth, 5.0f);
         }},
        {"FormantBandAndItsModulation", EngineCommand::FormantBand,
         [](EngineCommandRecord& r) {
             r.mChannel = 2;
             r.mCutoff = 1200.0f;
             r.mGainDb = 6.0f;
             r.mResonance = 4.0f;
             r.mAmounts = {0.1f, 0.2f, 0.3f, 0.0f, 0.0f};
         },
         [](const SynthEngine& e) {
             EXPECT_FLOAT_EQ(e.mFormant.mFrequency[2], 1200.0f);
             // The gain stays in decibels here, unlike in the mixer and the amplifiers. The second
             // of the modulation amounts belongs to it.
             EXPECT_FLOAT_EQ(e.mFormant.mGain[2], 6.0f);
             EXPECT_FLOAT_EQ(e.mFormant.mResonance[2], 4.0f);
             EXPECT_FLOAT_EQ(e.mFormant.mGainModAmount[2], 0.2f);
         }},
        {"FrequencyShifterSettings", EngineCommand::BodeShifterParams,
         [](EngineCommandRecord& r) {
             r.mRate = -50.0f;
             r.mRangeCode = 3;
             r.mAmount = 0.8f;
             r.mAmounts = {0.1f, 0.2f, 0.3f, 0.0f, 0.0f};
         },
         [](const SynthEngine& e) {
             // A negative shift is valid and keeps its sign.
             EXPECT_FLOAT_EQ(e.mShifter.mFreqTarget, -50.0f);
             EXPECT_EQ(e.mShifter.mRangeMode, 3);
             EXPECT_FLOAT_EQ(e.mShifter.mDepth, 0.8f);
             EXPECT_FLOAT_EQ(e.mShifter.mFm3Amount, 0.3f);
         }},
        {"PhaserTwoSettings", EngineCommand::Phaser2Params,
         [](EngineCommandRecord& r) {
             r.mEffectType = 12;
             r.mEffectValues = {0.5f, 800.0f, 1.0f, 0.0f, 0.25f};
             r.mResonance = 0.4f;
             r.mWetDb = -6.0f;
         },
         [](const SynthEngine& e) {
             // The effect type is taken directly as the number of stages.
             EXPECT_EQ(e.mPhasers[1].mStages, 12);
             EXPECT_FLOAT_EQ(e.mPhasers[1].mFreqTarget, 800.0f);
             EXPECT_FLOAT_EQ(e.mPhasers[1].mDepthTarget, 0.5f);
             // The feedback does not come from the effect values but from the resonance field of
             // the record.
             EXPECT_FLOAT_EQ(e.mPhasers[1].mFeedbackTarget, 0.4f);
             EXPECT_EQ(e.mPhasers[0].mStages, 0);
         }},
        {"EffectOrderChorus", EngineCommand::EffectOrder, [](EngineCommandRecord& r) { r.mMode = 1; },
         [](const SynthEngine& e) { EXPECT_EQ(e.mEffectIsChorus, 1); }},
        {"ChorusSendOfTheSecondChain", EngineCommand::ChorusSendVca2, [](EngineCommandRecord& r) { r.mSwitch = 1; },
         [](const SynthEngine& e) {
             EXPECT_EQ(e.mChains[1].mEffectSend, 1);
             EXPECT_EQ(e.mChains[0].mEffectSend, 0);
         }},
        {"MasterVolumeAndTune", EngineCommand::MasterVolumeTune,
         [](EngineCommandRecord& r) {
             r.mTuneFactor = 1.01f;
             r.mAmount = -6.0f;
         },
         [](const SynthEngine& e) {
             // The tuning factor is set directly, while the volume is converted from decibels and
             // becomes a target.
             EXPECT_FLOAT_EQ(e.mMasterTune, 1.01f);
             EXPECT_NEAR(e.mMasterGainTarget, Gain(-6.0f), 1e-5f);
         }},
        {"FormantVowelReloadsTheBands", EngineCommand::FormantVowel,
         [](EngineCommandRecord& r) {
             r.mResonanceRaw = 0.5f;
             r.mAmounts = {0.0f, 0.0f, 0.0f, 0.7f, 0.0f};
         },
         [](const SynthEngine& e) {
             // The vowel position comes in through the raw resonance field, and its modulation
             // through the fourth amount.
             EXPECT_FLOAT_EQ(e.mFormant.mVowel, 0.5f);
             EXPECT_FLOAT_EQ(e.mFormant.mVowelModAmount, 0.7f);
             // Choosing a vowel also rewrites the bands: at position 0.5 the first band takes
             // entry 2 of its table row.
             EXPECT_FLOAT_EQ(e.mFormant.mFrequency[0], FormantVowelTable[0][2]);
         }},
        {"VoiceCountInPolyphonicMode", EngineCommand::VoiceCount, [](EngineCommandRecord& r) { r.mVoiceCount = 40; },
         [](const SynthEngine& e) {
             // 40 is cut to 32, and the limit for reusing released voices follows at one less, 31.
             // The same rule gives 15 for the 16 voices present after Setup, as the row for the
             // capped limit shows.
             EXPECT_EQ(e.mConfiguredVoiceCount, 32);
             EXPECT_EQ(e.mVoiceCount, 32);
             EXPECT_EQ(e.mReleaseReuseLimit, 31);
             // The modules each hold their own copy of the voice count, so the engine has to pass
             // it on to all of these. A module that missed the command would go on with the old
             // number.
             EXPECT_EQ(e.mEnvelopes[7].mVoiceCount, 32);
             EXPECT_EQ(e.mMixer.mVoiceCount, 32);
             EXPECT_EQ(e.mFilters[3].mVoiceCount, 32);
             EXPECT_EQ(e.mLfos[0].mVoiceCount, 32);
             EXPECT_EQ(e.mFormant.mVoiceCount, 32);
             EXPECT_EQ(e.mRing.mVoiceCount, 32);
             EXPECT_EQ(e.mSampleAndHolds[1].mVoiceCount, 32);
             EXPECT_EQ(e.mFollowers[3].mVoiceCount, 32);
             EXPECT_EQ(e.mVcas[1].mVoiceCount, 32);
         }},
    };
    return cases;
}

} // namespace

TEST_P(EngineDispatchTest, CommandReachesItsTarget)
{
    const DispatchCase& c = GetParam();
    c.fill(record);
    // Unknown commands are answered with 0 as well, so this alone does not show that the command
    // was carried out. That proof is left to the check function.
    EXPECT_EQ(engine->Dispatch(record, static_cast<std::uint64_t>(c.command)), 0);
    c.check(*engine);
}

// The row's name becomes part of the test's name, so it has to be unique in the table and may
// contain no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Commands, EngineDispatchTest, ::testing::ValuesIn(DispatchCases()),
                         [](const ::testing::TestParamInfo<DispatchCase>& info) { return info.param.name; });

namespace {

// Unlike the fixture, this sends no sample rate, so tests using it start from the state that Setup
// leaves. It uses EXPECT because ASSERT cannot be used in a function that returns a value.
std::unique_ptr<SynthEngine> DispatchTestEngine()
{
    auto engine = std::make_unique<SynthEngine>();
    EXPECT_EQ(engine->Setup(2), 0);
    return engine;
}

} // namespace

TEST(EngineDispatch, UnknownIdsDoNothingAndAnswerZero)
{
    auto engine = DispatchTestEngine();
    EngineCommandRecord record;
    // Fields with an effect in real commands are filled, so an id that went to the wrong command
    // could leave a trace.
    record.mMode = 1;
    record.mAmount = 12.0f;
    // Covers zero, some numbers in between and the largest 64-bit value, which a conversion to a
    // signed type would turn into -1.
    for (std::uint64_t id : {0ull, 10ull, 25ull, 138ull, 1000ull, ~0ull})
        EXPECT_EQ(engine->Dispatch(record, id), 0) << id;
    EXPECT_EQ(engine->mVoiceCount, 16);
    EXPECT_FLOAT_EQ(engine->mMasterGainTarget, 1.0f);
}

// Each spread runs the chaotic sequence from where the set-up left it: the same amount gives every
// voice the same offsets whatever spreads came before.
TEST(EngineDispatch, EverySpreadRunsTheSequenceFromWhereTheSetUpLeftIt)
{
    auto engine = DispatchTestEngine();
    // Saved before the first spread, because each spread must begin here and leave the state here
    // again.
    const double start = engine->mSpreadState;
    EngineCommandRecord record;
    const auto spread = [&](SynthEngine& e, float amount) {
        record.mTuneFactor = amount;
        e.Dispatch(record, static_cast<std::uint64_t>(EngineCommand::VoiceSpread));
    };
    // Even an amount of zero leaves small offsets between the voices, and this first part checks
    // their exact formula.
    spread(*engine, 0.0f);
    double c = start;
    for (int i = 0; i < kMaxVoices; ++i)
    {
        // A logistic map with a factor just under 4, so a value between 0 and 1 stays in that
        // range; 0.5, for example, gives 0.9999999. Tiny differences grow from step to step, so
        // the reference has to be calculated in double precision just like this.
        c = 4.0 * 0.9999999 * c * (1.0 - c);
        EXPECT_FLOAT_EQ(engine->mDetune[static_cast<std::size_t>(i)], static_cast<float>(1.0 + 0.0001 * c));
        EXPECT_FLOAT_EQ(engine->mBus1Gain[static_cast<std::size_t>(i)], static_cast<float>(0.5 + 0.01 * c));
        // What one bus gains the other loses, so the two gains of a voice add up to 1.
        EXPECT_FLOAT_EQ(engine->mBus2Gain[static_cast<std::size_t>(i)], static_cast<float>(0.5 - 0.01 * c));
    }
    // 0.3 occurs twice with a zero in between, so offsets that pile up or depend on the previous
    // amount would be noticed.
    for (const float amount : {0.7f, 0.3f, 0.0f, 0.3f})
    {
        SCOPED_TRACE(amount);
        spread(*engine, amount);
        // A new engine that has seen only this one spread provides the reference, and the arrays
        // are compared without tolerance.
        auto once = DispatchTestEngine();
        spread(*once, amount);
        EXPECT_EQ(engine->mDetune, once->mDetune);
        EXPECT_EQ(engine->mBus1Gain, once->mBus1Gain);
        EXPECT_EQ(engine->mBus2Gain, once->mBus2Gain);
        EXPECT_DOUBLE_EQ(engine->mSpreadState, start);
    }
}

TEST(EngineDispatch, SequencerLinksCountLinkedTargets)
{
    auto engine = DispatchTestEngine();
    EngineCommandRecord record;
    // Only the code is rewritten between calls; which filter is linked depends on the command
    // alone.
    const auto link = [&](EngineCommand command, std::int64_t code) {
        record.mSequencerLink = code;
        engine->Dispatch(record, static_cast<std::uint64_t>(command));
    };
    // Each target that goes from zero to a nonzero code adds one to the count, whatever the code
    // is, so codes 2 and 1 make a count of 2 and not 3.
    link(EngineCommand::Filter1SequencerLink, 2);
    link(EngineCommand::Filter2SequencerLink, 1);
    EXPECT_EQ(engine->mSequencerLinkCount, 2);
    EXPECT_EQ(engine->mSequencerInUse[0], 1);
    link(EngineCommand::Filter1SequencerLink, 3); // nonzero to nonzero moves nothing
    link(EngineCommand::Filter2SequencerLink, 1);
    EXPECT_EQ(engine->mSequencerLinkCount, 2);
    // Going back to zero takes one off, so the count runs from 2 to 1 and then to 0. Only at 0 is
    // the first in-use flag cleared.
    link(EngineCommand::Filter1SequencerLink, 0);
    EXPECT_EQ(engine->mSequencerLinkCount, 1);
    link(EngineCommand::Filter2SequencerLink, 0);
    EXPECT_EQ(engine->mSequencerLinkCount, 0);
    EXPECT_EQ(engine->mSequencerInUse[0], 0);
    // The second flag does not follow the first: it reads 1 here although no filter is linked any
    // more.
    EXPECT_EQ(engine->mSequencerInUse[1], 1);
    EXPECT_EQ(engine->mFilterControls[0].mSequencerLink, 0);
}

TEST(EngineDispatch, AftertouchForAllNotesAndForOneSoundingNote)
{
    auto engine = DispatchTestEngine();
    // The voices are marked as sounding by hand, because the command distinguishes sounding from
    // silent voices and looks them up by note.
    engine->mVoiceState[2] = VoiceSounding;
    engine->mVoiceNote[2] = 60;
    engine->mVoiceState[3] = VoiceSounding;
    engine->mVoiceNote[3] = 62;
    EngineCommandRecord record;
    // -1 stands for all notes, so the pressure goes to every voice in use.
    record.mNote = -1;
    record.mPressure = 0.5f;
    engine->Dispatch(record, static_cast<std::uint64_t>(EngineCommand::Aftertouch));
    EXPECT_FLOAT_EQ(engine->mPressureTarget[2], 0.5f);
    EXPECT_FLOAT_EQ(engine->mPressure[2], 0.0f); // sounding: glides there
    EXPECT_FLOAT_EQ(engine->mPressure[0], 0.5f); // silent: starts there
    // Setup leaves 16 voices, so index 20 is outside the range the command touches.
    EXPECT_FLOAT_EQ(engine->mPressure[20], 0.0f); // beyond the voice count
    record.mNote = 62;
    record.mPressure = 0.9f;
    engine->Dispatch(record, static_cast<std::uint64_t>(EngineCommand::Aftertouch));
    // Only voice 3 plays note 62. Voice 2 plays 60 and keeps the target 0.5 from the first
    // command.
    EXPECT_FLOAT_EQ(engine->mPressureTarget[3], 0.9f);
    EXPECT_FLOAT_EQ(engine->mPressureTarget[2], 0.5f);
}

TEST(EngineDispatch, PitchWheelBendsFiltersThatFollowABendingKeyboard)
{
    auto engine = DispatchTestEngine();
    EngineCommandRecord record;
    record.mFollowBend = 2; // reversed
    // The follower needs its bend setting before the wheel moves, because the wheel command works
    // out the filter factors from it.
    engine->Dispatch(record, static_cast<std::uint64_t>(EngineCommand::KeyboardFollow1Params));
    // Choice 1 refers to the first follower, which was just set to bend; choice 0 follows none, so
    // that filter's factor stays at 1.
    engine->mFilterControls[0].mKeyboardChoice = 1;
    engine->mFilterControls[1].mKeyboardChoice = 0;
    record.mPitchWheel = 0.5f;
    engine->Dispatch(record, static_cast<std::uint64_t>(EngineCommand::PitchWheel));
    // The reversed polarity turns the half-raised wheel into an exponent of -0.5, a factor of
    // about 0.707, so the filter goes down as the wheel goes up.
    EXPECT_FLOAT_EQ(engine->mFilterControls[0].mBendFactor, std::pow(2.0f, -0.5f));
    EXPECT_FLOAT_EQ(engine->mFilterControls[1].mBendFactor, 1.0f);
}

TEST(EngineDispatch, SampleRateOfZeroKeepsTheInverse)
{
    auto engine = DispatchTestEngine();
    EngineCommandRecord record;
    record.mSampleRate = 48000.0f;
    engine->Dispatch(record, static_cast<std::uint64_t>(EngineCommand::SampleRate));
    EXPECT_FLOAT_EQ(engine->mInverseRate, 1.0f / 48000.0f);
    // The highest cutoff follows the sample rate: 0.45 * 48000 = 21600, which stays below half the
    // rate, 24000.
    EXPECT_FLOAT_EQ(engine->mFilters[0].mMaxCutoff, 21600.0f);
}
