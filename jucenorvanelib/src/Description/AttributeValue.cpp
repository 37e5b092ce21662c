/*
 * Converts the tagged value to the type a caller asks for, throwing instead of clamping when the
 * kind or range does not fit. Conversions that accept several kinds switch on the stored
 * alternative, while text and colour are fetched directly. A kind that cannot convert ends in one
 * shared thrower that picks its wording from a table by target and source. The narrower int,
 * unsigned and float conversions build on the 64-bit and double ones, so a value passes the wide
 * check first. Equality compares types before values.
 */
#include "Description/AttributeValue.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace {

// The targets of the conversions, for the texts of the kind errors.
enum class Target
{
    // The order matters: each enumerator's value is the row of its target in kKindErrors, so a new
    // target needs its row at the same position.
    Bool,
    Int,
    Unsigned,
    Double,
    String,
    Colour,
};

// Closing part of a kind error message, one per source kind; ThrowKindError puts the source and
// its value in front.
struct KindErrorSuffixes
{
    const char* fromString;
    const char* fromColour;
    const char* fromNumber;
};

// Indexed by Target. A null suffix marks a conversion that cannot fail for that source.
constexpr KindErrorSuffixes kKindErrors[] = {
    {"' can't convert to bool.", "' can't convert to bool", nullptr},
    {"' can't implicitly convert to int. Use ToInt()", "' can't convert to int", nullptr},
    {"' can't implicitly convert to unsigned. Use ToUnsigned()", "' can't convert to int", nullptr},
    {"' can't implicitly convert to double. Use ToDouble()", "' can't convert to double", nullptr},
    {nullptr, "' can't implicitly convert to string. Use ToString().",
     "' can't implicitly convert to string. Use ToString()."},
    {"' can't implicitly convert to Colour. Use ToColour()", nullptr, "' can't convert to juce::Colour."},
};

// Both powers of two are exact as doubles, whereas the largest 64-bit integers are not, so the
// range checks use them as exclusive upper bounds.
constexpr double kTwoPow63 = 9223372036854775808.0;
constexpr double kTwoPow64 = 18446744073709551616.0;
// The largest finite float, written as a double.
constexpr double kFloatMax = 3.4028234663852886e38;

struct NumberText
{
    std::string operator()(bool value) const { return value ? "1" : "0"; }
    std::string operator()(std::int64_t value) const { return std::to_string(value); }
    std::string operator()(std::uint64_t value) const { return std::to_string(value); }
    std::string operator()(double value) const { return std::to_string(value); }
    // std::visit needs an overload for every alternative. Text and colours land here, but
    // ThrowKindError has already thrown for them.
    template <class Other>
    std::string operator()(const Other&) const
    {
        return {};
    }
};

[[noreturn]] void ThrowOutOfRange(const std::string& number, const char* suffix)
{
    throw std::out_of_range("Attribute value '" + number + suffix);
}

} // namespace

AttributeValue AttributeValue::Reference(const std::string& text) noexcept
{
    // Starts as the default bool false; emplace then replaces it with the reference wrapper, so no
    // text is copied.
    AttributeValue value;
    value.mValue.emplace<5>(std::cref(text));
    return value;
}

AttributeType AttributeValue::GetType() const noexcept
{
    // Indexed by the variant's alternative, so it must follow the order of Storage. Owned and
    // borrowed text both give String.
    constexpr AttributeType kTypes[] = {AttributeType::Bool,   AttributeType::Int,    AttributeType::Unsigned,
                                        AttributeType::Double, AttributeType::String, AttributeType::String,
                                        AttributeType::Colour};
    return kTypes[mValue.index()];
}

namespace {

// The text of either string alternative, or null for other kinds. It is a template because Storage
// is private to the class and cannot be named here. The pointer is good only as long as this
// value, or the borrowed string, lives.
template <class Storage>
const std::string* HeldText(const Storage& value)
{
    if (const auto* text = std::get_if<4>(&value))
        return text;
    if (const auto* reference = std::get_if<5>(&value))
        return &reference->get();
    return nullptr;
}

} // namespace

// Sources are tried as text, then colour, then number. Call it only for a pair that cannot
// convert: a null suffix in the table must never reach the concatenation.
void AttributeValue::ThrowKindError(int target) const
{
    const KindErrorSuffixes& suffixes = kKindErrors[target];
    if (const std::string* text = HeldText(mValue))
        throw std::invalid_argument("std::string attribute '" + *text + suffixes.fromString);
    if (const auto* colour = std::get_if<6>(&mValue))
        throw std::invalid_argument("Colour attribute '" + colour->toDisplayString(true).toStdString() +
                                    suffixes.fromColour);
    throw std::invalid_argument("Number attribute '" + std::visit(NumberText{}, mValue) + suffixes.fromNumber);
}

AttributeValue::operator bool() const
{
    switch (GetKind())
    {
    case Kind::Bool: return std::get<0>(mValue);
    case Kind::Int64: return std::get<1>(mValue) != 0;
    case Kind::UInt64: return std::get<2>(mValue) != 0;
    case Kind::Double:
    {
        const double value = std::get<3>(mValue);
        // NaN counts as false, like zero; 0.5 is true.
        return !(value == 0.0 || std::isnan(value));
    }
    default: ThrowKindError(static_cast<int>(Target::Bool));
    }
}

AttributeValue::operator std::int64_t() const
{
    switch (GetKind())
    {
    case Kind::Bool: return std::get<0>(mValue) ? 1 : 0;
    case Kind::Int64: return std::get<1>(mValue);
    case Kind::UInt64:
    {
        const std::uint64_t value = std::get<2>(mValue);
        // Compared as unsigned, before the cast could turn a large value negative.
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            ThrowOutOfRange(std::to_string(value), "' doesn't fit in an int64.");
        return static_cast<std::int64_t>(value);
    }
    case Kind::Double:
    {
        const double value = std::get<3>(mValue);
        // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
        // -2^63 passes and 2^63 does not.
        if (!(value >= -kTwoPow63 && value < kTwoPow63))
            ThrowOutOfRange(std::to_string(value), "' doesn't fit in an int64.");
        // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<std::int64_t>(value);
    }
    default: ThrowKindError(static_cast<int>(Target::Int));
    }
}

AttributeValue::operator std::uint64_t() const
{
    switch (GetKind())
    {
    case Kind::Bool: return std::get<0>(mValue) ? 1 : 0;
    case Kind::Int64:
    {
        const std::int64_t value = std::get<1>(mValue);
        if (value < 0)
            ThrowOutOfRange(std::to_string(value), "' doesn't fit in an uint64.");
        return static_cast<std::uint64_t>(value);
    }
    case Kind::UInt64: return std::get<2>(mValue);
    case Kind::Double:
    {
        const double value = std::get<3>(mValue);
        // Any negative fraction is refused rather than truncated to zero: -0.5 throws, while 0.5
        // gives 0. NaN throws as well.
        if (!(value >= 0.0 && value < kTwoPow64))
            ThrowOutOfRange(std::to_string(value), "' doesn't fit in an uint64.");
        return static_cast<std::uint64_t>(value);
    }
    default: ThrowKindError(static_cast<int>(Target::Unsigned));
    }
}

AttributeValue::operator int() const
{
    // A double of 3e9 passes the int64 step as 3000000000 and fails the int check below; 1e19
    // already fails here, with the int64 text.
    const std::int64_t value = static_cast<std::int64_t>(*this);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        ThrowOutOfRange(std::to_string(value), "' doesn't fit in an int.");
    return static_cast<int>(value);
}

AttributeValue::operator unsigned() const
{
    // A negative number throws inside this conversion, so only the upper bound is left to check.
    const std::uint64_t value = static_cast<std::uint64_t>(*this);
    if (value > std::numeric_limits<unsigned>::max())
        ThrowOutOfRange(std::to_string(value), "' doesn't fit in an unsigned.");
    return static_cast<unsigned>(value);
}

AttributeValue::operator double() const
{
    switch (GetKind())
    {
    case Kind::Bool: return std::get<0>(mValue) ? 1.0 : 0.0;
    // Integers beyond 2^53 may round: 9007199254740993 becomes 9007199254740992.
    case Kind::Int64: return static_cast<double>(std::get<1>(mValue));
    case Kind::UInt64: return static_cast<double>(std::get<2>(mValue));
    case Kind::Double: return std::get<3>(mValue);
    default: ThrowKindError(static_cast<int>(Target::Double));
    }
}

AttributeValue::operator float() const
{
    const double value = static_cast<double>(*this);
    // Infinities and NaN are refused as well. The bound is exact, so 3.4028235e38, slightly above
    // it, throws.
    if (!(value >= -kFloatMax && value <= kFloatMax))
        ThrowOutOfRange(std::to_string(value), "' doesn't fit in a float.");
    return static_cast<float>(value);
}

AttributeValue::operator const std::string&() const
{
    // The result refers to the held or borrowed text itself, so it must not outlive this value or
    // the string's owner.
    if (const std::string* text = HeldText(mValue))
        return *text;
    ThrowKindError(static_cast<int>(Target::String));
}

AttributeValue::operator std::string_view() const
{
    return static_cast<const std::string&>(*this);
}

AttributeValue::operator juce::Colour() const
{
    if (const auto* colour = std::get_if<6>(&mValue))
        return *colour;
    ThrowKindError(static_cast<int>(Target::Colour));
}

bool AttributeValue::operator==(const AttributeValue& other) const
{
    // Different numeric types never compare equal: a signed 5 differs from an unsigned 5. Passing
    // this check also makes the std::get calls on other valid, since both then hold the same
    // alternative, text aside.
    if (GetType() != other.GetType())
        return false;
    switch (GetKind())
    {
    case Kind::Bool: return std::get<0>(mValue) == std::get<0>(other.mValue);
    case Kind::Int64: return std::get<1>(mValue) == std::get<1>(other.mValue);
    case Kind::UInt64: return std::get<2>(mValue) == std::get<2>(other.mValue);
    case Kind::Double:
    {
        const double left = std::get<3>(mValue);
        const double right = std::get<3>(other.mValue);
        return !(left < right) && !(right < left);
    }
    case Kind::Colour: return std::get<6>(mValue) == std::get<6>(other.mValue);
    // Only text gets here, owned or borrowed on either side, so HeldText is not null for either
    // operand.
    default: return *HeldText(mValue) == *HeldText(other.mValue);
    }
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
