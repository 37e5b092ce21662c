#pragma once

#include "Authoring/SoundDesign/SoundDesignerModeController.h"
#include "Authoring/SoundDesign/Views/SDLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

// The sound-design window's status bar: the controller's message in its level's colour, fading
// out once the task is over, the running task's progress and a cancel button. It polls the
// controller (every 3 ms while a task runs or a message fades) and tells the observers of the end
// of a worker task. Thread: the message thread.
class BottomInfoBar : public juce::Component, public juce::Button::Listener, public IStatusView, private juce::Timer
{
public:
    explicit BottomInfoBar(SoundDesignerModeController& controller);
    ~BottomInfoBar() override;

    // Level 0 to 4: shows text in the level's colour; any other level changes nothing.
    void ShowMessage(StatusLevel level, const std::string& text);
    static juce::Colour LevelColour(StatusLevel level);
    // One poll of the controller (what the timer runs); public so that tests step it.
    void Tick();
    void RefreshStatus() override;

    // A help text shown over the message (the validator's Fix All buttons) and taken back.
    void ShowHelp(const std::string& text);
    void HideHelp();

    bool IsPolling() const { return isTimerRunning(); }
    float GetFade() const { return mFade; }
    juce::Colour GetMessageColour() const { return mMessageColour; }
    juce::Label& GetLabel() { return mMessageLabel; }
    juce::TextButton& GetCancelButton() { return mCancelButton; }
    // The width of the progress rectangle (three quarters of the bar at most).
    int ProgressWidth() const;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    void timerCallback() override { Tick(); }

    juce::Colour mSavedColour;
    juce::String mSavedText;
    bool mHelpShown = false;
    SDLookAndFeel mLookAndFeel;
    float mFade = 0.0f;
    juce::Label mMessageLabel;
    SoundDesignerModeController& mController;
    juce::Font mFont{20.0f};
    juce::Colour mMessageColour = juce::Colours::black;
    juce::TextButton mCancelButton{"CANCEL"};
    juce::Colour mProgressColour = juce::Colour::fromString("FF03bcfa");
};

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
