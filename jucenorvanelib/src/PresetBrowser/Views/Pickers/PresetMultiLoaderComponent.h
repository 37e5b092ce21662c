#pragma once

#include "DeclarativeUI/ISmartComponentListener.h"
#include "DeclarativeUI/SmartComponent.h"
#include "PresetBrowser/Views/ISavePopupListener.h"
#include "PresetBrowser/Views/Pickers/IMultiPartModel.h"
#include "PresetBrowser/Views/Pickers/VoiceGroups.h"
#include "PresetLoaderNames.h"

#include <boost/signals2/connection.hpp>
#include <rapidxml/rapidxml.hpp>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
namespace Dialogs {
class MessagePopup;
}
namespace DeclarativeUI {
class UIBuilder;
}
namespace Browser::Views {
class PresetSavePopup;
}
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers {

class PresetLoaderComponent;

// The parts of the current multi preset as a row of voices ("presetmultiloader"). Each voice has a
// preset loader and optional controls, found among the children by name and voice number n (from 1):
// "PresetMultiLoader_Preset_Single<n>" (the loader, required), "PresetMultiLoader_Button_Single<n>"
// (the switch that enables the voice), "..._Button_previous<n>", "..._Button_next<n>" (step through the
// loader's preset list), "..._Button_save<n>", "..._Button_reset<n>" and "PresetMultiLoader_SC_Group<n>"
// (the group label; a click opens the group menu).
//
// Voices are gathered into groups that hold one single preset: a preset chosen for a voice is loaded
// into every voice of its group. One group is current; the signals "Children_State_Changed" (voice,
// active), "CurrentGroupChanged_PresetName" and "CurrentGroupChanged_Id" describe it. Every edit that
// writes parameters is one gesture of the part model and one undo step.
//
// Thread: the message thread only.
class PresetMultiLoaderComponent : public DeclarativeUI::SmartComponent,
                                   public DeclarativeUI::ISmartComponentListener,
                                   public IMultiPartModel::IListener,
                                   public ISavePopupListener
{
public:
    struct Options
    {
        int mVoiceCount = 0;
        // The word of the reset question ("Are you sure you want to reset this <word>?").
        std::string mSingleType = std::string(DefaultSingleType);
        // The factory preset a reset loads; empty: the voice's parameters go back to their defaults.
        std::string mResetPresetName;
    };

    // "nb-child" (required), "single-type", "reset-preset-name". Throws CException when the
    // builder's preset manager offers no parts (an instrument of one part has no use for it).
    static std::unique_ptr<PresetMultiLoaderComponent> Create(const rapidxml::xml_node<>& node,
                                                              const std::string& name,
                                                              DeclarativeUI::UIBuilder& builder);

    PresetMultiLoaderComponent(const std::string& name, IPresetManager& manager, IMultiPartModel& model,
                               const Options& options);
    ~PresetMultiLoaderComponent() override;

    // Finds the voices; throws CException for a voice without its loader.
    void UpdateAfterChildrenLoading() override;
    // Finds the save popup (when a voice has a save button) and the message popup (when one has a
    // reset button), then shows the current preset. Throws CException when one is missing.
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void OnPartsChanged() override;
    void OnPartChanged(int part) override;

    // ---- what the controls and slots do ----
    // Shows the model's preset: voice presets, enabled loaders, shown buttons, groups renumbered.
    void Refresh();
    // Steps voice's loader to the previous (-1) or next (+1) preset of its list and loads it.
    void StepVoice(int voice, int direction);
    // Makes another enabled group current: -1 previous, +1 next, 0 after a switch click.
    void SelectGroup(int direction);
    // Moves voice into group as one undo step; a group with voices gives the voice its preset and sound.
    void AssignGroupId(int voice, int group);
    // Loads the preset chosen in the named loader into every voice of that voice's group.
    void LoadChosenPresetIntoGroup(const std::string& loaderName);
    // Renames the preset of every voice of voice's group, as one undo step.
    void SetSingleName(const std::string& name, int voice);
    void MarkVoiceModified(int voice);
    // The reset question; "Reset" runs ResetVoice.
    void AskResetVoice(int voice);
    void ResetVoice(int voice);
    // Opens the save popup for the voice's preset; once saved it is loaded into the voice's group.
    void SaveVoice(int voice);
    void OnVoiceSaved(int voice, const PresetDataId& saved);
    // The save dialog saved the voice being saved.
    void PopupSaveOk(const PresetData& preset, const PresetDataId& saved) override;

    // The group menu of a voice's label: "G<n>: <preset>" per group with voices, "Create New group".
    juce::PopupMenu BuildGroupMenu(int voice) const;
    void ShowGroupMenu(int voice);
    // The group menu's answer (0: dismissed).
    void OnGroupMenuChoice(int voice, int chosen);

    int GetVoiceCount() const { return static_cast<int>(mVoices.size()); }
    int GetVoiceGroup(int voice) const;
    PresetDataId GetVoicePreset(int voice) const;
    PresetLoaderComponent* GetVoiceLoader(int voice) const;
    int GetCurrentGroup() const { return mCurrentGroup; }
    const Options& GetOptions() const { return mOptions; }

private:
    struct VoiceEntry
    {
        int mIndex = 0;
        DeclarativeUI::SmartComponent* mSwitch = nullptr;
        DeclarativeUI::SmartComponent* mPrevious = nullptr;
        DeclarativeUI::SmartComponent* mNext = nullptr;
        DeclarativeUI::SmartComponent* mSave = nullptr;
        DeclarativeUI::SmartComponent* mReset = nullptr;
        DeclarativeUI::SmartComponent* mGroupLabel = nullptr;
        PresetLoaderComponent* mLoader = nullptr;
        PresetDataId mPreset;
        int mGroup = -1;
        bool mSuffixed = false;

        // Every control the voice listens to (absent ones null).
        std::array<DeclarativeUI::SmartComponent*, 7> Controls() const;
    };

    void CreateSignalsAndSlots();
    VoiceEntry FindVoice(int index);
    void ForgetVoices();
    bool IsVoice(int voice) const { return voice >= 0 && voice < GetVoiceCount(); }
    bool ShowsMulti() const;
    std::string Mark() const;
    std::vector<VoiceGroups::VoiceState> VoiceStates() const;
    void RenumberGroups();
    void SendSingleStateChanged();
    void ShowGroupNumber(VoiceEntry& voice);
    void WriteVoices();
    void RefreshVoiceNames(int voice);
    void ApplyGroupAssignment(int voice, int group);
    // What undoing an assignment brings back.
    void RestoreVoice(int voice, int group, const PresetDataId& preset, bool suffixed);
    void ApplySingleName(const std::string& name, int voice);
    void LoadIntoGroup(int group, const PresetDataId& preset, int part);
    bool DispatchClick(VoiceEntry& voice, DeclarativeUI::SmartComponent* component);

    IPresetManager& mManager;
    IMultiPartModel& mModel;
    Options mOptions;
    PresetSavePopup* mSavePopup = nullptr;
    Dialogs::MessagePopup* mMessagePopup = nullptr;
    int mSavingVoice = -1;
    std::vector<VoiceEntry> mVoices;
    std::vector<boost::signals2::scoped_connection> mLoaderConnections;
    int mCurrentGroup = -1;
    boost::signals2::signal<void(int, int)>* mChildrenStateChanged = nullptr;
    boost::signals2::signal<void(const std::string&)>* mGroupPresetName = nullptr;
    boost::signals2::signal<void(const std::string&)>* mGroupId = nullptr;
    boost::signals2::signal<void(int)>* mSingleWasReset = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers
