#pragma once

#include "Authoring/TutorialEditor/TutoEditorController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace Norvane::JuceNorvaneLib::TutoEditor {

// The editor of the current step: its title, its texts (one editor per substep, in order), a new
// text, the spell check of every text, and the selection modes in which clicks on the live editor
// pick the step's components or its zones.
//
// Thread: the message thread only.
class TutoStepEditor : public juce::Component, public TutoCompObserver
{
public:
    explicit TutoStepEditor(TutoEditorController& controller);
    ~TutoStepEditor() override;

    void OnTutoChanged() override;
    void resized() override;
    void paint(juce::Graphics& g) override;

    // The words of the step's texts the spell checker rejects, with its suggestions; also shown.
    std::vector<std::string> CheckSpelling();
    juce::TextEditor& GetTitleEditor() { return mTitle; }
    juce::TextEditor* GetSubstepEditor(std::size_t index);
    const juce::Label& GetWarnings() const { return mWarnings; }

private:
    void Rebuild();
    void Guarded(const char* where, const std::function<void()>& work);

    TutoEditorController& mController;
    juce::Label mTitleLabel{{}, "Title"};
    juce::TextEditor mTitle;
    juce::TextButton mAddText{"Add Text"};
    juce::TextButton mSpell{"Check Spell"};
    juce::TextButton mComponents{"Pick Components"};
    juce::TextButton mZones{"Edit Zones"};
    juce::Label mWarnings;
    std::vector<std::unique_ptr<juce::TextEditor>> mSubsteps;
};

} // namespace Norvane::JuceNorvaneLib::TutoEditor
