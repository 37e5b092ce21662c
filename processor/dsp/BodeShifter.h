#pragma once

#include "SignalPort.h"

#include <cstdint>
#include <vector>

namespace Norvane::Processor {

// Set-up record of the frequency shifter, kept by the engine.
struct ShifterSettings
{
    std::int64_t mBlockLength = 44;
    std::int64_t mHistoryLength = 12;
    std::int64_t mVoiceCount = 0;
    const float* mSineTable = nullptr; // 8192 + 1 entries when given
    std::int64_t mSineTableSize = 0;
    // The last commanded values, kept for the engine; the shifter does not read them.
    float mFrequency = 0.0f;
    float mFmAmount[3] = {};
    std::int64_t mRangeMode = 0;
    float mDepth = 0.0f;
};

// Per-voice filter state of the shifter, all double precision.
struct ShifterVoiceFilter
{
    static constexpr int kLowPassOrder = 8;
    static constexpr int kAllPassSections = 5;
    double mX[kLowPassOrder] = {}; // x[n-1] .. x[n-8]
    double mY[kLowPassOrder - 1] = {}; // y[n-1] .. y[n-7]
    double mPIn[kAllPassSections] = {};
    double mPOut[kAllPassSections] = {};
    double mQIn[kAllPassSections] = {};
    double mQOut[kAllPassSections] = {};
};

// Polyphonic single-sideband frequency shifter with upper, lower and crossfaded outputs. The
// engine writes its settings fields directly; it has no Update.
// Thread: Init (the engine's construction), Setup and Free (its Setup and Release) and SetSampleRate
// (its Prepare) run on the engine's set-up calls, off the audio thread while no block renders; Setup
// allocates every buffer. Process and ProcessVoice run on the audio thread (a set-up call may run them
// too), as do the engine's writes of the settings fields, and never allocate, lock or wait.
struct BodeShifter
{
    float mSampleRate = 0.0f;
    std::vector<float> mFmSum; // scratch, one block
    std::int64_t mFmBlockRate = 0;
    std::int64_t mHistoryLength = 0;
    std::int64_t mBufferLength = 0;
    std::int64_t mVoiceCount = 0;
    std::int64_t mRangeMode = 1;
    float mDepth = 0.5f;
    float mFreqSmooth = 0.0f;
    const SignalPort* mAudioIn[kMaxVoices] = {};
    const SignalPort* mFm1In[kMaxVoices] = {};
    const SignalPort* mFm2In[kMaxVoices] = {};
    const SignalPort* mFm3In[kMaxVoices] = {};
    SignalPort mUpOut[kMaxVoices];
    SignalPort mDownOut[kMaxVoices];
    SignalPort mMixOut[kMaxVoices];
    std::vector<float> mBuffers; // three outputs per voice, mBufferLength floats each
    std::int64_t mActive = 0;
    std::int64_t mClearPending = 0;
    std::int64_t mUpUsers = 0;
    std::int64_t mDownUsers = 0;
    std::int64_t mMixUsers = 0;
    std::int64_t mVoiceState[kMaxVoices] = {};
    std::int64_t mVoiceDirty[kMaxVoices] = {};
    ShifterVoiceFilter mFilter[kMaxVoices];
    std::int64_t mBlockLength = 0;
    const float* mSineTable = nullptr;
    std::int64_t mTableSize = 0;
    std::int64_t mTableMax = 0;
    float mSamplePeriod = 0.0f;
    float mCosPhase[kMaxVoices] = {};
    float mSinPhase[kMaxVoices] = {};
    float mPhaseStep = 0.0f;
    float mBaseFreq = 0.0f;
    float mFreqTarget = 0.0f;
    float mShiftFreq = 0.0f;
    float mModulatedFreq = 0.0f;
    float mFm1Amount = 1.0f;
    float mFm2Amount = 1.0f;
    float mFm3Amount = 1.0f;

    static void Init(BodeShifter& shifter);
    static int Setup(BodeShifter& shifter, const ShifterSettings& settings, std::int64_t message, float sampleRate);
    static void SetSampleRate(BodeShifter& shifter, float sampleRate);
    static void Process(BodeShifter& shifter);
    static void ProcessVoice(BodeShifter& shifter, int voice);
    static void Free(BodeShifter& shifter);
};

} // namespace Norvane::Processor
