#pragma once

#include "stlutils/ThreadName.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace Norvane {

// Gives T (which derives from WorkerThread<T> and supplies `void Execute()`) one background thread
// that sleeps until notified and then runs Execute. Notifications are not counted: Execute must
// take everything queued, not one item. A T whose Execute uses its own members calls Stop at the
// start of its destructor, before those members are gone.
template <class T>
class WorkerThread
{
public:
    WorkerThread() = default;
    virtual ~WorkerThread() { Stop(); }

    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts the thread (restarting it when one runs). Throws std::system_error when no thread
    // can be created; the worker then has none.
    void Start(const std::string& name)
    {
        Stop();
        mStop.store(false);
        mThread = std::thread(&WorkerThread::ThreadMain, this, name);
    }

    // Asks for one more Execute run; any thread may call.
    void Notify()
    {
        std::lock_guard lock(mMutex);
        mWorkPending.store(true);
        mWake.notify_one();
    }

    // Runs Execute a last time for whatever was queued, then joins the thread. Never call it from
    // the worker thread itself.
    void Stop()
    {
        if (!mThread.joinable())
            return;
        mStop.store(true);
        Notify();
        mThread.join();
    }

private:
    void ThreadMain(std::string name)
    {
        stlutils::SetCurrentThreadName(name);
        std::unique_lock lock(mMutex);
        // Pending work is honoured even once stopping: a Notify that lands while Execute runs,
        // just before Stop, must still get its run.
        while (!mStop.load() || mWorkPending.load())
        {
            mWake.wait(lock, [this] { return mWorkPending.load(); });
            mWorkPending.exchange(false);
            lock.unlock();
            static_cast<T*>(this)->Execute();
            lock.lock();
        }
    }

    std::thread mThread;
    std::atomic<bool> mStop{false};
    std::mutex mMutex;
    std::condition_variable mWake;
    std::atomic<bool> mWorkPending{false};
};

} // namespace Norvane
