#pragma once

#include "Authoring/SoundDesign/SoundDesignerModeController.h"
#include "Authoring/SoundDesign/Views/SDLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

// The pack choice: rebuilt from the database at every click, followed by "Full Result List" and
// "From Selection".
class ComboBoxSoundDesigner : public juce::ComboBox
{
public:
    explicit ComboBoxSoundDesigner(SoundDesignerModeController& controller);
    void mouseDown(const juce::MouseEvent& event) override;
    // The list the popup shows (also what mouseDown fills in before opening it).
    void RebuildItems();

private:
    SoundDesignerModeController& mController;
};

// The top of the sound-design window: the pack choice and the validation button.
// Thread: the message thread.
class ToolbarSoundDesigner : public juce::Component, public juce::Button::Listener, public juce::ComboBox::Listener
{
public:
    explicit ToolbarSoundDesigner(SoundDesignerModeController& controller);
    ~ToolbarSoundDesigner() override;

    ComboBoxSoundDesigner& GetPackComboBox() { return mPackComboBox; }
    juce::TextButton& GetValidateButton() { return mValidateButton; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* box) override;

private:
    SDLookAndFeel mLookAndFeel;
    SoundDesignerModeController& mController;
    ComboBoxSoundDesigner mPackComboBox;
    juce::TextButton mValidateButton{"Refresh Validation"};
};

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
