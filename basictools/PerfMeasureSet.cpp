/*
 * Records durations into one of two buffers of statistics and histogram counters, and turns a
 * buffer into report text. Start and Stop measure in processor ticks, convert to nanoseconds and
 * pass the result to Record, which can also be called directly. Record writes to the buffer named
 * by the index shared with the logger, while PrintStatistics and DrawHistogram are given the
 * buffer to read. A measure with a positive reference is kept as fractions of it, any other as
 * nanoseconds, and both counters of Statistics change meaning with that choice. EnableHistogram
 * puts the limits in order before Record divides by their distance.
 */
#include "PerfMeasureSet.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <thread>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace Norvane {

namespace {

// The processor's tick counter: cheap enough for the audio thread.
std::int64_t ReadTicks()
{
#if defined(__x86_64__) || defined(__i386__)
    // The count has no fixed time unit, so a difference of two readings means nothing until
    // MicrosecondsPerTick scales it.
    return static_cast<std::int64_t>(__rdtsc());
#else
    return std::chrono::steady_clock::now().time_since_epoch().count();
#endif
}

// The tick rate belongs to the processor, not to a set: it is measured once per process, over a
// sleep long enough for the clocks' resolution not to matter.
double MicrosecondsPerTick()
{
    // A local static is initialised once even when threads race for it: the first caller sleeps
    // through the measurement, and others arriving meanwhile wait for its result.
    static const double rate = [] {
        const std::int64_t tick0 = ReadTicks();
        const auto time0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::int64_t tick1 = ReadTicks();
        const auto time1 = std::chrono::steady_clock::now();
        // A counter that did not advance would give a division by zero or a negative rate. With a
        // rate of 0 the ticks in Stop add nothing.
        if (tick1 <= tick0)
            return 0.0;
        // If 30,000,000 ticks pass in 10 ms, the rate is 10,000 / 30,000,000, about 0.00033
        // microseconds per tick.
        return std::chrono::duration<double, std::micro>(time1 - time0).count() / static_cast<double>(tick1 - tick0);
    }();
    return rate;
}

struct GlyphTable
{
    const char* const* mGlyphs;
    std::int64_t mLevels;
};

constexpr const char* kFillBlock[] = {" ", "▁", "▂", "▃", "▄", "▅", "▆", "▇", "█"};
constexpr const char* kShaded[] = {" ", "░", "▒", "▓", "█"};
constexpr const char* kAscii[] = {" ", "_", ".", ":", "!", "|"};

GlyphTable Glyphs(std::int32_t glyphSet)
{
    // Unknown values fall back to the block glyphs, so a setting outside the enum still yields a
    // valid table and level count.
    switch (glyphSet)
    {
    case PerfLoggerConf::Shaded:
        return {kShaded, std::size(kShaded)};
    case PerfLoggerConf::Ascii:
        return {kAscii, std::size(kAscii)};
    default:
        return {kFillBlock, std::size(kFillBlock)};
    }
}

const char* UnitSuffix(std::int32_t displayUnit)
{
    // Indexed without a check: the unit has to be 0 to 2, which the constructor's clamp ensures
    // for mDisplayUnit.
    static constexpr const char* kSuffixes[] = {"ns", "us", "ms"};
    return kSuffixes[displayUnit];
}

std::int64_t InDisplayUnit(std::int64_t nanoseconds, std::int32_t displayUnit)
{
    // One division per step away from nanoseconds: 2,500,000 in unit 2 becomes 2,500 and then 2,
    // the rest being cut off.
    for (std::int32_t step = 0; step < displayUnit; ++step)
        nanoseconds /= 1000;
    return nanoseconds;
}

// Centred in width, the odd blank going to the left; never cut.
std::string Centred(const std::string& text, std::size_t width)
{
    if (text.size() >= width)
        return text;
    // Two characters in a width of 5 leave 3 blanks: 2 go before the text and 1 after it.
    const std::size_t pad = width - text.size();
    return std::string(pad - pad / 2, ' ') + text + std::string(pad / 2, ' ');
}

std::string RightAligned(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

} // namespace

// The first enabled set of the process waits here for the tick rate to be measured, about 10 ms,
// so sets should be built away from real-time threads.
PerfMeasureSet::PerfMeasureSet(Key, const std::vector<std::string>& names, std::int32_t displayUnit,
                               std::atomic<std::int32_t>* currentBuffer, bool enabled)
    : mDisplayUnit(std::clamp<std::int32_t>(displayUnit, Nanoseconds, Milliseconds))
    , mCurrentBuffer(currentBuffer)
    , mEnabled(enabled)
{
    // Both buffers get their full size here, one entry per name in the order of mMeasures, so one
    // index serves all three vectors and Record has nothing to allocate.
    for (auto& buffer : mStatistics)
        buffer.resize(names.size());
    mMeasures.reserve(names.size());
    for (const std::string& name : names)
        mMeasures.push_back(Measure{name});

    // A disabled set records nothing, so it needs no tick rate.
    if (mEnabled)
        mMicrosecondsPerTick = MicrosecondsPerTick();
}

PerfMeasureSet::~PerfMeasureSet()
{
    // Runs before the members are destroyed, so mLoggerRef still holds the logger while RemoveSet
    // is called on it.
    CSingleton<PerfLogger>::GetInstance().RemoveSet(this);
}

void PerfMeasureSet::Record(std::uint32_t index, std::int64_t value)
{
    Measure& measure = mMeasures[index];
    if (mEnabled)
    {
        // Loaded once per call, so that the statistics and the histogram count of one value land
        // in the same buffer even if the logger switches in between.
        const std::int32_t buffer = mCurrentBuffer->load(std::memory_order_acquire);
        Statistics& stats = mStatistics[buffer][index];
        const std::int64_t reference = measure.mReference;
        const bool histogram = mHistogramOn && static_cast<std::int32_t>(index) == mHistogramMeasure;
        const HistogramSettings& hs = mHistogramSettings;
        std::size_t counter = 0;
        if (reference > 0)
        {
            // Strictly above: a value equal to its reference is a load of 100% and is not counted
            // as over.
            if (value > reference)
                ++stats.mFirstCounter;
            const double ratio = static_cast<double>(value) / static_cast<double>(reference);
            stats.mRatioSum += ratio;
            stats.mRatioMin = std::min(stats.mRatioMin, ratio);
            stats.mRatioMax = std::max(stats.mRatioMax, ratio);
            ++stats.mSecondCounter;
            if (histogram)
            {
                // Bars cover equal shares from the low limit up to, but not including, the high
                // one. With limits 0 and 1 and 10 bars, a ratio of 0.37 gives 3.7 and so bar 3.
                if (ratio < hs.mRatioLow)
                    counter = kBelowCounter;
                else if (ratio >= hs.mRatioHigh)
                    counter = kAboveCounter;
                else // rounding may land on the upper edge
                    counter = std::min(static_cast<std::size_t>((ratio - hs.mRatioLow) * hs.mBars / (hs.mRatioHigh - hs.mRatioLow)),
                                       static_cast<std::size_t>(hs.mBars - 1));
            }
        }
        else
        {
            stats.mMin = std::min(stats.mMin, value);
            stats.mMax = std::max(stats.mMax, value);
            stats.mSum += value;
            ++stats.mFirstCounter;
            if (histogram)
            {
                // With limits 0 and 1,000,000 and 10 bars, 250,000 ns falls in bar 2. The product
                // stays inside 64 bits because EnableHistogram caps both the limits and the bar
                // count.
                if (value < hs.mDurationLow)
                    counter = kBelowCounter;
                else if (value >= hs.mDurationHigh)
                    counter = kAboveCounter;
                else
                    counter = static_cast<std::size_t>((value - hs.mDurationLow) * hs.mBars / (hs.mDurationHigh - hs.mDurationLow));
            }
        }
        if (histogram)
            ++mHistogram[buffer][counter];
    }
    // Done for disabled sets too. Once both are zero, a further Stop without a Start records
    // nothing.
    measure.mStartTick = 0;
    measure.mAccumulated = 0;
}

void PerfMeasureSet::SetName(std::string name)
{
    std::lock_guard lock(mMutex);
    mName = std::move(name);
}

std::string PerfMeasureSet::GetName() const
{
    // Returns a copy made under the lock, so the caller's text does not change when SetName
    // replaces the name.
    std::lock_guard lock(mMutex);
    return mName;
}

void PerfMeasureSet::SetReference(std::uint32_t index, std::int64_t reference)
{
    Measure& measure = mMeasures[index];
    const bool wasRatio = measure.mReference > 0;
    const bool isRatio = reference > 0;
    // Nanoseconds and fractions cannot share one entry, so a change of kind discards what the
    // current buffer holds for this measure. Going from one positive reference to another keeps
    // the earlier ratios, which were computed against the old reference.
    if (wasRatio != isRatio)
        mStatistics[mCurrentBuffer->load(std::memory_order_acquire)][index].Reset(isRatio);
    measure.mReference = reference;
}

void PerfMeasureSet::Start(std::uint32_t index)
{
    // A second Start before Stop moves the beginning, so the earlier interval is lost.
    mMeasures[index].mStartTick = ReadTicks();
}

void PerfMeasureSet::Stop(std::uint32_t index)
{
    Measure& measure = mMeasures[index];
    std::int64_t value = measure.mAccumulated;
    // Ticks times microseconds per tick times 1000 gives nanoseconds: 3,000,000 ticks at 1/3000
    // microsecond each are 1,000,000 ns.
    if (measure.mStartTick != 0)
        value += static_cast<std::int64_t>(static_cast<double>(ReadTicks() - measure.mStartTick) * 1000.0 * mMicrosecondsPerTick);
    // A start tick of zero means not started, so a Stop without a Start leaves the statistics
    // alone.
    if (measure.mStartTick != 0 || value != 0)
        Record(index, value);
}

void PerfMeasureSet::ResetBuffer(std::int32_t buffer)
{
    // The kind comes from the present reference. This is how the buffer that was idle during a
    // SetReference catches up with the change.
    for (std::size_t i = 0; i < mMeasures.size(); ++i)
        mStatistics[buffer][i].Reset(mMeasures[i].mReference > 0);
    mHistogram[buffer].fill(0);
}

void PerfMeasureSet::EnableHistogram(std::int32_t measure, const PerfLoggerConf& conf)
{
    HistogramSettings& hs = mHistogramSettings;
    // The cap of 20 bars also keeps bar indexes at 0 to 19, clear of the two counters for values
    // outside the limits.
    hs.mBars = std::clamp<std::int32_t>(conf.mHistogramBars, 1, PerfLoggerConf::kMaxHistogramBars);
    hs.mHeight = std::clamp<std::int32_t>(conf.mHistogramHeight, 1, PerfLoggerConf::kMaxHistogramHeight);
    hs.mDurationLow = std::clamp<std::int64_t>(conf.mDurationLow, 0, PerfLoggerConf::kMaxDurationBound);
    hs.mDurationHigh = std::clamp<std::int64_t>(conf.mDurationHigh, 0, PerfLoggerConf::kMaxDurationBound);
    hs.mRatioLow = conf.mRatioLow;
    hs.mRatioHigh = conf.mRatioHigh;
    hs.mGlyphSet = conf.mGlyphSet;
    // Low has to end up below high, since the distance between them is a divisor in Record. Limits
    // 80 and 20 are exchanged, while 50 and 50 become 50 and 51.
    if (hs.mRatioLow > hs.mRatioHigh)
        std::swap(hs.mRatioLow, hs.mRatioHigh);
    else if (hs.mRatioLow == hs.mRatioHigh)
        hs.mRatioHigh = hs.mRatioLow + 1.0f;
    if (hs.mDurationHigh < hs.mDurationLow)
        std::swap(hs.mDurationLow, hs.mDurationHigh);
    else if (hs.mDurationHigh == hs.mDurationLow)
        hs.mDurationHigh = hs.mDurationLow + 1;
    mHistogramMeasure = measure;
    mHistogramOn = true;
    mHistogram[mCurrentBuffer->load()].fill(0);
}

bool PerfMeasureSet::PrintStatistics(std::ostream& out, std::int32_t buffer, std::size_t nameWidth, bool colour) const
{
    bool printed = false;
    for (std::size_t i = 0; i < mMeasures.size(); ++i)
    {
        const Statistics& stats = mStatistics[buffer][i];
        // Built in a stream of its own, so the alignment and precision set here do not stick to
        // the caller's stream.
        std::ostringstream line;
        if (stats.mRatio)
        {
            const std::uint32_t count = stats.mSecondCounter;
            // An unused measure gets no line. This also avoids dividing by zero and printing the
            // huge starting value of the minimum.
            if (count == 0)
                continue;
            const double max = stats.mRatioMax * 100.0;
            std::string on;
            std::string off;
            if (colour)
            {
                // The worst load picks the colour: red from 100%, yellow from 40%, green from 10%,
                // none below. A peak of 0.45 is 45% and so yellow.
                on = max >= 100.0 ? "\x1b[1;31m" : max >= 40.0 ? "\x1b[1;33m" : max >= 10.0 ? "\x1b[1;32m" : "";
                off = "\x1b[0m";
            }
            const auto percent = [](double value) {
                std::ostringstream text;
                text << std::fixed << std::setprecision(1) << std::right << std::setw(4) << value;
                return text.str();
            };
            // The colour code goes out before the width is set, so the padding counts the name
            // alone and the columns line up with or without colour.
            line << on << std::left << std::setw(static_cast<int>(nameWidth)) << mMeasures[i].mName << off << "| Avg: "
                 << percent(stats.mRatioSum * 100.0 / count) << "%, Min: " << percent(stats.mRatioMin * 100.0) << "%, Max: " << on
                 << percent(max) << off << "%. >100%: " << stats.mFirstCounter << ", N: " << count << ".\n";
        }
        else
        {
            const std::uint32_t count = stats.mFirstCounter;
            if (count == 0)
                continue;
            line << std::left << std::setw(static_cast<int>(nameWidth)) << mMeasures[i].mName << "| Avg: " << PerfLogger::FormatDuration(stats.mSum / static_cast<std::int64_t>(count), mDisplayUnit)
                 << ", Min: " << PerfLogger::FormatDuration(stats.mMin, mDisplayUnit)
                 << ", Max: " << PerfLogger::FormatDuration(stats.mMax, mDisplayUnit) << ", N: " << count << ".\n";
        }
        out << line.str();
        printed = true;
    }
    return printed;
}

bool PerfMeasureSet::DrawHistogram(std::ostream& out, std::int32_t buffer) const
{
    const HistogramCounters& counters = mHistogram[buffer];
    // A set whose histogram was not enabled has zero counters and leaves just below, before its
    // mHistogramMeasure of -1 could be used as an index.
    const std::int64_t highest = *std::max_element(counters.begin(), counters.end());
    if (highest == 0)
        return false;

    const HistogramSettings& hs = mHistogramSettings;
    const std::string& name = mMeasures[mHistogramMeasure].mName;
    std::ostringstream text;
    if (!name.empty())
        text << name << ":\n";

    // There are no more rows than the highest count, so unit is at least 1: a highest count of 3
    // with a height of 4 gives 3 rows of 1.
    const std::int64_t rows = std::min<std::int64_t>(hs.mHeight, highest);
    const std::int64_t unit = highest / rows;
    const bool ratio = mStatistics[buffer][mHistogramMeasure].mRatio;
    const std::string axisUnit = ratio ? "%" : UnitSuffix(mDisplayUnit);

    const auto label = [&](std::int32_t bar) -> std::string {
        if (ratio)
        {
            const float edge = (hs.mRatioLow + (hs.mRatioHigh - hs.mRatioLow) * static_cast<float>(bar) / static_cast<float>(hs.mBars)) * 100.0f;
            return std::to_string(std::lround(edge));
        }
        // The lower edge of a bar: for 0 to 1,000,000 ns in 10 bars, bar 3 starts at 300,000 ns,
        // shown as 300 in microseconds.
        const std::int64_t edge = hs.mDurationLow + (hs.mDurationHigh - hs.mDurationLow) * bar / hs.mBars;
        return std::to_string(InDisplayUnit(edge, mDisplayUnit));
    };
    const std::string lowLabel = ratio ? std::to_string(std::lround(hs.mRatioLow * 100.0f))
                                       : std::to_string(InDisplayUnit(hs.mDurationLow, mDisplayUnit));
    const std::string highLabel = ratio ? std::to_string(std::lround(hs.mRatioHigh * 100.0f))
                                        : std::to_string(InDisplayUnit(hs.mDurationHigh, mDisplayUnit));
    const std::size_t columnWidth = std::max(lowLabel.size(), highLabel.size());
    const std::string highestText = std::to_string(highest);
    const std::size_t axisWidth = std::max(highestText.size() + 1, axisUnit.size() + 2);

    const GlyphTable glyphs = Glyphs(hs.mGlyphSet);
    const auto column = [&](std::int64_t count, std::int64_t row) {
        // What is left of the count above the rows below this one. With unit 8 and nine levels, a
        // count of 11 fills row 0, and in row 1 the remaining 3 give level 3 * 9 / 8 = 3.
        const std::int64_t rest = count - row * unit;
        std::int64_t level = 0;
        if (rest >= unit)
            level = glyphs.mLevels - 1;
        else if (rest > 0)
        {
            level = rest * glyphs.mLevels / unit;
            // Keeps rare values visible: in the bottom row any count above zero gets at least the
            // lowest mark.
            if (row == 0 && level == 0)
                level = 1;
        }
        for (std::size_t i = 0; i < columnWidth; ++i)
            text << glyphs.mGlyphs[level];
    };

    // Text goes out from the top, so the highest row comes first and carries the count. Values
    // below the limits stand in the leftmost column, those above in the rightmost.
    for (std::int64_t row = rows - 1; row >= 0; --row)
    {
        text << RightAligned(row == rows - 1 ? highestText + "|" : "|", axisWidth);
        column(counters[kBelowCounter], row);
        for (std::int32_t bar = 0; bar < hs.mBars; ++bar)
        {
            text << ' ';
            column(counters[static_cast<std::size_t>(bar)], row);
        }
        text << ' ';
        column(counters[kAboveCounter], row);
        text << "|\n";
    }

    // Half a column less than the rows use, so each label sits near the gap where its bar begins
    // rather than under the bar's middle.
    text << RightAligned(axisUnit + " |", axisWidth) << std::string(columnWidth / 2 + 1, ' ');
    for (std::int32_t bar = 0; bar < hs.mBars; ++bar)
        text << Centred(label(bar), columnWidth) << ' ';
    // The high limit closes the scale. The half columns at both ends add up to one full column,
    // for width 3 as 1 + 2, so the last stroke lines up with the rows above.
    text << Centred(highLabel, columnWidth);
    if (columnWidth > 0)
        text << std::string((columnWidth + 1) / 2, ' ');
    text << "|\n";
    out << text.str();
    return true;
}

} // namespace Norvane
