#pragma once

// The toolbar's quick preset picker ("MCBToolbarPresetBrowser"): the first column offers "All",
// "Filter" (what the main browser lists while it is filtered) and one entry per preset type; the
// second lists the presets. Choosing a preset loads it through the preset browser and brings the
// main browser's filters in line with where it was chosen: a preset chosen under "All" clears
// them, one chosen under a category filters by that category alone (its subtype when the category
// is one), and the "Filter" entry follows the main browser's list.
//
// Thread: the message thread only.

#include "Preset/PresetData.h"
#include "PresetBrowser/Views/MultiColumn/IMCBBrowser.h"

#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::JuceNorvaneLib::Browser {
class PresetBrowserController;
}

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

// A preset of the toolbar's tree; the identity lives in the browser's list, which outlives the tree.
class MCBPresetTreeNode : public MCBTreeNode
{
public:
    MCBPresetTreeNode(const PresetDataId& preset, std::string path)
        : MCBTreeNode(preset.mName, std::move(path), true), mPreset(&preset)
    {
    }
    const PresetDataId* mPreset;
};

class MCBToolbarBrowser : public IMCBBrowser
{
public:
    MCBToolbarBrowser(const std::string& name, const DeclarativeUI::ParamAttributesWithExpectedNames& parameters,
                      MCBBrowserOptions options, IPresetManager* presets, std::vector<std::string> subtypeTypes);
    static std::unique_ptr<MCBToolbarBrowser> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                     DeclarativeUI::SShared& shared, IPresetManager* presets);

    void SelectNode(MCBTreeNode* node, bool preSelect, bool fromNavigation) override;
    const std::string& GetLastCategory() const { return mLastCategory; }

protected:
    std::unique_ptr<MCBTreeNode> CreateDataTree() override;
    MCBTreeNode* GetDefaultItem() override;
    bool DeleteItemData(MCBTreeNode& /*node*/) override { return false; }

private:
    // The first column's category names from the type names the presets use.
    std::vector<std::string> Categories(std::vector<std::string> types, std::int32_t instrument) const;
    // The type listed in "show-subtypes-for-types" whose subtypes hold the category; empty when none.
    std::string SubtypeOwner(PresetBrowserController& controller, const std::string& category) const;
    // The main browser's filters for a preset chosen under `column`; true when the "Filter" entry must
    // follow the main browser's list again.
    bool SyncMainFilters(PresetBrowserController& controller, const std::string& column, const std::string& path);
    // Empties the "Filter" entry and fills it from the main browser's list, or removes it.
    void RefillFilterEntry(PresetBrowserController& controller, bool keep);
    void FillFilterEntry(PresetBrowserController& controller, MCBTreeNode& filter);
    // "Filter" is shown while the main browser lists anything but everything.
    static bool IsMainListFiltered(PresetBrowserController& controller);

    IPresetManager* mPresetManager;
    std::int32_t mInstrumentId = 0;
    int mPresetMode = 2;
    std::vector<std::string> mShowSubtypesForTypes;
    std::string mLastCategory;
    std::vector<PresetDataId> mPresets;
    std::vector<PresetDataId> mFiltered;
    std::vector<std::string> mPaths;
    std::vector<std::string> mFilteredPaths;
};

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
