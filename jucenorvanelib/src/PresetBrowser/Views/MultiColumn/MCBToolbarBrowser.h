#pragma once

// The toolbar's quick preset picker ("MCBToolbarPresetBrowser"): the first column offers "All",
// "Filter" (what the main browser lists while it is filtered) and one entry per preset type; the
// second lists the presets. Choosing a preset loads it through the preset browser.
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

    IPresetManager* mPresetManager;
    std::vector<std::string> mShowSubtypesForTypes;
    std::string mLastCategory;
    std::vector<PresetDataId> mPresets;
    std::vector<PresetDataId> mFiltered;
    std::vector<std::string> mPaths;
    std::vector<std::string> mFilteredPaths;
};

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
