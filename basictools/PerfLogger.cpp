/*
 * Reads measuring settings from a configuration file and the environment, hands out measure sets,
 * and prints their statistics from a background thread. The sets share mCurrentBuffer, which is 0
 * or 1: a round clears the other buffer, makes it current, waits a millisecond and prints the one
 * just left. mMutex guards the list of sets, and a set's own mutex is taken inside it while
 * printing, so that order has to be kept.
 */
#include "PerfLogger.h"

#include <sstream>

#include "ModulePath.h"
#include "PerfMeasureSet.h"
#include "Resources.h"
#include "stlutils/PathUtils.h"
#include "stlutils/ThreadName.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <istream>
#include <sstream>

namespace Norvane {

namespace {

PerfLogger::ConfTable ReadConfStream(std::istream& in)
{
    PerfLogger::ConfTable table;
    std::string line;
    // Only the first word of a line matters: a "PERF_" key takes the rest of its line as value,
    // anything else (comments, the logger's own lines) makes the line ignored.
    while (std::getline(in, line))
    {
        // getline leaves the carriage return of a CRLF file in place; without this step
        // "PERF_LOGGER 1" would give "1\r", which does not equal "1".
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
        auto wordBegin = std::find_if_not(line.begin(), line.end(), isBlank);
        if (wordBegin == line.end())
            continue;
        auto wordEnd = std::find_if(wordBegin, line.end(), isBlank);
        const std::string word(wordBegin, wordEnd);
        if (word.size() < 5 || word.compare(0, 5, "PERF_") != 0)
            continue;

        auto valueBegin = std::find_if_not(wordEnd, line.end(), isBlank);
        std::string value;
        // A quoted value may hold blanks, '#' and '/'. When the closing quote is absent, the rest
        // of the line is taken.
        if (valueBegin != line.end() && *valueBegin == '"')
        {
            ++valueBegin;
            value.assign(valueBegin, std::find(valueBegin, line.end(), '"'));
        }
        else
        {
            // An unquoted value ends at a blank or where a comment may begin: "10us#low" gives
            // "10us". A value containing '/' has to be quoted.
            value.assign(valueBegin, std::find_if(valueBegin, line.end(), [](char c) {
                             return c == ' ' || c == '\t' || c == '#' || c == '/';
                         }));
        }
        // When a key occurs twice, the later line wins.
        table[word] = value;
    }
    return table;
}

PerfLogger::ConfTable ReadLogConf()
{
    std::string path;
    if (CSingleton<Resources>::GetInstance().GetFilePath("log.conf", path, false, false))
        return PerfLogger::ReadConfFile(path);

    // Without a file from Resources, the folder of the module is tried, then the folder two levels
    // above it, which for a module in <bundle>/Contents/x86_64-linux is the bundle itself. The
    // first file that opens is used, even if it holds no PERF_ line.
    const std::string moduleFolder = stlutils::GetParentFolder(GetDyLibFullPath());
    for (const std::string& candidate :
         {moduleFolder + "/log.conf", stlutils::GetParentFolder(stlutils::GetParentFolder(moduleFolder)) + "/log.conf"})
    {
        std::ifstream in(candidate);
        if (in)
            return ReadConfStream(in);
    }
    return {};
}

// The value of the leading decimal digits, saturating; 0 when there are none.
std::int64_t LeadingDigits(const std::string& text)
{
    // "12px" gives 12 and "-5" gives 0. Capping at every step, not just at the end, keeps value *
    // 10 from overflowing on a long run of digits.
    std::int64_t value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            break;
        value = std::min<std::int64_t>(value * 10 + (c - '0'), INT32_MAX);
    }
    return value;
}

// A number directly followed by its unit; without a number the whole text is the unit.
std::pair<double, std::string> SplitNumberAndUnit(const std::string& text)
{
    // "10us" gives 10 and "us". from_chars takes no leading '+', so "+5us" comes back whole as the
    // unit, with the number 0.
    double number = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    if (result.ec == std::errc::invalid_argument)
        return {0.0, text};
    if (result.ec == std::errc::result_out_of_range)
        number = text.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    return {number, std::string(result.ptr, text.data() + text.size())};
}

// Percent to fraction, kept finite so that labels and bars stay computable.
float RatioBound(double percent, double fallbackPercent)
{
    // from_chars also accepts "nan", and clamp would let a NaN through, so it is replaced first.
    // 25 percent then becomes 0.25.
    if (std::isnan(percent))
        percent = fallbackPercent;
    const double limit = static_cast<double>(PerfLoggerConf::kMaxRatioBound) * 100.0;
    return static_cast<float>(std::clamp(percent, -limit, limit) * 0.01);
}

} // namespace

PerfLogger::PerfLogger() : PerfLoggerConf(ReadSettings(ReadLogConf(), std::cout)) {}

PerfLogger::~PerfLogger()
{
    {
        // The flag changes under mMutex so that the reporting thread cannot test it, miss the
        // notification and then sleep a full period. The join comes after the lock is released,
        // because the thread needs mMutex to finish its round.
        std::lock_guard lock(mMutex);
        mStop.store(true);
    }
    mStopWake.notify_all();
    if (mThread.joinable())
        mThread.join();
}

PerfLogger::ConfTable PerfLogger::ReadConfFile(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        return {};
    return ReadConfStream(in);
}

PerfLoggerConf PerfLogger::ReadSettings(const ConfTable& table, std::ostream& out)
{
    // An environment variable wins over the file even when it is empty.
    const auto lookup = [&table](const char* key) -> std::optional<std::string> {
        if (const char* value = std::getenv(key))
            return std::string(value);
        if (const auto it = table.find(key); it != table.end())
            return it->second;
        return std::nullopt;
    };

    PerfLoggerConf conf;
    // Only the exact text "1" enables the logger; an absent setting compares unequal.
    conf.mEnabled = lookup("PERF_LOGGER") == "1";
    if (const auto value = lookup("PERF_LOGGER_COLOR"))
        conf.mColour = *value != "0";
    if (const auto value = lookup("PERF_HISTO"))
        conf.mHistogramMeasure = *value;
    // Without a measure to draw, the other histogram settings keep their defaults and no message
    // about the bounds is printed.
    if (conf.mHistogramMeasure.empty())
        return conf;

    // Text without leading digits, such as "abc", counts as 0 and is raised to 1; an empty value
    // leaves the default.
    if (const auto value = lookup("PERF_HISTO_HEIGHT"); value && !value->empty())
        conf.mHistogramHeight = static_cast<std::int32_t>(std::clamp<std::int64_t>(LeadingDigits(*value), 1, kMaxHistogramHeight));
    if (const auto value = lookup("PERF_HISTO_NB_BARS"); value && !value->empty())
        conf.mHistogramBars = static_cast<std::int32_t>(std::clamp<std::int64_t>(LeadingDigits(*value), 1, kMaxHistogramBars));

    if (const auto value = lookup("PERF_HISTO_CHARSET"))
    {
        if (*value == "Shaded")
            conf.mGlyphSet = Shaded;
        else if (*value == "Ascii")
            conf.mGlyphSet = Ascii;
        else if (!value->empty() && *value != "FillBlock")
            out << "PerfLogger error: unknown PERF_HISTO_CHARSET : " << *value << "\n";
    }

    const auto low = lookup("PERF_HISTO_MIN");
    const auto high = lookup("PERF_HISTO_MAX");
    if (!low || low->empty() || !high || high->empty())
    {
        out << "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX are required if PERF_HISTO is not empty.\n";
        // With a bound absent no unit can choose between ratio and duration, so both ranges get a
        // fallback: 0 to 100 percent, and 0 to 1 ms in nanoseconds.
        conf.mRatioLow = 0.0f;
        conf.mRatioHigh = 1.0f;
        conf.mDurationLow = 0;
        conf.mDurationHigh = 1'000'000;
        return conf;
    }

    auto [lowNumber, lowUnit] = SplitNumberAndUnit(*low);
    auto [highNumber, highUnit] = SplitNumberAndUnit(*high);
    // The unit of the lower bound decides the kind. "10%" with "5ms" becomes 10 to 100 percent,
    // whereas "1ms" with "50%" is read as durations, so the upper bound is reported and falls back
    // to 1 ms.
    if (lowUnit == "%")
    {
        if (highUnit != "%")
        {
            out << "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX must have the same unit.\n";
            highNumber = 100.0;
        }
        conf.mRatioLow = RatioBound(lowNumber, 0.0);
        conf.mRatioHigh = RatioBound(highNumber, 100.0);
    }
    else
    {
        conf.mDurationLow = std::clamp<std::int64_t>(ParseDuration(lowUnit, lowNumber, out).value_or(0), 0, kMaxDurationBound);
        conf.mDurationHigh =
            std::clamp<std::int64_t>(ParseDuration(highUnit, highNumber, out).value_or(1'000'000), 0, kMaxDurationBound);
    }
    return conf;
}

std::optional<std::int64_t> PerfLogger::ParseDuration(const std::string& unit, double number, std::ostream& out)
{
    // 2^63 itself does not fit either; NaN is no duration at all.
    constexpr double kTwoPow63 = 9223372036854775808.0;
    // Written as a negation so that NaN is caught as well, since every ordered comparison with it
    // is false. It also keeps the later conversion to a 64-bit integer within range.
    if (!(number < kTwoPow63))
    {
        out << "PerfLogger error: " << number << unit << " is too big for a measure duration.\n";
        return std::nullopt;
    }
    std::int64_t factor = 0;
    if (unit == "ns")
        factor = 1;
    else if (unit == "us")
        factor = 1'000;
    else if (unit == "ms")
        factor = 1'000'000;
    else if (unit == "s")
        factor = 1'000'000'000;
    else
    {
        out << "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX must have one of these units: %, ns, us, ms, s.\n";
        return std::nullopt;
    }
    // A duration is never negative.
    const std::int64_t whole = number > 0.0 ? static_cast<std::int64_t>(number) : 0;
    // Dividing first tests the product without overflowing. For seconds the quotient is
    // 9223372036, so that many seconds still fit and one more is refused.
    if (INT64_MAX / factor >= whole)
        return whole * factor;
    out << "PerfLogger error: " << number << unit << " is too big for a measure duration.\n";
    return std::nullopt;
}

std::string PerfLogger::FormatDuration(std::int64_t nanoseconds, std::int32_t displayUnit)
{
    static constexpr const char* kSuffixes[] = {"ns", "us", "ms"};
    displayUnit = std::clamp<std::int32_t>(displayUnit, 0, 2);
    // Each step cuts off the remainder: 1999999 ns with unit 2 goes through 1999 and prints as
    // "1ms".
    for (std::int32_t step = 0; step < displayUnit; ++step)
        nanoseconds /= 1000;
    return std::to_string(nanoseconds) + kSuffixes[displayUnit];
}

std::unique_ptr<PerfMeasureSet> PerfLogger::CreateMeasureSet(const std::vector<std::string>& names, std::int32_t displayUnit)
{
    const Ref keepAlive;
    PerfLogger& logger = GetInstance();

    // Stays -1 when no name matches, which leaves the histogram off for this set.
    std::int32_t histogramMeasure = -1;
    if (!logger.mHistogramMeasure.empty())
    {
        const auto it = std::find(names.begin(), names.end(), logger.mHistogramMeasure);
        if (it != names.end())
            histogramMeasure = static_cast<std::int32_t>(it - names.begin());
    }

    auto set = std::make_unique<PerfMeasureSet>(PerfMeasureSet::Key{}, names, displayUnit, &logger.mCurrentBuffer, logger.mEnabled);

    std::lock_guard lock(logger.mMutex);
    // The list holds a plain pointer while the caller owns the set, so RemoveSet has to run before
    // the set is destroyed.
    logger.mSets.push_back(set.get());
    // Only an insertion into an empty list can start the thread. Removing the last set does not
    // stop it, so a thread still running from earlier sets is kept.
    if (logger.mSets.size() == 1 && !(logger.mThread.joinable() && !logger.mStop.load()))
    {
        if (logger.mThread.joinable())
            logger.mThread.join();
        if (logger.mEnabled && logger.mReportPeriodMs != 0)
        {
            // Cleared before the thread starts, or its loop could end at the first test.
            logger.mStop.store(false);
            logger.mThread = std::thread(&PerfLogger::ThreadMain, &logger);
        }
    }
    // Still under mMutex, so no round can print the set between its entry in the list and this
    // call.
    if (histogramMeasure >= 0)
        set->EnableHistogram(histogramMeasure, logger);
    return set;
}

void PerfLogger::RemoveSet(PerfMeasureSet* set)
{
    // Rounds walk the list under the same mutex, so this waits for a switch or print in progress,
    // and once it returns no round uses the set. An unknown set is ignored.
    std::lock_guard lock(mMutex);
    const auto it = std::find(mSets.begin(), mSets.end(), set);
    if (it != mSets.end())
        mSets.erase(it);
}

void PerfLogger::ThreadMain()
{
    stlutils::SetCurrentThreadName("PerfLogger");
    while (!mStop.load())
    {
        SwitchBuffers();
        // Gives a recording that had already read the old index time to finish before that buffer
        // is printed. mMutex is free meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::unique_lock lock(mMutex);
        PrintRound(std::cout);
        const std::int64_t period = mReportPeriodMs;
        // The wait releases mMutex, so sets can come and go between rounds, and the destructor can
        // end it early. With a period of 0 or less only the millisecond above paces the loop.
        if (period > 0)
            mStopWake.wait_for(lock, std::chrono::milliseconds(period), [this] { return mStop.load(); });
    }
}

void PerfLogger::RunRound()
{
    // Does one round on the caller's thread. The caller must not hold mMutex, which is locked here
    // and in SwitchBuffers.
    SwitchBuffers();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::lock_guard lock(mMutex);
    PrintRound(std::cout);
}

void PerfLogger::SwitchBuffers()
{
    std::lock_guard lock(mMutex);
    // The next buffer is cleared in every set before it becomes current; the other order would
    // wipe values recorded just after the switch.
    const std::int32_t next = 1 - mCurrentBuffer.load();
    for (PerfMeasureSet* set : mSets)
        set->ResetBuffer(next);
    mCurrentBuffer.exchange(next);
}

void PerfLogger::PrintRound(std::ostream& out)
{
    // The caller must hold mMutex. The longest name over all sets is found first, so that every
    // set is printed with the same column width.
    std::size_t width = 0;
    for (const PerfMeasureSet* set : mSets)
    {
        std::lock_guard lock(set->mMutex);
        for (const auto& measure : set->mMeasures)
            width = std::max(width, measure.mName.size());
    }

    const std::int32_t old = 1 - mCurrentBuffer.load();
    bool anyHistogram = false;
    bool anyPlainLine = false;
    for (const PerfMeasureSet* set : mSets)
    {
        std::lock_guard lock(set->mMutex);
        // Collected apart because the set's name goes above its lines, yet is wanted only if
        // PrintStatistics printed something.
        std::ostringstream lines;
        const bool printed = set->PrintStatistics(lines, old, width, mColour);
        if (printed && !set->mName.empty())
            out << set->mName << "\n";
        out << lines.str();
        // DrawHistogram stands left of the || so that it runs for each such set, even after an
        // earlier one has drawn. Statistics lines of these sets do not count towards the closing
        // blank line.
        if (set->mHistogramOn)
            anyHistogram = set->DrawHistogram(out, old) || anyHistogram;
        else
            anyPlainLine = anyPlainLine || printed;
    }
    if (anyHistogram || anyPlainLine)
        out << "\n" << std::flush;
}

} // namespace Norvane
