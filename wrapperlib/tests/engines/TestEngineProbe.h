#pragma once

// What the small test engines let a test see and steer: the calls they received, in order, and a
// few answers to give. Each engine library has its own probe, reached through TestEngineProbeGet.

#include <NorvaneProcessor/NorvaneProcessData.h>

#include <cstdint>

struct TestEngineSetCall
{
    std::int32_t mEngine = 0; // 0 the processor, 1 the pre-processor
    std::int32_t mIndex = 0;
    float mValue = 0.0f;
};

struct TestEngineProbe
{
    // Answers.
    std::int32_t mBlockSizeAnswer = 44;
    std::int32_t mExtraLatencyAnswer = 0;
    std::int32_t mOutputValuesPerBlock = 0;
    std::int32_t mMidiOutputsPerHostBlock = 0;
    bool mDuplicateName = false;
    bool mDuplicateId = false;

    // Calls: one letter each (B begin, S set, A after parameters, M MIDI, P process, O output values,
    // D data changes, N notifications, T set data parameter).
    static constexpr std::uint32_t kMaxCalls = 1 << 16;
    char mCalls[kMaxCalls] = {};
    std::uint32_t mCallCount = 0;
    static constexpr std::uint32_t kMaxSets = 4096;
    TestEngineSetCall mSets[kMaxSets] = {};
    std::uint32_t mSetCount = 0;
    std::int32_t mProcessCount = 0;
    std::int32_t mLastFrameCount = 0;

    void Call(char letter)
    {
        if (mCallCount < kMaxCalls)
            mCalls[mCallCount++] = letter;
    }
    void Reset()
    {
        *this = TestEngineProbe{};
    }
};

using TestEngineProbeFunction = TestEngineProbe* (*)();
inline constexpr const char* kTestEngineProbeName = "TestEngineProbeGet";
