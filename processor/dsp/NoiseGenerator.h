#pragma once

#include "SignalPort.h"
#include "SoundingVoices.h"

#include <cstdint>
#include <vector>

namespace Norvane::Processor {

// The noise family's command record, filled by the engine core before Setup and Update.
struct NoiseSettings
{
    std::int64_t mVoiceCount = 0;    // set-up and message 36
    std::int64_t mBlockLength = 0;   // set-up
    std::int64_t mHistoryLength = 0; // set-up
    std::int64_t mVoiceIndex = 0;    // message 38
    std::int64_t mVoiceState = 0;    // message 38
    float mLowPassFrequency = 0.0f;  // message 39, Hz
    float mHighPassFrequency = 0.0f; // message 39, Hz
};

enum NoiseOutput : int
{
    NoiseWhite1 = 0,
    NoisePink1 = 1,
    NoiseWhite2 = 2,
    NoisePink2 = 3,
    NoiseLowPass = 4,
    NoiseHighPass = 5,
};

constexpr int kNoiseOutputs = 6;

struct NoiseVoice
{
    double mWhite1 = 0.0;
    double mRate1 = 0.0;
    double mWhite2 = 0.0;
    double mRate2 = 0.0;
    double mPink1[7] = {};
    double mPink2[7] = {};
    float mLowPass = 0.0f;
    float mHighPass = 0.0f;
    float mHighPassPrevious = 0.0f;
};

// Two chaotic white noises per voice, a pink noise from each, and two one-pole filters on patch
// inputs. A record inside the engine object with the family's operations as static functions.
// Thread: Init (the engine's construction), Setup and Free (its Setup and Release) and SetSampleRate
// (its Prepare) run on the engine's set-up calls, off the audio thread while no block renders; Setup
// allocates every buffer. Update and Process run on the audio thread (a set-up call may run them too)
// and never allocate, lock or wait.
struct NoiseGenerator
{
    static constexpr std::int64_t kSetupMessage = 36;
    static constexpr std::int64_t kVoiceStateMessage = 38;
    static constexpr std::int64_t kFiltersMessage = 39;

    std::int64_t mVoiceCount = 0;
    std::int64_t mBlockLength = 0;
    std::int64_t mHistoryLength = 0;
    std::int64_t mBufferLength = 0;
    float mSampleRate = 44100.0f;
    float mInverseSampleRate = 1.0f / 44100.0f;

    SignalPort mPorts[kNoiseOutputs][kMaxVoices];
    std::vector<float> mBuffers; // every port's history + block, one allocation
    std::int64_t mOutputUse[kNoiseOutputs] = {}; // kept by the routing matrix, shared by all voices

    std::int64_t mVoiceState[kMaxVoices] = {};
    const SignalPort* mLowPassInput[kMaxVoices] = {};
    const SignalPort* mHighPassInput[kMaxVoices] = {};
    NoiseVoice mVoices[kMaxVoices];
    // The voices that generated since the last Restart: the ones it has to put back.
    SoundingVoices::Mask mRanVoices = 0;

    float mLowPassFrequency = 0.0f;
    float mHighPassFrequency = 0.0f;
    float mLowPassPole = 1.0f;
    float mLowPassTarget = 1.0f;
    float mHighPassCoefficient = 1.0f;
    float mHighPassTarget = 1.0f;
    float mSmoothing = 0.0f;

    ModuleActivity mActivity;

    static void Init(NoiseGenerator& noise);
    static int Setup(NoiseGenerator& noise, const NoiseSettings& settings, std::int64_t message, int sampleRate);
    static int Update(NoiseGenerator& noise, const NoiseSettings& settings, std::int64_t messageId);
    static void Process(NoiseGenerator& noise);
    // Puts every voice that generated since back at its seeded start, its outputs' history
    // cleared, so that a note played from silence hears the noise a fresh engine's voice gives it,
    // whatever played before. The engine calls it while no voice sounds. Audio thread: stores only,
    // none once nothing ran.
    static void Restart(NoiseGenerator& noise);
    static void Free(NoiseGenerator& noise);
    // Recomputes the rate-dependent fields after a sample-rate change, without allocating.
    static void SetSampleRate(NoiseGenerator& noise, float sampleRate);
};

} // namespace Norvane::Processor
