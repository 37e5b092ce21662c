#pragma once

#include "Authoring/SoundDesign/SoundDesignerModeController.h"
#include "Authoring/SoundDesign/Views/SDLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

class TabPresetValidator;
class GroupPresetToValidate;

// The groups of one list (errors or warnings), owned and deleted last first.
class PresetValidatorContainer : public juce::Component
{
public:
    ~PresetValidatorContainer() override { Clear(); }
    void Clear();
    void Add(std::unique_ptr<GroupPresetToValidate> group);
    const std::vector<std::unique_ptr<GroupPresetToValidate>>& GetGroups() const { return mGroups; }

private:
    std::vector<std::unique_ptr<GroupPresetToValidate>> mGroups;
};

// The label of one finding: a click selects its line, a double click loads its preset.
class CustomLabelListener : public juce::Label
{
public:
    explicit CustomLabelListener(GroupPresetToValidate& group);
    void Set(int row, const std::string& targetPath);
    void mouseDown(const juce::MouseEvent& event) override;
    void textWasEdited() override {}

private:
    GroupPresetToValidate& mGroup;
    int mRow = 0;
    std::string mTargetPath;
};

// One finding with its Fix button (where fixes are offered).
class LinePresetToValidate : public juce::Component, public juce::Button::Listener
{
public:
    LinePresetToValidate(const PresetCheckResult& result, GroupPresetToValidate& group);
    ~LinePresetToValidate() override;
    void Update(const PresetCheckResult& result, int row, bool selected);
    juce::TextButton& GetFixButton() { return mFixButton; }
    CustomLabelListener& GetLabel() { return mLabel; }
    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    SDLookAndFeel mLookAndFeel;
    PresetCheckResult mResult;
    GroupPresetToValidate& mGroup;
    bool mFixable;
    CustomLabelListener mLabel;
    juce::TextButton mFixButton{"Fix"};
};

// The findings of one kind: a header with their count, an expand toggle, a Fix All button (where
// fixes are offered) and the list. Fix All repairs one finding per timer tick, so the window
// stays responsive and the status bar's cancel reaches it between presets.
class GroupPresetToValidate : public juce::Component, public juce::ListBoxModel, public juce::Button::Listener,
                              private juce::Timer
{
public:
    GroupPresetToValidate(const int& kind, const std::vector<PresetCheckResult>& results, bool fixable,
                          SoundDesignerModeController& controller, TabPresetValidator& tab, float width,
                          float maximumHeight);
    ~GroupPresetToValidate() override;

    std::function<void()> mRelayout;

    int GetKind() const { return mKind; }
    bool IsFixable() const { return mFixable; }
    const std::vector<PresetCheckResult>& GetResults() const { return mResults; }
    SoundDesignerModeController& GetController() { return mController; }
    juce::ListBox& GetList() { return mList; }
    juce::ToggleButton& GetToggle() { return mToggle; }
    juce::TextButton& GetFixAllButton() { return mFixAllButton; }
    juce::Label& GetHeader() { return mHeader; }
    void SelectRow(int row, const juce::ModifierKeys& modifiers);
    void DeselectAll() { mList.deselectAllRows(); }
    // One step of a Fix All run (what its timer runs); false once the run is over.
    bool StepFixAll();

    int getNumRows() override { return static_cast<int>(mResults.size()); }
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    juce::Component* refreshComponentForRow(int row, bool selected, juce::Component* existing) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;

private:
    void timerCallback() override { StepFixAll(); }
    void StartFixAll();
    void EndFixAll(bool cancelled);

    SDLookAndFeel mLookAndFeel;
    TabPresetValidator& mTab;
    bool mFixable;
    SoundDesignerModeController& mController;
    int mKind;
    std::vector<PresetCheckResult> mResults;
    juce::ListBox mList{"", this};
    int mExpandedHeight = 0;
    juce::ToggleButton mToggle;
    juce::TextButton mFixAllButton;
    juce::Label mHeader;
    std::string mHelp;
    // The Fix All run: the files still to repair, looked up afresh at each step (an earlier fix
    // may have re-based them).
    std::vector<std::string> mFixQueue;
    std::size_t mFixNext = 0;
    bool mFixFailed = false;
};

// The validation tab: the warnings and the errors of the last validation, one group per kind, and
// the report export. Thread: the message thread.
class TabPresetValidator : public juce::Component, public juce::Button::Listener, public ObserverSoundDesigner
{
public:
    TabPresetValidator(SoundDesignerModeController& controller, int width, int height);
    ~TabPresetValidator() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void TaskFinished(const int& currentTab) override;
    void PackSelectionChanged() override {}
    void buttonClicked(juce::Button* button) override;

    void DeselectOtherGroups(const GroupPresetToValidate& keep);
    // Writes the report to path and says so in the status bar.
    bool ExportValidationReportTo(const std::string& path);

    PresetValidatorContainer& GetErrors() { return mErrorsContainer; }
    PresetValidatorContainer& GetWarnings() { return mWarningsContainer; }
    juce::GroupComponent& GetErrorsFrame() { return mErrorsFrame; }
    juce::GroupComponent& GetWarningsFrame() { return mWarningsFrame; }
    juce::TextButton& GetExportButton() { return mExportButton; }
    // The container whose results a group of that container shows.
    PresetCheckResultContainer& ResultsOf(const GroupPresetToValidate& group);

private:
    void FillContainerComponent(PresetValidatorContainer& container, const PresetCheckResultContainer& results);
    void LayoutContainer(bool errorsSide, bool alone, bool wide);
    bool IsWide() const;

    SDLookAndFeel mLookAndFeel;
    juce::GroupComponent mWarningsFrame{"", "Warnings "};
    juce::GroupComponent mErrorsFrame{"", "Errors "};
    juce::Viewport mWarningsViewport;
    juce::Viewport mErrorsViewport;
    PresetValidatorContainer mWarningsContainer;
    PresetValidatorContainer mErrorsContainer;
    juce::TextButton mExportButton{"Export"};
    SoundDesignerModeController& mController;
    juce::Colour mBackground = juce::Colour::fromString("FF27272d");
    std::unique_ptr<juce::FileChooser> mChooser;
};

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
