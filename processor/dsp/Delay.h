#pragma once

#include "DelayLine.h"

#include <cstdint>

namespace Norvane::Processor {

// Command record of both delay units (message 22).
struct DelaySettings
{
    float mLeftTime = 0.0f; // ms
    std::int64_t mLeftDivisor = 0;
    float mLeftFeedback = 0.0f; // dB
    std::int64_t mRightDivisor = 0;
    float mRightTime = 0.0f;     // ms
    float mRightFeedback = 0.0f; // dB
    float mLeftCross = 0.0f;     // dB, into the left line from the right tap
    float mRightCross = 0.0f;    // dB, into the right line from the left tap
    std::int64_t mSync = 0;
    float mTempo = 0.0f;    // BPM
    float mWetLevel = 0.0f; // dB
    float mDryLevel = 0.0f; // dB
};

// Stereo delay at the end of an amplifier chain: two lines with feedback and cross feedback,
// mixed into the stereo pair in place.
// Thread: Setup and ReleaseLines (the engine's Setup and Release) and Prepare (its Prepare) run on the
// engine's set-up calls, off the audio thread while no block renders; they size the lines, which
// allocates. Update and Process run on the audio thread (a set-up call may run them too) and never
// allocate, lock or wait.
struct Delay
{
    float mSampleRate = 0.0f;
    float mSmoothing = 0.0f; // 3 ms one-pole per sample
    float mWetTarget = 0.0f;
    float mWet = 0.0f;
    float mDryTarget = 0.0f;
    float mDry = 0.0f;
    DelayLine mLeft;
    DelayLine mRight;
    float mLeftFeedback = 0.0f;
    float mRightFeedback = 0.0f;
    float mCrossIntoLeft = 0.0f;
    float mCrossIntoRight = 0.0f;
    float mLeftFeedbackTarget = 0.0f;
    float mRightFeedbackTarget = 0.0f;
    float mCrossIntoLeftTarget = 0.0f;
    float mCrossIntoRightTarget = 0.0f;
    float mLeftTimeTarget = 0.0f;
    float mRightTimeTarget = 0.0f;
    float mLeftTime = 0.0f;
    float mRightTime = 0.0f;

    static constexpr float kMaxDelayMs = 3000.0f;
    static constexpr float kMaxFeedback = 0.99f;

    static int Setup(Delay& delay, int sampleRate);
    // Sample-rate change; returns the new line length.
    static std::int64_t Prepare(Delay& delay, double sampleRate);
    static int Update(Delay& delay, const DelaySettings& settings, std::int64_t message);
    // The engine passes the same buffers as input and output.
    static void Process(Delay& delay, const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                        int frames);
    // The engine's release frees the lines; the family has no Free of its own.
    static void ReleaseLines(Delay& delay);
};

} // namespace Norvane::Processor
