#pragma once

#include "IPerformanceManager.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Norvane::JuceNorvaneLib::Performance {

struct RecordingOptions
{
    // Whether the audio thread queues its per-block statistics during the recording.
    bool mWithAudio = true;
};

struct RecorderOptions
{
    // Off only where a caller drains the queues itself (Update, ReportAudioStatistics), which
    // must then be the only consumer.
    bool mDrainThread = true;
};

// Field by field the minimum, the maximum and the mean over a history. Audio summaries fill the five
// timings only; every field is 0 while the history is empty.
template <class Record>
struct StatisticsSummary
{
    Record mMin{};
    Record mMax{};
    Record mMean{};
};

// One recorder per plug-in instance: per-block audio statistics from the audio thread, per-frame
// statistics from the editor's OpenGL render thread and named values from anywhere, kept as a
// short history (about one second of blocks, 100 frames) with running statistics, as recordings
// between a start and a stop, and written as a JSON report.
//
// Thread: PushAudioStatistics on the one audio thread and PushFrame on the one render thread, each
// without lock or allocation; the process-wide thread "PerformanceManagers" drains both rings
// (Update, ComputeStatistics); everything else from any thread, under the recorder's lock.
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

    using AudioSummary = StatisticsSummary<AudioStatistics>;
    using FrameSummary = StatisticsSummary<OpenGLFrameStatistics>;

    static constexpr std::size_t kAudioQueueCapacity = 4096;
    static constexpr std::size_t kFrameQueueCapacity = 4096;
    static constexpr std::size_t kHistoryCapacity = 100;
    // A normal recording never reallocates while it runs.
    static constexpr std::size_t kRecordingReserve = 1048576;

    // How every report begins: what tells an earlier report from another file.
    static constexpr std::string_view kReportHead = "{\n  \"testSuites\": [\n";

    // Bits of WriteReport's flags.
    static constexpr std::uint64_t ReportAudio = 0x1;
    static constexpr std::uint64_t ReportFrames = 0x100;
    static constexpr std::uint64_t ReportNamedDataPoints = 0x10000;
    static constexpr std::uint64_t ReportFromHistory = 0x1000000;
    static constexpr std::uint64_t ClearAfterReport = 0x100000000;

    explicit PerformanceManagerImpl(RecorderOptions options = {});
    ~PerformanceManagerImpl() override;
    PerformanceManagerImpl(const PerformanceManagerImpl&) = delete;
    PerformanceManagerImpl& operator=(const PerformanceManagerImpl&) = delete;

    void AddValue(const char* name, const char* unit, float value) override;

    // A copy of the entry of that name, if any value was ever added under it.
    std::optional<DataPoint> FindValue(const std::string& name) const;
    // The entry's unit and value copied out (nothing of the table leaves the lock); false when
    // no value was ever added under the name.
    bool GetDataPoint(const std::string& name, std::array<char, 2>& unit, float& value) const;

    // Empties every named data point.
    void ClearDataPoints();

    // A recording run; with audio on, the audio thread's per-block statistics are queued and
    // every block drained while the run lasts is kept for the report. Starting over an active
    // run discards it; stopping keeps the records until a report clears them.
    void StartRecording(const std::string& name, RecordingOptions options = {});
    void StopRecording();
    bool IsRecording() const { return mRecording.load(std::memory_order_acquire); }

    // The statistics pass computes the summaries only while they are enabled (off at first).
    void SetStatisticsEnabled(bool enabled);
    // The recorder is on and its drain thread runs.
    bool IsEnabled() const;
    bool IsRecorderThreadRunning() const;

    bool IsRecordingAudio() const override;
    bool PushAudioStatistics(const AudioStatistics& statistics) override;
    // Render thread. The first frame that took time (GPU time, or the frame's own time where the
    // renderer cannot time the GPU) also stores "First onscreen paint", seconds since the process
    // started, which is the one moment this thread takes the lock. False when the ring is full.
    bool PushFrame(const OpenGLFrameStatistics& statistics);
    void AddOpenGLFrameStatistics(const OpenGLFrameStatistics& statistics) override { PushFrame(statistics); }

    AudioSummary GetAudioStatistics() const;
    FrameSummary GetFrameStatistics() const;
    std::size_t GetAudioHistoryCapacity() const;
    // Both copy the newest records of the history that fit into out, oldest first, and answer how
    // many records the history holds.
    std::size_t GetAudioHistory(std::span<AudioStatistics> out) const;
    std::size_t GetFrameHistory(std::span<OpenGLFrameStatistics> out) const;
    // Nothing further is measured on this platform: zeroes the record and answers false.
    bool GetAdditionalStatistics(std::array<std::uint8_t, 16>& out) const;

    // Only where no drain thread runs (RecorderOptions): turns the queued audio statistics into
    // values under "AudioProcessing:..." names; returns how many records it took.
    std::size_t ReportAudioStatistics();

    // The drain pass: moves the queued records into the histories and, during a recording, into
    // the recordings; returns how many audio records it took.
    std::size_t Update();
    // The statistics pass over both histories; nothing while statistics are not enabled.
    void ComputeStatistics();

    // The JSON performance report, built from the recordings when they hold records, otherwise from
    // the histories. With a non-empty path the file is created or truncated (false when it cannot
    // be written); without one the report goes to the log. Names and units are escaped and
    // non-finite values written as null so that the document stays well-formed whatever they hold.
    bool WriteReport(const char* path, std::uint64_t flags);

private:
    struct Channels;

    std::size_t DrainLocked();
    std::string BuildReportLocked(std::uint64_t flags) const;
    void ClearRecordingLocked();

    // Recursive: the drain of ReportAudioStatistics adds values under the same lock.
    mutable std::recursive_mutex mMutex;
    std::unordered_map<std::string, DataPoint> mValues;
    std::string mActiveRecordingName;
    std::string mLastRecordingName;
    bool mStatisticsEnabled = false;
    std::atomic<bool> mRecording{false};
    std::atomic<bool> mRecordingAudio{false};
    std::atomic<bool> mFirstPaintPending{true};
    std::unique_ptr<Channels> mChannels;
    const bool mDrainThread;
};

} // namespace Norvane::JuceNorvaneLib::Performance
