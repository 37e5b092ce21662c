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
    void OnPresetManagerChanged() override;
    void OnPresetLoaded() override;

    // Shows the current preset's details.
    void UpdateInfo();
    // Asks whether to delete the shown preset (or says why it may not be deleted).
    void DeletePreset();
    // The file of the preset shown; empty without one.
    const std::string& GetShownPath() const { return mShownPath; }
    // "Are you sure you want to delete 1 preset?" and the preset's name on the next line.
    static std::string DeleteQuestion(const std::vector<std::string>& names);

private:
    void DeleteShown(const std::string& path);

    IPresetManager* mPresetManager;
    PresetDataId mShown;
    std::string mShownPath;
    DeclarativeUI::SmartComponent* mDelete = nullptr;
    bool mListening = false;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
