/*
 * Keeps the preset index, an SQL database beside the presets it lists, and turns lookups and edits
 * into statements run on one shared connection. File paths are stored relative to the folder
 * holding the database, so full paths are converted on the way in and out, and rows leading
 * outside that folder are refused. A preset is written by first finding or adding the rows its
 * columns refer to, then inserting or updating its own row under its canonical path, then
 * replacing its metadata. Most lookups yield empty text or key 0 when nothing is found, and
 * callers build on that. A few methods work on state held in memory instead: the current preset
 * and the rows of the last result.
 */
#include "PresetIndex/PresetBrowserModel.h"

#include "CLog.h"
#include "Database/StatementRow.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetTaxonomy.h"
#include "PresetIndex/PresetQuery.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string_view>

namespace fs = std::filesystem;

namespace Norvane::JuceNorvaneLib {

using PresetQuery::Quote;

namespace {

// The log category under which the messages of this code are filed.
constexpr const char* kCategory = "database";

// Gives a flag as an SQL number, put into statements without quotes.
std::string Digit(bool flag)
{
    return flag ? "1" : "0";
}

// Holds an instrument's columns as text, since they are spliced into the SQL of the Instruments
// and Variations rows.
struct InstrumentRow
{
    std::string name;
    // The name the instrument is shown by (its short name where it has one).
    std::string displayName;
    // The major version alone, as a decimal number.
    std::string version;
    // Goes into the statement unquoted, so it must hold a number; hence "0" rather than empty text
    // for an unknown instrument.
    std::string category;
};

// An id without table entry still gives a usable row, with empty names and zeros, so callers need
// no check of their own.
InstrumentRow InstrumentRowOf(std::int64_t id)
{
    // The bound is tested before the look-up, so an id at or past the count does not reach the
    // table.
    const InstrumentInfo* info = id < kInstrumentCount ? FindInstrumentInfo(id) : nullptr;
    if (info == nullptr)
        return {"", "", "0", "0"};
    return {info->name, GetInstrumentShownName(id), std::to_string(info->majorVersion),
            std::to_string(static_cast<std::uint32_t>(info->category))};
}

} // namespace

// Counts by the system's wall clock, so a later call can give a smaller value after the clock is
// set back.
std::uint64_t NowSeconds()
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

std::string NowSecondsText()
{
    return std::to_string(NowSeconds());
}

// Resolves links and dots. Strict needs the whole path to exist; otherwise the existing front part
// is resolved and the rest is only normalised. Failure comes back through the error code and
// yields the path unchanged, so a strict call on a missing file returns its input.
std::string CanonicalPath(const std::string& path, bool strict)
{
    std::error_code error;
    const fs::path result = strict ? fs::canonical(path, error) : fs::weakly_canonical(path, error);
    return error ? path : result.string();
}

namespace {
std::string OutsidePresetsFolder(const std::string& column);

// A read-only index is read from a copy of its own: the rows naming files outside the presets folder are left out of
// it, as an index opened as usual removes them.
DatabaseOpenOptions WithoutRowsOutsidePresetsFolder(DatabaseOpenOptions options)
{
    // A preparation statement given by the caller is kept, and the deletion is then not added.
    if (options.mReadOnly && options.mPrepareCopy.empty())
        options.mPrepareCopy = "DELETE FROM Preset_Id WHERE " + OutsidePresetsFolder("file_path");
    return options;
}
} // namespace

// The options are completed before the database member is built from them, because the copy of a
// read-only index is prepared while opening.
PresetBrowserModel::PresetBrowserModel(const std::string& databasePath, int busyTimeoutMs,
                                       DatabaseOpenOptions options)
    : mDatabase(databasePath, busyTimeoutMs, WithoutRowsOutsidePresetsFolder(std::move(options))),
      mDatabasePath(databasePath)
{
    // The folder that holds the index, never the folder a link at the index's name points into.
    const fs::path parent = fs::path(databasePath).parent_path();
    // An index at "/a/P/index.db" gives "/a/P". A bare file name has no parent, so the folder
    // stays empty and the path conversions hand paths through unchanged.
    mPresetsFolder = parent.empty() ? std::string() : fs::absolute(fs::path(CanonicalPath(parent.string(), false))).string();
}

// ---- preset paths

std::string PresetBrowserModel::ToStoredPath(const std::string& path) const
{
    // With folder "/a/P", the path "/a/P/Bass/x" becomes "Bass/x". "/a/P2/x" shares the leading
    // text but has no slash after it, and "/a/P/" has nothing behind the slash, so both come back
    // unchanged. The comparison is textual: the path must be in the same canonical form as the
    // folder.
    if (mPresetsFolder.empty() || path.size() <= mPresetsFolder.size() + 1 ||
        path.compare(0, mPresetsFolder.size(), mPresetsFolder) != 0 || path[mPresetsFolder.size()] != '/')
        return path;
    return path.substr(mPresetsFolder.size() + 1);
}

namespace {
// Whether a stored path names a file below the presets folder: relative, and no component climbs out.
bool StaysBelowTheFolder(std::string_view stored)
{
    // Empty text names no file, and a leading slash makes the path absolute.
    if (stored.empty() || stored.front() == '/')
        return false;
    // Walks the components between slashes. The last one ends at the text's end, after which start
    // lies one past the size and the loop stops.
    for (std::size_t start = 0; start <= stored.size();)
    {
        const std::size_t end = std::min(stored.find('/', start), stored.size());
        // The whole component is compared, so "a/../b" is refused while a file named "..x" or
        // "a..b" passes.
        if (stored.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

// The rows naming a file outside the presets folder: an absolute path, or one that climbs out with "..".
std::string OutsidePresetsFolder(const std::string& column)
{
    // The same test as StaysBelowTheFolder, written for SQL, so a change to one needs the other.
    // The terms are joined by OR without brackets: a caller adding an AND must bracket the result.
    // The column is spliced in as it is and must be a column name, not a value.
    return "substr(" + column + ", 1, 1) = '/' OR " + column + " = '..' OR " + column + " LIKE '../%' OR " + column +
           " LIKE '%/../%' OR " + column + " LIKE '%/..'";
}
} // namespace

std::string PresetBrowserModel::ToFullPath(const std::string& stored) const
{
    // Neither case has anything to join: there is no path, or no folder to put before it.
    if (stored.empty() || mPresetsFolder.empty())
        return stored;
    // Only another index than the scan's own names such a file: it is never read through the index.
    if (!StaysBelowTheFolder(stored))
    {
        // The refusal is logged and the caller gets empty text, the same answer as for a row
        // without a path.
        CSingleton<CLog>::GetInstance().Log(kCategory, CLog::Error, "The index row naming ", stored,
                                            " is refused: it names a file outside ", mPresetsFolder);
        return {};
    }
    return mPresetsFolder + "/" + stored;
}

// Takes a full path and gives the quoted literal that file_path is compared with or set to. It
// does not canonicalise, so a path in another form than the stored one matches no row.
std::string PresetBrowserModel::StoredPathLiteral(const std::string& path) const
{
    return Quote(ToStoredPath(path));
}

// Builds the full path inside the query itself, so that a result row already carries it.
std::string PresetBrowserModel::FullPathColumn(const std::string& column) const
{
    // A row naming a file outside the folder reads as no path (NULL), as ToFullPath refuses it.
    return "(CASE WHEN " + OutsidePresetsFolder(column) + " THEN NULL ELSE " + Quote(mPresetsFolder + "/") + " || " +
           column + " END)";
}

// Turns rows holding full paths below the presets folder into relative ones. True also covers the
// cases with nothing to do; false means the change was not committed.
bool PresetBrowserModel::MakePresetPathsRelative()
{
    if (mPresetsFolder.empty())
        return true;
    // The closing slash belongs to the prefix, so a sibling folder whose name merely starts alike
    // does not match.
    const std::string prefix = Quote(mPresetsFolder + "/");
    // For "/a/P" this is 5, the length of "/a/P/"; the relative part then starts at position 6, as
    // SQL counts from 1.
    const std::string length = std::to_string(mPresetsFolder.size() + 1);
    // Compared with substr rather than LIKE, since a folder name may hold "%" or "_", which LIKE
    // takes as wildcards.
    const std::string below = "substr(file_path, 1, " + length + ") = " + prefix;
    // Read first: a database that needs nothing is never written at start.
    if (QuerySingle("SELECT 1 FROM Preset_Id WHERE " + below + " LIMIT 1").empty())
        return true;
    // Deletion and update belong together, and the deletion comes first: otherwise the update
    // would give two rows the same file_path.
    ScopedTransaction transaction(mDatabase);
    // A file indexed under both forms keeps the row of its relative form.
    const bool ok =
        mDatabase.execute("DELETE FROM Preset_Id WHERE " + below + " AND substr(file_path, " + length +
                          " + 1) IN (SELECT file_path FROM Preset_Id)") == 0 &&
        mDatabase.execute("UPDATE Preset_Id SET file_path = substr(file_path, " + length + " + 1) WHERE " + below) == 0;
    // Commit is attempted only when both statements returned 0.
    if (!ok || !transaction.Commit())
    {
        CSingleton<CLog>::GetInstance().Log(kCategory, CLog::Error,
                                            "The preset paths of the index could not be made relative to ",
                                            mPresetsFolder);
        return false;
    }
    return true;
}

bool PresetBrowserModel::RemoveRowsOutsidePresetsFolder()
{
    // What the scan writes is always below the presets folder (MakePresetPathsRelative has made
    // those rows relative): a row naming any other file came from elsewhere, and loading it would
    // read a file of the user's that is no preset of this folder.
    const std::string outside = OutsidePresetsFolder("file_path");
    // Run before and after the deletion, so both numbers come from the same condition.
    const std::string count = "SELECT count(*) FROM Preset_Id WHERE " + outside;
    const std::string found = QuerySingle(count);
    // No count at all is treated like a count of zero: nothing is deleted.
    if (found.empty() || found == "0")
        return true;
    // A trigger of the file's own may turn the deletion into nothing while the statement succeeds: what is left is
    // counted again.
    const int result = mDatabase.execute("DELETE FROM Preset_Id WHERE " + outside);
    // Success needs both a zero code and a count of exactly "0". If the second count gives no
    // text, the message falls back to the first number.
    if (const std::string left = QuerySingle(count); result != 0 || left != "0")
    {
        CSingleton<CLog>::GetInstance().Log(kCategory, CLog::Error, "The index rows naming files outside ",
                                            mPresetsFolder, " could not be removed (", left.empty() ? found : left,
                                            " left, code ", result, "): they are neither listed nor loaded");
        return false;
    }
    CSingleton<CLog>::GetInstance().Log(kCategory, CLog::Warning, found, " index rows naming files outside ",
                                        mPresetsFolder, " were removed");
    return true;
}

// Gives the text of a query for one value. The text starts empty and the result code is dropped,
// so a failed query and one without rows look the same; callers take empty as not found.
std::string PresetBrowserModel::QuerySingle(const std::string& sql)
{
    std::string value;
    mDatabase.read(sql, ReadSingleText, value);
    return value;
}

// A playlist is identified by its name together with its instrument key. Both are bound as
// parameters, so they need no quoting. Empty text means there is no such playlist.
std::string PresetBrowserModel::GetPlaylistKey(const std::string& name, const std::string& instrumentKey)
{
    std::string key;
    mDatabase.query("SELECT key_id FROM Playlists_V2 WHERE name = ?1 AND instrument_key = ?2", {name, instrumentKey},
                    [&key](const StatementRow& row) { key = row.Text(0); });
    return key;
}

std::string PresetBrowserModel::GetPlaylistLastChange(const std::string& playlistKey)
{
    // Stays empty when the key matches no playlist.
    std::string lastChange;
    mDatabase.query("SELECT last_change FROM Playlists_V2 WHERE key_id = ?1", {playlistKey},
                    [&lastChange](const StatementRow& row) { lastChange = row.Text(0); });
    return lastChange;
}

// Stamps the playlist with the present time. An update returns no rows, hence the empty callback,
// and a name that matches nothing changes nothing.
void PresetBrowserModel::TouchPlaylist(const std::string& name, const std::string& instrumentKey)
{
    mDatabase.query("UPDATE Playlists_V2 SET last_change = ?1 WHERE name = ?2 AND instrument_key = ?3",
                    {NowSecondsText(), name, instrumentKey}, [](const StatementRow&) {});
}

std::vector<std::string> PresetBrowserModel::QueryList(const std::string& sql)
{
    std::vector<std::string> values;
    int columns = -1;
    // The callback reaches both locals through these pointers, so they must live until the read is
    // done.
    ColumnsTarget target{&values, &columns};
    mDatabase.read(sql, AppendColumns, target);
    return values;
}

// ---- model state

void PresetBrowserModel::SetCurrentPreset(const PresetDataId& id, const std::string& path, int row)
{
    // An empty path clears the current preset whatever the id says; the pending row is left as it
    // is.
    if (path.empty())
    {
        mCurrentId = PresetDataId();
        mCurrentPath.clear();
        mCurrentRow = -1;
        return;
    }
    // An id without instrument leaves the former current preset in place.
    if (id.mInstrument == 0)
        return;
    mCurrentId = id;
    mCurrentPath = path;
    mCurrentRow = row;
    // A newly set current preset replaces the row that was still pending.
    mPendingRow = -1;
}

// Row numbers outside the result are skipped, so the list can be shorter than the one asked for
// and its positions need not match.
std::vector<std::string> PresetBrowserModel::GetResultFilePaths(const std::vector<int>& rows) const
{
    std::vector<std::string> paths;
    for (const int row : rows)
        if (row >= 0 && static_cast<std::size_t>(row) < mRows.size())
            paths.push_back(mRows[static_cast<std::size_t>(row)].mPath);
    return paths;
}

// With folder "/a/P", the file "/a/P/Bass/x" gives "Bass/x", or "/Bass/x" when the separator is
// kept. The cut goes by length alone, so the path must lie below the folder.
std::string PresetBrowserModel::GetRelativePresetPath(const std::string& path, bool keepSeparator) const
{
    std::string folder = CanonicalPath(mPresetsFolder, true);
    // A trailing slash would shift the cut by one character. The size test keeps the root "/" from
    // becoming empty.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // Resolved without requiring existence, so a file not written yet can be asked for.
    const std::string full = CanonicalPath(path, false);
    const std::size_t cut = folder.size() + (keepSeparator ? 0 : 1);
    // A path no longer than the part to cut, such as the folder itself, gives empty text.
    return cut < full.size() ? full.substr(cut) : std::string();
}

// ---- status

int PresetBrowserModel::SetStatus(const std::string& name, const std::string& value)
{
    return SetStatus(name, value, NowSeconds());
}

// A database exception becomes its code, so callers see one kind of result whether the statement
// returns a failure or throws it.
int PresetBrowserModel::SetStatus(const std::string& name, const std::string& value, std::uint64_t timestamp)
{
    try
    {
        return mDatabase.execute("INSERT OR REPLACE INTO Status (name, value, timestamp) VALUES (" + Quote(name) +
                                 ", " + Quote(value) + ",'" + std::to_string(timestamp) + "')");
    }
    catch (const DatabaseError& e)
    {
        return e.Code();
    }
}

// Both outputs are cleared first: an unknown name leaves empty text and 0, and the returned code
// does not tell it apart from an empty entry.
int PresetBrowserModel::GetStatus(const std::string& name, std::string& value, std::uint64_t& timestamp)
{
    value.clear();
    timestamp = 0;
    // Carries both outputs through the callback's single untyped argument; a lambda with captures
    // could not be passed as a plain function pointer.
    struct Out
    {
        std::string* value;
        std::uint64_t* timestamp;
    } out{&value, &timestamp};
    try
    {
        return mDatabase.execute(
            "SELECT value,timestamp FROM Status WHERE name = " + Quote(name),
            [](void* argument, int count, char** values, char**) {
                auto* o = static_cast<Out*>(argument);
                if (count == 2)
                {
                    *o->value = values[0] ? values[0] : "";
                    // A stamp that is not a decimal number reads as 0: nothing may be thrown back through
                    // the database library.
                    std::uint64_t stamp = 0;
                    // "120" reads as 120, while "12x" stops before the end and empty text fails to
                    // parse, so both give 0.
                    const std::string_view text = values[1] ? values[1] : "";
                    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), stamp);
                    *o->timestamp = error == std::errc() && end == text.data() + text.size() ? stamp : 0;
                }
                // Zero lets the statement go on; any other value would abort it.
                return 0;
            },
            &out);
    }
    catch (const DatabaseError& e)
    {
        return e.Code();
    }
}

// ---- look-up rows

void PresetBrowserModel::AddInstrument(std::int32_t id)
{
    // AddOrUpdatePreset passes the part instruments unconditionally, and 0 stands for a part that
    // is not there.
    if (id == 0)
        return;
    const InstrumentRow row = InstrumentRowOf(id);
    // Replacing rather than ignoring brings an existing row up to date with the instrument table's
    // present names and version.
    mDatabase.execute("INSERT OR REPLACE INTO Instruments (key_id, name, display_name, version, category_id) VALUES (" +
                      std::to_string(id) + ", " + Quote(row.name) + ", " + Quote(row.displayName) + ", " +
                      Quote(row.version) + ", " + row.category + ")");
}

// A bank is known by its name and factory flag together, so a factory and a user bank may share a
// name. The insert is ignored when the row exists, and the key is then read back the same way in
// both cases.
int PresetBrowserModel::GetOrAddPack(const std::string& name, bool factory)
{
    if (name.empty())
        return 0;
    mDatabase.execute("INSERT OR IGNORE INTO Packs (name, factory) VALUES (" + Quote(name) + ", " + Digit(factory) +
                      ")");
    // Empty text converts to 0, so a row that could not be added reads as no key.
    return std::atoi(
        QuerySingle("SELECT key_id FROM Packs WHERE name = " + Quote(name) + " AND factory = " + Digit(factory))
            .c_str());
}

namespace {
// An empty name gets its row as in the scan's bulk inserts: key 0 names no row, and the listings'
// joins would drop the preset.
int GetOrAddNamed(PresetBrowserModel& model, const std::string& table, const std::string& name)
{
    // The table name is spliced in unquoted and must be a constant of the code; only the name is
    // data.
    model.GetDatabase().execute("INSERT OR IGNORE INTO " + table + " (name) VALUES (" + Quote(name) + ")");
    return std::atoi(model.QuerySingle("SELECT key_id FROM " + table + " WHERE name = " + Quote(name)).c_str());
}
} // namespace

int PresetBrowserModel::GetOrAddSoundDesigner(const std::string& name)
{
    return GetOrAddNamed(*this, "Sound_Designers", name);
}

int PresetBrowserModel::GetOrAddArtist(const std::string& name)
{
    // Artists are joined with LEFT JOIN: no artist is key 0, as in the scan.
    if (name.empty())
        return 0;
    return GetOrAddNamed(*this, "Artists", name);
}

int PresetBrowserModel::GetOrAddType(const std::string& name)
{
    return GetOrAddNamed(*this, "Types_V2", name);
}

// The type is looked up here but not added, so GetOrAddType must run before this for a new type,
// as AddOrUpdatePreset does.
int PresetBrowserModel::GetOrAddSubtype(const std::string& name, const std::string& type)
{
    // The type's row comes first (an empty type has one too); without it there is no subtype.
    const std::string typeKeyText = GetTypeKeyText(type);
    if (typeKeyText.empty())
        return 0;
    const std::string typeKey = SqlKey(typeKeyText);
    // The type's key is part of the row, so subtypes of the same name under different types are
    // kept apart.
    mDatabase.execute("INSERT OR IGNORE INTO Subtypes_V2 (name, type_key) VALUES (" + Quote(name) + ", " + typeKey +
                      ")");
    return std::atoi(
        QuerySingle("SELECT key_id FROM Subtypes_V2 WHERE name = " + Quote(name) + " AND type_key = " + typeKey)
            .c_str());
}

// Only looks up, without adding; empty text means the type has no row.
std::string PresetBrowserModel::GetTypeKeyText(const std::string& type)
{
    return QuerySingle("SELECT key_id FROM Types_V2 WHERE name = " + Quote(type));
}

std::string PresetBrowserModel::GetCharacteristicTypeKeyText(const std::string& type)
{
    return QuerySingle("SELECT key_id FROM Characteristics_Types WHERE name = " + Quote(type));
}

// Finds the row for an instrument's variation. Without write it only reads and returns the key, or
// 0 if there is none. With write it corrects stale names or inserts a missing row.
int PresetBrowserModel::GetOrAddVariation(int index, std::int32_t instrument, bool write)
{
    const InstrumentRow row = InstrumentRowOf(instrument);
    std::string name = row.name;
    std::string displayName = row.displayName;
    if (const VariationSet* set = FindInstrumentVariations(instrument))
    {
        // An index outside the instrument's variation names is answered with 1 before the database
        // is asked.
        if (index < 0 || static_cast<std::size_t>(index) >= set->variationNames.size())
            return 1;
        // A named variation is shown by its own name in both columns. An instrument without a
        // variation set instead uses its own two names, always at index 0.
        name = displayName = set->variationNames[static_cast<std::size_t>(index)];
    }
    else
        index = 0;

    struct Found
    {
        // Stays 0 when no row matches, which is what marks the variation as missing below.
        int key = 0;
        std::string name;
        std::string displayName;
    } found;
    // The display name is read too: an index written before the rows took the instruments' short
    // names holds the long name there, and is brought up to date when the row is next written.
    mDatabase.execute(
        "SELECT key_id,name,display_name FROM Variations WHERE variation_idx = '" + std::to_string(index) +
            "' AND instrument_id = '" + std::to_string(instrument) + "'",
        [](void* argument, int count, char** values, char**) {
            if (count == 3)
            {
                auto* f = static_cast<Found*>(argument);
                f->key = ColumnToInt(values[0]);
                f->name = ColumnText(values[1]);
                f->displayName = ColumnText(values[2]);
            }
            return 0;
        },
        &found);
    if (!write)
        return found.key;
    if (found.key != 0)
    {
        // Names that already agree cause no write.
        if (found.name != name || found.displayName != displayName)
            mDatabase.execute("UPDATE Variations SET name=" + Quote(name) + ", display_name=" + Quote(displayName) +
                              " WHERE key_id=" + std::to_string(found.key));
        return found.key;
    }
    mDatabase.execute("INSERT OR IGNORE INTO Variations (name, display_name, variation_idx, instrument_id) VALUES  (" +
                      Quote(name) + ", " + Quote(displayName) + ", '" + std::to_string(index) + "', '" +
                      std::to_string(instrument) + "')");
    // The new row's key is not read back: 0 is returned here, and a further call finds the key.
    return 0;
}

// ---- preset rows

int PresetBrowserModel::AddPresetRow(const PresetDataId& id, const std::string& path, std::uint64_t lastSave,
                                     const PresetRowKeys& keys, bool hidden)
{
    // The path is stored and looked up again in this one form. Resolving an already canonical path
    // leaves it as it is.
    const std::string canonical = CanonicalPath(path, true);
    const auto number = [](auto value) { return std::to_string(value); };
    // Instrument ids are stored unsigned: an id of -1 is written as 4294967295. UpdatePresetRow
    // writes them the same way.
    const auto unsignedNumber = [](std::int32_t value) { return std::to_string(static_cast<std::uint32_t>(value)); };
    // The values must stay in the order of the column list. A replaced row is deleted and inserted
    // anew, so it can get another key; AddOrUpdatePreset therefore updates a known file instead of
    // coming here.
    mDatabase.execute(
        "INSERT OR REPLACE INTO Preset_Id (name, type, type_v2, subtype_v2, instrument_key, sound_designer, artist, "
        "pack, instrument_variation_key_id, file_path, time_last_save, comment, mode, instrument_key_part1, "
        "instrument_key_part2, instrument_variation_part1_key_id, instrument_variation_part2_key_id, "
        "instrument_version, instrument_version_part1, instrument_version_part2, favorite, hide_in_browser) VALUES (" +
        Quote(id.mName) + "," + number(keys.mLegacyType) + "," + number(keys.mType) + "," + number(keys.mSubtype) +
        "," + unsignedNumber(id.mInstrument) + "," + number(keys.mSoundDesigner) + "," + number(keys.mArtist) + "," +
        number(keys.mBank) + "," + number(keys.mVariation) + "," + StoredPathLiteral(canonical) + ",'" + number(lastSave) + "', " +
        Quote(id.mComment) + ", " + number(id.mMode) + "," + unsignedNumber(id.mInstrumentPart1) + "," +
        unsignedNumber(id.mInstrumentPart2) + "," + number(keys.mPart1Variation) + "," +
        number(keys.mPart2Variation) + "," + Quote(id.mInstrumentVersion) + "," + Quote(id.mInstVersionPart1) + "," +
        Quote(id.mInstVersionPart2) + ", " + Digit(id.mIsFavorite) + ", " + Digit(hidden) + " )");
    // The insert returns only a result code, so the key is found through the path. The metadata
    // needs it and thus comes after the row.
    const std::string key = QuerySingle("SELECT key_id FROM Preset_Id WHERE file_path = " + StoredPathLiteral(canonical));
    ReplacePresetMetadata(key, id.mMetadata);
    return std::atoi(key.c_str());
}

// Changes a row in place, so its key survives and with it the tags and playlist entries that refer
// to it. False means the statement failed and the metadata was left alone.
bool PresetBrowserModel::UpdatePresetRow(const RowUpdate& update)
{
    // The update only points to the id: it must be set, and the id must outlive the call.
    const PresetDataId& id = *update.mId;
    const PresetRowKeys& keys = update.mKeys;
    // The first assignment stands without a comma, so every later one, optional or not, can begin
    // with one.
    std::string sql = "UPDATE Preset_Id SET time_last_save='" + std::to_string(update.mLastSave) + "'";
    sql += ", sound_designer=" + std::to_string(keys.mSoundDesigner);
    sql += ", artist=" + std::to_string(keys.mArtist);
    sql += ", favorite=" + Digit(id.mIsFavorite);
    sql += ", comment=" + Quote(id.mComment);
    sql += ", type_v2=" + std::to_string(keys.mType);
    sql += ", subtype_v2=" + std::to_string(keys.mSubtype);
    sql += ", pack=" + std::to_string(keys.mBank);
    sql += ", instrument_variation_key_id=" + std::to_string(keys.mVariation);
    // An empty name does not overwrite the stored one, even when writing the name is asked for.
    if (update.mWriteName && !id.mName.empty())
        sql += ", name=" + Quote(id.mName);
    // No path means the file stays where it is. A given path must already be canonical, since it
    // is not resolved here.
    if (!update.mPath.empty())
        sql += ", file_path=" + StoredPathLiteral(update.mPath);
    sql += ", mode=" + std::to_string(id.mMode);
    sql += ", instrument_key=" + std::to_string(static_cast<std::uint32_t>(id.mInstrument));
    sql += ", instrument_key_part1=" + std::to_string(static_cast<std::uint32_t>(id.mInstrumentPart1));
    sql += ", instrument_key_part2=" + std::to_string(static_cast<std::uint32_t>(id.mInstrumentPart2));
    sql += ", instrument_variation_part1_key_id=" + std::to_string(keys.mPart1Variation);
    sql += ", instrument_variation_part2_key_id=" + std::to_string(keys.mPart2Variation);
    sql += ", hide_in_browser=" + Digit(update.mHidden);
    // An empty version keeps the one in the row; the two part versions follow the same rule.
    if (!id.mInstrumentVersion.empty())
        sql += ", instrument_version=" + Quote(id.mInstrumentVersion);
    if (!id.mInstVersionPart1.empty())
        sql += ", instrument_version_part1=" + Quote(id.mInstVersionPart1);
    if (!id.mInstVersionPart2.empty())
        sql += ", instrument_version_part2=" + Quote(id.mInstVersionPart2);
    sql += " WHERE key_id = " + SqlKey(update.mKey);
    if (mDatabase.execute(sql) != 0)
        return false;
    ReplacePresetMetadata(update.mKey, id.mMetadata);
    return true;
}

// Writes one preset and returns its key, or 0 when the row could not be written. The rows it
// refers to come first, because the preset's own row stores their keys.
int PresetBrowserModel::AddOrUpdatePreset(const PresetDataId& id, const std::string& path, std::uint64_t lastSave)
{
    AddInstrument(id.mInstrument);
    AddInstrument(id.mInstrumentPart1);
    AddInstrument(id.mInstrumentPart2);
    PresetRowKeys keys;
    keys.mBank = GetOrAddPack(id.mBank, id.mIsFactory);
    keys.mSoundDesigner = GetOrAddSoundDesigner(id.mSoundDesigner);
    keys.mArtist = GetOrAddArtist(id.mArtist);
    keys.mType = GetOrAddType(id.mType);
    // Must follow the type above, whose row it looks up.
    keys.mSubtype = GetOrAddSubtype(id.mSubtype, id.mType);
    // Variations are only looked up here: one without a row gives key 0.
    keys.mVariation = GetOrAddVariation(id.mVariationIdx, id.mInstrument, false);
    keys.mPart1Variation = GetOrAddVariation(id.mInstrumentPart1VariationIdx, id.mInstrumentPart1, false);
    keys.mPart2Variation = GetOrAddVariation(id.mInstrumentPart2VariationIdx, id.mInstrumentPart2, false);

    // The row is looked up under the same canonical path it is stored under: a path in another
    // form would miss it and the insert would give the file a new key, orphaning its tags.
    const std::string canonical = CanonicalPath(path, true);
    struct Existing
    {
        std::string key;
        bool hidden = false;
    } existing;
    mDatabase.execute(
        "SELECT key_id, hide_in_browser FROM Preset_Id WHERE file_path=" + StoredPathLiteral(canonical),
        [](void* argument, int count, char** values, char**) {
            if (count == 2)
            {
                auto* e = static_cast<Existing*>(argument);
                e->key = ColumnText(values[0]);
                // Any stored value other than 0 counts as hidden.
                e->hidden = ColumnText(values[1]) != "0";
            }
            return 0;
        },
        &existing);
    int key = 0;
    // A file new to the index starts out visible.
    if (existing.key.empty())
        key = AddPresetRow(id, canonical, lastSave, keys, false);
    else
    {
        RowUpdate update;
        update.mKey = existing.key;
        update.mKeys = keys;
        update.mId = &id;
        update.mLastSave = lastSave;
        // Carried over from the row, so indexing a hidden preset again does not bring it back into
        // the browser.
        update.mHidden = existing.hidden;
        update.mWriteName = true;
        update.mPath = canonical;
        // A failed update leaves the key at 0, which tells the caller that the row was not
        // changed.
        if (UpdatePresetRow(update))
            key = std::atoi(existing.key.c_str());
    }
    // This passes on the names only; tying them to the preset is the work of
    // LinkPresetToCharacteristics, which is not called here.
    AddCharacteristicsOfPreset(id.mCharacteristics);
    return key;
}

void PresetBrowserModel::AddCharacteristicsOfPreset(const CharacteristicsMap& characteristics)
{
    // Sets drop names given twice, and types without names are left out altogether.
    std::map<std::string, std::set<std::string>> sets;
    for (const auto& [type, names] : characteristics)
        if (!names.empty())
            sets[type].insert(names.begin(), names.end());
    AddCharacteristics(sets);
}

// Replaces a preset's links. The caller's map must give the key for each pair of name and type, in
// that order.
void PresetBrowserModel::LinkPresetToCharacteristics(const CharacteristicsMap& characteristics,
                                                     const std::string& key,
                                                     std::map<std::pair<std::string, std::string>, int>& keys)
{
    const std::string presetKey = SqlKey(key);
    // Old links go first, so a characteristic taken off the preset loses its link.
    mDatabase.execute("DELETE FROM Preset_Characteristics WHERE preset_key = " + presetKey);
    for (const auto& [type, names] : characteristics)
    {
        if (names.empty())
            continue;
        std::string pairs;
        for (const std::string& name : names)
        {
            // A pair not in the map is added to it with key 0, which the next test treats as
            // missing.
            int& found = keys[{name, type}];
            if (found == 0)
            {
                CSingleton<CLog>::GetInstance().Log(kCategory, CLog::Error,
                                                    "[PresetBrowserModel::LinkPresetToCharacteristics] Some "
                                                    "characteristics are missing in the database");
                return;
            }
            // For preset key K and characteristics 7 and 9 this builds "K,7), (K,9"; the statement
            // adds the outer brackets, giving one insert per type.
            pairs += (pairs.empty() ? "" : "), (") + presetKey + "," + std::to_string(found);
        }
        mDatabase.execute("INSERT OR IGNORE INTO Preset_Characteristics (preset_key, characteristic_key) VALUES (" +
                          pairs + ")");
    }
}

// Deletes before inserting, so entries missing from the new map disappear and an empty map leaves
// the preset without metadata.
void PresetBrowserModel::ReplacePresetMetadata(const std::string& key,
                                               const std::map<std::string, std::string>& metadata)
{
    const std::string presetKey = SqlKey(key);
    mDatabase.execute("DELETE FROM Preset_Metadata WHERE preset_key = " + presetKey);
    if (metadata.empty())
        return;
    std::string rows;
    // Joined like the characteristic links: the separator closes one row and opens the next.
    for (const auto& [name, value] : metadata)
        rows += (rows.empty() ? "" : "), (") + presetKey + "," + Quote(name) + "," + Quote(value);
    mDatabase.execute("INSERT OR REPLACE INTO Preset_Metadata (preset_key, name, value) VALUES (" + rows + ")");
}

namespace {
// Every row that refers to a preset, then the preset's own: "<statement> <keys>" deletes them.
constexpr std::array<const char*, 6> kPresetRowDeletions = {
    "DELETE FROM Preset_Characteristics WHERE preset_key", "DELETE FROM Preset_Metadata WHERE preset_key",
    "DELETE FROM Preset_Tags_V2 WHERE preset_key",         "DELETE FROM Playlist_Presets WHERE preset_key",
    "DELETE FROM Featured WHERE preset_key",               "DELETE FROM Preset_Id WHERE key_id"};
} // namespace

bool PresetBrowserModel::DeletePresetRows(const std::string& key, bool ownTransaction)
{
    const std::string presetKey = " = " + SqlKey(key);
    std::optional<ScopedTransaction> transaction;
    // A caller that already has a transaction running passes false and commits for itself.
    if (ownTransaction)
        transaction.emplace(mDatabase);
    bool ok = true;
    // The statement stands before the "&&", so the remaining deletions still run after one has
    // failed.
    for (const char* statement : kPresetRowDeletions)
        ok = mDatabase.execute(statement + presetKey) == 0 && ok;
    // Nothing is committed when the transaction did not begin. Commit stands first here too, so it
    // is attempted even after a failed deletion.
    if (transaction && transaction->Began())
        ok = transaction->Commit() && ok;
    return ok;
}

// Deletes many presets with one statement per table. It opens no transaction, so a caller wanting
// all or nothing must hold one.
bool PresetBrowserModel::DeletePresetRows(const std::vector<std::string>& keys)
{
    if (keys.empty())
        return true;
    std::string list = " IN (";
    for (const std::string& key : keys)
        list += SqlKey(key) + ",";
    // Each key leaves a comma behind and the last one becomes the closing bracket; this relies on
    // the empty list having been turned away above.
    list.back() = ')';
    bool ok = true;
    for (const char* statement : kPresetRowDeletions)
        ok = mDatabase.execute(statement + list) == 0 && ok;
    return ok;
}

// ---- favourites, presets, tags

void PresetBrowserModel::SetFavoriteByKeys(const std::vector<std::string>& keys, bool favorite)
{
    if (keys.empty())
        return;
    std::string list;
    for (const std::string& key : keys)
        list += (list.empty() ? "" : ",") + SqlKey(key);
    mDatabase.execute("UPDATE Preset_Id SET favorite = " + Digit(favorite) + " WHERE key_id IN ( " + list + " )");
}

// The path is compared in the form given, without resolving links, so it should be the canonical
// one that was stored.
std::string PresetBrowserModel::GetPresetKey(const std::string& path)
{
    return QuerySingle("SELECT key_id FROM Preset_Id WHERE file_path = " + StoredPathLiteral(path));
}

// Finds a file by preset name, bank name and instrument, leaving hidden presets out. Empty text
// means no match, or a file outside the presets folder.
std::string PresetBrowserModel::GetPresetFilePath(const PresetDataId& id, bool matchFactory)
{
    // A playlist's preset is not looked up this way.
    if (id.mPlaylistPreset != 0)
        return {};
    std::string sql = "SELECT " + FullPathColumn("pi.file_path") +
                      " FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack  WHERE pi.name = " +
                      Quote(id.mName) + "  AND pi.instrument_key = " + std::to_string(id.mInstrument) +
                      " AND p.name = " + Quote(id.mBank) + "  AND pi.hide_in_browser = 0";
    // Needed where a factory and a user bank share a name, as the name alone would match both.
    if (matchFactory)
        sql += " AND p.factory = " + Digit(id.mIsFactory);
    return QuerySingle(sql);
}

// Only the path changes: the row keeps its key, so whatever refers to the preset still finds it.
void PresetBrowserModel::RenamePresetFilePath(const std::string& oldPath, const std::string& newPath)
{
    mDatabase.execute("UPDATE Preset_Id SET file_path = " + StoredPathLiteral(newPath) +
                      " WHERE file_path = " + StoredPathLiteral(oldPath));
}

// Name and path change in one statement, so the row cannot end up with just one of them new. The
// database's result code is returned.
int PresetBrowserModel::RenamePreset(const std::string& oldPath, const std::string& newName,
                                     const std::string& newPath)
{
    return mDatabase.execute("UPDATE Preset_Id SET name = " + Quote(newName) +
                             ", file_path = " + StoredPathLiteral(newPath) +
                             " WHERE file_path = " + StoredPathLiteral(oldPath));
}

// Unlike GetOrAddPack this adds nothing; empty text means there is no such bank.
std::string PresetBrowserModel::GetBankKeyText(const std::string& name, bool factory)
{
    if (name.empty())
        return {};
    return QuerySingle("SELECT key_id FROM Packs WHERE name = " + Quote(name) + " AND factory = " + Digit(factory));
}

std::vector<TagRecord> PresetBrowserModel::GetTags(bool onlyShownInMenu)
{
    std::vector<TagRecord> tags;
    // Only sets space aside; the list can hold more tags or fewer.
    tags.reserve(7);
    // Any non-zero flag is shown: the tags list, the menus and the browse tree read it alike.
    mDatabase.execute(
        std::string("SELECT name, display_name, color, show_in_menu FROM Tags_V2 ") +
            (onlyShownInMenu ? "WHERE show_in_menu <> 0 " : "") + "ORDER BY idx",
        [](void* argument, int count, char** values, char**) {
            if (count == 4)
                static_cast<std::vector<TagRecord>*>(argument)->push_back(
                    {ColumnText(values[0]), ColumnText(values[1]), ColumnText(values[2]),
                     std::atoi(ColumnText(values[3]).c_str()) != 0});
            return 0;
        },
        &tags);
    return tags;
}

std::vector<std::string> PresetBrowserModel::GetPresetTagNames(const std::string& path)
{
    return QueryList("SELECT t.name FROM Tags_V2 t INNER JOIN Preset_Tags_V2 pt ON pt.tag_key = t.key_id INNER JOIN "
                     "Preset_Id pi ON pi.key_id = pt.preset_key WHERE pi.file_path = " +
                     StoredPathLiteral(path));
}

// An empty name is answered without asking the database.
std::string PresetBrowserModel::GetTagKeyText(const std::string& name)
{
    return name.empty() ? std::string() : QuerySingle("SELECT key_id FROM Tags_V2 WHERE name = " + Quote(name));
}

std::string PresetBrowserModel::GetTagNameFromDisplayName(const std::string& displayName)
{
    std::string name;
    // Runs once per row, so if tags share a display name, the last row read decides.
    mDatabase.query("SELECT name FROM Tags_V2 WHERE display_name = ?1", {displayName}, [&name](const StatementRow& row) {
        name = std::string(row.Text(0));
    });
    return name;
}

// The stored flag comes from the showInMenu argument, not from the record's own flag.
void PresetBrowserModel::InsertTag(const TagRecord& tag, int index, bool showInMenu)
{
    mDatabase.execute("INSERT INTO Tags_V2 (name, display_name, idx, show_in_menu, color) VALUES (" + Quote(tag.mName) +
                      ", " + Quote(tag.mDisplayName) + ", " + std::to_string(index) + ", " + Digit(showInMenu) +
                      ", " + Quote(tag.mColour) + ")");
}

void PresetBrowserModel::AddPresetTag(const std::string& presetKey, const std::string& tagKey)
{
    // An insert that clashes with an existing row is ignored, and that row keeps its date_added.
    mDatabase.execute("INSERT OR IGNORE INTO Preset_Tags_V2 (preset_key, tag_key, date_added) VALUES (" +
                      SqlKey(presetKey) + ", " + SqlKey(tagKey) + ", '" + NowSecondsText() + "')");
}

// Compares bank and name only. The hint is tried first, which is quicker and, where several rows
// match, keeps the one meant; otherwise the first match counts, and -1 means none.
int PresetBrowserModel::FindResultRow(const PresetDataId& id, int hint) const
{
    const auto matches = [&](const PresetResultRow& row) {
        return row.mId.mBank == id.mBank && row.mId.mName == id.mName;
    };
    if (hint >= 0 && static_cast<std::size_t>(hint) < mRows.size() && matches(mRows[static_cast<std::size_t>(hint)]))
        return hint;
    const auto found = std::find_if(mRows.begin(), mRows.end(), matches);
    return found == mRows.end() ? -1 : static_cast<int>(found - mRows.begin());
}

// The instrument only tells whether the table for effects applies; it does not narrow the query.
std::vector<std::string> PresetBrowserModel::GetSubtypeNames(const std::string& type, std::int32_t instrument)
{
    const std::string typeKey = GetTypeKeyText(type);
    // The join with the presets leaves out subtypes that no preset uses, and DISTINCT lists one
    // used by many presets once.
    std::vector<std::string> names =
        QueryList("SELECT DISTINCT(st.name) FROM Subtypes_V2 st  INNER JOIN Preset_Id pi ON pi.subtype_v2 = st.key_id  "
                  "INNER JOIN Types_V2 t ON t.key_id = st.type_key  WHERE t.key_id = " +
                  SqlKey(typeKey) + "  AND st.name != ''");
    return WithTableSubtypes(std::move(names), type, IsEffectInstrument(instrument));
}

// Keeps the order of the taxonomy table and does not ask the index, so types without presets are
// listed too.
std::vector<std::string> GetTaxonomyTypeNames()
{
    std::vector<std::string> names;
    for (const auto& [type, subtypes] : GetSubtypesByTypeTable(IsEffectInstrument(ThisInstrumentId)))
        names.push_back(type);
    return names;
}

// For type "Bass" and subtype "Sub" this gives "Sub"; with no subtype it gives "Bass".
std::string GetPresetTypeText(const PresetBrowserModel& model, const PresetDataId& id)
{
    std::string text = id.mSubtype.empty() ? id.mType : id.mSubtype;
    if (IsEffectInstrument(ThisInstrumentId))
        return text;
    // "Other" alone would not say of what, so with type "Bass" it becomes "Other Bass".
    if (id.mSubtype == "Other")
        text = "Other " + id.mType;
    // This sort order takes precedence over the text built above: "Bass" and "Other" give "Bass >
    // Other".
    if (model.mSettings.mPrimarySort == 2)
        text = id.mType + " > " + id.mSubtype;
    return text;
}

} // namespace Norvane::JuceNorvaneLib
