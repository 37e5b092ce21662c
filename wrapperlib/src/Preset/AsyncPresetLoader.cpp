#include "Preset/AsyncPresetLoader.h"

#include "Preset/IPresetParamWrapper.h"
#include "Preset/IPresetController.h"
#include "Preset/PresetArchive.h"
#include "Preset/IPresetLoadSite.h"
#include "Preset/PresetManager.h"

#include "CLog.h"
#include "CTiming.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <thread>

namespace Norvane::WrapperLib {

namespace {

thread_local bool tIsLoaderThread = false;

constexpr auto kPoll = std::chrono::milliseconds(5);

} // namespace

AsyncPresetLoader::AsyncPresetLoader(PresetManager& manager, IPresetLoadSite& site)
    : PresetLoader(manager), mManager(manager), mSite(site), mSteps(site, *this)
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

namespace {

// Requests come from the thread that owns the current preset: a part request takes its copy now.
PresetLoadRequest WithCurrentPreset(PresetLoadRequest request, const JuceNorvaneLib::PresetData& current)
{
    if (request.mSlot >= 1 && !request.mCurrentPresetAtRequest)
        request.mCurrentPresetAtRequest = std::make_shared<const JuceNorvaneLib::PresetData>(current);
    return request;
}

} // namespace

bool AsyncPresetLoader::Load(const PresetLoadRequest& request)
{
    if (request.mAsync == 0)
        return LoadNow(request).mLoaded;
    if (mStopping.load())
        return false;
    return Enqueue(WithCurrentPreset(request, mManager.mCurrentPreset));
}

PresetLoadOutcome AsyncPresetLoader::LoadNow(const PresetLoadRequest& incoming)
{
    PresetLoadRequest request = WithCurrentPreset(incoming, mManager.mCurrentPreset);
    request.mAsync = 0;
    // A synchronous load takes over: queued requests are dropped and a load under way on the
    // worker gives way. The wait runs the manager's message-thread work, which a worker load may be
    // waiting for.
    {
        std::lock_guard lock(mQueueMutex);
        mHead = mTail;
    }
    mDropRequested.store(true);
    while (mBusy.load() && !mStopping.load())
    {
        mManager.RunPendingMessageThreadWork();
        std::this_thread::sleep_for(kPoll);
    }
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
    WorkerThread::Stop();
}

void AsyncPresetLoader::ResetForStateRestore()
{
    mLoadInProgress.store(false);
    mBusy.store(false);
    mPendingStep.store(1);
    std::lock_guard lock(mQueueMutex);
    mCurrentRequest.mPath.clear();
    ++mStateRestores;
}

void AsyncPresetLoader::SetStatusListener(std::function<void(int)> listener)
{
    std::lock_guard lock(mListenerMutex);
    mStatusListener = std::move(listener);
}

void AsyncPresetLoader::ReportStatus(int status, const std::string& path)
{
    std::function<void(int)> listener;
    {
        std::lock_guard lock(mListenerMutex);
        listener = mStatusListener;
    }
    // A load given up on this thread never reached the manager's load, which closes the preset
    // change a playlist's step opened for it: closed here, or undo recording stayed off until some
    // later load. Run on the message thread, where the loader (and its manager) also go.
    // A playlist's step shows its entry as played from the moment it asks: the browser takes that back.
    const auto report = [this, alive = std::weak_ptr<const int>(mAlive), listener, status, path] {
        if (status != kPrepared && !alive.expired())
            mSite.TellLoadGivenUp(path);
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

void AsyncPresetLoader::EndApply()
{
    mLoadInProgress.store(false);
}

int AsyncPresetLoader::LoadStep1(const JuceNorvaneLib::PresetData& preset, const PresetToLoadInfo& request,
                                 JuceNorvaneLib::IPresetParamWrapper& wrapper)
{
    const std::string name =
        "Load '" + preset.mId.mName + "' Step 1 " + (request.mAsync != 0 ? "Async" : "Sync");
    JuceNorvaneLib::Performance::ScopedTimer timer(name.c_str(), nullptr, CLog::Info);

    const auto superseded = [this] {
        return mStopping.load() ||
               (tIsLoaderThread && (HasNewerRequest() || mDropRequested.load() || WorkerRequestPredatesState()));
    };
    if (superseded())
        return kStepSkipped;

    if (IPresetController* controller = mManager.GetController())
    {
        // The instrument of each slot the preset fills is in place before its values are written.
        const auto slot = static_cast<std::uint32_t>(request.mSlot < 0 ? 0 : request.mSlot);
        if (slot == 0)
        {
            controller->SetSlotInstrument(0, static_cast<InstrumentId>(preset.mId.mInstrument));
            for (std::uint32_t part = 1; part <= preset.mChildren.size() && part <= 2; ++part)
                controller->SetSlotInstrument(part, static_cast<InstrumentId>(preset.mChildren[part - 1].mInstrument));
        }
        else
        {
            const std::int32_t instrument =
                slot <= preset.mChildren.size() ? preset.mChildren[slot - 1].mInstrument : preset.mId.mInstrument;
            controller->SetSlotInstrument(slot, static_cast<InstrumentId>(instrument));
        }
    }
    const bool restoring = mManager.IsRestoringState();
    const bool applied = LoadPreset(preset, request.mSlot, wrapper, restoring, request.mAsync);
    if (superseded())
        return kStepSkipped;
    return applied ? kStepLoaded : kStepFailed;
}

} // namespace Norvane::WrapperLib
