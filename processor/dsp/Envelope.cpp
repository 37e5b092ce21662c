#include "Envelope.h"

#include "DspCommon.h"
#include "ModuleMessages.h"
#include "PortBuffers.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace Norvane::Processor {

namespace Messages = ModuleMessages::Envelope;

namespace {

constexpr float kMinAttackMs = 0.3f;
constexpr float kMinSlopeMs = 1.0f;
constexpr float kMinDecayMs = 1.0f;
constexpr float kMinReleaseMs = 10.0f;
// Where a looping release turns back into its attack. Fixed, unlike the end threshold an
// amplifier scales with its gain: a loop's period must not change with the amplifier's level.
constexpr float kLoopRestartThreshold = 1e-4f;

// Per-sample coefficient of a time constant in milliseconds; a zero time gives 1 (jump).
float TimeCoefficient(float milliseconds, float rateKHz)
{
    return static_cast<float>(1.0 - std::exp(-1.0 / (static_cast<double>(milliseconds) * rateKHz)));
}

// A NaN from the parameter layer lands on the minimum like any too-short time.
float AtLeast(float value, float minimum)
{
    return value >= minimum ? value : minimum;
}

void RecomputeStageCoefficients(Envelope& e)
{
    e.mAttackCoef = TimeCoefficient(e.mAttackTime, e.mRateKHz);
    e.mSlopeCoef = TimeCoefficient(e.mSlopeTime, e.mRateKHz);
    e.mDecayCoef = TimeCoefficient(e.mDecayTime, e.mRateKHz);
    e.mReleaseCoef = TimeCoefficient(e.mReleaseTime, e.mRateKHz);
}

void SetRate(Envelope& e, int sampleRate)
{
    e.mSampleRate = static_cast<float>(sampleRate);
    e.mRateKHz = static_cast<float>(sampleRate) / 1000.0f;
    e.mSamplePeriod = sampleRate > 0 ? 1.0f / static_cast<float>(sampleRate) : 0.0f;
}

bool IsResting(std::int64_t state)
{
    return state == Envelope::StageFinished || state == Envelope::StageIdle;
}

void StopAge(Envelope& e, int voice, std::int64_t age)
{
    e.mAgeCounting[voice] = false;
    e.mStoppedAge[voice] = age;
}

// The age goes on from where it stopped: this block counts as its first.
void CountAge(Envelope& e, int voice)
{
    if (e.mAgeCounting[voice])
        return;
    e.mAgeCounting[voice] = true;
    e.mAgeOrigin[voice] = e.mBlocks - e.mStoppedAge[voice] - 1;
}

SoundingVoices::Mask NotResting(const Envelope& e)
{
    SoundingVoices::Mask moving = 0;
    for (int v = 0; v < kMaxVoices; ++v)
        moving |= IsResting(e.mState[v]) ? 0 : SoundingVoices::Bit(v);
    return moving;
}

// The voices whose gate may read otherwise than in the last block.
SoundingVoices::Mask TriggerWrites(const Envelope& e)
{
    constexpr SoundingVoices::Mask kEvery = ~SoundingVoices::Mask{0};
    if (!e.mTriggerWrites)
        return kEvery;
    const SoundingVoices::Mask written = *e.mTriggerWrites;
    // An auxiliary envelope on a shared gate reads the followed voice's gate for every voice.
    const int follow = static_cast<int>(e.mFollowVoice);
    const SignalPort* followed = e.mTrigger[follow];
    if (e.mKind == Envelope::kKindAuxiliary && followed && followed->mShared && (written & SoundingVoices::Bit(follow)))
        return kEvery;
    return written;
}

void ReadGate(Envelope& e, int voice)
{
    const SignalPort* trigger = e.mTrigger[voice];
    if (!trigger || trigger->mKind != SignalGateWords)
        return;
    const SignalPort* source = trigger;
    if (e.mKind == Envelope::kKindAuxiliary && trigger->mShared && e.mTrigger[e.mFollowVoice])
        source = e.mTrigger[e.mFollowVoice];
    if (!source->mWords)
        return;
    const std::int64_t gate = source->mWords[GateLevel];
    if (gate != e.mPreviousGate[voice] || source->mWords[GateForceEdge] == 1)
    {
        if (gate == 0)
        {
            // The fallen gate releases the voice it was read for, also one past the voice count that
            // still sounds: releasing the last voice below the count instead would cut a held note.
            e.mVoiceLoop[voice] = 0;
            e.mState[voice] = Envelope::StageRelease;
        }
        else if (gate == 1)
        {
            if (e.mRetrigger)
            {
                e.mState[voice] = Envelope::StageRestart;
                e.mMultiplier[voice] = 1.0f;
            }
            else
            {
                e.mState[voice] = Envelope::StageAttack;
                e.mMultiplier[voice] = std::min(e.mLastOutput[voice] + 1.0f, 1.05f);
            }
            e.mReleaseBlocks[voice] = 0;
            StopAge(e, voice, 0);
            e.mVoiceLoop[voice] = e.mLoop;
        }
    }
    e.mPreviousGate[voice] = gate;
}

void RunStage(Envelope& e, int voice)
{
    float* buffer = e.mBuffer[voice].get();
    if (!buffer)
        return;
    const std::int64_t history = e.mHistoryLength;
    const std::int64_t block = e.mBlockLength;
    PortBuffers::ShiftHistory(buffer, history, block);
    float* out = buffer + history;

    double y = history > 0 ? buffer[history - 1] : e.mLastOutput[voice];
    if (std::fabs(y) < 1e-20)
    {
        y = 0.0;
        if (history > 0)
            buffer[history - 1] = 0.0f;
    }

    std::int64_t& state = e.mState[voice];
    const std::int64_t startState = state;
    if (state == Envelope::StageSustain && e.mVoiceLoop[voice])
        state = Envelope::StageRelease;

    // The test that may end the stage after each sample; 0 = none for the rest of the block.
    std::int64_t test = 0;
    double target = e.mFloor;
    float coef = 1.0f;
    switch (state)
    {
    case Envelope::StageRestart:
        target = e.mFloor;
        coef = e.mRestartCoef;
        break;
    case Envelope::StageAttack:
        target = static_cast<double>(e.mPeak) * e.mMultiplier[voice];
        coef = e.mAttackCoef;
        test = Envelope::StageAttack;
        break;
    case Envelope::StageSlope:
        target = e.mSlopeLevel;
        coef = e.mSlopeCoef;
        test = Envelope::StageSlope;
        break;
    case Envelope::StageDecay:
        target = e.mSustain;
        coef = e.mDecayCoef;
        test = Envelope::StageDecay;
        break;
    case Envelope::StageSustain:
        target = e.mSustain;
        coef = e.mHoldCoef;
        break;
    case Envelope::StageRelease:
        if (!e.mVoiceLoop[voice])
            ++e.mReleaseBlocks[voice];
        if (e.mInfiniteRelease)
        {
            target = e.mSustain;
            coef = e.mDecayCoef;
        }
        else
        {
            target = e.mFloor;
            coef = e.mReleaseCoef;
            test = Envelope::StageRelease;
        }
        break;
    default:
        return;
    }

    // A stage without an end test whose next step leaves the level where it is (it has reached its
    // target, or as near as single precision's rounding lets it come) holds that level for the
    // whole block: every step would give the same value.
    if (test == 0)
    {
        float single = static_cast<float>(y);
        const float held = single;
        single += (static_cast<float>(target) - single) * coef;
        if (single == held)
        {
            std::fill_n(out, block, held);
            if (startState == Envelope::StageRestart)
                state = Envelope::StageAttack;
            e.mLastOutput[voice] = held;
            return;
        }
    }

    const double multiplierEnd = static_cast<double>(e.mMultiplier[voice]) - e.mStageThreshold;
    for (std::int64_t j = 0; j < block; ++j)
    {
        if (test == Envelope::StageAttack || test == Envelope::StageSlope)
        {
            y += (target - y) * coef;
        }
        else
        {
            float single = static_cast<float>(y);
            single += (static_cast<float>(target) - single) * coef;
            y = single;
        }
        out[j] = static_cast<float>(y);

        switch (test)
        {
        case Envelope::StageAttack:
            if (y > multiplierEnd)
            {
                if (e.mSlopeLevel == 1.0f)
                {
                    state = test = Envelope::StageDecay;
                    target = e.mSustain;
                    coef = e.mDecayCoef;
                }
                else
                {
                    state = test = Envelope::StageSlope;
                    target = e.mSlopeLevel;
                    coef = e.mSlopeCoef;
                }
            }
            break;
        case Envelope::StageSlope:
            if (y < static_cast<double>(e.mSlopeLevel) + e.mStageThreshold)
            {
                state = test = Envelope::StageDecay;
                target = e.mSustain;
                coef = e.mDecayCoef;
            }
            break;
        case Envelope::StageDecay:
            if (static_cast<float>(y) < e.mSustain + e.mStageThreshold)
            {
                state = Envelope::StageSustain;
                test = 0;
            }
            break;
        case Envelope::StageRelease: {
            const float turn = e.mVoiceLoop[voice] ? kLoopRestartThreshold : e.mEndThreshold;
            if (static_cast<float>(y) < e.mFloor + turn)
            {
                state = e.mVoiceLoop[voice] ? Envelope::StageAttack : Envelope::StageFinished;
                test = 0;
            }
            break;
        }
        default:
            break;
        }
    }

    if (startState == Envelope::StageRestart)
        state = Envelope::StageAttack;
    e.mLastOutput[voice] = static_cast<float>(y);
}

} // namespace

void Envelope::Init(Envelope& envelope)
{
    envelope = Envelope{};
}

int Envelope::Setup(Envelope& e, const EnvelopeSettings& settings, std::int64_t message, int sampleRate)
{
    SetRate(e, sampleRate);
    if (message == kSetupMessage)
    {
        e.mVoiceCount = PortBuffers::ClampVoiceCount(settings.mVoiceCount);
        e.mBlockLength = PortBuffers::ClampBlockLength(settings.mBlockLength);
        e.mHistoryLength = PortBuffers::ClampHistoryLength(settings.mHistoryLength);
    }
    else
    {
        e.mVoiceCount = 1;
        e.mBlockLength = kModuleBlockLength;
        e.mHistoryLength = kModuleHistoryLength;
    }
    e.mBufferLength = e.mHistoryLength + e.mBlockLength;
    e.mKind = settings.mKind;

    e.mFloor = 0.0f;
    e.mSustain = 1.0f;
    e.mSlopeLevel = 1.0f;
    e.mStageThreshold = 0.001f;
    e.mEndThreshold = 0.0001f;
    e.mPeak = 1.0f;
    e.mAttackCoef = e.mDecayCoef = e.mSlopeCoef = e.mReleaseCoef = 1.0f;
    e.mRestartCoef = static_cast<float>(1.0 - std::exp(-5.0 / e.mRateKHz));
    e.mHoldCoef = static_cast<float>(1.0 - std::exp(-0.5 / e.mRateKHz));
    e.mInfiniteRelease = 0;
    e.mLoop = 0;
    e.mRetrigger = 0;

    e.mBlocks = 0;
    e.mAwake = ~SoundingVoices::Mask{0};
    e.mMoving = 0;
    for (int v = 0; v < kMaxVoices; ++v)
    {
        e.mState[v] = StageIdle;
        e.mReleaseBlocks[v] = 0;
        StopAge(e, v, 0);
        e.mVoiceLoop[v] = 0;
        e.mPreviousGate[v] = 0;
        e.mMultiplier[v] = 1.0f;
        e.mLastOutput[v] = 0.0f;
        PortBuffers::SetUpSamplePort(e.mOut[v], e.mBuffer[v], e.mHistoryLength, e.mBlockLength, 1);
        e.mTrigger[v] = nullptr;
    }
    e.mFollowVoice = 0;
    e.mActivity = ModuleActivity{};
    return kModuleOk;
}

int Envelope::Update(Envelope& e, const EnvelopeSettings& settings, std::int64_t message)
{
    switch (message)
    {
    case Messages::VoiceCount:
        // Voices coming into the count read their gates as they are now.
        e.mVoiceCount = PortBuffers::ClampVoiceCount(settings.mVoiceCount);
        e.mAwake = ~SoundingVoices::Mask{0};
        break;
    case Messages::StopVoice: {
        const auto last = std::max<std::int64_t>(e.mVoiceCount - 1, 0);
        const auto voice = static_cast<int>(std::clamp<std::int64_t>(settings.mVoiceIndex, 0, last));
        e.mVoiceLoop[voice] = 0;
        if (e.mState[voice] != StageIdle)
            StopAge(e, voice, Envelope::BlocksSinceGateOn(e, voice));
        e.mState[voice] = StageIdle;
        // Its output is cleared in the next block, and a gate still on starts it again then.
        e.mPreviousGate[voice] = 0;
        e.mAwake |= SoundingVoices::Bit(voice);
        break;
    }
    case Messages::Settings:
        e.mSustain = settings.mSustainLevel;
        e.mSlopeLevel = settings.mSlopeLevel;
        e.mAttackTime = AtLeast(settings.mAttackTime, kMinAttackMs);
        e.mSlopeTime = AtLeast(settings.mSlopeTime, kMinSlopeMs);
        e.mDecayTime = AtLeast(settings.mDecayTime, kMinDecayMs);
        e.mReleaseTime = AtLeast(settings.mReleaseTime, kMinReleaseMs);
        RecomputeStageCoefficients(e);
        e.mLoop = settings.mLoop;
        e.mRetrigger = settings.mRetrigger;
        break;
    case Messages::InfiniteRelease:
        e.mInfiniteRelease = settings.mInfiniteRelease;
        break;
    default:
        break;
    }
    return kModuleOk;
}

void Envelope::Process(Envelope& e)
{
    ++e.mBlocks;
    // A voice past the count still runs until it rests.
    const SoundingVoices::Mask moving = NotResting(e);
    const std::int64_t count = std::max<std::int64_t>(e.mVoiceCount, kMaxVoices - std::countl_zero(moving));
    const SoundingVoices::Mask allocated = SoundingVoices::FirstVoices(count);
    // A resting voice whose gate nobody wrote would read the gate it read last time (the stop that
    // forgets it wakes the voice): nothing of it changes, and its age counts on by itself.
    const SoundingVoices::Mask visit =
        e.mVisitEveryVoice ? allocated : (moving | e.mAwake | TriggerWrites(e)) & allocated;
    e.mAwake = 0;
    SoundingVoices::Mask stillMoving = moving & ~visit;
    SoundingVoices::ForEach(visit, [&](int v) {
        ++e.mWork.mVisits;
        ReadGate(e, v);
        if (e.mState[v] == StageIdle)
        {
            if (e.mAgeCounting[v])
                StopAge(e, v, BlocksSinceGateOn(e, v));
            if (e.mLastOutput[v] != 0.0f)
            {
                e.mLastOutput[v] = 0.0f;
                PortBuffers::Zero(e.mBuffer[v].get(), e.mBufferLength);
            }
            return;
        }
        CountAge(e, v);
        if (e.mState[v] != StageFinished)
            RunStage(e, v);
        if (!IsResting(e.mState[v]))
            stillMoving |= SoundingVoices::Bit(v);
    });
    e.mMoving = stillMoving;
}

void Envelope::SetEndThreshold(Envelope& envelope, float threshold)
{
    envelope.mEndThreshold = threshold;
}

void Envelope::SetTriggerWrites(Envelope& e, const SoundingVoices::Mask* writes)
{
    e.mTriggerWrites = writes;
    e.mAwake = ~SoundingVoices::Mask{0};
}

std::int64_t Envelope::BlocksSinceGateOn(const Envelope& e, int voice)
{
    return e.mAgeCounting[voice] ? e.mBlocks - e.mAgeOrigin[voice] : e.mStoppedAge[voice];
}

void Envelope::SetBlocksSinceGateOn(Envelope& e, int voice, std::int64_t blocks)
{
    if (e.mAgeCounting[voice])
        e.mAgeOrigin[voice] = e.mBlocks - blocks;
    else
        e.mStoppedAge[voice] = blocks;
}

void Envelope::Free(Envelope& e)
{
    for (auto& buffer : e.mBuffer)
        buffer.reset();
    for (auto& port : e.mOut)
        port.mSamples = nullptr;
}

void Envelope::SetSampleRate(Envelope& e, int sampleRate)
{
    SetRate(e, sampleRate);
    RecomputeStageCoefficients(e);
    e.mAwake = ~SoundingVoices::Mask{0};
}

void Envelope::ClearInactive(Envelope& e)
{
    if (e.mActivity.mActive)
        return;
    // The gates written while it does not run are read when it runs again.
    e.mAwake = ~SoundingVoices::Mask{0};
    if (!e.mActivity.mClearPending)
        return;
    e.mActivity.mClearPending = 0;
    for (int v = 0; v < e.mVoiceCount; ++v)
    {
        PortBuffers::Zero(e.mBuffer[v].get(), e.mBufferLength);
        if (e.mState[v] != StageIdle)
            StopAge(e, v, BlocksSinceGateOn(e, v));
        e.mState[v] = StageIdle;
        e.mLastOutput[v] = 0.0f;
    }
}

} // namespace Norvane::Processor
