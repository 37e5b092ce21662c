#pragma once

#include <cstdint>
#include <vector>

namespace Norvane::Processor {

// Lines are sized at set-up for this rate (or the set-up rate when higher), so that a later change
// to any supported rate reuses the storage instead of allocating.
inline constexpr double kHighestPlannedSampleRate = 96000.0;

// Circular delay line with fractional read. Every sample is stored twice, at the write index and
// at the mirror index one length below, so a read walks back from the last written sample
// without wrapping inside its interpolation.
struct DelayLine
{
    enum Interpolation : std::int64_t
    {
        Linear = 1,
        AllPass = 2,
        LinearToo = 3,
        ThreePoint = 4,
        None = 5,
    };

    std::vector<float> mSamples; // capacity may exceed mSize so that a rate change need not allocate
    float mMaxDelayMs = 0.0f;
    std::int64_t mLength = 0;
    std::int64_t mSize = 0;
    std::int64_t mLastWriteIndex = 0;
    std::int64_t mWriteIndex = 0;
    std::int64_t mMirrorIndex = 0;
    float mSampleRate = 0.0f;
    float mSamplesPerMs = 0.0f;
    float mAllPassState = 0.0f;
    std::int64_t mInterpolation = ThreePoint;

    // Sizes the line for maxDelayMs at sampleRate with the given length in samples. Storage is
    // reserved for at least capacityLength so that later calls up to that length reuse it.
    static void Configure(DelayLine& line, float maxDelayMs, double sampleRate, std::int64_t length,
                          std::int64_t capacityLength);
    static void Release(DelayLine& line);

    static void Write(DelayLine& line, float sample)
    {
        float* s = line.mSamples.data();
        s[line.mWriteIndex] = sample;
        s[line.mMirrorIndex] = sample;
        line.mLastWriteIndex = line.mWriteIndex;
        if (++line.mWriteIndex >= line.mSize)
        {
            line.mWriteIndex = line.mLength;
            line.mMirrorIndex = 0;
        }
        else
        {
            ++line.mMirrorIndex;
        }
    }

    // The sample delayMs back from the last written one. Delays are limited to what the line
    // holds (and non-numbers read at 0), so no caller can read stale or foreign samples.
    static float Read(DelayLine& line, float delayMs);

    // The longest delay in samples that every interpolation mode can read inside the line.
    static std::int64_t LongestDelaySamples(const DelayLine& line) { return line.mLength > 3 ? line.mLength - 3 : 0; }
    static float LongestDelayMs(const DelayLine& line)
    {
        return line.mSamplesPerMs > 0.0f ? static_cast<float>(LongestDelaySamples(line)) / line.mSamplesPerMs : 0.0f;
    }
};

} // namespace Norvane::Processor
