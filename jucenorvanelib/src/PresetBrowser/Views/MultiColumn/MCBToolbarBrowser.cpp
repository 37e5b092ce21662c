#include "PresetBrowser/Views/MultiColumn/MCBToolbarBrowser.h"

#include "Preset/IPresetManager.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetTaxonomy.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "Widgets/ListsMeters/NodeAttributes.h"

#include <CLog.h>

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

namespace {

constexpr std::int32_t kAnyInstrument = 105;

// Cut at every ";": empty pieces stay, nothing after a final ";".
std::vector<std::string> SplitKeepingEmpty(const std::string& text)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < text.size())
    {
        const std::size_t end = text.find(';', start);
        pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return pieces;
}

} // namespace

MCBToolbarBrowser::MCBToolbarBrowser(const std::string& name,
                                     const DeclarativeUI::ParamAttributesWithExpectedNames& parameters,
                                     MCBBrowserOptions options, IPresetManager* presets,
                                     std::vector<std::string> subtypeTypes)
    : IMCBBrowser(name, parameters, std::move(options))
    , mPresetManager(presets)
    , mShowSubtypesForTypes(std::move(subtypeTypes))
{
}

std::unique_ptr<MCBToolbarBrowser> MCBToolbarBrowser::Create(const rapidxml::xml_node<>& node,
                                                             const std::string& name, DeclarativeUI::SShared& shared,
                                                             IPresetManager* presets)
{
    const Widgets::NodeAttributes a(node, shared);
    return std::make_unique<MCBToolbarBrowser>(name, ReadParameters(node, name, shared), MCBBrowserOptions::Read(a),
                                               presets, SplitKeepingEmpty(a.Text("show-subtypes-for-types")));
}

std::vector<std::string> MCBToolbarBrowser::Categories(std::vector<std::string> types, std::int32_t instrument) const
{
    // Each type listed in "show-subtypes-for-types" that the presets use gives way to its subtypes,
    // which come first; the other types follow in their order.
    const SubtypesByType& table = GetSubtypesByTypeTable(instrument < kAnyInstrument && IsEffectInstrument(instrument));
    std::vector<std::string> categories;
    for (const std::string& listed : mShowSubtypesForTypes)
    {
        const auto used = std::find(types.begin(), types.end(), listed);
        if (used == types.end())
            continue;
        types.erase(used);
        if (const auto subtypes = table.find(listed); subtypes != table.end())
            categories.insert(categories.end(), subtypes->second.begin(), subtypes->second.end());
    }
    categories.insert(categories.end(), types.begin(), types.end());
    return categories;
}

std::unique_ptr<MCBTreeNode> MCBToolbarBrowser::CreateDataTree()
{
    auto root = std::make_unique<MCBTreeNode>("", "", false);
    root->SetDepth(-1);
    PresetBrowserController* controller = Views::FindBrowser(mPresetManager);
    if (controller == nullptr)
        return root; // no preset browser yet: nothing to pick from
    const PresetDataId loaded = controller->GetLoadedPresetId();
    const std::int32_t instrument = loaded.mInstrument == 0 ? kAnyInstrument : loaded.mInstrument;
    const int mode = instrument == 26 ? 1 : 2;
    mPresets = controller->GetPresets(mode, instrument);
    mPaths.clear();
    for (const PresetDataId& id : mPresets)
        mPaths.push_back(controller->GetPresetTargetPath(id));

    auto& all = root->AddChild(std::make_unique<MCBTreeNode>("All", false));
    for (std::size_t i = 0; i < mPresets.size(); ++i)
        all.AddChild(std::make_unique<MCBPresetTreeNode>(mPresets[i], mPaths[i]));

    mFiltered.clear();
    mFilteredPaths.clear();
    if (controller->HasNonTypeFilterSelection() || controller->HasFilterSelectionBeyondOneType())
    {
        for (const PresetResultRow& row : controller->GetResultRows())
        {
            mFiltered.push_back(row.mId);
            mFilteredPaths.push_back(row.mPath);
        }
        auto& filter = root->AddChild(std::make_unique<MCBTreeNode>("Filter", false));
        for (std::size_t i = 0; i < mFiltered.size(); ++i)
            filter.AddChild(std::make_unique<MCBPresetTreeNode>(mFiltered[i], mFilteredPaths[i]));
    }

    std::vector<std::string> categories = Categories(controller->GetTypeNames(mode, "", 2, instrument), instrument);
    std::vector<std::unique_ptr<MCBTreeNode>> nodes;
    const auto nodeOf = [&nodes](const std::string& name) -> MCBTreeNode* {
        for (auto& node : nodes)
            if (node->GetName() == name)
                return node.get();
        return nullptr;
    };
    for (const std::string& category : categories)
        if (nodeOf(category) == nullptr)
            nodes.push_back(std::make_unique<MCBTreeNode>(category, false));
    for (std::size_t i = 0; i < mPresets.size(); ++i)
    {
        MCBTreeNode* category = nodeOf(mPresets[i].mType);
        if (category == nullptr)
            category = nodeOf(mPresets[i].mSubtype);
        if (category != nullptr)
            category->AddChild(std::make_unique<MCBPresetTreeNode>(mPresets[i], mPaths[i]));
    }
    for (auto& node : nodes)
        if (node->HasChildren())
            root->AddChild(std::move(node));
    return root;
}

MCBTreeNode* MCBToolbarBrowser::GetDefaultItem()
{
    PresetBrowserController* controller = Views::FindBrowser(mPresetManager);
    MCBTreeNode* root = GetRoot();
    if (controller == nullptr || root == nullptr)
        return nullptr;
    const std::string& current = controller->GetCurrentPath();
    if (current.empty())
        return nullptr;
    for (const std::string& category : {mLastCategory, std::string("All")})
        if (MCBTreeNode* folder = category.empty() ? nullptr : root->FindChild(category))
            for (std::size_t i = 0; i < folder->GetChildCount(); ++i)
                if (folder->GetChild(i)->GetPath(false) == current)
                    return folder->GetChild(i);
    return nullptr;
}

void MCBToolbarBrowser::SelectNode(MCBTreeNode* node, bool preSelect, bool fromNavigation)
{
    IMCBBrowser::SelectNode(node, preSelect, fromNavigation);
    auto* preset = dynamic_cast<MCBPresetTreeNode*>(node);
    PresetBrowserController* controller = Views::FindBrowser(mPresetManager);
    if (preSelect || preset == nullptr || controller == nullptr)
        return;
    mLastCategory = std::string(preset->GetParent()->GetName());
    const std::string path = preset->GetPath(false);
    if (path != controller->GetCurrentPath())
        controller->LoadPresetFromPath(true, -1, path, 0);
}

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
