// The result query, selection and stepping of the preset browser.
#include "PresetBrowser/PresetBrowserController.h"

#include "CLog.h"
#include "CTiming.h"
#include "Preset/InstrumentTable.h"
#include "PresetBrowser/PresetResultSorter.h"
#include "PresetIndex/PresetQuery.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>

namespace Norvane::JuceNorvaneLib::Browser {

using namespace PresetQuery;

namespace {

// Joins the quoted names with ", " and adds no parentheses, so the caller supplies those of its
// IN. An empty list gives an empty text, which is why the caller tests for names first.
std::string InList(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ", ") + Quote(name);
    return list;
}

// In liked mode the leading liked rows and the rest are shuffled each on its own, so that no row
// crosses the boundary between them.
void Shuffle(std::vector<PresetResultRow>& rows, bool likedMode, std::mt19937& random)
{
    // With the split left at the first row, the first range is empty and the second covers the
    // whole list, which is the plain shuffle. In liked mode, rows marked liked, liked, other,
    // liked split at index 2: the first two swap among themselves, and the late liked row is mixed
    // with the rest.
    auto split = rows.begin();
    if (likedMode)
        split = std::find_if(rows.begin(), rows.end(), [](const PresetResultRow& row) { return !row.mId.mIsFavorite; });
    if (split - rows.begin() >= 2)
        std::shuffle(rows.begin(), split, random);
    if (rows.end() - split >= 2)
        std::shuffle(split, rows.end(), random);
}

} // namespace

// Returns two pieces that belong together: a WITH prefix that must open the statement, ahead of
// its SELECT, and a condition for the WHERE clause that may name the tables the prefix defines. A
// caller that uses the condition without the prefix would refer to unknown tables.
PresetBrowserController::InstrumentsCondition
PresetBrowserController::BuildInstrumentsCondition(const std::vector<std::string>& ids, bool skipSuperseded) const
{
    std::vector<std::string> any;
    std::vector<std::string> multi;
    const std::map<std::uint32_t, std::int32_t>& successors = GetInstrumentSuccessors();
    for (const std::string& text : ids)
    {
        // A text that gives no key is left out instead of failing the whole query. The sign is
        // tested before the cast below, since a negative id would wrap to a large unsigned number
        // and could hit an unrelated successor entry.
        const std::optional<std::int64_t> id = ParseSqlKey(text);
        if (!id)
            continue;
        // An instrument another one supersedes lists its presets under its successor only.
        if (skipSuperseded && *id >= 0 && successors.count(static_cast<std::uint32_t>(*id)) != 0)
            continue;
        (*id == 26 ? multi : any).push_back(std::to_string(*id));
    }
    // With no id left the condition is true for every row, so the instruments then place no
    // restriction on the result.
    if (any.empty() && multi.empty())
        return {"", "(0=0)"};
    // A single id is matched on its own; a longer list keeps its list form whatever was left out.
    if (ids.size() == 1)
        return {"", multi.empty() ? "(pi.instrument_key=" + any[0] + ")"
                                  : "(pi.mode=1 AND pi.instrument_key=" + multi[0] + ")"};
    // Produces the inside of a VALUES list: "3" and "7" become "3),(7", which the callers below
    // wrap into (VALUES (3),(7)), one row per id.
    const auto join = [](const std::vector<std::string>& list) {
        std::string text;
        for (const std::string& id : list)
            text += (text.empty() ? "" : "),(") + id;
        return text;
    };
    // For the ids 3, 26 and 7, none of them superseded, the prefix defines insts_any with 3 and 7
    // and insts_multi with 26. The condition then reads: key in insts_any, OR mode 1 and key in
    // insts_multi. Id 26 is kept apart because it counts only together with mode 1.
    InstrumentsCondition result;
    std::string condition = "((";
    if (!any.empty())
    {
        result.mWithPrefix = "WITH insts_any AS (VALUES (" + join(any) + ")) ";
        condition += " (pi.instrument_key IN insts_any) ";
    }
    if (!multi.empty())
    {
        // The first table defined opens with WITH, a second one follows after a comma, since a
        // statement takes a single WITH.
        result.mWithPrefix += (result.mWithPrefix.empty() ? "WITH " : ", ") + std::string("insts_multi AS (VALUES (") +
                              join(multi) + ")) ";
        // OR is written only when the insts_any part stands before it; otherwise the condition
        // would begin with an operator.
        condition += (any.empty() ? "" : "OR") + std::string(" (pi.mode=1 AND pi.instrument_key IN insts_multi) ");
    }
    result.mCondition = condition + "))";
    return result;
}

// An empty text stands for no restriction, here when no variation key is set.
std::string PresetBrowserController::VariationCondition() const
{
    return mVariationKey ? " pi.instrument_variation_key_id = " + std::to_string(*mVariationKey) + " " : std::string();
}

// Mode 2 names the tags table, which ResultModeJoins joins for that same mode. The two must change
// together, or the query would name a table it never joined. Other modes than 1, 2 and 3 restrict
// nothing.
std::string PresetBrowserController::ResultModeCondition() const
{
    switch (mModel->mSettings.mResultMode)
    {
    case 3:
        return " (p.factory = 0) ";
    case 2:
        return " (tags.name = " + Quote(mTagsController.GetCurrentTag()) + ") ";
    case 1:
        return " (pi.favorite = 1) ";
    default:
        return {};
    }
}

std::string PresetBrowserController::ResultModeJoins() const
{
    return mModel->mSettings.mResultMode == 2 ? TagsJoin : std::string();
}

// Builds the statement in pieces, columns, FROM part and order, so that ReadResultRows can put
// sort keys between the first two or append an ORDER BY. It also syncs the filter selection, so it
// is not a mere read of the state, and StartResultRows calls it before its thread starts.
PresetBrowserController::ResultQuery PresetBrowserController::BuildResultQuery()
{
    // Comes before all else, so that the conditions and the count of chosen characteristics below
    // rest on the same synced selection.
    SyncFilterSelection();
    const PresetBrowserModel& model = *mModel;
    const ResultQuerySettings& settings = model.mSettings;
    std::ostringstream where;
    AppendWhereCondition(where, BrowsableCondition);
    AppendWhereCondition(where, VariationCondition());
    AppendWhereCondition(where, ResultModeCondition());
    const FilterConditions filters = BuildFilterConditions();
    std::string joins = ResultModeJoins() + filters.mJoins;
    const InstrumentsCondition instruments = BuildInstrumentsCondition(model.mInstrumentKeys, true);
    for (const std::string* condition : {&filters.mBanks, &filters.mTypes, &filters.mCharacteristics,
                                         &instruments.mCondition, &filters.mVariations, &filters.mArtists,
                                         &filters.mDesigners})
        AppendWhereCondition(where, *condition);
    if (!model.mSearchText.empty())
        AppendWhereCondition(where, " search_found ");
    // Has to come before the GROUP BY, as SQL allows no further WHERE condition after it. With two
    // characteristics chosen, a preset carrying both is joined to two rows and passes the count of
    // 2, while one carrying a single one of them counts 1 and drops out.
    AddCustomSearchConditions(where, joins);
    // A preset must carry every chosen characteristic: one joined row per chosen name.
    if (const std::size_t chosen = mCharacteristicsFilter.GetSelection().size(); chosen > 0)
        where << " GROUP BY pi.key_id HAVING COUNT(pi.key_id) = " << chosen << " ";
    ResultQuery query;
    query.mOrder = IdentityListOrder();
    query.mOrder.featuredOrder = settings.mFeaturedOrder;
    query.mOrder.searching = !model.mSearchText.empty();
    // Selects the reading path in ReadResultRows: true leaves collapsing and sorting to the
    // engine, false sorts in memory.
    query.mJoinsRepeatRows = !joins.empty();
    // DISTINCT collapses the rows that the tag and characteristic joins repeat; without those
    // joins every row is one preset already, and skipping it spares the engine a pass.
    std::string select = BuildResultSelect(model.mSearchText);
    // The select text has to end with exactly FromPresets, because its tail is cut off by length
    // alone. The cut leaves the column list open at its end, where the sorter's key columns are
    // added; the FROM part returns in mFrom.
    const std::string from = FromPresets;
    select.erase(select.size() - from.size());
    // This also replaces by length, so the select text must still start with the DISTINCT wording
    // here. The WITH prefix can therefore be put in front only afterwards.
    if (!query.mJoinsRepeatRows)
        select.replace(0, std::string("SELECT DISTINCT(pi.key_id),").size(), "SELECT pi.key_id,");
    query.mColumns = instruments.mWithPrefix + select;
    // Kept on its own as well as inside mFrom, because AdoptResultRows remembers the conditions of
    // the rows it shows.
    query.mConditions = where.str();
    // The instrument number completes the text of ResultJoins, so nothing may be inserted between
    // the two.
    query.mFrom = from + ResultJoins + std::to_string(mOwnInstrument) + joins + query.mConditions;
    return query;
}

// Works on the last row, so the list must not be empty. On false that row is already removed, and
// the caller must keep neither its sort key nor its names.
bool PresetBrowserController::TakeFullPath(std::vector<PresetResultRow>& rows) const
{
    PresetResultRow& row = rows.back();
    // Noted before the path is overwritten: a row that had no path to begin with stays in the
    // list, while one whose path turns empty in the conversion is dropped.
    const bool stored = !row.mPath.empty();
    row.mPath = mModel->ToFullPath(row.mPath);
    // A row the model refuses (its file is outside the presets folder) is neither listed nor loaded.
    if (stored && row.mPath.empty())
    {
        rows.pop_back();
        return false;
    }
    return true;
}

// Appends the rows to the given list and, where names is not null, collects the names of those
// kept. Both paths end in the same order, so a change to the sort must reach the ORDER BY and the
// sorter alike.
void PresetBrowserController::ReadResultRows(const ResultQuery& query, std::vector<PresetResultRow>& rows,
                                             ResultNameSets* names) const
{
    Database& database = mModel->GetDatabase();
    if (query.mJoinsRepeatRows)
    {
        // Repeated rows are collapsed by the engine, which then also sorts the few it keeps.
        database.query(query.mColumns + query.mFrom + BuildOrderByClause(query.mOrder),
                       [this, &rows, names](const StatementRow& row) {
                           // A size that did not grow means that no row was added. Without this
                           // test TakeFullPath would convert the path of the previous row a second
                           // time.
                           const std::size_t before = rows.size();
                           ReadResultRow(rows, row);
                           if (rows.size() == before || !TakeFullPath(rows))
                               return;
                           if (names != nullptr)
                               names->Collect(row);
                       });
        return;
    }
    // The engine sorts every column of every row; sorting only the keys here is several times
    // faster and gives the same order.
    PresetResultSorter sorter(BuildOrderTerms(query.mOrder),
                              query.mOrder.searching ? kResultSearchColumn + 1 : kResultSearchColumn);
    // The key columns follow the query's own, so the sorter was given the column they start at,
    // one further on while searching. A change to the selected columns must keep that index right.
    database.query(query.mColumns + sorter.KeyColumns() + query.mFrom, [&](const StatementRow& row) {
        // The same test as above, with one more reason: the sorter keeps a key only for a row that
        // stays, so that keys and rows remain equal in number.
        const std::size_t before = rows.size();
        ReadResultRow(rows, row);
        if (rows.size() == before || !TakeFullPath(rows))
            return;
        sorter.Keep(row);
        if (names != nullptr)
            names->Collect(row);
    });
    // Sorting waits until the query has delivered its last row, when the keys are complete.
    sorter.Sort(rows);
}

// Returns the rows by value and leaves the shown list alone, which lets StartResultRows call it on
// another thread.
PresetBrowserController::ReadRows PresetBrowserController::ReadResult(const ResultQuery& query, bool withNames) const
{
    ReadRows read;
    // The rows' own names spare most of the matching queries a second pass over the presets.
    if (withNames)
        read.mNames.emplace();
    ReadResultRows(query, read.mRows, read.mNames ? &*read.mNames : nullptr);
    return read;
}

// Makes the read rows the shown list, whichever way they were read. The shuffle comes after the
// sorted read and replaces its order.
void PresetBrowserController::AdoptResultRows(const ResultQuery& query, ReadRows read)
{
    PresetBrowserModel& model = *mModel;
    model.mRows = std::move(read.mRows);
    model.mPendingRow = -1;
    if (mRandomOrder)
        Shuffle(model.mRows, model.mSettings.mResultMode == 1, mRandom);
    mLastConditions = query.mConditions;
    // Moving out mRows above left the names of the same struct untouched, so they can still be
    // used here. Null says that none were collected.
    UpdateMatchingNames(read.mNames ? &*read.mNames : nullptr);
}

// The flag turns away a call made while a refilter is running, for instance from something the
// refilter itself triggers. Without refilter the call changes nothing. The second argument is
// ignored.
void PresetBrowserController::filterPresetList(bool refilter, bool)
{
    PresetBrowserModel& model = *mModel;
    if (model.mFiltering)
        return;
    model.mFiltering = true;
    if (refilter)
    {
        // Rows read beside the message thread before this refilter would list an older index or older filters.
        // A refilter beside the message thread asked before this one has its rows here.
        if (mPendingResult)
        {
            // These two flags make TakeResultRows discard the rows of the running read. A request
            // that arrives after this point sets mReadAgain once more and still gets its fresh
            // read.
            mPendingResult->mSuperseded = true;
            mPendingResult->mReadAgain = false;
        }
        CTiming timing("Time to filterPresetList", CLog::Notice, true, "timing");
        const ResultQuery query = BuildResultQuery();
        CSingleton<CLog>::GetInstance().Log("database", CLog::Debug, "[Filter Query] ", query.mColumns, query.mFrom,
                                            BuildOrderByClause(query.mOrder));
        model.mRows.clear();
        model.mPendingRow = -1;
        // Rows read ahead are taken out by the exchange, so they serve one refilter only and the
        // next one queries again.
        if (std::optional<ReadRows> readAhead = std::exchange(mReadAhead, std::nullopt))
            AdoptResultRows(query, std::move(*readAhead));
        else
        {
            // Read into the list's own memory, as every refilter before.
            ReadRows read;
            if (TracksAnyMatchingNames())
                read.mNames.emplace();
            // The clear above emptied the list but kept its allocation, which the swap hands to
            // the read. AdoptResultRows moves it back.
            read.mRows.swap(model.mRows);
            ReadResultRows(query, read.mRows, read.mNames ? &*read.mNames : nullptr);
            AdoptResultRows(query, std::move(read));
        }
    }
    // Lowered before the calls below, so that a refilter they lead to would run and not be turned
    // away.
    model.mFiltering = false;
    if (refilter)
    {
        AdoptManagersCurrentPreset();
        mActiveFilters.Refresh();
    }
}

namespace {
// The orders are compared by the clause they produce, so two settings that give the same ORDER BY
// count as equal.
bool SameResultQuery(const PresetBrowserController::ResultQuery& a, const PresetBrowserController::ResultQuery& b)
{
    return a.mColumns == b.mColumns && a.mFrom == b.mFrom && a.mJoinsRepeatRows == b.mJoinsRepeatRows &&
           BuildOrderByClause(a.mOrder) == BuildOrderByClause(b.mOrder);
}
} // namespace

// False means that nothing was started and the caller must read in place. There must be no pending
// read when this is called, since the emplace below would destroy it, and the future of a
// std::async call waits for its thread on destruction.
bool PresetBrowserController::StartResultRows()
{
    Database& database = mModel->GetDatabase();
    // A copy in memory is the main connection's own: no other connection reads it.
    if (!database.IsLoaded() || database.IsReadOnly())
        return false;
    PendingResult pending;
    pending.mQuery = BuildResultQuery();
    // The query, the names flag and the keyed queries are copied into the task, so filter changes
    // made during the read do not reach it. The controller and the database are only referred to
    // and must outlive the thread.
    const auto read = [this, &database, query = pending.mQuery, withNames = TracksAnyMatchingNames(),
                       keyed = KeyedNamesQueries()] {
        database.OpenThreadConnection();
        // Closes this thread's connection on every way out, also when the read throws.
        struct Closed
        {
            Database& database;
            ~Closed() { database.CloseThreadConnection(); }
        } closed{database};
        ReadRows rows = ReadResult(query, withNames);
        // The matching names' queries over every preset, which would take the message thread as long as the rest of
        // the refilter there, read here too.
        if (rows.mNames)
            for (const std::string& keyedQuery : keyed)
                rows.mNames->KeepKeyedNames(keyedQuery, NamesOfKeys(keyedQuery, *rows.mNames));
        return rows;
    };
    try
    {
        // The launch policy matters: a deferred task would never report ready to the zero wait in
        // TakeResultRows. An exception of the read itself is not caught here but stored in the
        // future.
        pending.mRows = std::async(std::launch::async, read);
    }
    catch (const std::system_error&)
    {
        // No thread could be made: the rows are read here.
        return false;
    }
    mPendingResult.emplace(std::move(pending));
    return true;
}

// Callbacks are queued and run once the rows are shown, which is before this returns if no read
// could be started.
void PresetBrowserController::RefilterBesideMessageThread(std::function<void()> shown)
{
    if (shown)
        mWhenRowsShown.push_back(std::move(shown));
    // A running read is not joined by a second one. Three requests made during one read set the
    // same flag and lead to one further read.
    if (mPendingResult)
        mPendingResult->mReadAgain = true;
    else if (!StartResultRows())
    {
        filterPresetList(true, true);
        RunWhenRowsShown();
        return;
    }
    startTimer(kResultRowsTimer, kResultRowsPollMs);
}

void PresetBrowserController::RunWhenRowsShown()
{
    // A read that is pending by now still needs the timer to be polled.
    if (!mPendingResult)
        stopTimer(kResultRowsTimer);
    // Taken first: a caller may ask again from its own.
    for (std::function<void()>& shown : std::exchange(mWhenRowsShown, {}))
        shown();
}

// Does not block. False means that the read is unfinished or was replaced by a new one; the
// callbacks then stay queued for a later call.
bool PresetBrowserController::FinishResultRows()
{
    const bool finished = TakeResultRows();
    if (finished)
        RunWhenRowsShown();
    return finished;
}

// Needs a pending result, which it uses unchecked. True means that the list is settled: the rows
// were adopted, were read again in place, or had already been overtaken by a refilter.
bool PresetBrowserController::TakeResultRows()
{
    // Also holds off during a refilter, because filterPresetList would return at once and the rows
    // would be lost.
    if (mPendingResult->mRows.wait_for(std::chrono::seconds(0)) != std::future_status::ready || mModel->mFiltering)
        return false;
    // Moved out and reset first, so that filterPresetList below does not mark this same read as
    // superseded and StartResultRows finds the place free.
    PendingResult pending = std::move(*mPendingResult);
    mPendingResult.reset();
    ReadRows read;
    try
    {
        // Throws here whatever the reading thread threw; the handler then reads the list in place.
        read = pending.mRows.get();
    }
    catch (const std::exception& error)
    {
        CSingleton<CLog>::GetInstance().Log("database", CLog::Error,
                                            "The result list could not be read beside the message thread: ",
                                            error.what());
        filterPresetList(true, true);
        return true;
    }
    // A refilter has already shown newer rows and nobody asked again, so these are dropped. True
    // still lets the waiting callbacks run.
    if (pending.mSuperseded && !pending.mReadAgain)
        return true;
    // The filters changed meanwhile without a refilter, or a refilter beside the message thread was asked: the rows
    // of the filters and the index as they stand now.
    const ResultQuery query = BuildResultQuery();
    // The comparison notices changed filters or sorting. An index that changed under the same
    // filters gives the same query, so only mReadAgain can tell of it.
    if (!SameResultQuery(query, pending.mQuery) || pending.mReadAgain)
    {
        // The new read is now the pending one, so the caller has to go on waiting.
        if (StartResultRows())
            return false;
        filterPresetList(true, true);
        return true;
    }
    // The refilter of those filters, its rows read already.
    mReadAhead = std::move(read);
    filterPresetList(true, true);
    // Drops the rows if the refilter did not take them, so that a later one cannot adopt them as
    // current.
    mReadAhead.reset();
    return true;
}

// Blocks until the thread is done but takes nothing: the result stays pending, and a failure of
// the read is not thrown here.
void PresetBrowserController::WaitForResultRows() const
{
    if (mPendingResult)
        mPendingResult->mRows.wait();
}

PresetQuery::OrderOptions PresetBrowserController::IdentityListOrder() const
{
    // The menus and lists built from identities follow the result list's sort, its directions
    // included, but never the featured order.
    const ResultQuerySettings& settings = mModel->mSettings;
    // The featured order and the searching flag keep their defaults; BuildResultQuery sets both
    // itself on the order it gets from here.
    OrderOptions order;
    order.favoritesFirst = settings.mFavoritesFirst;
    order.primaryKind = settings.mPrimarySort;
    order.primaryDescending = settings.mPrimaryDescending;
    order.secondaryKind = settings.mSecondarySort;
    order.secondaryDescending = settings.mSecondaryDescending;
    return order;
}

// TimbrehallId stands for the browser's own instrument list, kInstrumentCount for no restriction,
// and other values for that one instrument. Mode 2 leaves the mode open.
std::vector<PresetDataId> PresetBrowserController::GetPresets(int mode, std::int32_t instrument)
{
    std::ostringstream where;
    InstrumentsCondition instruments;
    if (instrument == TimbrehallId)
        instruments = BuildInstrumentsCondition(mModel->mInstrumentKeys, true);
    else if (instrument != kInstrumentCount)
        instruments.mCondition = " pi.instrument_key =" + std::to_string(instrument);
    if (mode != 2)
        AppendWhereCondition(where, "  pi.mode =" + std::to_string(mode));
    AppendWhereCondition(where, VariationCondition());
    AppendWhereCondition(where, " (pi.hide_in_browser = 0) ");
    AppendWhereCondition(where, instruments.mCondition);
    const OrderOptions order = IdentityListOrder();
    std::vector<PresetDataId> ids;
    // The instrument sort names the part variations, which the identity joins lack.
    mModel->GetDatabase().execute(instruments.mWithPrefix + IdentitySelect + PartVariationsJoin + where.str() +
                                      BuildOrderByClause(order),
                                  ReadPresetRow, &ids);
    return ids;
}

// Unlike in GetPresets, TimbrehallId stands for the browser's instruments only if the filter asks
// for it; otherwise it is matched as an ordinary key. Empty texts and lists in the filter restrict
// nothing.
std::vector<PresetDataId> PresetBrowserController::GetPresetsByTypesAndPacks(const PresetQueryFilter& filter)
{
    InstrumentsCondition instruments;
    if (filter.mInstrument == TimbrehallId && filter.mUseBrowserInstruments)
        instruments = BuildInstrumentsCondition(mModel->mInstrumentKeys, true);
    else if (filter.mInstrument != kInstrumentCount)
        instruments.mCondition = " pi.instrument_key =" + std::to_string(filter.mInstrument);
    std::ostringstream where;
    if (!filter.mBank.empty())
        AppendWhereCondition(where, " p.name = " + Quote(filter.mBank));
    // Kind 0 asks for factory = 1 and kind 1 for factory = 0; other values leave both in.
    if (filter.mBankKind == 0 || filter.mBankKind == 1)
        AppendWhereCondition(where, std::string(" p.factory = ") + (filter.mBankKind == 0 ? "1" : "0"));
    if (!filter.mType.empty())
        AppendWhereCondition(where, "t.name = " + Quote(filter.mType) + " ");
    if (!filter.mSubtype.empty())
        AppendWhereCondition(where, "st.name = " + Quote(filter.mSubtype) + " ");
    if (!filter.mCharacteristics.empty())
        AppendWhereCondition(where, "c.name IN ( " + InList(filter.mCharacteristics) + " )");
    if (filter.mMode != 2)
        AppendWhereCondition(where, "  pi.mode =" + std::to_string(filter.mMode));
    AppendWhereCondition(where, VariationCondition());
    AppendWhereCondition(where, " pi.hide_in_browser=0 ");
    AppendWhereCondition(where, instruments.mCondition);
    // Columns and body are kept apart so that the count can be added to the columns, ahead of
    // FROM, when characteristics are given.
    std::string body = FromPresets + IdentityJoins + PartVariationsJoin;
    std::string columns = IdentityColumns;
    if (!filter.mCharacteristics.empty())
    {
        // Grouped by preset, not by name: presets that share a name stay apart and do not pool
        // their characteristics.
        columns += ", COUNT(DISTINCT c.name) AS nbCharacs ";
        // With two names in the filter, only presets matching two distinct ones pass. The filter
        // must therefore hold each name once, as the size of its list is what the count is
        // compared with.
        body += CharacteristicsJoin + where.str() + " GROUP BY pi.key_id HAVING nbCharacs = " +
                std::to_string(filter.mCharacteristics.size());
    }
    else
        body += where.str();
    const OrderOptions order = IdentityListOrder();
    std::vector<PresetDataId> ids;
    const std::string query = instruments.mWithPrefix + columns + body + BuildOrderByClause(order);
    CSingleton<CLog>::GetInstance().Log("database", CLog::Debug, "[GetPresetsByTypesAndPacks] ", query);
    mModel->GetDatabase().execute(query, ReadPresetRow, &ids);
    return ids;
}

namespace {
// Begins with AND, so the statement it is added to must already have a WHERE condition. Instrument
// 0 stands for all the browser's instruments.
std::string InstrumentClause(std::int32_t instrument, const std::vector<std::string>& keys)
{
    if (instrument != 0)
        return " AND pi.instrument_key=" + std::to_string(instrument);
    std::string list;
    for (const std::string& key : keys)
        list += (list.empty() ? "" : ", ") + SqlKey(key);
    return " AND pi.instrument_key IN (" + list + ")";
}
} // namespace

std::vector<std::pair<std::string, std::int32_t>> PresetBrowserController::FindPresetFiles(
    const std::string& presetName, const std::string& bank, std::int32_t instrument)
{
    std::vector<std::pair<std::string, std::int32_t>> files;
    const auto& keys = mModel->mInstrumentKeys;
    // An instrument the browser does not list gives an empty result without a query.
    if (instrument != 0 && std::find(keys.begin(), keys.end(), std::to_string(instrument)) == keys.end())
        return files;
    std::string sql = "SELECT " + mModel->FullPathColumn("pi.file_path") +
                      ", pi.instrument_key FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack WHERE pi.name=" +
                      Quote(presetName);
    if (!bank.empty())
        sql += " AND p.name=" + Quote(bank) + " ";
    // The callback captures nothing, so that it can be passed as a plain function; the list
    // reaches it through the void pointer. Rows with a null path are skipped.
    mModel->GetDatabase().execute(
        sql + InstrumentClause(instrument, keys),
        [](void* argument, int count, char** values, char**) {
            if (count >= 2 && values[0])
                static_cast<std::vector<std::pair<std::string, std::int32_t>>*>(argument)->emplace_back(
                    values[0], ColumnToInt(values[1]));
            return 0;
        },
        &files);
    return files;
}

std::vector<std::string> PresetBrowserController::FindPresetNames(const std::string& prefix, const std::string& bank,
                                                                  std::int32_t instrument)
{
    const auto& keys = mModel->mInstrumentKeys;
    if (instrument != 0 && std::find(keys.begin(), keys.end(), std::to_string(instrument)) == keys.end())
        return {};
    // The prefix "Ba" gives LIKE 'Ba%', and an empty prefix matches every name. DISTINCT lists a
    // name once even if several banks or instruments have it.
    std::string sql = "SELECT DISTINCT pi.name FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack WHERE "
                      "pi.name LIKE '" +
                      EscapeSqlString(prefix) + "%'";
    if (!bank.empty())
        sql += " AND p.name=" + Quote(bank) + " ";
    return mModel->QueryList(sql + InstrumentClause(instrument, keys) + " ORDER BY pi.name");
}

// The counterpart of FindPresetNames with the roles exchanged: the prefix applies to the bank, and
// a preset name, if given, narrows the banks to those holding it.
std::vector<std::string> PresetBrowserController::FindBankNames(const std::string& prefix, const std::string& presetName,
                                                                std::int32_t instrument)
{
    const auto& keys = mModel->mInstrumentKeys;
    if (instrument != 0 && std::find(keys.begin(), keys.end(), std::to_string(instrument)) == keys.end())
        return {};
    std::string sql = "SELECT DISTINCT p.name FROM Packs p INNER JOIN Preset_Id pi ON pi.pack = p.key_id WHERE p.name "
                      "LIKE '" +
                      EscapeSqlString(prefix) + "%'";
    if (!presetName.empty())
        sql += " AND pi.name=" + Quote(presetName) + " ";
    return mModel->QueryList(sql + InstrumentClause(instrument, keys) + " ORDER BY p.name");
}

std::vector<std::string> PresetBrowserController::FindInstrumentNames(const std::string& prefix,
                                                                      const std::string& presetName,
                                                                      const std::string& bank)
{
    std::string sql = "SELECT DISTINCT i.name FROM Instruments i INNER JOIN Preset_Id pi ON i.key_id = "
                      "pi.instrument_key INNER JOIN Packs p ON p.key_id = pi.pack WHERE i.name LIKE '" +
                      EscapeSqlString(prefix) + "%'";
    if (!presetName.empty())
        sql += " AND pi.name=" + Quote(presetName) + " ";
    if (!bank.empty())
        sql += " AND p.name=" + Quote(bank) + " ";
    // There is no instrument argument here, so the names are always limited to the browser's
    // instruments, by the key of the Instruments table itself.
    std::string keys;
    for (const std::string& key : mModel->mInstrumentKeys)
        keys += (keys.empty() ? "" : ", ") + SqlKey(key);
    return mModel->QueryList(sql + " AND i.key_id IN (" + keys + ") ORDER BY i.name");
}

} // namespace Norvane::JuceNorvaneLib::Browser
