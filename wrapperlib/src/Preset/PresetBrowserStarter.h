#pragma once

#include <juce_events/juce_events.h>

namespace Norvane::WrapperLib {

class PresetManager;

// Starts the preset browser of an instance. The host waits for the instance, so the browser never
// waits for its database: a database another process holds locked is treated as one not there
// yet, and the browser is tried again every few seconds until it starts, or is off for good (no
// presets folder, a file that cannot be opened).
//
// Threads: the message thread.
class PresetBrowserStarter : private juce::Timer
{
public:
    explicit PresetBrowserStarter(PresetManager& manager) : mManager(manager) {}
    ~PresetBrowserStarter() override { stopTimer(); }
    PresetBrowserStarter(const PresetBrowserStarter&) = delete;
    PresetBrowserStarter& operator=(const PresetBrowserStarter&) = delete;

    enum class Outcome
    {
        Started,
        // The database is locked: the timer tries again.
        Later,
        Off,
    };
    // One attempt; the instance's initialize makes the first, the timer the others.
    Outcome Start();
    bool IsTryingAgain() const { return isTimerRunning(); }

private:
    void timerCallback() override;

    PresetManager& mManager;
};

} // namespace Norvane::WrapperLib
