#pragma once

#include "PerfLogger.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

namespace Norvane {

// The measures of one client. Record, Start, Stop and SetReference run on the thread that owns
// the measure, without locks, allocation or system calls; the reporting thread only reads the
// buffer that is no longer current.
class PerfMeasureSet
{
public:
    enum DisplayUnit : std::int32_t
    {
        Nanoseconds = 0,
        Microseconds = 1,
        Milliseconds = 2,
    };

    // Only the logger builds sets.
    class Key
    {
        friend class PerfLogger;
        Key() = default;
    };

    PerfMeasureSet(Key, const std::vector<std::string>& names, std::int32_t displayUnit, std::atomic<std::int32_t>* currentBuffer,
                   bool enabled);
    ~PerfMeasureSet();

    PerfMeasureSet(const PerfMeasureSet&) = delete;
    PerfMeasureSet& operator=(const PerfMeasureSet&) = delete;

    // value in nanoseconds; index below the number of measures.
    void Record(std::uint32_t index, std::int64_t value);
    // A positive reference turns the measure into a load: values are divided by it.
    void SetReference(std::uint32_t index, std::int64_t reference);
    void Start(std::uint32_t index);
    void Stop(std::uint32_t index);

    std::size_t GetMeasureCount() const { return mMeasures.size(); }
    // On the owning thread: the reference SetReference gave last (0: none).
    std::int64_t GetReference(std::uint32_t index) const { return mMeasures[index].mReference; }

    // The heading of the set's lines in a report; the reporting thread reads it, so it is
    // replaced under the set's mutex (never on the audio thread).
    void SetName(std::string name);
    std::string GetName() const;

private:
    friend class PerfLogger;

    static constexpr std::size_t kAboveCounter = 20;
    static constexpr std::size_t kBelowCounter = 21;
    using HistogramCounters = std::array<std::uint32_t, 22>;

    struct Statistics
    {
        bool mRatio = false;
        // Ratio measures: fractions of the reference.
        double mRatioMin = std::numeric_limits<double>::max();
        double mRatioMax = 0.0;
        double mRatioSum = 0.0;
        // Duration measures: nanoseconds.
        std::int64_t mMin = std::numeric_limits<std::int64_t>::max();
        std::int64_t mMax = 0;
        std::int64_t mSum = 0;
        // Durations: number of values. Ratios: number of values above the reference.
        std::uint32_t mFirstCounter = 0;
        // Ratios: number of values.
        std::uint32_t mSecondCounter = 0;

        void Reset(bool ratio) { *this = Statistics{.mRatio = ratio}; }
    };

    struct Measure
    {
        std::string mName;
        std::int64_t mStartTick = 0;
        std::int64_t mAccumulated = 0;
        std::int64_t mReference = 0;
    };

    struct HistogramSettings
    {
        std::int32_t mBars = 10;
        std::int32_t mHeight = 4;
        std::int64_t mDurationLow = 0;
        std::int64_t mDurationHigh = 1'000'000;
        float mRatioLow = 0.0f;
        float mRatioHigh = 100.0f;
        std::int32_t mGlyphSet = PerfLoggerConf::FillBlock;
    };

    // Both run on the reporting thread under the logger mutex.
    void ResetBuffer(std::int32_t buffer);
    // Prints the lines of buffer; true when at least one was printed. Expects the set mutex held.
    bool PrintStatistics(std::ostream& out, std::int32_t buffer, std::size_t nameWidth, bool colour) const;
    // True when something was drawn. Expects the set mutex held.
    bool DrawHistogram(std::ostream& out, std::int32_t buffer) const;
    void EnableHistogram(std::int32_t measure, const PerfLoggerConf& conf);

    std::int32_t mDisplayUnit;
    std::atomic<std::int32_t>* mCurrentBuffer;
    std::array<std::vector<Statistics>, 2> mStatistics;
    std::vector<Measure> mMeasures;
    std::string mName;
    mutable std::mutex mMutex;
    double mMicrosecondsPerTick = 0.0;
    bool mEnabled;
    std::array<HistogramCounters, 2> mHistogram{};
    std::int32_t mHistogramMeasure = -1;
    bool mHistogramOn = false;
    HistogramSettings mHistogramSettings;
    // Released first on destruction: the last set takes the logger with it.
    PerfLogger::Ref mLoggerRef;
};

} // namespace Norvane
