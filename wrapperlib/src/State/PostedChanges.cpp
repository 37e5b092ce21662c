/*
 * Mirrors the requests waiting for the message thread, so that a snapshot can show their outcome
 * early. Each posted call is paired with an applied call once the request has run, and the counts
 * keep an entry until its last request is done.
 */
#include "State/PostedChanges.h"

namespace Norvane::WrapperLib {

void PostedChanges::ValuePosted(ParamId id, std::uint32_t origin, const ParamValue& value)
{
    std::lock_guard lock(mMutex);
    Waiting& waiting = mValues[id];
    ++waiting.count;
    waiting.last = Value{origin, value};
}

void PostedChanges::ValueApplied(ParamId id)
{
    std::lock_guard lock(mMutex);
    const auto found = mValues.find(id);
    // Posted twice, a parameter counts 2: the first application leaves 1 and the newest value
    // still shows, the second removes the entry.
    if (found != mValues.end() && --found->second.count <= 0)
        mValues.erase(found);
}

void PostedChanges::StatePosted(const JuceNorvaneLib::PresetData& record)
{
    std::lock_guard lock(mMutex);
    ++mStatesWaiting;
    mLastState = record;
    // Still counted, for they still run, but the state applied after them decides.
    for (auto& [id, waiting] : mValues)
        waiting.last.reset();
}

void PostedChanges::StateApplied()
{
    std::lock_guard lock(mMutex);
    if (mStatesWaiting > 0 && --mStatesWaiting == 0)
        mLastState.reset();
}

PostedChanges::Pending PostedChanges::Snapshot() const
{
    std::lock_guard lock(mMutex);
    Pending pending{.state = mLastState, .values = {}};
    for (const auto& [id, waiting] : mValues)
        if (waiting.last)
            pending.values.emplace(id, *waiting.last);
    return pending;
}

} // namespace Norvane::WrapperLib
