#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Dialogs/PopupsHelper.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/Views/PresetBrowserResultList.h"
#include "PresetBrowser/Views/PresetSelectionInfo.h"
#include "Widgets/ResultList.h"

#include <array>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {
class BrowserCombobox;
}

namespace Norvane::JuceNorvaneLib::Browser {
class PresetBrowserController;
}

namespace Norvane::JuceNorvaneLib::Browser::Views {

class EditableSmartFilledComponent;

// The preset browser's details panel ("preset-viewer"): the shown presets' name, bank, type
// ("Type > Subtype"), sound designer, artist and comment in its children "Preset Name", "Preset
// Pack", "Preset Type", "Preset Designer", "Preset Artist" and "Preset Comment" (each optional; the
// longer names "Preset Name Editor", "Preset Pack Selector", "Preset Sound Designer Editor",
// "Preset Artist Editor" and "Preset Comments Editor" are taken too), refreshed whenever a preset
// loads or the result list's selection changes. It shows the current preset, or, while two rows or
// more are selected in the result list, all of them merged: a detail they differ on is shown empty
// under "Multiple Selection" (the name box under "Multiple Selection (n)", and not editable).
// "Preset Playlist Title" names the live playlist and its entry while the preset shown is the one
// that entry plays. Its button "Preset Delete" (and its slot "delete-preset") deletes the presets
// the panel shows, after a question that names them: never another row the list may have selected
// meanwhile (a failed load leaves the list's selection on a preset that is not the one shown).
// Factory presets are not deleted.
//
// Where the detail children are editable text boxes, an edit ended with Return (or a click
// elsewhere) saves the shown presets under the new details, renaming or moving their files (a
// factory preset is saved as a user copy, except in sound-design mode, where every preset saved is
// a factory preset in its bank under "Factory"); a detail left empty that the presets differed on keeps
// each preset's own, but the artist box confirmed empty takes the artist off every one. A save
// ends the typing of a new subtype in the type selector, and a name given is told to the preset
// manager's listeners as a load is (the toolbar and a controller's display show the new name). "Preset Pack Selector" (a browser combobox of banks) chooses or takes a typed
// bank; "Preset Type Selector" (a browser combobox of types) chooses the type and subtype, a
// subtype typed alone finding its type; without it an editable "Preset Type" box takes "Type >
// Subtype", a type, or a subtype of the instrument's table (another text is refused, saying so).
// Every "editablesmartfilledcomponent" inside lists the characteristics of its set, the shown
// presets' ones ticked ("preset_viewer_characteristics", when there, is the one of every set): a
// click ticks or unticks one on every shown preset and saves. Escape gives the keyboard back to the
// result list and saves nothing. A refused save says why and shows the presets' details again; a
// save that fails for some of the presets names them. "editable-characteristics" (default on,
// from the element or its style) says whether the lists may take new names.
//
// Signals: "Save" (the "SavePreset" slot's save of the whole preset, after the panel's own edits
// are saved), "SaveAs" (for the description to connect; never emitted here) and "DisableEdit"
// (the editors were switched off). Slots: "UpdateInfo", "component-event", "SaveChanges",
// "SavePreset"(int), "delete-preset", "SaveAndLoadNextPreset", "ToggleEdit"(int) and
// "AddOrRemoveCharacteristicsView"/"AddOrRemoveCharacteristicsSet"(name, state). In sound-design
// mode the keys d (load the next preset), z (save, then leave edit mode) and q (edit mode) work on
// the visible panel.
//
// Thread: the message thread only.
class PresetInfoViewer : public DeclarativeUI::SmartComponent,
                         public DeclarativeUI::ISmartComponentListener,
                         public Dialogs::PopupsHelper,
                         public IPresetManager::IListener,
                         public Widgets::ResultList::IListener
{
public:
    static constexpr const char* kDeleteButton = "Preset Delete";
    static constexpr const char* kTypeSelector = "Preset Type Selector";
    static constexpr const char* kRefusal = "You are not allowed to delete the selected presets";
    static constexpr const char* kMultipleSelection = "Multiple Selection";
    static constexpr const char* kPackSelector = "Preset Pack Selector";
    static constexpr const char* kPlaylistTitle = "Preset Playlist Title";
    static constexpr const char* kCharacteristicsSummary = "preset_viewer_characteristics";

    struct Options
    {
        // The characteristic lists may take names no preset carries yet.
        bool mEditableCharacteristics = true;
    };

    PresetInfoViewer(const std::string& name, IPresetManager* presetManager);
    PresetInfoViewer(const std::string& name, IPresetManager* presetManager, const Options& options);
    ~PresetInfoViewer() override;

    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentEditFinished(DeclarativeUI::SmartComponent* component, bool validated) override;
    void OnPresetManagerChanged() override;
    void OnPresetLoaded() override;

    // The result list's selection: two rows or more are shown together.
    void OnSelectionChanged(const std::vector<int>& selection) override;
    void OnRowClicked(int, int) override {}
    void OnDeleteRequested(const std::vector<int>&) override {}
    void OnRowHovered(int) override {}

    // Shows the current preset's details, or the selected rows' merged.
    void UpdateInfo();
    // Asks whether to delete the shown preset (or says why it may not be deleted).
    void DeletePreset();
    // The file of the preset shown; empty without one (or while several are shown).
    const std::string& GetShownPath() const { return mShownPath; }
    const PresetSelectionInfo& GetShown() const { return mInfo; }
    // Saves the shown presets under the details the boxes hold and the characteristics ticked
    // since they were shown; true when all were saved or nothing changed, false (after saying
    // why, naming the presets that could not be saved) otherwise.
    bool SaveChanges();
    // "Are you sure you want to delete 1 preset?" and the preset's name on the next line.
    static std::string DeleteQuestion(const std::vector<std::string>& names);

    // Switches the editors on or off (they stay off where the shown presets may not be edited);
    // off emits "DisableEdit".
    void SetEditable(bool on);
    bool IsEditable() const { return mEditable; }
    // Edit mode: the "SavePreset" slot saves the panel's edits before the whole preset.
    void SetEditMode(bool on);
    bool IsInEditMode() const { return mEditMode; }
    bool AreCharacteristicsEditable() const { return mOptions.mEditableCharacteristics; }
    // The slot "SavePreset": 0 does nothing; in edit mode the panel's edits are saved first and a
    // refusal stops there; then "Save", during which a preset save does not refresh the lists.
    void SavePreset(int value);
    void SaveAndLoadNextPreset();
    // A characteristic ticked (state > 0) or unticked on every shown preset, then saved.
    void SetCharacteristic(const std::string& name, int state);
    bool keyPressed(const juce::KeyPress& key) override;

private:
    void DeleteShown(const std::vector<std::string>& paths);
    std::string BoxText(PresetSelectionInfo::Field field) const;
    // The child that shows the detail, by either of its names; null without one.
    DeclarativeUI::SmartComponent* DetailChild(PresetSelectionInfo::Field field) const;
    std::array<std::string, PresetSelectionInfo::kFieldCount> EditedTexts() const;
    void RegisterSignalsAndSlots();
    void FindDetailChildren();
    void ShowInfo();
    void ShowPlaylistTitle();
    void ApplyEnablement();
    void ShowCharacteristics();
    std::string SetOfCharacteristic(const std::string& name) const;
    void OnCharacteristicToggled(const CharacteristicChange& change);
    // What the characteristic slots changed of characteristics no list shows, then what the
    // characteristic lists recorded since the presets were shown, list by list: each name once,
    // with its latest state.
    std::vector<CharacteristicChange> RecordedCharacteristicChanges() const;
    struct SavedOne
    {
        // The file the preset is in afterwards, empty when the save failed.
        std::string mPath;
        // The preset was the browser's current one: its row mark follows it to mPath.
        bool mWasBrowsersCurrent = false;
        // The preset as saved, which stays the browser's current one even where no row lists it.
        PresetDataId mId;
    };
    // Saves one preset under the edit.
    SavedOne SaveOne(PresetBrowserController& browser, const PresetDetailsEdit& edit, const PresetDataId& preset,
                     const std::string& path);
    bool CanEdit() const;
    void FocusResultList();
    bool IsOurEditor(const DeclarativeUI::SmartComponent* component) const;

    IPresetManager* mPresetManager;
    Options mOptions;
    PresetSelectionInfo mInfo;
    PresetDataId mShown;
    std::string mShownPath;
    // The slots' changes of characteristics no list shows (the lists record their own), since the
    // presets were shown.
    std::vector<CharacteristicChange> mUnlistedChanges;
    DeclarativeUI::SmartComponent* mDelete = nullptr;
    Widgets::BrowserCombobox* mTypeSelector = nullptr;
    Widgets::BrowserCombobox* mPackSelector = nullptr;
    DeclarativeUI::SmartComponent* mPlaylistTitle = nullptr;
    std::vector<DeclarativeUI::SmartComponent*> mEditBoxes;
    std::vector<EditableSmartFilledComponent*> mCharacteristicLists;
    juce::Component::SafePointer<PresetBrowserResultList> mList;
    bool mListening = false;
    bool mSaving = false;
    bool mEditable = true;
    bool mEditMode = false;
    // The artist box was last confirmed empty; taken by the save that follows.
    bool mArtistCleared = false;
    boost::signals2::signal<void()>* mSaveSignal = nullptr;
    boost::signals2::signal<void()>* mDisableEditSignal = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
