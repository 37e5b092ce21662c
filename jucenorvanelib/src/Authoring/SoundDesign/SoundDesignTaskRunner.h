#pragma once

#include "Authoring/SoundDesign/SoundDesignTask.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

struct TaskStatus
{
    StatusLevel level = StatusLevel::Ok;
    std::string text;
};

// Runs the sound-design mode's tasks one at a time, on one worker thread or at once, and holds
// what the status bar shows of them: state, progress and message.
//
// Threads: StartTask, RequestStop, ReportFinished and the destructor run on the message thread; the
// task runs on the worker and reaches the runner through ITaskContext. State and progress are
// atomic; the message is exchanged under a lock so that it is never read half written.
class SoundDesignTaskRunner : private ITaskContext
{
public:
    // Called on the message thread for every task whose end is reported (a worker task's by
    // ReportFinished, a task run at once right after it returned).
    using FinishedCallback = std::function<void()>;
    explicit SoundDesignTaskRunner(FinishedCallback onFinished);
    // Asks a running task to stop and waits until it has returned.
    ~SoundDesignTaskRunner();
    SoundDesignTaskRunner(const SoundDesignTaskRunner&) = delete;
    SoundDesignTaskRunner& operator=(const SoundDesignTaskRunner&) = delete;

    struct StartOptions
    {
        bool inThread = true;
    };
    enum class StartResult
    {
        Started,  // on the worker
        Ran,      // at once, on the caller's thread
        Busy,     // a task runs; nothing started
        WindingDown // the previous task is stopping or its end is not yet reported; nothing started
    };
    StartResult StartTask(SoundDesignTask task, StartOptions options);

    // Work the message thread does itself in steps (one per timer tick) claims the runner like a
    // task, so that no other task starts meanwhile; EndStepped hands its end to ReportFinished.
    bool BeginStepped();
    void EndStepped();

    // Running becomes StopRequested; a task waiting for the message thread's lock gives up.
    void RequestStop();
    // The status bar's tick: a Finished task is told (the callback), then the state is Idle.
    // True when it told one.
    bool ReportFinished();

    TaskState GetState() const { return mState.load(); }
    double GetProgress() const { return mProgress.load(); }
    TaskStatus GetStatus() const;
    void SetStatus(StatusLevel level, const std::string& text) override;
    void SetProgress(double progress) override { mProgress.store(progress); }
    void AddProgress(double step) override;
    // For work of the message thread that shares the tasks' helpers.
    ITaskContext& Context() { return *this; }

private:
    bool StopRequested() const override { return mState.load() == TaskState::StopRequested; }
    bool RunWithMessageThreadLock(const std::function<void()>& work) override;
    // Runs the task, turning an escaping exception into an error message.
    void RunGuarded(const SoundDesignTask& task);
    void Join();

    FinishedCallback mOnFinished;
    std::atomic<TaskState> mState{TaskState::Idle};
    std::atomic<double> mProgress{0.0};
    mutable std::mutex mStatusMutex;
    TaskStatus mStatus;
    // Aborts the lock attempt the worker is waiting in (empty when it waits for none).
    std::mutex mLockAttemptMutex;
    std::function<void()> mAbortLockAttempt;
    std::thread mWorker;
};

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
