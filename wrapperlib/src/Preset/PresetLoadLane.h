#pragma once

#include "Preset/IPresetLoadLane.h"
#include "Preset/PresetLoadRequest.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>

namespace Norvane::WrapperLib {

// The lane the preset loads run in: the requests waiting for the loader's worker, in a small ring,
// and the state of the load under way that the steps ask (whether it still stands, its second
// step) and the rest of the plug-in reads (a load in progress, a load under way). The loader holds
// it and its steps are handed it, so that neither calls the other back; it calls nothing above it.
// Thread: any. The ring, the current request and the count of state restores are kept under one
// lock, the flags atomic: the message thread reads them and a state restore resets them while the
// worker loads.
class PresetLoadLane final : public IPresetLoadLane
{
public:
    // Ring of 11 places: one stays free to tell a full ring from an empty one.
    static constexpr std::size_t kRingPlaces = 11;

    // The calling thread is the loader's worker, from now on.
    static void MarkWorkerThread();
    static bool IsWorkerThread();
    // The calling worker thread begins (true) or ends (false) its apply of an asynchronous request,
    // whose reads and writes go to the slots' loading sets.
    static void MarkWorkerStaging(bool on);
    // Whether reads and writes of the calling thread go to the loading parameter set: a loader's
    // worker while it applies an asynchronous request. Asked of the calling thread, never of
    // another, so that any part may ask it without holding the lane.
    static bool UsesLoadingSet();

    // Queues a worker request; false when the ring is full (the request is dropped).
    bool Enqueue(const PresetLoadRequest& request);
    // The newest request queued, which supersedes those queued before it; the worker is busy from
    // the moment the ring is empty. False when none waits.
    bool TakeNewest(PresetLoadRequest& request);
    std::size_t GetQueuedCount() const;
    // Whether a request waits, or the worker has one under way up to the end of its second step.
    bool HasLoadUnderWay() const;
    // The worker has ended its request.
    void EndWorkerLoad() { mBusy.store(false); }
    bool IsWorkerBusy() const { return mBusy.load(); }
    // Whether the worker's last request gave way: a newer one waits, a synchronous load took over
    // or the loader stops.
    bool WorkerLoadGaveWay() const;

    // A synchronous load takes over: the queued requests are dropped and the worker's load gives
    // way until the take-over ends.
    void BeginTakeOver();
    void EndTakeOver() { mDropRequested.store(false); }
    // Whether the worker let go of its load: it ended it, or the loader stops.
    bool IsWorkerReleased() const { return !mBusy.load() || mStopping.load(); }

    // The loader stops: the queued requests are dropped and a load under way gives way.
    void Stop();
    bool IsStopping() const { return mStopping.load(); }

    // Resets the flags a state restore must not inherit from an interrupted load; the pending
    // step goes back to 1, and every worker request queued before it gives way to the state.
    void ResetForStateRestore();

    bool IsLoadInProgress() const { return mLoadInProgress.load(); }
    void ClearLoadInProgress() { mLoadInProgress.store(false); }
    // 2 from the start of a worker load's first step until its second step is taken, 1 otherwise.
    int GetPendingStep() const { return mPendingStep.load(); }

    // Tests: runs on the worker right before it reads a request's file. Set while the worker is idle.
    void SetBeforeReadForTesting(std::function<void()> hook) { mBeforeRead = std::move(hook); }

    // IPresetLoadLane
    void BeginLoad(const PresetLoadRequest& request) override;
    void BeforeRead() override;
    bool WasDroppedByStateRestore() const override;
    bool IsSuperseded() const override;
    void MarkSecondStepPending() override { mPendingStep.store(2); }
    bool TakeSecondStep() override;
    void EndApply() override { mLoadInProgress.store(false); }

private:
    bool HasNewerRequest() const;
    // Whether a state was restored since the worker's request was queued.
    bool WorkerRequestPredatesState() const;

    mutable std::mutex mMutex;
    std::array<PresetLoadRequest, kRingPlaces> mRing;
    std::size_t mHead = 0;
    std::size_t mTail = 0;
    PresetLoadRequest mCurrentRequest;
    // The state restores so far, and their count when the worker's request was queued.
    std::uint64_t mStateRestores = 0;
    std::uint64_t mWorkerStateRestoresBefore = 0;

    std::atomic<bool> mDropRequested{false};
    std::atomic<bool> mStopping{false};
    // Cleared with a wake of the message thread's calls (by the loader): a synchronous load waits
    // for it there.
    std::atomic<bool> mBusy{false};
    std::atomic<bool> mLoadInProgress{false};
    std::atomic<int> mPendingStep{1};
    std::function<void()> mBeforeRead;
};

} // namespace Norvane::WrapperLib
