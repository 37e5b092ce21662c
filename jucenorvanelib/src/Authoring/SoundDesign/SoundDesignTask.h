#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

// Where the sound-design mode's one task stands. Stored as 32-bit values (the status bar polls it).
enum class TaskState : std::int32_t
{
    Idle = 0,          // no task; a new one may start
    StopRequested = 1, // the running task is asked to end (cancel button, window closing)
    Running = 2,
    Finished = 3 // the task has returned; its end is not yet told to the tabs
};

// The kind of the status message; the status bar gives each its colour.
enum class StatusLevel : std::int32_t
{
    Error = 0,
    Ok = 1,
    Working = 2,
    Info = 3,
    Highlight = 4
};

// What a task sees of the runner while it runs.
// Thread: the thread that runs the task (the worker, or the message thread for a task run at once).
class ITaskContext
{
public:
    // True once the user cancelled or the window is closing; tasks look between presets.
    virtual bool StopRequested() const = 0;
    virtual void SetStatus(StatusLevel level, const std::string& text) = 0;
    // 0 to 1; the runner sets 0 at the start of every task.
    virtual void SetProgress(double progress) = 0;
    virtual void AddProgress(double step) = 0;
    // Runs work holding the message thread's lock, for calls that refresh the user interface
    // (saves, browser list refreshes). Returns false without running work when a stop is asked
    // before the lock is gained: the window's closing joins the worker on the message thread, so
    // waiting for the lock then would never end. Without a message loop there is nothing to hold.
    virtual bool RunWithMessageThreadLock(const std::function<void()>& work) = 0;

protected:
    ~ITaskContext() = default;
};

// One long operation of the mode: its name (shown when it fails) and its body. The body may throw:
// the runner reports the exception as an error and the task as finished.
struct SoundDesignTask
{
    std::string name;
    std::function<void(ITaskContext&)> run;
};

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
