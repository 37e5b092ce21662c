#pragma once

#include "Preset/PresetData.h"
#include "Preset/IPresetLoadLane.h"
#include "Preset/PresetLoadRequest.h"
#include "Preset/PresetLoadSteps.h"
#include "Preset/PresetLoader.h"
#include "WorkerThread.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <mutex>
#include <set>
#include <string>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::WrapperLib {

class IPresetLoadSite;
class MessageThreadCalls;

// The plug-in's preset loader. Asynchronous requests wait in a small ring for the worker thread
// "AsyncPresetLoader", which runs their steps (PresetLoadSteps) one at a time; a synchronous
// request runs them on the calling thread once the worker has dropped what was queued and ended
// the load it had under way (meanwhile the calling thread serves the message thread's calls that
// load may wait for).
class AsyncPresetLoader : public JuceNorvaneLib::PresetLoader,
                          public Norvane::WorkerThread<AsyncPresetLoader>,
                          private IPresetLoadLane
{
public:
    // Ring of 11 places: one stays free to tell a full ring from an empty one.
    static constexpr std::size_t kRingPlaces = 11;
    static constexpr std::size_t kMaxQueued = kRingPlaces - 1;

    // Status codes of a preparation, reported to the status listener.
    static constexpr int kPrepared = PresetLoadSteps::kPrepared;
    static constexpr int kFileMissing = PresetLoadSteps::kFileMissing;
    static constexpr int kNotLoadable = PresetLoadSteps::kNotLoadable;

    // The steps of each load reach the plug-in through `site` (the manager) and the message
    // thread through `messageThread`; both outlive the loader. The loader itself calls neither:
    // a part request comes with its copy of the current preset, and a load given up is told to
    // the given-up listener.
    AsyncPresetLoader(JuceNorvaneLib::IPresetManager& manager, IPresetLoadSite& site,
                      MessageThreadCalls& messageThread);
    ~AsyncPresetLoader() override;

    // Queues an asynchronous request (false when the ring is full: the request is dropped), or
    // loads a synchronous one at once on this thread. A part request comes with its copy of the
    // current preset, taken on the thread that owns it (the manager's RequestLoad and LoadNow);
    // a synchronous one without it takes the copy from the site when its file is read.
    bool Load(const PresetLoadRequest& request);
    // Loads a request at once on this thread, as Load does a synchronous one, saying why it failed.
    PresetLoadOutcome LoadNow(const PresetLoadRequest& request);
    // Stops and joins the worker; queued requests are dropped, a wait on the engine gives up.
    void Stop();
    bool IsLoading() const { return mBusy.load(); }
    bool IsBusy() const { return IsLoading(); }

    // The preparation of a request alone: reads, checks and upgrades the preset into `preset`;
    // why it is not loadable goes to `failure` when given.
    int InitPresetToLoad(const PresetLoadRequest& request, JuceNorvaneLib::PresetData& preset, bool notify,
                         PresetLoadOutcome* failure = nullptr);

    // The worker's body.
    void Execute();

    // Whether the calling thread is a loader's worker thread.
    static bool IsLoaderThread();
    // Whether reads and writes of the calling thread go to the loading parameter set: the loader's
    // thread while it applies an asynchronous request.
    bool UsesLoadingSet() const;

    // 0 idle, 1 while a request is prepared and applied on the worker.
    int GetState() const { return mState.load(); }
    // 0 live, 1 loading.
    int GetTargetSet() const { return mTargetSet.load(); }
    // The async flag of the request being handled.
    int GetCurrentRequestAsync() const { return mCurrentAsync.load(); }
    bool IsLoadInProgress() const override { return mLoadInProgress.load(); }
    void ClearLoadInProgress() { mLoadInProgress.store(false); }
    std::size_t GetQueuedCount() const;
    // Whether an asynchronous request waits in the ring or the worker has one under way, up to the
    // end of its second step. Any thread; answered under the queue lock, so that a request the
    // worker is taking from the ring at that moment is never missed.
    bool HasLoadUnderWay() const;

    // Where the preparation status of a worker request goes (the browser's toolbar): on the message
    // thread when a message loop exists, at once otherwise.
    void SetStatusListener(std::function<void(int)> listener) override;
    // Where the file of a worker request given up before it was applied goes (the manager, which
    // closes the preset change a playlist's step opened for it), right before its status; on the
    // same thread as the status, and never once the loader is gone.
    void SetGivenUpListener(std::function<void(const std::string&)> listener);
    // Resets the flags a state restore must not inherit from an interrupted load; the pending
    // step goes back to 1, so that the interrupted load's second step does not run. Every worker
    // request queued before it gives way to the state, also one still being read from its file.
    void ResetForStateRestore();
    // The step the worker's load waits to run: 2 from the start of its first step until its
    // second step is taken on the message thread, 1 otherwise.
    int GetPendingStep() const { return mPendingStep.load(); }

    // Instruments whose presets are refused, by the loader and by the controller's state restore.
    void SetForbiddenInstruments(std::set<std::uint32_t> instruments)
    {
        mSteps.SetForbiddenInstruments(std::move(instruments));
    }
    std::set<std::uint32_t> GetForbiddenInstruments() const { return mSteps.GetForbiddenInstruments(); }
    // The names of the preset's instruments (its own, then each part's) when one of them is
    // forbidden; none otherwise.
    std::optional<std::string> FindForbiddenInstruments(const JuceNorvaneLib::PresetData& preset) const
    {
        return mSteps.FindForbiddenInstruments(preset);
    }

    // Instruments whose presets hold part slots.
    static bool IsMultiInstrumentHost(std::int64_t instrument)
    {
        return PresetLoadSteps::IsMultiInstrumentHost(instrument);
    }

    // Tests: runs on the worker right before it reads a request's file, so that a test can hold
    // the worker in the middle of its first step. Set while the worker is idle.
    void SetBeforeReadForTesting(std::function<void()> hook) { mBeforeRead = std::move(hook); }

private:
    // IPresetLoadLane
    void BeginLoad(const PresetLoadRequest& request) override;
    void BeforeRead() override;
    bool WasDroppedByStateRestore() const override;
    bool IsSuperseded() const override;
    void MarkSecondStepPending() override { mPendingStep.store(2); }
    bool TakeSecondStep() override;
    void EndApply() override;
    bool Enqueue(const PresetLoadRequest& request);
    bool TakeNewest(PresetLoadRequest& request);
    bool HasNewerRequest() const;
    // Whether a state was restored since the worker's request was queued.
    bool WorkerRequestPredatesState() const;
    // path: the file of the request whose status it is.
    void ReportStatus(int status, const std::string& path);
    void SetAsyncState(bool on);

    MessageThreadCalls& mMessageThread;
    PresetLoadSteps mSteps;
    // Expires with the loader: a report posted to the message thread then leaves the manager alone.
    const std::shared_ptr<const int> mAlive = std::make_shared<const int>(0);
    mutable std::mutex mQueueMutex;
    std::array<PresetLoadRequest, kRingPlaces> mRing;
    std::size_t mHead = 0;
    std::size_t mTail = 0;
    std::atomic<bool> mDropRequested{false};
    std::function<void()> mBeforeRead;
    std::atomic<bool> mStopping{false};
    std::atomic<bool> mStarted{false};

    // Cleared with a wake of the message thread's calls: a synchronous load waits for it there.
    std::atomic<bool> mBusy{false};
    std::atomic<int> mState{0};
    std::atomic<int> mTargetSet{0};
    std::atomic<int> mCurrentAsync{0};
    std::atomic<bool> mLoadInProgress{false};
    std::atomic<int> mPendingStep{1};
    PresetLoadRequest mCurrentRequest;
    // Under the queue mutex: the state restores so far, and their count when the worker's request
    // was queued.
    std::uint64_t mStateRestores = 0;
    std::uint64_t mWorkerStateRestoresBefore = 0;

    std::mutex mListenerMutex;
    std::function<void(int)> mStatusListener;
    std::function<void(const std::string&)> mGivenUpListener;
};

} // namespace Norvane::WrapperLib
