#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Norvane::JuceNorvaneLib {

class SoundWatch;

// Audio sent back to a display (the engine's streams, the instrument's output): the audio thread
// appends what fits, the display reads what has arrived. Write and Read never allocate, lock or
// wait, so the audio call is never held up by a display that reads slowly or not at all.
//
// Threads: one writer thread and one reader thread; the rate is set before the writer starts
// (or by either side at any time: it is one atomic value).
class FeedbackStream
{
public:
    explicit FeedbackStream(std::size_t capacity, float sampleRate = 0.0f);
    FeedbackStream(const FeedbackStream&) = delete;
    FeedbackStream& operator=(const FeedbackStream&) = delete;

    // Writer: appends up to count samples; returns how many fitted.
    std::size_t Write(const float* samples, std::size_t count);
    // Reader: takes up to count samples, oldest first; returns how many were taken.
    std::size_t Read(float* samples, std::size_t count);

    std::size_t GetCapacity() const { return mCapacity; }
    std::size_t GetAvailable() const;
    // Values per second; 0 while unknown.
    float GetSampleRate() const { return mSampleRate.load(std::memory_order_acquire); }
    void SetSampleRate(float rate) { mSampleRate.store(rate, std::memory_order_release); }

    // The watch whose waiting displays a write with sound wakes (null: none); set before the
    // writer starts, by the stream's owner, whose watch outlives the stream.
    void SetSoundWatch(SoundWatch* watch) { mSoundWatch = watch; }
    SoundWatch* GetSoundWatch() const { return mSoundWatch; }

private:
    std::size_t mCapacity;
    std::unique_ptr<float[]> mSamples;
    std::atomic<float> mSampleRate;
    SoundWatch* mSoundWatch = nullptr;
    std::atomic<std::uint64_t> mWrite{0};
    alignas(64) std::atomic<std::uint64_t> mRead{0};
};

} // namespace Norvane::JuceNorvaneLib
