#include "PerformanceManagersThread.h"

#include "PerformanceManagerImpl.h"

#include <algorithm>
#include <pthread.h>

namespace Norvane::JuceNorvaneLib::Performance {

namespace {

// Records wait at most this long in a ring: 4096 of them last far longer even at tiny blocks.
constexpr std::chrono::milliseconds kPassPause{20};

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
    for (;;)
    {
        if (mRegistryMutex.try_lock())
        {
            Pass();
            mRegistryMutex.unlock();
        }
        std::unique_lock wake(mWakeMutex);
        if (mWake.wait_for(wake, kPassPause, [this] { return mStopRequested; }))
            break;
    }
    mRunning.store(false, std::memory_order_release);
}

void PerformanceManagersThread::Pass()
{
    for (PerformanceManagerImpl* recorder : mRegistry)
        recorder->Update();
    const auto now = std::chrono::steady_clock::now();
    if (now < mNextStatistics)
        return;
    mNextStatistics = now + std::chrono::milliseconds(mStatisticsIntervalMs.load());
    for (PerformanceManagerImpl* recorder : mRegistry)
        recorder->ComputeStatistics();
}

} // namespace Norvane::JuceNorvaneLib::Performance
