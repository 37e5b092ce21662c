#include "Preset/AsyncPresetLoader.h"

#include "Preset/MessageThreadCalls.h"

#include <juce_events/juce_events.h>

#include <utility>

namespace Norvane::WrapperLib {

AsyncPresetLoader::AsyncPresetLoader(IPresetApplier& applier, MessageThreadCalls& messageThread)
    : mMessageThread(messageThread), mSteps(applier, mLane, messageThread)
{
    Start("AsyncPresetLoader");
    mStarted.store(true);
}

AsyncPresetLoader::~AsyncPresetLoader()
{
    Stop();
}

bool AsyncPresetLoader::IsLoaderThread()
{
    return PresetLoadLane::IsWorkerThread();
}

bool AsyncPresetLoader::UsesLoadingSet() const
{
    return PresetLoadLane::UsesLoadingSet();
}

bool AsyncPresetLoader::Load(const PresetLoadRequest& request)
{
    if (request.mAsync == 0)
        return LoadNow(request).mLoaded;
    if (mLane.IsStopping() || !mLane.Enqueue(request))
        return false;
    Notify();
    return true;
}

PresetLoadOutcome AsyncPresetLoader::LoadNow(const PresetLoadRequest& incoming)
{
    PresetLoadRequest request = incoming;
    request.mAsync = 0;
    // A synchronous load takes over: queued requests are dropped and a load under way on the
    // worker gives way. The wait serves the message thread's calls, which that load may be waiting
    // for, until the worker says it is done.
    mLane.BeginTakeOver();
    mMessageThread.RunUntil([&lane = mLane] { return lane.IsWorkerReleased(); });
    mLane.EndTakeOver();

    PresetLoadOutcome outcome = mSteps.Run(request, {.mSynchronous = true}).mOutcome;
    // A load that failed ends like any other: conversions and name updates wait only for a load
    // that is under way.
    mLane.ClearLoadInProgress();
    return outcome;
}

void AsyncPresetLoader::Execute()
{
    PresetLoadLane::MarkWorkerThread();
    PresetLoadRequest request;
    while (!mLane.IsStopping() && mLane.TakeNewest(request))
    {
        SetAsyncState(true);
        const int status = mSteps.Run(request, {}).mStatus;
        mLane.ClearLoadInProgress();
        SetAsyncState(false);
        mLane.EndWorkerLoad();
        mMessageThread.Wake();
        // A load that gave way to a newer request or to a synchronous one is not a failure.
        if (status == kPrepared || !mLane.WorkerLoadGaveWay())
            ReportStatus(status, request.mPath);
    }
}

void AsyncPresetLoader::SetAsyncState(bool on)
{
    PresetLoadLane::MarkWorkerStaging(on);
    mCurrentAsync.store(on ? 1 : 0);
    mTargetSet.store(on ? 1 : 0);
    mState.store(on ? 1 : 0);
}

void AsyncPresetLoader::Stop()
{
    mLane.Stop();
    mMessageThread.Wake();
    WorkerThread::Stop();
}

void AsyncPresetLoader::ResetForStateRestore()
{
    mLane.ResetForStateRestore();
    mMessageThread.Wake();
}

void AsyncPresetLoader::SetStatusListener(std::function<void(int)> listener)
{
    std::lock_guard lock(mListenerMutex);
    mStatusListener = std::move(listener);
}

void AsyncPresetLoader::SetGivenUpListener(std::function<void(const std::string&)> listener)
{
    std::lock_guard lock(mListenerMutex);
    mGivenUpListener = std::move(listener);
}

void AsyncPresetLoader::ReportStatus(int status, const std::string& path)
{
    std::function<void(int)> listener;
    std::function<void(const std::string&)> givenUp;
    {
        std::lock_guard lock(mListenerMutex);
        listener = mStatusListener;
        givenUp = mGivenUpListener;
    }
    // A load given up on this thread never reached the manager's load, which closes the preset
    // change a playlist's step opened for it: closed here, or undo recording stayed off until some
    // later load. Run on the message thread, where the loader (and its manager) also go.
    // A playlist's step shows its entry as played from the moment it asks: the browser takes that back.
    const auto report = [alive = std::weak_ptr<const int>(mAlive), givenUp, listener, status, path] {
        if (status != kPrepared && givenUp && !alive.expired())
            givenUp(path);
        if (listener)
            listener(status);
    };
    juce::MessageManager* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (!messageManager || messageManager->isThisTheMessageThread())
        report();
    else
        juce::MessageManager::callAsync(report);
}

int AsyncPresetLoader::InitPresetToLoad(const PresetLoadRequest& request, JuceNorvaneLib::PresetData& preset,
                                        bool notify, PresetLoadOutcome* failure)
{
    return mSteps.Prepare(request, preset, {.mSynchronous = notify}, failure);
}

} // namespace Norvane::WrapperLib
