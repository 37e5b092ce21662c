#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Browser {
class PresetBrowserController;
}

namespace Norvane::JuceNorvaneLib::Browser::Views::SearchFilters {

// The kinds of filter a search suggestion can set, in the order of the suggestion rows.
enum FiltersCategories : std::uint64_t
{
    Instrument = 0,
    Type,
    Subtype,
    Style,
    Bank,
    Designer,
    Artist,
    kCategoryCount,
};

// What a suggestion row needs of its category: its names in the database and in the dialog.
struct CategoryInfo
{
    const char* mDisplayName;
    const char* mTable;
    const char* mColumn;
    // How many names one refresh asks of the database.
    int mLimit;
    // Said by a screen reader: "Filter by <word> : <name>".
    const char* mAccessibilityWord;
    // The component names of the category's row and of the zone around it.
    const char* mResultName;
    const char* mZoneName;
};
const CategoryInfo& InfoOf(FiltersCategories category);

// The LIKE pattern of a typed text: lower-cased (C locale), between wildcards.
std::string MakeSuggestionPattern(const std::string& text);
// The names of the category's table that a browsable preset of this instrument (and of the
// chosen variation) uses and that contain the text, ignoring letter case, at most the category's
// limit of them; a failing query gives no names.
std::vector<std::string> QueryCategoryNames(FiltersCategories category, const std::string& text,
                                            PresetBrowserController& browser);

// The values chosen in a category's filter, sorted.
const std::set<std::string>& ChosenValues(FiltersCategories category, PresetBrowserController& browser);

// One chosen filter value: the category, the database name and the browser whose filter it sets.
struct ActiveFilter
{
    FiltersCategories mCategory = Type;
    std::string mValue;
    PresetBrowserController* mBrowser = nullptr;

    // Adds the value to its category's filter, or takes it out when it is chosen already; the
    // browser's filter tells its views. Nothing without a browser.
    void Toggle() const;
    // The value is chosen in its category's filter.
    bool IsActive() const;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views::SearchFilters
