/*
 * Fills per-voice output blocks with white and pink noise and with low-passed and high-passed
 * copies of patched inputs. Init resets the record and Setup lays out the buffers, after which
 * Update takes messages and Process renders one block per call. Outputs are computed on demand,
 * from the use counts in mOutputUse and the voice states. Filter frequencies become target
 * coefficients that Process approaches block by block. Process also notes which voices ran, and
 * Restart uses that note to reseed just those.
 */
#include "NoiseGenerator.h"

#include "DspCommon.h"
#include "PortBuffers.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Norvane::Processor {

namespace {

// (2 f / rate - 1)^2, with the frequency kept between 0 and half the rate: beyond those ends the
// pole would leave the unit circle and the filter would run away.
float OnePoleCoefficient(float frequency, float inverseRate)
{
    // At a rate of 48000, 0 Hz gives 1, 12000 Hz gives (0.5 - 1)^2 = 0.25 and 24000 Hz gives 0. So
    // 1 holds the low-pass where it is, and 0 lets its input straight through.
    const float nyquist = 0.5f / inverseRate;
    const float f = frequency >= 0.0f ? std::min(frequency, nyquist) : 0.0f; // NaN gives 0
    const float x = 2.0f * f * inverseRate - 1.0f;
    return x * x;
}

// Start values and rates depend on the voice number alone, so a voice repeats the same noise after
// each seeding while different voices get different sequences. Voice 3 starts its generators at
// 0.13 and 0.63.
void SeedVoice(NoiseVoice& voice, int v)
{
    // Also zeroes the pink filters and both one-pole filters, so nothing of an earlier note
    // remains.
    voice = NoiseVoice{};
    voice.mWhite1 = 0.1 + 0.01 * v;
    voice.mRate1 = 0.9999999 + 1e-10 * v;
    voice.mWhite2 = 0.6 + 0.01 * v;
    voice.mRate2 = 0.9999998 + 1e-10 * v;
}

// Sums leaky integrators of different speeds to tilt white noise towards the low end. The
// coefficients are per sample and take no account of the sample rate.
float PinkStep(double* b, double w)
{
    b[0] = 0.99886 * b[0] + 0.00555179 * w;
    b[1] = 0.99332 * b[1] + 0.0750759 * w;
    b[2] = 0.969 * b[2] + 0.153852 * w;
    b[3] = 0.8665 * b[3] + 0.3104856 * w;
    b[4] = 0.55 * b[4] + 0.5329522 * w;
    b[5] = -0.7616 * b[5] - 0.016898 * w;
    const double out = (b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + 0.5362 * w) * 0.25;
    // Stored after the sum, so this term reaches the output one sample late.
    b[6] = 0.115926 * w;
    return static_cast<float>(out);
}

} // namespace

void NoiseGenerator::Init(NoiseGenerator& noise)
{
    noise = NoiseGenerator{};
    for (auto& ports : noise.mPorts)
        for (auto& port : ports)
            InitSignalPort(port);
}

void NoiseGenerator::SetSampleRate(NoiseGenerator& noise, float sampleRate)
{
    if (!(sampleRate > 0.0f) || !std::isfinite(sampleRate))
        sampleRate = 44100.0f;
    noise.mSampleRate = sampleRate;
    noise.mInverseSampleRate = 1.0f / sampleRate;
    // The smoothing is applied once per block, so it depends on the block length, which Setup
    // therefore sets before it calls this function.
    noise.mSmoothing = static_cast<float>(SmoothingPerBlock(0.005, sampleRate, static_cast<int>(noise.mBlockLength)));
    // Only the targets change here; the coefficients in use glide to them in Process.
    noise.mLowPassTarget = OnePoleCoefficient(noise.mLowPassFrequency, noise.mInverseSampleRate);
    noise.mHighPassTarget = OnePoleCoefficient(noise.mHighPassFrequency, noise.mInverseSampleRate);
}

int NoiseGenerator::Setup(NoiseGenerator& noise, const NoiseSettings& settings, std::int64_t message, int sampleRate)
{
    if (message == kSetupMessage)
    {
        noise.mVoiceCount = PortBuffers::ClampVoiceCount(settings.mVoiceCount);
        noise.mBlockLength = PortBuffers::ClampBlockLength(settings.mBlockLength);
        noise.mHistoryLength = PortBuffers::ClampHistoryLength(settings.mHistoryLength);
    }
    else
    {
        noise.mVoiceCount = 1;
        noise.mBlockLength = kModuleBlockLength;
        noise.mHistoryLength = kModuleHistoryLength;
    }
    noise.mBufferLength = noise.mHistoryLength + noise.mBlockLength;
    // Room for kMaxVoices whatever the voice count, so a later voice-count message needs no new
    // memory.
    noise.mBuffers.assign(static_cast<std::size_t>(kNoiseOutputs * kMaxVoices * noise.mBufferLength), 0.0f);
    for (int output = 0; output < kNoiseOutputs; ++output)
        for (int v = 0; v < kMaxVoices; ++v)
        {
            SignalPort& port = noise.mPorts[output][v];
            // mSamples points at the block, just past the history, so indices from -mHistoryLength
            // to -1 reach earlier samples. The assign above may move the storage, so these
            // pointers must be set again after it.
            port.mSamples = noise.mBuffers.data() + (output * kMaxVoices + v) * noise.mBufferLength + noise.mHistoryLength;
            port.mHistoryLength = noise.mHistoryLength;
            port.mBlockLength = noise.mBlockLength;
            port.mKind = SignalSamples;
        }
    for (int v = 0; v < kMaxVoices; ++v)
    {
        noise.mVoiceState[v] = VoiceFinished;
        SeedVoice(noise.mVoices[v], v);
    }
    noise.mLowPassFrequency = 0.0f;
    noise.mHighPassFrequency = 0.0f;
    // At 0 Hz the target is 1 as well, so the first blocks have nothing to glide.
    noise.mLowPassPole = noise.mLowPassTarget = 1.0f;
    noise.mHighPassCoefficient = noise.mHighPassTarget = 1.0f;
    std::fill(std::begin(noise.mOutputUse), std::end(noise.mOutputUse), 0);
    SetSampleRate(noise, static_cast<float>(sampleRate));
    return kModuleOk;
}

int NoiseGenerator::Update(NoiseGenerator& noise, const NoiseSettings& settings, std::int64_t messageId)
{
    switch (messageId)
    {
    case kSetupMessage:
        noise.mVoiceCount = PortBuffers::ClampVoiceCount(settings.mVoiceCount);
        break;
    case kVoiceStateMessage:
    {
        // The inner max keeps the upper bound at 0 when there are no voices, as std::clamp needs
        // bounds in order.
        const std::int64_t v = std::clamp<std::int64_t>(settings.mVoiceIndex, 0, std::max<std::int64_t>(noise.mVoiceCount - 1, 0));
        noise.mVoiceState[v] = settings.mVoiceState;
        break;
    }
    case kFiltersMessage:
        if (settings.mLowPassFrequency != noise.mLowPassFrequency)
        {
            noise.mLowPassFrequency = settings.mLowPassFrequency;
            noise.mLowPassTarget = OnePoleCoefficient(settings.mLowPassFrequency, noise.mInverseSampleRate);
        }
        if (settings.mHighPassFrequency != noise.mHighPassFrequency)
        {
            noise.mHighPassFrequency = settings.mHighPassFrequency;
            noise.mHighPassTarget = OnePoleCoefficient(settings.mHighPassFrequency, noise.mInverseSampleRate);
        }
        break;
    default:
        break;
    }
    return kModuleOk;
}

void NoiseGenerator::Process(NoiseGenerator& noise)
{
    if (noise.mBuffers.empty())
        return;
    const std::int64_t block = noise.mBlockLength;
    const std::int64_t history = noise.mHistoryLength;
    if (!noise.mActivity.mActive)
    {
        // The outputs are cleared once, history included, so readers get silence while later idle
        // blocks cost nothing.
        if (noise.mActivity.mClearPending)
        {
            noise.mActivity.mClearPending = 0;
            for (int output = 0; output < kNoiseOutputs; ++output)
                for (int v = 0; v < noise.mVoiceCount; ++v)
                    std::fill_n(noise.mPorts[output][v].mSamples - history, history + block, 0.0f);
        }
        return;
    }

    // One step per block, shared by all voices. With a smoothing of 0.5, a pole of 1 heading for
    // 0.25 goes to 0.625, then 0.4375.
    noise.mLowPassPole += (noise.mLowPassTarget - noise.mLowPassPole) * noise.mSmoothing;
    noise.mHighPassCoefficient += (noise.mHighPassTarget - noise.mHighPassCoefficient) * noise.mSmoothing;

    const auto used = [&noise](int output) { return noise.mOutputUse[output] > 0; };
    const auto begin = [&noise, history, block](int output, int v) {
        float* out = noise.mPorts[output][v].mSamples;
        // Must come before the block is overwritten, and once per output and block, or the history
        // would no longer join up with the new samples.
        PortBuffers::ShiftHistory(out - history, history, block);
        return out;
    };

    for (int v = 0; v < noise.mVoiceCount; ++v)
    {
        // A skipped voice keeps its generator and filter state, and continues from there if it
        // sounds again without a Restart.
        if (noise.mVoiceState[v] != VoiceSounding)
            continue;
        noise.mRanVoices |= SoundingVoices::Bit(v);
        NoiseVoice& voice = noise.mVoices[v];

        if (used(NoiseWhite1) || used(NoisePink1))
        {
            // Pink is made from the same white sample, so the white port is written even when only
            // pink is in use.
            float* white = begin(NoiseWhite1, v);
            float* pink = used(NoisePink1) ? begin(NoisePink1, v) : nullptr;
            for (std::int64_t i = 0; i < block; ++i)
            {
                voice.mWhite1 = LogisticStep(voice.mWhite1, voice.mRate1);
                // Maps the generator's 0 to 1 onto -1 to 1: 0.75 becomes 0.5.
                const double w = 2.0 * voice.mWhite1 - 1.0;
                white[i] = static_cast<float>(w);
                if (pink)
                    pink[i] = PinkStep(voice.mPink1, w);
            }
        }
        if (used(NoiseWhite2) || used(NoisePink2))
        {
            float* white = begin(NoiseWhite2, v);
            float* pink = used(NoisePink2) ? begin(NoisePink2, v) : nullptr;
            for (std::int64_t i = 0; i < block; ++i)
            {
                voice.mWhite2 = LogisticStep(voice.mWhite2, voice.mRate2);
                const double w = 2.0 * voice.mWhite2 - 1.0;
                white[i] = static_cast<float>(w);
                if (pink)
                    pink[i] = PinkStep(voice.mPink2, w);
            }
        }
        const SignalPort* lowIn = InputPortForVoice(noise.mLowPassInput, v);
        if (used(NoiseLowPass) && lowIn && lowIn->mSamples)
        {
            float* out = begin(NoiseLowPass, v);
            const float pole = noise.mLowPassPole;
            for (std::int64_t i = 0; i < block; ++i)
            {
                const float x = lowIn->mSamples[i];
                // Moves towards the input by 1 - pole of the distance. From 0 with input 1 and
                // pole 0.25 it gives 0.75, then 0.9375.
                voice.mLowPass = (voice.mLowPass - x) * pole + x;
                out[i] = voice.mLowPass;
            }
        }
        const SignalPort* highIn = InputPortForVoice(noise.mHighPassInput, v);
        if (used(NoiseHighPass) && highIn && highIn->mSamples)
        {
            float* out = begin(NoiseHighPass, v);
            const float coefficient = noise.mHighPassCoefficient;
            for (std::int64_t i = 0; i < block; ++i)
            {
                const float x = highIn->mSamples[i];
                // Adds the input's change, then decays. An input stepping from 0 to 1 with
                // coefficient 0.25 gives 0.25, then 0.0625, so a constant level fades out.
                voice.mHighPass = (voice.mHighPass - voice.mHighPassPrevious + x) * coefficient;
                voice.mHighPassPrevious = x;
                out[i] = voice.mHighPass;
            }
        }
    }
}

void NoiseGenerator::Restart(NoiseGenerator& noise)
{
    // Taking the mask and zeroing it in one go makes a second call do nothing until a voice runs
    // again.
    SoundingVoices::ForEach(std::exchange(noise.mRanVoices, 0), [&noise](int v) {
        SeedVoice(noise.mVoices[v], v);
        if (noise.mBuffers.empty())
            return;
        for (auto& ports : noise.mPorts)
            std::fill_n(ports[v].mSamples - noise.mHistoryLength, noise.mBufferLength, 0.0f);
    });
}

void NoiseGenerator::Free(NoiseGenerator& noise)
{
    // Swapping with an empty vector gives the memory back, which clear() would not. The ports
    // pointed into it, so they are nulled, and the empty buffer makes Process return early.
    std::vector<float>().swap(noise.mBuffers);
    for (auto& ports : noise.mPorts)
        for (auto& port : ports)
            port.mSamples = nullptr;
}

} // namespace Norvane::Processor
