/*
 * Pins how a version text becomes three numbers, how two versions compare, and which notices
 * parsing logs. The fixture routes the "common" log category at debug level into a recorder for
 * the length of one test, so a case can check the values a text gives and also that parsing stayed
 * silent or logged exactly the expected lines. Versions are built inside the tests, after the
 * fixture has set logging up.
 */
#include "CLog.h"
#include "stlutils/Version.h"

#include "LogTestSupport.h"

#include <gtest/gtest.h>

#include <iostream>

using stlutils::Version;

namespace {

class VersionTest : public ::testing::Test
{
protected:
    // The message part of each recorded line.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        // The message starts three characters past the last " | ", so a message that itself held
        // that separator would come back cut.
        for (const auto& line : mRecorder.lines)
            messages.push_back(line.substr(line.rfind(" | ") + 3));
        return messages;
    }

    // Declaration order matters: mLogging gets the address of mRecorder, so the recorder must be
    // built before it and, as members die in reverse, outlive it.
    TestSupport::StreamCapture mSink{std::cout};
    TestSupport::LogRecorder mRecorder;
    TestSupport::ScopedLogging mLogging{{{"common", CLog::Debug}}, &mRecorder};
};

} // namespace

TEST_F(VersionTest, ParsesNumbersLikeAtoi)
{
    struct Case
    {
        const char* text;
        Version expected;
    };
    // Empty fields are skipped, not read as zero: "1..2" gives 1, 2, 0. A field without leading
    // digits counts as 0, and one too large stops at INT32_MAX.
    const Case cases[] = {
        {"1.2.3", {1, 2, 3}}, {"1..2", {1, 2, 0}}, {".5", {5, 0, 0}},    {"2beta.1", {2, 1, 0}},
        {"x.y.z", {0, 0, 0}}, {" 3.-1.+2", {3, -1, 2}}, {"99999999999.1.1", {INT32_MAX, 1, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Version(c.text), c.expected) << c.text;
    EXPECT_TRUE(Messages().empty());
}

TEST_F(VersionTest, NoticesForEmptyAndLongVersions)
{
    EXPECT_EQ(Version(""), Version(0, 0, 0));
    EXPECT_EQ(Version("1.2.3.4"), Version("1.2.3"));
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Empty version\n",
                              "Version provided with more than 3 numbers. Be careful, comparison is only performed on "
                              "the 3 first numbers\n",
                          }));
    // Stops the test here on a wrong count, since the next lines index into the list.
    ASSERT_EQ(mRecorder.lines.size(), 2u);
    EXPECT_NE(mRecorder.lines[0].find("| common "), std::string::npos);
    EXPECT_NE(mRecorder.lines[0].find("| notice "), std::string::npos);
}

TEST_F(VersionTest, ComparesLexicographically)
{
    // Fields compare as numbers: 10 beats 9 here, where a text comparison would put "2.10.0"
    // first.
    EXPECT_GT(Version("2.10.0"), Version("2.9.9"));
    EXPECT_LT(Version("5.1.9"), Version("5.2.0"));
    EXPECT_LE(Version("2.1.1"), Version("2.1.1"));
    EXPECT_LT(Version("3.5.0"), Version("3.5.1"));
    EXPECT_NE(Version("3.5.1"), Version("3.6.1"));
    EXPECT_GE(Version("4.0.0"), Version("3.99.99"));
    EXPECT_EQ(Version(), Version(0, 0, 0));
}
