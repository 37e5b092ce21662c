#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace Norvane::Processor {

// A line's zeroed storage, mapped fresh from the system: pages the line has not written yet stay the
// system's shared zero page, so a long line costs memory only as far as it has been played (memory
// from the allocator may be recycled and need clearing, which would make all of it resident).
class LineStorage
{
public:
    LineStorage() = default;
    ~LineStorage() { Unmap(); }
    LineStorage(const LineStorage&) = delete;
    LineStorage& operator=(const LineStorage&) = delete;
    LineStorage(LineStorage&& other) noexcept
        : mData(std::exchange(other.mData, nullptr)), mSize(std::exchange(other.mSize, 0))
    {
    }
    LineStorage& operator=(LineStorage&& other) noexcept
    {
        std::swap(mData, other.mData);
        std::swap(mSize, other.mSize);
        return *this;
    }

    // Replaces the storage by count zeroes (none for 0). Throws std::bad_alloc when the system has
    // no memory to give.
    void Reset(std::size_t count);

    float* data() { return mData; }
    const float* data() const { return mData; }
    std::size_t size() const { return mSize; }
    float* begin() { return mData; }
    float* end() { return mData + mSize; }
    float& operator[](std::size_t i) { return mData[i]; }
    const float& operator[](std::size_t i) const { return mData[i]; }

private:
    void Unmap();

    float* mData = nullptr;
    std::size_t mSize = 0;
};

// Circular delay line with fractional read. Every sample is stored twice, at the write index and
// at the mirror index one length below, so a read walks back from the last written sample
// without wrapping inside its interpolation.
// Thread: Configure and Release run on the engine's set-up calls (its owner's Setup, Prepare and
// release, off the audio thread while no block renders), and Configure may allocate. Write, Read, Clear
// and the lengths run on the audio thread and never allocate, lock or wait.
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

    LineStorage mSamples; // sized for the rate prepared: a rate change re-sizes it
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
    bool mWrapped = false; // every sample of the storage has been written since it was configured

    // Sizes the line for maxDelayMs at sampleRate with the given length in samples. The storage is
    // replaced when its size differs (set-up and rate changes, never the audio thread) and cleared
    // otherwise.
    static void Configure(DelayLine& line, float maxDelayMs, double sampleRate, std::int64_t length);
    static void Release(DelayLine& line);
    // Zeroes every sample written since the line was configured; storage never written stays
    // untouched (and costs no memory).
    static void Clear(DelayLine& line);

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
            line.mWrapped = true;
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
