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
#include <vector>

#include <boost/circular_buffer.hpp>

namespace Norvane::JuceNorvaneLib::Performance {

struct RecordingOptions
{
    // Whether the audio thread queues its per-block statistics during the recording.
    bool mWithAudio = true;
};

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
    static constexpr std::size_t kHistoryCapacity = 100;
    // A normal recording never reallocates while it runs.
    static constexpr std::size_t kRecordingReserve = 1048576;

    // Bits of WriteReport's flags.
    static constexpr std::uint64_t ReportAudio = 0x1;
    static constexpr std::uint64_t ReportFrames = 0x100;
    static constexpr std::uint64_t ReportNamedDataPoints = 0x10000;
    static constexpr std::uint64_t ReportFromHistory = 0x1000000;
    static constexpr std::uint64_t ClearAfterReport = 0x100000000;


    PerformanceManagerImpl();
    ~PerformanceManagerImpl() override;

    void AddValue(const char* name, const char* unit, float value) override;

    // A copy of the entry of that name, if any value was ever added under it.
    std::optional<DataPoint> FindValue(const std::string& name) const;

    // Empties every named data point.
    void ClearDataPoints();

    // A recording run; with audio on, the audio thread's per-block statistics are queued and
    // every block drained while the run lasts is kept for the report. Starting over an active
    // run discards it; stopping keeps the records until a report clears them.
    void StartRecording(const std::string& name, RecordingOptions options = {});
    void StopRecording();
    bool IsRecording() const { return mRecording.load(std::memory_order_acquire); }

    bool IsRecordingAudio() const override;
    bool PushAudioStatistics(const AudioStatistics& statistics) override;

    // Any thread but the audio thread (one at a time): turns the queued audio statistics into
    // values under "AudioProcessing:..." names; returns how many records it took.
    std::size_t ReportAudioStatistics();

    // Any thread but the audio thread, and the only consumer of the queue while it runs: moves the
    // queued audio statistics into the history (about one second of blocks) and, during a
    // recording, into the recording; returns how many records it took.
    std::size_t Update();

    // The JSON performance report, built from the recording when it holds records, otherwise from
    // the history. With a non-empty path the file is created or truncated (false when it cannot be
    // written); without one the report goes to the log. Names and units are escaped so that the
    // document stays well-formed whatever they hold.
    bool WriteReport(const char* path, std::uint64_t flags);

    std::size_t GetAudioHistoryCapacity() const;

private:
    struct AudioQueue;

    std::size_t DrainLocked();
    std::string BuildReportLocked(std::uint64_t flags) const;
    void ClearRecordingLocked();

    mutable std::mutex mMutex;
    std::unordered_map<std::string, DataPoint> mValues;
    std::string mActiveRecordingName;
    std::string mLastRecordingName;
    boost::circular_buffer<AudioStatistics> mAudioHistory{kHistoryCapacity};
    std::vector<AudioStatistics> mAudioRecording;
    std::atomic<bool> mRecording{false};
    std::atomic<bool> mRecordingAudio{false};
    std::unique_ptr<AudioQueue> mAudioQueue;
};

} // namespace Norvane::JuceNorvaneLib::Performance
