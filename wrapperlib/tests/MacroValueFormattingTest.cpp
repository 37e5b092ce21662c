/*
 * Checks FormatValueWithPrecision against a table of expected texts and against its length limit.
 */
#include "Macros/ValueFormatting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Norvane::WrapperLib::FormatValueWithPrecision;

namespace {

TEST(MacroValueFormattingTest, DecimalsFollowThePrecisionOrTheMagnitude)
{
    // Precision -1 picks the decimals from the magnitude before rounding, hence 99.99 gives
    // "100.0" but 100 gives "100".
    const struct
    {
        std::int32_t precision;
        float value;
        const char* text;
    } cases[] = {
        {-1, 123.456f, "123"}, {-1, 99.99f, "100.0"},  {-1, 12.345f, "12.3"}, {-1, 2.5f, "2.50"},
        {-1, 0.5f, "0.500"},   {-1, 0.0004f, "0.00"},  {-1, -0.0004f, "0.00"}, {-1, 1.0f, "1.00"},
        {-1, 100.0f, "100"},   {0, 2.5f, "3"},         {0, -2.5f, "-3"},      {2, 0.125f, "0.13"},
        {1, -0.04f, "0.0"},    {3, 1.0f, "1.000"},     {-1, std::numeric_limits<float>::quiet_NaN(), "nan"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatValueWithPrecision(c.precision, c.value), c.text) << c.precision << " " << c.value;
}

TEST(MacroValueFormattingTest, LongTextsAreCut)
{
    // 80 decimals would need 82 characters and are cut to 63; the 39 digits of 3.0e38 fit whole.
    EXPECT_EQ(FormatValueWithPrecision(80, 1.0f).size(), 63u);
    EXPECT_EQ(FormatValueWithPrecision(0, 3.0e38f).size(), 39u);
}

} // namespace
