#pragma once

#include <juce_events/juce_events.h>

namespace Norvane::WrapperLib {

// What the size updates ask of the editor's root view.
class ISizeUpdatable
{
public:
    virtual void UpdateSizeFromDisplay() = 0;

protected:
    ~ISizeUpdatable() = default;
};

// Fits the editor's root view to its display while the view is attached. The polls come from the
// editor view's own poll (Poll), so that the visibility and size polls wake the process once, not
// twice; with a delayed start (an NKS host, and again after every layout there) they reach the
// root only once a second has passed.
//
// Thread: the message thread.
class SizeUpdaterTimer final : public juce::MultiTimer
{
public:
    static constexpr int kDelayedStartTimer = 1;
    static constexpr int kDelayMs = 1000;

    explicit SizeUpdaterTimer(ISizeUpdatable& owner) : mOwner(owner) {}

    void Start(bool delayedStart)
    {
        mPolling = !delayedStart;
        if (delayedStart)
            startTimer(kDelayedStartTimer, kDelayMs);
        else
            stopTimer(kDelayedStartTimer);
    }

    // One poll of the view's: the root fits its size unless the delay runs.
    void Poll()
    {
        if (mPolling)
            mOwner.UpdateSizeFromDisplay();
    }
    bool IsPolling() const { return mPolling; }

    void timerCallback(int timerId) override
    {
        if (timerId != kDelayedStartTimer)
            return;
        stopTimer(kDelayedStartTimer);
        mPolling = true;
    }

private:
    ISizeUpdatable& mOwner;
    bool mPolling = false;
};

} // namespace Norvane::WrapperLib
