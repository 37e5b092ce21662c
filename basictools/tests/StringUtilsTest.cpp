/*
 * Checks the text helpers of stlutils: replacing, splitting, trimming, UTF-8 repair and cutting,
 * natural ordering, value substitution and number recognition. Most tests need no set-up and
 * compare small literal inputs with their results. The ordering gets the most attention, because
 * sorting with a comparison that contradicts itself is undefined behaviour. The one test that
 * looks at logged lines uses a fixture that records them.
 */
#include "CLog.h"
#include "stlutils/StringUtils.h"

#include "LogTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace stlutils;

namespace {

// Switches the "common" category on and records its lines.
class CommonLogTest : public ::testing::Test
{
protected:
    bool Logged(const std::string& text) const
    {
        return std::any_of(mRecorder.lines.begin(), mRecorder.lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    }

    TestSupport::StreamCapture mSink{std::cout};
    // Declared before mLogging, which holds its address, so that the recorder is still there when
    // the logging is undone.
    TestSupport::LogRecorder mRecorder;
    TestSupport::ScopedLogging mLogging{{{"common", CLog::Debug}}, &mRecorder};
};

using Tokens = std::vector<std::string>;

// Every split case runs through both SplitString and SplitStringView, which have to give the same
// tokens. The views point into the caller's text and are compared before this returns. Failures
// are reported with EXPECT, as ASSERT cannot be used in a function that returns a value.
Tokens Split(std::string_view text, std::string_view delimiters, bool whole, std::size_t max = kNoTokenLimit)
{
    Tokens tokens;
    SplitString(text, tokens, delimiters, whole, max);
    std::vector<std::string_view> views;
    SplitStringView(text, views, delimiters, whole, max);
    EXPECT_EQ(Tokens(views.begin(), views.end()), tokens) << "views differ for " << text;
    return tokens;
}

} // namespace

TEST(StringUtilsTest, ReplaceAllNeverRescansInsertedText)
{
    std::string text = "aaa";
    // Each "a" is replaced once, giving six. If inserted text were searched again, every
    // replacement would bring new matches and the loop would not end.
    EXPECT_TRUE(ReplaceAll(text, "a", "aa"));
    EXPECT_EQ(text, "aaaaaa");

    text = "abc";
    EXPECT_FALSE(ReplaceAll(text, "x", "y"));
    EXPECT_EQ(text, "abc");
    EXPECT_FALSE(ReplaceAll(text, "", "y"));
    EXPECT_EQ(text, "abc");

    bool replaced = true;
    EXPECT_EQ(ReplaceAllCopy("/a/./b/./c", "/./", "/", replaced), "/a/b/c");
    EXPECT_TRUE(replaced);
    EXPECT_EQ(ReplaceAllCopy("abc", "x", "y", replaced), "abc");
    EXPECT_FALSE(replaced);
    EXPECT_EQ(ReplaceAllCopy("say \"hi\"", "\"", "\"\"", replaced), "say \"\"hi\"\"");
}

TEST(StringUtilsTest, SplitCharacterSetMode)
{
    EXPECT_EQ(Split("a,,b,", ",", false), (Tokens{"a", "b"}));
    EXPECT_EQ(Split("\tkey  value ", "\t ", false), (Tokens{"key", "value"}));
    EXPECT_EQ(Split("", ",", false), Tokens{});
    EXPECT_EQ(Split(",,,", ",", false), Tokens{});
    EXPECT_EQ(Split("a b", "", false), Tokens{"a b"});
    // The limit drops the rest of the text: "c_d" is neither added to the last token nor reported.
    EXPECT_EQ(Split("a_b_c_d", "_", false, 2), (Tokens{"a", "b"}));

    // The token list is appended to, not cleared.
    Tokens tokens{"old"};
    SplitString("x|y", tokens, "|");
    EXPECT_EQ(tokens, (Tokens{"old", "x", "y"}));
}

TEST(StringUtilsTest, SplitWholeDelimiterModeKeepsEmptyTokens)
{
    EXPECT_EQ(Split("a\n\nb\n", "\n", true), (Tokens{"a", "", "b", ""}));
    // One delimiter at the very start is skipped, while a second one gives an empty token, as the
    // next line shows. A delimiter at the end does give an empty token, and an empty text gives
    // one empty token where the character set mode gives none.
    EXPECT_EQ(Split("\nx", "\n", true), Tokens{"x"});
    EXPECT_EQ(Split("\n\nx", "\n", true), (Tokens{"", "x"}));
    EXPECT_EQ(Split("", "\n", true), Tokens{""});
    EXPECT_EQ(Split("a--b-c", "--", true), (Tokens{"a", "b-c"}));
    EXPECT_EQ(Split("a\nb\nc", "\n", true, 2), (Tokens{"a", "b"}));
    EXPECT_EQ(Split("a\nb", "", true), Tokens{"a\nb"});
}

TEST(StringUtilsTest, TrimChars)
{
    EXPECT_EQ(TrimChars("  x y  ", " "), "x y");
    EXPECT_EQ(TrimChars("   ", " "), "");
    EXPECT_EQ(TrimChars("", " "), "");
    EXPECT_EQ(TrimChars(" x ", ""), " x ");
    EXPECT_EQ(TrimChars("\t\"v\" \t", "\t \""), "v");
}

// Each malformed byte becomes one U+FFFD and well-formed text passes unchanged, so that a parser
// stepping over a lead byte's length never swallows the ASCII markup after it.
TEST(StringUtilsTest, WithValidUtf8ReplacesEachMalformedByteAndKeepsTheRest)
{
    const std::string replacement = "\xEF\xBF\xBD";
    // A hex escape in a literal runs on for as long as hex digits follow. A new case with a digit
    // or a letter from a to f straight after such a byte has to split the literal there.
    const struct
    {
        std::string text;
        std::string expected;
    } cases[] = {
        {"plain <a/>", "plain <a/>"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB9", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB9"},
        {"\xCE<?p?>", replacement + "<?p?>"},           // a lead byte that would swallow the '<'
        {"\xF5\":t", replacement + "\":t"},               // no such lead byte
        {"\x80x", replacement + "x"},                    // a stray continuation byte
        {"\xC0\xBC", replacement + replacement},        // an overlong '<'
        {"\xED\xA0\x80", replacement + replacement + replacement}, // a surrogate
        {"\xF4\x90\x80\x80", replacement + replacement + replacement + replacement}, // above U+10FFFF
        {"end\xE2\x82", "end" + replacement + replacement}, // cut short at the end
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(stlutils::WithValidUtf8(c.text), c.expected) << c.text;
        // Valid exactly where nothing is replaced.
        EXPECT_EQ(stlutils::IsValidUtf8(c.text), c.text == c.expected) << c.text;
    }
}

TEST(StringUtilsTest, Utf8PrefixNeverEndsInsideACharacter)
{
    const std::string euro = "\xe2\x82\xac";
    struct Case
    {
        std::string text;
        std::size_t maxBytes;
        std::string expected;
    };
    // "a", the euro sign and "b" take 1 + 3 + 1 = 5 bytes. A limit of 4 ends after the euro sign,
    // while 3 would cut its last byte, so the whole character is dropped and "a" remains.
    const std::vector<Case> cases = {
        {"abc", 5, "abc"},
        {"abc", 3, "abc"},
        {"abc", 2, "ab"},
        {"a" + euro + "b", 4, "a" + euro},
        {"a" + euro + "b", 3, "a"},
        {"a" + euro + "b", 2, "a"},
        {euro, 2, ""},
        {"ab", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stlutils::Utf8Prefix(c.text, c.maxBytes), c.expected) << c.text << " at " << c.maxBytes;
}

TEST(StringUtilsTest, NaturalOrderOfOrdinaryNames)
{
    EXPECT_TRUE(NaturalLessNoCase("Item9", "item10"));
    EXPECT_FALSE(NaturalLessNoCase("item10", "Item9"));
    EXPECT_FALSE(NaturalLessNoCase("b", "A"));
    EXPECT_TRUE(NaturalLessNoCase("abc", "ABCD"));
    EXPECT_TRUE(NaturalLessNoCase("", "a"));
    EXPECT_FALSE(NaturalLessNoCase("a", ""));
    // Both numbers have the value 1, and the one with the leading zero goes first. Without this
    // rule the two names would be equivalent.
    EXPECT_TRUE(NaturalLessNoCase("a01", "a1"));
    EXPECT_FALSE(NaturalLessNoCase("a1", "a01"));
    for (const char* same : {"", "abc", "x10y"})
        EXPECT_FALSE(NaturalLessNoCase(same, same)) << same;
    EXPECT_FALSE(NaturalLessNoCase("ABC", "abc"));
    EXPECT_FALSE(NaturalLessNoCase("abc", "ABC"));
    // Whole numbers are compared, even when they share leading digits.
    EXPECT_TRUE(NaturalLessNoCase("a19", "a100"));
    EXPECT_TRUE(NaturalLessNoCase("file1b", "file10"));

    // No two of these names are equivalent, so the result is fixed even though std::sort does not
    // keep the order of equals.
    std::vector<std::string> names = {"Pad 10", "pad 2", "Bass", "bass 1", "Pad 1", "Lead 03", "lead 3", "Zeta", "pad 2b"};
    std::sort(names.begin(), names.end(), NaturalLessNoCase);
    EXPECT_EQ(names, (std::vector<std::string>{"Bass", "bass 1", "Lead 03", "lead 3", "Pad 1", "pad 2", "pad 2b",
                                               "Pad 10", "Zeta"}));
}

TEST(StringUtilsTest, NaturalOrderIsStrictWeakOrdering)
{
    // Names that broke the ordering when only the digits after a shared prefix were compared,
    // mixed with case, leading zeros, digits beside letters and bytes around '0'..'9'.
    const std::vector<std::string> names = {
        "",    "1",    "01",   "001", "10",   "11",   "90",   "100",  "a",   "A",    "a0",  "a00", "a1",
        "a01", "a1b",  "a10",  "a2",  "a19",  "a100", "0a",   "010",  "x/1", "x:1",  "x 1", "x9",  "X10",
        "ab",  "aB2",  "ab10", "é1",  "e1",   "a-1",  "a~1",  "00",   "0",   "a01b", "a1a", "9",   "b",
    };
    auto less = [](const std::string& x, const std::string& y) { return NaturalLessNoCase(x, y); };
    // Names such as "a" and "A" are neither less nor greater than one another. This relation must
    // be transitive as well, or sorting could separate equals; that is why the loops below go
    // through all triples of names.
    auto equivalent = [&](const std::string& x, const std::string& y) { return !less(x, y) && !less(y, x); };
    for (const auto& x : names)
    {
        EXPECT_FALSE(less(x, x)) << x;
        for (const auto& y : names)
        {
            EXPECT_FALSE(less(x, y) && less(y, x)) << x << " / " << y;
            for (const auto& z : names)
            {
                if (less(x, y) && less(y, z))
                {
                    EXPECT_TRUE(less(x, z)) << x << " < " << y << " < " << z;
                }
                if (equivalent(x, y) && equivalent(y, z))
                {
                    EXPECT_TRUE(equivalent(x, z)) << x << " ~ " << y << " ~ " << z;
                }
            }
        }
    }

    std::vector<std::string> sorted = names;
    // The fixed seed makes the generator give the same numbers in every run, so a failing round
    // can be repeated.
    std::mt19937 shuffler(7);
    for (int round = 0; round < 20; ++round)
    {
        std::shuffle(sorted.begin(), sorted.end(), shuffler);
        std::sort(sorted.begin(), sorted.end(), less);
        // Asks only that no name is less than the one before it, because equivalent names may end
        // up in either order. Writing i + 1 < size() also avoids subtracting from an unsigned
        // size.
        for (std::size_t i = 0; i + 1 < sorted.size(); ++i)
            ASSERT_FALSE(less(sorted[i + 1], sorted[i])) << sorted[i] << " / " << sorted[i + 1];
    }
}

TEST_F(CommonLogTest, NaturalOrderLogsNumbersOutOfRange)
{
    EXPECT_TRUE(NaturalLessNoCase("n5", "n99999999999999999999"));
    EXPECT_TRUE(Logged("Conversion from string to Long Long Int reached out of range."));
    // Both clamp to the largest value, so only the rest of the names decides.
    EXPECT_TRUE(NaturalLessNoCase("n99999999999999999999a", "n88888888888888888888b"));
}

TEST(StringUtilsTest, SubstituteValues)
{
    const std::map<std::string, double> values = {{"W", 100.0}, {"HALF", 0.5}, {"PXE", 3.0}, {"BIG", 1234567.0}};
    // PXE has a value but is also in the third argument, which keeps it as it stands. Numbers are
    // written with six significant digits, so 1234567 becomes 1.23457e+06 and loses precision.
    EXPECT_EQ(SubstituteValues("x=W*HALF+PXE;y=BIG", values, {"PXE"}), "x=100*0.5+PXE;y=1.23457e+06");
    EXPECT_EQ(SubstituteValues("none", values, {}), "none");
}

TEST(StringUtilsTest, IsFloatNumber)
{
    for (const char* yes : {"1.5", "-2e3", "0", ".5", "+7"})
        EXPECT_TRUE(IsFloatNumber(yes)) << yes;
    // The whole text has to be the number: blanks at either end, trailing letters, a lone sign and
    // an empty text are refused.
    for (const char* no : {" 1", "1 ", "1.5x", "", "x", "-"})
        EXPECT_FALSE(IsFloatNumber(no)) << no;
}
