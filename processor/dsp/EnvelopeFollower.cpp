/*
 * Smooths each voice's rectified audio into an envelope and compares a level with two thresholds
 * to drive a pair of gates per voice. Setup allocates and resets, Update derives the coefficient
 * and thresholds, and Process runs once per block. For a sounding voice Process follows first and
 * detects second, since the detector reads the envelope just written unless control cables are
 * patched. Voice 0's gates also carry a summary over the voices.
 */
#include "EnvelopeFollower.h"

#include "DspCommon.h"
#include "PortBuffers.h"

#include <algorithm>
#include <cmath>

namespace Norvane::Processor {

namespace {

void ComputeCoef(EnvelopeFollower& f)
{
    // The time constant is mTime times 10 ms: 20 at 48 kHz is 20 * 480 = 9600 samples, a
    // coefficient of about 0.000104. A time of 0 gives exactly 1, no smoothing. SetRate must have
    // run before.
    f.mCoef = static_cast<float>(1.0 - std::exp(-1.0 / (static_cast<double>(f.mTime) * f.mSamplesPer10ms)));
}

void SetRate(EnvelopeFollower& f, int sampleRate)
{
    f.mSampleRate = static_cast<float>(sampleRate);
    f.mSamplesPer10ms = 0.01f * f.mSampleRate;
}

void LowerGates(EnvelopeFollower& f, int v)
{
    // GateAnyFired and GateRefired are left alone, because Process still needs the previous
    // block's value from voice 0. The pointers are null once the buffers are released.
    for (std::int64_t* words : {f.mGateAbove[v].mWords, f.mGateBelow[v].mWords})
    {
        if (words)
            words[GateLevel] = words[GateForceEdge] = 0;
    }
}

void Follow(EnvelopeFollower& f, int v)
{
    f.mEnvDirty[v] = 1;
    PortBuffers::ShiftHistory(f.mEnvBuffer[v].get(), f.mHistoryLength, f.mBlockLength);
    if (!f.mAudioIn[v])
        return;
    const SignalPort* input = InputPortForVoice(f.mAudioIn, v);
    // Unless the settings make the port follow its input's rate it is marked block-rate, though a
    // value is written for each sample; Detect then tests the first one only.
    f.mEnvOut[v].mBlockRate = f.mFollowInputRate ? f.mAudioIn[v]->mBlockRate : 1;
    float e = f.mEnvelope[v];
    float* out = f.mEnvOut[v].mSamples;
    for (std::int64_t j = 0; j < f.mBlockLength; ++j)
    {
        e += (std::fabs(input->mSamples[j]) - e) * f.mCoef;
        out[j] = e;
    }
    f.mEnvelope[v] = e;
}

// Returns whether the voice counts as above the threshold.
bool Detect(EnvelopeFollower& f, int v)
{
    const SignalPort* port = nullptr;
    // Control cables replace the envelope for all voices. A voice without a control port then
    // detects nothing and its gates stay as they were.
    if (f.mControlConnections)
        port = f.mControlIn[v] ? InputPortForVoice(f.mControlIn, v) : nullptr;
    else
        port = &f.mEnvOut[v];
    std::int64_t* above = f.mGateAbove[v].mWords;
    std::int64_t* below = f.mGateBelow[v].mWords;
    if (!port || !port->mSamples || !above || !below)
        return false;
    const std::int64_t count = port->mBlockRate ? 1 : f.mBlockLength;
    bool any = false;
    for (std::int64_t j = 0; j < count; ++j)
    {
        const float a = std::fabs(port->mSamples[j]);
        if (a > f.mUpperThreshold)
        {
            above[GateLevel] = 1;
            below[GateLevel] = 0;
            any = true;
        }
        else if (a >= f.mLowerThreshold)
        {
            // Between the thresholds both gates hold. With thresholds 0.446 and 0.561, samples
            // 0.6, 0.5, 0.4 give an above level of 1, 1, 0, and the block still counts as above.
            if (above[GateLevel] == 1)
                any = true;
        }
        else
        {
            above[GateLevel] = 0;
            below[GateLevel] = 1;
        }
    }
    return any;
}

} // namespace

void EnvelopeFollower::Init(EnvelopeFollower& follower)
{
    follower = EnvelopeFollower{};
}

int EnvelopeFollower::Setup(EnvelopeFollower& f, const FollowerSettings& settings, std::int64_t message, int sampleRate)
{
    if (message == kSetupMessage)
    {
        f.mVoiceCount = PortBuffers::ClampVoiceCount(settings.mVoiceCount);
        f.mBlockLength = PortBuffers::ClampBlockLength(settings.mBlockLength);
        f.mHistoryLength = PortBuffers::ClampHistoryLength(settings.mHistoryLength);
    }
    else
    {
        f.mVoiceCount = 1;
        f.mBlockLength = kModuleBlockLength;
        f.mHistoryLength = kModuleHistoryLength;
    }
    f.mBufferLength = f.mBlockLength + f.mHistoryLength;
    SetRate(f, sampleRate);
    for (int v = 0; v < kMaxVoices; ++v)
    {
        // Made for kMaxVoices whatever the voice count, so a later count message needs no
        // allocation.
        PortBuffers::SetUpSamplePort(f.mEnvOut[v], f.mEnvBuffer[v], f.mHistoryLength, f.mBlockLength, 1);
        PortBuffers::SetUpGatePort(f.mGateAbove[v], f.mGateAboveBuffer[v], f.mHistoryLength, f.mBlockLength, 0, 0);
        PortBuffers::SetUpGatePort(f.mGateBelow[v], f.mGateBelowBuffer[v], f.mHistoryLength, f.mBlockLength, 0, 0);
        f.mEnvDirty[v] = 1;
        f.mVoiceState[v] = VoiceFinished;
        f.mAudioIn[v] = f.mControlIn[v] = nullptr;
        f.mEnvelope[v] = 0.0f;
    }
    f.mTime = 20.0f;
    // A coefficient of 1 passes the rectified input unsmoothed until a settings message or
    // SetSampleRate computes one from mTime.
    f.mCoef = 1.0f;
    f.mLowerThreshold = 0.44562545f;
    f.mUpperThreshold = 0.56100923f;
    f.mHysteresis = 1.1220185f;
    f.mControlConnections = f.mConnections = f.mAudioConnections = f.mGateConnections = 0;
    f.mActive = f.mClearPending = 0;
    f.mGlobalGate = 0;
    f.mFollowInputRate = 0;
    return kModuleOk;
}

void EnvelopeFollower::SetSampleRate(EnvelopeFollower& f, int sampleRate)
{
    SetRate(f, sampleRate);
    ComputeCoef(f);
}

int EnvelopeFollower::Update(EnvelopeFollower& f, const FollowerSettings& s, std::int64_t message)
{
    switch (message)
    {
    case kVoiceCountMessage:
        f.mVoiceCount = PortBuffers::ClampVoiceCount(s.mVoiceCount);
        break;
    case kVoiceStateMessage:
        // The index is held within the current count: with 4 voices, index 7 lands on voice 3. A
        // larger count must arrive before the states of its added voices.
        f.mVoiceState[std::clamp<std::int64_t>(s.mVoiceIndex, 0, std::max<std::int64_t>(f.mVoiceCount - 1, 0))] =
            s.mVoiceState;
        break;
    case kSettingsMessage: {
        f.mTime = s.mTime;
        ComputeCoef(f);
        const auto threshold = static_cast<float>(DecibelsToGain(s.mThreshold));
        // The factor applies on both sides: 0 dB is a gain of 1, so the gates switch at about
        // 0.891 and 1.122.
        f.mLowerThreshold = threshold / f.mHysteresis;
        f.mUpperThreshold = threshold * f.mHysteresis;
        f.mFollowInputRate = s.mMode;
        break;
    }
    default:
        break;
    }
    return kModuleOk;
}

void EnvelopeFollower::Process(EnvelopeFollower& f)
{
    if (!f.mActive)
    {
        if (f.mClearPending)
        {
            f.mClearPending = 0;
            f.mGlobalGate = 0;
            for (int v = 0; v < f.mVoiceCount; ++v)
            {
                PortBuffers::Zero(f.mEnvBuffer[v].get(), f.mBufferLength);
                PortBuffers::Zero(f.mGateAboveBuffer[v].get(), f.mBufferLength);
                PortBuffers::Zero(f.mGateBelowBuffer[v].get(), f.mBufferLength);
                f.mEnvelope[v] = 0.0f;
            }
        }
        return;
    }

    bool any = false;
    for (int v = 0; v < f.mVoiceCount; ++v)
    {
        if (f.mVoiceState[v] != VoiceSounding)
        {
            LowerGates(f, v);
            // The flag saves zeroing a silent voice's buffer in every block. The envelope returns
            // to 0 so that the next note does not start from the old level.
            if (f.mEnvDirty[v])
            {
                PortBuffers::Zero(f.mEnvBuffer[v].get(), f.mBufferLength);
                f.mEnvDirty[v] = 0;
            }
            f.mEnvelope[v] = 0.0f;
            continue;
        }
        if (f.mAudioConnections)
            Follow(f, v);
        else if (f.mEnvDirty[v])
        {
            PortBuffers::Zero(f.mEnvBuffer[v].get(), f.mBufferLength);
            f.mEnvDirty[v] = 0;
        }
        if (f.mGateConnections)
            any |= Detect(f, v);
        else
            LowerGates(f, v);
    }

    std::int64_t* above = f.mGateAbove[0].mWords;
    std::int64_t* below = f.mGateBelow[0].mWords;
    if (!f.mGateConnections || !above || !below)
        return;
    if (any)
    {
        // GateAnyFired still holds the previous block's value here, so it must be read before it
        // is overwritten. Blocks above, above, below give GateAnyFired 1, 1, 0 and GateRefired 0,
        // 1, 0.
        above[GateRefired] = above[GateAnyFired] == 1 ? 1 : 0;
        above[GateAnyFired] = 1;
        f.mGlobalGate = 1;
        below[GateAnyFired] = below[GateRefired] = 0;
    }
    else
    {
        above[GateAnyFired] = above[GateRefired] = 0;
        f.mGlobalGate = 0;
        below[GateRefired] = below[GateAnyFired] == 1 ? 1 : 0;
        below[GateAnyFired] = 1;
    }
}

void EnvelopeFollower::ReleaseBuffers(EnvelopeFollower& f)
{
    for (int v = 0; v < kMaxVoices; ++v)
    {
        f.mEnvBuffer[v].reset();
        f.mGateAboveBuffer[v].reset();
        f.mGateBelowBuffer[v].reset();
        f.mEnvOut[v].mSamples = nullptr;
        f.mGateAbove[v].mWords = f.mGateBelow[v].mWords = nullptr;
    }
}

} // namespace Norvane::Processor
