#include "PerformanceManagersThread.h"

#include "PerformanceManagerImpl.h"

#include <algorithm>
#include <pthread.h>

namespace Norvane::JuceNorvaneLib::Performance {

namespace {

// While a recorder records, its records wait at most this long in a ring: 4096 of them last far
// longer even at tiny blocks.
constexpr std::chrono::milliseconds kRecordingPassPause{20};
// Otherwise only the histories are kept: the audio thread queues nothing then, and the editor's
// frames (one a repaint) fill no ring within a second.
constexpr std::chrono::milliseconds kIdlePassPause{1000};

} // namespace

PerformanceManagersThread& PerformanceManagersThread::Instance()
{
    static PerformanceManagersThread instance;
    return instance;
}

PerformanceManagersThread::~PerformanceManagersThread()
{
    std::lock_guard lock(mRegistryMutex);
    StopLocked();
}

void PerformanceManagersThread::Register(PerformanceManagerImpl& recorder)
{
    std::lock_guard lock(mRegistryMutex);
    mRegistry.push_back(&recorder);
    if (mRegistry.size() != 1 || mThread.joinable())
        return;
    {
        std::lock_guard wake(mWakeMutex);
        mStopRequested = false;
    }
    // Running from here on, so that a recorder's first IsEnabled already answers true.
    mRunning.store(true, std::memory_order_release);
    mThread = std::thread([this] { Run(); });
}

void PerformanceManagersThread::Unregister(PerformanceManagerImpl& recorder)
{
    std::lock_guard lock(mRegistryMutex);
    mRegistry.erase(std::remove(mRegistry.begin(), mRegistry.end(), &recorder), mRegistry.end());
    if (mRegistry.empty())
        StopLocked();
}

void PerformanceManagersThread::StopLocked()
{
    if (!mThread.joinable())
        return;
    {
        std::lock_guard wake(mWakeMutex);
        mStopRequested = true;
    }
    mWake.notify_all();
    // The thread only ever tries the registry mutex, so waiting for it here while holding the
    // mutex cannot deadlock.
    mThread.join();
}

void PerformanceManagersThread::Run()
{
    ::pthread_setname_np(::pthread_self(), "PerformanceMan");
    mRunning.store(true, std::memory_order_release);
    bool recording = false;
    for (;;)
    {
        if (mRegistryMutex.try_lock())
        {
            recording = Pass();
            mRegistryMutex.unlock();
        }
        std::unique_lock wake(mWakeMutex);
        mNudged = false;
        if (mWake.wait_for(wake, recording ? kRecordingPassPause : kIdlePassPause,
                           [this] { return mStopRequested || mNudged; }) &&
            mStopRequested)
            break;
    }
    mRunning.store(false, std::memory_order_release);
}

void PerformanceManagersThread::Nudge()
{
    {
        std::lock_guard wake(mWakeMutex);
        mNudged = true;
    }
    mWake.notify_all();
}

bool PerformanceManagersThread::Pass()
{
    bool recording = false;
    for (PerformanceManagerImpl* recorder : mRegistry)
    {
        recorder->Update();
        recording = recording || recorder->IsRecording();
    }
    const auto now = std::chrono::steady_clock::now();
    if (now < mNextStatistics)
        return recording;
    mNextStatistics = now + std::chrono::milliseconds(mStatisticsIntervalMs.load());
    for (PerformanceManagerImpl* recorder : mRegistry)
        recorder->ComputeStatistics();
    return recording;
}

} // namespace Norvane::JuceNorvaneLib::Performance
