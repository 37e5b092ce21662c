// The playlists reordered as the editor and the menu reorder them by drag and drop: the files, the
// copies and the rows follow, and a new start reads the same order back.
#include "LogTestSupport.h"
#include "TagAndPlaylistFixture.h"
#include "UserPresets/LivePlaylist.h"
#include "UserPresets/MoveAfter.h"
#include "UserPresets/PlaylistEntries.h"
#include "UserPresets/PlaylistController.h"
#include "UserPresets/PlaylistFile.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <set>

using namespace TagAndPlaylistTests;

namespace {

using Strings = std::vector<std::string>;

TEST(MoveAfter, TheMovedItemsStandTogetherBehindTheTargetInTheirOrder)
{
    struct Case
    {
        Strings moved;
        int position;
        std::string expected;
    };
    const Case cases[] = {
        {{"D"}, 0, "ADBCE"},      {{"B"}, 3, "ACDBE"},    {{"B", "E"}, -1, "BEACD"}, {{"A", "D"}, 2, "BCADE"},
        {{"C"}, 2, "ABCDE"},      {{"A"}, 4, "BCDEA"},    {{}, 1, "ABCDE"},
    };
    for (const Case& c : cases)
    {
        Strings items = {"A", "B", "C", "D", "E"};
        ASSERT_TRUE(MoveAfter(items, [&](const std::string& item) {
            return std::find(c.moved.begin(), c.moved.end(), item) != c.moved.end();
        }, c.position));
        std::string order;
        for (const std::string& item : items)
            order += item;
        EXPECT_EQ(order, c.expected) << c.position;
    }
    Strings items = {"A", "B"};
    EXPECT_FALSE(MoveAfter(items, [](const std::string&) { return true; }, 2));
    EXPECT_FALSE(MoveAfter(items, [](const std::string&) { return true; }, -2));
    EXPECT_EQ(items, (Strings{"A", "B"}));
}

class PlaylistReorder : public TagAndPlaylistFiles
{
protected:
    std::string Json(const std::string& playlist) { return mOwn + "/Playlists/" + playlist + "/" + playlist + ".json"; }
    // "Song: Preset Preset | Song: ..." as the playlist's file holds it.
    std::string Layout(const std::string& playlist)
    {
        const nlohmann::json file = ReadJson(Json(playlist));
        std::string text;
        for (const auto& song : file["songs"])
        {
            text += (text.empty() ? "" : " | ") + song["name"].get<std::string>() + ":";
            for (const auto& preset : song["presets"])
                text += " " + preset["name"].get<std::string>();
        }
        return text;
    }
    // The same from the rows of the database.
    std::string RowsLayout(const std::string& playlist)
    {
        std::string text;
        std::string song;
        Db().query("SELECT ps.name, pi.name FROM Playlist_Songs ps JOIN Playlists_V2 p ON p.key_id = ps.playlist_key "
                   "LEFT JOIN Playlist_Presets pp ON pp.song_key = ps.key_id LEFT JOIN Preset_Id pi ON "
                   "pi.key_id = pp.preset_key WHERE p.name = '" + playlist + "' ORDER BY ps.idx, pp.idx",
                   [&](const StatementRow& row) {
                       const std::string name(row.Text(0));
                       if (name != song)
                       {
                           text += (text.empty() ? "" : " | ") + name + ":";
                           song = name;
                       }
                       if (!row.IsNull(1))
                           text += " " + std::string(row.Text(1));
                   });
        return text;
    }
    std::string CopyOf(const std::string& playlist, const std::string& preset)
    {
        const nlohmann::json file = ReadJson(Json(playlist));
        for (const auto& song : file["songs"])
            for (const auto& entry : song["presets"])
                if (entry["name"] == preset)
                    return mRoot + entry["path"].get<std::string>();
        return {};
    }
    std::string UuidOf(const std::string& playlist, const std::string& preset)
    {
        const nlohmann::json file = ReadJson(Json(playlist));
        for (const auto& song : file["songs"])
            for (const auto& entry : song["presets"])
                if (entry["name"] == preset)
                    return entry["uuid"];
        return {};
    }
    // The rows song by song, each song by its own row (songs of one name apart): "Song: P P | ...".
    std::string KeyedRowsLayout(const std::string& playlist)
    {
        std::string text;
        std::string song;
        Db().query("SELECT ps.key_id, ps.name, pi.name FROM Playlist_Songs ps JOIN Playlists_V2 p ON p.key_id = "
                   "ps.playlist_key LEFT JOIN Playlist_Presets pp ON pp.song_key = ps.key_id LEFT JOIN Preset_Id pi "
                   "ON pi.key_id = pp.preset_key WHERE p.name = '" + playlist + "' ORDER BY ps.idx, ps.key_id, pp.idx",
                   [&](const StatementRow& row) {
                       if (const std::string key(row.Text(0)); key != song)
                       {
                           text += (text.empty() ? "" : " | ") + std::string(row.Text(1)) + ":";
                           song = key;
                       }
                       if (!row.IsNull(2))
                           text += " " + std::string(row.Text(2));
                   });
        return text;
    }
    // The same as the model reads the rows for its views, song by song through each song's key.
    std::string ModelLayout(const std::string& playlist)
    {
        std::vector<PlaylistModel::PlaylistSong> songs;
        EXPECT_TRUE(Browser().GetLivePlaylist().GetSongs(playlist, songs));
        std::string text;
        for (const PlaylistModel::PlaylistSong& song : songs)
        {
            text += (text.empty() ? "" : " | ") + song.mName + ":";
            for (const PlaylistModel::PlaylistPreset& preset : song.mPresets)
                text += " " + preset.mName;
        }
        return text;
    }
    // The editor's rows: every song's key its own, every preset under its song.
    std::string EntriesLayout(const std::string& playlist)
    {
        std::string text;
        std::set<std::int32_t> keys;
        for (const PlaylistModel::PlaylistEntry& entry : ReadPlaylistEntries(Browser(), playlist))
            if (entry.mIsSong)
            {
                EXPECT_TRUE(entry.mSong.mKey >= 0 && keys.insert(entry.mSong.mKey).second) << entry.mSong.mName;
                text += (text.empty() ? "" : " | ") + entry.mSong.mName + ":";
            }
            else
                text += " " + entry.mPreset.mName;
        return text;
    }
    void ExpectEverywhere(const std::string& playlist, const std::string& layout)
    {
        EXPECT_EQ(Layout(playlist), layout) << "the file";
        EXPECT_EQ(KeyedRowsLayout(playlist), layout) << "the rows";
        EXPECT_EQ(ModelLayout(playlist), layout) << "the model";
        EXPECT_EQ(EntriesLayout(playlist), layout) << "the editor's rows";
    }
    // Gig: Song 1 holds A and B, Song 2 holds C.
    void MakeGig(PlaylistController& playlists)
    {
        const std::string a = WritePreset("Tarsel3/User/Mine/A", "A");
        const std::string b = WritePreset("Tarsel3/User/Mine/B", "B");
        const std::string c = WritePreset("Tarsel3/User/Mine/C", "C");
        std::string name = "Gig";
        std::string error;
        ASSERT_TRUE(playlists.CreatePlaylist(name, {a, b}, false, error)) << error;
        ASSERT_TRUE(playlists.AddSong("Gig", "Song 2", false, error)) << error;
        ASSERT_TRUE(playlists.InsertPresets("Gig", "Song 2", 0, {c}, error)) << error;
        ASSERT_EQ(Layout("Gig"), "Song 1: A B | Song 2: C");
    }
    // Appends to Gig another song named "Song 1" holding one new preset, written through the file
    // (the controller refuses a second song of one name).
    void AddSongOneHolding(const std::string& preset)
    {
        PlaylistFile file("Gig", "Tarsel3", Browser(), Browser().GetModel(), true, false);
        file.AddSong("Song 1", -1);
        ASSERT_TRUE(file.AddPreset(WritePreset("Tarsel3/User/Mine/" + preset, preset)));
        ASSERT_TRUE(file.Save(true));
    }
};

TEST_F(PlaylistReorder, APresetDraggedIntoAnotherSongMovesThereWithItsCopyAndComesBackAfterARestart)
{
    PlaylistController playlists(Browser());
    MakeGig(playlists);
    const std::string oldCopy = CopyOf("Gig", "C");
    std::string error;
    // Rows: 0 Song 1, 1 A, 2 B, 3 Song 2, 4 C. C behind A.
    ASSERT_TRUE(playlists.MovePresets("Gig", {UuidOf("Gig", "C")}, 1, error)) << error;
    EXPECT_EQ(Layout("Gig"), "Song 1: A C B | Song 2:");
    EXPECT_EQ(RowsLayout("Gig"), "Song 1: A C B | Song 2:");
    const std::string newCopy = CopyOf("Gig", "C");
    EXPECT_NE(newCopy.find("/Song 1/"), std::string::npos) << newCopy;
    EXPECT_TRUE(fs::is_regular_file(newCopy));
    EXPECT_FALSE(fs::exists(oldCopy));
    EXPECT_FALSE(Browser().GetModel().GetPresetKey(newCopy).empty()) << "the copy's row follows it";
    const nlohmann::json file = ReadJson(Json("Gig"));
    EXPECT_EQ(file["songs"][0]["presets"][1]["idx"], 1);
    EXPECT_EQ(file["songs"][0]["presets"][2]["idx"], 2);

    // Two presets apart, behind the song row of Song 2: together, in their order.
    ASSERT_TRUE(playlists.MovePresets("Gig", {UuidOf("Gig", "A"), UuidOf("Gig", "B")}, 4, error)) << error;
    EXPECT_EQ(Layout("Gig"), "Song 1: C | Song 2: A B");
    RestartBrowser();
    EXPECT_EQ(Layout("Gig"), "Song 1: C | Song 2: A B");
    EXPECT_EQ(RowsLayout("Gig"), "Song 1: C | Song 2: A B");

    EXPECT_FALSE(PlaylistController(Browser()).MovePresets("Gig", {UuidOf("Gig", "C")}, 5, error));
    EXPECT_EQ(Layout("Gig"), "Song 1: C | Song 2: A B") << "a place past the rows changes nothing";
}

TEST_F(PlaylistReorder, SongsMoveWithTheirPresets)
{
    PlaylistController playlists(Browser());
    MakeGig(playlists);
    std::string error;
    ASSERT_TRUE(playlists.MoveSongs("Gig", {1}, -1, error)) << error;
    EXPECT_EQ(Layout("Gig"), "Song 2: C | Song 1: A B");
    EXPECT_EQ(RowsLayout("Gig"), "Song 2: C | Song 1: A B");
    EXPECT_EQ(ReadJson(Json("Gig"))["songs"][1]["idx"], 1);
    EXPECT_TRUE(fs::is_regular_file(CopyOf("Gig", "C"))) << "a song's copies stay in its folder";
    EXPECT_FALSE(playlists.MoveSongs("Gig", {1}, 2, error));
    RestartBrowser();
    EXPECT_EQ(RowsLayout("Gig"), "Song 2: C | Song 1: A B");
}

// Songs are moved by their place: of two songs of one name only the one dragged moves, with its
// own presets, and the order holds after a restart.
TEST_F(PlaylistReorder, OfTwoSongsOfOneNameOnlyTheOneAtTheGivenPlaceMoves)
{
    PlaylistController playlists(Browser());
    MakeGig(playlists);
    {
        PlaylistFile file("Gig", "Tarsel3", Browser(), Browser().GetModel(), true, false);
        file.AddSong("Song 1", -1);
        ASSERT_TRUE(file.AddPreset(WritePreset("Tarsel3/User/Mine/D", "D")));
        ASSERT_TRUE(file.Save(true));
    }
    ASSERT_EQ(Layout("Gig"), "Song 1: A B | Song 2: C | Song 1: D");
    struct Case
    {
        std::vector<int> songs;
        int position;
        std::string layout;
    };
    const Case cases[] = {
        {{2}, -1, "Song 1: D | Song 1: A B | Song 2: C"},
        {{1}, 2, "Song 1: D | Song 2: C | Song 1: A B"},
        {{0, 2}, 1, "Song 2: C | Song 1: D | Song 1: A B"},
        // No song at that place: the order stays as it is.
        {{7}, 0, "Song 2: C | Song 1: D | Song 1: A B"},
    };
    std::string error;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.layout);
        ASSERT_TRUE(playlists.MoveSongs("Gig", c.songs, c.position, error)) << error;
        EXPECT_EQ(Layout("Gig"), c.layout);
        const nlohmann::json file = ReadJson(Json("Gig"));
        for (std::size_t s = 0; s < file["songs"].size(); ++s)
            EXPECT_EQ(file["songs"][s]["idx"], s);
    }
    RestartBrowser();
    EXPECT_EQ(Layout("Gig"), "Song 2: C | Song 1: D | Song 1: A B");
}

// The editor renames and deletes a song by its place: of two songs of one name only the one at that
// place changes, with its own presets, everywhere and after a restart; a place given twice is that
// one song, not the one after it. A place that no longer holds the song of that name (the playlist
// changed meanwhile) changes nothing.
TEST_F(PlaylistReorder, OfTwoSongsOfOneNameOnlyTheOneAtTheGivenPlaceIsRenamedOrDeleted)
{
    using SongAt = PlaylistController::SongAt;
    PlaylistController playlists(Browser());
    MakeGig(playlists);
    const auto addSong1 = [&](const std::string& preset) { AddSongOneHolding(preset); };
    addSong1("D");
    ExpectEverywhere("Gig", "Song 1: A B | Song 2: C | Song 1: D");
    std::string error;
    struct Step
    {
        std::string what;
        std::function<bool()> edit;
        bool done;
        std::string layout;
    };
    const Step steps[] = {
        {"the later Song 1 is renamed", [&] { return playlists.RenameSongAt("Gig", SongAt{2, "Song 1"}, "Encore", error); },
         true, "Song 1: A B | Song 2: C | Encore: D"},
        {"a Song 1 again", [&] { addSong1("E"); return true; }, true, "Song 1: A B | Song 2: C | Encore: D | Song 1: E"},
        {"and one more", [&] { addSong1("F"); return true; }, true,
         "Song 1: A B | Song 2: C | Encore: D | Song 1: E | Song 1: F"},
        {"a place given twice deletes that song only",
         [&] { return playlists.DeleteSongsAt("Gig", std::vector{SongAt{3, "Song 1"}, SongAt{3, "Song 1"}}, error); },
         true, "Song 1: A B | Song 2: C | Encore: D | Song 1: F"},
        {"the later Song 1 is deleted", [&] { return playlists.DeleteSongsAt("Gig", std::vector{SongAt{3, "Song 1"}}, error); },
         true, "Song 1: A B | Song 2: C | Encore: D"},
        {"a rename of a place that holds another song",
         [&] { return playlists.RenameSongAt("Gig", SongAt{1, "Song 1"}, "Verse", error); }, false,
         "Song 1: A B | Song 2: C | Encore: D"},
        {"a rename of a place past the songs", [&] { return playlists.RenameSongAt("Gig", SongAt{3, "Song 1"}, "Verse", error); },
         false, "Song 1: A B | Song 2: C | Encore: D"},
        {"a delete of which one place holds another song",
         [&] { return playlists.DeleteSongsAt("Gig", std::vector{SongAt{0, "Song 1"}, SongAt{1, "Encore"}}, error); }, false,
         "Song 1: A B | Song 2: C | Encore: D"},
        {"a new start fills the database", [&] { RestartBrowser(); return true; }, true,
         "Song 1: A B | Song 2: C | Encore: D"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        error.clear();
        EXPECT_EQ(step.edit(), step.done) << error;
        EXPECT_EQ(error.empty(), step.done) << error;
        ExpectEverywhere("Gig", step.layout);
    }
    for (const std::string preset : {"A", "B", "C", "D"})
        EXPECT_TRUE(fs::is_regular_file(CopyOf("Gig", preset))) << preset << ": the other songs' copies stay";
}

// Two songs of one name each have their own row: whatever is moved, renamed or deleted, each
// lists exactly its own presets, in the database and the views, also after a fill and a restart.
TEST_F(PlaylistReorder, TwoSongsOfOneNameEachKeepTheirOwnPresetsThroughEditsAFillAndARestart)
{
    PlaylistController playlists(Browser());
    MakeGig(playlists);
    const auto addSong1 = [&](const std::string& preset) { AddSongOneHolding(preset); };
    addSong1("D");
    ExpectEverywhere("Gig", "Song 1: A B | Song 2: C | Song 1: D");
    std::string error;
    struct Step
    {
        std::string what;
        std::function<void()> edit;
        std::string layout;
    };
    const Step steps[] = {
        {"the later Song 1 moves first",
         [&] { ASSERT_TRUE(playlists.MoveSongs("Gig", {2}, -1, error)) << error; },
         "Song 1: D | Song 1: A B | Song 2: C"},
        {"the first Song 1 is renamed",
         [&] { ASSERT_TRUE(playlists.RenameSong("Gig", "Song 1", "Intro", error)) << error; },
         "Intro: D | Song 1: A B | Song 2: C"},
        {"a Song 1 again", [&] { addSong1("E"); }, "Intro: D | Song 1: A B | Song 2: C | Song 1: E"},
        {"the first Song 1 is deleted",
         [&] { ASSERT_TRUE(playlists.DeleteSongs("Gig", {"Song 1"}, error)) << error; },
         "Intro: D | Song 2: C | Song 1: E"},
        {"a new start fills the database", [&] { RestartBrowser(); }, "Intro: D | Song 2: C | Song 1: E"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.edit();
        ExpectEverywhere("Gig", step.layout);
    }
    for (const std::string preset : {"C", "D", "E"})
        EXPECT_TRUE(fs::is_regular_file(CopyOf("Gig", preset))) << preset << ": a song's copies stay";
}

// A database made when a playlist could hold only one row per song name keeps its rows, under their
// keys, and takes a second song of a name from then on.
TEST_F(PlaylistReorder, AnOlderDatabaseKeepsItsSongRowsAndTakesSongsOfOneName)
{
    PlaylistController playlists(Browser());
    MakeGig(playlists);
    std::map<std::string, std::string> before;
    const auto songKeys = [&] {
        std::map<std::string, std::string> keys;
        Db().query("SELECT name, key_id FROM Playlist_Songs",
                   [&](const StatementRow& row) { keys[std::string(row.Text(0))] = row.Text(1); });
        return keys;
    };
    before = songKeys();
    ASSERT_EQ(before.size(), 2u);
    const char* older[] = {
        "CREATE TABLE `Older_Songs` (`key_id` INTEGER, `playlist_key` INTEGER NOT NULL, `name` TEXT NOT NULL, "
        "`idx` INTEGER DEFAULT 0, PRIMARY KEY(`key_id`), UNIQUE(`playlist_key`, `name`), FOREIGN "
        "KEY(`playlist_key`) REFERENCES Playlists_V2(`key_id`))",
        "INSERT INTO Older_Songs SELECT key_id, playlist_key, name, idx FROM Playlist_Songs",
        "DROP TABLE Playlist_Songs",
        "ALTER TABLE Older_Songs RENAME TO Playlist_Songs",
    };
    for (const char* statement : older)
        ASSERT_EQ(Db().execute(statement), 0) << statement;
    RestartBrowser();
    std::string schema;
    Db().query("SELECT sql FROM sqlite_master WHERE name = 'Playlist_Songs'",
               [&](const StatementRow& row) { schema = row.Text(0); });
    EXPECT_EQ(schema.find("UNIQUE"), std::string::npos) << schema;
    EXPECT_EQ(songKeys(), before);
    ExpectEverywhere("Gig", "Song 1: A B | Song 2: C");
    {
        PlaylistFile file("Gig", "Tarsel3", Browser(), Browser().GetModel(), true, false);
        file.AddSong("Song 1", -1);
        ASSERT_TRUE(file.AddPreset(WritePreset("Tarsel3/User/Mine/D", "D")));
        ASSERT_TRUE(file.Save(true));
    }
    ExpectEverywhere("Gig", "Song 1: A B | Song 2: C | Song 1: D");
}

TEST_F(PlaylistReorder, PlaylistsAreNumberedAgainInTheirFilesAndRows)
{
    PlaylistController playlists(Browser());
    std::string error;
    for (std::string name : {"P0", "P1", "P2", "P3"})
        ASSERT_TRUE(playlists.CreatePlaylist(name, {}, false, error)) << error;
    const auto idxOf = [&](const std::string& name) { return ReadJson(Json(name))["idx"].get<int>(); };
    const auto order = [&] {
        std::string text;
        for (const auto& entry : playlists.GetPlaylists())
            text += entry.mName + "=" + std::to_string(entry.mIdx) + "/" + std::to_string(idxOf(entry.mName)) + " ";
        return text;
    };
    ASSERT_EQ(order(), "P0=0/0 P1=1/1 P2=2/2 P3=3/3 ");
    ASSERT_TRUE(playlists.MovePlaylist("P0", 2));
    EXPECT_EQ(order(), "P1=0/0 P2=1/1 P0=2/2 P3=3/3 ");
    ASSERT_TRUE(playlists.MovePlaylist("P3", 0));
    EXPECT_EQ(order(), "P1=0/0 P3=1/1 P2=2/2 P0=3/3 ");
    ASSERT_TRUE(playlists.MovePlaylist("P2", -1));
    EXPECT_EQ(order(), "P2=0/0 P1=1/1 P3=2/2 P0=3/3 ");
    EXPECT_FALSE(playlists.MovePlaylist("P2", 4));
    EXPECT_EQ(order(), "P2=0/0 P1=1/1 P3=2/2 P0=3/3 ");
    RestartBrowser();
    EXPECT_EQ(PlaylistController(Browser()).GetPlaylistNames(), (Strings{"P2", "P1", "P3", "P0"}));
    for (const auto& [name, idx] : {std::pair{"P2", 0}, {"P1", 1}, {"P3", 2}, {"P0", 3}})
        EXPECT_EQ(idxOf(name), idx) << name;
}

// A move that changes no order still writes what it moves, and numbers the instrument's playlists
// 0, 1, 2, ... again: a drop on its own place, and a playlist that no place holds (as a menu
// read before another instance changed the list may ask for), mend places left with gaps.
TEST_F(PlaylistReorder, AMoveThatChangesNoOrderStillWritesItAndNumbersThePlaylistsAgain)
{
    PlaylistController playlists(Browser());
    MakeGig(playlists);
    std::string error;
    for (std::string name : {"P1", "P2"})
        ASSERT_TRUE(playlists.CreatePlaylist(name, {}, false, error)) << error;
    const auto order = [&] {
        std::string text;
        for (const auto& entry : playlists.GetPlaylists())
            text += entry.mName + "=" + std::to_string(entry.mIdx) + "/" +
                    std::to_string(ReadJson(Json(entry.mName))["idx"].get<int>()) + " ";
        return text;
    };
    // Last written an hour ago, so that a write shows.
    const auto age = [&](const std::string& playlist) {
        const fs::file_time_type old = fs::last_write_time(Json(playlist)) - std::chrono::hours(1);
        fs::last_write_time(Json(playlist), old);
        return old;
    };
    struct Case
    {
        const char* what;
        std::function<bool()> move;
        // The playlists whose files the move must write.
        Strings written;
    };
    const Case cases[] = {
        {"a playlist onto its own place", [&] { return playlists.MovePlaylist("P1", 1); }, {"Gig", "P1", "P2"}},
        {"a playlist no place holds", [&] { return playlists.MovePlaylist("Gone", 0); }, {"Gig", "P1", "P2"}},
        // Rows: 0 Song 1, 1 A, 2 B, 3 Song 2, 4 C.
        {"a preset onto its own row", [&] { return playlists.MovePresets("Gig", {UuidOf("Gig", "B")}, 2, error); },
         {"Gig"}},
        {"a song onto its own place", [&] { return playlists.MoveSongs("Gig", {1}, 1, error); }, {"Gig"}},
    };
    for (const Case& c : cases)
    {
        // Places with gaps, in the rows and the files alike.
        for (const auto& [name, idx] : {std::pair{"Gig", 0}, {"P1", 3}, {"P2", 7}})
        {
            Db().execute("UPDATE Playlists_V2 SET idx = " + std::to_string(idx) + " WHERE name = '" + name + "'");
            nlohmann::json file = ReadJson(Json(name));
            file["idx"] = idx;
            std::ofstream(Json(name)) << file.dump();
        }
        std::map<std::string, fs::file_time_type> before;
        for (const char* name : {"Gig", "P1", "P2"})
            before[name] = age(name);
        const bool movesPlaylists = c.written.size() == 3;

        EXPECT_TRUE(c.move()) << c.what << ": " << error;
        EXPECT_EQ(Layout("Gig"), "Song 1: A B | Song 2: C") << c.what;
        EXPECT_EQ(RowsLayout("Gig"), "Song 1: A B | Song 2: C") << c.what;
        EXPECT_EQ(order(), movesPlaylists ? "Gig=0/0 P1=1/1 P2=2/2 " : "Gig=0/0 P1=3/3 P2=7/7 ") << c.what;
        for (const std::string& name : c.written)
            EXPECT_NE(fs::last_write_time(Json(name)), before[name]) << c.what << ": " << name;
    }
}

// A delete closes the gap it leaves: the playlists after it move up one place, in their files and
// rows. Their places are no change of what they hold: when they were last changed stays, and the
// playlist before the gap is not written at all.
TEST_F(PlaylistReorder, ADeleteMovesTheLaterPlaylistsUpAndLeavesWhenTheyWereLastChanged)
{
    PlaylistController playlists(Browser());
    std::string error;
    for (std::string name : {"P0", "P1", "P2", "P3"})
        ASSERT_TRUE(playlists.CreatePlaylist(name, {}, false, error)) << error;
    Db().execute("UPDATE Playlists_V2 SET last_change = '1000'");
    const fs::file_time_type first = fs::last_write_time(Json("P0")) - std::chrono::hours(1);
    fs::last_write_time(Json("P0"), first);

    ASSERT_TRUE(playlists.DeletePlaylist("P1"));
    std::string order;
    for (const auto& entry : playlists.GetPlaylists())
        order += entry.mName + "=" + std::to_string(entry.mIdx) + "/" +
                 std::to_string(ReadJson(Json(entry.mName))["idx"].get<int>()) + " ";
    EXPECT_EQ(order, "P0=0/0 P2=1/1 P3=2/2 ");
    std::string changes;
    Db().query("SELECT group_concat(last_change) FROM Playlists_V2", {},
               [&changes](const StatementRow& row) { changes = row.Text(0); });
    EXPECT_EQ(changes, "1000,1000,1000");
    EXPECT_EQ(fs::last_write_time(Json("P0")), first);
}

// A later playlist whose file cannot take its new place does not undo the delete, which went
// through: the delete answers true, the others still move up and the one left behind is logged.
TEST_F(PlaylistReorder, APlaylistThatCannotMoveUpAfterADeleteIsLogged)
{
    PlaylistController playlists(Browser());
    std::string error;
    for (std::string name : {"P0", "P1", "P2", "P3"})
        ASSERT_TRUE(playlists.CreatePlaylist(name, {}, false, error)) << error;
    // Where P2's file is, a folder: it can be neither read nor written.
    fs::remove(Json("P2"));
    fs::create_directory(Json("P2"));

    TestSupport::LogRecorder recorder;
    {
        TestSupport::ScopedLogCapture logging(TestSupport::CategoryLevels{{"playlists", CLog::Debug}}, &recorder);
        EXPECT_TRUE(playlists.DeletePlaylist("P1"));
    }
    const auto logged = std::count_if(recorder.lines.begin(), recorder.lines.end(), [](const std::string& line) {
        return line.find("Playlist P1 deleted, but playlist P2 could not move up to place 1") != std::string::npos;
    });
    EXPECT_EQ(logged, 1) << ::testing::PrintToString(recorder.lines);
    EXPECT_FALSE(fs::exists(mOwn + "/Playlists/P1"));
    EXPECT_EQ(ReadJson(Json("P3"))["idx"].get<int>(), 2) << "the playlists after it still move up";
}

} // namespace
