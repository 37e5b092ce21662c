#pragma once

#include "SignalPort.h"

#include <cstdint>
#include <vector>

namespace Norvane::Processor {

// Command record of the sequencer (set-up and messages 16 to 23).
struct SequencerSettings
{
    std::int64_t mVoiceCount = 0;
    std::int64_t mBlockLength = 44;
    std::int64_t mHistoryLength = 12;
    std::int64_t mIndex = 0; // step of messages 21 and 22, row of message 23
    float mRows[3] = {};     // -1 .. 1
    std::int64_t mRepeatCount = 0;
    std::int64_t mNextStep = 0; // 0..7 a step, 8 random, negative stop
    std::int64_t mTie = 0;
    std::int64_t mGateOnRepeat = 0;
    float mRate = 0.0f; // Hz
    float mFmAmount = 0.0f;
    std::int64_t mTempoSync = 0;
    float mTempo = 0.0f; // BPM
    std::int64_t mDivision = 0; // multiplier of tempo / 60 when >= 0, divisor when negative
    float mSmoothingTime[4] = {}; // ms
    float mGateTime = 0.0f;       // ms
    std::int64_t mProgressionRule = 0;
    std::int64_t mDirectionMode = 0;
};

// The engine-wide eight-step sequencer: three rows per step, a fourth output following a row
// selector, a main gate and one gate per step. All ports are shared: voice 0's carry every voice.
// Thread: Init (the engine's construction), Setup and Free (its Setup and Release) run on the engine's
// set-up calls, off the audio thread while no block renders; Setup allocates every buffer. Update,
// Process and the steps below them run on the audio thread (a set-up call may run them too) and never
// allocate, lock or wait.
struct Sequencer
{
    static constexpr int kSteps = 8;
    static constexpr int kRows = 3;
    static constexpr int kValuePorts = 4;
    static constexpr int kGatePorts = 9; // main gate, then step gates 1 to 8
    static constexpr int kPorts = kValuePorts + kGatePorts;
    static constexpr int kMainGatePort = kValuePorts;
    static constexpr int kSemitones = 25;

    // Trigger inputs in the order the sequencer examines them.
    enum Trigger : int
    {
        StartTrigger = 0,
        StopTrigger,
        NextTrigger,
        RowTrigger1,
        StepTrigger1 = RowTrigger1 + kRows,
        TriggerCount = StepTrigger1 + kSteps,
    };

    float mSamplesPerMs = 0.0f;
    float mBlocksPerMs = 0.0f;
    float mMsPerBlock = 0.0f;
    float mInverseBlock = 0.0f;
    std::int64_t mVoiceCount = 0;
    std::int64_t mBlockLength = 0;
    std::int64_t mHistoryLength = 0;
    std::int64_t mBufferLength = 0;

    std::int64_t mActive = 0;
    std::int64_t mClearPending = 0;
    std::int64_t mConsumerCount = 0;
    std::int64_t mConnectedTriggers = 0;

    std::int64_t mRunning = 0;
    std::int64_t mStartRequest = 0;
    std::int64_t mStopRequest = 0;
    double mPhase = 0.0;  // ms
    double mPeriod = 0.0; // ms
    float mRate = 0.0f;   // Hz

    std::int64_t mRepeatCounter[kSteps] = {};
    std::int64_t mTie[kSteps] = {};
    std::int64_t mGateOnRepeat[kSteps] = {};
    std::int64_t mNext[kSteps] = {};
    std::int64_t mPrevious[kSteps] = {};
    float mRowValue[kSteps][kRows] = {};
    std::int64_t mRepeatCount[kSteps] = {};
    std::int64_t mCurrentStep = 0;
    // 1 once the clock's phase passed a whole step; the module never clears it: the output readout
    // reads and clears it (the clock's LED).
    std::int64_t mClockTick = 0;

    float mOutput[kValuePorts] = {};
    float mSemitoneRatio[kValuePorts] = {};
    float mHeld[kValuePorts] = {};
    float mSmoothing[kValuePorts] = {};

    std::int64_t mDirectionMode = 0;
    std::int64_t mMovingBack = 0;
    float mFmAmount = 0.0f;
    std::int64_t mGateLength = 0; // blocks
    std::int64_t mGateCounter = 0;

    double mRandom = 0.0;
    float mRandomRate = 0.0f;
    std::int64_t mProgressionRule = 0;
    std::int64_t mRowSelector = 0;
    float mSemitoneTable[kSemitones] = {};

    SignalPort mPorts[kMaxVoices][kPorts];
    std::vector<float> mValueBuffers;        // 4 ports x 32 voices
    std::vector<std::int64_t> mGateBuffers;  // 9 ports x 32 voices
    std::int64_t mWriteAll = 0;

    // Per voice references; the sequencer reads voice 0's of each.
    const SignalPort* mTriggerIn[TriggerCount][kMaxVoices] = {};
    const SignalPort* mRateIn[kMaxVoices] = {};
    std::int64_t mLastWord[TriggerCount] = {};

    static void Init(Sequencer& seq);
    static int Setup(Sequencer& seq, const SequencerSettings& settings, std::int64_t message, float sampleRate);
    static int Update(Sequencer& seq, const SequencerSettings& settings, std::int64_t message);
    static void Process(Sequencer& seq);
    static void Progress(Sequencer& seq);
    static void SetStep(Sequencer& seq, int input, int step, std::int64_t& lastWord);
    static void DisconnectInput(Sequencer& seq, std::int64_t inputCode, int voice);
    static void Free(Sequencer& seq);

    static void Start(Sequencer& seq);
    static void Stop(Sequencer& seq);
};

} // namespace Norvane::Processor
