#pragma once

#include "Preset/IPresetManager.h"
#include "Preset/PresetData.h"
#include "PresetBrowser/Views/Pickers/PresetCatalogue.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers {

// The nested menu of presets a preset loader or toolbar opens: bank by bank ("All Packs" first),
// then "All Presets", the browser's current results ("Filter") and the presets by type, subtype or
// configured characteristic groups. Every selectable item stands for one entry of the entry list,
// so the id the menu answers names the chosen preset and part.
//
// One opening reads the presets with one query, whatever their number and the number of branches;
// the branches are filled from that list in memory.
//
// Thread: the message thread only. The menu is shown without a nested event loop: the choice
// arrives later through the callback of ShowAsync.
class PresetPopupMenu : public IPresetManager::IListener
{
public:
    // What the menu offers for multi presets (the loader's "mode" attribute).
    enum MenuMode : int
    {
        kSingle = 0,
        kMulti = 1,
        kAll = 2,
    };
    // Kinds of ShowAsync/Build: every bank, or every preset of every bank in one branch.
    static constexpr int kBanks = 0;
    static constexpr int kAllPacks = 1;

    struct Entry
    {
        PresetDataId mPreset;
        // 0 a whole preset, the part of a multi preset, -1 an item of the "Filter" branch.
        int mPart = 0;
    };
    struct CharacteristicGroup
    {
        std::string mCombination;
        std::vector<std::string> mSubCombinations;
    };

    PresetPopupMenu(IPresetManager& manager, int menuMode, bool displayMultiChild);
    ~PresetPopupMenu() override;
    PresetPopupMenu(const PresetPopupMenu&) = delete;
    PresetPopupMenu& operator=(const PresetPopupMenu&) = delete;

    // "Group[Sub;Sub;Group|Default;Default": groups with their own sub-combinations or the defaults.
    void SetShownCharacteristics(bool showSubtype, const std::string& description, bool preserveTypeOrder);
    void SetSubtypeTypes(std::vector<std::string> types) { mSubtypeTypes = std::move(types); }

    // Builds the menu of kind and fills the entry list (kinds other than 0 and 1 give an empty
    // menu). Throws std::runtime_error when the preset manager has no browser.
    juce::PopupMenu Build(int kind);
    // Builds, then shows the menu at target (at the mouse without one). The menu's answer is taken
    // (Choose) and handed to chosen, unless target is gone by then; nothing thrown reaches the toolkit.
    void ShowAsync(int kind, juce::Component* target, std::function<void(int)> chosen);
    // Takes the menu's answer: for an id of the entry list the chosen preset and part become its
    // entry's and the id is returned; 0 for a dismissed menu or an id past the list (logged).
    int Choose(int result);

    const std::vector<Entry>& GetEntries() const { return mEntries; }
    const PresetDataId& GetSelectedPreset() const { return mSelectedPreset; }
    void SetSelectedPreset(const PresetDataId& id) { mSelectedPreset = id; }
    int GetSelectedPart() const { return mSelectedPart; }
    void SetSelectedPart(int part) { mSelectedPart = part; }
    int GetMenuMode() const { return mMenuMode; }
    bool GetShowFilter() const { return mShowFilter; }
    void SetShowFilter(bool show) { mShowFilter = show; }
    std::int32_t GetInstrument() const { return mInstrument; }
    const std::vector<CharacteristicGroup>& GetCharacteristicGroups() const { return mGroups; }
    int GetAllPresetsMark() const { return mAllPresetsMark; }
    int GetFilterCount() const { return mFilterCount; }

    // Parts a multi preset of an instrument offers in menu mode 0.
    static int PartCount(std::int32_t instrument);
    // The part a multi preset's step forward starts from (-1: none for the instrument).
    static int DefaultPart(std::int32_t instrument);

    void OnPresetManagerChanged() override { mEntries.clear(); }
    void OnPresetLoaded() override {}

private:
    struct Selection;

    void ChooseInstrument();
    juce::PopupMenu BuildBankMenu(const std::string& bank, int bankKind, const Selection& selection);
    juce::PopupMenu AddPresets(const CatalogueFilter& filter);
    void AddFilterBranch(juce::PopupMenu& menu, bool quiet);
    void AddTypeBranches(juce::PopupMenu& menu, const std::string& bank, int bankKind, const Selection& selection);
    void AddCharacteristicBranches(juce::PopupMenu& menu, const std::string& bank, int bankKind,
                                   const Selection& selection);
    bool Ticks(const PresetDataId& id) const;

    IPresetManager& mManager;
    int mMenuMode;
    bool mDisplayMultiChild;
    std::int32_t mInstrument = 60;
    int mQueryMode = 2;
    bool mShowFilter = true;
    bool mShowSubtype = false;
    std::vector<CharacteristicGroup> mGroups;
    std::vector<std::string> mSubtypeTypes;
    bool mPreserveTypeOrder = false;
    PresetDataId mSelectedPreset;
    int mSelectedPart = 0;
    std::vector<Entry> mEntries;
    int mAllPresetsMark = 0;
    int mFilterCount = 0;
    // The presets of the opening being built; empty between openings.
    std::vector<CatalogueEntry> mCatalogue;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views::Pickers
