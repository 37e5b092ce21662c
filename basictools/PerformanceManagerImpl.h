#pragma once

#include "IPerformanceManager.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace Norvane::JuceNorvaneLib::Performance {

class PerformanceManagerImpl : public IPerformanceManager
{
public:
    struct DataPoint
    {
        // Two characters, not terminated when both are used.
        std::array<char, 2> mUnit{};
        // Number of values added under the name; stops at its maximum instead of wrapping.
        std::uint16_t mCount = 0;
        float mValue = 0.0f;
    };

    static constexpr std::size_t kAudioQueueCapacity = 4096;

    PerformanceManagerImpl();
    ~PerformanceManagerImpl() override;

    void AddValue(const char* name, const char* unit, float value) override;

    // A copy of the entry of that name, if any value was ever added under it.
    std::optional<DataPoint> FindValue(const std::string& name) const;

    // A recording run; with audio on, the audio thread's per-block statistics are queued.
    void StartRecording(bool withAudio);
    void StopRecording();
    bool IsRecording() const { return mRecording.load(std::memory_order_acquire); }

    bool IsRecordingAudio() const override;
    bool PushAudioStatistics(const AudioStatistics& statistics) override;

    // Any thread but the audio thread (one at a time): turns the queued audio statistics into
    // values under "AudioProcessing:..." names; returns how many records it took.
    std::size_t ReportAudioStatistics();

private:
    struct AudioQueue;

    mutable std::mutex mMutex;
    std::unordered_map<std::string, DataPoint> mValues;
    std::atomic<bool> mRecording{false};
    std::atomic<bool> mRecordingAudio{false};
    std::unique_ptr<AudioQueue> mAudioQueue;
};

} // namespace Norvane::JuceNorvaneLib::Performance
