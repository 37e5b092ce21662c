#pragma once

#include "Preset/PresetData.h"
#include "Preset/PresetLoadLane.h"
#include "Preset/PresetLoadRequest.h"
#include "Preset/PresetLoadSteps.h"
#include "Preset/PresetLoader.h"
#include "WorkerThread.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <mutex>
#include <set>
#include <string>

namespace Norvane::WrapperLib {

class IPresetApplier;
class MessageThreadCalls;

// The plug-in's preset loader. Asynchronous requests wait in the lane's ring (PresetLoadLane) for
// the worker thread "AsyncPresetLoader", which runs their steps (PresetLoadSteps) one at a time; a
// synchronous request runs them on the calling thread once the worker has dropped what was queued
// and ended the load it had under way (meanwhile the calling thread serves the message thread's
// calls that load may wait for). The steps ask the lane, not the loader, whether their load still
// stands; their result comes back to the loader as Run's return.
class AsyncPresetLoader : public JuceNorvaneLib::PresetLoader,
                          public Norvane::WorkerThread<AsyncPresetLoader>
{
public:
    static constexpr std::size_t kRingPlaces = PresetLoadLane::kRingPlaces;
    static constexpr std::size_t kMaxQueued = kRingPlaces - 1;

    // Status codes of a preparation, reported to the status listener.
    static constexpr int kPrepared = PresetLoadSteps::kPrepared;
    static constexpr int kFileMissing = PresetLoadSteps::kFileMissing;
    static constexpr int kNotLoadable = PresetLoadSteps::kNotLoadable;

    // The steps of each load reach the instrument, the apply and the notices the manager subscribes
    // to through `applier`, and the message thread through `messageThread`; both outlive the loader.
    // The loader itself calls neither: a part request comes with its copy of the current preset,
    // and a load given up is told to the given-up listener.
    AsyncPresetLoader(IPresetApplier& applier, MessageThreadCalls& messageThread);
    ~AsyncPresetLoader() override;

    // Queues an asynchronous request (false when the ring is full: the request is dropped), or
    // loads a synchronous one at once on this thread. A part request comes with its copy of the
    // current preset, taken on the thread that owns it (the manager's RequestLoad and LoadNow);
    // one without a file and without that copy is refused.
    bool Load(const PresetLoadRequest& request);
    // Loads a request at once on this thread, as Load does a synchronous one, saying why it failed.
    PresetLoadOutcome LoadNow(const PresetLoadRequest& request);
    // Applies a preset its caller holds already read and prepared, at once on this thread (the
    // message thread): the steps' apply alone. Nothing queued is dropped and nothing under way
    // gives way to it.
    bool ApplyInHand(const JuceNorvaneLib::PresetData& preset, const JuceNorvaneLib::PresetLoader::PresetToLoadInfo& info)
    {
        return mSteps.ApplyInHand(preset, info);
    }
    // Stops and joins the worker; queued requests are dropped, a wait on the engine gives up.
    void Stop();
    bool IsLoading() const { return mLane.IsWorkerBusy(); }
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
    // thread while it applies an asynchronous request (the lane's answer, which the preset bridges
    // ask themselves).
    bool UsesLoadingSet() const;

    // 0 idle, 1 while a request is prepared and applied on the worker.
    int GetState() const { return mState.load(); }
    // The set the worker writes, as any thread sees it: 0 live, 1 loading.
    int GetTargetSet() const { return mTargetSet.load(); }
    // The async flag of the request being handled.
    int GetCurrentRequestAsync() const { return mCurrentAsync.load(); }
    bool IsLoadInProgress() const override { return mLane.IsLoadInProgress(); }
    std::size_t GetQueuedCount() const { return mLane.GetQueuedCount(); }
    // Whether an asynchronous request waits in the ring or the worker has one under way, up to the
    // end of its second step. Any thread; answered under the queue lock, so that a request the
    // worker is taking from the ring at that moment is never missed.
    bool HasLoadUnderWay() const { return mLane.HasLoadUnderWay(); }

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
    int GetPendingStep() const { return mLane.GetPendingStep(); }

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
    void SetBeforeReadForTesting(std::function<void()> hook) { mLane.SetBeforeReadForTesting(std::move(hook)); }

private:
    // path: the file of the request whose status it is.
    void ReportStatus(int status, const std::string& path);
    void SetAsyncState(bool on);

    MessageThreadCalls& mMessageThread;
    // Before the steps, which are handed it.
    PresetLoadLane mLane;
    PresetLoadSteps mSteps;
    // Expires with the loader: a report posted to the message thread then leaves the manager alone.
    const std::shared_ptr<const int> mAlive = std::make_shared<const int>(0);
    std::atomic<bool> mStarted{false};

    std::atomic<int> mState{0};
    std::atomic<int> mTargetSet{0};
    std::atomic<int> mCurrentAsync{0};

    std::mutex mListenerMutex;
    std::function<void(int)> mStatusListener;
    std::function<void(const std::string&)> mGivenUpListener;
};

} // namespace Norvane::WrapperLib
