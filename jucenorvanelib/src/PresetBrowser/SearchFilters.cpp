/*
 * Links each suggestion category to its database names, its dialog texts and the browser filter it
 * sets. One static table holds all of this, and the functions here reach it through EntryOf, which
 * rejects a category outside it. Suggestions come from a query built by the browser, while chosen
 * values are read from and toggled in the live filter, so ActiveFilter holds no state of its own
 * about being chosen.
 */
#include "PresetBrowser/SearchFilters.h"

#include "Database/Database.h"
#include "Database/StatementRow.h"
#include "PresetBrowser/PresetBrowserController.h"

#include <array>
#include <stdexcept>

namespace Norvane::JuceNorvaneLib::Browser::Views::SearchFilters {

namespace {

using FilterOfCategory = SmartFilledController& (*)(PresetBrowserController&);

struct CategoryEntry
{
    CategoryInfo mInfo;
    // A plain function taking the browser, so the shared static table is tied to no particular
    // browser.
    FilterOfCategory mFilter;
};

// The position is the category's enum value, so entries must stay in the order of
// FiltersCategories. An enumerator added without an entry still compiles, but leaves a zeroed last
// entry whose mFilter is null.
const std::array<CategoryEntry, kCategoryCount>& SuggestionCategories()
{
    static const std::array<CategoryEntry, kCategoryCount> entries = {{
        {{"Instrument", "Variations", "instrument_id", 3, "instrument", "Instrument Filter Result",
          "Instrument Filter Zone"},
         [](PresetBrowserController& b) -> SmartFilledController& { return b.GetVariationsFilter(); }},
        {{"Type", "Types_V2", "type_v2", 3, "type", "Type Filter Result", "Type Filter Zone"},
         [](PresetBrowserController& b) -> SmartFilledController& { return b.GetTypesFilter(); }},
        {{"Subtype", "Subtypes_V2", "subtype_v2", 2, "sub-type", "Subtype Filter Result", "Subtype Filter Zone"},
         [](PresetBrowserController& b) -> SmartFilledController& { return b.GetSubtypesFilter(); }},
        {{"Style", "Characteristics", "characteristic_key", 3, "style", "Style Filter Result", "Style Filter Zone"},
         [](PresetBrowserController& b) -> SmartFilledController& { return b.GetCharacteristicsFilter(); }},
        {{"Bank", "Packs", "pack", 2, "bank", "Banks Filter Result", "Banks Filter Zone"},
         [](PresetBrowserController& b) -> SmartFilledController& { return b.GetBanksFilter(); }},
        {{"Designer", "Sound_Designers", "sound_designer", 2, "designer", "Designer Filter Result",
          "Designer Filter Zone"},
         [](PresetBrowserController& b) -> SmartFilledController& { return b.GetDesignersFilter(); }},
        {{"Artist", "Artists", "artist", 0, "artist", "Artist Filter Result", "Artist Filter Zone"},
         [](PresetBrowserController& b) -> SmartFilledController& { return b.GetArtistsFilter(); }},
    }};
    return entries;
}

const CategoryEntry& EntryOf(FiltersCategories category)
{
    // kCategoryCount is itself a value of the enum and is refused here along with anything above
    // it.
    if (static_cast<std::size_t>(category) >= SuggestionCategories().size())
        throw std::runtime_error("Filter callback not found");
    return SuggestionCategories()[static_cast<std::size_t>(category)];
}

} // namespace

const CategoryInfo& InfoOf(FiltersCategories category)
{
    return EntryOf(category).mInfo;
}

std::string MakeSuggestionPattern(const std::string& text)
{
    std::string lower = text;
    // Only ASCII letters change; UTF-8 bytes of other letters pass through untouched. "Pad"
    // becomes "%pad%", and an empty text becomes "%%", which matches every text.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return "%" + lower + "%";
}

std::vector<std::string> QueryCategoryNames(FiltersCategories category, const std::string& text,
                                            PresetBrowserController& browser)
{
    std::vector<std::string> names;
    const CategoryInfo& info = InfoOf(category);
    const int limit = info.mLimit;
    // Artist has limit 0, so it returns no names and runs no query.
    if (limit <= 0)
        return names;
    // The typed text is the statement's one bound parameter, never statement text.
    const std::string sql =
        browser.BuildFilterValueSearchQuery("?1", info.mTable, info.mColumn) + " LIMIT " + std::to_string(limit);
    // The pattern fills the ?1 placeholder given to the query builder. A NULL name is skipped
    // after LIMIT has counted it, so fewer names than the limit can come back.
    browser.GetModel().GetDatabase().query(sql, {MakeSuggestionPattern(text)}, [&](const StatementRow& row) {
        if (!row.IsNull(0))
            names.emplace_back(row.Text(0));
    });
    return names;
}

const std::set<std::string>& ChosenValues(FiltersCategories category, PresetBrowserController& browser)
{
    return EntryOf(category).mFilter(browser).GetSelection();
}

void ActiveFilter::Toggle() const
{
    if (mBrowser == nullptr)
        return;
    // Which way the toggle goes is left to the filter's own selection; nothing is decided from an
    // earlier IsActive.
    EntryOf(mCategory).mFilter(*mBrowser).ToggleItem(mValue, true, true, true);
}

bool ActiveFilter::IsActive() const
{
    // The browser is tested first because ChosenValues needs a real one. The value must equal a
    // chosen one exactly, letter case included, unlike the suggestion search.
    return mBrowser != nullptr && ChosenValues(mCategory, *mBrowser).count(mValue) != 0;
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views::SearchFilters
