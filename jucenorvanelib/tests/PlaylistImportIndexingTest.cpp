// The indexing of an imported playlist on the message thread: its entries checked in parts that
// hold no lock of the playlist's file, its rows written in a last part of their own, and another
// instance's edit of the playlist between the parts kept, the rows following it.
#include "PresetIndex/PresetQuery.h"
#include "Database/LogSyncer.h"
#include "PresetManagerTestSupport.h"
#include "SyncRecordingVfs.h"
#include "TagAndPlaylistFixture.h"
#include "UserPresets/JsonFile.h"
#include "UserPresets/PlaylistController.h"
#include "UserPresets/PlaylistFile.h"
#include "UserPresets/PlaylistImport.h"

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <fstream>
#include <atomic>
#include <thread>
#include <future>
#include <map>
#include <optional>
#include <set>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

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
            char uuid[32];
            std::snprintf(uuid, sizeof uuid, "%04x-bbbb-cccc-%04x", static_cast<unsigned>(s) & 0xffffu,
                          static_cast<unsigned>(i) & 0xffffu);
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

// Whether another instance could take the playlist's file now: no other thread of this process
// holds its lock, and the presets folder can be locked as another process locks it. Asked from a
// thread of its own, so that a lock the asking thread holds counts too; never waits.
bool FreeForOtherInstances(const std::string& root, const std::string& file)
{
    return std::async(std::launch::async, [&] {
               if (Detail::IsUserFileLockedByAnotherThread(file))
                   return false;
               const int folder = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
               const bool taken = folder >= 0 && ::flock(folder, LOCK_EX | LOCK_NB) == 0;
               if (folder >= 0)
                   ::close(folder);
               return taken;
           })
        .get();
}

// A part's share of entries: more() answers true this many times, then false.
std::function<bool()> EntriesPerPart(int entries)
{
    return [left = entries - 1]() mutable { return left-- > 0; };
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
        const nlohmann::json file = ReadJson(PlaylistJson(name));
        for (const auto& song : file["songs"])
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

// The largest playlist an import takes (5,000 entries) leaves the message thread after each short
// part of its indexing; between two parts no lock of its file is held, so that another instance
// never waits for the whole presets folder meanwhile, and only the rows' write holds it.
TEST_F(PlaylistImportIndexing, TheLargestPlaylistIsCheckedInPartsThatHoldNoLockAndItsRowsWrittenUnderIt)
{
    constexpr int kSongs = 2;
    constexpr int kPerSong = static_cast<int>(PlaylistImport::kMaxPlaylistEntries) / kSongs;
    constexpr int kPerPart = 500;
    PlaylistController playlists(Browser());
    PlaylistController::ImportResult result = Unpacked(playlists, "Big", kSongs, kPerSong);
    ASSERT_TRUE(result.mOk);
    const std::string file = PlaylistJson("Big");

    // The rows are written in parts nobody lists, and shown at once in the part that holds the lock.
    int rowWritesUnderTheLock = 0;
    int rowWritesWithoutIt = 0;
    PlaylistFile::SetEachMirrorStepForTesting([&](PlaylistFile::MirrorStep step) {
        if (step == PlaylistFile::MirrorStep::Show)
            ++(FreeForOtherInstances(mRoot, file) ? rowWritesWithoutIt : rowWritesUnderTheLock);
    });
    int parts = 1;
    int heldBetweenParts = 0;
    while (!playlists.IndexImportPart(result, EntriesPerPart(kPerPart)))
    {
        ++parts;
        heldBetweenParts += FreeForOtherInstances(mRoot, file) ? 0 : 1;
        ASSERT_LT(parts, 100) << "the indexing never ends";
    }
    PlaylistFile::SetEachMirrorStepForTesting({});

    ASSERT_TRUE(result.mOk) << result.mError;
    EXPECT_GE(parts, kSongs * kPerSong / kPerPart + 1) << "the entries checked a part at a time, the rows in one more";
    EXPECT_EQ(heldBetweenParts, 0) << "the file's lock was kept between parts";
    EXPECT_GT(rowWritesUnderTheLock, 0);
    EXPECT_EQ(rowWritesWithoutIt, 0) << "the rows were written without the file's lock";
    EXPECT_TRUE(FreeForOtherInstances(mRoot, file)) << "the lock outlived the import";
    EXPECT_EQ(IndexEntries("Big").size(), static_cast<std::size_t>(kSongs * kPerSong));
    EXPECT_EQ(IndexEntries("Big"), FileEntries("Big"));
}

// The import's worker reads and parses the placed playlist's file (ReadImportAhead), so that the first indexing part
// on the message thread takes the parse instead of reading the file: shown by a file away for just that part (it
// would fail there), back before the rows part reads it again under the lock and compares. A stopped import reads
// nothing ahead; a file gone before the worker read it is refused by the indexing, saying why.
TEST_F(PlaylistImportIndexing, TheFirstIndexingPartTakesTheFileTheWorkerReadAndParsed)
{
    PlaylistController playlists(Browser());
    PlaylistController::ImportResult result = Unpacked(playlists, "Ahead", 2, 30);
    ASSERT_TRUE(result.mOk);
    PlaylistController::ReadImportAhead(result, Browser(), mRoot);
    ASSERT_TRUE(result.mReadAhead);
    const std::string file = PlaylistJson("Ahead");
    ASSERT_EQ(std::rename(file.c_str(), (file + ".away").c_str()), 0);
    const bool done = playlists.IndexImportPart(result, EntriesPerPart(10));
    ASSERT_EQ(std::rename((file + ".away").c_str(), file.c_str()), 0);
    ASSERT_FALSE(done) << result.mError;
    EXPECT_FALSE(result.mReadAhead) << "the read ahead is taken once";
    for (int parts = 1; !playlists.IndexImportPart(result, EntriesPerPart(10)); ++parts)
        ASSERT_LT(parts, 100) << "the indexing never ends";
    ASSERT_TRUE(result.mOk) << result.mError;
    EXPECT_EQ(IndexEntries("Ahead"), FileEntries("Ahead"));
    EXPECT_EQ(IndexEntries("Ahead").size(), 60u);

    // Stopped, the worker reads nothing ahead; a file gone before it read is refused by the indexing, saying why.
    PlaylistController::ImportResult stopped = Unpacked(playlists, "Stopped", 1, 3);
    PlaylistController::ReadImportAhead(stopped, Browser(), mRoot, [] { return true; });
    EXPECT_FALSE(stopped.mReadAhead);
    PlaylistController::ImportResult gone = Unpacked(playlists, "Gone", 1, 3);
    ASSERT_EQ(std::remove(PlaylistJson("Gone").c_str()), 0);
    PlaylistController::ReadImportAhead(gone, Browser(), mRoot);
    while (!playlists.IndexImportPart(gone, [] { return true; }))
    {
    }
    EXPECT_FALSE(gone.mOk);
    EXPECT_NE(gone.mError.find("could not be read"), std::string::npos) << gone.mError;

    // The worker could not read a file that is there (its name refused for just that read): the indexing refuses the
    // import with the worker's reason, rather than read the file on the message thread (which would have taken it).
    PlaylistController::ImportResult failed = Unpacked(playlists, "Unread", 1, 3);
    failed.mName = "../Unread";
    PlaylistController::ReadImportAhead(failed, Browser(), mRoot);
    failed.mName = "Unread";
    EXPECT_FALSE(failed.mReadAhead);
    EXPECT_FALSE(failed.mReadFailure.empty()) << "the reason of the failed read is lost";
    for (int parts = 1; !playlists.IndexImportPart(failed, EntriesPerPart(10)); ++parts)
        ASSERT_LT(parts, 100) << "the indexing never ends";
    EXPECT_FALSE(failed.mOk) << "the message thread read the file the worker could not";
    EXPECT_NE(failed.mError.find("its file could not be read (refused playlist name: ../Unread)"), std::string::npos)
        << failed.mError;
    EXPECT_TRUE(IndexEntries("Unread").empty());
}

// Another instance edits the imported playlist while its entries are being checked: the edit stays
// in the file, and the rows the import writes are the file's as that instance left it (entries it
// removed are not listed again, a song it renamed keeps its name). A playlist whose folder is taken
// away meanwhile, or one changed at every part, is refused with the reason, never listed from a
// stale reading.
TEST_F(PlaylistImportIndexing, AnotherInstancesEditBetweenThePartsIsKeptAndTheRowsFollowIt)
{
    // The other instance: a browser of its own over the same folder and index.
    BrowserController otherBrowser(mRoot + "/db.db3", nullptr, std::vector<std::string>{GetInstrumentName(2, true)});
    otherBrowser.Initialize(false, false);
    PlaylistController other(otherBrowser);
    struct Case
    {
        const char* name;
        // The other instance's edit; false when it failed.
        std::function<bool(const std::string& playlist, std::string& error)> edit;
        // Edits again between every two parts.
        bool everyPart = false;
        // The refusal's words; empty for an import that succeeds.
        const char* refused = "";
    };
    const Case cases[] = {
        {"Removes",
         [&](const std::string& playlist, std::string& error) {
             return other.RemovePresets(playlist, {"0000-bbbb-cccc-0000", "0001-bbbb-cccc-0003"}, error);
         }},
        {"Renames",
         [&](const std::string& playlist, std::string& error) { return other.RenameSong(playlist, "S0", "Intro", error); }},
        {"Adds",
         [&](const std::string& playlist, std::string& error) { return other.AddSong(playlist, "Encore", false, error); }},
        // Not listed yet anywhere, the playlist can only be taken away by hand.
        {"Deletes",
         [&](const std::string& playlist, std::string&) {
             return fs::remove_all(fs::path(PlaylistJson(playlist)).parent_path()) > 0;
         },
         false, "its file was removed or could not be read"},
        {"Keeps",
         [&](const std::string& playlist, std::string& error) { return other.AddSong(playlist, "More", true, error); },
         true, "another instance kept changing the playlist while it was indexed"},
    };
    PlaylistController playlists(Browser());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlaylistController::ImportResult result = Unpacked(playlists, c.name, 2, 10);
        ASSERT_TRUE(result.mOk);
        int parts = 1;
        int edits = 0;
        while (!playlists.IndexImportPart(result, EntriesPerPart(4)))
        {
            ++parts;
            ASSERT_LT(parts, 100) << "the indexing never ends";
            if (parts != 3 && !c.everyPart)
                continue;
            // Asked first: an edit that had to wait for the file's lock here would never end.
            ASSERT_TRUE(FreeForOtherInstances(mRoot, PlaylistJson(c.name))) << "part " << parts;
            std::string error;
            ASSERT_TRUE(c.edit(c.name, error)) << error;
            ++edits;
        }
        ASSERT_GT(edits, 0) << "the indexing ended before the other instance's edit";
        if (*c.refused != '\0')
        {
            EXPECT_FALSE(result.mOk);
            EXPECT_NE(result.mError.find(c.refused), std::string::npos) << result.mError;
            continue;
        }
        ASSERT_TRUE(result.mOk) << result.mError;
        const Entries file = FileEntries(c.name);
        EXPECT_EQ(IndexEntries(c.name), file) << "the rows are not the file's";
        std::vector<std::string> songs;
        const nlohmann::json written = ReadJson(PlaylistJson(c.name));
        for (const auto& song : written["songs"])
            songs.push_back(song["name"]);
        EXPECT_EQ(IndexSongs(c.name), songs);
        EXPECT_EQ(file.size(), std::string(c.name) == "Removes" ? 18u : 20u) << "the other instance's edit was lost";
        if (std::string(c.name) == "Renames")
        {
            EXPECT_EQ(songs.front(), "Intro");
        }
        if (std::string(c.name) == "Adds")
        {
            EXPECT_EQ(songs.back(), "Encore");
        }
    }
}

// A playlist another instance changed between the parts is read again beside the message thread, as its first read
// is: the part that would read it asks for the read instead (mReadWanted) and ends, the caller's thread reads it
// (ReadImportAhead), and the next part takes that reading, shown by the file away for just that part (read there, it
// would fail). A caller that reads nothing has the next part read it. The last part leaves the parsed playlist and
// the rest of the indexing to the caller to free (mSpent), where it freed them itself.
TEST_F(PlaylistImportIndexing, AFileChangedMeanwhileIsReadAgainBesideTheMessageThreadAndTheLastPartFreesNothing)
{
    BrowserController otherBrowser(mRoot + "/db.db3", nullptr, std::vector<std::string>{GetInstrumentName(2, true)});
    otherBrowser.Initialize(false, false);
    PlaylistController other(otherBrowser);
    PlaylistController playlists(Browser());
    for (const bool callerReads : {true, false})
    {
        const std::string name = callerReads ? "Beside" : "Here";
        SCOPED_TRACE(name);
        PlaylistController::ImportResult result = Unpacked(playlists, name, 2, 10);
        ASSERT_TRUE(result.mOk);
        const std::string file = PlaylistJson(name);
        int asked = 0;
        int takenBeside = 0;
        for (int parts = 1;; ++parts)
        {
            ASSERT_LT(parts, 100) << "the indexing never ends";
            const bool away = result.mReadAhead != nullptr;
            if (away)
            {
                ASSERT_EQ(std::rename(file.c_str(), (file + ".away").c_str()), 0);
            }
            const bool done = playlists.IndexImportPart(result, EntriesPerPart(4));
            if (away)
            {
                ASSERT_EQ(std::rename((file + ".away").c_str(), file.c_str()), 0);
                EXPECT_FALSE(result.mReadAhead) << "the reading is taken by the part after it";
                ++takenBeside;
            }
            if (done)
                break;
            if (parts == 3)
            {
                ASSERT_TRUE(FreeForOtherInstances(mRoot, file));
                std::string error;
                ASSERT_TRUE(other.RenameSong(name, "S0", "Intro", error)) << error;
            }
            if (!result.mReadWanted)
                continue;
            ++asked;
            // The reading the indexing let go of waits for the caller's thread to free it.
            const std::weak_ptr<void> letGo = result.mSpent;
            EXPECT_FALSE(letGo.expired()) << "the part freed the parsed playlist it let go of itself";
            if (callerReads)
            {
                PlaylistController::ReadImportAhead(result, Browser(), mRoot);
                EXPECT_TRUE(letGo.expired()) << "the caller's reading did not free it";
            }
        }
        ASSERT_TRUE(result.mOk) << result.mError;
        EXPECT_EQ(asked, 1) << "the change asks for one reading";
        EXPECT_EQ(takenBeside, callerReads ? 1 : 0);
        EXPECT_EQ(IndexSongs(name), (std::vector<std::string>{"Intro", "S1"})) << "the rows follow the change";
        EXPECT_EQ(IndexEntries(name), FileEntries(name));
        EXPECT_TRUE(result.mSpent) << "the last part freed the parsed playlist itself";
    }
}

// A copy is removed between the parts while the playlist's file stays as it was (by hand, by another program): the
// copies are checked again before the rows are written, so whether its entry was checked before the removal or after,
// the rows list only copies that are there, and the import names the entry it left out.
TEST_F(PlaylistImportIndexing, ACopyRemovedBetweenThePartsIsLeftOutOfTheRowsAndNamed)
{
    struct Case
    {
        const char* name;
        const char* song;
        const char* uuid;
    };
    // Parts of four entries: the first part checks S0's first four, the removal comes after it.
    const Case cases[] = {
        {"Checked", "S0", "0000-bbbb-cccc-0000"},
        {"NotYetChecked", "S1", "0001-bbbb-cccc-0009"},
    };
    PlaylistController playlists(Browser());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlaylistController::ImportResult result = Unpacked(playlists, c.name, 2, 10);
        ASSERT_TRUE(result.mOk);
        const fs::path copy = fs::path(PlaylistJson(c.name)).parent_path() / c.song / c.uuid;
        ASSERT_TRUE(fs::is_directory(copy));
        int parts = 1;
        while (!playlists.IndexImportPart(result, EntriesPerPart(4)))
        {
            ++parts;
            ASSERT_LT(parts, 100) << "the indexing never ends";
            if (parts == 2)
            {
                ASSERT_GT(fs::remove_all(copy), 0u);
            }
            // The file is read again with the removal: the reading let go of is the caller's to free.
            if (result.mReadWanted)
            {
                EXPECT_TRUE(result.mSpent) << "the part freed the parsed playlist it let go of itself";
            }
        }
        ASSERT_TRUE(result.mOk) << result.mError;
        const Entries indexed = IndexEntries(c.name);
        EXPECT_EQ(indexed.size(), 19u);
        EXPECT_EQ(std::count(indexed.begin(), indexed.end(), std::make_pair(std::string(c.song), std::string(c.uuid))),
                  0)
            << "a row lists a copy that is gone";
        ASSERT_EQ(result.mLeftOut.size(), 1u) << "the entry left out is not named";
        EXPECT_NE(result.mLeftOut.front().find(c.uuid), std::string::npos) << result.mLeftOut.front();
    }
}

namespace {

// The index as another instance reads it while an import runs: a connection of its own to the same file.
struct OtherReader
{
    explicit OtherReader(const std::string& file) : mDatabase(file, 1000) {}

    std::size_t Count(const std::string& sql)
    {
        std::size_t count = 0;
        mDatabase.query(sql, [&count](const StatementRow& row) { count = static_cast<std::size_t>(row.Int64(0)); });
        return count;
    }
    // The entries listed under the playlist name, as every listing and load finds them: by name and instrument.
    std::size_t Listed(const std::string& name)
    {
        return Count("SELECT count(*) FROM Playlist_Presets pp JOIN Playlists_V2 p ON p.key_id = pp.playlist_key"
                     " WHERE p.name = " +
                     PresetQuery::Quote(name) + " AND p.instrument_key = " +
                     std::to_string(static_cast<std::uint32_t>(GetInstrumentIdFromName(kPlaylistInstrument))));
    }
    // Entry rows and song rows of any playlist; playlist rows that no instrument lists (their key below every
    // instrument's).
    std::size_t EntryRows() { return Count("SELECT count(*) FROM Playlist_Presets"); }
    std::size_t SongRows() { return Count("SELECT count(*) FROM Playlist_Songs"); }
    std::size_t UnlistedPlaylists() { return Count("SELECT count(*) FROM Playlists_V2 WHERE instrument_key < 0"); }

    Database mDatabase;
};

// An import refused with its reason, after it waited at least ten parts: none of its entries listed.
void ExpectRefusedAfterWaiting(const PlaylistController::ImportResult& result, const std::string& reason, int waited,
                               OtherReader& other, const std::string& name)
{
    EXPECT_FALSE(result.mOk);
    EXPECT_NE(result.mError.find(reason), std::string::npos) << result.mError;
    EXPECT_GE(waited, 10);
    EXPECT_EQ(other.Listed(name), 0u);
}

} // namespace

// The largest playlist an import takes has its rows written in several short parts, and nothing of it is listed
// before the last one shows them all at once: another connection reading the index between any two parts finds the
// playlist with none of its entries or with all of them, and no playlist row it does not know. Only the part that
// shows the rows holds the file's lock.
TEST_F(PlaylistImportIndexing, TheLargestPlaylistsRowsArriveInSeveralPartsNoneListedBeforeTheLast)
{
    constexpr int kSongs = 2;
    constexpr int kPerSong = static_cast<int>(PlaylistImport::kMaxPlaylistEntries) / kSongs;
    constexpr std::size_t kEntries = kSongs * kPerSong;
    PlaylistController playlists(Browser());
    PlaylistController::ImportResult result = Unpacked(playlists, "Big", kSongs, kPerSong);
    ASSERT_TRUE(result.mOk);
    OtherReader other(mRoot + "/db.db3");
    const std::size_t rowsBefore = other.EntryRows();
    const std::size_t unlistedBefore = other.UnlistedPlaylists();
    const std::string file = PlaylistJson("Big");
    int shownUnderTheLock = 0;
    int shownWithoutIt = 0;
    PlaylistFile::SetEachMirrorStepForTesting([&](PlaylistFile::MirrorStep step) {
        if (step == PlaylistFile::MirrorStep::Show)
            ++(FreeForOtherInstances(mRoot, file) ? shownWithoutIt : shownUnderTheLock);
    });
    // Parts that take as many items as a short deadline lets through: an entry checked, a song row or a group of
    // entry rows written.
    int parts = 1;
    int partsThatWroteRows = 0;
    std::size_t rows = rowsBefore;
    std::set<std::size_t> listedSeen;
    while (!playlists.IndexImportPart(result, EntriesPerPart(8)))
    {
        ++parts;
        ASSERT_LT(parts, 2000) << "the indexing never ends";
        const std::size_t listed = other.Listed("Big");
        listedSeen.insert(listed);
        EXPECT_TRUE(listed == 0 || listed == kEntries) << "half the playlist listed after part " << parts << ": "
                                                       << listed;
        const std::size_t now = other.EntryRows();
        if (now > rows && listed == 0)
            ++partsThatWroteRows;
        rows = now;
        EXPECT_EQ(FreeForOtherInstances(mRoot, file), true) << "the file's lock was kept after part " << parts;
    }
    PlaylistFile::SetEachMirrorStepForTesting({});
    ASSERT_TRUE(result.mOk) << result.mError;
    EXPECT_GE(partsThatWroteRows, 3) << "the rows were not written in parts";
    EXPECT_EQ(other.Listed("Big"), kEntries);
    EXPECT_EQ(other.EntryRows(), rowsBefore + kEntries) << "rows written in parts were left behind or doubled";
    EXPECT_EQ(other.UnlistedPlaylists(), unlistedBefore) << "the hidden playlist row stayed";
    EXPECT_EQ(shownUnderTheLock, 1);
    EXPECT_EQ(shownWithoutIt, 0) << "the rows were shown without the file's lock";
    EXPECT_EQ(IndexEntries("Big"), FileEntries("Big"));
    EXPECT_EQ(IndexSongs("Big"), (std::vector<std::string>{"S0", "S1"}));
}

// An import stopped between the parts of its rows leaves no row: closed (the controller that runs its parts goes,
// as with the instance), its rows go with it; cut short (a crash: its rows stay behind), the next open of the index
// removes them, and an import still running then writes its rows again and ends listed whole.
TEST_F(PlaylistImportIndexing, AnImportStoppedBetweenThePartsOfItsRowsLeavesNoRow)
{
    constexpr int kSongs = 2;
    constexpr int kPerSong = 300;
    OtherReader other(mRoot + "/db.db3");
    // Parts until some rows are written and none listed yet; false when the import ended first.
    const auto partsUntilRowsWritten = [&](PlaylistController& playlists, PlaylistController::ImportResult& result,
                                           const std::string& name) {
        const std::size_t before = other.EntryRows();
        for (int parts = 1; parts < 2000; ++parts)
        {
            if (playlists.IndexImportPart(result, EntriesPerPart(8)))
                return false;
            if (other.EntryRows() > before && other.Listed(name) == 0)
                return true;
        }
        return false;
    };
    Browser();
    const std::size_t rowsBefore = other.EntryRows();
    const std::size_t songsBefore = other.SongRows();
    const std::size_t unlistedBefore = other.UnlistedPlaylists();
    {
        SCOPED_TRACE("closed");
        auto playlists = std::make_unique<PlaylistController>(Browser());
        PlaylistController::ImportResult result = Unpacked(*playlists, "Closed", kSongs, kPerSong);
        ASSERT_TRUE(result.mOk);
        ASSERT_TRUE(partsUntilRowsWritten(*playlists, result, "Closed")) << "no part wrote rows before the last";
        playlists.reset();
        EXPECT_EQ(other.EntryRows(), rowsBefore);
        EXPECT_EQ(other.SongRows(), songsBefore);
        EXPECT_EQ(other.UnlistedPlaylists(), unlistedBefore);
        EXPECT_EQ(other.Listed("Closed"), 0u);
        // Its folder goes too, so that the next case's open lists nothing of it.
        fs::remove_all(fs::path(PlaylistJson("Closed")).parent_path());
    }
    {
        SCOPED_TRACE("cut short, then another instance opens the index");
        PlaylistController playlists(Browser());
        PlaylistController::ImportResult result = Unpacked(playlists, "Cut", kSongs, kPerSong);
        ASSERT_TRUE(result.mOk);
        ASSERT_TRUE(partsUntilRowsWritten(playlists, result, "Cut")) << "no part wrote rows before the last";
        EXPECT_GT(other.UnlistedPlaylists(), unlistedBefore);
        // Its fill lists the placed playlist from its folder, whole, and removes what the parts wrote.
        BrowserController opened(mRoot + "/db.db3", nullptr, std::vector<std::string>{GetInstrumentName(2, true)});
        opened.Initialize(true, false);
        EXPECT_EQ(other.UnlistedPlaylists(), unlistedBefore) << "the next open left the hidden rows";
        const std::size_t listed = other.Listed("Cut");
        EXPECT_TRUE(listed == 0 || listed == kSongs * kPerSong) << listed;
        for (int parts = 1; !playlists.IndexImportPart(result, EntriesPerPart(8)); ++parts)
            ASSERT_LT(parts, 2000) << "the indexing never ends";
        ASSERT_TRUE(result.mOk) << result.mError;
        EXPECT_EQ(other.Listed("Cut"), static_cast<std::size_t>(kSongs * kPerSong));
        EXPECT_EQ(IndexEntries("Cut"), FileEntries("Cut"));
        EXPECT_EQ(other.EntryRows(), rowsBefore + kSongs * kPerSong) << "rows written in parts were left behind";
        EXPECT_EQ(other.UnlistedPlaylists(), unlistedBefore);
    }
}

// A playlist whose name is taken gives each of its copies a new uuid before it is placed, and then its files and
// folders are synced one by one: the instrument's close (the import's stop) meanwhile ends the import at the copy it
// is at, instead of after all of them, and nothing of the playlist is placed. Without a stop the same archive is
// placed under the next free name with every copy renamed.
TEST_F(PlaylistImportIndexing, AStopWhileTheCopiesTakeNewUuidsOrAreSyncedEndsTheImportThereAndPlacesNothing)
{
    constexpr int kSongs = 10;
    constexpr int kPerSong = 10;
    if (mPreset.empty())
        mPreset = ReadBytes(WritePreset("Tarsel3/User/Mine/N", "N"));
    const std::string archive = MakePlaylistArchive(mFolder.MakeFolder("archives"), "Taken", kSongs, kPerSong, mPreset);
    fs::create_directories(mOwn + "/Playlists/Taken");
    // The unpacked playlist's file under its new name: from then on only the syncs are left before the placement.
    const auto rewritten = [this] {
        std::error_code error;
        for (const fs::directory_entry& scratch : fs::directory_iterator(mRoot + "/tmp", error))
            if (fs::exists(scratch.path() / "Taken" / "Taken (1).json", error))
                return true;
        return false;
    };
    struct Moment
    {
        const char* name;
        // Whether the stop is being asked from the moment the close comes at.
        std::function<bool()> reached;
        // True from the asking after these on: once its file is read and a few copies have new uuids, or once a
        // few of its hundred copies and two hundred folders are synced.
        int askedBeforeTheClose;
    };
    std::atomic<bool> placing{false};
    const std::vector<Moment> moments{
        {"as the copies take new uuids", [&] { return placing.load(); }, 9},
        {"as its files are synced", rewritten, 20},
    };
    PlaylistController::SetBeforePlacingForTesting([&](const std::string&) { placing = true; });
    const std::shared_ptr<void> unhook(nullptr, [](void*) { PlaylistController::SetBeforePlacingForTesting({}); });
    for (const Moment& moment : moments)
    {
        SCOPED_TRACE(moment.name);
        placing = false;
        std::atomic<int> askedSince{0};
        const auto stop = [&] { return moment.reached() && ++askedSince > moment.askedBeforeTheClose; };
        const PlaylistController::ImportResult stopped = PlaylistController::UnpackImport(archive, mRoot, stop);
        EXPECT_FALSE(stopped.mOk);
        EXPECT_NE(stopped.mError.find("The playlist import was stopped."), std::string::npos) << stopped.mError;
        EXPECT_GT(askedSince.load(), moment.askedBeforeTheClose) << "the stop is not asked there";
        EXPECT_LE(askedSince.load(), moment.askedBeforeTheClose + 2) << "the import went on after its stop";
        EXPECT_FALSE(fs::exists(mOwn + "/Playlists/Taken (1)"));
        // The scratch folder goes at once, or, where the disk is too slow to remove it within the close's time, what
        // is left of it is set aside under a name the next start removes: nothing stays under the import's own name.
        for (const fs::directory_entry& left : fs::directory_iterator(mRoot + "/tmp"))
            EXPECT_EQ(left.path().filename().string().rfind("playlist-import-abandoned-", 0), 0u)
                << left.path() << " is left of the stopped import";
    }
    PlaylistController::SetBeforePlacingForTesting({});

    const PlaylistController::ImportResult placed = PlaylistController::UnpackImport(archive, mRoot);
    ASSERT_TRUE(placed.mOk) << placed.mError;
    EXPECT_EQ(placed.mName, "Taken (1)");
    ASSERT_EQ(placed.mCopies.size(), static_cast<std::size_t>(kSongs * kPerSong));
    for (const std::string& copy : placed.mCopies)
    {
        EXPECT_TRUE(fs::is_regular_file(mRoot + copy)) << copy;
        EXPECT_EQ(copy.find("-bbbb-cccc-"), std::string::npos) << "a copy kept the archive's uuid: " << copy;
    }
}

namespace {

// The syncs of the index's files (its log, its file) among syncs.
std::vector<DatabaseTests::SyncRecordingVfs::Sync> OfTheIndex(const std::vector<DatabaseTests::SyncRecordingVfs::Sync>& syncs)
{
    std::vector<DatabaseTests::SyncRecordingVfs::Sync> index;
    for (const auto& sync : syncs)
        if (sync.mFile.rfind("db.db3", 0) == 0)
            index.push_back(sync);
    return index;
}

} // namespace

// No part of an import waits for the disk to sync what it committed: neither a playlist import's parts (its copies
// registered, its entries checked, its rows written and shown) nor a preset import's part (WriteRowsTogether) has the
// engine sync a file of the index on the message thread (but once, below), a disk's sync taking up to tens of
// milliseconds on a busy machine. The log is synced after them on a thread of the index's own, and another connection reads every row.
TEST_F(PlaylistImportIndexing, NoPartOfAnImportWaitsForTheDiskWhichSyncsTheLogBesideIt)
{
    DatabaseTests::SyncRecordingVfs& vfs = DatabaseTests::SyncRecordingVfs::Install();
    PlaylistController playlists(Browser());
    ASSERT_GT(vfs.Opened(), 0) << "the index's engine does not use the recording file system";
    mPreset = ReadBytes(WritePreset("Tarsel3/User/Mine/N", "N"));
    PlaylistController::ImportResult result = PlaylistController::UnpackImport(
        MakePlaylistArchive(mFolder.MakeFolder("archives"), "Synced", 2, 40, mPreset), mRoot);
    ASSERT_TRUE(result.mOk) << result.mError;
    std::mutex mutex;
    std::vector<std::pair<std::thread::id, std::string>> logSyncs;
    LogSyncer::SetBeforeSyncForTesting([&](const std::string& log) {
        std::lock_guard lock(mutex);
        logSyncs.emplace_back(std::this_thread::get_id(), fs::path(log).filename().string());
    });
    const std::shared_ptr<void> unhook(nullptr, [](void*) { LogSyncer::SetBeforeSyncForTesting({}); });
    OtherReader other(mRoot + "/db.db3");
    vfs.TakeSyncs();
    const auto here = std::this_thread::get_id();
    int parts = 0;
    std::vector<std::string> syncedHere;
    const auto partDone = [&] {
        ++parts;
        for (const auto& sync : OfTheIndex(vfs.TakeSyncs()))
            if (sync.mThread == here)
                syncedHere.push_back("part " + std::to_string(parts) + ": " + sync.mFile);
    };
    // The preset import's part first: the playlist import's last part has the log checkpointed beside it, and a log
    // checkpointed whole starts over (its header synced) at the next write.
    ASSERT_EQ(Browser().WriteRowsTogether([&] { Db().execute("INSERT INTO Packs(name) VALUES('Synced')"); }),
              PresetBrowserController::RowsWrite::Committed);
    partDone();
    while (result.mCopiesRegistered < result.mCopies.size())
    {
        playlists.RegisterImportedCopies(result, EntriesPerPart(8));
        partDone();
    }
    while (!playlists.IndexImportPart(result, EntriesPerPart(8)))
    {
        partDone();
        ASSERT_LT(parts, 500) << "the indexing never ends";
    }
    partDone();
    ASSERT_TRUE(result.mOk) << result.mError;
    EXPECT_GE(parts, 12);
    // SQLite syncs a log it starts over at its first write (the header, so that a power cut never mixes the old log's
    // pages with the new): the import's first part may do so once. Every part synced its commit before.
    ASSERT_LE(syncedHere.size(), 1u) << syncedHere.size() << " syncs on the import's thread, the second "
                                     << syncedHere[1];
    if (!syncedHere.empty())
    {
        EXPECT_EQ(syncedHere[0], "part 1: db.db3-wal");
    }

    EXPECT_GE(Db().WaitForLogSyncs(), 1u);
    std::lock_guard lock(mutex);
    ASSERT_FALSE(logSyncs.empty()) << "the log was never synced";
    for (const auto& [thread, log] : logSyncs)
    {
        EXPECT_NE(thread, here);
        EXPECT_EQ(log, "db.db3-wal");
    }
    EXPECT_EQ(other.Listed("Synced"), 80u);
    EXPECT_EQ(other.Count("SELECT count(*) FROM Packs WHERE name = 'Synced'"), 1u);
    // Commits outside an import wait for the disk as before.
    Db().execute("INSERT INTO Packs(name) VALUES('After')");
    EXPECT_FALSE(OfTheIndex(vfs.TakeSyncs()).empty()) << "an ordinary commit was not synced";
}

// The checkpoint an import's parts skip runs after its last part on the index's own thread, on a connection of that
// thread's own: the message thread's next ordinary commit (a tag, a like) finds the log checkpointed and writes nothing
// of the index's file. It used to copy the import's whole log into the file there (SQLite syncs the file after a
// checkpoint: the syncs show where one ran).
TEST_F(PlaylistImportIndexing, TheCheckpointAnImportsPartsSkipRunsBesideTheMessageThreadAfterTheLastPart)
{
    DatabaseTests::SyncRecordingVfs& vfs = DatabaseTests::SyncRecordingVfs::Install();
    PlaylistController playlists(Browser());
    ASSERT_GT(vfs.Opened(), 0) << "the index's engine does not use the recording file system";
    constexpr int kPages = 10;
    ASSERT_EQ(Db().execute("PRAGMA wal_autocheckpoint = " + std::to_string(kPages)), 0);
    PlaylistController::ImportResult result = Unpacked(playlists, "Checked", 3, 60);
    ASSERT_TRUE(result.mOk) << result.mError;
    const auto here = std::this_thread::get_id();
    // The syncs of the index's own file since the last call: on this thread, and on others.
    const auto fileSyncs = [&] {
        std::pair<std::size_t, std::size_t> counted;
        for (const auto& sync : OfTheIndex(vfs.TakeSyncs()))
            if (sync.mFile == "db.db3")
                ++(sync.mThread == here ? counted.first : counted.second);
        return counted;
    };
    vfs.TakeSyncs();
    int parts = 0;
    while (!playlists.IndexImportPart(result, EntriesPerPart(8)))
        ASSERT_LT(++parts, 500) << "the indexing never ends";
    ASSERT_TRUE(result.mOk) << result.mError;
    Db().WaitForLogSyncs();
    const auto [partsHere, beside] = fileSyncs();
    EXPECT_EQ(partsHere, 0u) << "a part of the import checkpointed the log";
    EXPECT_GE(beside, 1u) << "the log was not checkpointed after the import";

    Db().execute("INSERT INTO Packs(name) VALUES('After')");
    EXPECT_EQ(fileSyncs().first, 0u) << "the next commit checkpointed the import's log";
    std::string pages;
    Db().read("PRAGMA wal_autocheckpoint", ReadSingleText, pages);
    EXPECT_EQ(pages, std::to_string(kPages));
}

// A copy found gone keeps its preset row until the part that shows the playlist's rows, which holds the file's lock
// and has read the file again as it was checked: the parts that write the rows unlisted hold no lock, and another
// instance may change the file meanwhile, so they delete nothing.
TEST_F(PlaylistImportIndexing, ACopyFoundGoneKeepsItsRowUntilThePartThatShowsTheRowsUnderTheLock)
{
    PlaylistController playlists(Browser());
    PlaylistController::ImportResult result = Unpacked(playlists, "Gone", 2, 10);
    ASSERT_TRUE(result.mOk);
    OtherReader other(mRoot + "/db.db3");
    const auto rowsOfTheCopy = [&] {
        return other.Count("SELECT count(*) FROM Preset_Id WHERE file_path LIKE '%/0000-bbbb-cccc-0003/%'");
    };
    ASSERT_EQ(rowsOfTheCopy(), 1u);
    ASSERT_GT(fs::remove_all(fs::path(PlaylistJson("Gone")).parent_path() / "S0" / "0000-bbbb-cccc-0003"), 0u);
    int parts = 1;
    int shownAt = 0;
    std::size_t rowsWhenShown = 0;
    PlaylistFile::SetEachMirrorStepForTesting([&](PlaylistFile::MirrorStep step) {
        if (step != PlaylistFile::MirrorStep::Show)
            return;
        shownAt = parts;
        rowsWhenShown = rowsOfTheCopy();
    });
    while (!playlists.IndexImportPart(result, EntriesPerPart(4)))
    {
        if (shownAt == 0)
        {
            EXPECT_EQ(rowsOfTheCopy(), 1u) << "the row went in part " << parts << ", before the rows were shown";
        }
        ++parts;
        ASSERT_LT(parts, 100) << "the indexing never ends";
    }
    PlaylistFile::SetEachMirrorStepForTesting({});
    ASSERT_TRUE(result.mOk) << result.mError;
    EXPECT_GT(shownAt, 1);
    EXPECT_EQ(rowsWhenShown, 1u);
    EXPECT_EQ(rowsOfTheCopy(), 0u) << "the gone copy's row stayed";
    EXPECT_EQ(IndexEntries("Gone").size(), 19u);
    ASSERT_EQ(result.mLeftOut.size(), 1u);
}

// Of very many copies found gone the part that shows the rows deletes the rows of the first 500 only (a few
// milliseconds' worth), under the lock; the others go in parts of their own after it, 500 a part, each only while its
// copy is still gone: a copy put back meanwhile keeps its row. All 1,200 went in the showing part (over 30 ms for
// 5,000).
TEST_F(PlaylistImportIndexing, ManyGoneCopiesLoseTheirRowsInPartsAfterTheShowingPartAndACopyPutBackKeepsIt)
{
    PlaylistController playlists(Browser());
    PlaylistController::ImportResult result = Unpacked(playlists, "Gone", 3, 400);
    ASSERT_TRUE(result.mOk);
    OtherReader other(mRoot + "/db.db3");
    const auto rowsOfCopies = [&] {
        return other.Count("SELECT count(*) FROM Preset_Id WHERE file_path LIKE '%/Playlists/Gone/%'");
    };
    ASSERT_EQ(rowsOfCopies(), 1200u);
    // The last entry of the last song: its row is among the last 200 the parts after the showing part delete.
    const std::string last =
        (fs::path(PlaylistJson("Gone")).parent_path() / "S2" / "0002-bbbb-cccc-018f" / "N399").string();
    const std::string bytes = ReadBytes(last);
    for (const std::string& copy : result.mCopies)
        ASSERT_TRUE(fs::remove(mRoot + copy)) << copy;
    int parts = 0;
    int shownAt = 0;
    PlaylistFile::SetEachMirrorStepForTesting([&](PlaylistFile::MirrorStep step) {
        if (step == PlaylistFile::MirrorStep::Show)
            shownAt = parts;
    });
    std::vector<std::size_t> rowsAfterShown;
    for (bool done = false; !done;)
    {
        ASSERT_LT(++parts, 500) << "the indexing never ends";
        // After the showing part, one batch a part.
        done = playlists.IndexImportPart(result, EntriesPerPart(shownAt == 0 ? 200 : 1));
        if (shownAt == 0)
            continue;
        rowsAfterShown.push_back(rowsOfCopies());
        if (rowsAfterShown.size() == 1)
        {
            fs::create_directories(fs::path(last).parent_path());
            std::ofstream(last, std::ios::binary) << bytes;
        }
    }
    PlaylistFile::SetEachMirrorStepForTesting({});
    ASSERT_TRUE(result.mOk) << result.mError;
    ASSERT_GT(shownAt, 0);
    ASSERT_GE(rowsAfterShown.size(), 3u);
    EXPECT_EQ(rowsAfterShown[0], 700u) << "the showing part deleted other than the first 500";
    EXPECT_EQ(rowsAfterShown[1], 200u) << "the next part deleted other than the next 500";
    EXPECT_EQ(rowsOfCopies(), 1u) << "the copy put back lost its row, or a gone one kept its own";
    EXPECT_EQ(result.mLeftOut.size(), 1200u);
}

// The parts after the showing part delete 500 gone copies' rows in their first batch and 100 in each batch after it,
// so that a part whose first batch left it little time ends within about a millisecond of its deadline: with one more
// batch allowed a part, 700 rows go in two parts. Each later batch was 500 as well, a part at the import's limits
// running 5 ms past its deadline (16.6-20.5 ms).
TEST_F(PlaylistImportIndexing, ThePartsAfterTheShowingPartDeleteTheGoneCopiesRowsInSmallerBatchesAfterTheirFirst)
{
    PlaylistController playlists(Browser());
    PlaylistController::ImportResult result = Unpacked(playlists, "GoneBatches", 3, 400);
    ASSERT_TRUE(result.mOk);
    OtherReader other(mRoot + "/db.db3");
    const auto rowsOfCopies = [&] {
        return other.Count("SELECT count(*) FROM Preset_Id WHERE file_path LIKE '%/Playlists/GoneBatches/%'");
    };
    for (const std::string& copy : result.mCopies)
        ASSERT_TRUE(fs::remove(mRoot + copy)) << copy;
    bool shown = false;
    PlaylistFile::SetEachMirrorStepForTesting([&](PlaylistFile::MirrorStep step) {
        shown = shown || step == PlaylistFile::MirrorStep::Show;
    });
    std::vector<std::size_t> rowsAfterShown;
    for (int parts = 1; !playlists.IndexImportPart(result, EntriesPerPart(shown ? 2 : 200)); ++parts)
    {
        ASSERT_LT(parts, 500) << "the indexing never ends";
        if (shown && (rowsAfterShown.empty() || rowsAfterShown.back() != rowsOfCopies()))
            rowsAfterShown.push_back(rowsOfCopies());
    }
    PlaylistFile::SetEachMirrorStepForTesting({});
    ASSERT_TRUE(result.mOk) << result.mError;
    EXPECT_EQ(rowsAfterShown, (std::vector<std::size_t>{700, 100, 0}))
        << "a part's batches after its first were not 100";
    EXPECT_EQ(rowsOfCopies(), 0u);
}

// A part after the showing part whose transaction the index refuses for another reason than another instance's write
// (a failure of the engine, made here by the test) deletes none of the gone copies' rows: they stay for the next fill,
// which the log says, and the import, its playlist listed, ends. The part used to run its deletes outside a
// transaction, each committing on its own.
TEST_F(PlaylistImportIndexing, APartOfGoneCopiesRowsWhoseBeginTheIndexRefusesDeletesNothingAndLeavesThemToTheNextFill)
{
    constexpr int kIoError = 10;
    PlaylistController playlists(Browser());
    PlaylistController::ImportResult result = Unpacked(playlists, "GoneRefused", 3, 400);
    ASSERT_TRUE(result.mOk);
    OtherReader other(mRoot + "/db.db3");
    const auto rowsOfCopies = [&] {
        return other.Count("SELECT count(*) FROM Preset_Id WHERE file_path LIKE '%/Playlists/GoneRefused/%'");
    };
    for (const std::string& copy : result.mCopies)
        ASSERT_TRUE(fs::remove(mRoot + copy)) << copy;
    TestSupport::LogRecorder recorder;
    const TestSupport::ScopedLogging logging({{"playlists", CLog::Warning}}, &recorder);
    bool shown = false;
    PlaylistFile::SetEachMirrorStepForTesting([&](PlaylistFile::MirrorStep step) {
        shown = shown || step == PlaylistFile::MirrorStep::Show;
    });
    bool armed = false;
    for (int parts = 1; !playlists.IndexImportPart(result, EntriesPerPart(shown ? 1 : 200)); ++parts)
    {
        ASSERT_LT(parts, 500) << "the indexing never ends";
        // The showing part deleted the first 500: the next part's first transaction is the one of the others.
        if (shown && !armed)
        {
            ASSERT_EQ(rowsOfCopies(), 700u);
            Database::FailNextStatementForTesting("BEGIN IMMEDIATE", kIoError);
            armed = true;
        }
    }
    PlaylistFile::SetEachMirrorStepForTesting({});
    ASSERT_TRUE(armed);
    ASSERT_TRUE(result.mOk) << result.mError;
    EXPECT_EQ(result.mLeftOut.size(), 1200u);
    EXPECT_EQ(other.Count("SELECT count(*) FROM Playlists_V2 WHERE name = 'GoneRefused'"), 1u);
    EXPECT_EQ(rowsOfCopies(), 700u) << "rows were deleted outside a transaction";
    EXPECT_TRUE(std::any_of(recorder.lines.begin(), recorder.lines.end(), [](const std::string& line) {
        return line.find("found gone stay until the next fill: the index refused their transaction") !=
               std::string::npos;
    })) << "the log does not say the rows stay";
}

// The part that shows an import's rows deletes the rows of the copies found gone together, one statement for each kind
// of row however many copies: with 15 of 20 copies gone it runs about as many statements as with one. It used to
// delete each as the browser deletes a preset, a dozen statements and more for each.
TEST_F(PlaylistImportIndexing, ThePartThatShowsTheRowsDeletesTheGoneCopiesRowsTogether)
{
    PlaylistController playlists(Browser());
    OtherReader other(mRoot + "/db.db3");
    struct Case
    {
        const char* name;
        int gone;
    };
    std::map<int, std::uint64_t> statementsOfTheShowingPart;
    for (const Case c : {Case{"OneGone", 1}, Case{"ManyGone", 15}})
    {
        SCOPED_TRACE(c.name);
        PlaylistController::ImportResult result = Unpacked(playlists, c.name, 1, 20);
        ASSERT_TRUE(result.mOk);
        const std::string rowsOfTheCopies = "SELECT count(*) FROM Preset_Id WHERE file_path LIKE '%/Playlists/" +
                                            std::string(c.name) + "/S0/%'";
        ASSERT_EQ(other.Count(rowsOfTheCopies), 20u);
        for (int i = 0; i < c.gone; ++i)
        {
            char uuid[32];
            std::snprintf(uuid, sizeof uuid, "0000-bbbb-cccc-%04x", static_cast<unsigned>(i));
            ASSERT_GT(fs::remove_all(fs::path(PlaylistJson(c.name)).parent_path() / "S0" / uuid), 0u);
        }
        bool shown = false;
        PlaylistFile::SetEachMirrorStepForTesting([&](PlaylistFile::MirrorStep step) {
            if (step == PlaylistFile::MirrorStep::Show)
                shown = true;
        });
        const std::shared_ptr<void> unhook(nullptr, [](void*) { PlaylistFile::SetEachMirrorStepForTesting({}); });
        for (int parts = 1;; ++parts)
        {
            ASSERT_LT(parts, 100) << "the indexing never ends";
            const std::uint64_t before = Database::StatementsOnThisThread();
            const bool done = playlists.IndexImportPart(result, EntriesPerPart(8));
            if (std::exchange(shown, false))
                statementsOfTheShowingPart[c.gone] = Database::StatementsOnThisThread() - before;
            if (done)
                break;
        }
        ASSERT_TRUE(result.mOk) << result.mError;
        EXPECT_EQ(result.mLeftOut.size(), static_cast<std::size_t>(c.gone));
        EXPECT_EQ(other.Count(rowsOfTheCopies), static_cast<std::size_t>(20 - c.gone));
        EXPECT_EQ(IndexEntries(c.name).size(), static_cast<std::size_t>(20 - c.gone));
    }
    ASSERT_EQ(statementsOfTheShowingPart.size(), 2u);
    EXPECT_LE(statementsOfTheShowingPart[15], statementsOfTheShowingPart[1] + 2)
        << statementsOfTheShowingPart[1] << " statements for one copy gone, " << statementsOfTheShowingPart[15]
        << " for 15";
}

// The part that shows an import's rows takes the playlist file's lock without waiting for another instance: while
// another process holds the presets folder, each such part gives the thread back at once, saying so, and nothing is
// listed; once the folder is let go, the next part shows the rows. A folder never let go has the import refused with
// the reason after a bounded number of parts, nothing of it listed and its hidden rows gone. The part used to wait
// up to ten seconds for the folder, and then write unlocked; a playlist left without entries (its songs only) still
// did, in the one part that lists it.
TEST_F(PlaylistImportIndexing, ThePartThatShowsTheRowsNeverWaitsForAnotherInstancesLock)
{
    PlaylistController playlists(Browser());
    OtherReader other(mRoot + "/db.db3");
    const std::size_t unlistedBefore = other.UnlistedPlaylists();
    struct Case
    {
        const char* name;
        int perSong;
        bool letGo;
    };
    for (const Case& c : {Case{"LetGo", 10, true}, Case{"KeptLocked", 10, false}, Case{"NoEntriesLetGo", 0, true},
                          Case{"NoEntriesKeptLocked", 0, false}})
    {
        const std::string name = c.name;
        const bool letGo = c.letGo;
        SCOPED_TRACE(name);
        PlaylistController::ImportResult result = Unpacked(playlists, name, 2, c.perSong);
        ASSERT_TRUE(result.mOk);
        // Another instance's lock of the whole presets folder: a description of the folder of its own.
        int folder = ::open(mRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folder, 0);
        ASSERT_EQ(::flock(folder, LOCK_EX | LOCK_NB), 0);
        int parts = 1;
        int waited = 0;
        while (!playlists.IndexImportPart(result, EntriesPerPart(4)))
        {
            ++parts;
            ASSERT_LT(parts, 1000) << "the indexing never ends";
            if (!result.mWaitingForLock)
                continue;
            ++waited;
            EXPECT_EQ(other.Listed(name), 0u);
            if (letGo && waited == 5)
            {
                ::close(folder);
                folder = -1;
            }
        }
        if (folder >= 0)
            ::close(folder);
        if (letGo)
        {
            ASSERT_TRUE(result.mOk) << result.mError;
            EXPECT_EQ(waited, 5);
            EXPECT_EQ(other.Listed(name), static_cast<std::size_t>(2 * c.perSong));
            EXPECT_EQ(IndexEntries(name), FileEntries(name));
        }
        else
            ExpectRefusedAfterWaiting(result, "another instance of the instrument kept the playlists locked", waited,
                                      other, name);
        EXPECT_EQ(other.Count("SELECT count(*) FROM Playlists_V2 WHERE instrument_key >= 0 AND name = '" + name + "'"),
                  letGo ? 1u : 0u);
        EXPECT_EQ(other.Count("SELECT count(*) FROM Playlist_Songs s JOIN Playlists_V2 p ON p.key_id = s.playlist_key"
                              " WHERE p.name = '" + name + "'"),
                  letGo ? 2u : 0u);
        EXPECT_EQ(other.UnlistedPlaylists(), unlistedBefore) << "hidden rows stayed";
    }
}

// Every part of an import that writes the index takes its write lock first and waits for another instance's write
// only briefly: while another connection holds the index (BEGIN IMMEDIATE), each such part (copies registered, rows
// written unlisted, rows shown) meets the busy index once, ends with nothing of it written and says so, and a later
// part tries again; let go after three such parts each time, the import lists all its rows. An index never let go has
// the import refused with the reason after a bounded number of parts, nothing listed and no hidden rows left. A part
// used to retry each statement four times, each waiting out the second of the busy time-out (or the host call's
// limit, its rows then put off for later one by one).
TEST_F(PlaylistImportIndexing, APartThatMeetsAnotherInstancesWriteEndsAtOnceWithNothingWrittenAndIsTriedAgain)
{
    PlaylistController playlists(Browser());
    OtherReader other(mRoot + "/db.db3");
    const std::size_t unlistedBefore = other.UnlistedPlaylists();
    mPreset = ReadBytes(WritePreset("Tarsel3/User/Mine/N", "N"));
    for (const bool letGo : {true, false})
    {
        const std::string name = letGo ? "LetGo" : "KeptBusy";
        SCOPED_TRACE(name);
        PlaylistController::ImportResult result = PlaylistController::UnpackImport(
            MakePlaylistArchive(mFolder.MakeFolder("archives-" + name), name, 2, 10, mPreset), mRoot);
        ASSERT_TRUE(result.mOk) << result.mError;
        bool held = false;
        const auto hold = [&] {
            ASSERT_EQ(other.mDatabase.execute("BEGIN IMMEDIATE"), 0);
            held = true;
        };
        hold();
        int parts = 0;
        int waited = 0;
        int inARow = 0;
        std::size_t unlistedWhileWaiting = unlistedBefore;
        for (bool done = false; !done;)
        {
            ASSERT_LT(++parts, 2000) << "the import never ends";
            const std::uint64_t busyBefore = Database::BusyResultsOnThisThread();
            if (result.mOk && result.mCopiesRegistered < result.mCopies.size())
                playlists.RegisterImportedCopies(result, EntriesPerPart(8));
            else
                done = playlists.IndexImportPart(result, EntriesPerPart(8));
            ASSERT_LE(Database::BusyResultsOnThisThread() - busyBefore, 1u)
                << "part " << parts << " met the busy index again and again";
            if (!result.mWaitingForLock)
            {
                inARow = 0;
                if (letGo && !held && !done)
                    hold();
                continue;
            }
            ++waited;
            EXPECT_EQ(other.Listed(name), 0u);
            unlistedWhileWaiting = std::max(unlistedWhileWaiting, other.UnlistedPlaylists());
            if (letGo && ++inARow == 3)
            {
                other.mDatabase.execute("ROLLBACK");
                held = false;
            }
        }
        if (held)
            other.mDatabase.execute("ROLLBACK");
        if (letGo)
        {
            ASSERT_TRUE(result.mOk) << result.mError;
            // Three copies' parts, at least one part of unlisted rows, and the part that shows them.
            EXPECT_GE(waited, 3 * 5);
            EXPECT_EQ(waited % 3, 0);
            EXPECT_GT(unlistedWhileWaiting, unlistedBefore) << "no part of unlisted rows met the busy index";
            EXPECT_EQ(other.Listed(name), 20u);
            EXPECT_EQ(IndexEntries(name), FileEntries(name));
        }
        else
            ExpectRefusedAfterWaiting(result, "another instance of the instrument kept the index busy", waited, other,
                                      name);
        EXPECT_EQ(other.UnlistedPlaylists(), unlistedBefore) << "hidden rows stayed";
    }
}

// The part that shows an import's rows changes them in one transaction: an index that refuses its begin for another
// reason than another instance's write (a failure of the engine, made here by the test) ends the part with nothing
// changed, and the import is refused saying the index did not take the playlist, none of its rows listed nor left
// hidden. The part used to run its statements one by one, each committing on its own, for another connection to see
// the rows half moved, and answered the import as done.
TEST_F(PlaylistImportIndexing, APartThatShowsTheRowsWhoseBeginTheIndexRefusesChangesNothingAndTheImportSaysSo)
{
    constexpr int kIoError = 10;
    PlaylistController playlists(Browser());
    OtherReader other(mRoot + "/db.db3");
    const std::size_t unlistedBefore = other.UnlistedPlaylists();
    const std::string hiddenEntries = "SELECT count(*) FROM Playlist_Presets pp JOIN Playlists_V2 p ON p.key_id = "
                                      "pp.playlist_key WHERE p.instrument_key < 0";
    const std::size_t hiddenEntriesBefore = other.Count(hiddenEntries);
    PlaylistController::ImportResult result = Unpacked(playlists, "Refused", 2, 5);
    ASSERT_TRUE(result.mOk) << result.mError;
    bool armed = false;
    for (int parts = 1; !playlists.IndexImportPart(result, EntriesPerPart(100)); ++parts)
    {
        ASSERT_LT(parts, 1000) << "the indexing never ends";
        // Every row written unlisted: the next part shows them.
        if (!armed && other.Count(hiddenEntries) == hiddenEntriesBefore + 10)
        {
            Database::FailNextStatementForTesting("BEGIN IMMEDIATE", kIoError);
            armed = true;
        }
    }
    ASSERT_TRUE(armed) << "the rows were never all written unlisted";
    EXPECT_FALSE(result.mOk) << "the import answered as done";
    EXPECT_NE(result.mError.find("the preset browser's index could not take it: the index refused the playlist's rows"),
              std::string::npos)
        << result.mError;
    EXPECT_EQ(other.Listed("Refused"), 0u);
    EXPECT_EQ(other.Count("SELECT count(*) FROM Playlists_V2 WHERE name = 'Refused'"), 0u);
    EXPECT_EQ(other.UnlistedPlaylists(), unlistedBefore) << "hidden rows stayed";
}

// An import that fails hands what it parsed of the playlist to the caller (mSpent), to be freed beside the message
// thread, as a successful one does: the reading its worker made is found emptied by the last part, whether it waited
// in the result (the index refused the copies' transaction) or had become the indexing's file (another instance kept
// the playlists locked). The failed paths freed it on the message thread. The index refusing the copies' transaction
// for another reason than another instance's write has the import refused saying so, no copy registered: the copies
// used to be registered one statement at a time, each committing on its own, and the import went on.
TEST_F(PlaylistImportIndexing, AFailedImportHandsItsParsedPlaylistToTheCallerAndARefusedCopiesPartRegistersNothing)
{
    constexpr int kIoError = 10;
    PlaylistController playlists(Browser());
    OtherReader other(mRoot + "/db.db3");
    if (mPreset.empty())
        mPreset = ReadBytes(WritePreset("Tarsel3/User/Mine/N", "N"));
    struct Case
    {
        const char* name;
        bool copiesRefused;
        const char* reason;
    };
    for (const Case& c : {Case{"CopiesRefused", true, "the index refused the playlist's rows (the log says why)"},
                          Case{"KeptLocked", false, "another instance of the instrument kept the playlists locked"}})
    {
        const std::string name = c.name;
        SCOPED_TRACE(name);
        PlaylistController::ImportResult result = PlaylistController::UnpackImport(
            MakePlaylistArchive(mFolder.MakeFolder("archives-" + name), name, 2, 10, mPreset), mRoot);
        ASSERT_TRUE(result.mOk) << result.mError;
        PlaylistController::ReadImportAhead(result, Browser(), mRoot);
        ASSERT_TRUE(result.mReadAhead);
        const std::shared_ptr<PlaylistFile> reading = result.mReadAhead;
        ASSERT_FALSE(reading->mData.songs.empty());
        int folder = -1;
        if (c.copiesRefused)
            Database::FailNextStatementForTesting("BEGIN IMMEDIATE", kIoError);
        else
        {
            playlists.RegisterImportedCopies(result, [] { return true; });
            ASSERT_TRUE(result.mOk) << result.mError;
            folder = ::open(mRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ASSERT_EQ(::flock(folder, LOCK_EX | LOCK_NB), 0);
        }
        for (int parts = 1; !playlists.IndexImportPart(result, EntriesPerPart(100)); ++parts)
            ASSERT_LT(parts, 1000) << "the indexing never ends";
        if (folder >= 0)
            ::close(folder);
        EXPECT_FALSE(result.mOk) << "the import answered as done";
        EXPECT_NE(result.mError.find(c.reason), std::string::npos) << result.mError;
        EXPECT_EQ(other.Listed(name), 0u);
        if (c.copiesRefused)
        {
            EXPECT_EQ(other.Count("SELECT count(*) FROM Preset_Id WHERE file_path LIKE '%/Playlists/" + name + "/%'"),
                      0u)
                << "copies were registered one by one";
        }
        EXPECT_TRUE(result.mSpent) << "nothing handed to the caller";
        EXPECT_TRUE(reading->mData.songs.empty() && reading->GetDocument().is_null())
            << "the parsed playlist was not handed over";
        EXPECT_FALSE(result.mReadAhead);
    }
}

// The rows the index refused twice to take in parts unlisted (its transaction refused, made here by the test) are
// written as before in the one part that shows them; of very many copies found gone that part deletes the rows of the
// first 500 only, as the part that shows hidden rows does, the others going 500 a part after it. That part deleted
// each of the 1,200 on its own.
TEST_F(PlaylistImportIndexing, TheOnePartWriteOfManyGoneCopiesDeletesTheirRows500APart)
{
    constexpr int kIoError = 10;
    PlaylistController playlists(Browser());
    PlaylistController::ImportResult result = Unpacked(playlists, "GoneOnce", 3, 400);
    ASSERT_TRUE(result.mOk);
    OtherReader other(mRoot + "/db.db3");
    const std::size_t unlistedBefore = other.UnlistedPlaylists();
    const auto rowsOfCopies = [&] {
        return other.Count("SELECT count(*) FROM Preset_Id WHERE file_path LIKE '%/Playlists/GoneOnce/%'");
    };
    ASSERT_EQ(rowsOfCopies(), 1200u);
    TestSupport::LogRecorder recorder;
    const TestSupport::ScopedLogging logging({{"playlists", CLog::Error}}, &recorder);
    const auto refusals = [&recorder] {
        return std::count_if(recorder.lines.begin(), recorder.lines.end(), [](const std::string& line) {
            return line.find("The index did not take a transaction for the rows") != std::string::npos;
        });
    };
    // The next part that writes is the first of the unlisted rows (the copies are registered).
    Database::FailNextStatementForTesting("BEGIN IMMEDIATE", kIoError);
    bool copiesRemoved = false;
    std::vector<std::size_t> rowsSeen;
    // Once rows went, one batch a part.
    for (int parts = 1; !playlists.IndexImportPart(result, EntriesPerPart(rowsSeen.empty() ? 100 : 1)); ++parts)
    {
        ASSERT_LT(parts, 2000) << "the indexing never ends";
        if (refusals() == 1)
            Database::FailNextStatementForTesting("BEGIN IMMEDIATE", kIoError);
        // Read and checked again after the second: every copy is gone then.
        if (refusals() == 2 && !copiesRemoved)
        {
            for (const std::string& copy : result.mCopies)
                ASSERT_TRUE(fs::remove(mRoot + copy)) << copy;
            copiesRemoved = true;
        }
        if (const std::size_t rows = rowsOfCopies(); rows != (rowsSeen.empty() ? 1200u : rowsSeen.back()))
            rowsSeen.push_back(rows);
    }
    ASSERT_EQ(refusals(), 2);
    ASSERT_TRUE(result.mOk) << result.mError;
    EXPECT_EQ(result.mLeftOut.size(), 1200u);
    EXPECT_EQ(rowsSeen, (std::vector<std::size_t>{700, 200, 0})) << "the part that wrote the rows deleted other than "
                                                                     "the first 500";
    EXPECT_EQ(other.UnlistedPlaylists(), unlistedBefore);
}

// The tries of the playlist file's lock start again once the lock was taken: an import that found it held, then the
// file changed meanwhile, and then held again after its entries were checked anew, waits as long the second time.
TEST_F(PlaylistImportIndexing, TheLocksTriesStartAgainOnceItWasTaken)
{
    PlaylistController playlists(Browser());
    OtherReader other(mRoot + "/db.db3");
    PlaylistController::ImportResult result = Unpacked(playlists, "Twice", 2, 10);
    ASSERT_TRUE(result.mOk);
    // Most of the tries an import has, twice over.
    constexpr int kHeldParts = 150;
    int folder = -1;
    int held = 0;
    int holds = 0;
    for (int parts = 1; !playlists.IndexImportPart(result, EntriesPerPart(8)); ++parts)
    {
        ASSERT_LT(parts, 2000) << "the indexing never ends";
        if (!result.mWaitingForLock)
        {
            // The rows are written unlisted: the part that shows them comes next.
            if (folder < 0 && holds < 2 && other.UnlistedPlaylists() != 0)
            {
                folder = ::open(mRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                ASSERT_GE(folder, 0);
                ASSERT_EQ(::flock(folder, LOCK_EX | LOCK_NB), 0);
                ++holds;
            }
            continue;
        }
        if (++held % kHeldParts != 0)
            continue;
        // Another instance changed the file while it held it: the next part takes the lock and reads it again.
        if (holds == 1)
            std::ofstream(PlaylistJson("Twice"), std::ios::app) << "\n";
        ::close(folder);
        folder = -1;
    }
    if (folder >= 0)
        ::close(folder);
    ASSERT_TRUE(result.mOk) << result.mError;
    EXPECT_EQ(holds, 2);
    EXPECT_EQ(held, 2 * kHeldParts);
    EXPECT_EQ(other.Listed("Twice"), 20u);
}

// Closing during an import waits neither for another instance's hold of the index nor for the disk. The close removes
// the rows an import wrote unlisted without waiting for the index (held by another connection: the close meets it
// once and goes on, where each of four tries used to wait out the second of the busy time-out), and the next open
// removes them. A close while the disk holds the log's sync (a hook holds it) ends once that sync does, and leaves no
// syncing thread behind.
TEST_F(PlaylistImportIndexing, AClosingImportNeverWaitsForTheIndexAndEndsTheSyncUnderWay)
{
    OtherReader other(mRoot + "/db.db3");
    Browser();
    const std::size_t unlistedBefore = other.UnlistedPlaylists();
    {
        SCOPED_TRACE("another instance holds the index");
        auto playlists = std::make_unique<PlaylistController>(Browser());
        PlaylistController::ImportResult result = Unpacked(*playlists, "Held", 2, 300);
        ASSERT_TRUE(result.mOk);
        for (int parts = 1; other.UnlistedPlaylists() == unlistedBefore; ++parts)
        {
            ASSERT_FALSE(playlists->IndexImportPart(result, EntriesPerPart(8))) << "no part wrote rows before the last";
            ASSERT_LT(parts, 2000);
        }
        ASSERT_EQ(other.mDatabase.execute("BEGIN IMMEDIATE"), 0);
        const std::uint64_t busyBefore = Database::BusyResultsOnThisThread();
        playlists.reset();
        EXPECT_LE(Database::BusyResultsOnThisThread() - busyBefore, 1u) << "the close waited for the index";
        other.mDatabase.execute("ROLLBACK");
        EXPECT_GT(other.UnlistedPlaylists(), unlistedBefore);
        BrowserController opened(mRoot + "/db.db3", nullptr, std::vector<std::string>{GetInstrumentName(2, true)});
        opened.Initialize(true, false);
        EXPECT_EQ(other.UnlistedPlaylists(), unlistedBefore) << "the next open left the hidden rows";
        fs::remove_all(fs::path(PlaylistJson("Held")).parent_path());
    }
    {
        SCOPED_TRACE("the disk holds the log's sync");
        // A close while a sync is under way ends once the sync does, leaving no thread behind (the module that
        // holds the thread's code may be unloaded right after).
        std::promise<void> entered;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::atomic<bool> holding{true};
        std::atomic<bool> syncEnded{false};
        std::atomic<bool> closedAfterTheSync{false};
        LogSyncer::SetBeforeSyncForTesting([&](const std::string&) {
            if (!holding.exchange(false))
                return;
            entered.set_value();
            released.wait();
            syncEnded = true;
        });
        const std::shared_ptr<void> unhook(nullptr, [](void*) { LogSyncer::SetBeforeSyncForTesting({}); });
        auto playlists = std::make_unique<PlaylistController>(Browser());
        PlaylistController::ImportResult result = Unpacked(*playlists, "Synced", 2, 10);
        ASSERT_TRUE(result.mOk);
        ASSERT_FALSE(playlists->IndexImportPart(result, EntriesPerPart(8)));
        entered.get_future().wait();
        std::thread closer([&] {
            playlists.reset();
            mBrowser.reset();
            closedAfterTheSync = syncEnded.load();
        });
        release.set_value();
        closer.join();
        EXPECT_TRUE(closedAfterTheSync.load());
    }
}

// Another instance lists the imported playlist from its folder while the import indexes it: before the import's rows
// are written (its fill mirrored the folder, every entry's preset then in a row of its listing), while they are (it
// opened the playlist for an edit, its listing without entries), or it starts while they are (its start removes the
// rows nobody lists and lists the playlist from its folder). The import's rows still arrive in short parts
// and are shown at once, under the lock, in the part that shows them, taking the place of that listing's rows under
// the playlist key it gave: another connection reading between the parts finds the playlist with none of its entries
// or all of them, and the key it first found. The import used to write all the rows again in one part then, song by
// song, however long the playlist.
TEST_F(PlaylistImportIndexing, APlaylistAnotherInstanceListedMeanwhileTakesTheImportsRowsUnderItsKeyInShortParts)
{
    BrowserController otherBrowser(mRoot + "/db.db3", nullptr, std::vector<std::string>{GetInstrumentName(2, true)});
    otherBrowser.Initialize(false, false);
    constexpr int kSongs = 20;
    constexpr int kPerSong = 30;
    constexpr std::size_t kEntries = kSongs * kPerSong;
    struct Case
    {
        const char* name;
        // The other instance lists the playlist once the import has written rows nobody lists; else before any.
        bool whileRowsAreWritten;
        // It starts then, its fill listing every playlist folder; else it mirrors the one playlist.
        bool starts = false;
    };
    PlaylistController playlists(Browser());
    OtherReader other(mRoot + "/db.db3");
    const auto keyOf = [&other](const std::string& name) {
        return other.Count("SELECT coalesce(max(key_id), 0) FROM Playlists_V2 WHERE name = " + PresetQuery::Quote(name) +
                           " AND instrument_key >= 0");
    };
    for (const Case c : {Case{"BeforeTheRows", false}, Case{"WhileTheRowsAreWritten", true},
                         Case{"StartsWhileTheRowsAreWritten", true, true}})
    {
        SCOPED_TRACE(c.name);
        PlaylistController::ImportResult result = Unpacked(playlists, c.name, kSongs, kPerSong);
        ASSERT_TRUE(result.mOk);
        const std::size_t rowsBefore = other.EntryRows();
        const std::size_t unlistedBefore = other.UnlistedPlaylists();
        const std::string file = PlaylistJson(c.name);
        std::atomic<bool> othersMirror{false};
        int songsMirroredByTheImport = 0;
        int shownUnderTheLock = 0;
        int shownWithoutIt = 0;
        PlaylistFile::SetEachMirrorStepForTesting([&](PlaylistFile::MirrorStep step) {
            if (step == PlaylistFile::MirrorStep::Song && !othersMirror)
                ++songsMirroredByTheImport;
            if (step == PlaylistFile::MirrorStep::Show)
                ++(FreeForOtherInstances(mRoot, file) ? shownWithoutIt : shownUnderTheLock);
        });
        const std::shared_ptr<void> unhook(nullptr, [](void*) { PlaylistFile::SetEachMirrorStepForTesting({}); });
        const auto listByTheOtherInstance = [&] {
            ASSERT_TRUE(FreeForOtherInstances(mRoot, file));
            othersMirror = true;
            if (c.starts)
            {
                BrowserController started(mRoot + "/db.db3", nullptr,
                                          std::vector<std::string>{GetInstrumentName(2, true)});
                started.Initialize(true, false);
            }
            else
            {
                PlaylistFile mirror(c.name, kPlaylistInstrument, otherBrowser, otherBrowser.GetModel(), true, false);
                mirror.UpdateDatabase();
            }
            othersMirror = false;
        };
        std::size_t key = 0;
        if (!c.whileRowsAreWritten)
        {
            listByTheOtherInstance();
            key = keyOf(c.name);
            ASSERT_NE(key, 0u);
            ASSERT_EQ(other.Listed(c.name), kEntries) << "the other instance's fill did not list the entries";
        }
        int parts = 1;
        std::set<std::size_t> listedSeen;
        while (!playlists.IndexImportPart(result, EntriesPerPart(8)))
        {
            ++parts;
            ASSERT_LT(parts, 2000) << "the indexing never ends";
            if (c.whileRowsAreWritten && key == 0 && other.UnlistedPlaylists() > unlistedBefore)
            {
                listByTheOtherInstance();
                key = keyOf(c.name);
                ASSERT_NE(key, 0u);
            }
            const std::size_t listed = other.Listed(c.name);
            listedSeen.insert(listed);
            EXPECT_TRUE(listed == 0 || listed == kEntries) << "part " << parts << " left " << listed << " listed";
            if (key != 0)
            {
                EXPECT_EQ(keyOf(c.name), key) << "the playlist's key changed after part " << parts;
            }
        }
        ASSERT_NE(key, 0u) << "the other instance never listed the playlist";
        ASSERT_TRUE(result.mOk) << result.mError;
        EXPECT_EQ(keyOf(c.name), key);
        EXPECT_EQ(other.Listed(c.name), kEntries);
        EXPECT_EQ(IndexEntries(c.name), FileEntries(c.name));
        std::vector<std::string> songs;
        for (int s = 0; s < kSongs; ++s)
            songs.push_back("S" + std::to_string(s));
        EXPECT_EQ(IndexSongs(c.name), songs);
        EXPECT_EQ(other.EntryRows(), rowsBefore + kEntries) << "rows were left behind or doubled";
        EXPECT_EQ(other.Count("SELECT count(*) FROM Playlist_Songs s WHERE NOT EXISTS (SELECT 1 FROM Playlists_V2 p "
                              "WHERE p.key_id = s.playlist_key)"),
                  0u)
            << "song rows of no playlist";
        EXPECT_EQ(other.UnlistedPlaylists(), unlistedBefore) << "the hidden playlist row stayed";
        EXPECT_EQ(shownUnderTheLock, 1) << "the rows were not shown by the part that shows them";
        EXPECT_EQ(shownWithoutIt, 0);
        EXPECT_EQ(songsMirroredByTheImport, 0) << "a part mirrored the playlist's songs one by one";
    }
}

// A playlist without entries (every entry left out) waits for another instance's write of the index as every other
// part of an import does: its part ends with nothing written, saying so, and a later part tries again; let go after
// three tries, the playlist is listed; never let go, the import is refused with the reason after a bounded number of
// parts, nothing of it listed. It used to be refused at once.
TEST_F(PlaylistImportIndexing, APlaylistWithoutEntriesWaitsForAnotherInstancesWriteOfTheIndex)
{
    PlaylistController playlists(Browser());
    OtherReader other(mRoot + "/db.db3");
    mPreset = ReadBytes(WritePreset("Tarsel3/User/Mine/N", "N"));
    for (const bool letGo : {true, false})
    {
        const std::string name = letGo ? "EmptyLetGo" : "EmptyKeptBusy";
        SCOPED_TRACE(name);
        PlaylistController::ImportResult result = PlaylistController::UnpackImport(
            MakePlaylistArchive(mFolder.MakeFolder("archives-" + name), name, 2, 0, mPreset), mRoot);
        ASSERT_TRUE(result.mOk) << result.mError;
        ASSERT_TRUE(result.mCopies.empty());
        const std::string listedRows =
            "SELECT count(*) FROM Playlists_V2 WHERE name = " + PresetQuery::Quote(name) + " AND instrument_key >= 0";
        ASSERT_EQ(other.mDatabase.execute("BEGIN IMMEDIATE"), 0);
        bool held = true;
        int parts = 0;
        int waited = 0;
        for (bool done = false; !done;)
        {
            ASSERT_LT(++parts, 1000) << "the import never ends";
            const std::uint64_t busyBefore = Database::BusyResultsOnThisThread();
            done = playlists.IndexImportPart(result, EntriesPerPart(8));
            ASSERT_LE(Database::BusyResultsOnThisThread() - busyBefore, 1u) << "part " << parts;
            if (!result.mWaitingForLock)
                continue;
            ++waited;
            EXPECT_EQ(other.Count(listedRows), 0u);
            if (letGo && waited == 3)
            {
                other.mDatabase.execute("ROLLBACK");
                held = false;
            }
        }
        if (held)
            other.mDatabase.execute("ROLLBACK");
        if (letGo)
        {
            ASSERT_TRUE(result.mOk) << result.mError;
            EXPECT_EQ(waited, 3);
            EXPECT_EQ(other.Count(listedRows), 1u);
            EXPECT_EQ(IndexSongs(name), (std::vector<std::string>{"S0", "S1"}));
        }
        else
        {
            ExpectRefusedAfterWaiting(result, "another instance of the instrument kept the index busy", waited, other,
                                      name);
            EXPECT_EQ(other.Count(listedRows), 0u);
        }
    }
}
