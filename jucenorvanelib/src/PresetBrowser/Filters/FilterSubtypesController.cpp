#include "PresetBrowser/Filters/FilterSubtypesController.h"

#include "Database/Database.h"
#include "Preset/PresetTaxonomy.h"
#include "PresetBrowser/Filters/FilterTypesController.h"
#include "PresetBrowser/PresetBrowserController.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib {

std::vector<std::string> FilterSubtypesController::GetSubtypesOfType(const std::string& typeName) const
{
    const auto group = std::find_if(mGroups.begin(), mGroups.end(),
                                    [&](const Group& candidate) { return candidate.typeName == typeName; });
    if (group == mGroups.end())
        return {};
    std::vector<std::string> subtypes = group->subtypes;
    if (mAllShown)
        subtypes.insert(subtypes.begin(), kAllItem);
    return subtypes;
}

void FilterSubtypesController::AddTypeView(const std::string& typeName, IFilterView* view)
{
    mTypeViews.push_back({typeName, view});
    FillView(view, GetSubtypesOfType(typeName));
}

void FilterSubtypesController::UpdateItems(const std::string& query, bool keepPresentSelection)
{
    SmartFilledController::UpdateItems(query, keepPresentSelection);
    mGroups.clear();
    const std::string marker = " FROM Preset_Id pi";
    std::string groupQuery = query;
    if (const auto at = groupQuery.find(marker); at != std::string::npos)
        groupQuery.insert(at, " , t.name ");
    if (Database* database = GetDatabase())
        database->query(groupQuery, [this](const StatementRow& row) {
            if (row.Count() < 2 || row.IsNull(0) || row.IsNull(1))
                return;
            const std::string type(row.Text(1));
            auto group = std::find_if(mGroups.begin(), mGroups.end(),
                                      [&](const Group& candidate) { return candidate.typeName == type; });
            if (group == mGroups.end())
                group = mGroups.insert(mGroups.end(), Group{type, {}});
            group->subtypes.emplace_back(row.Text(0));
        });
    for (Group& group : mGroups)
        SortItems(group.subtypes);
    PushItemsToViews();
}

void FilterSubtypesController::PushItemsToViews()
{
    if (mBrowser == nullptr)
        return;
    const FilterTypesController& types = mBrowser->GetTypesFilter();
    for (const std::string& type : types.GetItems())
    {
        const auto record = std::find_if(mTypeViews.begin(), mTypeViews.end(),
                                         [&](const TypeView& candidate) { return candidate.typeName == type; });
        if (record != mTypeViews.end())
            FillView(record->view, GetSubtypesOfType(type));
    }
    std::vector<std::string> relevant(types.GetSelection().begin(), types.GetSelection().end());
    const SubtypesByType& table = GetSubtypesByTypeTable(false);
    for (const std::string& subtype : mSelected)
        for (const auto& [type, subtypes] : table)
            if (std::find(subtypes.begin(), subtypes.end(), subtype) != subtypes.end())
            {
                if (std::find(relevant.begin(), relevant.end(), type) == relevant.end())
                    relevant.push_back(type);
                break;
            }
    std::vector<std::string> list;
    for (const std::string& type : relevant)
    {
        const std::vector<std::string> subtypes = GetSubtypesOfType(type);
        list.insert(list.end(), subtypes.begin(), subtypes.end());
    }
    for (IFilterView* view : mViews)
        FillView(view, list);
}

void FilterSubtypesController::ForgetView(IFilterView* view)
{
    const auto record = std::find_if(mTypeViews.begin(), mTypeViews.end(),
                                     [&](const TypeView& candidate) { return candidate.view == view; });
    if (record != mTypeViews.end())
        record->view = nullptr;
}

void FilterSubtypesController::DetachViews()
{
    SmartFilledController::DetachViews();
    mTypeViews.clear();
}

const std::vector<std::string>* FilterSubtypesController::ChosenTypeSubtypes(std::vector<std::string>& storage) const
{
    if (mBrowser == nullptr || !mBrowser->GetTypesFilter().HasSelection())
        return nullptr;
    storage = GetSubtypesOfType(*mBrowser->GetTypesFilter().GetSelection().begin());
    return &storage;
}

void FilterSubtypesController::SetFocusedIndex(int index, float highlight)
{
    SmartFilledController::SetFocusedIndex(index, highlight);
    if (mTypeViews.empty() || mBrowser == nullptr || !mBrowser->GetTypesFilter().HasSelection())
        return;
    const std::string& type = *mBrowser->GetTypesFilter().GetSelection().begin();
    const auto record = std::find_if(mTypeViews.begin(), mTypeViews.end(),
                                     [&](const TypeView& candidate) { return candidate.typeName == type; });
    if (record != mTypeViews.end() && record->view != nullptr)
        record->view->HighlightItem(index, highlight);
}

std::vector<int> FilterSubtypesController::GetActiveIndices() const
{
    if (mBrowser == nullptr)
        return {};
    std::vector<std::string> storage;
    const std::vector<std::string>* list = ChosenTypeSubtypes(storage);
    if (list == nullptr)
        return SmartFilledController::GetActiveIndices();
    std::vector<int> indices;
    for (std::size_t i = 0; i < list->size(); ++i)
        if (IsItemActive((*list)[i], mEmptyNamesActive))
            indices.push_back(static_cast<int>(i));
    return indices;
}

int FilterSubtypesController::NextNavigableIndex(int from, int step, bool clampStep) const
{
    std::vector<std::string> storage;
    const std::vector<std::string>* list = ChosenTypeSubtypes(storage);
    return NavigateList(list ? *list : mItems, from, step, clampStep);
}

std::string FilterSubtypesController::GetItemAt(int index) const
{
    std::vector<std::string> storage;
    const std::vector<std::string>* list = ChosenTypeSubtypes(storage);
    if (list == nullptr)
        return SmartFilledController::GetItemAt(index);
    if (list->empty())
        return {};
    return (*list)[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(list->size()) - 1))];
}

int FilterSubtypesController::GetNavigableCount() const
{
    std::vector<std::string> storage;
    const std::vector<std::string>* list = ChosenTypeSubtypes(storage);
    return static_cast<int>(list ? list->size() : mItems.size());
}

} // namespace Norvane::JuceNorvaneLib
