#pragma once

#include "DeclarativeUI/GuiBorder.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <utility>

namespace Norvane::JuceNorvaneLib {

// A timer whose tick is a callable (none until one is set), so that a widget needs no timer class
// of its own and a test can run the tick itself. A tick that throws is logged and the timer goes
// on: the toolkit's loop never sees the exception. Stopped when destroyed.
//
// Thread: the message thread only.
class Timer : public juce::Timer
{
public:
    Timer() = default;
    explicit Timer(std::function<void()> tick) : mTick(std::move(tick)) {}
    ~Timer() override { stopTimer(); }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void SetCallback(std::function<void()> tick) { mTick = std::move(tick); }
    void timerCallback() override
    {
        if (mTick)
            DeclarativeUI::GuiBorder::Run("Timer", mTick);
    }

private:
    std::function<void()> mTick;
};

} // namespace Norvane::JuceNorvaneLib
