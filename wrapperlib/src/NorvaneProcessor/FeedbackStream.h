#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Norvane::WrapperLib {

// Audio the engine sends back for a display: the audio thread appends what fits, the display
// reads what has arrived. One writer thread and one reader thread.
class FeedbackStream
{
public:
    explicit FeedbackStream(std::size_t capacity);
    FeedbackStream(const FeedbackStream&) = delete;
    FeedbackStream& operator=(const FeedbackStream&) = delete;

    // Writer: appends up to count samples; returns how many fitted.
    std::size_t Write(const float* samples, std::size_t count);
    // Reader: takes up to count samples; returns how many were taken.
    std::size_t Read(float* samples, std::size_t count);

    std::size_t GetCapacity() const { return mCapacity; }
    std::size_t GetAvailable() const;

private:
    std::size_t mCapacity;
    std::unique_ptr<float[]> mSamples;
    std::atomic<std::uint64_t> mWrite{0};
    alignas(64) std::atomic<std::uint64_t> mRead{0};
};

} // namespace Norvane::WrapperLib
