#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Norvane::JuceNorvaneLib::LookAndFeel {

// A text field's caret that blinks only while its field has the keyboard focus. The toolkit's own
// caret starts its blink timer whenever its field places it (every editable field does, focused or
// not, shown or not) and keeps it running for the field's life: an editor with a dozen fields woke
// thirty times a second for carets nobody saw. This one is placed the same way, and its timer runs
// from the moment its field has the focus to the moment it loses it (the field places its caret
// again on both).
//
// Thread: the message thread.
class FocusedCaret final : public juce::CaretComponent
{
public:
    static constexpr int kBlinkPeriodMs = 380;

    explicit FocusedCaret(juce::Component* keyFocusOwner);
    ~FocusedCaret() override;

    void setCaretPosition(const juce::Rectangle<int>& characterArea) override;
    bool IsBlinking() const { return mBlink.isTimerRunning(); }

private:
    class Blink final : public juce::Timer
    {
    public:
        explicit Blink(FocusedCaret& caret) : mCaret(caret) {}
        void timerCallback() override { mCaret.Toggle(); }

    private:
        FocusedCaret& mCaret;
    };

    bool ShouldShow() const;
    void Toggle();

    juce::Component* mOwner;
    Blink mBlink{*this};
};

} // namespace Norvane::JuceNorvaneLib::LookAndFeel
