/*
 * Runs a table of byte sequences through EncodeBase64 and back through DecodeBase64, then feeds
 * DecodeBase64 malformed text and checks both its false result and the bytes it leaves in the
 * output vector.
 */
#include "stlutils/Base64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using stlutils::DecodeBase64;
using stlutils::EncodeBase64;

TEST(Base64, RoundTripsAndRefusesWhatIsNotBase64)
{
    const struct
    {
        Bytes bytes;
        const char* text;
    } pairs[] = {
        {{}, ""},
        {{'f'}, "Zg=="},
        {{'f', 'o'}, "Zm8="},
        {{'f', 'o', 'o'}, "Zm9v"},
        {{'f', 'o', 'o', 'b', 'a', 'r'}, "Zm9vYmFy"},
        {{0xFB, 0xFF, 0x00}, "+/8A"},
    };
    for (const auto& [bytes, text] : pairs)
    {
        EXPECT_EQ(EncodeBase64(bytes), text);
        // Starts non-empty, so a decoder that appended to its output, or left it alone for empty
        // text, would fail the comparison.
        Bytes decoded{42};
        EXPECT_TRUE(DecodeBase64(text, decoded)) << text;
        EXPECT_EQ(decoded, bytes) << text;
    }
    const struct
    {
        const char* text;
        // Bytes of the complete groups before the fault: Zm9v gives foo, and the group that fails
        // adds nothing.
        Bytes kept;
    } faults[] = {
        {"Zm9vYg", {'f', 'o', 'o'}},      // cut group
        {"Zm9v=mFy", {'f', 'o', 'o'}},    // padding first
        {"Zm9vY===", {'f', 'o', 'o'}},    // padding second
        {"Zm9vYm=y", {'f', 'o', 'o'}},    // data after padding
        {"Zm9v Zm9v", {'f', 'o', 'o'}},   // blank
        {"Zm9-", {}},                      // other alphabet
    };
    for (const auto& [text, kept] : faults)
    {
        Bytes decoded;
        EXPECT_FALSE(DecodeBase64(text, decoded)) << text;
        EXPECT_EQ(decoded, kept) << text;
    }
}

} // namespace
