#pragma once

#include <juce_events/juce_events.h>

#include <chrono>
#include <functional>
#include <map>

namespace Norvane::WrapperLib {

struct HardwareTimersOptions
{
    // Null: the steady clock.
    std::function<std::chrono::steady_clock::time_point()> mClock;
    // False: nothing arms the toolkit's timer; whoever drives the set calls FireDue (tests).
    bool mUseToolkitTimer = true;
};

// Numbered one-shot timers measured on one clock: a timer fires once per start, and starting a
// running one moves its deadline. A clock of its own lets tests step time instead of waiting.
// Message thread only.
class HardwareTimers : private juce::Timer
{
public:
    using Callback = std::function<void(int id)>;

    HardwareTimers(HardwareTimersOptions options, Callback callback);
    ~HardwareTimers() override;
    HardwareTimers(const HardwareTimers&) = delete;
    HardwareTimers& operator=(const HardwareTimers&) = delete;

    void Start(int id, int milliseconds);
    void Stop(int id);
    bool IsRunning(int id) const;
    void StopAll();
    // The clock the timers are measured on.
    std::chrono::steady_clock::time_point Now() const { return mClock(); }
    // Fires every timer whose deadline has passed, earliest first, each stopped before its
    // callback runs (the callback may start it again).
    void FireDue();

private:
    void timerCallback() override;
    void Rearm();

    std::function<std::chrono::steady_clock::time_point()> mClock;
    bool mUseToolkitTimer;
    Callback mCallback;
    std::map<int, std::chrono::steady_clock::time_point> mDeadlines;
};

} // namespace Norvane::WrapperLib
