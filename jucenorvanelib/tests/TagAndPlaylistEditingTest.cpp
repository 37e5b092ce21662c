// The user's edits of tags and playlists, checked from outside the program as well: the files with
// jq, the database with sqlite3, the archives with unzip.
#include "PresetManagerTestSupport.h"
#include "TagAndPlaylistFixture.h"
#include "PresetBrowser/TagsController.h"
#include "UserPresets/PlaylistController.h"
#include "UserPresets/PlaylistFile.h"
#include "UserPresets/PlaylistImport.h"
#include "UserPresets/TagFile.h"
#include "UserFolder.h"
#include "SmallDisk.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <sys/resource.h>

using namespace TagAndPlaylistTests;

namespace {

// The output of a shell command, trailing newline removed.
std::string Shell(const std::string& command)
{
    // popen's "r" mode hands over standard output alone, and the command's exit status is dropped.
    // A command that cannot be started and one that prints nothing both give an empty string, so a
    // failure shows in the caller's comparison.
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[4096];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        ::pclose(pipe);
    }
    // Takes off every newline at the end, as the shell's own $(...) does, and keeps those between
    // lines: a listing of two names compares as "a\nb".
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

bool HaveTools()
{
    // command -v prints one line for each tool it finds, so the count is "5" when all of them are
    // there. The static keeps the answer, so the shell is asked once per test program.
    static const bool have = Shell("for t in jq sqlite3 unzip zip zipinfo; do command -v $t; done | wc -l") == "5";
    return have;
}

// Only the tests that look at the files through these tools skip without them; the others run anyway.
#define SKIP_WITHOUT_OUTSIDE_TOOLS()                                                                             \
    if (!HaveTools())                                                                                         \
    GTEST_SKIP() << "jq, sqlite3, unzip and zip check the files from outside (scripts/install-deps.sh)"


// Single quotes let names such as "Song 1" and "Gig (1)" through the shell unchanged. A path with
// a single quote in it would end the quoting early, so the paths given here must hold none.
std::string Quoted(const std::string& path)
{
    return "'" + path + "'";
}

// Looks below the folder at any depth and matches the last part of each path, folders as well as
// files: a scratch folder left behind is found by its own name. The folder must exist, as the
// iterator throws otherwise.
std::vector<std::string> FilesNamed(const fs::path& folder, const std::string& part)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().filename().string().find(part) != std::string::npos)
            found.push_back(entry.path().string());
    return found;
}

// The helpers read the files and the database in processes of their own, so a check sees what was
// written to disk and committed, not what the program holds in memory.
class TagAndPlaylistEditing : public TagAndPlaylistFiles
{
protected:
    std::string Sql(const std::string& query)
    {
        // The query stands between double quotes for the shell, so its string literals take single
        // quotes and it may hold no double quote, dollar sign or backtick. Rows come back one per
        // line, and a single value as bare text.
        return Shell("sqlite3 " + Quoted(mRoot + "/db.db3") + " \"" + query + "\"");
    }
    // The filter is in single quotes, so it may hold double quotes itself. With -c a result is one
    // compact line, and a string keeps its JSON quotes: callers compare with "\"Keepers\"" or cut
    // the first and last character with substr(1, size() - 2).
    std::string Jq(const std::string& filter, const std::string& path)
    {
        return Shell("jq -c '" + filter + "' " + Quoted(path));
    }
    // Counts by the tag's name, not by the display name a user can change, so it still finds
    // "Green" once that is shown as "Keepers". The answer is text, and "0" also when no such tag
    // exists.
    std::string TagCount(const std::string& tag)
    {
        return Sql("SELECT count(*) FROM Preset_Tags_V2 pt JOIN Tags_V2 t ON t.key_id = pt.tag_key WHERE t.name = '" +
                   tag + "'");
    }
    // "0" stands for a playlist without entries as well as for one that is not there. A test of a
    // deletion therefore asks Playlists_V2 for the playlist's own row too.
    std::string PlaylistRows(const std::string& playlist)
    {
        return Sql("SELECT count(*) FROM Playlist_Presets pp JOIN Playlists_V2 p ON p.key_id = pp.playlist_key "
                   "WHERE p.name = '" + playlist + "'");
    }
    // The name is in the path twice, as the folder and as the file in it, so a rename has to
    // change both before this finds the playlist again.
    std::string PlaylistJson(const std::string& playlist)
    {
        return mOwn + "/Playlists/" + playlist + "/" + playlist + ".json";
    }
    // An import reports through a callback that comes while messages are pumped. Callers assert
    // the returned flag before they read the result, since false means the callback has not come.
    // The callbacks refer to the test's local variables, which must outlive the wait.
    static bool PumpUntil(const std::function<bool()>& done)
    {
        return ::TestSupport::PumpMessagesUntil(done, 120000);
    }
};

} // namespace

// Follows a tag edit to its JSON file and its database rows, comparing the two after each step,
// then deletes the database and expects the rows to come back from the files.
TEST_F(TagAndPlaylistEditing, ATagEditReachesItsFileAndTheDatabaseAndComesBackWithARebuiltDatabase)
{
    SKIP_WITHOUT_OUTSIDE_TOOLS();
    const std::string lead = WritePreset("Tarsel3/User/Mine/Lead", "Lead");
    const std::string pad = WritePreset("Tarsel3/User/Mine/Pad", "Pad");
    Browser::TagsController tags(Browser());
    const std::string red = mRoot + "/Shared/Tags/Red.json";
    std::string error;

    ASSERT_TRUE(tags.TogglePresetsInTag({lead}, "Red", error)) << error;
    // The file names a preset relative to the presets folder, with a leading slash, while the
    // controller is given the full path.
    EXPECT_EQ(Jq("[.presets[].path]", red), R"(["/Tarsel3/User/Mine/Lead"])");
    EXPECT_EQ(Jq(".presets|length", red), TagCount("Red"));
    // wc -l counts newline characters, so "0" means the file has not even one at its end.
    EXPECT_EQ(Shell("wc -l < " + Quoted(red)), "0") << "written compact";
    // keys_unsorted lists the keys as they stand in the file, where jq's plain "keys" would sort
    // them first. The check thus covers the order in which the file is written.
    EXPECT_EQ(Jq("keys_unsorted", red), R"(["color","display_name","idx","name","presets","show_in_menu","version"])");

    // A selection where any preset holds the tag loses it on all; then the same key tags all.
    ASSERT_TRUE(tags.TogglePresetsInTag({lead, pad}, "Red", error));
    // Lead held Red and Pad did not, so the toggle over both took it from Lead and gave it to
    // neither: one entry becomes none, in the file and in the rows.
    EXPECT_EQ(Jq(".presets|length", red), "0");
    EXPECT_EQ(TagCount("Red"), "0");
    // Tag numbers count from zero: 0 is Red here, as its count shows, and with seven tags 6 is the
    // last, so 7 is refused.
    ASSERT_TRUE(tags.ToggleTagNumber(0, {lead, pad}, error));
    EXPECT_EQ(TagCount("Red"), "2");
    EXPECT_FALSE(tags.ToggleTagNumber(7, {lead}, error)) << "seven tags";
    // Both presets hold Red at this point, so this toggle clears the tag again.
    ASSERT_TRUE(tags.TogglePresetsInTag({lead, pad}, "Red", error));

    ASSERT_TRUE(tags.AddPresetsToTag({pad}, "Green", error));
    EXPECT_FALSE(tags.RenameTag("Green", "  Keepers ", error)) << "spaces around a name are refused, not trimmed";
    ASSERT_TRUE(tags.RenameTag("Green", "Keepers", error)) << error;
    ASSERT_TRUE(tags.SetTagShown("Orange", false, error));
    // The renamed tag is still looked for in Green.json and under the name 'Green'. A rename
    // changes the display name alone, so the file and whatever refers to the tag's name stay as
    // they were.
    const std::string green = mRoot + "/Shared/Tags/Green.json";
    EXPECT_EQ(Jq(".display_name", green), "\"Keepers\"");
    EXPECT_EQ(Sql("SELECT display_name FROM Tags_V2 WHERE name = 'Green'"), "Keepers");
    EXPECT_EQ(Sql("SELECT show_in_menu FROM Tags_V2 WHERE name = 'Orange'"), "0");
    EXPECT_EQ(Jq(".show_in_menu", mRoot + "/Shared/Tags/Orange.json"), "false");
    EXPECT_FALSE(tags.RenameTag("Green", "   ", error));
    EXPECT_FALSE(error.empty());

    // The browser goes before its database file is deleted. An open connection would keep the
    // deleted file alive on Linux, and the new browser would not be the one that starts from
    // nothing. Browser() then makes a new one.
    mBrowser.reset();
    fs::remove(mRoot + "/db.db3");
    Browser();
    EXPECT_EQ(TagCount("Green"), "1") << "the tag comes back from its file";
    EXPECT_EQ(Sql("SELECT display_name FROM Tags_V2 WHERE name = 'Green'"), "Keepers");
}

// The playlists live in their folders: a database made again from the files (deleted, or set
// aside as damaged) lists every playlist again, in its place, with its songs and entries in their
// order, and the start writes none of their files.
TEST_F(TagAndPlaylistEditing, PlaylistsComeBackFromTheirFoldersWithARebuiltDatabase)
{
    SKIP_WITHOUT_OUTSIDE_TOOLS();
    const std::string lead = WritePreset("Tarsel3/User/Mine/Lead", "Lead");
    const std::string pad = WritePreset("Tarsel3/User/Mine/Pad", "Pad");
    const std::string bass = WritePreset("Tarsel3/User/Mine/Bass", "Bass");
    std::string error;
    {
        // The controller is built on the browser, so this block ends its life before
        // mBrowser.reset() below. The loop further down makes its own in each round for the same
        // reason.
        PlaylistController playlists(Browser());
        // The pair is copied into the loop, not bound by const reference, because CreatePlaylist
        // takes the name as a variable it can change.
        for (auto [name, presets] : {std::pair<std::string, std::vector<std::string>>{"Gig", {lead, pad}},
                                     {"Rehearsal", {bass}}})
            ASSERT_TRUE(playlists.CreatePlaylist(name, presets, false, error)) << error;
        ASSERT_TRUE(playlists.AddSong("Gig", "Encore", false, error)) << error;
        ASSERT_TRUE(playlists.InsertPresets("Gig", "Encore", 0, {bass, lead}, error)) << error;
        // The moves give an order that neither creation nor the alphabet would give. Song 1 goes
        // from Lead, Pad to Pad, Lead, and Rehearsal goes ahead of Gig, so a rebuild that fell
        // back on either order would fail the checks.
        ASSERT_TRUE(playlists.MovePreset("Gig", "Song 1", 1, 0, error)) << error;
        ASSERT_TRUE(playlists.MovePlaylist("Rehearsal", -1));
        ASSERT_EQ(playlists.GetPlaylistNames(), (std::vector<std::string>{"Rehearsal", "Gig"}));
    }
    // Puts a playlist into one line of text, so that the order of songs and of entries is checked
    // in one comparison. It asks for the browser anew at each call, as the loop below replaces it.
    const auto shown = [&](const std::string& playlist) {
        std::vector<PlaylistModel::PlaylistSong> songs;
        EXPECT_TRUE(Browser().GetLivePlaylist().GetSongs(playlist, songs)) << playlist;
        std::string text;
        for (const PlaylistModel::PlaylistSong& song : songs)
        {
            text += (text.empty() ? "" : " | ") + song.mName + ":";
            for (const PlaylistModel::PlaylistPreset& preset : song.mPresets)
                text += " " + preset.mName;
        }
        return text;
    };
    ASSERT_EQ(shown("Gig"), "Song 1: Pad Lead | Encore: Bass Lead");
    // The bytes are kept from before the first rebuild. Both rounds compare with them, so a start
    // that rewrote a file with the same content in another layout would be noticed too.
    const std::string gig = ReadBytes(PlaylistJson("Gig"));
    const std::string rehearsal = ReadBytes(PlaylistJson("Rehearsal"));

    // The second round starts from the database that the first one rebuilt, and overwrites it with
    // text that is no SQLite file.
    for (const char* how : {"deleted", "damaged"})
    {
        SCOPED_TRACE(how);
        mBrowser.reset();
        if (std::string(how) == "deleted")
            fs::remove(mRoot + "/db.db3");
        else
            std::ofstream(mRoot + "/db.db3", std::ios::binary | std::ios::trunc) << "not a database";
        PlaylistController playlists(Browser());
        EXPECT_EQ(playlists.GetPlaylistNames(), (std::vector<std::string>{"Rehearsal", "Gig"}));
        EXPECT_EQ(shown("Gig"), "Song 1: Pad Lead | Encore: Bass Lead");
        EXPECT_EQ(shown("Rehearsal"), "Song 1: Bass");
        // Two entries in Song 1, two in Encore and one in Rehearsal make five. Rows listed twice
        // by the rebuild would raise the count though the names above still matched.
        EXPECT_EQ(Sql("SELECT count(*) FROM Playlist_Presets"), "5");
        EXPECT_EQ(ReadBytes(PlaylistJson("Gig")), gig);
        EXPECT_EQ(ReadBytes(PlaylistJson("Rehearsal")), rehearsal);
        // Listed again, the playlists take their edits as before.
        std::string taken = "Gig";
        // The playlist made here is deleted at the end of the round, so the next round starts from
        // the same two playlists and the same five rows.
        ASSERT_TRUE(playlists.CreatePlaylist(taken, {lead}, true, error)) << error;
        EXPECT_EQ(taken, "Gig (1)");
        ASSERT_TRUE(playlists.DeletePlaylist(taken));
    }
}

// A tag file's write is made to fail in two ways, first for want of room and then for want of a
// folder. The old content has to outlive both.
TEST_F(TagAndPlaylistEditing, AFailedTagWriteKeepsTheFileByteForByteLeavesNoTemporaryFileAndSaysSo)
{
    const std::string lead = WritePreset("Tarsel3/User/Mine/Lead", "Lead");
    Browser::TagsController tags(Browser());
    std::string error;
    ASSERT_TRUE(tags.TogglePresetsInTag({lead}, "Red", error));
    const std::string red = mRoot + "/Shared/Tags/Red.json";
    const std::string before = ReadBytes(red);

    // A full disk, for real: the file-size limit makes the write fail after the temporary file was
    // made. Only the tag file's own write runs under it.
    {
        // The 200 paths add more than 8000 bytes to the file, far beyond the 100 bytes of room the
        // limit below leaves over its present size, so the write is bound to meet the limit.
        TagFile file("Red", Browser());
        for (int i = 0; i < 200; ++i)
            file.AddPreset(mRoot + "/Tarsel3/User/Mine/Preset with a long name " + std::to_string(i));
        // Writing past the file-size limit raises SIGXFSZ, which ends the process by default.
        // Ignored, it lets the write return an error instead, which is what Save has to handle.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        // Only the soft limit is lowered. An ordinary process may raise it again up to the hard
        // one, which stays as saved, so the old limit can be put back after the write.
        small.rlim_cur = before.size() + 100;
        ::setrlimit(RLIMIT_FSIZE, &small);
        // The limit holds for every file the process writes, logs and the database included, so it
        // is lifted right after this one call, before any check reports.
        const bool written = file.Save(false);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        EXPECT_FALSE(written);
    }
    EXPECT_EQ(ReadBytes(red), before);
    EXPECT_TRUE(FilesNamed(mRoot + "/Shared/Tags", ".tmp").empty());

    // The user hears of it, and the database still mirrors the file that is there.
    const std::string pad = WritePreset("Tarsel3/User/Mine/Pad", "Pad");
    // With a plain file where the folder was, no file can be made under that path, whoever runs
    // the test; permissions alone would not stop the superuser. The real files wait in Tags.real
    // for the last comparison.
    fs::rename(mRoot + "/Shared/Tags", mRoot + "/Shared/Tags.real");
    std::ofstream(mRoot + "/Shared/Tags") << "not a folder";
    error.clear();
    EXPECT_FALSE(tags.TogglePresetsInTag({pad}, "Red", error));
    EXPECT_NE(error.find("could not be saved"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(mRoot + "/Shared/Tags.real/Red.json"), before);
}

// A disk that fills during a session: a tag or playlist write that finds no room says the disk is
// full, not only that it failed, and writes go through again once there is room. The full disk is a
// small file system of the test's own, so only the superuser runs it.
TEST_F(TagAndPlaylistEditing, OnADiskThatFillsTagAndPlaylistWritesSayTheDiskIsFull)
{
    // The disk is there before the first preset is written and before the browser is made, so that
    // the presets, the tag files and the playlists all lie on it.
    const TestSupport::SmallDisk disk(mRoot, "4m");
    if (!disk.IsMounted())
        GTEST_SKIP() << disk.Why();
    const std::string lead = WritePreset("Tarsel3/User/Mine/Lead", "Lead");
    const std::string pad = WritePreset("Tarsel3/User/Mine/Pad", "Pad");
    Browser::TagsController tags(Browser());
    PlaylistController playlists(Browser());
    std::string error;
    // One tag edit and one playlist go through while there is room, so the refusals after Fill()
    // come from the full disk and not from the way the test is set up.
    ASSERT_TRUE(tags.TogglePresetsInTag({lead}, "Red", error)) << error;
    std::string name = "Gig";
    ASSERT_TRUE(playlists.CreatePlaylist(name, {lead}, false, error)) << error;
    disk.Fill();

    EXPECT_FALSE(tags.TogglePresetsInTag({pad}, "Red", error));
    EXPECT_NE(error.find("could not be saved to " + mRoot + "/Shared/Tags/Red.json: the disk holding " + mRoot +
                         "/Shared/Tags is full"),
              std::string::npos)
        << error;
    // The tag's message is searched for its part above, while this one is compared whole: the
    // error must hold this text and nothing kept from the tag edit before it.
    EXPECT_FALSE(playlists.AddSong("Gig", "Encore", false, error));
    EXPECT_EQ(error, "The playlist \"Gig\" could not be saved: the disk holding " + mRoot +
                         " is full. It was left as it was.");

    disk.Free();
    // The same two edits that were refused are asked for again, so a refused edit must not leave
    // behind a state that blocks its repetition.
    EXPECT_TRUE(tags.TogglePresetsInTag({pad}, "Red", error)) << error;
    EXPECT_TRUE(playlists.AddSong("Gig", "Encore", false, error)) << error;
}

TEST_F(TagAndPlaylistEditing, APresetNameThatIsNotUtf8NeverMakesATagFileUnwritable)
{
    // The byte 0xE9 is an é in Latin-1. In UTF-8 it opens a sequence of three bytes, and the space
    // after it cannot continue one, so the name is invalid UTF-8. The space also ends the hex
    // escape in this literal.
    const std::string latin1 = WritePreset("Tarsel3/User/Mine/Caf\xe9 Pad", "Cafe Pad");
    const std::string lead = WritePreset("Tarsel3/User/Mine/Lead", "Lead");
    Browser::TagsController tags(Browser());
    std::string error;
    EXPECT_TRUE(tags.TogglePresetsInTag({latin1}, "Blue", error)) << error;
    // The second edit has to start from the tag as the odd name left it and write it again with
    // both presets, so one write that passes is not enough.
    EXPECT_TRUE(tags.TogglePresetsInTag({lead}, "Blue", error)) << error;
    const std::string blue = mRoot + "/Shared/Tags/Blue.json";
    // JUCE's parse gives a void value for text that is no JSON. Indexing that gives another void
    // value, so the array check catches a damaged file as well as a missing key.
    const juce::var parsed = juce::JSON::parse(juce::File(blue));
    ASSERT_TRUE(parsed["presets"].isArray()) << "the file is still JSON";
    EXPECT_EQ(parsed["presets"].size(), 2);
    // The test skips this one check without the tools and keeps the rest, as JUCE's parser has
    // already read the file above.
    if (HaveTools())
    {
        EXPECT_EQ(Jq(".presets|length", blue), "2") << "jq still parses the file";
    }
}

// Takes one playlist through creation, reorder, a second playlist of the same name, removal and
// deletion. After the steps it compares the JSON, the copies on disk and the rows, which have to
// tell the same story.
TEST_F(TagAndPlaylistEditing, APlaylistFromTwoRowsAgreesInItsFileItsCopiesAndItsRowsAndFollowsAReorder)
{
    SKIP_WITHOUT_OUTSIDE_TOOLS();
    const std::string lead = WritePreset("Tarsel3/User/Mine/Lead", "Lead");
    const std::string pad = WritePreset("Tarsel3/User/Mine/Pad", "Pad");
    PlaylistController playlists(Browser());
    std::string name = "Gig";
    std::string error;
    ASSERT_TRUE(playlists.CreatePlaylist(name, {lead, pad}, false, error)) << error;

    const std::string json = PlaylistJson("Gig");
    EXPECT_EQ(Jq(".version", json), "2");
    EXPECT_EQ(Jq("[.songs[].presets[].name]", json), R"(["Lead","Pad"])");
    EXPECT_EQ(PlaylistRows("Gig"), "2");
    // A uuid here is four groups of four lower-case hex digits, such as "aaaa-bbbb-cccc-dddd",
    // shorter than the usual form. The pattern is held against the name of each copy's folder.
    const std::regex uuid("^[0-9a-f]{4}(-[0-9a-f]{4}){3}$");
    const std::string uuids = Jq("[.songs[].presets[].uuid]|join(\" \")", json);
    for (const std::string& path : {Jq(".songs[0].presets[0].path", json), Jq(".songs[0].presets[1].path", json)})
    {
        // jq gives the path with its quotes, so the first and last character go. What is left
        // starts with a slash and is appended to the presets folder as it stands.
        const fs::path copy = mRoot + path.substr(1, path.size() - 2);
        EXPECT_TRUE(fs::is_regular_file(copy)) << copy;
        EXPECT_TRUE(std::regex_match(copy.parent_path().filename().string(), uuid)) << copy;
        // A copy lies in Playlists/Gig/Song 1/uuid/Lead: its parent folder is the uuid and the one
        // above is the song. The folder of its own lets a song hold the same preset more than
        // once.
        EXPECT_EQ(copy.parent_path().parent_path().filename(), "Song 1");
    }
    // The three files are Gig.json and the two copies, so a temporary file left by the writes
    // would show here.
    EXPECT_EQ(Shell("find " + Quoted(mOwn + "/Playlists/Gig") + " -type f | wc -l"), "3");
    // Each copy has a row of its own in Preset_Id, marked as hidden, so the user does not meet the
    // preset a second time among their own.
    EXPECT_EQ(Sql("SELECT group_concat(hide_in_browser) FROM Preset_Id WHERE file_path LIKE '%/Playlists/Gig/%'"),
              "1,1");
    EXPECT_TRUE(fs::exists(lead)) << "the user's presets are copied, never moved";

    ASSERT_TRUE(playlists.MovePreset("Gig", "Song 1", 1, 0, error)) << error;
    EXPECT_EQ(Jq("[.songs[].presets[].name]", json), R"(["Pad","Lead"])");
    EXPECT_EQ(Jq("[.songs[].presets[].idx]", json), "[0,1]");
    // The inner query sorts by idx before the names are joined, so the text shows the order of the
    // entries and not the order in which their rows were made.
    EXPECT_EQ(Sql("SELECT group_concat(pi.name) FROM (SELECT pi.name FROM Playlist_Presets pp JOIN Preset_Id pi ON "
                  "pi.key_id = pp.preset_key ORDER BY pp.idx) pi"),
              "Pad,Lead");
    // With two entries the places are 0 and 1, so 5 is out of range and the move is refused.
    EXPECT_FALSE(playlists.MovePreset("Gig", "Song 1", 0, 5, error));

    std::string again = "Gig";
    EXPECT_FALSE(playlists.CreatePlaylist(again, {lead}, false, error));
    // The flag decides what a taken name means. With false the call is refused; with true it picks
    // a free name and writes it back into the variable, here "Gig (1)", and the new playlist takes
    // the next idx, 1.
    ASSERT_TRUE(playlists.CreatePlaylist(again, {lead}, true, error));
    EXPECT_EQ(again, "Gig (1)");
    EXPECT_EQ(playlists.GetPlaylistNames(), (std::vector<std::string>{"Gig", "Gig (1)"}));
    EXPECT_EQ(Jq(".idx", PlaylistJson("Gig (1)")), "1");

    // After the reorder the first entry is Pad, so its copy and its row go, while Pad itself must
    // stay where the user keeps it.
    const std::string removed = Jq(".songs[0].presets[0].uuid", json);
    ASSERT_TRUE(playlists.RemovePreset("Gig", removed.substr(1, removed.size() - 2), error)) << error;
    EXPECT_EQ(PlaylistRows("Gig"), "1");
    EXPECT_TRUE(fs::exists(pad));
    (void)uuids;

    ASSERT_TRUE(playlists.DeletePlaylist("Gig"));
    EXPECT_FALSE(fs::exists(mOwn + "/Playlists/Gig"));
    EXPECT_EQ(Sql("SELECT count(*) FROM Playlists_V2 WHERE name = 'Gig'"), "0");
    EXPECT_EQ(Jq(".idx", PlaylistJson("Gig (1)")), "0") << "the playlists after it move up";
    EXPECT_EQ(Sql("SELECT idx FROM Playlists_V2 WHERE name = 'Gig (1)'"), "0");
    EXPECT_TRUE(fs::exists(lead) && fs::exists(pad));
}

// Refused renames come first and are checked against the JSON's bytes, then one that goes through
// is followed into the folder, the entry paths, the rows and the next start.
TEST_F(TagAndPlaylistEditing, ARenameMovesTheFolderFirstAndAFailedOneKeepsTheJson)
{
    SKIP_WITHOUT_OUTSIDE_TOOLS();
    const std::string lead = WritePreset("Tarsel3/User/Mine/Lead", "Lead");
    PlaylistController playlists(Browser());
    std::string error;
    // "Set" and "set" have to live side by side, which needs a file system that tells case apart.
    // The name is a copy in the loop because CreatePlaylist takes it as a variable.
    for (std::string name : {"Set", "set"})
        ASSERT_TRUE(playlists.CreatePlaylist(name, {lead}, false, error)) << "names differ by case: " << error;

    // Something already stands at the new name: nothing moves, the JSON stays.
    fs::create_directories(mOwn + "/Playlists/Taken");
    const std::string before = ReadBytes(PlaylistJson("Set"));
    // "Taken" is a bare folder without a playlist in it, made behind the program's back. A look at
    // the list of playlists alone would find the name free, so the refusal has to come from what
    // is on disk.
    EXPECT_FALSE(playlists.RenamePlaylist("Set", "Taken", error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadBytes(PlaylistJson("Set")), before);
    EXPECT_FALSE(playlists.RenamePlaylist("Set", "set", error)) << "taken by the other playlist";
    EXPECT_FALSE(playlists.RenamePlaylist("Set", "../Out", error));

    error.clear();
    ASSERT_TRUE(playlists.RenamePlaylist("Set", "Encore", error)) << error;
    EXPECT_FALSE(fs::exists(mOwn + "/Playlists/Set"));
    EXPECT_EQ(Jq(".name", PlaylistJson("Encore")), "\"Encore\"");
    // The value keeps its JSON quotes: the check of its start includes the opening one, and the
    // look-up after it drops the quote, the leading slash and the closing quote. "/Tarsel3/x" in
    // the file is thus Tarsel3/x in the row.
    const std::string path = Jq(".songs[0].presets[0].path", PlaylistJson("Encore"));
    EXPECT_EQ(path.rfind("\"/Tarsel3/Playlists/Encore/Song 1/", 0), 0u) << path;
    // Stored as every other row is, relative to the presets folder, so that the next edit finds it.
    EXPECT_EQ(Sql("SELECT count(*) FROM Preset_Id WHERE file_path = '" + path.substr(2, path.size() - 3) + "'"), "1");
    EXPECT_EQ(PlaylistRows("Encore"), "1");
    ASSERT_TRUE(playlists.AddPresets("Encore", {lead}, error)) << error;
    EXPECT_EQ(PlaylistRows("Encore"), "2") << "the renamed copies keep their rows";

    // The next start finds the playlist where it now is.
    RestartBrowser();
    EXPECT_EQ(PlaylistRows("Encore"), "2");
    // The comparison in the query tells case apart, so the playlist "set", which is still there,
    // does not count as 'Set'.
    EXPECT_EQ(Sql("SELECT count(*) FROM Playlists_V2 WHERE name = 'Set'"), "0");
}

// A playlist file written by hand names one of the user's own presets as its entry. Loading,
// removing the entry and deleting the playlist must all leave that preset and its row alone.
TEST_F(TagAndPlaylistEditing, AnEntryThatClimbsOutOfItsPlaylistIsLeftOutAndRemovingItNeverDeletesAUserPreset)
{
    SKIP_WITHOUT_OUTSIDE_TOOLS();
    // The first preset is the user's and lies outside the playlist. The second lies where a copy
    // belongs, so the test can tell an entry that is refused from a playlist that is refused as a
    // whole.
    const std::string user = WritePreset("Tarsel3/User/Bank/Lead", "Lead");
    const std::string own = WritePreset("Tarsel3/Playlists/Evil/Song/aaaa-bbbb-cccc-dddd/Own", "Own");
    fs::create_directories(mOwn + "/Playlists/Evil");
    std::ofstream(PlaylistJson("Evil")) << R"({"version":2,"name":"Evil","instrument":"Tarsel3","idx":0,"songs":[
        {"name":"Song","idx":0,"presets":[
          {"name":"Lead","uuid":"1111-2222-3333-4444","path":"/Tarsel3/Playlists/Evil/../../User/Bank/Lead","idx":0},
          {"name":"Own","uuid":"aaaa-bbbb-cccc-dddd","path":"/Tarsel3/Playlists/Evil/Song/aaaa-bbbb-cccc-dddd/Own","idx":1}]}]})";
    RestartBrowser();
    PlaylistController playlists(Browser());
    std::string error;
    EXPECT_FALSE(playlists.RemovePreset("Evil", "1111-2222-3333-4444", error));
    {
        // Read straight from the JSON, the playlist has one entry left of two. The refused path
        // begins with the playlist's own folder, yet its two ".." steps lead to
        // Tarsel3/User/Bank/Lead, so comparing the start of the text would not be enough.
        PlaylistFile evil("Evil", "Tarsel3", Browser(), Browser().GetModel(), true, false);
        ASSERT_EQ(evil.mData.songs.at(0).presets.size(), 1u);
        EXPECT_EQ(evil.mData.songs[0].presets[0].name, "Own");
    }
    // Deleting the playlist takes its own copy with it. The preset that the refused entry pointed
    // to stays, and still has exactly one row.
    ASSERT_TRUE(playlists.DeletePlaylist("Evil"));
    EXPECT_TRUE(fs::exists(user));
    EXPECT_FALSE(fs::exists(own));
    EXPECT_EQ(Sql("SELECT count(*) FROM Preset_Id WHERE name = 'Lead'"), "1");
}

// An imported playlist's name is made free across every instrument's playlists folder: at each
// folder that holds the name as it then stands, " (n)" is added with one counter for the whole
// call, and the folders are tried again until none holds it.
TEST(PlaylistImportNames, AFreeNameGrowsFolderByFolderWithOneCounterUntilNoInstrumentHoldsIt)
{
    struct Held
    {
        // The number is turned into a folder name by GetInstrumentName. For 0 that name is empty,
        // so the path becomes presets/Playlists, with no instrument folder between.
        std::int64_t instrument;
        std::string name;
    };
    struct Case
    {
        const char* what;
        std::vector<Held> held;
        // In one folder the number is replaced: with X and X (1) held it gives X (2). In a further
        // folder the name found so far is the new base: X (2), held there, becomes X (2) (3). With
        // X at 3 and X (1) at 1, the first round gives X (1) and the second X (1) (2).
        std::string expected;
    };
    // Instrument 2 is this one; 1 comes before it in the table, 3 after; 0 has no name.
    const Case cases[] = {
        {"a free name", {}, "X"},
        {"taken here", {{2, "X"}}, "X (1)"},
        {"taken here with its first number", {{2, "X"}, {2, "X (1)"}}, "X (2)"},
        {"taken at an earlier instrument, its number at a later one", {{1, "X"}, {3, "X (1)"}}, "X (1) (2)"},
        {"taken at a later instrument, its number at an earlier one", {{3, "X"}, {1, "X (1)"}}, "X (1) (2)"},
        {"the counter runs on from folder to folder", {{1, "X"}, {1, "X (1)"}, {2, "X (2)"}}, "X (2) (3)"},
        {"a Playlists folder right in the presets folder", {{0, "X"}}, "X (1)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case has a new root, so the names held in one cannot take a name from the next.
        TestSupport::TempFolder folder;
        const std::string root = folder.MakeFolder("presets");
        for (const Held& held : c.held)
        {
            // A number without a name would quietly build the path of case 0, so any other
            // instrument has to have one before its folder is made.
            ASSERT_TRUE(held.instrument == 0 || !GetInstrumentName(held.instrument, true).empty());
            fs::create_directories(fs::path(root) / GetInstrumentName(held.instrument, true) / "Playlists" / held.name);
        }
        EXPECT_EQ(PlaylistImport::MakeUniquePlaylistName(root, "X"), c.expected);
    }
}

// Checks the exported archive with outside tools, imports it beside the playlist it came from, and
// then imports one made by the zip program, which need not share the exporter's layout.
TEST_F(TagAndPlaylistEditing, AnExportedPlaylistIsARealArchiveThatImportsUnderAFreeNameWithNewUuids)
{
    SKIP_WITHOUT_OUTSIDE_TOOLS();
    const std::string lead = WritePreset("Tarsel3/User/Mine/Lead", "Lead");
    PlaylistController playlists(Browser());
    std::string name = "Tour";
    std::string error;
    ASSERT_TRUE(playlists.CreatePlaylist(name, {lead}, false, error));
    // The archive is called Renamed on purpose. The import has to end up with a name made from
    // Tour, so the file's name cannot be where it was taken from.
    const std::string archive = mFolder.MakeFolder("out") + "/Renamed.nplst";
    ASSERT_TRUE(playlists.Export("Tour", archive, error)) << error;

    EXPECT_NE(Shell("unzip -t " + Quoted(archive)).find("No errors detected"), std::string::npos);
    // Each folder is an entry of its own, ahead of what it holds.
    const std::string uuid = Jq(".songs[0].presets[0].uuid", PlaylistJson("Tour"));
    const std::string song = "Tour/Song 1/" + uuid.substr(1, uuid.size() - 2) + "/";
    // unzip -Z1 prints the bare entry names in the order they are stored, so the comparison fixes
    // the order too: folders before their content, and the playlist's JSON last.
    EXPECT_EQ(Shell("unzip -Z1 " + Quoted(archive)),
              "Tour/\nTour/Song 1/\n" + song + "\n" + song + "Lead\nTour/Tour.json");
    EXPECT_NE(Shell("zipinfo -v " + Quoted(archive)).find("deflated"), std::string::npos);

    // The archive was renamed after export: its top folder names the playlist, which exists here.
    std::optional<PlaylistController::ImportResult> result;
    // Import returns as soon as the work is accepted; the outcome comes later through the
    // callback. The optional tells "no answer yet" from an answer that says it failed.
    ASSERT_TRUE(playlists.Import(archive, [&](const auto& r) { result = r; }, error)) << error;
    ASSERT_TRUE(PumpUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->mOk) << result->mError;
    EXPECT_EQ(result->mName, "Tour (1)");
    const std::string imported = PlaylistJson("Tour (1)");
    EXPECT_EQ(Jq(".name", imported), "\"Tour (1)\"");
    // The import lies beside the playlist it was exported from, so its entries get uuids of their
    // own rather than share those of the first.
    EXPECT_NE(Jq(".songs[0].presets[0].uuid", imported), Jq(".songs[0].presets[0].uuid", PlaylistJson("Tour")));
    const std::string path = Jq(".songs[0].presets[0].path", imported);
    EXPECT_TRUE(fs::is_regular_file(mRoot + path.substr(1, path.size() - 2))) << path;
    EXPECT_EQ(PlaylistRows("Tour (1)"), "1");
    EXPECT_TRUE(FilesNamed(mRoot + "/tmp", "playlist-import").empty()) << "the scratch folder goes";

    // An archive made by hand with the usual tool imports too.
    const std::string handMade = mFolder.MakeFolder("hand") + "/Tour.nplst";
    // zip runs inside the Playlists folder so that the entries start with "Tour/", the top folder
    // that names the playlist.
    Shell("cd " + Quoted(mOwn + "/Playlists") + " && zip -q -r -9 " + Quoted(handMade) + " Tour");
    // Without the reset the wait below would end at once on the result of the first import, and
    // the checks would read that one.
    result.reset();
    ASSERT_TRUE(playlists.Import(handMade, [&](const auto& r) { result = r; }, error)) << error;
    ASSERT_TRUE(PumpUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(result->mOk) << result->mError;
    EXPECT_EQ(result->mName, "Tour (2)");
    EXPECT_EQ(PlaylistRows("Tour (2)"), "1");
}

// A playlist without songs is its file alone; an export that has no playlist to write says why,
// in the error and the log, and writes nothing.
TEST_F(TagAndPlaylistEditing, APlaylistWithoutSongsExportsItsFileAloneAndNoPlaylistNoArchive)
{
    SKIP_WITHOUT_OUTSIDE_TOOLS();
    PlaylistController playlists(Browser());
    std::string name = "Empty";
    std::string error;
    // With no presets no song is made either, so the archive holds the JSON and nothing else, not
    // even an entry for the folder.
    ASSERT_TRUE(playlists.CreatePlaylist(name, {}, false, error)) << error;
    const std::string folder = mFolder.MakeFolder("out");
    ASSERT_TRUE(playlists.Export("Empty", folder + "/Empty.nplst", error)) << error;
    EXPECT_EQ(Shell("unzip -Z1 " + Quoted(folder + "/Empty.nplst")), "Empty/Empty.json");

    for (const char* refused : {"Gone", "../Empty", "Empty/Empty.json"})
    {
        SCOPED_TRACE(refused);
        const std::string archive = folder + "/Refused.nplst";
        ::TestSupport::LogRecorder lines;
        // The error is emptied in each round, so the text compared below comes from this refusal
        // and not from the one before.
        error.clear();
        {
            const ::TestSupport::ScopedLogging logging({{"playlists", CLog::Debug}}, &lines);
            EXPECT_FALSE(playlists.Export(refused, archive, error));
        }
        EXPECT_EQ(error, "This playlist does not exist");
        EXPECT_FALSE(fs::exists(archive));
        // Exactly one line is expected, so a refusal logged at two levels of the call would fail
        // as well as one not logged at all.
        EXPECT_EQ(std::count_if(lines.lines.begin(), lines.lines.end(),
                                [&](const std::string& line) {
                                    return line.find("[PlaylistFile::Export] Couldn't zip : " + archive) !=
                                           std::string::npos;
                                }),
                  1);
    }
}

// A playlist whose rows the index does not take is no success: the import fails with the reason and
// says where its files were placed, leaves no row of it for the menu meanwhile, and the next start
// lists it from them as promised.
TEST_F(TagAndPlaylistEditing, AnImportTheIndexDoesNotTakeFailsSayingWhyAndWhereItsFilesAre)
{
    const std::string lead = WritePreset("Tarsel3/User/Mine/Lead", "Lead");
    std::string error;
    std::string archive;
    {
        // The archive is made with a controller of its own, which is gone when the loop below
        // restarts the browser.
        PlaylistController playlists(Browser());
        std::string name = "Tour";
        ASSERT_TRUE(playlists.CreatePlaylist(name, {lead}, false, error)) << error;
        archive = mFolder.MakeFolder("out") + "/Tour.nplst";
        ASSERT_TRUE(playlists.Export("Tour", archive, error)) << error;
    }
    struct Case
    {
        const char* what;
        // Makes the index refuse the import's writes until the returned undo runs.
        std::function<std::function<void()>()> refuse;
        const char* reason;
    };
    const Case cases[] = {
        {"another instance holds the index for writing",
         [this] {
             // A second connection stands for the other instance. The undo keeps it by shared_ptr,
             // so it and its transaction live until the undo has run; std::function needs
             // something that can be copied.
             auto other = std::make_shared<Database>(mRoot + "/db.db3", 0);
             // BEGIN IMMEDIATE takes SQLite's write lock at once, before anything is written. A
             // plain BEGIN would take none until the first statement and would not stand in the
             // import's way.
             EXPECT_EQ(other->execute("BEGIN IMMEDIATE"), 0);
             return std::function<void()>([other] { other->execute("ROLLBACK"); });
         },
         // Waited for part by part, never holding the message thread, for as long as a lock is.
         "another instance of the instrument kept the index busy"},
        {"the index refuses the playlist's rows",
         [this] {
             // The trigger turns away the entries alone; the playlist's own row in another table
             // is still accepted. That is why the menu is checked below: an import that stopped
             // half-way would show there as an empty playlist.
             EXPECT_EQ(Db().execute("CREATE TRIGGER refuse_rows BEFORE INSERT ON Playlist_Presets "
                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
                       0);
             return std::function<void()>([this] { Db().execute("DROP TRIGGER refuse_rows"); });
         },
         "the index refused the playlist's rows"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string imported = "Tour (1)";
        // Clears the files of the round before, and the restart lets the index forget them.
        // Otherwise the name would be taken and this round's import would become "Tour (2)".
        fs::remove_all(mOwn + "/Playlists/" + imported);
        RestartBrowser();
        std::optional<PlaylistController::ImportResult> result;
        {
            PlaylistController playlists(Browser());
            // The index starts refusing after the browser and the controller are up, so that it is
            // the import's writes that meet the refusal and not the start's own.
            const std::function<void()> undo = c.refuse();
            {
                // A held index is never waited for by the engine's time-out: each part meets it at once.
                const DatabaseWaitLimit noWait(std::chrono::milliseconds(0));
                ASSERT_TRUE(playlists.Import(archive, [&](const auto& r) { result = r; }, error)) << error;
                ASSERT_TRUE(PumpUntil([&] { return result.has_value(); }));
            }
            // The hold ends before the menu is read again, so what the list shows is what the
            // import left and not an effect of the refusal.
            undo();
            // The menu, listed again, has no row of it, empty or not.
            Browser().GetLivePlaylist().ReloadPlaylists();
            std::vector<std::string> listed;
            for (const auto& row : Browser().GetLivePlaylist().GetPlaylists())
                listed.push_back(row.mName);
            EXPECT_EQ(listed, (std::vector<std::string>{"Tour"})) << "a refused import left its menu row";
            EXPECT_FALSE(result->mOk) << "no success for a playlist the browser does not list";
            EXPECT_EQ(result->mName, imported);
            EXPECT_NE(result->mError.find("The playlist " + imported + " was placed in " + mOwn + "/Playlists/" +
                                          imported + ", but the preset browser's index could not take it: " + c.reason),
                      std::string::npos)
                << result->mError;
        }
        EXPECT_TRUE(fs::is_regular_file(PlaylistJson(imported))) << "the files are where the message says";
        RestartBrowser();
        // Nothing is imported again here: the files alone, found by the restart, bring the
        // playlist into the list.
        EXPECT_EQ(PlaylistController(Browser()).GetPlaylistNames(), (std::vector<std::string>{"Tour", imported}))
            << "the next start lists it";
    }
}

TEST_F(TagAndPlaylistEditing, OneImportAtATimeAndTheSecondIsToldWhy)
{
    const std::string lead = WritePreset("Tarsel3/User/Mine/Lead", "Lead");
    PlaylistController playlists(Browser());
    std::string name = "Solo";
    std::string error;
    ASSERT_TRUE(playlists.CreatePlaylist(name, {lead}, false, error));
    const std::string archive = mFolder.MakeFolder("out") + "/Solo.nplst";
    ASSERT_TRUE(playlists.Export("Solo", archive, error));
    int done = 0;
    ASSERT_TRUE(playlists.Import(archive, [&](const auto&) { ++done; }, error));
    // No message is pumped between the two calls, so the first import has not reported yet when
    // the second is asked for.
    EXPECT_FALSE(playlists.Import(archive, [&](const auto&) { ++done; }, error));
    EXPECT_NE(error.find("being imported"), std::string::npos);
    ASSERT_TRUE(PumpUntil([&] { return done == 1; }));
    EXPECT_FALSE(playlists.IsImporting());
    // A file that is not there is refused by the call itself, so no callback is needed for it, and
    // none is given. The import before it has ended, so that cannot be the reason.
    EXPECT_FALSE(playlists.Import(mRoot + "/missing.nplst", nullptr, error));
}

TEST_F(TagAndPlaylistEditing, TheUserEditsTagsAndPlaylistsWhileAnImportRuns)
{
    const std::string lead = WritePreset("Tarsel3/User/Mine/Lead", "Lead");
    Browser::TagsController tags(Browser());
    PlaylistController playlists(Browser());
    std::string name = "Big";
    std::string error;
    // The same preset forty times is allowed: each entry becomes a copy with a uuid of its own.
    // The number gives the import some work to do while the edits below run.
    std::vector<std::string> many(40, lead);
    ASSERT_TRUE(playlists.CreatePlaylist(name, many, false, error));
    const std::string archive = mFolder.MakeFolder("out") + "/Big.nplst";
    ASSERT_TRUE(playlists.Export("Big", archive, error));

    std::optional<PlaylistController::ImportResult> result;
    ASSERT_TRUE(playlists.Import(archive, [&](const auto& r) { result = r; }, error));
    // The message thread goes on with the user's edits meanwhile: the worker never waits for it.
    for (int i = 0; i < 5; ++i)
    {
        // Five toggles in turn put the tag on and off and leave it on. Each is a write of its own,
        // to the tag's file and the database, beside the import.
        EXPECT_TRUE(tags.TogglePresetsInTag({lead}, "Yellow", error)) << error;
        std::string other = "Side";
        EXPECT_TRUE(playlists.CreatePlaylist(other, {lead}, true, error)) << error;
    }
    ASSERT_TRUE(PumpUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(result->mOk) << result->mError;
    EXPECT_EQ(result->mName, "Big (1)");
    EXPECT_EQ(PlaylistRows("Big (1)"), "40");
    // Big, the five called Side to Side (4), and Big (1) make seven. The name is set to "Side"
    // anew in each round, as the call writes the free name back.
    EXPECT_EQ(playlists.GetPlaylistNames().size(), 7u);
}

namespace {
// An archive with the given (name, bytes) entries, deflated.
std::string MakeArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    // The builder takes over the streams it is given and deletes them itself. Each stream keeps a
    // copy of its bytes, so it does not depend on the list of entries.
    juce::ZipFile::Builder builder;
    for (const auto& entry : entries)
        builder.addEntry(new juce::MemoryInputStream(entry.second.data(), entry.second.size(), true), 9,
                         juce::String(entry.first), juce::Time::getCurrentTime());
    // JUCE's output stream goes on at the end of a file that exists, so an archive of the same
    // name from an earlier case has to go first.
    juce::File(path).deleteFile();
    auto out = juce::File(path).createOutputStream();
    builder.writeToStream(*out, nullptr);
    return path;
}

// Playlist P with two entries in song S: N points to a copy inside the playlist's folder, Out
// climbs above the presets folder. Tests that need N's file add it to the archive at the matching
// place.
const std::string kPlaylist =
    R"({"version":2,"name":"P","instrument":"Tarsel3","idx":0,"songs":[{"name":"S","idx":0,"presets":[)"
    R"({"name":"N","uuid":"aaaa-bbbb-cccc-dddd","path":"/Tarsel3/Playlists/P/S/aaaa-bbbb-cccc-dddd/N","idx":0},)"
    R"({"name":"Out","uuid":"1111-2222-3333-4444","path":"/../../outside","idx":1}]}]})";
} // namespace

// Each way an import ends early is logged where it happened, beside the text the user is shown; a
// playlist taken from an archive renamed after its export is logged as renamed.
TEST_F(TagAndPlaylistEditing, AnImportLogsWhereItStoppedOrThatTheArchiveWasRenamed)
{
    const std::string folder = mFolder.MakeFolder("archives");
    const std::string other = std::regex_replace(kPlaylist, std::regex("\"instrument\":\"Tarsel3\""),
                                                 "\"instrument\":\"Other\"");
    // The instrument is a JSON number here and no string, so the message has to put a value of
    // another type into words: "(7)".
    const std::string numbered = std::regex_replace(kPlaylist, std::regex("\"instrument\":\"Tarsel3\""),
                                                    "\"instrument\":7");
    const struct
    {
        const char* what;
        std::string archive;
        std::vector<std::pair<std::string, std::string>> entries;
        bool ok;
        std::string logged;
        std::string shown;
    } cases[] = {
        {"another instrument's", "P.nplst", {{"P/P.json", other}}, false,
         "[PlaylistController::Import] Wrong instrument : Other | Tarsel3", "belongs to another instrument (Other)"},
        {"an instrument that is no name", "P.nplst", {{"P/P.json", numbered}}, false,
         "[PlaylistController::Import] Wrong instrument : 7 | Tarsel3", "belongs to another instrument (7)"},
        {"no playlist file", "P.nplst", {{"P/S/aaaa-bbbb-cccc-dddd/N", "preset"}}, false,
         "[PlaylistController::Import] The playlist doesn't contain any JSON file : \"", "holds no playlist file"},
        {"a playlist file that is no JSON", "P.nplst", {{"P/P.json", "{not json"}}, false,
         "[PlaylistController::Import] Failed to load : ", "could not be read"},
        {"a JSON file without an instrument", "P.nplst", {{"P/P.json", "[1, 2]"}}, false,
         "[PlaylistController::Import] Invalid Json file : \"", "could not be read"},
        {"renamed after its export", "Q.nplst", {{"P/P.json", kPlaylist}}, true,
         "[PlaylistController::Import] Playlist filename has been changed from P to Q", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string archive = MakeArchive(folder + "/" + c.archive, c.entries);
        ::TestSupport::LogRecorder lines;
        PlaylistController::ImportResult result;
        {
            const ::TestSupport::ScopedLogging logging({{"playlists", CLog::Debug}}, &lines);
            // UnpackImport does its work before it returns, so there is no callback to wait for,
            // and all its log lines fall inside the logging scope.
            result = PlaylistController::UnpackImport(archive, mRoot);
        }
        EXPECT_EQ(result.mOk, c.ok) << result.mError;
        EXPECT_NE(result.mError.find(c.shown), std::string::npos) << result.mError;
        EXPECT_EQ(std::count_if(lines.lines.begin(), lines.lines.end(),
                                [&](const std::string& line) { return line.find(c.logged) != std::string::npos; }),
                  1)
            << ::testing::PrintToString(lines.lines);
        // The playlist's folder is there exactly when the import succeeded. It is removed at the
        // end of the round so that the next case finds the name P free.
        EXPECT_EQ(fs::exists(mOwn + "/Playlists/P"), c.ok);
        fs::remove_all(mOwn + "/Playlists/P");
        fs::remove(archive);
    }

    // An archive that is none is logged with where it was to be unpacked.
    const std::string broken = folder + "/Broken.nplst";
    // The file starts with the two letters of a real archive but has none of its structure, so a
    // look at the first bytes would not tell.
    std::ofstream(broken) << "PK not really";
    ::TestSupport::LogRecorder lines;
    {
        const ::TestSupport::ScopedLogging logging({{"playlists", CLog::Debug}}, &lines);
        EXPECT_FALSE(PlaylistController::UnpackImport(broken, mRoot).mOk);
    }
    EXPECT_TRUE(std::any_of(lines.lines.begin(), lines.lines.end(), [&](const std::string& line) {
        return line.find("[PlaylistController::Import] Couldn't unzip : " + broken + " to " + mRoot + "/tmp/") !=
               std::string::npos;
    })) << ::testing::PrintToString(lines.lines);
}

// Archives that must be refused whole go straight to UnpackArchive, each with limits of its own.
// The last part runs a full import in which one entry is left out and the rest is kept.
TEST_F(TagAndPlaylistEditing, AnArchiveThatReachesOutOrIsTooLargeIsRefusedAndLeavesNothingBehind)
{
    SKIP_WITHOUT_OUTSIDE_TOOLS();
    const std::string folder = mFolder.MakeFolder("archives");
    // The folder to unpack into lies one level down, in "work", so that "../evil" would land in
    // the test's own scratch folder, where the check below can look for it.
    const std::string scratch = mFolder.MakeFolder("scratch") + "/work";
    const struct
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries;
        // The limits are the number of entries, then the bytes: three entries exceed 2, and 5000
        // bytes exceed 4096. The 5000 equal letters deflate to far less than the limit, so the
        // unpacked size has to count.
        PlaylistImport::Limits limits;
    } cases[] = {
        {"parent folder", {{"P/P.json", kPlaylist}, {"../evil", "x"}}, {}},
        {"nested parent", {{"P/P.json", kPlaylist}, {"P/S/../../../evil", "x"}}, {}},
        {"absolute", {{"P/P.json", kPlaylist}, {"/tmp/evil", "x"}}, {}},
        {"too many entries", {{"P/P.json", kPlaylist}, {"P/a", "a"}, {"P/b", "b"}}, {2, 1u << 20}},
        {"too many bytes", {{"P/P.json", kPlaylist}, {"P/big", std::string(5000, 'z')}}, {10, 4096}},
        {"not an archive", {}, {}},
    };
    for (const auto& c : cases)
    {
        const std::string path = folder + "/case.nplst";
        if (c.entries.empty())
            std::ofstream(path) << "PK not really";
        else
            MakeArchive(path, c.entries);
        juce::FileInputStream in{juce::File(path)};
        const PlaylistImport::Outcome outcome = PlaylistImport::UnpackArchive(&in, scratch, c.limits);
        EXPECT_FALSE(outcome.mOk) << c.what;
        EXPECT_FALSE(outcome.mError.empty()) << c.what;
        EXPECT_FALSE(fs::exists(mFolder.MakeFolder("scratch") + "/evil")) << c.what;
        EXPECT_FALSE(fs::exists("/tmp/evil")) << c.what;
        std::error_code ignored;
        // Whatever a refused archive had unpacked by then is cleared, so the next case starts
        // without it; nothing being there is no error.
        fs::remove_all(scratch, ignored);
    }

    // A playlist file whose entry climbs out: the entry is left out, the rest imports.
    const std::string good =
        MakeArchive(folder + "/P.nplst", {{"P/P.json", kPlaylist}, {"P/S/aaaa-bbbb-cccc-dddd/N", ReadBytes(
                                                                        WritePreset("Tarsel3/User/Mine/N", "N"))}});
    PlaylistController playlists(Browser());
    std::optional<PlaylistController::ImportResult> result;
    std::string error;
    ASSERT_TRUE(playlists.Import(good, [&](const auto& r) { result = r; }, error));
    ASSERT_TRUE(PumpUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->mOk) << result->mError;
    // The entry that climbs out is gone from the file that was put in place, not just passed over
    // while indexing, and the one row below agrees with it.
    EXPECT_EQ(Jq("[.songs[].presets[].name]", PlaylistJson("P")), R"(["N"])");
    EXPECT_FALSE(fs::exists(fs::path(mRoot).parent_path() / "outside"));
    EXPECT_EQ(PlaylistRows("P"), "1");
    // The user is told of the entry left out.
    EXPECT_EQ(result->mLeftOut, std::vector<std::string>{"S: /../../outside"});
    // The text repeats the song and the path as the archive gave them, so the user can find the
    // entry. The sentence has its singular form for one.
    EXPECT_EQ(PlaylistController::DescribeLeftOut(result->mLeftOut),
              "1 entry was left out, as it names no preset copy of the playlist's own: \"S: /../../outside\".");
}

// An import whose instance goes while it unpacks stops at the next file or block, and leaves
// nothing: no playlist in place, no scratch folder.
TEST_F(TagAndPlaylistEditing, AnImportToldToStopWhileItUnpacksLeavesNothingBehind)
{
    // The copy of 200000 bytes is there so that a stop can also fall between the blocks of one
    // file, not just between files.
    const std::string archive =
        MakeArchive(mFolder.MakeFolder("archives") + "/P.nplst",
                    {{"P/P.json", kPlaylist}, {"P/S/aaaa-bbbb-cccc-dddd/N", std::string(200000, 'n')}});
    // The callback says stop once it has been asked that many times before: with 0 at the first
    // question, with 1 at the second, with 2 at the third. Each is a different point of the
    // unpacking.
    for (const int askedBeforeStop : {0, 1, 2})
    {
        SCOPED_TRACE(askedBeforeStop);
        int asked = 0;
        const PlaylistController::ImportResult result =
            PlaylistController::UnpackImport(archive, mRoot, [&] { return asked++ >= askedBeforeStop; });
        EXPECT_FALSE(result.mOk);
        EXPECT_EQ(result.mError, "The playlist import was stopped.");
        EXPECT_FALSE(fs::exists(mOwn + "/Playlists/P"));
        // FilesNamed sees folders too, so an empty scratch folder left behind would count as a
        // leftover.
        EXPECT_TRUE(FilesNamed(mRoot + "/tmp", "playlist-import").empty()) << "the scratch folder goes";
    }
}

// A stopped import whose scratch folder does not go within its time (thousands of copies on a slow disk; here no time
// at all) leaves it under a name of its own rather than hold the close, and the next start's fill removes it. The
// scratch folder of an import still running stays.
TEST_F(TagAndPlaylistEditing, AStoppedImportsScratchFolderLeftAsideIsRemovedByTheNextFill)
{
    mFolder.Write("presets/tmp/playlist-import-stopped/P/S/aaaa-bbbb-cccc-dddd/N", std::string(1000, 'n'));
    mFolder.Write("presets/tmp/playlist-import-running/P/P.json", "{}");
    {
        // The scratch folder is removed through the opened "tmp" and by its name in it. The block
        // closes "tmp" before the checks.
        const Norvane::UserFolder tmp = Norvane::UserFolder::Open(mRoot, "tmp");
        ASSERT_TRUE(tmp.IsOpen());
        PlaylistImport::RemoveScratchFolder(tmp, "playlist-import-stopped",
                                            {.stop = [] { return true; }, .time = std::chrono::milliseconds(0)});
    }
    EXPECT_FALSE(fs::exists(mRoot + "/tmp/playlist-import-stopped"));
    // The folder has left its old name, and its content is found whole under the new one. The new
    // name's start is what tells the next fill that no import is using it any more.
    const std::vector<std::string> aside = FilesNamed(mRoot + "/tmp", "playlist-import-abandoned-");
    ASSERT_EQ(aside.size(), 1u) << "the rest is left aside whole";
    EXPECT_TRUE(fs::is_regular_file(fs::path(aside[0]) / "P/S/aaaa-bbbb-cccc-dddd/N"));

    // The browser is made here for the first time in this test, and with it comes the fill that
    // clears the abandoned folder.
    Browser();
    EXPECT_TRUE(FilesNamed(mRoot + "/tmp", "playlist-import-abandoned-").empty()) << "the fill left it";
    EXPECT_TRUE(fs::is_regular_file(mRoot + "/tmp/playlist-import-running/P/P.json"));
}

// The part of a playlist import that indexes its entries on the message thread looks none of them
// up one by one: their keys came with the registration of the copies, itself done a part at a
// time. A playlist of 100 entries is indexed in a few statements, not in a hundred and more.
TEST_F(TagAndPlaylistEditing, AnImportedPlaylistIsIndexedWithoutLookingUpEachEntryAgain)
{
    constexpr int kEntries = 100;
    const std::string preset = ReadBytes(WritePreset("Tarsel3/User/Mine/N", "N"));
    std::string entries;
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < kEntries; ++i)
    {
        // Three groups of four letters, four digits and the dashes make 19 characters, and the end
        // mark makes 20. Four digits hold the numbers 0000 to 0099 in the form of a uuid.
        char uuid[20];
        std::snprintf(uuid, sizeof uuid, "aaaa-bbbb-cccc-%04d", i);
        const std::string name = "N" + std::to_string(i);
        entries += std::string(i == 0 ? "" : ",") + R"({"name":")" + name + R"(","uuid":")" + uuid +
                   R"(","path":"/Tarsel3/Playlists/P/S/)" + uuid + "/" + name + R"(","idx":)" + std::to_string(i) +
                   "}";
        files.emplace_back("P/S/" + std::string(uuid) + "/" + name, preset);
    }
    files.emplace_back("P/P.json", R"({"version":2,"name":"P","instrument":"Tarsel3","idx":0,"songs":[)"
                                   R"({"name":"S","idx":0,"presets":[)" +
                                       entries + "]}]}");
    PlaylistController::ImportResult result =
        PlaylistController::UnpackImport(MakeArchive(mFolder.MakeFolder("archives") + "/P.nplst", files), mRoot);
    ASSERT_TRUE(result.mOk) << result.mError;
    PlaylistController playlists(Browser());
    // The steps of an import are run by hand, in its order: unpack, register the copies, index.
    // That way the count below covers the last one alone.
    playlists.RegisterImportedCopies(result, [] { return true; });

    // The counter runs on for the whole thread, so the difference is what counts. The rows are
    // counted afterwards, by a process of its own, and add nothing to it.
    const std::uint64_t before = Database::StatementsOnThisThread();
    result = playlists.IndexImport(result);
    const std::uint64_t statements = Database::StatementsOnThisThread() - before;
    ASSERT_TRUE(result.mOk) << result.mError;
    EXPECT_EQ(PlaylistRows("P"), std::to_string(kEntries));
    // A single statement per entry would already make 100, so a limit of 50 tells a few statements
    // from one for each without fixing their exact number.
    EXPECT_LT(statements, kEntries / 2u);
}

// The import's scratch folder lies in the presets root's "tmp". In a root several users share,
// another user could make "tmp" first, or put a link there: a file of the import would then be
// written wherever it points. Such a "tmp" is refused with its reason, logged, and left as it is.
TEST_F(TagAndPlaylistEditing, AScratchFolderThatIsALinkOrAnotherUsersIsRefusedWithItsReasonAndReceivesNothing)
{
    const std::string archive = MakeArchive(mFolder.MakeFolder("archives") + "/P.nplst",
                                            {{"P/P.json", kPlaylist}, {"P/S/aaaa-bbbb-cccc-dddd/N", PresetBytes("N")}});
    const std::string elsewhere = mFolder.MakeFolder("elsewhere");
    const std::string tmp = mRoot + "/tmp";
    const struct
    {
        const char* what;
        std::function<void()> plant;
        bool strangersRoot;
        const char* reason;
    } cases[] = {
        {"a link to a folder elsewhere", [&] { fs::create_directory_symlink(elsewhere, tmp); }, false,
         "is a symbolic link"},
        {"a plain file", [&] { std::ofstream(tmp) << "x"; }, false, "is not a folder"},
        {"another user's folder in a shared root", [&] { fs::create_directory(tmp); }, true,
         "belongs to another user"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.plant();
        ::TestSupport::LogRecorder lines;
        PlaylistController::ImportResult result;
        {
            const ::TestSupport::ScopedLogging logging({{"playlists", CLog::Debug}}, &lines);
            if (c.strangersRoot)
            {
                // The root is opened to all users to make it a shared one. The trusted owner then
                // names a user id that is not the test's, so the "tmp" made by this very process
                // counts as a stranger's.
                ASSERT_EQ(::chmod(mRoot.c_str(), 0777), 0);
                // Everything the test made counts as another user's.
                const Norvane::ScopedTrustedOwnersForTesting stranger({::geteuid() + 1000});
                result = PlaylistController::UnpackImport(archive, mRoot);
                ASSERT_EQ(::chmod(mRoot.c_str(), 0755), 0);
            }
            else
                result = PlaylistController::UnpackImport(archive, mRoot);
        }
        EXPECT_FALSE(result.mOk);
        EXPECT_NE(result.mError.find(tmp + " " + c.reason), std::string::npos) << result.mError;
        EXPECT_TRUE(std::any_of(lines.lines.begin(), lines.lines.end(), [&](const std::string& line) {
            return line.find("Playlist import refused: " + tmp + " " + c.reason) != std::string::npos;
        }));
        EXPECT_TRUE(fs::is_empty(elsewhere));
        EXPECT_FALSE(fs::exists(mOwn + "/Playlists/P"));
        // symlink_status asks about the link itself, where plain exists() would follow it and
        // answer for the folder it points to.
        EXPECT_TRUE(fs::exists(fs::symlink_status(tmp))) << "what was planted stays";
        // Removes a link without touching its target, and clears the name for the next case and
        // for the import at the end, which has to make "tmp" itself.
        fs::remove(tmp);
    }

    // A "tmp" of the user's own: the import runs, and its scratch folder goes.
    const PlaylistController::ImportResult result = PlaylistController::UnpackImport(archive, mRoot);
    ASSERT_TRUE(result.mOk) << result.mError;
    EXPECT_EQ(result.mName, "P");
    EXPECT_TRUE(fs::is_regular_file(PlaylistJson("P")));
    // The import's own scratch folder is gone, while the "tmp" it was made in stays.
    EXPECT_TRUE(fs::is_empty(tmp));
}

// Between unpacking an archive and putting its playlist in place, a name on the way may be swapped
// (another user of a shared root, or anything racing the import): the playlists folder or the
// unpacked folder for a link, the scratch folder's "tmp" for a link. The playlist goes only where
// the folders opened without following a link lead: a link refuses the import with its reason and
// receives nothing; a "tmp" swapped after its scratch folder was opened changes nothing.
TEST_F(TagAndPlaylistEditing, FoldersSwappedForLinksDuringAnImportNeverReceiveThePlaylist)
{
    const std::string archive = MakeArchive(mFolder.MakeFolder("archives") + "/P.nplst",
                                            {{"P/P.json", kPlaylist}, {"P/S/aaaa-bbbb-cccc-dddd/N", PresetBytes("N")}});
    const std::string elsewhere = mFolder.MakeFolder("elsewhere");
    const std::string playlists = mOwn + "/Playlists";
    const std::string tmp = mRoot + "/tmp";
    const struct
    {
        const char* what;
        // Runs between the unpacking and the placing, with the path of the scratch folder, whose
        // name the test cannot know beforehand.
        std::function<void(const std::string& scratch)> swap;
        // Refused with this reason; imported when null.
        const char* reason;
        std::function<void()> restore;
    } cases[] = {
        {"the playlists folder swapped for a link",
         [&](const std::string&) {
             fs::remove_all(playlists);
             fs::create_directories(mOwn);
             fs::create_directory_symlink(elsewhere, playlists);
         },
         "Playlists is a symbolic link", [&] { fs::remove(playlists); }},
        {"the unpacked folder swapped for a link to a planted playlist",
         [&](const std::string& scratch) {
             // The real folder is moved aside and a link to a complete playlist takes its name.
             // Its content would import without complaint, so it has to be the link that is
             // refused.
             fs::rename(scratch + "/P", scratch + "/moved");
             fs::create_directories(elsewhere + "/P");
             std::ofstream(elsewhere + "/P/P.json") << kPlaylist;
             fs::create_directory_symlink(elsewhere + "/P", scratch + "/P");
         },
         "/P is a symbolic link", [&] { fs::remove_all(elsewhere + "/P"); }},
        {"tmp swapped for a link after its scratch folder was opened",
         [&](const std::string&) {
             fs::rename(tmp, tmp + "-moved");
             fs::create_directory_symlink(elsewhere, tmp);
         },
         nullptr,
         [&] {
             // The link goes first, as a folder cannot be renamed onto a link that holds the name.
             fs::remove(tmp);
             fs::rename(tmp + "-moved", tmp);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        PlaylistController::SetBeforePlacingForTesting(c.swap);
        const PlaylistController::ImportResult result = PlaylistController::UnpackImport(archive, mRoot);
        // The hook belongs to the class and not to one import, so it is cleared right after the
        // call; the next import of the program would run it otherwise.
        PlaylistController::SetBeforePlacingForTesting({});
        if (c.reason != nullptr)
        {
            EXPECT_FALSE(result.mOk);
            EXPECT_NE(result.mError.find(c.reason), std::string::npos) << result.mError;
            // In the first case Playlists is still the link here, so this path leads to the folder
            // elsewhere, and the check covers both places at once.
            EXPECT_FALSE(fs::exists(fs::symlink_status(playlists + "/P")));
        }
        else
        {
            ASSERT_TRUE(result.mOk) << result.mError;
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(PlaylistJson("P"))));
            // "tmp" is a link by now, so its old name would lead elsewhere. The scratch folder can
            // have gone from the moved folder only by way of the one opened before the swap.
            EXPECT_TRUE(fs::is_empty(tmp + "-moved")) << "the scratch folder went from the folder it was made in";
            fs::remove_all(playlists + "/P");
        }
        std::set<std::string> outside;
        for (const auto& entry : fs::recursive_directory_iterator(elsewhere))
            outside.insert(fs::relative(entry.path(), elsewhere).string());
        // Two states are accepted: nothing at all, or exactly what the second case planted. The
        // planted file is then compared byte by byte, as a file written over it would not change
        // the set of names.
        EXPECT_TRUE(outside.empty() || outside == (std::set<std::string>{"P", "P/P.json"})) << "nothing was put there";
        if (outside.count("P/P.json"))
        {
            EXPECT_EQ(ReadBytes(elsewhere + "/P/P.json"), kPlaylist);
        }
        // Restoring waits until the checks are done, since they look at the swapped state.
        c.restore();
    }
}
