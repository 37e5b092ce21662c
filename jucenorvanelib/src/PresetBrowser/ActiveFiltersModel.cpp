#include "PresetBrowser/ActiveFiltersModel.h"

#include "PresetBrowser/Filters/SmartFilledController.h"
#include "PresetBrowser/PresetBrowserController.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace Norvane::JuceNorvaneLib::Browser {

namespace {

// The filter of each kind, in the kinds' order.
using FilterGetter = SmartFilledController& (*)(PresetBrowserController&);
constexpr FilterGetter kFilters[] = {
    [](PresetBrowserController& b) -> SmartFilledController& { return b.GetVariationsFilter(); },
    [](PresetBrowserController& b) -> SmartFilledController& { return b.GetTypesFilter(); },
    [](PresetBrowserController& b) -> SmartFilledController& { return b.GetSubtypesFilter(); },
    [](PresetBrowserController& b) -> SmartFilledController& { return b.GetCharacteristicsFilter(); },
    [](PresetBrowserController& b) -> SmartFilledController& { return b.GetBanksFilter(); },
    [](PresetBrowserController& b) -> SmartFilledController& { return b.GetDesignersFilter(); },
    [](PresetBrowserController& b) -> SmartFilledController& { return b.GetArtistsFilter(); },
};
static_assert(std::size(kFilters) == Views::SearchFilters::kCategoryCount);

SmartFilledController& FilterOfKind(ActiveFiltersModel::Kind kind, PresetBrowserController& browser)
{
    if (static_cast<std::size_t>(kind) >= std::size(kFilters))
        throw std::runtime_error("Filter callback not found");
    return kFilters[static_cast<std::size_t>(kind)](browser);
}

bool IsSelected(const ActiveFiltersModel::Entry& entry, PresetBrowserController& browser)
{
    return FilterOfKind(entry.mCategory, browser).GetSelection().count(entry.mValue) != 0;
}

// The entry's value leaves its filter, which refreshes the results and this list.
void Deselect(const ActiveFiltersModel::Entry& entry, PresetBrowserController& browser)
{
    if (IsSelected(entry, browser))
        FilterOfKind(entry.mCategory, browser).ToggleItem(entry.mValue, true, true, true);
}

// The kinds in the order a refresh walks them; the instruments only while their filter is on.
constexpr ActiveFiltersModel::Kind kRefreshOrder[] = {
    Views::SearchFilters::Type,  Views::SearchFilters::Subtype,  Views::SearchFilters::Instrument,
    Views::SearchFilters::Style, Views::SearchFilters::Bank,     Views::SearchFilters::Designer,
    Views::SearchFilters::Artist,
};

} // namespace

ActiveFiltersModel::Entry ActiveFiltersModel::MakeEntry(Kind kind, const std::string& name,
                                                        PresetBrowserController& browser)
{
    FilterOfKind(kind, browser);
    return {kind, name, &browser};
}

std::vector<std::string> ActiveFiltersModel::GetNames() const
{
    std::vector<std::string> names;
    names.reserve(mEntries.size());
    for (const Entry& entry : mEntries)
        names.push_back(entry.mValue);
    return names;
}

void ActiveFiltersModel::Refresh()
{
    // A deselection inside a refresh changes a selection, which asks for a refresh again: that one
    // runs once this one has ended.
    if (mRefreshing)
    {
        mRefreshAgain = true;
        return;
    }
    mRefreshing = true;
    do
    {
        mRefreshAgain = false;
        for (const Kind kind : kRefreshOrder)
            if (kind != Views::SearchFilters::Instrument || FilterOfKind(kind, mBrowser).IsEnabled())
                RefreshKind(kind);
    } while (mRefreshAgain);
    mRefreshing = false;
    if (mView != nullptr)
        mView->ShowActiveFilters(GetNames());
}

void ActiveFiltersModel::RefreshKind(Kind kind)
{
    const SmartFilledController& filter = FilterOfKind(kind, mBrowser);
    const std::set<std::string> selected = filter.GetSelection();
    const std::vector<std::string>& items = filter.GetItems();
    std::vector<std::size_t> removed;
    std::vector<Entry> toDeselect;
    for (std::size_t i = 0; i < mEntries.size(); ++i)
    {
        const Entry& entry = mEntries[i];
        if (entry.mCategory != kind)
            continue;
        const bool shown = std::find(items.begin(), items.end(), entry.mValue) != items.end();
        const bool isSelected = selected.count(entry.mValue) != 0;
        // A value still in force keeps its place while its panel's items are filled again (a fill
        // that ends after the user chose it): taken out and appended, it would move to the end.
        if (!isSelected)
            removed.push_back(i);
        else if (shown && filter.IsItemDisabled(entry.mValue))
            toDeselect.push_back(entry);
    }
    for (auto it = removed.rbegin(); it != removed.rend(); ++it)
        RemoveAt(*it, false);
    for (const std::string& name : selected)
    {
        const bool present = std::any_of(mEntries.begin(), mEntries.end(), [&](const Entry& entry) {
            return entry.mCategory == kind && entry.mValue == name;
        });
        if (!present)
            mEntries.push_back(MakeEntry(kind, name, mBrowser));
    }
    // After the list is right: a deselection refreshes the list again.
    for (const Entry& entry : toDeselect)
        Deselect(entry, mBrowser);
}

void ActiveFiltersModel::RemoveAt(std::size_t index, bool runDeselect)
{
    if (index >= mEntries.size())
        return;
    const Entry removed = mEntries[index];
    const bool wasOnly = mEntries.size() == 1;
    // The deselection refreshes the list, which may already have taken the entry out.
    if (runDeselect)
        Deselect(removed, mBrowser);
    if (index < mEntries.size() && mEntries[index].mCategory == removed.mCategory &&
        mEntries[index].mValue == removed.mValue)
        mEntries.erase(mEntries.begin() + static_cast<std::ptrdiff_t>(index));
    // The user's removal of the last chip takes the hardware's walk out of the subtypes, whoever
    // erased the entry; a refresh that drops a chip (the walk itself choosing another type) leaves
    // the walk alone.
    if (wasOnly && runDeselect && mEntries.empty())
        mBrowser.LeaveSubtypesBrowseNode();
}

} // namespace Norvane::JuceNorvaneLib::Browser
