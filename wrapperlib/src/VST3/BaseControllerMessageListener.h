#pragma once

#include "Preset/PresetData.h"
#include "Messages/ControllerCallbacks.h"
#include "Messages/ListenerTimers.h"
#include "State/PostedChanges.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace Norvane::WrapperLib {

class BaseController;

// The plug-in object's gateway to the message thread: requests posted from other threads are
// run here, on the toolkit's message thread, by the object; its timers run the object's delayed
// and polling work. Nothing thrown by that work may reach the toolkit's loop, which would end the
// host: both borders catch and log.
// Its timer ids and periods are the ListenerTimers.
class BaseControllerMessageListener final : public juce::MessageListener, public juce::MultiTimer,
                                            public ListenerTimers
{
public:
    using PostMessageToMessageQueue = WrapperLib::PostMessageToMessageQueue;

    // A restored state on its way to the message thread. It carries its own copy of the record:
    // the object's record may be replaced by the next setState before this one is applied.
    class ApplyStateRequest final : public juce::Message
    {
    public:
        explicit ApplyStateRequest(JuceNorvaneLib::PresetData record) : mRecord(std::move(record)) {}
        const JuceNorvaneLib::PresetData mRecord;
    };

    // Work for the message thread from a thread that must not wait for it.
    class WorkRequest final : public juce::Message
    {
    public:
        explicit WorkRequest(std::function<void()> work) : mWork(std::move(work)) {}
        const std::function<void()> mWork;
    };

    explicit BaseControllerMessageListener(BaseController& controller) : mController(controller) {}
    ~BaseControllerMessageListener() override;

    // Posts a request for the message thread. Requests are counted until they have run: a state
    // the host saves on its own thread must hold the edits and states it gave before.
    void Post(juce::Message* message);
    // Waits, at most limit, until every request posted so far has run; false on time-out. Woken by
    // the message thread as the last one runs, never polling (any thread but the message thread).
    bool WaitForPosted(std::chrono::milliseconds limit) const;
    // The states and values posted that have not run yet (any thread).
    PostedChanges::Pending GetPendingChanges() const { return mChanges.Snapshot(); }

    void handleMessage(const juce::Message& message) override;
    void timerCallback(int timerId) override;

private:
    BaseController& mController;
    // Told of each posted change of the sound before it is posted and after it ran.
    void Track(const juce::Message& message, bool posted);

    // Tells the waiters that the requests posted have all run.
    void WakeWaiters();

    std::atomic<int> mPosted{0};
    // Guard only the waiters' look at mPosted against a wake between their look and their sleep:
    // the message thread holds the mutex for an empty moment, never while a waiter sleeps.
    mutable std::mutex mWaitMutex;
    mutable std::condition_variable mAllRun;
    PostedChanges mChanges;
};

} // namespace Norvane::WrapperLib
