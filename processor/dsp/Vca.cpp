/*
 * Renders voices block by block: FillGain turns envelope and AM into a gain curve, RenderVoice
 * multiplies it and the shared volume into the DC-blocked input, and the soft clipper saturates
 * the queued blocks. Setup sizes the buffers, drops the input connections and marks the voices
 * finished, so connecting and starting voices has to come after it. SetVolume writes a target and
 * a switch that Process picks up at its next block. One gain buffer serves the voices in turn, so
 * its contents hold just for the voice being rendered.
 */
#include "Vca.h"

#include "DspCommon.h"
#include "PortBuffers.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace Norvane::Processor {

namespace {

// exp2(x * log2(100)) equals 100 to the power x, so a product of AM and amount of 0 gives a gain
// of 1, 0.5 gives 10 and -0.5 gives 0.1.
constexpr double kLog2Of100 = 6.643856189774724;

// Smoothing factors are 1 - exp(-n / (seconds * rate)), with 1 ms for the AM and 10 ms for the
// volume. mBlockLength is read here, so Setup must have stored it first. For 44-sample blocks at
// 44100 Hz the AM factor is about 0.022 per sample and 0.63 per block, the volume factor about
// 0.095 per block.
void ComputeRateFields(Vca& a, int sampleRate)
{
    a.mSampleRate = static_cast<float>(sampleRate);
    const double rate = sampleRate;
    a.mAmSmoothSample = static_cast<float>(1.0 - std::exp(-1.0 / (0.001 * rate)));
    a.mAmSmoothBlock = static_cast<float>(1.0 - std::exp(-static_cast<double>(a.mBlockLength) / (0.001 * rate)));
    a.mVolumeSmoothBlock = static_cast<float>(1.0 - std::exp(-static_cast<double>(a.mBlockLength) / (0.01 * rate)));
    a.mDcCoef = static_cast<float>(std::exp2(-53.150849518197795 / rate));
    // The two coefficients sum to 1, so for a constant input the tracked level settles on that
    // input and the subtraction in RenderVoice brings the output to zero.
    a.mDcCoefRest = 1.0f - a.mDcCoef;
}

// Without an envelope the gain is zero; without AM it is the bare envelope. In both cases the
// smoothed AM gain stays where it was.
void FillGain(Vca& a, int v, float* gain)
{
    const std::int64_t block = a.mBlockLength;
    const SignalPort* env = a.mEnvIn[v];
    if (!env || !env->mSamples)
    {
        PortBuffers::Zero(gain, block);
        return;
    }
    const float* envelope = env->mSamples;
    if (!a.mAmIn[v])
    {
        std::copy(envelope, envelope + block, gain);
        return;
    }
    const SignalPort* amPort = InputPortForVoice(a.mAmIn, v);
    const float* am = amPort->mSamples;
    if (a.mAmIn[v]->mBlockRate)
    {
        // A block-rate modulator supplies one value, so the smoothing takes a single step sized
        // for the whole block; the per-sample factor would make the glide far too slow here.
        const float g = static_cast<float>(std::exp2(am[0] * a.mAmAmount * kLog2Of100));
        a.mAmGain[v] += (g - a.mAmGain[v]) * a.mAmSmoothBlock;
        for (std::int64_t j = 0; j < block; ++j)
            gain[j] = envelope[j] * a.mAmGain[v];
        return;
    }
    float smoothed = a.mAmGain[v];
    for (std::int64_t j = 0; j < block; ++j)
    {
        const float g = static_cast<float>(std::exp2(am[j] * a.mAmAmount * kLog2Of100));
        smoothed += (g - smoothed) * a.mAmSmoothSample;
        gain[j] = smoothed * envelope[j];
    }
    a.mAmGain[v] = smoothed;
}

} // namespace

void Vca::Init(Vca& vca)
{
    vca = Vca{};
    AtanTable();
}

int Vca::Setup(Vca& a, const VcaSettings& settings, std::int64_t message, int sampleRate)
{
    if (message == kSetupMessage)
    {
        a.mVoiceCount = PortBuffers::ClampVoiceCount(settings.mVoiceCount);
        a.mBlockLength = PortBuffers::ClampBlockLength(settings.mBlockLength);
        a.mHistoryLength = PortBuffers::ClampHistoryLength(settings.mHistoryLength);
    }
    else
    {
        a.mVoiceCount = 1;
        a.mBlockLength = kModuleBlockLength;
        a.mHistoryLength = kModuleHistoryLength;
    }
    a.mBufferLength = a.mBlockLength + a.mHistoryLength;
    // Volume and target start at zero, so sound fades in once SetVolume has given a target.
    a.mVolumeTarget = 0.0f;
    a.mVolume = 0.0f;
    for (int v = 0; v < kMaxVoices; ++v)
    {
        PortBuffers::SetUpSamplePort(a.mOut[v], a.mOutBuffer[v], a.mHistoryLength, a.mBlockLength, 0);
        a.mAudioIn[v] = nullptr;
        a.mEnvIn[v] = nullptr;
        a.mAmIn[v] = nullptr;
        a.mAmGain[v] = 0.0f;
        a.mDcState[v] = 0.0f;
        a.mVoiceState[v] = VoiceFinished;
    }
    a.mGainBuffer = std::make_unique<float[]>(static_cast<std::size_t>(a.mBufferLength));
    a.mActive = a.mClearPending = 0;
    a.mAudioConnections = a.mOutputConnections = 0;
    a.mAmAmount = 0.0f;
    a.mAllVoices = 0;
    a.mClipOn = 0;
    a.mQuietClipOn = 0;
    a.mQuietVoices = 0;
    ComputeRateFields(a, sampleRate);
    SoftClipper::Setup(a.mClipper, kMaxVoices);
    return kModuleOk;
}

void Vca::SetSampleRate(Vca& vca, int sampleRate)
{
    ComputeRateFields(vca, sampleRate);
}

void Vca::SetVolume(Vca& vca, float volumeDb, std::int64_t clipOn)
{
    vca.mVolumeTarget = static_cast<float>(DecibelsToGain(volumeDb));
    vca.mClipOn = clipOn;
}

namespace {

bool ReadsItself(const Vca& a, SoundingVoices::Mask voices)
{
    // std::less orders pointers to unrelated objects consistently, which the built-in < does not
    // promise; the ports tested may lie outside mOut.
    const std::less<const SignalPort*> before;
    const SignalPort* first = &a.mOut[0];
    const SignalPort* end = first + kMaxVoices;
    const auto own = [&](const SignalPort* port) { return port && !before(port, first) && before(port, end); };
    bool reads = false;
    SoundingVoices::ForEach(voices, [&](int v) { reads = reads || own(a.mAudioIn[v]) || own(a.mAmIn[v]); });
    return reads;
}

// The voices this block visits: every voice while all run, while the amplifier runs alone or
// after the clip switch changed; else the engine's voices and those still to be cleared.
SoundingVoices::Mask VoicesToVisit(const Vca& a)
{
    const SoundingVoices::Mask all = SoundingVoices::FirstVoices(a.mVoiceCount);
    if (a.mAllVoices || !a.mSounding)
        return all;
    // With four voices, 0 sounding and 2 and 3 already cleared, this visits 0 and 1, so voice 1
    // gets its clearing. The final mask drops the bits beyond the voice count that the complement
    // sets.
    return (a.mSounding->Voices() | ~a.mQuietVoices) & all;
}

void RenderVoice(Vca& a, int v, float* gain, bool readsItself)
{
    ++a.mWork.mVisits;
    const std::int64_t history = a.mHistoryLength;
    const std::int64_t block = a.mBlockLength;
    if (!a.mAllVoices && a.mVoiceState[v] != VoiceSounding)
    {
        if (a.mQuietVoices & SoundingVoices::Bit(v))
            return;
        if (a.mClipOn)
            SoftClipper::ClearVoice(a.mClipper, v);
        a.mDcState[v] = 0.0f;
        // The smoothed AM gain starts the voice's next note from nothing, as in a fresh
        // amplifier, not from where the modulation stood when its last note ended.
        a.mAmGain[v] = 0.0f;
        a.mQuietVoices |= SoundingVoices::Bit(v);
        return;
    }
    a.mQuietVoices &= ~SoundingVoices::Bit(v);
    // Runs before the test for an audio cable, so a connected AM input keeps being smoothed while
    // no audio is connected.
    FillGain(a, v, gain);
    float* buffer = a.mOutBuffer[v].get();
    PortBuffers::ShiftHistory(buffer, history, block);
    if (!a.mAudioIn[v])
        return;
    const float* x = InputPortForVoice(a.mAudioIn, v)->mSamples;
    float* out = buffer + history;
    float dc = a.mDcState[v];
    for (std::int64_t j = 0; j < block; ++j)
    {
        dc = a.mDcCoef * dc + a.mDcCoefRest * x[j];
        out[j] = a.mVolume * gain[j] * (x[j] - dc);
    }
    a.mDcState[v] = dc;
    if (a.mClipOn)
    {
        // Queued samples are not final until SoftClipper::Run, so the output buffer must stay in
        // place until then.
        SoftClipper::Queue(a.mClipper, out, block, v);
        // A voice that reads the amplifier's own outputs (a cable back into itself) waits for
        // the earlier voices' final samples.
        if (readsItself)
            SoftClipper::Run(a.mClipper);
    }
}

} // namespace

void Vca::Process(Vca& a)
{
    if (!a.mActive)
    {
        if (a.mClearPending)
        {
            a.mClearPending = 0;
            for (int v = 0; v < a.mVoiceCount; ++v)
            {
                PortBuffers::Zero(a.mOutBuffer[v].get(), a.mBufferLength);
                if (a.mClipOn)
                    SoftClipper::ClearVoice(a.mClipper, v);
                a.mDcState[v] = 0.0f;
            }
        }
        return;
    }

    // One step per block, shared by the voices: with a factor of 0.095 and a target of 1, the
    // volume goes 0, 0.095, 0.181.
    a.mVolume += (a.mVolumeTarget - a.mVolume) * a.mVolumeSmoothBlock;
    float* gain = a.mGainBuffer.get();
    // A silent voice is cleared once (its DC blocker, and its clipper's history while the clipper
    // is on) and then passed over until it sounds again, or until the clipper is switched.
    if (a.mQuietClipOn != a.mClipOn)
    {
        a.mQuietVoices = 0;
        a.mQuietClipOn = a.mClipOn;
    }
    const SoundingVoices::Mask voices = VoicesToVisit(a);
    const bool readsItself = ReadsItself(a, voices);
    SoundingVoices::ForEach(voices, [&](int v) { RenderVoice(a, v, gain, readsItself); });
    // The voices' blocks are saturated side by side.
    SoftClipper::Run(a.mClipper);
}

void Vca::Free(Vca& a)
{
    for (int v = 0; v < kMaxVoices; ++v)
    {
        a.mOutBuffer[v].reset();
        a.mOut[v].mSamples = nullptr;
    }
    a.mGainBuffer.reset();
    SoftClipper::Free(a.mClipper);
}

void Vca::ReleaseTable()
{
}

} // namespace Norvane::Processor
