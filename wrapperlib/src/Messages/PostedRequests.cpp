/*
 * Counts requests in as they are posted and out as they finish, and mirrors the sound-changing
 * ones in mChanges until they ran. Posted and Ran pass through the same filter in Track, so a
 * request that added an entry is also the kind that removes one. WaitForAllRun sleeps on the count
 * alone.
 */
#include "Messages/PostedRequests.h"

#include "Messages/ApplyStateRequest.h"
#include "Messages/ControllerCallbacks.h"
#include "Messages/MessageRequestKind.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamIds.h"

#include <cstdint>

namespace Norvane::WrapperLib {

void PostedRequests::Posted(const juce::Message& request)
{
    mPosted.fetch_add(1);
    Track(request, true);
}

void PostedRequests::Ran(const juce::Message& request)
{
    // Taken off before the count drops, so a waiter released at zero no longer finds this request
    // among the pending changes.
    Track(request, false);
    // fetch_sub returns the count before the subtraction: 1 means this was the last request.
    if (mPosted.fetch_sub(1) <= 1)
        WakeWaiters();
}

bool PostedRequests::WaitForAllRun(std::chrono::milliseconds limit) const
{
    std::unique_lock lock(mWaitMutex);
    return mAllRun.wait_for(lock, limit, [this] { return mPosted.load() <= 0; });
}

void PostedRequests::Track(const juce::Message& request, bool posted)
{
    if (const auto* state = dynamic_cast<const ApplyStateRequest*>(&request))
    {
        if (posted)
            mChanges.StatePosted(state->mRecord);
        else
            mChanges.StateApplied();
        return;
    }
    const auto* value = dynamic_cast<const PostMessageToMessageQueue*>(&request);
    // Requests that stop here still count for the waiters.
    if (value == nullptr || (value->mKind != eSetParamValue && value->mKind != eSetParamValueFromAnyThread) ||
        value->mFirst == kOriginMidiTakeover)
        return;
    const auto id = static_cast<ParamId>(value->mSecond);
    if (posted)
        mChanges.ValuePosted(id, static_cast<std::uint32_t>(value->mFirst), value->mValue);
    else
        mChanges.ValueApplied(id);
}

void PostedRequests::WakeWaiters()
{
    // A waiter holds the mutex from its look at the count until it sleeps: taking it here, however
    // briefly, puts this wake after that sleep, so it cannot be lost.
    {
        const std::lock_guard lock(mWaitMutex);
    }
    mAllRun.notify_all();
}

} // namespace Norvane::WrapperLib
