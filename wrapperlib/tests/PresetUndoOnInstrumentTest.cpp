// Steps of the running instrument's own undo history that are more than one parameter: the A/B
// comparison's switch, heard through the engine, a preset load from the browser, whose undoing
// selects the entry the user had selected before, and a step of the live playlist, whose undoing
// also brings back the entry played before.

#include "RunningInstrumentSupport.h"
#include "TempFolder.h"

#include "Actions/ABComparison.h"
#include "Preset/InstrumentTable.h"
#include "PresetBrowser/Views/PlaylistLivePanel.h"
#include "UserPresets/PlaylistFile.h"
#include "EditorHost/EditorParamControllerGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace RunningInstrument;
using Norvane::JuceNorvaneLib::ABComparison;

class PresetUndoOnInstrumentTest : public RunningInstrumentTest
{
protected:
    // The playlist "Live" written under root and read by the browser: the song "Intro" with "One"
    // (the amplifier at 0.25) and the song "Outro" with "Two" (at 0.625), each a copy of the sound
    // the instrument holds.
    std::array<Norvane::JuceNorvaneLib::PlaylistFile::FoundCopy, 2>
    WriteLivePlaylistOfTwo(BaseController& instrument, Norvane::WrapperLib::StatePresetBrowserController& browser,
                           const std::string& root)
    {
        namespace JNL = Norvane::JuceNorvaneLib;
        const std::string instrumentName = JNL::GetInstrumentName(JNL::ThisInstrumentId, true);
        const auto copy = [&](const std::string& song, const std::string& uuid, const std::string& name, float level) {
            JNL::PresetData preset = Held(instrument);
            preset.mId = {};
            preset.mId.mName = name;
            preset.mId.mInstrument = JNL::ThisInstrumentId;
            JNL::MarkAsPlaylistPreset(preset.mId);
            preset.mParamValues["VOLUME_VCA1"] = level;
            const std::string path = root + "/" + instrumentName + "/Playlists/Live/" + song + "/" + uuid + "/" + name;
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            EXPECT_TRUE(JNL::PresetData::WritePresetFile(path, preset)) << path;
            EXPECT_TRUE(OnMessageThread([&] { return browser.AddOrUpdatePreset(preset.mId, path, 0, false); }));
            return JNL::PlaylistFile::FoundCopy{uuid, path};
        };
        const auto one = copy("Intro", "aaaa-bbbb-cccc-dddd", "One", 0.25f);
        const auto two = copy("Outro", "eeee-ffff-0000-1111", "Two", 0.625f);
        OnMessageThread([&] {
            JNL::PlaylistFile file("Live", instrumentName, browser, browser.GetModel(), true, false);
            file.AddPresets("Intro", {one});
            file.AddPresets("Outro", {two});
            file.Save(true);
        });
        return {one, two};
    }
};

// The instrument's browser, whose load requests throw while it is told to: a load that fails on
// the way to the loader rather than in it.
class ThrowingLoadBrowser final : public Norvane::WrapperLib::StatePresetBrowserController
{
public:
    using StatePresetBrowserController::StatePresetBrowserController;
    bool mThrows = false;

protected:
    void RequestLoad(const std::string& path) override
    {
        if (mThrows)
            throw std::runtime_error("the load of " + path + " could not be asked for");
        StatePresetBrowserController::RequestLoad(path);
    }
};

// Heard: the amplifier open; the other state: closed, as it was when the editor came. Switching
// silences the engine, undoing brings the sound back and turns the A/B view over, redoing silences
// it again; a switch right after an edit is a step of its own.
TEST_F(PresetUndoOnInstrumentTest, AnABSwitchIsHeardAndIsOneStepOfTheInstrumentsHistory)
{
    BaseController& instrument = MakeInstance();
    EditingHost& host = HostOf(instrument);
    const ParamId volume = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    const ParamId cutoff = *instrument.Params().FindParamId(0, "FREQ_FILTRE1");
    const ParamId abView = *instrument.Params().FindParamId(0, "ABView");
    EditorParamControllerGenerator generator(instrument.EditorParams());
    std::unique_ptr<ABComparison> ab;
    std::unique_ptr<Norvane::JuceNorvaneLib::DeclarativeUI::IParameterController> cutoffControl;
    std::size_t steps = 0;
    OnMessageThread([&] {
        PatchClosedVoice(instrument, host);
        instrument.History().GetUndo().SetEnabled(true);
        steps = instrument.History().GetUndo().GetTransactionCount();
        ParamId last = 0;
        for (const char* name : {"INPUT_FILTRE1", "INPUT_VCA1", "IN_TRIGG_ADSR_VCA1", "FREQ_FILTRE1", "VOLUME_VCA1"})
            last = std::max(last, *instrument.Params().FindParamId(0, name));
        ab = std::make_unique<ABComparison>("ab", &generator, ABComparison::ParamsToBind(generator, last, 0, abView),
                                            [&instrument] { return &instrument.History().GetUndo(); });
        ab->onAllGUILoaded();
        EXPECT_EQ(instrument.History().GetUndo().GetTransactionCount(), steps) << "the editor's coming is no step";
        cutoffControl = generator.CreateParameterController(cutoff, nullptr, nullptr);
        // The host opens the amplifier: the sound heard is no longer the other state.
        host.performEdit(volume, 0.75);
        ASSERT_EQ(instrument.setParamNormalized(volume, 0.75), Steinberg::kResultOk);
    });
    HostAudioThread audio(instrument, host);
    const auto sounds = [](float peak) { return peak > 0.01f; };
    const auto silent = [](float peak) { return peak < 1e-4f; };
    ASSERT_TRUE(audio.WaitForBlock(sounds));

    // The A/B view is an internal parameter of the editor, which the host does not see.
    const auto shownState = [&] { return instrument.Params().GetParamFloatValue(abView); };
    const float view = OnMessageThread(shownState);
    OnMessageThread([&] {
        // The user's edit, and a switch at once after it.
        cutoffControl->BeginEdit();
        cutoffControl->SetValueFromGui(true, 0.3f);
        cutoffControl->EndEdit();
        ab->SwitchStates();
        EXPECT_FLOAT_EQ(static_cast<float>(instrument.getParamNormalized(volume)), 0.0f);
        EXPECT_FLOAT_EQ(static_cast<float>(instrument.getParamNormalized(cutoff)), 0.55f);
        UndoSystem& undo = instrument.History().GetUndo();
        EXPECT_EQ(undo.GetTransactionCount(), steps + 2);
        EXPECT_EQ(undo.GetTransactionName(static_cast<std::uint32_t>(undo.GetCurrentTransactionIndex())),
                  "Switch A / B");
    });
    EXPECT_TRUE(audio.WaitForBlock(silent)) << "the engine plays the closed state";

    OnMessageThread([&] {
        instrument.History().GetUndo().Undo();
        EXPECT_FLOAT_EQ(static_cast<float>(instrument.getParamNormalized(volume)), 0.75f);
        EXPECT_FLOAT_EQ(static_cast<float>(instrument.getParamNormalized(cutoff)), 0.3f) << "the edit stays";
        EXPECT_FLOAT_EQ(shownState(), 1.0f - view);
    });
    EXPECT_TRUE(audio.WaitForBlock(sounds)) << "undone: the open state sounds again";
    OnMessageThread([&] {
        instrument.History().GetUndo().Redo();
        EXPECT_FLOAT_EQ(static_cast<float>(instrument.getParamNormalized(volume)), 0.0f);
        EXPECT_FLOAT_EQ(shownState(), view);
        EXPECT_EQ(instrument.History().GetUndo().GetTransactionCount(), steps + 2) << "moving made no step";
    });
    EXPECT_TRUE(audio.WaitForBlock(silent));
    audio.Stop();
    EXPECT_TRUE(audio.AllFinite());
    OnMessageThread([&] {
        cutoffControl.reset();
        ab.reset();
    });
}

// Two presets loaded from the browser one after the other: undoing the second brings the first
// back and selects its entry, redoing selects the second's again.
TEST_F(PresetUndoOnInstrumentTest, UndoingAPresetLoadSelectsTheBrowsersEntryOfTheSoundItBringsBack)
{
    BaseController& instrument = MakeInstance();
    const ParamId volume = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("Presets");
    ASSERT_EQ(instrument.setParamNormalized(volume, 0.25), Steinberg::kResultOk);
    AddUserBrowser(instrument, root, {{"Oak"}}, {});
    ASSERT_EQ(instrument.setParamNormalized(volume, 0.625), Steinberg::kResultOk);
    Norvane::WrapperLib::StatePresetBrowserController* browser = AddUserBrowser(instrument, root, {{"Pine"}}, {});
    ASSERT_NE(browser, nullptr);
    UndoSystem& undo = instrument.History().GetUndo();
    OnMessageThread([&] { undo.SetEnabled(true); });

    const auto rowOf = [&](const std::string& name) {
        return OnMessageThread([&] {
            const auto& rows = browser->GetResultRows();
            const auto found = std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.mId.mName == name; });
            return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
        });
    };
    const int oak = rowOf("Oak");
    const int pine = rowOf("Pine");
    ASSERT_GE(oak, 0);
    ASSERT_GE(pine, 0);
    const auto loaded = [&](int row) {
        for (const auto until = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < until;)
            if (OnMessageThread([&] { return !ManagerOf(instrument).IsLoadingPreset() && browser->GetCurrentRow() == row &&
                                             ManagerOf(instrument).mCurrentPreset.mId.mName ==
                                                 browser->GetResultRows().at(static_cast<std::size_t>(row)).mId.mName; }))
                return true;
        return false;
    };
    const std::size_t steps = OnMessageThread([&] { return undo.GetTransactionCount(); });
    ASSERT_TRUE(OnMessageThread([&] { return browser->SelectPresetAt(oak); }));
    ASSERT_TRUE(loaded(oak));
    ASSERT_TRUE(OnMessageThread([&] { return browser->SelectPresetAt(pine); }));
    ASSERT_TRUE(loaded(pine));
    ASSERT_EQ(OnMessageThread([&] { return undo.GetTransactionCount(); }), steps + 2) << "each load is one step";

    const auto state = [&] {
        return OnMessageThread([&] { return std::pair(browser->GetCurrentRow(), instrument.getParamNormalized(volume)); });
    };
    OnMessageThread([&] { undo.Undo(); });
    Flush();
    EXPECT_EQ(state(), std::pair(oak, 0.25));
    OnMessageThread([&] { undo.Redo(); });
    Flush();
    EXPECT_EQ(state(), std::pair(pine, 0.625));
    // Back to before the first load: no entry was selected then.
    OnMessageThread([&] { undo.GoToTransaction(static_cast<std::uint32_t>(steps)); });
    Flush();
    EXPECT_EQ(OnMessageThread([&] { return browser->GetCurrentRow(); }), -1);
}

// The playlist "Live": the song "Intro" plays "One", the song "Outro" plays "Two"; each step is
// one step of the history, undoing it brings back the sound and the entry played before it. A
// preset loaded from the browser in between was no entry of the playlist: undoing the next step
// brings that preset back with no entry played.
TEST_F(PresetUndoOnInstrumentTest, APlaylistStepIsOneUndoStepThatAlsoBringsBackTheEntryPlayedBefore)
{
    namespace JNL = Norvane::JuceNorvaneLib;
    BaseController& instrument = MakeInstance();
    const ParamId volume = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("Presets");
    ASSERT_EQ(instrument.setParamNormalized(volume, 0.125), Steinberg::kResultOk);
    Norvane::WrapperLib::StatePresetBrowserController* browser = AddUserBrowser(instrument, root, {{"Oak"}}, {});
    ASSERT_NE(browser, nullptr);
    ASSERT_EQ(instrument.setParamNormalized(volume, 0.5), Steinberg::kResultOk);

    const auto copies = WriteLivePlaylistOfTwo(instrument, *browser, root);
    const auto& two = copies[1];
    JNL::LivePlaylist& live = browser->GetLivePlaylist();
    OnMessageThread([&] { live.SetPlaylist("Live"); });
    // The rows: Intro, One, Outro, Two.
    constexpr int kOne = 1;
    constexpr int kTwo = 3;
    // The instrument may still be busy with the browser's start: a step is heard once no load runs.
    const auto idle = [&] {
        for (const auto until = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < until;)
            if (OnMessageThread([&] { return !ManagerOf(instrument).IsLoadingPreset(); }))
                return true;
        return false;
    };
    ASSERT_TRUE(idle());
    UndoSystem& undo = instrument.History().GetUndo();
    // Well past the quiet time after the history's last clear.
    const auto now = std::make_shared<UndoSystem::TimePoint>(UndoSystem::Clock::now() + 10s);
    const std::size_t steps = OnMessageThread([&] {
        undo.SetClock([now] { return *now; });
        undo.SetEnabled(true);
        return undo.GetTransactionCount();
    });

    // The volume heard, the playlist's entry played and the steps recorded since the playlist came.
    using Heard = std::tuple<double, int, std::size_t>;
    const auto heard = [&] {
        Flush();
        return OnMessageThread([&] {
            return Heard{instrument.getParamNormalized(volume), live.GetCurrentPlaylistEntryIndex(),
                         undo.GetTransactionCount() - steps};
        });
    };
    const auto play = [&](int entry, double level) {
        ASSERT_TRUE(idle());
        EXPECT_TRUE(OnMessageThread([&] { return live.SelectEntry(entry, false); }));
        for (const auto until = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < until;)
            if (OnMessageThread([&] { return instrument.getParamNormalized(volume) == level; }) && idle())
                return;
        ADD_FAILURE() << "entry " << entry << " was not heard";
    };
    play(kOne, 0.25);
    EXPECT_EQ(heard(), (Heard{0.25, kOne, 1}));
    play(kTwo, 0.625);
    EXPECT_EQ(heard(), (Heard{0.625, kTwo, 2})) << "each step is one step, none for its single values";
    EXPECT_EQ(OnMessageThread([&] { return undo.GetTransactionName(static_cast<std::uint32_t>(undo.GetCurrentTransactionIndex())); }),
              "Preset Load : Two");

    const struct
    {
        const char* mWhat;
        std::function<void()> mAction;
        Heard mHeard;
    } moves[] = {
        {"undo the second step", [&] { undo.Undo(); }, {0.25, kOne, 2}},
        {"redo it", [&] { undo.Redo(); }, {0.625, kTwo, 2}},
        {"back to before the first step", [&] { undo.GoToTransaction(static_cast<std::uint32_t>(steps)); }, {0.5, -1, 2}},
        {"forward to the second again", [&] { undo.GoToTransaction(static_cast<std::uint32_t>(steps + 2)); }, {0.625, kTwo, 2}},
    };
    for (const auto& step : moves)
    {
        OnMessageThread(step.mAction);
        EXPECT_EQ(heard(), step.mHeard) << step.mWhat << ": no step is added";
    }

    // Oak from the browser, then the playlist's One.
    // The history drops what comes within its merge window after a move (the move's own echoes):
    // the user loads Oak a while after.
    OnMessageThread([&] { *now += 1s; });
    const std::string oak = OnMessageThread([&] {
        const auto& rows = browser->GetResultRows();
        const auto found = std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row.mId.mName == "Oak"; });
        return found == rows.end() ? std::string() : found->mPath;
    });
    ASSERT_FALSE(oak.empty());
    ASSERT_TRUE(idle());
    ASSERT_TRUE(OnMessageThread([&] { return browser->LoadPresetFromPath(0, 0, oak, 0, true); }));
    ASSERT_TRUE(idle());
    EXPECT_EQ(heard(), (Heard{0.125, kTwo, 3})) << "the playlist does not know of Oak yet";
    play(kOne, 0.25);
    EXPECT_EQ(heard(), (Heard{0.25, kOne, 4}));
    OnMessageThread([&] { undo.Undo(); });
    EXPECT_EQ(heard(), (Heard{0.125, -1, 4})) << "Oak was no entry of the playlist";

    // A step to an entry whose file went bad is given up by the loader before any load: the step
    // it began leaves the history recording again and adds no step, and the entry played before it
    // (none while Oak plays, then One) is the one shown as played again.
    OnMessageThread([&] { *now += 1s; });
    {
        std::ofstream damaged(two.second, std::ios::trunc);
        damaged << "not a preset";
    }
    const auto stepToDamaged = [&](const Heard& expected) {
        ASSERT_TRUE(idle());
        EXPECT_TRUE(OnMessageThread([&] { return live.SelectEntry(kTwo, false); }));
        ASSERT_TRUE(idle());
        // The loader gives up on its own thread, before the manager ever loads, and posts its report
        // to the message thread: wait for the report rather than for the manager.
        const auto recording = [&] {
            for (const auto until = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < until;)
            {
                Flush();
                if (OnMessageThread([&] { return undo.IsEnabled(); }))
                    return true;
            }
            return false;
        };
        EXPECT_TRUE(recording()) << "the history stopped recording after a step that never loaded";
        Flush();
        EXPECT_EQ(heard(), expected) << "the damaged entry is neither heard, shown as played nor recorded";
    };
    stepToDamaged({0.125, -1, 4});
    OnMessageThread([&] { *now += 1s; });
    // The step replaces the one undone (to One after Oak): still four.
    play(kOne, 0.25);
    ASSERT_EQ(heard(), (Heard{0.25, kOne, 4}));
    stepToDamaged({0.25, kOne, 4});
    OnMessageThread([&] { undo.SetClock({}); });
}

// An edit made after a preset load is taken back to the loaded sound, whatever the history
// recorded of that parameter before the load: an edit back to the value recorded last is a step
// too, and undoing another edit does not bring back the value from before the load.
TEST_F(PresetUndoOnInstrumentTest, AnEditAfterALoadIsUndoneToTheLoadedSound)
{
    BaseController& instrument = MakeInstance();
    const ParamId volume = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("Presets");
    ASSERT_EQ(instrument.setParamNormalized(volume, 0.25), Steinberg::kResultOk);
    Norvane::WrapperLib::StatePresetBrowserController* browser = AddUserBrowser(instrument, root, {{"Oak"}}, {});
    ASSERT_NE(browser, nullptr);
    const int oak = OnMessageThread([&] {
        const auto& rows = browser->GetResultRows();
        const auto found = std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row.mId.mName == "Oak"; });
        return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
    });
    ASSERT_GE(oak, 0);
    UndoSystem& undo = instrument.History().GetUndo();
    EditorParamControllerGenerator generator(instrument.EditorParams());
    std::unique_ptr<Norvane::JuceNorvaneLib::DeclarativeUI::IParameterController> control;
    const auto now = std::make_shared<UndoSystem::TimePoint>(UndoSystem::Clock::now() + 10s);
    OnMessageThread([&] {
        undo.SetClock([now] { return *now; });
        undo.SetEnabled(true);
        control = generator.CreateParameterController(volume, nullptr, nullptr);
    });
    const auto edit = [&](float value) {
        OnMessageThread([&] {
            *now += 1s;
            control->BeginEdit();
            control->SetValueFromGui(true, value);
            control->EndEdit();
        });
    };
    const auto heard = [&] {
        Flush();
        return OnMessageThread(
            [&] { return std::pair(instrument.getParamNormalized(volume), undo.GetTransactionCount()); });
    };
    for (const float after : {0.75f, 0.875f})
    {
        SCOPED_TRACE(after);
        // The history's last value of the volume is 0.75; Oak's is 0.25.
        edit(0.75f);
        OnMessageThread([&] { *now += 1s; });
        ASSERT_TRUE(OnMessageThread([&] {
            const std::string path = browser->GetResultRows().at(static_cast<std::size_t>(oak)).mPath;
            return browser->LoadPresetFromPath(0, 0, path, 0, true);
        }));
        const std::size_t steps = heard().second;
        ASSERT_EQ(heard().first, 0.25);
        edit(after);
        EXPECT_EQ(heard(), std::pair(static_cast<double>(after), steps + 1)) << "the edit is a step";
        OnMessageThread([&] { undo.Undo(); });
        EXPECT_EQ(heard().first, 0.25) << "undone to the loaded sound";
        OnMessageThread([&] { undo.Redo(); });
    }
    OnMessageThread([&] {
        undo.SetClock({});
        control.reset();
    });
}

// The edited mark follows the sound through the history: undone back to the sound as it was
// loaded, by steps or at once, the sound is no longer edited; a redo edits it again; undoing the
// load brings back the edited sound played before it, edited.
TEST_F(PresetUndoOnInstrumentTest, TheEditedMarkGoesWhenTheHistoryIsBackAtTheLoadedSound)
{
    BaseController& instrument = MakeInstance();
    const ParamId volume = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    TestSupport::TempFolder folder;
    Norvane::WrapperLib::StatePresetBrowserController* browser =
        AddUserBrowser(instrument, folder.MakeFolder("Presets"), {{"Oak"}}, {});
    ASSERT_NE(browser, nullptr);
    UndoSystem& undo = instrument.History().GetUndo();
    EditorParamControllerGenerator generator(instrument.EditorParams());
    std::unique_ptr<Norvane::JuceNorvaneLib::DeclarativeUI::IParameterController> control;
    const auto now = std::make_shared<UndoSystem::TimePoint>(UndoSystem::Clock::now() + 10s);
    OnMessageThread([&] {
        undo.SetClock([now] { return *now; });
        undo.SetEnabled(true);
        control = generator.CreateParameterController(volume, nullptr, nullptr);
    });
    const auto edited = [&] { return OnMessageThread([&] { return ManagerOf(instrument).IsModified(); }); };
    const auto step = [&](const std::function<void()>& what) {
        OnMessageThread([&] {
            *now += 1s;
            what();
        });
        Flush();
    };
    const auto edit = [&](float value) {
        step([&] {
            control->BeginEdit();
            control->SetValueFromGui(true, value);
            control->EndEdit();
        });
    };
    struct Move
    {
        const char* what;
        std::function<void()> run;
        bool edited;
    };
    const auto follow = [&](std::initializer_list<Move> moves) {
        for (const Move& move : moves)
        {
            SCOPED_TRACE(move.what);
            step(move.run);
            EXPECT_EQ(edited(), move.edited);
        }
    };
    edit(0.35f);
    ASSERT_TRUE(edited());
    step([&] { ASSERT_TRUE(browser->LoadPresetFromPath(0, 0, browser->GetResultRows().at(0).mPath, 0, true)); });
    ASSERT_EQ(OnMessageThread([&] { return ManagerOf(instrument).mCurrentPreset.mId.mName; }), "Oak");
    EXPECT_FALSE(edited()) << "loaded";
    const int loaded = OnMessageThread([&] { return undo.GetCurrentTransactionIndex(); });
    edit(0.6f);
    edit(0.7f);
    ASSERT_EQ(OnMessageThread([&] { return undo.GetCurrentTransactionIndex(); }), loaded + 2) << "two edits, two steps";
    follow({Move{"one edit undone, one left", [&] { undo.Undo(); }, true},
            Move{"undone to Oak as loaded", [&] { undo.Undo(); }, false},
            Move{"Oak edited again", [&] { undo.Redo(); }, true},
            Move{"straight back to Oak", [&] { undo.GoToTransaction(static_cast<std::uint32_t>(loaded)); }, false},
            Move{"back to the edited sound before Oak",
                 [&] { undo.GoToTransaction(static_cast<std::uint32_t>(loaded - 1)); }, true}});
    OnMessageThread([&] {
        undo.SetClock({});
        control.reset();
    });
}

// A playlist's load that throws on its way (the stage's choice of a playlist, a step of the live
// playlist) closes the preset change it opened: the history records again, holds no step for it,
// the next edit is a step of its own and the next step of the playlist is one step whose undoing
// brings that edit back.
TEST_F(PresetUndoOnInstrumentTest, APlaylistLoadThatThrowsClosesItsPresetChange)
{
    namespace JNL = Norvane::JuceNorvaneLib;
    BaseController& instrument = MakeInstance();
    const ParamId volume = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("Presets");
    PresetManager& manager = ManagerOf(instrument);
    const std::string instrumentName = JNL::GetInstrumentName(JNL::ThisInstrumentId, true);
    ThrowingLoadBrowser* browser = OnMessageThread([&] {
        auto made =
            std::make_unique<ThrowingLoadBrowser>(root + "/db.db3", manager, std::vector<std::string>{instrumentName});
        made->Initialize(true, false, false);
        made->filterPresetList(true, false);
        ThrowingLoadBrowser* raw = made.get();
        manager.mPresetsRoot = root;
        manager.mPresetBrowserController = std::move(made);
        return raw;
    });
    ASSERT_EQ(instrument.setParamNormalized(volume, 0.5), Steinberg::kResultOk);
    WriteLivePlaylistOfTwo(instrument, *browser, root);
    JNL::LivePlaylist& live = browser->GetLivePlaylist();
    const auto idle = [&] {
        for (const auto until = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < until;)
            if (OnMessageThread([&] { return !manager.IsLoadingPreset(); }))
                return true;
        return false;
    };
    ASSERT_TRUE(idle());
    UndoSystem& undo = instrument.History().GetUndo();
    EditorParamControllerGenerator generator(instrument.EditorParams());
    std::unique_ptr<JNL::DeclarativeUI::IParameterController> volumeControl;
    std::unique_ptr<JNL::Browser::Views::PlaylistLivePanel> stage;
    const auto now = std::make_shared<UndoSystem::TimePoint>(UndoSystem::Clock::now() + 10s);
    OnMessageThread([&] {
        undo.SetClock([now] { return *now; });
        undo.SetEnabled(true);
        volumeControl = generator.CreateParameterController(volume, nullptr, nullptr);
        stage = std::make_unique<JNL::Browser::Views::PlaylistLivePanel>("Stage", &manager);
    });

    // The volume heard, the live playlist's entry played and the steps of the history.
    using Heard = std::tuple<double, int, std::size_t>;
    const auto heard = [&] {
        Flush();
        return OnMessageThread([&] {
            return Heard{instrument.getParamNormalized(volume), live.GetCurrentPlaylistEntryIndex(),
                         undo.GetTransactionCount()};
        });
    };
    const auto edit = [&](float value) {
        OnMessageThread([&] {
            *now += 1s;
            volumeControl->BeginEdit();
            volumeControl->SetValueFromGui(true, value);
            volumeControl->EndEdit();
        });
    };
    const struct
    {
        const char* what;
        // Done first, loading as it should.
        std::function<void()> before;
        std::function<void()> throwing;
        int playedAfter;
        // The edit after it, to a value of its own.
        float edited;
    } cases[] = {
        {"the stage chooses the playlist", [] {}, [&] { stage->ChoosePlaylist("Live"); }, -1, 0.75f},
        {"a step of the live playlist",
         [&] {
             ASSERT_TRUE(OnMessageThread([&] { return live.Step(1); }));
             for (const auto until = std::chrono::steady_clock::now() + 60s;
                  std::chrono::steady_clock::now() < until &&
                  !OnMessageThread(
                      [&] { return instrument.getParamNormalized(volume) == 0.25 && !manager.IsLoadingPreset(); });)
                 Flush();
         },
         [&] { live.Step(1); }, 1, 0.875f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Well past the merge window of the moves before.
        OnMessageThread([&] { *now += 1s; });
        c.before();
        ASSERT_TRUE(idle());
        const Heard before = heard();
        const std::string thrown = OnMessageThread([&] {
            browser->mThrows = true;
            std::string error;
            try
            {
                c.throwing();
            }
            catch (const std::exception& e)
            {
                error = e.what();
            }
            browser->mThrows = false;
            return error;
        });
        EXPECT_NE(thrown.find("could not be asked for"), std::string::npos) << thrown;
        EXPECT_TRUE(OnMessageThread([&] { return undo.IsEnabled(); })) << "the history records again";
        EXPECT_EQ(heard(), (Heard{std::get<0>(before), c.playedAfter, std::get<2>(before)}))
            << "nothing is heard, played nor recorded";

        edit(c.edited);
        EXPECT_EQ(heard(), (Heard{c.edited, c.playedAfter, std::get<2>(before) + 1}))
            << "the edit is a step of its own";
        OnMessageThread([&] { undo.Undo(); });
        EXPECT_EQ(heard(), (Heard{std::get<0>(before), c.playedAfter, std::get<2>(before) + 1}));
        OnMessageThread([&] { undo.Redo(); });
        EXPECT_EQ(std::get<0>(heard()), c.edited);
    }

    // The next step loads Two as one step; undoing it brings back the edit heard before it.
    OnMessageThread([&] { *now += 1s; });
    const std::size_t steps = std::get<2>(heard());
    ASSERT_TRUE(OnMessageThread([&] { return live.Step(1); }));
    for (const auto until = std::chrono::steady_clock::now() + 60s;
         std::chrono::steady_clock::now() < until &&
         !OnMessageThread(
             [&] { return instrument.getParamNormalized(volume) == 0.625 && !manager.IsLoadingPreset(); });)
        Flush();
    EXPECT_EQ(heard(), (Heard{0.625, 3, steps + 1}));
    OnMessageThread([&] { undo.Undo(); });
    EXPECT_EQ(heard(), (Heard{0.875, 1, steps + 1}));
    OnMessageThread([&] {
        undo.SetClock({});
        stage.reset();
        volumeControl.reset();
    });
}

} // namespace
