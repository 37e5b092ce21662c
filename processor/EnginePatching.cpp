// Patch cables: a cable parameter names the source that feeds an input; connecting claims the
// source for all 32 voices so that its producer runs, disconnecting gives the claims back.

#include "SynthEngine.h"

#include "DspCommon.h"

#include <algorithm>

namespace Norvane::Processor {

namespace {

constexpr std::int64_t kVca1AudioInput = 132;
constexpr std::int64_t kVca2AudioInput = 133;
constexpr std::int64_t kVca1AmInput = 134;
constexpr std::int64_t kVca2AmInput = 135;
constexpr std::int64_t kFirstEnvelopeTrigger = 136;
constexpr std::int64_t kFirstEnvelopeSource = 49;

bool IsInput(std::int64_t input)
{
    return input >= 0 && input < kPatchInputs;
}

bool IsSource(std::int64_t source)
{
    return source >= 0 && source < kPatchSources;
}

} // namespace

std::int64_t SynthEngine::SourceOfCableValue(float value)
{
    // Values from a host or a restored state may lie outside 0..1 or be no number at all: such a
    // value names no source rather than one past the routing table.
    if (!(value > 0.0f) || value > 1.0f)
        return -1;
    return SaturatingRoundToInt(159.0 * static_cast<double>(value) - 1.0, -1, kPatchSources - 1);
}

SignalPort* SynthEngine::EngineSourcePort(std::int64_t source, int voice, std::int64_t** claimCount)
{
    const auto v = static_cast<std::size_t>(voice);
    const auto family = [&](int f) {
        SignalFamily& fam = mFamilies[static_cast<std::size_t>(f)];
        *claimCount = &fam.mClaimCount;
        return &fam.mPorts[v];
    };
    const auto single = [&](int s) {
        SingleSignal& sig = mSingles[static_cast<std::size_t>(s)];
        *claimCount = &sig.mClaimCount;
        return &sig.mPort;
    };
    if (source >= 73 && source <= 76)
        return family(FamilyKeyboardFollow1 + static_cast<int>(source - 73));
    if (source >= 77 && source <= 82)
        return family(FamilyFirstGate + static_cast<int>(source - 77));
    if (source == 83)
        return single(SingleModWheel);
    if (source == 84)
        return family(FamilyVelocity);
    if (source == 85)
        return family(FamilyAftertouch);
    if (source >= 117 && source <= 120)
        return single(SinglePad1X + static_cast<int>(source - 117));
    if (source == 121 || source == 122)
        return family(static_cast<int>(FamilyFirstGate) + static_cast<int>(TransportGateSignal1) + static_cast<int>(source - 121));
    if (source == 134 || source == 135)
        return family(static_cast<int>(FamilyFirstGate) + static_cast<int>(DecayGate1) + static_cast<int>(source - 134));
    if (source == 136 || source == 137)
        return single(SingleAudioInLeft + static_cast<int>(source - 136));
    if (source == 157 || source == 158)
        return single(SingleOutputLeft + static_cast<int>(source - 157));
    return nullptr;
}

const SignalPort* SynthEngine::ClaimSource(std::int64_t source, int voice)
{
    if (!IsSource(source))
        return nullptr;
    std::int64_t* claims = nullptr;
    if (SignalPort* port = EngineSourcePort(source, voice, &claims))
    {
        ++*claims;
        ++mEngineClaims;
        return port;
    }
    if (source >= kFirstEnvelopeSource && source < kFirstEnvelopeSource + kEngineEnvelopes)
    {
        Envelope& e = mEnvelopes[static_cast<std::size_t>(source - kFirstEnvelopeSource)];
        ++e.mActivity.mConsumerCount;
        e.mActivity.mActive = 1;
        e.mActivity.mClearPending = 1;
        return &e.mOut[voice];
    }
    return nullptr;
}

void SynthEngine::ReleaseSource(std::int64_t source, int voice)
{
    if (!IsSource(source))
        return;
    std::int64_t* claims = nullptr;
    if (EngineSourcePort(source, voice, &claims))
    {
        *claims = std::max<std::int64_t>(*claims - 1, 0);
        mEngineClaims = std::max<std::int64_t>(mEngineClaims - 1, 0);
        return;
    }
    if (source >= kFirstEnvelopeSource && source < kFirstEnvelopeSource + kEngineEnvelopes)
    {
        ModuleActivity& a = mEnvelopes[static_cast<std::size_t>(source - kFirstEnvelopeSource)].mActivity;
        if (a.mConsumerCount <= 1)
            a.mActive = 0;
        a.mConsumerCount = std::max<std::int64_t>(a.mConsumerCount - 1, 0);
    }
}

void SynthEngine::AttachInput(std::int64_t input, const SignalPort* port, int voice)
{
    if (input == kVca1AudioInput || input == kVca2AudioInput)
    {
        Vca& vca = mVcas[static_cast<std::size_t>(input - kVca1AudioInput)];
        vca.mAudioIn[voice] = port;
        ++vca.mAudioConnections;
        if (vca.mOutputConnections > 0)
        {
            vca.mActive = 1;
            vca.mClearPending = 1;
        }
    }
    else if (input == kVca1AmInput || input == kVca2AmInput)
    {
        mVcas[static_cast<std::size_t>(input - kVca1AmInput)].mAmIn[voice] = port;
    }
    else if (input >= kFirstEnvelopeTrigger && input < kFirstEnvelopeTrigger + kEngineEnvelopes)
    {
        mEnvelopes[static_cast<std::size_t>(input - kFirstEnvelopeTrigger)].mTrigger[voice] = port;
    }
}

void SynthEngine::DetachInput(std::int64_t input, int voice)
{
    if (input == kVca1AudioInput || input == kVca2AudioInput)
    {
        Vca& vca = mVcas[static_cast<std::size_t>(input - kVca1AudioInput)];
        vca.mAudioIn[voice] = nullptr;
        if (vca.mAudioConnections <= 1)
            vca.mActive = 0;
        vca.mAudioConnections = std::max<std::int64_t>(vca.mAudioConnections - 1, 0);
    }
    else if (input == kVca1AmInput || input == kVca2AmInput)
    {
        mVcas[static_cast<std::size_t>(input - kVca1AmInput)].mAmIn[voice] = nullptr;
    }
    else if (input >= kFirstEnvelopeTrigger && input < kFirstEnvelopeTrigger + kEngineEnvelopes)
    {
        mEnvelopes[static_cast<std::size_t>(input - kFirstEnvelopeTrigger)].mTrigger[voice] = nullptr;
    }
}

void SynthEngine::ApplyPatchCable(std::int64_t input, float sourceValue)
{
    if (!(sourceValue >= 0.0f) || sourceValue >= static_cast<float>(kPatchSources))
    {
        DisconnectInput(input);
        return;
    }
    const std::int64_t source = SaturatingToInt(sourceValue, 0, kPatchSources - 1);
    if (IsInput(input) && source == mSourceOfInput[static_cast<std::size_t>(input)])
        return;
    DisconnectInput(input);
    ConnectInput(source, input);
}

int SynthEngine::ConnectInput(std::int64_t source, std::int64_t input)
{
    if (!IsInput(input) || !IsSource(source) || mSourceOfInput[static_cast<std::size_t>(input)] >= 0)
        return 0;
    mInputOfSource[static_cast<std::size_t>(source)] = input;
    mSourceOfInput[static_cast<std::size_t>(input)] = source;
    for (int v = 0; v < kMaxVoices; ++v)
        AttachInput(input, ClaimSource(source, v), v);
    if (input == kVca1AudioInput || input == kVca2AudioInput)
    {
        const auto a = static_cast<std::size_t>(input - kVca1AudioInput);
        Envelope& e = mEnvelopes[a];
        for (int v = 0; v < kMaxVoices; ++v)
            mVcas[a].mEnvIn[v] = &e.mOut[v];
        e.mActivity.mActive = 1;
        e.mActivity.mClearPending = 1;
        e.mActivity.mConsumerCount += kMaxVoices;
    }
    return 0;
}

void SynthEngine::DisconnectInput(std::int64_t input)
{
    if (!IsInput(input))
        return;
    const std::int64_t source = mSourceOfInput[static_cast<std::size_t>(input)];
    if (source < 0)
        return;
    mSourceOfInput[static_cast<std::size_t>(input)] = -1;
    for (int v = 0; v < kMaxVoices; ++v)
        DetachInput(input, v);
    if (input == kVca1AudioInput || input == kVca2AudioInput)
    {
        // Only a recorded cable gives its envelope claim back, so an envelope that other cables
        // still read keeps running.
        ModuleActivity& a = mEnvelopes[static_cast<std::size_t>(input - kVca1AudioInput)].mActivity;
        for (int v = 0; v < kMaxVoices; ++v)
            a.mConsumerCount = std::max<std::int64_t>(a.mConsumerCount - 1, 0);
        if (a.mConsumerCount == 0)
            a.mActive = 0;
    }
    mInputOfSource[static_cast<std::size_t>(source)] = -1;
    for (int v = 0; v < kMaxVoices; ++v)
        ReleaseSource(source, v);
}

} // namespace Norvane::Processor
