#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace Norvane::WrapperLib {

// Work that other threads hand to the message thread and wait for: the preset loader's worker (a
// part's notice, a load's second step) and the controller's initialize. A thread of the message
// thread's that waits for something a worker does (a synchronous load waiting for the worker's
// load to end) serves the handed work meanwhile, so that neither waits for the other for ever.
// Thread: RunAndWait and Wake from any thread, several at once; RunPending and RunUntil on the
// message thread, or on a thread that waits in its place.
class MessageThreadCalls
{
public:
    MessageThreadCalls() = default;
    MessageThreadCalls(const MessageThreadCalls&) = delete;
    MessageThreadCalls& operator=(const MessageThreadCalls&) = delete;

    // Runs the work on the message thread and waits for it (at once when called there or without a
    // message loop); the wait gives up when the calls are aborted before the work has started.
    // Each call's work runs once, in the order of the calls.
    void RunAndWait(const std::function<void()>& work);
    // Runs the oldest work handed over, if any.
    void RunPending();
    // Serves the work handed over until `done` holds or the calls are aborted. `done` is asked under
    // the calls' lock: whoever makes it true calls Wake afterwards.
    void RunUntil(const std::function<bool()>& done);
    // A condition a RunUntil waits for may have changed.
    void Wake();
    // The plug-in terminates: waits for work not yet started give up, and so does RunUntil.
    void Abort();
    bool IsAborted() const { return mAbort.load(); }

private:
    // One waiting caller's work; the caller waits for its own call, not for the others'.
    struct PendingCall
    {
        std::function<void()> mWork;
        bool mRunning = false;
        bool mDone = false;
    };

    // Runs the pending work when its message arrives; messages to a destroyed listener are dropped
    // by the message loop.
    class WorkListener : public juce::MessageListener
    {
    public:
        explicit WorkListener(MessageThreadCalls& calls) : mCalls(calls) {}
        void handleMessage(const juce::Message&) override { mCalls.RunPending(); }

    private:
        MessageThreadCalls& mCalls;
    };

    std::atomic<bool> mAbort{false};
    std::mutex mMutex;
    std::deque<std::shared_ptr<PendingCall>> mCalls;
    std::condition_variable mChanged;
    WorkListener mListener{*this};
};

} // namespace Norvane::WrapperLib
