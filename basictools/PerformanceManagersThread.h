#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace Norvane::JuceNorvaneLib::Performance {

class PerformanceManagerImpl;

// The one thread of the process that moves every recorder's queued records into its history and
// recording, so that the audio and render threads only ever copy a record into a ring. It runs
// while at least one recorder is registered: the first registration starts it, the last removal
// stops it. It passes every 20 ms while a recorder records, once a second otherwise.
//
// Thread: Register and Unregister from any thread (a recorder's constructor and destructor).
class PerformanceManagersThread
{
public:
    static PerformanceManagersThread& Instance();

    ~PerformanceManagersThread();
    PerformanceManagersThread(const PerformanceManagersThread&) = delete;
    PerformanceManagersThread& operator=(const PerformanceManagersThread&) = delete;

    void Register(PerformanceManagerImpl& recorder);
    // Returns once the thread no longer touches the recorder.
    void Unregister(PerformanceManagerImpl& recorder);

    bool IsRunning() const { return mRunning.load(std::memory_order_acquire); }
    // A recording started: the next pass comes at once, and at the recording's pace from then on.
    void Nudge();

    // How often the statistics summaries are recomputed; 0 computes them on every pass.
    void SetStatisticsInterval(std::chrono::milliseconds interval) { mStatisticsIntervalMs.store(interval.count()); }

private:
    PerformanceManagersThread() = default;

    void Run();
    // True while a registered recorder records.
    bool Pass();
    void StopLocked();

    // A registered recorder is never destroyed while a pass holds this mutex.
    std::mutex mRegistryMutex;
    std::vector<PerformanceManagerImpl*> mRegistry;
    std::thread mThread;
    std::atomic<bool> mRunning{false};
    std::atomic<long long> mStatisticsIntervalMs{0};
    std::chrono::steady_clock::time_point mNextStatistics{};

    // Only to end the pause between passes at once when the thread is asked to stop.
    std::mutex mWakeMutex;
    std::condition_variable mWake;
    bool mStopRequested = false;
    bool mNudged = false;
};

} // namespace Norvane::JuceNorvaneLib::Performance
