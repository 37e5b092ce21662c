// The filters of the preset browser: their settings, the conditions of their selections in the
// result query, and the refresh of their value lists and matching names.
#include "PresetBrowser/PresetBrowserController.h"

#include <CException.h>

#include "CLog.h"
#include "CTiming.h"
#include "Database/Database.h"
#include "Database/StatementRow.h"
#include "PresetIndex/PresetQuery.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string_view>

namespace Norvane::JuceNorvaneLib::Browser {

using namespace PresetQuery;

namespace {

// Sets up the preset browser's eight filters, turns their selections into SQL conditions, and
// refreshes the values they list and the names that still match. InitFilters comes first; later
// selections pass through SyncFilterSelection, which keeps mFilters and the filter controllers in
// step. RefreshListsStep cuts a refresh into numbered steps that UpdateSmartFilledControllers can
// also run in one go, and nothing is listed before mCompletionDone is set. Once a result exists,
// UpdateMatchingNames works out which values its presets have, reading them from the result where
// possible and otherwise by a query per filter. Views are bound by component name in
// setBrowserComponent.
SmartFilledControllerSettings FilterSettings(const char* table, const char* column, const char* displayName,
                                       const char* alias)
{
    SmartFilledControllerSettings settings;
    settings.table = table;
    settings.column = column;
    settings.displayName = displayName;
    settings.alias = alias;
    return settings;
}

// Callers pass empty strings for filters without a choice, such as the search condition when there
// is no search text, and rely on AppendWhereCondition to leave them out.
std::string WhereWith(std::initializer_list<std::string> conditions, const std::string& common)
{
    // The common part is streamed in, not given to the constructor: a stream constructed with text
    // starts writing at its beginning and would overwrite it.
    std::ostringstream where;
    where << common;
    for (const std::string& condition : conditions)
        AppendWhereCondition(where, condition);
    return where.str();
}

} // namespace

void PresetBrowserController::InitFilters()
{
    // The same settings serve the banks and the sound banks filter, so a change here reaches both.
    // Their two selections stay separate, and the sound banks' one adds nothing to
    // BuildFilterConditions.
    SmartFilledControllerSettings banks = FilterSettings("Packs", "pack", "Banks", "p");
    banks.sortItems = false;
    mBanksFilter.Init(banks, this);
    mTypesFilter.Init(FilterSettings("Types_V2", "type_v2", "Types", "t"), this);
    mSubtypesFilter.Init(FilterSettings("Subtypes_V2", "subtype_v2", "Subtypes", "st"), this);
    mVariationsFilter.Init(FilterSettings("Variations", "instrument_variation_key_id", "Instruments", "v"), this);
    mArtistsFilter.Init(FilterSettings("Artists", "artist", "Artists", "a"), this);
    // The column is empty because a preset's characteristics sit in a link table,
    // Preset_Characteristics, and not in a column of its own row. One preset can therefore have
    // several, and the filter allows several choices.
    SmartFilledControllerSettings characteristics = FilterSettings("Characteristics", "", "Styles", "c");
    characteristics.multipleSelection = true;
    mCharacteristicsFilter.Init(characteristics, this);
    SmartFilledControllerSettings designers = FilterSettings("Sound_Designers", "sound_designer", "Sound Designers", "sd");
    designers.sortItems = false;
    mDesignersFilter.Init(designers, this);
    mSoundBanksFilter.Init(banks, this);
}

void PresetBrowserController::LoadFilterDescriptions()
{
    for (SmartFilledController* filter : AllFilters())
        filter->LoadDescriptions();
}

// The pointers refer to members of this controller, so they stay valid as long as it lives and
// must not be deleted. The order differs from the table in UpdateFilterList, so an index into one
// is no index into the other.
std::vector<SmartFilledController*> PresetBrowserController::AllFilters()
{
    return {&mCharacteristicsFilter, &mTypesFilter,  &mSubtypesFilter, &mVariationsFilter,
            &mDesignersFilter,       &mBanksFilter,  &mArtistsFilter,  &mSoundBanksFilter};
}

// Selections can change on two sides: in mFilters, or in the filter controllers themselves. A
// difference between mFilters and mSyncedFilters means that mFilters was changed since the last
// call, and then it wins; otherwise the controllers' state is copied into it.
void PresetBrowserController::SyncFilterSelection()
{
    if (mFilters != mSyncedFilters)
    {
        mBanksFilter.SetSelectedItems(mFilters.mBanks, false);
        mTypesFilter.SetSelectedItems(mFilters.mTypes, false);
        mCharacteristicsFilter.SetSelectedItems(mFilters.mCharacteristics, false);
        // The tags list hears of a tag that changed; the other filters leave it be.
        if (mFilters.mTag != mTagsController.GetCurrentTag())
            mTagsController.SetCurrentTag(mFilters.mTag);
    }
    const auto names = [](const SmartFilledController& filter) {
        return std::vector<std::string>(filter.GetSelection().begin(), filter.GetSelection().end());
    };
    // Reading back must follow the push above. Done first, it would overwrite a change waiting in
    // mFilters with the controllers' older selection.
    mFilters.mBanks = names(mBanksFilter);
    mFilters.mTypes = names(mTypesFilter);
    mFilters.mCharacteristics = names(mCharacteristicsFilter);
    mFilters.mTag = mTagsController.GetCurrentTag();
    // This copy is what the next call compares with, so it has to be taken after the last write to
    // mFilters.
    mSyncedFilters = mFilters;
}

// Each filter writes a condition of its own, so that UpdateMatchingNames can leave single ones
// out, while the joins they need gather in the one mJoins string.
FilterConditions PresetBrowserController::BuildFilterConditions() const
{
    FilterConditions conditions;
    // Characteristics combine with AND because a preset can have many: two chosen ones ask for
    // presets with both. The other filters use OR, since a preset has one type or one bank and two
    // chosen types joined by AND would match nothing.
    mCharacteristicsFilter.BuildCondition(" AND ", conditions.mCharacteristics, conditions.mJoins);
    mBanksFilter.BuildCondition(" OR ", conditions.mBanks, conditions.mJoins);
    mTypesFilter.BuildCondition(" OR ", conditions.mTypes, conditions.mJoins);
    mVariationsFilter.BuildCondition(" OR ", conditions.mVariations, conditions.mJoins);
    mArtistsFilter.BuildCondition(" OR ", conditions.mArtists, conditions.mJoins);
    mDesignersFilter.BuildCondition(" OR ", conditions.mDesigners, conditions.mJoins);
    return conditions;
}

void PresetBrowserController::UpdateSmartFilledControllers(bool all)
{
    // Until the page first opens (or the hardware first browses) the lists and the results wait:
    // a caller that needs the results before then asks for them itself.
    if (!mCompletionDone)
        return;
    // The timer lives until the function returns, so with all set it also covers the refilter at
    // the end.
    CTiming timing(all ? "UpdateSmartFilledControllers + Refilter" : "UpdateSmartFilledControllers", CLog::Notice,
                   true, "timing");
    // Every step but the results' own.
    for (std::size_t step = 0; step < kFilterListCount + 2; ++step)
        RefreshListsStep(step);
    if (all)
        filterPresetList(true, true);
}

// Step 0 syncs the selections, steps 1 to kFilterListCount fill one list apiece, the next step
// syncs again and sees to the browse tree, and the last one handles the results. With eight lists
// that makes steps 0 to 10. The list steps return false; true can come only from the results step.
bool PresetBrowserController::RefreshListsStep(std::size_t step)
{
    constexpr std::size_t kResults = kFilterListCount + 2;
    // Tested before mCompletionDone, so a caller can have the results even while the lists still
    // wait.
    if (step == kResults)
    {
        if (mPendingResult)
            return FinishResultRows();
        // When the rows could be started, false tells the caller that this step is not done; a
        // later call with the same step finishes them through mPendingResult. When they could not,
        // the list is filtered here in one go.
        if (StartResultRows())
            return false;
        filterPresetList(true, true);
        return true;
    }
    if (!mCompletionDone)
        return false;
    if (step == 0)
        SyncFilterSelection();
    else if (step <= kFilterListCount)
        UpdateFilterList(step - 1);
    else
    {
        // The lists have just been refilled, which may have altered selections, so mFilters is
        // brought up to date again.
        SyncFilterSelection();
        // No browser widget builds the tree here: the hardware gets it once the lists exist.
        if (mBrowseRoot.mChildren.empty())
            BuildBrowseTree();
    }
    return false;
}

// Marks the steps that run a list query: 1 to 8 with eight lists. Before mCompletionDone those
// steps return at once, so they do not count as long.
bool PresetBrowserController::RefreshListsStepIsLong(std::size_t step) const
{
    return mCompletionDone && step >= 1 && step <= kFilterListCount;
}

// Index is a position in the table below and must be less than kFilterListCount; RefreshListsStep
// passes step - 1. Selections in the other filters do not narrow these lists. That is left to the
// matching names.
void PresetBrowserController::UpdateFilterList(std::size_t index)
{
    const InstrumentsCondition instruments = BuildInstrumentsCondition(mModel->mInstrumentKeys, true);
    const std::string common = WhereWith({VariationCondition()}, " WHERE " + BrowsableCondition);
    const std::string withInstruments = WhereWith({instruments.mCondition}, common);
    // The prefix belongs to the instruments condition and has to stand at the front of any query
    // that uses it.
    const std::string& prefix = instruments.mWithPrefix;
    struct List
    {
        SmartFilledController& filter;
        std::string joins;
        // Refers to one of the two local strings above, so a row must not outlive this call.
        const std::string& where;
        bool keepSelection;
    };
    // The row order decides which step refreshes which filter: step 1 takes the types at index 0,
    // step 8 the sound banks at index 7. The subtypes use the common condition, so the chosen
    // instruments do not shorten their list.
    const List lists[] = {
        {mTypesFilter, TypesJoin + PacksJoin + VariationsJoin, withInstruments, true},
        {mSubtypesFilter, TypesJoin + SubtypesJoin + PacksJoin, common, true},
        {mCharacteristicsFilter, PacksJoin + VariationsJoin, withInstruments, false},
        {mVariationsFilter, VariationsJoin + PacksJoin, withInstruments, true},
        {mDesignersFilter, SoundDesignersJoin + PacksJoin + VariationsJoin, withInstruments, true},
        {mArtistsFilter, ArtistsJoin + PacksJoin + VariationsJoin, withInstruments, true},
        {mBanksFilter, PacksJoin + VariationsJoin, withInstruments, false},
        {mSoundBanksFilter, PacksJoin + VariationsJoin, withInstruments, false},
    };
    // Ties the table to the step count. A filter added to one but not the other would leave a list
    // unfilled or read past the end.
    static_assert(sizeof(lists) / sizeof(lists[0]) == kFilterListCount);
    const List& list = lists[index];
    const std::string& alias = list.filter.GetSettings().alias;
    list.filter.UpdateItems(list.filter.BuildItemsQuery(list.joins, list.where, alias, "", prefix), list.keepSelection);
}

void PresetBrowserController::RefreshFilterListsIfFiltering()
{
    // In the other result modes nothing is refreshed, neither the lists nor the results.
    if (mModel->mSettings.mResultMode == 0)
        UpdateSmartFilledControllers(true);
}

namespace {

// A filter whose values are not yet listed has nothing to match (and its query would cost every
// refilter).
bool IsTracked(const SmartFilledController& filter)
{
    return filter.IsEnabled() && filter.TracksMatching() && !filter.GetItems().empty();
}

// Every preset's characteristics with their names, for the characteristics of a result's presets.
const std::string kPresetCharacteristicsQuery =
    "SELECT pc.preset_key, c.name FROM Preset_Characteristics pc JOIN Characteristics c ON pc.characteristic_key = "
    "c.key_id JOIN Characteristics_Types ct ON ct.key_id = c.type_key";

} // namespace

bool PresetBrowserController::TracksAnyMatchingNames() const
{
    // Lets UpdateMatchingNames return before it builds any condition or query when none of these
    // filters would use the outcome.
    const SmartFilledController* const candidates[] = {&mCharacteristicsFilter, &mVariationsFilter, &mArtistsFilter,
                                                       &mTypesFilter,           &mBanksFilter,      &mDesignersFilter};
    return std::any_of(std::begin(candidates), std::end(candidates),
                       [](const SmartFilledController* filter) { return IsTracked(*filter); });
}

// The query must yield a preset key and a name per row. A name is kept when at least one of its
// presets is in the result, so a name shared by a hundred listed presets appears once.
std::set<std::string> PresetBrowserController::NamesOfKeys(const std::string& query, ResultNameSets& names) const
{
    // Names gathered earlier are found by the exact query text. KeyedNamesQueries must therefore
    // give the same strings that UpdateMatchingNames passes here, or the query runs again.
    if (const std::set<std::string>* kept = names.KeyedNames(query))
        return *kept;
    // The transparent comparison lets the callback look up a string_view without building a string
    // for each row, which matters because most names recur. The set has another type than the one
    // returned, hence the copy at the end.
    std::set<std::string, std::less<>> found;
    mModel->GetDatabase().query(query, [&](const StatementRow& row) {
        // Only an integer value equals a preset's integer key in the engine's joins.
        if (row.Count() < 2 || row.Type(0) != ColumnType::Integer || row.IsNull(1) || !names.HasKey(row.Int64(0)))
            return;
        const std::string_view name = row.Text(1);
        if (found.find(name) == found.end())
            found.emplace(name);
    });
    return std::set<std::string>(found.begin(), found.end());
}

// Lists the queries whose names can be collected ahead of UpdateMatchingNames. It leaves out
// untracked filters, as their names would not be asked for.
std::vector<std::string> PresetBrowserController::KeyedNamesQueries() const
{
    std::vector<std::string> queries;
    if (IsTracked(mCharacteristicsFilter))
        queries.push_back(kPresetCharacteristicsQuery);
    if (IsTracked(mVariationsFilter))
        queries.push_back(mVariationsFilter.BuildKeyedNamesQuery());
    return queries;
}

void PresetBrowserController::UpdateSmartFilledMatchingNames()
{
    // Without a result's name sets, each tracked filter has to run its own query.
    UpdateMatchingNames(nullptr);
}

void PresetBrowserController::UpdateMatchingNames(ResultNameSets* resultNames)
{
    CTiming timing("Time to UpdateSmartFilledMatchingNames", CLog::Notice, true, "timing");
    if (!TracksAnyMatchingNames())
        return;
    const FilterConditions c = BuildFilterConditions();
    const InstrumentsCondition instruments = BuildInstrumentsCondition(mModel->mInstrumentKeys, true);
    const std::string& search = mModel->mSearchText;
    // Names the column that BuildSearchFoundColumn adds through extra below, so the condition and
    // the column must go into the same query.
    const std::string searchCondition = search.empty() ? std::string() : " search_found ";
    std::ostringstream commonStream;
    AppendWhereCondition(commonStream, BrowsableCondition);
    AppendWhereCondition(commonStream, VariationCondition());
    AppendWhereCondition(commonStream, ResultModeCondition());
    // The matching values are those of the presets the result can list: its own conditions too.
    std::string customJoins;
    AddCustomSearchConditions(commonStream, customJoins);
    const std::string common = commonStream.str();
    // The instrument key is appended directly to ResultJoins, which ends where that number is
    // expected. Nothing may be put between the two.
    const std::string joins =
        ResultJoins + std::to_string(mOwnInstrument) + c.mJoins + ResultModeJoins() + customJoins;
    const std::string extra = BuildSearchFoundColumn(search);
    // A filter's query reads the result query's very rows when the conditions it leaves out are
    // empty, and no characteristics grouping narrows the result below its joined rows.
    const auto fromResult = [&](const SmartFilledController& filter, ResultNameSets::Column column,
                                std::initializer_list<const std::string*> leftOut) -> std::optional<ResultNameSets::Column> {
        // Example: with no type and no characteristic chosen, the types' query would select what
        // the result already holds, so its type names are reused. Once a type is chosen, the
        // result lacks the presets of other types, and the types filter needs its own query.
        const bool sameRows = resultNames != nullptr && c.mCharacteristics.empty() && !filter.UsesDisplayName() &&
                              filter.GetSettings().conditionColumn.empty() &&
                              std::all_of(leftOut.begin(), leftOut.end(),
                                          [](const std::string* condition) { return condition->empty(); });
        return sameRows ? std::optional(column) : std::nullopt;
    };
    const auto update = [&](SmartFilledController& filter, const char* step, const std::string& where,
                            std::optional<ResultNameSets::Column> column) {
        if (!IsTracked(filter))
            return;
        CSingleton<CLog>::GetInstance().Log("timing", CLog::Info, step);
        // A column is handed in only by fromResult, which gives none when resultNames is null, so
        // the pointer can be used without another test.
        if (column)
        {
            filter.SetMatchingNames(resultNames->Names(*column));
            return;
        }
        std::set<std::string> names;
        mModel->GetDatabase().query(
            filter.BuildItemsQuery(joins, where, filter.GetSettings().alias, extra, instruments.mWithPrefix),
            [&names](const StatementRow& row) {
                if (row.Count() >= 1 && !row.IsNull(0))
                    names.emplace(row.Text(0));
            });
        filter.SetMatchingNames(std::move(names));
    };
    const std::string& inst = instruments.mCondition;
    // The characteristics' query reads the last result's rows whatever is chosen, and the
    // instruments' query does so without a choice of instrument or characteristics: the keys of
    // those rows say which names remain.
    if (resultNames != nullptr && IsTracked(mCharacteristicsFilter))
    {
        CSingleton<CLog>::GetInstance().Log("timing", CLog::Info, "Update Characteristics.");
        // Characteristics combine with AND, so the filter's own choice is not left out: with one
        // chosen, another still matches only if a listed preset has both.
        mCharacteristicsFilter.SetMatchingNames(NamesOfKeys(kPresetCharacteristicsQuery, *resultNames));
    }
    else
        update(mCharacteristicsFilter, "Update Characteristics.", mLastConditions, std::nullopt);
    // The instruments' query leaves out the chosen variations. With a choice made, the result has
    // already lost the other variations' presets, and its keys would make those names vanish from
    // the filter.
    if (resultNames != nullptr && IsTracked(mVariationsFilter) && c.mCharacteristics.empty() && c.mVariations.empty())
    {
        CSingleton<CLog>::GetInstance().Log("timing", CLog::Info, "Update Variations.");
        mVariationsFilter.SetMatchingNames(NamesOfKeys(mVariationsFilter.BuildKeyedNamesQuery(), *resultNames));
    }
    else
        update(mVariationsFilter, "Update Variations.",
               WhereWith({c.mBanks, c.mTypes, c.mCharacteristics, inst, c.mDesigners, c.mArtists, searchCondition},
                         common),
               std::nullopt);
    // Leaves out the chosen types, as each filter below leaves out its own choice. Otherwise
    // choosing one type would unmatch the others, and a second could not be seen as available.
    const std::string typesWhere = WhereWith(
        {c.mBanks, c.mCharacteristics, inst, c.mVariations, c.mDesigners, c.mArtists, searchCondition}, common);
    update(mSubtypesFilter, "Update Types & Subtypes.", typesWhere,
           fromResult(mSubtypesFilter, ResultNameSets::Subtypes, {&c.mTypes}));
    update(mTypesFilter, "Update Types & Subtypes.", typesWhere,
           fromResult(mTypesFilter, ResultNameSets::Types, {&c.mTypes}));
    update(mBanksFilter, "Update Packs.",
           WhereWith({c.mTypes, c.mCharacteristics, inst, c.mVariations, c.mDesigners, c.mArtists, searchCondition},
                     common),
           fromResult(mBanksFilter, ResultNameSets::Banks, {&c.mBanks}));
    update(mDesignersFilter, "Update Designers.",
           WhereWith({c.mBanks, c.mTypes, c.mCharacteristics, inst, c.mVariations, c.mArtists, searchCondition}, common),
           fromResult(mDesignersFilter, ResultNameSets::Designers, {&c.mDesigners}));
    // The designers are left out here along with the artists, so both must be empty before the
    // result's own names may stand in. With a designer chosen and no artist, the query runs.
    update(mArtistsFilter, "Update Artists.",
           WhereWith({c.mBanks, c.mTypes, c.mCharacteristics, inst, c.mVariations, searchCondition}, common),
           fromResult(mArtistsFilter, ResultNameSets::Artists, {&c.mArtists, &c.mDesigners}));
    // Comes last, so that the hardware shows the names just set.
    if (mBrowseHardware)
        mBrowseHardware->RefreshFilterDisplay();
}

namespace {

// How the browser page's filter views bind: as a list view of their filter, as its home view, or
// as the characteristics' view of one group.
enum class ViewRole
{
    List,
    Home,
    Group
};

// One row ties a component name to a filter. mFilter has to be a name that FilterNamed knows, or
// the view is skipped when binding, and mGroup matters only for the Group role.
struct NamedFilterView
{
    const char* mName;
    const char* mFilter;
    ViewRole mRole;
    const char* mGroup;
};

constexpr NamedFilterView kNamedFilterViews[] = {
    {"List Packs Filter", "banks", ViewRole::List, ""},
    {"Grid Packs Filter", "banks", ViewRole::List, ""},
    {"List Types Filter", "types", ViewRole::List, ""},
    {"Grid Types Filter", "types", ViewRole::List, ""},
    {"List Subtypes Filter", "subtypes", ViewRole::List, ""},
    {"List Designers Filter", "designers", ViewRole::List, ""},
    {"Grid Designers Filter", "designers", ViewRole::List, ""},
    {"List Artists Filter", "artists", ViewRole::List, ""},
    {"List Characteristics Styles Filter", "characteristics", ViewRole::Group, "Styles"},
    {"Grid Characteristics Styles Filter", "characteristics", ViewRole::Group, "Styles"},
    {"List Characteristics Genres Filter", "characteristics", ViewRole::Group, "Genres"},
    {"Grid Characteristics Genres Filter", "characteristics", ViewRole::Group, "Genres"},
    {"List Characteristics Characteristics Filter", "characteristics", ViewRole::Group, "Characteristics"},
    {"Grid Characteristics Characteristics Filter", "characteristics", ViewRole::Group, "Characteristics"},
    {"Browser Sound Banks Filter", "soundbanks", ViewRole::List, ""},
    {"Home Instruments Filter", "instruments", ViewRole::Home, ""},
    {"Home Types Filter", "types", ViewRole::Home, ""},
    {"Home Designers Filter", "designers", ViewRole::Home, ""},
    {"Home Banks Filter", "banks", ViewRole::Home, ""},
};

// Compares names exactly, including letter case. The pointer leads into the constant table and is
// null for a name not listed there.
const NamedFilterView* FindNamedView(const std::string& name)
{
    const auto row = std::find_if(std::begin(kNamedFilterViews), std::end(kNamedFilterViews),
                                  [&](const NamedFilterView& entry) { return name == entry.mName; });
    return row == std::end(kNamedFilterViews) ? nullptr : row;
}

} // namespace

std::string PresetBrowserController::FilterOfViewName(const std::string& componentName)
{
    const NamedFilterView* row = FindNamedView(componentName);
    return row == nullptr ? std::string() : row->mFilter;
}

// The names are those used in kNamedFilterViews and in a binding's mFilter. Here "instruments"
// means the variations filter. An unknown name gives null, which callers must test.
SmartFilledController* PresetBrowserController::FilterNamed(const std::string& filter)
{
    const std::pair<const char*, SmartFilledController*> filters[] = {
        {"banks", &mBanksFilter},
        {"types", &mTypesFilter},
        {"subtypes", &mSubtypesFilter},
        {"characteristics", &mCharacteristicsFilter},
        {"designers", &mDesignersFilter},
        {"artists", &mArtistsFilter},
        {"instruments", &mVariationsFilter},
        {"soundbanks", &mSoundBanksFilter},
    };
    for (const auto& [name, controller] : filters)
        if (filter == name)
            return controller;
    return nullptr;
}

// Binds the views to their filters and insists on a list view for both banks and types. Null views
// and unknown filter names are passed over.
void PresetBrowserController::setBrowserComponent(const std::vector<FilterViewBinding>& views)
{
    bool banks = false;
    bool types = false;
    for (const FilterViewBinding& binding : views)
    {
        if (binding.mView == nullptr)
            continue;
        const NamedFilterView* named = FindNamedView(binding.mName);
        // For a name in the table, the table's filter overrides the binding's own. Other views are
        // taken as list views of the filter they name.
        SmartFilledController* filter = FilterNamed(named != nullptr ? named->mFilter : binding.mFilter);
        if (filter == nullptr)
            continue;
        const ViewRole role = named != nullptr ? named->mRole : ViewRole::List;
        switch (role)
        {
        case ViewRole::List:
            filter->AddView(binding.mView);
            break;
        case ViewRole::Group:
            mCharacteristicsFilter.AddTypeView({named->mGroup, binding.mView});
            break;
        case ViewRole::Home:
            filter->SetHomeView(binding.mView);
            break;
        }
        // Home views do not count: "Home Types Filter" alone still ends in the exception below.
        // The test waits until after the loop because the views may come in any order.
        banks |= filter == &mBanksFilter && role == ViewRole::List;
        types |= filter == &mTypesFilter && role == ViewRole::List;
    }
    if (!banks)
        throw CException("SmartFilledComponent named \"List Packs Filter\" or \"Grid Packs Filter\" not found",
                         "setBrowserComponent", 3329);
    if (!types)
        throw CException("SmartFilledComponent named \"List Types Filter\" or \"Grid Types Filter\" not found",
                         "setBrowserComponent", 3335);
    BuildBrowseTree();
    mActiveFilters.Refresh();
}

void PresetBrowserController::ResetBrowserComponent()
{
    for (SmartFilledController* filter : AllFilters())
        filter->DetachViews();
}

void PresetBrowserController::ForgetFilterView(IFilterView* view)
{
    // Each filter is asked, because the caller does not say which one holds the view.
    for (SmartFilledController* filter : AllFilters())
        filter->RemoveView(view);
}

const std::string& PresetBrowserController::GetBrowsableCondition()
{
    return BrowsableCondition;
}

// Looks the key up again even when the name is unchanged, but refreshes the lists and results only
// on a change. An empty or unknown name leaves no key, so nothing is narrowed by variation.
void PresetBrowserController::SelectVariation(const std::string& name)
{
    const bool changed = name != mVariationName;
    mVariationName = name;
    mVariationKey.reset();
    if (!name.empty())
    {
        std::string key;
        mModel->GetDatabase().query("SELECT key_id FROM Variations WHERE name = ?1 AND instrument_id = " +
                                        std::to_string(mOwnInstrument),
                                    {name}, [&key](const StatementRow& row) {
                                        // The first row wins if several variations share the name.
                                        if (key.empty())
                                            key = std::string(row.Text(0));
                                    });
        if (!key.empty())
            mVariationKey = std::atoi(key.c_str());
        else
            NORVANE_LOG("preset", CLog::Error, "Could not find variation ", name, " in database !");
    }
    if (!changed)
        return;
    // The results are asked for separately, not by passing true: UpdateSmartFilledControllers
    // returns early before mCompletionDone, and the results would then keep the old variation.
    UpdateSmartFilledControllers(false);
    filterPresetList(true, true);
}

void PresetBrowserController::RelayoutFilterViews()
{
    // Passes each filter its current state, so a new layout neither opens nor closes it.
    for (SmartFilledController* filter : AllFilters())
        filter->RelayoutViews(filter->IsExpanded());
}

bool PresetBrowserController::HasNonTypeFilterSelection()
{
    // Selections set in mFilters may not have reached the controllers yet, so they are synced
    // before being read.
    SyncFilterSelection();
    for (const SmartFilledController* filter : AllFilters())
        if (filter != &mTypesFilter && filter != &mSoundBanksFilter && filter->HasSelection())
            return true;
    return !mModel->mSearchText.empty();
}

bool PresetBrowserController::HasFilterSelectionBeyondOneType()
{
    // One chosen type alone gives false; two types, or one type with a search text, give true.
    return mTypesFilter.GetSelection().size() > 1 || HasNonTypeFilterSelection();
}

} // namespace Norvane::JuceNorvaneLib::Browser
