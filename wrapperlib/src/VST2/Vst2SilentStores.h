#pragma once

#include <juce_events/juce_events.h>

#include <cstddef>
#include <vector>

namespace Norvane::WrapperLib {

// The parameters, by VST2 index, whose values the controller stored silently in the message
// thread's current turn. A load stores its values so and hands them to the engine in the same turn:
// those stores are the load's. A store the turn ends on with no load after it (the mappings a load
// reads once it handed its values over, a macro's bookkeeping) is forgotten when the turn ends, so
// that a later load, which did not make it, does not take it for one of its values.
//
// Threads: the message thread, where it is made, used and destroyed.
class Vst2SilentStores final : private juce::AsyncUpdater
{
public:
    explicit Vst2SilentStores(std::size_t count);
    ~Vst2SilentStores() override;
    Vst2SilentStores(const Vst2SilentStores&) = delete;
    Vst2SilentStores& operator=(const Vst2SilentStores&) = delete;

    void Stored(std::size_t index);
    // Whether the value of this index was stored silently in this turn; the store is forgotten.
    bool Take(std::size_t index);
    void ForgetAll();

private:
    void handleAsyncUpdate() override { ForgetAll(); }

    std::vector<bool> mStored;
};

} // namespace Norvane::WrapperLib
