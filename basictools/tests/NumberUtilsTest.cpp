/*
 * Checks small helpers for byte sizes, random hex text, hex decoding and thread names, mostly at
 * the edges of their input.
 */
#include "stlutils/NumberUtils.h"
#include "stlutils/ThreadName.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <regex>
#include <set>
#include <thread>

using namespace stlutils;

TEST(NumberUtilsTest, FormatByteSize)
{
    // Sizes are cut, not rounded: 1536 bytes are 1.5 kB and print as "1 kB", and UINT64_MAX, just
    // below 16 EB, prints as "15 EB".
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0 B"},           {1023, "1023 B"},         {1024, "1 kB"},           {1536, "1 kB"},
        {(1u << 20) - 1, "1023 kB"}, {1u << 20, "1 MB"}, {std::uint64_t{5} << 40, "5 TB"}, {std::uint64_t{1} << 60, "1 EB"},
        {UINT64_MAX, "15 EB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(FormatByteSize(bytes), text) << bytes;
}

TEST(NumberUtilsTest, RandomHexKeepsPatternAndDiffers)
{
    const std::regex identifier("[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}");
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i)
    {
        const std::string id = ReplacePercentWithRandomHex("%%%%-%%%%-%%%%-%%%%");
        EXPECT_TRUE(std::regex_match(id, identifier)) << id;
        seen.insert(id);
    }
    // Sixteen random hex digits allow 2^64 values, so a repeat among 50 would not be plain chance.
    EXPECT_EQ(seen.size(), 50u);
    EXPECT_EQ(ReplacePercentWithRandomHex("no digits"), "no digits");
}

TEST(NumberUtilsTest, HexToBytes)
{
    EXPECT_EQ(HexToBytes("0aFF"), std::string("\x0a\xff", 2));
    // An odd number of digits gives an empty result, the same as empty input.
    EXPECT_EQ(HexToBytes("abc"), "");
    EXPECT_EQ(HexToBytes(""), "");
    // A pair that is not hex becomes a zero byte instead of an error. The explicit length keeps
    // that leading zero in the expected string.
    EXPECT_EQ(HexToBytes("zz41"), std::string("\0A", 2));
}

TEST(NumberUtilsTest, ThreadNameIsCutToFifteenBytesOnCharacterBoundary)
{
    auto nameAfter = [](std::string name) {
        std::string result;
        // A short-lived thread takes the name, so the test runner's own thread keeps its name. The
        // join makes result ready to read.
        std::thread([&] {
            SetCurrentThreadName(name);
            char buffer[64] = {};
            pthread_getname_np(pthread_self(), buffer, sizeof buffer);
            result = buffer;
        }).join();
        return result;
    };
    EXPECT_EQ(nameAfter("PluginGC"), "PluginGC");
    EXPECT_EQ(nameAfter("AsyncPresetLoader"), "AsyncPresetLoad");
    EXPECT_EQ(nameAfter("123456789012345"), "123456789012345");
    // "é" takes two bytes; the fifteenth byte would split it.
    EXPECT_EQ(nameAfter("abcdefghijklmn\xc3\xa9z"), "abcdefghijklmn");
}
