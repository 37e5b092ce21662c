#pragma once

#include <juce_events/juce_events.h>

namespace Norvane::JuceNorvaneLib::Widgets {

class Slider;

// The automatic reset of a slider: after a release it ramps the value back to the parameter's
// default in steps of 10 ms (ceil(duration / 10) steps over the duration).
//
// Thread: the message thread.
class TimerReset : public juce::Timer
{
public:
    TimerReset() = default;
    ~TimerReset() override;
    TimerReset(const TimerReset&) = delete;
    TimerReset& operator=(const TimerReset&) = delete;

    void SetOwner(Slider* owner) { mOwner = owner; }
    void SetDuration(int milliseconds) { mDurationMs = milliseconds; }
    int GetDuration() const { return mDurationMs; }
    int GetStepsLeft() const { return mStepsLeft; }

    // Starts the ramp from startValue (a displayed position); no ramp for a duration below 1 ms.
    void Restart(float startValue);
    // One step of the ramp (also what tests call in place of the toolkit's timer).
    void timerCallback() override;

private:
    int StepCount() const;

    Slider* mOwner = nullptr;
    int mDurationMs = 0;
    int mStepsLeft = 0;
    float mStartValue = 0.0f;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
