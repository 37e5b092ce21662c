/*
 * Adds one to three swept delay taps per channel to a stereo pair. One input feeds two delay
 * lines; a tap's delay is the base delay times an exponential sweep factor, plus an offset that a
 * fourth oscillator moves in opposite directions left and right. Update sets targets, and Process
 * glides towards them sample by sample. Setup comes first; Prepare changes the sample rate and
 * keeps the settings, and Rest ends all glides at once.
 */
#include "Chorus.h"

#include "DspCommon.h"
#include "ModuleMessages.h"
#include "SweepTable.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Norvane::Processor {

namespace {

constexpr float kMinRate = 1e-6f;

// Leaves phase and rate alone, so Prepare can change the sample rate while the sweep keeps its
// place.
void SetOscillatorRate(ChorusOscillator& osc, double sampleRate)
{
    osc.mSampleRate = static_cast<float>(sampleRate);
    osc.mInverseRate = static_cast<float>(1.0 / sampleRate);
    osc.mIncrementFactor = osc.mInverseRate;
}

// Advances one oscillator and returns its sine value.
inline float Advance(ChorusOscillator& osc, const float* sine)
{
    // The rate is in Hz and the phase in table entries: 2 Hz at 44100 Hz advances 8192 * 2 /
    // 44100, about 0.37 entries per sample.
    osc.mPhase = WrapTablePhase(osc.mPhase + osc.mIncrementFactor * kSineTableSize * osc.mRate,
                                static_cast<float>(kSineTableSize));
    osc.mLast = SineAt(sine, osc.mPhase);
    return osc.mLast;
}

std::int64_t LineLength(double sampleRate)
{
    // The factor 0.001 turns milliseconds into seconds; a fraction of a sample is dropped.
    return static_cast<std::int64_t>(sampleRate * 0.001 * Chorus::kMaxDelayMs);
}

// Both lines get the same length, which lets Process and Prepare ask only the left one.
void ConfigureLines(Chorus& chorus, double sampleRate)
{
    for (DelayLine* line : {&chorus.mLeft, &chorus.mRight})
    {
        DelayLine::Configure(*line, Chorus::kMaxDelayMs, sampleRate, LineLength(sampleRate));
        line->mInterpolation = DelayLine::ThreePoint;
    }
}

double ValidRate(double sampleRate)
{
    return sampleRate > 0.0 && std::isfinite(sampleRate) ? sampleRate : 44100.0;
}

} // namespace

int Chorus::Setup(Chorus& chorus, double sampleRate)
{
    sampleRate = ValidRate(sampleRate);
    chorus.mSampleRate = static_cast<float>(sampleRate);
    chorus.mSmoothing = static_cast<float>(SmoothingPerSample(0.003, sampleRate));
    // Current values and targets start equal, so the first block after Setup does not glide.
    chorus.mWetTarget = chorus.mWet = 1.0f;
    chorus.mDryTarget = chorus.mDry = 1.0f;
    ConfigureLines(chorus, sampleRate);
    for (ChorusOscillator* osc : {&chorus.mSweep[0], &chorus.mSweep[1], &chorus.mSweep[2], &chorus.mStereo})
    {
        SetOscillatorRate(*osc, sampleRate);
        osc->mPhase = 0.0f;
        osc->mRate = 0.015f;
        osc->mLast = 0.0f;
    }
    SweepExpTable(); // built here, never on the first rendered block
    chorus.mDepth = 0.5f;
    chorus.mDepthTarget = 0.5f;
    chorus.mBaseDelay = 5.0f;
    chorus.mBaseDelayTarget = 5.0f;
    chorus.mStereoDepth = chorus.mStereoDepthTarget = 0.1f;
    std::fill(std::begin(chorus.mSweepOut), std::end(chorus.mSweepOut), 0.0f);
    chorus.mLeftOffset = chorus.mRightOffset = 0.0f;
    // Counts the taps beyond the first: 0 still plays one, 2 or more play three.
    chorus.mTapCount = 0;
    return kModuleOk;
}

// Returns the new line length in samples.
std::int64_t Chorus::Prepare(Chorus& chorus, double sampleRate)
{
    sampleRate = ValidRate(sampleRate);
    chorus.mSampleRate = static_cast<float>(sampleRate);
    chorus.mSmoothing = static_cast<float>(SmoothingPerSample(0.003, sampleRate));
    ConfigureLines(chorus, sampleRate);
    for (ChorusOscillator* osc : {&chorus.mSweep[0], &chorus.mSweep[1], &chorus.mSweep[2], &chorus.mStereo})
        SetOscillatorRate(*osc, sampleRate);
    return chorus.mLeft.mLength;
}

// Jumps every gliding value to its target, so the next block starts on the latest settings.
// Without clearLines the audio already in the delay lines can still be heard.
void Chorus::Rest(Chorus& chorus, bool clearLines)
{
    if (clearLines)
    {
        DelayLine::Clear(chorus.mLeft);
        DelayLine::Clear(chorus.mRight);
    }
    for (ChorusOscillator* osc : {&chorus.mSweep[0], &chorus.mSweep[1], &chorus.mSweep[2], &chorus.mStereo})
    {
        osc->mPhase = 0.0f;
        osc->mLast = 0.0f;
    }
    std::fill(std::begin(chorus.mSweepOut), std::end(chorus.mSweepOut), 0.0f);
    chorus.mWet = chorus.mWetTarget;
    chorus.mDry = chorus.mDryTarget;
    chorus.mDepth = chorus.mDepthTarget;
    chorus.mBaseDelay = chorus.mBaseDelayTarget;
    chorus.mStereoDepth = chorus.mStereoDepthTarget;
}

int Chorus::Update(Chorus& chorus, const ChorusSettings& settings, std::int64_t message)
{
    // Other messages are ignored and still report success.
    if (message != ModuleMessages::ChorusSettings)
        return kModuleOk;
    chorus.mDryTarget = static_cast<float>(DecibelsToGain(settings.mDryLevel));
    chorus.mWetTarget = static_cast<float>(DecibelsToGain(settings.mWetLevel));
    chorus.mTapCount = settings.mTapCount;
    chorus.mBaseDelayTarget = settings.mBaseDelay;
    chorus.mDepthTarget = std::min(settings.mDepth, 1.0f);
    // Rates take effect at once, without a glide; the phase runs on from where it was, so the
    // sweep changes speed but does not jump. The three rates differ to keep the taps from moving
    // in step: a setting of 2 Hz hands on 2, about 1.41 and about 0.71.
    chorus.mSweep[0].mRate = SweepRate(settings.mRate, kMinRate);
    chorus.mSweep[1].mRate = SweepRate(0.707106f * settings.mRate, kMinRate);
    chorus.mSweep[2].mRate = SweepRate(0.353553f * settings.mRate, kMinRate);
    chorus.mStereoDepthTarget = settings.mStereoDepth * 0.25f;
    chorus.mStereo.mRate = SweepRate(settings.mStereoRate, kMinRate);
    return kModuleOk;
}

// On entry left and right hold the dry signal, which is scaled and mixed in place. input[i] is
// read before either output is written at i, so input may be the same buffer as one of them.
void Chorus::Process(Chorus& chorus, const float* input, float* left, float* right, int frames)
{
    const float* sine = SineTable();
    const float* expTable = SweepExpTable();
    const float k = chorus.mSmoothing;
    // The sweeps can reach four times the base delay plus the stereo spread; reads stay inside.
    const float longest = DelayLine::LongestDelayMs(chorus.mLeft);
    auto tapDelay = [longest](float sweep, float base, float offset) {
        const float ms = sweep * base + offset;
        // Zero and negative delays also read at 0.
        return ms > 0.0f ? std::min(ms, longest) : 0.0f; // NaN reads at 0
    };

    for (int i = 0; i < frames; ++i)
    {
        chorus.mDry += (chorus.mDryTarget - chorus.mDry) * k;
        chorus.mWet += (chorus.mWetTarget - chorus.mWet) * k;
        chorus.mDepth += (chorus.mDepthTarget - chorus.mDepth) * k;
        chorus.mStereoDepth += (chorus.mStereoDepthTarget - chorus.mStereoDepth) * k;
        chorus.mBaseDelay += (chorus.mBaseDelayTarget - chorus.mBaseDelay) * k;

        DelayLine::Write(chorus.mLeft, input[i]);
        DelayLine::Write(chorus.mRight, input[i]);

        const float base = chorus.mBaseDelay;
        // Sweep factors and offsets are those computed at the end of the previous sample; the
        // oscillators advance only after the reads.
        float tapL = DelayLine::Read(chorus.mLeft, tapDelay(chorus.mSweepOut[0], base, chorus.mLeftOffset));
        float tapR = DelayLine::Read(chorus.mRight, tapDelay(chorus.mSweepOut[0], base, chorus.mRightOffset));
        // Only the taps in use advance their oscillators. A tap that is switched off keeps its
        // phase and last factor and resumes from there.
        if (chorus.mTapCount >= 1)
        {
            tapL += DelayLine::Read(chorus.mLeft, tapDelay(chorus.mSweepOut[1], base, chorus.mLeftOffset));
            tapR += DelayLine::Read(chorus.mRight, tapDelay(chorus.mSweepOut[1], base, chorus.mRightOffset));
            if (chorus.mTapCount >= 2)
            {
                tapL += DelayLine::Read(chorus.mLeft, tapDelay(chorus.mSweepOut[2], base, chorus.mLeftOffset));
                tapR += DelayLine::Read(chorus.mRight, tapDelay(chorus.mSweepOut[2], base, chorus.mRightOffset));
                chorus.mSweepOut[2] = SweepFactor(expTable, Advance(chorus.mSweep[2], sine), chorus.mDepth);
            }
            chorus.mSweepOut[1] = SweepFactor(expTable, Advance(chorus.mSweep[1], sine), chorus.mDepth);
        }
        chorus.mSweepOut[0] = SweepFactor(expTable, Advance(chorus.mSweep[0], sine), chorus.mDepth);

        // The taps are summed without dividing by their number, so more taps give a louder wet
        // part.
        left[i] = chorus.mDry * left[i] + chorus.mWet * tapL;
        right[i] = chorus.mDry * right[i] + chorus.mWet * tapR;

        const float s = Advance(chorus.mStereo, sine);
        // In milliseconds. A stereo setting of 1 is stored as 0.25, so c is 12.5 and each side
        // sweeps from 0 to 25 ms, one side rising as the other falls; the two offsets always add
        // up to 2c.
        const float c = chorus.mStereoDepth * 50.0f;
        chorus.mLeftOffset = c * (1.0f + s);
        chorus.mRightOffset = c * (1.0f - s);
    }
}

// Setup or Prepare has to configure the lines again before the next Process.
void Chorus::Free(Chorus& chorus)
{
    DelayLine::Release(chorus.mLeft);
    DelayLine::Release(chorus.mRight);
}

} // namespace Norvane::Processor
