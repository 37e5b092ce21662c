/*
 * Holds the SQL text of the current tables and brings a database file into line with it.
 * CheckSchema decides by the stored version whether to create the tables, or to empty the file and
 * then create them, and afterwards repairs an older songs table and adds the playlist indexes.
 * TableStatements is the one source of the tables: CreateTables runs it, and FindMissingColumns
 * compares the columns parsed from its text with those in the file. A changed statement does not
 * alter a table that exists, so a file already at the current version keeps its old form.
 */
#include "PresetIndex/PresetBrowserModel.h"

#include "Database/Database.h"
#include "Database/StatementRow.h"

#include "CLog.h"
#include "CSingleton.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <set>
#include <utility>

namespace Norvane::JuceNorvaneLib {

namespace {

constexpr const char* kCategory = "database";

// Built at run time because the default of featured_idx comes from kDefaultFeaturedIdx, which
// gives DEFAULT 10000 here. file_path is unique, so one stored path can have only one row, and the
// three variation columns default to key 1.
std::string PresetIdStatement()
{
    return "CREATE TABLE IF NOT EXISTS `Preset_Id` ( `key_id` INTEGER, `name` TEXT NOT NULL, `type` INTEGER NOT NULL "
           "DEFAULT 0, `type_v2` INTEGER NOT NULL DEFAULT 0, `subtype_v2` INTEGER NOT NULL DEFAULT 0, `instrument_key` "
           "INTEGER NOT NULL, `sound_designer` INTEGER NOT NULL, `rating` REAL NOT NULL DEFAULT 0.0, `pack` INTEGER NOT "
           "NULL, `comment` TEXT NOT NULL DEFAULT '', `file_path` TEXT UNIQUE NOT NULL, `time_last_save` TEXT NOT "
           "NULL, `time_last_open` TEXT NOT NULL DEFAULT 0, `favorite` INTEGER DEFAULT 0, "
           "`instrument_variation_key_id` INTEGER DEFAULT " +
           std::to_string(1) + ", `featured_idx` INTEGER DEFAULT " + std::to_string(kDefaultFeaturedIdx) +
           ", `mode` INTEGER DEFAULT 0, `instrument_key_part1` INTEGER DEFAULT 0, `instrument_key_part2` INTEGER "
           "DEFAULT 0, `instrument_variation_part1_key_id` INTEGER DEFAULT " +
           std::to_string(1) + ", `instrument_variation_part2_key_id` INTEGER DEFAULT " + std::to_string(1) +
           ", `instrument_version` TEXT NOT NULL DEFAULT '', `instrument_version_part1` TEXT NOT NULL DEFAULT '', "
           "`instrument_version_part2` TEXT NOT NULL DEFAULT '', `hide_in_browser` INTEGER DEFAULT 0, "
           "`instrument_renamed` INTEGER DEFAULT 0, `timbrehall_factory` INTEGER DEFAULT 0, `sample_duration` INTEGER "
           "DEFAULT 0, `artist` INTEGER DEFAULT 0, PRIMARY KEY(key_id), FOREIGN KEY(`instrument_key`) REFERENCES "
           "Instruments ( key_id ), FOREIGN KEY(`pack`) REFERENCES Packs (key_id), FOREIGN KEY(`type_v2`) REFERENCES "
           "Types_V2 (key_id), FOREIGN KEY(`subtype_v2`) REFERENCES Subtypes_V2 (key_id), FOREIGN "
           "KEY(`sound_designer`) REFERENCES Sound_Designers (key_id), FOREIGN KEY(`artist`) REFERENCES Artists "
           "(key_id)); ";
}

// The songs of the playlists under the table name given (the rebuild of an older table makes its
// successor under another name first).
std::string SongsTableStatement(const std::string& table)
{
    // The name goes between backticks unescaped, so it must not hold one itself. There is
    // deliberately no unique rule on playlist_key and name: LetSongsShareNames recognises an old
    // table by that rule and would rebuild this one at each start if it came back in the same
    // wording.
    return "CREATE TABLE IF NOT EXISTS `" + table +
           "` (`key_id` INTEGER, `playlist_key` INTEGER NOT NULL, `name` TEXT NOT NULL, `idx` INTEGER DEFAULT 0, "
           "PRIMARY KEY(`key_id`), FOREIGN KEY(`playlist_key`) REFERENCES Playlists_V2(`key_id`))";
}

// A database made before songs of one name had rows of their own keeps one row per name and
// playlist, which a second song of that name could never get: its table is made again without
// that rule, every row kept under its key (the playlists' entries refer to those keys).
void LetSongsShareNames(Database& database)
{
    // sqlite_master keeps the CREATE statement as it was written, so the rule is searched for in
    // its exact spelling, backticks and space included. Without such a table the text stays empty
    // and nothing is rebuilt; after a rebuild the rule is gone, so later calls stop here as well.
    std::string statement;
    database.query("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'Playlist_Songs'",
                   [&statement](const StatementRow& row) { statement = row.Text(0); });
    if (statement.find("UNIQUE(`playlist_key`, `name`)") == std::string::npos)
        return;
    ScopedTransaction transaction(database);
    // The && chain stops at the first step that fails. The rows must be copied before the old
    // table is dropped, and the new table takes the name last: renaming the old one out of the way
    // first could make SQLite change the foreign key of Playlist_Presets to follow it.
    const bool done =
        database.execute("DROP TABLE IF EXISTS `Playlist_Songs_rebuilt`") == 0 &&
        database.execute(SongsTableStatement("Playlist_Songs_rebuilt")) == 0 &&
        database.execute("INSERT INTO `Playlist_Songs_rebuilt` (key_id, playlist_key, name, idx) SELECT key_id, "
                         "playlist_key, name, idx FROM `Playlist_Songs`") == 0 &&
        database.execute("DROP TABLE `Playlist_Songs`") == 0 &&
        database.execute("ALTER TABLE `Playlist_Songs_rebuilt` RENAME TO `Playlist_Songs`") == 0;
    if (done && transaction.Began() && transaction.Commit())
        CSingleton<CLog>::GetInstance().Log(kCategory, CLog::Notice, "Songs of one name may now share a playlist");
    // Otherwise the transaction rolls back and the table stays as it was: the next start tries again.
}

// The rows of a playlist are found, and removed, by its key: without these, each such statement goes
// through every playlist's songs and entries. Made at each open when missing (also in a file an
// earlier release made, or after the songs' table was rebuilt); an index is invisible to every
// statement's result, so a file holding them reads and writes as before everywhere. A file that is
// busy or cannot be written now gets them at a later open.
void IndexRowsByPlaylist(Database& database)
{
    // Each index is tried by itself, so a failure with one is logged and does not keep the other
    // from being made.
    for (const char* statement : {"CREATE INDEX IF NOT EXISTS playlist_presets_playlist ON Playlist_Presets(playlist_key)",
                                  "CREATE INDEX IF NOT EXISTS playlist_songs_playlist ON Playlist_Songs(playlist_key)"})
        if (const int result = database.execute(statement); result != 0)
            CSingleton<CLog>::GetInstance().Log(kCategory, CLog::Warning, "The playlists' rows are not indexed by ",
                                                "playlist yet (code ", result, ")");
}

// The tables in creation order: the name logged, the statement.
std::vector<std::pair<std::string, std::string>> TableStatements()
{
    // The first text of a pair is only a label for the log: Songs stands beside the statement that
    // makes Playlist_Songs. Table and column names have to be in backticks, or ColumnsOfStatements
    // does not find them. A foreign key may name a table further down, as Playlist_Presets does
    // with Playlist_Songs, because SQLite does not look for the parent table when it creates the
    // child.
    return {
        {"Status", "CREATE TABLE IF NOT EXISTS `Status` (`name` TEXT NOT NULL, `value` TEXT NOT NULL, `timestamp` TEXT "
                   "NOT NULL, PRIMARY KEY(name)); "},
        {"Characteristics_Types", "CREATE TABLE IF NOT EXISTS `Characteristics_Types` (`key_id` INTEGER, `name` TEXT "
                                  "UNIQUE NOT NULL, PRIMARY KEY(key_id));"},
        {"Characteristics", "CREATE TABLE IF NOT EXISTS `Characteristics` (`key_id` INTEGER, `name` TEXT UNIQUE NOT "
                            "NULL, `type_key` INTEGER, FOREIGN KEY(`type_key`) REFERENCES "
                            "Characteristics_Types(key_id), PRIMARY KEY(key_id));"},
        {"Instruments", "CREATE TABLE IF NOT EXISTS `Instruments` (`key_id` INTEGER, `name` TEXT NOT NULL, "
                        "`display_name` TEXT NOT NULL DEFAULT '', `version` TEXT NOT NULL, `category_id` INTEGER, "
                        "PRIMARY KEY(key_id));"},
        {"Types", "CREATE TABLE IF NOT EXISTS `Types` (`key_id` INTEGER, `name` TEXT UNIQUE NOT NULL, PRIMARY "
                  "KEY(key_id)); "},
        {"Types_V2", "CREATE TABLE IF NOT EXISTS `Types_V2` (`key_id` INTEGER, `name` TEXT UNIQUE NOT NULL, PRIMARY "
                     "KEY(key_id)); "},
        {"Subtypes_V2", "CREATE TABLE IF NOT EXISTS `Subtypes_V2` (`key_id` INTEGER NOT NULL, `name`  TEXT NOT NULL "
                        "DEFAULT '', `type_key` INTEGER NOT NULL, PRIMARY KEY(key_id), FOREIGN KEY(`type_key`) "
                        "REFERENCES Types_V2(key_id), CONSTRAINT uc_Subtypes UNIQUE (name, type_key)); "},
        {"Packs", "CREATE TABLE IF NOT EXISTS `Packs` ( `key_id` INTEGER, `name` TEXT NOT NULL, `factory` INTEGER "
                  "DEFAULT 0, PRIMARY KEY(key_id),CONSTRAINT uc_Pack UNIQUE (name, factory));"},
        {"Sound_Designers", "CREATE TABLE IF NOT EXISTS `Sound_Designers` ( `key_id` INTEGER, `name` TEXT UNIQUE NOT "
                            "NULL, PRIMARY KEY(key_id)); "},
        {"Artists", "CREATE TABLE IF NOT EXISTS `Artists` ( `key_id` INTEGER, `name` TEXT UNIQUE NOT NULL, PRIMARY "
                    "KEY(key_id)); "},
        {"Preset_Id", PresetIdStatement()},
        {"Preset_Characteristics",
         "CREATE TABLE IF NOT EXISTS `Preset_Characteristics` ( `key_id` INTEGER NOT NULL, `preset_key` INTEGER, "
         "`characteristic_key` INTEGER, PRIMARY KEY(key_id), FOREIGN KEY(`preset_key`) REFERENCES Preset_Id(key_id), "
         "FOREIGN KEY(`characteristic_key`) REFERENCES Characteristics(key_id), CONSTRAINT uc_Preset_Char UNIQUE "
         "(preset_key,characteristic_key)); "},
        {"Variations", "CREATE TABLE IF NOT EXISTS `Variations` (`key_id` INTEGER, `name` TEXT NOT NULL DEFAULT '', "
                       "`display_name` TEXT NOT NULL DEFAULT '', `variation_idx` INTEGER DEFAULT 0, `instrument_id` "
                       "INTEGER DEFAULT 0, PRIMARY KEY(key_id), FOREIGN KEY(`instrument_id`) REFERENCES "
                       "Instruments(key_id), CONSTRAINT uc_Variation UNIQUE (variation_idx,name,instrument_id)); "},
        {"Playlists", "CREATE TABLE IF NOT EXISTS `Playlists` (`key_id` INTEGER, `name` TEXT NOT NULL DEFAULT '', "
                      "`idx` INTEGER DEFAULT 0, `instrument_id` INTEGER DEFAULT 0, `factory` INTEGER DEFAULT 0, "
                      "`notes` TEXT NOT NULL DEFAULT '',  PRIMARY KEY(key_id));"},
        {"Preset_Playlists", "CREATE TABLE IF NOT EXISTS `Preset_Playlists` ( `key_id` INTEGER NOT NULL, `preset_key` "
                             "INTEGER DEFAULT -1, `playlist_key` INTEGER, `idx` INTEGER DEFAULT 0, PRIMARY "
                             "KEY(key_id), FOREIGN KEY(`preset_key`) REFERENCES Preset_Id(key_id), FOREIGN "
                             "KEY(`playlist_key`) REFERENCES Playlists(key_id) ); "},
        {"Preset_Metadata", "CREATE TABLE IF NOT EXISTS `Preset_Metadata`(`key_id` INTEGER NOT NULL, `preset_key` "
                            "INTEGER NOT NULL, `name`  TEXT NOT NULL,`value`  TEXT NOT NULL,PRIMARY KEY(`key_id`), "
                            "FOREIGN KEY(`preset_key`) REFERENCES Preset_Id(key_id), CONSTRAINT uc_Metadata UNIQUE "
                            "(preset_key,name)); "},
        {"Tags", "CREATE TABLE IF NOT EXISTS `Tags` (`key_id` INTEGER, `name` TEXT UNIQUE NOT NULL, PRIMARY "
                 "KEY(key_id))"},
        {"Preset_Tags", "CREATE TABLE `Preset_Tags` ( `key_id` INTEGER NOT NULL, `preset_key` INTEGER, `tag_key` "
                        "INTEGER, PRIMARY KEY(key_id), FOREIGN KEY(`preset_key`) REFERENCES Preset_Id(key_id), "
                        "FOREIGN KEY(`tag_key`) REFERENCES Tags(key_id), CONSTRAINT uc_Preset_tags UNIQUE "
                        "(preset_key,tag_key))"},
        {"Tags_V2", "CREATE TABLE IF NOT EXISTS `Tags_V2` (`key_id` INTEGER NOT NULL, `idx` INTEGER NOT NULL DEFAULT "
                    "0,`name` TEXT UNIQUE NOT NULL DEFAULT '', `display_name` TEXT UNIQUE NOT NULL DEFAULT '', "
                    "`show_in_menu` INTEGER NOT NULL DEFAULT 1, `color` TEXT NOT NULL DEFAULT 'FFFFFF', PRIMARY "
                    "KEY(key_id))"},
        {"Preset_Tags_V2", "CREATE TABLE IF NOT EXISTS `Preset_Tags_V2` (`preset_key` INTEGER NOT NULL, `tag_key` "
                           "INTEGER NOT NULL, `date_added` TEXT NOT NULL, PRIMARY KEY(preset_key, tag_key), FOREIGN "
                           "KEY(`preset_key`) REFERENCES Preset_Id(key_id), FOREIGN KEY(`tag_key`) REFERENCES "
                           "Tags_V2(key_id))"},
        {"Playlists_V2", "CREATE TABLE IF NOT EXISTS `Playlists_V2` (`key_id` INTEGER, `name` TEXT NOT NULL DEFAULT "
                         "'', `instrument_key` INTEGER NOT NULL, `idx` INTEGER DEFAULT 0,`last_change` TEXT NOT NULL, "
                         "PRIMARY KEY(key_id),UNIQUE(`name`, `instrument_key`), FOREIGN KEY(instrument_key) "
                         "REFERENCES Instruments(key_id))"},
        {"Playlist_Presets", "CREATE TABLE IF NOT EXISTS `Playlist_Presets` ( `preset_key` INTEGER NOT NULL, "
                             "`playlist_key` INTEGER NOT NULL, `song_key` INTEGER NOT NULL, `idx` INTEGER DEFAULT 0, "
                             "`uuid` TEXT NOT NULL, PRIMARY KEY(`preset_key`), FOREIGN KEY(`preset_key`) REFERENCES "
                             "`Preset_Id`(`key_id`), FOREIGN KEY(`playlist_key`) REFERENCES "
                             "`Playlists_V2`(`key_id`), FOREIGN KEY(`song_key`) REFERENCES "
                             "`Playlist_Songs`(`key_id`))"},
        // Songs of one name in one playlist each have their row: a song is its row's key.
        {"Songs", SongsTableStatement("Playlist_Songs")},
        {"Featured", "CREATE TABLE IF NOT EXISTS `Featured` (`key_id` INTEGER NOT NULL, `featured_idx` INTEGER NOT "
                     "NULL, `instrument_key` INTEGER NOT NULL, `preset_key` INTEGER NOT NULL, PRIMARY KEY(key_id), "
                     "FOREIGN KEY(`instrument_key`) REFERENCES Instruments(key_id), FOREIGN KEY(`preset_key`) "
                     "REFERENCES Preset_Id(key_id), CONSTRAINT uc_Featured UNIQUE(preset_key, instrument_key, "
                     "featured_idx)); "},
        {"Descriptions", "CREATE TABLE IF NOT EXISTS `Descriptions` (`key_id` INTEGER NOT NULL, `table_display_name` "
                         "TEXT NOT NULL, `name` TEXT NOT NULL, `description` TEXT, PRIMARY KEY(key_id), CONSTRAINT "
                         "uc_Descriptions UNIQUE(table_display_name, name) ); "},
        {"Preset_Recommendation_Coords", "CREATE TABLE IF NOT EXISTS `Preset_Recommendation_Coords` ( `key_id` "
                                         "INTEGER, `note_value` INTEGER NOT NULL, `coordinates` BLOB NOT NULL, "
                                         "`file_path` TEXT UNIQUE NOT NULL, PRIMARY KEY(key_id) ); "},
        {"Preset_Recommendation_Names", "CREATE TABLE IF NOT EXISTS `Preset_Recommendation_Names` ( `key_id` INTEGER, "
                                        "`file_path` TEXT UNIQUE NOT NULL, PRIMARY KEY(key_id)); "},
    };
}

// These run only as part of CreateTables, so an index added here does not reach a file whose
// tables already exist. FindMissingColumns compares columns and does not report a missing index.
// Indexes that existing files need as well belong in a step like IndexRowsByPlaylist.
constexpr const char* kIndexStatements[] = {
    "CREATE INDEX pid_instkey ON Preset_Id(instrument_key)",
    "CREATE INDEX pack_name ON Packs(name)",
    "CREATE INDEX charac_name ON Characteristics(name)",
    "CREATE INDEX pid_instkey1 ON Preset_Id(instrument_key_part1)",
    "CREATE INDEX pid_instkey2 ON Preset_Id(instrument_key_part2)",
    "CREATE INDEX charac_type_name ON Characteristics_Types(name)",
};

// Every column of every table as "table.column".
constexpr const char* kColumnsQuery = "SELECT m.name || '.' || c.name FROM sqlite_master m, pragma_table_info(m.name) c "
                                      "WHERE m.type = 'table'";

// A failed query gives nullopt even when some rows were already read, so that a partial set is not
// taken for the file's real columns.
std::optional<std::set<std::string>> ReadColumns(Database& database)
{
    std::set<std::string> columns;
    if (database.query(kColumnsQuery, [&columns](const StatementRow& row) { columns.emplace(row.Text(0)); }) != 0)
        return std::nullopt;
    return columns;
}

// The text between the first pair of backticks at or after from, or nothing.
std::optional<std::string> QuotedName(const std::string& text, std::size_t from, std::size_t& end)
{
    const std::size_t open = text.find('`', from);
    if (open == std::string::npos)
        return std::nullopt;
    const std::size_t close = text.find('`', open + 1);
    if (close == std::string::npos)
        return std::nullopt;
    // end is set only on success, to the position after the closing backtick. For the text `ab`
    // INTEGER read from 0, the backticks are at 0 and 3, end becomes 4 and the result is ab.
    end = close + 1;
    return text.substr(open + 1, close - open - 1);
}

} // namespace

// Walks each statement's text once, without a database. For a body of `key_id` INTEGER, `name`
// TEXT, PRIMARY KEY(key_id) in the table Tags it yields Tags.key_id and Tags.name; the third part
// starts with a letter and gives nothing.
std::set<std::string> PresetBrowserModel::ColumnsOfStatements()
{
    // Each statement names its table in backticks, then lists in parentheses its column definitions,
    // each starting with the column's name in backticks, and its table constraints (PRIMARY KEY,
    // FOREIGN KEY, UNIQUE, CONSTRAINT), which start with a word.
    std::set<std::string> columns;
    for (const auto& [name, statement] : TableStatements())
    {
        std::size_t at = 0;
        const std::optional<std::string> table = QuotedName(statement, 0, at);
        // The search starts after the table's name, so the bracket found is the one that opens the
        // list of columns.
        const std::size_t body = statement.find('(', at);
        if (!table || body == std::string::npos)
            continue;
        // Depth 0 is the level of the column list itself, since the loop starts behind its opening
        // bracket. The bracket that closes the list brings depth to -1 and ends the loop, so text
        // after it is not read. Commas inside UNIQUE (name, type_key) are at depth 1 and start no
        // new part.
        int depth = 0;
        // True while the next character other than a space would be the first of a part: at the
        // start of the list and after each comma at depth 0.
        bool partStarts = true;
        for (std::size_t i = body + 1; i < statement.size() && depth >= 0; ++i)
        {
            const char c = statement[i];
            if (c == '(')
                ++depth;
            else if (c == ')')
                --depth;
            else if (c == ',' && depth == 0)
                partStarts = true;
            else if (partStarts && c == '`' && depth == 0)
            {
                std::size_t end = 0;
                if (const std::optional<std::string> column = QuotedName(statement, i, end))
                {
                    columns.insert(*table + "." + *column);
                    // Moves to the closing backtick, and the loop's own step then goes past it, so
                    // the characters of the name are not examined as brackets or commas.
                    i = end - 1;
                }
                // Only the first name of a part is a column of this table; a name in backticks
                // later in the same definition must not be counted.
                partStarts = false;
            }
            else if (partStarts && c != ' ')
                partStarts = false;
        }
    }
    return columns;
}

// Lets SQLite itself interpret the statements, so the result does not depend on backticks or on
// where a part begins, as the parsed set does. The database exists only in memory and goes away
// with the local object. A failed read gives an empty set.
std::set<std::string> PresetBrowserModel::ColumnsOfStatementsBySqlite()
{
    Database memory(":memory:", 0);
    for (const auto& [name, statement] : TableStatements())
        memory.execute(statement);
    return ReadColumns(memory).value_or(std::set<std::string>{});
}

namespace {

// The columns the tables of TableStatements have, read from the statements themselves (building a
// database of them in memory, as a test does to hold the reading to SQLite's, costs a first start
// milliseconds).
const std::set<std::string>& CurrentSchemaColumns()
{
    // Parsed at the first call and then shared by all callers, which is possible because the
    // statements do not change while the program runs. C++ makes the initialisation of a local
    // static safe when two threads arrive together.
    static const std::set<std::string> columns = PresetBrowserModel::ColumnsOfStatements();
    return columns;
}

} // namespace

std::optional<std::vector<std::string>> PresetBrowserModel::FindMissingColumns()
{
    // A database that is not loaded gives an empty list, the same answer as a complete schema, so
    // a caller that needs to tell the two apart has to ask IsLoaded itself.
    if (!mDatabase.IsLoaded())
        return std::vector<std::string>{};
    const std::optional<std::set<std::string>> held = ReadColumns(mDatabase);
    if (!held)
        return std::nullopt;
    const std::set<std::string>& wanted = CurrentSchemaColumns();
    std::vector<std::string> missing;
    // set_difference needs both ranges sorted in the same order, which the two sets provide. With
    // Tags.key_id and Tags.name wanted, and Tags.key_id and Extra.x held, the result is Tags.name
    // alone; the extra column is ignored.
    std::set_difference(wanted.begin(), wanted.end(), held->begin(), held->end(), std::back_inserter(missing));
    return missing;
}

void PresetBrowserModel::CreateTables()
{
    CLog& log = CSingleton<CLog>::GetInstance();
    // Tables, indexes and version number belong to one transaction, so a failure part of the way
    // does not leave a file with half of its tables. Leaving the method without a commit rolls the
    // work back.
    ScopedTransaction transaction(mDatabase);
    try
    {
        for (const auto& [name, statement] : TableStatements())
        {
            log.Log(kCategory, CLog::Notice, "Creating table ", name, " : ");
            mDatabase.execute(statement);
            log.Log(kCategory, CLog::Notice, "-> success");
        }
        for (const char* statement : kIndexStatements)
            mDatabase.execute(statement);
        // Written after the tables and indexes and before the commit. CheckSchema trusts this
        // number at the next start, so it must not be stored without the tables it stands for.
        mDatabase.SetUserVersion(kSchemaVersion);
    }
    catch (const std::runtime_error&)
    {
        // The error is logged and passed on, so the caller of CreateTables, and of CheckSchema
        // above it, has to be ready for the exception.
        log.Log(kCategory, CLog::Notice, "-> fail");
        throw;
    }
    // A refused commit is logged but not thrown, so a normal return does not prove that the tables
    // exist.
    if (!transaction.Commit())
        log.Log(kCategory, CLog::Error, "Tables not created correctly :(");
}

int PresetBrowserModel::CountTables()
{
    // Starts at 0, so a read that delivers no value counts as no tables, which CheckSchema answers
    // by creating them.
    std::uint64_t count = 0;
    mDatabase.read("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'", ReadSingleUnsigned, count);
    return static_cast<int>(count);
}

// Version 0 is what SQLite reports for a file in which none was set, such as a new one, and leads
// straight to creation. Versions 1 to 49 are emptied first, which discards their rows, and the
// tables are made only if that succeeded. Version 50 or higher is left as it is. Raising
// kSchemaVersion therefore costs existing files their content.
void PresetBrowserModel::CheckSchema()
{
    const int version = mDatabase.GetUserVersion();
    if (version <= kSchemaVersion - 1)
    {
        if (version == 0)
            CreateTables();
        else if (mDatabase.EmptyDatabase())
            CreateTables();
    }
    // Covers a file that carries a current version number but holds no tables. After a successful
    // creation above, the count is not 0 and this does nothing.
    if (CountTables() == 0)
        CreateTables();
    // The rebuild has to come before the indexing: dropping the old songs table also drops its
    // index, and the next call makes it again on the new table. Both need the tables to exist, so
    // they come after the creation.
    LetSongsShareNames(mDatabase);
    IndexRowsByPlaylist(mDatabase);
}

} // namespace Norvane::JuceNorvaneLib
