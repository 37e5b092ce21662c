/*
 * Runs a stereo feedback delay whose settings arrive as targets and take effect gradually. Setup
 * or Prepare sizes the two lines, Update turns decibels and tempo divisions into target gains and
 * times, and Process moves the current values towards them sample by sample while it reads, feeds
 * back and mixes. Lines and current values carry over between blocks, so the lines must be
 * configured before the first Process.
 */
#include "Delay.h"

#include "DspCommon.h"
#include "ModuleMessages.h"

#include <algorithm>
#include <cmath>

namespace Norvane::Processor {

namespace {

// The small excess over three seconds keeps rounding from truncating the product one sample short:
// 48000 Hz gives 144000.
std::int64_t LineLength(double sampleRate)
{
    return static_cast<std::int64_t>(sampleRate * 3.0000002);
}

void ConfigureLines(Delay& delay, double sampleRate)
{
    for (DelayLine* line : {&delay.mLeft, &delay.mRight})
    {
        DelayLine::Configure(*line, Delay::kMaxDelayMs, sampleRate, LineLength(sampleRate));
        line->mInterpolation = DelayLine::ThreePoint;
    }
}

float Gain(float dB)
{
    return static_cast<float>(DecibelsToGain(dB));
}

// Positive divisors multiply the beat and negative ones divide it: at 120 BPM a beat is 500 ms, so
// 2 gives 1000 ms, -4 gives 125 ms and 0 gives 0 ms.
float SyncedTime(std::int64_t divisor, double beatMs)
{
    return static_cast<float>(divisor >= 0 ? static_cast<double>(divisor) * beatMs
                                           : beatMs / -static_cast<double>(divisor));
}

inline bool Settled(float value, float target)
{
    return std::fabs(target - value) <= 0.0001f;
}

} // namespace

int Delay::Setup(Delay& delay, int sampleRate)
{
    const double rate = sampleRate > 0 ? sampleRate : 44100;
    delay.mSampleRate = static_cast<float>(rate);
    delay.mSmoothing = static_cast<float>(SmoothingPerSample(0.003, rate));
    delay.mWet = delay.mWetTarget = 1.0f;
    delay.mDry = delay.mDryTarget = 1.0f;
    ConfigureLines(delay, rate);
    delay.mLeftFeedback = delay.mRightFeedback = delay.mCrossIntoLeft = delay.mCrossIntoRight = 1.0f;
    delay.mLeftFeedbackTarget = delay.mRightFeedbackTarget = 1.0f;
    delay.mCrossIntoLeftTarget = delay.mCrossIntoRightTarget = 1.0f;
    delay.mLeftTime = delay.mLeftTimeTarget = 1000.0f;
    delay.mRightTime = delay.mRightTimeTarget = 1000.0f;
    return kModuleOk;
}

std::int64_t Delay::Prepare(Delay& delay, double sampleRate)
{
    if (!(sampleRate > 0.0) || !std::isfinite(sampleRate))
        sampleRate = 44100.0;
    delay.mSampleRate = static_cast<float>(sampleRate);
    delay.mSmoothing = static_cast<float>(SmoothingPerSample(0.003, sampleRate));
    // This empties both lines, but gains and times stay as they are: the times are kept in
    // milliseconds and need no conversion.
    ConfigureLines(delay, sampleRate);
    return delay.mLeft.mLength;
}

int Delay::Update(Delay& delay, const DelaySettings& settings, std::int64_t message)
{
    if (message != ModuleMessages::DelaySettings)
        return kModuleOk;
    delay.mDryTarget = Gain(settings.mDryLevel);
    delay.mWetTarget = Gain(settings.mWetLevel);
    delay.mLeftFeedbackTarget = std::min(Gain(settings.mLeftFeedback), kMaxFeedback);
    delay.mRightFeedbackTarget = std::min(Gain(settings.mRightFeedback), kMaxFeedback);
    delay.mCrossIntoLeftTarget = Gain(settings.mLeftCross);
    delay.mCrossIntoRightTarget = Gain(settings.mRightCross);
    // Feedback has priority and the cross gain takes what is left below 0.99: -6 dB feedback
    // (0.501) with 0 dB cross leaves a cross gain of 0.489.
    if (delay.mLeftFeedbackTarget + delay.mCrossIntoLeftTarget > kMaxFeedback)
        delay.mCrossIntoLeftTarget = kMaxFeedback - delay.mLeftFeedbackTarget;
    if (delay.mRightFeedbackTarget + delay.mCrossIntoRightTarget > kMaxFeedback)
        delay.mCrossIntoRightTarget = kMaxFeedback - delay.mRightFeedbackTarget;

    delay.mLeftTimeTarget = settings.mLeftTime;
    delay.mRightTimeTarget = settings.mRightTime;
    if (settings.mSync != 0 && settings.mTempo != 0.0f)
    {
        const double beatMs = 60000.0 / settings.mTempo;
        delay.mLeftTimeTarget = SyncedTime(settings.mLeftDivisor, beatMs);
        delay.mRightTimeTarget = SyncedTime(settings.mRightDivisor, beatMs);
    }
    // Synced times can exceed the line: 60 BPM with divisor 4 asks for 4000 ms and gets 3000.
    delay.mLeftTimeTarget = std::min(delay.mLeftTimeTarget, kMaxDelayMs);
    delay.mRightTimeTarget = std::min(delay.mRightTimeTarget, kMaxDelayMs);
    return kModuleOk;
}

void Delay::Process(Delay& delay, const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                    int frames)
{
    float* gains[6] = {&delay.mWet, &delay.mDry, &delay.mLeftFeedback, &delay.mRightFeedback, &delay.mCrossIntoLeft,
                       &delay.mCrossIntoRight};
    const float targets[6] = {delay.mWetTarget, delay.mDryTarget, delay.mLeftFeedbackTarget,
                              delay.mRightFeedbackTarget, delay.mCrossIntoLeftTarget, delay.mCrossIntoRightTarget};
    bool settled = true;
    for (int g = 0; g < 6; ++g)
        settled = settled && Settled(*gains[g], targets[g]);
    // Snapping removes the last 0.0001 of difference, and the sample loop can then skip the ramps.
    // One unsettled gain keeps all six moving for the whole block.
    if (settled)
        for (int g = 0; g < 6; ++g)
            *gains[g] = targets[g];
    const float k = delay.mSmoothing;

    for (int i = 0; i < frames; ++i)
    {
        if (!settled)
            for (int g = 0; g < 6; ++g)
                *gains[g] += (targets[g] - *gains[g]) * k;

        // The factor is fixed per sample, whatever the rate: a time constant of about 10000
        // samples, or 208 ms at 48 kHz. The read point glides to a new time, which bends the pitch
        // instead of jumping.
        delay.mLeftTime += (delay.mLeftTimeTarget - delay.mLeftTime) * 0.0001f;
        delay.mRightTime += (delay.mRightTimeTarget - delay.mRightTime) * 0.0001f;
        // Read limits the time to what the line holds: the longest setting reads its oldest sample.
        const float tapL = DelayLine::Read(delay.mLeft, delay.mLeftTime);
        const float tapR = DelayLine::Read(delay.mRight, delay.mRightTime);
        const float inL = inLeft[i];
        const float inR = inRight[i];
        // Both taps were read before either write, so each line receives the other's tap from the
        // same moment.
        DelayLine::Write(delay.mLeft, inL + delay.mLeftFeedback * tapL + delay.mCrossIntoLeft * tapR);
        DelayLine::Write(delay.mRight, inR + delay.mRightFeedback * tapR + delay.mCrossIntoRight * tapL);
        // The dry part is what the output buffer already holds, not the input.
        outLeft[i] = delay.mDry * outLeft[i] + delay.mWet * tapL;
        outRight[i] = delay.mDry * outRight[i] + delay.mWet * tapR;
    }
}

void Delay::ReleaseLines(Delay& delay)
{
    DelayLine::Release(delay.mLeft);
    DelayLine::Release(delay.mRight);
}

} // namespace Norvane::Processor
