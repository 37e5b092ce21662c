#pragma once

#include "PresetBrowser/Filters/IFilterView.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {

class Database;
namespace Browser {
class PresetBrowserController;
}

// How one filter reads its values: the table of its values, the column of Preset_Id that holds
// their keys, its display name (also the key of its rows in Descriptions) and its query alias.
struct SmartFilledControllerSettings
{
    std::string table;
    std::string column;
    std::string displayName;
    std::string alias;
    // An optional fixed condition on the filter's table; the value is SQL text, quoted by the caller.
    std::string conditionColumn;
    std::string conditionValue;
    // 0 " = ", 1 " != ", anything else nothing between column and value.
    std::uint32_t conditionOperator = 0;
    bool sortItems = true;
    // A plain click adds to the selection instead of replacing it.
    bool multipleSelection = false;
};

// One filter of the preset browser: its item names (read from the preset database), the selected
// names, the names that still have results under the other filters, per-item descriptions and the
// widgets that show the items. Its selection becomes one condition of the browser's result query.
// The browser controller owns every filter and is its only way to the database.
//
// Threads: message thread only.
class SmartFilledController
{
public:
    static constexpr const char* kAllItem = "All";

    SmartFilledController() = default;
    virtual ~SmartFilledController();
    SmartFilledController(const SmartFilledController&) = delete;
    SmartFilledController& operator=(const SmartFilledController&) = delete;

    virtual void Init(const SmartFilledControllerSettings& settings, Browser::PresetBrowserController* browser);
    // Reads the filter's item descriptions from the database again (those read before go): a
    // first start stores them only at the end of its fill, after the filters were set up.
    void LoadDescriptions();

    // What a filter list asks the browser page to show of one of its items (a "preview-panel"
    // list's click): where (the item's centre in the editor), the item, its description and picture.
    struct ItemDescriptionRequest
    {
        int mAnchorX = 0;
        int mAnchorY = 0;
        std::string mName;
        bool mFirstInRow = false;
        bool mLastInRow = false;
        float mSize = 0.0f;
    };

    // ---- views
    void AddView(IFilterView* view);
    // The view leaves the filter wherever it was bound (a list, the home view, a group's).
    void RemoveView(IFilterView* view);
    void SetHomeView(IFilterView* view);
    // The items the home page list shows.
    virtual std::vector<std::string> GetHomeItems() const { return mItems; }
    virtual void ForgetView(IFilterView* /*view*/) {}
    virtual void DetachViews();
    virtual void PushItemsToViews();
    // Stores the expanded flag and shows, hides and lays out every view again.
    void RelayoutViews(bool expanded);

    // ---- items
    virtual std::string BuildItemsQuery(const std::string& joins, const std::string& where, const std::string& alias,
                                        const std::string& extraColumns, const std::string& prefix) const;
    virtual void UpdateItems(const std::string& query, bool keepPresentSelection);
    virtual void SortItems(std::vector<std::string>& names) const;
    void SetAllItem(bool show, bool suppressed);
    void SetMatchingNames(std::set<std::string> names);
    void ResetMatchingNames();
    // A name a view's user typed in (a new entry): it joins the items (once), is selected and
    // matching, and every view is filled again. The browser is not asked to query again.
    virtual void AddName(const std::string& name, const IFilterView* from);
    // Whether the view is bound to this filter (a list, the home view, a group's).
    virtual bool HasView(const IFilterView* view) const;

    // ---- selection
    void ToggleItem(const std::string& name, bool add, bool notify, bool refreshActiveFilters);
    void SetSelectedItems(const std::vector<std::string>& names, bool notify);
    virtual void ClearSelection(bool notify);
    virtual void NotifySelectionChanged();
    // The condition of the selection for the result query (empty without a selection); a filter
    // that needs joins appends them to joins.
    virtual void BuildCondition(const std::string& joiner, std::string& out, std::string& joins) const;

    // ---- navigation
    bool IsItemActive(const std::string& name, bool emptyAllowed) const;
    // Whether a view shows the item disabled (the view or a parent of it is disabled).
    bool IsItemDisabled(const std::string& name) const;
    virtual void SetFocusedIndex(int index, float highlight);
    // Toggles the focused item of the list the keyboard walks (GetItemAt: a type's subtypes, the
    // current group's characteristics), not the entry of the flat list at that index.
    virtual void ActivateFocusedItem();
    virtual std::vector<int> GetActiveIndices() const;
    virtual std::vector<std::string> GetActiveNames() const;
    virtual std::vector<int> GetMatchingIndices() const;
    virtual int NextNavigableIndex(int from, int step, bool clampStep) const;
    // The browse walk's move: as NextNavigableIndex with one step at a time, and with wrap a move
    // past either end comes back at the other end's first navigable item.
    int NextIndex(int from, int step, bool wrap) const;
    virtual std::string GetItemAt(int index) const;
    virtual int IndexOfItem(const std::string& name) const;
    // A view's click on an item: with a single selection (no multiple selection, the command key
    // up) and closePanels, the browser page closes its filter panels; the page shows its button
    // back to the results while a multiple selection is being made ("ShowHideResultButton" 1), and
    // hides it otherwise. Nothing without a page.
    void OnItemClicked(bool closePanels, bool commandDown);
    // The first picture a view shows for the item; empty when none shows one.
    virtual std::string GetItemImagePath(const std::string& name) const;
    // The item's description (its Descriptions row) and picture handed to the browser page.
    void ShowItemDescription(const ItemDescriptionRequest& request);
    // The number of items the navigation walks (the kinds with groups walk a group).
    virtual int GetNavigableCount() const { return static_cast<int>(mItems.size()); }

    // ---- state read by the browser controller
    const std::vector<std::string>& GetItems() const { return mItems; }
    const std::set<std::string>& GetSelection() const { return mSelected; }
    const std::set<std::string>& GetMatching() const { return mMatching; }
    const std::map<std::string, std::string>& GetDescriptions() const { return mDescriptions; }
    const SmartFilledControllerSettings& GetSettings() const { return mSettings; }
    bool HasSelection() const { return !mSelected.empty(); }
    bool IsEnabled() const { return mEnabled; }
    void SetEnabled(bool enabled) { mEnabled = enabled; }
    bool IsExpanded() const { return mExpanded; }
    bool TracksMatching() const { return mTrackMatching; }
    void SetTrackMatching(bool track) { mTrackMatching = track; }
    bool WrapsAround() const { return mWrapsAround; }
    void SetWrapsAround(bool wraps) { mWrapsAround = wraps; }
    bool ShowsAllItem() const { return mAllShown && !mAllSuppressed; }
    bool HasAllItem() const { return mAllShown; }
    int GetFocusedIndex() const { return mFocusedIndex; }
    float GetHighlightOffset() const { return mHighlightOffset; }
    void SetUseDisplayName(bool use) { mUseDisplayName = use; }
    bool UsesDisplayName() const { return mUseDisplayName; }
    void SetEmptyNamesActive(bool active) { mEmptyNamesActive = active; }
    const std::vector<IFilterView*>& GetViews() const { return mViews; }
    IFilterView* GetHomeView() const { return mHomeView; }

protected:
    virtual void OnSelectionReplaced() {}
    // Turns names into "(column=k1<joiner>column=k2)" with the keys of their rows.
    void AppendKeyCondition(const std::string& joiner, std::string& out, const std::vector<std::string>& names) const;
    std::string NameColumn() const { return mUseDisplayName ? "display_name" : "name"; }
    // The navigation walk over a list, shared with the kinds that walk a group.
    int NavigateList(const std::vector<std::string>& list, int from, int step, bool clampStep) const;
    Database* GetDatabase() const;
    void FillView(IFilterView* view, const std::vector<std::string>& items) const;
    // One view's item at index brought up to date; an index the view refuses is logged ("gui").
    static void UpdateViewItem(IFilterView* view, int index);

    Browser::PresetBrowserController* mBrowser = nullptr;
    std::vector<IFilterView*> mViews;
    IFilterView* mHomeView = nullptr;
    SmartFilledControllerSettings mSettings;
    bool mEnabled = true;
    bool mExpanded = true;
    bool mTrackMatching = true;
    bool mEmptyNamesActive = true;
    bool mAllShown = false;
    bool mAllSuppressed = false;
    bool mWrapsAround = false;
    int mFocusedIndex = -1;
    float mHighlightOffset = 0.0f;
    bool mUseDisplayName = false;
    std::vector<std::string> mItems;
    std::set<std::string> mSelected;
    std::set<std::string> mMatching;
    std::map<std::string, std::string> mDescriptions;
};

} // namespace Norvane::JuceNorvaneLib
