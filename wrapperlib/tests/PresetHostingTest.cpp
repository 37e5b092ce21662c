// The presets' hosting on its own, over a site of the test's own instead of the plug-in object, with
// a real preset manager of its own over a small value store and a real history on the test's clock: a load is
// recorded as one undoable change when it ends, with the sound, edited mark, browser selection and
// playlist entry it began from; a load that is not applied records nothing; the preview mode is
// mirrored and announced once per change, from the message thread or posted there; a start of the
// presets over a refused index tells the user why the browser is off.

#include "PresetControllerSupport.h"

#include "HostValues/EditedSound.h"
#include "HostValues/PresetUndoableChange.h"
#include "HostValues/UndoSystem.h"
#include "Params/InstrumentParamDescArray.h"
#include "ParamModel/ParameterModel.h"
#include "Params/ParamChangeOrigin.h"
#include "Preset/IPresetBrowserSelection.h"
#include "Preset/PresetBrowserController.h"
#include "Preset/PresetBrowserStarter.h"
#include "Preset/PresetFile.h"
#include "Preset/PresetManager.h"
#include "MidiMapping/IMidiMappingHost.h"
#include "PresetHosting/IPresetHostingSite.h"
#include "PresetHosting/PresetHosting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace PresetHostingTesting {

using namespace Norvane::WrapperLib;
using Norvane::JuceNorvaneLib::IPresetManager;
using Norvane::JuceNorvaneLib::PresetBrowserController;

constexpr ParamId kPreviewModeParam = 77;

// A browser whose selected entry and live playlist entry the test sets, and which records each MIDI port lock
// state it is shown.
class EntryBrowser final : public PresetBrowserController
{
public:
    std::string GetSelectedEntry() const override { return mSelected; }
    std::string GetLivePlaylistCurrentPath() const override { return mPlaying; }
    void SetMidiPortLockState(int state) override { mLockStates.push_back(state); }

    std::string mSelected;
    std::string mPlaying;
    std::vector<int> mLockStates;
};

// A browser that keeps playlists: the MIDI mapping selects in them.
class PlaylistBrowser final : public PresetBrowserController, public IPresetBrowserSelection
{
public:
    void NotifyMidiCcHelper() override {}
    bool SelectPlaylistAt(int) override { return true; }
    bool SelectSongAt(int) override { return true; }
    bool SelectSongPresetAt(int) override { return true; }
};

// What the hosting asks of its instrument, each post, view close and value write written down.
class RecordingHostingSite final : public IPresetHostingSite
{
public:
    UndoSystem& GetUndo() override { return mUndo; }
    bool IsRecordingHistory() const override { return mRecording; }
    bool IsInitialized() const override { return mInitialized; }

    bool IsMessageThread() const override { return mOnMessageThread; }
    void PostToMessageThread(std::function<void()> work) override
    {
        mCalls.push_back("post");
        mPosted.push_back(std::move(work));
    }
    void ClosePartViews() override { mCalls.push_back("close part views"); }

    std::optional<ParamId> GetReservedInternalParamId(std::int32_t index) const override
    {
        return mWithPreviewParam && index == 10 ? std::optional<ParamId>(kPreviewModeParam) : std::nullopt;
    }
    void SetParamValue(std::uint32_t origin, ParamId id, ParamValue& value) override
    {
        mCalls.push_back("set " + std::to_string(id) + " to " + std::to_string(value.GetFloat()) + " from " +
                         std::to_string(origin));
    }

    std::vector<std::string> TakeCalls() { return std::exchange(mCalls, {}); }
    void RunPosted()
    {
        for (std::function<void()>& work : std::exchange(mPosted, {}))
            work();
    }

    bool mRecording = true;
    bool mInitialized = true;
    bool mOnMessageThread = true;
    bool mWithPreviewParam = true;
    // Far from the clock's start: the history drops what comes in the seconds after a clear.
    UndoSystem::TimePoint mNow = UndoSystem::TimePoint{} + std::chrono::hours(1);
    UndoSystem mUndo{[this] { return mNow; }, [](const std::function<void()>&) {}};

private:
    std::vector<std::string> mCalls;
    std::vector<std::function<void()>> mPosted;
};

// Counts what the preset manager tells it.
class CountingListener final : public IPresetManager::IListener
{
public:
    void OnPresetManagerChanged() override
    {
        ++mChanged;
        if (mOnChanged)
            mOnChanged();
    }
    void OnPresetLoaded() override {}

    int mChanged = 0;
    std::function<void()> mOnChanged;
};

class PresetHostingTest : public ::testing::Test
{
protected:
    PresetHostingTest() { mPresets = &GiveManager(mHosting); }
    ~PresetHostingTest() override
    {
        mHosting.ReleaseManager();
        CSingleton<InstrumentParamDescArray>::DestroyInstance();
    }

    // A preset manager over the value store, with a browser of the test's, made the hosting's.
    PresetManager& GiveManager(PresetHosting& hosting)
    {
        auto manager = std::make_unique<PresetManager>(mStore.get());
        manager->mPresetBrowserController = std::make_unique<EntryBrowser>();
        PresetManager& given = *manager;
        hosting.SetManager(std::move(manager));
        return given;
    }

    // The sound "name" from the file "path", the browser and the playlist showing the entries given;
    // only the values without a preset manager.
    void Show(const std::string& name, float cutoff, bool modified, const std::string& path,
              const std::string& selected, const std::string& playing)
    {
        Show(mHosting, name, cutoff, modified, path, selected, playing);
    }
    void Show(PresetHosting& hosting, const std::string& name, float cutoff, bool modified, const std::string& path,
              const std::string& selected, const std::string& playing)
    {
        mStore->SetLive(PresetTestSupport::kCutoff, cutoff);
        PresetManager* const presets = hosting.Manager();
        if (presets == nullptr)
            return;
        presets->mCurrentPreset.mId.mInstrument = PresetTestSupport::kInstrument;
        presets->mCurrentPreset.mId.mName = name;
        presets->mCurrentPath = path;
        presets->mModified = modified;
        auto& browser = static_cast<EntryBrowser&>(*presets->mPresetBrowserController);
        browser.mSelected = selected;
        browser.mPlaying = playing;
    }

    // Each transaction's preset loads, in order.
    std::vector<const PresetUndoableChange*> RecordedLoads() const
    {
        std::vector<const PresetUndoableChange*> loads;
        for (const auto& transaction : mSite.mUndo.GetTransactions())
            for (const auto& change : transaction->mChanges)
                if (const auto* load = dynamic_cast<const PresetUndoableChange*>(change.get()))
                    loads.push_back(load);
        return loads;
    }

    std::unique_ptr<PresetTestSupport::ValueStoreController> mStore = [] {
        PresetTestSupport::RegisterTestInstrument();
        return std::make_unique<PresetTestSupport::ValueStoreController>();
    }();
    RecordingHostingSite mSite;
    EditedSound mSound;
    PresetHosting mHosting{mSite, mSound};
    // The hosting's.
    PresetManager* mPresets = nullptr;
};

// The hardware's like: nothing to like without a preset manager (the caller's timer runs on), a
// browser that keeps no likes left alone, and a fault while the manager has no browser yet.
TEST_F(PresetHostingTest, ALikeFromHardwareNeedsTheBrowserOnceThereIsAPresetManager)
{
    EditedSound noneSound;
    PresetHosting none(mSite, noneSound);
    EXPECT_FALSE(none.ToggleLikeFromHardware()) << "before initialize or after terminate";

    EXPECT_TRUE(mHosting.ToggleLikeFromHardware());
    mPresets->mPresetBrowserController.reset();
    EXPECT_THROW(mHosting.ToggleLikeFromHardware(), std::runtime_error);
}

// The road of changes reads the sound where the hosting keeps it, never asking the hosting: the
// manager the hosting runs, from its start to its release, the preset an edit marks on it, and the
// state flag the hosting is set.
TEST_F(PresetHostingTest, TheSoundTheRoadReadsFollowsTheHostingsManagerAndStateFlag)
{
    ASSERT_TRUE(mSound.HasPresets()) << "the manager the hosting was given";
    EXPECT_FALSE(mSound.IsPresetBeingApplied());
    ASSERT_FALSE(mPresets->IsModified());
    mSound.MarkPresetModified(1, 0);
    EXPECT_TRUE(mPresets->IsModified()) << "the mark reaches the hosting's manager";

    mHosting.SetApplyingState(true);
    EXPECT_TRUE(mSound.IsApplyingState());
    EXPECT_TRUE(mHosting.IsRestoringState());
    mHosting.SetApplyingState(false);
    EXPECT_FALSE(mSound.IsApplyingState());

    mHosting.ReleaseManager();
    EXPECT_FALSE(mSound.HasPresets()) << "the released manager is not asked";
    EXPECT_FALSE(mSound.IsPresetBeingApplied());
    mSound.MarkPresetModified(1, 0);

    CountingListener listener;
    EXPECT_EQ(mHosting.StartManager(std::make_unique<PresetManager>(mStore.get()), listener), "");
    EXPECT_TRUE(mSound.HasPresets()) << "a manager initialize starts";
    mHosting.ReleaseManager();
    mPresets = &GiveManager(mHosting);
}

TEST_F(PresetHostingTest, ALoadIsRecordedWhenItEndsAsOneChangeFromWhatItBeganWith)
{
    Show("Before", 0.25f, true, "/presets/Before.preset", "/presets/Before.preset", "/playlist/1");
    mHosting.BeginPresetChange(0);
    // A load nested in the first (a part's preset the whole one brings) keeps the first's start.
    Show("Between", 0.5f, false, "/presets/Between.preset", "/presets/Between.preset", "/playlist/9");
    mHosting.BeginPresetChange(2);
    Show("After", 0.75f, false, "/presets/After.preset", "/presets/After.preset", "/playlist/2");
    EXPECT_TRUE(RecordedLoads().empty()) << "nothing is recorded before the load ends";
    mHosting.EndPresetChange();

    std::vector<const PresetUndoableChange*> loads = RecordedLoads();
    ASSERT_EQ(loads.size(), 1u);
    const PresetUndoableChange& load = *loads[0];
    EXPECT_EQ(load.mBefore.mId.mName, "Before");
    EXPECT_FLOAT_EQ(load.mBefore.mParamValues.at("Cutoff"), 0.25f);
    EXPECT_FLOAT_EQ(load.mAfter.mParamValues.at("Cutoff"), 0.75f);
    EXPECT_TRUE(load.mBeforeModified);
    EXPECT_FALSE(load.mAfterModified);
    EXPECT_EQ(load.mPart, 0);
    EXPECT_EQ(load.mSelection.mBefore, "/presets/Before.preset");
    EXPECT_EQ(load.mSelection.mAfter, "/presets/After.preset");
    EXPECT_EQ(load.mSelection.mPlaylistBefore, "/playlist/1");
    EXPECT_EQ(load.mSelection.mPlaylistAfter, "/playlist/2");

    // The next load, of a part, is a step of its own with its own kind, however soon it comes.
    mHosting.BeginPresetChange(1);
    Show("Part", 0.1f, true, "/presets/Part.preset", "/presets/Part.preset", "");
    mHosting.EndPresetChange();
    loads = RecordedLoads();
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(mSite.mUndo.GetTransactionCount(), 2u);
    EXPECT_EQ(loads[1]->mPart, 1);
    EXPECT_FLOAT_EQ(loads[1]->mBefore.mParamValues.at("Cutoff"), 0.75f);
    EXPECT_EQ(loads[1]->mSelection.mBefore, "/presets/After.preset");
    EXPECT_EQ(loads[1]->mSelection.mPlaylistBefore, "/playlist/2");
    EXPECT_EQ(loads[1]->mSelection.mPlaylistAfter, "");
}

TEST_F(PresetHostingTest, ALoadThatIsNotAppliedRecordsNothing)
{
    struct Case
    {
        const char* name;
        std::function<void(PresetHosting&, RecordingHostingSite&)> begin;
        std::function<void(PresetHosting&, RecordingHostingSite&)> end;
        // Whether the edit recorded before the load is still in the history.
        bool historyKept;
    };
    const auto plainBegin = [](PresetHosting& hosting, RecordingHostingSite&) { hosting.BeginPresetChange(0); };
    const auto plainEnd = [](PresetHosting& hosting, RecordingHostingSite&) { hosting.EndPresetChange(); };
    const std::vector<Case> cases = {
        {"given up", plainBegin,
         [](PresetHosting& hosting, RecordingHostingSite&) {
             hosting.CancelPresetChange();
             hosting.EndPresetChange();
         },
         true},
        {"never begun", [](PresetHosting&, RecordingHostingSite&) {}, plainEnd, true},
        {"begun while the history recorded nothing",
         [](PresetHosting& hosting, RecordingHostingSite& site) {
             site.mRecording = false;
             hosting.BeginPresetChange(0);
             site.mRecording = true;
         },
         plainEnd, true},
        {"begun without a preset manager",
         [this](PresetHosting& hosting, RecordingHostingSite&) {
             hosting.ReleaseManager();
             hosting.BeginPresetChange(0);
             GiveManager(hosting);
         },
         plainEnd, true},
        {"ended without a preset manager", plainBegin,
         [](PresetHosting& hosting, RecordingHostingSite&) {
             hosting.ReleaseManager();
             hosting.EndPresetChange();
         },
         true},
        {"ended while the history recorded nothing", plainBegin,
         [](PresetHosting& hosting, RecordingHostingSite& site) {
             site.mRecording = false;
             hosting.EndPresetChange();
         },
         true},
        // A restored state or the instance's start replaces the sound the history was recorded over.
        {"made by a restored state",
         [](PresetHosting& hosting, RecordingHostingSite&) {
             hosting.SetApplyingState(true);
             hosting.BeginPresetChange(0);
         },
         plainEnd, false},
        {"made by the instance's start",
         [](PresetHosting& hosting, RecordingHostingSite& site) {
             site.mInitialized = false;
             hosting.BeginPresetChange(0);
         },
         plainEnd, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingHostingSite site;
        EditedSound sound;
        PresetHosting hosting(site, sound);
        GiveManager(hosting);
        site.mUndo.AddLambdaChange([] { return true; }, [] { return true; }, "Edit");
        ASSERT_EQ(site.mUndo.GetTransactionCount(), 1u);
        Show(hosting, "Before", 0.25f, false, "/presets/Before.preset", "/presets/Before.preset", "");
        c.begin(hosting, site);
        Show(hosting, "After", 0.75f, false, "/presets/After.preset", "/presets/After.preset", "");
        c.end(hosting, site);
        EXPECT_EQ(site.mUndo.GetTransactionCount(), c.historyKept ? 1u : 0u);

        // Nothing of the load is left over for the next one, which records from its own start.
        site.mRecording = true;
        site.mInitialized = true;
        if (hosting.Manager() == nullptr)
            GiveManager(hosting);
        hosting.SetApplyingState(false);
        site.mNow += std::chrono::seconds(10);
        hosting.BeginPresetChange(2);
        Show(hosting, "Next", 0.5f, false, "/presets/Next.preset", "/presets/Next.preset", "");
        hosting.EndPresetChange();
        ASSERT_FALSE(site.mUndo.GetTransactions().empty());
        const auto* next =
            dynamic_cast<const PresetUndoableChange*>(site.mUndo.GetTransactions().back()->mChanges.back().get());
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->mPart, 2);
        EXPECT_FLOAT_EQ(next->mBefore.mParamValues.at("Cutoff"), 0.75f);
    }
}

// Work run as a load sees the loading flag up, and the flag is down after it whatever it was before
// and however the work ended.
TEST_F(PresetHostingTest, WorkRunAsALoadSeesTheLoadingFlagUpAndLeavesItDownEvenWhenItThrows)
{
    for (const bool before : {false, true})
    {
        SCOPED_TRACE(before);
        mHosting.SetPresetLoadingFlag(before);
        bool during = false;
        mHosting.RunAsPresetLoad([&] { during = mHosting.GetPresetLoadingFlag(); });
        EXPECT_TRUE(during);
        EXPECT_FALSE(mHosting.GetPresetLoadingFlag());
    }
    // A set-up that fails must not leave the instrument as if a load never ended.
    EXPECT_THROW(mHosting.RunAsPresetLoad([] { throw std::runtime_error("no engine"); }), std::runtime_error);
    EXPECT_FALSE(mHosting.GetPresetLoadingFlag());
}

TEST_F(PresetHostingTest, ThePreviewModeIsMirroredAndAnnouncedOncePerChange)
{
    CountingListener listener;
    mPresets->mListeners.insert(&listener);

    // On the message thread: the listeners at once, the parts' views closed for an audition, then
    // the reserved parameter written as the controller's own write.
    mHosting.SetPreviewMode(true);
    EXPECT_TRUE(mHosting.IsPreviewMode());
    EXPECT_EQ(listener.mChanged, 1);
    EXPECT_EQ(mSite.TakeCalls(), (std::vector<std::string>{"close part views", "set 77 to 1.000000 from 2"}));
    mHosting.SetPreviewMode(false);
    EXPECT_FALSE(mHosting.IsPreviewMode());
    EXPECT_EQ(listener.mChanged, 2);
    EXPECT_EQ(mSite.TakeCalls(), (std::vector<std::string>{"set 77 to 0.000000 from 2"}));

    // From another thread: the mode and its parameter at once, the listeners and the views on the
    // message thread, once.
    mSite.mOnMessageThread = false;
    mHosting.SetPreviewMode(true);
    EXPECT_TRUE(mHosting.IsPreviewMode());
    EXPECT_EQ(listener.mChanged, 2);
    EXPECT_EQ(mSite.TakeCalls(), (std::vector<std::string>{"post", "set 77 to 1.000000 from 2"}));
    mSite.RunPosted();
    EXPECT_EQ(listener.mChanged, 3);
    EXPECT_EQ(mSite.TakeCalls(), (std::vector<std::string>{"close part views"}));
    mSite.RunPosted();
    EXPECT_EQ(listener.mChanged, 3) << "announced once";

    // An instrument without the parameter and without a preset manager only keeps the mode.
    mSite.mOnMessageThread = true;
    mSite.mWithPreviewParam = false;
    mPresets->mListeners.erase(&listener);
    mHosting.ReleaseManager();
    mHosting.SetPreviewMode(false);
    EXPECT_FALSE(mHosting.IsPreviewMode());
    EXPECT_EQ(listener.mChanged, 3);
    EXPECT_TRUE(mSite.TakeCalls().empty());
}

TEST_F(PresetHostingTest, AListenerThatLeavesWhileTheModeIsAnnouncedIsNotToldAfterwards)
{
    CountingListener first;
    CountingListener second;
    // Whichever the set holds first takes the other out of it while it hears of the mode.
    first.mOnChanged = [&] { mPresets->mListeners.erase(&second); };
    second.mOnChanged = [&] { mPresets->mListeners.erase(&first); };
    mPresets->mListeners.insert(&first);
    mPresets->mListeners.insert(&second);

    mHosting.SetPreviewMode(true);
    EXPECT_EQ(first.mChanged + second.mChanged, 1);
    EXPECT_EQ(mPresets->mListeners.size(), 1u);
    mPresets->mListeners.clear();
}

TEST_F(PresetHostingTest, TheBrowsersSelectionSideIsFoundOnlyInABrowserThatKeepsPlaylists)
{
    EXPECT_EQ(mHosting.GetPresetBrowserSelection(), nullptr) << "a browser without playlists";
    auto playlists = std::make_unique<PlaylistBrowser>();
    PlaylistBrowser* const browser = playlists.get();
    mPresets->mPresetBrowserController = std::move(playlists);
    EXPECT_EQ(mHosting.GetPresetBrowserSelection(), static_cast<IPresetBrowserSelection*>(browser));
    mPresets->mPresetBrowserController.reset();
    EXPECT_EQ(mHosting.GetPresetBrowserSelection(), nullptr) << "no browser yet";
    mHosting.ReleaseManager();
    EXPECT_EQ(mHosting.GetPresetBrowserSelection(), nullptr) << "no preset manager yet";
}

// Where the browser stands for the MIDI mapping, and whether the MIDI port's lock state reaches it: only the
// browser the manager holds is told, and nothing is shown, or read of a manager, before the manager made its
// browser or once the manager is gone.
TEST_F(PresetHostingTest, TheBrowserIsReachedOnlyOnceTheManagerHasMadeIt)
{
    auto& browser = static_cast<EntryBrowser&>(*mPresets->mPresetBrowserController);
    EXPECT_EQ(mHosting.GetBrowserReach(), PresetBrowserReach::Ready);
    mHosting.ShowMidiPortLockState(2);
    EXPECT_EQ(browser.mLockStates, std::vector<int>{2});

    // The manager's browser not made yet (or left off): nothing to show the state in.
    const std::unique_ptr<PresetBrowserController> made = std::move(mPresets->mPresetBrowserController);
    EXPECT_EQ(mHosting.GetBrowserReach(), PresetBrowserReach::NotReady);
    mHosting.ShowMidiPortLockState(1);
    mHosting.ReleaseManager();
    mPresets = nullptr;
    EXPECT_EQ(mHosting.GetBrowserReach(), PresetBrowserReach::NoPresetManager);
    mHosting.ShowMidiPortLockState(0);
    EXPECT_EQ(browser.mLockStates, std::vector<int>{2});
    mPresets = &GiveManager(mHosting);
}

// The current preset and its parts are read from the manager's own record, and are none without a manager (before
// initialize, after terminate).
TEST_F(PresetHostingTest, TheCurrentPresetIsTheManagersRecordAndNoneWithoutAManager)
{
    Show("Loaded", 0.25f, false, "/presets/Loaded.preset", "", "");
    ASSERT_NE(mHosting.CurrentPreset(), nullptr);
    EXPECT_EQ(mHosting.CurrentPreset(), &mPresets->mCurrentPreset);
    EXPECT_EQ(mHosting.CurrentPreset()->mId.mName, "Loaded");
    EXPECT_EQ(mHosting.CurrentPresetParts(), &mPresets->mCurrentPreset.mChildren);
    mHosting.ReleaseManager();
    mPresets = nullptr;
    EXPECT_EQ(mHosting.CurrentPreset(), nullptr);
    EXPECT_EQ(mHosting.CurrentPresetParts(), nullptr);
    mPresets = &GiveManager(mHosting);
}

// What the other parts ask of the preset manager comes from the manager while there is one; without one (before
// initialize, after terminate) nothing is being applied, nothing is a multi, an edit marks and a load loads nothing,
// and the splash is refused as for a browser not made yet.
TEST_F(PresetHostingTest, TheManagersAnswersAreItsOwnAndNoneWithoutIt)
{
    Norvane::JuceNorvaneLib::PresetData preset;
    preset.mId.mName = "Loaded";
    preset.mId.mBank = "Bank";
    preset.mId.mInstrument = PresetTestSupport::kInstrument;
    preset.mParamValues["Cutoff"] = 0.6f;

    mStore->SetPresetLoadingFlag(true);
    EXPECT_TRUE(mHosting.IsPresetBeingApplied());
    mStore->SetPresetLoadingFlag(false);
    EXPECT_FALSE(mHosting.IsPresetBeingApplied());
    ASSERT_TRUE(mHosting.LoadPreset(preset, "/presets/Loaded.preset"));
    EXPECT_EQ(mPresets->mCurrentPreset.mId.mName, "Loaded");
    EXPECT_FALSE(mHosting.IsCurrentPresetMulti());
    mPresets->mCurrentPreset.mId.mMode = 1;
    mPresets->mCurrentPreset.mId.mInstrument = 1;
    mPresets->mCurrentPreset.mId.mInstrumentPart1 = PresetTestSupport::kInstrument;
    mPresets->mCurrentPreset.mId.mInstrumentPart2 = PresetTestSupport::kInstrument;
    EXPECT_TRUE(mHosting.IsCurrentPresetMulti());
    mPresets->mModified = false;
    mHosting.MarkPresetModified(PresetTestSupport::kCutoff, 0, 0);
    EXPECT_TRUE(mPresets->IsModified());
    EXPECT_EQ(mHosting.GetInstrumentSplashName(PresetTestSupport::kInstrument),
              mPresets->GetPresetBrowserController().GetInstrumentSplashName(PresetTestSupport::kInstrument));

    mHosting.ReleaseManager();
    mPresets = nullptr;
    mStore->SetPresetLoadingFlag(true);
    EXPECT_FALSE(mHosting.IsPresetBeingApplied()) << "no manager applies a preset";
    mStore->SetPresetLoadingFlag(false);
    EXPECT_FALSE(mHosting.IsCurrentPresetMulti());
    mHosting.MarkPresetModified(PresetTestSupport::kCutoff, 0, 0);
    mHosting.RememberLoadedSound();
    EXPECT_FALSE(mHosting.LoadPreset(preset, "/presets/Loaded.preset"));
    EXPECT_THROW((void)mHosting.GetInstrumentSplashName(PresetTestSupport::kInstrument), std::runtime_error);
    mPresets = &GiveManager(mHosting);
}

// The hosting answers the parameters which set the calling thread uses, with a manager and without one (before
// initialize, after terminate), and reads nothing of a manager that went.
TEST_F(PresetHostingTest, TheParametersSetIsTheLiveOneOffTheLoadersThreadWithOrWithoutAManager)
{
    Steinberg::Vst::ParameterContainer hostParameters;
    ParameterModel params(hostParameters, PresetTestSupport::kInstrument);
    mHosting.AnswerLoadingSetQuery(params);
    EXPECT_FALSE(mHosting.LoaderUsesLoadingSet());
    EXPECT_EQ(params.GetActiveParamSet(), 0) << "this thread is not the loader's";
    mHosting.ReleaseManager();
    EXPECT_FALSE(mHosting.LoaderUsesLoadingSet());
    EXPECT_EQ(params.GetActiveParamSet(), 0) << "without a manager";
    mPresets = &GiveManager(mHosting);
    EXPECT_EQ(params.GetActiveParamSet(), 0) << "the manager given again";
}

// Each move of the history that ends has the manager follow the sound: an undo back to the sound as loaded takes
// its edited mark away, a move that leaves it edited keeps the mark; without a manager a move ends as before.
TEST_F(PresetHostingTest, AnUndoBackToTheLoadedSoundTakesItsEditedMarkAway)
{
    mHosting.FollowHistoryMoves();
    Show("Loaded", 0.25f, false, "/presets/Loaded.preset", "", "");
    mPresets->RememberLoadedSound();
    float cutoff = 0.25f;
    const auto setCutoff = [&](float value) {
        cutoff = value;
        Show("Loaded", cutoff, true, "/presets/Loaded.preset", "", "");
        return true;
    };
    mSite.mUndo.AddLambdaChange([&] { return setCutoff(0.75f); }, [&] { return setCutoff(0.25f); }, "Edit");
    Show("Loaded", 0.75f, true, "/presets/Loaded.preset", "", "");

    mSite.mUndo.Undo();
    EXPECT_FLOAT_EQ(cutoff, 0.25f);
    EXPECT_FALSE(mPresets->IsModified()) << "back to the sound as loaded";
    mSite.mUndo.Redo();
    EXPECT_FLOAT_EQ(cutoff, 0.75f);
    EXPECT_TRUE(mPresets->IsModified()) << "the edit given back";

    mHosting.ReleaseManager();
    mPresets = nullptr;
    mSite.mUndo.Undo();
    EXPECT_FLOAT_EQ(cutoff, 0.25f) << "the move ends without a manager to follow it";
    mPresets = &GiveManager(mHosting);
}

// The presets' start hands the manager to the hosting with the listener among its listeners and starts its browser;
// an index refused (a link at its name) leaves the manager without a browser, and the user is told why through the
// site, the link's target left as it was.
TEST_F(PresetHostingTest, AStartOverARefusedIndexTellsTheUserWhyTheBrowserIsOff)
{
    namespace fs = std::filesystem;
    const fs::path root = Norvane::JuceNorvaneLib::GetPresetsRootFolder();
    fs::create_directories(root);
    const fs::path index = root / "db.db3";
    const fs::path kept = root / "db.db3.kept-by-hosting-test";
    const fs::path decoy = root.parent_path() / "hosting-notes.txt";
    std::ofstream(decoy, std::ios::binary) << "the user's notes";
    if (fs::exists(fs::symlink_status(index)))
        fs::rename(index, kept);
    fs::create_symlink(decoy, index);

    EditedSound sound;
    PresetHosting hosting(mSite, sound);
    CountingListener listener;
    const std::string notice = hosting.StartManager(std::make_unique<PresetManager>(mStore.get()), listener);
    ASSERT_NE(hosting.Manager(), nullptr);
    ASSERT_NE(hosting.BrowserStarter(), nullptr);
    EXPECT_TRUE(hosting.Manager()->mListeners.contains(&listener));
    EXPECT_EQ(hosting.Manager()->mPresetBrowserController, nullptr);
    EXPECT_EQ(notice, "The preset browser is off: the index is not opened: " + index.string() +
                          " is a symbolic link, which is never followed there");
    EXPECT_EQ(mSite.TakeCalls(), std::vector<std::string>{});
    std::ifstream in(decoy, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the user's notes");

    hosting.ReleaseManager();
    fs::remove(index);
    fs::remove(decoy);
    if (fs::exists(fs::symlink_status(kept)))
        fs::rename(kept, index);
}

} // namespace PresetHostingTesting
