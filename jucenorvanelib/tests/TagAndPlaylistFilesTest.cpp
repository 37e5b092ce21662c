// Tag files and playlist files on a real database file in a temporary presets folder.
#include "Preset/InstrumentTable.h"
#include "ChildProcessLine.h"
#include "DatabaseTestSupport.h"
#include "LogTestSupport.h"
#include "UserFolder.h"
#include "Preset/PresetFile.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "TagAndPlaylistFixture.h"
#include "TempFolder.h"
#include "UserPresets/PlaylistFile.h"
#include "UserPresets/TagFile.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace TagAndPlaylistTests;

// The first start builds the seven tag rows and their files. A row without a default tag is then
// added by hand and the browser is made again. The population at that second start has to take the
// extra row away, so the count goes from eight back to seven.
TEST_F(TagAndPlaylistFiles, PopulationMirrorsTheSevenTagsAndDropsOthers)
{
    fs::create_directories(mRoot);
    Browser();
    Database& db = Db();
    // The inner select sorts by idx, so the list gives the tags in index order. Counted from zero,
    // Blue stands at place 4, which is the idx its file holds below.
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT group_concat(name, ',') FROM (SELECT name FROM Tags_V2 ORDER BY idx)"),
              "Red,Orange,Yellow,Green,Blue,Purple,Gray");
    for (const JsonData::Tag& tag : GetDefaultTags())
        EXPECT_TRUE(fs::exists(mRoot + "/Shared/Tags/" + tag.name + ".json")) << tag.name;
    // Parsed documents are compared, so key order and spacing in the file do not matter, but every
    // key and value must match and an extra key would fail. An empty presets list goes with
    // show_in_menu false: a default tag stays hidden until it holds a preset.
    EXPECT_EQ(ReadJson(mRoot + "/Shared/Tags/Blue.json"),
              nlohmann::json::parse(R"({"version":1,"idx":4,"name":"Blue","display_name":"Blue","color":"0087CC",
                                        "show_in_menu":false,"presets":[]})"));

    // Pink brings the table to eight rows and takes idx 9, which lies outside the defaults' 0 to
    // 6, so it collides with none of them.
    db.execute("INSERT INTO Tags_V2 (name, display_name, idx, show_in_menu, color) VALUES ('Pink','Pink',9,1,'FF00FF')");
    mBrowser.reset();
    Browser();
    EXPECT_EQ(TestSupport::SingleValue(Db(), "SELECT count(*) FROM Tags_V2"), "7");
}

// Each case writes Blue.json and opens it. The table shows two outcomes. A file that parses with
// the right types and names this tag, apart from case, keeps its presets while single fields are
// repaired. Any other file yields the default tag: display name Blue, idx 4 and no presets.
// Colour, version and name come out the same in both outcomes.
TEST_F(TagAndPlaylistFiles, TagFilesAreReadStrictlyAndRepairedKeepingTheirPresets)
{
    // The date is a number here. The case that writes it as the text "5" shows that one wrongly
    // typed entry makes the whole file invalid, not just that entry.
    const std::string preset = R"({"name":"A","path":"/x/A","date_added":5})";
    struct Case
    {
        const char* what;
        std::string text;
        std::string displayName;
        std::size_t presets;
        // The idx is taken from a readable file and not forced back to the default 4: true gives
        // 1, and 2.9 is cut to 2, not rounded to 3. The cases that expect 4 either hold 4 in the
        // file or fall back to the default.
        std::int32_t idx;
    } cases[] = {
        {"another colour is replaced, presets kept",
         R"({"version":1,"idx":4,"name":"Blue","display_name":"Sky","color":"123456","show_in_menu":true,"presets":[)" +
             preset + "]}",
         "Sky", 1, 4},
        {"an empty colour is repaired, presets kept",
         R"({"version":1,"idx":4,"name":"Blue","display_name":"Sky","color":"","show_in_menu":true,"presets":[)" + preset +
             "]}",
         "Sky", 1, 4},
        {"an empty display name is repaired, presets kept",
         R"({"version":1,"idx":4,"name":"Blue","display_name":"","color":"1","show_in_menu":true,"presets":[)" + preset +
             "]}",
         "Blue", 1, 4},
        {"the name in another case is repaired, presets kept",
         R"({"version":1,"idx":4,"name":"bLUE","display_name":"Sky","color":"1","show_in_menu":true,"presets":[)" +
             preset + "]}",
         "Sky", 1, 4},
        {"the name of another tag resets the tag",
         R"({"version":1,"idx":4,"name":"Red","display_name":"Sky","color":"1","show_in_menu":true,"presets":[)" + preset +
             "]}",
         "Blue", 0, 4},
        {"a date as text makes the file invalid",
         R"({"version":1,"idx":4,"name":"Blue","display_name":"Sky","color":"1","show_in_menu":true,"presets":[{"name":"A","path":"/x/A","date_added":"5"}]})",
         "Blue", 0, 4},
        {"idx true reads as 1",
         R"({"version":1,"idx":true,"name":"Blue","display_name":"Sky","color":"1","show_in_menu":true,"presets":[]})",
         "Sky", 0, 1},
        {"idx 2.9 reads as 2",
         R"({"version":1,"idx":2.9,"name":"Blue","display_name":"Sky","color":"1","show_in_menu":true,"presets":[]})",
         "Sky", 0, 2},
        {"a missing key makes the file invalid",
         R"({"version":1,"idx":4,"name":"Blue","display_name":"Sky","color":"1","presets":[]})", "Blue", 0, 4},
        {"text that is no JSON", "{not json", "Blue", 0, 4},
    };
    // The browser starts once, before any case is written, so it is the TagFile constructor that
    // meets each text and not a start, which would repair the file first.
    Browser();
    for (const Case& c : cases)
    {
        WriteTagFile("Blue", c.text);
        // Reading and repair both happen in the constructor, and the checks look at mData without
        // any Save. The object ends with each round, which lets go of the lock an open for an edit
        // holds before the next text is written.
        TagFile tag("Blue", Browser());
        EXPECT_EQ(tag.mData.display_name, c.displayName) << c.what;
        EXPECT_EQ(tag.mData.presets.size(), c.presets) << c.what;
        EXPECT_EQ(tag.mData.idx, c.idx) << c.what;
        EXPECT_EQ(tag.mData.color, "0087CC") << c.what;
        EXPECT_EQ(tag.mData.version, 1) << c.what;
        EXPECT_EQ(tag.mData.name, "Blue") << c.what;
    }
    // The name handed to the constructor is matched with its case. The other case is forgiven
    // inside the file, as with bLUE above, but not in the caller's argument.
    EXPECT_THROW(TagFile("blue", Browser()), std::exception);
}

// Three presets end up in the file, but just one has both a row and a file on disk. The test
// follows the difference between the file, which keeps what the user tagged, and the table, which
// holds what can be shown now.
TEST_F(TagAndPlaylistFiles, TagPresetsAreMirroredAndMissingFilesKeptInTheFileOnly)
{
    const std::string kept = WritePreset("Tarsel3/User/Mine/Kept", "Kept");
    const std::string gone = WritePreset("Tarsel3/User/Mine/Gone", "Gone");
    Browser();
    Database& db = Db();
    // Written after the browser has started, so the scan of that start has not seen it and it has
    // no row in Preset_Id. Kept and Gone were there in time and do have rows.
    const std::string unindexed = WritePreset("Tarsel3/User/Mine/Unindexed", "Unindexed");

    TagFile blue("Blue", Browser());
    blue.AddPreset(kept);
    // Adding a path a second time changes nothing: four calls leave three entries.
    blue.AddPreset(kept);
    blue.AddPreset(gone);
    blue.AddPreset(unindexed);
    EXPECT_EQ(blue.mData.presets.size(), 3u);
    EXPECT_TRUE(blue.mData.show_in_menu) << "a tag shows as soon as it holds a preset";
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT show_in_menu FROM Tags_V2 WHERE name = 'Blue'"), "1");
    // Entries hold the path relative to the presets folder, with a leading slash, so the folder's
    // path put in front of it gives the file on disk.
    EXPECT_EQ(blue.mData.presets[0].path, "/Tarsel3/User/Mine/Kept");

    // Gone loses its file only after it was added, so it is the check made during Save that finds
    // it missing, not AddPreset.
    fs::remove(gone);
    TestSupport::LogRecorder recorder;
    {
        TestSupport::ScopedLogCapture logging(TestSupport::CategoryLevels{{"GUI", CLog::Debug}}, &recorder);
        blue.Save(true);
    }
    // The line says where it was written, and which entry it kept.
    EXPECT_TRUE(std::any_of(recorder.lines.begin(), recorder.lines.end(), [](const std::string& line) {
        // The search for the message starts where the source file's name was found, so both must
        // stand in one line and in that order.
        const std::size_t at = line.find("TagFile.cpp:");
        return at != std::string::npos &&
               line.find("[CheckPresets] Preset file missing, entry kept: /Tarsel3/User/Mine/Gone", at) != std::string::npos;
    })) << ::testing::PrintToString(recorder.lines);
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT group_concat(pi.name) FROM Preset_Tags_V2 pt JOIN Preset_Id pi ON "
                              "pi.key_id = pt.preset_key WHERE pt.tag_key = " + blue.GetTagKey()),
              "Kept")
        << "entries without a row or a file stay in the file only";
    const nlohmann::json written = ReadJson(mRoot + "/Shared/Tags/Blue.json");
    ASSERT_EQ(written["presets"].size(), 3u);
    // The order of adding is kept: Gone stays at index 1, between the other two, though its file
    // no longer exists.
    EXPECT_EQ(written["presets"][1]["name"], "Gone");
    EXPECT_EQ(written["presets"][2]["name"], "Unindexed");

    blue.RemovePreset(kept);
    // Removing a path that is not listed is no error and takes nothing else away, so three entries
    // less the one for Kept leave two.
    blue.RemovePreset(mRoot + "/Tarsel3/User/Mine/NotThere");
    EXPECT_EQ(blue.mData.presets.size(), 2u);
}

// This follows a playlist from its first opening to a file with rows, then through a lost row and
// a lost copy. The two losses end differently: without its row an entry stays, without its file it
// is dropped at the next Save. A tag entry, in contrast, outlives its missing file.
TEST_F(TagAndPlaylistFiles, PlaylistFileRegistersRowsAndMirrorsItsEntries)
{
    const std::string song = "Tarsel3/Playlists/Live/Intro/aaaa-bbbb-cccc-dddd/";
    const std::string first = WritePreset(song + "One", "One");
    // The last 20 characters of song are the uuid, 19 characters long, and its slash. Cutting them
    // leaves the path up to Intro/, so the second copy lies in a uuid folder of its own beside the
    // first.
    const std::string second = WritePreset(song.substr(0, song.size() - 20) + "eeee-ffff-0000-1111/Two", "Two");
    BrowserController& browser = Browser();
    Database& db = Db();

    PlaylistFile playlist("Live", "Tarsel3", browser, browser.GetModel(), true, false);
    // The constructor already makes the playlist's row, before any Save. As the first playlist it
    // gets idx 0.
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT idx FROM Playlists_V2 WHERE name = 'Live'"), "0");
    // The song does not exist yet and is made on the way. The third pair has another uuid but the
    // path of the first, and the path decides, so two entries remain of three pairs.
    playlist.AddPresets("Intro", {{"aaaa-bbbb-cccc-dddd", first}, {"eeee-ffff-0000-1111", second}, {"x", first}});
    ASSERT_EQ(playlist.mData.songs.size(), 1u);
    ASSERT_EQ(playlist.mData.songs[0].presets.size(), 2u) << "each path once";
    // AddPresets changes the copy on disk as well as the list: read back before any Save, the file
    // already has the bank User and the playlist mark.
    PresetData converted;
    ASSERT_TRUE(PresetData::ReadPresetFile(first, converted, 0));
    EXPECT_EQ(converted.mId.mBank, "User");
    EXPECT_EQ(converted.mId.mPlaylistPreset, 1);

    playlist.Save(true);
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Playlist_Presets WHERE playlist_key = " + playlist.GetPlaylistKey()),
              "2");
    const nlohmann::json written = ReadJson(mOwn + "/Playlists/Live/Live.json");
    EXPECT_EQ(written["version"], 2);
    EXPECT_EQ(written["songs"][0]["presets"][1]["path"], "/Tarsel3/Playlists/Live/Intro/eeee-ffff-0000-1111/Two");

    // A copy whose row is gone (a database rebuilt since) keeps its entry; only the index lacks it.
    db.execute("DELETE FROM Preset_Id WHERE key_id = " + browser.GetModel().GetPresetKey(CanonicalPath(second, true)));
    {
        PlaylistFile unindexed("Live", "Tarsel3", browser, browser.GetModel(), true, false);
        unindexed.Save(true);
        EXPECT_EQ(unindexed.mData.songs[0].presets.size(), 2u);
        EXPECT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Playlist_Presets"), "1");
    }
    // The row deleted above is put back, so that the next step has just one thing missing, the
    // first copy's folder. The single row expected at the end is then the one for Two.
    PresetData secondPreset;
    ASSERT_TRUE(PresetData::ReadPresetFile(second, secondPreset, 0));
    ASSERT_TRUE(browser.AddOrUpdatePreset(secondPreset.mId, second, 0, false));

    // The whole uuid folder of One goes. Save then drops its entry, and Two moves from idx 1 to
    // idx 0, so the indexes stay without a gap.
    fs::remove_all(fs::path(first).parent_path());
    PlaylistFile reopened("Live", "Tarsel3", browser, browser.GetModel(), true, false);
    reopened.Save(true);
    ASSERT_EQ(reopened.mData.songs[0].presets.size(), 1u);
    EXPECT_EQ(reopened.mData.songs[0].presets[0].idx, 0) << "the entries after a vanished one are renumbered";
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Playlist_Presets"), "1");

    // Names that would lead out of the playlists folder are refused by an exception, in the
    // constructor for the playlist and in AddSong for the song.
    EXPECT_THROW(PlaylistFile("../Escape", "Tarsel3", browser, browser.GetModel(), true, false), std::invalid_argument);
    EXPECT_THROW(reopened.AddSong("../../Outside", -1), std::invalid_argument);
    EXPECT_FALSE(fs::exists(mRoot + "/Outside"));
}

// A copy listed already whose file was put over on disk is looked at again when it is found
// again: a preset of the preset-library host becomes this instrument's playlist preset, as a new
// copy would, and its row takes the file's new time so that the next scan does not read it
// again; any other preset is left byte for byte, and a playlist that keeps no copies of its own
// never writes one.
TEST_F(TagAndPlaylistFiles, AListedCopyPutOverByAHostPresetIsConvertedAgainWhenFoundAgain)
{
    const std::string uuid = "aaaa-bbbb-cccc-dddd";
    const std::string copy = WritePreset("Tarsel3/Playlists/Live/Intro/" + uuid + "/One", "One");
    BrowserController& browser = Browser();
    {
        // The copy has to be listed and saved once first. That gives it the row whose time is
        // watched below, and makes every later AddPresets call meet an entry that is already
        // there.
        PlaylistFile listed("Live", "Tarsel3", browser, browser.GetModel(), true, false);
        listed.AddPresets("Intro", {{uuid, copy}});
        ASSERT_TRUE(listed.Save(true));
    }
    const std::string key = browser.GetModel().GetPresetKey(CanonicalPath(copy, true));
    ASSERT_FALSE(key.empty());
    // The row is asked again at each call, because its time is exactly what a conversion changes.
    // The key stays the same throughout, so it is looked up just once.
    const auto timeOfRow = [&] {
        return TestSupport::SingleValue(Db(), "SELECT time_last_save FROM Preset_Id WHERE key_id = " + key);
    };
    struct Case
    {
        // host says what kind of preset is put over the copy, local whether the playlist keeps
        // copies of its own, and converted what must follow. Only both together lead to a
        // conversion; the other two cases switch off one condition each.
        const char* what;
        bool host;
        bool local;
        bool converted;
    };
    const Case cases[] = {
        {"a host preset, in a playlist with copies of its own", true, true, true},
        {"a preset of this instrument", false, true, false},
        {"a host preset, in a playlist without copies of its own", true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PresetData replacement;
        replacement.mId.mName = "One";
        // A bank that no conversion produces, so that User in the file afterwards proves the copy
        // was rewritten.
        replacement.mId.mBank = "Elsewhere";
        replacement.mId.mInstrument = ThisInstrumentId;
        replacement.mId.mType = "Lead";
        replacement.mParamValues["Cutoff"] = 0.75f;
        if (c.host)
        {
            // This turns the preset into one of the host, with the original as its part 1.
            // Converting it back must bring out that part again, which the empty child list and
            // the Cutoff value of 0.75 show below.
            ASSERT_TRUE(replacement.ConvertPresetToTimbrehallSlot(1, 1));
        }
        ASSERT_TRUE(PresetData::WritePresetFile(copy, replacement));
        // A time that the file just written cannot have. It stays "0" when the copy is left alone
        // and becomes the file's own time when the copy is converted, so one value tells the two
        // outcomes apart.
        Db().execute("UPDATE Preset_Id SET time_last_save = '0' WHERE key_id = " + key);
        // Taken after the replacement is written and before the playlist is opened, so any later
        // write to the copy that alters a byte shows up, even one that leaves the preset's meaning
        // unchanged.
        const std::string bytes = ReadBytes(copy);

        PlaylistFile playlist("Live", "Tarsel3", browser, browser.GetModel(), c.local, false);
        playlist.AddPresets("Intro", {{uuid, copy}});
        ASSERT_EQ(playlist.mData.songs.size(), 1u);
        EXPECT_EQ(playlist.mData.songs[0].presets.size(), 1u) << "listed once";

        PresetData read;
        ASSERT_TRUE(PresetData::ReadPresetFile(copy, read, 0));
        if (!c.converted)
        {
            // The unchanged row time matters as much as the unchanged bytes: a new time here would
            // claim that the replaced file had already been read.
            EXPECT_EQ(ReadBytes(copy), bytes);
            EXPECT_EQ(timeOfRow(), "0");
            continue;
        }
        EXPECT_EQ(read.mId.mInstrument, ThisInstrumentId);
        EXPECT_EQ(read.mId.mPlaylistPreset, 1);
        EXPECT_EQ(read.mId.mBank, "User");
        EXPECT_EQ(read.mId.mName, "One");
        EXPECT_TRUE(read.mChildren.empty());
        EXPECT_EQ(read.mParamValues.at("Cutoff"), 0.75f) << "the host's part 1 is the preset";
        struct stat status
        {
        };
        // The function hides the struct of the same name, so the variable's declaration above
        // needs the word struct. The time is taken after the conversion and in whole seconds, and
        // its decimal text must equal the row's value.
        ASSERT_EQ(::stat(copy.c_str(), &status), 0);
        EXPECT_EQ(timeOfRow(), std::to_string(static_cast<std::uint64_t>(status.st_mtime)));
    }
}

// The tag has to survive twice: in the tag file when the program renames the preset, and in the
// rows when a later start builds them from that file.
TEST_F(TagAndPlaylistFiles, RenamedPresetKeepsItsTagsThroughARescan)
{
    // The folder name comes from the same call that builds the expected path further down, so the
    // test does not depend on how the instrument's name is spelled.
    const std::string mine = WritePreset(GetInstrumentName(ThisInstrumentId, true) + "/User/Mine/Old", "Old");
    Browser();
    {
        TagFile red("Red", Browser());
        red.AddPreset(CanonicalPath(mine, true));
        red.Save(true);
    }
    ASSERT_EQ(Browser().GetModel().GetPresetTagNames(CanonicalPath(mine, true)), std::vector<std::string>{"Red"});

    // mOldPath names the preset that exists, and mId says what it becomes: its bank and name make
    // the new path User/Mine/New.
    Norvane::JuceNorvaneLib::Browser::SaveRequest rename;
    rename.mOldPath = mine;
    rename.mId.mName = "New";
    rename.mId.mBank = "Mine";
    rename.mId.mType = "Bass";
    ASSERT_TRUE(Browser().SaveOrRenamePreset(rename));
    const std::string renamed = CanonicalPath(mOwn + "/User/Mine/New", true);
    // The file must already name the new path at this point. A start mirrors the tag files into
    // the rows, so an entry still pointing at Old would find no preset and the tag would be lost
    // at the next start.
    const nlohmann::json red = ReadJson(mRoot + "/Shared/Tags/Red.json");
    ASSERT_EQ(red["presets"].size(), 1u);
    EXPECT_EQ(red["presets"][0]["path"], "/" + GetInstrumentName(ThisInstrumentId, true) + "/User/Mine/New");

    // A second instance rescans the folders and mirrors the tag files again.
    mBrowser.reset();
    EXPECT_EQ(Browser().GetModel().GetPresetTagNames(renamed), std::vector<std::string>{"Red"});
}

// Each case damages Red.json in one way and starts the browser on it. Two things must hold
// together: the user's bytes are still to be found afterwards, and the tag file itself is whole
// again.
TEST_F(TagAndPlaylistFiles, DamagedTagFilesSurviveAStartByteForByteOrKeptAside)
{
    const std::string p1 = WritePreset("Tarsel3/User/MyBank/P1", "P1");
    const std::string entry = R"({"name":"P1","path":"/Tarsel3/User/MyBank/P1","date_added":1700000000})";
    // head stops inside the open presets array, so a case is made by adding entries and the
    // closing "]}", or by leaving something out.
    const std::string head =
        R"({"version":1,"idx":0,"name":"Red","display_name":"Red","color":"E41D1D","show_in_menu":true,"presets":[)";
    const std::string valid = head + entry + "]}";
    // presetsAfter is what can be kept. Only the name in another case still gives a readable entry
    // and expects 1; the other cases do not read as a whole tag and expect 0. The byte 0xFF never
    // occurs in UTF-8, so a single one spoils the whole text.
    struct Case
    {
        const char* what;
        std::string bytes;
        std::size_t presetsAfter;
    } cases[] = {
        {"truncated", valid.substr(0, valid.size() / 2), 0},
        {"one invalid UTF-8 byte", head + R"({"name":"P)" + std::string(1, '\xff') + R"(","path":"/Tarsel3/User/MyBank/P1","date_added":1})" + "]}", 0},
        {"an entry without date_added", head + R"({"name":"P1","path":"/Tarsel3/User/MyBank/P1"})" + "]}", 0},
        {"a trailing comma", head + entry + ",]}", 0},
        {"the name in another case", R"({"version":1,"idx":0,"name":"red","display_name":"Red","color":"E41D1D","show_in_menu":true,"presets":[)" + entry + "]}", 1},
        {"empty", "", 0},
    };
    Browser();
    const std::string path = mRoot + "/Shared/Tags/Red.json";
    for (const Case& c : cases)
    {
        // Files kept aside for the case before are cleared first, since the count below has to
        // speak for this case alone.
        for (const std::string& old : KeptAside(path))
            fs::remove(old);
        WriteTagFile("Red", c.bytes);
        RestartBrowser();
        EXPECT_TRUE(Survived(path, c.bytes)) << c.what;
        // The file the start left is a whole tag again, with what could be kept of the user's.
        const nlohmann::json now = ReadJson(path);
        EXPECT_EQ(now["name"], "Red") << c.what;
        // The file and the rows are held against the same number, so a start may not keep a preset
        // in one of them and lose it in the other.
        EXPECT_EQ(now["presets"].size(), c.presetsAfter) << c.what;
        EXPECT_EQ(Browser().GetModel().GetPresetTagNames(CanonicalPath(p1, true)).size(), c.presetsAfter) << c.what;
        // A second start finds a readable file and keeps nothing more aside.
        RestartBrowser();
        EXPECT_LE(KeptAside(path).size(), 1u) << c.what;
    }

    // A valid file, with a byte-order mark or laid out as the user likes, is no damage: its
    // presets are mirrored and a start writes nothing over it.
    for (const std::string& old : KeptAside(path))
        fs::remove(old);
    // Three layouts of one content: with the three bytes of the UTF-8 mark in front, compact, and
    // indented by two spaces. Comparing bytes and not parsed values shows that a start does not
    // even tidy the layout.
    for (const std::string& bytes : {"\xEF\xBB\xBF" + valid, valid, std::string(nlohmann::json::parse(valid).dump(2))})
    {
        WriteTagFile("Red", bytes);
        RestartBrowser();
        EXPECT_EQ(ReadBytes(path), bytes);
        EXPECT_TRUE(KeptAside(path).empty());
        EXPECT_EQ(Browser().GetModel().GetPresetTagNames(CanonicalPath(p1, true)), std::vector<std::string>{"Red"});
    }
}

// A tag entry is followed through four ways a preset can go away: its file is missing, it is a
// link without a target, its bank is renamed, and it is deleted. Only the last, done through the
// program, may take the entry out of the tag file.
TEST_F(TagAndPlaylistFiles, ATaggedPresetMissingDuringOneStartKeepsItsTag)
{
    const std::string p1 = WritePreset("Tarsel3/User/MyBank/P1", "P1");
    Browser();
    {
        TagFile red("Red", Browser());
        red.AddPreset(CanonicalPath(p1, true));
        red.Save(true);
    }
    // The preset is parked outside the folders the scan covers, so to the next start it looks as
    // if it were gone.
    const std::string moved = mFolder.Slash() + "elsewhere";
    fs::rename(p1, moved);
    RestartBrowser();
    // The rows lose the tag while the file keeps the entry. Because the file stays complete, the
    // start after the preset's return can bring the row back without the user tagging it again.
    EXPECT_TRUE(Browser().GetModel().GetPresetTagNames(CanonicalPath(p1, true)).empty());
    EXPECT_EQ(ReadJson(mRoot + "/Shared/Tags/Red.json")["presets"].size(), 1u) << "the entry stays in the file";

    fs::rename(moved, p1);
    RestartBrowser();
    EXPECT_EQ(Browser().GetModel().GetPresetTagNames(CanonicalPath(p1, true)), std::vector<std::string>{"Red"});

    // A preset behind a link whose target is gone: the link stays, and so does the entry.
    fs::rename(p1, moved);
    // The target of this link was never made. Following the link would report nothing there, so
    // the check below uses symlink_status, which looks at the link itself.
    fs::create_symlink(moved + "-gone", p1);
    RestartBrowser();
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(p1)));
    EXPECT_EQ(ReadJson(mRoot + "/Shared/Tags/Red.json")["presets"].size(), 1u) << "the entry stays in the file";
    // The link is taken away and the real preset put back, so that the bank rename below starts
    // from a preset that is present and tagged.
    fs::remove(p1);
    fs::rename(moved, p1);
    RestartBrowser();
    ASSERT_EQ(Browser().GetModel().GetPresetTagNames(CanonicalPath(p1, true)), std::vector<std::string>{"Red"});

    // A bank the program renames takes its tag entries along.
    ASSERT_TRUE(Browser().RenameBank("MyBank", "Renamed"));
    // No restart lies between the rename and the checks: RenameBank itself must have changed the
    // path in the tag file and kept the row's tag.
    const std::string renamed = mOwn + "/User/Renamed/P1";
    EXPECT_EQ(ReadJson(mRoot + "/Shared/Tags/Red.json")["presets"][0]["path"], "/Tarsel3/User/Renamed/P1");
    EXPECT_EQ(Browser().GetModel().GetPresetTagNames(CanonicalPath(renamed, true)), std::vector<std::string>{"Red"});

    // A preset the program deletes leaves its tags.
    ASSERT_TRUE(Browser().DeletePreset(renamed));
    EXPECT_TRUE(ReadJson(mRoot + "/Shared/Tags/Red.json")["presets"].empty());
}

// Playlist files are handled later than tag files: a start leaves a damaged one exactly as it is,
// and the bytes are kept aside only when a Save is about to replace them. Each case therefore
// checks after the start and again after the writes.
TEST_F(TagAndPlaylistFiles, DamagedPlaylistFilesSurviveAStartAndAWriteByteForByteOrKeptAside)
{
    const std::string path = mOwn + "/Playlists/Live/Live.json";
    const std::string song = R"({"name":"Intro","idx":0,"presets":[{"name":"One","uuid":"aaaa","path":"/Tarsel3/Playlists/Live/Intro/aaaa/One","idx":0}]})";
    // This builds a complete playlist file around the given name, instrument and songs, so each
    // case can spoil one part while the rest stays well formed.
    const auto playlist = [](const std::string& name, const std::string& instrument, const std::string& songs) {
        return R"({"version":2,"name":")" + name + R"(","instrument":")" + instrument + R"(","songs":[)" + songs +
               R"(],"idx":0})";
    };
    const std::string valid = playlist("Live", "Tarsel3", song);
    // songsAfter counts songs, not entries. The copy that the entry names is never made on disk
    // here, and a Save drops entries without a copy, but the song itself stays. A wrong name or
    // instrument is repaired and keeps the song; a file that cannot be read gives none.
    struct Case
    {
        const char* what;
        std::string bytes;
        std::size_t songsAfter;
    } cases[] = {
        {"truncated", valid.substr(0, valid.size() / 2), 0},
        {"one invalid UTF-8 byte", playlist("Live", "Tarsel3", R"({"name":"Intr)" + std::string(1, '\xff') + R"(o","idx":0,"presets":[]})"), 0},
        {"an entry without idx",
         playlist("Live", "Tarsel3", R"({"name":"Intro","idx":0,"presets":[{"name":"One","uuid":"aaaa","path":"/Tarsel3/Playlists/Live/Intro/aaaa/One"}]})"),
         0},
        {"a trailing comma", playlist("Live", "Tarsel3", song + ","), 0},
        {"the name in another case", playlist("live", "Tarsel3", song), 1},
        {"another instrument", playlist("Live", "Timbrehall", song), 1},
        {"empty", "", 0},
    };
    Browser();
    for (const Case& c : cases)
    {
        fs::create_directories(fs::path(path).parent_path());
        for (const std::string& old : KeptAside(path))
            fs::remove(old);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        RestartBrowser();
        EXPECT_EQ(ReadBytes(path), c.bytes) << c.what << ": a start leaves the file as it is";
        // The playlist is opened anew in each round, so the second round reads from disk what the
        // first one wrote and must find the same number of songs.
        for (int write = 0; write < 2; ++write)
        {
            PlaylistFile file("Live", "Tarsel3", Browser(), Browser().GetModel(), true, false);
            EXPECT_EQ(file.mData.songs.size(), c.songsAfter) << c.what;
            file.Save(true);
        }
        // The first write kept the user's bytes aside; the second found a whole file of its own.
        EXPECT_TRUE(Survived(path, c.bytes)) << c.what;
        // Exactly one file is kept aside in every case, also where the song could be kept:
        // repairing the name or the instrument replaces the user's bytes just as a reset does.
        EXPECT_EQ(KeptAside(path).size(), 1u) << c.what;
        const nlohmann::json now = ReadJson(path);
        EXPECT_EQ(now["name"], "Live") << c.what;
        EXPECT_EQ(now["instrument"], "Tarsel3") << c.what;
        EXPECT_EQ(now["songs"].size(), c.songsAfter) << c.what;
    }
}

TEST_F(TagAndPlaylistFiles, ADamagedPlaylistFileIsKeptAsideBeforeItIsWrittenAgain)
{
    BrowserController& browser = Browser();
    const std::string path = mOwn + "/Playlists/Live/Live.json";
    // The text breaks off inside the first song's presets array. Everything up to there is well
    // formed, so it is the missing end alone that makes the parser give up.
    const std::string bytes = R"({"version":2,"name":"Live","instrument":"Tarsel3","songs":[{"name":"Intro","idx":0,"presets":[)";
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    TestSupport::LogRecorder recorder;
    {
        TestSupport::ScopedLogCapture logging(TestSupport::CategoryLevels{{"preset", CLog::Debug}}, &recorder);
        // Opening yields an empty playlist and leaves the file alone. The move happens inside
        // Save, just before the new file takes the place, so a playlist that is only looked at
        // never shifts the user's file.
        PlaylistFile playlist("Live", "Tarsel3", browser, browser.GetModel(), true, false);
        EXPECT_TRUE(playlist.mData.songs.empty());
        EXPECT_EQ(ReadBytes(path), bytes) << "reading alone changes nothing";
        playlist.Save(true);
    }
    EXPECT_TRUE(Survived(path, bytes));
    EXPECT_EQ(KeptAside(path).size(), 1u);
    EXPECT_EQ(ReadJson(path)["name"], "Live");

    // What the read and the keeping aside logged says where each line was written.
    const auto logged = [&](const std::string& where, const std::string& text) {
        return std::any_of(recorder.lines.begin(), recorder.lines.end(), [&](const std::string& line) {
            const std::size_t at = line.find(where);
            return at != std::string::npos && line.find(text, at) != std::string::npos;
        });
    };
    // The parser's reason follows the path at once.
    EXPECT_TRUE(logged("JsonFile.h:", "[ParseJsonFile] [INVALID JSON] The json file is not valid " + path +
                                          "[json.exception.parse_error"))
        << ::testing::PrintToString(recorder.lines);
    EXPECT_TRUE(logged("JsonFile.cpp:", "The unreadable file " + path + " was kept as "))
        << ::testing::PrintToString(recorder.lines);
}

// Each case puts something other than a regular file where Red.json belongs, then goes through a
// start, an opening and a Save. All of them must leave the object and whatever it points at alone,
// while the other tags keep working.
TEST_F(TagAndPlaylistFiles, ALinkOrFifoAtATagFileIsRefusedByTheStartAndEverySaveAndNothingElsewhereIsTouched)
{
    const std::string kept = WritePreset("Tarsel3/User/Mine/Kept", "Kept");
    Browser();
    // The folder holds this one file. Counting its entries later shows that no temporary or
    // kept-aside file was put next to the target of a link.
    const std::string notes = mFolder.Write("victim/notes.txt", "my notes");
    const std::string linkPath = mRoot + "/Shared/Tags/Red.json";
    // Each case brings its own function to make the object, since a link, a folder link and a FIFO
    // need different calls. The functions run in the loop, after the place has been cleared.
    const struct
    {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a link to a file outside the presets folder", [&] { fs::create_symlink(notes, linkPath); }},
        {"a link to a folder", [&] { fs::create_directory_symlink(fs::path(notes).parent_path(), linkPath); }},
        {"a FIFO, which a plain open would wait on for ever", [&] { ASSERT_EQ(::mkfifo(linkPath.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // This takes away the tag file of the first start, and later the link or FIFO of the case
        // before. It removes a link itself and not what the link points to.
        fs::remove(linkPath);
        c.make();
        TestSupport::LogRecorder log;
        {
            TestSupport::ScopedLogging logging({{"preset", CLog::Error}}, &log);
            RestartBrowser();
            TagFile red("Red", Browser());
            red.AddPreset(kept);
            // The caller learns from the false that the added preset was not stored.
            // DiffersFromFile is false as well, even after AddPreset.
            EXPECT_FALSE(red.Save(true));
            EXPECT_FALSE(red.DiffersFromFile()) << "the start leaves a refused file alone";
        }
        // A wait of zero seconds means the line must already be there; the refusal is logged
        // during the calls above and not some time later.
        EXPECT_TRUE(log.WaitForLine("Refused the user file: " + linkPath, std::chrono::seconds(0)));
        // symlink_status does not follow the link, so this asks whether the object itself is still
        // in place and not whether its target exists.
        EXPECT_TRUE(fs::exists(fs::symlink_status(linkPath)));
        EXPECT_TRUE(KeptAside(linkPath).empty());
        EXPECT_EQ(ReadBytes(notes), "my notes");
        EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(notes).parent_path()), {}), 1);
        // The other tags are still written as usual.
        EXPECT_EQ(ReadJson(mRoot + "/Shared/Tags/Blue.json")["name"], "Blue");
    }

    // A folder that cannot hold the file: the save answers false instead of claiming success.
    fs::remove_all(mRoot + "/Shared/Tags");
    // A plain file now stands where the tags folder should be, so Red.json can neither be read nor
    // made there. Its content is compared afterwards, so the failed save must not have replaced it
    // with a folder either.
    std::ofstream(mRoot + "/Shared/Tags") << "not a folder";
    TagFile red("Red", Browser());
    red.AddPreset(kept);
    EXPECT_FALSE(red.Save(false));
    EXPECT_EQ(ReadBytes(mRoot + "/Shared/Tags"), "not a folder");

    // The tags folder itself a link: nothing is written where it points.
    fs::remove(mRoot + "/Shared/Tags");
    const std::string elsewhere = mFolder.MakeFolder("elsewhere");
    // A start normally writes the tag files into this folder. The target staying empty shows that
    // the link is noticed at the folder too, not only at the file's own name.
    fs::create_directory_symlink(elsewhere, mRoot + "/Shared/Tags");
    RestartBrowser();
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

// The test runs in two halves over the same files. First they count as the user's own, and a start
// reads Red and keeps the damaged Green aside. Then they count as someone else's, and none of that
// may happen.
TEST_F(TagAndPlaylistFiles, InASharedPresetsFolderAnotherUsersTagFilesAndFoldersAreNeitherReadNorReplaced)
{
    const std::string p1 = WritePreset("Tarsel3/User/MyBank/P1", "P1");
    // The machine-wide presets folder is open to all its users.
    ASSERT_EQ(::chmod(mRoot.c_str(), 0777), 0);
    const std::string head =
        R"({"version":1,"idx":0,"name":"Red","display_name":"Red","color":"E41D1D","show_in_menu":true,"presets":[)";
    const std::string planted = head + R"({"name":"P1","path":"/Tarsel3/User/MyBank/P1","date_added":1}]})";
    WriteTagFile("Red", planted);
    WriteTagFile("Green", "{damaged");
    // The user's own files in a shared folder are the user's.
    RestartBrowser();
    EXPECT_EQ(Browser().GetModel().GetPresetTagNames(CanonicalPath(p1, true)), std::vector<std::string>{"Red"});
    EXPECT_EQ(KeptAside(mRoot + "/Shared/Tags/Green.json").size(), 1u);
    // The folder is prepared so that each kind of access would leave a trace: Red would be read,
    // the damaged Green would be moved aside, and the missing Blue would be made.
    WriteTagFile("Green", "{damaged");
    fs::remove(mRoot + "/Shared/Tags/Blue.json");

    // From here on the tags folder and its files count as another user's (who made them first).
    TestSupport::LogRecorder log;
    {
        // The accepted owner is set to a user id this process does not have, so files it made
        // itself count as another user's. That way no second account is needed. The setting ends
        // with the block.
        const Norvane::ScopedTrustedOwnersForTesting stranger({::geteuid() + 1000});
        TestSupport::ScopedLogging logging({{"preset", CLog::Error}}, &log);
        RestartBrowser();
        TagFile red("Red", Browser());
        EXPECT_TRUE(red.mData.presets.empty()) << "another user's tag file is not read";
        // The tag in memory now holds a preset that the file does not list in this form, so a Save
        // that went through would change the bytes compared below.
        red.AddPreset(p1);
        EXPECT_FALSE(red.Save(true));
    }
    EXPECT_TRUE(log.WaitForLine("belongs to another user", std::chrono::seconds(0)));
    EXPECT_EQ(ReadBytes(mRoot + "/Shared/Tags/Red.json"), planted);
    EXPECT_EQ(ReadBytes(mRoot + "/Shared/Tags/Green.json"), "{damaged");
    // The count is still the one from the first half: the damaged Green of the second half was not
    // set aside, since moving it would already change the other user's folder.
    EXPECT_EQ(KeptAside(mRoot + "/Shared/Tags/Green.json").size(), 1u) << "nothing more is moved";
    EXPECT_FALSE(fs::exists(mRoot + "/Shared/Tags/Blue.json")) << "nothing is written into their folder";
}

// Opening, saving, renaming and deleting are tried in turn on one playlist whose file is a link.
// Each has to refuse, and afterwards the link, its target and the playlist's folder must be as
// before.
TEST_F(TagAndPlaylistFiles, APlaylistFileThatIsALinkIsNeitherReadNorWrittenRenamedOrDeleted)
{
    Browser();
    const std::string notes = mFolder.Write("victim/notes.txt", "my notes");
    const std::string folder = mOwn + "/Playlists/Live";
    fs::create_directories(folder);
    fs::create_symlink(notes, folder + "/Live.json");
    PlaylistFile playlist("Live", "Tarsel3", Browser(), Browser().GetModel(), true, false);
    EXPECT_TRUE(playlist.mData.songs.empty());
    EXPECT_FALSE(playlist.Save(true));
    std::string error;
    // A refused rename gives its reason in error. It must also refuse before it moves anything,
    // which the missing Gig folder below confirms.
    EXPECT_FALSE(playlist.Rename("Gig", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(playlist.Delete());
    EXPECT_TRUE(fs::is_symlink(folder + "/Live.json"));
    EXPECT_FALSE(fs::exists(mOwn + "/Playlists/Gig"));
    EXPECT_EQ(ReadBytes(notes), "my notes");
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(notes).parent_path()), {}), 1);
}

// A rename or a delete would take the damaged file away with the rest of the playlist's folder.
// The test checks that both keep its bytes first, and that a whole file is not kept in the same
// way.
TEST_F(TagAndPlaylistFiles, RenamingOrDeletingADamagedPlaylistKeepsItsFileByteForByte)
{
    const std::string bytes = R"({"version":2,"name":"Live","instrument":"Tarsel3","songs":[{"name":"Intro","idx":0,"presets":[)";
    // Used twice, because the first damaged file travels with the renamed folder and the delete
    // further down needs one of its own.
    const auto plant = [&] {
        fs::create_directories(mOwn + "/Playlists/Live");
        std::ofstream(mOwn + "/Playlists/Live/Live.json", std::ios::binary) << bytes;
    };
    Browser();
    plant();
    {
        // Rename writes the file under its new name itself, without a Save by the caller. The
        // playlist object ends before the folder is looked at, so nothing is still open for an
        // edit then.
        PlaylistFile playlist("Live", "Tarsel3", Browser(), Browser().GetModel(), true, false);
        std::string error;
        ASSERT_TRUE(playlist.Rename("Gig", error)) << error;
    }
    EXPECT_EQ(ReadJson(mOwn + "/Playlists/Gig/Gig.json")["name"], "Gig");
    EXPECT_FALSE(fs::exists(mOwn + "/Playlists/Gig/Live.json"));
    EXPECT_TRUE(Survived(mOwn + "/Playlists/Gig/Live.json", bytes)) << "the rename deleted the damaged file";

    // A rename of a whole file leaves no old file behind.
    {
        PlaylistFile playlist("Gig", "Tarsel3", Browser(), Browser().GetModel(), true, false);
        std::string error;
        ASSERT_TRUE(playlist.Rename("Show", error)) << error;
    }
    EXPECT_FALSE(fs::exists(mOwn + "/Playlists/Show/Gig.json"));
    EXPECT_EQ(ReadJson(mOwn + "/Playlists/Show/Show.json")["name"], "Show");

    plant();
    {
        PlaylistFile playlist("Live", "Tarsel3", Browser(), Browser().GetModel(), true, false);
        // The folder goes as a whole, so the kept bytes cannot stay inside it. They are looked for
        // one level higher, beside where the folder was.
        ASSERT_TRUE(playlist.Delete());
    }
    EXPECT_FALSE(fs::exists(mOwn + "/Playlists/Live"));
    EXPECT_TRUE(Survived(mOwn + "/Playlists/Live.json", bytes)) << "the delete removed the damaged file";
}

// Members the program has no field for must pass through reading and writing, both at the top
// level and inside an entry. They are no damage either, so a start neither rewrites the file nor
// keeps it aside.
TEST_F(TagAndPlaylistFiles, AMemberTheProgramDoesNotKnowIsNeverDroppedFromATagFile)
{
    const std::string p1 = WritePreset("Tarsel3/User/MyBank/P1", "P1");
    // A newer version's file: an extra member at the top and in an entry.
    const std::string bytes =
        R"({"version":1,"idx":0,"name":"Red","display_name":"Red","color":"E41D1D","show_in_menu":true,"mine":42,)"
        R"("presets":[{"name":"P1","path":"/Tarsel3/User/MyBank/P1","date_added":1700000000,"rating":5}]})";
    WriteTagFile("Red", bytes);
    RestartBrowser();
    const std::string path = mRoot + "/Shared/Tags/Red.json";
    EXPECT_EQ(ReadBytes(path), bytes) << "a start rewrote a valid file";
    EXPECT_TRUE(KeptAside(path).empty());
    EXPECT_EQ(Browser().GetModel().GetPresetTagNames(CanonicalPath(p1, true)), std::vector<std::string>{"Red"});

    // An edit keeps the member it does not know.
    const std::string p2 = WritePreset("Tarsel3/User/MyBank/P2", "P2");
    {
        // This edit makes the program write the file anew, which is the moment unknown members
        // could get lost; the start above wrote nothing.
        TagFile red("Red", Browser());
        red.AddPreset(p2);
        ASSERT_TRUE(red.Save(false));
    }
    const nlohmann::json now = ReadJson(path);
    EXPECT_EQ(now["mine"], 42);
    ASSERT_EQ(now["presets"].size(), 2u);
    // And so does the entry it was read with; the entry the edit made has none.
    for (const nlohmann::json& entry : now["presets"])
    {
        SCOPED_TRACE(entry.dump());
        if (entry["name"] == "P1")
        {
            // value gives 0 when the member is missing, so a lost rating shows as a failed
            // comparison with 5 and not as an exception.
            EXPECT_EQ(entry.value("rating", 0), 5);
        }
        else
        {
            EXPECT_FALSE(entry.contains("rating"));
        }
    }
}

namespace {

// Another instance of the program in the middle of an edit of a tag file: a process (this test
// program again, as its holder test) that holds the file's lock, and on the word writes its own
// edit (one more preset entry) and lets the lock go.
constexpr const char* kEditorRoot = "TARSEL_TEST_USER_FILE_ROOT";
// The three names are environment variables that carry the presets folder, the tag file and the
// new entry's path to the other process, which has no other way to learn them.
constexpr const char* kEditorFile = "TARSEL_TEST_USER_FILE_PATH";
constexpr const char* kEditorEntry = "TARSEL_TEST_USER_FILE_ENTRY";
// The descriptor under which the child finds its end of the connection. The parent asks for this
// number when it starts the child, and the child's test uses it directly, so both sides must keep
// to the one constant.
constexpr int kEditorLine = 3;

// The two sides talk in a fixed order: the child says "locked", the parent answers with Go, the
// child writes its edit and says "written", and Wait collects its exit status. The object owns
// both the child and the connection.
class OtherInstanceEditing
{
public:
    // The child runs just the one test named by the filter. That test is marked DISABLED_ so that
    // an ordinary run passes it by, which is why the second option is needed to run it here.
    OtherInstanceEditing(const std::string& root, const std::string& file, const std::string& entry)
    {
        const TestSupport::ChildProcessLine child = TestSupport::StartChildWithLine(
            "other instance", {"--gtest_filter=OtherInstance.DISABLED_EditsATagFile", "--gtest_also_run_disabled_tests"},
            {std::string(kEditorRoot) + "=" + root, std::string(kEditorFile) + "=" + file,
             std::string(kEditorEntry) + "=" + entry},
            {.mChildLine = kEditorLine});
        mChild = child.mChild;
        mLine = child.mLine;
    }
    // The connection is closed before the wait. A child still waiting for Go then gets an end of
    // input and returns, whereas waiting for it first could block for ever when a check ended the
    // test early.
    ~OtherInstanceEditing()
    {
        ::close(mLine);
        if (mChild > 0)
            ::waitpid(mChild, nullptr, 0);
    }
    // A copy would close the same descriptor and wait for the same child a second time.
    OtherInstanceEditing(const OtherInstanceEditing&) = delete;
    OtherInstanceEditing& operator=(const OtherInstanceEditing&) = delete;

    // The other process's next word; "" when it ended first.
    std::string Next()
    {
        // Read one byte at a time up to the line end, so that nothing of a following word is taken
        // along and lost.
        std::string word;
        char c = 0;
        while (::recv(mLine, &c, 1, 0) == 1 && c != '\n')
            word += c;
        return word;
    }
    // Sending to a child that has already ended would raise SIGPIPE and end the whole test
    // program; with this flag the call merely fails.
    void Go() { ::send(mLine, "g", 1, MSG_NOSIGNAL); }
    // The other process's exit status once it ended.
    int Wait()
    {
        // The status stays -1 if the wait itself fails, which cannot be taken for success. Setting
        // mChild to 0 afterwards keeps the destructor from waiting for the same child again.
        int status = -1;
        ::waitpid(mChild, &status, 0);
        mChild = 0;
        return status;
    }

private:
    pid_t mChild = 0;
    int mLine = -1;
};

} // namespace

// The other instance's side: holds the file's lock from its read to its write, as an edit does.
TEST(OtherInstance, DISABLED_EditsATagFile)
{
    // All three variables are missing when someone runs the disabled tests by hand; the test then
    // skips itself and touches no file.
    const char* root = std::getenv(kEditorRoot);
    const char* file = std::getenv(kEditorFile);
    const char* entry = std::getenv(kEditorEntry);
    if (root == nullptr || file == nullptr || entry == nullptr)
        GTEST_SKIP() << "runs only as the other instance of another test";
    // The length leaves out the terminating zero but includes the line end in the text, which Next
    // on the other side needs to finish a word.
    const auto say = [](const char* text) {
        ::send(kEditorLine, text, std::char_traits<char>::length(text), MSG_NOSIGNAL);
    };
    {
        // The lock spans reading, waiting for the word and writing. It ends with this block, so
        // "written" is sent only after the file is free again.
        const UserFileLock lock = LockUserFile(root, file);
        // The document is read in a function called on the spot, so the input stream is closed
        // before the same path is replaced further down.
        nlohmann::json document = [&] {
            std::ifstream in(file);
            return nlohmann::json::parse(in);
        }();
        say("locked\n");
        char c = 0;
        // Anything but one byte means the parent has gone or closed the line. The child then
        // leaves without an edit, and the lock ends with the block.
        if (::recv(kEditorLine, &c, 1, 0) != 1)
            return;
        document["presets"].push_back({{"name", fs::path(entry).filename().string()}, {"path", entry},
                                       {"date_added", 1}});
        // The new text goes into a file beside the tag file and is renamed over it, so the path
        // never shows a half-written file. The unnamed stream is closed at the end of its
        // statement, so everything is on its way to the file before the rename.
        std::ofstream(std::string(file) + ".other") << document.dump();
        fs::rename(std::string(file) + ".other", file);
    }
    say("written\n");
}

// Two instances of the program (a host's two, two hosts) tagging presets at once lose neither
// edit: the one that comes while the other is between its read and its write waits for the write
// and reads what it wrote.
TEST_F(TagAndPlaylistFiles, AnEditMadeWhileAnotherInstanceEditsTheTagFileWaitsAndKeepsBothEdits)
{
    const std::string mine = WritePreset("Tarsel3/User/Mine/Mine", "Mine");
    const std::string theirs = WritePreset("Tarsel3/User/Mine/Theirs", "Theirs");
    Browser();
    const std::string red = mRoot + "/Shared/Tags/Red.json";
    // The entry has the form that the tag file uses, relative to the presets folder, because the
    // child stores it as it gets it.
    const std::string theirEntry = Browser().GetModel().GetRelativePresetPath(CanonicalPath(theirs, true), true);
    OtherInstanceEditing other(mRoot, red, theirEntry);
    // Only after this word is it certain that the child holds the lock and has read the file,
    // which is the moment the test is about.
    ASSERT_EQ(other.Next(), "locked");
    // The word must go out before the tag file is opened. Opening waits for the child's lock, and
    // a thread that waits there could not send it any more.
    other.Go();
    {
        TagFile file("Red", Browser());
        file.AddPreset(CanonicalPath(mine, true));
        EXPECT_TRUE(file.Save(true));
    }
    // The word was sent while this side was still busy with its own edit; it waits in the
    // connection until it is read.
    EXPECT_EQ(other.Next(), "written");
    EXPECT_EQ(other.Wait(), 0);
    const nlohmann::json written = ReadJson(red);
    std::vector<std::string> paths;
    for (const auto& entry : written["presets"])
        paths.push_back(entry["path"]);
    // The order is part of the check: their entry comes first because this side read the file
    // after they had written it. Had it read earlier, its own Save would have left just one entry.
    EXPECT_EQ(paths, (std::vector<std::string>{theirEntry, Browser().GetModel().GetRelativePresetPath(
                                                               CanonicalPath(mine, true), true)}));
    EXPECT_EQ(Browser().GetModel().GetPresetTagNames(CanonicalPath(theirs, true)), std::vector<std::string>{"Red"})
        << "the rows mirror the file that holds both";
}

// While a tag or playlist file is open for an edit, another instance cannot take the presets folder
// (an open of its own, as another process makes); it can once the edit is done.
TEST_F(TagAndPlaylistFiles, AnOpenTagFileHoldsThePresetsFolderAgainstOtherInstancesUntilItIsDone)
{
    Browser();
    // A lock of flock belongs to the open it was taken through, so a fresh open conflicts even
    // within one process and can stand in for another. LOCK_NB gives an answer at once instead of
    // waiting, and the close drops the lock again if it was taken.
    const auto otherInstanceTakes = [&] {
        const int folder = ::open(mRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        EXPECT_GE(folder, 0);
        const bool taken = ::flock(folder, LOCK_EX | LOCK_NB) == 0;
        ::close(folder);
        return taken;
    };
    {
        TagFile file("Red", Browser());
        EXPECT_FALSE(otherInstanceTakes());
        {
            // A second file opened and closed in between must not free the folder: the outer one
            // still needs the hold both share.
            TagFile nested("Blue", Browser());
            EXPECT_FALSE(otherInstanceTakes());
        }
        EXPECT_FALSE(otherInstanceTakes()) << "the folder stays held while any file of this process is open";
    }
    EXPECT_TRUE(otherInstanceTakes());
}

namespace {

// The copy of each entry of a playlist, as the entry's path names it.
std::vector<std::string> CopiesOf(const PlaylistFile& playlist, const std::string& root)
{
    // The copies come in the order of songs and then of entries, and the tests rely on it: with
    // two entries in the first song, index 0 and index 1 are those two.
    std::vector<std::string> copies;
    for (const JsonData::Song& song : playlist.mData.songs)
        for (const JsonData::PlaylistPreset& entry : song.presets)
            copies.push_back(root + entry.path);
    return copies;
}

} // namespace

// An entry given a new uuid takes its uuid folder, path and row along, and a failed write takes
// them back; one that cannot be given it changes nothing.
TEST_F(TagAndPlaylistFiles, AnEntrysNewUuidMovesItsFolderAndRowAndOneThatCannotMoveChangesNothing)
{
    // The playlist gets two entries in Intro and an empty song Outro. Together they give the
    // refusals below their material: a taken uuid, and a song that does not hold the entry.
    const std::string lead = WritePreset("Tarsel3/User/Mine/Lead", "Lead");
    const std::string pad = WritePreset("Tarsel3/User/Mine/Pad", "Pad");
    BrowserController& browser = Browser();
    PresetBrowserModel& model = browser.GetModel();
    PlaylistFile playlist("Live", "Tarsel3", browser, model, true, false);
    ASSERT_TRUE(playlist.AddPreset(lead, "Intro"));
    ASSERT_TRUE(playlist.AddPreset(pad, "Intro"));
    playlist.AddSong("Outro", -1);
    ASSERT_TRUE(playlist.Save(true));
    // This closes the edit as a success, so the copies made so far are final. Without it, the
    // FinishEdit(false) further down would have more to undo than the one change of uuid.
    playlist.FinishEdit(true);
    const std::string first = playlist.mData.songs[0].presets[0].uuid;
    const std::string second = playlist.mData.songs[0].presets[1].uuid;
    // The paths as they are before any attempt, held against the list and the disk after each
    // refusal.
    const std::vector<std::string> before = CopiesOf(playlist, mRoot);

    const struct
    {
        // Every row names the song to look in, the uuid to look for and the one to give. The first
        // two fail because no entry matches, the last two because the new uuid cannot be used.
        const char* what;
        std::string song;
        std::string oldUuid;
        std::string newUuid;
    } refusals[] = {
        {"no entry has the uuid", "Intro", "0000-0000-0000-0000", "1111-1111-1111-1111"},
        {"the entry is in another song", "Outro", first, "1111-1111-1111-1111"},
        {"the new uuid leads out of the song", "Intro", first, "../../Elsewhere"},
        {"another entry's folder has the new uuid", "Intro", first, second},
    };
    for (const auto& refusal : refusals)
    {
        SCOPED_TRACE(refusal.what);
        EXPECT_FALSE(playlist.UpdateUUID(refusal.song, refusal.oldUuid, refusal.newUuid));
        EXPECT_EQ(CopiesOf(playlist, mRoot), before);
        EXPECT_EQ(playlist.mData.songs[0].presets[0].uuid, first);
        for (const std::string& copy : before)
            EXPECT_TRUE(fs::is_regular_file(copy)) << copy;
    }
    EXPECT_FALSE(fs::exists(mOwn + "/Playlists/Elsewhere"));

    const std::string renamed = "abcd-0123-4567-89ef";
    // Just the uuid folder changes; the name of the file inside it stays.
    const std::string moved = mOwn + "/Playlists/Live/Intro/" + renamed + "/" + fs::path(before[0]).filename().string();
    // A write that fails puts the folder and the row back.
    ASSERT_TRUE(playlist.UpdateUUID("Intro", first, renamed));
    // Passing false plays the part of a failed write. UpdateUUID has already moved the folder by
    // then, so the old path with its row must come back and the new folder must be gone.
    playlist.FinishEdit(false);
    EXPECT_TRUE(fs::is_regular_file(before[0]));
    EXPECT_FALSE(fs::exists(fs::path(moved).parent_path()));
    EXPECT_FALSE(model.GetPresetKey(CanonicalPath(before[0], true)).empty());

    // Reopened: the undone edit left the file's record behind it.
    PlaylistFile reopened("Live", "Tarsel3", browser, model, true, false);
    // Taken before the move and compared after it. The same key under the new path means the row
    // was changed in place, not deleted and made again.
    const std::string key = model.GetPresetKey(CanonicalPath(before[0], true));
    ASSERT_TRUE(reopened.UpdateUUID("Intro", first, renamed));
    EXPECT_EQ(reopened.mData.songs[0].presets[0].uuid, renamed);
    EXPECT_EQ(CopiesOf(reopened, mRoot)[0], moved);
    EXPECT_TRUE(fs::is_regular_file(moved));
    EXPECT_FALSE(fs::exists(fs::path(before[0]).parent_path()));
    EXPECT_EQ(model.GetPresetKey(CanonicalPath(moved, true)), key) << "the copy keeps its row";
    ASSERT_TRUE(reopened.Save(true));
    reopened.FinishEdit(true);
    EXPECT_EQ(ReadJson(mOwn + "/Playlists/Live/Live.json")["songs"][0]["presets"][0]["uuid"], renamed);
    EXPECT_EQ(TestSupport::SingleValue(Db(), "SELECT count(*) FROM Playlist_Presets WHERE uuid = '" + renamed + "'"),
              "1");
}

// A duplicate holds every song and entry of its playlist, each entry with a new uuid and a copy of
// its own converted from the original's; an entry whose copy is gone is left out and named. Nothing
// is made for a copy that could not be the playlist's own.
TEST_F(TagAndPlaylistFiles, ADuplicateCopiesEverySongAndEntryUnderNewUuidsAndLeavesOutWhatCannotBeCopied)
{
    // The source has three songs: Intro with Lead and Pad, Empty with nothing, and a second Intro
    // with Bass. That makes three entries, and it brings in the two awkward shapes, an empty song
    // and a name used twice.
    const std::string lead = WritePreset("Tarsel3/User/Mine/Lead", "Lead");
    const std::string pad = WritePreset("Tarsel3/User/Mine/Pad", "Pad");
    const std::string bass = WritePreset("Tarsel3/User/Mine/Bass", "Bass");
    BrowserController& browser = Browser();
    PresetBrowserModel& model = browser.GetModel();
    PlaylistFile source("Live", "Tarsel3", browser, model, true, false);
    ASSERT_TRUE(source.AddPreset(lead, "Intro"));
    ASSERT_TRUE(source.AddPreset(pad, "Intro"));
    source.AddSong("Empty", -1);
    // A second song of the first one's name: its copy keeps its own entry.
    source.AddSong("Intro", -1);
    ASSERT_TRUE(source.AddPreset(bass, ""));
    ASSERT_TRUE(source.Save(true));
    source.FinishEdit(true);
    // Held against the file after the duplicate is saved, so that copying is known to leave the
    // original playlist's file alone.
    const std::string sourceBytes = ReadBytes(mOwn + "/Playlists/Live/Live.json");

    std::vector<PlaylistFile::LeftOut> leftOut;
    {
        // The result is null when the playlist cannot be duplicated, and leftOut receives the
        // entries that had to stay behind. The copies on disk and their rows exist as soon as this
        // returns, but the new playlist's own file does not.
        const std::unique_ptr<PlaylistFile> copy = source.Duplicate("Live copy", leftOut);
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(leftOut.empty());
        EXPECT_FALSE(fs::exists(mOwn + "/Playlists/Live copy/Live copy.json")) << "written only by its caller";
        ASSERT_EQ(copy->mData.songs.size(), 3u);
        for (std::size_t s = 0; s < 3; ++s)
        {
            const JsonData::Song& original = source.mData.songs[s];
            const JsonData::Song& song = copy->mData.songs[s];
            EXPECT_EQ(song.name, original.name);
            EXPECT_EQ(song.idx, original.idx);
            ASSERT_EQ(song.presets.size(), original.presets.size()) << song.name;
            for (std::size_t p = 0; p < song.presets.size(); ++p)
            {
                const JsonData::PlaylistPreset& entry = song.presets[p];
                EXPECT_EQ(entry.name, original.presets[p].name);
                EXPECT_EQ(entry.idx, original.presets[p].idx);
                EXPECT_TRUE(IsPlaylistUuid(entry.uuid));
                EXPECT_NE(entry.uuid, original.presets[p].uuid);
                const std::string file = mRoot + entry.path;
                // A copy's path is made of playlist, song, uuid and file name. Song and file name
                // are the original's, so only the other two keep the copies of the two playlists
                // apart.
                EXPECT_EQ(file, mOwn + "/Playlists/Live copy/" + song.name + "/" + entry.uuid + "/" +
                                    fs::path(original.presets[p].path).filename().string());
                PresetData data;
                ASSERT_TRUE(PresetData::ReadPresetFile(file, data, 0)) << file;
                EXPECT_EQ(data.mId.mPlaylistPreset, 1);
                const std::string key = model.GetPresetKey(CanonicalPath(file, true));
                ASSERT_FALSE(key.empty()) << file;
                EXPECT_EQ(TestSupport::SingleValue(Db(), "SELECT hide_in_browser FROM Preset_Id WHERE key_id = " + key),
                          "1");
            }
        }
        ASSERT_TRUE(copy->Save(true));
        copy->FinishEdit(true);
        // Two entries from the first Intro, none from Empty and one from the second Intro make
        // three rows.
        EXPECT_EQ(TestSupport::SingleValue(Db(), "SELECT count(*) FROM Playlist_Presets WHERE playlist_key = " +
                                                     copy->GetPlaylistKey()),
                  "3");
    }
    EXPECT_EQ(ReadBytes(mOwn + "/Playlists/Live/Live.json"), sourceBytes);
    for (const std::string& copy : CopiesOf(source, mRoot))
        EXPECT_TRUE(fs::is_regular_file(copy)) << "the original keeps its copies: " << copy;

    // The copy of Pad vanished: the duplicate goes without it and says so.
    fs::remove_all(fs::path(CopiesOf(source, mRoot)[1]).parent_path());
    {
        const std::unique_ptr<PlaylistFile> copy = source.Duplicate("Live short", leftOut);
        ASSERT_NE(copy, nullptr);
        // The entry is reported with its song and its name. The others keep their places, so Lead
        // is still first in its song and Bass is still in the third.
        ASSERT_EQ(leftOut.size(), 1u);
        EXPECT_EQ(leftOut[0].mSong, "Intro");
        EXPECT_EQ(leftOut[0].mName, source.mData.songs[0].presets[1].name);
        ASSERT_EQ(copy->mData.songs[0].presets.size(), 1u);
        EXPECT_EQ(copy->mData.songs[0].presets[0].name, source.mData.songs[0].presets[0].name);
        EXPECT_EQ(copy->mData.songs[2].presets.size(), 1u);
        EXPECT_EQ(fs::is_empty(mOwn + "/Playlists/Live short/Intro"), false);
        std::size_t uuidFolders = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(mOwn + "/Playlists/Live short/Intro"))
            ++uuidFolders;
        // Both songs named Intro share one folder on disk, because the folder takes the song's
        // name. It holds Lead's and Bass's uuid folders, which makes two; a third would be a
        // leftover of Pad.
        EXPECT_EQ(uuidFolders, 2u) << "no folder is left for the entry left out (Lead's and the second Intro's remain)";
    }

    // The fifth argument is false here, so this playlist lists presets without keeping copies of
    // its own, and a duplicate would have no copies to start from.
    PlaylistFile shared("Live", "Tarsel3", browser, model, false, false);
    const struct
    {
        const char* what;
        const PlaylistFile& from;
        std::string name;
    } refusals[] = {
        {"its own name", source, "Live"},
        {"a name taken", source, "Live copy"},
        {"a playlist that keeps no copies of its own", shared, "Live shared"},
    };
    // The number of playlists is taken before the refusals, so a row made on the way to a refusal
    // shows at once.
    const std::string playlists = TestSupport::SingleValue(Db(), "SELECT count(*) FROM Playlists_V2");
    for (const auto& refusal : refusals)
    {
        SCOPED_TRACE(refusal.what);
        EXPECT_EQ(refusal.from.Duplicate(refusal.name, leftOut), nullptr);
        EXPECT_EQ(TestSupport::SingleValue(Db(), "SELECT count(*) FROM Playlists_V2"), playlists);
    }
    EXPECT_FALSE(fs::exists(mOwn + "/Playlists/Live shared"));
    // The playlist whose name was asked for again still has its three songs, so the refused
    // attempt did not overwrite it.
    EXPECT_EQ(ReadJson(mOwn + "/Playlists/Live copy/Live copy.json")["songs"].size(), 3u);
}

namespace {

// Another instance of the program holding the presets folder: an open of its own, as another
// process makes, locked while it lives.
class OtherInstanceHolding
{
public:
    // The attempt does not wait. If the folder is already held, the object still exists but Held
    // answers false, and so the tests use it both to block others and to ask whether the folder is
    // free.
    explicit OtherInstanceHolding(const std::string& root)
        : mFolder(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        EXPECT_GE(mFolder, 0);
        mHeld = ::flock(mFolder, LOCK_EX | LOCK_NB) == 0;
    }
    // Closing the one descriptor of this open also gives up its lock.
    ~OtherInstanceHolding() { ::close(mFolder); }
    OtherInstanceHolding(const OtherInstanceHolding&) = delete;
    OtherInstanceHolding& operator=(const OtherInstanceHolding&) = delete;
    bool Held() const { return mHeld; }

private:
    int mFolder;
    bool mHeld = false;
};

bool AnyLineHolds(TestSupport::LogRecorder& log, const std::string& text)
{
    // The recorder's mutex is held during the search, so a line logged by another thread cannot
    // change the list while it is walked.
    const std::lock_guard lock(log.mutex);
    return std::any_of(log.lines.begin(), log.lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

} // namespace

// A file opened to be read takes no lock: it reads while another instance edits, that instance
// can take the folder while it is open, and it is never written.
TEST_F(TagAndPlaylistFiles, AFileOpenedToBeReadTakesNoLockAndIsNeverWritten)
{
    const std::string lead = WritePreset("Tarsel3/User/Mine/Lead", "Lead");
    BrowserController& browser = Browser();
    {
        TagFile red("Red", browser);
        red.AddPreset(CanonicalPath(lead, true));
        ASSERT_TRUE(red.Save(true));
        PlaylistFile live("Live", "Tarsel3", browser, browser.GetModel(), true, false);
        ASSERT_TRUE(live.AddPreset(lead, "Intro"));
        ASSERT_TRUE(live.Save(true));
        live.FinishEdit(true);
    }
    // Both files were written through ordinary edits above. Their bytes are kept here and compared
    // at the very end, after every attempt to change them through a read.
    const std::string redFile = mRoot + "/Shared/Tags/Red.json";
    const std::string liveFile = mOwn + "/Playlists/Live/Live.json";
    const std::string redBytes = ReadBytes(redFile);
    const std::string liveBytes = ReadBytes(liveFile);

    TestSupport::LogRecorder log;
    TestSupport::ScopedLogCapture logging({{"preset", CLog::Error}}, &log);
    {
        // The folder stays taken for this whole block, so both ways of reading, through the tags
        // controller and through a playlist opened with Read, have to manage without the lock.
        const OtherInstanceHolding other(mRoot);
        ASSERT_TRUE(other.Held());
        EXPECT_TRUE(browser.GetTagsController().IsPresetInTag(CanonicalPath(lead, true), "Red"));
        const PlaylistFile live("Live", "Tarsel3", browser, browser.GetModel(), true, false, UserFileAccess::Read);
        ASSERT_EQ(live.mData.songs.size(), 1u);
        EXPECT_EQ(live.mData.songs[0].presets.size(), 1u);
    }
    EXPECT_FALSE(AnyLineHolds(log, "could not be locked")) << "no read waited for the other instance";

    TagFile red("Red", browser, UserFileAccess::Read);
    PlaylistFile live("Live", "Tarsel3", browser, browser.GetModel(), true, false, UserFileAccess::Read);
    // The unnamed holder lives just for this statement, so the folder is free again right after
    // the question.
    EXPECT_TRUE(OtherInstanceHolding(mRoot).Held()) << "the folder is free while only reads are open";
    // The data in memory may be changed even in a file opened for reading; the refusal comes at
    // Save, which answers false and leaves the disk alone.
    red.mData.display_name = "Keepers";
    live.AddSong("Outro", -1);
    EXPECT_FALSE(red.Save(false));
    EXPECT_FALSE(live.Save(false));
    live.FinishEdit(false);
    EXPECT_EQ(ReadBytes(redFile), redBytes);
    EXPECT_EQ(ReadBytes(liveFile), liveBytes);
}

// A playlist opened to be read holds no lock, so it never brings the database into line with what
// it read: another instance may have changed the rows since. Whatever the rows say, a read leaves
// them as they are and still reads the whole file; the next edit brings them into line.
TEST_F(TagAndPlaylistFiles, APlaylistOpenedToBeReadWritesNoRowAndTheNextEditBringsThemInLine)
{
    BrowserController& browser = Browser();
    Database& db = Db();
    // Opening for an edit is by itself enough to bring the rows into line. Further down, the
    // returned object is dropped at once and no Save is called.
    const auto openForEdit = [&] { return PlaylistFile("Live", "Tarsel3", browser, browser.GetModel(), true, false); };
    {
        PlaylistFile live = openForEdit();
        live.AddSong("Intro", -1);
        live.AddSong("Outro", -1);
        ASSERT_TRUE(live.Save(true));
    }
    // Both tables are put into one line of text, so a single comparison covers names and indexes.
    // group_concat over no rows gives NULL, and joining NULL to text would make the whole line
    // NULL, hence the coalesce around each part.
    const auto rows = [&] {
        return TestSupport::SingleValue(
            db, "SELECT coalesce((SELECT group_concat(name || ':' || idx, ',') FROM Playlists_V2), '') || ' | ' ||"
                " coalesce((SELECT group_concat(n, ',') FROM (SELECT ps.name || ':' || ps.idx AS n FROM Playlist_Songs ps"
                " INNER JOIN Playlists_V2 p ON p.key_id = ps.playlist_key ORDER BY ps.idx, ps.name)), '')");
    };
    const std::string inLine = rows();
    ASSERT_EQ(inLine, "Live:0 | Intro:0,Outro:1");

    // Each change leaves the rows different from the file in one way: missing, renamed, moved or
    // incomplete. As every round ends with the rows in line again, the cases do not build on each
    // other.
    const struct
    {
        const char* what;
        const char* change;
    } cases[] = {
        {"the playlist's rows not made yet", "DELETE FROM Playlist_Songs; DELETE FROM Playlists_V2"},
        {"a song's row renamed", "UPDATE Playlist_Songs SET name = 'Verse' WHERE name = 'Intro'"},
        {"a song's row moved", "UPDATE Playlist_Songs SET idx = 7 WHERE name = 'Outro'"},
        {"a song's row gone", "DELETE FROM Playlist_Songs WHERE name = 'Outro'"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        db.execute(c.change);
        // Taken after the change, since the wrong state is what a read must leave behind.
        const std::string changed = rows();
        {
            PlaylistFile read("Live", "Tarsel3", browser, browser.GetModel(), true, false, UserFileAccess::Read);
            // The songs come from the file, so both are there even when the rows hold one or none.
            ASSERT_EQ(read.mData.songs.size(), 2u);
            EXPECT_EQ(read.mData.songs[1].name, "Outro");
            EXPECT_FALSE(read.UpdateDatabase()) << "a read is refused the rows";
        }
        EXPECT_EQ(rows(), changed) << "a read wrote rows";
        openForEdit();
        EXPECT_EQ(rows(), inLine) << "an edit brings the rows into line with the file";
    }
}

// A tag opened to be read holds no lock, so it writes nothing to the database: another instance
// may have changed the tag rows since. Whatever the rows say, a read leaves them as they are and
// still answers from the file; the next edit brings them into line.
TEST_F(TagAndPlaylistFiles, ATagOpenedToBeReadWritesNoRowAndTheNextEditBringsThemInLine)
{
    const std::string lead = CanonicalPath(WritePreset("Tarsel3/User/Mine/Lead", "Lead"), true);
    BrowserController& browser = Browser();
    Database& db = Db();
    {
        TagFile green("Green", browser);
        green.mData.display_name = "Keepers";
        green.AddPreset(lead);
        ASSERT_TRUE(green.Save(true));
    }
    // Opened for an edit, the file brings the tag's row in line with its display name.
    TagFile("Green", browser);
    // Green shows what an edit must restore, and Blue is included because the loop also changes it
    // in memory. Each tag reads name, display name, idx and show_in_menu; the number after the bar
    // counts Green's preset rows.
    const auto rows = [&] {
        return TestSupport::SingleValue(
            db, "SELECT coalesce((SELECT group_concat(n, ',') FROM (SELECT name || ':' || display_name || ':' || idx ||"
                " ':' || show_in_menu AS n FROM Tags_V2 WHERE name IN ('Green', 'Blue') ORDER BY name)), '') || ' | ' ||"
                " (SELECT count(*) FROM Preset_Tags_V2 pt INNER JOIN Tags_V2 t ON t.key_id = pt.tag_key"
                " WHERE t.name = 'Green')");
    };
    const std::string inLine = rows();
    // Green stands at idx 3, shown and holding one preset, while Blue at idx 4 is still hidden.
    // Blue's 0 must not become 1 through a read.
    ASSERT_EQ(inLine, "Blue:Blue:4:0,Green:Keepers:3:1 | 1");

    const struct
    {
        const char* what;
        const char* change;
    } cases[] = {
        {"the tag's rows not made yet", "DELETE FROM Preset_Tags_V2; DELETE FROM Tags_V2 WHERE name = 'Green'"},
        {"the tag renamed", "UPDATE Tags_V2 SET display_name = 'Theirs' WHERE name = 'Green'"},
        {"the tag hidden and moved", "UPDATE Tags_V2 SET show_in_menu = 0, idx = 9 WHERE name = 'Green'"},
        {"the tag's preset row gone", "DELETE FROM Preset_Tags_V2"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        db.execute(c.change);
        const std::string changed = rows();
        // The answer is yes even in the cases where the tag's row or its preset row has just been
        // deleted, so it comes from the file.
        EXPECT_TRUE(browser.GetTagsController().IsPresetInTag(lead, "Green"));
        {
            TagFile green("Green", browser, UserFileAccess::Read);
            EXPECT_EQ(green.mData.display_name, "Keepers");
            EXPECT_FALSE(green.UpdateDatabase());
            EXPECT_FALSE(green.Save(true));
            // The first preset of a hidden tag shows it in the menu, but only through an edit.
            TagFile blue("Blue", browser, UserFileAccess::Read);
            // In memory this changes Blue, but the comparison of rows right after the block
            // includes Blue's show_in_menu, which must still be 0.
            blue.AddPreset(lead);
        }
        EXPECT_EQ(rows(), changed) << "a read wrote rows";
        {
            TagFile green("Green", browser);
            // The same call that a read was refused succeeds on a file opened for an edit.
            EXPECT_TRUE(green.UpdateDatabase());
        }
        EXPECT_EQ(rows(), inLine) << "an edit brings the rows into line with the file";
    }
}

// Two spellings of one presets folder or file share its lock: a file locked under one spelling of
// the folder is locked again under another without waiting for itself as for another instance,
// and another thread finds it held under every other spelling until the first holder lets go.
TEST_F(TagAndPlaylistFiles, TwoSpellingsOfOneFolderShareItsLock)
{
    const std::string red = mRoot + "/Shared/Tags/Red.json";
    // Only the folders are made and no Red.json, so the lock has to work for a file that does not
    // exist yet.
    fs::create_directories(mRoot + "/Shared/Tags");
    const std::string linked = mFolder.Path().string() + "/linked";
    fs::create_directory_symlink(mRoot, linked);
    // The spellings differ in how they can be recognised as the same place: a doubled separator
    // and a dot-dot show in the text, while the link is known only by asking the file system.
    const struct
    {
        const char* what;
        std::string root;
        std::string path;
    } spellings[] = {
        {"with a trailing separator", mRoot + "/", mRoot + "//Shared/Tags/Red.json"},
        {"through a dot-dot", mRoot + "/Shared/..", mRoot + "/Shared/../Shared/Tags/Red.json"},
        {"through a link", linked, linked + "/Shared/Tags/Red.json"},
    };
    TestSupport::LogRecorder log;
    TestSupport::ScopedLogCapture logging({{"preset", CLog::Error}}, &log);
    for (const auto& spelling : spellings)
    {
        SCOPED_TRACE(spelling.what);
        // Asked on a thread of its own, which ends before the answer is read: no timing involved.
        const auto heldForAnotherThread = [](const std::string& path) {
            // The variable is written by the other thread and read after join, so no further guard
            // is needed. A separate thread is necessary because the holding thread itself is not
            // counted as kept out.
            bool held = false;
            std::thread([&] { held = Detail::IsUserFileLockedByAnotherThread(path); }).join();
            return held;
        };
        {
            const UserFileLock first = LockUserFile(mRoot, red);
            // If the two spellings counted as different, this second lock would wait for the first
            // one's hold on the folder as for another instance, and log that it could not be
            // locked. No such line may appear.
            const UserFileLock again = LockUserFile(spelling.root, spelling.path);
            EXPECT_FALSE(AnyLineHolds(log, "could not be locked"));
            EXPECT_FALSE(OtherInstanceHolding(mRoot).Held());
            EXPECT_FALSE(Detail::IsUserFileLockedByAnotherThread(spelling.path)) << "the holder itself is not kept out";
            EXPECT_TRUE(heldForAnotherThread(spelling.path)) << "another thread waits for the first holder";
        }
        // Both holders of the block have ended, so the count of holds kept under the shared
        // spelling must be back at nothing.
        EXPECT_FALSE(heldForAnotherThread(spelling.path)) << "the lock is free once the holders let go";
        // Locked under the other spelling, the file is held under the plain one too.
        {
            // The same question the other way round: the first lock now uses the unusual spelling
            // and the plain path is asked about, so neither spelling is preferred.
            const UserFileLock other = LockUserFile(spelling.root, spelling.path);
            EXPECT_TRUE(heldForAnotherThread(red));
        }
        EXPECT_FALSE(heldForAnotherThread(red));
    }
}
