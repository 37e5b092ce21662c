#pragma once

#include "DelayLine.h"

#include <cstdint>

namespace Norvane::Processor {

// Command record of both chorus units (message 25).
struct ChorusSettings
{
    std::int64_t mTapCount = 0; // 0 one delayed copy, 1 two, 2 or more three
    float mRate = 0.0f;         // Hz, first sweep oscillator
    float mDepth = 0.0f;        // 0 .. 1
    float mStereoRate = 0.0f;   // Hz
    float mStereoDepth = 0.0f;
    float mBaseDelay = 0.0f; // ms
    float mWetLevel = 0.0f;  // dB
    float mDryLevel = 0.0f;  // dB
};

// A slow sine oscillator in table-index units; the sweep ones map their sine through the
// exponential table, the stereo one uses it directly.
struct ChorusOscillator
{
    float mSampleRate = 0.0f;
    float mInverseRate = 0.0f;
    float mIncrementFactor = 0.0f; // inverse rate x rate multiplier 1
    float mPhase = 0.0f;           // 0 .. 8192
    float mRate = 0.0f;            // Hz
    float mLast = 0.0f;            // last sine value
};

// Stereo chorus of one amplifier chain: one to three swept taps of a mono input added to the
// stereo pair that already holds the dry signal.
// Thread: Setup and Free (the engine's Setup and Release) and Prepare (its Prepare) run on the engine's
// set-up calls, off the audio thread while no block renders; they size the lines, which allocates. Update
// and Process run on the audio thread and never allocate, lock or wait.
struct Chorus
{
    float mSampleRate = 44100.0f;
    float mSmoothing = 0.0f; // 3 ms one-pole per sample
    float mWetTarget = 0.0f;
    float mWet = 0.0f;
    float mDryTarget = 0.0f;
    float mDry = 0.0f;
    DelayLine mLeft;
    DelayLine mRight;
    ChorusOscillator mSweep[3];
    ChorusOscillator mStereo;
    float mDepth = 0.0f;
    float mDepthTarget = 0.0f;
    float mBaseDelayTarget = 0.0f;
    float mBaseDelay = 0.0f;
    float mSweepOut[3] = {};
    float mStereoDepthTarget = 0.0f;
    float mStereoDepth = 0.0f;
    std::int64_t mTapCount = 0;
    float mLeftOffset = 0.0f;  // ms
    float mRightOffset = 0.0f; // ms

    static constexpr float kMaxDelayMs = 1000.0f;

    static int Setup(Chorus& chorus, double sampleRate);
    // Sample-rate change; returns the new line length.
    static std::int64_t Prepare(Chorus& chorus, double sampleRate);
    static int Update(Chorus& chorus, const ChorusSettings& settings, std::int64_t message);
    // Adds the effect of the mono input to the stereo pair in place.
    static void Process(Chorus& chorus, const float* input, float* left, float* right, int frames);
    // Once its input has been silent for longer than its line is long (the line holds silence
    // then): the sweeps back at their set-up phases and the levels at their targets, so that a
    // note played after the silence meets the sweeps as in a fresh chorus, not where the time
    // since the chorus was switched on has left them. clearLines empties the line too, for the
    // first such call. Audio thread: no allocation; stores only without clearLines.
    static void Rest(Chorus& chorus, bool clearLines);
    static void Free(Chorus& chorus);
};

} // namespace Norvane::Processor
