#include "Mixer.h"

#include "DspCommon.h"
#include "ModuleMessages.h"
#include "PortBuffers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <utility>

namespace Norvane::Processor {

namespace Messages = ModuleMessages::Mixer;

namespace {

constexpr double kLog2Of100 = 6.643856189774724;
constexpr double kTwoPi = 6.283185307179586;
constexpr float kClampLevel = 6.2831855f;

void ComputeRateFields(Mixer& m, int sampleRate)
{
    m.mSampleRate = static_cast<float>(sampleRate);
    m.mSampleSmooth = static_cast<float>(1.0 - std::exp(-1.0 / (0.0003 * sampleRate)));
    m.mBlockSmooth = static_cast<float>(1.0 - std::exp(-static_cast<double>(m.mBlockLength) / (0.0003 * sampleRate)));
}

int ClampChannel(std::int64_t channel)
{
    return static_cast<int>(std::clamp<std::int64_t>(channel, 0, kMixerChannels - 1));
}

void MakeBus(Mixer& m, int c, int v)
{
    m.mBusPort[v] = &m.mOut[c][v];
    m.mBusSamples[v] = m.mOut[c][v].mSamples;
    m.mOut[c][v].mBlockRate = 1;
}

// Which channels are in use: a channel is while it is active itself or while it is linked to an
// active channel below it in its chain (back to the chain's head, the first unlinked one). One pass
// up the channels, once a block: asked channel by channel, every linked chain was walked again.
std::array<bool, kMixerChannels> ChannelsInUse(const Mixer& m)
{
    std::array<bool, kMixerChannels> inUse{};
    bool chainActive = false;
    for (int c = 0; c < kMixerChannels; ++c)
    {
        const bool active = m.mChannelActive[c] != 0;
        chainActive = (c > 0 && m.mLinked[c]) ? (chainActive || active) : active;
        inUse[static_cast<std::size_t>(c)] = chainActive;
    }
    return inUse;
}

int Stream(int c, int v)
{
    return c * kMaxVoices + v;
}

void ClearVoice(Mixer& m, int c, int v)
{
    if (m.mClipOn[c])
        SoftClipper::ClearVoice(m.mClipper, Stream(c, v));
    PortBuffers::Zero(m.mOutBuffer[c][v].get(), m.mBufferLength);
    m.mCurrentGain[c][v] = m.mGain[c];
}

float AmTarget(bool linear, float a, float depth, float gain)
{
    if (linear)
        return (depth * 0.5f * a + 0.5f) * gain;
    return static_cast<float>(std::exp2(a * depth * kLog2Of100)) * gain;
}

// Returns the final smoothed gain.
float GainStage(const Mixer& m, int c, float g, const float* x, const float* am, bool amBlockRate, float* y)
{
    const std::int64_t block = m.mBlockLength;
    const float k = m.mSampleSmooth;
    const float depth = m.mAmDepth[c];
    const bool linear = m.mLinearAm[c] != 0;
    float target = m.mGain[c];
    if (am && !amBlockRate)
    {
        for (std::int64_t j = 0; j < block; ++j)
        {
            g += (AmTarget(linear, am[j], depth, m.mGain[c]) - g) * k;
            y[j] = g * x[j];
        }
        return g;
    }
    if (am)
        target = AmTarget(linear, am[0], depth, m.mGain[c]);
    if (std::fabs(g - target) > 0.0001f)
    {
        for (std::int64_t j = 0; j < block; ++j)
        {
            g += (target - g) * k;
            y[j] = g * x[j];
        }
        return g;
    }
    // Adding +0 turns a -0 into +0 and leaves every other value as it is: a channel at gain off then
    // gives a block of +0, which the soft clipper passes over without writing it again (a block
    // holding a -0 it rewrites sample by sample).
    for (std::int64_t j = 0; j < block; ++j)
        y[j] = target * x[j] + 0.0f;
    return target;
}

void Limit(Mixer& m, int c, int v, float* y, bool inputBlockRate)
{
    if (m.mClipOn[c])
    {
        if (!inputBlockRate)
            SoftClipper::Queue(m.mClipper, y, m.mBlockLength, Stream(c, v));
        return;
    }
    for (std::int64_t j = 0; j < m.mBlockLength; ++j)
    {
        const double value = y[j];
        if (value > kTwoPi)
            y[j] = kClampLevel;
        else if (!(value >= -kTwoPi))
            y[j] = -kClampLevel;
    }
}

void Add(float* sum, const float* y, std::int64_t count)
{
    for (std::int64_t j = 0; j < count; ++j)
        sum[j] += y[j];
}

// A bus addition waits while a saturation is queued: the block added, or the bus itself, may be one
// of the queued ones; once one waits, the later ones wait behind it.
void AddToBus(Mixer& m, float* sum, const float* y)
{
    if (m.mPendingCount == 0 && m.mClipper.mRunGroupCount == 0)
    {
        Add(sum, y, m.mBlockLength);
        return;
    }
    m.mPendingBus[m.mPendingCount] = sum;
    m.mPendingAddend[m.mPendingCount] = y;
    ++m.mPendingCount;
}

void ProcessVoice(Mixer& m, int c, int v)
{
    ++m.mWork.mVisits;
    SignalPort& port = m.mOut[c][v];
    float* buffer = m.mOutBuffer[c][v].get();
    if (!m.mAllVoices && m.mVoiceState[c][v] != VoiceSounding)
    {
        port.mBlockRate = 1;
        if (port.mSamples[1] != 0.0f)
            ClearVoice(m, c, v);
        return;
    }
    PortBuffers::ShiftHistory(buffer, m.mHistoryLength, m.mBlockLength);
    float* y = port.mSamples;
    const SignalPort* ownInput = m.mInput[c][v];
    if (!ownInput)
    {
        PortBuffers::Zero(y, m.mBlockLength);
        if (!m.mLinked[c])
            MakeBus(m, c, v);
        return;
    }
    port.mBlockRate = ownInput->mBlockRate;
    const float* x = InputPortForVoice(m.mInput[c], v)->mSamples;
    const SignalPort* ownAm = m.mAmIn[c][v];
    const float* am = ownAm ? InputPortForVoice(m.mAmIn[c], v)->mSamples : nullptr;
    const bool amBlockRate = ownAm && ownAm->mBlockRate;
    const bool inputBlockRate = ownInput->mBlockRate != 0;

    if (!m.mLinked[c])
    {
        MakeBus(m, c, v);
        port.mBlockRate = ownInput->mBlockRate; // the bus is this port: keep the input's rate
        m.mCurrentGain[c][v] = GainStage(m, c, m.mCurrentGain[c][v], x, am, amBlockRate, y);
        Limit(m, c, v, y, inputBlockRate);
        return;
    }
    SignalPort* bus = m.mBusPort[v];
    if (bus && bus->mBlockRate == 1)
        bus->mBlockRate = ownInput->mBlockRate;
    m.mCurrentGain[c][v] = GainStage(m, c, m.mCurrentGain[c][v], x, am, amBlockRate, y);
    Limit(m, c, v, y, inputBlockRate);
    if (float* sum = m.mBusSamples[v])
        AddToBus(m, sum, y);
}

// Saturates the queued blocks, then makes the additions that waited for them.
void FinishClipping(Mixer& m)
{
    SoftClipper::Run(m.mClipper);
    for (int i = 0; i < m.mPendingCount; ++i)
        Add(m.mPendingBus[i], m.mPendingAddend[i], m.mBlockLength);
    m.mPendingCount = 0;
}

// Whether a voice of the channel reads a port of the mixer itself, which must then hold its final
// samples.
bool ReadsTheMixer(const Mixer& m, int c)
{
    const std::less<const SignalPort*> before;
    const SignalPort* first = &m.mOut[0][0];
    const SignalPort* end = first + kMixerChannels * kMaxVoices;
    const auto own = [&](const SignalPort* port) { return port && !before(port, first) && before(port, end); };
    for (int v = 0; v < m.mVoiceCount; ++v)
        if (own(m.mInput[c][v]) || own(m.mAmIn[c][v]))
            return true;
    return false;
}

} // namespace

void Mixer::Init(Mixer& mixer)
{
    mixer = Mixer{};
    AtanTable();
}

int Mixer::Setup(Mixer& m, const MixerSettings& settings, std::int64_t message, int sampleRate)
{
    if (message == kSetupMessage)
    {
        m.mVoiceCount = PortBuffers::ClampVoiceCount(settings.mVoiceCount);
        m.mBlockLength = PortBuffers::ClampBlockLength(settings.mBlockLength);
        m.mHistoryLength = PortBuffers::ClampHistoryLength(settings.mHistoryLength);
    }
    else
    {
        m.mVoiceCount = 1;
        m.mBlockLength = kModuleBlockLength;
        m.mHistoryLength = kModuleHistoryLength;
    }
    m.mBufferLength = m.mBlockLength + m.mHistoryLength;
    for (int c = 0; c < kMixerChannels; ++c)
    {
        for (int v = 0; v < kMaxVoices; ++v)
        {
            PortBuffers::SetUpSamplePort(m.mOut[c][v], m.mOutBuffer[c][v], m.mHistoryLength, m.mBlockLength, 0);
            m.mInput[c][v] = nullptr;
            m.mAmIn[c][v] = nullptr;
            m.mVoiceState[c][v] = VoiceFinished;
            m.mCurrentGain[c][v] = 1.0f;
        }
    }
    for (int v = 0; v < kMaxVoices; ++v)
    {
        m.mBusPort[v] = &m.mOut[kMixerChannels - 1][v];
        m.mBusSamples[v] = m.mBusPort[v]->mSamples;
    }
    for (int c = 0; c < kMixerChannels; ++c)
    {
        m.mGain[c] = 1.0f;
        m.mAmDepthTarget[c] = 1.0f;
        m.mAmDepth[c] = 1.0f;
        m.mLinked[c] = 0;
        m.mClipOn[c] = 0;
        m.mChannelActive[c] = 0;
        m.mClearPending[c] = 1;
        m.mLinearAm[c] = c >= kFirstLinearAmChannel ? 1 : 0;
    }
    SoftClipper::Setup(m.mClipper, kMixerChannels * kMaxVoices);
    m.mPendingCount = 0;
    m.mQuietVoices = 0;
    std::fill(std::begin(m.mChannelWasInUse), std::end(m.mChannelWasInUse), false);
    std::fill(std::begin(m.mChannelBusMade), std::end(m.mChannelBusMade), false);
    ComputeRateFields(m, sampleRate);
    m.mAllVoices = 0;
    return kModuleOk;
}

void Mixer::SetSampleRate(Mixer& m, int sampleRate)
{
    ComputeRateFields(m, sampleRate);
}

int Mixer::Update(Mixer& m, const MixerSettings& s, std::int64_t message)
{
    switch (message)
    {
    case Messages::VoiceCount:
        m.mVoiceCount = PortBuffers::ClampVoiceCount(s.mVoiceCount);
        break;
    case Messages::VoiceState: {
        const auto voice = std::clamp<std::int64_t>(s.mVoiceIndex, 0, std::max<std::int64_t>(m.mVoiceCount - 1, 0));
        for (auto& states : m.mVoiceState)
            states[voice] = s.mVoiceState;
        break;
    }
    case Messages::ChannelGain: {
        const int c = ClampChannel(s.mChannel);
        if (s.mValue < -99.9f)
            m.mGain[c] = 0.0f;
        else
        {
            const auto gain = static_cast<float>(DecibelsToGain(s.mValue));
            m.mGain[c] = s.mNegate ? -gain : gain;
        }
        m.mClipOn[c] = s.mClip;
        break;
    }
    case Messages::ChannelAm:
        m.mAmDepthTarget[ClampChannel(s.mChannel)] = 4.0f * s.mValue;
        break;
    case Messages::ChannelLink: {
        const int c = ClampChannel(s.mChannel);
        if (c != 0)
            m.mLinked[c] = s.mLink;
        break;
    }
    case Messages::SetMonophonic:
        m.mAllVoices = 1;
        break;
    case Messages::ClearMonophonic:
        m.mAllVoices = 0;
        break;
    default:
        break;
    }
    return kModuleOk;
}

void Mixer::Process(Mixer& m)
{
    // The voices of this pass: all of them when every voice runs; else those sounding, and once
    // more those that have just fallen silent, whose outputs are then cleared. A
    // voice that stays silent costs nothing: nothing of it changes until it sounds again.
    int voices[kMaxVoices];
    int count = 0;
    const int voiceCount = static_cast<int>(std::clamp<std::int64_t>(m.mVoiceCount, 0, kMaxVoices));
    const SoundingVoices::Mask all = SoundingVoices::FirstVoices(voiceCount);
    if (m.mAllVoices)
    {
        m.mQuietVoices &= ~all;
        SoundingVoices::ForEach(all, [&](int v) { voices[count++] = v; });
    }
    else
    {
        // The voice states come for every channel at once (message 3): the first channel's stand
        // for all. Beside the engine only its voices of the block and those not yet cleared can
        // have changed.
        const SoundingVoices::Mask candidates = m.mSounding ? (m.mSounding->Voices() | ~m.mQuietVoices) & all : all;
        SoundingVoices::ForEach(candidates, [&](int v) {
            const SoundingVoices::Mask bit = SoundingVoices::Bit(v);
            const bool sounding = m.mVoiceState[0][v] == VoiceSounding;
            if (!sounding && (m.mQuietVoices & bit))
                return;
            m.mQuietVoices = sounding ? m.mQuietVoices & ~bit : m.mQuietVoices | bit;
            voices[count++] = v;
        });
    }

    const std::array<bool, kMixerChannels> inUse = ChannelsInUse(m);
    for (int c = 0; c < kMixerChannels; ++c)
    {
        if (!inUse[static_cast<std::size_t>(c)])
        {
            m.mChannelWasInUse[c] = false;
            if (m.mClearPending[c])
            {
                m.mClearPending[c] = 0;
                for (int v = 0; v < m.mVoiceCount; ++v)
                    ClearVoice(m, c, v);
            }
            // An unused channel is the bus of a linked channel in use right after it: every pass its
            // block starts from silence (as a chain head's starts from its own samples), so that the
            // chain's sums do not pile up from pass to pass. Else its ports, once made (block-rate,
            // unread by the mixer), keep what they are.
            const bool busOfNext = c + 1 < kMixerChannels && m.mLinked[c + 1] && inUse[static_cast<std::size_t>(c + 1)];
            if (busOfNext)
                for (int i = 0; i < count; ++i)
                {
                    const int v = voices[i];
                    PortBuffers::ShiftHistory(m.mOutBuffer[c][v].get(), m.mHistoryLength, m.mBlockLength);
                    PortBuffers::Zero(m.mOut[c][v].mSamples, m.mBlockLength);
                    MakeBus(m, c, v);
                }
            else if (!std::exchange(m.mChannelBusMade[c], true))
                for (int v = 0; v < kMaxVoices; ++v)
                    MakeBus(m, c, v);
            continue;
        }
        m.mChannelBusMade[c] = false;
        if (ReadsTheMixer(m, c))
            FinishClipping(m);
        m.mAmDepth[c] += (m.mAmDepthTarget[c] - m.mAmDepth[c]) * m.mBlockSmooth;
        // A channel back in use clears what its silent voices held from before.
        if (!std::exchange(m.mChannelWasInUse[c], true))
            for (int v = 0; v < voiceCount; ++v)
                ProcessVoice(m, c, v);
        else
            for (int i = 0; i < count; ++i)
                ProcessVoice(m, c, voices[i]);
    }
    FinishClipping(m);
}

void Mixer::Free(Mixer& m)
{
    for (int c = 0; c < kMixerChannels; ++c)
    {
        for (int v = 0; v < kMaxVoices; ++v)
        {
            m.mOutBuffer[c][v].reset();
            m.mOut[c][v].mSamples = nullptr;
        }
    }
    SoftClipper::Free(m.mClipper);
    for (int v = 0; v < kMaxVoices; ++v)
    {
        m.mBusPort[v] = nullptr;
        m.mBusSamples[v] = nullptr;
    }
}

void Mixer::ReleaseTable()
{
}

} // namespace Norvane::Processor
