/*
 * Sweeps a mono send through a chain of all-pass filters per side and mixes the result into the
 * left and right buffers in place. Setup comes first and resets everything; Update then sets
 * targets and sweep settings, and Process moves the values toward those targets as it renders. For
 * each sample one slow phase gives two sine readings, which set the left and right filter
 * frequencies, and RunChannel filters the same input once per side with that side's own state.
 */
#include "Phaser.h"

#include "DspCommon.h"
#include "ModuleMessages.h"
#include "SweepTable.h"

#include <algorithm>
#include <cmath>

namespace Norvane::Processor {

namespace {

constexpr float kMinRate = 1e-6f;
constexpr float kMaxFeedback = 0.99f;
constexpr float kLowestFreq = 20.0f;
constexpr float kHighestFreq = 22000.0f;
constexpr float kTableSize = static_cast<float>(kSineTableSize);

// RunChannel divides by the result, and its all-pass coefficient stays between -1 and 1 only for a
// positive frequency.
inline float ClampFrequency(float f)
{
    if (!(f >= kLowestFreq)) // NaN too
        return kLowestFreq;
    return std::min(f, kHighestFreq);
}

inline bool Moving(float value, float target)
{
    return std::fabs(target - value) > 0.0001f;
}

// One channel through the feedback low-pass and the all-pass chain; returns (e + x) / 2.
inline float RunChannel(PhaserChannel& ch, const Phaser& phaser, float f, float feedback, double x)
{
    const bool six = phaser.mStages == 6;
    // Each chain length keeps its last stage's state in a slot of its own, while the inner stages
    // share theirs. Any stage count other than 6 runs as 12.
    const int last = six ? 0 : 1;
    // Puts the feedback low-pass corner at f for six stages and at 2f for twelve.
    const double k = six ? phaser.mBilinearScale / f : phaser.mBilinearScale / (2.0 * f);
    const double norm = 1.0 / (1.0 + k);
    // Feedback starts from the previous sample's output, since this sample's is not known yet.
    double u = ch.mFinalOut[last];
    for (int s = 0; s < PhaserChannel::kLowPassSections; ++s)
    {
        const double y = (u + ch.mLowPassIn[s] - (1.0 - k) * ch.mLowPassOut[s]) * norm;
        ch.mLowPassIn[s] = u;
        ch.mLowPassOut[s] = y;
        u = y;
    }
    double s = feedback * u + x;
    const double wf = phaser.mOmegaScale * f;
    // At f = 100 Hz and a 44100 Hz rate, wf is about 0.01425 and c about 0.986.
    const double c = (2.0 - wf) / (2.0 + wf);
    const int inner = six ? 5 : 11;
    for (int st = 0; st < inner; ++st)
    {
        const double y = c * (s + ch.mStageOut[st]) - ch.mStageIn[st];
        ch.mStageIn[st] = s;
        ch.mStageOut[st] = y;
        s = y;
    }
    const double e = c * (s + ch.mFinalOut[last]) - ch.mFinalIn[last];
    ch.mFinalIn[last] = s;
    ch.mFinalOut[last] = e;
    return static_cast<float>(e + x) * 0.5f;
}

} // namespace

void Phaser::SetSampleRate(Phaser& phaser, double sampleRate)
{
    // Written as a negation so that NaN also falls back to 44100; the divisions below need a
    // finite, positive rate.
    if (!(sampleRate > 0.0) || !std::isfinite(sampleRate))
        sampleRate = 44100.0;
    phaser.mSampleRate = static_cast<float>(sampleRate);
    phaser.mSmoothing = static_cast<float>(SmoothingPerSample(0.003, sampleRate));
    phaser.mOmegaScale = 2.0 * M_PI / sampleRate;
    phaser.mBilinearScale = sampleRate / M_PI;
    phaser.mSamplePeriod = static_cast<float>(1.0 / sampleRate);
}

int Phaser::Setup(Phaser& phaser, const PhaserSettings& settings)
{
    phaser = Phaser{};
    SetSampleRate(phaser, settings.mSampleRate);
    phaser.mBlockLength = settings.mBlockLength;
    // Values start equal to their targets, so the first block does not glide.
    phaser.mWetTarget = phaser.mWet = 1.0f;
    phaser.mDryTarget = phaser.mDry = 0.0f;
    phaser.mRate = 0.015f;
    phaser.mDepth = phaser.mDepthTarget = 0.5f;
    phaser.mFreq = phaser.mFreqTarget = 100.0f;
    SweepExpTable(); // built here, never on the first rendered block
    return kModuleOk;
}

int Phaser::Update(Phaser& phaser, const PhaserSettings& settings, std::int64_t message)
{
    if (message != ModuleMessages::PhaserSettings)
        return kModuleOk;
    phaser.mWetTarget = static_cast<float>(DecibelsToGain(settings.mWetLevel));
    phaser.mDryTarget = static_cast<float>(DecibelsToGain(settings.mDryLevel));
    phaser.mFreqTarget = settings.mSweepFrequency;
    phaser.mDepthTarget = settings.mDepth;
    phaser.mFeedbackTarget = settings.mFeedback;
    phaser.mStages = settings.mStages;
    // Counted in table entries: a stereo depth of 1 puts the right side half a cycle behind the
    // left.
    phaser.mStereoOffset = settings.mStereoDepth * 0.5f * kTableSize;
    phaser.mRate = SweepRate(settings.mRate, kMinRate);
    return kModuleOk;
}

void Phaser::Process(Phaser& phaser, const float* send, float* left, float* right, int count)
{
    const float* sine = SineTable();
    const float* expTable = SweepExpTable();
    // Decided once per call: one value more than 0.0001 from its target makes all five glide,
    // otherwise all are set exactly to their targets, which ends the glide.
    const bool moving = Moving(phaser.mDepth, phaser.mDepthTarget) || Moving(phaser.mFreq, phaser.mFreqTarget) ||
                        Moving(phaser.mFeedback, phaser.mFeedbackTarget) || Moving(phaser.mWet, phaser.mWetTarget) ||
                        Moving(phaser.mDry, phaser.mDryTarget);
    const float k = phaser.mSmoothing;
    // Table entries per sample: at Setup's rate of 0.015, one full sweep takes about 67 seconds.
    const float step = phaser.mSamplePeriod * kTableSize * phaser.mRate;

    for (int i = 0; i < count; ++i)
    {
        if (moving)
        {
            phaser.mDepth += (phaser.mDepthTarget - phaser.mDepth) * k;
            phaser.mFreq += (phaser.mFreqTarget - phaser.mFreq) * k;
            phaser.mFeedback += (phaser.mFeedbackTarget - phaser.mFeedback) * k;
            phaser.mWet += (phaser.mWetTarget - phaser.mWet) * k;
            phaser.mDry += (phaser.mDryTarget - phaser.mDry) * k;
        }
        else
        {
            phaser.mDepth = phaser.mDepthTarget;
            phaser.mFreq = phaser.mFreqTarget;
            phaser.mFeedback = phaser.mFeedbackTarget;
            phaser.mWet = phaser.mWetTarget;
            phaser.mDry = phaser.mDryTarget;
        }

        phaser.mLfoPhase = WrapTablePhase(phaser.mLfoPhase + step, kTableSize);
        const float a = SineAt(sine, phaser.mLfoPhase);
        const float b = SineAt(sine, WrapTablePhase(phaser.mLfoPhase - phaser.mStereoOffset, kTableSize));

        phaser.mFreqLeft = ClampFrequency(phaser.mFreq * SweepFactor(expTable, a, phaser.mDepth));
        phaser.mFreqRight = ClampFrequency(phaser.mFreq * SweepFactor(expTable, b, phaser.mDepth));
        // The low-pass and all-pass stages do not amplify, so a feedback limit below 1 lets the
        // loop die away.
        const float feedback = std::min(phaser.mFeedback, kMaxFeedback);

        // Read before either output is written, so send may share a buffer with left or right.
        const double x = send[i];
        const float rl = RunChannel(phaser.mLeft, phaser, phaser.mFreqLeft, feedback, x);
        const float rr = RunChannel(phaser.mRight, phaser, phaser.mFreqRight, feedback, x);
        left[i] = phaser.mDry * left[i] + rl * phaser.mWet;
        right[i] = phaser.mDry * right[i] + rr * phaser.mWet;
    }
}

} // namespace Norvane::Processor
