#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"
#include "Preset/PresetData.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

namespace Norvane::WrapperLib {

// The changes of the sound posted to the message thread that have not run there yet: a state the
// host saves on one of its threads shows them without waiting for the message thread, which may
// be the host's own thread, waiting for that very call.
// Thread note: every operation may be called from any thread; the posting threads and the message
// thread meet under one lock, held only to copy.
class PostedChanges
{
public:
    struct Value
    {
        std::uint32_t origin = 0;
        ParamValue value;
    };
    // What the message thread is still to apply, in the order it will apply it: the last state
    // posted (when one waits), then the last value of each parameter posted after that state.
    struct Pending
    {
        std::optional<JuceNorvaneLib::PresetData> state;
        std::map<ParamId, Value> values;
    };

    void ValuePosted(ParamId id, std::uint32_t origin, const ParamValue& value);
    void ValueApplied(ParamId id);
    // A state replaces the sound: the values posted before it no longer show.
    void StatePosted(const JuceNorvaneLib::PresetData& record);
    void StateApplied();

    Pending Snapshot() const;

private:
    struct Waiting
    {
        int count = 0;
        std::optional<Value> last;
    };

    mutable std::mutex mMutex;
    std::map<ParamId, Waiting> mValues;
    int mStatesWaiting = 0;
    std::optional<JuceNorvaneLib::PresetData> mLastState;
};

} // namespace Norvane::WrapperLib
