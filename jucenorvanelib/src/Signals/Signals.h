#pragma once

#include "Signals/ConnectionKey.h"
#include "Signals/NameHash.h"
#include "Signals/SignalInfo.h"
#include "Signals/SignatureTraits.h"

#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// The registry of a component's named signals, and the record of the connections made by name from
// them. A component registers its signals eagerly (RegisterSignal) or when a name is first asked
// for (RegisterSignalImpl). The signal objects belong to the component and must live as long as
// this registry; the table holds their addresses only.
//
// Thread: the message thread only (components are built, wired and destroyed there); the signals
// themselves may be emitted from any thread, under their own lock.
class Signals
{
public:
    using ConnectionMap = std::map<ConnectionKey, boost::signals2::connection>;

    Signals() = default;
    // Frees the connection records without disconnecting: the connections end with their signals.
    virtual ~Signals();
    Signals(const Signals&) = delete;
    Signals& operator=(const Signals&) = delete;

    // Adds an entry unless the name is present (then a warning, and the first entry stays). A
    // signature that is not the one F names is refused with an error line: connecting such an
    // entry would fail only later, when a GUI description wires it.
    template <class F>
    void RegisterSignal(std::string_view name, SignalSignature signature, boost::signals2::signal<F>* signal)
    {
        if (!IsConnectable(signature) || signature != SignatureOf<F>)
            return RefuseSignature(name, signature);
        Insert(name, signature, boost::any(signal));
    }

    // Copies the entry of that name into info, asking RegisterSignalImpl to create it on first
    // request; false (and a log line) when nobody can create it.
    bool GetSignal(const std::string& name, SignalInfo& info);
    // The entry's signature; throws CException when GetSignal finds nothing.
    SignalSignature GetSignalSignature(const std::string& name);

    // Asked for a name that has no entry: an override registers exactly that name through
    // RegisterSignal and returns true, or returns false for a name the component does not offer.
    virtual bool RegisterSignalImpl(const std::string& name);

    // Whether the name has an entry, without creating one.
    bool IsSignalRegistered(std::string_view name) const { return Find(name) != nullptr; }

    const ConnectionMap& GetConnections() const { return mConnections; }

private:
    friend class SignalConnector;

    void Insert(std::string_view name, SignalSignature signature, boost::any&& value);
    static void RefuseSignature(std::string_view name, SignalSignature signature);
    const SignalInfo* Find(std::string_view name) const;

    std::unordered_map<std::string, SignalInfo, NameHash, std::equal_to<>> mTable;
    ConnectionMap mConnections;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
