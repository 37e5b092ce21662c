#pragma once

#include "PresetBrowser/SearchFilters.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Browser {

class PresetBrowserController;

// What shows the active filters (the browser's chip row): the names of the entries, in order.
class IActiveFiltersView
{
public:
    virtual void ShowActiveFilters(const std::vector<std::string>& names) = 0;

protected:
    ~IActiveFiltersView() = default;
};

// The filter values in force, in the order the user chose them: one entry per selected value of
// the types, subtypes, instruments (while that filter is on), styles, banks, designers and
// artists filters, never two of one kind and name. A value chosen later comes after the others
// whatever its kind; a value deselected, or no longer among its filter's items, loses its entry
// and the others keep their order. An entry whose item its filter's panel shows disabled is
// deselected at the next refresh. Every value in force has its entry, also one set where no panel
// of the page shows its filter (a search suggestion): a filter never narrows the list unseen.
//
// The browser controller owns it and refreshes it after every change of a filter's selection;
// the chip row binds itself as its view and removes an entry through RemoveAt.
//
// Thread: the message thread only.
class ActiveFiltersModel
{
public:
    using Kind = Views::SearchFilters::FiltersCategories;
    using Entry = Views::SearchFilters::ActiveFilter;

    explicit ActiveFiltersModel(PresetBrowserController& browser) : mBrowser(browser) {}
    ActiveFiltersModel(const ActiveFiltersModel&) = delete;
    ActiveFiltersModel& operator=(const ActiveFiltersModel&) = delete;

    // An entry of a kind; throws std::runtime_error "Filter callback not found" for a kind that
    // names no filter.
    static Entry MakeEntry(Kind kind, const std::string& name, PresetBrowserController& browser);

    // Rebuilds the entries from the filters (see the class note) and shows them in the view.
    void Refresh();
    // The entries of one kind follow its filter: entries whose value is no longer selected or no
    // longer an item go, newly selected values are appended; a value whose item is disabled is
    // deselected after that (each deselection refreshes again).
    void RefreshKind(Kind kind);
    // Takes entry index out; with runDeselect its value leaves its filter first (the refresh that
    // follows drops the entry). Nothing for an index past the end. The last entry's removal takes
    // the hardware's browse walk from a subtypes list back to its parent.
    void RemoveAt(std::size_t index, bool runDeselect);

    const std::vector<Entry>& GetEntries() const { return mEntries; }
    std::vector<std::string> GetNames() const;
    // Not owned; the view unbinds itself (null) before it goes.
    void SetView(IActiveFiltersView* view) { mView = view; }
    IActiveFiltersView* GetView() const { return mView; }

private:
    PresetBrowserController& mBrowser;
    std::vector<Entry> mEntries;
    IActiveFiltersView* mView = nullptr;
    bool mRefreshing = false;
    bool mRefreshAgain = false;
};

} // namespace Norvane::JuceNorvaneLib::Browser
