#include "Preset/PresetLoadLane.h"

#include "Preset/PresetArchive.h"

#include "CLog.h"

namespace Norvane::WrapperLib {

namespace {

thread_local bool tIsPresetLoadWorker = false;
thread_local bool tIsPresetLoadWorkerStaging = false;

} // namespace

void PresetLoadLane::MarkWorkerThread()
{
    tIsPresetLoadWorker = true;
}

bool PresetLoadLane::IsWorkerThread()
{
    return tIsPresetLoadWorker;
}

void PresetLoadLane::MarkWorkerStaging(bool on)
{
    tIsPresetLoadWorkerStaging = on;
}

bool PresetLoadLane::UsesLoadingSet()
{
    return tIsPresetLoadWorker && tIsPresetLoadWorkerStaging;
}

bool PresetLoadLane::Enqueue(const PresetLoadRequest& request)
{
    std::lock_guard lock(mMutex);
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
    return true;
}

bool PresetLoadLane::TakeNewest(PresetLoadRequest& request)
{
    std::lock_guard lock(mMutex);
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

std::size_t PresetLoadLane::GetQueuedCount() const
{
    std::lock_guard lock(mMutex);
    return (mTail + kRingPlaces - mHead) % kRingPlaces;
}

bool PresetLoadLane::HasLoadUnderWay() const
{
    // TakeNewest empties the ring and sets the busy flag under this lock.
    std::lock_guard lock(mMutex);
    return mHead != mTail || mBusy.load();
}

bool PresetLoadLane::WorkerLoadGaveWay() const
{
    return HasNewerRequest() || mDropRequested.load() || mStopping.load();
}

void PresetLoadLane::BeginTakeOver()
{
    {
        std::lock_guard lock(mMutex);
        mHead = mTail;
    }
    mDropRequested.store(true);
}

void PresetLoadLane::Stop()
{
    mStopping.store(true);
    std::lock_guard lock(mMutex);
    mHead = mTail;
}

void PresetLoadLane::ResetForStateRestore()
{
    mLoadInProgress.store(false);
    mBusy.store(false);
    mPendingStep.store(1);
    std::lock_guard lock(mMutex);
    mCurrentRequest.mPath.clear();
    ++mStateRestores;
}

void PresetLoadLane::BeginLoad(const PresetLoadRequest& request)
{
    mLoadInProgress.store(false);
    {
        std::lock_guard lock(mMutex);
        mCurrentRequest = request;
    }
    mLoadInProgress.store(true);
}

void PresetLoadLane::BeforeRead()
{
    if (mBeforeRead && IsWorkerThread())
        mBeforeRead();
}

bool PresetLoadLane::WasDroppedByStateRestore() const
{
    std::lock_guard lock(mMutex);
    return mCurrentRequest.mPath.empty();
}

bool PresetLoadLane::IsSuperseded() const
{
    return mStopping.load() ||
           (IsWorkerThread() && (HasNewerRequest() || mDropRequested.load() || WorkerRequestPredatesState()));
}

bool PresetLoadLane::TakeSecondStep()
{
    // The pending step alone misses a state restored while the worker still read its file: the
    // load sets its step pending only after that. Both run on the message thread, so the count
    // decides: a restore before this point wins, one after it overwrites the load anyway.
    const bool pending = mPendingStep.exchange(1) == 2;
    return pending && !WorkerRequestPredatesState();
}

bool PresetLoadLane::HasNewerRequest() const
{
    std::lock_guard lock(mMutex);
    return mHead != mTail;
}

bool PresetLoadLane::WorkerRequestPredatesState() const
{
    std::lock_guard lock(mMutex);
    return mWorkerStateRestoresBefore != mStateRestores;
}

} // namespace Norvane::WrapperLib
