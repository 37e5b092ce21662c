/*
 * Holds the state of one browser filter: the listed items, the chosen names, the names matching
 * the present results, and the widgets that show them. UpdateItems refills the list from a query,
 * and changes to items, matches or selection end in PushItemsToViews. A selection change can then
 * have the browser filter its presets, for which BuildCondition turns the chosen names into SQL on
 * their keys. Navigation walks the items that IsItemActive accepts. Init must run before work that
 * needs the settings or the database; without a browser, database and page steps are skipped.
 */
#include "PresetBrowser/Filters/SmartFilledController.h"

#include "Database/Database.h"
#include "Preset/InstrumentTable.h"
#include "PresetBrowser/IBrowserPage.h"
#include "PresetBrowser/PresetBrowserController.h"

#include "CLog.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <stdexcept>

namespace Norvane::JuceNorvaneLib {

namespace {

bool LessIgnoringCase(const std::string& a, const std::string& b)
{
    // The casts matter because toupper is undefined for negative char values. Names that differ
    // only in case compare as equal, so the stable sort in SortItems leaves them in query order.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) < std::toupper(static_cast<unsigned char>(y));
    });
}

// A count of 3 gives "?,?,?", one mark for each bound name; 0 gives an empty text.
std::string Placeholders(std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += i == 0 ? "?" : ",?";
    return text;
}

} // namespace

SmartFilledController::~SmartFilledController()
{
    mBrowser = nullptr;
}

// Null until Init has supplied a browser, so callers test the result before they query.
Database* SmartFilledController::GetDatabase() const
{
    return mBrowser ? &mBrowser->GetModel().GetDatabase() : nullptr;
}

void SmartFilledController::Init(const SmartFilledControllerSettings& settings,
                                 Browser::PresetBrowserController* browser)
{
    // Settings and browser must be in place before LoadDescriptions, which binds the display name
    // and reaches the database through the browser.
    mSettings = settings;
    mBrowser = browser;
    LoadDescriptions();
}

void SmartFilledController::LoadDescriptions()
{
    Database* database = GetDatabase();
    if (database == nullptr)
        return;
    // Cleared only once a database is at hand, so a call without one keeps the descriptions loaded
    // earlier.
    mDescriptions.clear();
    database->query("SELECT name, description FROM Descriptions WHERE table_display_name=?1;", {mSettings.displayName},
                    [this](const StatementRow& row) {
                        if (row.Count() >= 2 && !row.IsNull(0) && !row.IsNull(1))
                            mDescriptions[std::string(row.Text(0))] = std::string(row.Text(1));
                    });
}

// ---- views

void SmartFilledController::FillView(IFilterView* view, const std::vector<std::string>& items) const
{
    if (view != nullptr)
        view->FillItems(items);
}

// The view is kept as a plain pointer and called on later pushes, so it must be removed or
// detached before it is destroyed. Adding it twice has no effect; a new view is filled at once
// with the current items.
void SmartFilledController::AddView(IFilterView* view)
{
    if (view == nullptr || std::find(mViews.begin(), mViews.end(), view) != mViews.end())
        return;
    mViews.push_back(view);
    FillView(view, mItems);
}

void SmartFilledController::RemoveView(IFilterView* view)
{
    std::erase(mViews, view);
    if (mHomeView == view)
        mHomeView = nullptr;
    // Called for home and list views alike, so that a derived class that keeps further views, such
    // as one list per type, can let go of this one too.
    ForgetView(view);
}

void SmartFilledController::OnItemClicked(bool closePanels, bool commandDown)
{
    Browser::IBrowserPage* page = mBrowser != nullptr ? mBrowser->GetAttachedPage() : nullptr;
    if (page == nullptr)
        return;
    // The command key makes a click count as a multiple choice even in a single-selection filter,
    // which also keeps the panels open for the next click.
    const bool multiple = mSettings.multipleSelection || commandDown;
    if (!multiple && closePanels)
        page->CloseFilterPanels();
    page->ShowHideResultButton(multiple);
}

std::string SmartFilledController::GetItemImagePath(const std::string& name) const
{
    // The first view with a non-empty path wins, in the order the views were added. The home view
    // is not asked.
    for (const IFilterView* view : mViews)
        if (view != nullptr)
            if (std::string path = view->GetItemImagePath(name); !path.empty())
                return path;
    return {};
}

void SmartFilledController::ShowItemDescription(const ItemDescriptionRequest& request)
{
    Browser::IBrowserPage* page = mBrowser != nullptr ? mBrowser->GetAttachedPage() : nullptr;
    if (page == nullptr)
        return;
    // An item shown under an instrument's short name is described under the instrument's name.
    const std::string name = GetInstrumentNameFromShortName(request.mName);
    const auto description = mDescriptions.find(name);
    // A name without a description still reaches the page, with an empty text in its place.
    page->ShowItemDescription({mSettings.displayName, request.mAnchorX, request.mAnchorY, name,
                               description == mDescriptions.end() ? std::string() : description->second,
                               GetItemImagePath(name), request.mFirstInRow, request.mLastInRow, request.mSize});
}

void SmartFilledController::SetHomeView(IFilterView* view)
{
    mHomeView = view;
    // The home view gets GetHomeItems, which a derived class may make shorter than mItems. A null
    // view clears the slot, since FillView ignores null.
    FillView(view, GetHomeItems());
}

void SmartFilledController::DetachViews()
{
    mViews.clear();
    mHomeView = nullptr;
}

void SmartFilledController::PushItemsToViews()
{
    for (IFilterView* view : mViews)
        FillView(view, mItems);
    FillView(mHomeView, GetHomeItems());
}

void SmartFilledController::RelayoutViews(bool expanded)
{
    mExpanded = expanded;
    // Works on a copy so that the home view joins this pass without entering mViews, where it
    // would be filled with the full list.
    std::vector<IFilterView*> views = mViews;
    views.push_back(mHomeView);
    // A collapsed filter with a selection stays visible but shows only the chosen rows; collapsed
    // with nothing chosen it is hidden; expanded it shows all rows. Both flags are set before
    // RefreshLayout so that the new layout can use them.
    const bool shown = expanded || !mSelected.empty();
    for (IFilterView* view : views)
    {
        if (view == nullptr || !view->IsLayoutEnabled())
            continue;
        view->SetShown(shown);
        view->SetShowOnlySelected(!expanded && !mSelected.empty());
        view->RefreshLayout();
    }
}

// ---- items

std::string SmartFilledController::BuildItemsQuery(const std::string& joins, const std::string& where,
                                                   const std::string& alias, const std::string& extraColumns,
                                                   const std::string& prefix) const
{
    std::string query = prefix + "SELECT DISTINCT " + alias + "." + NameColumn() + " " + extraColumns +
                        " FROM Preset_Id pi " + joins + where;
    if (!mSettings.conditionColumn.empty())
    {
        // Operator 0 compares for equality and 1 for inequality. Other values add no operator, so
        // conditionValue must then carry its own. A non-empty where has to contain the WHERE
        // keyword already, because the condition is joined to it with AND.
        const char* op = mSettings.conditionOperator == 0 ? " = " : mSettings.conditionOperator == 1 ? " != " : "";
        query += (where.empty() ? " WHERE " : " AND ") + alias + "." + mSettings.conditionColumn + op +
                 mSettings.conditionValue;
    }
    return query;
}

// Rebuilds the list from nothing, so names added by AddName go unless the query returns them. Rows
// with a NULL name are skipped, and without a database at most the "All" entry remains.
void SmartFilledController::UpdateItems(const std::string& query, bool keepPresentSelection)
{
    mItems.clear();
    if (ShowsAllItem())
        mItems.emplace_back(kAllItem);
    if (Database* database = GetDatabase())
        database->query(query, [this](const StatementRow& row) {
            if (row.Count() >= 1 && !row.IsNull(0))
                mItems.emplace_back(row.Text(0));
        });
    SortItems(mItems);
    ResetMatchingNames();
    // Chosen names that the new list lacks are dropped without a notification. Without this flag
    // they stay selected and still count in BuildCondition.
    if (keepPresentSelection)
        std::erase_if(mSelected, [this](const std::string& name) {
            return std::find(mItems.begin(), mItems.end(), name) == mItems.end();
        });
}

void SmartFilledController::SortItems(std::vector<std::string>& names) const
{
    if (mSettings.sortItems)
        std::stable_sort(names.begin(), names.end(), LessIgnoringCase);
}

void SmartFilledController::ResetMatchingNames()
{
    // Makes every listed item match again, undoing any narrowing by SetMatchingNames, which
    // therefore has to be called after a refill.
    mMatching = std::set<std::string>(mItems.begin(), mItems.end());
    if (ShowsAllItem())
        mMatching.insert(kAllItem);
    PushItemsToViews();
}

void SmartFilledController::AddName(const std::string& name, const IFilterView* /*from*/)
{
    mMatching.insert(name);
    mSelected.insert(name);
    // A name not yet listed goes to the end, unsorted, and is selected without notifying the
    // browser. One already listed is not repeated.
    if (std::find(mItems.begin(), mItems.end(), name) == mItems.end())
        mItems.push_back(name);
    ResetMatchingNames();
}

bool SmartFilledController::HasView(const IFilterView* view) const
{
    // The null test comes first because an unset mHomeView is null too and would otherwise count
    // as a match.
    return view != nullptr &&
           (view == mHomeView || std::find(mViews.begin(), mViews.end(), view) != mViews.end());
}

void SmartFilledController::SetAllItem(bool show, bool suppressed)
{
    if (show == mAllShown)
        return;
    // With show and suppressed both set, the filter is marked as having an "All" item but the
    // entry itself is taken out of the list.
    if (show && !suppressed)
    {
        mItems.insert(mItems.begin(), kAllItem);
        mMatching.insert(kAllItem);
    }
    else
    {
        // Only the front is checked, which is where the entry is inserted; a missing entry changes
        // nothing.
        if (!mItems.empty() && mItems.front() == kAllItem)
            mItems.erase(mItems.begin());
        mMatching.erase(kAllItem);
    }
    mAllShown = show;
    mAllSuppressed = suppressed;
    PushItemsToViews();
}

void SmartFilledController::SetMatchingNames(std::set<std::string> names)
{
    mMatching = std::move(names);
    if (ShowsAllItem())
        mMatching.insert(kAllItem);
    PushItemsToViews();
}

// ---- selection

void SmartFilledController::ToggleItem(const std::string& name, bool add, bool notify, bool refreshActiveFilters)
{
    // In a single-selection filter with "Bass" chosen, toggling "Lead" leaves only "Lead"; with
    // add set both stay chosen. Toggling "Bass" again removes just that name. The
    // OnSelectionReplaced hook runs before the insert and only for a single-selection choice
    // without add, so dependent filters are reset before the browser is notified.
    if (mSelected.count(name) == 0)
    {
        if (!mSettings.multipleSelection)
        {
            if (!mSelected.empty() && !add)
                mSelected.clear();
            if (!add)
                OnSelectionReplaced();
        }
        mSelected.insert(name);
    }
    else
        mSelected.erase(name);
    PushItemsToViews();
    if (notify)
        NotifySelectionChanged();
    if (refreshActiveFilters && mBrowser != nullptr)
        mBrowser->GetActiveFilters().Refresh();
}

bool SmartFilledController::IsItemDisabled(const std::string& name) const
{
    return std::any_of(mViews.begin(), mViews.end(),
                       [&](const IFilterView* view) { return view != nullptr && view->IsItemDisabled(name); });
}

void SmartFilledController::SetSelectedItems(const std::vector<std::string>& names, bool notify)
{
    // Clearing an empty selection stops here and causes no new filtering. Setting the same
    // non-empty names again still pushes and notifies.
    if (names.empty() && mSelected.empty())
        return;
    const std::set<std::string> before = mSelected;
    mSelected = std::set<std::string>(names.begin(), names.end());
    // Choosing "All" means no restriction, so {"All", "Warm"} ends as an empty selection.
    if (mAllShown && mSelected.count(kAllItem) != 0)
        mSelected.clear();
    PushItemsToViews();
    if (notify)
        NotifySelectionChanged();
    // Compared with the earlier set so that the active filters are refreshed only on a real
    // change, whether or not notify was asked for.
    if (mSelected != before && mBrowser != nullptr)
        mBrowser->GetActiveFilters().Refresh();
}

void SmartFilledController::ClearSelection(bool notify)
{
    SetSelectedItems({}, notify);
}

void SmartFilledController::NotifySelectionChanged()
{
    if (mBrowser)
        mBrowser->filterPresetList(true, true);
}

void SmartFilledController::BuildCondition(const std::string& joiner, std::string& out, std::string&) const
{
    // An empty out tells the caller that this filter sets no restriction, which is the result when
    // nothing is chosen.
    out.clear();
    if (mSelected.empty() && mSettings.conditionColumn.empty())
        return;
    AppendKeyCondition(joiner, out, std::vector<std::string>(mSelected.begin(), mSelected.end()));
}

void SmartFilledController::AppendKeyCondition(const std::string& joiner, std::string& out,
                                               const std::vector<std::string>& names) const
{
    // Expects an empty out, as both BuildCondition versions pass it. With column c, joiner " OR "
    // and keys 3 and 7 the result is "(c=3 OR c=7)". Empty names are left out first, and if none
    // remain nothing is appended.
    std::vector<std::string> texts;
    std::copy_if(names.begin(), names.end(), std::back_inserter(texts),
                 [](const std::string& name) { return !name.empty(); });
    if (texts.empty())
        return;
    Database* database = GetDatabase();
    if (database == nullptr)
        return;
    // The names are bound, never pasted into the statement.
    std::string query = "SELECT key_id FROM " + mSettings.table + " WHERE " + NameColumn() + " IN(" +
                        Placeholders(texts.size()) + ")";
    if (!mSettings.conditionColumn.empty())
        query += " AND " + mSettings.conditionColumn + " = " + mSettings.conditionValue;
    std::vector<std::string> keys;
    database->query(query, texts, [&keys](const StatementRow& row) {
        if (row.Count() != 1)
            return;
        // A key that does not parse is skipped. The others are written back from the parsed
        // number, so no text from the row enters the condition.
        if (const auto key = ParseSqlKey(row.Text(0)))
            keys.push_back(std::to_string(*key));
    });
    const std::size_t before = out.size();
    for (const std::string& key : keys)
        out += (out.empty() ? "(" : joiner) + mSettings.column + "=" + key;
    // The bracket is closed only if at least one key was added.
    if (!out.empty() && out.size() != before)
        out += ")";
    // Chosen names that no longer name a row (a bank deleted meanwhile) must not widen the result
    // to every preset: they match nothing.
    if (keys.empty() && out.empty())
        out = "(0=1)";
}

// ---- navigation

bool SmartFilledController::IsItemActive(const std::string& name, bool emptyAllowed) const
{
    // A chosen name is active even while the filter is collapsed; a merely matching one counts
    // only when it is expanded. Empty names need the caller's permission in either case.
    if (name.empty() && !emptyAllowed)
        return false;
    if (mSelected.count(name) != 0)
        return true;
    if (!mExpanded)
        return false;
    return mMatching.count(name) != 0;
}

void SmartFilledController::SetFocusedIndex(int index, float highlight)
{
    // The index is stored unchecked, so ActivateFocusedItem tests the range itself. List views are
    // highlighted, but only the first one is scrolled to the item.
    mFocusedIndex = index;
    mHighlightOffset = highlight;
    for (IFilterView* view : mViews)
        if (view != nullptr)
            view->HighlightItem(index, highlight);
    if (!mViews.empty() && mViews.front() != nullptr)
        mViews.front()->ShowItemInView(index);
}

void SmartFilledController::ActivateFocusedItem()
{
    if (mFocusedIndex < 0 || mFocusedIndex >= GetNavigableCount())
        return;
    // Notify is false, so the preset list is not filtered by this call; only the active filters
    // are refreshed.
    ToggleItem(GetItemAt(mFocusedIndex), false, false, true);
    // The toggle filled every view already; the focused row is brought up to date once more.
    for (IFilterView* view : mViews)
        UpdateViewItem(view, mFocusedIndex);
    UpdateViewItem(mHomeView, mFocusedIndex);
}

void SmartFilledController::UpdateViewItem(IFilterView* view, int index)
{
    if (view == nullptr)
        return;
    // A view filled with fewer names than the filter walks refuses the index: the key press that
    // got here comes from the toolkit, whose loop would end the host if the exception reached it.
    try
    {
        view->UpdateItem(index);
    }
    catch (const std::out_of_range& e)
    {
        CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, view->GetViewName(), ": ", e.what());
    }
}

std::vector<int> SmartFilledController::GetActiveIndices() const
{
    // The indices come out ascending, which the binary searches in NextIndex depend on.
    std::vector<int> indices;
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (IsItemActive(mItems[i], mEmptyNamesActive))
            indices.push_back(static_cast<int>(i));
    return indices;
}

std::vector<std::string> SmartFilledController::GetActiveNames() const
{
    std::vector<std::string> names;
    // Both calls are virtual, so a class that navigates another list must override them together,
    // or indices and names would not belong to the same list.
    for (const int index : GetActiveIndices())
        names.push_back(GetItemAt(index));
    return names;
}

std::vector<int> SmartFilledController::GetMatchingIndices() const
{
    std::vector<int> indices;
    // Unlike GetActiveIndices this ignores selection and expansion, and it reports nothing without
    // a browser.
    if (mBrowser == nullptr)
        return indices;
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (mMatching.count(mItems[i]) != 0)
            indices.push_back(static_cast<int>(i));
    return indices;
}

int SmartFilledController::NavigateList(const std::vector<std::string>& list, int from, int step,
                                        bool clampStep) const
{
    const int size = static_cast<int>(list.size());
    if (step == 0 || size == 0)
        return from;
    // Clamping turns a step of 5 into 1, so no active item is jumped over. Unclamped, only every
    // step-th entry is looked at.
    if (clampStep)
        step = std::clamp(step, -1, 1);
    const bool fromValid = from >= 0 && from < size;
    const std::string current = fromValid ? list[static_cast<std::size_t>(from)] : std::string();
    // Starting one step on lets a from of -1 with step 1 reach the first entry. With A and D
    // active in A, B, C, D, going from 0 by 1 passes B and C and returns 3.
    long k = static_cast<long>(from) + step;
    for (; k >= 0 && k < size; k += step)
    {
        const std::string& entry = list[static_cast<std::size_t>(k)];
        if (IsItemActive(entry, mEmptyNamesActive) || (entry == kAllItem && mAllShown))
            return static_cast<int>(k);
    }
    // Nothing was found in that direction: an active current entry keeps its place, otherwise the
    // walk ends at the first or last entry, even if that one is inactive.
    if (IsItemActive(current, mEmptyNamesActive))
        return from;
    return k < 0 ? 0 : size - 1;
}

int SmartFilledController::NextNavigableIndex(int from, int step, bool clampStep) const
{
    return NavigateList(mItems, from, step, clampStep);
}

// Here step counts active items, not rows. With 1, 4 and 6 active, going from 4 by 2 with wrap
// gives 6 and then 1; without wrap it stays at 6. The start need not be active: from 2, one step
// leads to 4 or back to 1.
int SmartFilledController::NextIndex(int from, int step, bool wrap) const
{
    const std::vector<int> active = GetActiveIndices();
    if (active.empty() || step == 0)
        return from;
    const int direction = step > 0 ? 1 : -1;
    int index = from;
    for (int n = 0; n < std::abs(step); ++n)
    {
        int next = index;
        if (direction > 0)
        {
            const auto found = std::upper_bound(active.begin(), active.end(), index);
            if (found != active.end())
                next = *found;
            else if (wrap)
                next = active.front();
        }
        else
        {
            const auto found = std::lower_bound(active.begin(), active.end(), index);
            if (found != active.begin())
                next = *std::prev(found);
            else if (wrap)
                next = active.back();
        }
        // No move means the end was reached without wrap or the only active item is already
        // current, so further rounds would change nothing.
        if (next == index)
            break;
        index = next;
    }
    return index;
}

std::string SmartFilledController::GetItemAt(int index) const
{
    // An index out of range gives an empty name, so callers cannot tell it from an item whose name
    // is empty.
    if (index < 0 || index >= static_cast<int>(mItems.size()))
        return {};
    return mItems[static_cast<std::size_t>(index)];
}

int SmartFilledController::IndexOfItem(const std::string& name) const
{
    const auto found = std::find(mItems.begin(), mItems.end(), name);
    // Returns the first match, or -1, the value HighlightItem takes as no item.
    return found == mItems.end() ? -1 : static_cast<int>(found - mItems.begin());
}

} // namespace Norvane::JuceNorvaneLib
