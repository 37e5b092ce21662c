#include "PresetBrowser/Filters/FilterCharacteristicsController.h"

#include "Database/Database.h"

#include <algorithm>
#include <iterator>

namespace Norvane::JuceNorvaneLib {

namespace {

// The group a record names: the part of its name after the last blank.
std::string GroupKey(const std::string& name)
{
    const auto blank = name.rfind(' ');
    return blank == std::string::npos ? name : name.substr(blank + 1);
}

} // namespace

void FilterCharacteristicsController::AddTypeView(const GroupView& record)
{
    const auto same = std::find_if(mGroupViews.begin(), mGroupViews.end(), [&](const GroupView& old) {
        return old.groupName == record.groupName && old.view != nullptr && record.view != nullptr &&
               old.view->GetViewName() == record.view->GetViewName();
    });
    if (same != mGroupViews.end())
    {
        // A view bound again (a page bound anew) stays where it is.
        if (same->view != record.view)
            same->view->DetachFromParent();
        mGroupViews.erase(same);
    }
    mGroupViews.push_back(record);
    const auto group = mGroups.find(GroupKey(record.groupName));
    FillView(record.view, group == mGroups.end() ? std::vector<std::string>() : group->second);
}

void FilterCharacteristicsController::ForgetView(IFilterView* view)
{
    std::erase_if(mGroupViews, [view](const GroupView& record) { return record.view == view; });
}

void FilterCharacteristicsController::DetachViews()
{
    SmartFilledController::DetachViews();
    mGroupViews.clear();
}

std::string FilterCharacteristicsController::BuildItemsQuery(const std::string& joins, const std::string& where,
                                                             const std::string& alias,
                                                             const std::string& extraColumns,
                                                             const std::string& prefix) const
{
    return prefix + "SELECT DISTINCT " + alias + ".name, ct.name FROM (SELECT pi.Name AS pName, pi.key_id AS pKey " +
           extraColumns + " FROM Preset_Id pi " + joins + where +
           ") AS res JOIN Preset_Characteristics pc ON res.pKey = pc.preset_key JOIN Characteristics " + alias +
           " ON pc.characteristic_key = " + alias + ".key_id JOIN Characteristics_Types ct ON ct.key_id = " + alias +
           ".type_key ";
}

void FilterCharacteristicsController::UpdateItems(const std::string& query, bool)
{
    // Chosen characteristics stay chosen when they leave the list.
    mItems.clear();
    if (ShowsAllItem())
        mItems.emplace_back(kAllItem);
    mGroups.clear();
    if (Database* database = GetDatabase())
        database->query(query, [this](const StatementRow& row) {
            if (row.Count() < 1 || row.IsNull(0))
                return;
            mItems.emplace_back(row.Text(0));
            if (row.Count() >= 2 && !row.IsNull(1))
                mGroups[std::string(row.Text(1))].emplace_back(row.Text(0));
        });
    for (auto& [group, names] : mGroups)
        SortItems(names);
    ResetMatchingNames();
}

void FilterCharacteristicsController::PushItemsToViews()
{
    // A list of every characteristic (and the home page's) shows them all.
    SmartFilledController::PushItemsToViews();
    // A group that left the result keeps its last list in its widget until it comes back.
    for (const auto& [group, names] : mGroups)
        for (const GroupView& record : mGroupViews)
            if (record.groupName == group)
            {
                const auto listed = mGroups.find(GroupKey(record.groupName));
                if (listed != mGroups.end())
                    FillView(record.view, listed->second);
            }
}

void FilterCharacteristicsController::AddName(const std::string& name, const IFilterView* from)
{
    for (const GroupView& record : mGroupViews)
        if (record.view == from && from != nullptr)
        {
            std::vector<std::string>& names = mGroups[GroupKey(record.groupName)];
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
            break;
        }
    SmartFilledController::AddName(name, from);
}

bool FilterCharacteristicsController::HasView(const IFilterView* view) const
{
    return SmartFilledController::HasView(view) ||
           std::any_of(mGroupViews.begin(), mGroupViews.end(),
                       [&](const GroupView& record) { return view != nullptr && record.view == view; });
}

void FilterCharacteristicsController::BuildCondition(const std::string&, std::string& out, std::string& joins) const
{
    out.clear();
    if (mSelected.empty())
        return;
    joins += kSelectionJoins;
    std::string list;
    for (const std::string& name : mSelected)
        list += (list.empty() ? "" : "' , '") + EscapeSqlString(name);
    out = "c0.name IN ( '" + list + "' )";
}

const std::vector<std::string>* FilterCharacteristicsController::CurrentGroupList() const
{
    const auto group = mGroups.find(mCurrentGroup);
    return group == mGroups.end() ? nullptr : &group->second;
}

void FilterCharacteristicsController::SetFocusedIndex(int index, float highlight)
{
    SmartFilledController::SetFocusedIndex(index, highlight);
    for (const GroupView& record : mGroupViews)
        if (record.groupName == mCurrentGroup && record.view != nullptr)
            record.view->HighlightItem(index, highlight);
}

int FilterCharacteristicsController::NextNavigableIndex(int from, int step, bool clampStep) const
{
    const std::vector<std::string>* list = CurrentGroupList();
    if (list != nullptr && !list->empty())
        return NavigateList(*list, from, step, clampStep);
    return SmartFilledController::NextNavigableIndex(from, step, clampStep);
}

std::string FilterCharacteristicsController::GetItemAt(int index) const
{
    const std::vector<std::string>* list = CurrentGroupList();
    if (list != nullptr && index >= 0 && index < static_cast<int>(list->size()))
        return (*list)[static_cast<std::size_t>(index)];
    return SmartFilledController::GetItemAt(index);
}

std::vector<int> FilterCharacteristicsController::GetActiveIndices() const
{
    const std::vector<std::string>* list = CurrentGroupList();
    if (list == nullptr || list->empty())
        return SmartFilledController::GetActiveIndices();
    std::vector<int> indices(list->size());
    for (std::size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<int>(i);
    return indices;
}

std::vector<std::string> FilterCharacteristicsController::GetActiveNames() const
{
    std::vector<std::string> names;
    if (const std::vector<std::string>* list = CurrentGroupList())
        std::copy_if(list->begin(), list->end(), std::back_inserter(names),
                     [this](const std::string& name) { return mMatching.count(name) != 0; });
    return names;
}

int FilterCharacteristicsController::IndexOfItem(const std::string& name) const
{
    const std::vector<std::string> names = GetActiveNames();
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? 0 : static_cast<int>(found - names.begin());
}

int FilterCharacteristicsController::GetNavigableCount() const
{
    const std::vector<std::string>* list = CurrentGroupList();
    return list != nullptr && !list->empty() ? static_cast<int>(list->size()) : static_cast<int>(mItems.size());
}

} // namespace Norvane::JuceNorvaneLib
