#include "Remote/MessageThreadGate.h"

#include <juce_events/juce_events.h>

namespace Norvane::WrapperLib {

struct MessageThreadGate::Shared
{
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mClosed = false;
    // Held while work runs, so that Close can wait for it to end.
    std::recursive_mutex mRunning;
};

namespace {

struct Request
{
    bool mDone = false;
    std::string mResult;
};

} // namespace

MessageThreadGate::MessageThreadGate() : mShared(std::make_shared<Shared>()) {}

MessageThreadGate::~MessageThreadGate()
{
    Close();
}

MessageThreadGate::Outcome MessageThreadGate::Run(const std::function<std::string()>& work, std::string& result)
{
    auto request = std::make_shared<Request>();
    std::shared_ptr<Shared> shared = mShared;
    {
        std::lock_guard lock(shared->mMutex);
        if (shared->mClosed)
            return Outcome::kAbandoned;
    }
    const bool posted = juce::MessageManager::callAsync([shared, request, work] {
        std::lock_guard running(shared->mRunning);
        {
            std::lock_guard lock(shared->mMutex);
            if (shared->mClosed)
                return;
        }
        std::string reply;
        try
        {
            reply = work();
        }
        catch (...)
        {
            // Nothing may leave a toolkit callback: the waiting thread gets an empty reply.
        }
        std::lock_guard lock(shared->mMutex);
        request->mResult = std::move(reply);
        request->mDone = true;
        shared->mChanged.notify_all();
    });
    if (!posted)
        return Outcome::kRefused;
    std::unique_lock lock(shared->mMutex);
    shared->mChanged.wait(lock, [&] { return request->mDone || shared->mClosed; });
    if (!request->mDone)
        return Outcome::kAbandoned;
    result = std::move(request->mResult);
    return Outcome::kRan;
}

void MessageThreadGate::Close()
{
    {
        std::lock_guard lock(mShared->mMutex);
        mShared->mClosed = true;
        mShared->mChanged.notify_all();
    }
    // Work under way on another thread finishes before the owner goes.
    std::lock_guard running(mShared->mRunning);
}

} // namespace Norvane::WrapperLib
