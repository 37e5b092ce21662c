#include "Envelope.h"

#include "DspCommon.h"
#include "ModuleMessages.h"
#include "PortBuffers.h"

#include <algorithm>
#include <cmath>

namespace Norvane::Processor {

namespace Messages = ModuleMessages::Envelope;

namespace {

constexpr float kMinAttackMs = 0.3f;
constexpr float kMinSlopeMs = 1.0f;
constexpr float kMinDecayMs = 1.0f;
constexpr float kMinReleaseMs = 10.0f;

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
            e.mBlocksSinceGateOn[voice] = 0;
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
        case Envelope::StageRelease:
            if (static_cast<float>(y) < e.mFloor + e.mEndThreshold)
            {
                state = e.mVoiceLoop[voice] ? Envelope::StageAttack : Envelope::StageFinished;
                test = 0;
            }
            break;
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

    for (int v = 0; v < kMaxVoices; ++v)
    {
        e.mState[v] = StageIdle;
        e.mReleaseBlocks[v] = 0;
        e.mBlocksSinceGateOn[v] = 0;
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
        e.mVoiceCount = PortBuffers::ClampVoiceCount(settings.mVoiceCount);
        break;
    case Messages::StopVoice: {
        const auto last = std::max<std::int64_t>(e.mVoiceCount - 1, 0);
        const auto voice = std::clamp<std::int64_t>(settings.mVoiceIndex, 0, last);
        e.mVoiceLoop[voice] = 0;
        e.mState[voice] = StageIdle;
        e.mPreviousGate[voice] = 0;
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
    std::int64_t count = e.mVoiceCount;
    for (std::int64_t v = kMaxVoices - 1; v >= count; --v)
    {
        if (!IsResting(e.mState[v]))
        {
            count = v + 1;
            break;
        }
    }

    for (int v = 0; v < count; ++v)
    {
        ReadGate(e, v);
        if (e.mState[v] == StageIdle)
        {
            if (e.mLastOutput[v] != 0.0f)
            {
                e.mLastOutput[v] = 0.0f;
                PortBuffers::Zero(e.mBuffer[v].get(), e.mBufferLength);
            }
            continue;
        }
        ++e.mBlocksSinceGateOn[v];
        if (e.mState[v] != StageFinished)
            RunStage(e, v);
    }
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
}

void Envelope::ClearInactive(Envelope& e)
{
    if (e.mActivity.mActive || !e.mActivity.mClearPending)
        return;
    e.mActivity.mClearPending = 0;
    for (std::int64_t v = 0; v < e.mVoiceCount; ++v)
    {
        PortBuffers::Zero(e.mBuffer[v].get(), e.mBufferLength);
        e.mState[v] = StageIdle;
        e.mLastOutput[v] = 0.0f;
    }
}

} // namespace Norvane::Processor
