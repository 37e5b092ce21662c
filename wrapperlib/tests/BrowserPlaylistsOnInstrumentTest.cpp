// The playlists of the running instrument's browser, as the hardware steps through them: the
// browser of the product holds them, the controller's playlist page lists them, and turning and
// pushing the encoder in a playlist plays its songs' presets in order.

#include "RunningInstrumentSupport.h"
#include "TempFolder.h"

#include "UserPresets/PlaylistFile.h"
#include "PresetBrowser/PresetBrowserModel.h"
#include "VST3/HardwareBrowserAdaptor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace RunningInstrument;
namespace JNL = Norvane::JuceNorvaneLib;

class BrowserPlaylistsOnInstrumentTest : public RunningInstrumentTest
{
};

TEST_F(BrowserPlaylistsOnInstrumentTest, TheHardwareListsThePlaylistsAndStepsThroughTheSongsPresets)
{
    BaseController& instrument = MakeInstance();
    const ParamId volume = *instrument.FindParamId(0, "VOLUME_VCA1");
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("Presets");
    StatePresetBrowserController* browser = AddUserBrowser(instrument, root, {{"Base"}}, {});
    ASSERT_NE(browser, nullptr);

    // The playlist "Live": the song "Intro" plays "One", the song "Outro" plays "Two".
    const std::string instrumentName = JNL::GetInstrumentName(JNL::ThisInstrumentId, true);
    const auto copy = [&](const std::string& song, const std::string& uuid, const std::string& name, float level) {
        JNL::PresetData preset = Held(instrument);
        preset.mId = {};
        preset.mId.mName = name;
        preset.mId.mBank = "User";
        preset.mId.mInstrument = JNL::ThisInstrumentId;
        preset.mParamValues["VOLUME_VCA1"] = level;
        const std::string path = root + "/" + instrumentName + "/Playlists/Live/" + song + "/" + uuid + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(JNL::PresetData::WritePresetFile(path, preset)) << path;
        // Indexed as the browser's population indexes the copies it finds.
        EXPECT_TRUE(OnMessageThread([&] { return browser->AddOrUpdatePreset(preset.mId, path, 0, false); }));
        return JNL::PlaylistFile::FoundCopy{uuid, path};
    };
    const auto one = copy("Intro", "aaaa-bbbb-cccc-dddd", "One", 0.25f);
    const auto two = copy("Outro", "eeee-ffff-0000-1111", "Two", 0.625f);
    OnMessageThread([&] {
        JNL::PlaylistFile live("Live", instrumentName, *browser, browser->GetModel(), true, false);
        live.AddPresets("Intro", {one});
        live.AddPresets("Outro", {two});
        live.Save(true);
    });

    HardwareBrowserAdaptor hardware(ManagerOf(instrument));
    JNL::IBrowsePlaylists* playlists = browser->GetBrowsePlaylists();
    ASSERT_NE(playlists, nullptr) << "the product's browser holds its playlists";
    EXPECT_EQ(OnMessageThread([&] { return hardware.GetPlaylistNames(); }), std::vector<std::string>{"Live"});
    EXPECT_FALSE(OnMessageThread([&] { return hardware.IsPlaylistMode(); }));

    const auto loadedVolume = [&](double expected) {
        for (const auto until = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < until;)
            if (OnMessageThread([&] {
                    return !ManagerOf(instrument).IsLoadingPreset() && instrument.getParamNormalized(volume) == expected;
                }))
                return true;
        return false;
    };
    OnMessageThread([&] {
        playlists->OpenPlaylist("Live");
        EXPECT_TRUE(hardware.IsPlaylistMode());
        browser->Start();
        browser->StartBrowsing();
        const JNL::BrowseDisplayInfo first = browser->BrowseClick(true);
        EXPECT_EQ(first.mCategoryText, "Intro");
        EXPECT_EQ(first.mItemText, "One");
    });
    EXPECT_TRUE(loadedVolume(0.25));
    OnMessageThread([&] {
        // Two songs: a turn goes to the next song's first preset.
        const JNL::BrowseDisplayInfo next = browser->BrowseTurn(1, 0.0f, false);
        EXPECT_EQ(next.mCategoryText, "Outro");
        EXPECT_EQ(next.mItemText, "Two");
        browser->BrowseClick(true);
    });
    EXPECT_TRUE(loadedVolume(0.625));
    OnMessageThread([&] {
        EXPECT_EQ(browser->BrowseTurn(1, 0.0f, false).mItemText, "Two") << "the last song stays";
        EXPECT_EQ(browser->BrowseTurn(-1, 0.0f, false).mItemText, "One");
        browser->BrowseClick(true);
    });
    EXPECT_TRUE(loadedVolume(0.25));
    OnMessageThread([&] {
        playlists->OpenPlaylist("Nope");
        EXPECT_TRUE(hardware.IsPlaylistMode()) << "an unknown playlist changes nothing";
        playlists->LeavePlaylistMode();
        EXPECT_FALSE(hardware.IsPlaylistMode());
    });

    // The controller's playlist page chooses by position in the list it shows.
    OnMessageThread([&] {
        EXPECT_FALSE(hardware.OpenPlaylist(1)) << "only one playlist";
        EXPECT_FALSE(hardware.OpenPlaylist(-1));
        EXPECT_FALSE(hardware.IsPlaylistMode());
        EXPECT_TRUE(hardware.OpenPlaylist(0));
        EXPECT_TRUE(hardware.IsPlaylistMode());
        EXPECT_EQ(playlists->GetCurrentSongName(), "Intro");
        EXPECT_TRUE(playlists->HasSelectedPresetEntry());
    });
}

} // namespace
