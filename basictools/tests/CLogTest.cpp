/*
 * Exercises CLog directly: category thresholds, the plain and CSV line formats, console colours,
 * the listener and the located logging macro. Each test gets a fresh logger, which writes nothing
 * until SwitchOn installs settings; output is then seen through a StreamCapture on std::cout or a
 * LogRecorder handed to SetOutput. A recorder local to a test dies before the fixture's logger, so
 * those tests pass SetOutput a null pointer before they end.
 */
#include "CLog.h"

#include "LogTestSupport.h"

#include <gtest/gtest.h>

#include <iostream>
#include <regex>
#include <stdexcept>

using TestSupport::LogFormat;
using TestSupport::LogRecorder;
using TestSupport::StreamCapture;

namespace {

class CLogTest : public ::testing::Test
{
protected:
    CLog& Log() { return mLogger.Log(); }

    void SwitchOn(bool colours = true, bool csv = false, TestSupport::CategoryLevels categories = {})
    {
        TestSupport::SwitchLoggingOn(std::move(categories), LogFormat{colours, csv});
    }

    TestSupport::FreshLogger mLogger;
};

} // namespace

TEST_F(CLogTest, FreshLoggerIsOffAndTouchesNoCategory)
{
    LogRecorder recorder;
    Log().SetOutput(&recorder);
    for (int level = CLog::Debug; level <= CLog::Assert; ++level)
        EXPECT_FALSE(Log().IsEnabled("gui", level));
    EXPECT_FALSE(Log().Log("gui", CLog::Assert, "x"));
    // A query while logging is off must not create the entry that the same query creates once it
    // is on.
    EXPECT_TRUE(Log().GetSettings().mCategories.empty());
    EXPECT_TRUE(recorder.lines.empty());
    Log().SetOutput(nullptr);
}

TEST_F(CLogTest, UnknownCategoryGetsWarningThreshold)
{
    SwitchOn();
    // The query itself stores foo with the Warning threshold, so merely asking changes the
    // category map.
    EXPECT_FALSE(Log().IsEnabled("foo", CLog::Info));
    ASSERT_EQ(Log().GetSettings().mCategories.count("foo"), 1u);
    EXPECT_EQ(Log().GetSettings().mCategories.at("foo"), CLog::Warning);
    EXPECT_TRUE(Log().IsEnabled("foo", CLog::Warning));
    // Categories compare byte-wise.
    Log().SetCategoryLevel("gui", CLog::Debug);
    EXPECT_TRUE(Log().IsEnabled("gui", CLog::Debug));
    EXPECT_FALSE(Log().IsEnabled("GUI", CLog::Debug));
}

TEST_F(CLogTest, PlainLineHasPaddedColumnsThatWidenButNeverCut)
{
    const std::string line = Log().FormatLine("gui", CLog::Info, "hello");
    // The category is padded to 11 characters and the level to 7, each followed by one separating
    // blank: gui is followed by 9 blanks and info by 4.
    EXPECT_TRUE(std::regex_match(line, std::regex(R"(\| [0-9]+ +\| T[0-9]+ *\| gui {9}\| info {4}\| hello\n)"))) << line;
    EXPECT_EQ(line.find("| gui         | info    | hello\n") != std::string::npos, true) << line;

    const std::string wide = Log().FormatLine("averyverylongcategory", CLog::Warning, "m");
    EXPECT_NE(wide.find("| averyverylongcategory | warning | m\n"), std::string::npos) << wide;
}

TEST_F(CLogTest, CsvLineQuotesOnlyTheMessage)
{
    // A quote inside the message is doubled, while the category goes out as it is, comma included.
    const std::string line = Log().FormatCsvLine("a,b", CLog::Error, "say \"hi\"");
    EXPECT_TRUE(std::regex_match(line, std::regex(R"([0-9]+,[0-9]+,a,b,error,"say ""hi"""\n)"))) << line;
}

TEST_F(CLogTest, ConsoleColoursFollowLevel)
{
    struct Case
    {
        int level;
        bool colours;
        std::string prefix;
        std::string suffix;
    };
    const Case cases[] = {
        {CLog::Error, true, "\x1b[1;31m", "\x1b[0m"},
        {CLog::Warning, true, "\x1b[1;33m", "\x1b[0m"},
        {CLog::Info, true, "", "\x1b[0m"},
        {CLog::Error, false, "", ""},
    };
    for (const auto& c : cases)
    {
        SwitchOn(c.colours, false, {{"cat", CLog::Debug}});
        StreamCapture capture(std::cout);
        ASSERT_TRUE(Log().Log("cat", c.level, "msg ", 42));
        const std::string out = capture.Text();
        EXPECT_EQ(out.substr(0, c.prefix.size()), c.prefix);
        // The reset sequence comes after the newline, at the very end of the output. With colours
        // on it is written even for Info, which has no colour of its own.
        EXPECT_EQ(out.substr(out.size() - c.suffix.size()), c.suffix);
        EXPECT_NE(out.find("| msg 42\n"), std::string::npos);
    }
}

TEST_F(CLogTest, ListenerReceivesExactlyTheWrittenLine)
{
    SwitchOn(false, true, {{"cat", CLog::Debug}});
    LogRecorder recorder;
    Log().SetOutput(&recorder);
    StreamCapture capture(std::cout);
    Log().Log("cat", CLog::Notice, "a", 'b', 3);
    ASSERT_EQ(recorder.lines.size(), 1u);
    // Colours are off, so the console adds nothing around the line and the two texts can be
    // compared whole.
    EXPECT_EQ(recorder.lines[0], capture.Text());
    EXPECT_EQ(recorder.lines[0].back(), '\n');
    Log().SetOutput(nullptr);
    Log().Log("cat", CLog::Notice, "again");
    EXPECT_EQ(recorder.lines.size(), 1u);
}

TEST_F(CLogTest, LevelNamesAndRaiseIfExcept)
{
    {
        StreamCapture capture(std::cout);
        EXPECT_EQ(CLog::LevelFromName("except"), CLog::Except);
        // Names are matched case-sensitively. Error with a capital is unknown and gets reported;
        // the result is the fallback level, not a match.
        EXPECT_EQ(CLog::LevelFromName("Error"), CLog::Error);
        EXPECT_EQ(capture.Text(), "Log level Error not existing.\n");
    }

    // While logging is off the call returns false and throws nothing.
    EXPECT_FALSE(Log().RaiseIfExcept("gui", "x > 0"));

    SwitchOn(false, false, {{"gui", CLog::Warning}});
    StreamCapture capture(std::cout);
    try
    {
        Log().RaiseIfExcept("gui", "x > 0");
        FAIL() << "expected a throw";
    }
    catch (const std::logic_error& e)
    {
        EXPECT_STREQ(e.what(), "x > 0");
    }
    Log().SetCategoryLevel("gui", CLog::Assert);
    // With the threshold raised to Assert, Except no longer reaches it, and the call returns true
    // instead of throwing.
    EXPECT_TRUE(Log().RaiseIfExcept("gui", "x > 0"));
    EXPECT_NE(capture.Text().find("[LOG] Setting category gui to level assert\n"), std::string::npos);
}

TEST_F(CLogTest, LocatedMacroPrefixesFileLineAndFunction)
{
    SwitchOn(false, false, {{"cat", CLog::Debug}});
    LogRecorder recorder;
    Log().SetOutput(&recorder);
    NORVANE_LOG("cat", CLog::Info, "value ", 5);
    Log().SetOutput(nullptr);
    ASSERT_EQ(recorder.lines.size(), 1u);
    // The prefix holds the bare file name without folders, and TestBody is the method into which
    // TEST_F puts the test's code.
    EXPECT_TRUE(std::regex_search(recorder.lines[0], std::regex(R"(\| CLogTest\.cpp:[0-9]+ \[TestBody\] value 5\n$)"))) << recorder.lines[0];
}
