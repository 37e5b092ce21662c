// The playlist model over real playlist files and their database rows: the playlists list, songs
// and presets read back from the database, the one-line summary, and the focus of a hardware
// controller kept on its entry while the playlist changes around it.
#include "LogTestSupport.h"
#include "PresetBrowser/Browse/BrowserPlaylists.h"
#include "Preset/IPresetManager.h"
#include "SetsOfTunes.h"
#include "TagAndPlaylistFixture.h"
#include "UserPresets/LivePlaylist.h"
#include "UserPresets/PlaylistController.h"
#include "UserPresets/PlaylistEntries.h"
#include "UserPresets/PlaylistFile.h"

#include "PresetFolderNames.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace TagAndPlaylistTests;

namespace {

using Strings = std::vector<std::string>;

class PlaylistModel : public TagAndPlaylistFiles
{
protected:
    LivePlaylist& Live() { return Browser().GetLivePlaylist(); }

    std::string Preset(const std::string& name) { return WritePreset("Tarsel3/User/Mine/" + name, name); }

    // A playlist made as the user makes one: its presets in "Song 1", then the further songs.
    void MakePlaylist(std::string name, const Strings& presets, const Strings& songs = {})
    {
        PlaylistController playlists(Browser());
        std::string error;
        std::vector<std::string> paths;
        for (const std::string& preset : presets)
            paths.push_back(Preset(preset));
        ASSERT_TRUE(playlists.CreatePlaylist(name, paths, false, error)) << error;
        for (const std::string& song : songs)
            ASSERT_TRUE(playlists.AddSong(name, song, false, error)) << error;
    }

    std::string LastChange(const std::string& name)
    {
        const std::string key = Browser().GetModel().GetPlaylistKey(name, "2");
        return Browser().GetModel().GetPlaylistLastChange(key);
    }
    void SetLastChange(const std::string& name, const std::string& value)
    {
        Db().query("UPDATE Playlists_V2 SET last_change = ?1 WHERE name = ?2", {value, name}, [](const StatementRow&) {});
    }

    // The rows as "song" or "song/preset", for messages that show where the focus is.
    Strings Rows()
    {
        Strings rows;
        for (const LivePlaylist::PlaylistEntry& row : Live().GetPlaylistEntries())
            rows.push_back(row.mIsSong ? row.mSongName : row.mSongName + "/" + row.mName);
        return rows;
    }
    std::string UuidOf(const std::string& preset)
    {
        for (const LivePlaylist::PlaylistEntry& row : Live().GetPlaylistEntries())
            if (!row.mIsSong && row.mName == preset)
                return row.mUuid;
        return {};
    }
    std::string Focused()
    {
        const int focused = Live().GetFocusedEntryIndex();
        const Strings rows = Rows();
        return focused < 0 || focused >= static_cast<int>(rows.size()) ? "none" : rows[static_cast<std::size_t>(focused)];
    }
};

// Sets the time zone for the life of the object, so that a local time is the same on every machine.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            mOld = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone()
    {
        mOld ? ::setenv("TZ", mOld->c_str(), 1) : ::unsetenv("TZ");
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> mOld;
};

} // namespace

// The list, the songs and the presets come back from the database as the files made them; a name
// is only ever a value, whatever quotes it holds; what is not there is the empty entry.
TEST_F(PlaylistModel, PlaylistsSongsAndPresetsAreReadBackFromTheDatabaseWhateverTheNamesHold)
{
    MakePlaylist("Playlist 1", {"Lead"});
    MakePlaylist("Night's end", {"Pad", "Bass"}, {"Encore"});
    MakePlaylist("Playlist 3", {});

    Live().LoadPlaylists();
    Strings names;
    for (const auto& entry : Live().GetPlaylists())
        names.push_back(entry.mName + "@" + std::to_string(entry.mIdx));
    EXPECT_EQ(names, (Strings{"Playlist 1@0", "Night's end@1", "Playlist 3@2"}));
    EXPECT_EQ(Live().GetNextDefaultPlaylistName(), "Playlist 2");

    std::vector<Norvane::JuceNorvaneLib::PlaylistModel::PlaylistSong> songs;
    ASSERT_TRUE(Live().GetSongs("Night's end", songs));
    ASSERT_EQ(songs.size(), 2u);
    EXPECT_EQ(songs[0].mName, "Song 1");
    EXPECT_EQ(songs[1].mName, "Encore");
    EXPECT_EQ(songs[1].mIdx, 1);
    EXPECT_NE(songs[0].mKey, songs[1].mKey);
    EXPECT_TRUE(songs[1].mPresets.empty());
    PlaylistFile file("Night's end", "Tarsel3", Browser(), Browser().GetModel(), true, false);
    ASSERT_EQ(songs[0].mPresets.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
    {
        const auto& preset = songs[0].mPresets[i];
        const auto& stored = file.mData.songs[0].presets[i];
        EXPECT_EQ(preset.mName, stored.name);
        EXPECT_EQ(preset.mUuid, stored.uuid);
        EXPECT_EQ(preset.mIdx, static_cast<int>(i));
        EXPECT_EQ(preset.mSongIdx, 0);
        EXPECT_EQ(preset.mSongName, "Song 1");
        EXPECT_EQ(preset.mType, "Bass");
        EXPECT_EQ(preset.mInstrumentKey, 2);
        EXPECT_NE(preset.mFilePath.find("/Playlists/Night's end/Song 1/" + stored.uuid + "/"), std::string::npos)
            << preset.mFilePath;
    }
    EXPECT_EQ(Live().GetPresets("Night's end", songs[1].mKey).size(), 0u);
    EXPECT_EQ(Live().GetPresets("Playlist 1", songs[0].mKey).size(), 0u) << "another playlist's song";

    struct Lookup
    {
        std::string name;
        bool exists;
        std::size_t songs;
    };
    const Lookup lookups[] = {{"Night's end", true, 2},     {"Playlist 3", true, 0},       {"Playlist 2", false, 0},
                              {"x' OR '1'='1", false, 0},   {"Night's end' --", false, 0}, {"", false, 0}};
    for (const Lookup& lookup : lookups)
    {
        SCOPED_TRACE(lookup.name);
        EXPECT_EQ(Live().PlaylistExists(lookup.name), lookup.exists);
        EXPECT_EQ(Live().GetPlaylist(lookup.name).mName, lookup.exists ? lookup.name : "");
        std::vector<Norvane::JuceNorvaneLib::PlaylistModel::PlaylistSong> found;
        EXPECT_EQ(Live().GetSongs(lookup.name, found), !lookup.name.empty());
        EXPECT_EQ(found.size(), lookup.songs);
    }
    for (const int position : {-1, 3, 100})
    {
        EXPECT_EQ(Live().GetPlaylist(position).mIdx, -1) << position;
        EXPECT_EQ(Live().GetPlaylist(position).mName, "") << position;
    }
    EXPECT_EQ(Live().GetPlaylist(1).mName, "Night's end");
    EXPECT_EQ(Live().GetPlaylist("Playlist 3").mIdx, 2);

    // The entries the views show carry what the database knows of their presets.
    Live().SetPlaylist("Night's end");
    const auto entries = Live().GetCurrentEntries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].mSong.mKey, songs[0].mKey);
    EXPECT_EQ(entries[3].mSong.mKey, songs[1].mKey);
    EXPECT_EQ(entries[1].mPreset.mInstrumentKey, 2);
    const auto presets = Live().GetPresetsOfEntries({2, 0, 9});
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[0].mUuid, "") << "a song's entry has no preset";
    EXPECT_EQ(presets[1].mUuid, songs[0].mPresets[1].mUuid);
}

// The list is there from the start, with no edit to read it: the playlists a fill finds gone
// (their folder removed while no instance ran) leave it once the fill has dropped their rows.
TEST_F(PlaylistModel, ThePlaylistsAreListedFromTheStartAndAfterEachFill)
{
    MakePlaylist("Playlist 1", {"Lead"});
    MakePlaylist("Night's end", {"Pad"});
    MakePlaylist("Gone", {});

    const auto listed = [this] {
        Strings names;
        for (const auto& entry : Live().GetPlaylists())
            names.push_back(entry.mName + "@" + std::to_string(entry.mIdx));
        return names;
    };
    RestartBrowser();
    EXPECT_EQ(listed(), (Strings{"Playlist 1@0", "Night's end@1", "Gone@2"}));
    EXPECT_EQ(Live().GetPlaylist("Night's end").mIdx, 1);
    EXPECT_EQ(Live().GetPlaylist(2).mName, "Gone");

    mBrowser.reset();
    fs::remove_all(mOwn + "/Playlists/Gone");
    Browser();
    EXPECT_EQ(listed(), (Strings{"Playlist 1@0", "Night's end@1"}));
    EXPECT_EQ(Live().GetPlaylist("Gone").mIdx, -1);
}

// A fill judges only this instrument's playlists by their folders: another instrument's rows, whose
// folders that instrument names itself, stay as they are (same keys, songs and presets), fill after
// fill, while this instrument's playlist whose folder went is dropped.
TEST_F(PlaylistModel, AFillLeavesAnotherInstrumentsPlaylistRowsAsTheyAre)
{
    MakePlaylist("Mine", {"Lead"});
    MakePlaylist("Gone", {"Pad"});
    const std::int64_t own = GetInstrumentIdFromName("Tarsel3");
    std::int64_t other = 1;
    while (other == own || GetInstrumentName(other, true).empty())
        ++other;
    const std::string otherKey = std::to_string(other);
    Db().execute("INSERT INTO Playlists_V2 (name, instrument_key, idx, last_change) VALUES ('Theirs', " + otherKey +
                 ", 0, '0')");
    const std::string theirs = Browser().GetModel().GetPlaylistKey("Theirs", otherKey);
    ASSERT_FALSE(theirs.empty());
    Db().execute("INSERT INTO Playlist_Songs (playlist_key, name, idx) VALUES (" + theirs + ", 'Their Song', 0)");
    const auto rows = [&] {
        std::string listed;
        Db().query("SELECT p.key_id, p.name, s.name FROM Playlists_V2 p LEFT JOIN Playlist_Songs s ON "
                   "s.playlist_key = p.key_id WHERE p.instrument_key = ?1",
                   {otherKey}, [&](const StatementRow& row) {
                       listed += std::string(row.Text(0)) + ":" + std::string(row.Text(1)) + "/" +
                                 std::string(row.Text(2)) + ";";
                   });
        return listed;
    };
    const std::string before = rows();
    ASSERT_EQ(before, theirs + ":Theirs/Their Song;");

    mBrowser.reset();
    fs::remove_all(mOwn + "/Playlists/Gone");
    for (int fill = 0; fill < 2; ++fill)
    {
        RestartBrowser();
        EXPECT_EQ(rows(), before) << "fill " << fill;
    }
    EXPECT_TRUE(Browser().GetModel().GetPlaylistKey("Gone", "2").empty());
    EXPECT_FALSE(Browser().GetModel().GetPlaylistKey("Mine", "2").empty());
}

namespace {

// A browser that refuses the playlist presets of one instrument version, and keeps the instrument
// of every preset it was asked about.
class VersionRefusingBrowser final : public BrowserController
{
public:
    using BrowserController::BrowserController;
    bool CanLoadPlaylistPreset(const PresetDataId& id) const override
    {
        mAsked.push_back(id.mInstrument);
        return id.mInstrumentVersion != mRefused;
    }
    std::string mRefused;
    mutable std::vector<std::int32_t> mAsked;
};

} // namespace

// Whether an entry may be loaded is the browser's answer for the preset the database knows, both
// in the songs read from the database and in the entries the views show.
TEST_F(PlaylistModel, AnEntryIsAvailableWhenTheBrowserAcceptsItsPreset)
{
    auto owned = std::make_unique<VersionRefusingBrowser>(mRoot + "/db.db3", nullptr,
                                                          Strings{GetInstrumentName(2, true)});
    VersionRefusingBrowser& browser = *owned;
    mBrowser = std::move(owned);
    mBrowser->Initialize(true, false);
    MakePlaylist("Night's end", {"Pad", "Bass"});
    Db().query("UPDATE Preset_Id SET instrument_version = '9.1' WHERE name = 'Pad'", {}, [](const StatementRow&) {});
    Live().SetPlaylist("Night's end");

    struct Case
    {
        const char* refused;
        bool padAvailable;
        bool bassAvailable;
    };
    const Case cases[] = {{"9.1", false, true}, {"1.0", true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.refused);
        browser.mRefused = c.refused;
        browser.mAsked.clear();
        std::vector<Norvane::JuceNorvaneLib::PlaylistModel::PlaylistSong> songs;
        ASSERT_TRUE(Live().GetSongs("Night's end", songs));
        ASSERT_EQ(songs.size(), 1u);
        ASSERT_EQ(songs[0].mPresets.size(), 2u);
        EXPECT_EQ(songs[0].mPresets[0].mAvailable, c.padAvailable);
        EXPECT_EQ(songs[0].mPresets[1].mAvailable, c.bassAvailable);
        EXPECT_EQ(browser.mAsked, (std::vector<std::int32_t>{2, 2})) << "asked with the database's instrument";

        const auto entries = Live().GetCurrentEntries();
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries[1].mPreset.mName, "Pad");
        EXPECT_EQ(entries[1].mPreset.mAvailable, c.padAvailable);
        EXPECT_EQ(entries[2].mPreset.mAvailable, c.bassAvailable);
    }
}

// The summary counts the current playlist's songs and tells its last change in local time; a
// change that cannot be read as a time leaves the text without it. Refreshing a playlist makes its
// last change now, also when it is not current.
TEST_F(PlaylistModel, TheSummaryCountsTheSongsAndShowsTheLastChangeWhichARefreshMakesNow)
{
    const ScopedTimeZone utc("UTC");
    MakePlaylist("None", {});
    MakePlaylist("One", {"Lead"});
    MakePlaylist("Three", {"Pad"}, {"Verse", "Chorus"});
    EXPECT_EQ(Live().GetCurrentPlaylistInfo(), "") << "no current playlist";

    struct Case
    {
        const char* playlist;
        const char* stored;
        const char* info;
    };
    const Case cases[] = {
        {"Three", "1709647620", "3 Songs - Last updated on 05/03/2024 - 14:07"},
        {"One", "1709647620", "1 Song - Last updated on 05/03/2024 - 14:07"},
        {"None", "0", "0 Songs - Last updated on 01/01/1970 - 00:00"},
        {"Three", "yesterday", "3 Songs - Last updated on "},
        {"Three", "", "3 Songs - Last updated on "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.playlist) + " " + c.stored);
        Live().SetPlaylist(c.playlist);
        SetLastChange(c.playlist, c.stored);
        EXPECT_EQ(Live().GetCurrentPlaylistInfo(), c.info);
    }

    Live().SetPlaylist("One");
    SetLastChange("Three", "5");
    const auto before = static_cast<unsigned long long>(std::time(nullptr));
    Live().RefreshPlaylist("Three");
    EXPECT_GE(std::stoull(LastChange("Three")), before);
    std::string error;
    SetLastChange("One", "5");
    ASSERT_TRUE(PlaylistController(Browser()).AddSong("One", "Bridge", false, error)) << error;
    EXPECT_GE(std::stoull(LastChange("One")), before) << "an edit is a change";
}

// The focus a hardware controller browses with stays on its entry (or song) while the playlist
// changes under it, wherever that row goes; gone, there is no focus. Made current again, the
// playlist keeps its entry and focus; another one starts without them.
TEST_F(PlaylistModel, TheFocusStaysOnItsEntryOrSongWhileTheRowsMoveAndGoesWithIt)
{
    using Edit = std::function<bool(PlaylistController&, const std::string&, std::string&)>;
    struct Case
    {
        const char* what;
        // Moves the focus away from the entry played (row 1, Song 1/Lead) before the edit.
        std::function<void(LivePlaylist&)> focus;
        std::string focusedBefore;
        Edit edit;
        std::string focusedAfter;
    };
    const auto toEncore = [](LivePlaylist& live) { live.FocusNextSong(true); };
    const auto toEmpty = [](LivePlaylist& live) { live.FocusNextSong(false); };
    const auto toEncoreSong = [](LivePlaylist& live) {
        live.FocusNextSong(false);
        live.FocusNextSong(false);
    };
    const Case cases[] = {
        {"songs moved", toEncore, "Encore/Bass",
         [](PlaylistController& c, const std::string& p, std::string& e) { return c.MoveSongs(p, {2}, -1, e); },
         "Encore/Bass"},
        {"a preset moved into the focused song", toEmpty, "Empty",
         [this](PlaylistController& c, const std::string& p, std::string& e) {
             return c.MovePresets(p, {UuidOf("Pad")}, 3, e);
         },
         "Empty"},
        {"a song moved in front of the focused song", toEmpty, "Empty",
         [](PlaylistController& c, const std::string& p, std::string& e) {
             return c.AddSong(p, "Intro", false, e) && c.MoveSongs(p, {3}, -1, e);
         },
         "Empty"},
        {"its song renamed", toEncore, "Encore/Bass",
         [](PlaylistController& c, const std::string& p, std::string& e) {
             return c.RenameSong(p, "Encore", "Finale", e);
         },
         "Finale/Bass"},
        {"the focused song renamed", toEncoreSong, "Encore",
         [](PlaylistController& c, const std::string& p, std::string& e) {
             return c.RenameSong(p, "Encore", "Finale", e);
         },
         "Finale"},
        {"a song before it deleted", toEncore, "Encore/Bass",
         [](PlaylistController& c, const std::string& p, std::string& e) { return c.DeleteSongs(p, {"Empty"}, e); },
         "Encore/Bass"},
        {"the focused entry removed", toEncore, "Encore/Bass",
         [this](PlaylistController& c, const std::string& p, std::string& e) {
             return c.RemovePreset(p, UuidOf("Bass"), e);
         },
         "none"},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string name = "Gig " + std::to_string(++n);
        MakePlaylist(name, {"Lead", "Pad"}, {"Empty", "Encore"});
        std::string error;
        PlaylistController playlists(Browser());
        ASSERT_TRUE(playlists.AddPresets(name, {Preset("Bass")}, error)) << error;
        Live().SetPlaylist(name);
        ASSERT_EQ(Rows(), (Strings{"Song 1", "Song 1/Lead", "Song 1/Pad", "Empty", "Encore", "Encore/Bass"}));
        ASSERT_TRUE(Live().SelectEntry(UuidOf("Lead"), false));
        const std::string played = Live().GetEntryUuid();
        c.focus(Live());
        ASSERT_EQ(Focused(), c.focusedBefore);

        ASSERT_TRUE(c.edit(playlists, name, error)) << error;

        EXPECT_EQ(Focused(), c.focusedAfter) << ::testing::PrintToString(Rows());
        EXPECT_EQ(Live().GetEntryUuid(), played) << "the entry played stays";
        ASSERT_GE(Live().GetCurrentEntryIndex(), 0);
        EXPECT_EQ(Rows()[static_cast<std::size_t>(Live().GetCurrentEntryIndex())], "Song 1/Lead");

        // Made current again it keeps both; another playlist starts without them.
        const std::string focused = Focused();
        Live().SetPlaylist(name);
        EXPECT_EQ(Focused(), focused);
        EXPECT_EQ(Live().GetEntryUuid(), played);
        Live().SetPlaylist("");
        EXPECT_EQ(Live().GetFocusedEntryIndex(), -1);
        EXPECT_EQ(Live().GetEntryUuid(), "");
    }
}

using TestSupport::SetsOfTunes;

// The default names of new playlists and songs, and the summary, are made of the model's words:
// a model that calls them otherwise names them its way, over the same playlists.
TEST_F(PlaylistModel, AModelOfOtherWordsNamesNewPlaylistsAndSongsWithThem)
{
    const ScopedTimeZone utc("UTC");
    MakePlaylist("Set 1", {"Lead"}, {"Tune 1", "Tune 3"});
    MakePlaylist("Playlist 1", {});
    SetLastChange("Set 1", "1709647620");
    SetsOfTunes sets(Browser());
    const IPlaylistController& theirs = sets;
    const IPlaylistController& ours = Live();

    struct Case
    {
        const char* what;
        std::string made;
        const char* expected;
    };
    const Case cases[] = {
        {"their next playlist", theirs.GetNextDefaultPlaylistName(), "Set 2"},
        {"our next playlist", ours.GetNextDefaultPlaylistName(), "Playlist 2"},
        {"their next song", theirs.GetNextDefaultSongName("Set 1"), "Tune 2"},
        {"our next song", ours.GetNextDefaultSongName("Set 1"), "Song 2"},
        {"their summary", theirs.GetPlaylistInfo("Set 1"), "3 Tunes - Last updated on 05/03/2024 - 14:07"},
        {"our summary", ours.GetPlaylistInfo("Set 1"), "3 Songs - Last updated on 05/03/2024 - 14:07"},
        {"their archives", theirs.GetPlaylistFileExtension(), ".tset"},
        {"our archives", ours.GetPlaylistFileExtension(), ".nplst"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.made, c.expected) << c.what;
}

// The refusals of the editing commands name playlists and songs with the model's words ("This
// Playlist name cannot be empty."), presets with "Preset"; the other refusals are fixed texts. The
// first song of a playlist that had none is named with the model's word too.
TEST_F(PlaylistModel, RefusalsAndTheFirstSongSpeakTheModelsWords)
{
    MakePlaylist("Gig", {"Lead"}, {"Encore"});
    MakePlaylist("Other", {});
    const std::string uuid = PlaylistFile("Gig", "Tarsel3", Browser(), Browser().GetModel(), true, false)
                                 .mData.songs.at(0)
                                 .presets.at(0)
                                 .uuid;
    const std::string keys = Preset("Keys");
    SetsOfTunes sets(Browser());

    struct Model
    {
        const char* what;
        const IPlaylistController* words; // none: the browser's live playlist
        std::string playlist;
        std::string song;
    };
    // In the texts, %P stands for the model's playlist word and %S for its song word.
    struct Refusal
    {
        const char* what;
        std::function<bool(PlaylistController&, std::string&)> command;
        const char* expected;
    };
    using C = PlaylistController;
    using E = std::string;
    const Refusal refusals[] = {
        {"an empty playlist name", [](C& c, E& e) { std::string n; return c.CreatePlaylist(n, {}, false, e); },
         "This %P name cannot be empty."},
        {"a playlist name with a leading blank",
         [](C& c, E& e) { std::string n = " Gig"; return c.CreatePlaylist(n, {}, true, e); },
         "This %P name cannot start or end with a space."},
        {"a playlist name ending with a dot",
         [](C& c, E& e) { std::string n = "Gig."; return c.CreatePlaylist(n, {}, true, e); },
         "This %P name cannot start or end with a dot."},
        {"a reserved playlist name",
         [](C& c, E& e) { std::string n = "CON"; return c.CreatePlaylist(n, {}, true, e); },
         "This %P name cannot be used because it's reserved by the system."},
        {"a playlist name its file cannot take",
         [](C& c, E& e) { std::string n(251, 'n'); return c.CreatePlaylist(n, {}, true, e); },
         "This %P name cannot be used as a file name: its file, the name and \".json\", would be longer than 255 "
         "bytes."},
        {"a rename to a name its file cannot take",
         [](C& c, E& e) { return c.RenamePlaylist("Gig", std::string(256, 'n'), e); },
         "This %P name cannot be used as a file name: it is longer than 255 bytes."},
        {"a taken playlist name, not made unique",
         [](C& c, E& e) { std::string n = "Gig"; return c.CreatePlaylist(n, {}, false, e); },
         "This %P already exists."},
        {"a rename to an empty name", [](C& c, E& e) { return c.RenamePlaylist("Gig", "", e); },
         "This %P name cannot be empty."},
        {"a rename to a taken name", [](C& c, E& e) { return c.RenamePlaylist("Gig", "Other", e); },
         "This playlist already exists"},
        {"a rename of a playlist that is not there", [](C& c, E& e) { return c.RenamePlaylist("Nope", "New", e); },
         "This playlist does not exist"},
        {"a duplicate of a playlist that is not there",
         [](C& c, E& e) { return c.DuplicatePlaylist("Nope", "New", e); },
         "This playlist you try to duplicate does not exist"},
        // A duplicate under the source's own name or a taken one is refused, never made unique;
        // its checks run in this order whatever else is wrong.
        {"a duplicate under its own name", [](C& c, E& e) { return c.DuplicatePlaylist("Gig", "Gig", e); },
         "You must select a different name"},
        {"a duplicate of a playlist that is not there under its own name",
         [](C& c, E& e) { return c.DuplicatePlaylist("Nope", "Nope", e); }, "You must select a different name"},
        {"a duplicate of a playlist that is not there to a taken name",
         [](C& c, E& e) { return c.DuplicatePlaylist("Nope", "Other", e); },
         "This playlist you try to duplicate does not exist"},
        {"a duplicate to a taken name", [](C& c, E& e) { return c.DuplicatePlaylist("Gig", "Other", e); },
         "This playlist already exists"},
        {"a duplicate to an empty name", [](C& c, E& e) { return c.DuplicatePlaylist("Gig", "", e); },
         "This %P name cannot be empty."},
        {"an empty song name", [](C& c, E& e) { return c.AddSong("Gig", "", true, e); },
         "This %S name cannot be empty."},
        {"a taken song name, not made unique", [](C& c, E& e) { return c.AddSong("Gig", "Song 1", false, e); },
         "This %S already exists."},
        {"a song renamed to a name with a trailing blank",
         [](C& c, E& e) { return c.RenameSong("Gig", "Song 1", "Intro ", e); },
         "This %S name cannot start or end with a space."},
        // The songs are checked before the new name.
        {"a song renamed that is not there, to an empty name",
         [](C& c, E& e) { return c.RenameSong("Gig", "Nowhere", "", e); }, "This song does not exist"},
        {"a song renamed to a taken name", [](C& c, E& e) { return c.RenameSong("Gig", "Song 1", "Encore", e); },
         "This song already exists"},
        {"a preset renamed to an empty name", [&](C& c, E& e) { return c.RenamePreset("Gig", uuid, "", e); },
         "This Preset name cannot be empty."},
        {"a preset renamed that is not there",
         [](C& c, E& e) { return c.RenamePreset("Gig", "no-such-uuid", "Keys", e); },
         "This preset does not exist."},
    };
    const auto inWords = [](const Model& model, std::string text) {
        if (const std::size_t at = text.find('%'); at != std::string::npos)
            text.replace(at, 2, text[at + 1] == 'P' ? model.playlist : model.song);
        return text;
    };

    const Model models[] = {{"the live playlist", nullptr, "Playlist", "Song"},
                            {"a model of other words", &sets, "Set", "Tune"}};
    for (const Model& model : models)
    {
        std::unique_ptr<PlaylistController> made = model.words == nullptr
                                                       ? std::make_unique<PlaylistController>(Browser())
                                                       : std::make_unique<PlaylistController>(Browser(), *model.words);
        PlaylistController& playlists = *made;
        for (const Refusal& r : refusals)
        {
            std::string error;
            EXPECT_FALSE(r.command(playlists, error)) << model.what << ": " << r.what;
            EXPECT_EQ(error, inWords(model, r.expected)) << model.what << ": " << r.what;
        }

        // Presets given to a new playlist, and presets added to one without songs, go into a first
        // song of the model's word.
        std::string error;
        std::string fresh = "Fresh " + model.playlist;
        ASSERT_TRUE(playlists.CreatePlaylist(fresh, {keys}, false, error)) << error;
        std::string empty = "Empty " + model.playlist;
        ASSERT_TRUE(playlists.CreatePlaylist(empty, {}, false, error)) << error;
        ASSERT_TRUE(playlists.AddPresets(empty, {keys}, error)) << error;
        for (const std::string& playlist : {fresh, empty})
        {
            const PlaylistFile file(playlist, "Tarsel3", Browser(), Browser().GetModel(), true, false);
            ASSERT_EQ(file.mData.songs.size(), 1u) << model.what << ": " << playlist;
            EXPECT_EQ(file.mData.songs[0].name, model.song + " 1") << model.what << ": " << playlist;
            EXPECT_EQ(file.mData.songs[0].presets.size(), 1u) << model.what << ": " << playlist;
        }
    }
}

// The clipboard holds entries whose copies are the playlist's files: deleting their songs or their
// playlist deletes the copies, and the clipboard lets them go (pasting them would copy nothing);
// what is left keeps its order, and a delete that fails lets nothing go.
TEST_F(PlaylistModel, CopiesOfDeletedSongsAndPlaylistsLeaveTheClipboard)
{
    MakePlaylist("Gig", {"Keys", "Pad"}, {"Encore"});
    MakePlaylist("Other", {"Bass"});
    PlaylistController playlists(Browser());
    std::string error;
    ASSERT_TRUE(playlists.InsertPresets("Gig", "Encore", 0, {Preset("Lead")}, error)) << error;

    std::vector<Norvane::JuceNorvaneLib::PlaylistModel::PlaylistEntry> copied;
    for (const char* playlist : {"Gig", "Other"})
        for (auto& entry : ReadPlaylistEntries(Browser(), playlist))
            if (!entry.mIsSong)
                copied.push_back(std::move(entry));
    ASSERT_EQ(copied.size(), 4u);
    Live().SetCopiedElements(copied);
    const auto copiedNames = [&] {
        Strings names;
        for (const auto& entry : Live().GetCopiedElements())
            names.push_back(entry.mPreset.mSongName + "/" + entry.mPreset.mName);
        return names;
    };

    struct Case
    {
        const char* what;
        std::function<bool()> remove;
        bool removed;
        Strings left;
    };
    const Case cases[] = {
        {"a song that is not there", [&] { return playlists.DeleteSongs("Gig", {"Nope"}, error); }, false,
         {"Song 1/Keys", "Song 1/Pad", "Encore/Lead", "Song 1/Bass"}},
        {"a song", [&] { return playlists.DeleteSongs("Gig", {"Song 1"}, error); }, true,
         {"Encore/Lead", "Song 1/Bass"}},
        {"a playlist", [&] { return playlists.DeletePlaylist("Other"); }, true, {"Encore/Lead"}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.remove(), c.removed) << c.what;
        EXPECT_EQ(copiedNames(), c.left) << c.what;
    }
}

// Every failure the model and its edits log says where it was written: the file, the line and the
// function, before the text.
TEST_F(PlaylistModel, EachFailureLoggedSaysWhereItWasWritten)
{
    MakePlaylist("Gig", {"Lead"});
    Live().LoadPlaylists();
    SetLastChange("Gig", "not a time");
    struct Case
    {
        const char* what;
        std::function<void()> run;
        // The lines expected, each as the file, the function and the text that follows them.
        std::vector<std::tuple<std::string, std::string, std::string>> lines;
    };
    const std::string lookup = "[PlaylistController] Error : GetPlaylist() called with argument ";
    // Below a file, where no folder can be.
    const std::string unwritable =
        (fs::path(mOwn) / std::string(PlaylistsFolderName) / "Gig" / "Gig.json" / "Gig.nplst").string();
    const Case cases[] = {
        {"a place outside the list", [&] { Live().GetPlaylist(3); }, {{"IPlaylistController.cpp", "GetPlaylist",
                                                                      lookup + "3 when there is only 1 playlists."}}},
        {"a name not in the list", [&] { Live().GetPlaylist("Nope"); }, {{"IPlaylistController.cpp", "GetPlaylist",
                                                                         lookup + "Nope which does not exist."}}},
        {"a last change that is not a time", [&] { Live().GetPlaylistInfo("Gig"); },
         {{"IPlaylistController.cpp", "GetPlaylistInfo",
           "[PlaylistController] Error : GetCurrentPlaylistInfo() could not get the right time: \"not a time\" is "
           "not a time to show"}}},
        {"a delete of a playlist not listed",
         [&] { EXPECT_FALSE(PlaylistController(Browser()).DeletePlaylist("Nope")); },
         {{"IPlaylistController.cpp", "GetPlaylist", lookup + "Nope which does not exist."},
          {"PlaylistControllerEditing.cpp", "DeletePlaylist", "Error: The playlist Nope does not exist"}}},
        {"a playlist moved to a place outside the list",
         [&] { EXPECT_FALSE(PlaylistController(Browser()).MovePlaylist("Gig", 5)); },
         {{"PlaylistControllerReorder.cpp", "MovePlaylist", "Trying to move playlist to invalid index 5"}}},
        {"an export to a folder that cannot be made", [&] {
             std::string error;
             EXPECT_FALSE(PlaylistController(Browser()).Export("Gig", unwritable, error));
         },
         {{"PlaylistControllerEditing.cpp", "Export", "[PlaylistFile::Export] Couldn't zip : " + unwritable}}},
        {"presets moved to a row the playlist does not have", [&] {
             std::string error;
             EXPECT_FALSE(PlaylistController(Browser()).MovePresets("Gig", {}, 2, error));
         },
         {{"PlaylistControllerReorder.cpp", "MovePresets", "Order Presets in playlist Gig moving to index 2"},
          {"PlaylistControllerReorder.cpp", "MovePresets", "Trying to move presets to invalid index 2"}}},
        {"songs moved to a place the playlist does not have", [&] {
             std::string error;
             EXPECT_FALSE(PlaylistController(Browser()).MoveSongs("Gig", {0}, 1, error));
         },
         {{"PlaylistControllerReorder.cpp", "MoveSongs", "Trying to move songs to invalid index 1"}}},
        {"an edit of a playlist whose file cannot be opened", [&] {
             std::string error;
             EXPECT_FALSE(PlaylistController(Browser()).RenameSong("Gig/..", "Song 1", "Intro", error));
         },
         {{"PlaylistControllerEditing.cpp", "EditPlaylist", "Playlist Gig/..: refused playlist name: Gig/.."}}},
        {"a legacy playlist whose file cannot be made",
         [&] { PlaylistController(Browser()).CreateLegacyPlaylists({{"Gig/..", {}}}); },
         {{"PlaylistController.cpp", "CreateLegacyPlaylists",
           "Couldn't create playlist Gig/..: refused playlist name: Gig/.."}}},
        {"a preset the playlist file cannot copy", [&] {
             std::string error;
             EXPECT_FALSE(PlaylistController(Browser()).AddPresets("Gig", {mRoot + "/Gone.tnp"}, error));
         },
         {{"PlaylistFile.cpp", "AddPreset", "Couldn't add " + mRoot + "/Gone.tnp to playlist Gig"}}},
        {"an import of an archive that is not there", [&] {
             std::string error;
             EXPECT_FALSE(PlaylistController(Browser()).Import(mRoot + "/Gone.nplst", {}, error));
         },
         {{"PlaylistControllerImport.cpp", "OpenArchive",
           "Playlist import refused: The playlist file could not be found."}}},
    };
    for (const Case& c : cases)
    {
        TestSupport::LogRecorder recorder;
        {
            TestSupport::ScopedLogCapture logging(TestSupport::CategoryLevels{{"playlists", CLog::Debug}}, &recorder);
            c.run();
        }
        // The model's own lines: a preset read on the way logs in its category.
        Strings lines;
        std::copy_if(recorder.lines.begin(), recorder.lines.end(), std::back_inserter(lines),
                     [](const std::string& line) { return line.find("| playlists ") != std::string::npos; });
        ASSERT_EQ(lines.size(), c.lines.size()) << c.what << ": " << ::testing::PrintToString(lines);
        for (std::size_t i = 0; i < c.lines.size(); ++i)
        {
            const auto& [file, function, text] = c.lines[i];
            const std::string& line = lines[i];
            const std::size_t at = line.find(file + ":");
            ASSERT_NE(at, std::string::npos) << c.what << ": " << line;
            EXPECT_NE(line.find(" [" + function + "] " + text, at), std::string::npos) << c.what << ": " << line;
        }
    }
}

// A playlist that a damaged database lists without a name is cleaned away by the empty name: its
// rows and the file that would be its own go, logged; the named playlists stay, numbered again.
TEST_F(PlaylistModel, APlaylistListedWithoutANameIsCleanedAwayByTheEmptyName)
{
    MakePlaylist("Gig", {"Lead"});
    Db().execute("INSERT INTO Playlists_V2 (name, instrument_key, idx, last_change) VALUES ('', 2, 1, '0')");
    const std::string key = Browser().GetModel().GetPlaylistKey("", "2");
    ASSERT_FALSE(key.empty());
    Db().execute("INSERT INTO Playlist_Songs (playlist_key, name, idx) VALUES (" + key + ", 'Lost', 0)");
    MakePlaylist("Set", {"Pad"});
    const fs::path playlists = fs::path(mOwn) / std::string(PlaylistsFolderName);
    std::ofstream(playlists / ".json") << "{}";
    const auto count = [&](const std::string& sql) {
        std::int64_t n = -1;
        Db().query(sql, {}, [&n](const StatementRow& row) { n = row.Int64(0); });
        return n;
    };

    TestSupport::LogRecorder recorder;
    {
        TestSupport::ScopedLogCapture logging(TestSupport::CategoryLevels{{"playlists", CLog::Debug}}, &recorder);
        EXPECT_TRUE(PlaylistController(Browser()).DeletePlaylist(""));
    }
    EXPECT_EQ(std::count_if(recorder.lines.begin(), recorder.lines.end(),
                            [](const std::string& line) {
                                return line.find(" [CleanNamelessPlaylist] Cleaning an empty playlist. That should "
                                                 "not be possible.") != std::string::npos;
                            }),
              1);
    EXPECT_TRUE(Browser().GetModel().GetPlaylistKey("", "2").empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Playlist_Songs WHERE playlist_key = " + key), 0);
    EXPECT_FALSE(fs::exists(playlists / ".json"));
    EXPECT_EQ(PlaylistController(Browser()).GetPlaylists().size(), 2u);
    for (const char* name : {"Gig", "Set"})
    {
        EXPECT_TRUE(fs::exists(playlists / name / (std::string(name) + ".json"))) << name;
        EXPECT_EQ(Live().GetPlaylist(name).mIdx, std::string(name) == "Gig" ? 0 : 1) << name;
    }
    EXPECT_FALSE(PlaylistController(Browser()).DeletePlaylist("")) << "nothing nameless is listed any more";
}

// A name given again is done as it is: the file, its copies and the playlist's last change stay.
TEST_F(PlaylistModel, AnEntryOrSongRenamedToItsOwnNameWritesNothing)
{
    MakePlaylist("Gig", {"Lead"});
    const fs::path file = fs::path(mOwn) / std::string(PlaylistsFolderName) / "Gig" / "Gig.json";
    const std::string uuid =
        PlaylistFile("Gig", "Tarsel3", Browser(), Browser().GetModel(), true, false).mData.songs.at(0).presets.at(0).uuid;
    struct Case
    {
        const char* what;
        std::function<bool(PlaylistController&, std::string&)> rename;
    };
    const Case cases[] = {
        {"an entry", [&](PlaylistController& c, std::string& e) { return c.RenamePreset("Gig", uuid, "Lead", e); }},
        {"a song", [](PlaylistController& c, std::string& e) { return c.RenameSong("Gig", "Song 1", "Song 1", e); }},
    };
    PlaylistController playlists(Browser());
    for (const Case& c : cases)
    {
        SetLastChange("Gig", "1000");
        const fs::file_time_type old = fs::last_write_time(file) - std::chrono::hours(1);
        fs::last_write_time(file, old);
        const std::string bytes = ReadBytes(file.string());
        std::string error;
        EXPECT_TRUE(c.rename(playlists, error)) << c.what << ": " << error;
        EXPECT_EQ(fs::last_write_time(file), old) << c.what;
        EXPECT_EQ(ReadBytes(file.string()), bytes) << c.what;
        EXPECT_EQ(LastChange("Gig"), "1000") << c.what;
    }
}

// A playlist renamed to its own name is confirmed as it is: written again and changed now, still
// played with its entry. A name no playlist has stays no playlist.
TEST_F(PlaylistModel, APlaylistRenamedToItsOwnNameIsWrittenAgainAndStaysPlayed)
{
    MakePlaylist("Gig", {"Lead", "Pad"});
    Live().SetPlaylist("Gig");
    ASSERT_TRUE(Live().SelectEntry(UuidOf("Pad"), false));
    const fs::path file = fs::path(mOwn) / std::string(PlaylistsFolderName) / "Gig" / "Gig.json";
    const fs::file_time_type old = fs::last_write_time(file) - std::chrono::hours(1);
    fs::last_write_time(file, old);
    SetLastChange("Gig", "1000");
    const auto now = static_cast<unsigned long long>(std::time(nullptr));

    PlaylistController playlists(Browser());
    std::string error;
    ASSERT_TRUE(playlists.RenamePlaylist("Gig", "Gig", error)) << error;
    EXPECT_NE(fs::last_write_time(file), old);
    EXPECT_GE(std::stoull(LastChange("Gig")), now);
    EXPECT_EQ(playlists.GetPlaylistNames(), Strings{"Gig"});
    EXPECT_EQ(Live().GetCurrentPlaylistName(), "Gig");
    EXPECT_EQ(Live().GetEntryUuid(), UuidOf("Pad"));
    EXPECT_EQ(Rows(), (Strings{"Song 1", "Song 1/Lead", "Song 1/Pad"}));

    EXPECT_TRUE(playlists.RenamePlaylist("Nope", "Nope", error)) << error;
    EXPECT_EQ(playlists.GetPlaylistNames(), Strings{"Gig"});
    EXPECT_FALSE(fs::exists(fs::path(mOwn) / std::string(PlaylistsFolderName) / "Nope"));
}

// A new playlist under a taken name is made unique with " (n)"; a long name gives up the end of
// its base for the number, so that its file (the name and ".json") still fits in 255 bytes: cut
// between two characters, never before a blank.
TEST_F(PlaylistModel, ANameMadeUniqueGivesUpTheEndOfALongBaseForItsNumber)
{
    const std::string n245(245, 'n');
    const std::string m245(245, 'm');
    struct Case
    {
        const char* what;
        std::string name;
        std::string expected;
    };
    const Case cases[] = {
        {"a name of 250 bytes", std::string(250, 'a'), std::string(246, 'a') + " (1)"},
        {"a two-byte character across the cut", n245 + "\xc3\xa9nnn", n245 + " (1)"},
        {"a blank just before the cut", m245 + " mmmm", m245 + " (1)"},
        {"a short name", "Gig", "Gig (1)"},
    };
    PlaylistController playlists(Browser());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string first = c.name;
        std::string error;
        ASSERT_TRUE(playlists.CreatePlaylist(first, {}, false, error)) << error;
        std::string second = c.name;
        EXPECT_TRUE(playlists.CreatePlaylist(second, {}, true, error)) << error;
        EXPECT_EQ(second, c.expected);
        EXPECT_TRUE(fs::exists(fs::path(mOwn) / std::string(PlaylistsFolderName) / c.expected / (c.expected + ".json")));
        const Strings names = playlists.GetPlaylistNames();
        EXPECT_NE(std::find(names.begin(), names.end(), c.expected), names.end());
    }
}

// A duplicate is played from then on. A source whose copy cannot be filled leaves no copy behind,
// and the failure is told: its file names a song no folder can hold (as a file edited by hand
// may), or the copy of one of its entries is gone.
TEST_F(PlaylistModel, ADuplicateIsPlayedAndOneThatCannotBeFilledLeavesNoCopy)
{
    MakePlaylist("Gig", {"Lead", "Pad"}, {"Encore"});
    MakePlaylist("Damaged song", {"Bass"});
    MakePlaylist("Damaged entry", {"Keys", "Bass"});
    PlaylistController playlists(Browser());
    std::string error;
    ASSERT_TRUE(playlists.DuplicatePlaylist("Gig", "Gig live", error)) << error;
    EXPECT_EQ(Live().GetCurrentPlaylistName(), "Gig live");
    EXPECT_EQ(Rows(), (Strings{"Song 1", "Song 1/Lead", "Song 1/Pad", "Encore"}));

    const fs::path folder = fs::path(mOwn) / std::string(PlaylistsFolderName);
    struct Case
    {
        const char* source;
        std::function<void(nlohmann::json& playlist)> damage;
        // What the error names; empty when any text will do.
        std::string told;
    };
    const Case cases[] = {
        {"Damaged song",
         [&](nlohmann::json& damaged) {
             nlohmann::json song = damaged["songs"][0];
             song["name"] = "Intro/Outro";
             song["presets"] = nlohmann::json::array();
             damaged["songs"].push_back(song);
         },
         ""},
        {"Damaged entry",
         [&](const nlohmann::json& damaged) {
             const std::string copy = damaged["songs"][0]["presets"][1]["path"].get<std::string>();
             ASSERT_TRUE(fs::remove(fs::path(Browser().GetModel().GetPresetsFolder() + copy))) << copy;
         },
         "\"Bass\""},
    };
    for (const Case& c : cases)
    {
        const std::string file = (folder / c.source / (std::string(c.source) + ".json")).string();
        nlohmann::json damaged = ReadJson(file);
        c.damage(damaged);
        std::ofstream(file) << damaged.dump();

        const std::string copy = std::string(c.source) + " copy";
        error.clear();
        EXPECT_FALSE(playlists.DuplicatePlaylist(c.source, copy, error)) << c.source;
        EXPECT_FALSE(error.empty()) << c.source;
        EXPECT_NE(error.find(c.told), std::string::npos) << c.source << ": " << error;
        EXPECT_FALSE(fs::exists(folder / copy)) << c.source;
        EXPECT_EQ(TestSupport::SingleValue(Db(), "SELECT count(*) FROM Preset_Id WHERE file_path LIKE '%/" + copy +
                                                     "/%'"),
                  "0")
            << c.source << ": no row is left for a copy made before the duplicate failed";
        EXPECT_EQ(playlists.GetPlaylistNames(), (Strings{"Gig", "Damaged song", "Damaged entry", "Gig live"}))
            << c.source;
        EXPECT_EQ(Live().GetCurrentPlaylistName(), "Gig live") << c.source << ": the playlist played stays";
    }
}

namespace {

// Writes down what the live playlist tells it, and may ask it for more while it is told.
class NoticeRecorder final : public IPlaylistController::IView
{
public:
    void OnPlaylistUpdated() override { mLog.push_back("updated"); }
    void OnCurrentEntryChanged(int entry) override
    {
        mLog.push_back("current " + std::to_string(entry));
        if (mOnCurrent)
            mOnCurrent();
    }
    void ScrollToEntry(int entry) override { mLog.push_back("scroll " + std::to_string(entry)); }
    void SelectEntry(int entry) override { mLog.push_back("focus " + std::to_string(entry)); }
    Strings mLog;
    std::function<void()> mOnCurrent;
};

// The host's side of the preset manager: where the playlist is, as the reserved parameter hears it.
class PositionRecorder final : public IPresetManager
{
public:
    PositionRecorder() : IPresetManager(nullptr) {}
    void SetPlaylistPositionParam(double index) override { mPositions.push_back(index); }
    std::vector<double> mPositions;
};

} // namespace

// Rows 0 Song 1, 1 Lead, 2 Pad, 3 Encore, 4 Bass. A song's row keeps the entry played and tells
// the views again where it is (nothing while none is played); a selection asked for while the
// views are told of one is refused, whether a step or a row.
TEST_F(PlaylistModel, ASongsRowRetellsTheEntryPlayedAndASelectionFromInsideANoticeIsRefused)
{
    MakePlaylist("Gig", {"Lead", "Pad"}, {"Encore"});
    PlaylistController playlists(Browser());
    std::string error;
    ASSERT_TRUE(playlists.InsertPresets("Gig", "Encore", 0, {Preset("Bass")}, error)) << error;
    Live().SetPlaylist("Gig");
    NoticeRecorder view;
    Live().AddView(view);

    EXPECT_TRUE(Live().SelectEntry(3, true));
    EXPECT_TRUE(view.mLog.empty()) << "no entry played yet";
    ASSERT_TRUE(Live().SelectEntry(2, true));
    Live().FocusNextSong(false);
    ASSERT_EQ(Live().GetFocusedEntryIndex(), 3);
    view.mLog.clear();
    EXPECT_TRUE(Live().SelectEntry(0, true));
    EXPECT_EQ(view.mLog, (Strings{"scroll 2", "focus 2", "scroll 2", "current 2"}));
    EXPECT_EQ(Live().GetEntryUuid(), UuidOf("Pad"));

    struct Asked
    {
        const char* what;
        std::function<bool()> ask;
    };
    const Asked asks[] = {{"a step", [&] { return Live().Step(1); }},
                          {"a song's step", [&] { return Live().StepSong(1); }},
                          {"a preset's row", [&] { return Live().SelectEntry(4, true); }},
                          {"a song's row", [&] { return Live().SelectEntry(3, true); }},
                          {"an entry by its uuid", [&] { return Live().SelectEntry(UuidOf("Lead"), false); }}};
    for (const Asked& asked : asks)
    {
        std::optional<bool> answer;
        bool asking = false;
        view.mOnCurrent = [&] {
            // Asked once: a selection let through would tell this view again.
            if (!std::exchange(asking, true))
                answer = asked.ask();
        };
        view.mLog.clear();
        ASSERT_TRUE(Live().SelectEntry(2, true)) << asked.what;
        EXPECT_EQ(answer, std::optional<bool>(false)) << asked.what;
        EXPECT_EQ(Live().GetEntryUuid(), UuidOf("Pad")) << asked.what;
        EXPECT_EQ(view.mLog, (Strings{"scroll 2", "focus 2", "scroll 2", "current 2"})) << asked.what;
    }
    view.mOnCurrent = nullptr;
    EXPECT_TRUE(Live().Step(1)) << "once told, the next step goes";
    Live().RemoveView(view);
}

// A playlist that stops being played, made none or deleted, is told to the views, which then read
// no entries: left untold they would go on showing the rows of a playlist no longer played.
TEST_F(PlaylistModel, APlaylistNoLongerPlayedIsToldToTheViewsWhichReadNoEntries)
{
    MakePlaylist("Gig", {"Lead", "Pad"});
    struct Case
    {
        const char* what;
        std::function<void()> stop;
    };
    const Case cases[] = {
        {"none made current", [&] { Live().SetPlaylist(""); }},
        {"the playlist deleted", [&] { EXPECT_TRUE(PlaylistController(Browser()).DeletePlaylist("Gig")); }},
    };
    for (const Case& c : cases)
    {
        Live().SetPlaylist("Gig");
        ASSERT_TRUE(Live().SelectEntry(UuidOf("Pad"), false)) << c.what;
        NoticeRecorder view;
        Live().AddView(view);
        c.stop();
        Live().RemoveView(view);
        EXPECT_EQ(view.mLog, Strings{"updated"}) << c.what;
        EXPECT_EQ(Live().GetCurrentPlaylistName(), "") << c.what;
        EXPECT_TRUE(Live().GetCurrentEntries().empty()) << c.what;
        EXPECT_EQ(Live().GetCurrentEntryIndex(), -1) << c.what;
        EXPECT_EQ(Live().GetFocusedEntryIndex(), -1) << c.what;
    }
}

// Each selection tells the host where the playlist is (its row), a song's row too; a focus move
// alone and a selection of none tell it nothing.
TEST_F(PlaylistModel, EachSelectionTellsTheHostTheRowOfTheEntryPlayed)
{
    PositionRecorder host;
    mBrowser = std::make_unique<BrowserController>(mRoot + "/db.db3", &host,
                                                   std::vector<std::string>{GetInstrumentName(2, true)});
    mBrowser->Initialize(true, false);
    // The browser goes before the manager it points to.
    struct BrowserGoesFirst
    {
        std::unique_ptr<BrowserController>& mBrowser;
        ~BrowserGoesFirst() { mBrowser.reset(); }
    } browserGoesFirst{mBrowser};
    MakePlaylist("Gig", {"Lead", "Pad"}, {"Encore"});
    Live().SetPlaylist("Gig");

    ASSERT_TRUE(Live().SelectEntryAt(1, false));
    Live().FocusNextSong(false);
    ASSERT_TRUE(Live().SelectEntry(3, true));
    ASSERT_TRUE(Live().SelectEntry(1, true));
    ASSERT_TRUE(Live().SelectEntry(-1, true));
    EXPECT_EQ(host.mPositions, (std::vector<double>{2.0, 2.0, 1.0}));
}

namespace {

// A browser that keeps the files it was asked to load instead of loading them.
class LoadRecordingBrowser final : public BrowserController
{
public:
    using BrowserController::BrowserController;
    Strings mLoads;
    // A file whose load fails, as a damaged one does.
    std::string mFailing;

protected:
    void RequestLoad(const std::string& path) override
    {
        if (!mFailing.empty() && path == mFailing)
            throw std::runtime_error("damaged file");
        mLoads.push_back(path);
    }
};

class PlaylistByNumber : public PlaylistModel
{
protected:
    void SetUp() override
    {
        auto owned = std::make_unique<LoadRecordingBrowser>(mRoot + "/db.db3", nullptr,
                                                            Strings{GetInstrumentName(2, true)});
        mLoading = owned.get();
        mBrowser = std::move(owned);
        mBrowser->Initialize(true, false);
    }

    // Rows 0 Song 1, 1 Lead, 2 Pad, 3 Empty, 4 Encore, 5 Bass.
    void MakeGig()
    {
        MakePlaylist("Gig", {"Lead", "Pad"}, {"Empty", "Encore"});
        PlaylistController playlists(Browser());
        std::string error;
        ASSERT_TRUE(playlists.InsertPresets("Gig", "Encore", 0, {Preset("Bass")}, error)) << error;
    }

    // The name of the entry played, "none" without one.
    std::string Played()
    {
        const int current = Live().GetCurrentEntryIndex();
        return current < 0 ? "none" : Live().GetPlaylistEntries()[static_cast<std::size_t>(current)].mName;
    }

    LoadRecordingBrowser* mLoading = nullptr;
};

} // namespace

// A preset number counts from the first preset of the chosen song (the first song when none is
// chosen) on into the following songs, over their songs' own rows and over songs without
// presets; past the last entry, or negative, nothing is loaded.
TEST_F(PlaylistByNumber, APresetNumberCountsFromTheChosenSongsFirstPresetIntoTheFollowingSongs)
{
    MakeGig();
    Live().SetPlaylist("Gig");
    ASSERT_EQ(Live().GetPlaylistEntries().size(), 6u);
    struct Case
    {
        int song;
        int number;
        bool loaded;
        std::string played;
    };
    const Case cases[] = {
        {-1, 0, true, "Lead"},  {-1, 1, true, "Pad"}, {-1, 2, true, "Bass"}, {-1, 3, false, "none"},
        {-1, -1, false, "none"}, {0, 2, true, "Bass"}, {1, 0, true, "Bass"},  {1, 1, false, "none"},
        {2, 0, true, "Bass"},   {2, 1, false, "none"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "song " << c.song << ", number " << c.number);
        ASSERT_TRUE(Live().SelectEntry(-1, true));
        ASSERT_TRUE(Live().ChooseSong(c.song));
        mLoading->mLoads.clear();
        EXPECT_EQ(Live().LoadPresetOfChosenSong(c.number), c.loaded);
        EXPECT_EQ(Played(), c.played);
        EXPECT_EQ(mLoading->mLoads.size(), c.loaded ? 1u : 0u);
        if (c.loaded && !mLoading->mLoads.empty())
        {
            EXPECT_EQ(fs::path(mLoading->mLoads[0]).filename().string(), c.played);
        }
        // A number counted from no chosen song chooses the first (also when it loads nothing).
        EXPECT_EQ(Live().GetChosenSong(), c.song == -1 && c.number >= 0 ? 0 : c.song);
    }

    // Only a song of the playlist is chosen; a refused one keeps the song chosen before.
    ASSERT_TRUE(Live().ChooseSong(2));
    EXPECT_FALSE(Live().ChooseSong(3));
    EXPECT_FALSE(Live().ChooseSong(-2));
    EXPECT_EQ(Live().GetChosenSong(), 2);
    // The chosen song gone from the playlist: nothing to count from.
    PlaylistController playlists(Browser());
    std::string error;
    ASSERT_TRUE(playlists.DeleteSongs("Gig", {"Encore"}, error)) << error;
    mLoading->mLoads.clear();
    EXPECT_FALSE(Live().LoadPresetOfChosenSong(0));
    EXPECT_TRUE(mLoading->mLoads.empty());
}

// The browser opens a playlist by its place in the list and forgets the song chosen in the one
// before; songs and presets are chosen by number in the playlist open; with no playlist open,
// or none at all, a preset number loads nothing.
TEST_F(PlaylistByNumber, ThePlaylistAndItsSongAreChosenByNumberAndNothingLoadsWithoutAPlaylist)
{
    BrowserController& browser = Browser();
    EXPECT_FALSE(browser.LoadSongPresetByNumber(0)) << "no playlists";
    MakeGig();
    MakePlaylist("Solo", {"Keys"});
    Live().LoadPlaylists();
    ASSERT_EQ(Live().GetPlaylists().size(), 2u);

    EXPECT_FALSE(browser.LoadSongPresetByNumber(0)) << "no playlist open";
    EXPECT_EQ(Live().GetChosenSong(), -1) << "nothing to count in: no song is chosen";
    EXPECT_FALSE(browser.SelectSongByNumber(0)) << "no playlist open has no songs";
    EXPECT_TRUE(mLoading->mLoads.empty());

    const int badPlaylists[] = {-1, 2};
    for (const int index : badPlaylists)
        EXPECT_FALSE(browser.SelectPlaylistByNumber(index)) << index;
    EXPECT_EQ(Live().GetPlaylist(), "");
    ASSERT_TRUE(browser.SelectPlaylistByNumber(0));
    EXPECT_EQ(Live().GetPlaylist(), "Gig");

    const int badSongs[] = {-1, 3};
    for (const int index : badSongs)
        EXPECT_FALSE(browser.SelectSongByNumber(index)) << index;
    ASSERT_TRUE(browser.SelectSongByNumber(2));
    ASSERT_TRUE(browser.LoadSongPresetByNumber(0));
    EXPECT_EQ(Played(), "Bass");

    // Another playlist by number: its presets count from its first song again.
    ASSERT_TRUE(browser.SelectPlaylistByNumber(1));
    EXPECT_EQ(Live().GetChosenSong(), -1);
    EXPECT_EQ(Live().GetPlaylist(), "Solo");
    ASSERT_TRUE(browser.LoadSongPresetByNumber(0));
    EXPECT_EQ(Played(), "Keys");
    EXPECT_FALSE(browser.LoadSongPresetByNumber(1));
    EXPECT_EQ(Played(), "Keys");
    EXPECT_EQ(mLoading->mLoads.size(), 2u);
}

// However the playlist played changes, the song chosen in the one before is forgotten: a preset
// chosen by number then counts from the new playlist's first song, never from a song of the old
// one's numbering. A rename keeps the playlist, and so its song.
TEST_F(PlaylistByNumber, EveryChangeOfPlaylistForgetsTheChosenSong)
{
    BrowserController& browser = Browser();
    MakeGig();
    // Rows 0 Song 1, 1 Keys, 2 Middle, 3 Last, 4 Brass: its third song is the Gig's Bass row.
    MakePlaylist("Set", {"Keys"}, {"Middle", "Last"});
    PlaylistController playlists(browser);
    std::string error;
    ASSERT_TRUE(playlists.InsertPresets("Set", "Last", 0, {Preset("Brass")}, error)) << error;
    Live().LoadPlaylists();

    struct Case
    {
        std::string what;
        std::string start;
        std::function<bool()> change;
        std::string playlist;
        int chosen;
        std::string played;
    };
    const Case cases[] = {
        {"another playlist made current (menu, stage, editor, hardware)", "Gig",
         [&] {
             Live().SetPlaylist("Set");
             return true;
         },
         "Set", -1, "Keys"},
        {"no playlist made current", "Gig",
         [&] {
             Live().SetPlaylist("");
             return true;
         },
         "", -1, "none"},
        {"the playlist played duplicated: the copy is played", "Gig",
         [&] { return playlists.DuplicatePlaylist("Gig", "Gig copy", error); }, "Gig copy", -1, "Lead"},
        {"the playlist played renamed: still the same playlist", "Gig",
         [&] { return playlists.RenamePlaylist("Gig", "Gig live", error); }, "Gig live", 2, "Bass"},
        {"the playlist played deleted", "Gig live", [&] { return playlists.DeletePlaylist("Gig live"); }, "", -1,
         "none"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Live().SetPlaylist(c.start);
        ASSERT_EQ(Live().GetPlaylist(), c.start);
        ASSERT_TRUE(browser.SelectSongByNumber(2));
        ASSERT_TRUE(c.change()) << error;
        EXPECT_EQ(Live().GetPlaylist(), c.playlist);
        EXPECT_EQ(Live().GetChosenSong(), c.chosen);
        // The program change that follows.
        mLoading->mLoads.clear();
        EXPECT_EQ(browser.LoadSongPresetByNumber(0), c.played != "none");
        EXPECT_EQ(Played(), c.played);
    }
}

namespace {
class PlaylistSteps : public PlaylistByNumber
{
};
} // namespace

// A step's load that the loader gave up after it was asked for (its file damaged) leaves the sound
// before it playing: the entry played before the step is shown as played again, and the views
// hear of it. Only the last step's own file is taken back, once, and only while its entry is still
// the one played.
TEST_F(PlaylistSteps, ALoadGivenUpAfterAStepBringsBackTheEntryPlayedBefore)
{
    MakeGig();
    Live().SetPlaylist("Gig");
    NoticeRecorder view;
    Live().AddView(view);
    const auto fileOf = [&](int row) {
        mLoading->mLoads.clear();
        EXPECT_TRUE(Live().SelectEntry(row, false)) << row;
        return mLoading->mLoads.empty() ? std::string() : mLoading->mLoads.back();
    };
    const std::string lead = fileOf(1);
    const std::string pad = fileOf(2);
    ASSERT_FALSE(lead.empty());
    ASSERT_FALSE(pad.empty());

    view.mLog.clear();
    Browser().OnPresetLoadGivenUp(lead);
    EXPECT_EQ(Played(), "Pad") << "a file the last step did not ask for";
    EXPECT_TRUE(view.mLog.empty());
    Browser().OnPresetLoadGivenUp(pad);
    EXPECT_EQ(Played(), "Lead");
    EXPECT_EQ(view.mLog, (Strings{"scroll 1", "focus 1", "scroll 1", "current 1"}));
    Browser().OnPresetLoadGivenUp(pad);
    EXPECT_EQ(Played(), "Lead") << "taken back once";

    // Made current since without a load (a restored state, an undo): that entry stays.
    const std::string bass = fileOf(5);
    ASSERT_TRUE(Live().SelectEntryAt(1, false));
    Browser().OnPresetLoadGivenUp(bass);
    EXPECT_EQ(Played(), "Pad");

    // From no entry played, none is played again.
    ASSERT_TRUE(Live().SelectEntry(-1, true));
    ASSERT_EQ(fileOf(5), bass);
    view.mLog.clear();
    Browser().OnPresetLoadGivenUp(bass);
    EXPECT_EQ(Played(), "none");
    EXPECT_EQ(view.mLog, (Strings{"current -1"}));
    Live().RemoveView(view);
}

// A song's step goes by the playlist's songs, not their names: two songs of one name are two
// steps.
TEST_F(PlaylistSteps, ASongsStepTellsSongsOfOneNameApart)
{
    MakePlaylist("Gig", {"Lead", "Pad"});
    {
        PlaylistFile file("Gig", "Tarsel3", Browser(), Browser().GetModel(), true, false);
        file.AddSong("Song 1", -1);
        ASSERT_TRUE(file.AddPreset(Preset("Bass")));
        ASSERT_TRUE(file.Save(true));
    }
    Live().SetPlaylist("Gig");
    ASSERT_TRUE(Live().SelectEntryAt(1, false));
    ASSERT_TRUE(Live().StepSong(1));
    EXPECT_EQ(Played(), "Bass");
    EXPECT_FALSE(Live().StepSong(1)) << "the last song";
    ASSERT_TRUE(Live().StepSong(-1));
    EXPECT_EQ(Played(), "Lead");
}

namespace {
// A hardware screen that keeps what it was shown.
class PositionScreen final : public Norvane::JuceNorvaneLib::IPlaylistHardware
{
public:
    bool IsPalmkeys3() const override { return false; }
    bool IsTDE3() const override { return false; }
    bool CheckConnectedController() const override { return true; }
    void ShowPlaylistPosition(const Norvane::JuceNorvaneLib::PlaylistPosition& position) override
    {
        mShown.push_back(position.mSongName + "/" + position.mPresetLabel);
    }
    Strings mShown;
};
} // namespace

// A neighbour song's load goes round the ends and over songs without presets, made current as any
// selection is: the views and the hardware hear of it. With no other song that has presets
// nothing happens. Rows 0 Song 1, 1 Lead, 2 Pad, 3 Empty, 4 Encore, 5 Bass.
TEST_F(PlaylistSteps, ANeighbourSongsLoadGoesRoundTheEndsAndTellsTheViewsAndTheHardware)
{
    MakeGig();
    Live().SetPlaylist("Gig");
    NoticeRecorder view;
    Live().AddView(view);
    PositionScreen screen;
    Live().SetHardware(&screen);
    struct Case
    {
        int from;
        bool forward;
        std::string played;
        int row;
    };
    const Case cases[] = {
        {5, true, "Lead", 1},  // from the last song to the first
        {-1, true, "Lead", 1}, // nothing played: the first song
        {2, true, "Bass", 5},  // over the song without presets
        {1, false, "Bass", 5}, // back from the first song to the last
        {-1, false, "Bass", 5},
        {5, false, "Lead", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "from " << c.from << (c.forward ? " forward" : " backward"));
        ASSERT_TRUE(c.from < 0 ? Live().SelectEntry(-1, true) : Live().SelectEntry(c.from, true));
        view.mLog.clear();
        screen.mShown.clear();
        mLoading->mLoads.clear();
        EXPECT_TRUE(Live().LoadNeighbourSong(c.forward));
        EXPECT_EQ(Played(), c.played);
        ASSERT_EQ(mLoading->mLoads.size(), 1u);
        EXPECT_EQ(fs::path(mLoading->mLoads[0]).filename().string(), c.played);
        const std::string row = std::to_string(c.row);
        EXPECT_EQ(view.mLog, (Strings{"scroll " + row, "focus " + row, "scroll " + row, "current " + row}));
        const std::string song = c.row == 1 ? "Song 1" : "Encore";
        EXPECT_EQ(screen.mShown, Strings{song + "/1 *" + c.played});
    }

    // Only the song played has presets, or a single song: nothing.
    PlaylistController playlists(Browser());
    std::string error;
    ASSERT_TRUE(playlists.DeleteSongs("Gig", {"Encore"}, error)) << error;
    ASSERT_TRUE(Live().SelectEntry(1, true));
    mLoading->mLoads.clear();
    EXPECT_FALSE(Live().LoadNeighbourSong(true));
    EXPECT_FALSE(Live().LoadNeighbourSong(false));
    ASSERT_TRUE(playlists.DeleteSongs("Gig", {"Empty"}, error)) << error;
    EXPECT_FALSE(Live().LoadNeighbourSong(true));
    EXPECT_TRUE(mLoading->mLoads.empty());
    EXPECT_EQ(Played(), "Lead");
    Live().SetHardware(nullptr);
    Live().RemoveView(view);
}

// With nothing played the focus goes to the first preset row and the views show it, nothing
// loaded; with an entry played, or a playlist without rows, nothing happens.
TEST_F(PlaylistSteps, TheFirstEntryIsFocusedOnlyWhileNothingIsPlayed)
{
    MakeGig();
    MakePlaylist("Bare", {});
    Live().SetPlaylist("Gig");
    NoticeRecorder view;
    Live().AddView(view);
    mLoading->mLoads.clear();
    Live().SelectFirstEntryIfNone();
    EXPECT_EQ(view.mLog, (Strings{"focus 1", "scroll 1"}));
    EXPECT_EQ(Focused(), "Song 1/Lead");
    EXPECT_EQ(Played(), "none");
    EXPECT_TRUE(mLoading->mLoads.empty());

    ASSERT_TRUE(Live().SelectEntry(5, true));
    view.mLog.clear();
    Live().SelectFirstEntryIfNone();
    EXPECT_TRUE(view.mLog.empty());
    EXPECT_EQ(Focused(), "Encore/Bass");

    Live().SetPlaylist("Bare");
    view.mLog.clear();
    Live().SelectFirstEntryIfNone();
    EXPECT_TRUE(view.mLog.empty());
    EXPECT_EQ(Live().GetFocusedEntryIndex(), -1);
    Live().RemoveView(view);
}

// A load the browser refuses answers false from the selections the hardware, the host's program
// changes and the saved state make, with the entry played as it was and nothing told; the user's
// own selections raise the refusal for their view to show. Either way it is logged.
TEST_F(PlaylistSteps, ARefusedLoadKeepsTheEntryPlayedAndAnswersFalseWithoutAThrow)
{
    MakeGig();
    Live().SetPlaylist("Gig");
    ASSERT_TRUE(Live().SelectEntry(1, false));
    const std::string uuid = Live().GetEntryUuid();
    NoticeRecorder view;
    Live().AddView(view);
    mLoading->mFailing = Live().GetEntries()[2].mPath; // Bass
    ASSERT_EQ(fs::path(mLoading->mFailing).filename().string(), "Bass");
    ASSERT_TRUE(Live().ChooseSong(1));

    struct Case
    {
        const char* what;
        std::function<bool()> select;
    };
    const Case answered[] = {
        {"a row", [&] { return Live().SelectEntry(5, false); }},
        {"a preset number", [&] { return Live().LoadPresetOfChosenSong(0); }},
        {"a neighbour song", [&] { return Live().LoadNeighbourSong(true); }},
        {"a program change", [&] { return Browser().LoadSongPresetByNumber(0); }},
    };
    for (const Case& c : answered)
    {
        SCOPED_TRACE(c.what);
        TestSupport::LogRecorder recorder;
        bool selected = true;
        {
            TestSupport::ScopedLogCapture logging(TestSupport::CategoryLevels{{"playlists", CLog::Debug}}, &recorder);
            EXPECT_NO_THROW(selected = c.select());
        }
        EXPECT_FALSE(selected);
        EXPECT_EQ(Played(), "Lead");
        EXPECT_EQ(Live().GetEntryUuid(), uuid);
        EXPECT_TRUE(view.mLog.empty()) << ::testing::PrintToString(view.mLog);
        EXPECT_EQ(std::count_if(recorder.lines.begin(), recorder.lines.end(),
                                [](const std::string& line) {
                                    return line.find("The preset Bass (") != std::string::npos &&
                                           line.find(") could not be loaded: damaged file") != std::string::npos;
                                }),
                  1)
            << ::testing::PrintToString(recorder.lines);
    }

    const std::string bass = Live().GetEntries()[2].mUuid;
    const Case raised[] = {
        {"a click", [&] { return Live().SelectEntry(bass, true); }},
        {"a step", [&] { return Live().SelectEntryAt(1, false) && Live().Step(1); }},
    };
    for (const Case& c : raised)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Live().SelectEntry(1, true));
        view.mLog.clear();
        try
        {
            c.select();
            ADD_FAILURE() << "no refusal raised";
        }
        catch (const LivePlaylist::LoadRefused& refused)
        {
            EXPECT_STREQ(refused.what(), "damaged file");
        }
        EXPECT_NE(Played(), "Bass");
        EXPECT_EQ(std::count(view.mLog.begin(), view.mLog.end(), "current 5"), 0);
    }
    Live().RemoveView(view);
}

namespace {
// The steps of a browser working for a preset manager, which tells the browser of every load that
// ended with its file current.
class PlaylistStepsLoaded : public PlaylistSteps
{
protected:
    class Manager final : public IPresetManager
    {
    public:
        Manager() : IPresetManager(nullptr) {}
        // The host's side: where the playlist is, as the reserved parameter hears it.
        void SetPlaylistPositionParam(double index) override { mPositions.push_back(index); }
        std::vector<double> mPositions;
    };

    void SetUp() override
    {
        auto owned = std::make_unique<LoadRecordingBrowser>(mRoot + "/db.db3", &mManager,
                                                            Strings{GetInstrumentName(2, true)});
        mLoading = owned.get();
        mBrowser = std::move(owned);
        mBrowser->Initialize(true, false);
    }
    void TearDown() override { mBrowser.reset(); }

    // The manager's load of that file ends with it playing, as the playlist's entry.
    void FinishLoad(const std::string& path)
    {
        mManager.mCurrentPath = path;
        mManager.mCurrentPreset.mId.mPlaylistPreset = 1;
        Browser().OnPresetLoaded(mManager.mCurrentPreset);
    }

    Manager mManager;
};
} // namespace

// A step whose load ended is done: a later load of the same file from elsewhere (the browser's
// list, a program change) that is given up leaves the step's entry played. A step still loading is
// taken back as before.
TEST_F(PlaylistStepsLoaded, ALoadGivenUpAfterTheStepsOwnLoadEndedKeepsTheStepsEntry)
{
    MakeGig();
    Live().SetPlaylist("Gig");
    const auto stepTo = [&](int row) {
        mLoading->mLoads.clear();
        EXPECT_TRUE(Live().SelectEntry(row, false)) << row;
        return mLoading->mLoads.empty() ? std::string() : mLoading->mLoads.back();
    };
    FinishLoad(stepTo(1));
    const std::string pad = stepTo(2);
    ASSERT_FALSE(pad.empty());
    FinishLoad(pad);

    NoticeRecorder view;
    Live().AddView(view);
    Browser().OnPresetLoadGivenUp(pad);
    EXPECT_EQ(Played(), "Pad");
    EXPECT_TRUE(view.mLog.empty());

    // Another file's load ending is no end of the step's own.
    const std::string bass = stepTo(5);
    FinishLoad(pad);
    Browser().OnPresetLoadGivenUp(bass);
    EXPECT_EQ(Played(), "Pad");
    Live().RemoveView(view);
}

// Undone back to a sound that no entry holds, or a load given up back to none played, the host
// hears of no position (-1) as the views do: left at the row undone, it would show an entry that
// no longer plays. Rows 0 Song 1, 1 Lead, 2 Pad, 3 Empty, 4 Encore, 5 Bass.
TEST_F(PlaylistStepsLoaded, BackToASoundNoEntryHoldsTheHostHearsOfNoPosition)
{
    MakeGig();
    Live().SetPlaylist("Gig");
    const auto stepTo = [&](int row) {
        mLoading->mLoads.clear();
        EXPECT_TRUE(Live().SelectEntry(row, false)) << row;
        return mLoading->mLoads.empty() ? std::string() : mLoading->mLoads.back();
    };
    struct Case
    {
        const char* what;
        std::function<void()> back;
        std::vector<double> positions;
    };
    const Case cases[] = {
        {"an undo to a preset outside the playlist",
         [&] { Browser().SetLivePlaylistCurrentPath(mRoot + "/Elsewhere.tpreset"); }, {-1.0}},
        {"an undo to the sound the instance began with", [&] { Browser().SetLivePlaylistCurrentPath({}); }, {-1.0}},
        {"a load given up from none played",
         [&] {
             ASSERT_TRUE(Live().SelectEntry(-1, true));
             const std::string bass = stepTo(5);
             ASSERT_FALSE(bass.empty());
             Browser().OnPresetLoadGivenUp(bass);
         },
         {5.0, -1.0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FinishLoad(stepTo(2));
        ASSERT_EQ(Played(), "Pad");
        mManager.mPositions.clear();
        c.back();
        EXPECT_EQ(Played(), "none");
        EXPECT_EQ(mManager.mPositions, c.positions);
    }
    // With none played already, an undo to another outside sound tells the host nothing again.
    mManager.mPositions.clear();
    Browser().SetLivePlaylistCurrentPath({});
    EXPECT_TRUE(mManager.mPositions.empty());
}

// Presets added to a playlist reach its file and rows whichever playlist is played. The playlist
// played is read again and its views told once, its last change now; a target that is not played
// keeps its last change, and with none played no view hears of the add.
TEST_F(PlaylistModel, PresetsAddedToAPlaylistNotPlayedLeaveItsLastChangeAndRefreshThePlaylistPlayed)
{
    MakePlaylist("Gig", {"Lead"});
    MakePlaylist("Set", {"Pad"});
    PlaylistController playlists(Browser());
    NoticeRecorder view;
    Live().AddView(view);
    struct Case
    {
        const char* what;
        std::string played;
        std::string target;
        // The playlists whose last change becomes now; the others keep theirs.
        Strings stamped;
    };
    const Case cases[] = {
        {"the playlist played", "Gig", "Gig", {"Gig"}},
        {"a playlist not played", "Gig", "Set", {"Gig"}},
        {"a playlist while none is played", "", "Set", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Live().SetPlaylist(c.played);
        std::vector<Norvane::JuceNorvaneLib::PlaylistModel::PlaylistSong> songs;
        ASSERT_TRUE(Live().GetSongs(c.target, songs));
        const std::size_t before = songs.at(0).mPresets.size();
        for (const char* name : {"Gig", "Set"})
            SetLastChange(name, "1000");
        view.mLog.clear();

        std::string error;
        ASSERT_TRUE(playlists.AddPresets(c.target, {Preset("Bass")}, error)) << error;

        songs.clear();
        ASSERT_TRUE(Live().GetSongs(c.target, songs));
        EXPECT_EQ(songs.at(0).mPresets.size(), before + 1) << "the target's rows";
        EXPECT_EQ(ReadPlaylistEntries(Browser(), c.target).size(), before + 2) << "the target's file";
        for (const char* name : {"Gig", "Set"})
        {
            const bool stamped = std::find(c.stamped.begin(), c.stamped.end(), name) != c.stamped.end();
            EXPECT_EQ(LastChange(name) != "1000", stamped) << name;
        }
        EXPECT_EQ(view.mLog, c.played.empty() ? Strings{} : Strings{"updated"});
        if (!c.played.empty())
        {
            EXPECT_EQ(Rows().size(), ReadPlaylistEntries(Browser(), c.played).size())
                << "the rows played are read again";
        }
    }
    Live().RemoveView(view);
}

// A hardware controller browsing "My Playlists" walks the playlists as they now are: one made,
// renamed or deleted after the tree was built shows, changes or goes, in the playlists' order.
TEST_F(PlaylistModel, TheHardwaresPlaylistsBranchFollowsEachPlaylistMadeRenamedOrDeleted)
{
    BrowserPlaylists browsePlaylists(Browser(), ThisInstrumentId);
    Browser().SetBrowsePlaylists(&browsePlaylists);
    const std::unique_ptr<void, std::function<void(void*)>> unbind(this, [this](void*) {
        Browser().SetBrowsePlaylists(nullptr);
    });
    Browser().BuildBrowseTree();
    const auto branch = [this]() -> std::optional<Strings> {
        for (const auto& child : Browser().GetBrowseRoot().mChildren)
            if (child->mKind == BrowseNode::MyPlaylists)
            {
                Strings names;
                for (const auto& playlist : child->mChildren)
                    names.push_back(playlist->mName);
                return names;
            }
        return std::nullopt;
    };
    ASSERT_EQ(branch(), std::nullopt);

    MakePlaylist("Gig", {"Lead"});
    EXPECT_EQ(branch(), (Strings{"Gig"}));
    MakePlaylist("Band", {"Pad"});
    EXPECT_EQ(branch(), (Strings{"Gig", "Band"}));
    PlaylistController playlists(Browser());
    std::string error;
    ASSERT_TRUE(playlists.RenamePlaylist("Gig", "Show", error)) << error;
    EXPECT_EQ(branch(), (Strings{"Show", "Band"}));
    ASSERT_TRUE(playlists.MovePlaylist("Band", -1)) << "to the front";
    EXPECT_EQ(branch(), (Strings{"Band", "Show"}));
    ASSERT_TRUE(playlists.DeletePlaylist("Band"));
    EXPECT_EQ(branch(), (Strings{"Show"}));
    ASSERT_TRUE(playlists.DeletePlaylist("Show"));
    EXPECT_EQ(branch(), std::nullopt) << "the branch of playlists all gone goes with them";
}
