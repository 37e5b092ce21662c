#pragma once

#include "State/PostedChanges.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Norvane::WrapperLib {

// The requests posted to the message thread, counted from their post until they have run: a state
// the host saves on its own thread must hold the edits and states it gave before. Among them the
// changes of the sound (a restored state, a parameter's value) are kept as pending until they ran;
// a hardware control's takeover position is shown, never applied, so it is not kept.
//
// Threads: Posted on any posting thread, before the request is posted; Ran on the message thread,
// after the request ran; WaitForAllRun on any thread but the message thread; GetPendingChanges on
// any thread.
class PostedRequests final
{
public:
    void Posted(const juce::Message& request);
    // The last request to run wakes the waiters.
    void Ran(const juce::Message& request);
    // Waits, at most limit, until every request posted so far has run; false on time-out. Woken as
    // the last one runs, never polling.
    bool WaitForAllRun(std::chrono::milliseconds limit) const;
    // The states and values posted that have not run yet.
    PostedChanges::Pending GetPendingChanges() const { return mChanges.Snapshot(); }

private:
    void Track(const juce::Message& request, bool posted);
    void WakeWaiters();

    std::atomic<int> mPosted{0};
    // Guard only the waiters' look at mPosted against a wake between their look and their sleep:
    // the message thread holds the mutex for an empty moment, never while a waiter sleeps.
    mutable std::mutex mWaitMutex;
    mutable std::condition_variable mAllRun;
    PostedChanges mChanges;
};

} // namespace Norvane::WrapperLib
