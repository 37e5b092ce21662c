#pragma once

#include <juce_events/juce_events.h>

#include <string>

namespace Norvane::WrapperLib {

class PresetManager;
class StatePresetBrowserController;

// Starts the preset browser of an instance. The host waits for the instance, so the browser never
// waits for its database: a database another process holds locked is treated as one not there
// yet, and the browser is tried again every few seconds until it starts, or is off for good (no
// presets folder, a file that cannot be opened). A browser over an index that can only be read (a
// full disk) is tried every few seconds too, until its index opens as usual; so is one off because
// a full disk left no room to make its index or read it, until it starts. Started on the message thread, a fill in the
// background begins at the timer's first tick, once the host's initialize has returned; its claim, which writes and
// checkpoints the database and so waits for the disk, is the fill task's first step, never the host's thread's.
//
// Threads: the message thread.
class PresetBrowserStarter : private juce::Timer
{
public:
    struct Options
    {
        // Fill the database on a worker thread (a host); else at once, where Start runs (the
        // test programs, where no task may outlive a test).
        bool mFillInBackground = true;
    };
    // The options of this program: the test programs fill at once.
    static Options ProgramOptions();

    explicit PresetBrowserStarter(PresetManager& manager, Options options = ProgramOptions())
        : mManager(manager), mOptions(options)
    {
    }
    ~PresetBrowserStarter() override { stopTimer(); }
    PresetBrowserStarter(const PresetBrowserStarter&) = delete;
    PresetBrowserStarter& operator=(const PresetBrowserStarter&) = delete;

    enum class Outcome
    {
        Started,
        // The database is locked, or its disk full: the timer tries again.
        Later,
        Off,
    };
    // One attempt; the instance's initialize makes the first, the timer the others. A start after
    // a locked database tells the preset manager's listeners (the open editor) that it changed.
    Outcome Start();
    bool IsTryingAgain() const { return isTimerRunning() && !mFillPending; }
    // The browser has started and its background fill waits for the timer's next tick.
    bool IsFillPending() const { return mFillPending; }
    // What the timer's tick does: claims a pending fill, else tries to start again.
    void Tick();
    // Why the browser is off (its index was refused or could not be opened; or, until there is room,
    // "the disk holding … is full"), for the user; empty while it runs or waits for a lock.
    const std::string& GetOffReason() const { return mOffReason; }
    // What the user is told after a start: why the browser is off, or why it only reads its index; empty otherwise.
    std::string GetUserNotice() const;

private:
    void timerCallback() override;
    // After a start that followed a locked database: the editor opened meanwhile attaches.
    void TellEditor();
    // Starts the timer that opens a read-only index as usual again once the disk has room.
    void KeepTryingWhileReadOnly(const StatePresetBrowserController& browser);

    PresetManager& mManager;
    Options mOptions;
    bool mFillPending = false;
    std::string mOffReason;
    // The browser is off only while its disk is full: the timer tries again.
    bool mOffUntilRoom = false;
};

} // namespace Norvane::WrapperLib
