/*
 * Exercises a performance logger from its settings, read from a file and the environment, to the
 * report it prints on standard output. Most report tests build a logger through ManualLogger,
 * create a measure set, record values, call RunRound and compare the captured text. The
 * environment has to be set before the logger is created, because a logger reads its settings at
 * that point. The fixture captures std::cout, clears the settings variables and resets the
 * Resources singleton, since all of these are shared by the whole process. Tests of the reporting
 * thread poll with a deadline instead of relying on fixed delays.
 */
#include "PerfLogger.h"
#include "PerfMeasureSet.h"
#include "Resources.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <streambuf>
#include <thread>

using Norvane::PerfLogger;
using Norvane::PerfLoggerConf;
using Norvane::PerfMeasureSet;

namespace {

// Cleared before each test, since a variable set in the calling shell would win over the values a
// test puts in its table or file.
const char* const kSettingNames[] = {"PERF_LOGGER",       "PERF_LOGGER_COLOR",  "PERF_HISTO",     "PERF_HISTO_HEIGHT",
                                     "PERF_HISTO_NB_BARS", "PERF_HISTO_CHARSET", "PERF_HISTO_MIN", "PERF_HISTO_MAX"};

using Env = std::map<std::string, std::string>;

// Standard output as the reporting thread writes it: unbuffered and guarded, so that the test
// can read it while the thread runs.
class LockedCapture : public std::streambuf
{
public:
    // mPrevious is the last member, so the mutex and the text are already constructed when
    // std::cout starts to write here.
    LockedCapture() : mPrevious(std::cout.rdbuf(this)) {}
    ~LockedCapture() override { std::cout.rdbuf(mPrevious); }

    // Empties the buffer as it reads, so the next check sees just the output that came later.
    std::string Take()
    {
        std::lock_guard lock(mMutex);
        return std::exchange(mText, {});
    }
    // Leaves the text in place, for loops that look again until a line is complete.
    std::string Peek()
    {
        std::lock_guard lock(mMutex);
        return mText;
    }

protected:
    // This buffer sets up no put area, so single characters written to the stream arrive here one
    // at a time.
    int_type overflow(int_type c) override
    {
        if (c != traits_type::eof())
        {
            std::lock_guard lock(mMutex);
            mText.push_back(static_cast<char>(c));
        }
        return c;
    }
    // Appends the whole block under one lock, so a reader never sees part of it.
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        std::lock_guard lock(mMutex);
        mText.append(s, static_cast<std::size_t>(n));
        return n;
    }

private:
    std::mutex mMutex;
    std::string mText;
    std::streambuf* mPrevious;
};

// Linux lists each thread of the process as a folder under /proc/self/task, whose "comm" file
// holds the thread's name.
bool PerfLoggerThreadListed()
{
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    {
        // If the thread ends between the listing and this read, the name stays empty or unread and
        // simply does not match.
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name == "PerfLogger")
            return true;
    }
    return false;
}

// The thread names itself once it runs, so its appearance is waited for; so is its absence: a
// joined thread's task can stay listed a moment after the join returns.
bool PerfLoggerThreadRuns(bool expected = false)
{
    // Polls every millisecond until the state is the expected one or ten seconds have passed. The
    // final value is read afresh, so after a timeout the caller gets the actual state.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (PerfLoggerThreadListed() != expected && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return PerfLoggerThreadListed();
}

class PerfLoggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : kSettingNames)
        {
            // The value is copied into the map before unsetenv, which may invalidate the pointer
            // that getenv returned.
            if (const char* value = std::getenv(name))
                mSavedEnv[name] = value;
            ::unsetenv(name);
        }
        // Another test may have pointed the resource finder at a folder with its own log.conf.
        CSingleton<Norvane::Resources>::DestroyInstance();
        // The process id and the test name keep test processes running side by side out of each
        // other's folders.
        mFolder = std::filesystem::temp_directory_path() /
                  ("perflogger-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(mFolder);
    }
    void TearDown() override
    {
        // Removes what the test set before the saved values return, so a variable that was unset
        // at the start ends up unset again.
        for (const char* name : kSettingNames)
            ::unsetenv(name);
        for (const auto& [name, value] : mSavedEnv)
            ::setenv(name.c_str(), value.c_str(), 1);
        CSingleton<Norvane::Resources>::DestroyInstance();
        std::filesystem::remove_all(mFolder);
    }

    static void SetEnv(const Env& env)
    {
        for (const auto& [name, value] : env)
            ::setenv(name.c_str(), value.c_str(), 1);
    }

    // A logger built from these settings that prints only when the test runs a round.
    PerfLogger& ManualLogger(const Env& env)
    {
        // The order matters: the environment first, then the reference that keeps the logger
        // alive, then the period. With the period at 0 before any measure set exists, no reporting
        // thread competes with RunRound for the output.
        SetEnv(env);
        mLoggerRef.emplace();
        PerfLogger& logger = CSingleton<PerfLogger>::GetInstance();
        logger.mReportPeriodMs = 0;
        return logger;
    }

    std::string WriteFile(const std::string& name, const std::string& text)
    {
        const std::string path = (mFolder / name).string();
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned. An existing file is replaced.
        std::ofstream(path) << text;
        return path;
    }

    // Declared first and so destroyed last: the logger reference goes before std::cout gets its
    // old buffer back.
    LockedCapture mOut;
    // Keeps the logger alive independently of the measure sets. Tests about its lifetime must
    // reset it or leave it empty.
    std::optional<PerfLogger::Ref> mLoggerRef;
    std::map<std::string, std::string> mSavedEnv;
    std::filesystem::path mFolder;
};

} // namespace

TEST_F(PerfLoggerTest, ConfFileKeepsOnlyPerfKeysWithTheirValueRules)
{
    struct Case
    {
        const char* line;
        const char* key;
        const char* value; // nullptr: no entry
    };
    // The key must be the first word of the line and start with "PERF_". An unquoted value ends at
    // white space, "#" or "/", so "2ms/comment" gives "2ms". A quoted one keeps its spaces and,
    // without a closing quote, runs to the end of the line. A key without a value is stored with
    // empty text.
    const Case cases[] = {
        {"PERF_LOGGER 1", "PERF_LOGGER", "1"},
        {" \tPERF_HISTO \"slot1 wait\"  # quoted", "PERF_HISTO", "slot1 wait"},
        {"PERF_HISTO slot1 wait", "PERF_HISTO", "slot1"},
        {"PERF_HISTO \"unterminated value", "PERF_HISTO", "unterminated value"},
        {"PERF_HISTO_MIN 10us#comment", "PERF_HISTO_MIN", "10us"},
        {"PERF_HISTO_MAX\t2ms/comment", "PERF_HISTO_MAX", "2ms"},
        {"PERF_HISTO_MAX 2ms\r", "PERF_HISTO_MAX", "2ms"},
        {"PERF_EMPTY", "PERF_EMPTY", ""},
        {"PERF_", "PERF_", ""},
        {"# PERF_LOGGER 1", "PERF_LOGGER", nullptr},
        {"//PERF_LOGGER 1", "PERF_LOGGER", nullptr},
        {"gui debug PERF_LOGGER 1", "PERF_LOGGER", nullptr},
        {"PERF", "PERF", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        const auto table = PerfLogger::ReadConfFile(WriteFile("log.conf", std::string(c.line) + "\n"));
        if (c.value)
        {
            // Ends the test if the key is absent, because at() below would throw.
            ASSERT_EQ(table.count(c.key), 1u);
            EXPECT_EQ(table.at(c.key), c.value);
            EXPECT_EQ(table.size(), 1u);
        }
        else
            EXPECT_TRUE(table.empty());
    }

    // The later of two lines with the same key wins, so 3 replaces 2, and the last line counts
    // even without a newline. A missing file gives an empty table, not an error.
    const auto table = PerfLogger::ReadConfFile(WriteFile("log.conf", "PERF_HISTO_HEIGHT 2\ngui debug\nPERF_HISTO_HEIGHT 3"));
    EXPECT_EQ(table, (PerfLogger::ConfTable{{"PERF_HISTO_HEIGHT", "3"}}));
    EXPECT_TRUE(PerfLogger::ReadConfFile((mFolder / "missing.conf").string()).empty());
}

TEST_F(PerfLoggerTest, SettingsComeFromEnvironmentThenFileThenDefaults)
{
    std::ostringstream out;
    // An empty table and a cleared environment leave the plain defaults, without any message.
    PerfLoggerConf conf = PerfLogger::ReadSettings({}, out);
    EXPECT_FALSE(conf.mEnabled);
    EXPECT_TRUE(conf.mColour);
    EXPECT_TRUE(conf.mHistogramMeasure.empty());
    EXPECT_EQ(conf.mHistogramBars, 10);
    EXPECT_EQ(conf.mHistogramHeight, 4);
    EXPECT_EQ(conf.mDurationLow, 0);
    EXPECT_EQ(conf.mDurationHigh, 1'000'000);
    EXPECT_EQ(conf.mRatioLow, 0.0f);
    EXPECT_EQ(conf.mRatioHigh, 100.0f);
    EXPECT_EQ(conf.mGlyphSet, PerfLoggerConf::FillBlock);
    EXPECT_EQ(conf.mReportPeriodMs, 2000);
    EXPECT_TRUE(out.str().empty());

    // Only exactly "1" switches on, only exactly "0" switches colours off.
    for (const auto& [value, enabled] : std::map<std::string, bool>{{"1", true}, {"true", false}, {"01", false}, {"", false}})
    {
        SCOPED_TRACE(value);
        EXPECT_EQ(PerfLogger::ReadSettings({{"PERF_LOGGER", value}}, out).mEnabled, enabled);
    }
    EXPECT_FALSE(PerfLogger::ReadSettings({{"PERF_LOGGER_COLOR", "0"}}, out).mColour);
    EXPECT_TRUE(PerfLogger::ReadSettings({{"PERF_LOGGER_COLOR", "off"}}, out).mColour);

    // Histogram keys count only when a histogram measure is named.
    EXPECT_EQ(PerfLogger::ReadSettings({{"PERF_HISTO_NB_BARS", "5"}}, out).mHistogramBars, 10);

    // An environment variable wins, even an empty one.
    SetEnv({{"PERF_LOGGER", ""}, {"PERF_HISTO", "callback"}});
    // Sources are merged key by key: PERF_LOGGER_COLOR has no environment variable here, so the 0
    // in the table still applies.
    conf = PerfLogger::ReadSettings({{"PERF_LOGGER", "1"}, {"PERF_HISTO", "process"}, {"PERF_LOGGER_COLOR", "0"}}, out);
    EXPECT_FALSE(conf.mEnabled);
    EXPECT_EQ(conf.mHistogramMeasure, "callback");
    EXPECT_FALSE(conf.mColour);
}

TEST_F(PerfLoggerTest, HistogramSettingsAreParsedAndClampedToDrawableValues)
{
    struct Case
    {
        Env table;
        std::int32_t bars, height, glyphs;
        const char* output;
    };
    // Added to each case, because a named histogram without bounds would write an error into the
    // output being compared.
    const Env bounds = {{"PERF_HISTO", "process"}, {"PERF_HISTO_MIN", "0ns"}, {"PERF_HISTO_MAX", "1ms"}};
    const auto with = [&](Env extra) {
        // Map insertion does not replace existing keys, so a bound given by a case itself would be
        // kept.
        extra.insert(bounds.begin(), bounds.end());
        return extra;
    };
    // Leading digits are enough, so "7x" gives 7, and empty text keeps the default. Other values
    // are clamped to 1..20 bars and 1..100 rows: 99999999999 becomes 100 and "abc" becomes 1.
    // Charset names are case-sensitive, and an unknown one keeps glyph set 0 and writes an error.
    const Case cases[] = {
        {with({{"PERF_HISTO_NB_BARS", "7x"}, {"PERF_HISTO_HEIGHT", "12"}}), 7, 12, 0, ""},
        {with({{"PERF_HISTO_NB_BARS", ""}, {"PERF_HISTO_HEIGHT", ""}}), 10, 4, 0, ""},
        // The counters hold 20 bars and the row count divides by the height.
        {with({{"PERF_HISTO_NB_BARS", "25"}, {"PERF_HISTO_HEIGHT", "0"}}), 20, 1, 0, ""},
        {with({{"PERF_HISTO_NB_BARS", "0"}, {"PERF_HISTO_HEIGHT", "99999999999"}}), 1, 100, 0, ""},
        {with({{"PERF_HISTO_NB_BARS", "-3"}, {"PERF_HISTO_HEIGHT", "abc"}}), 1, 1, 0, ""},
        {with({{"PERF_HISTO_CHARSET", "Shaded"}}), 10, 4, 1, ""},
        {with({{"PERF_HISTO_CHARSET", "Ascii"}}), 10, 4, 2, ""},
        {with({{"PERF_HISTO_CHARSET", "FillBlock"}}), 10, 4, 0, ""},
        {with({{"PERF_HISTO_CHARSET", ""}}), 10, 4, 0, ""},
        {with({{"PERF_HISTO_CHARSET", "ascii"}}), 10, 4, 0, "PerfLogger error: unknown PERF_HISTO_CHARSET : ascii\n"},
    };
    for (const Case& c : cases)
    {
        std::ostringstream out;
        const PerfLoggerConf conf = PerfLogger::ReadSettings({c.table.begin(), c.table.end()}, out);
        SCOPED_TRACE(out.str());
        EXPECT_EQ(conf.mHistogramBars, c.bars);
        EXPECT_EQ(conf.mHistogramHeight, c.height);
        EXPECT_EQ(conf.mGlyphSet, c.glyphs);
        EXPECT_EQ(out.str(), c.output);
    }
}

TEST_F(PerfLoggerTest, HistogramBoundsTakeRatiosOrDurations)
{
    struct Case
    {
        const char* low;
        const char* high;
        float ratioLow, ratioHigh;
        std::int64_t durationLow, durationHigh;
        std::string output;
    };
    const std::string required = "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX are required if PERF_HISTO is not empty.\n";
    const std::string units = "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX must have one of these units: %, ns, us, ms, s.\n";
    // The low bound's unit decides whether ratios or durations are set. Ratios are stored as
    // fractions, so 20% is 0.2. Durations are cut to whole units before conversion to nanoseconds:
    // 1.5ms becomes 1 ms, or 1'000'000. A rejected bound keeps a default, so "5us" with "3" still
    // gives a low bound of 5'000 beside the high default of 1'000'000.
    const Case cases[] = {
        {"10us", "2ms", 0.0f, 100.0f, 10'000, 2'000'000, ""},
        {"1.5ms", "2s", 0.0f, 100.0f, 1'000'000, 2'000'000'000, ""},
        {"20%", "150%", 0.2f, 1.5f, 0, 1'000'000, ""},
        {"50%", "2ms", 0.5f, 1.0f, 0, 1'000'000, "PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX must have the same unit.\n"},
        {"", "2ms", 0.0f, 1.0f, 0, 1'000'000, required},
        {"10us", nullptr, 0.0f, 1.0f, 0, 1'000'000, required},
        {"10 us", "3ms", 0.0f, 100.0f, 0, 3'000'000, units},
        {"5us", "3", 0.0f, 100.0f, 5'000, 1'000'000, units},
        {"5us", "30%", 0.0f, 100.0f, 5'000, 1'000'000, units},
        {"1us", "20000000000s", 0.0f, 100.0f, 1'000, 1'000'000, "PerfLogger error: 2e+10s is too big for a measure duration.\n"},
        {"1us", "1e19ns", 0.0f, 100.0f, 1'000, 1'000'000, "PerfLogger error: 1e+19ns is too big for a measure duration.\n"},
        // Durations are never negative; huge ones that fit stay inside what the bars can compute.
        {"-5ms", "9000000000000000000ns", 0.0f, 100.0f, 0, PerfLoggerConf::kMaxDurationBound, ""},
        {"nan%", "inf%", 0.0f, PerfLoggerConf::kMaxRatioBound, 0, 1'000'000, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.low) + " .. " + (c.high ? c.high : "(none)"));
        PerfLogger::ConfTable table = {{"PERF_HISTO", "process"}, {"PERF_HISTO_MIN", c.low}};
        // A null high bound leaves the key out of the table, while empty text would store it with
        // no value.
        if (c.high)
            table["PERF_HISTO_MAX"] = c.high;
        std::ostringstream out;
        const PerfLoggerConf conf = PerfLogger::ReadSettings(table, out);
        EXPECT_FLOAT_EQ(conf.mRatioLow, c.ratioLow);
        EXPECT_FLOAT_EQ(conf.mRatioHigh, c.ratioHigh);
        EXPECT_EQ(conf.mDurationLow, c.durationLow);
        EXPECT_EQ(conf.mDurationHigh, c.durationHigh);
        EXPECT_EQ(out.str(), c.output);
    }
}

TEST_F(PerfLoggerTest, DurationsFormatInTheDisplayUnit)
{
    // The second argument picks the unit: 0 for ns, 1 for us, 2 for ms. The division cuts towards
    // zero, so 1'999'999 ns shows as 1999us and -1'500 ns as -1us.
    EXPECT_EQ(PerfLogger::FormatDuration(1'999'999, 0), "1999999ns");
    EXPECT_EQ(PerfLogger::FormatDuration(1'999'999, 1), "1999us");
    EXPECT_EQ(PerfLogger::FormatDuration(1'999'999, 2), "1ms");
    EXPECT_EQ(PerfLogger::FormatDuration(-1'500, 1), "-1us");

    std::ostringstream out;
    // 9.0e9 seconds are 9e18 ns, just below the signed 64-bit limit of about 9.22e18. 1.0e10
    // seconds would be 1e19 ns, so the next call returns no value and writes an error.
    EXPECT_EQ(PerfLogger::ParseDuration("s", 9.0e9, out), 9'000'000'000'000'000'000);
    EXPECT_EQ(PerfLogger::ParseDuration("s", 1.0e10, out), std::nullopt);
    EXPECT_EQ(out.str(), "PerfLogger error: 1e+10s is too big for a measure duration.\n");
    // 2^63 does not fit a signed 64-bit count.
    EXPECT_EQ(PerfLogger::ParseDuration("ns", 9223372036854775808.0, out), std::nullopt);
    EXPECT_EQ(PerfLogger::ParseDuration("ns", 9.2e18, out), 9'200'000'000'000'000'000);
}

TEST_F(PerfLoggerTest, RoundPrintsDurationAndLoadLinesOfEveryNonEmptyMeasure)
{
    PerfLogger& logger = ManualLogger({{"PERF_LOGGER", "1"}});
    // A measure's index is the position of its name in this list; the unit sets how its durations
    // are printed.
    auto engine = PerfLogger::CreateMeasureSet({"process", "slot0", "slot1"}, PerfMeasureSet::Microseconds);
    auto other = PerfLogger::CreateMeasureSet({"slot1 wait"}, PerfMeasureSet::Nanoseconds);
    // The logger is enabled and has two sets, yet runs no thread, because its period is 0.
    EXPECT_FALSE(PerfLoggerThreadRuns());

    // Values are in nanoseconds. The three add up to 4'999, so the average of 1'666 prints as 1us,
    // the minimum of 999 as 0us and the maximum of 2'500 as 2us.
    engine->Record(0, 1'500);
    engine->Record(0, 2'500);
    engine->Record(0, 999);
    // With a reference, values are shown as a load. 1'000, 500 and 2'000 ns against 1'000 ns are
    // 100, 50 and 200 %, which average to 116.7 %.
    engine->SetReference(1, 1'000);
    engine->Record(1, 1'000); // exactly the reference: counted, but not above 100 %
    engine->Record(1, 500);
    engine->Record(1, 2'000);
    other->Record(0, 42);
    logger.RunRound();

    const std::string esc = "\x1b";
    // Index 2, "slot1", has no values and so no line. Names are padded to the longest one across
    // both sets, "slot1 wait", and one blank line closes the round.
    EXPECT_EQ(mOut.Take(), "process   | Avg: 1us, Min: 0us, Max: 2us, N: 3.\n" +
                               esc + "[1;31mslot0     " + esc + "[0m| Avg: 116.7%, Min: 50.0%, Max: " + esc + "[1;31m200.0" + esc +
                               "[0m%. >100%: 1, N: 3.\n"
                               "slot1 wait| Avg: 42ns, Min: 42ns, Max: 42ns, N: 1.\n"
                               "\n");

    // Nothing recorded in a period: nothing printed.
    logger.RunRound();
    EXPECT_EQ(mOut.Take(), "");
}

TEST_F(PerfLoggerTest, ANamedSetHeadsItsLinesWithItsName)
{
    PerfLogger& logger = ManualLogger({{"PERF_LOGGER", "1"}});
    auto named = PerfLogger::CreateMeasureSet({"process"}, PerfMeasureSet::Nanoseconds);
    named->SetName("process@48000");
    EXPECT_EQ(named->GetName(), "process@48000");
    named->Record(0, 42);
    logger.RunRound();
    // The heading stands on its own line and does not widen the name column.
    EXPECT_EQ(mOut.Take(), "process@48000\nprocess| Avg: 42ns, Min: 42ns, Max: 42ns, N: 1.\n\n");

    // A set with nothing to show prints no heading either.
    named->SetName("process@44100");
    logger.RunRound();
    EXPECT_EQ(mOut.Take(), "");
}

TEST_F(PerfLoggerTest, LoadColourFollowsTheMaximum)
{
    PerfLogger& logger = ManualLogger({{"PERF_LOGGER", "1"}});
    auto set = PerfLogger::CreateMeasureSet({"a", "b", "c", "d"}, PerfMeasureSet::Microseconds);
    // The loads come to 9.5, 10, 40 and 100 %, one for each colour step: none, green, yellow and
    // red.
    const std::int64_t loads[] = {95, 100, 400, 1'000}; // per mille of the reference
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        set->SetReference(i, 1'000);
        set->Record(i, loads[i]);
    }
    logger.RunRound();
    const std::string reset = "\x1b[0m";
    // The reset code is printed even for "a", which has no colour of its own. Loads below 10 % are
    // padded with a space to line up with two-digit ones.
    EXPECT_EQ(mOut.Take(), "a" + reset + "| Avg:  9.5%, Min:  9.5%, Max:  9.5" + reset + "%. >100%: 0, N: 1.\n" +
                               "\x1b[1;32mb" + reset + "| Avg: 10.0%, Min: 10.0%, Max: \x1b[1;32m10.0" + reset + "%. >100%: 0, N: 1.\n" +
                               "\x1b[1;33mc" + reset + "| Avg: 40.0%, Min: 40.0%, Max: \x1b[1;33m40.0" + reset + "%. >100%: 0, N: 1.\n" +
                               "\x1b[1;31md" + reset + "| Avg: 100.0%, Min: 100.0%, Max: \x1b[1;31m100.0" + reset + "%. >100%: 0, N: 1.\n\n");
}

TEST_F(PerfLoggerTest, ChangingTheKindOfAMeasureRestartsItsStatistics)
{
    PerfLogger& logger = ManualLogger({{"PERF_LOGGER", "1"}, {"PERF_LOGGER_COLOR", "0"}});
    auto set = PerfLogger::CreateMeasureSet({"slot0"}, PerfMeasureSet::Microseconds);
    set->Record(0, 5'000);
    // Turns the measure from a duration into a load and drops the value recorded so far; mixing
    // nanoseconds and ratios in one average would make no sense. Hence N is 1 in the report below.
    set->SetReference(0, 10'000);
    set->Record(0, 5'000);
    logger.RunRound();
    EXPECT_EQ(mOut.Take(), "slot0| Avg: 50.0%, Min: 50.0%, Max: 50.0%. >100%: 0, N: 1.\n\n");

    set->Record(0, 20'000);
    // A reference of 0 turns the measure back into a duration, and the 20'000 ns recorded as a
    // load are dropped.
    set->SetReference(0, 0);
    set->Record(0, 7'000);
    logger.RunRound();
    EXPECT_EQ(mOut.Take(), "slot0| Avg: 7us, Min: 7us, Max: 7us, N: 1.\n\n");
}

TEST_F(PerfLoggerTest, StopRecordsOnlyAStartedMeasure)
{
    PerfLogger& logger = ManualLogger({{"PERF_LOGGER", "1"}});
    auto set = PerfLogger::CreateMeasureSet({"callback", "audio wait"}, PerfMeasureSet::Nanoseconds);
    set->Start(0);
    set->Stop(0);
    // Measure 1 was never started, so this adds nothing and "audio wait" gets no line.
    set->Stop(1);
    set->Stop(0); // the first stop cleared the start
    logger.RunRound();
    const std::string text = mOut.Take();
    // The elapsed time differs from run to run, so just the start of the line and the count are
    // checked. A match at position 0 means the text begins with this prefix, padded to the width
    // of the silent "audio wait".
    EXPECT_EQ(text.rfind("callback  | Avg: ", 0), 0u) << text;
    EXPECT_NE(text.find(", N: 1.\n\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("audio wait"), std::string::npos) << text;
}

TEST_F(PerfLoggerTest, DisabledLoggerRecordsNothingAndRunsNoThread)
{
    PerfLogger& logger = ManualLogger({{"PERF_LOGGER", "true"}});
    // Undoes the 0 set by ManualLogger, so the absence of a thread is due to the logger being
    // disabled and not to its period.
    logger.mReportPeriodMs = 2000;
    auto set = PerfLogger::CreateMeasureSet({"process"}, PerfMeasureSet::Microseconds);
    EXPECT_FALSE(PerfLoggerThreadRuns());
    set->Record(0, 1'000);
    set->Start(0);
    set->Stop(0);
    logger.RunRound();
    EXPECT_EQ(mOut.Take(), "");
}

TEST_F(PerfLoggerTest, HistogramDrawsBarsWithOutOfRangeColumns)
{
    // Four bars over 0 to 100 us are 25 us wide each. A bar includes its lower edge but not its
    // upper one, so 25'000 ns counts in bar 1 and 100'000 ns in the column above the range.
    PerfLogger& logger = ManualLogger({{"PERF_LOGGER", "1"},
                                       {"PERF_HISTO", "process"},
                                       {"PERF_HISTO_MIN", "0us"},
                                       {"PERF_HISTO_MAX", "100us"},
                                       {"PERF_HISTO_NB_BARS", "4"},
                                       {"PERF_HISTO_HEIGHT", "2"},
                                       {"PERF_HISTO_CHARSET", "Ascii"}});
    // The histogram follows the measure named in PERF_HISTO, here index 1; "slot0" stays empty and
    // prints nothing.
    auto set = PerfLogger::CreateMeasureSet({"slot0", "process"}, PerfMeasureSet::Microseconds);
    // bar 0 three times, bar 1 once, bar 3 once, the high bound itself above, one below.
    for (std::int64_t value : {0, 10'000, 20'000, 25'000, 99'999, 100'000, -1})
        set->Record(1, value);
    logger.RunRound();
    // The outer columns hold the values below and above the range, and the label 3 is the highest
    // count. The seven values add up to 254'998 ns, so the average prints as 36us. They include
    // the out-of-range ones: the minimum of -1 ns is cut to 0us.
    EXPECT_EQ(mOut.Take(), "process| Avg: 36us, Min: 0us, Max: 100us, N: 7.\n"
                           "process:\n"
                           "  3|    |||                |\n"
                           "   |||| ||| |||     ||| ||||\n"
                           "us |   0   25  50  75 100  |\n"
                           "\n");
}

TEST_F(PerfLoggerTest, EqualRatioBoundsAreWidened)
{
    // Bars between 50 % and 50 % would have no width, so the high bound moves up to 150 %, as the
    // axis below shows.
    PerfLogger& logger = ManualLogger({{"PERF_LOGGER", "1"},
                                       {"PERF_LOGGER_COLOR", "0"},
                                       {"PERF_HISTO", "load"},
                                       {"PERF_HISTO_MIN", "50%"},
                                       {"PERF_HISTO_MAX", "50%"},
                                       {"PERF_HISTO_NB_BARS", "2"},
                                       {"PERF_HISTO_HEIGHT", "1"}});
    auto set = PerfLogger::CreateMeasureSet({"load"}, PerfMeasureSet::Microseconds);
    set->SetReference(0, 1'000);
    set->Record(0, 1'000);
    logger.RunRound();
    // With two bars of 50 points each, a load of 100 % sits on the lower edge of the second bar.
    EXPECT_EQ(mOut.Take(), "load| Avg: 100.0%, Min: 100.0%, Max: 100.0%. >100%: 0, N: 1.\n"
                           "load:\n"
                           " 1|        ███    |\n"
                           "% |   50 100 150  |\n"
                           "\n");
}

TEST_F(PerfLoggerTest, OversizedBarCountAndZeroHeightStayInsideTheCounters)
{
    // The 50 bars become 20 and the height of 0 becomes 1, which leaves bars of 2 ns over a range
    // of 40 ns.
    PerfLogger& logger = ManualLogger({{"PERF_LOGGER", "1"},
                                       {"PERF_HISTO", "process"},
                                       {"PERF_HISTO_MIN", "0ns"},
                                       {"PERF_HISTO_MAX", "40ns"},
                                       {"PERF_HISTO_NB_BARS", "50"},
                                       {"PERF_HISTO_HEIGHT", "0"},
                                       {"PERF_HISTO_CHARSET", "Ascii"}});
    auto set = PerfLogger::CreateMeasureSet({"process"}, PerfMeasureSet::Nanoseconds);
    set->Record(0, 39); // the last of 20 bars
    set->Record(0, 40); // at the high bound
    logger.RunRound();
    std::string row = "  1|  ";
    // Nineteen empty bars of three characters each, a separator and two blank cells, come before
    // the two filled columns.
    for (int bar = 0; bar < 19; ++bar)
        row += "   ";
    row += " || ||";
    const std::string text = mOut.Take();
    EXPECT_NE(text.find("process:\n" + row + "|\nns |"), std::string::npos) << text;
}

TEST_F(PerfLoggerTest, ReportingThreadPrintsPeriodicallyWhileSetsExist)
{
    PerfLogger& logger = ManualLogger({{"PERF_LOGGER", "1"}, {"PERF_LOGGER_COLOR", "0"}});
    // Shortened before the first set is created, so that the reporting thread starts with this
    // period.
    logger.mReportPeriodMs = 5;
    auto set = PerfLogger::CreateMeasureSet({"process"}, PerfMeasureSet::Microseconds);
    EXPECT_TRUE(PerfLoggerThreadRuns(true));

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Values are recorded again on each pass, because a round without new values prints nothing.
    // Peek is used because Take could remove the first half of a line that is still being written.
    while (mOut.Peek().find("process| Avg: 3us, Min: 3us, Max: 3us, N: ") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
    {
        set->Record(0, 3'000);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_NE(mOut.Peek().find("process| Avg: 3us"), std::string::npos);

    // The last set takes the logger and its thread with it.
    set.reset();
    // The set and this reference both hold the logger, so its thread ends once both have gone.
    mLoggerRef.reset();
    EXPECT_FALSE(PerfLoggerThreadRuns());
}

TEST_F(PerfLoggerTest, NewLoggerReadsItsSettingsAgainFromEnvironmentAndLogConf)
{
    // No reference is held in mLoggerRef here, so the set alone keeps the logger alive. Resetting
    // it destroys the logger, and the next set gets a new one that reads the settings again.
    auto quiet = PerfLogger::CreateMeasureSet({"process"}, PerfMeasureSet::Microseconds);
    EXPECT_FALSE(PerfLoggerThreadRuns());
    quiet.reset();

    ::setenv("PERF_LOGGER", "1", 1);
    auto loud = PerfLogger::CreateMeasureSet({"process"}, PerfMeasureSet::Microseconds);
    EXPECT_TRUE(PerfLoggerThreadRuns(true));
    loud.reset();
    EXPECT_FALSE(PerfLoggerThreadRuns());

    // The same switch from the "log.conf" the resource folders hold, beside the logger's own lines.
    ::unsetenv("PERF_LOGGER");
    WriteFile("log.conf", "gui debug\nPERF_LOGGER 1 # report\nPERF_HISTO \"slot1 wait\"\n");
    // The folder has to be registered before the logger is created below, since the settings are
    // read at that moment.
    CSingleton<Norvane::Resources>::GetInstance().AddNewResourcesPath(mFolder.string());
    PerfLogger::Ref logger;
    EXPECT_TRUE(CSingleton<PerfLogger>::GetInstance().mEnabled);
    EXPECT_EQ(CSingleton<PerfLogger>::GetInstance().mHistogramMeasure, "slot1 wait");
    // Without bounds the histogram falls back, and says so on the standard output.
    EXPECT_NE(mOut.Peek().find("PerfLogger error: PERF_HISTO_MIN and PERF_HISTO_MAX are required if PERF_HISTO is not empty.\n"),
              std::string::npos);
}
