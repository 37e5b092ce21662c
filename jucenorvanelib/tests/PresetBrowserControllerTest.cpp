// The preset browser on a real database file and a fixture preset tree in a temporary folder.
#include "BrowserPageStub.h"
#include "Preset/InstrumentTable.h"
#include "DatabaseTestSupport.h"
#include "FixturePresetTree.h"
#include "LogTestSupport.h"
#include "Images/ImageFileCache.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetFile.h"
#include "Preset/PresetFileChecks.h"
#include "Preset/PresetTaxonomy.h"
#include "PresetBrowser/Browse/BrowserPlaylists.h"
#include "PresetBrowser/IBrowserPage.h"
#include "PresetBrowser/IBrowserToolbar.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetIndex/PresetQuery.h"
#include "UserPresets/LivePlaylist.h"
#include "UserPresets/PlaylistFile.h"
#include "Resources.h"
#include "SmallDisk.h"
#include "TempFolder.h"
#include "UserFolder.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <set>
#include <sstream>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>
#include <type_traits>

using namespace Norvane::JuceNorvaneLib;
using BrowserController = Norvane::JuceNorvaneLib::Browser::PresetBrowserController;
namespace fs = std::filesystem;
using Norvane::NoReplaceMoves;
using Norvane::ScopedBeforeNoReplaceMoveForTesting;
using Norvane::ScopedNoReplaceMovesForTesting;

namespace {

// Records the files the browser asks to load instead of loading them.
class TestController : public BrowserController
{
public:
    using BrowserController::BrowserController;
    // As every derived controller: the fill's task calls virtual functions, which must not reach a
    // half-destroyed object.
    ~TestController() override { StopPopulation(); }
    std::vector<std::string> mLoads;

protected:
    void RequestLoad(const std::string& path) override { mLoads.push_back(path); }
};

// An open browser page that only notes which rows it was told to select.
class SelectionPage : public TestSupport::BrowserPageStub
{
public:
    void SelectResultRow(int row) override { mSelected.push_back(row); }
    std::vector<int> mSelected;
};

class PresetTree : public ::testing::Test
{
protected:
    TestSupport::TempFolder mFolder;
    juce::ScopedJuceInitialiser_GUI mJuce;
    std::string mRoot = mFolder.MakeFolder("presets");
    std::string mOwn = mRoot + "/" + GetInstrumentName(ThisInstrumentId, true);

    std::string WritePreset(const std::string& kind, const std::string& bank, const std::string& name,
                            const std::string& type = "Bass", bool favorite = false)
    {
        const std::string path = TestSupport::WriteFixturePreset(mOwn, {.kind = kind,
                                                                        .bank = bank,
                                                                        .name = name,
                                                                        .type = type,
                                                                        .characteristics = {{"Timbre", {"Warm"}}},
                                                                        .favorite = favorite,
                                                                        .comment = "comment of " + name});
        return CanonicalPath(path, true);
    }

    // A user preset of another instrument, in that instrument's own folder beside this one's.
    std::string WriteOtherInstrumentsPreset(const std::string& bank, const std::string& name)
    {
        PresetData preset;
        preset.mId.mName = name;
        preset.mId.mBank = bank;
        preset.mId.mInstrument = kOtherInstrument;
        preset.mId.mSoundDesigner = "Designer";
        preset.mId.mType = "Pad";
        preset.mParamValues["Cutoff"] = 0.5f;
        const std::string path = OtherFolder() + "/User/" + bank + "/" + name;
        fs::create_directories(fs::path(path).parent_path());
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset)) << path;
        return CanonicalPath(path, true);
    }
    static constexpr std::int32_t kOtherInstrument = 3;
    std::string OtherFolder() const { return mRoot + "/" + GetInstrumentName(kOtherInstrument, true); }

    void WriteFixture()
    {
        WritePreset("Factory", "Basses", "Deep");
        WritePreset("Factory", "Basses", "O'Brien's Pad", "Pad");
        WritePreset("Factory", "Leads", "Screamer", "Lead");
        WritePreset("User", "Mine", "My Bass", "Bass", true);
        // Written an hour ago: the fill that mirrors this copy into its playlist rewrites it now,
        // so a row that kept the old time would be read again by every later scan.
        const std::string hidden = WritePreset("Playlists/Live/Song 1", "Group", "Hidden One");
        fs::last_write_time(hidden, fs::last_write_time(hidden) - std::chrono::hours(1));
        std::ofstream(mOwn + "/presets.featured.xml")
            << "<rootnode><item path=\"/" << GetInstrumentName(ThisInstrumentId, true)
            << "/Factory/Leads/Screamer\"/><item path=\"/nope\" ignore-not-existing=\"1\"/></rootnode>";
    }

    std::unique_ptr<TestController> Populated()
    {
        auto controller = std::make_unique<TestController>(mRoot + "/db.db3", nullptr,
                                                           std::vector<std::string>{GetInstrumentName(2, true)});
        controller->Initialize(true, false);
        controller->filterPresetList(true, false);
        return controller;
    }

    // The fixture indexed, then the small disk holding the presets folder filled: a browser opened now can only read
    // its index. The names the index lists.
    std::vector<std::string> IndexThenFill(const TestSupport::SmallDisk& disk)
    {
        WriteFixture();
        std::vector<std::string> listed = Names(*Populated());
        disk.Fill();
        return listed;
    }

    // "Live": the title "Intro" without presets, "Verse" with Deep and Screamer, "Outro" with My Bass.
    static void WriteLivePlaylist(Database& db)
    {
        const auto key = [&](const std::string& name) {
            return TestSupport::SingleValue(db, "SELECT key_id FROM Preset_Id WHERE name = '" + name + "'");
        };
        // The fill registered the fixture's own "Live" folder (its song "Song 1" with Hidden One);
        // the steps walk these songs instead.
        db.execute("DELETE FROM Playlist_Presets; DELETE FROM Playlist_Songs; DELETE FROM Playlists_V2;");
        db.execute("INSERT INTO Playlists_V2 (key_id, name, instrument_key, idx, last_change) VALUES (1, 'Live', " +
                   std::to_string(ThisInstrumentId) + ", 0, '')");
        db.execute("INSERT INTO Playlist_Songs (key_id, playlist_key, name, idx) VALUES (1, 1, 'Intro', 0), "
                   "(2, 1, 'Verse', 1), (3, 1, 'Outro', 2)");
        db.execute("INSERT INTO Playlist_Presets (preset_key, playlist_key, song_key, idx, uuid) VALUES (" +
                   key("Deep") + ", 1, 2, 0, 'a'), (" + key("Screamer") + ", 1, 2, 1, 'b'), (" + key("My Bass") +
                   ", 1, 3, 0, 'c')");
    }

    static std::vector<std::string> Names(const BrowserController& controller)
    {
        std::vector<std::string> names;
        for (const PresetResultRow& row : controller.GetResultRows())
            names.push_back(row.mId.mName);
        return names;
    }

    // A row as another index may hold one: Deep's, under another name and naming the file at path.
    static void CopyDeepAs(Database& db, const std::string& name, const std::string& path)
    {
        db.execute("CREATE TEMP TABLE copied AS SELECT * FROM Preset_Id WHERE name = 'Deep'; "
                   "UPDATE copied SET key_id = (SELECT max(key_id) + 1 FROM Preset_Id), name = '" + name +
                   "', file_path = '" + path + "'; INSERT INTO Preset_Id SELECT * FROM copied; DROP TABLE copied;");
    }

    // The file name (without its folder) of the preset the database lists under that name.
    static std::string PresetFileName(Database& db, const std::string& name)
    {
        return fs::path(TestSupport::SingleValue(db, "SELECT file_path FROM Preset_Id WHERE name = '" + name + "'"))
            .filename()
            .string();
    }
};

} // namespace

// An index made elsewhere (another user's, copied in) may name any file: rows whose path is
// absolute or climbs out of the presets folder are dropped when the index opens, so the browser
// never lists or loads a file outside it.
TEST_F(PresetTree, RowsNamingFilesOutsideThePresetsFolderAreNeverListed)
{
    WriteFixture();
    const std::string decoy = mFolder.Write("outside/decoy", "the user's private file");
    {
        auto first = Populated();
        Database& db = first->GetModel().GetDatabase();
        CopyDeepAs(db, "Bad", decoy);
        CopyDeepAs(db, "Worse", GetInstrumentName(ThisInstrumentId, true) + "/User/../../../outside/decoy");
        first->filterPresetList(true, false);
        ASSERT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Preset_Id WHERE name IN ('Bad', 'Worse')"), "2");
    }
    auto controller = Populated();
    EXPECT_EQ(Names(*controller), (std::vector<std::string>{"Deep", "My Bass", "O'Brien's Pad", "Screamer"}));
    EXPECT_EQ(TestSupport::SingleValue(controller->GetModel().GetDatabase(),
                                       "SELECT count(*) FROM Preset_Id WHERE name IN ('Bad', 'Worse')"),
              "0");
    for (int row = 0; row < static_cast<int>(controller->GetResultRows().size()); ++row)
        controller->SelectPresetAt(row);
    for (const std::string& load : controller->mLoads)
        EXPECT_EQ(load.find("outside"), std::string::npos) << load;
}

TEST_F(PresetTree, FixtureTreePopulatesAndRescanReadsOnlyChangedFiles)
{
    WriteFixture();
    auto first = Populated();
    Database& db = first->GetModel().GetDatabase();
    EXPECT_EQ(first->GetHeaderReadCount(), 5u);
    EXPECT_EQ(Names(*first), (std::vector<std::string>{"Deep", "My Bass", "O'Brien's Pad", "Screamer"}));
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Preset_Id WHERE hide_in_browser = 1"), "1");
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT pi.name FROM Featured f JOIN Preset_Id pi ON pi.key_id = f.preset_key"), "Screamer");
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT value FROM Status WHERE name = 'DBUpdate'"), "0");
    const std::string keys = TestSupport::SingleValue(db, "SELECT group_concat(key_id) FROM Preset_Id");
    first.reset();

    // Nothing changed: no header is read and no key moves.
    auto second = Populated();
    EXPECT_EQ(second->GetHeaderReadCount(), 0u);
    EXPECT_EQ(TestSupport::SingleValue(second->GetModel().GetDatabase(), "SELECT group_concat(key_id) FROM Preset_Id"), keys);
    second.reset();

    // A touched file is read again, and only that one.
    const std::string deep = mOwn + "/Factory/Basses/Deep";
    struct stat status{};
    ::stat(deep.c_str(), &status);
    fs::last_write_time(deep, fs::last_write_time(deep) + std::chrono::seconds(5));
    auto third = Populated();
    EXPECT_EQ(third->GetHeaderReadCount(), 1u);
    EXPECT_EQ(TestSupport::SingleValue(third->GetModel().GetDatabase(), "SELECT group_concat(key_id) FROM Preset_Id"), keys);
}

TEST_F(PresetTree, DeletedFileTakesItsTagPlaylistAndFeaturedRowsAlong)
{
    WriteFixture();
    std::string key;
    {
        auto controller = Populated();
        PresetBrowserModel& model = controller->GetModel();
        Database& db = model.GetDatabase();
        key = TestSupport::SingleValue(db, "SELECT max(key_id) FROM Preset_Id");
        const std::string path =
            model.ToFullPath(TestSupport::SingleValue(db, "SELECT file_path FROM Preset_Id WHERE key_id = " + key));
        model.InsertTag({"Red", "Red", "E41D1D"}, 0, true);
        model.AddPresetTag(key, model.GetTagKeyText("Red"));
        db.execute("INSERT INTO Playlist_Presets (preset_key, playlist_key, song_key, idx, uuid) VALUES (" + key +
                   ", 1, 1, 0, 'u')");
        db.execute("INSERT OR IGNORE INTO Featured (instrument_key, preset_key, featured_idx) VALUES (2, " + key +
                   ", 9)");
        fs::remove(path);
    }
    auto controller = Populated();
    Database& db = controller->GetModel().GetDatabase();
    for (const char* table : {"Preset_Tags_V2", "Playlist_Presets", "Featured", "Preset_Metadata",
                              "Preset_Characteristics"})
        EXPECT_EQ(TestSupport::SingleValue(db, std::string("SELECT count(*) FROM ") + table + " WHERE preset_key = " + key), "0")
            << table;
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Preset_Id WHERE key_id = " + key), "0");

    // A new preset that gets the freed key inherits nothing.
    WritePreset("User", "Mine", "Newcomer");
    controller.reset();
    controller = Populated();
    Database& again = controller->GetModel().GetDatabase();
    EXPECT_EQ(TestSupport::SingleValue(again, "SELECT count(*) FROM Preset_Tags_V2"), "0");
    // The fixture's own playlist folder keeps its entry: the key freed is what must not be listed.
    EXPECT_EQ(TestSupport::SingleValue(again, "SELECT count(*) FROM Playlist_Presets WHERE preset_key = " + key), "0");
}

TEST_F(PresetTree, SearchTagAndModeFiltersRunInSql)
{
    WriteFixture();
    // Found by its type's name only, and by its subtype's name only.
    TestSupport::WriteFixturePreset(mOwn, {.bank = "Pads", .name = "Soft Wash", .type = "Pad", .subtype = "Glassy"});
    auto controller = Populated();
    // A name with quotes and a name with a zero byte are found like any other.
    controller->SetSearchText("o'b");
    controller->filterPresetList(true, false);
    EXPECT_EQ(Names(*controller), (std::vector<std::string>{"O'Brien's Pad"}));
    controller->SetSearchText("'; DROP TABLE Preset_Id; --");
    controller->filterPresetList(true, false);
    EXPECT_TRUE(Names(*controller).empty());
    // The name first, then the comment, then the type: a type's name finds its presets.
    const std::pair<const char*, std::vector<std::string>> searches[] = {
        {"lead", {"Screamer"}},
        {"BASS", {"My Bass", "Deep"}},
        {"comment of deep", {"Deep"}},
        {"pad", {"O'Brien's Pad", "Soft Wash"}},
        {"glass", {"Soft Wash"}},
    };
    for (const auto& [text, names] : searches)
    {
        controller->SetSearchText(text);
        controller->filterPresetList(true, false);
        EXPECT_EQ(Names(*controller), names) << text;
    }
    controller->SetSearchText("");

    controller->SetResultMode(1, false);
    EXPECT_EQ(Names(*controller), (std::vector<std::string>{"My Bass"}));
    controller->SetResultMode(3, false);
    EXPECT_EQ(Names(*controller), (std::vector<std::string>{"My Bass"}));

    PresetBrowserModel& model = controller->GetModel();
    model.InsertTag({"O'Neil", "O'Neil", "FFFFFF"}, 0, true);
    model.AddPresetTag(model.QuerySingle("SELECT key_id FROM Preset_Id WHERE name = 'Deep'"),
                       model.GetTagKeyText("O'Neil"));
    controller->GetFilterSelection().mTag = "O'Neil";
    controller->SetResultMode(2, false);
    EXPECT_EQ(Names(*controller), (std::vector<std::string>{"Deep"}));

    controller->SetResultMode(0, false);
    controller->GetFilterSelection().mBanks = {"Leads"};
    controller->filterPresetList(true, false);
    EXPECT_EQ(Names(*controller), (std::vector<std::string>{"Screamer"}));
    controller->ClearFilters(false);
    controller->GetFilterSelection().mCharacteristics = {"Warm"};
    controller->filterPresetList(true, false);
    EXPECT_EQ(Names(*controller).size(), 4u);

    PresetData zero;
    zero.mId.mName = std::string("Nul") + '\0' + "Name";
    zero.mId.mBank = "Mine";
    zero.mId.mInstrument = ThisInstrumentId;
    zero.mId.mType = "Bass";
    zero.mId.mSoundDesigner = "Me";
    const std::string path = mOwn + "/User/Mine/zero";
    ASSERT_TRUE(PresetData::WritePresetFile(path, zero));
    ASSERT_TRUE(controller->AddOrUpdatePreset(zero.mId, path, 0, false));
    controller->ClearFilters(false);
    controller->SetSearchText("nul");
    controller->filterPresetList(true, false);
    ASSERT_EQ(controller->GetResultRows().size(), 1u);
    EXPECT_EQ(controller->GetResultRows()[0].mPath, CanonicalPath(path, true));
}

TEST_F(PresetTree, SteppingWrapsSkipsRowsWithoutInstrumentAndLoadsThePendingRow)
{
    WriteFixture();
    auto controller = Populated();
    ASSERT_EQ(controller->GetResultRows().size(), 4u);
    EXPECT_FALSE(controller->SelectPresetAt(-1));
    EXPECT_FALSE(controller->SelectPresetAt(4));
    EXPECT_TRUE(controller->mLoads.empty());

    EXPECT_TRUE(controller->SelectPresetAt(3));
    controller->LoadNextPreset(false); // wraps
    EXPECT_EQ(controller->GetCurrentRow(), 0);
    controller->LoadPreviousPreset(false);
    EXPECT_EQ(controller->GetCurrentRow(), 3);
    ASSERT_EQ(controller->mLoads.size(), 3u);
    EXPECT_EQ(controller->mLoads.back(), controller->GetResultRows()[3].mPath);

    // Encoder fractions collect until 0.55 of a step: the first 0.3 stays, the second moves.
    controller->GetPresetAtOffset(0, 0.3f);
    EXPECT_EQ(controller->GetPendingRow(), 3);
    controller->GetPresetAtOffset(0, 0.3f);
    EXPECT_EQ(controller->GetPendingRow(), 0);
    // A step larger than the list wraps by its remainder.
    controller->GetPresetAtOffset(-9, 0.0f);
    EXPECT_EQ(controller->GetPendingRow(), 3);

    // Selection without loading, with and without wrapping.
    controller->ClearCurrentPreset();
    EXPECT_EQ(controller->SelectNextPreset(false), 0);
    EXPECT_EQ(controller->SelectPreviousPreset(false), 0);
    EXPECT_EQ(controller->SelectPreviousPreset(true), 3);
    EXPECT_EQ(controller->SelectNextPreset(false), -1);
    EXPECT_EQ(controller->SelectNextPreset(true), 0);
    EXPECT_EQ(controller->mLoads.size(), 3u);
}

// While a playlist is played, stepping walks its preset entries in song order, passing the songs
// and titles without presets, and stops at either end; the result rows and the open list stay as
// they are.
TEST_F(PresetTree, InPlaylistModeSteppingWalksThePlaylistsPresetsAndLeavesTheRows)
{
    WriteFixture();
    auto controller = Populated();
    Database& db = controller->GetModel().GetDatabase();
    WriteLivePlaylist(db);
    BrowserPlaylists playlists(*controller, ThisInstrumentId);
    controller->SetBrowsePlaylists(&playlists);
    playlists.OpenPlaylist("Live");
    ASSERT_TRUE(controller->IsPlaylistMode());
    SelectionPage page;
    controller->AttachPage(&page);

    EXPECT_EQ(controller->SelectPreviousPreset(true), -1);
    EXPECT_FALSE(playlists.HasSelectedEntry()) << "nothing is before no entry";
    struct Step
    {
        bool next;
        const char* entry;
        const char* song;
    };
    const Step steps[] = {
        {true, "Deep", "Verse"},   {true, "Screamer", "Verse"}, {true, "My Bass", "Outro"},
        {true, "My Bass", "Outro"}, {false, "Screamer", "Verse"}, {false, "Deep", "Verse"},
        {false, "Deep", "Verse"},
    };
    for (const Step& step : steps)
    {
        // Wrapping asked for: a playlist still stops at its ends.
        EXPECT_EQ(step.next ? controller->SelectNextPreset(true) : controller->SelectPreviousPreset(true), -1);
        EXPECT_EQ(playlists.GetSelectedLabel(), step.entry);
        EXPECT_EQ(playlists.GetCurrentSongName(), step.song);
    }
    EXPECT_EQ(controller->GetCurrentRow(), -1) << "no result row became current";
    EXPECT_TRUE(page.mSelected.empty());
    EXPECT_TRUE(controller->mLoads.empty());

    // Out of playlist mode the rows are stepped again, and the open list shows the row.
    playlists.LeavePlaylistMode();
    EXPECT_EQ(controller->SelectNextPreset(false), 0);
    EXPECT_EQ(page.mSelected, (std::vector<int>{0}));
    controller->DetachPage(&page);
    controller->SetBrowsePlaylists(nullptr);
}

// The selection lives in the page's list: when that page goes, so do the selected rows (a later
// Save As must not count rows of a list that is gone); another page going leaves them.
TEST_F(PresetTree, DetachingTheAttachedPageClearsTheSelectedRows)
{
    WriteFixture();
    auto controller = Populated();
    SelectionPage page;
    SelectionPage other;
    controller->AttachPage(&page);
    controller->SetSelectedRows({0, 2});
    controller->DetachPage(&other);
    EXPECT_EQ(controller->GetAttachedPage(), &page);
    EXPECT_EQ(controller->GetSelectedRows(), (std::vector<int>{0, 2}));
    EXPECT_FALSE(controller->CanSaveAs());
    controller->DetachPage(&page);
    EXPECT_EQ(controller->GetAttachedPage(), nullptr);
    EXPECT_TRUE(controller->GetSelectedRows().empty());
    EXPECT_TRUE(controller->CanSaveAs());
}

// Loading the next or previous preset while a playlist is played loads its entries in its order,
// not the result rows; at either end nothing is loaded again (that would drop the played preset's
// edits). A hardware controller browsing a playlist of several songs steps song by song, wrapping,
// unless the step is forced.
TEST_F(PresetTree, InPlaylistModeLoadingNextAndPreviousLoadsThePlaylistsEntries)
{
    WriteFixture();
    auto controller = Populated();
    Database& db = controller->GetModel().GetDatabase();
    const auto fileOf = [&](const std::string& name) { return PresetFileName(db, name); };
    WriteLivePlaylist(db);
    BrowserPlaylists playlists(*controller, ThisInstrumentId);
    controller->SetBrowsePlaylists(&playlists);
    struct Step
    {
        bool next;
        bool force;
        const char* loaded; // nullptr: nothing loaded
    };
    const auto run = [&](const std::vector<Step>& steps) {
        for (const Step& step : steps)
        {
            SCOPED_TRACE(std::string(step.next ? "next" : "previous") + (step.force ? " forced" : ""));
            const std::size_t before = controller->mLoads.size();
            step.next ? controller->LoadNextPreset(step.force) : controller->LoadPreviousPreset(step.force);
            if (step.loaded == nullptr)
            {
                EXPECT_EQ(controller->mLoads.size(), before);
                continue;
            }
            ASSERT_EQ(controller->mLoads.size(), before + 1);
            EXPECT_EQ(fs::path(controller->mLoads.back()).filename().string(), fileOf(step.loaded));
            EXPECT_EQ(playlists.GetSelectedLabel(), step.loaded);
        }
        EXPECT_EQ(controller->GetCurrentRow(), -1) << "no result row became current";
    };

    playlists.OpenPlaylist("Live");
    ASSERT_TRUE(controller->IsPlaylistMode());
    run({{false, false, nullptr}, {true, false, "Deep"}, {true, false, "Screamer"}, {true, true, "My Bass"},
         {true, false, nullptr}, {false, false, "Screamer"}, {false, true, "Deep"}, {false, false, nullptr}});

    // The hardware browsing the playlist steps its songs that hold presets, round the ends, each
    // time to the song's first preset.
    controller->StartBrowsing();
    ASSERT_TRUE(controller->IsPlaylistMode());
    run({{true, false, "My Bass"}, {true, false, "Deep"}, {true, true, "Screamer"}, {false, false, "My Bass"},
         {false, false, "Deep"}, {true, true, "Screamer"}, {true, false, "My Bass"}});
    controller->SetBrowsePlaylists(nullptr);
}

// While a playlist is played, the host's previous / next preset, the preset encoder and the
// hardware's browsing move one playlist entry whatever the step (titles passed, stopping at either
// end, a step's fraction ignored); the host's step loads the entry it moved to and nothing at an
// end, the encoder only shows it until the load. The result rows are never stepped; out of
// playlist mode they are again.
TEST_F(PresetTree, InPlaylistModeEveryStepOfTheBrowserMovesThroughThePlaylistsEntries)
{
    WriteFixture();
    auto controller = Populated();
    Database& db = controller->GetModel().GetDatabase();
    const auto fileOf = [&](const std::string& name) { return PresetFileName(db, name); };
    WriteLivePlaylist(db);
    BrowserPlaylists playlists(*controller, ThisInstrumentId);
    controller->SetBrowsePlaylists(&playlists);

    struct Path
    {
        const char* name;
        bool loads;
        std::function<PresetDataId(int)> step;
    };
    const Path paths[] = {
        {"host previous / next", true,
         [&](int steps) {
             controller->StepAndLoadPreset(steps);
             return controller->GetPlayingPresetId();
         }},
        {"encoder / hardware browse", false, [&](int steps) { return controller->GetPresetAtOffset(steps, 0.3f); }},
    };
    struct Step
    {
        int steps;
        const char* selected; // "" : no entry
        bool moved;
    };
    const Step steps[] = {{-1, "", false},        {1, "Deep", true},     {3, "Screamer", true},
                          {1, "My Bass", true},   {1, "My Bass", false}, {-2, "Screamer", true}};
    for (const Path& path : paths)
    {
        SCOPED_TRACE(path.name);
        playlists.OpenPlaylist("Live");
        ASSERT_TRUE(controller->IsPlaylistMode());
        for (const Step& step : steps)
        {
            SCOPED_TRACE(step.steps);
            const std::size_t before = controller->mLoads.size();
            EXPECT_EQ(path.step(step.steps).mName, step.selected);
            EXPECT_EQ(playlists.GetSelectedLabel(), step.selected);
            const bool loaded = path.loads && step.moved;
            ASSERT_EQ(controller->mLoads.size(), before + (loaded ? 1u : 0u));
            if (loaded)
            {
                EXPECT_EQ(fs::path(controller->mLoads.back()).filename().string(), fileOf(step.selected));
            }
            EXPECT_EQ(controller->GetPendingRow(), -1);
            EXPECT_EQ(controller->GetCurrentRow(), -1) << "no result row became current";
        }
        // The hardware's validation (or the encoder's timeout) loads the entry shown.
        const std::size_t before = controller->mLoads.size();
        controller->LoadPreset();
        ASSERT_EQ(controller->mLoads.size(), before + 1);
        EXPECT_EQ(fs::path(controller->mLoads.back()).filename().string(), fileOf("Screamer"));
    }

    // A hardware request for a shown preset selects the playlist's first entry, loading nothing,
    // and leaves a selected one as it is.
    playlists.OpenPlaylist("Live");
    const std::size_t before = controller->mLoads.size();
    controller->SelectFirstResultIfNone();
    EXPECT_EQ(playlists.GetSelectedLabel(), "Deep");
    controller->GetPresetAtOffset(1, 0.0f);
    controller->SelectFirstResultIfNone();
    EXPECT_EQ(playlists.GetSelectedLabel(), "Screamer");
    EXPECT_EQ(controller->GetPendingRow(), -1);
    EXPECT_EQ(controller->mLoads.size(), before);

    // The first result row asked for by name is loaded even while the playlist plays.
    controller->LoadFirstResult();
    ASSERT_EQ(controller->mLoads.size(), before + 1);
    EXPECT_EQ(controller->mLoads.back(), controller->GetResultRows()[0].mPath);
    EXPECT_EQ(playlists.GetSelectedLabel(), "Screamer");

    // Out of playlist mode the same calls step and load the result rows.
    playlists.LeavePlaylistMode();
    controller->ClearCurrentPreset();
    controller->SelectFirstResultIfNone();
    EXPECT_EQ(controller->GetPendingRow(), 0);
    controller->StepAndLoadPreset(1);
    ASSERT_EQ(controller->mLoads.size(), before + 2);
    ASSERT_GT(controller->GetCurrentRow(), 0);
    EXPECT_EQ(controller->mLoads.back(),
              controller->GetResultRows()[static_cast<std::size_t>(controller->GetCurrentRow())].mPath);
    controller->SetBrowsePlaylists(nullptr);
}

// Choosing a quick type while a playlist is played leaves the playlist for the list and loads a
// preset of that type, not the playlist's entry again.
TEST_F(PresetTree, AQuickTypeShortcutWhileAPlaylistPlaysLeavesItAndLoadsAPresetOfTheType)
{
    WriteFixture();
    auto controller = Populated();
    WriteLivePlaylist(controller->GetModel().GetDatabase());
    BrowserPlaylists playlists(*controller, ThisInstrumentId);
    controller->SetBrowsePlaylists(&playlists);
    playlists.OpenPlaylist("Live");
    controller->StepAndLoadPreset(1);
    ASSERT_EQ(playlists.GetSelectedLabel(), "Deep");

    EXPECT_TRUE(controller->SelectTypeShortcut(0, 5));
    EXPECT_FALSE(controller->IsPlaylistMode());
    ASSERT_EQ(controller->mLoads.size(), 2u);
    ASSERT_GE(controller->GetCurrentRow(), 0);
    const PresetResultRow& row = controller->GetResultRows()[static_cast<std::size_t>(controller->GetCurrentRow())];
    EXPECT_EQ(controller->mLoads.back(), row.mPath);
    EXPECT_EQ(row.mId.mType, "Bass");
    controller->SetBrowsePlaylists(nullptr);
}

TEST_F(PresetTree, SecondInstanceWaitsForAFreshClaimAndTakesOverAStaleOne)
{
    WriteFixture();
    const std::string database = mRoot + "/db.db3";
    const std::vector<std::string> instruments{GetInstrumentName(2, true)};
    {
        // Another instance is filling: its claim is fresh.
        TestController other(database, nullptr, instruments);
        other.GetModel().CheckSchema();
        other.GetModel().SetStatus("DBUpdate", "1");
    }
    TestController waiting(database, nullptr, instruments);
    waiting.Initialize(true, false);
    EXPECT_TRUE(waiting.IsWaitingForPopulation());
    EXPECT_EQ(waiting.GetHeaderReadCount(), 0u);
    EXPECT_EQ(TestSupport::SingleValue(waiting.GetModel().GetDatabase(), "SELECT count(*) FROM Preset_Id"), "0");

    // The other instance finishes (here: a third one fills the file and releases the claim).
    {
        TestController filler(database, nullptr, instruments);
        filler.GetModel().GetDatabase().execute("UPDATE Status SET timestamp = '1' WHERE name = 'DBUpdate'");
        filler.Initialize(true, false); // stale claim: taken over
        EXPECT_EQ(filler.GetHeaderReadCount(), 5u);
    }
    waiting.timerCallback(0);
    EXPECT_FALSE(waiting.IsWaitingForPopulation());
    EXPECT_EQ(waiting.GetResultRows().size(), 4u);
}

// A host creates a first instance for its scan and drops it at once, while its fill runs over a
// large root: that fill must not count as finished, or no start within the next seconds lists what
// was added to the root meanwhile.
TEST_F(PresetTree, AFillStoppedBeforeItsEndIsNotRecordedAsFinishedAndTheNextStartListsTheRoot)
{
    // 5,000 presets, written in a moment: copies of one file.
    const std::string original = WritePreset("User", "K", "P");
    for (int i = 0; i < 5000; ++i)
        fs::copy_file(original, mOwn + "/User/K/C" + std::to_string(i));
    const std::string database = mRoot + "/db.db3";
    const std::vector<std::string> instruments{GetInstrumentName(2, true)};
    {
        // Dropped while its fill runs: the fill is cut after its first batch, however fast the
        // machine scans (the instance going first would otherwise be a race the fill can win).
        class ScanInstance final : public TestController
        {
        public:
            using TestController::TestController;
            ~ScanInstance() override { StopPopulation(); }
            std::atomic<int> mBatches{0};

        protected:
            void OnPresetBatchCommitted() override
            {
                ++mBatches;
                RequestPopulationStop();
            }
        };
        ScanInstance scanInstance(database, nullptr, instruments);
        scanInstance.Initialize(true, true);
        scanInstance.WaitForPopulationTask();
        EXPECT_EQ(scanInstance.mBatches.load(), 1) << "the fill went on after its stop";
    }
    WritePreset("User", "K", "New");
    {
        TestController look(database, nullptr, instruments);
        EXPECT_EQ(TestSupport::SingleValue(look.GetModel().GetDatabase(),
                                           "SELECT value || '/' || timestamp FROM Status WHERE name = 'DBUpdate'"),
                  "0/0")
            << "a stopped fill released its claim as if it had finished";
    }

    TestController real(database, nullptr, instruments);
    real.Initialize(true, true);
    EXPECT_TRUE(real.IsPopulationRunning()) << "the start skipped its fill";
    real.WaitForPopulationTask();
    real.timerCallback(0);
    real.filterPresetList(true, false);
    const std::vector<std::string> names = Names(real);
    EXPECT_EQ(names.size(), 5002u);
    EXPECT_NE(std::find(names.begin(), names.end(), "New"), names.end());
}

// A host closes the instance while its fill mirrors a long playlist into the index: the mirror
// ends at the entry it is at, whether it checks the entries the file names or adds the copies it
// found in the folder, instead of going through all the others first (a playlist of many thousand
// entries held the close for minutes). The mirror is held at an entry while the close is asked;
// no entry may be taken up after it.
TEST_F(PresetTree, AFillMirroringAPlaylistStopsAtTheEntryItIsAtOnceTheInstanceCloses)
{
    using Step = PlaylistFile::MirrorStep;
    constexpr int kCopies = 40;
    const std::string original = WritePreset("User", "K", "P");
    const std::string playlist = mOwn + "/Playlists/Big";
    struct Case
    {
        const char* what;
        Step heldAt;
        bool fileNamesTheCopies;
    };
    for (const Case& c : {Case{"checking the file's entries", Step::Check, true},
                          Case{"adding the copies found", Step::Add, false}})
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(playlist);
        fs::remove(mRoot + "/db.db3");
        std::string entries;
        for (int i = 0; i < kCopies; ++i)
        {
            char uuid[20];
            std::snprintf(uuid, sizeof uuid, "aaaa-bbbb-cccc-%04d", i);
            const std::string name = "N" + std::to_string(i);
            fs::create_directories(playlist + "/S/" + uuid);
            fs::copy_file(original, playlist + "/S/" + uuid + "/" + name);
            entries += std::string(i == 0 ? "" : ",") + R"({"name":")" + name + R"(","uuid":")" + uuid +
                       R"(","path":"/)" + GetInstrumentName(ThisInstrumentId, true) + "/Playlists/Big/S/" + uuid +
                       "/" + name + R"(","idx":)" + std::to_string(i) + "}";
        }
        std::ofstream(playlist + "/Big.json")
            << R"({"version":2,"name":"Big","instrument":")" << GetInstrumentName(ThisInstrumentId, true)
            << R"(","idx":0,"songs":[)"
            << (c.fileNamesTheCopies ? R"({"name":"S","idx":0,"presets":[)" + entries + "]}" : std::string())
            << "]}";

        std::promise<void> held;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::atomic<bool> holding{false};
        std::atomic<bool> closing{false};
        std::atomic<int> afterTheClose{0};
        PlaylistFile::SetEachMirrorStepForTesting([&](Step step) {
            if (closing.load())
                ++afterTheClose;
            else if (step == c.heldAt && !holding.exchange(true))
            {
                held.set_value();
                released.wait();
            }
        });
        // The mirror is let go and the hook taken away however the case ends.
        struct Guard
        {
            std::promise<void>& release;
            bool released = false;
            ~Guard()
            {
                if (!released)
                    release.set_value();
                PlaylistFile::SetEachMirrorStepForTesting({});
            }
        } guard{release};
        // The close's first step on its own, so that the mirror is let go only once it is asked.
        class Closing final : public TestController
        {
        public:
            using TestController::RequestPopulationStop;
            using TestController::TestController;
        };
        {
            Closing instance(mRoot + "/db.db3", nullptr, std::vector<std::string>{GetInstrumentName(2, true)});
            instance.Initialize(true, true);
            held.get_future().wait();
            // The close's request to stop, then the mirror let go; the instance's end waits for it.
            instance.RequestPopulationStop();
            closing = true;
            guard.released = true;
            release.set_value();
            // The close's end, as the instrument's own close runs it before the browser goes.
            instance.StopPopulation();
        }
        EXPECT_EQ(afterTheClose.load(), 0) << "entries taken up after the close";
    }
}

TEST_F(PresetTree, AnInstanceWaitingForAFillThatStoppedFillsItself)
{
    WriteFixture();
    const std::string database = mRoot + "/db.db3";
    const std::vector<std::string> instruments{GetInstrumentName(2, true)};
    TestController other(database, nullptr, instruments);
    other.GetModel().CheckSchema();
    other.GetModel().SetStatus("DBUpdate", "1");
    TestController waiting(database, nullptr, instruments);
    waiting.Initialize(true, true);
    // The claim is the fill task's first step; the timer takes up what it decided.
    waiting.WaitForPopulationTask();
    waiting.timerCallback(0);
    EXPECT_TRUE(waiting.IsWaitingForPopulation());
    // The other instance goes before its fill ends: its claim is released without a time.
    other.GetModel().SetStatus("DBUpdate", "0", 0);
    waiting.timerCallback(0);
    waiting.WaitForPopulationTask();
    waiting.timerCallback(0);
    EXPECT_EQ(waiting.GetHeaderReadCount(), 5u);
    waiting.filterPresetList(true, false);
    EXPECT_EQ(waiting.GetResultRows().size(), 4u);
}

TEST_F(PresetTree, AStartRightAfterAnotherFillFillsOnceThatFillIsNoLongerRecent)
{
    WriteFixture();
    Populated().reset();
    WritePreset("User", "Mine", "Later");
    TestController second(mRoot + "/db.db3", nullptr, {GetInstrumentName(2, true)});
    Database& db = second.GetModel().GetDatabase();
    const std::string stamp = TestSupport::SingleValue(db, "SELECT timestamp FROM Status WHERE name = 'DBUpdate'");
    second.Initialize(true, true);
    // The claim is the fill task's first step; the timer takes up what it decided.
    second.WaitForPopulationTask();
    second.timerCallback(0);
    EXPECT_FALSE(second.IsPopulationRunning()) << "a fill that ended a moment ago is not repeated at once";
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT timestamp FROM Status WHERE name = 'DBUpdate'"), stamp)
        << "passing over a recent fill must not make it look more recent";
    second.timerCallback(0);
    EXPECT_FALSE(second.IsPopulationRunning());

    // Ten seconds later by the stamp: the next tick fills and lists the preset added meanwhile.
    db.execute("UPDATE Status SET timestamp = timestamp - 11 WHERE name = 'DBUpdate'");
    second.timerCallback(0);
    EXPECT_TRUE(second.IsPopulationRunning());
    second.WaitForPopulationTask();
    second.timerCallback(0);
    second.filterPresetList(true, false);
    const std::vector<std::string> names = Names(second);
    EXPECT_NE(std::find(names.begin(), names.end(), "Later"), names.end());
}

// A save killed halfway leaves its hidden temporary file in the bank: the next scan removes it
// once its writer is gone, and leaves everything else alone.
TEST_F(PresetTree, TheScanRemovesTheTemporaryFilesOfInterruptedSavesOnly)
{
    WriteFixture();
    // A process number that no longer runs: a child that ended.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string bank = mOwn + "/User/Mine/";
    const std::string dead = bank + ".preset.tmp-" + std::to_string(child) + "-3";
    const std::string running = bank + ".preset.tmp-" + std::to_string(::getpid()) + "-4";
    const std::string old = bank + ".preset.tmp-" + std::to_string(::getpid()) + "-5";
    const std::string tag = mRoot + "/Shared/Tags/.Red.json.tmp-" + std::to_string(child) + "-1";
    for (const std::string& path : {dead, running, old, tag, bank + ".hidden", bank + ".preset.tmp-x-1"})
    {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << "partial";
    }
    fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(49));
    Populated();
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_FALSE(fs::exists(old));
    EXPECT_FALSE(fs::exists(tag));
    EXPECT_TRUE(fs::exists(running)) << "a save of this process may still be writing it";
    EXPECT_TRUE(fs::exists(bank + ".hidden"));
    EXPECT_TRUE(fs::exists(bank + ".preset.tmp-x-1"));
}

TEST_F(PresetTree, ClaimIsStampedAgainAtEveryBatch)
{
    for (int i = 0; i < 40; ++i)
        WritePreset("User", "Many", "Preset " + std::to_string(i));
    TestController controller(mRoot + "/db.db3", nullptr, {GetInstrumentName(2, true)});
    Database& db = controller.GetModel().GetDatabase();
    // A claim stamped long ago: without fresh stamps during the scan another instance would
    // take it for a dead one.
    db.execute("CREATE TRIGGER stamps AFTER INSERT ON Status WHEN NEW.name = 'DBUpdate' AND NEW.value = '1' BEGIN "
               "INSERT INTO Descriptions (table_display_name, name, description) VALUES ('stamp', "
               "NEW.timestamp || '-' || (SELECT count(*) FROM Descriptions), ''); END");
    controller.Initialize(true, false);
    // One stamp for the claim itself, one for the batch commit after the 33rd file.
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Descriptions WHERE table_display_name = 'stamp'"), "2");
}

// A browser that does not show watches nothing: once what it had to do is done its timer stops,
// however long the instance lives. Its showing looks at the index at once and then every five
// seconds while it shows, and what another instance saved meanwhile joins its list.
TEST_F(PresetTree, AHiddenBrowserRunsNoTimerAndAnotherInstancesSaveJoinsItsListOnceItShows)
{
    WriteFixture();
    const std::string database = mRoot + "/db.db3";
    const std::vector<std::string> instruments{GetInstrumentName(2, true)};
    TestController browser(database, nullptr, instruments);
    browser.Initialize(true, false);
    browser.SetBrowserOpen(true);
    browser.SetBrowserOpen(false);
    const auto lists = [&](const std::string& name) {
        return std::any_of(browser.GetResultRows().begin(), browser.GetResultRows().end(),
                           [&](const PresetResultRow& row) { return row.mId.mName == name; });
    };
    ASSERT_TRUE(lists("Deep"));
    // A tick the timer had pending: nothing is left to do, nothing goes on.
    browser.timerCallback(0);
    EXPECT_FALSE(browser.isTimerRunning(0)) << "the hidden browser goes on watching the index";

    {
        TestController other(database, nullptr, instruments);
        const std::string path = WritePreset("User", "Mine", "Saved Elsewhere");
        PresetData saved;
        ASSERT_TRUE(PresetData::ReadPresetFile(path, saved, 0));
        ASSERT_TRUE(other.AddOrUpdatePreset(saved.mId, path, 0, false));
    }
    browser.timerCallback(0);
    EXPECT_FALSE(browser.isTimerRunning(0));
    browser.SetBrowserOpen(true);
    EXPECT_TRUE(browser.isTimerRunning(0)) << "the showing looks at the index";
    browser.timerCallback(0);
    EXPECT_TRUE(lists("Saved Elsewhere"));
    EXPECT_TRUE(browser.isTimerRunning(0)) << "the shown browser watches the index";
    browser.SetBrowserOpen(false);
    browser.timerCallback(0);
    EXPECT_FALSE(browser.isTimerRunning(0));
}

TEST_F(PresetTree, BackgroundPopulationIsCollectedByTheTimer)
{
    WriteFixture();
    TestController controller(mRoot + "/db.db3", nullptr, {GetInstrumentName(2, true)});
    controller.Initialize(true, true);
    EXPECT_EQ(controller.getTimerInterval(0), 1000) << "the first look for the fill's end";
    controller.WaitForPopulationTask();
    controller.timerCallback(0); // takes the finished task
    controller.filterPresetList(true, false);
    EXPECT_EQ(controller.GetResultRows().size(), 4u);
    EXPECT_EQ(TestSupport::SingleValue(controller.GetModel().GetDatabase(), "SELECT value FROM Status WHERE name='DBUpdate'"), "0");
}

// The tags list read while a new database was being filled (empty then) takes in the default tags
// the fill wrote, whichever instance filled.
TEST_F(PresetTree, TheTagsReadDuringAFillHoldTheDefaultTagsOnceTheFillEnds)
{
    WriteFixture();
    const std::vector<std::string> instruments{GetInstrumentName(2, true)};
    const std::vector<std::string> defaults{"Red", "Orange", "Yellow", "Green", "Blue", "Purple", "Gray"};
    const auto tagNames = [](BrowserController& controller) {
        std::vector<std::string> names;
        for (const TagRecord& tag : controller.GetTagsController().GetTags())
            names.push_back(tag.mName);
        return names;
    };
    const struct
    {
        const char* name;
        bool ownFill;
    } cases[] = {{"this instance fills in the background", true}, {"another instance fills", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string database = mRoot + "/" + (c.ownFill ? "own" : "other") + ".db3";
        if (!c.ownFill)
        {
            TestController claimer(database, nullptr, instruments);
            claimer.GetModel().CheckSchema();
            claimer.GetModel().SetStatus("DBUpdate", "1");
        }
        TestController controller(database, nullptr, instruments);
        controller.GetTagsController().SetEditMode(true);
        // The list is read before the fill has written anything (the page opened at once).
        controller.GetTagsController().Reload();
        ASSERT_TRUE(tagNames(controller).empty());
        controller.Initialize(true, c.ownFill);
        if (c.ownFill)
            controller.WaitForPopulationTask();
        else
        {
            ASSERT_TRUE(controller.IsWaitingForPopulation());
            TestController filler(database, nullptr, instruments);
            filler.GetModel().GetDatabase().execute("UPDATE Status SET timestamp = '1' WHERE name = 'DBUpdate'");
            filler.Initialize(true, false);
        }
        controller.timerCallback(0);
        EXPECT_EQ(tagNames(controller), defaults);
    }
}

// The instruments condition of the result query: an instrument another one supersedes (4 is
// superseded) is left out when asked, and only then; 26 is matched with its multi presets alone.
TEST_F(PresetTree, TheInstrumentsConditionLeavesOutSupersededInstrumentsWhenAsked)
{
    TestController controller(mRoot + "/db.db3", nullptr, {});
    const struct
    {
        std::vector<std::string> ids;
        bool skip;
        std::string prefix;
        std::string condition;
    } cases[] = {
        {{}, true, "", "(0=0)"},
        {{"26"}, true, "", "(pi.mode=1 AND pi.instrument_key=26)"},
        {{"4"}, true, "", "(0=0)"},
        {{"4"}, false, "", "(pi.instrument_key=4)"},
        {{"4", "5"}, true, "WITH insts_any AS (VALUES (5)) ", "(( (pi.instrument_key IN insts_any) ))"},
        {{"4", "5"}, false, "WITH insts_any AS (VALUES (4),(5)) ", "(( (pi.instrument_key IN insts_any) ))"},
        {{"4", "1"}, true, "", "(0=0)"},
        {{"4", "2"}, true, "WITH insts_any AS (VALUES (2)) ", "(( (pi.instrument_key IN insts_any) ))"},
        {{"26", "26"}, true, "WITH insts_multi AS (VALUES (26),(26)) ",
         "(( (pi.mode=1 AND pi.instrument_key IN insts_multi) ))"},
        {{"2", "26", "5"}, true, "WITH insts_any AS (VALUES (2),(5)) , insts_multi AS (VALUES (26)) ",
         "(( (pi.instrument_key IN insts_any) OR (pi.mode=1 AND pi.instrument_key IN insts_multi) ))"},
    };
    for (const auto& c : cases)
    {
        std::string trace;
        for (const std::string& id : c.ids)
            trace += id + " ";
        SCOPED_TRACE(trace + (c.skip ? "skipping superseded" : "keeping superseded"));
        const BrowserController::InstrumentsCondition built = controller.BuildInstrumentsCondition(c.ids, c.skip);
        EXPECT_EQ(built.mWithPrefix, c.prefix);
        EXPECT_EQ(built.mCondition, c.condition);
    }
}

// The open page hears of a preset the user chose as its load is asked for, and only then: not for
// the first result loaded by name, nor when nothing was loaded.
TEST_F(PresetTree, TheOpenPageHearsOfEachChosenPresetAsItsLoadIsAsked)
{
    WriteFixture();
    class ChoicePage : public TestSupport::BrowserPageStub
    {
    public:
        void OnPresetChosen() override { ++mChosen; }
        int mChosen = 0;
    };
    const struct
    {
        const char* what;
        std::function<void(TestController&)> act;
        std::size_t loads;
        int chosen;
    } cases[] = {
        {"a step", [](TestController& c) { c.StepAndLoadPreset(1); }, 1, 1},
        {"the pending row", [](TestController& c) { c.GetPresetAtOffset(2, 0.0f); c.LoadPreset(); }, 1, 1},
        {"the first result by name", [](TestController& c) { c.LoadFirstResult(); }, 1, 0},
        {"nothing pending or current", [](TestController& c) { c.LoadPreset(); }, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto controller = Populated();
        ChoicePage page;
        controller->AttachPage(&page);
        c.act(*controller);
        EXPECT_EQ(controller->mLoads.size(), c.loads);
        EXPECT_EQ(page.mChosen, c.chosen);
        controller->AttachPage(nullptr);
    }
}

// Each damaged index is kept aside under a name of its own, never over one kept before (here another instance's of
// this second and the next, and the first of this test's, most often of the same second as the second).
TEST_F(PresetTree, CorruptDatabaseIsSetAsideAndRebuilt)
{
    WriteFixture();
    const auto now = static_cast<long long>(std::time(nullptr));
    const std::vector<std::string> theirs{"db.db3.corrupt-" + std::to_string(now), "db.db3.corrupt-" + std::to_string(now + 1)};
    for (const std::string& name : theirs)
        std::ofstream(mRoot + "/" + name) << "theirs";
    std::size_t kept = theirs.size();
    for (const std::string& content : {std::string(8192, '\x5a'), std::string("SQLite format 3")})
    {
        SCOPED_TRACE(content.size());
        const std::string path = mRoot + "/db.db3";
        fs::remove(path);
        std::ofstream(path, std::ios::binary) << content;
        auto controller = Populated();
        EXPECT_EQ(controller->GetResultRows().size(), 4u);
        std::size_t setAside = 0;
        for (const auto& entry : fs::directory_iterator(mRoot))
        {
            const std::string name = entry.path().filename().string();
            setAside += name.rfind("db.db3.corrupt-", 0) == 0 && !name.ends_with("-wal") && !name.ends_with("-shm") ? 1 : 0;
        }
        EXPECT_EQ(setAside, ++kept) << "an index kept aside before was replaced";
        for (const std::string& name : theirs)
        {
            std::string text;
            std::getline(std::ifstream(mRoot + "/" + name), text);
            EXPECT_EQ(text, "theirs") << name;
        }
    }
}

TEST_F(PresetTree, AFileInPlaceOfThePresetsFolderRefusesTheDatabase)
{
    std::ofstream(mRoot + "/blocked") << "x";
    EXPECT_THROW(TestController(mRoot + "/blocked/db.db3", nullptr, {}), DatabaseError);
}

TEST_F(PresetTree, UnwritablePresetsFolderRefusesTheDatabase)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into a read-only folder, so it cannot be refused";
    fs::permissions(mRoot, fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_THROW(TestController(mRoot + "/db.db3", nullptr, {}), DatabaseError);
    fs::permissions(mRoot, fs::perms::owner_write, fs::perm_options::add);
}

// On a full disk the index is whole but cannot be opened as usual: SQLite finds no room for the memory its connections
// share. The browser lists and finds what the file holds (never a row naming a file outside the presets folder, which it
// cannot remove now), refuses every write of the index saying the disk is full, and fills nothing; once there is room
// the index opens as usual again and a save is listed. The full disk is a small file system of the test's own, so only
// the superuser runs it.
TEST_F(PresetTree, OnAFullDiskTheIndexIsReadAsItStandsUntilThereIsRoomAgain)
{
    const TestSupport::SmallDisk disk(mRoot, "4m");
    if (!disk.IsMounted())
        GTEST_SKIP() << disk.Why();
    WriteFixture();
    std::vector<std::string> listed;
    PresetDataId outsider;
    outsider.mName = "Listed Elsewhere";
    outsider.mBank = "Mine";
    outsider.mInstrument = ThisInstrumentId;
    const std::string outside = mFolder.MakeFolder("elsewhere") + "/Notes";
    std::ofstream(outside) << "not a preset";
    {
        auto filled = Populated();
        listed = Names(*filled);
        ASSERT_FALSE(listed.empty());
        // A row an earlier version wrote, which only an index opened as usual removes.
        ASSERT_TRUE(filled->AddOrUpdatePreset(outsider, outside, 0, false));
    }
    PresetData saved;
    saved.mId.mName = "Saved Later";
    saved.mId.mBank = "Mine";
    saved.mId.mInstrument = ThisInstrumentId;
    saved.mId.mType = "Bass";
    const std::string savedPath = mOwn + "/User/Mine/Saved Later";
    ASSERT_TRUE(PresetData::WritePresetFile(savedPath, saved));
    disk.Fill();

    TestController browser(mRoot + "/db.db3", nullptr, {GetInstrumentName(2, true)});
    browser.Initialize(true, false);
    ASSERT_TRUE(browser.IsIndexReadOnly());
    EXPECT_EQ(browser.GetReadOnlyReason(), "the disk holding " + mRoot + " is full");
    browser.RefreshPresetList();
    EXPECT_EQ(Names(browser), listed) << "what the index holds is listed, nothing outside the presets folder";
    EXPECT_TRUE(browser.GetModel().GetPresetKey(outside).empty());
    EXPECT_FALSE(browser.GetModel().GetPresetKey(CanonicalPath(mOwn + "/User/Mine/My Bass", true)).empty());
    EXPECT_FALSE(browser.AddOrUpdatePreset(saved.mId, savedPath, 0, false)) << "a write of a read-only index";
    EXPECT_FALSE(browser.TryIndexWritableAgain()) << "the disk is still full";

    disk.Free();
    ASSERT_TRUE(browser.TryIndexWritableAgain());
    EXPECT_FALSE(browser.IsIndexReadOnly());
    EXPECT_TRUE(browser.GetReadOnlyReason().empty());
    ASSERT_TRUE(browser.AddOrUpdatePreset(saved.mId, savedPath, 0, false));
    browser.RefreshPresetList();
    std::vector<std::string> withSaved = Names(browser);
    EXPECT_NE(std::find(withSaved.begin(), withSaved.end(), "Saved Later"), withSaved.end());
    EXPECT_TRUE(browser.GetModel().GetPresetKey(outside).empty()) << "the index opened as usual removes the row";
}

// An index read on a full disk that is damaged by the time there is room again is kept aside and made anew, as a start
// would: the browser opens it as usual and fills it, never a damaged file taken for its index.
TEST_F(PresetTree, AnIndexDamagedWhileTheDiskWasFullIsKeptAsideAndMadeAnewOnceThereIsRoom)
{
    const TestSupport::SmallDisk disk(mRoot, "4m");
    if (!disk.IsMounted())
        GTEST_SKIP() << disk.Why();
    WriteFixture();
    std::vector<std::string> listed;
    {
        auto filled = Populated();
        listed = Names(*filled);
        ASSERT_FALSE(listed.empty());
    }
    disk.Fill();
    TestController browser(mRoot + "/db.db3", nullptr, {GetInstrumentName(2, true)});
    browser.Initialize(true, false);
    ASSERT_TRUE(browser.IsIndexReadOnly());

    disk.Free();
    {
        std::fstream index(mRoot + "/db.db3", std::ios::in | std::ios::out | std::ios::binary);
        index.write(std::string(100, '!').data(), 100);
    }
    ASSERT_TRUE(browser.TryIndexWritableAgain());
    EXPECT_FALSE(browser.IsIndexReadOnly());
    bool keptAside = false;
    for (const auto& entry : fs::directory_iterator(mRoot))
        keptAside = keptAside || entry.path().filename().string().rfind("db.db3.corrupt-", 0) == 0;
    EXPECT_TRUE(keptAside) << "the damaged file is kept for whoever wants to look at it";
    EXPECT_EQ(browser.GetModel().GetDatabase().execute("SELECT count(*) FROM Preset_Id"), 0);
    browser.RefreshPresetList();
    EXPECT_EQ(Names(browser), listed);
}


// While the index can only be read, each like and each tag the user asks for is refused and says why, every time, not
// only the first opening: the like through the page's message, the tag through the edit's error; nothing is written.
TEST_F(PresetTree, WhileTheIndexCanOnlyBeReadEachRefusedLikeAndTagSaysWhy)
{
    const TestSupport::SmallDisk disk(mRoot, "4m");
    if (!disk.IsMounted())
        GTEST_SKIP() << disk.Why();
    ASSERT_FALSE(IndexThenFill(disk).empty());
    class MessagePage : public TestSupport::BrowserPageStub
    {
    public:
        void ShowErrorMessage(const std::string& text) override { mMessages.push_back(text); }
        std::vector<std::string> mMessages;
    } page;
    TestController browser(mRoot + "/db.db3", nullptr, {GetInstrumentName(2, true)});
    browser.Initialize(true, false);
    ASSERT_TRUE(browser.IsIndexReadOnly());
    browser.RefreshPresetList();
    ASSERT_FALSE(browser.GetResultRows().empty());
    browser.AttachPage(&page);
    const PresetResultRow row = browser.GetResultRows().front();
    const std::string why = ": the preset browser can only read its index now: the disk holding " + mRoot +
                            " is full. Nothing was changed.";
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        SCOPED_TRACE(attempt);
        EXPECT_FALSE(browser.SetFavorite(std::to_string(row.mKey), true, false, -1, true));
        ASSERT_EQ(page.mMessages.size(), static_cast<std::size_t>(attempt + 1));
        EXPECT_EQ(page.mMessages.back(), "The preset was not liked" + why);
        std::string error;
        EXPECT_FALSE(browser.GetTagsController().TogglePresetsInTag({row.mPath}, "Red", error));
        EXPECT_EQ(error, "The tag \"Red\" was not changed" + why);
    }
    browser.AttachPage(nullptr);
    PresetData preset;
    ASSERT_TRUE(PresetData::ReadPresetFile(row.mPath, preset, 0));
    EXPECT_FALSE(preset.mId.mIsFavorite) << "the preset's file is left as it was";
}

// While the index can only be read, a save from the editor (its save dialog and its quick save show what
// DescribeSaveFailure says) is refused before anything is written, and says why as a refused like does: also once the
// disk has room again but the index is not opened anew yet, where the file was written unlisted and the message gave
// no reason.
TEST_F(PresetTree, WhileTheIndexCanOnlyBeReadASaveWritesNothingAndSaysWhy)
{
    const TestSupport::SmallDisk disk(mRoot, "4m");
    if (!disk.IsMounted())
        GTEST_SKIP() << disk.Why();
    ASSERT_FALSE(IndexThenFill(disk).empty());
    IPresetManager manager(nullptr);
    manager.mPresetsRoot = mRoot;
    auto browser = std::make_unique<TestController>(mRoot + "/db.db3", nullptr,
                                                    std::vector<std::string>{GetInstrumentName(2, true)});
    browser->Initialize(true, false);
    ASSERT_TRUE(browser->IsIndexReadOnly());
    manager.mPresetBrowserController = std::move(browser);
    PresetData preset;
    preset.mId.mName = "Saved Meanwhile";
    preset.mId.mBank = "Mine";
    preset.mId.mInstrument = ThisInstrumentId;
    preset.mId.mType = "Bass";
    const std::string path = manager.GetPresetSavePath(preset.mId);
    for (const bool room : {false, true})
    {
        SCOPED_TRACE(room ? "room again" : "the disk full");
        if (room)
            disk.Free();
        EXPECT_FALSE(manager.SavePresetFileAndUpdatePresetList(preset, 0, true, true, TakenName::Refuse).mOk);
        EXPECT_EQ(manager.DescribeSaveFailure(preset.mId),
                  "The preset was not saved: the preset browser can only read its index now: the disk holding " +
                      mRoot + " is full. Nothing was changed.");
        EXPECT_FALSE(fs::exists(path)) << "a file the index cannot list was written";
    }
}

// The featured list sits in the presets folder the users of a machine may share: a FIFO, a link,
// a list nested deeper than the parser may descend or one holding an instruction the parser would
// loop on forever planted there is refused, and the start goes on with every preset listed and
// none featured. A FIFO or a link stays as it is (and what the link names keeps its bytes); the
// deep and the looping lists are kept aside whole, so no later start meets them.
TEST_F(PresetTree, APlantedFeaturedListIsRefusedAndTheStartGoesOn)
{
    enum class Planted
    {
        Fifo,
        Link,
        Deep,
        Looping,
    };
    const std::string elsewhere = mFolder.Path() / "elsewhere.xml";
    const std::string goodList = "<rootnode><item path=\"/" + GetInstrumentName(ThisInstrumentId, true) +
                                 "/Factory/Leads/Screamer\"/></rootnode>";
    std::string deep = "<rootnode>";
    for (int i = 0; i < 30000; ++i)
        deep += "<item>";
    const std::string looping = "<rootnode><?p?>text</rootnode>";
    const auto contents = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const Planted planted : {Planted::Fifo, Planted::Link, Planted::Deep, Planted::Looping})
    {
        SCOPED_TRACE(static_cast<int>(planted));
        fs::remove_all(mRoot);
        fs::create_directories(mRoot);
        WriteFixture();
        const std::string list = mOwn + "/presets.featured.xml";
        fs::remove(list);
        switch (planted)
        {
        case Planted::Fifo:
            ASSERT_EQ(::mkfifo(list.c_str(), 0600), 0);
            break;
        case Planted::Link:
            std::ofstream(elsewhere, std::ios::binary) << goodList;
            fs::create_symlink(elsewhere, list);
            break;
        case Planted::Deep:
            std::ofstream(list, std::ios::binary) << deep;
            break;
        case Planted::Looping:
            std::ofstream(list, std::ios::binary) << looping;
            break;
        }

        auto controller = Populated();
        EXPECT_EQ(Names(*controller), (std::vector<std::string>{"Deep", "My Bass", "O'Brien's Pad", "Screamer"}));
        EXPECT_EQ(TestSupport::SingleValue(controller->GetModel().GetDatabase(), "SELECT count(*) FROM Featured"), "0");
        controller.reset();

        switch (planted)
        {
        case Planted::Fifo:
            EXPECT_TRUE(fs::is_fifo(fs::symlink_status(list)));
            break;
        case Planted::Link:
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(list)));
            EXPECT_EQ(contents(elsewhere), goodList);
            break;
        case Planted::Deep:
        case Planted::Looping:
        {
            EXPECT_FALSE(fs::exists(fs::symlink_status(list)));
            std::vector<std::string> kept;
            for (const auto& entry : fs::directory_iterator(mOwn))
                if (entry.path().filename().string().rfind("presets.featured.xml.corrupt-", 0) == 0)
                    kept.push_back(entry.path().string());
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_EQ(contents(kept.front()), planted == Planted::Deep ? deep : looping) << "kept aside byte for byte";
            break;
        }
        }
    }
}

TEST_F(PresetTree, SaveRenameAndBankOperationsNeverLoseAPreset)
{
    WriteFixture();
    auto controller = Populated();
    const std::string mine = mOwn + "/User/Mine/My Bass";

    Browser::SaveRequest rename;
    rename.mOldPath = mine;
    rename.mId.mName = "Renamed";
    rename.mId.mBank = "Mine";
    rename.mId.mType = "Bass";
    rename.mId.mSoundDesigner = "Designer";
    ASSERT_TRUE(controller->SaveOrRenamePreset(rename));
    EXPECT_FALSE(fs::exists(mine));
    const std::string renamed = mOwn + "/User/Mine/Renamed";
    EXPECT_TRUE(fs::exists(renamed));
    Database& db = controller->GetModel().GetDatabase();
    const auto stored = [&](const std::string& path) {
        return controller->GetModel().StoredPathLiteral(CanonicalPath(path, true));
    };
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT name FROM Preset_Id WHERE file_path = " + stored(renamed)), "Renamed");

    // A name that would leave its folder, and a target that exists, are refused before any file
    // operation.
    for (const char* bad : {"../escape", "..", "a/b", " lead", "CON"})
    {
        Browser::SaveRequest request = rename;
        request.mOldPath = renamed;
        request.mId.mBank = bad;
        EXPECT_FALSE(controller->SaveOrRenamePreset(request)) << bad;
        EXPECT_FALSE(controller->RenameBank("Mine", bad)) << bad;
        EXPECT_FALSE(controller->DeleteBank(bad)) << bad;
    }
    // A user bank never takes the factory bank's name, in any case.
    for (const char* reserved : {"Factory", "factory"})
    {
        EXPECT_FALSE(controller->RenameBank("Mine", reserved)) << reserved;
        EXPECT_FALSE(std::filesystem::exists(mOwn + "/User/" + reserved)) << reserved;
    }
    // The factory banks are never renamed nor deleted: their presets and rows stay.
    const std::string presetRows = TestSupport::SingleValue(db, "SELECT count(*) FROM Preset_Id");
    for (const char* factory : {"Factory", "Timbrehall Factory"})
    {
        EXPECT_FALSE(controller->RenameBank(factory, "Mine Too")) << factory;
        EXPECT_FALSE(controller->DeleteBank(factory)) << factory;
        EXPECT_FALSE(std::filesystem::exists(mOwn + "/User/Mine Too")) << factory;
        EXPECT_TRUE(fs::exists(mOwn + "/Factory/Basses/Deep")) << factory;
        EXPECT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Preset_Id"), presetRows) << factory;
    }
    // A write that fails (here: a file where the bank folder should be) keeps the old file and row.
    std::ofstream(mOwn + "/User/Blocked") << "x";
    Browser::SaveRequest blocked = rename;
    blocked.mOldPath = renamed;
    blocked.mId.mBank = "Blocked";
    EXPECT_FALSE(controller->SaveOrRenamePreset(blocked));
    EXPECT_TRUE(fs::exists(renamed));
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Preset_Id WHERE file_path = " + stored(renamed)), "1");

    WritePreset("User", "Mine", "Other");
    Browser::SaveRequest clash = rename;
    clash.mOldPath = renamed;
    clash.mId.mName = "Other";
    EXPECT_FALSE(controller->SaveOrRenamePreset(clash));
    EXPECT_TRUE(fs::exists(renamed));

    // A file whose stored name is not its file name, given its file name: no file is renamed and
    // the name is stored in the file and its row.
    {
        const std::string outside = mOwn + "/User/Mine/Outside";
        fs::copy_file(renamed, outside);
        controller.reset();
        controller = Populated();
        const auto files = [&] {
            return std::distance(fs::directory_iterator(mOwn + "/User/Mine"), fs::directory_iterator());
        };
        const auto before = files();
        Browser::SaveRequest request = rename;
        request.mOldPath = outside;
        request.mId.mName = "Outside";
        const auto saved = controller->SaveOrRenamePreset(request);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved.mPath, CanonicalPath(outside, true));
        EXPECT_EQ(files(), before) << "no file was added or renamed";
        EXPECT_TRUE(fs::exists(renamed));
        PresetDataId written;
        ASSERT_TRUE(ReadPresetId(outside, written, 0));
        EXPECT_EQ(written.mName, "Outside");
        EXPECT_EQ(TestSupport::SingleValue(controller->GetModel().GetDatabase(),
                                           "SELECT name FROM Preset_Id WHERE file_path = " + stored(outside)),
                  "Outside");
        fs::remove(outside);
    }

    // Renaming a user bank leaves the factory bank of the same name alone.
    WritePreset("Factory", "Mine", "Factory One");
    controller.reset();
    controller = Populated();
    // Onto another bank's name, factory or user, in any letter case, it would merge into that bank's entry.
    for (const char* taken : {"Basses", "leads", "MINE2"})
    {
        if (std::string(taken) == "MINE2")
            WritePreset("User", "Mine2", "Second");
        controller.reset();
        controller = Populated();
        EXPECT_FALSE(controller->RenameBank("Mine", taken)) << taken;
        EXPECT_TRUE(fs::exists(mOwn + "/User/Mine/Renamed")) << taken;
    }
    fs::remove_all(mOwn + "/User/Mine2");
    controller.reset();
    controller = Populated();
    ASSERT_TRUE(controller->RenameBank("Mine", "Ours"));
    Database& after = controller->GetModel().GetDatabase();
    EXPECT_EQ(TestSupport::SingleValue(after, "SELECT group_concat(name) FROM (SELECT name FROM Packs WHERE factory = 1 ORDER BY name)"),
              "Basses,Leads,Mine");
    EXPECT_TRUE(fs::exists(mOwn + "/User/Ours/Renamed"));
    EXPECT_TRUE(fs::exists(mOwn + "/Factory/Mine/Factory One"));
    EXPECT_EQ(TestSupport::SingleValue(after, "SELECT count(*) FROM Preset_Id WHERE file_path LIKE '%/User/Ours/%'"), "2");

    ASSERT_TRUE(controller->DeleteBank("Ours"));
    EXPECT_FALSE(fs::exists(mOwn + "/User/Ours"));
    EXPECT_EQ(TestSupport::SingleValue(after, "SELECT count(*) FROM Preset_Id WHERE file_path LIKE '%/User/%'"), "0");
}

// A preset the copy cannot take into the bank is skipped with its reason: no file is written and no
// row is added, and the others are still copied.
TEST_F(PresetTree, CopyingPresetsToABankSkipsWhatItCannotCopyAndSaysWhy)
{
    WriteFixture();
    WritePreset("User", "Leads", "My Bass");
    const std::string unreadable = mOwn + "/User/Mine/Broken";
    std::ofstream(unreadable) << "not a preset";
    auto controller = Populated();
    Database& db = controller->GetModel().GetDatabase();
    const std::string mine = mOwn + "/User/Mine/My Bass";
    struct Case
    {
        const char* what;
        std::string bank;
        std::string path;
        std::string reason;
    };
    for (const Case& c : std::vector<Case>{
             {"an unreadable file", "Leads", unreadable, "it could not be read"},
             {"a name the bank already holds", "Leads", mine, "the bank already holds a preset of that name"},
             {"the preset's own bank", "Mine", mine, "the bank already holds a preset of that name"},
         })
    {
        SCOPED_TRACE(c.what);
        const std::string rows = TestSupport::SingleValue(db, "SELECT count(*) FROM Preset_Id");
        const auto files = std::distance(fs::directory_iterator(mOwn + "/User/" + c.bank), fs::directory_iterator());
        const auto result = controller->CopyPresetsToBank(c.bank, {c.path});
        EXPECT_EQ(result.mCopied, 0u);
        ASSERT_EQ(result.mSkipped.size(), 1u);
        EXPECT_EQ(result.mSkipped.front().mReason, c.reason);
        EXPECT_EQ(std::distance(fs::directory_iterator(mOwn + "/User/" + c.bank), fs::directory_iterator()), files);
        EXPECT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Preset_Id"), rows);
    }
    // Skipped among others, the usable preset is still copied.
    const auto mixed = controller->CopyPresetsToBank("Leads", {unreadable, mOwn + "/Factory/Basses/Deep"});
    EXPECT_EQ(mixed.mCopied, 1u);
    EXPECT_EQ(mixed.mSkipped.size(), 1u);
    EXPECT_TRUE(fs::exists(mOwn + "/User/Leads/Deep"));
}

// A renamed bank shows under its new name at once, in the bank filter's list and in the results,
// without waiting for another instance's change to be noticed.
TEST_F(PresetTree, ARenamedBankShowsAtOnceInTheBankListAndTheResults)
{
    WriteFixture();
    auto controller = Populated();
    controller->SetBrowserOpen(true);
    const auto listed = [&](const std::string& bank) {
        const auto& banks = controller->GetBanksFilter().GetItems();
        return std::find(banks.begin(), banks.end(), bank) != banks.end();
    };
    ASSERT_TRUE(listed("Mine"));
    const auto bankOf = [&](const std::string& name) {
        for (const PresetResultRow& row : controller->GetResultRows())
            if (row.mId.mName == name)
                return row.mId.mBank;
        return std::string("(not listed)");
    };
    ASSERT_EQ(bankOf("My Bass"), "Mine");

    ASSERT_TRUE(controller->RenameBank("Mine", "Ours"));
    EXPECT_FALSE(listed("Mine"));
    EXPECT_TRUE(listed("Ours"));
    EXPECT_EQ(bankOf("My Bass"), "Ours");
    EXPECT_EQ(Names(*controller), (std::vector<std::string>{"Deep", "My Bass", "O'Brien's Pad", "Screamer"}));
}

// A bank whose folders are gone (removed outside the browser) is still renamed: its rows take the
// new name and no folder is made for it. A folder that is there but reached through a link moves
// nothing, and the bank keeps its name, so that its rows stay with its files.
TEST_F(PresetTree, ABankWithoutItsFolderIsRenamedButOneReachedThroughALinkIsNot)
{
    struct Case
    {
        const char* what;
        bool linked;
        bool renamed;
    };
    for (const Case& c : {Case{"the folder is gone", false, true}, Case{"the user folder is a link", true, false}})
    {
        SCOPED_TRACE(c.what);
        WriteFixture();
        auto controller = Populated();
        fs::remove_all(mOwn + "/User");
        if (c.linked)
        {
            const std::string elsewhere = mFolder.MakeFolder("elsewhere");
            fs::create_directories(elsewhere + "/Mine");
            fs::create_directory_symlink(elsewhere, mOwn + "/User");
        }
        Database& db = controller->GetModel().GetDatabase();
        const auto banks = [&](const std::string& name) {
            return TestSupport::SingleValue(db, "SELECT count(*) FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = "
                                                "pi.pack WHERE p.factory = 0 AND p.name = '" + name + "'");
        };
        ASSERT_EQ(banks("Mine"), "1");
        EXPECT_EQ(controller->RenameBank("Mine", "Ours"), c.renamed);
        EXPECT_EQ(banks("Ours"), c.renamed ? "1" : "0");
        EXPECT_EQ(banks("Mine"), c.renamed ? "0" : "1");
        EXPECT_FALSE(fs::exists(mOwn + "/User/Ours")) << "no folder is made for the renamed bank";
        controller.reset();
        fs::remove_all(mRoot);
        fs::create_directories(mRoot);
    }
}

// A bank that holds only another instrument's presets is deleted for this instrument, which has
// nothing in it: the deletion says so, and their presets, their row of the bank and the bank's
// side file, which their bank still uses, stay.
TEST_F(PresetTree, DeletingABankThatHoldsOnlyAnotherInstrumentsPresetsSucceedsAndLeavesThemAlone)
{
    WriteFixture();
    const std::string theirs = WriteOtherInstrumentsPreset("Theirs", "Their Pad");
    std::ofstream(mRoot + "/Theirs.json") << "{}";
    auto controller = Populated();
    Database& db = controller->GetModel().GetDatabase();
    ASSERT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Packs WHERE name = 'Theirs' AND factory = 0"), "1");
    ASSERT_FALSE(fs::exists(mOwn + "/User/Theirs"));

    EXPECT_TRUE(controller->DeleteBank("Theirs"));
    EXPECT_TRUE(fs::is_regular_file(theirs));
    EXPECT_TRUE(fs::is_regular_file(mRoot + "/Theirs.json"));
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Packs WHERE name = 'Theirs' AND factory = 0"), "1");
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Preset_Id WHERE name = 'Their Pad'"), "1");
    // A bank no instrument has is refused.
    EXPECT_FALSE(controller->DeleteBank("Nowhere"));
}

// Another instance may claim the new name of a bank (an import makes the bank's folder empty, then fills it) after
// the rename looked and before the folder moves: the rename then refuses, whatever moves the file system offers, and
// leaves their folder, the bank's presets and the index as they were.
TEST_F(PresetTree, ABankRenamedOntoANameAnotherInstanceClaimsMeanwhileKeepsItsNameAndLeavesTheirFolderAlone)
{
    WriteFixture();
    for (const NoReplaceMoves moves : {NoReplaceMoves::All, NoReplaceMoves::WithoutNoReplaceRename})
    {
        SCOPED_TRACE(static_cast<int>(moves));
        const ScopedNoReplaceMovesForTesting offered(moves);
        auto controller = Populated();
        const fs::path theirs = fs::path(mOwn) / "User" / "Ours";
        struct stat claimed
        {
        };
        int claims = 0;
        const ScopedBeforeNoReplaceMoveForTesting other([&](const std::string& name) {
            if (name != "Ours" || claims++ > 0)
                return;
            ASSERT_EQ(::mkdir(theirs.c_str(), 0755), 0);
            ASSERT_EQ(::lstat(theirs.c_str(), &claimed), 0);
        });
        EXPECT_FALSE(controller->RenameBank("Mine", "Ours"));
        ASSERT_EQ(claims, 1) << "the rename did not move the folder by the rename that never replaces";
        struct stat there
        {
        };
        ASSERT_EQ(::lstat(theirs.c_str(), &there), 0);
        EXPECT_EQ(there.st_ino, claimed.st_ino) << "the folder another instance claimed was replaced";
        EXPECT_TRUE(fs::is_empty(theirs));
        EXPECT_TRUE(fs::is_regular_file(mOwn + "/User/Mine/My Bass"));
        Database& db = controller->GetModel().GetDatabase();
        EXPECT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Packs WHERE name = 'Mine' AND factory = 0"), "1");
        EXPECT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Packs WHERE name = 'Ours'"), "0");
        EXPECT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Preset_Id WHERE file_path LIKE '%/User/Mine/%'"), "1");
        fs::remove(theirs);
    }
}

// A user bank holds the presets of every instrument that has one of that name, each instrument's in
// its own folder: a rename moves all those folders with the bank's row, or, when one cannot move,
// none of them, so that no preset stays in a folder its bank no longer names.
TEST_F(PresetTree, ARenamedBankTakesTheFoldersOfEveryInstrumentsPresetsInItOrNone)
{
    WriteFixture();
    const std::string theirs = WriteOtherInstrumentsPreset("Mine", "Their Pad");
    auto controller = Populated();
    Database& db = controller->GetModel().GetDatabase();
    const auto inBank = [&](Database& index, const std::string& bank) {
        return TestSupport::SingleValue(index, "SELECT count(*) FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = "
                                               "pi.pack WHERE p.factory = 0 AND p.name = '" + bank + "'");
    };
    ASSERT_EQ(inBank(db, "Mine"), "2");

    // Their new bank folder is taken: this instrument's folder, moved first, takes its name back.
    fs::create_directories(OtherFolder() + "/User/Ours");
    EXPECT_FALSE(controller->RenameBank("Mine", "Ours"));
    EXPECT_TRUE(fs::is_regular_file(mOwn + "/User/Mine/My Bass"));
    EXPECT_FALSE(fs::exists(mOwn + "/User/Ours"));
    EXPECT_TRUE(fs::is_regular_file(theirs));
    EXPECT_EQ(inBank(db, "Mine"), "2");
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Preset_Id WHERE file_path LIKE '%/User/Mine/%'"), "2");
    fs::remove(OtherFolder() + "/User/Ours");

    ASSERT_TRUE(controller->RenameBank("Mine", "Ours"));
    EXPECT_TRUE(fs::is_regular_file(mOwn + "/User/Ours/My Bass"));
    EXPECT_TRUE(fs::is_regular_file(OtherFolder() + "/User/Ours/Their Pad"));
    EXPECT_FALSE(fs::exists(OtherFolder() + "/User/Mine"));
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Preset_Id WHERE file_path LIKE '%/User/Mine/%'"), "0");
    const std::vector<std::string> paths = controller->GetModel().QueryList(
        "SELECT " + controller->GetModel().FullPathColumn("file_path") +
        " FROM Preset_Id WHERE pack = (SELECT key_id FROM Packs WHERE name = 'Ours' AND factory = 0)");
    EXPECT_EQ(paths.size(), 2u);
    for (const std::string& path : paths)
        EXPECT_TRUE(fs::is_regular_file(path)) << path;
    // The next start reads the files where the rows say they are: both presets stay in the bank.
    controller.reset();
    controller = Populated();
    EXPECT_EQ(inBank(controller->GetModel().GetDatabase(), "Ours"), "2");
    EXPECT_EQ(inBank(controller->GetModel().GetDatabase(), "Mine"), "0");
}

// A preset given a new bank goes into that bank's folder of its own instrument, whichever
// browser saves it: the scan finds each instrument's presets in that instrument's folder.
TEST_F(PresetTree, APresetMovedToAnotherBankStaysInItsOwnInstrumentsFolder)
{
    WriteFixture();
    const std::string theirs = WriteOtherInstrumentsPreset("Mine", "Their Pad");
    auto controller = Populated();
    Browser::SaveRequest move;
    move.mOldPath = theirs;
    move.mId = controller->GetPresetIdByPath(theirs);
    ASSERT_EQ(move.mId.mName, "Their Pad");
    move.mId.mBank = "Moved";
    // The record may name no instrument: the file's decides.
    move.mId.mInstrument = 0;
    const Browser::SavedPreset saved = controller->SaveOrRenamePreset(move);
    ASSERT_TRUE(saved);
    const std::string expected = CanonicalPath(OtherFolder() + "/User/Moved/Their Pad", true);
    EXPECT_EQ(saved.mPath, expected);
    EXPECT_TRUE(fs::is_regular_file(expected));
    EXPECT_FALSE(fs::exists(mOwn + "/User/Moved"));
    EXPECT_FALSE(fs::exists(theirs));
    Database& db = controller->GetModel().GetDatabase();
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT " + controller->GetModel().FullPathColumn("file_path") +
                                               " FROM Preset_Id WHERE name = 'Their Pad'"),
              expected);
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT instrument_key FROM Preset_Id WHERE name = 'Their Pad'"),
              std::to_string(kOtherInstrument));
}

// Outside sound-design mode an edited factory preset is saved as a user copy beside it: the copy is a
// preset of its own with a new row, and the factory preset stays listed as shipped, with its key,
// tags and featured entry.
TEST_F(PresetTree, AFactoryPresetsUserCopyGetsItsOwnRowAndTheFactoryRowStaysAsItWas)
{
    WriteFixture();
    auto controller = Populated();
    PresetBrowserModel& model = controller->GetModel();
    Database& db = model.GetDatabase();
    const std::string factory = CanonicalPath(mOwn + "/Factory/Leads/Screamer", true);
    const std::string key = model.GetPresetKey(factory);
    ASSERT_FALSE(key.empty());
    std::string error;
    ASSERT_TRUE(controller->GetTagsController().TogglePresetsInTag({factory}, "Red", error)) << error;
    ASSERT_EQ(model.GetPresetTagNames(factory), std::vector<std::string>{"Red"});
    const PresetDataId shipped = controller->GetPresetIdByPath(factory);
    const std::string rows = TestSupport::SingleValue(db, "SELECT count(*) FROM Preset_Id");

    Browser::SaveRequest request{shipped, factory};
    request.mId.mComment = "my own take";
    const Browser::SavedPreset saved = controller->SaveOrRenamePreset(request);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved.mPath, CanonicalPath(mOwn + "/User/Leads/Screamer", true));
    EXPECT_FALSE(saved.mId.mIsFactory);
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Preset_Id"), std::to_string(std::stoi(rows) + 1));
    const std::string copyKey = model.GetPresetKey(saved.mPath);
    EXPECT_FALSE(copyKey.empty());
    EXPECT_NE(copyKey, key);
    EXPECT_EQ(controller->GetPresetIdByPath(saved.mPath).mComment, "my own take");
    EXPECT_TRUE(model.GetPresetTagNames(saved.mPath).empty()) << "a copy starts without tags";

    EXPECT_EQ(model.GetPresetKey(factory), key);
    const PresetDataId kept = controller->GetPresetIdByPath(factory);
    EXPECT_TRUE(kept.mIsFactory);
    EXPECT_EQ(kept.mName, shipped.mName);
    EXPECT_EQ(kept.mComment, shipped.mComment);
    EXPECT_EQ(model.GetPresetTagNames(factory), std::vector<std::string>{"Red"});
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT preset_key FROM Featured"), key);
    PresetData file;
    ASSERT_TRUE(PresetData::ReadPresetFile(factory, file, 0));
    EXPECT_EQ(file.mId.mComment, shipped.mComment);
}

// In sound-design mode an edit makes a user preset a factory one, yet the preset keeps its folder:
// a new name renames its file where it is, and only a new bank moves it, into that bank's factory
// folder. Each step keeps the preset's one row and leaves no second file behind.
TEST_F(PresetTree, ASoundDesignEditKeepsAPresetsFolderUntilItsBankChanges)
{
    WriteFixture();
    class DesignManager final : public IPresetManager
    {
    public:
        DesignManager() : IPresetManager(nullptr) {}
        bool IsSoundDesignModeEnabled() override { return true; }
    } manager;
    TestController controller(mRoot + "/db.db3", &manager, {GetInstrumentName(ThisInstrumentId, true)});
    controller.Initialize(true, false);
    controller.filterPresetList(true, false);
    Database& db = controller.GetModel().GetDatabase();
    std::string path = CanonicalPath(mOwn + "/User/Mine/My Bass", true);
    const std::string key = controller.GetModel().GetPresetKey(path);
    ASSERT_FALSE(key.empty());
    const std::string rows = TestSupport::SingleValue(db, "SELECT count(*) FROM Preset_Id");
    struct Step
    {
        const char* what;
        const char* name;
        const char* bank;
        const char* expected; // below this instrument's folder
    };
    const Step steps[] = {
        {"a new comment", "My Bass", "Mine", "/User/Mine/My Bass"},
        {"a new name", "Renamed", "Mine", "/User/Mine/Renamed"},
        {"a new bank", "Renamed", "Moved", "/Factory/Moved/Renamed"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        Browser::SaveRequest request{controller.GetPresetIdByPath(path), path};
        request.mId.mName = step.name;
        request.mId.mBank = step.bank;
        request.mId.mComment = std::string("designed: ") + step.what;
        const Browser::SavedPreset saved = controller.SaveOrRenamePreset(request);
        ASSERT_TRUE(saved);
        const std::string expected = CanonicalPath(mOwn + step.expected, true);
        EXPECT_EQ(saved.mPath, expected);
        EXPECT_TRUE(saved.mId.mIsFactory);
        if (expected != path)
        {
            EXPECT_FALSE(fs::exists(path)) << "the file was renamed or moved, not copied";
        }
        if (std::string_view(step.expected).starts_with("/User/"))
        {
            EXPECT_FALSE(fs::exists(mOwn + "/Factory/" + step.bank)) << "only a new bank moves it to a factory folder";
        }
        PresetData written;
        ASSERT_TRUE(PresetData::ReadPresetFile(expected, written, 0));
        EXPECT_EQ(written.mId.mComment, request.mId.mComment);
        EXPECT_TRUE(written.mId.mIsFactory);
        EXPECT_EQ(TestSupport::SingleValue(db, "SELECT " + controller.GetModel().FullPathColumn("file_path") +
                                                   " FROM Preset_Id WHERE key_id = " + key),
                  expected);
        EXPECT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Preset_Id"), rows);
        path = expected;
    }
}

TEST_F(PresetTree, LikingWritesTheUserFileOrTheFactoryEditFileAndTheRow)
{
    WriteFixture();
    auto controller = Populated();
    PresetBrowserModel& model = controller->GetModel();
    const std::string mine = CanonicalPath(mOwn + "/User/Mine/My Bass", true);
    ASSERT_TRUE(controller->SetFavorite(model.GetPresetKey(mine), false, false, -1, true));
    PresetData preset;
    ASSERT_TRUE(PresetData::ReadPresetFile(mine, preset, 0));
    EXPECT_FALSE(preset.mId.mIsFavorite);
    controller->SetResultMode(1, false);
    EXPECT_TRUE(Names(*controller).empty());

    const std::string deep = CanonicalPath(mOwn + "/Factory/Basses/Deep", true);
    std::ifstream before(deep, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(before)), {});
    ASSERT_TRUE(controller->SetFavorite(model.GetPresetKey(deep), true, false, -1, true));
    std::ifstream after(deep, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), bytes);
    EXPECT_EQ(Names(*controller), (std::vector<std::string>{"Deep"}));
    PresetDataId id;
    ASSERT_TRUE(ReadPresetId(deep, id, 0));
    EXPECT_TRUE(id.mIsFavorite);

    // A key from outside that is not a whole number reaches no statement.
    EXPECT_FALSE(controller->SetFavorite("1 OR 1=1", true, false, -1, true));
    EXPECT_FALSE(controller->SetFavorite("", true, false, -1, true));
}

TEST_F(PresetTree, LookUpsAnswerFromTheDatabase)
{
    WriteFixture();
    auto controller = Populated();
    EXPECT_EQ(controller->GetBankNames(0), (std::vector<std::string>{"Basses", "Leads"}));
    // Hidden (playlist) presets count for the bank list.
    EXPECT_EQ(controller->GetBankNames(1), (std::vector<std::string>{"Group", "Mine"}));
    EXPECT_TRUE(controller->IsUserBank("Mine"));
    EXPECT_FALSE(controller->IsUserBank("mine"));
    EXPECT_EQ(controller->GetTypeNames(2, "Basses", 0, kInstrumentCount), (std::vector<std::string>{"Bass", "Pad"}));
    const PresetDataId id = controller->GetPresetIdByPath(mOwn + "/Factory/Basses/O'Brien's Pad");
    EXPECT_EQ(id.mName, "O'Brien's Pad");
    EXPECT_EQ(id.mBank, "Basses");
    EXPECT_TRUE(id.mIsFactory);
    EXPECT_EQ(id.mCharacteristics.at("Timbre"), (std::vector<std::string>{"Warm"}));
    EXPECT_TRUE(controller->PresetNameExistsInBank(id, true));
    EXPECT_TRUE(controller->PresetNameExists("Screamer"));
    EXPECT_TRUE(controller->BankExists("Leads"));
    EXPECT_FALSE(controller->BankExists("Lead's"));
    EXPECT_EQ(controller->GetPresetIdByKey("1; DELETE FROM Preset_Id").mName, "");
    EXPECT_EQ(controller->GetPresetCount(), 5);
    static_assert(std::is_same_v<decltype(controller->GetPresetCount()), std::int64_t>,
                  "the count of an index is not bounded by an int");
}

// The file of a preset is the one the database lists for its name, instrument and bank, among
// the visible presets; the factory flag counts only when asked to.
TEST_F(PresetTree, TheFileOfAPresetIsTheListedVisibleOne)
{
    WriteFixture();
    auto controller = Populated();
    const auto id = [](const std::string& name, const std::string& bank, bool factory) {
        PresetDataId preset;
        preset.mName = name;
        preset.mBank = bank;
        preset.mInstrument = ThisInstrumentId;
        preset.mIsFactory = factory;
        return preset;
    };
    const std::string quoted = CanonicalPath(mOwn + "/Factory/Basses/O'Brien's Pad", true);
    const struct
    {
        PresetDataId preset;
        bool matchFactory;
        std::string file;
    } cases[] = {
        {id("O'Brien's Pad", "Basses", true), true, quoted},
        {id("O'Brien's Pad", "Basses", false), true, ""},
        {id("O'Brien's Pad", "Basses", false), false, quoted},
        {id("O'Brien's Pad", "Leads", true), false, ""},
        {id("My Bass", "Mine", false), true, CanonicalPath(mOwn + "/User/Mine/My Bass", true)},
        {id("Hidden One", "Group", true), false, ""},
        {id("x' OR '1'='1", "Basses", true), false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(controller->GetPresetFilePath(c.preset, c.matchFactory), c.file)
            << c.preset.mName << " in " << c.preset.mBank << (c.matchFactory ? " matching the kind" : "");
}

// The default preset is the instrument's factory "Default" under the preset manager's presets
// folder, or under the shared root without a manager; an instrument that is no effect keeps it in
// the "Factory" bank whatever variation is chosen.
TEST_F(PresetTree, TheDefaultPresetIsTheFactoryDefaultUnderThePresetManagersFolder)
{
    const InstrumentInfo* own = FindInstrumentInfo(ThisInstrumentId);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->category, InstrumentCategory::Effects);
    const std::string tail = "/" + GetInstrumentName(ThisInstrumentId, true) + "/Factory/Factory/Default";
    {
        auto controller = Populated();
        EXPECT_EQ(controller->GetDefaultPresetPath(), GetPresetsRootFolder() + tail);
    }
    struct Elsewhere final : PresetBrowserController
    {
        std::string GetDatabasePath() const override { return "/elsewhere/presets/db.db3"; }
    };
    IPresetManager manager(nullptr);
    manager.mPresetBrowserController = std::make_unique<Elsewhere>();
    TestController controller(mRoot + "/db.db3", &manager, {GetInstrumentName(ThisInstrumentId, true)});
    controller.Initialize(true, false);
    EXPECT_EQ(controller.GetDefaultPresetPath(), "/elsewhere/presets" + tail);
    controller.GetModel().GetDatabase().execute(
        "INSERT INTO Variations (name, display_name, variation_idx, instrument_id) VALUES ('Rare', 'Rare', 7, " +
        std::to_string(ThisInstrumentId) + ")");
    controller.SelectVariation("Rare");
    ASSERT_TRUE(controller.GetVariationKey().has_value());
    EXPECT_EQ(controller.GetDefaultPresetPath(), "/elsewhere/presets" + tail);
}

// A playlist's preset is indexed with the time its writer gives (or the file's), and inside the
// writer's own transaction when it holds one.
TEST_F(PresetTree, APresetWithCharacteristicsIsIndexedWithTheGivenTimeAndTransaction)
{
    WriteFixture();
    auto controller = Populated();
    Database& db = controller->GetModel().GetDatabase();
    PresetData preset;
    preset.mId.mName = "Listed";
    preset.mId.mBank = "Mine";
    preset.mId.mInstrument = ThisInstrumentId;
    preset.mId.mCharacteristics = {{"Timbre", {"Warm"}}};
    const std::string path = mOwn + "/User/Mine/Listed";
    ASSERT_TRUE(PresetData::WritePresetFile(path, preset));
    struct stat status{};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    const std::string row = "SELECT time_last_save FROM Preset_Id WHERE name = 'Listed'";
    const std::string linked = "SELECT count(*) FROM Preset_Characteristics pc JOIN Preset_Id pi ON pi.key_id = "
                               "pc.preset_key WHERE pi.name = 'Listed'";
    {
        // The caller's transaction rolled back takes the row with it.
        ScopedTransaction callers(db);
        ASSERT_GT(controller->AddPresetWithCharacteristics(preset.mId, path, {.time = 1234, .useTransaction = false}),
                  0);
        EXPECT_EQ(TestSupport::SingleValue(db, row), "1234");
    }
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Preset_Id WHERE name = 'Listed'"), "0");

    ASSERT_GT(controller->AddPresetWithCharacteristics(preset.mId, path, {.time = 1234}), 0);
    EXPECT_EQ(TestSupport::SingleValue(db, row), "1234");
    EXPECT_EQ(TestSupport::SingleValue(db, linked), "1");
    ASSERT_GT(controller->AddPresetWithCharacteristics(preset.mId, path, {}), 0);
    EXPECT_EQ(TestSupport::SingleValue(db, row), std::to_string(status.st_mtime));
    EXPECT_EQ(TestSupport::SingleValue(db, linked), "1");
}

// A row whose commit fails is not kept: the write reports no key (0) rather than the key of a row
// that is not there, and its transaction is rolled back, so the next write commits on its own.
TEST_F(PresetTree, APresetRowWhoseCommitFailsLeavesNoRowAndGivesNoKey)
{
    WriteFixture();
    auto controller = Populated();
    Database& db = controller->GetModel().GetDatabase();
    PresetData preset;
    preset.mId.mName = "Refused";
    preset.mId.mBank = "Mine";
    preset.mId.mInstrument = ThisInstrumentId;
    preset.mId.mCharacteristics = {{"Timbre", {"Warm"}}};
    const std::string path = mOwn + "/User/Mine/Refused";
    ASSERT_TRUE(PresetData::WritePresetFile(path, preset));
    const std::string rows = "SELECT count(*) FROM Preset_Id WHERE name = 'Refused'";
    const std::string linked = "SELECT count(*) FROM Preset_Characteristics pc JOIN Preset_Id pi ON pi.key_id = "
                               "pc.preset_key WHERE pi.name = 'Refused'";
    // The row names no artist (key 0, which no artist row has): with the foreign keys enforced and
    // their checks put off until the commit, the statements go through and the commit fails.
    ASSERT_EQ(db.execute("PRAGMA foreign_keys = ON"), 0);
    {
        ScopedTransaction callers(db);
        ASSERT_EQ(db.execute("PRAGMA defer_foreign_keys = ON"), 0);
        EXPECT_GT(controller->AddPresetWithCharacteristics(preset.mId, path, {.time = 1234, .useTransaction = false}),
                  0)
            << "the row is written; only its commit is refused";
        EXPECT_FALSE(callers.Commit());
    }
    EXPECT_EQ(TestSupport::SingleValue(db, rows), "0");
    ASSERT_EQ(db.execute("PRAGMA defer_foreign_keys = ON"), 0);
    EXPECT_EQ(controller->AddPresetWithCharacteristics(preset.mId, path, {.time = 1234}), 0);
    EXPECT_EQ(TestSupport::SingleValue(db, rows), "0");
    EXPECT_EQ(TestSupport::SingleValue(db, linked), "0");

    ASSERT_EQ(db.execute("PRAGMA foreign_keys = OFF"), 0);
    EXPECT_GT(controller->AddPresetWithCharacteristics(preset.mId, path, {.time = 1234}), 0);
    EXPECT_EQ(TestSupport::SingleValue(db, rows), "1");
    EXPECT_EQ(TestSupport::SingleValue(db, linked), "1");
}

TEST_F(PresetTree, ASavedPresetWithoutDesignerOrTypeIsInTheResultList)
{
    WriteFixture();
    auto controller = Populated();
    // A save indexes the file it wrote; this identity has neither designer nor type.
    PresetData bare;
    bare.mId.mName = "Bare";
    bare.mId.mBank = "Mine";
    bare.mId.mInstrument = ThisInstrumentId;
    const std::string path = mOwn + "/User/Mine/Bare";
    ASSERT_TRUE(PresetData::WritePresetFile(path, bare));
    ASSERT_TRUE(controller->AddOrUpdatePreset(bare.mId, path, 0, false));
    controller->filterPresetList(true, false);
    EXPECT_EQ(Names(*controller), (std::vector<std::string>{"Bare", "Deep", "My Bass", "O'Brien's Pad", "Screamer"}));
    // Under the designer the scan gives a new file without one.
    EXPECT_EQ(controller->GetPresetIdByPath(CanonicalPath(path, true)).mSoundDesigner, "Bare");

    // After a restart it is still there.
    controller.reset();
    controller = Populated();
    EXPECT_EQ(Names(*controller), (std::vector<std::string>{"Bare", "Deep", "My Bass", "O'Brien's Pad", "Screamer"}));
}

TEST_F(PresetTree, RowsWithoutTypeAreRepairedAndDescriptionsLoaded)
{
    WriteFixture();
    std::ofstream(mFolder.Slash() + "descriptions.xml")
        << "<rootnode><item table_display_name=\"Banks\" name=\"Basses\" description=\"Low end\"/>"
           "<item table_display_name=\"Types\" name=\"Lead's\" description=\"Solo\"/></rootnode>";
    CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(mFolder.Path().string());
    {
        auto controller = Populated();
        controller->GetModel().GetDatabase().execute("UPDATE Preset_Id SET type_v2 = 0 WHERE name = 'Screamer'");
        controller->GetModel().GetDatabase().execute("UPDATE Descriptions SET description = 'old'");
    }
    auto controller = Populated();
    Norvane::Resources::DestroyInstance();
    Database& db = controller->GetModel().GetDatabase();
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT t.name FROM Preset_Id pi JOIN Types_V2 t ON t.key_id = pi.type_v2 WHERE pi.name = "
                         "'Screamer'"),
              "Lead");
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT group_concat(description) FROM (SELECT description FROM Descriptions ORDER BY name)"),
              "Low end,Solo");
}

// A first start stores the descriptions at the end of its fill, after the filters were set up:
// they take them then, whether the fill ran at once or beside the message thread.
TEST_F(PresetTree, FiltersTakeTheDescriptionsTheFirstFillStores)
{
    WriteFixture();
    std::ofstream(mFolder.Slash() + "descriptions.xml")
        << "<rootnode><item table_display_name=\"Banks\" name=\"Basses\" description=\"Low end\"/>"
           "<item table_display_name=\"Types\" name=\"Lead\" description=\"Solo\"/></rootnode>";
    CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(mFolder.Path().string());
    for (const bool inBackground : {false, true})
    {
        SCOPED_TRACE(inBackground ? "fill in the background" : "fill at once");
        TestController controller(mRoot + (inBackground ? "/later.db3" : "/now.db3"), nullptr,
                                  {GetInstrumentName(2, true)});
        ASSERT_TRUE(controller.GetTypesFilter().GetDescriptions().empty());
        controller.Initialize(true, inBackground);
        if (inBackground)
        {
            controller.WaitForPopulationTask();
            controller.timerCallback(0);
        }
        EXPECT_EQ(controller.GetTypesFilter().GetDescriptions(),
                  (std::map<std::string, std::string>{{"Lead", "Solo"}}));
        EXPECT_EQ(controller.GetBanksFilter().GetDescriptions(),
                  (std::map<std::string, std::string>{{"Basses", "Low end"}}));
        EXPECT_TRUE(controller.GetArtistsFilter().GetDescriptions().empty());
    }
    Norvane::Resources::DestroyInstance();
}

// Until the page first opens the filter refresh does nothing, its results neither; the end of a
// fill lists the results all the same, which the toolbar steps through.
TEST_F(PresetTree, FilterRefreshWaitsForTheFirstOpeningButAFillStillListsTheResults)
{
    WriteFixture();
    TestController controller(mRoot + "/db.db3", nullptr, {GetInstrumentName(2, true)});
    controller.Initialize(true, true);
    controller.WaitForPopulationTask();
    controller.timerCallback(0);
    const std::vector<std::string> all{"Deep", "My Bass", "O'Brien's Pad", "Screamer"};
    EXPECT_EQ(Names(controller), all);
    const std::vector<std::string> types = controller.GetTypesFilter().GetItems();

    controller.GetModel().GetDatabase().execute("UPDATE Preset_Id SET hide_in_browser = 1 WHERE name = 'Deep'");
    controller.UpdateSmartFilledControllers(true);
    EXPECT_EQ(Names(controller), all);
    EXPECT_EQ(controller.GetTypesFilter().GetItems(), types);

    controller.SetBrowserOpen(true);
    EXPECT_EQ(Names(controller), (std::vector<std::string>{"My Bass", "O'Brien's Pad", "Screamer"}));
    EXPECT_FALSE(controller.GetTypesFilter().GetItems().empty());
}

TEST_F(PresetTree, FirstOpeningTakesTheFinishedPopulationOnce)
{
    WriteFixture();
    TestController controller(mRoot + "/db.db3", nullptr, {GetInstrumentName(2, true)});
    controller.Initialize(true, true);
    controller.WaitForPopulationTask();
    controller.SetBrowserOpen(true);
    EXPECT_TRUE(controller.IsBrowserOpen());
    controller.filterPresetList(true, false);
    EXPECT_EQ(controller.GetResultRows().size(), 4u);
    controller.timerCallback(0); // nothing left to take
    EXPECT_EQ(BrowserController::MakeLikePattern("A'b"), "'%a''b%' ");
}

TEST_F(PresetTree, IdentityListsKeepSameNamedPresetsApartAndSortByInstrument)
{
    WriteFixture();
    WritePreset("User", "Mine", "Deep"); // the same name as a factory preset
    auto controller = Populated();
    BrowserController::PresetQueryFilter filter;
    filter.mCharacteristics = {"Warm"};
    EXPECT_EQ(controller->GetPresetsByTypesAndPacks(filter).size(), 5u);
    filter.mCharacteristics = {"Warm", "Warm"};
    EXPECT_TRUE(controller->GetPresetsByTypesAndPacks(filter).empty());
    filter.mCharacteristics = {};
    filter.mBank = "Basses";
    filter.mBankKind = 0;
    EXPECT_EQ(controller->GetPresetsByTypesAndPacks(filter).size(), 2u);

    // The instrument sort names the part variations, which the identity query joins for it.
    controller->GetModel().mSettings.mPrimarySort = PresetQuery::SortByInstrument;
    EXPECT_EQ(controller->GetPresets(2, kInstrumentCount).size(), 5u);

    // Both lists follow the result list's sort direction.
    const auto names = [](const std::vector<PresetDataId>& ids) {
        std::vector<std::string> listed;
        for (const PresetDataId& id : ids)
            listed.push_back(id.mName);
        return listed;
    };
    const std::vector<std::function<std::vector<PresetDataId>()>> lists{
        [&] { return controller->GetPresets(2, kInstrumentCount); },
        [&] { return controller->GetPresetsByTypesAndPacks(BrowserController::PresetQueryFilter()); }};
    ResultQuerySettings& settings = controller->GetModel().mSettings;
    settings.mPrimarySort = PresetQuery::SortByName;
    for (std::size_t list = 0; list < lists.size(); ++list)
    {
        SCOPED_TRACE(list);
        settings.mPrimaryDescending = false;
        std::vector<std::string> ascending = names(lists[list]());
        ASSERT_EQ(ascending.size(), 5u);
        ASSERT_NE(ascending.front(), ascending.back());
        settings.mPrimaryDescending = true;
        std::reverse(ascending.begin(), ascending.end());
        EXPECT_EQ(names(lists[list]()), ascending);
    }
    settings.mPrimaryDescending = false;

    const auto files = controller->FindPresetFiles("Deep", "", 0);
    EXPECT_EQ(files.size(), 2u);
    EXPECT_TRUE(controller->FindPresetFiles("Deep", "", 60).empty());
    EXPECT_EQ(controller->FindPresetNames("o'b", "", 0), (std::vector<std::string>{"O'Brien's Pad"}));
    EXPECT_EQ(controller->FindBankNames("B", "", 0), (std::vector<std::string>{"Basses"}));
}

// The claim is the task's first step, on the task's own connection: a task that cannot open one claims nothing, and
// no claim is left standing for this instance or another to wait for.
TEST_F(PresetTree, TaskWithoutConnectionLeavesNoClaim)
{
    WriteFixture();
    TestController controller(mRoot + "/db.db3", nullptr, {GetInstrumentName(2, true)});
    controller.GetModel().CheckSchema();
    // The folder goes: the open main connection keeps working, a new one cannot be opened.
    fs::remove_all(mRoot);
    controller.Initialize(true, true);
    controller.WaitForPopulationTask();
    controller.timerCallback(0);
    EXPECT_FALSE(controller.IsPopulationRunning());
    EXPECT_FALSE(controller.IsWaitingForPopulation());
    EXPECT_NE(TestSupport::SingleValue(controller.GetModel().GetDatabase(), "SELECT value FROM Status WHERE name = 'DBUpdate'"), "1");
}

TEST_F(PresetTree, DeletingAPresetRemovesItsFileAndRows)
{
    WriteFixture();
    auto controller = Populated();
    const std::string screamer = mOwn + "/Factory/Leads/Screamer";
    EXPECT_TRUE(controller->DeletePreset(screamer));
    EXPECT_FALSE(fs::exists(screamer));
    Database& db = controller->GetModel().GetDatabase();
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Preset_Id WHERE name = 'Screamer'"), "0");
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Featured"), "0");
    // A file already removed by hand is no error.
    const std::string deep = mOwn + "/Factory/Basses/Deep";
    fs::remove(deep);
    EXPECT_TRUE(controller->DeletePreset(deep));
}

// Deleting the selected rows goes on where the deleted current preset stood: the row now at its
// index is selected in the open page and loaded, the new last row when the last one went, none when
// no row is left. A current preset that stays, or a selection of nothing, loads nothing.
TEST_F(PresetTree, DeletingTheSelectedPresetsSelectsAndLoadsTheRowAtTheCurrentPresetsIndex)
{
    struct Case
    {
        std::string title;
        std::vector<int> selected;
        int current;
        std::vector<std::string> left;
        int reselected; // -1: no row selected nor loaded
    };
    const Case cases[] = {
        {"two in the middle", {1, 2}, 1, {"A", "D", "E"}, 1},
        {"the last row", {4}, 4, {"A", "B", "C", "D"}, 3},
        {"the last two rows, the last current", {3, 4}, 4, {"A", "B", "C"}, -1},
        {"every row", {0, 1, 2, 3, 4}, 2, {}, -1},
        {"rows without the current preset", {0, 1}, 4, {"C", "D", "E"}, -1},
        {"no row", {}, 2, {"A", "B", "C", "D", "E"}, -1},
    };
    int number = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        const std::string bank = "Deleted " + std::to_string(++number);
        for (const char* name : {"A", "B", "C", "D", "E"})
            WritePreset("User", bank, name);
        SelectionPage page;
        auto controller = Populated();
        controller->AttachPage(&page);
        controller->GetFilterSelection().mBanks = {bank};
        controller->filterPresetList(true, true);
        ASSERT_EQ(Names(*controller), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
        ASSERT_TRUE(controller->SelectPresetAt(c.current));
        controller->SetSelectedRows(c.selected);
        controller->mLoads.clear();
        page.mSelected.clear();

        EXPECT_EQ(controller->DeleteSelectedPresets(), 0u);
        EXPECT_EQ(Names(*controller), c.left);
        for (const int row : c.selected)
            EXPECT_FALSE(fs::exists(mOwn + "/User/" + bank + "/" + std::string(1, static_cast<char>('A' + row))));
        if (c.reselected < 0)
        {
            EXPECT_TRUE(page.mSelected.empty());
            EXPECT_TRUE(controller->mLoads.empty());
            continue;
        }
        EXPECT_EQ(page.mSelected, std::vector<int>{c.reselected});
        EXPECT_EQ(controller->GetSelectedRows(), std::vector<int>{c.reselected});
        EXPECT_EQ(controller->GetCurrentRow(), c.reselected);
        ASSERT_EQ(controller->mLoads.size(), 1u);
        EXPECT_EQ(fs::path(controller->mLoads.front()).filename(), c.left[static_cast<std::size_t>(c.reselected)]);
    }
}

// A delete is handed paths by the details panel, the toolbar, the lists and the sound-design
// tools: none of them can remove a file the browser does not hold as a preset.
TEST_F(PresetTree, ADeleteRemovesOnlyAListedPresetOfThePresetsFolderAndNeverTheOpeningPreset)
{
    WriteFixture();
    auto controller = Populated();
    const std::string opening = GetDefaultPresetPath("");
    ASSERT_FALSE(opening.empty()) << "the tests run with a home";
    fs::create_directories(fs::path(opening).parent_path());
    std::ofstream(opening) << "the user's opening preset";
    const std::string outside = mFolder.MakeFolder("elsewhere") + "/Notes";
    std::ofstream(outside) << "not a preset";
    const std::string unlisted = mOwn + "/User/Mine/Unlisted";
    std::ofstream(unlisted) << "written after the scan";
    // The database lists the opening preset and a file outside the folder, as a row written by an
    // older version might: still neither is removed.
    PresetDataId id;
    id.mName = "Listed Elsewhere";
    id.mBank = "Mine";
    id.mInstrument = ThisInstrumentId;
    ASSERT_TRUE(controller->AddOrUpdatePreset(id, outside, 0, false));
    id.mName = "Opening";
    ASSERT_TRUE(controller->AddOrUpdatePreset(id, opening, 0, false));
    // A link in a bank folder resolves to a listed preset: deleting "it" would take the other
    // preset's rows and tags while its file stayed.
    const std::string link = mOwn + "/User/Mine/Link To Bass";
    fs::create_symlink(mOwn + "/User/Mine/My Bass", link);
    struct Case
    {
        const char* what;
        std::string path;
    };
    for (const Case& c : {Case{"the opening preset", opening}, Case{"a listed file outside the presets folder", outside},
                          Case{"a link to a listed preset", link},
                          Case{"a file the database does not list", unlisted}, Case{"a bank folder", mOwn + "/User/Mine"},
                          Case{"the presets folder itself", mRoot}, Case{"an empty path", ""}})
    {
        EXPECT_FALSE(controller->CanDeletePreset(c.path)) << c.what;
        EXPECT_FALSE(controller->DeletePreset(c.path)) << c.what;
        if (!c.path.empty())
        {
            EXPECT_TRUE(fs::exists(c.path)) << c.what;
        }
    }
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link))) << "the link stays";
    EXPECT_TRUE(fs::exists(mOwn + "/User/Mine/My Bass"));
    const std::string mine = mOwn + "/User/Mine/My Bass";
    EXPECT_TRUE(controller->CanDeletePreset(mine));
    EXPECT_TRUE(controller->DeletePreset(mine));
    EXPECT_FALSE(fs::exists(mine));
}

TEST_F(PresetTree, InstrumentsAreRegisteredByVersionedOrPlainName)
{
    const std::string plain = FindInstrumentInfo(ThisInstrumentId)->name;
    for (const std::string& name : {GetInstrumentName(ThisInstrumentId, true), plain})
    {
        TestController controller(mRoot + "/db.db3", nullptr, {name, "No Such Instrument"});
        EXPECT_EQ(controller.GetModel().mInstrumentKeys, (std::vector<std::string>{"2"})) << name;
        EXPECT_EQ(TestSupport::SingleValue(controller.GetModel().GetDatabase(), "SELECT name FROM Instruments WHERE key_id = 2"), plain);
    }
}

// A host preset holds one part or two: the instruments of the parts it holds join the database's
// instruments, and a part it leaves empty adds none.
TEST_F(PresetTree, AHostPresetRegistersOnlyThePartsItHolds)
{
    PresetData host;
    host.mId.mName = "Split";
    host.mId.mBank = "Mine";
    host.mId.mType = "Keys";
    host.mId.mInstrument = 60;
    host.mId.mInstrumentPart1 = 54;
    host.mId.mInstrumentPart2 = 0;
    host.mParamValues["Cutoff"] = 0.5f;
    fs::create_directories(mOwn + "/User/Mine");
    ASSERT_TRUE(PresetData::WritePresetFile(mOwn + "/User/Mine/Split", host));
    const auto controller = Populated();
    Database& db = controller->GetModel().GetDatabase();
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Instruments WHERE key_id = 54"), "1");
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Instruments WHERE key_id = 0"), "0");
}

// The factory presets still in the folder of an instrument's former product name are marked as
// presets of a renamed instrument; those in its current folder, or in a bank of the user's, are not.
TEST_F(PresetTree, FactoryPresetsUnderAFormerInstrumentNameAreMarkedRenamed)
{
    ASSERT_FALSE(GetLegacyInstrumentNames().empty());
    const auto& [formerFolder, currentName] = *GetLegacyInstrumentNames().begin();
    const std::int32_t instrument = GetInstrumentIdFromName(currentName);
    ASSERT_NE(instrument, 0);
    const std::string factoryBank = GetFactoryBanks(instrument).front();
    const auto write = [&](const std::string& folder, const std::string& kind, const std::string& bank,
                           const std::string& name) {
        PresetData host;
        host.mId.mName = name;
        host.mId.mBank = bank;
        host.mId.mType = "Keys";
        host.mId.mInstrument = instrument;
        host.mId.mIsFactory = kind == "Factory";
        host.mParamValues["Cutoff"] = 0.5f;
        fs::create_directories(mRoot + "/" + folder + "/" + kind + "/" + bank);
        ASSERT_TRUE(PresetData::WritePresetFile(mRoot + "/" + folder + "/" + kind + "/" + bank + "/" + name, host));
    };
    write(formerFolder, "Factory", factoryBank, "Old Factory");
    write(formerFolder, "Factory", "Not A Factory Bank", "Old Other");
    write(formerFolder, "User", factoryBank, "Old User");
    write(currentName, "Factory", factoryBank, "New Factory");
    const auto controller = Populated();
    Database& db = controller->GetModel().GetDatabase();
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT group_concat(name) FROM (SELECT name FROM Preset_Id WHERE "
                                           "instrument_renamed = 1 ORDER BY name)"),
              "Old Factory");
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Preset_Id WHERE instrument_key = " +
                                               std::to_string(instrument)),
              "4");
}

// Each start registers its instrument: a row that is already right is left alone (a write would
// commit to disk at every start), a missing or stale one is written.
TEST_F(PresetTree, AnInstrumentRowIsWrittenOnlyWhenItIsMissingOrStale)
{
    const std::string name = GetInstrumentName(ThisInstrumentId, true);
    const InstrumentInfo& info = *FindInstrumentInfo(ThisInstrumentId);
    const std::string path = mRoot + "/db.db3";
    const std::string key = std::to_string(ThisInstrumentId);
    const std::string rowSql =
        "SELECT name || '|' || display_name || '|' || version || '|' || category_id FROM Instruments WHERE key_id = " + key;
    const std::string expectedRow = info.name + "|" + info.name + "|" + std::to_string(info.majorVersion) + "|" +
                                    std::to_string(static_cast<std::uint32_t>(info.category));
    { TestController first(path, nullptr, {name}); }

    struct Case
    {
        const char* what;
        std::string tamper;
        const char* changes;
    };
    const Case cases[] = {
        {"unchanged", "", "0"},
        {"stale version", "UPDATE Instruments SET version = '0' WHERE key_id = " + key, "1"},
        {"stale display name", "UPDATE Instruments SET display_name = '' WHERE key_id = " + key, "1"},
        {"stale category", "UPDATE Instruments SET category_id = NULL WHERE key_id = " + key, "1"},
        {"missing", "DELETE FROM Instruments WHERE key_id = " + key, "1"},
    };
    for (const Case& c : cases)
    {
        if (!c.tamper.empty())
        {
            TestController tamperer(path, nullptr, {});
            ASSERT_EQ(tamperer.GetModel().GetDatabase().execute(c.tamper), 0) << c.what;
        }
        TestController controller(path, nullptr, {name});
        Database& db = controller.GetModel().GetDatabase();
        EXPECT_EQ(TestSupport::SingleValue(db, "SELECT total_changes()"), c.changes) << c.what;
        EXPECT_EQ(TestSupport::SingleValue(db, rowSql), expectedRow) << c.what;
        EXPECT_EQ(controller.GetModel().mInstrumentKeys, (std::vector<std::string>{key})) << c.what;
    }
}

// The list is read unsorted and sorted outside the engine; every order the browser offers must
// equal the engine's own ORDER BY over the same rows, ties included.
TEST_F(PresetTree, ResultOrderEqualsTheEnginesOrderByForEverySort)
{
    struct Fixture
    {
        const char* kind;
        const char* bank;
        const char* name;
        const char* type;
        const char* subtype;
        const char* designer;
        bool favorite;
    };
    // Names equal but for case, names beyond ASCII (which LOWER leaves alone), missing
    // subtypes, shared designers and banks: ties in every key.
    const Fixture presets[] = {
        {"Factory", "Basses", "alpha", "Bass", "Sub", "Zed", false},
        {"Factory", "basses2", "Alpha", "bass", "", "zed", true},
        {"Factory", "Leads", "ALPHA", "Lead", "Saw", "Ann", false},
        {"Factory", "Leads", "\xC3\x89mile", "Lead", "", "\xC3\x85sa", true},
        {"User", "Mine", "\xC3\xA9mile", "Pad", "Warm", "ann", false},
        {"User", "Mine", "emile", "pad", "Warm", "Ann", false},
        {"User", "mine2", "Zeta", "Bass", "Sub", "Bob", true},
        {"User", "Mine", "zeta", "Keys", "", "bob", false},
        {"Factory", "Basses", "beta", "Bass", "sub", "Zed", false},
        {"Factory", "Basses", "Beta 2", "Keys", "Saw", "Ann", true},
        {"User", "mine2", "_under", "Lead", "", "", false},
        {"User", "Mine", "10 Ten", "Pad", "Warm", "Zed", false},
    };
    for (const Fixture& fixture : presets)
    {
        PresetData preset;
        preset.mId.mName = fixture.name;
        preset.mId.mBank = fixture.bank;
        preset.mId.mInstrument = ThisInstrumentId;
        preset.mId.mType = fixture.type;
        preset.mId.mSubtype = fixture.subtype;
        preset.mId.mSoundDesigner = fixture.designer;
        preset.mId.mIsFactory = std::string(fixture.kind) == "Factory";
        preset.mId.mIsFavorite = fixture.favorite;
        preset.mId.mComment = std::string(fixture.name).size() % 2 ? "a comment" : "none";
        const std::string path = mOwn + "/" + fixture.kind + "/" + fixture.bank + "/" + fixture.name;
        fs::create_directories(fs::path(path).parent_path());
        ASSERT_TRUE(PresetData::WritePresetFile(path, preset)) << path;
    }
    std::ofstream(mOwn + "/presets.featured.xml")
        << "<rootnode><item path=\"/" << GetInstrumentName(ThisInstrumentId, true)
        << "/Factory/Leads/ALPHA\"/><item path=\"/" << GetInstrumentName(ThisInstrumentId, true)
        << "/User/Mine/zeta\"/></rootnode>";
    auto controller = Populated();
    Database& db = controller->GetModel().GetDatabase();
    ASSERT_EQ(controller->GetResultRows().size(), std::size(presets));
    ASSERT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Featured"), "2");
    // A subtype row gone leaves its presets with a NULL subtype through the outer join.
    ASSERT_EQ(db.execute("DELETE FROM Subtypes_V2 WHERE name = 'Warm'"), 0);
    ASSERT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Preset_Id pi LEFT JOIN Subtypes_V2 st ON st.key_id = pi.subtype_v2 "
                         "WHERE st.name IS NULL"),
              "3");

    ResultQuerySettings& settings = controller->GetModel().mSettings;
    const auto engineOrder = [&] {
        const auto query = controller->BuildResultQuery();
        std::vector<std::int64_t> keys;
        EXPECT_EQ(db.execute(query.mColumns + query.mFrom + PresetQuery::BuildOrderByClause(query.mOrder),
                             [](void* argument, int, char** values, char**) {
                                 static_cast<std::vector<std::int64_t>*>(argument)->push_back(
                                     std::atoll(values[0]));
                                 return 0;
                             },
                             &keys),
                  0);
        return keys;
    };
    const auto listOrder = [&] {
        controller->filterPresetList(true, false);
        std::vector<std::int64_t> keys;
        for (const PresetResultRow& row : controller->GetResultRows())
            keys.push_back(row.mKey);
        return keys;
    };
    int compared = 0;
    // One instrument is a plain condition; several go through a WITH list, a different plan.
    std::vector<std::string>& instruments = controller->GetModel().mInstrumentKeys;
    const std::vector<std::string> own = instruments;
    std::vector<std::string> several = own;
    several.insert(several.end(), {"5", "26"});
    for (const auto& keys : {own, several})
        for (const char* search : {"", "a"})
            for (const bool favoritesFirst : {false, true})
                for (const bool featured : {false, true})
                    for (int primary = 0; primary <= 6; ++primary)
                        for (int secondary : {0, 1, 2, 3, 4, 5, 6})
                            for (const int directions : {0, 1, 2, 3})
                            {
                                instruments = keys;
                                controller->SetSearchText(search);
                                settings.mFavoritesFirst = favoritesFirst;
                                settings.mFeaturedOrder = featured;
                                settings.mPrimarySort = primary;
                                settings.mSecondarySort = secondary;
                                settings.mPrimaryDescending = (directions & 1) != 0;
                                settings.mSecondaryDescending = (directions & 2) != 0;
                                const std::vector<std::int64_t> expected = engineOrder();
                                ASSERT_FALSE(expected.empty());
                                ASSERT_EQ(listOrder(), expected)
                                    << "instruments " << keys.size() << " search '" << search << "' favorites "
                                    << favoritesFirst << " featured " << featured << " sort " << primary << "/"
                                    << secondary << " directions " << directions;
                                ++compared;
                            }
    EXPECT_EQ(compared, 2 * 2 * 2 * 2 * 7 * 7 * 4);
}

namespace {

std::string ReadHead(const std::string& path, std::size_t limit)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(limit, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(limit));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// What shows whether a file was written again: its size, time and first bytes.
struct FileSnapshot
{
    std::uintmax_t size;
    fs::file_time_type written;
    std::string head;
    bool operator==(const FileSnapshot&) const = default;
};

FileSnapshot TakeSnapshot(const std::string& path)
{
    return {fs::file_size(path), fs::last_write_time(path), ReadHead(path, 1 << 16)};
}

} // namespace

TEST_F(PresetTree, FilesWhoseStoredNameOrBankDiffersAreIndexedUnderTheirPathAndNeverRewritten)
{
    const std::string p1 = TestSupport::WriteFixturePreset(mOwn, {.kind = "User", .bank = "MyBank", .name = "P1"});
    const std::string original = ReadHead(p1, 1 << 20);
    const std::string bank = mOwn + "/User/MyBank/";
    const auto copyWith = [&](const std::string& name, const std::string& tail) {
        std::ofstream(bank + name, std::ios::binary) << original << tail;
        return bank + name;
    };
    struct Case
    {
        const char* what;
        std::string path;
    } cases[] = {
        {"a copy with a thousand bytes after its record", copyWith("P1 copy", std::string(1000, '\x5a'))},
        {"a preset renamed outside the program", copyWith("Renamed", "")},
        {"a name of 250 bytes", copyWith(std::string(250, 'n'), "")},
        {"a bank folder renamed outside the program",
         TestSupport::WriteFixturePreset(mOwn, {.kind = "User", .bank = "OldBank", .name = "Moved"})},
        {"a 2 GiB file", copyWith("Huge", "")},
    };
    fs::rename(mOwn + "/User/OldBank", mOwn + "/User/NewBank");
    cases[3].path = mOwn + "/User/NewBank/Moved";
    fs::resize_file(cases[4].path, std::uintmax_t{2} << 30);
    std::vector<FileSnapshot> before;
    for (const Case& c : cases)
        before.push_back(TakeSnapshot(c.path));

    auto browser = Populated();
    Database& db = browser->GetModel().GetDatabase();
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        EXPECT_TRUE(TakeSnapshot(c.path) == before[i]) << c.what << ": the file was rewritten";
        const fs::path path(c.path);
        EXPECT_EQ(TestSupport::SingleValue(db, "SELECT p.name FROM Preset_Id pi JOIN Packs p ON p.key_id = pi.pack "
                                               "WHERE pi.name = '" + path.filename().string() + "'"),
                  path.parent_path().filename().string())
            << c.what << ": indexed under its file and folder name";
    }
    EXPECT_EQ(ReadHead(p1, 1 << 20), original);
    // A later start reads nothing again: the stamps stay those of untouched files.
    browser.reset();
    EXPECT_EQ(Populated()->GetHeaderReadCount(), 0u);
}

TEST_F(PresetTree, APresetNameTheScanWouldSkipIsRefusedAtSave)
{
    PresetData preset;
    preset.mId.mBank = "MyBank";
    preset.mId.mInstrument = ThisInstrumentId;
    for (const char* hidden : {".hidden", "...", "...."})
    {
        preset.mId.mName = hidden;
        EXPECT_FALSE(PresetData::SaveToFile(preset, mOwn)) << hidden;
        EXPECT_FALSE(fs::exists(mOwn + "/User/MyBank/" + hidden)) << hidden;
    }
    // Trailing dots and names near the file system's limit are listed, so they are saved.
    for (const std::string& name : {std::string("Ends."), std::string(255, 'x')})
    {
        preset.mId.mName = name;
        EXPECT_TRUE(PresetData::SaveToFile(preset, mOwn)) << name.size();
    }
    auto browser = Populated();
    EXPECT_EQ(TestSupport::SingleValue(browser->GetModel().GetDatabase(), "SELECT count(*) FROM Preset_Id"), "2");
}

TEST_F(PresetTree, TheIndexMovesWithItsPresetsRootAndOldAbsoluteRowsBelowItStillRead)
{
    const std::string p1 = TestSupport::WriteFixturePreset(mOwn, {.kind = "User", .bank = "MyBank", .name = "P1"});
    std::string key;
    {
        auto browser = Populated();
        Database& db = browser->GetModel().GetDatabase();
        EXPECT_EQ(TestSupport::SingleValue(db, "SELECT file_path FROM Preset_Id"),
                  GetInstrumentName(ThisInstrumentId, true) + "/User/MyBank/P1");
        key = TestSupport::SingleValue(db, "SELECT key_id FROM Preset_Id");
    }

    // A copy of the whole root, database included, names its own files only.
    const std::string copy = mFolder.Slash() + "copied";
    fs::copy(mRoot, copy, fs::copy_options::recursive);
    {
        auto browser = std::make_unique<BrowserController>(copy + "/db.db3", nullptr,
                                                           std::vector<std::string>{GetInstrumentName(2, true)});
        browser->Initialize(true, false);
        const auto files = browser->FindPresetFiles("P1", "MyBank", 0);
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].first, copy + "/" + GetInstrumentName(ThisInstrumentId, true) + "/User/MyBank/P1");
        EXPECT_EQ(TestSupport::SingleValue(browser->GetModel().GetDatabase(), "SELECT key_id FROM Preset_Id"), key)
            << "the copy keeps its keys, and with them its tags and playlists";
    }

    // A database written before keeps absolute paths: those below the root become relative at the
    // next opening; a row naming a file outside the root is dropped (it is never listed or loaded).
    {
        Database db(mRoot + "/db.db3", 1000);
        ASSERT_EQ(db.execute("UPDATE Preset_Id SET file_path = '" + mRoot + "/' || file_path"), 0);
        ASSERT_EQ(db.execute("INSERT INTO Preset_Id (name, instrument_key, sound_designer, pack, file_path, "
                             "time_last_save) SELECT 'Far', instrument_key, sound_designer, pack, '/far/away/Far', "
                             "time_last_save FROM Preset_Id"),
                  0);
    }
    auto browser = std::make_unique<BrowserController>(mRoot + "/db.db3", nullptr,
                                                       std::vector<std::string>{GetInstrumentName(2, true)});
    Database& db = browser->GetModel().GetDatabase();
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT file_path FROM Preset_Id WHERE name = 'P1'"),
              GetInstrumentName(ThisInstrumentId, true) + "/User/MyBank/P1");
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT key_id FROM Preset_Id WHERE name = 'P1'"), key);
    EXPECT_EQ(browser->GetModel().GetPresetKey(p1), key);
    EXPECT_TRUE(browser->FindPresetFiles("Far", "", 0).empty());
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Preset_Id WHERE name = 'Far'"), "0");
}

namespace {

// Whether any recorded line holds every one of the parts.
bool Logged(TestSupport::LogRecorder& recorder, std::initializer_list<std::string> parts)
{
    std::lock_guard lock(recorder.mutex);
    return std::any_of(recorder.lines.begin(), recorder.lines.end(), [&](const std::string& line) {
        return std::all_of(parts.begin(), parts.end(),
                           [&](const std::string& part) { return line.find(part) != std::string::npos; });
    });
}

// A file the system refuses to remove, even to the administrator, while the scope lasts; nothing
// when the file system has no such flag.
class ImmutableFile
{
public:
    explicit ImmutableFile(const std::string& path) : mPath(path) { mSet = SetFlag(true); }
    ~ImmutableFile()
    {
        if (mSet)
            SetFlag(false);
    }
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;
    bool IsSet() const { return mSet; }

private:
    bool SetFlag(bool on) const
    {
        const int fd = ::open(mPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return ok;
    }
    std::string mPath;
    bool mSet = false;
};

// The shared folder of an installation of the test's own, for the bank pictures.
class SharedFolderOfThisTest
{
public:
    explicit SharedFolderOfThisTest(const std::string& systemRoot) : mEnv("NORVANE_SYSTEM_ROOT", systemRoot.c_str())
    {
        fs::create_directories(systemRoot + "/Norvane/Shared");
        Norvane::Resources::DestroyInstance();
    }
    ~SharedFolderOfThisTest() { Norvane::Resources::DestroyInstance(); }
    SharedFolderOfThisTest(const SharedFolderOfThisTest&) = delete;
    SharedFolderOfThisTest& operator=(const SharedFolderOfThisTest&) = delete;

private:
    TestSupport::ScopedEnv mEnv;
};

} // namespace

// What the bank and preset operations report when the file system refuses them, and the bank
// picture following its bank: moved with a rename, gone with the bank.
TEST_F(PresetTree, BankAndPresetFailuresAreLoggedAndTheBankPictureFollowsItsBank)
{
    const SharedFolderOfThisTest shared(mFolder.MakeFolder("system"));
    const std::string packs = Norvane::Resources::GetInstance().GetPacksImagesFolder();
    ASSERT_EQ(packs.rfind(mFolder.Path().string(), 0), 0u) << packs;
    fs::create_directories(packs);
    WriteFixture();
    std::ofstream(packs + "/Mine.png") << "picture of Mine";
    WritePreset("User", "Plain", "Bare One");
    const std::string odd = "Tom & \"Jerry\"";
    const std::string cat = WritePreset("User", odd, "Cat");
    // A file the bank does not index keeps its folder.
    std::ofstream(mOwn + "/User/" + odd + "/notes.txt") << "not a preset";
    auto controller = Populated();
    Database& db = controller->GetModel().GetDatabase();
    const std::string catKey = TestSupport::SingleValue(db, "SELECT key_id FROM Preset_Id WHERE name = 'Cat'");
    ASSERT_FALSE(catKey.empty());

    TestSupport::LogRecorder recorder;
    const TestSupport::ScopedLogging logging({{"preset", CLog::Debug}}, &recorder);

    ASSERT_TRUE(controller->RenameBank("Mine", "Ours"));
    EXPECT_FALSE(fs::exists(packs + "/Mine.png"));
    EXPECT_TRUE(fs::is_regular_file(packs + "/Ours.png"));
    ASSERT_TRUE(controller->RenameBank("Plain", "Bare"));
    EXPECT_TRUE(Logged(recorder, {"No image found for this preset bank. error : ", "Plain.png"}));

    ASSERT_TRUE(controller->DeleteBank("Ours"));
    EXPECT_FALSE(fs::exists(packs + "/Ours.png"));
    std::ofstream(packs + "/Bare.png") << "picture of Bare";
    ASSERT_TRUE(controller->DeleteBank("Bare"));
    EXPECT_FALSE(fs::exists(packs + "/Bare.png")) << "a later bank of that name starts without it";

    // The path is written quoted, with "&" before each quote and ampersand inside it.
    const ImmutableFile stays(cat);
    const bool deleted = controller->DeleteBank(odd);
    EXPECT_TRUE(Logged(recorder, {"Failed to remove:`\"", "/User/Tom && &\"Jerry&\"\"` with error:`"}));
    if (stays.IsSet())
    {
        EXPECT_FALSE(deleted) << "a bank whose preset file stays is not reported deleted";
        EXPECT_TRUE(Logged(recorder, {"PresetBrowserFiles.cpp:", " [DeletePreset] Failed to remove preset " + catKey +
                                                                     " with error : "}));
        EXPECT_TRUE(Logged(recorder, {"Failed to delete pack:`" + odd + "` with error:`"}));
        EXPECT_TRUE(fs::exists(cat));
        EXPECT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Preset_Id WHERE key_id = " + catKey), "1")
            << "a file that stays keeps its row";
    }
    else
    {
        std::cerr << "The file system cannot keep a file from its removal: the failed removal goes untested\n";
    }
}

// A moved preset whose old file cannot be removed keeps both files; the row names the new one and
// the failure is the file's, said on "preset" as an error with the system's reason.
TEST_F(PresetTree, AMovedPresetsOldFileThatCannotGoIsLoggedAsAPresetErrorAndTheRowNamesTheNewFile)
{
    WriteFixture();
    auto controller = Populated();
    const std::string mine = mOwn + "/User/Mine/My Bass";
    const ImmutableFile stays(mine);
    if (!stays.IsSet())
        GTEST_SKIP() << "The file system cannot keep a file from its removal";
    TestSupport::LogRecorder recorder;
    const TestSupport::ScopedLogging logging({{"preset", CLog::Debug}, {"database", CLog::Debug}}, &recorder,
                                             {.csv = true});
    Browser::SaveRequest move;
    move.mOldPath = mine;
    move.mId = controller->GetPresetIdByPath(mine);
    move.mId.mBank = "Moved";
    const Browser::SavedPreset saved = controller->SaveOrRenamePreset(move);
    ASSERT_TRUE(saved);
    const std::string moved = CanonicalPath(mOwn + "/User/Moved/My Bass", true);
    EXPECT_EQ(saved.mPath, moved);
    EXPECT_TRUE(fs::is_regular_file(mine));
    EXPECT_TRUE(fs::is_regular_file(moved));
    EXPECT_TRUE(Logged(recorder, {",preset,error,", "cannot remove", "Operation not permitted", "My Bass"}));
    EXPECT_FALSE(Logged(recorder, {",database,warning,"}));
    Database& db = controller->GetModel().GetDatabase();
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT " + controller->GetModel().FullPathColumn("file_path") +
                                               " FROM Preset_Id WHERE name = 'My Bass'"),
              moved);
}

// Everything a deleted user bank left goes with it, from inside the presets root only: its side
// file, its folder under Shared, its empty factory folder and its picture, on disk and in the image
// cache. What other banks or the tags keep there stays, whatever the bank is called.
TEST_F(PresetTree, ADeletedBankTakesAlongWhatItLeftInsideThePresetsRootAndNothingElse)
{
    const SharedFolderOfThisTest shared(mFolder.MakeFolder("system"));
    const std::string packs = Norvane::Resources::GetInstance().GetPacksImagesFolder();
    fs::create_directories(packs);
    WriteFixture();
    WritePreset("User", "Tags", "Tagged One");
    for (const std::string bank : {"Mine", "Tags"})
    {
        std::ofstream(mRoot + "/" + bank + ".json") << "{}";
        fs::create_directories(mOwn + "/Factory/" + bank);
        std::ofstream(packs + "/" + bank + ".png") << "picture of " << bank;
    }
    fs::create_directories(mRoot + "/Shared/Mine/inner");
    std::ofstream(mRoot + "/Shared/Mine/inner/notes.txt") << "the bank's";
    fs::create_directories(mRoot + "/Shared/Tags");
    std::ofstream(mRoot + "/Shared/Tags/kept.txt") << "the tags'";
    std::ofstream(mOwn + "/Factory/Tags/notes.txt") << "not the bank's to remove";
    std::ofstream(mFolder.Path().string() + "/escape.json") << "outside the presets root";
    const std::string picture = packs + "/Mine.png";
    // Notes which pictures it was told to forget, and whether each was still on disk then.
    struct ImagePage final : TestSupport::BrowserPageStub
    {
        std::vector<std::pair<std::string, bool>> forgotten;
        void ForgetImage(const std::string& path) override { forgotten.emplace_back(path, fs::exists(path)); }
    } page;
    auto controller = Populated();
    controller->AttachPage(&page);

    EXPECT_FALSE(controller->DeleteBank("../escape"));
    EXPECT_TRUE(fs::exists(mFolder.Path().string() + "/escape.json"));

    ASSERT_TRUE(controller->DeleteBank("Mine"));
    EXPECT_FALSE(fs::exists(mRoot + "/Mine.json"));
    EXPECT_FALSE(fs::exists(mRoot + "/Shared/Mine"));
    EXPECT_FALSE(fs::exists(mOwn + "/Factory/Mine"));
    EXPECT_FALSE(fs::exists(mOwn + "/User/Mine"));
    EXPECT_FALSE(fs::exists(picture));
    ASSERT_EQ(page.forgotten.size(), 1u) << "a later bank of that name would show the old picture";
    EXPECT_TRUE(fs::equivalent(fs::path(page.forgotten.front().first).parent_path(), packs));
    EXPECT_EQ(fs::path(page.forgotten.front().first).filename(), "Mine.png");
    EXPECT_TRUE(page.forgotten.front().second) << "forgotten before the file goes";

    ASSERT_TRUE(controller->DeleteBank("Tags"));
    EXPECT_FALSE(fs::exists(mRoot + "/Tags.json"));
    EXPECT_FALSE(fs::exists(mOwn + "/User/Tags"));
    EXPECT_TRUE(fs::exists(mRoot + "/Shared/Tags/kept.txt")) << "the tag files are no bank's";
    EXPECT_TRUE(fs::exists(mOwn + "/Factory/Tags/notes.txt")) << "a folder that holds files stays";
    EXPECT_TRUE(fs::exists(mOwn + "/Factory/Basses/Deep"));
    controller->DetachPage(&page);
}

// The process's image cache forgets a deleted bank's picture before the file goes, also while no
// browser page shows (another editor, or a page opened later, would show the old picture); a bank
// whose name a factory bank keeps leaves its picture and the cache alone.
TEST_F(PresetTree, ADeletedBanksPictureLeavesTheProcesssImageCacheWithoutAnOpenPage)
{
    const SharedFolderOfThisTest shared(mFolder.MakeFolder("system"));
    const std::string packs = Norvane::Resources::GetInstance().GetPacksImagesFolder();
    fs::create_directories(packs);
    WriteFixture();
    WritePreset("User", "Basses", "Own Bass");
    for (const std::string bank : {"Mine", "Basses"})
        std::ofstream(packs + "/" + bank + ".png") << "picture of " << bank;
    class RecordingCache final : public Images::IImageFileCache
    {
    public:
        void ForgetImageFile(const std::string& path) const override { mForgotten.emplace_back(path, fs::exists(path)); }
        mutable std::vector<std::pair<std::string, bool>> mForgotten;
    } cache;
    struct Installed
    {
        explicit Installed(const Images::IImageFileCache& installed) { Images::InstallImageFileCache(&installed); }
        ~Installed() { Images::InstallImageFileCache(nullptr); }
    } installed(cache);
    auto controller = Populated();
    ASSERT_EQ(controller->GetAttachedPage(), nullptr);

    ASSERT_TRUE(controller->DeleteBank("Mine"));
    EXPECT_FALSE(fs::exists(packs + "/Mine.png"));
    ASSERT_EQ(cache.mForgotten.size(), 1u);
    EXPECT_TRUE(fs::equivalent(fs::path(cache.mForgotten.front().first).parent_path(), packs));
    EXPECT_EQ(fs::path(cache.mForgotten.front().first).filename(), "Mine.png");
    EXPECT_TRUE(cache.mForgotten.front().second) << "forgotten before the file goes";

    cache.mForgotten.clear();
    ASSERT_TRUE(controller->DeleteBank("Basses"));
    EXPECT_TRUE(fs::exists(packs + "/Basses.png")) << "the factory bank of that name keeps its picture";
    EXPECT_TRUE(cache.mForgotten.empty());
}

// A preset whose file no longer reads is not saved over, and the log says which file it was.
TEST_F(PresetTree, ASaveOfAPresetWhoseFileCannotBeReadIsLoggedAndWritesNothing)
{
    WriteFixture();
    auto controller = Populated();
    const std::string mine = mOwn + "/User/Mine/My Bass";
    std::ofstream(mine, std::ios::trunc) << "not a preset";
    TestSupport::LogRecorder recorder;
    const TestSupport::ScopedLogging logging({{"Preset", CLog::Error}}, &recorder);

    Browser::SaveRequest save;
    save.mOldPath = mine;
    save.mId.mName = "My Bass";
    save.mId.mBank = "Mine";
    save.mId.mType = "Bass";
    EXPECT_FALSE(controller->SaveOrRenamePreset(save));
    EXPECT_TRUE(Logged(recorder, {"| Preset ", "| error ", "Error Can't read preset File " + mine}));
    std::ifstream file(mine);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "not a preset");
}

namespace {

// A preset manager that notes the preset-loading flags it is given.
class LoadingFlags final : public IPresetManager
{
public:
    LoadingFlags() : IPresetManager(nullptr) {}
    void SetPresetLoadingParam(bool on, int slot) override { mFlags.emplace_back(on, slot); }
    std::vector<std::pair<bool, int>> mFlags;
};

// A browser whose loads fail on their way.
class FailingLoads final : public TestController
{
public:
    using TestController::TestController;

protected:
    void RequestLoad(const std::string&) override { throw std::runtime_error("the file went"); }
};

// A fill whose scan step fails.
class FailingScan final : public TestController
{
public:
    using TestController::TestController;

protected:
    void OnPresetsScanned() override { throw std::runtime_error("the scan broke"); }
};

} // namespace

// A load that fails is logged and tells the host no preset is loading any more; a fill step that
// fails is logged and the fill still closes.
TEST_F(PresetTree, AFailedLoadEndsTheLoadingFlagAndAFailedFillStepStillClosesTheFill)
{
    WriteFixture();
    TestSupport::LogRecorder recorder;
    const TestSupport::ScopedLogging logging({{"preset", CLog::Error}, {"database", CLog::Error}}, &recorder);
    {
        FailingScan scan(mRoot + "/db.db3", nullptr, {GetInstrumentName(2, true)});
        scan.Initialize(true, false);
        EXPECT_TRUE(Logged(recorder, {"Exception caught in PresetBrowserController::populateDatabase: the scan broke"}));
        EXPECT_EQ(TestSupport::SingleValue(scan.GetModel().GetDatabase(), "SELECT value FROM Status WHERE name = 'DBUpdate'"),
                  "0");
        EXPECT_FALSE(scan.IsPopulationRunning());
    }

    LoadingFlags manager;
    FailingLoads controller(mRoot + "/db.db3", &manager, {GetInstrumentName(2, true)});
    controller.Initialize(true, false);
    controller.filterPresetList(true, false);
    ASSERT_FALSE(controller.GetResultRows().empty());
    manager.mFlags.clear();
    controller.GetPresetAtOffset(1);
    controller.LoadPreset();
    EXPECT_TRUE(Logged(recorder, {"Error during preset loading ! the file went"}));
    EXPECT_EQ(manager.mFlags, (std::vector<std::pair<bool, int>>{{false, 0}}));
}

// A stored path is read back below the presets folder or not at all: an absolute one, or one that climbs out with
// "..", never becomes a path to read.
TEST_F(PresetTree, AStoredPathNeverReadsBackOutsideThePresetsFolder)
{
    WriteFixture();
    auto controller = Populated();
    const PresetBrowserModel& model = controller->GetModel();
    const std::string root = model.GetPresetsFolder();
    ASSERT_FALSE(root.empty());
    for (const char* stored : {"/etc/passwd", "..", "../x", "a/../../x", "a/..", "./../x", "a/b/../../../x", "..//x"})
        EXPECT_EQ(model.ToFullPath(stored), "") << stored;
    for (const char* stored : {"a/b", "a..b/c", "..a/b", "a/b..", "..."})
        EXPECT_EQ(model.ToFullPath(stored), root + "/" + stored) << stored;
}

// An index may keep rows that name files outside the presets folder in spite of their removal (a trigger of its own
// that refuses or quietly skips the deletion): the failure is logged, and every way from a row to a file refuses
// them, so they are neither listed nor loaded.
TEST_F(PresetTree, RowsOutsideThePresetsFolderThatStayInTheIndexAreNeverListedNorLoaded)
{
    int run = 0;
    for (const char* refusal : {"RAISE(ABORT, 'kept')", "RAISE(IGNORE)"})
    {
        SCOPED_TRACE(refusal);
        const std::string tree = "tree" + std::to_string(++run);
        mRoot = mFolder.MakeFolder(tree + "/presets");
        mOwn = mRoot + "/" + GetInstrumentName(ThisInstrumentId, true);
        WriteFixture();
        const std::string decoy = mFolder.Write(tree + "/outside/decoy", "the user's private file");
        const std::string climbing = GetInstrumentName(ThisInstrumentId, true) + "/User/../../../outside/decoy";
        {
            auto first = Populated();
            Database& db = first->GetModel().GetDatabase();
            CopyDeepAs(db, "Bad", decoy);
            CopyDeepAs(db, "Worse", climbing);
            ASSERT_EQ(db.execute(std::string("CREATE TRIGGER keep BEFORE DELETE ON Preset_Id WHEN old.name IN ('Bad', "
                                             "'Worse') BEGIN SELECT ") +
                                 refusal + "; END"),
                      0);
        }
        TestSupport::LogRecorder recorder;
        const TestSupport::ScopedLogging logging({{"database", CLog::Error}}, &recorder);
        auto controller = Populated();
        Database& db = controller->GetModel().GetDatabase();
        ASSERT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Preset_Id WHERE name IN ('Bad', 'Worse')"), "2");
        EXPECT_TRUE(Logged(recorder, {"The index rows naming files outside", "could not be removed"}));
        EXPECT_EQ(Names(*controller), (std::vector<std::string>{"Deep", "My Bass", "O'Brien's Pad", "Screamer"}));
        for (int row = 0; row < static_cast<int>(controller->GetResultRows().size()); ++row)
            controller->SelectPresetAt(row);
        for (const std::string& load : controller->mLoads)
            EXPECT_EQ(load.find("outside"), std::string::npos) << load;
        for (const char* name : {"Bad", "Worse"})
        {
            const std::string key =
                TestSupport::SingleValue(db, std::string("SELECT key_id FROM Preset_Id WHERE name = '") + name + "'");
            EXPECT_EQ(controller->GetPresetFilePathByKey(key), "") << name;
            EXPECT_TRUE(controller->FindPresetFiles(name, "", 0).empty()) << name;
        }
        EXPECT_TRUE(Logged(recorder, {"The index row naming " + climbing, "is refused"}));
    }
}

namespace {

// A preset manager that notes the quick-type shortcut values and the announcements it is given.
class ShortcutManager final : public IPresetManager
{
public:
    ShortcutManager() : IPresetManager(nullptr) {}
    void SetTypeShortcutParam(double value) override { mValues.push_back(value); }
    void AnnounceForAccessibility(const std::string& text) override { mAnnounced.push_back(text); }
    void SetBrowseStateParam(double value) override { mBrowseStates.push_back(value); }
    std::vector<double> mValues;
    std::vector<std::string> mAnnounced;
    std::vector<double> mBrowseStates;
};

// An open page on its home page (until it is left for the list) that notes the rows it shows.
class StepShowingPage final : public TestSupport::BrowserPageStub
{
public:
    void EnterExploreFromHome() override
    {
        ++mExplores;
        mHome = false;
    }
    bool IsHomePageActive() const override { return mHome; }
    bool IsResultListReady() const override { return mReady; }
    void ShowResultRow(int row, float) override { mShown.push_back(row); }
    void SelectResultRow(int row) override { mSelected.push_back(row); }
    bool mHome = true;
    bool mReady = true;
    int mExplores = 0;
    std::vector<int> mShown;
    std::vector<int> mSelected;
};

} // namespace

// A step without a load shows the row it chose in the open page, which leaves its home page for
// the list, and the host reads that the browser's list is in use; the row is not selected (it is
// not loaded). A list still showing its placeholder row is given no index, and without a page the
// step only chooses the row.
TEST_F(PresetTree, AStepShowsTheRowItChoseInTheOpenPageAwayFromItsHomePage)
{
    WriteFixture();
    ShortcutManager manager;
    TestController controller(mRoot + "/db.db3", &manager, {GetInstrumentName(2, true)});
    controller.Initialize(true, false);
    controller.filterPresetList(true, false);
    ASSERT_GE(controller.GetResultRows().size(), 3u);
    controller.GetPresetAtOffset(1);
    EXPECT_EQ(controller.GetPendingRow(), 1) << "no page";
    EXPECT_EQ(manager.mBrowseStates, std::vector<double>{}) << "no page";

    StepShowingPage page;
    controller.AttachPage(&page);
    controller.GetPresetAtOffset(1);
    controller.GetPresetAtOffset(-1);
    EXPECT_EQ(page.mExplores, 1);
    EXPECT_EQ(page.mShown, (std::vector<int>{2, 1}));
    EXPECT_EQ(manager.mBrowseStates, (std::vector<double>{1.0, 1.0}));
    EXPECT_TRUE(page.mSelected.empty());
    EXPECT_TRUE(controller.mLoads.empty());

    page.mReady = false;
    controller.GetPresetAtOffset(1);
    EXPECT_EQ(page.mShown.size(), 2u) << "the placeholder row is not a result row";

    // Leaving the hardware's browsing without showing the list keeps the page as it is.
    page.mHome = true;
    page.mReady = true;
    controller.ExitBrowsing(false);
    EXPECT_EQ(page.mExplores, 1);
    EXPECT_EQ(page.mShown.size(), 2u);
    controller.DetachPage(&page);
}

// A quick-type shortcut narrows the list to its type (or, the ninth, to the presets of several
// parts), says so to a screen reader and gives the host its value; the same shortcut again turns
// it off, and a preset of the list then shown is loaded.
TEST_F(PresetTree, AQuickTypeShortcutNarrowsToItsTypeTellsTheHostAndTogglesOff)
{
    WriteFixture();
    ShortcutManager manager;
    TestController controller(mRoot + "/db.db3", &manager, {GetInstrumentName(2, true)});
    controller.Initialize(true, false);
    controller.filterPresetList(true, false);
    struct Case
    {
        int current;
        int chosen;
        double value;
        std::set<std::string> types;
        std::set<std::string> variations;
        std::vector<std::string> announced;
        bool loads;
    };
    const Case cases[] = {
        {0, 5, 5.0, {"Bass"}, {}, {"Select Bass"}, true},
        {5, 3, 3.0, {"Organ"}, {}, {"Select Organ"}, false},
        {3, 3, 0.0, {}, {}, {}, true},
        {0, 9, 9.0, {}, {"Multi"}, {"Select Multi"}, false},
    };
    for (const Case& c : cases)
    {
        const std::string what = std::to_string(c.current) + " then " + std::to_string(c.chosen);
        manager.mValues.clear();
        manager.mAnnounced.clear();
        const std::size_t loads = controller.mLoads.size();
        controller.ClearCurrentPreset();
        EXPECT_TRUE(controller.SelectTypeShortcut(c.current, c.chosen)) << what;
        EXPECT_EQ(manager.mValues, (std::vector<double>{c.value})) << what;
        EXPECT_EQ(controller.GetTypesFilter().GetSelection(), c.types) << what;
        EXPECT_EQ(controller.GetVariationsFilter().GetSelection(), c.variations) << what;
        EXPECT_EQ(manager.mAnnounced, c.announced) << what;
        EXPECT_EQ(controller.mLoads.size(), loads + (c.loads ? 1u : 0u)) << what;
    }
}

namespace {

// A browser that narrows every query with conditions of its own and notes each file it is about to
// load, with the number of loads asked for by then.
class HookedController final : public TestController
{
public:
    using TestController::TestController;
    std::string mCondition;
    std::string mJoin;
    std::vector<std::pair<std::string, std::size_t>> mAboutToLoad;

    void OnBeforePresetFileLoad(const std::string& path) override { mAboutToLoad.emplace_back(path, mLoads.size()); }
    void AddCustomSearchConditions(std::ostringstream& conditions, std::string& joins) const override
    {
        PresetQuery::AppendWhereCondition(conditions, mCondition);
        joins += mJoin;
    }
};

// A page that notes the messages, page numbers and refreshes it is given.
class PassThroughPage final : public TestSupport::BrowserPageStub
{
public:
    void ShowBrowserMessage(const std::string& text, bool visible) override { mMessages.emplace_back(text, visible); }
    void ShowBrowserPage(int page) override { mPages.push_back(page); }
    void RefreshView() override { ++mRefreshes; }
    std::vector<std::pair<std::string, bool>> mMessages;
    std::vector<int> mPages;
    int mRefreshes = 0;
};

class PanelToolbar final : public Browser::IBrowserToolbar
{
public:
    void ShowCurrentPresetLiked(bool) override {}
    void RunSaveCommand(bool) override {}
    bool IsPanelShowing() const override { return mShowing; }
    bool mShowing = false;
};

// Notes the presets it is asked to save instead of writing them.
class SavingManager final : public IPresetManager
{
public:
    SavingManager() : IPresetManager(nullptr) {}
    SaveResult Save(const PresetData& preset, const SaveOptions& options) override
    {
        mSaves.emplace_back(preset, options.mSlot);
        SaveResult result;
        result.mOk = mAccept;
        return result;
    }
    std::vector<std::pair<PresetData, int>> mSaves;
    bool mAccept = true;
};

PresetDataId Named(const std::string& name, const std::string& bank)
{
    PresetDataId id;
    id.mName = name;
    id.mBank = bank;
    return id;
}

} // namespace

// A derived browser's conditions and joins narrow the result and the filters' matching values alike;
// its load hook is told the row's file before the load is asked for, and not for a refused row.
TEST_F(PresetTree, BrowserHooksNarrowTheQueriesAndSeeEachLoadBeforeItIsAskedFor)
{
    WriteFixture();
    HookedController controller(mRoot + "/db.db3", nullptr, {GetInstrumentName(2, true)});
    controller.Initialize(true, false);
    controller.SetBrowserOpen(true);
    struct Case
    {
        const char* condition;
        const char* join;
        std::vector<std::string> names;
        std::set<std::string> types;
    };
    const Case cases[] = {
        {"", "", {"Deep", "My Bass", "O'Brien's Pad", "Screamer"}, {"Bass", "Lead", "Pad"}},
        {" (p.name = 'Basses') ", "", {"Deep", "O'Brien's Pad"}, {"Bass", "Pad"}},
        {" (own.name = 'Lead') ", " INNER JOIN Types_V2 own ON own.key_id = pi.type_v2 ", {"Screamer"}, {"Lead"}},
    };
    for (const Case& c : cases)
    {
        controller.mCondition = c.condition;
        controller.mJoin = c.join;
        controller.filterPresetList(true, false);
        EXPECT_EQ(Names(controller), c.names) << c.condition;
        // The matching values read by the filters' own queries, not from the rows just read.
        controller.UpdateSmartFilledMatchingNames();
        EXPECT_EQ(controller.GetTypesFilter().GetMatching(), c.types) << c.condition;
    }

    EXPECT_FALSE(controller.SelectPresetAt(-1));
    EXPECT_TRUE(controller.mAboutToLoad.empty());
    ASSERT_TRUE(controller.SelectPresetAt(0));
    const std::string screamer = controller.GetResultRows()[0].mPath;
    ASSERT_EQ(fs::path(screamer).filename(), "Screamer");
    EXPECT_EQ(controller.mAboutToLoad, (std::vector<std::pair<std::string, std::size_t>>{{screamer, 0u}}));
    EXPECT_EQ(controller.mLoads, (std::vector<std::string>{screamer}));
}

// Counts and names of the browser's instruments come from the database: another instrument's
// preset counts among all presets only, and its instrument is never named.
TEST_F(PresetTree, CountsAndNamesOfTheBrowsersInstrumentsAnswerFromTheDatabase)
{
    WriteFixture();
    TestSupport::WriteFixturePreset(
        mOwn, {.kind = "User", .bank = "Mine", .name = "Night", .characteristics = {{"Aa Mood", {"Zz Dusk"}}, {"Zz Tone", {"Aa Glow"}}}});
    PresetData host;
    host.mId.mName = "Split";
    host.mId.mBank = "Mine";
    host.mId.mType = "Keys";
    host.mId.mInstrument = 60;
    host.mId.mInstrumentPart1 = 54;
    host.mParamValues["Cutoff"] = 0.5f;
    ASSERT_TRUE(PresetData::WritePresetFile(mOwn + "/User/Mine/Split", host));
    auto controller = Populated();
    EXPECT_EQ(controller->GetPresetCount(), 7);
    // The hidden playlist copy is one of them.
    EXPECT_EQ(controller->GetInstrumentPresetCount(), 6);
    // Type after type in the order of the type names: not one sorted list of names, where the
    // second type's name would come first.
    const std::vector<std::string> characteristics = controller->GetCharacteristicNames();
    const auto position = [&](const std::string& name) {
        EXPECT_EQ(std::count(characteristics.begin(), characteristics.end(), name), 1) << name;
        return std::find(characteristics.begin(), characteristics.end(), name) - characteristics.begin();
    };
    EXPECT_LT(position("Zz Dusk"), position("Aa Glow"));

    const std::string own = FindInstrumentInfo(ThisInstrumentId)->name;
    ASSERT_GE(own.size(), 3u);
    std::string lower = own.substr(0, 3);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    struct Case
    {
        std::string prefix;
        std::string preset;
        std::string bank;
        std::vector<std::string> names;
    };
    const std::vector<std::string> ownOnly{own};
    const Case cases[] = {
        {"", "", "", ownOnly},
        {lower, "", "", ownOnly},
        {"_" + own.substr(1), "", "", ownOnly},
        {"zz", "", "", {}},
        {"", "Deep", "Basses", ownOnly},
        {"", "Deep", "Leads", {}},
        {"", "O'Brien's Pad", "", ownOnly},
        {"", "Split", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(controller->FindInstrumentNames(c.prefix, c.preset, c.bank), c.names)
            << c.prefix << "|" << c.preset << "|" << c.bank;
}

// An instrument with a short name is listed and shown under it; the others under their table name.
TEST_F(PresetTree, InstrumentsAreShownAndRegisteredUnderTheirShortNameWhereTheyHaveOne)
{
    TestController controller(mRoot + "/db.db3", nullptr, {GetInstrumentName(60, true), GetInstrumentName(2, true)});
    Database& db = controller.GetModel().GetDatabase();
    const std::string ownName = FindInstrumentInfo(ThisInstrumentId)->name;
    struct Case
    {
        std::int32_t id;
        std::string shown;
        std::string registered;
    };
    const Case cases[] = {
        {60, "Multi", FindInstrumentInfo(60)->name + "|Multi"},
        {ThisInstrumentId, ownName, ownName + "|" + ownName},
        {kInstrumentCount, "", "<none>"},
        {-3, "", "<none>"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(controller.GetInstrumentDisplayName(c.id), c.shown) << c.id;
        PresetDataId id;
        id.mInstrument = c.id;
        EXPECT_EQ(controller.GetInstrumentDisplayNameOfPreset(id), c.shown) << c.id;
        EXPECT_EQ(TestSupport::SingleValue(db, "SELECT name || '|' || display_name FROM Instruments WHERE key_id = " +
                                                   std::to_string(c.id)),
                  c.registered)
            << c.id;
    }
}

// The message and the page number are kept without a page and handed to the bound one, the
// message visible only where the hardware's definition asks; the toolbar counts as showing only
// while one of its panels is on screen.
TEST_F(PresetTree, BrowserMessagePageRefreshAndToolbarReachTheBoundWidgets)
{
    auto controller = Populated();
    controller->SetBrowserMessage("Scanning");
    controller->SetBrowserPage(3);
    controller->RefreshBrowserWidget();
    EXPECT_EQ(controller->GetBrowserMessage(), "Scanning");
    EXPECT_EQ(controller->GetBrowserPage(), 3);

    PassThroughPage page;
    controller->AttachPage(&page);
    controller->SetBrowserMessage("Hidden");
    EXPECT_FALSE(BrowseCapabilities::FromDefinition(0, 1).mShowsBrowserMessage);
    controller->SetBrowseCapabilities(BrowseCapabilities::FromDefinition(0, 2));
    controller->SetBrowserMessage("Shown");
    controller->SetBrowserPage(2);
    controller->RefreshBrowserWidget();
    EXPECT_EQ(page.mMessages, (std::vector<std::pair<std::string, bool>>{{"Hidden", false}, {"Shown", true}}));
    EXPECT_EQ(page.mPages, (std::vector<int>{2}));
    EXPECT_EQ(page.mRefreshes, 1);
    controller->DetachPage(&page);
    controller->RefreshBrowserWidget();
    EXPECT_EQ(page.mRefreshes, 1);

    EXPECT_FALSE(controller->IsToolbarBrowserShowing());
    PanelToolbar toolbar;
    controller->SetToolbarBrowser(&toolbar);
    EXPECT_FALSE(controller->IsToolbarBrowserShowing());
    toolbar.mShowing = true;
    EXPECT_TRUE(controller->IsToolbarBrowserShowing());
    controller->ForgetToolbarBrowser(&toolbar);
    EXPECT_FALSE(controller->IsToolbarBrowserShowing());
}

// The preset shown as playing: the pending row, else the current one, else the first; while a
// playlist is played, its selected entry (no entry: none).
TEST_F(PresetTree, ThePlayingPresetIsThePendingOrCurrentRowOrThePlaylistsSelectedEntry)
{
    WriteFixture();
    auto controller = Populated();
    const auto& rows = controller->GetResultRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(controller->GetPlayingPresetId().mName, rows[0].mId.mName);
    controller->GetPresetAtOffset(2);
    EXPECT_EQ(controller->GetPlayingPresetId().mName, rows[2].mId.mName);
    controller->LoadPreset();
    ASSERT_EQ(controller->GetPendingRow(), -1);
    EXPECT_EQ(controller->GetPlayingPresetId().mName, rows[2].mId.mName);
    EXPECT_EQ(controller->GetEditedPresetId().mName, rows[2].mId.mName);

    WriteLivePlaylist(controller->GetModel().GetDatabase());
    BrowserPlaylists playlists(*controller, ThisInstrumentId);
    controller->SetBrowsePlaylists(&playlists);
    playlists.OpenPlaylist("Live");
    ASSERT_TRUE(controller->IsPlaylistMode());
    EXPECT_EQ(controller->GetPlayingPresetId().mName, "");
    struct Step
    {
        int direction;
        const char* name;
        const char* type;
    };
    for (const Step& step : {Step{0, "Deep", "Bass"}, Step{1, "Screamer", "Lead"}, Step{1, "My Bass", "Bass"}})
    {
        if (step.direction == 0)
            playlists.SelectFirstPresetEntry();
        else
            playlists.StepPresetEntry(step.direction);
        const PresetDataId playing = controller->GetPlayingPresetId();
        EXPECT_EQ(playing.mName, step.name);
        EXPECT_EQ(playing.mType, step.type);
        EXPECT_EQ(playing.mInstrument, ThisInstrumentId);
        EXPECT_EQ(playing.mBank, "") << "only the entry's name, types and instruments";
    }
    controller->SetBrowsePlaylists(nullptr);
    EXPECT_EQ(controller->GetPlayingPresetId().mName, rows[2].mId.mName);
}

// The current preset is saved with the identity given to it or to one of its parts; a part it does
// not have, or a result without name or bank, saves nothing.
TEST_F(PresetTree, APresetIsSavedInAPartOfTheCurrentPresetOnlyWithANameAndABank)
{
    SavingManager manager;
    manager.mCurrentPreset.mId = Named("Host", "Mine");
    manager.mCurrentPreset.mChildren = {Named("One", "A"), Named("Two", "B")};
    TestController controller(mRoot + "/db.db3", &manager, {GetInstrumentName(2, true)});
    struct Case
    {
        int part;
        PresetDataId id;
        bool saved;
        std::string name;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {0, Named("Renamed", "Mine"), true, "Renamed", {"One", "Two"}},
        {2, Named("New Two", "C"), true, "Host", {"One", "New Two"}},
        {1, Named("No Bank", ""), true, "Host", {"No Bank", "Two"}},
        {0, Named("No Bank", ""), false, "", {}},
        {3, Named("Three", "D"), false, "", {}},
        {-1, Named("Before", "D"), false, "", {}},
    };
    for (const Case& c : cases)
    {
        manager.mSaves.clear();
        EXPECT_EQ(controller.SavePresetInPart(c.id, c.part), c.saved) << c.part << " " << c.id.mName;
        ASSERT_EQ(manager.mSaves.size(), c.saved ? 1u : 0u) << c.part << " " << c.id.mName;
        if (!c.saved)
            continue;
        const auto& [preset, slot] = manager.mSaves.front();
        EXPECT_EQ(slot, c.part);
        EXPECT_EQ(preset.mId.mName, c.name);
        std::vector<std::string> parts;
        for (const PresetDataId& child : preset.mChildren)
            parts.push_back(child.mName);
        EXPECT_EQ(parts, c.parts);
    }
    EXPECT_EQ(manager.mCurrentPreset.mId.mName, "Host") << "the current preset itself is left as it was";
    manager.mAccept = false;
    EXPECT_FALSE(controller.SavePresetInPart(Named("Refused", "Mine"), 0));
    TestController alone(mRoot + "/db.db3", nullptr, {});
    EXPECT_FALSE(alone.SavePresetInPart(Named("Alone", "Mine"), 0));
}

// A plain save of the current preset names the part it saves: a host preset's part asked for (its
// first when the host plays one part), any other preset as a whole. The part's own identity decides
// whether the save must turn to "save as": a factory part outside sound-design mode, a part without
// name or bank.
TEST_F(PresetTree, ThePlainSaveCheckNamesThePartItSavesAndJudgesThatPartsIdentity)
{
    class DesignManager final : public IPresetManager
    {
    public:
        DesignManager() : IPresetManager(nullptr) {}
        bool IsSoundDesignModeEnabled() override { return mSoundDesign; }
        bool mSoundDesign = false;
    } manager;
    TestController controller(mRoot + "/db.db3", &manager, {GetInstrumentName(2, true)});
    PresetDataId factoryPart = Named("Factory Part", "Basses");
    factoryPart.mIsFactory = true;
    struct Case
    {
        const char* title;
        std::int32_t instrument;
        std::int32_t mode;
        int requested;
        bool soundDesign;
        int part;
        const char* name;
        bool saveAs;
    };
    const Case cases[] = {
        {"own preset, a part asked for", ThisInstrumentId, 1, 2, false, 0, "Host", false},
        {"host playing both parts", TimbrehallId, 1, 2, false, 2, "Factory Part", true},
        {"host playing both parts, in sound design", TimbrehallId, 1, 2, true, 2, "Factory Part", false},
        {"host playing both parts, the whole asked for", TimbrehallId, 1, 0, false, 0, "Host", false},
        {"host playing one part", TimbrehallId, 0, 2, false, 1, "No Bank", true},
        {"host without the part asked for", TimbrehallId, 1, 3, false, 3, "Host", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        manager.mCurrentPreset.mId = Named("Host", "Mine");
        manager.mCurrentPreset.mId.mInstrument = c.instrument;
        manager.mCurrentPreset.mId.mMode = c.mode;
        manager.mCurrentPreset.mChildren = {Named("No Bank", ""), factoryPart};
        manager.mSoundDesign = c.soundDesign;
        const BrowserController::SaveCheck check = controller.GetSaveCheck(c.requested);
        EXPECT_EQ(check.mPart, c.part);
        EXPECT_EQ(check.mId.mName, c.name);
        EXPECT_EQ(check.mSaveAs, c.saveAs);
    }
    manager.mCurrentPreset.mId.mInstrument = ThisInstrumentId;
    manager.mCurrentPreset.mId.mIsFactory = true;
    EXPECT_TRUE(controller.PlainSaveTurnsToSaveAs()) << "a whole factory preset outside sound-design mode";
}

// A factory preset's edit is saved as a user copy beside it. When that copy exists, the edit may be
// saved over it only while the copy is the current preset itself; the factory file and row stay.
// Any other preset standing there, or a user preset renamed onto the current one, refuses the move.
TEST_F(PresetTree, OnlyTheCurrentPresetItselfMayBeSavedOverByAnEdit)
{
    WriteFixture();
    const std::string factory = mOwn + "/Factory/Basses/Deep";
    const std::string copy = WritePreset("User", "Basses", "Deep");
    const std::string mine = mOwn + "/User/Mine/My Bass";
    IPresetManager manager(nullptr);
    TestController controller(mRoot + "/db.db3", &manager, {GetInstrumentName(ThisInstrumentId, true)});
    controller.Initialize(true, false);
    controller.filterPresetList(true, false);
    const PresetDataId shownFactory = controller.GetPresetIdByPath(factory);
    ASSERT_TRUE(shownFactory.mIsFactory);
    PresetDataId edited = shownFactory;
    edited.mComment = "edited over the copy";
    const PresetDataId shownMine = controller.GetPresetIdByPath(mine);
    PresetDataId mineAsDeep = shownMine;
    mineAsDeep.mName = "Deep";
    mineAsDeep.mBank = "Basses";
    const std::string refused = "You are trying to update to an existing preset.\nOperation not permitted.";
    struct Case
    {
        const char* title;
        std::string current;
        BrowserController::PresetMove move;
        bool allowed;
    };
    const Case cases[] = {
        {"the factory preset is current", factory, {shownFactory, factory, edited}, false},
        {"another preset is current", mine, {shownFactory, factory, edited}, false},
        {"a user preset renamed onto the current one", copy, {shownMine, mine, mineAsDeep}, false},
        {"its user copy is current", copy, {shownFactory, factory, edited}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        manager.mCurrentPath = c.current;
        manager.mCurrentPreset.mId = controller.GetPresetIdByPath(c.current);
        std::string message;
        EXPECT_EQ(controller.CheckPresetsMove({c.move}, message), c.allowed);
        EXPECT_EQ(message, c.allowed ? "" : refused);
    }

    ASSERT_TRUE(controller.SaveOrRenamePreset({edited, factory}));
    PresetData saved;
    ASSERT_TRUE(PresetData::ReadPresetFile(copy, saved, 0));
    EXPECT_EQ(saved.mId.mComment, "edited over the copy");
    EXPECT_FALSE(saved.mId.mIsFactory);
    PresetData kept;
    ASSERT_TRUE(PresetData::ReadPresetFile(factory, kept, 0));
    EXPECT_EQ(kept.mId.mComment, "comment of Deep");
    Database& db = controller.GetModel().GetDatabase();
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Preset_Id WHERE name = 'Deep'"), "2");
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT comment FROM Preset_Id WHERE file_path = " +
                                               controller.GetModel().StoredPathLiteral(copy)),
              "edited over the copy");
    EXPECT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Preset_Id WHERE file_path = " +
                                               controller.GetModel().StoredPathLiteral(CanonicalPath(factory, true))),
              "1");
    // The same save with another preset current writes nothing.
    manager.mCurrentPath = mine;
    manager.mCurrentPreset.mId = shownMine;
    edited.mComment = "refused";
    EXPECT_FALSE(controller.SaveOrRenamePreset({edited, factory}));
    ASSERT_TRUE(PresetData::ReadPresetFile(copy, saved, 0));
    EXPECT_EQ(saved.mId.mComment, "edited over the copy");
}

// After a change of the database the filter lists and the results are read again in the filters'
// view only; the liked view keeps what it shows.
TEST_F(PresetTree, ADatabaseChangeIsReadAgainOnlyWhileTheFiltersViewIsInFront)
{
    WriteFixture();
    auto controller = Populated();
    controller->SetBrowserOpen(true);
    Database& db = controller->GetModel().GetDatabase();
    controller->SetResultMode(1, false);
    ASSERT_EQ(Names(*controller), (std::vector<std::string>{"My Bass"}));
    ASSERT_EQ(db.execute("UPDATE Preset_Id SET favorite = 1 WHERE name = 'Deep'"), 0);
    controller->RefreshFilterListsIfFiltering();
    EXPECT_EQ(Names(*controller), (std::vector<std::string>{"My Bass"}));

    controller->SetResultMode(0, false);
    const auto& banks = controller->GetBanksFilter().GetItems();
    ASSERT_NE(std::find(banks.begin(), banks.end(), "Leads"), banks.end());
    ASSERT_EQ(db.execute("DELETE FROM Preset_Id WHERE name = 'Screamer'"), 0);
    controller->RefreshFilterListsIfFiltering();
    EXPECT_EQ(Names(*controller), (std::vector<std::string>{"Deep", "My Bass", "O'Brien's Pad"}));
    EXPECT_EQ(std::find(banks.begin(), banks.end(), "Leads"), banks.end());
}

// Notes the rows the browser marks in it; its list shows the browser's rows only once `mReady`.
class RowMarkingPage final : public TestSupport::BrowserPageStub
{
public:
    bool IsResultListReady() const override { return mReady; }
    void SelectResultRow(int row) override { mMarked.push_back(row); }
    bool mReady = false;
    std::vector<int> mMarked;
};

// A change of view finds the current preset's row again and marks it in the open list, at its
// index in the rows now listed; a list still showing its placeholder row is given no index (it
// would take it as the placeholder's), neither by a change of view nor by a step or cleared filters.
TEST_F(PresetTree, TheCurrentPresetsRowIsMarkedInTheOpenListOnlyOnceItShowsTheRows)
{
    WriteFixture();
    auto controller = Populated();
    const auto pathOf = [&](const std::string& name) {
        for (const PresetResultRow& row : controller->GetResultRows())
            if (row.mId.mName == name)
                return row.mPath;
        return std::string();
    };
    ASSERT_EQ(Names(*controller), (std::vector<std::string>{"Deep", "My Bass", "O'Brien's Pad", "Screamer"}));
    EXPECT_FALSE(controller->IsPresetListReady()) << "no page, no list";

    RowMarkingPage page;
    controller->AttachPage(&page);
    controller->SelectEntry(pathOf("Screamer"));
    EXPECT_FALSE(controller->IsPresetListReady());
    EXPECT_EQ(controller->SelectPreviousPreset(false), 2);
    EXPECT_EQ(controller->SelectNextPreset(false), 3);
    controller->ClearFilters(false);
    controller->SetResultMode(1, false);
    ASSERT_EQ(Names(*controller), (std::vector<std::string>{"My Bass"}));
    controller->SelectEntry(pathOf("My Bass"));
    EXPECT_TRUE(page.mMarked.empty()) << "the placeholder row must not be marked";

    // Back in the list of every preset, My Bass is the second row.
    page.mReady = true;
    EXPECT_TRUE(controller->IsPresetListReady());
    controller->SetResultMode(0, false);
    EXPECT_EQ(controller->GetCurrentRow(), 1);
    EXPECT_EQ(page.mMarked, (std::vector<int>{1}));
    EXPECT_EQ(controller->SelectNextPreset(false), 2);
    EXPECT_EQ(page.mMarked, (std::vector<int>{1, 2}));
    controller->DetachPage(&page);
}

// The choosers' wildcard names every extension that is set.
TEST_F(PresetTree, ThePresetFileWildcardNamesTheExtensionsThatAreSet)
{
    TestController controller(mRoot + "/db.db3", nullptr, {});
    struct Case
    {
        const char* first;
        const char* second;
        const char* wildcard;
    };
    for (const Case& c : {Case{"tpr", "tbk", "*.tpr;*.tbk"}, Case{"tpr", "", "*.tpr"}, Case{"", "tbk", "*.tbk"},
                          Case{"", "", ""}})
    {
        controller.SetPresetFileExtensions(c.first, c.second);
        EXPECT_EQ(controller.GetPresetFileWildcard(), c.wildcard) << c.first << "|" << c.second;
    }
}

// A playlist names its copy of a preset by path: an edit of the copy's details rewrites the copy
// where it is, under its file name, whatever name and bank it is given, and the copy stays hidden
// from the list, in its playlist, with its one row.
TEST_F(PresetTree, APlaylistsCopyGivenANewNameAndBankKeepsItsFileAndStaysHidden)
{
    WriteFixture();
    const std::string copy = CanonicalPath(mOwn + "/Playlists/Live/Song 1/Group/Hidden One", true);
    ASSERT_TRUE(fs::exists(copy));
    auto controller = Populated();
    Database& db = controller->GetModel().GetDatabase();
    const std::string key = TestSupport::SingleValue(db, "SELECT key_id FROM Preset_Id WHERE name = 'Hidden One'");
    const std::string rows = TestSupport::SingleValue(db, "SELECT count(*) FROM Preset_Id");
    ASSERT_TRUE(controller->IsHiddenInBrowser(copy));

    struct Case
    {
        const char* what;
        std::string name;
        std::string bank;
    };
    for (const Case& c : {Case{"a new bank", "Hidden One", "Elsewhere"}, Case{"a new name", "Renamed", "Elsewhere"},
                          Case{"both", "Twice", "Mine"}})
    {
        SCOPED_TRACE(c.what);
        Browser::SaveRequest request{controller->GetPresetIdByPath(copy), copy};
        ASSERT_FALSE(request.mId.mName.empty());
        request.mId.mName = c.name;
        request.mId.mBank = c.bank;
        const Browser::SavedPreset saved = controller->SaveOrRenamePreset(request);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved.mPath, copy);
        EXPECT_FALSE(fs::exists(mOwn + "/User/" + c.bank + "/" + c.name)) << "the copy left its playlist";
        PresetDataId written;
        ASSERT_TRUE(ReadPresetId(copy, written, 0));
        EXPECT_EQ(written.mName, c.name);
        EXPECT_EQ(written.mBank, c.bank);
        EXPECT_EQ(TestSupport::SingleValue(db, "SELECT key_id || ' ' || hide_in_browser || ' ' || name FROM Preset_Id "
                                               "WHERE file_path = " + controller->GetModel().StoredPathLiteral(copy)),
                  key + " 1 " + c.name);
        EXPECT_EQ(TestSupport::SingleValue(db, "SELECT count(*) FROM Preset_Id"), rows);
    }
    controller->filterPresetList(true, false);
    EXPECT_EQ(Names(*controller), (std::vector<std::string>{"Deep", "My Bass", "O'Brien's Pad", "Screamer"}));
    controller->GetLivePlaylist().SetPlaylist("Live");
    const std::vector<LivePlaylist::Entry> entries = controller->GetLivePlaylist().GetEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(CanonicalPath(entries.front().mPath, true), copy);
}

// Whether a file is a playlist's copy is the row's hidden flag, not the marker a file may carry;
// a copy plays only as the live playlist's current entry, while a listed preset plays as the
// current file however its path is spelt; and a factory preset is saved over only as a copy.
TEST_F(PresetTree, TheRowsHiddenFlagTellsAPlaylistsCopyWhichPlaysOnlyAsThePlaylistsCurrentEntry)
{
    WriteFixture();
    const std::string copy = CanonicalPath(mOwn + "/Playlists/Live/Song 1/Group/Hidden One", true);
    const std::string mine = CanonicalPath(mOwn + "/User/Mine/My Bass", true);
    const std::string deep = CanonicalPath(mOwn + "/Factory/Basses/Deep", true);
    IPresetManager manager(nullptr);
    TestController controller(mRoot + "/db.db3", &manager, {GetInstrumentName(ThisInstrumentId, true)});
    controller.Initialize(true, false);
    controller.filterPresetList(true, false);
    LivePlaylist& live = controller.GetLivePlaylist();
    live.SetPlaylist("Live");
    ASSERT_EQ(live.GetEntries().size(), 1u);

    EXPECT_TRUE(controller.IsHiddenInBrowser(copy));
    EXPECT_FALSE(controller.IsHiddenInBrowser(mine));
    EXPECT_FALSE(controller.IsHiddenInBrowser(mOwn + "/User/Mine/Nothing There"));

    struct Case
    {
        const char* what;
        std::string current;
        bool entryPlays;
        std::string asked;
        bool playing;
    };
    const Case cases[] = {
        {"the copy played as the playlist's entry", copy, true, copy, true},
        {"the copy loaded with no entry of the playlist playing", copy, false, copy, false},
        {"a listed preset playing while the entry is current", mine, true, copy, false},
        {"a listed preset, its path spelt another way", mine, false, mOwn + "/User/./Mine/My Bass", true},
        {"another listed preset", deep, false, mine, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        manager.mCurrentPath = c.current;
        manager.mCurrentPreset.mId = controller.GetPresetIdByPath(c.current);
        live.SetPlaylist("");
        live.SetPlaylist("Live");
        if (c.entryPlays)
        {
            ASSERT_TRUE(live.SelectEntryAt(0, false));
        }
        EXPECT_EQ(controller.IsPlayingPresetAt(c.asked), c.playing);
    }

    // Plain save over a factory preset: only over a playlist's copy, marked in its file or not.
    struct Save
    {
        const char* what;
        std::string current;
        std::int32_t marker;
        bool allowed;
    };
    for (const Save& s : {Save{"an unmarked copy", copy, 0, true}, Save{"a marked listed factory preset", deep, 1, false},
                          Save{"a listed factory preset", deep, 0, false}})
    {
        SCOPED_TRACE(s.what);
        manager.mCurrentPath = s.current;
        manager.mCurrentPreset.mId = controller.GetPresetIdByPath(s.current);
        manager.mCurrentPreset.mId.mIsFactory = true;
        manager.mCurrentPreset.mId.mPlaylistPreset = s.marker;
        EXPECT_EQ(controller.CanOverwriteCurrentPreset(), s.allowed);
    }
}
