#include "Preset/AsyncPresetLoader.h"

#include "Preset/IPresetParamWrapper.h"
#include "Preset/IPresetController.h"
#include "Preset/PresetArchive.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetBrowserController.h"
#include "Preset/PresetManager.h"

#include "CLog.h"
#include "CTiming.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

namespace Norvane::WrapperLib {

namespace {

thread_local bool tIsLoaderThread = false;

constexpr auto kPoll = std::chrono::milliseconds(5);

} // namespace

AsyncPresetLoader::AsyncPresetLoader(PresetManager& manager) : PresetLoader(manager), mManager(manager)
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

    JuceNorvaneLib::PresetData preset;
    PresetLoadOutcome outcome;
    if (InitPresetToLoad(request, preset, true, &outcome) == kPrepared)
    {
        outcome.mLoaded = LoadPreparedPreset(mCurrentRequest, preset);
        if (!outcome.mLoaded)
            outcome.mReason = "the instrument could not apply its values";
    }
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
        JuceNorvaneLib::PresetData preset;
        int status = InitPresetToLoad(request, preset, false);
        if (status == kPrepared && !LoadPreparedPreset(mCurrentRequest, preset))
            status = kNotLoadable;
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
        {
            mManager.CancelPresetChange();
            if (mManager.mPresetBrowserController)
                mManager.mPresetBrowserController->OnPresetLoadGivenUp(path);
        }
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
    const auto refuse = [failure](int status, std::string reason, bool damaged) {
        if (failure != nullptr)
            *failure = {false, damaged, std::move(reason)};
        return status;
    };
    mLoadInProgress.store(false);
    {
        std::lock_guard lock(mQueueMutex);
        mCurrentRequest = request;
    }
    mLoadInProgress.store(true);
    if (notify)
        mManager.PrepareLoadUndo(request.mSlot < 0 ? 0u : static_cast<unsigned>(request.mSlot));

    std::error_code error;
    const bool exists = !request.mPath.empty() && std::filesystem::exists(request.mPath, error);
    if (request.mSlot >= 1 && !exists)
    {
        // A part request without a file empties that part of the current preset.
        preset = request.mCurrentPresetAtRequest ? *request.mCurrentPresetAtRequest : mManager.mCurrentPreset;
        if (preset.mId.mName.empty())
            preset.mId.mName = "Tmp";
        preset.mId.mMode = 1;
        preset.RemoveSlot(static_cast<std::uint32_t>(request.mSlot));
        NotifySlotEdited(static_cast<unsigned>(request.mSlot));
        return kPrepared;
    }
    if (!exists)
    {
        NORVANE_LOG("preset", CLog::Error, "Error preset file does not exist at path: ",
                    JuceNorvaneLib::QuotedPath(request.mPath));
        return refuse(kFileMissing, "the file does not exist", false);
    }
    if (mBeforeRead && IsLoaderThread())
        mBeforeRead();
    JuceNorvaneLib::PresetData::ReadFailure unread;
    if (!JuceNorvaneLib::PresetData::ReadPresetFile(request.mPath, preset, request.mReadOptions, unread))
    {
        preset = JuceNorvaneLib::PresetData();
        NORVANE_LOG("preset", CLog::Error, "Error could not read preset file");
        return refuse(kNotLoadable, unread.mReason, unread.mDamaged);
    }
    return CheckReadPreset(request, preset, failure);
}

int AsyncPresetLoader::CheckReadPreset(const PresetLoadRequest& request, JuceNorvaneLib::PresetData& preset,
                                       PresetLoadOutcome* failure)
{
    const auto refuse = [failure](std::string reason) {
        if (failure != nullptr)
            *failure = {false, false, std::move(reason)};
        return kNotLoadable;
    };
    if (const std::optional<std::string> names = FindForbiddenInstruments(preset))
    {
        NORVANE_LOG("preset", CLog::Error, "Error preset includes forbidden instrument: ", *names);
        return refuse("it holds a preset of " + *names + ", which this instrument does not load");
    }

    // A copy: the preset is emptied before its refusal is told.
    const std::string version = preset.mId.mInstrumentVersion;
    if (const std::size_t point = version.find('.'); point != std::string::npos)
    {
        int major = 0;
        try
        {
            major = std::stoi(version.substr(0, point));
        }
        catch (const std::exception& exception)
        {
            preset = JuceNorvaneLib::PresetData();
            NORVANE_LOG("preset", CLog::Error,
                        "Error while checking if the current plugin's version is compatible with the preset's version",
                        exception.what());
            return refuse("its instrument version " + version + " cannot be read");
        }
        const JuceNorvaneLib::InstrumentInfo* info = JuceNorvaneLib::FindInstrumentInfo(preset.mId.mInstrument);
        const std::int64_t max = info ? static_cast<std::int64_t>(info->majorVersion) : 0;
        if (major > max)
        {
            preset = JuceNorvaneLib::PresetData();
            NORVANE_LOG("preset", CLog::Error, "Error instrument preset version mismatch: ", major, " > ", max);
            return refuse("it was saved by version " + version + " of its instrument, newer than this one");
        }
    }

    if (preset.mId.mPlaylistPreset != 0 && !IsMultiInstrumentHost(request.mInstrumentId) &&
        IsMultiInstrumentHost(preset.mId.mInstrument))
    {
        NORVANE_LOG("preset", CLog::Warning,
                    "Loading a playlist Timbrehall preset into a single product: automatic conversion done");
        preset.ConvertTimbrehallSlotToPluginSingle(1, false);
        if (preset.mId.mInstrument != request.mInstrumentId)
        {
            NORVANE_LOG("preset", CLog::Error, "Preset converted coming from instrument ",
                        JuceNorvaneLib::GetInstrumentName(preset.mId.mInstrument, false));
            return refuse("it is a preset of " + JuceNorvaneLib::GetInstrumentName(preset.mId.mInstrument, false));
        }
    }

    mManager.UpdateSignatureStateOf(preset);
    preset.UpgradeToCurrentVersion();
    if (request.mSlot >= 1)
    {
        preset.ConvertPresetToTimbrehallSlot(static_cast<std::uint32_t>(request.mSlot), 1);
        NotifySlotEdited(static_cast<unsigned>(request.mSlot));
        return kPrepared;
    }
    if (IsMultiInstrumentHost(request.mInstrumentId) && !IsMultiInstrumentHost(preset.mId.mInstrument))
    {
        preset.ConvertPresetToTimbrehallSlot(1, 0);
        preset.SetFxSelectorsFromSlot1();
    }
    // A preset shown in preview leaves no trace in the database.
    if (mManager.IsPreviewMode())
        return kPrepared;
    if (mManager.mPresetBrowserController)
        mManager.mPresetBrowserController->UpdateTimeLastOpen(request.mPath);
    return kPrepared;
}

void AsyncPresetLoader::NotifySlotEdited(unsigned slot)
{
    // The current preset and the focus belong to the message thread; the worker hands the
    // notification over and waits, so that it is in place before the load's second step.
    if (tIsLoaderThread)
        mManager.RunOnMessageThreadAndWait([this, slot] { mManager.NotifySlotEdited(slot); });
    else
        mManager.NotifySlotEdited(slot);
}

bool AsyncPresetLoader::IsMultiInstrumentHost(std::int64_t instrument)
{
    return instrument == 1 || instrument == 50 || instrument == 60;
}

void AsyncPresetLoader::SetForbiddenInstruments(std::set<std::uint32_t> instruments)
{
    std::lock_guard lock(mForbiddenMutex);
    mForbiddenInstruments = std::move(instruments);
}

std::set<std::uint32_t> AsyncPresetLoader::GetForbiddenInstruments() const
{
    std::lock_guard lock(mForbiddenMutex);
    return mForbiddenInstruments;
}

std::optional<std::string> AsyncPresetLoader::FindForbiddenInstruments(const JuceNorvaneLib::PresetData& preset) const
{
    std::vector<std::int32_t> instruments{preset.mId.mInstrument};
    for (const JuceNorvaneLib::PresetDataId& child : preset.mChildren)
        instruments.push_back(child.mInstrument);
    bool forbidden = false;
    {
        std::lock_guard lock(mForbiddenMutex);
        for (const std::int32_t instrument : instruments)
            forbidden = forbidden || (instrument >= 0 && mForbiddenInstruments.count(static_cast<std::uint32_t>(instrument)));
    }
    if (!forbidden)
        return std::nullopt;
    std::string names;
    for (std::size_t index = 0; index < instruments.size(); ++index)
        names += (index == 0 ? "" : ", ") + JuceNorvaneLib::GetInstrumentName(instruments[index], false);
    return names;
}

bool AsyncPresetLoader::LoadPreparedPreset(const PresetLoadRequest& request, JuceNorvaneLib::PresetData& preset)
{
    if (preset.mId.mName.empty() || preset.mId.mBank.empty())
        return false;
    if (request.mSlot == 0 && request.mPath.empty())
        return false;
    const bool ok = mManager.Load(preset, request);
    mLoadInProgress.store(false);
    if (request.mAsync != 0)
        return ok;
    if (ok && request.mNotifyListeners)
    {
        mManager.mModified = true;
        mManager.NotifyPresetLoaded();
    }
    if (ok && mManager.mPresetBrowserController)
        mManager.mPresetBrowserController->OnPresetLoaded(preset);
    return ok;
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
