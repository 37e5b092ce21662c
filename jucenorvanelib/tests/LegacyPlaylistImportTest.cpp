// The one-time import of legacy playlist projects, from real ZIP archives into playlist files and
// the preset database, as the database population runs it.
#include "BrowserPageStub.h"
#include "LogTestSupport.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetFile.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "Resources.h"
#include "TempFolder.h"
#include "UserFolder.h"
#include "UserPresets/JsonData.h"
#include "UserPresets/PlaylistImport.h"
#include "UserPresets/PlaylistLegacyImporter.h"

#include <Poco/Zip/Compress.h>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

using namespace Norvane::JuceNorvaneLib;
namespace fs = std::filesystem;
namespace Importer = Norvane::JuceNorvaneLib::PlaylistLegacyImporter;

namespace {

// The playlist model's archive extension, which the project archives written here carry.
const std::string kArchiveExtension = ".nplst";

class LegacyPlaylistImport : public ::testing::Test
{
protected:
    TestSupport::TempFolder mFolder;
    juce::ScopedJuceInitialiser_GUI mJuce;
    TestSupport::ScopedEnv mSystemRoot{"NORVANE_SYSTEM_ROOT", mFolder.MakeFolder("system").c_str()};
    std::string mResources = mFolder.MakeFolder("Resources");
    std::string mProjects = mResources + "/projects";

    void SetUp() override
    {
        Norvane::Resources::DestroyInstance();
        Norvane::Resources::GetInstance().SetResourcesFolder(mResources);
        fs::create_directories(mProjects);
    }
    void TearDown() override { Norvane::Resources::DestroyInstance(); }

    std::string Root() const { return GetPresetsRootFolder(); }

    // Written in this test's own folder: tests run side by side, and a file of the system's temporary
    // folder under a fixed name would be read by one while another writes or removes it.
    std::string PresetBytes(const std::string& name) const
    {
        PresetData preset;
        preset.mId.mName = name;
        preset.mId.mBank = "Leads";
        preset.mId.mIsFactory = true;
        preset.mId.mInstrument = ThisInstrumentId;
        preset.mId.mType = "Lead";
        preset.mParamValues["Cutoff"] = 0.75f;
        const std::string path = (mFolder.Path() / ("legacy-" + name)).string();
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset));
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        fs::remove(path);
        return bytes.str();
    }

    // A project archive holding "<inner>/Playlist/plugin.concert.xml" and the given files below
    // the playlist folder.
    void WriteProject(const std::string& name, const std::string& inner, const std::string& description,
                      const std::map<std::string, std::string>& files)
    {
        std::ofstream out(mProjects + "/" + name + ".nplst", std::ios::binary);
        Poco::Zip::Compress zip(out, true);
        const auto add = [&zip](const std::string& entry, const std::string& content) {
            std::istringstream in(content);
            zip.addFile(in, Poco::DateTime(), Poco::Path(entry, Poco::Path::PATH_UNIX));
        };
        add(inner + "/Playlist/plugin.concert.xml", description);
        for (const auto& [entry, content] : files)
            add(inner + "/Playlist/" + entry, content);
        zip.close();
    }

    void Mark() { std::ofstream(mProjects + "/project_info.xml") << "<rootnode/>"; }
};

const char* kGig = R"(<rootnode>
  <playlist name="Opener" notes="loud"><preset path="Keys/Lead"/><preset path="Pad" name="Soft Pad"/></playlist>
  <playlist name="Empty"/>
  <other/>
</rootnode>)";

} // namespace

TEST_F(LegacyPlaylistImport, ProjectsBecomePlaylistFilesAndTheFolderIsBackedUp)
{
    WriteProject("Gig", "Gig.thconcert", kGig,
                 {{"Opener/Keys/Lead", PresetBytes("Lead")}, {"Opener/Pad", PresetBytes("Pad")}});
    WriteProject("Demo Playlist", "Demo Playlist.nplst", kGig, {});
    Mark();
    fs::create_directories(Root() + "/Other3/Playlists/Gig");

    auto browser = std::make_unique<Browser::PresetBrowserController>(
        Root() + "/db.db3", nullptr, std::vector<std::string>{GetInstrumentName(2, true)});
    browser->Initialize(true, false);

    EXPECT_FALSE(fs::exists(mProjects)) << "the projects are removed once imported";
    EXPECT_TRUE(fs::exists(mResources + "/ProjectsBackup.zip"));
    const std::string folder = Root() + "/Tarsel3/Playlists/Gig";
    ASSERT_TRUE(fs::exists(folder + "/Gig.json"));
    std::ifstream in(folder + "/Gig.json");
    const nlohmann::json playlist = nlohmann::json::parse(in);
    ASSERT_EQ(playlist["songs"].size(), 2u);
    EXPECT_EQ(playlist["songs"][0]["name"], "Opener");
    EXPECT_EQ(playlist["songs"][1]["name"], "Empty");
    EXPECT_TRUE(playlist["songs"][1]["presets"].empty());
    ASSERT_EQ(playlist["songs"][0]["presets"].size(), 2u);
    EXPECT_EQ(playlist["songs"][0]["presets"][0]["name"], "Lead");
    EXPECT_EQ(playlist["songs"][0]["presets"][1]["name"], "Soft Pad");
    const std::string uuid = playlist["songs"][0]["presets"][1]["uuid"];
    EXPECT_EQ(uuid.size(), 19u);
    PresetData copy;
    ASSERT_TRUE(PresetData::ReadPresetFile(folder + "/Opener/" + uuid + "/Soft Pad", copy, 0));
    EXPECT_EQ(copy.mId.mBank, "User");
    EXPECT_FALSE(copy.mId.mIsFactory);
    EXPECT_TRUE(copy.mId.mOriginalFactory) << "a factory preset keeps where it came from";
    EXPECT_EQ(copy.mId.mOriginalPresetName, "Pad");

    Database& db = browser->GetModel().GetDatabase();
    std::string count;
    db.execute("SELECT count(*) FROM Playlist_Presets", [](void* a, int, char** v, char**) {
        *static_cast<std::string*>(a) = v[0];
        return 0;
    }, &count);
    EXPECT_EQ(count, "2");
    EXPECT_FALSE(fs::exists(Root() + "/Tarsel3/Playlists/Demo Playlist"));
}

TEST_F(LegacyPlaylistImport, NothingWaitingTouchesNothingAndAMarkWithoutProjectsFails)
{
    Importer::ImportResult result;
    EXPECT_TRUE(Importer::ImportLegacyTHV(result, kArchiveExtension));
    EXPECT_TRUE(fs::exists(mProjects));
    Mark();
    EXPECT_FALSE(Importer::ImportLegacyTHV(result, kArchiveExtension));
    EXPECT_TRUE(fs::exists(mProjects + "/project_info.xml")) << "tried again at the next fill";
    EXPECT_TRUE(result.empty());
}

TEST_F(LegacyPlaylistImport, DescriptionsAreReadOrRefusedWhole)
{
    struct Case
    {
        const char* what;
        const char* xml;
        bool ok;
        std::vector<std::string> names;
    } cases[] = {
        {"names from the path", R"(<rootnode><playlist name="S"><preset path="Keys/Lead"/><preset path="Lead"/></playlist></rootnode>)",
         true, {"Lead", "Lead"}},
        {"a song without presets", R"(<rootnode><playlist name="S"/></rootnode>)", true, {}},
        {"a song without name", R"(<rootnode><playlist><preset path="a"/></playlist></rootnode>)", false, {}},
        {"a preset without path", R"(<rootnode><playlist name="S"><preset name="a"/></playlist></rootnode>)", false, {}},
        {"no song at all", R"(<rootnode><other/></rootnode>)", false, {}},
        {"no rootnode", R"(<other/>)", false, {}},
    };
    for (const Case& c : cases)
    {
        const std::string path = mFolder.Write("d.xml", c.xml);
        std::vector<PlaylistSong> songs;
        ASSERT_EQ(Importer::ParseFromFile(path, songs), c.ok) << c.what;
        if (!c.ok)
            continue;
        std::vector<std::string> names;
        for (const PlaylistSongPreset& preset : songs.at(0).presets)
            names.push_back(preset.name);
        EXPECT_EQ(names, c.names) << c.what;
    }
}

TEST_F(LegacyPlaylistImport, NamesAreSuffixedUntilNoInstrumentHoldsThem)
{
    // "Live" and "Live (1)" are held here, "Fresh" by another instrument.
    fs::create_directories(Root() + "/Tarsel3/Playlists/Live");
    fs::create_directories(Root() + "/Tarsel3/Playlists/Live (1)");
    fs::create_directories(Root() + "/" + GetInstrumentName(3, true) + "/Playlists/Fresh");
    const std::map<std::string, std::string> presets = {{"Opener/Keys/Lead", PresetBytes("Lead")},
                                                        {"Opener/Pad", PresetBytes("Pad")}};
    WriteProject("Live", "Live.thconcert", kGig, presets);
    WriteProject("Fresh", "Fresh.thconcert", kGig, presets);
    Mark();
    Importer::ImportResult result;
    EXPECT_TRUE(Importer::ImportLegacyTHV(result, kArchiveExtension));
    std::vector<std::string> names;
    for (const auto& [name, songs] : result)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Fresh (1)", "Live (2)"}));
    for (const char* held : {"Live", "Live (1)"})
        EXPECT_TRUE(fs::is_empty(Root() + "/Tarsel3/Playlists/" + held)) << held << " keeps its folder to itself";
    EXPECT_TRUE(fs::is_directory(Root() + "/Tarsel3/Playlists/Live (2)/Opener"));
    EXPECT_TRUE(fs::is_directory(Root() + "/Tarsel3/Playlists/Fresh (1)/Opener"));
}

TEST_F(LegacyPlaylistImport, ArchiveEntriesAndNamesNeverLeaveTheirFolders)
{
    // Entries named "../../outside.txt" and "/tmp/absolute-outside-tarsel.txt", and a song and a
    // preset named to climb out of the playlist folder.
    fs::copy_file(std::string(JUCENORVANELIB_TEST_DATA) + "/legacy/Evil.nplst", mProjects + "/Evil.nplst");
    Mark();
    Importer::ImportResult result;
    Importer::ImportLegacyTHV(result, kArchiveExtension);
    EXPECT_TRUE(result.empty());
    EXPECT_FALSE(fs::exists(mResources + "/outside.txt"));
    EXPECT_FALSE(fs::exists(mFolder.Path() / "outside.txt"));
    EXPECT_FALSE(fs::exists("/tmp/absolute-outside-tarsel.txt"));
    EXPECT_FALSE(fs::exists(Root() + "/Tarsel3/escaped"));
    EXPECT_FALSE(fs::exists(Root() + "/escaped"));
}

// The copies go into the playlist's folder in the presets root, which the users of a machine may
// share, and the backup beside the resources: neither is written through a link, into a FIFO or over
// another user's file, a copy over no file at all (its folder was made for it: whatever stands at
// its name is another's), and a refused write fails its step (a refused copy leaves its project out
// of the import, the backup keeping it; a refused backup leaves the projects for the next fill).
TEST_F(LegacyPlaylistImport, CopiesAndTheBackupAreNeverWrittenThroughALinkOrOverAFifoOrAnotherUsersFile)
{
    const std::string outside = mFolder.Write("outside/Lead", "my notes");
    const std::string source = mFolder.Write("unpacked/Lead", PresetBytes("Lead"));
    const std::string playlist = Root() + "/Tarsel3/Playlists/Gig";
    const std::string folder = playlist + "/Opener/id";
    const std::string target = folder + "/Lead";
    const std::string backup = mResources + "/ProjectsBackup.zip";
    const auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    struct Case
    {
        const char* what;
        std::function<void()> plant;
        bool strangerOwnsIt;
        bool copied;
        bool backedUp;
    };
    const Case cases[] = {
        {"nothing there", [] {}, false, true, true},
        {"the user's own older copy and backup",
         [&] {
             std::ofstream(target) << "older";
             std::ofstream(backup) << "older";
         },
         false, false, true},
        {"links to a file elsewhere",
         [&] {
             fs::create_symlink(outside, target);
             fs::create_symlink(outside, backup);
         },
         false, false, false},
        {"FIFOs",
         [&] {
             ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
             ASSERT_EQ(::mkfifo(backup.c_str(), 0600), 0);
         },
         false, false, false},
        {"a song folder that is a link",
         [&] {
             fs::remove_all(playlist + "/Opener");
             fs::create_directory_symlink(fs::path(outside).parent_path(), playlist + "/Opener");
         },
         false, false, true},
        {"another user's copy in the shared root", [&] { std::ofstream(target) << "theirs"; }, true, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(Root() + "/Tarsel3");
        fs::remove(backup);
        fs::create_directories(folder);
        c.plant();
        std::optional<Norvane::ScopedTrustedOwnersForTesting> stranger;
        if (c.strangerOwnsIt)
        {
            ASSERT_EQ(::chmod(Root().c_str(), 0777), 0);
            stranger.emplace(std::initializer_list<uid_t>{::geteuid() + 1000});
        }
        const bool fileThere = fs::is_regular_file(fs::symlink_status(target));
        const std::string before = fileThere ? bytes(target) : std::string();
        const Norvane::UserFolder claimed = Norvane::UserFolder::Open(Root(), "Tarsel3/Playlists/Gig");
        EXPECT_EQ(Importer::CopyPlaylists(claimed, {{source, folder, target}}), c.copied);
        stranger.reset();
        ::chmod(Root().c_str(), 0755);
        EXPECT_EQ(Importer::BackupFolder(mProjects, backup), c.backedUp);
        EXPECT_EQ(bytes(outside), "my notes");
        EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(outside).parent_path()), {}), 1);
        if (c.copied)
        {
            EXPECT_EQ(bytes(target), bytes(source));
        }
        else if (fileThere)
        {
            EXPECT_EQ(bytes(target), before);
        }
        if (c.backedUp)
        {
            EXPECT_EQ(bytes(backup).substr(0, 2), "PK");
        }
    }
}

// A backup that cannot be written leaves the projects waiting, whole: nothing is copied (or what
// was copied is taken back), so the starts that follow do not copy them again under new names,
// and the first start that can write the backup imports them under their own.
TEST_F(LegacyPlaylistImport, AnUnwritableBackupLeavesNoCopiesAndLaterStartsImportUnderTheSameName)
{
    const std::string backup = mResources + "/ProjectsBackup.zip";
    const std::string playlists = Root() + "/Tarsel3/Playlists";
    const std::string elsewhere = mFolder.MakeFolder("elsewhere");
    const std::string dangling = mProjects + "/dangling";
    struct Obstacle
    {
        const char* what;
        std::function<void()> plant;
        std::function<void()> clear;
    };
    const Obstacle obstacles[] = {
        {"a folder at the backup's name", [&] { fs::create_directories(backup + "/inside"); },
         [&] { fs::remove_all(backup); }},
        {"a link at the backup's name", [&] { fs::create_directory_symlink(elsewhere, backup); },
         [&] { fs::remove(backup); }},
        // Found only while the backup is written, once the presets are copied.
        {"a link to nothing among the projects", [&] { fs::create_symlink(mFolder.Path() / "nothing", dangling); },
         [&] { fs::remove(dangling); }},
    };
    for (const Obstacle& obstacle : obstacles)
    {
        SCOPED_TRACE(obstacle.what);
        fs::remove_all(mProjects);
        fs::create_directories(mProjects);
        fs::remove_all(Root() + "/Tarsel3");
        WriteProject("Gig", "Gig.thconcert", kGig,
                     {{"Opener/Keys/Lead", PresetBytes("Lead")}, {"Opener/Pad", PresetBytes("Pad")}});
        Mark();
        obstacle.plant();
        for (int start = 0; start < 2; ++start)
        {
            Importer::ImportResult result;
            EXPECT_FALSE(Importer::ImportLegacyTHV(result, kArchiveExtension));
            EXPECT_TRUE(result.empty());
            EXPECT_TRUE(!fs::exists(playlists) || fs::is_empty(playlists)) << "start " << start;
            EXPECT_TRUE(fs::exists(mProjects + "/Gig.nplst"));
            EXPECT_TRUE(fs::exists(mProjects + "/project_info.xml"));
        }
        EXPECT_TRUE(fs::is_empty(elsewhere));
        obstacle.clear();
        Importer::ImportResult result;
        EXPECT_TRUE(Importer::ImportLegacyTHV(result, kArchiveExtension));
        EXPECT_EQ(result.count("Gig"), 1u);
        EXPECT_TRUE(fs::exists(playlists + "/Gig/Opener"));
        EXPECT_FALSE(fs::exists(playlists + "/Gig (1)"));
        EXPECT_TRUE(fs::is_regular_file(backup));
        fs::remove(backup);
    }
}

// A copy that fails part way (here the second preset of a project, under a name too long for any
// file system) takes back that project's copies and leaves it out, so no playlist folder is left
// to take its name; the other projects are imported, and the backup keeps the one left out.
TEST_F(LegacyPlaylistImport, AProjectWhoseCopyFailsPartWayLeavesNoCopyAndTheOthersAreImported)
{
    const std::string playlists = Root() + "/Tarsel3/Playlists";
    const auto description = [](const std::string& secondName) {
        return "<rootnode><playlist name=\"Opener\"><preset path=\"Keys/Lead\"/><preset path=\"Pad\" name=\"" +
               secondName + "\"/></playlist></rootnode>";
    };
    const std::map<std::string, std::string> presets = {{"Opener/Keys/Lead", PresetBytes("Lead")},
                                                        {"Opener/Pad", PresetBytes("Pad")}};
    WriteProject("Alpha", "Alpha.thconcert", description("Soft Pad"), presets);
    // Its second preset's name is longer than any file name may be: its first copy is made, then
    // the second fails.
    WriteProject("Gig", "Gig.thconcert", description(std::string(300, 'P')), presets);
    Mark();

    Importer::ImportResult result;
    ::TestSupport::LogRecorder lines;
    {
        const ::TestSupport::ScopedLogging logging({{"init", CLog::Debug}}, &lines);
        EXPECT_TRUE(Importer::ImportLegacyTHV(result, kArchiveExtension));
    }
    EXPECT_EQ(result.count("Alpha"), 1u);
    EXPECT_EQ(result.count("Gig"), 0u);
    EXPECT_TRUE(fs::exists(playlists + "/Alpha/Opener"));
    EXPECT_FALSE(fs::exists(playlists + "/Gig")) << "the refused project's first copy is taken back";
    EXPECT_TRUE(fs::exists(mResources + "/ProjectsBackup.zip")) << "the backup keeps the refused project";
    EXPECT_EQ(std::count_if(lines.lines.begin(), lines.lines.end(),
                            [](const std::string& line) {
                                return line.find("Couldn't copy the presets of") != std::string::npos &&
                                       line.find("Gig") != std::string::npos;
                            }),
              1)
        << ::testing::PrintToString(lines.lines);
}

// Once its projects' folder is gone, a playlist whose file cannot be written (here a song's folder took the file's
// name) is logged and shown to the user with where its projects are kept, and the backup stays.
TEST_F(LegacyPlaylistImport, APlaylistWhoseFileCannotBeWrittenIsToldWithWhereItsProjectsAreKept)
{
    WriteProject("Gig", "Gig.thconcert",
                 R"(<rootnode><playlist name="Gig.json"><preset path="Keys/Lead"/></playlist></rootnode>)",
                 {{"Gig.json/Keys/Lead", PresetBytes("Lead")}});
    Mark();
    struct Page : TestSupport::BrowserPageStub
    {
        std::vector<std::string> shown;
        void ShowErrorMessage(const std::string& text) override { shown.push_back(text); }
    } page;
    ::TestSupport::LogRecorder lines;
    const ::TestSupport::ScopedLogging logging({{"preset", CLog::Error}}, &lines);

    auto browser = std::make_unique<Browser::PresetBrowserController>(
        Root() + "/db.db3", nullptr, std::vector<std::string>{GetInstrumentName(2, true)});
    browser->Initialize(true, false);
    EXPECT_FALSE(fs::exists(mProjects));
    const std::string backup = mResources + "/ProjectsBackup.zip";
    EXPECT_TRUE(fs::is_regular_file(backup));
    ASSERT_FALSE(fs::is_regular_file(Root() + "/Tarsel3/Playlists/Gig/Gig.json"));

    browser->AttachPage(&page);
    ASSERT_EQ(page.shown.size(), 1u);
    EXPECT_NE(page.shown[0].find("The playlist \"Gig\""), std::string::npos) << page.shown[0];
    EXPECT_NE(page.shown[0].find(backup), std::string::npos) << page.shown[0];
    EXPECT_TRUE(std::any_of(lines.lines.begin(), lines.lines.end(),
                            [&](const std::string& line) { return line.find(page.shown[0]) != std::string::npos; }))
        << ::testing::PrintToString(lines.lines);
    browser->AttachPage(&page);
    EXPECT_EQ(page.shown.size(), 1u) << "told once";
    browser->DetachPage(&page);
}

// Another instance's import may place a playlist of the project's name (or anything else at it) between the moment
// the conversion finds the name free and the moment it takes it: the conversion then takes the next free name, and
// what the other put there keeps every byte. Its copies and its file go only into the folder it made, and the log
// says where the playlist went.
TEST_F(LegacyPlaylistImport, ANameTakenWhileAStartConvertsAProjectMovesItToTheNextFreeNameAndLeavesTheOtherAlone)
{
    const std::string playlists = Root() + "/Tarsel3/Playlists";
    const std::string elsewhere = mFolder.MakeFolder("elsewhere");
    // Another instance's playlist of that name, as its import places it: its file and one copy.
    const auto placeTheirs = [&](const std::string& name) {
        const std::string uuid = "aaaa-bbbb-cccc-dddd";
        const std::string copy = "/Tarsel3/Playlists/" + name + "/Opener/" + uuid + "/Theirs";
        const JsonData::Playlist theirs{2, name, "Tarsel3", {{"Opener", 0, {{"Theirs", uuid, copy, 0}}}}, 0};
        fs::create_directories(Root() + fs::path(copy).parent_path().string());
        std::ofstream(Root() + copy, std::ios::binary) << PresetBytes("Theirs");
        std::ofstream(playlists + "/" + name + "/" + name + ".json", std::ios::binary)
            << JsonData::ToJson(theirs).dump();
    };
    const auto placeLink = [&](const std::string& name) {
        fs::create_directory_symlink(elsewhere, playlists + "/" + name);
    };
    // Every file below folder, by its path there, with its bytes; a link by where it leads.
    const auto snapshot = [](const std::string& folder) {
        std::map<std::string, std::string> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        {
            const std::string relative = fs::relative(entry.path(), folder).string();
            if (entry.is_symlink())
                files[relative] = "-> " + fs::read_symlink(entry.path()).string();
            else if (entry.is_regular_file())
            {
                std::ifstream in(entry.path(), std::ios::binary);
                files[relative] = std::string(std::istreambuf_iterator<char>(in), {});
            }
        }
        return files;
    };
    struct Case
    {
        const char* what;
        // What another instance puts at each name the conversion is about to take, in turn.
        std::vector<std::function<void(const std::string&)>> takeFirst;
        std::string converted;
    };
    const Case cases[] = {
        {"another instance's playlist", {placeTheirs}, "Gig (1)"},
        {"a link to a folder elsewhere", {placeLink}, "Gig (1)"},
        {"another instance's playlists at both names", {placeTheirs, placeTheirs}, "Gig (2)"},
    };
    const struct HookReset
    {
        ~HookReset() { PlaylistImport::SetBeforePlacementForTesting({}); }
    } hookReset;
    int run = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(Root() + "/Tarsel3");
        fs::remove_all(mProjects);
        fs::create_directories(mProjects);
        fs::create_directories(playlists);
        WriteProject("Gig", "Gig.thconcert", kGig,
                     {{"Opener/Keys/Lead", PresetBytes("Lead")}, {"Opener/Pad", PresetBytes("Pad")}});
        Mark();
        std::vector<std::string> tried;
        // What the other instance placed at each name, as it placed it.
        struct Taken
        {
            std::string name;
            bool link;
            std::map<std::string, std::string> files;
        };
        std::vector<Taken> taken;
        ::TestSupport::LogRecorder lines;
        {
            const ::TestSupport::ScopedLogCapture logging({{"init", CLog::Notice}}, &lines);
            auto browser = std::make_unique<Browser::PresetBrowserController>(
                Root() + "/db" + std::to_string(run++) + ".db3", nullptr,
                std::vector<std::string>{GetInstrumentName(2, true)});
            PlaylistImport::SetBeforePlacementForTesting([&](const std::string& name) {
                if (tried.size() < c.takeFirst.size())
                {
                    const std::string path = playlists + "/" + name;
                    c.takeFirst[tried.size()](name);
                    taken.push_back({name, fs::is_symlink(path), snapshot(path)});
                }
                tried.push_back(name);
            });
            browser->Initialize(true, false);
            PlaylistImport::SetBeforePlacementForTesting({});
        }
        std::vector<std::string> expectedTries;
        for (std::size_t n = 0; n <= c.takeFirst.size(); ++n)
            expectedTries.push_back(n == 0 ? "Gig" : "Gig (" + std::to_string(n) + ")");
        EXPECT_EQ(tried, expectedTries);

        // The other's files byte for byte, and nothing added to them; a link still a link to its folder.
        for (const Taken& other : taken)
        {
            const std::string path = playlists + "/" + other.name;
            EXPECT_EQ(fs::is_symlink(path), other.link) << other.name;
            EXPECT_EQ(snapshot(path), other.files) << other.name;
        }
        EXPECT_TRUE(fs::is_empty(elsewhere));

        // The converted playlist under the next free name, its file naming it, with every preset.
        const std::string folder = playlists + "/" + c.converted;
        std::ifstream in(folder + "/" + c.converted + ".json");
        ASSERT_TRUE(in) << folder;
        const nlohmann::json playlist = nlohmann::json::parse(in);
        EXPECT_EQ(playlist["name"], c.converted);
        ASSERT_EQ(playlist["songs"].size(), 2u);
        ASSERT_EQ(playlist["songs"][0]["presets"].size(), 2u);
        for (const nlohmann::json& preset : playlist["songs"][0]["presets"])
        {
            const std::string uuid = preset["uuid"];
            const std::string name = preset["name"];
            PresetData copy;
            EXPECT_TRUE(PresetData::ReadPresetFile(folder + "/Opener/" + uuid + "/" + name, copy, 0)) << name;
            EXPECT_EQ(preset["path"], "/Tarsel3/Playlists/" + c.converted + "/Opener/" + uuid + "/" + name);
        }
        EXPECT_TRUE(std::any_of(lines.lines.begin(), lines.lines.end(), [&](const std::string& line) {
            return line.find("converted into the playlist " + c.converted + " in " + folder) != std::string::npos;
        })) << ::testing::PrintToString(lines.lines);
        EXPECT_FALSE(fs::exists(mProjects));
    }
}
