#pragma once

#include "Signals/SignalAdapter.h"
#include "Signals/SignalInfo.h"
#include "Signals/Signals.h"
#include "Signals/SignatureTraits.h"
#include "Signals/Slots.h"

#include <boost/signals2/signal.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// Joins a named signal of one component to a named slot of a component (the same or another), and
// cuts such a connection again. A slot text is either a slot name (the signatures must be equal)
// or a slot name followed by an argument list in parentheses, which connects any two connectable
// signatures through an adapter:
//
//   SetRange($2, $1)   the signal's two arguments swapped
//   SetValue(5)        a constant, whatever the signal sends
//   Select('all', $1)  a quoted text and the signal's first argument
//
// $1, $2 and $3 name the signal's arguments and pass only to parameters of exactly their type;
// anything else is a literal of the parameter's type, read once, when connecting.
//
// The connector keeps nothing: connections are recorded in the signal side's Signals, so any
// connector over the same two registries cuts them.
//
// Thread: the message thread; the connections then run on whatever thread emits the signal.
class SignalConnector
{
public:
    SignalConnector(Signals& signals, Slots& slots) : mSignals(signals), mSlots(slots) {}
    virtual ~SignalConnector() = default;

    // True when a new connection was made; otherwise false and one log line (refusals of the
    // registries' lookups may add their own). A registry entry whose value does not hold the type
    // its signature names throws boost::bad_any_cast to the caller.
    bool Connect(const std::string& signalName, const std::string& slotText);
    // True when a recorded connection was found (live or ended) and removed. An adapter text is
    // cut at its first "(": the argument list plays no part.
    bool Disconnect(const std::string& signalName, const std::string& slotText);

    // Calls visitor(std::type_identity<F>{}) with the function type F of a connectable signature and
    // returns its answer; logs "This signal type does not exist" and returns false for the others.
    template <class Visitor>
    static bool CallWithSignature(SignalSignature signature, Visitor&& visitor)
    {
        if (!IsConnectable(signature))
        {
            LogUnknownSignature();
            return false;
        }
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            bool result = false;
            static_cast<void>(
                ((signature == static_cast<SignalSignature>(I)
                      ? (result = visitor(std::type_identity<SignatureFunctionT<static_cast<SignalSignature>(I)>>{}), true)
                      : false) ||
                 ...));
            return result;
        }(std::make_index_sequence<kConnectableSignatureCount>{});
    }

    // The step every connection ends in: connects function to the signal of the entry `signal`
    // and records the connection under (signals, signal name, slots, slot name). False when the
    // entry holds a null signal or the key's connection is still live; boost::bad_any_cast when the
    // entry does not hold a signal of Sig.
    template <class Sig>
    static bool Connect(Signals& signals, Slots& slots, const SignalInfo& signal, const SignalInfo& slot,
                        const std::function<Sig>& function)
    {
        auto* object = boost::any_cast<boost::signals2::signal<Sig>*>(signal.mValue);
        if (object == nullptr)
        {
            LogNullSignal();
            return false;
        }
        auto& handle = signals.mConnections[ConnectionKey{&signals, signal.mName, &slots, slot.mName}];
        if (handle.connected())
        {
            LogConnectionExists(signal.mName);
            return false;
        }
        // GCC reads the signal library's empty group key as uninitialised once inlined (a false
        // positive under the address sanitizer).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
        handle = object->connect(typename boost::signals2::signal<Sig>::slot_type(function));
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
        slots.TrackIncoming(handle);
        return true;
    }

    // Builds the adapter of an argument text for the signal entry (of function type From) and the
    // slot entry (of function type To) and connects it. False, connecting nothing, after one log
    // line: a malformed list, a token count other than the slot's parameter count, a token that
    // does not bind, an empty slot function, a refused connection. A slot entry that does not hold
    // a std::function<To> throws boost::bad_any_cast. Instantiated for the 169 pairs in the adapter
    // builders' table (AdapterBuilders).
    template <class From, class To>
    static bool ConnectWithAdapter(Signals& signals, Slots& slots, const SignalInfo& signal, const SignalInfo& slot,
                                   std::string_view argumentText);

    // Splits an argument text into tokens (views into it, appended to tokens). Only the space is a
    // blank; a token starting with ' or ` runs to the next same quote, both kept. False after one
    // log line naming the fault.
    static bool TokenizeAdapterArgs(std::string_view argumentText, std::vector<std::string_view>& tokens,
                                    std::string_view slotName);

    // The binding of one token to one slot parameter, for a signal of function type From: a
    // reference $1..$3 to a signal argument of exactly the parameter's type (source set to k) or a
    // literal (source 0). False after one log line.
    template <class From>
    static bool ParseIntAdapterArg(std::string_view token, int& literal, std::int32_t& source, std::size_t argNumber,
                                   const SignalInfo& signal, const SignalInfo& slot);
    template <class From>
    static bool ParseFloatAdapterArg(std::string_view token, float& literal, std::int32_t& source,
                                     std::size_t argNumber, const SignalInfo& signal, const SignalInfo& slot);
    template <class From>
    static bool ParseDoubleAdapterArg(std::string_view token, double& literal, std::int32_t& source,
                                      std::size_t argNumber, const SignalInfo& signal, const SignalInfo& slot);
    template <class From>
    static bool ParseStringAdapterArg(std::string_view token, std::string& literal, std::int32_t& source,
                                      std::size_t argNumber, const SignalInfo& signal, const SignalInfo& slot);

    // The adapter messages, in category "description" at level error, composed only when admitted.
    static void LogBadArgumentCount(const SignalInfo& slot, std::size_t expected, std::size_t count);
    static void LogCannotConnectArgument(std::string_view token, const SignalInfo& signal, std::size_t argNumber,
                                         const SignalInfo& slot, std::size_t signalArgCount);
    static void LogArgumentTypeMismatch(std::string_view token, const SignalInfo& signal, std::size_t argNumber,
                                        const SignalInfo& slot);
    static void LogBadArgumentValue(std::string_view token, std::size_t argNumber, const SignalInfo& slot,
                                    std::string_view typeWord, const char* description);
    static void LogUnquotedString(std::string_view token, std::size_t argNumber, const SignalInfo& slot);

private:
    template <class From, class To>
    static bool ParseAdapterArgs(const std::vector<std::string_view>& tokens,
                                 typename SignalAdapter<From, To>::Literals& literals,
                                 typename SignalAdapter<From, To>::Sources& sources, const SignalInfo& signal,
                                 const SignalInfo& slot);
    template <class From, class T>
    static bool ParseAdapterArg(std::string_view token, T& literal, std::int32_t& source, std::size_t argNumber,
                                const SignalInfo& signal, const SignalInfo& slot);

    bool ConnectSameSignature(const std::string& signalName, const std::string& slotName);
    bool ConnectThroughAdapter(const std::string& signalName, const std::string& slotText);

    static void LogUnknownSignature();
    static void LogEmptySlot();
    static void LogNullSignal();
    static void LogConnectionExists(const std::string& signalName);

    Signals& mSignals;
    Slots& mSlots;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
