#pragma once

#include "Signals/FactoryRegistry.h"
#include "Signals/SignalInfo.h"

#include <cstddef>
#include <string_view>
#include <utility>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class Signals;
class Slots;

// The table of adapter builders: one per ordered pair (signal signature, slot signature) of the
// connectable signatures, the pairs of a signature with itself included.
class AdapterBuilders
{
public:
    using Builder = bool (*)(Signals&, Slots&, const SignalInfo& signal, const SignalInfo& slot,
                             std::string_view argumentText);
    using Key = std::pair<SignalSignature, SignalSignature>;

    struct KeyHash
    {
        std::size_t operator()(const Key& key) const noexcept
        {
            return static_cast<std::size_t>(key.first) * 64u + static_cast<std::size_t>(key.second);
        }
    };

    using Table = FactoryRegistry<Key, Builder, KeyHash>;

    // Filled on first use, then only read. Thread: the message thread (as every connection).
    static const Table& Get();
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
