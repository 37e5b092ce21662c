#pragma once

#include "Authoring/TutorialEditor/TELookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Norvane::JuceNorvaneLib::TutoEditor {

class TutoEditorController;

// One entry of the tour editor's step list: "Step N: " and the step's title, framed when it is the
// current step, lit while hovered; a click makes its step current, "Remove" removes the step. The
// list is rebuilt after each change, so both act once the click has returned.
//
// Thread: the message thread only.
class TutoStepItem : public juce::ToggleButton, private juce::Button::Listener
{
public:
    TutoStepItem(TutoEditorController& controller, int position, int stepId, const std::string& title, bool selected);
    ~TutoStepItem() override;

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void paintButton(juce::Graphics&, bool, bool) override {}
    void resized() override;

    int GetStepId() const { return mStepId; }
    bool IsSelected() const { return mSelected; }
    const juce::Label& GetTitleLabel() const { return mTitle; }
    const juce::Label& GetNumberLabel() const { return mNumber; }

    // What a row shows of a step's title: its first 50 characters on one line (line feeds dropped),
    // so that a long or multi-line title never pushes the Remove button out of the row.
    static juce::String ShownTitle(const std::string& title);
    juce::TextButton& GetRemoveButton() { return mRemove; }

private:
    void buttonClicked(juce::Button* button) override;

    TELookAndFeel mLook;
    TutoEditorController& mController;
    juce::Label mNumber;
    juce::Label mTitle;
    juce::TextButton mRemove{"Remove"};
    int mStepId;
    bool mHovered = false;
    bool mSelected;
};

} // namespace Norvane::JuceNorvaneLib::TutoEditor
