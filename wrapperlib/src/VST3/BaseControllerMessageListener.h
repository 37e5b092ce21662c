#pragma once

#include "Messages/ApplyStateRequest.h"
#include "Messages/ControllerCallbacks.h"
#include "Messages/ListenerTimers.h"
#include "Messages/PostedRequests.h"
#include "State/PostedChanges.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <functional>
#include <utility>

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
    using ApplyStateRequest = WrapperLib::ApplyStateRequest;

    // Work for the message thread from a thread that must not wait for it.
    class WorkRequest final : public juce::Message
    {
    public:
        explicit WorkRequest(std::function<void()> work) : mWork(std::move(work)) {}
        const std::function<void()> mWork;
    };

    // Posts an empty request (eOpeningRequest) at once: whoever waits for the posted requests
    // waits at least until the message thread has served this listener once.
    explicit BaseControllerMessageListener(BaseController& controller);
    ~BaseControllerMessageListener() override;

    // Posts a request for the message thread, counted until it has run (Messages/PostedRequests.h).
    void Post(juce::Message* message);
    // Waits, at most limit, until every request posted so far has run; false on time-out (any
    // thread but the message thread).
    bool WaitForPosted(std::chrono::milliseconds limit) const { return mRequests.WaitForAllRun(limit); }
    // The states and values posted that have not run yet (any thread).
    PostedChanges::Pending GetPendingChanges() const { return mRequests.GetPendingChanges(); }

    void handleMessage(const juce::Message& message) override;
    void timerCallback(int timerId) override;

private:
    BaseController& mController;
    PostedRequests mRequests;
};

} // namespace Norvane::WrapperLib
