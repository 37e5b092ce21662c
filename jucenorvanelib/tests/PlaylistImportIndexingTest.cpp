// The indexing of an imported playlist on the message thread: its entries checked in parts that
// hold no lock of the playlist's file, its rows written in a last part of their own, and another
// instance's edit of the playlist between the parts kept, the rows following it.
#include "PresetManagerTestSupport.h"
#include "TagAndPlaylistFixture.h"
#include "UserPresets/JsonFile.h"
#include "UserPresets/PlaylistController.h"
#include "UserPresets/PlaylistFile.h"
#include "UserPresets/PlaylistImport.h"

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <future>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

using namespace TagAndPlaylistTests;

namespace {

// An archive of the playlist name: songs songs of perSong entries each, every entry a copy of preset.
std::string MakePlaylistArchive(const std::string& folder, const std::string& name, int songs, int perSong,
                                const std::string& preset)
{
    juce::ZipFile::Builder builder;
    const auto add = [&builder](const std::string& entry, const std::string& bytes) {
        builder.addEntry(new juce::MemoryInputStream(bytes.data(), bytes.size(), true), 0, juce::String(entry),
                         juce::Time::getCurrentTime());
    };
    std::string json = R"({"version":2,"name":")" + name + R"(","instrument":"Tarsel3","idx":0,"songs":[)";
    for (int s = 0; s < songs; ++s)
    {
        const std::string song = "S" + std::to_string(s);
        json += std::string(s == 0 ? "" : ",") + R"({"name":")" + song + R"(","idx":)" + std::to_string(s) +
                R"(,"presets":[)";
        for (int i = 0; i < perSong; ++i)
        {
            char uuid[20];
            std::snprintf(uuid, sizeof uuid, "%04x-bbbb-cccc-%04x", s, i);
            const std::string entry = "N" + std::to_string(i);
            json += std::string(i == 0 ? "" : ",") + R"({"name":")" + entry + R"(","uuid":")" + uuid +
                    R"(","path":"/Tarsel3/Playlists/)" + name + "/" + song + "/" + uuid + "/" + entry +
                    R"(","idx":)" + std::to_string(i) + "}";
            add(name + "/" + song + "/" + uuid + "/" + entry, preset);
        }
        json += "]}";
    }
    add(name + "/" + name + ".json", json + "]}");
    const std::string path = folder + "/" + name + ".nplst";
    auto out = juce::File(path).createOutputStream();
    builder.writeToStream(*out, nullptr);
    return path;
}

class PlaylistImportIndexing : public TagAndPlaylistFiles
{
protected:
    std::string PlaylistJson(const std::string& name) const
    {
        return mOwn + "/Playlists/" + name + "/" + name + ".json";
    }

    // The archive's playlist unpacked and its copies registered, as the parts before the indexing leave it.
    PlaylistController::ImportResult Unpacked(PlaylistController& playlists, const std::string& name, int songs,
                                              int perSong)
    {
        if (mPreset.empty())
            mPreset = ReadBytes(WritePreset("Tarsel3/User/Mine/N", "N"));
        PlaylistController::ImportResult result = PlaylistController::UnpackImport(
            MakePlaylistArchive(mFolder.MakeFolder("archives-" + name), name, songs, perSong, mPreset), mRoot);
        EXPECT_TRUE(result.mOk) << result.mError;
        playlists.RegisterImportedCopies(result, [] { return true; });
        return result;
    }

    // (song, entry uuid) of every entry, in order: as the file lists them, and as the index does.
    using Entries = std::vector<std::pair<std::string, std::string>>;
    Entries FileEntries(const std::string& name)
    {
        Entries entries;
        for (const auto& song : ReadJson(PlaylistJson(name))["songs"])
            for (const auto& entry : song["presets"])
                entries.emplace_back(song["name"], entry["uuid"]);
        return entries;
    }
    Entries IndexEntries(const std::string& name)
    {
        Entries entries;
        Db().query("SELECT s.name, pp.uuid FROM Playlist_Presets pp JOIN Playlist_Songs s ON s.key_id = pp.song_key"
                   " JOIN Playlists_V2 p ON p.key_id = pp.playlist_key WHERE p.name = ?1 ORDER BY s.idx, pp.idx",
                   {name}, [&entries](const StatementRow& row) {
                       entries.emplace_back(std::string(row.Text(0)), std::string(row.Text(1)));
                   });
        return entries;
    }
    std::vector<std::string> IndexSongs(const std::string& name)
    {
        std::vector<std::string> songs;
        Db().query("SELECT s.name FROM Playlist_Songs s JOIN Playlists_V2 p ON p.key_id = s.playlist_key"
                   " WHERE p.name = ?1 ORDER BY s.idx",
                   {name}, [&songs](const StatementRow& row) { songs.emplace_back(row.Text(0)); });
        return songs;
    }

    std::string mPreset;
};

} // namespace

// A playlist of the most entries an import takes, exported by this program (a folder of its own
// for each entry beside its copy), comes back whole from its own archive.
TEST_F(PlaylistImportIndexing, APlaylistOfTheMostEntriesAnImportTakesComesBackFromItsOwnArchive)
{
    const std::string lead = WritePreset("Tarsel3/User/Mine/Lead", "Lead");
    PlaylistController playlists(Browser());
    std::string name = "Most";
    std::string error;
    ASSERT_TRUE(playlists.CreatePlaylist(name, std::vector<std::string>(PlaylistImport::kMaxPlaylistEntries, lead),
                                         false, error))
        << error;
    const std::string archive = mFolder.MakeFolder("out") + "/Most.nplst";
    ASSERT_TRUE(playlists.Export("Most", archive, error)) << error;
    std::optional<PlaylistController::ImportResult> result;
    ASSERT_TRUE(playlists.Import(archive, [&](const auto& r) { result = r; }, error)) << error;
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return result.has_value(); }, 600000));
    ASSERT_TRUE(result->mOk) << result->mError;
    EXPECT_EQ(result->mName, "Most (1)");
    EXPECT_EQ(IndexEntries("Most (1)").size(), PlaylistImport::kMaxPlaylistEntries);
}
