/*
 * Maps, clears and reads the storage that Write fills. Configure sets the indices that Write
 * advances and that Clear and Read rely on, so it must run before the first Write. Release empties
 * the line, after which Read returns silence until the line is configured and written again.
 */
#include "DelayLine.h"

#include "DspCommon.h"

#include <algorithm>
#include <new>

#include <sys/mman.h>

namespace Norvane::Processor {

void LineStorage::Reset(std::size_t count)
{
    Unmap();
    if (count == 0)
        return;
    // Anonymous pages arrive zeroed, so nothing is filled here. If the mapping fails, the storage
    // is already in its empty state.
    void* pages = mmap(nullptr, count * sizeof(float), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        throw std::bad_alloc();
    mData = static_cast<float*>(pages);
    mSize = count;
}

void LineStorage::Unmap()
{
    if (mData)
        munmap(mData, mSize * sizeof(float));
    mData = nullptr;
    mSize = 0;
}

void DelayLine::Configure(DelayLine& line, float maxDelayMs, double sampleRate, std::int64_t length)
{
    length = std::max<std::int64_t>(length, 4);
    const auto needed = static_cast<std::size_t>(2 * length);
    // Clear finds the written ranges from the old indices and the wrap flag, so it must run before
    // they are reset below.
    if (line.mSamples.size() != needed)
        line.mSamples.Reset(needed);
    else
        Clear(line);
    line.mMaxDelayMs = maxDelayMs;
    line.mLength = length;
    line.mSize = 2 * length;
    line.mWriteIndex = length;
    line.mLastWriteIndex = length;
    line.mMirrorIndex = 0;
    line.mSampleRate = static_cast<float>(sampleRate);
    line.mSamplesPerMs = static_cast<float>(sampleRate * 0.001);
    line.mAllPassState = 0.0f;
    line.mWrapped = false;
}

void DelayLine::Clear(DelayLine& line)
{
    float* s = line.mSamples.data();
    if (!s)
        return;
    if (line.mWrapped)
    {
        std::fill_n(s, line.mSize, 0.0f);
        return;
    }
    // Before the first wrap the writes cover [length, write index) and their mirrors [0, mirror index).
    std::fill(s + line.mLength, s + line.mWriteIndex, 0.0f);
    std::fill(s, s + line.mMirrorIndex, 0.0f);
}

void DelayLine::Release(DelayLine& line)
{
    line.mSamples.Reset(0);
    line.mLength = line.mSize = 0;
    line.mWriteIndex = line.mLastWriteIndex = line.mMirrorIndex = 0;
}

float DelayLine::Read(DelayLine& line, float delayMs)
{
    if (line.mSize == 0)
        return 0.0f;
    float d = delayMs * line.mSamplesPerMs;
    const auto longest = static_cast<float>(LongestDelaySamples(line));
    if (!(d > 0.0f))
        d = 0.0f;
    else if (d > longest)
        d = longest;
    const std::int64_t n = SaturatingToInt(d, 0, static_cast<int>(LongestDelaySamples(line)));
    const float f = d - static_cast<float>(n);
    // The last write index is at least the length and n + 2 stays below it, so no index wraps.
    const float* s = line.mSamples.data();
    // In the lowest case the last write index is L and n is L - 3, so i0 is 3 and the furthest
    // read, i0 - 2, is index 1.
    const std::int64_t i0 = line.mLastWriteIndex - n;
    const std::int64_t i1 = i0 - 1;
    switch (line.mInterpolation)
    {
    case AllPass: {
        // The filter is recursive: every read changes the state, so an extra read between two
        // samples would alter the next result.
        const float y = s[i1] + (1.0f - f) * (s[i0] - line.mAllPassState);
        line.mAllPassState = y;
        return y;
    }
    case ThreePoint: {
        const float x2 = f * f;
        // A parabola through three samples, centred on i0 - 1. At f = 0.5 the weights are 0.375
        // for i0 - 2, 0.75 for i0 - 1 and -0.125 for i0.
        return s[i0 - 2] * (x2 + f) * 0.5f + s[i0] * (x2 - f) * 0.5f + s[i0 - 1] * (1.0f - x2);
    }
    case None:
        return s[i0];
    default:
        return s[i0] + (s[i1] - s[i0]) * f;
    }
}

} // namespace Norvane::Processor
