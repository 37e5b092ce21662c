#pragma once

#include "Description/AttributeType.h"

#include <juce_graphics/juce_graphics.h>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// The value of one attribute as it travels between objects, text and slots: a small tagged union
// whose conversions check kind and range. A wrong kind throws std::invalid_argument, a value out of
// the target's range std::out_of_range, each with a fixed text naming the value; nothing is
// silently clamped or reinterpreted.
//
// A string reference (Reference) borrows text held by the object it was read from: consume it
// before that object changes or dies.
class AttributeValue
{
public:
    // The alternatives, in the order their index is stored and dispatched on.
    enum class Kind : std::size_t
    {
        Bool = 0,
        Int64 = 1,
        UInt64 = 2,
        Double = 3,
        String = 4,
        StringReference = 5,
        Colour = 6,
    };

    AttributeValue() noexcept = default;
    AttributeValue(bool value) noexcept : mValue(std::in_place_index<0>, value) {}
    template <class T>
        requires(std::is_integral_v<T> && std::is_signed_v<T> && !std::is_same_v<T, bool>)
    AttributeValue(T value) noexcept : mValue(std::in_place_index<1>, static_cast<std::int64_t>(value))
    {
    }
    template <class T>
        requires(std::is_integral_v<T> && std::is_unsigned_v<T> && !std::is_same_v<T, bool>)
    AttributeValue(T value) noexcept : mValue(std::in_place_index<2>, static_cast<std::uint64_t>(value))
    {
    }
    template <class T>
        requires std::is_enum_v<T>
    AttributeValue(T value) noexcept : AttributeValue(static_cast<std::underlying_type_t<T>>(value))
    {
    }
    AttributeValue(double value) noexcept : mValue(std::in_place_index<3>, value) {}
    AttributeValue(float value) noexcept : mValue(std::in_place_index<3>, static_cast<double>(value)) {}
    AttributeValue(std::string text) noexcept : mValue(std::in_place_index<4>, std::move(text)) {}
    AttributeValue(const char* text) : mValue(std::in_place_index<4>, text) {}
    AttributeValue(std::string_view text) : mValue(std::in_place_index<4>, text) {}
    AttributeValue(juce::Colour colour) noexcept : mValue(std::in_place_index<6>, colour) {}

    // A value that borrows text owned elsewhere (a getter's member), so reading copies nothing.
    static AttributeValue Reference(const std::string& text) noexcept;

    Kind GetKind() const noexcept { return static_cast<Kind>(mValue.index()); }
    // Both string alternatives are String.
    AttributeType GetType() const noexcept;

    operator bool() const;
    operator std::int64_t() const;
    operator std::uint64_t() const;
    operator int() const;
    operator unsigned() const;
    operator double() const;
    operator float() const;
    operator const std::string&() const;
    operator std::string_view() const;
    operator juce::Colour() const;

    // Same kind (the two string alternatives are one kind) and same value; doubles are equal unless
    // one is less than the other, so a NaN equals any double.
    bool operator==(const AttributeValue& other) const;

private:
    using Storage = std::variant<bool, std::int64_t, std::uint64_t, double, std::string,
                                 std::reference_wrapper<const std::string>, juce::Colour>;
    [[noreturn]] void ThrowKindError(int target) const;

    Storage mValue;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
