#pragma once

#include <cstdint>
#include <string_view>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// The closed list of signatures that named signals and slots may have. The values are stored in
// registry entries and GUI descriptions rely on them: the order is not the order of the argument
// types (the double signatures come after the string ones). Every signature returns nothing;
// "string" is passed as a constant reference to std::string.
enum SignalSignature : std::int32_t
{
    e_void_void = 0,
    e_void_int = 1,
    e_void_int_int = 2,
    e_void_int_int_int = 3,
    e_void_int_float = 4,
    e_void_string = 5,
    e_void_string_string = 6,
    e_void_string_int = 7,
    e_void_string_int_int = 8,
    e_void_double = 9,
    e_void_double_double = 10,
    e_void_double_int = 11,
    e_void_string_double = 12,
    // A block of bytes: it has a value and a text but no function type, so nothing registers or
    // connects it.
    e_void_bytes = 13,
};

// How many signatures can be connected: the values below this one.
inline constexpr std::int32_t kConnectableSignatureCount = 13;

constexpr bool IsConnectable(SignalSignature signature)
{
    return signature >= 0 && signature < kConnectableSignatureCount;
}

// The enumerator's name, as messages print it; "unknown signature" outside the enumeration.
std::string_view SignalSignatureText(SignalSignature signature);

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
