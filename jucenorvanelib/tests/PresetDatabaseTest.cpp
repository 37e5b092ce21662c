// The preset database on real files: engine loading, statements, transactions, the schema and
// the start-up check, escaping of outside texts.
#include "Database/Database.h"
#include "Database/LogSyncer.h"
#include "Database/ScopedUnsyncedCommits.h"
#include "Database/StatementRow.h"
#include "LogTestSupport.h"
#include "Instruments/InstrumentTable.h"
#include "PresetIndex/PresetBrowserModel.h"
#include "PresetIndex/PresetQuery.h"
#include "PresetIndex/PresetResultRow.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace Norvane::JuceNorvaneLib;

namespace {

std::vector<std::string> Column(Database& database, const std::string& sql)
{
    std::vector<std::string> values;
    database.execute(
        sql,
        [](void* argument, int count, char** row, char**) {
            for (int i = 0; i < count; ++i)
                static_cast<std::vector<std::string>*>(argument)->push_back(row[i] ? row[i] : "<null>");
            return 0;
        },
        &values);
    return values;
}

std::string Single(Database& database, const std::string& sql)
{
    const auto values = Column(database, sql);
    return values.empty() ? std::string("<none>") : values.back();
}

} // namespace

TEST(PresetDatabase, NewFileGetsTheCurrentSchemaInWalMode)
{
    TestSupport::TempFolder folder;
    PresetBrowserModel model(folder.Slash() + "db.db3", 1000);
    model.CheckSchema();
    Database& db = model.GetDatabase();
    ASSERT_TRUE(db.IsLoaded());
    EXPECT_EQ(db.GetUserVersion(), 50);
    EXPECT_EQ(Single(db, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(Single(db, "SELECT count(*) FROM sqlite_master WHERE type='table'"), "27");
    EXPECT_EQ(Single(db, "SELECT count(*) FROM sqlite_master WHERE type='index' AND name NOT LIKE 'sqlite_%'"), "8");

    // Only the columns without a default: the rest take the schema's defaults.
    ASSERT_EQ(db.execute("INSERT INTO Preset_Id (name, instrument_key, sound_designer, pack, file_path, "
                         "time_last_save) VALUES ('a', 2, 1, 1, '/a', '5')"),
              0);
    EXPECT_EQ(Column(db, "SELECT instrument_variation_key_id, featured_idx, instrument_variation_part1_key_id, "
                         "instrument_variation_part2_key_id, comment, favorite FROM Preset_Id"),
              (std::vector<std::string>{"1", "10000", "1", "1", "", "0"}));
    // Uniqueness the writers rely on.
    EXPECT_NE(db.execute("INSERT INTO Preset_Id (name, instrument_key, sound_designer, pack, file_path, "
                         "time_last_save) VALUES ('b', 2, 1, 1, '/a', '5')"),
              0);
}

TEST(PresetDatabase, StartUpCheckRebuildsOldVersionsAndKeepsTheCurrentOne)
{
    struct Case
    {
        int version;
        bool dropTables;
        bool junkSurvives;
    };
    for (const Case& c : {Case{49, false, false}, Case{50, false, true}, Case{50, true, false}})
    {
        SCOPED_TRACE(c.version);
        TestSupport::TempFolder folder;
        const std::string path = folder.Slash() + "db.db3";
        {
            Database db(path, 1000);
            if (!c.dropTables)
                db.execute("CREATE TABLE Junk(x)");
            db.SetUserVersion(c.version);
        }
        PresetBrowserModel model(path, 1000);
        model.CheckSchema();
        Database& db = model.GetDatabase();
        EXPECT_EQ(db.GetUserVersion(), 50);
        EXPECT_EQ(Single(db, "SELECT count(*) FROM sqlite_master WHERE name='Junk'"), c.junkSurvives ? "1" : "0");
        EXPECT_EQ(Single(db, "SELECT count(*) FROM sqlite_master WHERE name='Preset_Id'"),
                  c.junkSurvives ? "0" : "1");
    }
}

// A playlist's songs and entries are found by its key without going through every other playlist's rows: in a new
// file, in one of the current version made without the indexes (as an earlier release left it), and after the
// check rebuilt an old songs table. SQLite's plan for each statement searches rather than scans.
TEST(PresetDatabase, APlaylistsRowsAreFoundByItsKeyWithoutGoingThroughAllPlaylists)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> before;
    };
    const Case cases[] = {
        {"a new file", {}},
        {"a file without the indexes",
         {"DROP INDEX IF EXISTS playlist_presets_playlist", "DROP INDEX IF EXISTS playlist_songs_playlist"}},
        {"an old songs table",
         {"DROP TABLE Playlist_Songs",
          "CREATE TABLE `Playlist_Songs` (`key_id` INTEGER, `playlist_key` INTEGER NOT NULL, `name` TEXT NOT NULL, "
          "`idx` INTEGER DEFAULT 0, PRIMARY KEY(`key_id`), UNIQUE(`playlist_key`, `name`))"}},
    };
    const char* const statements[] = {
        "DELETE FROM Playlist_Presets WHERE playlist_key = 7",
        "DELETE FROM Playlist_Songs WHERE playlist_key = 7",
        "SELECT count(*) FROM Playlist_Presets pp JOIN Playlists_V2 p ON p.key_id = pp.playlist_key WHERE p.name = 'a'"
        " AND p.instrument_key = 2",
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestSupport::TempFolder folder;
        const std::string path = folder.Slash() + "db.db3";
        {
            PresetBrowserModel model(path, 1000);
            model.CheckSchema();
            for (const std::string& statement : c.before)
                ASSERT_EQ(model.GetDatabase().execute(statement), 0) << statement;
        }
        PresetBrowserModel model(path, 1000);
        model.CheckSchema();
        Database& db = model.GetDatabase();
        for (const char* statement : statements)
        {
            std::string plan;
            db.query(std::string("EXPLAIN QUERY PLAN ") + statement,
                     [&plan](const StatementRow& row) { plan += std::string(row.Text(3)) + "; "; });
            EXPECT_EQ(plan.find("SCAN"), std::string::npos) << statement << ": " << plan;
            EXPECT_EQ(plan.find("AUTOMATIC"), std::string::npos) << statement << ": " << plan;
            EXPECT_NE(plan.find("SEARCH"), std::string::npos) << statement << ": " << plan;
        }
    }
}

// The columns the schema check wants are read from the statements' text; SQLite, given the same
// statements, must name the very same columns of the very same tables.
TEST(PresetDatabase, TheSchemaColumnsReadFromTheStatementsAreSqlitesOwn)
{
    const std::set<std::string> read = PresetBrowserModel::ColumnsOfStatements();
    EXPECT_EQ(read, PresetBrowserModel::ColumnsOfStatementsBySqlite());
    EXPECT_GT(read.size(), 100u);
    EXPECT_TRUE(read.contains("Playlist_Songs.playlist_key")); // a table named apart from its log name
    EXPECT_TRUE(read.contains("Preset_Id.artist"));
    EXPECT_FALSE(read.contains("Preset_Id.key_id)")); // a constraint is no column
}

TEST(PresetDatabase, MissingEngineLeavesAnInertDatabase)
{
    TestSupport::TempFolder folder;
    Database::SetLibraryPathOverride(folder.Slash() + "no-such-engine.so");
    Database db(folder.Slash() + "db.db3", 1000);
    Database::SetLibraryPathOverride(std::nullopt);
    EXPECT_FALSE(db.IsLoaded());
    EXPECT_EQ(db.execute("SELECT 1"), kDatabaseNotLoaded);
    EXPECT_EQ(db.GetUserVersion(), 0);
    EXPECT_FALSE(db.EmptyDatabase());
}

TEST(PresetDatabase, UnopenableFileThrowsDatabaseError)
{
    TestSupport::TempFolder folder;
    EXPECT_THROW(Database(folder.Slash() + "missing/folder/db.db3", 1000), DatabaseError);
}

TEST(PresetDatabase, NestedTransactionJoinsTheOuterOne)
{
    TestSupport::TempFolder folder;
    Database db(folder.Slash() + "db.db3", 1000);
    db.execute("CREATE TABLE t(x)");
    {
        ScopedTransaction outer(db);
        ASSERT_TRUE(outer.Began());
        {
            ScopedTransaction inner(db, {.mWriteLockFirst = true});
            EXPECT_FALSE(inner.Began());
            EXPECT_FALSE(inner.Refused()) << "joined, not refused: its statements are the outer one's";
            db.execute("INSERT INTO t VALUES (1)");
            EXPECT_FALSE(inner.Commit());
        } // neither commits nor rolls back
        db.execute("INSERT INTO t VALUES (2)");
        EXPECT_TRUE(outer.Commit());
    }
    {
        ScopedTransaction dropped(db);
        db.execute("INSERT INTO t VALUES (3)");
    } // rolled back
    EXPECT_EQ(Single(db, "SELECT group_concat(x) FROM t"), "1,2");
    // A write lock first that the engine refuses outside any transaction: the caller's statements would each commit on
    // their own.
    Database::FailNextStatementForTesting("BEGIN IMMEDIATE", 10);
    ScopedTransaction refused(db, {.mWriteLockFirst = true});
    EXPECT_FALSE(refused.Began());
    EXPECT_TRUE(refused.Refused());
    EXPECT_FALSE(db.HasTransaction());
}

TEST(PresetDatabase, BusyStatementIsRetriedAndReportsBusy)
{
    TestSupport::TempFolder folder;
    const std::string path = folder.Slash() + "db.db3";
    Database holder(path, 1);
    holder.execute("CREATE TABLE t(x)");
    Database writer(path, 1);
    ASSERT_EQ(holder.execute("BEGIN IMMEDIATE"), 0);
    EXPECT_EQ(writer.execute("INSERT INTO t VALUES (1)"), 5);
    holder.execute("COMMIT");
    EXPECT_EQ(writer.execute("INSERT INTO t VALUES (1)"), 0);
}

// A scope of commits that do not wait for the disk, whose syncer's thread cannot be made (the system has none to
// give): its end sets the settings back as it found them and lets nothing out (a destructor), says why in the log, and
// keeps its rows; once a thread can be made, the next scope's end has the log synced beside.
TEST(PresetDatabase, UnsyncedCommitsWhoseSyncerGetsNoThreadEndAsTheyBeganAndSayWhy)
{
    TestSupport::TempFolder folder;
    Database db(folder.Slash() + "db.db3", 1000);
    db.execute("CREATE TABLE t(x)");
    const auto settings = [&] {
        return Single(db, "PRAGMA synchronous") + "/" + Single(db, "PRAGMA wal_autocheckpoint");
    };
    const std::string before = settings();
    ASSERT_NE(before.substr(0, 1), "1") << "the scope has nothing to set";
    TestSupport::LogRecorder recorder;
    {
        const TestSupport::ScopedLogging logging({{"database", CLog::Warning}}, &recorder);
        LogSyncer::SetThreadsRefusedForTesting(true);
        const std::shared_ptr<void> allowed(nullptr, [](void*) { LogSyncer::SetThreadsRefusedForTesting(false); });
        {
            const ScopedUnsyncedCommits unsynced(db);
            EXPECT_EQ(settings(), "1/0");
            db.execute("INSERT INTO t VALUES (1)");
        }
    }
    EXPECT_EQ(settings(), before);
    EXPECT_EQ(Single(db, "SELECT count(*) FROM t"), "1");
    EXPECT_EQ(std::count_if(recorder.lines.begin(), recorder.lines.end(),
                            [](const std::string& line) {
                                return line.find("The preset index's log is synced at its next commit: no thread for "
                                                 "the log's syncs") != std::string::npos;
                            }),
              1);
    EXPECT_EQ(db.WaitForLogSyncs(), 0u) << "no syncer was made";
    {
        const ScopedUnsyncedCommits unsynced(db);
        db.execute("INSERT INTO t VALUES (2)");
    }
    EXPECT_GE(db.WaitForLogSyncs(), 1u);
}

// A checkpoint asked after an import whose syncer gets no thread (a system without threads to give) is left to the
// next commit's automatic checkpoint, logged once, and nothing crosses the call: it is made from the import's last
// part, which must not throw. Threads given again, the next ask has its checkpoint run.
TEST(PresetDatabase, ACheckpointAskedWhileTheSyncerGetsNoThreadIsLeftToTheNextCommitAndSaysWhy)
{
    TestSupport::TempFolder folder;
    Database db(folder.Slash() + "db.db3", 1000);
    db.execute("CREATE TABLE t(x)");
    db.execute("INSERT INTO t VALUES (1)");
    TestSupport::LogRecorder recorder;
    {
        const TestSupport::ScopedLogging logging({{"database", CLog::Warning}}, &recorder);
        LogSyncer::SetThreadsRefusedForTesting(true);
        const std::shared_ptr<void> allowed(nullptr, [](void*) { LogSyncer::SetThreadsRefusedForTesting(false); });
        db.CheckpointLater();
    }
    EXPECT_EQ(std::count_if(recorder.lines.begin(), recorder.lines.end(),
                            [](const std::string& line) {
                                return line.find("The index's log is checkpointed at its next commit: no thread for "
                                                 "the log's syncs") != std::string::npos;
                            }),
              1);
    EXPECT_EQ(db.WaitForLogSyncs(), 0u) << "no syncer was made";
    db.execute("INSERT INTO t VALUES (2)");
    EXPECT_EQ(Single(db, "SELECT count(*) FROM t"), "2");
    db.CheckpointLater();
    EXPECT_GE(db.WaitForLogSyncs(), 1u) << "the checkpoint asked once threads were given again never ran";
}

// Stepped rows read typed values; every reading must equal what the text rows of execute give.
TEST(PresetDatabase, SteppedRowsReadValuesAsTheTextRowsDo)
{
    TestSupport::TempFolder folder;
    Database db(folder.Slash() + "db.db3", 1);
    db.execute("CREATE TABLE t(v)");
    db.execute("INSERT INTO t VALUES (1), (-7), (5000000000), (1.0), (2.5), ('1'), ('12abc'), (' 3'), (''), (NULL), "
               "('x' || char(0) || 'y')");
    const std::vector<std::string> texts = Column(db, "SELECT v FROM t ORDER BY rowid");
    struct Read
    {
        int integer;
        std::string text;
        bool one;
        bool null;
    };
    std::vector<Read> reads;
    ASSERT_EQ(db.query("SELECT v FROM t ORDER BY rowid",
                       [&reads](const StatementRow& row) {
                           reads.push_back({row.Int(0), std::string(row.Text(0)), row.IsOne(0), row.IsNull(0)});
                       }),
              0);
    ASSERT_EQ(reads.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        const bool null = texts[i] == "<null>";
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(reads[i].null, null);
        EXPECT_EQ(reads[i].integer, null ? 0 : ColumnToInt(texts[i].c_str()));
        EXPECT_EQ(reads[i].one, texts[i] == "1");
        // Text rows end at a zero byte; stepped texts keep the whole value.
        EXPECT_EQ(reads[i].text.c_str(), null ? std::string() : texts[i]);
    }
    EXPECT_EQ(reads.back().text, std::string("x\0y", 3));

    // Failures are reported, never thrown: a bad statement, a throwing handler, a busy file.
    EXPECT_NE(db.query("SELECT nothing FROM nowhere", [](const StatementRow&) {}), 0);
    EXPECT_NE(db.query("SELECT v FROM t", [](const StatementRow&) { throw std::runtime_error("row"); }), 0);
    Database holder(folder.Slash() + "db.db3", 1);
    ASSERT_EQ(holder.execute("BEGIN IMMEDIATE"), 0);
    EXPECT_EQ(db.query("INSERT INTO t VALUES (2)", [](const StatementRow&) {}), 5);
    holder.execute("COMMIT");
    EXPECT_EQ(db.query("INSERT INTO t VALUES (2)", [](const StatementRow&) {}), 0);
}

TEST(PresetDatabase, ThreadConnectionHasItsOwnTransaction)
{
    TestSupport::TempFolder folder;
    Database db(folder.Slash() + "db.db3", 1000);
    db.execute("CREATE TABLE t(x)");
    ASSERT_TRUE(db.BeginTransaction());
    bool workerBegan = false;
    std::thread worker([&] {
        db.OpenThreadConnection();
        workerBegan = db.BeginTransaction();
        db.RollbackTransaction();
        db.CloseThreadConnection();
        db.CloseThreadConnection(); // a second close finds nothing
    });
    worker.join();
    EXPECT_TRUE(workerBegan);
    EXPECT_TRUE(db.CommitTransaction());
}

TEST(PresetDatabase, OutsideTextsNeverChangeAStatement)
{
    EXPECT_EQ(EscapeSqlString("O'Brien"), "O''Brien");
    EXPECT_EQ(EscapeSqlString("''"), "''''");
    EXPECT_EQ(EscapeSqlString(""), "");
    EXPECT_EQ(SqlKey("42"), "42");
    EXPECT_EQ(SqlKey("-7"), "-7");
    for (const char* bad : {"", "1; DROP TABLE Preset_Id", "1 OR 1=1", " 1", "1x", "99999999999999999999"})
        EXPECT_EQ(SqlKey(bad), "NULL") << bad;

    TestSupport::TempFolder folder;
    PresetBrowserModel model(folder.Slash() + "db.db3", 1000);
    model.CheckSchema();
    const int user = model.GetOrAddPack("Rock 'n' Roll", false);
    const int factory = model.GetOrAddPack("Rock 'n' Roll", true);
    EXPECT_NE(user, 0);
    EXPECT_NE(user, factory);
    EXPECT_EQ(model.GetOrAddPack("Rock 'n' Roll", false), user);
    // A zero byte would end the statement text early; it is kept as part of the value.
    const std::string withZero = std::string("Pad", 3) + '\0' + "'; DROP TABLE Packs; --";
    const int zeroKey = model.GetOrAddPack(withZero, false);
    EXPECT_NE(zeroKey, 0);
    EXPECT_NE(zeroKey, user);
    EXPECT_EQ(model.GetOrAddPack(withZero, false), zeroKey);
    EXPECT_EQ(Single(model.GetDatabase(), "SELECT count(*) FROM Packs"), "3");
}

TEST(PresetDatabase, OrderAndSearchFragments)
{
    using namespace PresetQuery;
    EXPECT_EQ(BuildSortExpression(2, false), "LOWER(t.name) ASC , LOWER(st.name) ASC ");
    EXPECT_EQ(BuildSortExpression(6, true), "f.featured_idx DESC, LOWER(pi.name) DESC ");
    EXPECT_EQ(BuildSortExpression(0, false), "");
    EXPECT_EQ(BuildOrderByClause({}), " ORDER BY LOWER(pi.name) ASC , LOWER(sd.name) ASC ");
    EXPECT_EQ(BuildOrderByClause({true, true, 1, false, 3, false, true}),
              " ORDER BY  cast(search_found as text) ASC,  favorite DESC, f.featured_idx DESC, LOWER(pi.name) ASC , "
              "LOWER(sd.name) ASC ");
    EXPECT_EQ(BuildOrderByClause({true, false, 1, false, 0, false, true}), " ORDER BY LOWER(pi.name) ASC ");
    EXPECT_NE(BuildSearchFoundColumn("O'Brien").find("'%o''brien%'"), std::string::npos);
    EXPECT_EQ(BuildResultSelect(""), ResultSelect + " FROM Preset_Id pi ");
    std::ostringstream where;
    AppendWhereCondition(where, "a");
    AppendWhereCondition(where, "");
    AppendWhereCondition(where, "b");
    EXPECT_EQ(where.str(), " WHERE a AND b");
}

TEST(PresetDatabase, PresetRowKeepsItsKeyWhateverFormItsPathTakes)
{
    TestSupport::TempFolder folder;
    PresetBrowserModel model(folder.Slash() + "db.db3", 1000);
    model.CheckSchema();
    const std::string file = folder.Write("Tarsel3/User/Mine/Lead", "x");
    PresetDataId id;
    id.mName = "Lead";
    id.mBank = "Mine";
    id.mInstrument = 2;
    id.mType = "Lead";
    id.mSoundDesigner = "Me";
    id.mMetadata["Origin"] = "it's mine";
    const int key = model.AddOrUpdatePreset(id, file, 5);
    ASSERT_GT(key, 0);
    Database& db = model.GetDatabase();
    db.execute("UPDATE Preset_Id SET hide_in_browser = 1");
    db.execute("INSERT INTO Preset_Tags_V2 (preset_key, tag_key, date_added) VALUES (" + std::to_string(key) +
               ", 1, '0')");
    std::filesystem::create_symlink(folder.Path() / "Tarsel3", folder.Path() / "link");
    for (const std::string& other : {folder.Slash() + "Tarsel3/User/../User/Mine/Lead", folder.Slash() + "link/User/Mine/Lead"})
    {
        id.mComment = other;
        EXPECT_EQ(model.AddOrUpdatePreset(id, other, 6), key) << other;
    }
    EXPECT_EQ(Single(db, "SELECT count(*) FROM Preset_Id"), "1");
    EXPECT_EQ(Single(db, "SELECT hide_in_browser FROM Preset_Id"), "1");
    EXPECT_EQ(Single(db, "SELECT count(*) FROM Preset_Tags_V2 WHERE preset_key = " + std::to_string(key)), "1");
    EXPECT_EQ(Single(db, "SELECT value FROM Preset_Metadata"), "it's mine");
}

// A preset indexed again keeps it hidden unless its row says plainly "0": a damaged or foreign
// value hides rather than shows what may be a playlist's private copy.
TEST(PresetDatabase, APresetIndexedAgainStaysHiddenUnlessItsRowSaysZero)
{
    TestSupport::TempFolder folder;
    PresetBrowserModel model(folder.Slash() + "db.db3", 1000);
    model.CheckSchema();
    const std::string file = folder.Write("Tarsel3/User/Mine/Lead", "x");
    PresetDataId id;
    id.mName = "Lead";
    id.mBank = "Mine";
    id.mInstrument = 2;
    ASSERT_GT(model.AddOrUpdatePreset(id, file, 5), 0);
    Database& db = model.GetDatabase();
    struct Case
    {
        const char* stored;
        const char* hidden;
    };
    for (const Case& c : {Case{"'1'", "1"}, Case{"'01'", "1"}, Case{"''", "1"}, Case{"'2'", "1"}, Case{"'0'", "0"}})
    {
        ASSERT_EQ(db.execute(std::string("UPDATE Preset_Id SET hide_in_browser = ") + c.stored), 0) << c.stored;
        model.AddOrUpdatePreset(id, file, 6);
        EXPECT_EQ(Single(db, "SELECT hide_in_browser FROM Preset_Id"), c.hidden) << c.stored;
    }
}

// The index shows an instrument by its short name where it has one, in the instrument and the
// variation rows alike, whichever path writes them: one preset's look-ups or the scan's bulk rows.
// An index written before keeps its keys and takes the short names as its rows are written again.
TEST(PresetDatabase, InstrumentRowsAreShownByTheInstrumentsShortName)
{
    const struct
    {
        std::int32_t id;
        std::string displayName;
    } cases[] = {
        {11, "Inst11"},
        {96, "Inst96"},
        {2, GetInstrumentDisplayName(2)}, // no short name: the table's name
        {200, ""},                        // outside the table
    };
    const auto displayNames = [](Database& db, std::int32_t id) {
        const std::string key = std::to_string(id);
        return std::pair(Single(db, "SELECT display_name FROM Instruments WHERE key_id = " + key),
                         Single(db, "SELECT display_name FROM Variations WHERE instrument_id = " + key));
    };
    TestSupport::TempFolder folder;
    {
        PresetBrowserModel single(folder.Slash() + "single.db3", 1000);
        single.CheckSchema();
        PresetBrowserModel bulk(folder.Slash() + "bulk.db3", 1000);
        bulk.CheckSchema();
        std::set<std::uint32_t> ids;
        for (const auto& c : cases)
        {
            ASSERT_EQ(FindInstrumentVariations(c.id), nullptr) << c.id << " lists variations of its own";
            single.AddInstrument(c.id);
            single.GetOrAddVariation(0, c.id, true);
            ids.insert(static_cast<std::uint32_t>(c.id));
            EXPECT_EQ(Single(single.GetDatabase(), "SELECT name FROM Instruments WHERE key_id = " + std::to_string(c.id)),
                      GetInstrumentDisplayName(c.id))
                << c.id;
            EXPECT_EQ(displayNames(single.GetDatabase(), c.id), std::pair(c.displayName, c.displayName)) << c.id;
        }
        bulk.AddInstruments(ids);
        for (const auto& c : cases)
            EXPECT_EQ(displayNames(bulk.GetDatabase(), c.id), std::pair(c.displayName, c.displayName)) << "bulk " << c.id;
        // The rows as an index written before holds them: the long name twice.
        ASSERT_EQ(single.GetDatabase().execute("UPDATE Instruments SET display_name = name"), 0);
        ASSERT_EQ(single.GetDatabase().execute("UPDATE Variations SET display_name = name"), 0);
    }
    PresetBrowserModel reopened(folder.Slash() + "single.db3", 1000);
    reopened.CheckSchema();
    Database& db = reopened.GetDatabase();
    const std::string variationKey = Single(db, "SELECT key_id FROM Variations WHERE instrument_id = 11");
    ASSERT_EQ(displayNames(db, 11), std::pair(GetInstrumentDisplayName(11), GetInstrumentDisplayName(11)));
    EXPECT_EQ(reopened.GetOrAddVariation(0, 11, false), std::stoi(variationKey)) << "read, the row stays as it is";
    EXPECT_EQ(Single(db, "SELECT display_name FROM Variations WHERE instrument_id = 11"), GetInstrumentDisplayName(11));
    reopened.AddInstrument(11);
    EXPECT_EQ(reopened.GetOrAddVariation(0, 11, true), std::stoi(variationKey));
    EXPECT_EQ(displayNames(db, 11), std::pair(std::string("Inst11"), std::string("Inst11")));
    EXPECT_EQ(Single(db, "SELECT key_id FROM Variations WHERE instrument_id = 11"), variationKey);
    EXPECT_EQ(Single(db, "SELECT count(*) FROM Variations WHERE instrument_id = 11"), "1");
}

// The look-up values of a scan go in one statement per set, and the key maps read back find each
// row under its name (a bank under its name and its factory flag).
TEST(PresetDatabase, BulkInsertsWriteEachSetInOneStatementAndTheKeyMapsFindTheirRows)
{
    TestSupport::TempFolder folder;
    PresetBrowserModel model(folder.Slash() + "db.db3", 1000);
    model.CheckSchema();
    Database& db = model.GetDatabase();
    const auto statementsOf = [](const auto& write) {
        const std::uint64_t before = Database::StatementsOnThisThread();
        write();
        return Database::StatementsOnThisThread() - before;
    };

    EXPECT_EQ(statementsOf([&] { model.AddPacks({{"Keys", true}, {"Keys", false}, {"Rock 'n' Roll", false}}); }), 1u);
    EXPECT_EQ(statementsOf([&] { model.AddPacks({}); }), 0u);
    std::set<std::string> onlyEmpty{""};
    EXPECT_EQ(statementsOf([&] { model.AddArtists(onlyEmpty); }), 0u);
    EXPECT_TRUE(onlyEmpty.empty()) << "the empty name is taken out of the caller's set";
    std::set<std::string> artists{"", "Ann", "O'Hara"};
    EXPECT_EQ(statementsOf([&] { model.AddArtists(artists); }), 1u);
    EXPECT_EQ(artists, (std::set<std::string>{"Ann", "O'Hara"}));
    EXPECT_EQ(Column(db, "SELECT name FROM Artists ORDER BY name"), (std::vector<std::string>{"Ann", "O'Hara"}));

    const PresetKeyMaps maps = model.LoadKeyMaps();
    ASSERT_EQ(maps.mBanks.size(), 3u);
    EXPECT_NE(maps.mBanks.at({"Keys", true}), maps.mBanks.at({"Keys", false})) << "a factory and a user bank";
    EXPECT_EQ(std::to_string(maps.mBanks.at({"Rock 'n' Roll", false})), model.GetBankKeyText("Rock 'n' Roll", false));
    EXPECT_FALSE(maps.mBanks.contains({"Rock 'n' Roll", true})) << "asked with the other flag";
    EXPECT_EQ(maps.mArtists.size(), 2u);

    // An instrument that has its row keeps it; its variation rows are written all the same. A variation
    // whose instrument has no row goes.
    ASSERT_EQ(db.execute("INSERT INTO Instruments (key_id, name, display_name, version, category_id) VALUES "
                         "(11, 'Kept', 'Kept', '9', 4)"),
              0);
    ASSERT_EQ(db.execute("INSERT INTO Variations (name, variation_idx, instrument_id) VALUES ('Orphan', 0, 77)"), 0);
    model.AddInstruments({11});
    EXPECT_EQ(Column(db, "SELECT name, version FROM Instruments WHERE key_id = 11"),
              (std::vector<std::string>{"Kept", "9"}));
    EXPECT_EQ(Single(db, "SELECT count(*) FROM Variations WHERE instrument_id = 11"), "1");
    EXPECT_EQ(Single(db, "SELECT count(*) FROM Variations WHERE instrument_id = 77"), "0");

    // Without a column of its own the rows are told apart by their key.
    ASSERT_EQ(db.execute("INSERT INTO Sound_Designers (name) VALUES ('Used'), ('Unused')"), 0);
    ASSERT_EQ(db.execute("INSERT INTO Preset_Id (name, instrument_key, sound_designer, pack, file_path, time_last_save) "
                         "SELECT 'p', 11, key_id, 1, '/p', '5' FROM Sound_Designers WHERE name = 'Used'"),
              0);
    EXPECT_EQ(model.DeleteUnreferencedRows("Sound_Designers", "sound_designer", "Preset_Id", "", ""), 0);
    EXPECT_EQ(Column(db, "SELECT name FROM Sound_Designers"), (std::vector<std::string>{"Used"}));
}

// A row of the result query fills its record from the columns at their places; a row of another
// query (too few columns) adds nothing. The sort keys a query may carry after them are not read.
TEST(PresetDatabase, AResultRowIsReadFromItsColumnsAndAShorterRowAddsNothing)
{
    TestSupport::TempFolder folder;
    Database db(folder.Slash() + "db.db3", 1000);
    const std::string columns = "1, 'Pad', 'Keys', 'Warm', 41, '/a/Pad', 'Ann', 'Warm', NULL, 'Inst', 41, '2', '01', "
                                "'1', '1', NULL, '3', '4', '5', NULL, '6', '1.2', '1.3', '1.4', '1', NULL";
    std::vector<PresetResultRow> rows;
    const auto read = [&](const std::string& sql) {
        return db.query(sql, [&rows](const StatementRow& row) { ReadResultRow(rows, row); });
    };
    ASSERT_EQ(read("SELECT " + columns), 0);
    ASSERT_EQ(read("SELECT " + columns + ", 2, 'sort key', 'another', 'and one more'"), 0);
    ASSERT_EQ(read("SELECT 1, 'Pad', 'Keys', 'Warm', 41, '/a/Pad', 'Ann', 'Warm', NULL, 'Inst', 41, '2', '1', '1', "
                   "'1', 7, '3', '4', '5', NULL, '6', '1.2', '1.3', '1.4', '1'"),
              0);
    ASSERT_EQ(rows.size(), 2u) << "the row of 25 columns is left out";
    for (const PresetResultRow& row : rows)
    {
        const PresetDataId& id = row.mId;
        EXPECT_EQ(id.mName, "Pad");
        EXPECT_EQ(id.mType, "Keys");
        EXPECT_EQ(id.mBank, "Warm");
        EXPECT_EQ(id.mSoundDesigner, "Ann");
        EXPECT_EQ(id.mSubtype, "") << "no subtype row";
        EXPECT_EQ(id.mArtist, "");
        EXPECT_EQ(id.mInstrument, 2);
        EXPECT_FALSE(id.mIsFavorite) << "only the text 1 is liked";
        EXPECT_TRUE(id.mIsFactory);
        EXPECT_EQ(id.mMode, 1);
        EXPECT_EQ(id.mVariationIdx, 3);
        EXPECT_EQ(id.mInstrumentPart1, 4);
        EXPECT_EQ(id.mInstrumentPart2, 5);
        EXPECT_EQ(id.mInstrumentPart1VariationIdx, 0) << "no variation of part 1";
        EXPECT_EQ(id.mInstrumentPart2VariationIdx, 6);
        EXPECT_EQ(id.mInstrumentVersion, "1.2");
        EXPECT_EQ(id.mInstVersionPart1, "1.3");
        EXPECT_EQ(id.mInstVersionPart2, "1.4");
        EXPECT_EQ(row.mKey, 41);
        EXPECT_EQ(row.mPath, "/a/Pad");
        EXPECT_FALSE(row.mFeatured) << "no featured rank";
        EXPECT_TRUE(row.mHostFactory);
    }
}

// The type text of a preset: its subtype, an "Other" subtype with its type, and type and subtype
// while the list is sorted by them.
TEST(PresetDatabase, ThePresetTypeTextFollowsTheSubtypeAndTheSortByType)
{
    TestSupport::TempFolder folder;
    PresetBrowserModel model(folder.Slash() + "db.db3", 1000);
    const struct
    {
        const char* type;
        const char* subtype;
        std::int32_t sort;
        const char* text;
    } cases[] = {
        {"Keys", "Other", 1, "Other Keys"}, {"Keys", "Other", 2, "Keys > Other"}, {"Keys", "", 1, "Keys"},
        {"Keys", "", 2, "Keys > "},         {"Keys", "Piano", 1, "Piano"},       {"Keys", "other", 1, "other"},
    };
    for (const auto& c : cases)
    {
        PresetDataId id;
        id.mType = c.type;
        id.mSubtype = c.subtype;
        model.mSettings.mPrimarySort = c.sort;
        EXPECT_EQ(GetPresetTypeText(model, id), c.text) << c.type << "/" << c.subtype << " sort " << c.sort;
    }
}

// A preset's characteristic links are written type by type: a name the key map lacks stops the
// writing there, once logged, the earlier types' links kept. Deleting a preset's rows inside a
// transaction the caller began leaves committing (or rolling back) to the caller.
TEST(PresetDatabase, CharacteristicLinksStopAtAnUnknownNameAndDeletionJoinsTheCallersTransaction)
{
    TestSupport::TempFolder folder;
    PresetBrowserModel model(folder.Slash() + "db.db3", 1000);
    model.CheckSchema();
    Database& db = model.GetDatabase();
    const std::string file = folder.Write("Tarsel3/User/Mine/Lead", "x");
    PresetDataId id;
    id.mName = "Lead";
    id.mBank = "Mine";
    id.mInstrument = 2;
    const std::string key = std::to_string(model.AddOrUpdatePreset(id, file, 5));
    const CharacteristicsMap known = {{"Genre", {"Ambient", "Techno"}}, {"Mood", {"Dark"}}, {"Timbre", {"Warm"}}};
    model.AddCharacteristicsOfPreset(known);
    std::map<std::pair<std::string, std::string>, int> keys;
    for (const auto& [type, names] : known)
        for (const std::string& name : names)
            keys[{name, type}] = std::stoi(Single(db, "SELECT key_id FROM Characteristics WHERE name = '" + name + "'"));
    CharacteristicsMap links = known;
    links["Mood"].push_back("Unheard");
    const auto linked = [&db, &key] {
        return Column(db, "SELECT c.name FROM Preset_Characteristics p JOIN Characteristics c ON c.key_id = "
                          "p.characteristic_key WHERE p.preset_key = " + key + " ORDER BY c.name");
    };
    {
        TestSupport::LogRecorder recorder;
        TestSupport::ScopedLogging logging({{"database", CLog::Error}}, &recorder);
        model.LinkPresetToCharacteristics(links, key, keys);
        EXPECT_EQ(std::count_if(recorder.lines.begin(), recorder.lines.end(),
                                [](const std::string& line) {
                                    return line.find("Some characteristics are missing in the database") !=
                                           std::string::npos;
                                }),
                  1);
    }
    EXPECT_EQ(linked(), (std::vector<std::string>{"Ambient", "Techno"})) << "Genre only: Mood stopped, Timbre after it";
    model.LinkPresetToCharacteristics(known, key, keys);
    EXPECT_EQ(linked(), (std::vector<std::string>{"Ambient", "Dark", "Techno", "Warm"}));

    for (const bool commit : {false, true})
    {
        {
            ScopedTransaction outer(db);
            ASSERT_TRUE(outer.Began());
            EXPECT_TRUE(model.DeletePresetRows(key, true));
            EXPECT_TRUE(db.HasTransaction()) << "the caller's transaction is still open";
            EXPECT_EQ(Single(db, "SELECT count(*) FROM Preset_Id"), "0");
            if (commit)
            {
                EXPECT_TRUE(outer.Commit());
            }
        }
        EXPECT_EQ(Single(db, "SELECT count(*) FROM Preset_Id"), commit ? "0" : "1") << commit;
        EXPECT_EQ(linked().size(), commit ? 0u : 4u) << commit;
    }

    // Paths relative to the presets folder, with or without the separator before them.
    EXPECT_EQ(model.GetRelativePresetPath(folder.Slash() + "Top.preset", false), "Top.preset");
    EXPECT_EQ(model.GetRelativePresetPath(folder.Slash() + "Top.preset", true), "/Top.preset");
    EXPECT_EQ(model.GetRelativePresetPath(file, false), "Tarsel3/User/Mine/Lead");
}

TEST(PresetDatabase, BoundTextsAreValuesWithTheirQuotesAndZeroBytes)
{
    TestSupport::TempFolder folder;
    Database db(folder.Slash() + "db.db3", 1000);
    const std::string zero = std::string("a") + '\0' + "b";
    db.execute("CREATE TABLE t(name TEXT, n INTEGER)");
    db.execute("INSERT INTO t VALUES ('" + EscapeSqlString("it's") + "', 1), ('" + EscapeSqlString(zero) +
               "', 2), ('a', 3)");
    const auto numbers = [&db](const std::string& sql, const std::vector<std::string>& texts) {
        std::vector<std::int64_t> found;
        EXPECT_EQ(db.query(sql, texts, [&found](const StatementRow& row) { found.push_back(row.Int64(0)); }), 0);
        return found;
    };
    EXPECT_EQ(numbers("SELECT n FROM t WHERE name IN(?,?) ORDER BY n", {"it's", zero}),
              (std::vector<std::int64_t>{1, 2}));
    EXPECT_TRUE(numbers("SELECT n FROM t WHERE name = ?1", {"x' OR '1'='1"}).empty());
    EXPECT_EQ(numbers("SELECT count(*) FROM t", {}), (std::vector<std::int64_t>{3}));
}

// A damaged file can hold any text where a number belongs; reading it must neither throw through
// the database library (which would end the host) nor invent a key for a row that names none.
TEST(PresetDatabase, NonNumericKeysAndStampsInADamagedFileAreReadWithoutThrowing)
{
    TestSupport::TempFolder folder;
    PresetBrowserModel model(folder.Slash() + "db.db3", 1000);
    model.CheckSchema();
    Database& db = model.GetDatabase();
    ASSERT_EQ(db.execute("DROP TABLE Artists"), 0);
    ASSERT_EQ(db.execute("CREATE TABLE Artists (key_id TEXT, name TEXT)"), 0);
    ASSERT_EQ(db.execute("INSERT INTO Artists (key_id, name) VALUES ('7', 'Kept'), ('seven', 'Word'), ('', 'Empty'), "
                         "('12x', 'Trailing'), ('99999999999', 'TooLarge'), (NULL, 'Null')"),
              0);

    const PresetKeyMaps maps = model.LoadKeyMaps();
    EXPECT_EQ(maps.mArtists, (std::map<std::string, int>{{"Kept", 7}}));

    struct Case
    {
        const char* stored;
        std::uint64_t expected;
    };
    for (const Case& c : {Case{"1700000000", 1700000000}, Case{"soon", 0}, Case{"", 0}, Case{"12x", 0},
                          Case{"-5", 0}, Case{"99999999999999999999999", 0}})
    {
        ASSERT_EQ(db.execute(std::string("INSERT OR REPLACE INTO Status (name, value, timestamp) VALUES ('S', 'v', '") +
                             c.stored + "')"),
                  0);
        std::string value;
        std::uint64_t stamp = 42;
        EXPECT_EQ(model.GetStatus("S", value, stamp), 0) << c.stored;
        EXPECT_EQ(value, "v") << c.stored;
        EXPECT_EQ(stamp, c.expected) << c.stored;
    }
}

// The row readers the queries hand their results to, over a real file: each copies what it is
// made for, leaves its target alone for rows it is not made for, and never cuts a query short.
TEST(PresetDatabase, RowReadersCopyTheirRowsAndLeaveOtherRowsAlone)
{
    TestSupport::TempFolder folder;
    Database db(folder.Slash() + "db.db3", 1000);
    ASSERT_EQ(db.execute("CREATE TABLE t(n INTEGER, a TEXT, b TEXT, c TEXT)"), 0);
    ASSERT_EQ(db.execute("INSERT INTO t VALUES (1, 'a1', NULL, 'c1'), (2, NULL, NULL, 'c2'), (3, 'a3', 'b3', NULL)"), 0);

    // Three columns with NULLs in the middle: only the texts, row after row; the first row fixes
    // the count, whatever a stored count said before.
    std::vector<std::string> texts{"kept"};
    int columns = -1;
    ColumnsTarget target{&texts, &columns};
    EXPECT_EQ(db.read("SELECT a, b, c FROM t ORDER BY n", AppendColumns, target), 0);
    EXPECT_EQ(texts, (std::vector<std::string>{"kept", "a1", "c1", "c2", "a3", "b3"}));
    EXPECT_EQ(columns, 3);

    std::vector<std::string> firsts;
    EXPECT_EQ(db.read("SELECT a, n FROM t ORDER BY n", AppendFirstColumn, firsts), 0);
    EXPECT_EQ(firsts, (std::vector<std::string>{"a1", "a3"})) << "a NULL adds nothing";

    struct SingleCase
    {
        const char* sql;
        std::string text;
        std::uint64_t number;
    };
    // Targets start as "before" and 7: a case that expects them is one the readers must leave.
    const SingleCase cases[] = {
        {"SELECT 42", "42", 42},
        {"SELECT '18446744073709551615'", "18446744073709551615", 18446744073709551615ull},
        {"SELECT 1, 2", "before", 7},
        {"SELECT NULL", "", 7},
        {"SELECT '12x'", "12x", 7},
        {"SELECT '-3'", "-3", 7},
        {"SELECT ''", "", 7},
        {"SELECT ' 5'", " 5", 7},
        {"SELECT '18446744073709551616'", "18446744073709551616", 7},
        {"SELECT n FROM t WHERE n > 5", "before", 7},
    };
    for (const SingleCase& c : cases)
    {
        std::string text = "before";
        std::uint64_t number = 7;
        EXPECT_EQ(db.read(c.sql, ReadSingleText, text), 0) << c.sql;
        EXPECT_EQ(db.read(c.sql, ReadSingleUnsigned, number), 0) << c.sql;
        EXPECT_EQ(text, c.text) << c.sql;
        EXPECT_EQ(number, c.number) << c.sql;
    }

    // A reader that throws ends its query as a failure; nothing reaches the engine.
    std::string untouched;
    const auto throwing = +[](std::string*, int, char**) -> int { throw std::runtime_error("full"); };
    EXPECT_NE(db.read("SELECT a FROM t", throwing, untouched), 0);
}

// The database shortcuts write under "database" at debug level, and only when that is logged.
TEST(PresetDatabase, LogShortcutsWriteOnlyWhatTheCategoryAdmits)
{
    const struct
    {
        int databaseLevel;
        bool written;
    } cases[] = {{CLog::Debug, true}, {CLog::Info, false}};
    for (const auto& c : cases)
    {
        TestSupport::LogRecorder recorder;
        TestSupport::ScopedLogging logging({{"database", c.databaseLevel}, {"browser", CLog::Warning}}, &recorder);
        LogDatabase(logging.Log(), "rows read: ", 12);
        LogText(logging.Log(), "browser", CLog::Warning, "a warning");
        LogText(logging.Log(), "browser", CLog::Info, "an info");
        const auto has = [&recorder](const std::string& text) {
            return std::any_of(recorder.lines.begin(), recorder.lines.end(),
                               [&text](const std::string& line) { return line.find(text) != std::string::npos; });
        };
        EXPECT_EQ(has("rows read: 12"), c.written) << c.databaseLevel;
        EXPECT_TRUE(has("a warning"));
        EXPECT_FALSE(has("an info"));
    }
}
