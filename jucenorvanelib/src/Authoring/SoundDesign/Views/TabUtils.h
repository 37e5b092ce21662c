#pragma once

#include "Authoring/SoundDesign/ExportPresetList.h"
#include "Authoring/SoundDesign/SoundDesignerModeController.h"
#include "Authoring/SoundDesign/UtilityOperation.h"
#include "Authoring/SoundDesign/Views/SDLookAndFeel.h"
#include "Authoring/SoundDesign/Views/TabExport.h"
#include "Authoring/SoundDesign/Views/TypeaheadEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

class IPresetStore;

// What the utilities tab reads and starts; each reader is asked on the message thread at the click.
struct UtilsTabContext
{
    std::function<std::vector<ListedPreset>()> mPresetsToProcess;
    // Every preset of the database (the designer list and its filter).
    std::function<std::vector<ListedPreset>()> mAllPresets;
    std::function<void(UtilityLevel, const std::string&)> mSetStatus;
    // Redraws the browser's result list from its rows, without a new query.
    std::function<void()> mRefreshResultList;
    // Replaces the browser's result list (message thread).
    std::function<void(const std::vector<ListedPreset>&)> mShowInResultList;
    std::function<std::string()> mStoredExportFolder;
    IPresetManager* mPresetManager = nullptr;
    std::string mPresetsRoot;
    // For the parameter field: the names of the loaded instruments, the loaded preset's file and
    // its loader, and whether the application is in front.
    std::function<std::vector<std::string>(int slot)> mParameterNames;
    std::function<std::string()> mLoadedPresetPath;
    std::function<void(const std::string&)> mLoadPreset;
    std::function<bool()> mIsForeground;
    // Starts a task that drives the running instrument: at once, on the message thread, and not
    // held back by a task running on the worker.
    std::function<bool(std::function<UtilityStatus(const UtilityControl&)>)> mRunOnMessageThread;
};

// The "Utilities" tab of the sound-design window: the batch operations on the presets the tools
// work on, the same-instrument check, the parameter filter and setter with the typeahead field,
// and the designer filter. Message thread only.
class TabUtils : public juce::Component,
                 public juce::Button::Listener,
                 public juce::ComboBox::Listener,
                 public ObserverSoundDesigner
{
public:
    static constexpr const char* kNotReadyMessage = "Press Check ! The instrument must be the same for all presets";

    TabUtils(UtilsTabContext context, StartUtilityTask startTask);
    ~TabUtils() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* box) override;

    // The observer side.
    void TaskFinished(const int& currentTab) override;
    void PackSelectionChanged() override;

    bool IsSameInstrument() const { return mSameInstrument; }
    bool IsMultiInstrument() const { return mMultiInstrument; }
    // The same-instrument check of the "Check" button.
    void CheckInstrument();

    TypeaheadEditor& GetParameterEditor() { return mParameterEditor; }
    juce::TextEditor& GetAffixEditor() { return mAffixEditor; }
    juce::TextEditor& GetValueEditor() { return mValueEditor; }
    juce::ComboBox& GetOperatorCombo() { return mOperatorCombo; }
    juce::ComboBox& GetInstrumentCombo() { return mInstrumentCombo; }
    juce::ComboBox& GetDesignerCombo() { return mDesignerCombo; }
    juce::TextButton& GetGetSetButton() { return mGetSetButton; }
    juce::TextButton& GetButton(const std::string& caption);

private:
    void SetUpButton(juce::TextButton& button, const juce::String& caption, juce::uint32 colour);
    void AddRow(juce::Label& label, const juce::String& text);
    void SetValueMode(bool set);
    void Start(UtilityTask task);
    void SetStatus(UtilityLevel level, const std::string& text) const;
    void GetSetClicked();
    void MacroClicked(std::size_t button, bool rename);
    UtilityTask BatchTask(std::function<UtilityStatus(const std::vector<ListedPreset>&, IPresetStore&,
                                                      const UtilityControl&)> body);
    std::vector<ListedPreset> Presets() const;
    // The designers of every preset of the database; none when the database cannot be asked.
    std::set<std::string> KnownDesigners() const;

    // The mode's look for the coloured buttons; declared before them, so it outlives them.
    SDLookAndFeel mLookAndFeel;
    UtilsTabContext mContext;
    StartUtilityTask mStartTask;
    bool mSameInstrument = false;
    bool mMultiInstrument = false;
    juce::Label mAffixLabel;
    juce::TextEditor mAffixEditor;
    juce::ComboBox mAffixPositionCombo;
    juce::ComboBox mAffixActionCombo;
    juce::TextButton mAffixButton;
    juce::Label mFormatNameLabel;
    juce::TextButton mFormatNameButton;
    juce::TextButton mCheckInstrumentButton;
    juce::Label mParameterLabel;
    TypeaheadEditor mParameterEditor;
    juce::ComboBox mOperatorCombo;
    juce::TextEditor mValueEditor;
    juce::TextButton mGetSetButton;
    juce::TextButton mResetResultListButton;
    juce::Label mInstrumentLabel;
    juce::ComboBox mInstrumentCombo;
    juce::TextButton mSetInstrumentButton;
    juce::Label mResetMacrosLabel;
    std::array<juce::TextButton, 5> mResetMacrosButtons;
    juce::Label mRenameMacrosLabel;
    std::array<juce::TextButton, 5> mRenameMacrosButtons;
    juce::TextButton mReformatAllButton;
    juce::Label mVariationLabel;
    juce::ComboBox mVariationCombo;
    juce::TextButton mConvertVariationButton;
    juce::Label mDesignerLabel;
    juce::ComboBox mDesignerCombo;
    bool mHasVariationRow = false;
    juce::Colour mBackgroundColour{0xFF27272D};
    int mLineThickness = 2;
};

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
