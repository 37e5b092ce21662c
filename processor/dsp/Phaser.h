#pragma once

#include <cstdint>

namespace Norvane::Processor {

// Command record of both phasers (set-up fields, then message 25).
struct PhaserSettings
{
    float mSampleRate = 44100.0f;
    std::int64_t mBlockLength = 44;
    std::int64_t mStages = 6; // 6 or 12
    float mSweepFrequency = 0.0f; // Hz
    float mRate = 0.0f;           // Hz
    float mDepth = 0.0f;          // 0 .. 1
    float mFeedback = 0.0f;       // 0 .. 1
    float mStereoDepth = 0.0f;    // 0 .. 1
    float mWetLevel = 0.0f;       // dB
    float mDryLevel = 0.0f;       // dB
};

// Filter state of one channel; the low-pass sections and the first five all-pass stages serve
// both stage counts, the final stage keeps one state per count.
struct PhaserChannel
{
    static constexpr int kLowPassSections = 5;
    static constexpr int kInnerStages = 11;
    double mLowPassIn[kLowPassSections] = {};
    double mLowPassOut[kLowPassSections] = {};
    double mStageIn[kInnerStages] = {};
    double mStageOut[kInnerStages] = {};
    double mFinalIn[2] = {};  // [0] six stages, [1] twelve
    double mFinalOut[2] = {}; // also the feedback source
};

// Stereo phaser on a mono send: chains of first-order all-pass stages swept by one sine LFO whose
// channels are offset in phase, with low-passed feedback.
// Thread: Setup (the engine's Setup) runs on the engine's set-up calls, off the audio thread while no
// block renders. SetSampleRate runs there (the engine's Prepare) and on the audio thread (every voice
// off), as do Update and Process; none of them allocates, locks or waits.
struct Phaser
{
    float mSampleRate = 0.0f;
    float mSmoothing = 0.0f; // 3 ms one-pole per sample
    float mWetTarget = 0.0f;
    float mWet = 0.0f;
    float mDryTarget = 0.0f;
    float mDry = 0.0f;
    std::int64_t mBlockLength = 0;
    double mOmegaScale = 0.0;    // 2 pi / rate
    double mBilinearScale = 0.0; // rate / pi
    float mSamplePeriod = 0.0f;
    float mLfoPhase = 0.0f;      // left channel, table-index units
    float mStereoOffset = 0.0f;  // table-index units
    float mRate = 0.0f;          // Hz
    float mDepth = 0.0f;
    float mDepthTarget = 0.0f;
    std::int64_t mStages = 0; // 0 until the first settings message: runs the twelve-stage path
    float mFreq = 0.0f;
    float mFreqTarget = 0.0f;
    float mFeedback = 0.0f;
    float mFeedbackTarget = 0.0f;
    float mFreqLeft = 0.0f;
    float mFreqRight = 0.0f;
    PhaserChannel mLeft;
    PhaserChannel mRight;

    static int Setup(Phaser& phaser, const PhaserSettings& settings);
    // Sample-rate change: the rate-dependent fields only.
    static void SetSampleRate(Phaser& phaser, double sampleRate);
    static int Update(Phaser& phaser, const PhaserSettings& settings, std::int64_t message);
    static void Process(Phaser& phaser, const float* send, float* left, float* right, int count);
};

} // namespace Norvane::Processor
