// Older playlist archives: a project file listing named playlists, each a folder of preset files,
// imported through the same worker as current archives into one playlist whose songs are the
// project's playlists. What the project names is not trusted.
#include "PresetManagerTestSupport.h"
#include "TagAndPlaylistFixture.h"
#include "UserPresets/PlaylistController.h"
#include "UserPresets/PlaylistImport.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <future>
#include <optional>
#include <regex>
#include <set>
#include <thread>

using namespace TagAndPlaylistTests;

namespace {

using Strings = std::vector<std::string>;

class LegacyPlaylistArchive : public TagAndPlaylistFiles
{
protected:
    // The bytes of a preset file written by this program.
    std::string PresetBytes(const std::string& name)
    {
        return ReadBytes(WritePreset("scratch/" + name, name));
    }

    // An archive whose top folder is "<project>.nplst" and holds "Playlist/plugin.concert.xml" and
    // the files (path below "Playlist" → bytes).
    std::string MakeArchive(const std::string& project, const std::string& description,
                            const std::vector<std::pair<std::string, std::string>>& files)
    {
        juce::ZipFile::Builder builder;
        const juce::String top = juce::String(project) + ".nplst/Playlist/";
        const auto add = [&](const std::string& path, const std::string& bytes) {
            builder.addEntry(new juce::MemoryInputStream(bytes.data(), bytes.size(), true), 9, top + path,
                             juce::Time::getCurrentTime());
        };
        add("plugin.concert.xml", description);
        for (const auto& [path, bytes] : files)
            add(path, bytes);
        const std::string archive = mFolder.MakeFolder("in") + "/" + project + ".nplst";
        juce::File(archive).deleteFile();
        juce::FileOutputStream out{juce::File(archive)};
        EXPECT_TRUE(builder.writeToStream(out, nullptr));
        return archive;
    }

    PlaylistController::ImportResult Import(const std::string& archive)
    {
        std::optional<PlaylistController::ImportResult> result;
        std::string error;
        EXPECT_TRUE(mPlaylists.Import(archive, [&](const auto& r) { result = r; }, error)) << error;
        EXPECT_TRUE(::TestSupport::PumpMessagesUntil([&] { return result.has_value(); }, 120000));
        return result.value_or(PlaylistController::ImportResult{});
    }

    std::string PlaylistJson(const std::string& name) const
    {
        return mOwn + "/Playlists/" + name + "/" + name + ".json";
    }
    std::string Count(const std::string& sql) { return Browser().GetModel().QuerySingle(sql); }
    // Everything below the presets folder but the database.
    std::set<std::string> Files() const
    {
        std::set<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(mRoot))
            if (entry.is_regular_file() && entry.path().filename().string().rfind("db.db3", 0) != 0)
                found.insert(entry.path().string());
        return found;
    }

    PlaylistController mPlaylists{Browser()};
};

const char* const kProject = R"(<?xml version="1.0"?>
<rootnode>
  <playlist name="A" notes="first set">
    <preset path="Bass/Deep"/>
    <preset path="Lead" name="Big Lead"/>
  </playlist>
  <playlist name="B"><preset path="Pad"/></playlist>
  <playlist name="Empty"/>
</rootnode>)";

} // namespace

TEST_F(LegacyPlaylistArchive, AProjectBecomesOnePlaylistWithASongPerLegacyPlaylist)
{
    const std::string deep = PresetBytes("Deep");
    const std::string archive = MakeArchive(
        "Concert", kProject,
        {{"A/Bass/Deep", deep}, {"A/Lead", PresetBytes("Lead")}, {"B/Pad", PresetBytes("Pad")}});
    const PlaylistController::ImportResult result = Import(archive);
    ASSERT_TRUE(result.mOk) << result.mError;
    EXPECT_EQ(result.mName, "Concert");

    const nlohmann::json playlist = ReadJson(PlaylistJson("Concert"));
    EXPECT_EQ(playlist["name"], "Concert");
    ASSERT_EQ(playlist["songs"].size(), 2u) << "a legacy playlist without presets gives no song";
    EXPECT_EQ(playlist["songs"][0]["name"], "A");
    EXPECT_EQ(playlist["songs"][1]["name"], "B");
    Strings names;
    const std::regex copyPath("^/Tarsel3/Playlists/Concert/[AB]/[0-9a-f]{4}(-[0-9a-f]{4}){3}/[A-Za-z ]+$");
    for (const auto& song : playlist["songs"])
        for (const auto& entry : song["presets"])
        {
            names.push_back(entry["name"]);
            const std::string path = entry["path"];
            EXPECT_TRUE(std::regex_match(path, copyPath)) << path;
            EXPECT_EQ(fs::path(path).parent_path().filename(), entry["uuid"].get<std::string>());
            EXPECT_TRUE(fs::is_regular_file(mRoot + path)) << path;
        }
    EXPECT_EQ(names, (Strings{"Deep", "Big Lead", "Pad"})) << "a preset without a name takes its file's";
    EXPECT_EQ(Count("SELECT count(*) FROM Playlist_Presets pp JOIN Playlists_V2 p ON p.key_id = pp.playlist_key "
                    "WHERE p.name = 'Concert'"),
              "3");
    EXPECT_EQ(Count("SELECT group_concat(hide_in_browser) FROM Preset_Id WHERE file_path LIKE "
                    "'%/Playlists/Concert/%'"),
              "1,1,1");
    EXPECT_FALSE(fs::exists(mRoot + "/tmp") && !fs::is_empty(mRoot + "/tmp")) << "the scratch folder goes";

    // The same project again takes a free name.
    const PlaylistController::ImportResult again = Import(archive);
    ASSERT_TRUE(again.mOk) << again.mError;
    EXPECT_EQ(again.mName, "Concert (1)");
}

TEST_F(LegacyPlaylistArchive, APresetThatCannotBeReadIsLeftOutAndTheRestComesIn)
{
    const PlaylistController::ImportResult result =
        Import(MakeArchive("Half", kProject, {{"A/Bass/Deep", "not a preset"}, {"A/Lead", PresetBytes("Lead")}}));
    ASSERT_TRUE(result.mOk) << result.mError;
    const nlohmann::json playlist = ReadJson(PlaylistJson("Half"));
    ASSERT_EQ(playlist["songs"].size(), 1u);
    ASSERT_EQ(playlist["songs"][0]["presets"].size(), 1u);
    EXPECT_EQ(playlist["songs"][0]["presets"][0]["name"], "Big Lead");
}

// Each refused project leaves the presets folder exactly as it was: no playlist, no copy, no
// scratch, and the user's preset that a path aims at is never read into a playlist.
TEST_F(LegacyPlaylistArchive, AProjectThatIsBrokenOrReachesOutIsRefusedAndLeavesNothing)
{
    const std::string user = WritePreset("Tarsel3/User/Mine/Secret", "Secret");
    const std::string lead = PresetBytes("Lead");
    const std::vector<std::pair<std::string, std::string>> projects{
        {"no playlist name", R"(<rootnode><playlist><preset path="Lead"/></playlist></rootnode>)"},
        {"no playlist", R"(<rootnode/>)"},
        {"not xml", R"(<rootnode><playlist name="A">)"},
        {"path climbs out", R"(<rootnode><playlist name="A"><preset path="../../../../Tarsel3/User/Mine/Secret"/>)"
                            R"(<preset path="Lead"/></playlist></rootnode>)"},
        {"absolute path", R"(<rootnode><playlist name="A"><preset path="/etc/passwd"/></playlist></rootnode>)"},
        {"song name climbs", R"(<rootnode><playlist name=".."><preset path="A/Lead"/></playlist></rootnode>)"},
        {"preset name climbs", R"(<rootnode><playlist name="A"><preset path="Lead" name="../x"/></playlist></rootnode>)"},
        {"nothing readable", R"(<rootnode><playlist name="A"><preset path="Missing"/></playlist></rootnode>)"},
    };
    for (const auto& [what, description] : projects)
    {
        const std::string archive = MakeArchive("Bad", description, {{"A/Lead", lead}});
        const std::set<std::string> ready = Files();
        const PlaylistController::ImportResult result = Import(archive);
        EXPECT_FALSE(result.mOk) << what;
        EXPECT_FALSE(result.mError.empty()) << what;
        EXPECT_EQ(Files(), ready) << what;
        EXPECT_FALSE(fs::exists(mOwn + "/Playlists/Bad")) << what;
    }
    EXPECT_EQ(Count("SELECT count(*) FROM Playlists_V2"), "0");
    EXPECT_TRUE(fs::exists(user));
}

// Where an older project's import stopped is logged beside the user's text: a project that cannot
// be read, one with nothing readable, and each preset left out.
TEST_F(LegacyPlaylistArchive, WhereAnOlderProjectsImportStoppedIsLogged)
{
    const std::string lead = PresetBytes("Lead");
    const std::string leftOut = "[ImportLegacyTHV::UpdatePathPresetToMove] Preset ";
    const struct
    {
        const char* what;
        std::string description;
        bool ok;
        Strings logged;
    } cases[] = {
        {"not xml", R"(<rootnode><playlist name="A">)", false,
         {"[PlaylistController::ImportLegacy] Couldn't parse : "}},
        {"nothing readable", R"(<rootnode><playlist name="A"><preset path="Missing"/></playlist></rootnode>)", false,
         {leftOut, "[ImportLegacyTHV::UpdatePathPresetToMove] No preset to move from playlists",
          "[PlaylistController::ImportLegacy] Couldn't UpdatePathPresetToMove : "}},
        {"one preset left out",
         R"(<rootnode><playlist name="A"><preset path="Missing"/><preset path="Lead"/></playlist></rootnode>)", true,
         {leftOut}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string archive = MakeArchive("Logged", c.description, {{"A/Lead", lead}});
        ::TestSupport::LogRecorder lines;
        PlaylistController::ImportResult result;
        {
            // The import's checkpoint may still run on the index's syncer thread after the result: the logger
            // is kept, only its settings and listener are swapped.
            const ::TestSupport::ScopedLogCapture logging({{"playlists", CLog::Debug}}, &lines);
            result = Import(archive);
        }
        EXPECT_EQ(result.mOk, c.ok) << result.mError;
        for (const std::string& text : c.logged)
            EXPECT_EQ(std::count_if(lines.lines.begin(), lines.lines.end(),
                                    [&](const std::string& line) { return line.find(text) != std::string::npos; }),
                      1)
                << text << ": " << ::testing::PrintToString(lines.lines);
        fs::remove_all(mOwn + "/Playlists/Logged");
    }
}

// An older project's playlist is indexed as a current archive's is: its copies registered and its entries checked in
// parts of the deadline's size, never all in the one part that holds the playlist file's lock.
TEST_F(LegacyPlaylistArchive, AProjectsPlaylistIsIndexedInTheShortPartsOfACurrentArchive)
{
    const std::string archive = MakeArchive(
        "Parts", kProject,
        {{"A/Bass/Deep", PresetBytes("Deep")}, {"A/Lead", PresetBytes("Lead")}, {"B/Pad", PresetBytes("Pad")}});
    PlaylistController::ImportResult result = PlaylistController::UnpackImport(archive, mRoot);
    ASSERT_TRUE(result.mOk) << result.mError;
    EXPECT_EQ(result.mCopies.size(), 3u) << "the copies are not listed for the parts that register them";
    // One item a part: the deadline lets the first through, and no other.
    const auto onePerPart = [] { return [first = true]() mutable { return std::exchange(first, false); }; };
    int registrations = 0;
    while (result.mCopiesRegistered < result.mCopies.size())
    {
        mPlaylists.RegisterImportedCopies(result, onePerPart());
        ASSERT_LT(++registrations, 100);
    }
    int parts = 1;
    while (!mPlaylists.IndexImportPart(result, onePerPart()))
        ASSERT_LT(++parts, 100) << "the indexing never ends";
    ASSERT_TRUE(result.mOk) << result.mError;
    EXPECT_EQ(registrations, 3);
    EXPECT_GE(parts, 4) << "an entry checked a part, the rows in one more";
    EXPECT_EQ(Count("SELECT count(*) FROM Playlist_Presets pp JOIN Playlists_V2 p ON p.key_id = pp.playlist_key "
                    "WHERE p.name = 'Parts'"),
              "3");
}

// An older project becomes one playlist, so it is held to a current playlist's limits, with the
// same reasons, before a single copy is made: its entries may all name one small file, which no
// limit on the archive's own size catches.
TEST_F(LegacyPlaylistArchive, AProjectPastAPlaylistsLimitsIsRefusedWithTheReasonBeforeAnyCopy)
{
    const std::string lead = PresetBytes("Lead");
    const auto songs = [](std::size_t count, std::size_t presetsEach, const std::string& padding = {}) {
        std::string text = "<rootnode>" + padding;
        for (std::size_t i = 0; i < count; ++i)
        {
            text += "<playlist name=\"S" + std::to_string(i) + "\">";
            for (std::size_t j = 0; j < presetsEach; ++j)
                text += "<preset path=\"Lead\" name=\"L" + std::to_string(j) + "\"/>";
            text += "</playlist>";
        }
        return text + "</rootnode>";
    };
    const struct
    {
        const char* what;
        std::string description;
        std::string reason;
    } cases[] = {
        {"too many songs", songs(2001, 1), "The playlist holds 2001 songs; a playlist may hold at most 2000."},
        {"too many entries", songs(1, 5001), "The playlist holds 5001 presets; a playlist may hold at most 5000."},
        {"too large a description", songs(1, 1, "<!--" + std::string(4u << 20, 'x') + "-->"),
         "The playlist file is larger than a playlist may be (4 MB)."},
    };
    std::atomic<int> copies{0};
    PlaylistImport::SetBeforeEachLegacyCopyForTesting([&](const std::function<bool()>&) { ++copies; });
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string archive = MakeArchive("Huge", c.description, {{"S0/Lead", lead}});
        const std::set<std::string> ready = Files();
        copies = 0;
        const PlaylistController::ImportResult result = Import(archive);
        EXPECT_FALSE(result.mOk);
        EXPECT_NE(result.mError.find(c.reason), std::string::npos) << result.mError;
        EXPECT_EQ(copies.load(), 0) << "copies were made before the refusal";
        EXPECT_EQ(Files(), ready);
        EXPECT_FALSE(fs::exists(mOwn + "/Playlists/Huge"));
    }
    PlaylistImport::SetBeforeEachLegacyCopyForTesting({});
    EXPECT_EQ(Count("SELECT count(*) FROM Playlists_V2"), "0");
}

// The instance closes while an older project's copies are made: the close waits for the import's
// worker, which ends at the copy it is at instead of making every other copy first. The import is
// held at its third copy until the close has asked it to stop; no copy may be taken up after.
TEST_F(LegacyPlaylistArchive, AnImportEndsAtTheCopyItIsAtOnceTheInstanceCloses)
{
    constexpr int kEntries = 30;
    std::string description = R"(<rootnode><playlist name="A">)";
    for (int i = 0; i < kEntries; ++i)
        description += R"(<preset path="Lead" name="L)" + std::to_string(i) + R"("/>)";
    description += "</playlist></rootnode>";
    const std::string archive = MakeArchive("Closing", description, {{"A/Lead", PresetBytes("Lead")}});
    const std::set<std::string> ready = Files();

    std::promise<void> held;
    std::atomic<int> taken{0};
    std::atomic<int> afterTheStop{0};
    PlaylistImport::SetBeforeEachLegacyCopyForTesting([&](const std::function<bool()>& stop) {
        if (stop && stop())
            ++afterTheStop;
        else if (++taken == 3)
        {
            held.set_value();
            // Until the close asks: it sets the stop before it waits for this worker.
            while (!stop || !stop())
                std::this_thread::yield();
        }
    });
    struct Unhook
    {
        ~Unhook() { PlaylistImport::SetBeforeEachLegacyCopyForTesting({}); }
    } unhook;
    bool completed = false;
    {
        auto playlists = std::make_unique<PlaylistController>(Browser());
        std::string error;
        ASSERT_TRUE(playlists->Import(archive, [&](const auto&) { completed = true; }, error)) << error;
        held.get_future().wait();
        playlists.reset();
    }
    EXPECT_EQ(afterTheStop.load(), 0) << "copies went on after the close";
    EXPECT_EQ(taken.load(), 3);
    EXPECT_FALSE(completed);
    EXPECT_EQ(Files(), ready) << "a stopped import leaves its copies behind";
    EXPECT_FALSE(fs::exists(mOwn + "/Playlists/Closing"));
}
