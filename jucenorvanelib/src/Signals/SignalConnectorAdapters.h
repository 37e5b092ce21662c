/*
 * Turns the argument list of a slot text into a callable with the signal's own parameters and
 * connects it. The text is split into tokens, each token is bound to the slot parameter at the
 * same position, and the results are packed into an adapter that goes through the common connect
 * step. A binding leaves either a source k, meaning signal argument k, or source 0 together with a
 * converted literal. The first failed step ends the build, so a bad list never reaches the signal.
 */
#pragma once

// The adapter builders' definitions: included where the builders are instantiated (the table of
// AdapterBuilders), so that the 169 pairs are compiled once.

#include "Signals/SignalAdapter.h"
#include "Signals/SignalConnector.h"

#include <boost/any.hpp>

#include <stdexcept>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

template <class From, class To>
bool SignalConnector::ConnectWithAdapter(Signals& signals, Slots& slots, const SignalInfo& signal,
                                         const SignalInfo& slot, std::string_view argumentText)
{
    using Adapter = SignalAdapter<From, To>;
    // The tokens are views into argumentText, which must stay alive until the bindings are parsed;
    // literals are copied out of it.
    std::vector<std::string_view> tokens;
    if (!TokenizeAdapterArgs(argumentText, tokens, slot.mName))
        return false;
    // A value cast: a slot entry of another type than its signature throws to the caller.
    auto slotFunction = boost::any_cast<std::function<To>>(slot.mValue);
    // An empty slot function could never be called: refused as a connection of equal signatures
    // refuses it, rather than connected to throw at every emission.
    if (!slotFunction)
    {
        LogEmptySlot();
        return false;
    }
    // Both are indexed by slot parameter and start zeroed. For a signal of (int, int), the list
    // $2, $1 gives sources {2, 1} and leaves the literals at 0; the single token 5 gives source 0
    // and literal 5.
    typename Adapter::Literals literals{};
    typename Adapter::Sources sources{};
    if (!ParseAdapterArgs<From, To>(tokens, literals, sources, signal, slot))
        return false;
    // The slot function and the literals are moved from here on, so neither may be used below. The
    // adapter owns what it needs and does not refer back to the tokens.
    const std::function<From> adapter = Adapter(std::move(slotFunction), std::move(literals), sources);
    // The record's key holds the slot name without its arguments: while SetValue(5) is connected
    // to a signal, SetValue(6) on the same signal is refused.
    return Connect<From>(signals, slots, signal, slot, adapter);
}

template <class From, class To>
bool SignalConnector::ParseAdapterArgs(const std::vector<std::string_view>& tokens,
                                       typename SignalAdapter<From, To>::Literals& literals,
                                       typename SignalAdapter<From, To>::Sources& sources, const SignalInfo& signal,
                                       const SignalInfo& slot)
{
    constexpr std::size_t kParamCount = SignatureTraits<To>::kArgCount;
    // This test must come before the expansion below, which indexes tokens without a bounds check.
    if (tokens.size() != kParamCount)
    {
        LogBadArgumentCount(slot, kParamCount, tokens.size());
        return false;
    }
    // The first token that does not bind ends the build: && stops there.
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        // The literal's type selects the parser, and I + 1 makes the argument number in messages
        // count from one. For a slot without parameters the fold is empty and yields true.
        return (ParseAdapterArg<From>(tokens[I], std::get<I>(literals), sources[I], I + 1, signal, slot) && ...);
    }(std::make_index_sequence<kParamCount>{});
}

template <class From, class T>
bool SignalConnector::ParseAdapterArg(std::string_view token, T& literal, std::int32_t& source, std::size_t argNumber,
                                      const SignalInfo& signal, const SignalInfo& slot)
{
    // Each parser takes a reference to its own literal type, so the choice must be made at compile
    // time. The last branch serves std::string; an unrelated type would not compile there.
    if constexpr (std::is_same_v<T, int>)
        return ParseIntAdapterArg<From>(token, literal, source, argNumber, signal, slot);
    else if constexpr (std::is_same_v<T, float>)
        return ParseFloatAdapterArg<From>(token, literal, source, argNumber, signal, slot);
    else if constexpr (std::is_same_v<T, double>)
        return ParseDoubleAdapterArg<From>(token, literal, source, argNumber, signal, slot);
    else
        return ParseStringAdapterArg<From>(token, literal, source, argNumber, signal, slot);
}

namespace AdapterBinding {

// Three outcomes are needed because a refused reference must not be tried again as a literal.
enum class Reference
{
    None,     // the token is a literal
    Bound,    // the source is set
    Refused,  // logged
};

// The reference test shared by the four bindings: exactly "$1", "$2" or "$3".
template <class From, class T>
Reference BindReference(std::string_view token, std::int32_t& source, std::size_t argNumber,
                        const SignalInfo& signal, const SignalInfo& slot)
{
    source = 0;
    // Other texts such as $0, $4 or $12 count as literals, and the literal parsers then refuse
    // them as no number or as unquoted text.
    if (token.size() != 2 || token[0] != '$' || token[1] < '1' || token[1] > '3')
        return Reference::None;
    const auto k = static_cast<std::size_t>(token[1] - '0');
    constexpr std::size_t kSignalArgCount = SignatureTraits<From>::kArgCount;
    // Checked before the type, so that k - 1 is a valid argument index below. A signal without
    // arguments refuses every reference here.
    if (k > kSignalArgCount)
    {
        SignalConnector::LogCannotConnectArgument(token, signal, argNumber, slot, kSignalArgCount);
        return Reference::Refused;
    }
    // No conversion is made between number types: $1 of an int signal does not bind to a double
    // parameter.
    if (!SignatureTraits<From>::template ArgIs<T>(k - 1))
    {
        SignalConnector::LogArgumentTypeMismatch(token, signal, argNumber, slot);
        return Reference::Refused;
    }
    source = static_cast<std::int32_t>(k);
    return Reference::Bound;
}

// A number literal through the standard conversions: leading white space, sign, the longest number;
// the rest of the token is ignored. No number, or one out of the type's range, is a logic error.
template <class T, class Convert>
bool BindNumber(std::string_view token, T& literal, std::size_t argNumber, const SignalInfo& slot, Convert convert)
{
    // The conversions throw std::invalid_argument or std::out_of_range, both logic errors; literal
    // then keeps its old value. As an int, 12abc reads as 12 and 3.7 as 3, while abc is refused.
    try
    {
        literal = convert(std::string(token));
        return true;
    }
    catch (const std::logic_error& e)
    {
        SignalConnector::LogBadArgumentValue(token, argNumber, slot, ArgumentTypeWord<T>(), e.what());
        return false;
    }
}

} // namespace AdapterBinding

template <class From>
bool SignalConnector::ParseIntAdapterArg(std::string_view token, int& literal, std::int32_t& source,
                                         std::size_t argNumber, const SignalInfo& signal, const SignalInfo& slot)
{
    using namespace AdapterBinding;
    if (const auto reference = BindReference<From, int>(token, source, argNumber, signal, slot);
        reference != Reference::None)
        return reference == Reference::Bound;
    // Base 10 is fixed, so 0x10 reads as 0 and stops at the x.
    return BindNumber(token, literal, argNumber, slot,
                      [](const std::string& text) { return std::stoi(text, nullptr, 10); });
}

template <class From>
bool SignalConnector::ParseFloatAdapterArg(std::string_view token, float& literal, std::int32_t& source,
                                           std::size_t argNumber, const SignalInfo& signal, const SignalInfo& slot)
{
    using namespace AdapterBinding;
    if (const auto reference = BindReference<From, float>(token, source, argNumber, signal, slot);
        reference != Reference::None)
        return reference == Reference::Bound;
    // The range is that of float: 1e50 is refused here but accepted for a double parameter.
    return BindNumber(token, literal, argNumber, slot, [](const std::string& text) { return std::stof(text); });
}

template <class From>
bool SignalConnector::ParseDoubleAdapterArg(std::string_view token, double& literal, std::int32_t& source,
                                            std::size_t argNumber, const SignalInfo& signal, const SignalInfo& slot)
{
    using namespace AdapterBinding;
    if (const auto reference = BindReference<From, double>(token, source, argNumber, signal, slot);
        reference != Reference::None)
        return reference == Reference::Bound;
    return BindNumber(token, literal, argNumber, slot, [](const std::string& text) { return std::stod(text); });
}

template <class From>
bool SignalConnector::ParseStringAdapterArg(std::string_view token, std::string& literal, std::int32_t& source,
                                            std::size_t argNumber, const SignalInfo& signal, const SignalInfo& slot)
{
    using namespace AdapterBinding;
    // A quoted '$1' starts with the quote, so it is not a reference and stays the text $1.
    if (const auto reference = BindReference<From, std::string>(token, source, argNumber, signal, slot);
        reference != Reference::None)
        return reference == Reference::Bound;
    // The length test keeps a lone quote from serving as both ends, which would also make size() -
    // 2 wrap around below. Two adjacent quotes give an empty text.
    const bool quoted =
        token.size() >= 2 && (token.front() == '\'' || token.front() == '`') && token.back() == token.front();
    if (!quoted)
    {
        LogUnquotedString(token, argNumber, slot);
        return false;
    }
    literal.assign(token.substr(1, token.size() - 2));
    return true;
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
