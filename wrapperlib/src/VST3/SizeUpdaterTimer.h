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

// Polls the display size for the editor's root view every 100 ms while the view is attached;
// with a delayed start the polling begins after one second.
class SizeUpdaterTimer final : public juce::MultiTimer
{
public:
    static constexpr int kPollTimer = 0;
    static constexpr int kDelayedStartTimer = 1;

    explicit SizeUpdaterTimer(ISizeUpdatable& owner) : mOwner(owner) {}

    void Start(bool delayedStart)
    {
        if (delayedStart)
            startTimer(kDelayedStartTimer, 1000);
        else
            startTimer(kPollTimer, 100);
    }

    void timerCallback(int timerId) override
    {
        if (timerId == kDelayedStartTimer)
        {
            stopTimer(kDelayedStartTimer);
            startTimer(kPollTimer, 100);
        }
        else if (timerId == kPollTimer)
            mOwner.UpdateSizeFromDisplay();
    }

private:
    ISizeUpdatable& mOwner;
};

} // namespace Norvane::WrapperLib
