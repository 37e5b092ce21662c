#pragma once

#include "CSingleton.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace Norvane {

class PerfMeasureSet;

// Settings of the performance logger, from environment variables or "PERF_" lines of "log.conf".
// Values read from outside are clamped to what the histogram can draw.
struct PerfLoggerConf
{
    enum GlyphSet : std::int32_t
    {
        FillBlock = 0,
        Shaded = 1,
        Ascii = 2,
    };

    static constexpr std::int32_t kMaxHistogramBars = 20;
    static constexpr std::int32_t kMaxHistogramHeight = 100;
    // Keeps (value - low) * bars inside 64 bits.
    static constexpr std::int64_t kMaxDurationBound = INT64_MAX / 32;
    static constexpr float kMaxRatioBound = 10000.0f;

    bool mEnabled = false;
    bool mColour = true;
    std::string mHistogramMeasure;
    std::int32_t mHistogramBars = 10;
    std::int32_t mHistogramHeight = 4;
    std::int64_t mDurationLow = 0;
    std::int64_t mDurationHigh = 1'000'000;
    float mRatioLow = 0.0f;
    float mRatioHigh = 100.0f;
    std::int32_t mGlyphSet = FillBlock;
    std::int64_t mReportPeriodMs = 2000;
};

// Prints, every report period, statistics of the measures that real-time threads record into
// their PerfMeasureSet. Lives exactly while a measure set exists; off unless PERF_LOGGER is "1".
class PerfLogger : public CRefCountedSingleton<PerfLogger>, public PerfLoggerConf
{
public:
    using ConfTable = std::map<std::string, std::string, std::less<>>;

    ~PerfLogger() override;

    // Creates the logger (reading its settings) when no set exists yet.
    static std::unique_ptr<PerfMeasureSet> CreateMeasureSet(const std::vector<std::string>& names, std::int32_t displayUnit);

    // The "PERF_" keys of a configuration file with their values; other lines are skipped.
    static ConfTable ReadConfFile(const std::string& path);
    // Fills the settings: the environment first, then the table, then the defaults.
    // Complaints go to out, one line each.
    static PerfLoggerConf ReadSettings(const ConfTable& table, std::ostream& out);
    // Nanoseconds for number followed by unit ("ns", "us", "ms" or "s"), or nothing (with a line on out).
    static std::optional<std::int64_t> ParseDuration(const std::string& unit, double number, std::ostream& out);
    // Nanoseconds in the display unit (0 ns, 1 us, 2 ms), truncated, with the unit appended.
    static std::string FormatDuration(std::int64_t nanoseconds, std::int32_t displayUnit);

    // One report: switch every set to its other buffer, let recordings in flight end, print the
    // old buffer to the standard output. The reporting thread runs it every report period.
    void RunRound();

private:
    friend class CSingleton<PerfLogger>;
    friend class PerfMeasureSet;

    PerfLogger();

    void ThreadMain();
    void SwitchBuffers();
    // Expects the logger mutex held.
    void PrintRound(std::ostream& out);
    void RemoveSet(PerfMeasureSet* set);

    std::thread mThread;
    std::atomic<bool> mStop{false};
    std::atomic<std::int32_t> mCurrentBuffer{0};
    std::mutex mMutex;
    std::vector<PerfMeasureSet*> mSets;
    // Wakes the reporting thread from its period sleep when the logger goes away.
    std::condition_variable mStopWake;
};

} // namespace Norvane
