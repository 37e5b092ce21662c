/*
 * Shows presets in a tree of two levels, with "All" first, "Filter" second while the main
 * browser's list is filtered, and then the categories that have presets; it also carries a pick
 * made here over to the main browser's filters. CreateDataTree stores the presets, their paths,
 * the mode and the instrument in members that later calls reuse. SelectNode compares the picked
 * column with mLastCategory, lets SyncMainFilters adjust the filters, refills "Filter" and loads
 * the preset last. mLastCategory may be updated only after those steps, since they need the
 * previous column.
 */
#include "PresetBrowser/Views/MultiColumn/MCBToolbarBrowser.h"

#include "Preset/IPresetManager.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetTaxonomy.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CLog.h>

#include <algorithm>
#include <set>

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

namespace {

// Replaces an instrument id of 0, and bounds the ids for which the effect test is made: from this
// value on, the subtype table is requested with false.
constexpr std::int32_t kAnyInstrument = 105;
// These two names also identify the entries: columns are recognised by comparing names with them.
constexpr const char* kToolbarAllEntry = "All";
constexpr const char* kToolbarFilterEntry = "Filter";
// The main browser's result modes that filter by themselves: liked presets, one tag.
constexpr int kToolbarLikedMode = 1;
constexpr int kToolbarTagMode = 2;

// Cut at every ";": empty pieces stay, nothing after a final ";".
std::vector<std::string> SplitKeepingEmpty(const std::string& text)
{
    // "a;;b;" gives "a", "", "b"; a lone ";" gives one empty piece and an empty text gives none.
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

// A first-column entry adds nothing to its presets' paths, which are their files.
std::unique_ptr<MCBTreeNode> ToolbarFolderNode(const std::string& name)
{
    return std::make_unique<MCBTreeNode>(name, "", false);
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

// The types come by value because used ones are erased from the copy. With types Bass, Lead, Pad
// and Lead listed with subtypes Soft and Hard, the result is Soft, Hard, Bass, Pad. The names may
// repeat; CreateDataTree drops the duplicates.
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
        // The type is removed before the table is consulted, so one without a table row
        // contributes no category at all.
        types.erase(used);
        if (const auto subtypes = table.find(listed); subtypes != table.end())
            categories.insert(categories.end(), subtypes->second.begin(), subtypes->second.end());
    }
    categories.insert(categories.end(), types.begin(), types.end());
    return categories;
}

// CreateDataTree asks this to decide on adding the "Filter" entry and GetDefaultItem to decide on
// looking for it, so both follow one condition.
bool MCBToolbarBrowser::IsMainListFiltered(PresetBrowserController& controller)
{
    const int mode = controller.GetResultMode();
    return mode == kToolbarLikedMode || mode == kToolbarTagMode || controller.HasFilterSelectionBeyondOneType();
}

std::unique_ptr<MCBTreeNode> MCBToolbarBrowser::CreateDataTree()
{
    auto root = std::make_unique<MCBTreeNode>("", "", false);
    root->SetDepth(-1);
    PresetBrowserController* controller = Views::FindBrowser(mPresetManager);
    if (controller == nullptr)
        return root; // no preset browser yet: nothing to pick from
    // A multi-part preset shows the presets of the instrument of its selected part.
    PresetDataId decisive = controller->GetLoadedPresetId();
    const std::vector<PresetDataId>& parts = mPresetManager->mCurrentPreset.mChildren;
    const int part = mPresetManager->mSelectedSlot;
    // The selected slot counts from one: slot 1 reads parts[0]. A slot of 0 or beyond the list
    // keeps the loaded preset's own id, and testing for at least 1 first keeps a negative slot
    // from becoming a huge unsigned number.
    if ((decisive.mInstrument == 1 || decisive.mInstrument == 50 || decisive.mInstrument == 60) && part >= 1 &&
        static_cast<std::size_t>(part) <= parts.size())
        decisive = parts[static_cast<std::size_t>(part - 1)];
    // SubtypeOwner queries with this instrument and mode again, so its answer belongs to the
    // categories of the tree built here.
    mInstrumentId = decisive.mInstrument == 0 ? kAnyInstrument : decisive.mInstrument;
    mPresetMode = mInstrumentId == 26 ? 1 : 2;
    mPresets = controller->GetPresets(mPresetMode, mInstrumentId);
    // Paths run parallel to mPresets by index, and both lists are complete before the first node
    // is made from them.
    mPaths.clear();
    for (const PresetDataId& id : mPresets)
        mPaths.push_back(controller->GetPresetTargetPath(id));

    // The order of adding matters: "All" has to be child 0 and "Filter" child 1, because
    // GetDefaultItem and RefillFilterEntry find them by position.
    auto& all = root->AddChild(ToolbarFolderNode(kToolbarAllEntry));
    for (std::size_t i = 0; i < mPresets.size(); ++i)
        all.AddChild(std::make_unique<MCBPresetTreeNode>(mPresets[i], mPaths[i]));
    if (IsMainListFiltered(*controller))
        FillFilterEntry(*controller, root->AddChild(ToolbarFolderNode(kToolbarFilterEntry)));

    std::vector<std::string> categories =
        Categories(controller->GetTypeNames(mPresetMode, "", 2, mInstrumentId), mInstrumentId);
    // Categories are collected outside the root so that those without presets can be left out at
    // the end while the others keep their order.
    std::vector<std::unique_ptr<MCBTreeNode>> nodes;
    const auto nodeOf = [&nodes](const std::string& name) -> MCBTreeNode* {
        for (auto& node : nodes)
            if (node->GetName() == name)
                return node.get();
        return nullptr;
    };
    for (const std::string& category : categories)
        if (nodeOf(category) == nullptr)
            nodes.push_back(ToolbarFolderNode(category));
    for (std::size_t i = 0; i < mPresets.size(); ++i)
    {
        // The type is tried before the subtype, so a preset lands in at most one category. If Lead
        // gave way to Soft and Hard, a Lead preset of subtype Soft finds no "Lead" node and goes
        // to "Soft"; one matching neither is still listed under "All".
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

// Picks the first-column entry that matches the main browser's filters, then the current preset
// within it. Besides returning a node it may record mLastCategory, ask to be shown or select the
// entry. Null means there is no controller, no tree or no matching entry.
MCBTreeNode* MCBToolbarBrowser::GetDefaultItem()
{
    PresetBrowserController* controller = Views::FindBrowser(mPresetManager);
    MCBTreeNode* root = GetRoot();
    if (controller == nullptr || root == nullptr)
        return nullptr;
    // The first column's entry that stands for what the main browser lists.
    MCBTreeNode* entry = nullptr;
    bool selectEntry = false;
    const std::set<std::string>& types = controller->GetTypesFilter().GetSelection();
    if (types.size() == 1 && !controller->HasNonTypeFilterSelection())
    {
        entry = root->FindChild(*types.begin());
        if (entry == nullptr)
            return nullptr;
        selectEntry = true;
    }
    else if (IsMainListFiltered(*controller))
    {
        // Child 1 may be an ordinary category if the list became filtered after the tree was
        // built, hence the check of its name.
        entry = root->GetChildCount() > 1 ? root->GetChild(1) : nullptr;
        if (entry == nullptr || entry->GetName() != kToolbarFilterEntry)
            return nullptr;
        selectEntry = true;
    }
    else
        entry = root->GetChild(0);
    // The current preset by its file: two banks may hold presets of one name.
    const std::string& current = controller->GetCurrentPath();
    for (std::size_t i = 0; entry != nullptr && !current.empty() && i < entry->GetChildCount(); ++i)
        if (MCBTreeNode* preset = entry->GetChild(i); preset->GetPath(false) == current)
        {
            // Recording the column here makes a following SelectNode on this preset see an
            // unchanged column and leave the main filters alone.
            mLastCategory = std::string(entry->GetName());
            AskToBeShown();
            return preset;
        }
    if (selectEntry)
    {
        // The entry is a plain folder node, so SelectNode ends after the base class part: no
        // filter is changed and no preset loaded.
        SelectNode(entry, false, false);
        return entry;
    }
    MCBTreeNode* first = root->FirstLeaf();
    if (first != nullptr && first->GetParent() != nullptr)
        mLastCategory = std::string(first->GetParent()->GetName());
    return first;
}

// Gives the listed type among whose subtypes the category is, or an empty string. It applies the
// same "listed and used" test as Categories; were the two to differ, a subtype column would be set
// in the types filter. With several owners the first listed wins.
std::string MCBToolbarBrowser::SubtypeOwner(PresetBrowserController& controller, const std::string& category) const
{
    const std::vector<std::string> types = controller.GetTypeNames(mPresetMode, "", 2, mInstrumentId);
    const SubtypesByType& table =
        GetSubtypesByTypeTable(mInstrumentId < kAnyInstrument && IsEffectInstrument(mInstrumentId));
    for (const std::string& listed : mShowSubtypesForTypes)
    {
        if (std::find(types.begin(), types.end(), listed) == types.end())
            continue;
        if (const auto subtypes = table.find(listed); subtypes != table.end() &&
            std::find(subtypes->second.begin(), subtypes->second.end(), category) != subtypes->second.end())
            return listed;
    }
    return {};
}

// Brings the main browser's filters in line with the picked column and tells whether the "Filter"
// entry is to be kept. mLastCategory must still hold the previous column. The early false goes
// unused, as SelectNode refreshes under exactly the opposite condition.
bool MCBToolbarBrowser::SyncMainFilters(PresetBrowserController& controller, const std::string& column,
                                        const std::string& path)
{
    // The mode is read before the filters are cleared, so the decisions below, including the
    // result, refer to the mode at entry.
    const int mode = controller.GetResultMode();
    const bool modeFilters = mode == kToolbarLikedMode || mode == kToolbarTagMode;
    // The same entry again, or the main browser's own list: its filters already agree.
    if (column == mLastCategory || column == kToolbarFilterEntry)
        return false;
    const bool category = column != kToolbarAllEntry;
    // A category chosen over a plain list narrows it below; anything else starts from no filter.
    if (!category || modeFilters || controller.HasNonTypeFilterSelection())
    {
        // A step of the hardware browsing still pending would land on the list about to change.
        controller.ExitBrowsing(false);
        controller.ClearFilters(true);
        controller.SelectEntry(path);
        // The main list, unfiltered now, shows the preset picked here.
        controller.ShowCurrentPresetInList();
    }
    bool filtered = modeFilters || controller.HasFilterSelectionBeyondOneType();
    bool apply = false;
    if (category)
    {
        apply = true;
        const std::set<std::string>& types = controller.GetTypesFilter().GetSelection();
        if (!controller.HasNonTypeFilterSelection() && types.size() == 1 && *types.begin() == column)
            filtered = true; // the main browser shows that category already
    }
    else if (const MCBTreeNode* marked = GetPreSelectedNode())
    {
        const std::vector<std::size_t> at = marked->GetIndexPath();
        // While filtered, index 1 is taken by "Filter", so the bound moves up by one: a front
        // index of 2 passes in both cases, 1 only when unfiltered, and 0 in neither.
        apply = !at.empty() && static_cast<std::size_t>(filtered ? 1 : 0) < at.front();
    }
    if (apply && !filtered)
    {
        // A column that came from a type's subtypes goes to the subtypes filter, another category
        // to the types filter. When neither applies, as for "All", the list is filtered again with
        // the selections left as they are.
        if (const std::string owner = mShowSubtypesForTypes.empty() ? std::string() : SubtypeOwner(controller, column);
            !owner.empty())
            controller.GetSubtypesFilter().SetSelectedItems({column}, false);
        else if (category)
            controller.GetTypesFilter().SetSelectedItems({column}, false);
        controller.filterPresetList(true, true);
    }
    return mode != 0 || apply;
}

// Works on an existing "Filter" entry only; it does not create one. Without keep the entry goes
// too, and the categories move up one position.
void MCBToolbarBrowser::RefillFilterEntry(PresetBrowserController& controller, bool keep)
{
    MCBTreeNode* root = GetRoot();
    MCBTreeNode* filter = root != nullptr && root->GetChildCount() > 1 ? root->GetChild(1) : nullptr;
    if (filter == nullptr || filter->GetName() != kToolbarFilterEntry)
        return;
    // Its rows point into the old list, which goes now.
    ForgetNodesInside(*filter);
    filter->Clear();
    if (keep)
        FillFilterEntry(controller, *filter);
    else
    {
        mFiltered.clear();
        mFilteredPaths.clear();
        root->RemoveChildAt(1);
    }
}

// Expects a filter node without children, since it only appends. Both lists are filled completely
// before any row is made, because a growing vector moves its elements and the rows point into
// them.
void MCBToolbarBrowser::FillFilterEntry(PresetBrowserController& controller, MCBTreeNode& filter)
{
    mFiltered.clear();
    mFilteredPaths.clear();
    for (const PresetResultRow& row : controller.GetResultRows())
    {
        mFiltered.push_back(row.mId);
        mFilteredPaths.push_back(row.mPath);
    }
    for (std::size_t i = 0; i < mFiltered.size(); ++i)
        filter.AddChild(std::make_unique<MCBPresetTreeNode>(mFiltered[i], mFilteredPaths[i]));
}

// The base class handles the selection first. A pre-selection, a folder, a null node or a missing
// controller ends there; only a picked preset goes on to the filters and loading.
void MCBToolbarBrowser::SelectNode(MCBTreeNode* node, bool preSelect, bool fromNavigation)
{
    IMCBBrowser::SelectNode(node, preSelect, fromNavigation);
    auto* preset = dynamic_cast<MCBPresetTreeNode*>(node);
    PresetBrowserController* controller = Views::FindBrowser(mPresetManager);
    if (preSelect || preset == nullptr || controller == nullptr)
        return;
    // Path and column are copied, and whether the preset is playing or listed is settled, before
    // the calls below change the main list or rebuild nodes.
    const std::string path = preset->GetPath(false);
    const std::string column(preset->GetParent()->GetName());
    const bool playing = path == controller->GetCurrentPath();
    const auto& rows = controller->GetResultRows();
    const bool listed = std::any_of(rows.begin(), rows.end(), [&path](const PresetResultRow& row) {
        return row.mPath == path;
    });
    if (controller->GetResultMode() != 0 && listed)
        mLastCategory.clear();
    else
    {
        // Has to be worked out before mLastCategory is overwritten below. Picks inside "Filter" do
        // not refresh, so the picked row itself is not destroyed.
        const bool refresh = column != mLastCategory && column != kToolbarFilterEntry;
        const bool keep = SyncMainFilters(*controller, column, path);
        if (refresh)
        {
            RefillFilterEntry(*controller, keep);
            RedrawColumns();
        }
        mLastCategory = column;
    }
    // Loading comes last, after the filters are settled, and is skipped for the current preset, so
    // picking it again does not reload it.
    if (!playing)
        controller->LoadPresetFromPath(true, -1, path, 0);
}

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
