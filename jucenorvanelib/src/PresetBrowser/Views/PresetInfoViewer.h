#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Dialogs/PopupsHelper.h"
#include "Preset/IPresetManager.h"

#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Browser::Views {

// The preset browser's details panel ("preset-viewer"): the current preset's name, bank, type
// ("Type > Subtype"), sound designer and comment in its children "Preset Name", "Preset Pack",
// "Preset Type", "Preset Designer" and "Preset Comment" (each optional), refreshed whenever a
// preset loads. Its button "Preset Delete" deletes the preset the panel shows, after a question
// that names it: never another row the list may have selected meanwhile (a failed load leaves the
// list's selection on a preset that is not the one shown). Factory presets are not deleted.
// Where the name, bank, designer and comment children are editable text boxes, an edit ended with
// Return (or a click elsewhere) saves the shown preset under the new details, renaming or moving
// its file (a factory preset is saved as a user copy); Escape gives the keyboard back to the
// result list and saves nothing. A refused save says why and shows the preset's details again.
//
// Thread: the message thread only.
class PresetInfoViewer : public DeclarativeUI::SmartComponent,
                         public DeclarativeUI::ISmartComponentListener,
                         public Dialogs::PopupsHelper,
                         public IPresetManager::IListener
{
public:
    static constexpr const char* kDeleteButton = "Preset Delete";
    static constexpr const char* kRefusal = "You are not allowed to delete the selected presets";

    PresetInfoViewer(const std::string& name, IPresetManager* presetManager);
    ~PresetInfoViewer() override;

    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentEditFinished(DeclarativeUI::SmartComponent* component, bool validated) override;
    void OnPresetManagerChanged() override;
    void OnPresetLoaded() override;

    // Shows the current preset's details.
    void UpdateInfo();
    // Asks whether to delete the shown preset (or says why it may not be deleted).
    void DeletePreset();
    // The file of the preset shown; empty without one.
    const std::string& GetShownPath() const { return mShownPath; }
    // Saves the shown preset under the details the boxes hold; true when it was saved or nothing
    // changed, false (after saying why) when the browser refused.
    bool SaveChanges();
    // "Are you sure you want to delete 1 preset?" and the preset's name on the next line.
    static std::string DeleteQuestion(const std::vector<std::string>& names);

private:
    void DeleteShown(const std::string& path);
    std::string BoxText(const char* child) const;
    void FocusResultList();

    IPresetManager* mPresetManager;
    PresetDataId mShown;
    std::string mShownPath;
    DeclarativeUI::SmartComponent* mDelete = nullptr;
    std::vector<DeclarativeUI::SmartComponent*> mEditBoxes;
    bool mListening = false;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
