#pragma once

#include <functional>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class Signals;
class Slots;

// The key of a connection made by name: one connection at most per signal and slot of two
// registries. The slot name is the bare name, never an adapter's argument list, so a direct and an
// adapter connection between the same two ends share a key.
struct ConnectionKey
{
    const Signals* mSignals = nullptr;
    std::string mSignalName;
    const Slots* mSlots = nullptr;
    std::string mSlotName;

    // Registry addresses, then names, in this order; pointers through std::less for a total order.
    friend bool operator<(const ConnectionKey& a, const ConnectionKey& b)
    {
        if (a.mSignals != b.mSignals)
            return std::less<const Signals*>{}(a.mSignals, b.mSignals);
        if (int c = a.mSignalName.compare(b.mSignalName); c != 0)
            return c < 0;
        if (a.mSlots != b.mSlots)
            return std::less<const Slots*>{}(a.mSlots, b.mSlots);
        return a.mSlotName < b.mSlotName;
    }
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
