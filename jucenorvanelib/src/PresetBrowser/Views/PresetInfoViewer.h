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
// ("Type > Subtype"), sound designer and comment in its children "Preset Name", "Preset Pack",
// "Preset Type", "Preset Designer" and "Preset Comment" (each optional), refreshed whenever a
// preset loads or the result list's selection changes. It shows the current preset, or, while
// two rows or more are selected in the result list, all of them merged: a detail they differ on
// is shown empty under "Multiple Selection" (the name box under "Multiple Selection (n)", and not
// editable). Its button "Preset Delete" deletes the preset the panel shows, after a question that
// names it: never another row the list may have selected meanwhile (a failed load leaves the
// list's selection on a preset that is not the one shown). Factory presets are not deleted.
//
// Where the name, bank, designer and comment children are editable text boxes, an edit ended with
// Return (or a click elsewhere) saves the shown presets under the new details, renaming or moving
// their files (a factory preset is saved as a user copy); a detail left empty that the presets
// differed on keeps each preset's own. "Preset Type Selector" (a browser combobox of types)
// chooses the type and subtype, a subtype typed alone finding its type; without it an editable
// "Preset Type" box takes "Type > Subtype", a type, or a subtype of the instrument's table (another
// text is refused, saying so). Every
// "editablesmartfilledcomponent" inside lists the characteristics of its set, the shown presets'
// ones ticked: a click ticks or unticks one on every shown preset and saves. Escape gives the
// keyboard back to the result list and saves nothing. A refused save says why and shows the
// presets' details again; a save that fails for some of the presets names them.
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

    PresetInfoViewer(const std::string& name, IPresetManager* presetManager);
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

private:
    void DeleteShown(const std::vector<std::string>& paths);
    std::string BoxText(const char* child, PresetSelectionInfo::Field field) const;
    std::array<std::string, PresetSelectionInfo::kFieldCount> EditedTexts() const;
    void ShowInfo();
    void ShowCharacteristics();
    void OnCharacteristicToggled(const CharacteristicChange& change);
    // Saves one preset under the edit; the file it is in afterwards, empty when it failed.
    std::string SaveOne(PresetBrowserController& browser, const PresetDetailsEdit& edit, const PresetDataId& preset,
                        const std::string& path);
    bool CanEdit() const;
    void FocusResultList();

    IPresetManager* mPresetManager;
    PresetSelectionInfo mInfo;
    PresetDataId mShown;
    std::string mShownPath;
    std::vector<CharacteristicChange> mTicked;
    DeclarativeUI::SmartComponent* mDelete = nullptr;
    Widgets::BrowserCombobox* mTypeSelector = nullptr;
    std::vector<DeclarativeUI::SmartComponent*> mEditBoxes;
    std::vector<EditableSmartFilledComponent*> mCharacteristicLists;
    juce::Component::SafePointer<PresetBrowserResultList> mList;
    bool mListening = false;
    bool mSaving = false;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
