#include "Preset/MessageThreadCalls.h"

#include <algorithm>

namespace Norvane::WrapperLib {

void MessageThreadCalls::RunAndWait(const std::function<void()>& work)
{
    juce::MessageManager* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (!messageManager || messageManager->isThisTheMessageThread())
    {
        work();
        return;
    }
    const auto call = std::make_shared<PendingCall>();
    call->mWork = work;
    {
        std::lock_guard lock(mMutex);
        mCalls.push_back(call);
    }
    // A waiter in RunUntil serves it too: the message may come after that waiter has returned.
    mChanged.notify_all();
    mListener.postMessage(new juce::Message());
    // Work given up is taken out, so that it never runs after its caller has returned.
    std::unique_lock lock(mMutex);
    mChanged.wait(lock, [&] { return call->mDone || (mAbort.load() && !call->mRunning); });
    if (!call->mDone)
        std::erase(mCalls, call);
}

void MessageThreadCalls::RunPending()
{
    std::shared_ptr<PendingCall> call;
    {
        std::lock_guard lock(mMutex);
        if (mCalls.empty())
            return;
        call = std::move(mCalls.front());
        mCalls.pop_front();
        call->mRunning = true;
    }
    // Its caller is told even when the work throws (the message loop logs it): it must not wait
    // for ever.
    struct Finish
    {
        MessageThreadCalls& calls;
        PendingCall& call;
        ~Finish()
        {
            // Notified under the mutex: the waiter may destroy the owner as soon as it sees its
            // work done.
            std::lock_guard lock(calls.mMutex);
            call.mRunning = false;
            call.mDone = true;
            calls.mChanged.notify_all();
        }
    } finish{*this, *call};
    call->mWork();
}

void MessageThreadCalls::RunUntil(const std::function<bool()>& done)
{
    for (;;)
    {
        {
            std::unique_lock lock(mMutex);
            mChanged.wait(lock, [&] { return done() || mAbort.load() || !mCalls.empty(); });
            if (done() || mAbort.load())
                return;
        }
        RunPending();
    }
}

void MessageThreadCalls::Wake()
{
    // Under the mutex: a waiter between its check and its wait would miss the notification.
    std::lock_guard lock(mMutex);
    mChanged.notify_all();
}

void MessageThreadCalls::Abort()
{
    {
        std::lock_guard lock(mMutex);
        mAbort.store(true);
    }
    mChanged.notify_all();
}

} // namespace Norvane::WrapperLib
