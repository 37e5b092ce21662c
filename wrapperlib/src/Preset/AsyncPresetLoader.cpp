#include "Preset/AsyncPresetLoader.h"

#include "Preset/IPresetManager.h"
#include "Preset/MessageThreadCalls.h"
#include "Preset/PresetArchive.h"

#include "CLog.h"

#include <juce_events/juce_events.h>

namespace Norvane::WrapperLib {

namespace {

thread_local bool tIsLoaderThread = false;

} // namespace

AsyncPresetLoader::AsyncPresetLoader(JuceNorvaneLib::IPresetManager& manager, IPresetLoadSite& site,
                                     MessageThreadCalls& messageThread)
    : PresetLoader(manager), mMessageThread(messageThread), mSteps(site, *this, messageThread)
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
    return tIsLoaderThread;
}

bool AsyncPresetLoader::UsesLoadingSet() const
{
    return tIsLoaderThread && mTargetSet.load() == 1;
}

std::size_t AsyncPresetLoader::GetQueuedCount() const
{
    std::lock_guard lock(mQueueMutex);
    return (mTail + kRingPlaces - mHead) % kRingPlaces;
}

bool AsyncPresetLoader::HasLoadUnderWay() const
{
    // TakeNewest empties the ring and sets the busy flag under this lock.
    std::lock_guard lock(mQueueMutex);
    return mHead != mTail || mBusy.load();
}

bool AsyncPresetLoader::Enqueue(const PresetLoadRequest& request)
{
    {
        std::lock_guard lock(mQueueMutex);
        const std::size_t next = (mTail + 1) % kRingPlaces;
        if (next == mHead)
        {
            NORVANE_LOG("preset", CLog::Warning, "Preset load request dropped, the queue is full: ",
                        JuceNorvaneLib::QuotedPath(request.mPath));
            return false;
        }
        mRing[mTail] = request;
        mRing[mTail].mStateRestoresBefore = mStateRestores;
        mTail = next;
    }
    Notify();
    return true;
}

bool AsyncPresetLoader::TakeNewest(PresetLoadRequest& request)
{
    std::lock_guard lock(mQueueMutex);
    if (mHead == mTail)
        return false;
    // Requests queued behind each other are superseded by the last one: only it is loaded.
    request = mRing[(mTail + kRingPlaces - 1) % kRingPlaces];
    mWorkerStateRestoresBefore = request.mStateRestoresBefore;
    mHead = mTail;
    // Busy from the moment the queue is empty: a synchronous load that clears the queue under the
    // same lock sees either the request still queued or the worker busy with it.
    mBusy.store(true);
    return true;
}

bool AsyncPresetLoader::HasNewerRequest() const
{
    std::lock_guard lock(mQueueMutex);
    return mHead != mTail;
}

bool AsyncPresetLoader::WorkerRequestPredatesState() const
{
    std::lock_guard lock(mQueueMutex);
    return mWorkerStateRestoresBefore != mStateRestores;
}

bool AsyncPresetLoader::TakeSecondStep()
{
    // The pending step alone misses a state restored while the worker still read its file: the
    // load sets its step pending only after that. Both run on the message thread, so the count
    // decides: a restore before this point wins, one after it overwrites the load anyway.
    const bool pending = mPendingStep.exchange(1) == 2;
    return pending && !WorkerRequestPredatesState();
}

bool AsyncPresetLoader::Load(const PresetLoadRequest& request)
{
    if (request.mAsync == 0)
        return LoadNow(request).mLoaded;
    if (mStopping.load())
        return false;
    return Enqueue(request);
}

PresetLoadOutcome AsyncPresetLoader::LoadNow(const PresetLoadRequest& incoming)
{
    PresetLoadRequest request = incoming;
    request.mAsync = 0;
    // A synchronous load takes over: queued requests are dropped and a load under way on the
    // worker gives way. The wait serves the message thread's calls, which that load may be waiting
    // for, until the worker says it is done.
    {
        std::lock_guard lock(mQueueMutex);
        mHead = mTail;
    }
    mDropRequested.store(true);
    mMessageThread.RunUntil([this] { return !mBusy.load() || mStopping.load(); });
    mDropRequested.store(false);

    PresetLoadOutcome outcome = mSteps.Run(request, {.mSynchronous = true}).mOutcome;
    // A load that failed ends like any other: conversions and name updates wait only for a load
    // that is under way.
    mLoadInProgress.store(false);
    return outcome;
}

void AsyncPresetLoader::Execute()
{
    tIsLoaderThread = true;
    PresetLoadRequest request;
    while (!mStopping.load() && TakeNewest(request))
    {
        SetAsyncState(true);
        const int status = mSteps.Run(request, {}).mStatus;
        mLoadInProgress.store(false);
        SetAsyncState(false);
        mBusy.store(false);
        mMessageThread.Wake();
        // A load that gave way to a newer request or to a synchronous one is not a failure.
        const bool superseded = HasNewerRequest() || mDropRequested.load() || mStopping.load();
        if (status == kPrepared || !superseded)
            ReportStatus(status, request.mPath);
    }
}

void AsyncPresetLoader::SetAsyncState(bool on)
{
    mCurrentAsync.store(on ? 1 : 0);
    mTargetSet.store(on ? 1 : 0);
    mState.store(on ? 1 : 0);
}

void AsyncPresetLoader::Stop()
{
    mStopping.store(true);
    {
        std::lock_guard lock(mQueueMutex);
        mHead = mTail;
    }
    mMessageThread.Wake();
    WorkerThread::Stop();
}

void AsyncPresetLoader::ResetForStateRestore()
{
    mLoadInProgress.store(false);
    mBusy.store(false);
    mPendingStep.store(1);
    {
        std::lock_guard lock(mQueueMutex);
        mCurrentRequest.mPath.clear();
        ++mStateRestores;
    }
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

void AsyncPresetLoader::BeginLoad(const PresetLoadRequest& request)
{
    mLoadInProgress.store(false);
    {
        std::lock_guard lock(mQueueMutex);
        mCurrentRequest = request;
    }
    mLoadInProgress.store(true);
}

void AsyncPresetLoader::BeforeRead()
{
    if (mBeforeRead && IsLoaderThread())
        mBeforeRead();
}

bool AsyncPresetLoader::WasDroppedByStateRestore() const
{
    std::lock_guard lock(mQueueMutex);
    return mCurrentRequest.mPath.empty();
}

bool AsyncPresetLoader::IsSuperseded() const
{
    return mStopping.load() ||
           (tIsLoaderThread && (HasNewerRequest() || mDropRequested.load() || WorkerRequestPredatesState()));
}

void AsyncPresetLoader::EndApply()
{
    mLoadInProgress.store(false);
}

} // namespace Norvane::WrapperLib
