#pragma once

#include "Authoring/TutorialEditor/TELookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Norvane::JuceNorvaneLib::TutoEditor {

class TutoEditorController;

// One text of the current step in the step editor: its text, its style (1 "header" to 10
// "above-header"; "title" is not offered) and "Remove". Rows are made afresh at every change of
// the tour, so a row's index always matches the step's substeps; edits look the substep up again.
//
// Thread: the message thread only.
class SubstepComponent : public juce::Component,
                         private juce::Button::Listener,
                         private juce::ComboBox::Listener
{
public:
    SubstepComponent(TutoEditorController& controller, int index);
    ~SubstepComponent() override;

    void resized() override;

    juce::TextEditor& GetTextEditor() { return mText; }
    juce::ComboBox& GetStyleBox() { return mStyle; }
    juce::TextButton& GetRemoveButton() { return mRemove; }

private:
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* box) override;

    TELookAndFeel mLook;
    TutoEditorController& mController;
    int mIndex;
    juce::TextEditor mText;
    juce::ComboBox mStyle;
    juce::TextButton mRemove{"Remove"};
};

} // namespace Norvane::JuceNorvaneLib::TutoEditor
