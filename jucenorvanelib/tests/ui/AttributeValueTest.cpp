#include "DeclarativeUI/AttributeValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

using Norvane::JuceNorvaneLib::DeclarativeUI::AttributeType;
using Norvane::JuceNorvaneLib::DeclarativeUI::AttributeValue;

namespace {

enum class SignedMode : int
{
    A = -3
};
enum class UnsignedMode : unsigned
{
    B = 7
};

// The text of the exception a conversion throws, or "" when it throws none; fails the test when
// the exception is not of the expected class.
template <class Exception>
std::string ConversionErrorOf(const std::function<void()>& convert)
{
    try
    {
        convert();
    }
    catch (const Exception& error)
    {
        return error.what();
    }
    catch (const std::exception& other)
    {
        ADD_FAILURE() << "unexpected exception class: " << other.what();
    }
    return {};
}

TEST(AttributeValueTest, ConstructionPicksTheAlternativeByTheSourceType)
{
    const std::string member = "held";
    EXPECT_EQ(AttributeValue().GetKind(), AttributeValue::Kind::Bool);
    EXPECT_FALSE(static_cast<bool>(AttributeValue()));
    EXPECT_EQ(AttributeValue(std::int16_t{-2}).GetKind(), AttributeValue::Kind::Int64);
    EXPECT_EQ(AttributeValue(SignedMode::A).GetKind(), AttributeValue::Kind::Int64);
    EXPECT_EQ(static_cast<std::int64_t>(AttributeValue(SignedMode::A)), -3);
    EXPECT_EQ(AttributeValue(UnsignedMode::B).GetKind(), AttributeValue::Kind::UInt64);
    EXPECT_EQ(AttributeValue(std::uint8_t{200}).GetKind(), AttributeValue::Kind::UInt64);
    EXPECT_EQ(AttributeValue(1.5f).GetKind(), AttributeValue::Kind::Double);
    EXPECT_EQ(AttributeValue("text").GetKind(), AttributeValue::Kind::String);
    EXPECT_EQ(AttributeValue::Reference(member).GetKind(), AttributeValue::Kind::StringReference);
    EXPECT_EQ(AttributeValue::Reference(member).GetType(), AttributeType::String);
    EXPECT_EQ(AttributeValue(juce::Colour(0x80112233)).GetType(), AttributeType::Colour);

    // A reference reads the member itself, not a copy.
    const AttributeValue reference = AttributeValue::Reference(member);
    EXPECT_EQ(&static_cast<const std::string&>(reference), &member);
}

TEST(AttributeValueTest, ConversionsWithinRange)
{
    EXPECT_EQ(static_cast<int>(AttributeValue(true)), 1);
    EXPECT_EQ(static_cast<double>(AttributeValue(true)), 1.0);
    EXPECT_EQ(static_cast<std::int64_t>(AttributeValue(-9223372036854775808.0)),
              std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(static_cast<std::uint64_t>(AttributeValue(-0.0)), 0u);
    EXPECT_EQ(static_cast<int>(AttributeValue(-2.9)), -2);
    EXPECT_EQ(static_cast<float>(AttributeValue(3.4028234663852886e38)), std::numeric_limits<float>::max());
    EXPECT_EQ(static_cast<unsigned>(AttributeValue(std::uint64_t{4294967295u})), 4294967295u);
    EXPECT_FALSE(static_cast<bool>(AttributeValue(std::nan(""))));
    EXPECT_TRUE(static_cast<bool>(AttributeValue(-0.5)));
    EXPECT_EQ(static_cast<juce::Colour>(AttributeValue(juce::Colour(0x80112233))).getARGB(), 0x80112233u);
    EXPECT_EQ(static_cast<std::string_view>(AttributeValue("abc")), "abc");
}

struct ErrorCase
{
    const char* what;
    AttributeValue value;
    std::function<void(const AttributeValue&)> convert;
    bool outOfRange;
    const char* message;
};

TEST(AttributeValueTest, RefusedConversionsThrowTheirExactTexts)
{
    const auto toInt = [](const AttributeValue& v) { (void)static_cast<int>(v); };
    const auto toInt64 = [](const AttributeValue& v) { (void)static_cast<std::int64_t>(v); };
    const auto toUInt64 = [](const AttributeValue& v) { (void)static_cast<std::uint64_t>(v); };
    const auto toUnsigned = [](const AttributeValue& v) { (void)static_cast<unsigned>(v); };
    const auto toFloat = [](const AttributeValue& v) { (void)static_cast<float>(v); };
    const auto toDouble = [](const AttributeValue& v) { (void)static_cast<double>(v); };
    const auto toBool = [](const AttributeValue& v) { (void)static_cast<bool>(v); };
    const auto toString = [](const AttributeValue& v) { (void)static_cast<const std::string&>(v); };
    const auto toView = [](const AttributeValue& v) { (void)static_cast<std::string_view>(v); };
    const auto toColour = [](const AttributeValue& v) { (void)static_cast<juce::Colour>(v); };
    const double nan = std::nan("");
    const std::string member = "12";

    const ErrorCase cases[] = {
        {"2^31 into an int", std::int64_t{2147483648}, toInt, true,
         "Attribute value '2147483648' doesn't fit in an int."},
        {"-2^31-1 into an int", std::int64_t{-2147483649}, toInt, true,
         "Attribute value '-2147483649' doesn't fit in an int."},
        {"1e39 into a float", 1e39, toFloat, true,
         "Attribute value '999999999999999939709166371603178586112.000000' doesn't fit in a float."},
        {"NaN into a float", nan, toFloat, true, "Attribute value 'nan' doesn't fit in a float."},
        {"NaN into an int", nan, toInt, true, "Attribute value 'nan' doesn't fit in an int64."},
        {"NaN into an unsigned", nan, toUnsigned, true, "Attribute value 'nan' doesn't fit in an uint64."},
        {"inf into a float", std::numeric_limits<double>::infinity(), toFloat, true,
         "Attribute value 'inf' doesn't fit in a float."},
        {"2^63 into an int64", 9223372036854775808.0, toInt64, true,
         "Attribute value '9223372036854775808.000000' doesn't fit in an int64."},
        {"2^64 into an uint64", 18446744073709551616.0, toUInt64, true,
         "Attribute value '18446744073709551616.000000' doesn't fit in an uint64."},
        {"2^64-1 into an int64", std::uint64_t{18446744073709551615u}, toInt64, true,
         "Attribute value '18446744073709551615' doesn't fit in an int64."},
        {"-1 into an unsigned", -1, toUnsigned, true, "Attribute value '-1' doesn't fit in an uint64."},
        {"2^32 into an unsigned", std::uint64_t{4294967296u}, toUnsigned, true,
         "Attribute value '4294967296' doesn't fit in an unsigned."},
        {"text into an int", "abc", toInt, false,
         "std::string attribute 'abc' can't implicitly convert to int. Use ToInt()"},
        {"text reference into an int", AttributeValue::Reference(member), toInt, false,
         "std::string attribute '12' can't implicitly convert to int. Use ToInt()"},
        {"text into an unsigned", "abc", toUnsigned, false,
         "std::string attribute 'abc' can't implicitly convert to unsigned. Use ToUnsigned()"},
        {"text into a float", "abc", toFloat, false,
         "std::string attribute 'abc' can't implicitly convert to double. Use ToDouble()"},
        {"text into a bool", "abc", toBool, false, "std::string attribute 'abc' can't convert to bool."},
        {"text into a colour", "red", toColour, false,
         "std::string attribute 'red' can't implicitly convert to Colour. Use ToColour()"},
        {"colour into a bool", juce::Colour(0x80FF0000), toBool, false,
         "Colour attribute '80FF0000' can't convert to bool"},
        {"colour into an unsigned", juce::Colour(0xFF00FF00), toUnsigned, false,
         "Colour attribute 'FF00FF00' can't convert to int"},
        {"colour into a double", juce::Colour(0xFF00FF00), toDouble, false,
         "Colour attribute 'FF00FF00' can't convert to double"},
        {"colour into a string", juce::Colour(0x0000000A), toString, false,
         "Colour attribute '0000000A' can't implicitly convert to string. Use ToString()."},
        {"double into a string", 1.5, toView, false,
         "Number attribute '1.500000' can't implicitly convert to string. Use ToString()."},
        {"bool into a string", true, toString, false,
         "Number attribute '1' can't implicitly convert to string. Use ToString()."},
        {"int into a colour", -7, toColour, false, "Number attribute '-7' can't convert to juce::Colour."},
    };
    for (const ErrorCase& c : cases)
    {
        const auto run = [&] { c.convert(c.value); };
        const std::string text = c.outOfRange ? ConversionErrorOf<std::out_of_range>(run) : ConversionErrorOf<std::invalid_argument>(run);
        EXPECT_EQ(text, c.message) << c.what;
    }
}

TEST(AttributeValueTest, EqualityComparesKindFirst)
{
    const std::string member = "same";
    EXPECT_EQ(AttributeValue("same"), AttributeValue::Reference(member));
    EXPECT_FALSE(AttributeValue("1") == AttributeValue(1));
    EXPECT_FALSE(AttributeValue(1) == AttributeValue(1u));
    EXPECT_FALSE(AttributeValue(1) == AttributeValue(1.0));
    EXPECT_FALSE(AttributeValue(true) == AttributeValue(1));
    EXPECT_EQ(AttributeValue(std::nan("")), AttributeValue(42.0));
    EXPECT_FALSE(AttributeValue(0.5) == AttributeValue(0.25));
    EXPECT_FALSE(AttributeValue("ab") == AttributeValue("abc"));
    EXPECT_FALSE(AttributeValue(juce::Colour(0xFF000000)) == AttributeValue(juce::Colour(0xFE000000)));
}

} // namespace
