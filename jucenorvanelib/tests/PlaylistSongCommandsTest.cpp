// The playlist editor's song and entry commands over a real presets folder and database: each is
// one write of the playlist's file, its copies and rows follow the file, and a write that fails
// leaves file, copies and rows as they were.
#include "TagAndPlaylistFixture.h"
#include "UserPresets/PlaylistController.h"
#include "UserPresets/PlaylistFile.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <set>

using namespace TagAndPlaylistTests;

namespace {

using Strings = std::vector<std::string>;

class PlaylistSongCommands : public TagAndPlaylistFiles
{
protected:
    void SetUp() override
    {
        mLead = WritePreset("Tarsel3/User/Mine/Lead", "Lead");
        mPad = WritePreset("Tarsel3/User/Mine/Pad", "Pad");
        std::string name = "Gig";
        ASSERT_TRUE(mPlaylists.CreatePlaylist(name, {mLead, mPad}, false, mError)) << mError;
    }

    std::string Json() const { return mOwn + "/Playlists/Gig/Gig.json"; }
    nlohmann::json Read() { return ReadJson(Json()); }
    Strings SongNames()
    {
        Strings names;
        const nlohmann::json document = Read();
        for (const auto& song : document["songs"])
            names.push_back(song["name"]);
        return names;
    }
    Strings EntryNames(std::size_t song = 0)
    {
        Strings names;
        const nlohmann::json document = Read();
        for (const auto& entry : document["songs"][song]["presets"])
            names.push_back(entry["name"]);
        return names;
    }
    std::string Entry(std::size_t song, std::size_t index, const char* field)
    {
        return Read()["songs"][song]["presets"][index][field];
    }
    std::string Count(const std::string& sql) { return Browser().GetModel().QuerySingle(sql); }
    std::string PlaylistRows()
    {
        return Count("SELECT count(*) FROM Playlist_Presets pp JOIN Playlists_V2 p ON p.key_id = pp.playlist_key "
                     "WHERE p.name = 'Gig'");
    }
    // Every file under the playlist's folder, by path.
    std::set<std::string> Files() const
    {
        std::set<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(mOwn + "/Playlists/Gig"))
            if (entry.is_regular_file())
                found.insert(entry.path().string());
        return found;
    }

    PlaylistController mPlaylists{Browser()};
    std::string mLead;
    std::string mPad;
    std::string mError;
};

} // namespace

TEST_F(PlaylistSongCommands, SongsAreAddedRenamedAndDeletedWithTheirFoldersCopiesAndRows)
{
    ASSERT_TRUE(mPlaylists.AddSong("Gig", "Song 3", false, mError)) << mError;
    EXPECT_EQ(mPlaylists.GetNextFreeSongName("Gig", "Song"), "Song 2") << "Song 1 and Song 3 are taken";
    EXPECT_FALSE(mPlaylists.AddSong("Gig", "Song 3", false, mError));
    EXPECT_EQ(mError, "This Song already exists.");
    ASSERT_TRUE(mPlaylists.AddSong("Gig", "Song 3", true, mError)) << mError;
    EXPECT_EQ(SongNames(), (Strings{"Song 1", "Song 3", "Song 3 (1)"}));
    EXPECT_EQ(Read()["songs"][2]["idx"], 2);
    for (const char* refused : {"../Out", "", " Lead"})
        EXPECT_FALSE(mPlaylists.AddSong("Gig", refused, true, mError)) << refused;

    // A rename moves the song's folder; the entries, their copies' rows and the song row follow.
    ASSERT_TRUE(mPlaylists.RenameSong("Gig", "Song 1", "Intro", mError)) << mError;
    EXPECT_EQ(SongNames(), (Strings{"Intro", "Song 3", "Song 3 (1)"}));
    EXPECT_FALSE(fs::exists(mOwn + "/Playlists/Gig/Song 1"));
    const std::string copy = mRoot + Entry(0, 0, "path");
    EXPECT_EQ(Entry(0, 0, "path").rfind("/Tarsel3/Playlists/Gig/Intro/", 0), 0u);
    EXPECT_TRUE(fs::is_regular_file(copy));
    EXPECT_EQ(Count("SELECT count(*) FROM Preset_Id WHERE file_path LIKE '%/Playlists/Gig/Intro/%'"), "2");
    EXPECT_EQ(Count("SELECT count(*) FROM Playlist_Songs WHERE name = 'Intro'"), "1");
    EXPECT_EQ(PlaylistRows(), "2");

    const std::vector<std::pair<std::string, std::string>> refusals{
        {"Song 3", "This song already exists"}, {"../Out", ""}, {"", ""}};
    for (const auto& [name, message] : refusals)
    {
        mError.clear();
        EXPECT_FALSE(mPlaylists.RenameSong("Gig", "Intro", name, mError)) << name;
        if (!message.empty())
        {
            EXPECT_EQ(mError, message);
        }
        EXPECT_FALSE(mError.empty());
    }
    EXPECT_FALSE(mPlaylists.RenameSong("Gig", "Missing", "Other", mError));
    EXPECT_EQ(mError, "This song does not exist");
    // A name left as it was is done at once: nothing is checked, nothing is written.
    const auto written = fs::last_write_time(Json());
    EXPECT_TRUE(mPlaylists.RenameSong("Gig", "Intro", "Intro", mError)) << mError;
    EXPECT_TRUE(mPlaylists.RenameSong("Gig", "Missing", "Missing", mError)) << mError;
    EXPECT_EQ(fs::last_write_time(Json()), written);

    // Deleting a song takes its copies and rows, never the user's presets.
    ASSERT_TRUE(mPlaylists.DeleteSongs("Gig", {"Intro", "Song 3 (1)"}, mError)) << mError;
    EXPECT_EQ(SongNames(), Strings{"Song 3"});
    EXPECT_EQ(Read()["songs"][0]["idx"], 0);
    EXPECT_FALSE(fs::exists(mOwn + "/Playlists/Gig/Intro"));
    EXPECT_EQ(Count("SELECT count(*) FROM Preset_Id WHERE file_path LIKE '%/Playlists/Gig/%'"), "0");
    EXPECT_EQ(Count("SELECT group_concat(s.name || s.idx) FROM Playlist_Songs s JOIN Playlists_V2 p ON p.key_id = "
                    "s.playlist_key WHERE p.name = 'Gig'"),
              "Song 30");
    EXPECT_EQ(PlaylistRows(), "0");
    EXPECT_TRUE(fs::exists(mLead) && fs::exists(mPad));
}

TEST_F(PlaylistSongCommands, EntriesArePastedWhereAskedRenamedAndRemovedTogether)
{
    const std::string leadCopy = mRoot + Entry(0, 0, "path");
    ASSERT_TRUE(mPlaylists.AddSong("Gig", "Encore", false, mError)) << mError;
    // A paste copies the entries' own copies: new uuids, new files, in place after the target.
    ASSERT_TRUE(mPlaylists.InsertPresets("Gig", "Song 1", 1, {leadCopy, leadCopy}, mError)) << mError;
    EXPECT_EQ(EntryNames(), (Strings{"Lead", "Lead", "Lead", "Pad"}));
    std::set<std::string> uuids;
    const nlohmann::json pasted = Read();
    for (const auto& entry : pasted["songs"][0]["presets"])
        uuids.insert(entry["uuid"].get<std::string>());
    EXPECT_EQ(uuids.size(), 4u);
    EXPECT_EQ(Read()["songs"][0]["presets"][3]["idx"], 3);
    ASSERT_TRUE(mPlaylists.InsertPresets("Gig", "Encore", 99, {mPad}, mError)) << mError;
    EXPECT_EQ(EntryNames(1), Strings{"Pad"}) << "a position past the end appends";
    EXPECT_EQ(PlaylistRows(), "5");

    // One source that cannot be read and nothing of the paste stays.
    const std::set<std::string> before = Files();
    const std::string bytes = ReadBytes(Json());
    EXPECT_FALSE(mPlaylists.InsertPresets("Gig", "Song 1", 0, {mLead, mRoot + "/Tarsel3/User/Mine/Gone"}, mError));
    EXPECT_FALSE(mError.empty());
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(ReadBytes(Json()), bytes);
    EXPECT_FALSE(mPlaylists.InsertPresets("Gig", "Missing", 0, {mLead}, mError));

    // A rename writes the copy under its new name; presets of a playlist may share a name.
    const std::string uuid = Entry(0, 3, "uuid");
    const std::string oldCopy = mRoot + Entry(0, 3, "path");
    ASSERT_TRUE(mPlaylists.RenamePreset("Gig", uuid, "Lead", mError)) << mError;
    EXPECT_EQ(EntryNames(), (Strings{"Lead", "Lead", "Lead", "Lead"}));
    const std::string newCopy = mRoot + Entry(0, 3, "path");
    EXPECT_EQ(fs::path(newCopy).filename(), "Lead");
    EXPECT_EQ(fs::path(newCopy).parent_path().filename(), uuid);
    EXPECT_FALSE(fs::exists(oldCopy));
    EXPECT_EQ(Count("SELECT name FROM Preset_Id WHERE file_path = " + Browser().GetModel().StoredPathLiteral(newCopy)), "Lead");
    EXPECT_EQ(Count("SELECT count(*) FROM Preset_Id WHERE file_path = " + Browser().GetModel().StoredPathLiteral(oldCopy)), "0");
    EXPECT_FALSE(mPlaylists.RenamePreset("Gig", "0000-0000-0000-0000", "X", mError));
    EXPECT_EQ(mError, "This preset does not exist.");
    EXPECT_FALSE(mPlaylists.RenamePreset("Gig", uuid, "a/b", mError));

    ASSERT_TRUE(mPlaylists.RemovePresets("Gig", {Entry(0, 0, "uuid"), uuid, Entry(1, 0, "uuid")}, mError)) << mError;
    EXPECT_EQ(EntryNames().size(), 2u);
    EXPECT_TRUE(EntryNames(1).empty());
    EXPECT_EQ(Read()["songs"][0]["presets"][1]["idx"], 1);
    EXPECT_FALSE(fs::exists(newCopy));
    EXPECT_FALSE(fs::exists(leadCopy));
    EXPECT_EQ(PlaylistRows(), "2");
    EXPECT_FALSE(mPlaylists.RemovePresets("Gig", {uuid}, mError)) << "already gone";
    EXPECT_TRUE(fs::exists(mLead) && fs::exists(mPad));
}

// The stored edits the browser's lists and the editor's drops name: to a song's end, to the last
// song when the song asked for is gone, at positions within a song (all or none), and out again.
TEST_F(PlaylistSongCommands, TheStoredEditsAddToTheSongAskedOrTheLastAndRemoveByUuid)
{
    ASSERT_TRUE(mPlaylists.AddSong("Gig", "Encore", false, mError)) << mError;
    ASSERT_TRUE(mPlaylists.AddPresetToSong(mPad, "Gig", "Song 1", mError)) << mError;
    EXPECT_EQ(EntryNames(0), (Strings{"Lead", "Pad", "Pad"})) << "at the song's end";
    ASSERT_TRUE(mPlaylists.AddPresetToSong(mLead, "Gig", "Renamed Meanwhile", mError)) << mError;
    EXPECT_EQ(SongNames(), (Strings{"Song 1", "Encore"})) << "no song is made for it";
    EXPECT_EQ(EntryNames(1), Strings{"Lead"}) << "a song the playlist lacks: the last song";

    ASSERT_TRUE(mPlaylists.AddPresetsToSong({{mPad, 0}, {mPad, 99}, {mLead, 1}}, "Gig", "Encore", mError)) << mError;
    EXPECT_EQ(EntryNames(1), (Strings{"Pad", "Lead", "Lead", "Pad"}));
    const std::set<std::string> before = Files();
    const std::string bytes = ReadBytes(Json());
    EXPECT_FALSE(mPlaylists.AddPresetsToSong({{mLead, 0}, {mRoot + "/Tarsel3/User/Mine/Gone", 0}}, "Gig", "Encore",
                                             mError));
    EXPECT_FALSE(mError.empty());
    EXPECT_EQ(Files(), before) << "the copy made before the one that failed goes again";
    EXPECT_EQ(ReadBytes(Json()), bytes);
    EXPECT_FALSE(mPlaylists.AddPresetsToSong({{mLead, 0}}, "Gig", "Missing", mError));

    ASSERT_TRUE(mPlaylists.AddPresetsToPlaylist({mLead}, "Gig", mError)) << mError;
    EXPECT_EQ(EntryNames(1).back(), "Lead");
    EXPECT_EQ(PlaylistRows(), "8");
    const std::string copy = mRoot + Entry(1, 0, "path");
    ASSERT_TRUE(mPlaylists.RemovePresetsFromPlaylist("Gig", {Entry(1, 0, "uuid"), Entry(0, 0, "uuid")}, mError))
        << mError;
    EXPECT_EQ(EntryNames(0), (Strings{"Pad", "Pad"}));
    EXPECT_EQ(EntryNames(1), (Strings{"Lead", "Lead", "Pad", "Lead"}));
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_EQ(PlaylistRows(), "6");
}

// The one write of each command fails (the file cannot be replaced): the file stays byte for byte,
// the copies and folders it names are all still there, nothing the command made is left behind and
// the rows still mirror the file.
TEST_F(PlaylistSongCommands, ACommandWhoseWriteFailsLeavesFileCopiesAndRowsAsTheyWere)
{
    const std::string leadCopy = mRoot + Entry(0, 0, "path");
    const std::string uuid = Entry(0, 0, "uuid");
    // An immutable file cannot be renamed over, not even by root.
    if (std::system(("chattr +i '" + Json() + "' 2>/dev/null").c_str()) != 0 ||
        std::ofstream(Json(), std::ios::app).is_open())
        GTEST_SKIP() << "chattr +i is not allowed here";
    // The temporary folder must be removable whatever fails below.
    struct Mutable
    {
        std::string mPath;
        ~Mutable() { (void)std::system(("chattr -i '" + mPath + "' 2>/dev/null").c_str()); }
    } restore{Json()};
    using Command = std::function<bool(std::string&)>;
    const std::vector<std::pair<const char*, Command>> commands{
        {"rename song", [&](std::string& e) { return mPlaylists.RenameSong("Gig", "Song 1", "Intro", e); }},
        {"delete song", [&](std::string& e) { return mPlaylists.DeleteSongs("Gig", {"Song 1"}, e); }},
        {"rename preset", [&](std::string& e) { return mPlaylists.RenamePreset("Gig", uuid, "Lead renamed", e); }},
        {"remove presets", [&](std::string& e) { return mPlaylists.RemovePresets("Gig", {uuid}, e); }},
        {"paste", [&](std::string& e) { return mPlaylists.InsertPresets("Gig", "Song 1", 0, {leadCopy}, e); }},
        {"add song", [&](std::string& e) { return mPlaylists.AddSong("Gig", "Intro", false, e); }},
    };
    const std::string bytes = ReadBytes(Json());
    const std::set<std::string> files = Files();
    for (const auto& [what, command] : commands)
    {
        std::string error;
        EXPECT_FALSE(command(error)) << what;
        EXPECT_NE(error.find("could not be saved"), std::string::npos) << what << ": " << error;
        EXPECT_EQ(ReadBytes(Json()), bytes) << what;
        EXPECT_EQ(Files(), files) << what;
        EXPECT_FALSE(fs::exists(mOwn + "/Playlists/Gig/Intro")) << what;
        EXPECT_EQ(PlaylistRows(), "2") << what;
        EXPECT_EQ(Count("SELECT count(*) FROM Preset_Id WHERE file_path LIKE '%/Playlists/Gig/Song 1/%'"), "2")
            << what;
        EXPECT_EQ(Count("SELECT count(*) FROM Playlist_Songs WHERE name = 'Intro'"), "0") << what;
    }
    (void)std::system(("chattr -i '" + Json() + "'").c_str());
    ASSERT_TRUE(mPlaylists.RenameSong("Gig", "Song 1", "Intro", mError)) << "and works once it can be written";
}

// A newer version's members (of the file, of a song, of an entry) survive every edit of this one,
// also when the song or entry they belong to is renamed or moved.
TEST_F(PlaylistSongCommands, MembersTheProgramDoesNotKnowSurviveEveryEdit)
{
    nlohmann::json document = Read();
    document["mine"] = 42;
    document["songs"][0]["tempo"] = 120;
    document["songs"][0]["presets"][0]["rating"] = 5;
    document["songs"][0]["presets"][1]["colour"] = "red";
    std::ofstream(Json(), std::ios::binary | std::ios::trunc) << document.dump();
    const std::string lead = Entry(0, 0, "uuid");
    const std::string pad = Entry(0, 1, "uuid");

    const std::vector<std::pair<const char*, std::function<bool()>>> edits{
        {"rename song", [&] { return mPlaylists.RenameSong("Gig", "Song 1", "Intro", mError); }},
        {"add song", [&] { return mPlaylists.AddSong("Gig", "Encore", false, mError); }},
        {"rename entry", [&] { return mPlaylists.RenamePreset("Gig", lead, "Lead 2", mError); }},
        {"move entry", [&] { return mPlaylists.MovePresets("Gig", {pad}, 0, mError); }},
        {"move song", [&] { return mPlaylists.MoveSongs("Gig", {1}, 0, mError); }},
        {"paste", [&] { return mPlaylists.InsertPresets("Gig", "Intro", 0, {mLead}, mError); }},
    };
    for (const auto& [what, edit] : edits)
    {
        SCOPED_TRACE(what);
        ASSERT_TRUE(edit()) << mError;
        const nlohmann::json now = Read();
        EXPECT_EQ(now.value("mine", 0), 42);
        nlohmann::json intro;
        for (const auto& song : now["songs"])
            if (song["name"] == "Intro" || song["name"] == "Song 1")
                intro = song;
        ASSERT_TRUE(intro.is_object());
        EXPECT_EQ(intro.value("tempo", 0), 120);
        for (const auto& entry : intro["presets"])
        {
            if (entry["uuid"] == lead)
            {
                EXPECT_EQ(entry.value("rating", 0), 5);
            }
            else if (entry["uuid"] == pad)
            {
                EXPECT_EQ(entry.value("colour", ""), "red");
            }
            else
            {
                EXPECT_FALSE(entry.contains("rating") || entry.contains("colour")) << "a new entry has none";
            }
        }
    }
}

namespace {

// Every file below folder with its bytes, by path relative to folder.
std::map<std::string, std::string> Tree(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
        {
            std::ifstream in(entry.path(), std::ios::binary);
            files[fs::relative(entry.path(), folder).string()] = {std::istreambuf_iterator<char>(in), {}};
        }
    return files;
}

} // namespace

// A song's folder swapped for a link to a folder outside (holding what the song held, so that every
// path the playlist names resolves there): no command of the editor reads, writes, moves or removes
// anything through it, the link stays and so does everything it points at.
TEST_F(PlaylistSongCommands, NoEditGoesThroughASongFolderSwappedForALink)
{
    struct Case
    {
        const char* what;
        std::function<bool(const std::string& playlist, const nlohmann::json& document)> edit;
    };
    const auto uuidOf = [](const nlohmann::json& document, std::size_t index) {
        return document["songs"][0]["presets"][index]["uuid"].get<std::string>();
    };
    using Json = nlohmann::json;
    const std::vector<Case> cases{
        {"remove entry",
         [&](const std::string& p, const Json& d) { return mPlaylists.RemovePresets(p, {uuidOf(d, 0)}, mError); }},
        {"rename entry",
         [&](const std::string& p, const Json& d) {
             return mPlaylists.RenamePreset(p, uuidOf(d, 1), "Pad 2", mError);
         }},
        {"paste",
         [&](const std::string& p, const Json&) { return mPlaylists.InsertPresets(p, "Song 1", 0, {mLead}, mError); }},
        {"rename song",
         [&](const std::string& p, const Json&) { return mPlaylists.RenameSong(p, "Song 1", "Intro", mError); }},
        {"delete song",
         [&](const std::string& p, const Json&) { return mPlaylists.DeleteSongs(p, {"Song 1"}, mError); }},
        {"move entry to another song",
         [&](const std::string& p, const Json& d) { return mPlaylists.MovePresets(p, {uuidOf(d, 0)}, 3, mError); }},
        {"delete playlist", [&](const std::string& p, const Json&) { return mPlaylists.DeletePlaylist(p); }},
    };
    int number = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string name = "Case" + std::to_string(++number);
        ASSERT_TRUE(mPlaylists.CreatePlaylist(name, {mLead, mPad}, false, mError)) << mError;
        ASSERT_TRUE(mPlaylists.AddSong(name, "Encore", false, mError)) << mError;
        const std::string folder = mOwn + "/Playlists/" + name;
        const nlohmann::json document = ReadJson(folder + "/" + name + ".json");
        const std::string victim = mFolder.MakeFolder("victim" + std::to_string(number));
        fs::rename(folder + "/Song 1", victim + "/Song 1");
        std::ofstream(victim + "/Song 1/notes.txt") << "my notes";
        fs::create_directory_symlink(victim + "/Song 1", folder + "/Song 1");
        const auto before = Tree(victim);

        c.edit(name, document);
        EXPECT_EQ(Tree(victim), before) << "a file outside the playlist's folder was changed";
        EXPECT_TRUE(fs::is_symlink(folder + "/Song 1") || !fs::exists(folder)) << "the link itself is never moved";
        EXPECT_TRUE(fs::exists(mLead) && fs::exists(mPad));
    }
}

// Renaming a song whose folder was swapped for a link is refused: it used to "succeed" with a new,
// empty folder and entries pointing into it, naming files that are nowhere.
TEST_F(PlaylistSongCommands, RenamingASongWhoseFolderIsALinkIsRefusedAndItsEntriesStay)
{
    std::string name = "Linked";
    ASSERT_TRUE(mPlaylists.CreatePlaylist(name, {mLead, mPad}, false, mError)) << mError;
    const std::string folder = mOwn + "/Playlists/" + name;
    const std::string victim = mFolder.MakeFolder("victim-rename");
    fs::rename(folder + "/Song 1", victim + "/Song 1");
    fs::create_directory_symlink(victim + "/Song 1", folder + "/Song 1");
    const nlohmann::json before = ReadJson(folder + "/Linked.json");

    EXPECT_FALSE(mPlaylists.RenameSong(name, "Song 1", "Intro", mError));
    EXPECT_NE(mError.find("Song 1"), std::string::npos) << mError;
    const nlohmann::json after = ReadJson(folder + "/Linked.json");
    EXPECT_EQ(after["songs"], before["songs"]);
    EXPECT_FALSE(fs::exists(folder + "/Intro"));
    EXPECT_TRUE(fs::is_symlink(folder + "/Song 1"));
}

// A rename writes the file under its new name and removes the old one: what the program does not
// know of the old file (at its top level too) goes along, also when a stray file of the new name in
// the folder is kept aside first.
TEST_F(PlaylistSongCommands, ARenamedPlaylistKeepsTheMembersTheProgramDoesNotKnow)
{
    struct Case
    {
        const char* what;
        bool strayFile;
    };
    const Case cases[]{{"plain rename", false}, {"a stray file of the new name", true}};
    std::string name = "Gig";
    int number = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string folder = mOwn + "/Playlists/" + name;
        nlohmann::json document = ReadJson(folder + "/" + name + ".json");
        document["mine"] = 42;
        document["songs"][0]["tempo"] = 120;
        document["songs"][0]["presets"][0]["rating"] = 5;
        std::ofstream(folder + "/" + name + ".json", std::ios::binary | std::ios::trunc) << document.dump();
        const std::string newName = "Tour" + std::to_string(++number);
        if (c.strayFile)
            std::ofstream(folder + "/" + newName + ".json") << "not mine";

        ASSERT_TRUE(mPlaylists.RenamePlaylist(name, newName, mError)) << mError;
        const std::string renamed = mOwn + "/Playlists/" + newName + "/" + newName + ".json";
        const nlohmann::json now = ReadJson(renamed);
        EXPECT_EQ(now["name"], newName);
        EXPECT_EQ(now.value("mine", 0), 42);
        EXPECT_EQ(now["songs"][0].value("tempo", 0), 120);
        EXPECT_EQ(now["songs"][0]["presets"][0].value("rating", 0), 5);
        EXPECT_FALSE(fs::exists(mOwn + "/Playlists/" + newName + "/" + name + ".json"));
        if (c.strayFile)
        {
            const std::vector<std::string> aside = KeptAside(renamed);
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(ReadBytes(aside[0]), "not mine");
        }
        name = newName;
    }
}

// An entry's path that leaves its folder through a link and comes back ("<link>/../<uuid>" in a
// file edited by hand) names, for the system, a file outside the playlist, while the folder it
// names once normalised holds the real copy: a rename reads the copy in the folder it checked,
// never the file the raw path reaches, and leaves everything outside as it was.
TEST_F(PlaylistSongCommands, RenamingAnEntryReadsItsCopyInTheFolderItCheckedNeverThroughALink)
{
    const std::string uuid = Entry(0, 0, "uuid");
    const std::string path = Entry(0, 0, "path");
    const std::string song = mOwn + "/Playlists/Gig/Song 1";
    const std::string victim = mFolder.MakeFolder("victim");
    fs::create_directories(victim + "/deep");
    fs::create_directories(victim + "/" + uuid);
    {
        PresetData outside;
        outside.mId.mName = "Outside";
        outside.mId.mBank = "Mine";
        outside.mId.mInstrument = ThisInstrumentId;
        outside.mParamValues["Cutoff"] = 0.875f;
        ASSERT_TRUE(PresetData::WritePresetFile(victim + "/" + uuid + "/" + fs::path(path).filename().string(), outside));
    }
    fs::create_directory_symlink(victim + "/deep", song + "/hop");
    nlohmann::json document = Read();
    const std::string detour = "/" + uuid + "/";
    std::string crafted = path;
    crafted.replace(crafted.find(detour), detour.size(), "/hop/.." + detour);
    document["songs"][0]["presets"][0]["path"] = crafted;
    std::ofstream(Json(), std::ios::binary | std::ios::trunc) << document.dump();
    const auto before = Tree(victim);

    ASSERT_TRUE(mPlaylists.RenamePreset("Gig", uuid, "Lead 2", mError)) << mError;
    const std::string renamed = song + "/" + uuid + "/Lead 2";
    EXPECT_EQ(mRoot + Entry(0, 0, "path"), renamed) << "the entry names its copy by the plain path";
    PresetData copy;
    ASSERT_TRUE(PresetData::ReadPresetFile(renamed, copy, 0));
    EXPECT_EQ(copy.mParamValues["Cutoff"], 0.25f) << "the renamed copy holds the playlist's preset";
    EXPECT_EQ(copy.mId.mName, "Lead 2");
    EXPECT_EQ(Tree(victim), before) << "a file outside the playlist's folder was changed";
}
