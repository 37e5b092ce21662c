/*
 * Checks that CTiming and ScopedTimer write one log line with the elapsed time cut to whole units,
 * and that ScopedTimer also reports the value to a recorder. FixedTimer replaces the measured time
 * with a chosen one, and the fixture collects the lines in mRecorder. The timers report on
 * destruction, so each lives in a block that closes before the checks.
 */
#include "CTiming.h"

#include "CLog.h"
#include "PerformanceManagerImpl.h"

#include "LogTestSupport.h"

#include <gtest/gtest.h>

#include <iostream>

using Norvane::CTiming;
using Norvane::JuceNorvaneLib::Performance::PerformanceManagerImpl;
using Norvane::JuceNorvaneLib::Performance::ScopedTimer;

namespace {

// Timers whose measured duration the test decides, so that truncation can be checked exactly.
template <class Timer>
class FixedTimer : public Timer
{
public:
    template <class... Args>
    explicit FixedTimer(std::int64_t elapsedNs, Args&&... args) : Timer(std::forward<Args>(args)...), mElapsedNs(elapsedNs)
    {
    }
    // A derived destructor runs before that of its base, so the chosen stop time is in place when
    // the base works out and reports the duration.
    ~FixedTimer() override { this->mStopTime = this->mStartTime + mElapsedNs; }

private:
    std::int64_t mElapsedNs;
};

class CTimingTest : public ::testing::Test
{
protected:
    // The message part of the only line written.
    std::string OnlyMessage() const
    {
        EXPECT_EQ(mRecorder.lines.size(), 1u);
        // The expectation above does not stop the test, so back() on an empty vector has to be
        // avoided here.
        if (mRecorder.lines.empty())
            return {};
        const std::string& line = mRecorder.lines.back();
        // The message follows the last bar, so it must not contain a bar and blank itself; the 2
        // steps over that pair.
        const auto bar = line.rfind("| ");
        return line.substr(bar + 2);
    }

    TestSupport::StreamCapture mCout{std::cout};
    TestSupport::LogRecorder mRecorder;
    // Declared after mRecorder, whose address it takes, and therefore destroyed before it.
    TestSupport::ScopedLogging mLogging{{{"timing", CLog::Notice}, {"gui", CLog::Debug}}, &mRecorder};
};

} // namespace

TEST_F(CTimingTest, ElapsedTimeIsTruncatedToTheUnit)
{
    struct Case
    {
        std::int64_t elapsedNs;
        bool milliseconds;
        const char* message;
    };
    // Rounding would show up here: 3,700,000 ns gives 3 ms and not 4, and 1,999 ns gives 1 micros
    // and not 2.
    const Case cases[] = {
        {3'700'000, true, "PluginGC::Execute  : 3 ms\n"},
        {999'000, true, "PluginGC::Execute  : 0 ms\n"},
        {1'999, false, "PluginGC::Execute  : 1 micros\n"},
        {2'500'000'000, true, "PluginGC::Execute  : 2500 ms\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        // OnlyMessage expects a single line, so the one from the previous case has to go.
        mRecorder.lines.clear();
        {
            FixedTimer<CTiming> timer(c.elapsedNs, "PluginGC::Execute ", CLog::Notice, c.milliseconds, "timing");
            EXPECT_STREQ(timer.GetUnit(), c.milliseconds ? "ms" : "micros");
        }
        EXPECT_EQ(OnlyMessage(), c.message);
        EXPECT_NE(mRecorder.lines.back().find("| timing      | notice  |"), std::string::npos) << mRecorder.lines.back();
    }
}

TEST_F(CTimingTest, TimerWritesNothingBelowItsCategoryThreshold)
{
    {
        // The fixture sets timing to Notice, which Info does not reach.
        CTiming timer("quiet", CLog::Info, true, "timing");
    }
    EXPECT_TRUE(mRecorder.lines.empty());
    {
        CTiming timer("loud", CLog::Debug, false, "gui");
    }
    ASSERT_EQ(mRecorder.lines.size(), 1u);
    EXPECT_NE(mRecorder.lines[0].find("| gui         | debug   | loud : "), std::string::npos) << mRecorder.lines[0];
}

TEST_F(CTimingTest, RealClockMeasuresForward)
{
    {
        CTiming timer("real", CLog::Notice, false, "timing");
    }
    const std::string message = OnlyMessage();
    ASSERT_EQ(message.rfind("real : ", 0), 0u) << message;
    // The 7 skips the text "real : ", and stoll stops at the blank before the unit.
    EXPECT_GE(std::stoll(message.substr(7)), 0);
}

TEST_F(CTimingTest, ScopedTimerReportsTheLoggedDurationToItsRecorder)
{
    PerformanceManagerImpl recorder;
    {
        FixedTimer<ScopedTimer> timer(12'900'000, "LoadPreset", &recorder, CLog::Notice);
    }
    EXPECT_EQ(OnlyMessage(), "LoadPreset : 12 ms\n");
    EXPECT_NE(mRecorder.lines.back().find("| timing      | notice  |"), std::string::npos);
    auto point = recorder.FindValue("LoadPreset");
    ASSERT_TRUE(point.has_value());
    // The recorder receives the truncated figure from the log line, 12, and not 12.9.
    EXPECT_EQ(point->mValue, 12.0f);
    EXPECT_EQ(point->mUnit, (std::array<char, 2>{'m', 's'}));
    EXPECT_EQ(point->mCount, 1);

    // The recorder hears of the timer even when the logger does not admit its line.
    mRecorder.lines.clear();
    {
        FixedTimer<ScopedTimer> timer(4'000'000, "LoadPreset", &recorder, CLog::Debug);
    }
    EXPECT_TRUE(mRecorder.lines.empty());
    point = recorder.FindValue("LoadPreset");
    EXPECT_EQ(point->mValue, 4.0f);
    // The new value replaces the old one instead of being added or averaged, while the count goes
    // on.
    EXPECT_EQ(point->mCount, 2);

    // No recorder: only the line.
    {
        FixedTimer<ScopedTimer> timer(1'000'000, "Alone", nullptr, CLog::Warning);
    }
    EXPECT_EQ(OnlyMessage(), "Alone : 1 ms\n");
}
