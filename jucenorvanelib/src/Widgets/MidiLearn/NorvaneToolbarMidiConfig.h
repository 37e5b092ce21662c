#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Midi/MidiConfigManager.h"
#include "Widgets/MidiLearn/MidiConfigFileChooser.h"

#include <boost/signals2/signal.hpp>
#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IMidiAssignmentManager;
}
namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}
namespace Norvane::JuceNorvaneLib::Dialogs {
class MessagePopup;
}
namespace Norvane::JuceNorvaneLib::Widgets {
class Combobox;
}

namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn {

// The toolbar's MIDI configuration menu ("toolbar_midiconfig"): the current configuration's name
// ("*" while modified) in its child "Toolbar_MidiConfig_ConfigName", and the menu behind its
// button "Toolbar_MidiConfig_MidiMenu": save as, save, delete, import, export, the hardware
// controller templates, and the factory and user configurations (the controller's default marked
// " (default)"). Every switch away from a modified configuration asks first (the unsaved-changes
// warning in the shared "MessagePopup"); the name is typed in the save popup "MidiSavePopup". The
// optional combobox "Midi_Settings_Select_MidiController" chooses the controller model, its models
// listed in a fixed order.
//
// Whenever a configuration becomes current the toolbar writes its assignments, one record each,
// into the reserved parameter "ParamIdMidiAssignmentChanged", from which every bound widget shows
// the controller that drives it; a switch first clears what the previous configuration showed.
// Menus, questions and file choosers answer later: no modal loop runs.
//
// Thread: the message thread; the manager's notifications may come from any thread: the name is
// then shown from the message thread through the toolbar's one prepared update message.
class NorvaneToolbarMidiConfig : public DeclarativeUI::SmartComponent,
                                 public DeclarativeUI::IViewControlled,
                                 public DeclarativeUI::ISmartComponentListener,
                                 public MidiConfigManager::IListener,
                                 public juce::TextEditor::Listener,
                                 public juce::MultiTimer,
                                 private juce::AsyncUpdater
{
public:
    // Menu items.
    enum MenuItem : int
    {
        kSaveAs = 1,
        kSave,
        kDelete,
        kImport,
        kExport,
        kSetDefault,
        kResetDefault,
        kFirstTemplate = 100,
        kFirstFactory = 1000,
        kFirstUser = 2000,
    };
    static constexpr const char* kNotSavedMessage =
        "Unsaved changes on the current MIDI config will be lost. Would you like to save your current MIDI config?";
    static constexpr const char* kNameInUseMessage = "This config name is already in use. Overwrite ?";
    static constexpr const char* kEnterNameHint = "Please enter a name for this config";

    // Timers: the name editor's focus after the save popup opens, the menu button's hover look
    // after the menu.
    static constexpr int kNameEditorTimer = 0;
    static constexpr int kMenuButtonTimer = 1;
    static constexpr int kMenuButtonDelayMs = 200;
    // The name editor starts editing this long after the save popup opens, and after a refused
    // name, so that the click or key that opened it does not land in the editor.
    static constexpr int kNameEditorOpenDelayMs = 500;
    static constexpr int kNameEditorRetryDelayMs = 200;
    static constexpr const char* kControllerCombobox = "Midi_Settings_Select_MidiController";

    // generator: binds the toolbar to the assignment-change parameter; null writes no records.
    NorvaneToolbarMidiConfig(const std::string& name, IMidiAssignmentManager& manager,
                             DeclarativeUI::IParameterControllerGenerator* generator = nullptr);
    ~NorvaneToolbarMidiConfig() override;

    // Throws CException without a MIDI-learn manager.
    static std::unique_ptr<NorvaneToolbarMidiConfig> Create(const rapidxml::xml_node<>& element,
                                                            const std::string& name, DeclarativeUI::SShared& shared,
                                                            IMidiAssignmentManager* manager);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;

    // The menu as it stands: item ids with their texts and whether they are enabled.
    struct Entry
    {
        int id = 0;
        std::string text;
        bool enabled = true;
        bool ticked = false;
        bool header = false;
        bool separator = false;
    };
    std::vector<Entry> BuildMenuEntries() const;
    void ShowMenu();
    // The menu's answer.
    void ChooseMenuItem(int id);

    void UpdateConfigNameDisplay();
    // The current configuration's assignments, one record each, then the configuration-changed
    // notification.
    void PublishMidiAssignments();
    // A clearing record for every assignment shown, then one for every parameter.
    void ClearMidiAssignmentDisplay();
    void SelectMidiConfig(const MidiConfigKey& key);
    // The combobox's display order: the controller models in the fixed order, then the rest.
    // Throws CException when the combobox does not list a model of the order.
    static std::vector<int> ControllerDisplayOrder(const std::vector<std::string>& items);
    Combobox* GetControllerCombobox() const { return mControllerCombobox; }
    // Runs action now, or after the unsaved-changes warning when the working copy is modified.
    void GuardUnsavedChanges(std::function<void()> action);

    // ---- dialogs ----
    // The save popup as the description made it: its title and hint texts, an empty name, no
    // Discard button.
    void RestoreMidiSavePopupDefaultState();
    void OpenSavePopup();
    void SaveCurrentConfig_Ok();
    void SaveCurrentConfigAs(const std::string& name);
    void AskDeleteCurrentConfig();
    bool DeleteCurrentConfig();
    void ImportConfig();
    void ExportCurrentConfig();
    void ImportFrom(const std::string& path);
    // Writes beside the target and renames over it, so that a failed write keeps the old file.
    bool ExportTo(const std::string& path);

    void SetFileChooser(std::unique_ptr<IMidiConfigFileChooser> chooser) { mChooser = std::move(chooser); }
    void SetFileExtension(std::string extension) { mFileExtension = std::move(extension); }
    juce::Component* GetSavePopup() const { return mSavePopup; }
    Dialogs::MessagePopup* GetMessagePopup() const { return mMessagePopup; }
    juce::TextEditor* GetNameEditor() const;

    // The name cut to what a configuration holds (127 bytes) at a character boundary.
    static std::string CutConfigName(const std::string& name);

    // ---- listeners ----
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void OnParamValueChanged(std::uint32_t) override {}
    void timerCallback(int timerId) override;
    void OnMidiConfigChanged() override { UpdateConfigNameDisplay(); }
    void FallbackConfigLoaded() override;
    void OnMidiAssignmentChanged(std::int32_t, std::int32_t, std::int32_t, bool, float, float) override
    {
        UpdateConfigNameDisplay();
    }
    void OnMidiAssignmentRangeChanged(std::int32_t, std::int32_t, bool, float, float) override
    {
        UpdateConfigNameDisplay();
    }
    void OnMidiAssignmentRelativeChanged(std::int32_t, bool) override { UpdateConfigNameDisplay(); }

private:
    void handleAsyncUpdate() override;
    void WriteRecord(std::int32_t paramId, std::int32_t controller, std::int32_t channel, float min, float max,
                     bool relative);
    void BindControllerCombobox(const DeclarativeUI::SShared& shared);
    void OnControllerComboboxClicked();
    void LogCurrentAssignments() const;
    void HideSavePopup();
    void BindSavePopup();
    void ResumeNameEditing();
    // After a refused name: the editor takes the keys again and resumes editing shortly.
    void RefocusNameEditor();
    std::string FilePattern() const;
    std::vector<std::string> TemplateNames() const;
    std::size_t ControllerModel() const;
    std::string DefaultName() const;
    void SetDefaultName(const std::string& name);
    std::vector<std::string> ListedNames(bool factory) const;

    IMidiAssignmentManager& mManager;
    DeclarativeUI::SmartComponent* mMenuButton = nullptr;
    DeclarativeUI::SmartComponent* mConfigNameDisplay = nullptr;
    DeclarativeUI::SmartComponent* mSavePopup = nullptr;
    DeclarativeUI::SmartComponent* mSaveNameEditor = nullptr;
    DeclarativeUI::SmartComponent* mSaveOkButton = nullptr;
    DeclarativeUI::SmartComponent* mSaveCancelButton = nullptr;
    DeclarativeUI::SmartComponent* mSaveDiscardButton = nullptr;
    DeclarativeUI::SmartComponent* mSaveTitleLabel = nullptr;
    DeclarativeUI::SmartComponent* mSaveHintLabel = nullptr;
    Combobox* mControllerCombobox = nullptr;
    Dialogs::MessagePopup* mMessagePopup = nullptr;
    std::uint32_t mRecordParam = kNoParam;
    boost::signals2::signal<void(int)> mShowHideFader;
    boost::signals2::signal<void(int)> mShowHideMidiAssign;
    std::string mSaveTitleDefaultText;
    std::string mSaveHintDefaultText;
    std::unique_ptr<IMidiConfigFileChooser> mChooser;
    // A fallback configuration loaded off the message thread, whose fader signal waits for the
    // toolbar's update message.
    std::atomic<bool> mFallbackPending{false};
    std::string mFileExtension = "midiconfig";
    juce::File mExportFolder;
};

} // namespace Norvane::JuceNorvaneLib::Widgets::MidiLearn
