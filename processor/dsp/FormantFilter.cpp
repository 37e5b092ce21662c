/*
 * Shapes each voice's audio with four peaking bands in series, whose settings come from band
 * messages or from a row of vowel presets. Update writes settings shared by the voices; Process
 * copies a voice's input to its output buffer and lets RunBand filter it there, band after band.
 * RunBand adds the voice's modulation, redesigns through DesignBand when a value in use has
 * changed, and glides the coefficients. Setup has to come first, since it allocates the buffers
 * and provides the tables the design reads.
 */
#include "FormantFilter.h"

#include "ModuleMessages.h"
#include "PortBuffers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace Norvane::Processor {

namespace {

namespace Msg = ModuleMessages::FormantFilter;

constexpr float kMinResonance = 0.01f;
constexpr float kMaxResonance = 40.0f;

// Column index of the table becomes the band settings: band b takes rows b, 4 + b and 8 + b, so
// index 0 gives band 0 980 Hz, 18 dB and resonance 6. The settings are shared, so a vowel loaded
// for one voice reaches the others too, and their bands are marked active to pick it up.
void LoadVowel(FormantFilter& formant, int index)
{
    for (int b = 0; b < kFormantBands; ++b)
    {
        formant.mFrequency[b] = FormantVowelTable[b][index];
        formant.mGain[b] = FormantVowelTable[kFormantBands + b][index];
        formant.mResonance[b] = FormantVowelTable[2 * kFormantBands + b][index];
    }
    for (FormantVoice& voice : formant.mVoices)
        for (FormantBand& band : voice.mBands)
            band.mActive = 1;
}

// NaN lands on the lower bound.
float Limit(float value, float lo, float hi)
{
    if (!(value > lo))
        return lo;
    return value < hi ? value : hi;
}

// Filters one block in place. Modulation is read from the first sample of the block only, so the
// frequency, gain and resonance in use hold for a whole block and the per-sample glide hides the
// steps.
void RunBand(FormantFilter& formant, FormantVoice& voice, int voiceIndex, int b, float* samples)
{
    FormantBand& band = voice.mBands[b];
    float f = formant.mFrequency[b];
    // The table holds 2^(9x), so a product of 0 leaves the frequency alone and 1/9 doubles it. The
    // limits keep strong modulation within 30 to 20000 Hz.
    if (const SignalPort* fm = InputPortForVoice(formant.mFmInput[b].data(), voiceIndex))
        f = Limit(formant.mExp.Lookup(fm->mSamples[0] * formant.mFmAmount[b]) * formant.mFrequency[b], 30.0f, 20000.0f);
    float g = formant.mGain[b];
    // A full-scale sample at amount 1 adds 12 dB; the sum is capped at 30 dB.
    if (const SignalPort* gm = InputPortForVoice(formant.mGainModInput[b].data(), voiceIndex))
        g = std::min(formant.mGainModAmount[b] * 12.0f * gm->mSamples[0] + formant.mGain[b], 30.0f);
    float q = formant.mResonance[b];
    if (const SignalPort* rm = InputPortForVoice(formant.mResonanceModInput[b].data(), voiceIndex))
        q = Limit(formant.mResonanceModAmount[b] * 40.0f * rm->mSamples[0] + formant.mResonance[b], kMinResonance,
                  kMaxResonance);

    // Exact comparison is enough: unmodulated values repeat bit for bit, so a steady band skips
    // the design work.
    const bool changed = f != band.mFrequency || g != band.mGain || q != band.mResonance;
    if (band.mState != VoiceSounding || changed)
    {
        formant.mDesignFrequency = f;
        formant.mDesignGain = g;
        formant.mDesignResonance = q;
        FormantFilter::DesignBand(formant);
        band.mTargets = formant.mDesigned;
        band.mFrequency = f;
        band.mGain = g;
        band.mResonance = q;
        // The first block in which the voice sounds starts from rest at once.
        if (band.mState != VoiceSounding)
        {
            // Gliding from the coefficients of an earlier note, or keeping its history, would let
            // that note be heard in the new one.
            band.mCoefficients = band.mTargets;
            band.mHistory = BiquadHistory{};
            band.mState = voice.mVoiceState;
        }
    }

    const double k = formant.mSmoothing;
    for (int n = 0; n < formant.mBlockLength; ++n)
    {
        for (std::size_t i = 0; i < band.mCoefficients.size(); ++i)
            band.mCoefficients[i] += (band.mTargets[i] - band.mCoefficients[i]) * k;
        samples[n] = static_cast<float>(band.mHistory.Step(band.mCoefficients, samples[n]));
    }
    // With a gain of 0 dB in use the band is only a wire, so Process skips it until a band message
    // with a gain or a vowel load sets the flag again.
    band.mActive = band.mGain != 0.0f ? 1 : 0;
}

} // namespace

void FormantFilter::Init(FormantFilter& formant)
{
    formant = FormantFilter{};
}

// The rate must be positive, as it is inverted here for DesignBand.
void FormantFilter::SetSampleRate(FormantFilter& formant, double sampleRate)
{
    formant.mSampleRate = sampleRate;
    formant.mRateOver100 = sampleRate / 100.0;
    formant.mInverseRate = 1.0 / sampleRate;
    formant.mSmoothing = SmoothingPerSample(0.005, sampleRate);
}

int FormantFilter::VowelIndex(float vowel)
{
    // Vowel 0.4 gives index 2; 1.0 gives 5, which the upper limit brings back to the last column,
    // 4.
    return SaturatingToInt(5.0 * vowel, 0, kFormantVowels - 1);
}

int FormantFilter::Setup(FormantFilter& formant, const FormantSettings& settings, std::int64_t message, int sampleRate)
{
    SetSampleRate(formant, sampleRate);
    // Only the filter's own set-up message brings sizes in the settings; any other gets one voice
    // and the default lengths. The clamps bound the allocation below.
    const bool fromSettings = message == ModuleMessages::SetupTag::FormantFilter;
    formant.mVoiceCount =
        fromSettings ? static_cast<int>(std::clamp<std::int64_t>(settings.mVoiceCount, 0, kMaxVoices)) : 1;
    formant.mBlockLength =
        fromSettings ? static_cast<int>(std::clamp<std::int64_t>(settings.mBlockLength, 1, kBlockLength)) : kBlockLength;
    formant.mHistoryLength =
        fromSettings ? static_cast<int>(std::clamp<std::int64_t>(settings.mHistoryLength, 0, 1024)) : kHistoryLength;
    formant.mHistoryPlusBlock = formant.mHistoryLength + formant.mBlockLength;

    // A table handed over by the engine is borrowed; without a usable one the filter builds its
    // own with the same function and range.
    if (!formant.mExp.Borrow(settings.mExpTable))
        formant.mExp.Build([](double x) { return std::exp2(9.0 * x); }, -3.0, 3.0);
    if (!formant.mTan.Borrow(settings.mTanTable))
        formant.mTan.Build([](double x) { return std::tan(x); }, 0.0, std::numbers::pi / 2.0);

    formant.mFrequency.fill(100.0f);
    formant.mGain.fill(0.0f);
    formant.mResonance.fill(1.0f);
    formant.mFmAmount.fill(0.0f);
    formant.mGainModAmount.fill(0.0f);
    formant.mResonanceModAmount.fill(0.0f);
    formant.mVowelModAmount = 0.0f;
    formant.mVowel = 0.0f;

    for (int v = 0; v < kMaxVoices; ++v)
    {
        // Buffers are made for kMaxVoices rather than mVoiceCount, so that a VoiceCount message
        // can raise the count later without allocating on the audio thread.
        formant.mOutputBuffer[v] = std::make_unique<float[]>(formant.mHistoryPlusBlock);
        SignalPort& port = formant.mOutput[v];
        // A filtered signal is audio: block-rate readers would take one value of it per block.
        port.mBlockRate = 0;
        port.mShared = 0;
        // The port points past the history to the first sample of the block, so a reader finds
        // earlier samples at negative indices.
        port.mSamples = formant.mOutputBuffer[v].get() + formant.mHistoryLength;
        port.mHistoryLength = formant.mHistoryLength;
        port.mBlockLength = formant.mBlockLength;
        port.mKind = SignalSamples;
        formant.mVoices[v] = FormantVoice{};
    }
    return kModuleOk;
}

int FormantFilter::Update(FormantFilter& formant, const FormantSettings& settings, std::int64_t message)
{
    const int band = static_cast<int>(std::clamp<std::int64_t>(settings.mIndex, 0, kFormantBands - 1));
    switch (message)
    {
    case Msg::VoiceCount:
        formant.mVoiceCount = static_cast<int>(std::clamp<std::int64_t>(settings.mVoiceCount, 0, kMaxVoices));
        break;
    case Msg::VoiceState: {
        // With no voices the upper bound would be -1, below the lower one, which std::clamp does
        // not permit.
        const std::int64_t last = std::max(formant.mVoiceCount - 1, 0);
        formant.mVoices[std::clamp<std::int64_t>(settings.mIndex, 0, last)].mVoiceState = settings.mVoiceState;
        break;
    }
    case Msg::Band:
        formant.mFrequency[band] = settings.mFrequency;
        formant.mGain[band] = settings.mGain;
        // DesignBand divides by the resonance, so zero, negative and NaN values are raised to
        // 0.01.
        formant.mResonance[band] = Limit(settings.mResonance, kMinResonance, std::numeric_limits<float>::infinity());
        // A gain of 0 leaves the flag alone: a band still running takes the new gain in RunBand,
        // glides towards the wire for that block and then clears the flag itself.
        if (settings.mGain != 0.0f)
            for (FormantVoice& voice : formant.mVoices)
                voice.mBands[band].mActive = 1;
        break;
    case Msg::BandModulation:
        formant.mFmAmount[band] = settings.mFmAmount;
        formant.mGainModAmount[band] = settings.mGainModAmount;
        formant.mResonanceModAmount[band] = settings.mResonanceModAmount;
        break;
    case Msg::Vowel:
        formant.mVowelModAmount = settings.mVowelModAmount;
        // Repeating the same vowel loads nothing, so band settings sent since then survive.
        if (settings.mVowel != formant.mVowel)
        {
            formant.mVowel = settings.mVowel;
            LoadVowel(formant, VowelIndex(settings.mVowel));
        }
        break;
    default:
        break;
    }
    return kModuleOk;
}

// The angle pi * f / rate stays within the table's range up to half the sample rate. A cut swaps
// numerator and denominator of the boost with reciprocal gain, so -12 dB undoes +12 dB exactly.
void FormantFilter::DesignBand(FormantFilter& formant)
{
    if (formant.mDesignGain == 0.0f)
    {
        formant.mDesigned = kBiquadWire;
        return;
    }
    const float angle = static_cast<float>(std::numbers::pi * formant.mDesignFrequency * formant.mInverseRate);
    const double k = formant.mTan.Lookup(angle);
    const double gain = DecibelsToGain(formant.mDesignGain);
    const bool cut = gain < 1.0;
    const double v = cut ? 1.0 / gain : gain;
    const double invQ = 1.0 / formant.mDesignResonance;
    formant.mDesigned = cut ? BilinearBiquad(1.0, invQ, 1.0, 1.0, v * invQ, 1.0, k)
                            : BilinearBiquad(1.0, v * invQ, 1.0, 1.0, invQ, 1.0, k);
}

void FormantFilter::Process(FormantFilter& formant)
{
    const int history = formant.mHistoryLength;
    const int block = formant.mBlockLength;
    if (!formant.mActivity.mActive)
    {
        // The outputs are cleared once when the filter goes idle, so readers get silence instead
        // of the last block, and later idle calls cost nothing.
        if (formant.mActivity.mClearPending)
        {
            formant.mActivity.mClearPending = 0;
            for (auto& buffer : formant.mOutputBuffer)
                if (buffer)
                    std::fill(buffer.get(), buffer.get() + formant.mHistoryPlusBlock, 0.0f);
        }
        return;
    }

    for (int v = 0; v < formant.mVoiceCount; ++v)
    {
        FormantVoice& voice = formant.mVoices[v];
        float* buffer = formant.mOutputBuffer[v].get();
        if (!buffer)
            continue;
        if (voice.mVoiceState != VoiceSounding)
        {
            // mRendered makes this a single clear per note. It starts at 1, so a voice that has
            // not sounded yet is cleared once as well.
            if (voice.mRendered)
            {
                std::fill(buffer, buffer + formant.mHistoryPlusBlock, 0.0f);
                voice.mRendered = 0;
                // The voice's next note starts its bands from rest and loads its vowel, as a fresh
                // filter's first note does, not from what its last note left in them.
                for (FormantBand& band : voice.mBands)
                    band.mState = VoiceFinished;
                voice.mLastVowel = FormantVoice{}.mLastVowel;
            }
            continue;
        }

        voice.mRendered = 1;
        // This has to come before the new block is written, or the previous samples would be lost
        // to the history.
        PortBuffers::ShiftHistory(buffer, history, block);
        float* out = buffer + history;
        const SignalPort* in = InputPortForVoice(formant.mAudioInput.data(), v);
        if (!in)
        {
            // Without a source the block would otherwise repeat the previous one.
            std::fill(out, out + block, 0.0f);
            continue;
        }

        if (const SignalPort* vm = InputPortForVoice(formant.mVowelModInput.data(), v))
        {
            const float vowel = Limit(formant.mVowelModAmount * 0.5f * vm->mSamples[0] + formant.mVowel, 0.0f, 1.0f);
            // mLastVowel starts at -1, outside the limited range, so a note's first modulated
            // block loads its vowel. Base 0.5 with amount 1 and a sample of 0.2 gives 0.6.
            if (vowel != voice.mLastVowel)
            {
                LoadVowel(formant, VowelIndex(vowel));
                voice.mLastVowel = vowel;
            }
        }

        // The bands work on the output in place, so the input, which belongs to another module,
        // stays untouched. With no active band the copy is the result.
        std::copy(in->mSamples, in->mSamples + block, out);
        for (int b = 0; b < kFormantBands; ++b)
            if (voice.mBands[b].mActive)
                RunBand(formant, voice, v, b, out);
    }
}

void FormantFilter::Free(FormantFilter& formant)
{
    for (int v = 0; v < kMaxVoices; ++v)
    {
        formant.mOutputBuffer[v].reset();
        // The port pointed into the buffer just released; Process skips voices whose buffer is
        // null.
        formant.mOutput[v].mSamples = nullptr;
    }
    formant.mExp.Release();
    formant.mTan.Release();
}

} // namespace Norvane::Processor
