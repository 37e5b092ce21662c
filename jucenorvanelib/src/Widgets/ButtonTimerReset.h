#pragma once

#include <juce_events/juce_events.h>

#include <cstdint>

namespace Norvane::JuceNorvaneLib::Widgets {

class ButtonControlled;

// Lets a bound button that its parameter switched off stay lit and fade out over a set time (a
// visible flash for momentary trigger parameters): ticks of at most 10 ms lower its opacity until
// it drops below one half, when the button goes off at full opacity.
//
// Thread: the message thread only (toolkit timers fire there).
class ButtonTimerReset : public juce::Timer
{
public:
    explicit ButtonTimerReset(ButtonControlled* button) : mButton(button) {}
    ~ButtonTimerReset() override { stopTimer(); }
    ButtonTimerReset(const ButtonTimerReset&) = delete;
    ButtonTimerReset& operator=(const ButtonTimerReset&) = delete;

    // 0 or less: the button goes off at once.
    void SetDurationMs(std::int32_t ms) { mDurationMs = ms; }
    std::int32_t GetDurationMs() const { return mDurationMs; }
    std::int32_t GetTicksLeft() const { return mTicksLeft; }

    // The parameter says off: fade from the button's present state (a running fade starts over).
    void Start();
    void timerCallback() override;

private:
    ButtonControlled* mButton;
    std::int32_t mDurationMs = 0;
    std::int32_t mTicksLeft = 0;
    float mFadeAlpha = 0.0f;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
