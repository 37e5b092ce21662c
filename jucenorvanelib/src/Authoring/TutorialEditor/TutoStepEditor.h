#pragma once

#include "Authoring/TutorialEditor/SubstepComponent.h"
#include "Authoring/TutorialEditor/TELookAndFeel.h"
#include "Authoring/TutorialEditor/TutoEditorController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::TutoEditor {

// The editor of the current step: its title, its texts (one row per substep with its style and
// "Remove"), six rows that link a button of the live editor to the step with a switch action, the
// step's preloaded preset saved from the instrument's current state, the selection modes in which
// clicks on the live editor pick the step's components or its zones, and the spell check.
//
// Thread: the message thread only.
class TutoStepEditor : public juce::Component,
                       public TutoCompObserver,
                       private juce::Button::Listener,
                       private juce::ComboBox::Listener
{
public:
    static constexpr int kLinkRows = TutoEditorController::kMaxLinks;
    static constexpr const char* kWrongTitle = "Wrong character in step name !";

    explicit TutoStepEditor(TutoEditorController& controller);
    ~TutoStepEditor() override;

    void OnTutoChanged() override;
    void resized() override;
    void paint(juce::Graphics& g) override;

    // The words of the step's texts the spell checker rejects, each "word -> suggestions "; shown
    // in the warnings list.
    std::vector<std::string> CheckSpelling();

    juce::TextEditor& GetTitleEditor() { return mTitle; }
    juce::TextEditor* GetSubstepEditor(std::size_t index);
    SubstepComponent* GetSubstepRow(std::size_t index);
    std::size_t GetSubstepCount() const { return mSubsteps.size(); }
    juce::TextButton& GetComponentButton(int row) { return *mComponentButtons[static_cast<std::size_t>(row)]; }
    juce::ComboBox& GetActionBox(int row) { return *mActionBoxes[static_cast<std::size_t>(row)]; }
    juce::TextButton& GetAddTextButton() { return mAddText; }
    juce::TextButton& GetComponentSelectionButton() { return mComponentSelection; }
    juce::TextButton& GetZonesButton() { return mZones; }
    juce::TextButton& GetSavePresetButton() { return mSavePreset; }
    juce::String GetPresetText() const { return mPresetLabel.getText(); }
    juce::String GetStatus() const { return mStatus.getText(); }
    std::size_t GetWarningCount() const { return mWarningLabels.size(); }

private:
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* box) override;
    void TitleChanged();
    void Guarded(const char* where, const std::function<void()>& work);
    void RefreshComponentRows();
    void ComponentRowClicked(int row);
    void ComponentSelectionClicked();
    void ZonesClicked();
    void SaveZones();
    void SetOff(std::initializer_list<juce::Button*> buttons);
    void SetAllRowsOff();

    TELookAndFeel mLook;
    TutoEditorController& mController;
    juce::Label mTitleLabel{{}, "Step Title "};
    juce::TextEditor mTitle;
    juce::Label mPresetLabel;
    juce::TextButton mSavePreset{"Save current state as preloaded preset"};
    juce::Component mSubstepList;
    juce::Viewport mSubstepViewport;
    juce::TextButton mAddText{"Add Text"};
    juce::Component mWarningList;
    juce::Viewport mWarningViewport;
    juce::Label mWarningsLabel{{}, "Spell warnings:"};
    juce::TextButton mComponentSelection{"Component Selection"};
    juce::TextButton mZones{"Zones Editor"};
    juce::TextButton mSpell{"Check Spell"};
    // What the last file operation or guarded entry reported.
    juce::Label mStatus;
    std::array<std::unique_ptr<juce::TextButton>, kLinkRows> mComponentButtons;
    std::array<std::unique_ptr<juce::ComboBox>, kLinkRows> mActionBoxes;
    std::vector<std::unique_ptr<SubstepComponent>> mSubsteps;
    std::vector<std::unique_ptr<juce::Label>> mWarningLabels;
};

} // namespace Norvane::JuceNorvaneLib::TutoEditor
