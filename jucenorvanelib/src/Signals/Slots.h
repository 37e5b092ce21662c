#pragma once

#include "Signals/NameHash.h"
#include "Signals/SignalInfo.h"
#include "Signals/SignatureTraits.h"

#include <boost/signals2/connection.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// The registry of a component's named slots: each a std::function of one connectable signature,
// owned by the table. A component registers its slots eagerly (RegisterSlot) or when a name is
// first asked for (RegisterSlotImpl).
//
// A slot's function usually refers to its component, and a connection keeps its own copy of it.
// So that a signal never calls into a component that is gone, the registry remembers every
// connection made into its slots and cuts them when it is destroyed (or earlier, through
// DisconnectIncoming, which a component calls first thing in its destructor when its slots use
// members that die before this base).
//
// Thread: the message thread only.
class Slots
{
public:
    Slots() = default;
    // Cuts the connections into this registry's slots, then frees the table.
    virtual ~Slots();
    Slots(const Slots&) = delete;
    Slots& operator=(const Slots&) = delete;

    // Adds an entry (a copy of the callable) unless the name is present: then a warning, and the
    // first entry stays. A signature that is not the one F names is refused with an error line.
    template <class F>
    void RegisterSlot(std::string_view name, SignalSignature signature, const std::function<F>& slot)
    {
        if (!IsConnectable(signature) || signature != SignatureOf<F>)
            return RefuseSignature(name, signature);
        Insert(name, signature, boost::any(slot));
    }

    // Copies the entry of that name into info, asking RegisterSlotImpl to create it on first
    // request; false (and a log line) when nobody can create it.
    bool GetSlot(const std::string& name, SignalInfo& info);
    // The entry's signature; throws CException when GetSlot finds nothing.
    SignalSignature GetSlotSignature(const std::string& name);

    // True when the name has an entry already (nothing is created on request).
    bool IsSlotRegistered(std::string_view name) const { return Find(name) != nullptr; }

    // Asked for a name that has no entry: an override registers exactly that name through
    // RegisterSlot and returns true, or returns false for a name the component does not offer.
    virtual bool RegisterSlotImpl(const std::string& name);

    // Ends every connection made into these slots; the signals' records of them stay, as ended
    // handles, until they are disconnected or connected again.
    void DisconnectIncoming() noexcept;

private:
    friend class SignalConnector;

    void Insert(std::string_view name, SignalSignature signature, boost::any&& value);
    static void RefuseSignature(std::string_view name, SignalSignature signature);
    const SignalInfo* Find(std::string_view name) const;
    void TrackIncoming(const boost::signals2::connection& connection);

    std::unordered_map<std::string, SignalInfo, NameHash, std::equal_to<>> mTable;
    std::vector<boost::signals2::connection> mIncoming;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
