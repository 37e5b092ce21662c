#pragma once

#include "Signals/SignalSignature.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// The function type of each connectable signature, and back: the compile-time side of
// SignalSignature that the registries, the connector and the adapters share.
template <SignalSignature S>
struct SignatureFunction;

template <> struct SignatureFunction<e_void_void> { using Type = void(); };
template <> struct SignatureFunction<e_void_int> { using Type = void(int); };
template <> struct SignatureFunction<e_void_int_int> { using Type = void(int, int); };
template <> struct SignatureFunction<e_void_int_int_int> { using Type = void(int, int, int); };
template <> struct SignatureFunction<e_void_int_float> { using Type = void(int, float); };
template <> struct SignatureFunction<e_void_string> { using Type = void(const std::string&); };
template <> struct SignatureFunction<e_void_string_string>
{
    using Type = void(const std::string&, const std::string&);
};
template <> struct SignatureFunction<e_void_string_int> { using Type = void(const std::string&, int); };
template <> struct SignatureFunction<e_void_string_int_int> { using Type = void(const std::string&, int, int); };
template <> struct SignatureFunction<e_void_double> { using Type = void(double); };
template <> struct SignatureFunction<e_void_double_double> { using Type = void(double, double); };
template <> struct SignatureFunction<e_void_double_int> { using Type = void(double, int); };
template <> struct SignatureFunction<e_void_string_double> { using Type = void(const std::string&, double); };

template <SignalSignature S>
using SignatureFunctionT = typename SignatureFunction<S>::Type;

// Argument count and plain argument types of a signature's function type.
template <class F>
struct SignatureTraits;

template <class... Args>
struct SignatureTraits<void(Args...)>
{
    static constexpr std::size_t kArgCount = sizeof...(Args);
    template <std::size_t I>
    using Arg = std::remove_cvref_t<std::tuple_element_t<I, std::tuple<Args...>>>;
    // Whether argument I (counted from 0) is exactly of type T; false beyond the last argument.
    template <class T>
    static constexpr bool ArgIs(std::size_t index)
    {
        constexpr bool kSame[] = {std::is_same_v<T, std::remove_cvref_t<Args>>..., false};
        return index < kArgCount && kSame[index];
    }
};

// The signature value of a connectable function type.
template <class F>
inline constexpr SignalSignature SignatureOf = []<std::size_t... I>(std::index_sequence<I...>) {
    SignalSignature found = e_void_bytes;
    constexpr auto kAt = [](std::size_t index) { return static_cast<SignalSignature>(index); };
    static_cast<void>(((std::is_same_v<F, SignatureFunctionT<kAt(I)>> ? (found = kAt(I), true) : false) || ...));
    return found;
}(std::make_index_sequence<kConnectableSignatureCount>{});

// The word that messages use for an argument type.
template <class T>
constexpr std::string_view ArgumentTypeWord()
{
    if constexpr (std::is_same_v<T, int>)
        return "int";
    else if constexpr (std::is_same_v<T, float>)
        return "float";
    else if constexpr (std::is_same_v<T, double>)
        return "double";
    else
        return "string";
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
