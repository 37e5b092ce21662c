/*
 * Passes samples through a ring by means of two running totals, one of samples written and one of
 * samples read. Only the index wraps at the capacity, so the difference of the totals is the fill
 * level.
 */
#include "Streams/FeedbackStream.h"

#include "Streams/SoundWatch.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib {

FeedbackStream::FeedbackStream(std::size_t capacity, float sampleRate)
    : mCapacity(capacity)
    , mSamples(std::make_unique<float[]>(capacity))
    , mSampleRate(sampleRate)
{
}

std::size_t FeedbackStream::Write(const float* samples, std::size_t count)
{
    const std::uint64_t write = mWrite.load(std::memory_order_relaxed);
    const std::uint64_t used = write - mRead.load(std::memory_order_acquire);
    // With capacity 4, 6 written and 3 read, 3 are in use and 1 more fits, at index 2.
    const std::size_t n = std::min<std::size_t>(count, mCapacity - std::size_t(used));
    for (std::size_t i = 0; i < n; ++i)
        mSamples[(write + i) % mCapacity] = samples[i];
    // Stored after the samples, so a reader that sees the new total also sees them.
    mWrite.store(write + n, std::memory_order_release);
    if (mSoundWatch != nullptr)
        mSoundWatch->Written(samples, count);
    return n;
}

std::size_t FeedbackStream::Read(float* samples, std::size_t count)
{
    const std::uint64_t read = mRead.load(std::memory_order_relaxed);
    const std::uint64_t available = mWrite.load(std::memory_order_acquire) - read;
    const std::size_t n = std::min<std::size_t>(count, std::size_t(available));
    for (std::size_t i = 0; i < n; ++i)
        samples[i] = mSamples[(read + i) % mCapacity];
    mRead.store(read + n, std::memory_order_release);
    return n;
}

std::size_t FeedbackStream::GetAvailable() const
{
    // Loaded first: a write total loaded later cannot be behind it, so the difference does not
    // underflow.
    const std::uint64_t read = mRead.load(std::memory_order_acquire);
    return std::size_t(mWrite.load(std::memory_order_acquire) - read);
}

} // namespace Norvane::JuceNorvaneLib
