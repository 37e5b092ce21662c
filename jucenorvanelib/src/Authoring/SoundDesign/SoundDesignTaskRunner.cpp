/*
 * Runs one sound-design task at a time and takes its state from Idle to Running, perhaps
 * StopRequested, then Finished and back to Idle. The atomic state is what the threads agree on: a
 * worker ends by setting Finished, and ReportFinished later calls the callback and frees the
 * runner. The message and the pending lock attempt each have their own mutex. A stop is a request
 * that the task has to notice, except that it also breaks off a wait for the message thread's
 * lock.
 */
#include "Authoring/SoundDesign/SoundDesignTaskRunner.h"

#include "CLog.h"
#include "Toolkit/MessageThreadHeldHere.h"

#include <juce_events/juce_events.h>

#include <exception>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

SoundDesignTaskRunner::SoundDesignTaskRunner(FinishedCallback onFinished) : mOnFinished(std::move(onFinished)) {}

// The stop must come before the join, or a worker waiting for the message thread's lock would wait
// for the very thread that waits here. The finished callback is not called for a task ended this
// way.
SoundDesignTaskRunner::~SoundDesignTaskRunner()
{
    RequestStop();
    Join();
}

void SoundDesignTaskRunner::Join()
{
    if (mWorker.joinable())
        mWorker.join();
}

SoundDesignTaskRunner::StartResult SoundDesignTaskRunner::StartTask(SoundDesignTask task, StartOptions options)
{
    const TaskState state = mState.load();
    if (state == TaskState::Running)
        return StartResult::Busy;
    if (state != TaskState::Idle)
        return StartResult::WindingDown;

    // The previous worker has returned (its end was reported); only its thread object is left.
    Join();
    mProgress.store(0.0);
    // Set before the worker exists; set later, it could overwrite the Finished of a very short
    // task and block the runner.
    mState.store(TaskState::Running);
    if (!options.inThread)
    {
        RunGuarded(task);
        // The state is not yet Idle during the callback, so a StartTask made from it is refused.
        if (mOnFinished)
            mOnFinished();
        mState.store(TaskState::Idle);
        return StartResult::Ran;
    }
    mWorker = std::thread([this, task = std::move(task)] {
        RunGuarded(task);
        // Replaces StopRequested as well as Running, so a cancelled task is reported like a
        // completed one. The callback is left to ReportFinished, which keeps it off the worker.
        mState.store(TaskState::Finished);
    });
    return StartResult::Started;
}

void SoundDesignTaskRunner::RunGuarded(const SoundDesignTask& task)
{
    // An exception leaving a std::thread ends the host: every failure of a task becomes its message.
    try
    {
        task.run(*this);
    }
    catch (const std::exception& error)
    {
        NORVANE_LOG("preset", CLog::Error, "Sound design task ", task.name, " failed: ", error.what());
        SetStatus(StatusLevel::Error, task.name + " failed: " + error.what());
    }
    catch (...)
    {
        NORVANE_LOG("preset", CLog::Error, "Sound design task ", task.name, " failed");
        SetStatus(StatusLevel::Error, task.name + " failed");
    }
}

bool SoundDesignTaskRunner::BeginStepped()
{
    // The test for Idle and the claim are one atomic step; in any other state nothing changes, not
    // even the progress.
    TaskState idle = TaskState::Idle;
    if (!mState.compare_exchange_strong(idle, TaskState::Running))
        return false;
    mProgress.store(0.0);
    return true;
}

void SoundDesignTaskRunner::EndStepped()
{
    TaskState state = mState.load();
    if (state == TaskState::Running || state == TaskState::StopRequested)
        mState.store(TaskState::Finished);
}

void SoundDesignTaskRunner::RequestStop()
{
    TaskState running = TaskState::Running;
    // Only Running is changed. With no task, a plain store would leave StopRequested behind, and
    // StartTask would then refuse all further work.
    mState.compare_exchange_strong(running, TaskState::StopRequested);
    std::lock_guard<std::mutex> guard(mLockAttemptMutex);
    if (mAbortLockAttempt)
        mAbortLockAttempt();
}

bool SoundDesignTaskRunner::ReportFinished()
{
    if (mState.load() != TaskState::Finished)
        return false;
    if (mOnFinished)
        mOnFinished();
    mState.store(TaskState::Idle);
    return true;
}

TaskStatus SoundDesignTaskRunner::GetStatus() const
{
    std::lock_guard<std::mutex> guard(mStatusMutex);
    return mStatus;
}

void SoundDesignTaskRunner::SetStatus(StatusLevel level, const std::string& text)
{
    std::lock_guard<std::mutex> guard(mStatusMutex);
    mStatus = {level, text};
}

void SoundDesignTaskRunner::AddProgress(double step)
{
    // A failed exchange reloads the current value, so the step is added to the latest progress and
    // none is lost. The sum is not limited to 1.
    double current = mProgress.load();
    while (!mProgress.compare_exchange_weak(current, current + step))
    {
    }
}

bool SoundDesignTaskRunner::RunWithMessageThreadLock(const std::function<void()>& work)
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    // A thread that keeps the message thread back without the toolkit's lock would wait for it here
    // for ever: it holds what the lock would give.
    if (manager == nullptr || manager->isThisTheMessageThread() || manager->currentThreadHasLockedMessageManager() ||
        Toolkit::MessageThreadHeldHere::Now())
    {
        // A thread that merely holds the message thread back still obeys a stop, while on the
        // message thread itself the work runs regardless.
        if (StopRequested() && manager != nullptr && !manager->isThisTheMessageThread())
            return false;
        work();
        return true;
    }

    juce::MessageManager::Lock lock;
    {
        // The stop test and the registration share the mutex with RequestStop, which sets the
        // state first. A stop is therefore either seen here or finds the abort function to call;
        // without the mutex it could slip between the two.
        std::lock_guard<std::mutex> guard(mLockAttemptMutex);
        if (StopRequested())
            return false;
        mAbortLockAttempt = [&lock] { lock.abort(); };
    }
    bool gained = false;
    // tryEnter also returns false when a message-thread callback races the abort: try again
    // until the lock is held or a stop is asked.
    while (!gained && !StopRequested())
        gained = lock.tryEnter();
    {
        // The abort function refers to the local lock, so it must be cleared before this call
        // returns. The mutex makes sure RequestStop is not in the middle of using it.
        std::lock_guard<std::mutex> guard(mLockAttemptMutex);
        mAbortLockAttempt = nullptr;
    }
    if (!gained)
        return false;
    // Gives the lock back even when the work throws; the exception then travels on to RunGuarded.
    struct Release
    {
        juce::MessageManager::Lock& lock;
        ~Release() { lock.exit(); }
    } release{lock};
    work();
    return true;
}

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
