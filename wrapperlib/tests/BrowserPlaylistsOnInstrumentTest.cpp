// The playlists of the running instrument's browser, as the hardware steps through them: the
// browser of the product holds them, the controller's playlist page lists them, and turning and
// pushing the encoder in a playlist plays its songs' presets in order; MIDI bank select and
// program change choose them by number.

#include "RunningInstrumentSupport.h"
#include "TempFolder.h"

#include "MidiMapping/MidiMapping.h"
#include "PresetIndex/PresetBrowserModel.h"
#include "UserPresets/PlaylistFile.h"
#include "Hardware/HardwareBrowserAdaptor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace RunningInstrument;
namespace JNL = Norvane::JuceNorvaneLib;

class BrowserPlaylistsOnInstrumentTest : public RunningInstrumentTest
{
protected:
    // A preset of the playlist's song: a copy of the preset the instrument holds, at its own level,
    // written where the playlist keeps its copies and indexed as the population indexes them.
    struct Copy
    {
        std::string mSong;
        std::string mUuid;
        std::string mName;
        float mLevel = 0.0f;
    };

    // The playlist's file with its songs' copies, in order.
    static void WritePlaylist(BaseController& instrument, StatePresetBrowserController& browser,
                              const std::string& root, const std::string& playlist, const std::vector<Copy>& copies)
    {
        const std::string instrumentName = JNL::GetInstrumentName(JNL::ThisInstrumentId, true);
        std::vector<std::pair<std::string, JNL::PlaylistFile::FoundCopy>> found;
        for (const Copy& copy : copies)
        {
            JNL::PresetData preset = Held(instrument);
            preset.mId = {};
            preset.mId.mName = copy.mName;
            preset.mId.mBank = "User";
            preset.mId.mInstrument = JNL::ThisInstrumentId;
            preset.mParamValues["VOLUME_VCA1"] = copy.mLevel;
            const std::string path = root + "/" + instrumentName + "/Playlists/" + playlist + "/" + copy.mSong + "/" +
                                     copy.mUuid + "/" + copy.mName;
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            EXPECT_TRUE(JNL::PresetData::WritePresetFile(path, preset)) << path;
            EXPECT_TRUE(OnMessageThread([&] { return browser.AddOrUpdatePreset(preset.mId, path, 0, false); }));
            found.emplace_back(copy.mSong, JNL::PlaylistFile::FoundCopy{copy.mUuid, path});
        }
        OnMessageThread([&] {
            JNL::PlaylistFile file(playlist, instrumentName, browser, browser.GetModel(), true, false);
            for (const auto& [song, copy] : found)
                file.AddPresets(song, {copy});
            file.Save(true);
        });
    }

    // Whether the instrument's volume comes to the value once no preset is loading.
    static bool LoadedVolume(BaseController& instrument, ParamId volume, double expected)
    {
        for (const auto until = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < until;)
            if (OnMessageThread([&] {
                    return !ManagerOf(instrument).IsLoadingPreset() && instrument.getParamNormalized(volume) == expected;
                }))
                return true;
        return false;
    }
};

TEST_F(BrowserPlaylistsOnInstrumentTest, TheHardwareListsThePlaylistsAndStepsThroughTheSongsPresets)
{
    BaseController& instrument = MakeInstance();
    const ParamId volume = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("Presets");
    StatePresetBrowserController* browser = AddUserBrowser(instrument, root, {{"Base"}}, {});
    ASSERT_NE(browser, nullptr);
    // The playlist "Live": the song "Intro" plays "One", the song "Outro" plays "Two".
    WritePlaylist(instrument, *browser, root, "Live",
                  {{"Intro", "aaaa-bbbb-cccc-dddd", "One", 0.25f}, {"Outro", "eeee-ffff-0000-1111", "Two", 0.625f}});

    HardwareBrowserAdaptor hardware(ManagerOf(instrument));
    JNL::IBrowsePlaylists* playlists = browser->GetBrowsePlaylists();
    ASSERT_NE(playlists, nullptr) << "the product's browser holds its playlists";
    EXPECT_EQ(OnMessageThread([&] { return hardware.GetPlaylistNames(); }), std::vector<std::string>{"Live"});
    EXPECT_FALSE(OnMessageThread([&] { return hardware.IsPlaylistMode(); }));

    const auto loadedVolume = [&](double expected) { return LoadedVolume(instrument, volume, expected); };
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

// MIDI reaches the playlists of the instrument's own browser: bank select (controller 0) opens a
// playlist by its place in the list, bank select (controller 32) chooses a song of it, and a
// program change loads the preset that many places after that song's first preset.
TEST_F(BrowserPlaylistsOnInstrumentTest, BankSelectAndProgramChangeLoadThePlaylistsPresets)
{
    BaseController& instrument = MakeInstance();
    const ParamId volume = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    const ParamId programChange = *instrument.Params().GetReservedVstParamId(3, 0);
    const ParamId firstHelper = *instrument.Midi().GetFirstCcHelperId();
    const auto bankSelect = [&](int controller, int value) {
        return OnMessageThread([&] { return instrument.setParamNormalized(firstHelper + controller, value / 127.0); });
    };
    const auto programChangeTo = [&](int value) {
        return OnMessageThread([&] { return instrument.setParamNormalized(programChange, value / 127.0); });
    };
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("Presets");
    StatePresetBrowserController* browser = AddUserBrowser(instrument, root, {{"Base"}}, {});
    ASSERT_NE(browser, nullptr);
    WritePlaylist(instrument, *browser, root, "Live",
                  {{"Intro", "aaaa-bbbb-cccc-dddd", "One", 0.25f},
                   {"Intro", "2222-3333-4444-5555", "Two", 0.375f},
                   {"Outro", "eeee-ffff-0000-1111", "Three", 0.625f}});
    WritePlaylist(instrument, *browser, root, "Rehearsal", {{"Warm up", "6666-7777-8888-9999", "Four", 0.75f}});
    // The files were written behind the browser's back: it lists them as after a fill.
    OnMessageThread([&] { browser->GetLivePlaylist().LoadPlaylists(); });
    const double opening = OnMessageThread([&] { return instrument.getParamNormalized(volume); });

    EXPECT_EQ(programChangeTo(0), Steinberg::kResultOk);
    EXPECT_EQ(OnMessageThread([&] { return ManagerOf(instrument).IsLoadingPreset(); }), false)
        << "no playlist open: nothing loads";
    EXPECT_EQ(OnMessageThread([&] { return instrument.getParamNormalized(volume); }), opening);

    struct Step
    {
        int controller; // 0 or 32 for bank select, -1 for a program change
        int value;
        double volume;
    };
    const Step steps[] = {
        {0, 0, -1.0},      // "Live"
        {-1, 2, 0.625},    // counted from "Intro" on into "Outro": "Three"
        {-1, 1, 0.375},    // "Two"
        {32, 1, -1.0},     // "Outro"
        {-1, 0, 0.625},    // "Three"
        {-1, 1, -1.0},     // past the end: nothing
        {0, 1, -1.0},      // "Rehearsal", no song chosen
        {-1, 0, 0.75},     // "Four"
        {0, 5, -1.0},      // no such playlist: "Rehearsal" stays
        {-1, 0, 0.75},
    };
    double expected = opening;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(::testing::Message() << "controller " << step.controller << ", value " << step.value);
        if (step.controller >= 0)
        {
            EXPECT_EQ(bankSelect(step.controller, step.value), Steinberg::kResultOk);
            continue;
        }
        // The volume is moved off first so that a load that does not come is seen.
        OnMessageThread([&] { instrument.setParamNormalized(volume, 0.5); });
        EXPECT_EQ(programChangeTo(step.value), Steinberg::kResultOk);
        expected = step.volume < 0.0 ? 0.5 : step.volume;
        EXPECT_TRUE(LoadedVolume(instrument, volume, expected));
    }
    EXPECT_EQ(OnMessageThread([&] { return browser->GetLivePlaylist().GetPlaylist(); }), "Rehearsal");
}

} // namespace
