// The plug-in's preset manager over a real value store: loads in two steps on the loader thread,
// the request ring, failures that leave the previous preset in force, signatures and modes.

#include "PresetControllerSupport.h"

#include "Preset/AsyncPresetLoader.h"
#include "Preset/PresetManager.h"
#include "Preset/PresetParamWrapper.h"
#include "Preset/StatePresetBrowserController.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetBrowserController.h"

#include "LogTestSupport.h"
#include "Resources.h"
#include "TempFolder.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <future>
#include <set>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

namespace juce {
// JUCE defines this function in its own sources without a public header that declares it, so the
// declaration here must match its namespace and signature or the link fails. Called with true it
// returns at once when no message waits, which a polling loop needs.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace {

using namespace PresetTestSupport;
using namespace TestSupport;
using Norvane::JuceNorvaneLib::PresetData;
using Norvane::JuceNorvaneLib::IPresetManager;
using Norvane::JuceNorvaneLib::GetInstrumentName;

// The test thread is the message thread, so a plain blocking wait would keep posted work from ever
// running. Each turn tests the condition, then the deadline, then dispatches at most one message.
// A condition already true returns true without dispatching anything, which is why tests may use
// the same call after a synchronous load. A timeout returns false and leaves the failure to the
// caller's assertion.
bool PumpUntil(const std::function<bool()>& done, int milliseconds = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        juce::dispatchNextMessageOnSystemQueue(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Counts what the manager tells its listeners. The fields are plain and unlocked, since the tests
// read them on the message thread, where the notifications are expected too.
struct CountingListener : IPresetManager::IListener
{
    int loaded = 0;
    int loadingEnded = 0;
    int focused = 0;
    std::string focusedName;
    // Slot and child start at -2, a value no test expects, so a notification carrying -1 can be
    // told from no notification at all.
    int focusedSlot = -2;
    int focusedChild = -2;
    bool focusedOffMessageThread = false;
    void OnPresetManagerChanged() override {}
    void OnPresetLoaded() override { ++loaded; }
    void OnPresetLoadingEnded() override { ++loadingEnded; }
    void OnFocusedPresetChanged(const Norvane::JuceNorvaneLib::PresetDataId& id, int slot, int child) override
    {
        // Sticky: once a notification has come on another thread the flag stays true, so one check
        // at the end of a test covers each call before it.
        focusedOffMessageThread =
            focusedOffMessageThread || !juce::MessageManager::getInstance()->isThisTheMessageThread();
        ++focused;
        focusedName = id.mName;
        focusedSlot = slot;
        focusedChild = child;
    }
};

// Builds a preset for instrument 2 with Cutoff, Resonance and Wave. Drive gets no entry, so a load
// has to settle its value by itself. Bank and name also decide where Write puts the file, so two
// presets of one test need different names to be two files.
PresetData MakePreset(const std::string& name, float cutoff, float resonance, const std::string& wave)
{
    PresetData preset;
    preset.mId.mName = name;
    preset.mId.mBank = "Bank";
    preset.mId.mInstrument = 2;
    preset.mParamValues["Cutoff"] = cutoff;
    preset.mParamValues["Resonance"] = resonance;
    preset.mDataParamValues["Wave"] = wave;
    return preset;
}

// A missing value becomes NaN, which equals nothing, itself included. A comparison therefore fails
// even when both sides are missing, instead of passing on two absent values.
float Float(const std::optional<ParamValue>& value)
{
    return value ? value->GetFloat() : std::numeric_limits<float>::quiet_NaN();
}

// Takes the stored length rather than stopping at a terminator, so bytes after an embedded zero
// take part in the comparison. A missing value or one that is not data gives a text no test
// expects.
std::string Data(const std::optional<ParamValue>& value)
{
    if (!value || !value->IsData())
        return "<none>";
    return {reinterpret_cast<const char*>(value->GetData()), static_cast<std::size_t>(value->GetLength())};
}

// Gives each test a fresh controller, manager and loader with a real folder for its files. The
// test body runs on the message thread, so whatever the worker hands over makes progress only
// while the test pumps.
class PresetManagerTest : public ::testing::Test
{
protected:
    // The members are initialised before this body runs, so logging, folder, environment variable
    // and JUCE are set up when the Resources instance is dropped. The test instrument is
    // registered before the controller and manager are made.
    PresetManagerTest()
    {
        Norvane::Resources::DestroyInstance();
        RegisterTestInstrument();
        mController = std::make_unique<ValueStoreController>();
        mManager = MakeManager(*mController);
        mManager->mListeners.insert(&mListener);
    }
    // The manager goes first, while the controller and the listener it points to still exist,
    // because members are destroyed only after this body. The singletons are dropped next, so the
    // following test does not inherit their state.
    ~PresetManagerTest() override
    {
        mManager.reset();
        CSingleton<InstrumentParamDescArray>::DestroyInstance();
        Norvane::Resources::DestroyInstance();
    }

    // Ties the two objects to each other: the manager gets a pointer to the controller, the
    // controller one to the manager's loader. The controller must outlive the manager, so callers
    // declare it first, and the loader must be attached before the first load.
    static std::unique_ptr<PresetManager> MakeManager(ValueStoreController& controller)
    {
        auto manager = std::make_unique<PresetManager>(&controller);
        controller.AttachLoader(&manager->GetLoader());
        return manager;
    }

    // A preset named Next in bank Bank lands in Presets/Bank/Next under the temporary folder,
    // without an extension. A failed write marks the test as failed but still returns the path, so
    // the load that follows fails as well.
    std::string Write(const PresetData& preset)
    {
        const std::string path = (mFolder.Path() / "Presets" / preset.mId.mBank / preset.mId.mName).string();
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset));
        return path;
    }

    // Sets path and mode only. Slot, instrument and current preset keep the defaults of the
    // request, and tests for part loads or playlists fill them in afterwards.
    static PresetLoadRequest Request(const std::string& path, bool async)
    {
        PresetLoadRequest request;
        request.mPath = path;
        request.mAsync = async ? 1 : 0;
        return request;
    }

    // Both conditions are needed: a request the worker has taken up no longer counts as queued,
    // and a queued one may not have started. It pumps while waiting because an asynchronous load
    // finishes on the message thread.
    bool WaitIdle()
    {
        return PumpUntil([&] {
            return !mManager->GetLoader().IsLoading() && mManager->GetLoader().GetQueuedCount() == 0;
        });
    }

    // Finds a fragment in any line recorded since the list was last cleared. It takes the
    // recorder's lock because the loader's worker logs too. Tests that run several cases clear the
    // lines first, so a message of an earlier case cannot satisfy a later one.
    bool Logged(const std::string& text)
    {
        std::lock_guard lock(mLines.mutex);
        for (const std::string& line : mLines.lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    // Declaration order matters from here to the manager, since destruction runs backwards. The
    // recorder comes before the logging that holds its address, the folder before the environment
    // variable built from its path, and JUCE before the controller and manager that run on its
    // message thread.
    LogRecorder mLines;
    ScopedLogging mLogging{{{"preset", CLog::Debug}, {"audio_engine", CLog::Debug}, {"timing", CLog::Debug}},
                          &mLines};
    TempFolder mFolder;
    ScopedEnv mSystemRoot{"NORVANE_SYSTEM_ROOT", (mFolder.Path() / "system").c_str()};
    juce::ScopedJuceInitialiser_GUI mJuce;
    CountingListener mListener;
    std::unique_ptr<ValueStoreController> mController;
    std::unique_ptr<PresetManager> mManager;
};

// A thread that hands work to the message thread waits until it has run there, or gives up when
// the manager terminates first; work given up never runs.
TEST_F(PresetManagerTest, WorkForTheMessageThreadRunsThereOrIsDroppedAtTerminate)
{
    for (const bool terminate : {false, true})
    {
        const std::unique_ptr<PresetManager> manager = MakeManager(*mController);
        std::atomic<bool> ran{false};
        std::atomic<bool> ranOnMessageThread{false};
        // Declared after the manager and the flags its thread uses. The future of std::async waits
        // for its thread when destroyed, so even an assertion that leaves early keeps those
        // objects alive until the thread is done.
        auto waiter = std::async(std::launch::async, [&] {
            manager->RunOnMessageThreadAndWait([&] {
                ranOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
                ran = true;
            });
        });
        if (terminate)
        {
            // No message is dispatched between the start of the waiter and this call, so its work
            // cannot have run. The wait on the next line does not pump either: the waiter has to
            // return because of Terminate alone, whether it was already waiting or only calls
            // afterwards.
            manager->Terminate();
            ASSERT_EQ(waiter.wait_for(std::chrono::seconds(60)), std::future_status::ready) << terminate;
            // The request is still queued: it finds nothing to run.
            PumpUntil([] { return false; }, 50);
            EXPECT_FALSE(ran) << terminate;
        }
        else
        {
            // Polls the future with a zero timeout between messages. Waiting on it outright would
            // block the message thread that has to run the work, and neither side would go on.
            ASSERT_TRUE(PumpUntil([&] { return waiter.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }))
                << terminate;
            EXPECT_TRUE(ran) << terminate;
            EXPECT_TRUE(ranOnMessageThread) << terminate;
        }
    }
}

// The loader's worker and initialize may both hand work over at once: each caller waits for its own
// work, which runs once on the message thread before its caller goes on.
TEST_F(PresetManagerTest, TwoThreadsHandingWorkToTheMessageThreadAtOnceEachHaveTheirsRun)
{
    // Whether the two calls really overlap depends on scheduling, so the race is run twenty times
    // with fresh callers.
    constexpr int kRounds = 20;
    for (int round = 0; round < kRounds; ++round)
    {
        // One record per calling thread, atomic because the caller, the message thread and the
        // test all touch it.
        struct Caller
        {
            std::atomic<bool> calling{false};
            std::atomic<int> runs{0};
            std::atomic<bool> ranBeforeReturn{false};
        };
        std::array<Caller, 2> callers;
        // Declared after the callers, so if a round is left early the futures wait for their
        // threads before the records those threads write to go away.
        std::vector<std::future<void>> waiters;
        for (Caller& caller : callers)
            waiters.push_back(std::async(std::launch::async, [&] {
                caller.calling = true;
                mManager->RunOnMessageThreadAndWait([&] { ++caller.runs; });
                // Read straight after the call returns. Zero would mean the caller was let go too
                // early, perhaps by the other caller's completion; two would mean its work ran
                // twice.
                caller.ranBeforeReturn = caller.runs.load() == 1;
            }));
        // The message thread serves nothing until both callers are on their way in.
        while (!callers[0].calling || !callers[1].calling)
            std::this_thread::yield();
        // Both futures must be ready within the same pumping loop, so a caller whose wake-up was
        // lost to the other shows as a timeout here rather than as a hang.
        ASSERT_TRUE(PumpUntil([&] {
            return std::all_of(waiters.begin(), waiters.end(),
                               [](auto& waiter) { return waiter.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        })) << "round " << round;
        for (const Caller& caller : callers)
        {
            EXPECT_TRUE(caller.ranBeforeReturn) << "round " << round << ": a caller went on before its work ran";
            EXPECT_EQ(caller.runs.load(), 1) << "round " << round;
        }
    }
}

// A round trip: values set on one instance are read out as a preset, written to a file and loaded
// into a second instance, once synchronously and once on the worker.
TEST_F(PresetManagerTest, SavedStateLoadsWithTheSameValuesOnAnotherInstance)
{
    mController->SetLive(kCutoff, 0.125f);
    mController->SetLive(kResonance, 0.875f);
    ParamValue wave;
    // Eleven bytes: six for the first word, one zero and four for the second. A path that treated
    // the data as a C string would bring back only six.
    wave.SetData("square\0wave", 11);
    ASSERT_TRUE(mController->TryApplyValueToParam(0, kWave, wave));
    mController->SetLive(kVolatile, 0.9f);
    PresetData saved = mManager->GetCurrentPresetData();
    // The identity is filled in by hand: bank and name give the file its path, and the name is
    // what the loop below waits for on the second instance.
    saved.mId.mName = "Saved";
    saved.mId.mBank = "Bank";
    saved.mId.mInstrument = 2;
    const std::string path = Write(saved);

    for (const bool async : {false, true})
    {
        SCOPED_TRACE(async ? "async" : "sync");
        ValueStoreController other;
        std::unique_ptr<PresetManager> manager = MakeManager(other);
        ASSERT_TRUE(manager->RequestLoad(Request(path, async)));
        ASSERT_TRUE(PumpUntil([&] { return manager->mCurrentPreset.mId.mName == "Saved"; }));
        // An exact comparison, not an approximate one: 0.125 and 0.875 have exact binary forms,
        // and the file has to carry them unchanged. Drive was not set here and must still agree on
        // both instances.
        for (const ParamId id : {kCutoff, kResonance, kDrive})
            EXPECT_EQ(Float(other.LiveValue(id)), Float(mController->LiveValue(id))) << id;
        EXPECT_EQ(Data(other.LiveValue(kWave)), std::string("square\0wave", 11));
        // Not a preset parameter: the other instance keeps its own.
        EXPECT_FLOAT_EQ(Float(other.LiveValue(kVolatile)), 0.3f);
        EXPECT_EQ(manager->mCurrentPath, path);
        EXPECT_FALSE(manager->IsControllerBusy());
    }
}

TEST_F(PresetManagerTest, AsyncLoadPreparesTheLoadingSetAndSwapsItOnTheMessageThread)
{
    const std::string path = Write(MakePreset("Next", 0.7f, 0.2f, "saw"));
    // The hold has to be armed before the request. Otherwise the worker could run past the holding
    // point first, and the wait for IsHeld would time out.
    mController->HoldNextLoad();
    ASSERT_TRUE(mManager->RequestLoad(Request(path, true)));
    ASSERT_TRUE(PumpUntil([&] { return mController->IsHeld(); }));
    // With the worker stopped in mid-load the states that are otherwise brief can be read: code 1
    // and target set 1 now, code 0 again once the load has ended.
    EXPECT_EQ(mManager->GetStateCode(), 1);
    EXPECT_EQ(mManager->GetLoader().GetTargetSet(), 1);
    EXPECT_TRUE(mManager->GetLoader().IsLoadInProgress());
    // The toolbar asks the loader as the widget library knows it.
    const Norvane::JuceNorvaneLib::PresetLoader& asToolbarSeesIt = *mManager->mPresetLoader;
    EXPECT_TRUE(asToolbarSeesIt.IsLoadInProgress());
    // This thread is not the loader's: it reads and writes the live set.
    EXPECT_FALSE(mManager->GetLoader().UsesLoadingSet());
    mController->Release();

    // Both notifications arrive while pumping. Waiting for the two of them, then for an idle
    // loader, makes the counts checked below final.
    ASSERT_TRUE(PumpUntil([&] { return mListener.loaded > 0 && mListener.loadingEnded > 0; }));
    ASSERT_TRUE(WaitIdle());
    EXPECT_FLOAT_EQ(Float(mController->LiveValue(kCutoff)), 0.7f);
    EXPECT_FLOAT_EQ(Float(mController->LiveValue(kResonance)), 0.2f);
    EXPECT_EQ(Data(mController->LiveValue(kWave)), "saw");
    // Drive is absent from the preset: it takes its default.
    EXPECT_FLOAT_EQ(Float(mController->LiveValue(kDrive)), 0.0f);
    EXPECT_EQ(mController->mSwaps, 1);
    EXPECT_EQ(mManager->mCurrentPreset.mId.mName, "Next");
    EXPECT_EQ(mManager->GetStateCode(), 0);
    EXPECT_FALSE(mManager->GetLoader().IsLoadInProgress());
    EXPECT_FALSE(asToolbarSeesIt.IsLoadInProgress());
    EXPECT_EQ(mController->mBegins, 1);
    EXPECT_EQ(mController->mEnds, 1);

    // Other reserved parameters may be written during a load, so only the loading flag is picked
    // out. It must go to 1 once and back to 0 once, in that order; a second switch on or a missing
    // switch off fails the comparison.
    std::vector<std::pair<ParamId, float>> loadingWrites;
    for (const auto& write : mController->mReservedWrites)
        if (write.first == kPresetLoading)
            loadingWrites.push_back(write);
    EXPECT_EQ(loadingWrites, (std::vector<std::pair<ParamId, float>>{{kPresetLoading, 1.0f}, {kPresetLoading, 0.0f}}));
    EXPECT_TRUE(Logged("[Controller] set param PresetLoading to 1"));
    EXPECT_TRUE(Logged("Load 'Next' Step 1 Async"));
}

// The message thread builds the current preset (a save, the console, an undo) while the worker
// applies a load: each goes through a bridge of its own, so that neither changes the mode of the
// other's transfer. The read is taken right after the worker goes on, nothing ordering the two.
TEST_F(PresetManagerTest, TheCurrentPresetReadWhileTheWorkerAppliesALoadIsTheLiveOne)
{
    mController->SetLive(kCutoff, 0.4f);
    const PresetData before = mManager->GetCurrentPresetData();
    ASSERT_FALSE(before.mParamValues.empty());
    const std::string path = Write(MakePreset("Next", 0.7f, 0.2f, "saw"));
    mController->HoldNextLoad();
    ASSERT_TRUE(mManager->RequestLoad(Request(path, true)));
    ASSERT_TRUE(PumpUntil([&] { return mController->IsHeld(); }));
    mController->Release();
    // Nothing is pumped between the release and this read. The swap needs the message thread,
    // which is busy here, so the live Cutoff is still 0.4 however far the worker has come with
    // writing 0.7.
    const PresetData during = mManager->GetCurrentPresetData();

    ASSERT_TRUE(PumpUntil([&] { return mListener.loaded > 0; }));
    ASSERT_TRUE(WaitIdle());
    // The live set until the message thread swaps the sets: the values as they were.
    EXPECT_EQ(during.mParamValues, before.mParamValues);
    EXPECT_EQ(during.mDataParamValues, before.mDataParamValues);
    EXPECT_FLOAT_EQ(Float(mController->LiveValue(kCutoff)), 0.7f);
    EXPECT_FLOAT_EQ(Float(mController->LiveValue(kResonance)), 0.2f);
    EXPECT_EQ(Data(mController->LiveValue(kWave)), "saw");
    // Shows that the equality above meant something: after the swap the same call returns
    // different values.
    EXPECT_NE(mManager->GetCurrentPresetData().mParamValues, before.mParamValues);
}

// The bad preset's Cutoff of 0.9 is taken before its Resonance is refused, so keeping the old
// preset means undoing a write that had succeeded. Both modes have to end at the good preset's
// 0.6, 0.4 and saw.
TEST_F(PresetManagerTest, LoadFailingHalfWayLeavesThePreviousPresetInForce)
{
    const std::string good = Write(MakePreset("Good", 0.6f, 0.4f, "saw"));
    // Cutoff is applied first, then Resonance is refused.
    const std::string bad = Write(MakePreset("Bad", 0.9f, 0.8f, "noise"));
    ASSERT_TRUE(mManager->RequestLoad(Request(good, false)));
    ASSERT_EQ(mManager->mCurrentPreset.mId.mName, "Good");
    mController->mRefusingParam = kResonance;
    std::vector<int> statuses;
    mManager->GetLoader().SetStatusListener([&](int status) { statuses.push_back(status); });

    for (const bool async : {false, true})
    {
        SCOPED_TRACE(async ? "async" : "sync");
        mLines.lines.clear();
        const bool accepted = mManager->RequestLoad(Request(bad, async));
        if (async)
        {
            ASSERT_TRUE(accepted);
            ASSERT_TRUE(PumpUntil([&] { return !statuses.empty(); }));
            // The list is not cleared between the two passes, so exactly one entry also shows that
            // the synchronous failure told no status. That one is reported through the return
            // value.
            EXPECT_EQ(statuses, std::vector<int>{AsyncPresetLoader::kNotLoadable});
            // Only the asynchronous pass prepares a loading set, so one discard is due in all. The
            // synchronous pass writes to the live set and has to put the old values back there.
            EXPECT_EQ(mController->mDiscards, 1);
        }
        else
            EXPECT_FALSE(accepted);
        EXPECT_FLOAT_EQ(Float(mController->LiveValue(kCutoff)), 0.6f);
        EXPECT_FLOAT_EQ(Float(mController->LiveValue(kResonance)), 0.4f);
        EXPECT_EQ(Data(mController->LiveValue(kWave)), "saw");
        EXPECT_EQ(mManager->mCurrentPreset.mId.mName, "Good");
        EXPECT_FALSE(mManager->IsControllerBusy());
        EXPECT_TRUE(Logged("Preset value of Resonance was refused"));
        EXPECT_TRUE(Logged("Preset 'Bad' could not be loaded, the previous preset stays loaded"));
    }
    // The loading set went back to the live values: the next load starts from them.
    mController->mRefusingParam = kNoParamId;
    const std::string next = Write(MakePreset("Next", 0.3f, 0.3f, "tri"));
    ASSERT_TRUE(mManager->RequestLoad(Request(next, true)));
    ASSERT_TRUE(PumpUntil([&] { return mManager->mCurrentPreset.mId.mName == "Next"; }));
    EXPECT_FLOAT_EQ(Float(mController->LiveValue(kCutoff)), 0.3f);
}

TEST_F(PresetManagerTest, ValuesOutsideTheHostsRangeGiveWayToTheDefaultAndTheRestLoads)
{
    // Covers each way out of the range 0 to 1: not a number, both infinities, below zero, far
    // above one, and 1.0001 just past the upper end.
    for (const float poison : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(), -0.5f, 8.6f, 1.0001f})
    {
        SCOPED_TRACE(poison);
        // Away from the default first, so that the default is seen to come from the record's rule.
        ASSERT_TRUE(mController->Write(kResonance, ParamValue(0.9f), false));
        PresetData preset = MakePreset("Poison", 0.8f, poison, "x");
        // True although a value was out of range: it is replaced by the default of 0.1 rather than
        // failing the preset, unlike a value the controller refuses.
        EXPECT_TRUE(mManager->GetParamWrapper().ApplyPreset(preset, 0, 0));
        EXPECT_FLOAT_EQ(Float(mController->LiveValue(kCutoff)), 0.8f);
        EXPECT_FLOAT_EQ(Float(mController->LiveValue(kResonance)), 0.1f);
        EXPECT_EQ(Data(mController->LiveValue(kWave)), "x");
    }
    // The ends of the range are values like any other.
    EXPECT_TRUE(mManager->GetParamWrapper().ApplyPreset(MakePreset("Edges", 0.0f, 1.0f, "y"), 0, 0));
    EXPECT_FLOAT_EQ(Float(mController->LiveValue(kCutoff)), 0.0f);
    EXPECT_FLOAT_EQ(Float(mController->LiveValue(kResonance)), 1.0f);
}

TEST_F(PresetManagerTest, RequestsBeyondTenAreDroppedAndQueuedOnesSupersededByTheLast)
{
    std::vector<std::string> paths;
    // Each preset has a Cutoff of its own, 0.05 times its number, so the value read at the end
    // tells which one was applied: 0.5 belongs to P10.
    for (int i = 0; i < 13; ++i)
        paths.push_back(Write(MakePreset("P" + std::to_string(i), 0.05f * static_cast<float>(i), 0.5f, "w")));
    // With P0 held by the worker and out of the queue, the ring is empty when the loop below
    // starts. P1 to P10 fill its ten places; P11 and P12 find it full and return false.
    mController->HoldNextLoad();
    ASSERT_TRUE(mManager->RequestLoad(Request(paths[0], true)));
    ASSERT_TRUE(PumpUntil([&] { return mController->IsHeld(); }));

    std::vector<bool> accepted;
    for (int i = 1; i < 13; ++i)
        accepted.push_back(mManager->RequestLoad(Request(paths[static_cast<std::size_t>(i)], true)));
    EXPECT_EQ(accepted, (std::vector<bool>{true, true, true, true, true, true, true, true, true, true, false, false}));
    EXPECT_EQ(mManager->GetLoader().GetQueuedCount(), AsyncPresetLoader::kMaxQueued);
    EXPECT_TRUE(Logged("Preset load request dropped, the queue is full"));
    // A conversion waits for the load under way.
    EXPECT_FALSE(mManager->ConvertSingleOnSlot1ToMulti());
    EXPECT_FALSE(mManager->TurnMultiToSingle(2));
    EXPECT_TRUE(Logged("Cannot convert to multi during a preset load"));
    EXPECT_TRUE(Logged("Cannot come back to single during a preset load"));

    mController->Release();
    // P10 is the last request that was accepted, not the last one made. P11 and P12 were dropped
    // at the door and leave nothing behind that could supersede it.
    ASSERT_TRUE(PumpUntil([&] { return mManager->mCurrentPreset.mId.mName == "P10"; }));
    ASSERT_TRUE(WaitIdle());
    EXPECT_FLOAT_EQ(Float(mController->LiveValue(kCutoff)), 0.5f);
    // P0 gave way to the newer requests; only the newest was applied.
    EXPECT_EQ(mController->mSwaps, 1);
    // The same conversion that was refused during the load goes through once the loader is idle,
    // so the refusal left no lasting state.
    EXPECT_TRUE(mManager->ConvertSingleOnSlot1ToMulti());
}

// The worker stands at step 2 with its values in the loading set when the restore comes. The reset
// takes the pending step back to 1, and the worker, once released, has to notice this and give up
// its load instead of swapping.
TEST_F(PresetManagerTest, StateRestoredWhileAWorkerLoadIsUnderWayHasTheLastWord)
{
    std::vector<int> statuses;
    mManager->GetLoader().SetStatusListener([&](int status) { statuses.push_back(status); });
    const std::string pending = Write(MakePreset("Pending", 0.7f, 0.7f, "old"));
    mController->HoldNextLoad();
    ASSERT_TRUE(mManager->RequestLoad(Request(pending, true)));
    ASSERT_TRUE(PumpUntil([&] { return mController->IsHeld(); }));
    EXPECT_EQ(mManager->GetLoader().GetPendingStep(), 2);

    // What the controller's state restore does on the message thread while the worker is held.
    mManager->GetLoader().ResetForStateRestore();
    EXPECT_EQ(mManager->GetLoader().GetPendingStep(), 1);
    Norvane::JuceNorvaneLib::PresetLoader::PresetToLoadInfo info;
    // Runs on the message thread and writes the live set directly, so the restored values are in
    // place without a swap. That is why any swap counted below could only come from the worker.
    ASSERT_TRUE(mManager->Load(MakePreset("STATE", 0.2f, 0.3f, "restored"), info));
    mController->Release();
    ASSERT_TRUE(PumpUntil([&] { return !statuses.empty(); }));

    // The pending file is perfectly readable; the status says that its load was given up, and the
    // waiter for a status is still served.
    EXPECT_EQ(statuses, std::vector<int>{AsyncPresetLoader::kNotLoadable});
    EXPECT_EQ(mManager->mCurrentPreset.mId.mName, "STATE");
    EXPECT_FLOAT_EQ(Float(mController->LiveValue(kCutoff)), 0.2f);
    EXPECT_EQ(Data(mController->LiveValue(kWave)), "restored");
    EXPECT_EQ(mController->mSwaps, 0);
    EXPECT_EQ(mManager->GetLoader().GetPendingStep(), 1);
    EXPECT_FALSE(mManager->GetLoader().IsLoadInProgress());
}

// A worker request made before the host restored a state gives way to it, wherever the worker is:
// still reading the file (the load proper begins after the restore), or still queued behind a load
// under way. Either way the state stays what the host reads back.
TEST_F(PresetManagerTest, WorkerRequestsMadeBeforeARestoredStateGiveWayToIt)
{
    // A fatal assertion inside a lambda leaves only the lambda. After a failed restore the test
    // therefore goes on, and the checks in expectState fail in their turn.
    const auto restoreState = [&] {
        // What the controller's state restore does on the message thread.
        mManager->GetLoader().ResetForStateRestore();
        Norvane::JuceNorvaneLib::PresetLoader::PresetToLoadInfo info;
        ASSERT_TRUE(mManager->Load(MakePreset("STATE", 0.2f, 0.3f, "restored"), info));
    };
    // The swap count is never reset, so zero after the second scenario covers both: none of the
    // superseded worker loads got as far as the swap.
    const auto expectState = [&](const char* when) {
        ASSERT_TRUE(WaitIdle()) << when;
        EXPECT_EQ(mManager->mCurrentPreset.mId.mName, "STATE") << when;
        EXPECT_FLOAT_EQ(Float(mController->LiveValue(kCutoff)), 0.2f) << when;
        EXPECT_EQ(Data(mController->LiveValue(kWave)), "restored") << when;
        EXPECT_EQ(mController->mSwaps, 0) << when;
    };
    const std::string pending = Write(MakePreset("Pending", 0.7f, 0.7f, "old"));

    {
        // The worker is held right before it reads its file until the restore is done (a FIFO
        // the worker would wait on is refused as a preset file). The hook owns what it waits on and
        // stays installed: the worker may still be leaving it when this block ends, and the later
        // loads pass straight through it.
        struct Gate
        {
            std::mutex mutex;
            std::condition_variable changed;
            bool reading = false;
            bool restored = false;
        };
        // Shared between the test and the hook, which holds its own reference by value. The block
        // may end while the worker is still returning from the wait.
        const auto gate = std::make_shared<Gate>();
        // Reports that the worker has arrived, then waits for the restore. Since the flag stays
        // true afterwards, later loads find the condition met and do not stop here.
        mManager->GetLoader().SetBeforeReadForTesting([gate] {
            std::unique_lock lock(gate->mutex);
            gate->reading = true;
            gate->changed.notify_all();
            gate->changed.wait(lock, [&] { return gate->restored; });
        });
        ASSERT_TRUE(mManager->RequestLoad(Request(pending, true)));
        {
            std::unique_lock lock(gate->mutex);
            // This wait does not pump, as the worker reaches the hook without needing the message
            // thread. The predicate covers a worker that arrived before the wait began, and the
            // limit turns a worker that never comes into a failure.
            ASSERT_TRUE(gate->changed.wait_for(lock, std::chrono::seconds(60), [&] { return gate->reading; }));
        }
        restoreState();
        {
            // The flag changes under the mutex. Without it the change and the notification could
            // fall between the worker's test of the condition and its going to sleep, and it would
            // never wake.
            std::lock_guard lock(gate->mutex);
            gate->restored = true;
        }
        gate->changed.notify_all();
        ASSERT_TRUE(WaitIdle());
    }
    expectState("restored while the worker read its file");

    const std::string queued = Write(MakePreset("Queued", 0.9f, 0.9f, "queued"));
    // The second scenario: one request is held in mid-load and another waits behind it. The
    // restore has to cancel both, otherwise the queued one would start after the release and
    // replace the state.
    mController->HoldNextLoad();
    ASSERT_TRUE(mManager->RequestLoad(Request(pending, true)));
    ASSERT_TRUE(PumpUntil([&] { return mController->IsHeld(); }));
    ASSERT_TRUE(mManager->RequestLoad(Request(queued, true)));
    restoreState();
    mController->Release();
    expectState("restored while a request was queued");
}

TEST_F(PresetManagerTest, SynchronousLoadDropsQueuedRequests)
{
    const std::string first = Write(MakePreset("First", 0.2f, 0.2f, "a"));
    const std::string queued = Write(MakePreset("Queued", 0.4f, 0.4f, "b"));
    const std::string now = Write(MakePreset("Now", 0.6f, 0.6f, "c"));
    mController->HoldNextLoad();
    ASSERT_TRUE(mManager->RequestLoad(Request(first, true)));
    ASSERT_TRUE(PumpUntil([&] { return mController->IsHeld(); }));
    ASSERT_TRUE(mManager->RequestLoad(Request(queued, true)));

    // Released once the synchronous load has taken over: it empties the queue, then waits for
    // the load under way.
    std::thread releaser([&] {
        // The queue holds one request here, so this loop ends only when the synchronous load has
        // emptied it. A load that first waited for the worker and emptied the queue later would
        // never be released.
        while (mManager->GetLoader().GetQueuedCount() != 0)
            std::this_thread::yield();
        mController->Release();
    });
    EXPECT_TRUE(mManager->RequestLoad(Request(now, false)));
    releaser.join();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(mManager->mCurrentPreset.mId.mName, "Now");
    EXPECT_FLOAT_EQ(Float(mController->LiveValue(kCutoff)), 0.6f);
}

// A second thread plays the audio callback: it pops changes from the ring while eight presets load
// one after the other, and ends up with the values of the last one.
TEST_F(PresetManagerTest, LoaderThreadAndAudioThreadShareOnlyTheRing)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 8; ++i)
        paths.push_back(Write(MakePreset("T" + std::to_string(i), 0.1f * static_cast<float>(i), 0.05f, "w")));
    std::atomic<bool> stop{false};
    // Written by the audio thread alone while it runs and read by the test only after the join, so
    // it needs no lock.
    std::map<ParamId, float> engine;
    std::thread audio([&] {
        ValueStoreController::Change change;
        while (!stop.load())
        {
            while (mController->EngineRing().Pop(change))
                engine[change.id] = change.value;
            std::this_thread::yield();
        }
        // Changes pushed between the last empty pop and the stop flag are still in the ring; this
        // second drain collects them before the values are compared.
        while (mController->EngineRing().Pop(change))
            engine[change.id] = change.value;
    });
    for (const std::string& path : paths)
    {
        ASSERT_TRUE(mManager->RequestLoad(Request(path, true)));
        // Waiting after each request keeps it from being superseded by the next one. Without this
        // most of the eight presets would be skipped and the ring would see little traffic.
        ASSERT_TRUE(WaitIdle());
    }
    ASSERT_TRUE(PumpUntil([&] { return mManager->mCurrentPreset.mId.mName == "T7"; }));
    stop.store(true);
    audio.join();
    EXPECT_FLOAT_EQ(engine[kCutoff], 0.7f);
    EXPECT_FLOAT_EQ(engine[kResonance], 0.05f);
}

// Both requests are accepted, because the file is looked at only on the worker; the outcome
// arrives as a status. The second request waits for the first status, which fixes the order of the
// two entries.
TEST_F(PresetManagerTest, MissingOrUnreadableFilesAreReportedWithTheirStatus)
{
    std::vector<int> statuses;
    mManager->GetLoader().SetStatusListener([&](int status) { statuses.push_back(status); });
    const std::string garbage = mFolder.Write("Presets/Bank/Garbage", "not an archive");
    ASSERT_TRUE(mManager->RequestLoad(Request((mFolder.Path() / "none").string(), true)));
    ASSERT_TRUE(PumpUntil([&] { return statuses.size() == 1; }));
    ASSERT_TRUE(mManager->RequestLoad(Request(garbage, true)));
    ASSERT_TRUE(PumpUntil([&] { return statuses.size() == 2; }));
    EXPECT_EQ(statuses, (std::vector<int>{AsyncPresetLoader::kFileMissing, AsyncPresetLoader::kNotLoadable}));
    EXPECT_TRUE(Logged("Error preset file does not exist at path: "));
    EXPECT_TRUE(Logged("Error could not read preset file"));
    EXPECT_EQ(mController->mSwaps, 0);
}

TEST_F(PresetManagerTest, FailedLoadsEndAndLeaveConversionsFree)
{
    std::vector<int> statuses;
    mManager->GetLoader().SetStatusListener([&](int status) { statuses.push_back(status); });
    const std::string garbage = mFolder.Write("Presets/Bank/Garbage", "not an archive");
    const std::string missing = (mFolder.Path() / "none").string();
    const std::string refused = Write(MakePreset("Refused", 0.3f, 0.3f, "x"));
    // Stays in force for all cases but matters only to the one readable file. The missing and the
    // garbage file fail before any value is written.
    mController->mRefusingParam = kResonance;

    struct Case
    {
        const char* what;
        std::string path;
        bool async;
    };
    for (const Case& failing : {Case{"missing, sync", missing, false}, Case{"unreadable, sync", garbage, false},
                                Case{"refused value, sync", refused, false}, Case{"missing, async", missing, true},
                                Case{"unreadable, async", garbage, true}, Case{"refused value, async", refused, true}})
    {
        SCOPED_TRACE(failing.what);
        statuses.clear();
        const bool accepted = mManager->RequestLoad(Request(failing.path, failing.async));
        if (failing.async)
            ASSERT_TRUE(PumpUntil([&] { return !statuses.empty(); }));
        else
            EXPECT_FALSE(accepted);
        ASSERT_TRUE(WaitIdle());
        EXPECT_FALSE(mManager->GetLoader().IsLoadInProgress());
        // A loader that still counted the failed load as under way would refuse this conversion.
        // Turning the preset back to a single one afterwards gives the next case the same starting
        // point.
        EXPECT_TRUE(mManager->ConvertSingleOnSlot1ToMulti());
        EXPECT_TRUE(mManager->TurnMultiToSingle(1));
    }
}

// A playlist's step opens its preset change before the worker loads its entry. The loader tells
// the manager of a load it gave up, which closes that change, before the load's status is told;
// a load that succeeds closes nothing.
TEST_F(PresetManagerTest, AWorkersLoadGivenUpClosesThePresetChangeAheadOfItsStatus)
{
    const std::string garbage = mFolder.Write("Presets/Bank/Garbage", "not an archive");
    struct Case
    {
        const char* what;
        std::string path;
        int status;
        int cancels;
    };
    const std::vector<Case> cases = {
        {"a missing file", (mFolder.Path() / "none").string(), AsyncPresetLoader::kFileMissing, 1},
        {"an unreadable file", garbage, AsyncPresetLoader::kNotLoadable, 1},
        {"a loadable file", Write(MakePreset("Loadable", 0.3f, 0.3f, "x")), AsyncPresetLoader::kPrepared, 0},
    };
    // Each status with the preset changes cancelled when it was told.
    using Reports = std::vector<std::pair<int, int>>;
    Reports reports;
    mManager->GetLoader().SetStatusListener(
        [&](int status) { reports.emplace_back(status, mController->mCancels); });
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        reports.clear();
        mController->mCancels = 0;
        // Opens the preset change by hand, as a playlist step does. The two failing files must
        // each close it once; the loadable one must not cancel it.
        mManager->BeginPresetLoadUndo(0);
        ASSERT_TRUE(mManager->RequestLoad(Request(test.path, true)));
        ASSERT_TRUE(PumpUntil([&] { return !reports.empty(); }));
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(reports, (Reports{{test.status, test.cancels}}));
        EXPECT_EQ(mController->mCancels, test.cancels);
    }
}

// A multi preset: the host instrument on slot 0 (this one by default, so that slot 0 has values too)
// and two parts of this instrument, each part's values under "_SlotN_".
PresetData MakeMultiPreset(const std::string& name, float part2Resonance, std::int32_t host = 2)
{
    PresetData preset = MakePreset(name, 0.2f, 0.25f, "main");
    preset.mId.mInstrument = host;
    preset.mId.mMode = 1;
    preset.mChildren.assign(2, {});
    // Parts count from 1 and children from 0, so part 1 is child 0. Cutoff becomes 0.4 for part 1
    // and 0.5 for part 2 beside 0.2 on slot 0, so a value landing in the wrong slot shows.
    for (std::uint32_t part = 1; part <= 2; ++part)
    {
        Norvane::JuceNorvaneLib::PresetDataId& child = preset.mChildren[part - 1];
        child.mName = name + " part " + std::to_string(part);
        child.mBank = "Bank";
        child.mInstrument = 2;
        preset.mParamValues[MakeSlotParamName(part, "Cutoff")] = 0.3f + 0.1f * static_cast<float>(part);
        preset.mDataParamValues[MakeSlotParamName(part, "Wave")] = "part" + std::to_string(part);
    }
    preset.mId.mInstrumentPart1 = 2;
    preset.mId.mInstrumentPart2 = 2;
    // Only part 2 has a Resonance entry, which gives the tests one value near the end of the load
    // to have refused.
    preset.mParamValues[MakeSlotParamName(2, "Resonance")] = part2Resonance;
    return preset;
}

TEST_F(PresetManagerTest, MultiPresetFillsEveryPartSlotOrNone)
{
    const std::string good = Write(MakeMultiPreset("Multi", 0.6f));
    // The last value written, in part 2, is refused: slot 0 and part 1 must not keep theirs.
    const std::string bad = Write(MakeMultiPreset("Broken", 0.9f));
    for (const bool async : {false, true})
    {
        SCOPED_TRACE(async ? "async" : "sync");
        ValueStoreController controller;
        std::unique_ptr<PresetManager> manager = MakeManager(controller);
        ASSERT_TRUE(manager->RequestLoad(Request(good, async)));
        ASSERT_TRUE(PumpUntil([&] { return manager->mCurrentPreset.mId.mName == "Multi"; }));
        EXPECT_FLOAT_EQ(Float(controller.LiveValue(kCutoff)), 0.2f);
        EXPECT_FLOAT_EQ(Float(controller.LiveValue(MakeSlotParamId(kCutoff, 1))), 0.4f);
        EXPECT_FLOAT_EQ(Float(controller.LiveValue(MakeSlotParamId(kCutoff, 2))), 0.5f);
        EXPECT_FLOAT_EQ(Float(controller.LiveValue(MakeSlotParamId(kResonance, 2))), 0.6f);
        EXPECT_EQ(Data(controller.LiveValue(MakeSlotParamId(kWave, 1))), "part1");
        EXPECT_EQ(Data(controller.LiveValue(MakeSlotParamId(kWave, 2))), "part2");
        // An asynchronous load prepares slot 0 and both parts and swaps each, three in all. A
        // synchronous load writes to the live set and swaps none.
        EXPECT_EQ(controller.mSwaps, async ? 3 : 0);

        ASSERT_TRUE(PumpUntil([&] { return !manager->GetLoader().IsLoading(); }));
        // The first load's own report may still be on its way: only this load's counts.
        std::vector<int> statuses;
        manager->GetLoader().SetStatusListener([&](int status) {
            if (status != AsyncPresetLoader::kPrepared)
                statuses.push_back(status);
        });
        controller.mRefusingParam = MakeSlotParamId(kResonance, 2);
        const bool accepted = manager->RequestLoad(Request(bad, async));
        if (async)
            ASSERT_TRUE(PumpUntil([&] { return statuses == std::vector<int>{AsyncPresetLoader::kNotLoadable}; }));
        else
            EXPECT_FALSE(accepted);
        EXPECT_EQ(manager->mCurrentPreset.mId.mName, "Multi");
        EXPECT_FLOAT_EQ(Float(controller.LiveValue(kCutoff)), 0.2f);
        EXPECT_FLOAT_EQ(Float(controller.LiveValue(MakeSlotParamId(kCutoff, 1))), 0.4f);
        EXPECT_EQ(Data(controller.LiveValue(MakeSlotParamId(kWave, 2))), "part2");
        // The refusal in part 2 throws away the loading sets of all three slots, including the two
        // that had been filled without trouble.
        EXPECT_EQ(controller.mDiscards, async ? 3 : 0);
    }
}

// The setters take a list index and the store holds a value from 0 to 1, so each index is divided
// by the number of steps. Filter display 1 of 2 gives 0.5, playlist position 3 of 4 gives 0.75.
// Position 9 ends at 1.0 and -1 at 0.0 instead of leaving the range.
TEST_F(PresetManagerTest, BrowsingAndHardwareParametersTakeNormalisedIndices)
{
    struct Case
    {
        std::function<void(PresetManager&)> write;
        ParamId id;
        float expected;
    };
    const std::vector<Case> cases = {
        {[](PresetManager& m) { m.SetHardwareFilterDisplay(0.0f); }, kFilterDisplay, 0.0f},
        {[](PresetManager& m) { m.SetHardwareFilterDisplay(1.0f); }, kFilterDisplay, 0.5f},
        {[](PresetManager& m) { m.SetHardwareFilterDisplay(2.0f); }, kFilterDisplay, 1.0f},
        {[](PresetManager& m) { m.SetHardwareFilterMode(0.25f); }, kFilterMode, 0.25f},
        {[](PresetManager& m) { m.SetPlaylistPosition(3.0f); }, kBrowsePosition, 0.75f},
        {[](PresetManager& m) { m.SetTypeShortcutParam(1.0); }, kBrowsePosition, 0.25f},
        // A position past the list stays a normalised value.
        {[](PresetManager& m) { m.SetPlaylistPosition(9.0f); }, kBrowsePosition, 1.0f},
        // No entry played is the parameter's starting value.
        {[](PresetManager& m) { m.SetPlaylistPosition(-1.0f); }, kBrowsePosition, 0.0f},
        {[](PresetManager& m) { m.SetBrowseStateParam(1.0); }, kBrowseState, 1.0f},
    };
    for (std::size_t index = 0; index < cases.size(); ++index)
    {
        SCOPED_TRACE(index);
        cases[index].write(*mManager);
        EXPECT_FLOAT_EQ(Float(mController->LiveValue(cases[index].id)), cases[index].expected);
    }
    EXPECT_DOUBLE_EQ(mManager->GetBrowseStateParam(), 1.0);
    mManager->SetBrowseStateParam(0.0);
    EXPECT_DOUBLE_EQ(mManager->GetBrowseStateParam(), 0.0);

    // Without a controller there is nothing to write to.
    PresetManager detached(nullptr);
    detached.SetHardwareFilterDisplay(1.0f);
    detached.SetPlaylistPosition(2.0f);
    EXPECT_DOUBLE_EQ(detached.GetBrowseStateParam(), 0.0);
}

// Stands in for the preset browser and keeps the paths whose opening it is told of, in order.
struct OpenTimeRecorder : Norvane::JuceNorvaneLib::PresetBrowserController
{
    void UpdateTimeLastOpen(const std::string& path) override { paths.push_back(path); }
    std::vector<std::string> paths;
};

// Each case edits a loadable preset so that one check in the preparation refuses it. The expected
// log text tells which check it was, as the status is the same for all of them.
TEST_F(PresetManagerTest, PreparationRefusesWhatTheInstrumentCannotLoad)
{
    struct Case
    {
        const char* label;
        std::function<void(PresetData&)> edit;
        std::set<std::uint32_t> forbidden;
        std::string message;
    };
    // The version cases compare the part before the point as a number: 10 is above 3, though as
    // text it would sort below it. A part that is no number ends in the exception text of
    // std::stoi. Instrument 200 has no table entry, so its own version counts as 0 and even 1.0 is
    // too new.
    const std::vector<Case> cases = {
        {"forbidden own instrument", [](PresetData&) {}, {2},
         "Error preset includes forbidden instrument: Tarsel"},
        {"forbidden part instrument",
         [](PresetData& p) {
             // The ban is on 7, which is only the first part. The message still lists the preset's
             // own instrument and both parts in order, so the banned one appears in the middle.
             p.mChildren.assign(2, {});
             p.mChildren[0].mInstrument = 7;
             p.mChildren[1].mInstrument = 2;
         },
         {7}, "Error preset includes forbidden instrument: Tarsel, " + GetInstrumentName(7, false) + ", Tarsel"},
        {"newer major version", [](PresetData& p) { p.mId.mInstrumentVersion = "10.2"; }, {},
         "Error instrument preset version mismatch: 10 > 3"},
        {"version that is not a number", [](PresetData& p) { p.mId.mInstrumentVersion = "v3.1"; }, {},
         "Error while checking if the current plugin's version is compatible with the preset's versionstoi"},
        {"instrument outside the table", [](PresetData& p) {
             p.mId.mInstrument = 200;
             p.mId.mInstrumentVersion = "1.0";
         },
         {}, "Error instrument preset version mismatch: 1 > 0"},
    };
    std::vector<int> statuses;
    mManager->GetLoader().SetStatusListener([&](int status) { statuses.push_back(status); });
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        statuses.clear();
        mLines.lines.clear();
        PresetData preset = MakePreset(std::string("Refused ") + c.label, 0.9f, 0.9f, "x");
        c.edit(preset);
        // Set anew for each case; the version cases pass an empty set, so a ban from an earlier
        // case cannot be what refuses them.
        mManager->GetLoader().SetForbiddenInstruments(c.forbidden);
        ASSERT_TRUE(mManager->RequestLoad(Request(Write(preset), true)));
        ASSERT_TRUE(PumpUntil([&] { return !statuses.empty(); }));
        EXPECT_EQ(statuses, std::vector<int>{AsyncPresetLoader::kNotLoadable});
        EXPECT_TRUE(Logged(c.message)) << c.message;
        // Cutoff still has its starting value of 0.5, not the 0.9 in the file, so the preset was
        // refused before any value reached the live set.
        EXPECT_FLOAT_EQ(Float(mController->LiveValue(kCutoff)), 0.5f);
    }
    EXPECT_EQ(mController->mSwaps, 0);

    // A version without a point is not compared; the load goes through.
    mManager->GetLoader().SetForbiddenInstruments({7});
    PresetData plain = MakePreset("Plain", 0.9f, 0.9f, "x");
    plain.mId.mInstrumentVersion = "3";
    ASSERT_TRUE(mManager->RequestLoad(Request(Write(plain), false)));
    EXPECT_EQ(mManager->mCurrentPreset.mId.mName, "Plain");
}

TEST_F(PresetManagerTest, PlaylistPresetOfTheHostLoadsItsFirstPartIntoThisInstrument)
{
    // Builds a playlist preset of host instrument 60 with a single part. The two assignments
    // replace the value maps from MakePreset, so nothing is left for slot 0 and only the values of
    // part 1 can reach the instrument.
    const auto playlist = [](std::int32_t partInstrument) {
        PresetData preset = MakePreset("Playlist", 0.5f, 0.5f, "host");
        preset.mId.mInstrument = 60;
        preset.mId.mMode = 1;
        preset.mId.mPlaylistPreset = 1;
        preset.mId.mInstrumentPart1 = partInstrument;
        preset.mChildren.assign(1, {});
        preset.mChildren[0].mName = "Inner";
        preset.mChildren[0].mBank = "Bank";
        preset.mChildren[0].mInstrument = partInstrument;
        preset.mParamValues = {{MakeSlotParamName(1, "Cutoff"), 0.35f}};
        preset.mDataParamValues = {{MakeSlotParamName(1, "Wave"), "inner"}};
        return preset;
    };
    std::vector<int> statuses;
    mManager->GetLoader().SetStatusListener([&](int status) { statuses.push_back(status); });
    PresetLoadRequest request = Request(Write(playlist(2)), true);
    // Names the instrument that asks. The part is converted because it is of instrument 2 as well,
    // and its Cutoff of 0.35 moves from the part's name to the plain parameter.
    request.mInstrumentId = 2;
    ASSERT_TRUE(mManager->RequestLoad(request));
    ASSERT_TRUE(PumpUntil([&] { return !statuses.empty(); }));
    EXPECT_EQ(statuses, std::vector<int>{AsyncPresetLoader::kPrepared});
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Logged("Loading a playlist Timbrehall preset into a single product: automatic conversion done"));
    EXPECT_EQ(mManager->mCurrentPreset.mId.mInstrument, 2);
    EXPECT_FLOAT_EQ(Float(mController->LiveValue(kCutoff)), 0.35f);
    EXPECT_EQ(Data(mController->LiveValue(kWave)), "inner");

    statuses.clear();
    // The same preset with a part of instrument 7, under another name and so in another file. The
    // conversion is logged, but the result does not fit instrument 2 and the load is refused.
    PresetData other = playlist(7);
    other.mId.mName = "Other";
    request = Request(Write(other), true);
    request.mInstrumentId = 2;
    ASSERT_TRUE(mManager->RequestLoad(request));
    ASSERT_TRUE(PumpUntil([&] { return !statuses.empty(); }));
    EXPECT_EQ(statuses, std::vector<int>{AsyncPresetLoader::kNotLoadable});
    EXPECT_TRUE(Logged("Preset converted coming from instrument " + GetInstrumentName(7, false)));
    EXPECT_EQ(Data(mController->LiveValue(kWave)), "inner");
}

// An empty path with a slot means that the part is to be emptied. Instrument 0 marks an empty
// part: part 2 loses its instrument and its values, while part 1 keeps instrument 2 and the list
// of children keeps its length.
TEST_F(PresetManagerTest, PartRequestWithoutAFileEmptiesThatPartOfTheCurrentPreset)
{
    PresetData multi = MakeMultiPreset("", 0.6f, 60);
    mManager->SetCurrentPreset(multi, "", 0);
    mManager->mCurrentPreset.mId.mName.clear();
    PresetLoadRequest request = Request("", false);
    request.mSlot = 2;
    // The manager's requests carry the current preset; the loader's preparation alone is given it here.
    request.mCurrentPresetAtRequest = std::make_shared<const PresetData>(mManager->mCurrentPreset);
    PresetData prepared;
    // Calls the preparation by itself first, without applying anything, so that the preset it
    // builds can be looked at. The full request after it then has to bring the manager's current
    // preset to the same result.
    ASSERT_EQ(mManager->GetLoader().InitPresetToLoad(request, prepared, false), AsyncPresetLoader::kPrepared);
    EXPECT_EQ(prepared.mId.mName, "Tmp");
    EXPECT_EQ(prepared.mId.mInstrumentPart2, 0);
    EXPECT_EQ(prepared.mChildren.at(0).mInstrument, 2);

    ASSERT_TRUE(mManager->RequestLoad(request));
    const PresetData& current = mManager->mCurrentPreset;
    EXPECT_EQ(current.mId.mInstrumentPart2, 0);
    ASSERT_EQ(current.mChildren.size(), 2u);
    EXPECT_EQ(current.mChildren[1].mInstrument, 0);
    EXPECT_EQ(current.mChildren[0].mInstrument, 2);
    EXPECT_EQ(current.mParamValues.count(MakeSlotParamName(2, "Resonance")), 0u);
    EXPECT_EQ(mController->GetSlotInstrument(2), 0u);
}

TEST_F(PresetManagerTest, WholeLoadsRecordTheirOpeningUnlessPreviewed)
{
    auto browser = std::make_unique<OpenTimeRecorder>();
    // The reference is taken before the pointer is moved. The move hands over ownership but not
    // the object, so it stays valid as long as the manager keeps this browser.
    OpenTimeRecorder& recorder = *browser;
    mManager->mPresetBrowserController = std::move(browser);
    const std::string plain = Write(MakePreset("Opened", 0.4f, 0.4f, "x"));
    PresetData hardware = MakePreset("Hardware", 0.4f, 0.4f, "x");
    hardware.mId.mHardwareVersion = 1;
    const std::string unverified = Write(hardware);

    ASSERT_TRUE(mManager->RequestLoad(Request(plain, false)));
    // Without a key a hardware preset is shown in preview: no trace in the database.
    ASSERT_TRUE(mManager->RequestLoad(Request(unverified, false)));
    EXPECT_TRUE(mManager->IsPreviewMode());
    PresetLoadRequest part = Request(plain, false);
    part.mSlot = 1;
    mManager->RequestLoad(part);
    // Three requests, one entry: the whole load is recorded, the previewed hardware preset and the
    // request for a part are not.
    EXPECT_EQ(recorder.paths, std::vector<std::string>{plain});
}

TEST_F(PresetManagerTest, PartLoadsMarkThePresetModifiedAndTellTheEditedSlot)
{
    const std::string part = Write(MakePreset("Part", 0.45f, 0.55f, "part"));
    struct Case
    {
        const char* label;
        int slot;
        bool withFile;
    };
    const std::vector<Case> cases = {
        {"a file into part 1", 1, true},
        {"a file into part 2", 2, true},
        {"part 2 emptied", 2, false},
        {"part 1 emptied", 1, false},
    };
    for (const bool async : {false, true})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.label) + (async ? " async" : " sync"));
            // Sets a fresh multi preset before each of the eight runs. The modified flag must be
            // clear at the start, or the check at the end would pass on the mark left by the run
            // before.
            mManager->SetCurrentPreset(MakeMultiPreset("Host", 0.6f, 60), "", 0);
            ASSERT_FALSE(mManager->IsModified());
            const int before = mListener.focused;
            PresetLoadRequest request = Request(c.withFile ? part : "", async);
            request.mSlot = c.slot;
            mManager->RequestLoad(request);
            ASSERT_TRUE(PumpUntil([&] { return mListener.focused > before; }));
            ASSERT_TRUE(WaitIdle());
            // Exactly one more than before: the loader is idle by now, so a second notification
            // for the same part load would have arrived and been counted.
            EXPECT_EQ(mListener.focused, before + 1);
            EXPECT_EQ(mListener.focusedName, "Host") << "the whole preset is the edited one";
            EXPECT_EQ(mListener.focusedSlot, c.slot);
            EXPECT_EQ(mListener.focusedChild, -1);
            EXPECT_TRUE(mManager->IsModified());
        }
    EXPECT_FALSE(mListener.focusedOffMessageThread);

    // A whole preset edits no slot: it is current and unmodified.
    const int before = mListener.focused;
    ASSERT_TRUE(mManager->RequestLoad(Request(part, false)));
    EXPECT_EQ(mListener.focused, before);
    EXPECT_FALSE(mManager->IsModified());
}

// The browser loads a file into a part the current multi-part preset holds, on the loader, the
// preset staying the one edited; a single preset, a part it does not hold or no file asks nothing.
TEST_F(PresetManagerTest, TheBrowserLoadsAFileIntoAPartTheCurrentPresetHolds)
{
    const std::string part = Write(MakePreset("Part", 0.45f, 0.55f, "part"));
    using Norvane::WrapperLib::StatePresetBrowserController;
    const std::filesystem::path root = mFolder.Path() / "Browser";
    std::filesystem::create_directories(root);
    std::unique_ptr<StatePresetBrowserController> browser = StatePresetBrowserController::Create(root.string(), *mManager);
    ASSERT_NE(browser, nullptr);
    struct Case
    {
        const char* what;
        bool multi;
        std::string path;
        int part;
        bool asked;
    };
    const Case cases[] = {
        {"part 2 of a multi-part preset", true, part, 2, true},
        {"part 1 of a multi-part preset", true, part, 1, true},
        {"a part it does not hold", true, part, 3, false},
        {"a single preset", false, part, 1, false},
        {"no file", true, "", 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mManager->SetCurrentPreset(c.multi ? MakeMultiPreset("Host", 0.6f, 60) : MakePreset("Single", 0.2f, 0.25f, "main"),
                                   "", 0);
        // The counter keeps growing over the cases, so each one compares with its own starting
        // value.
        const int before = mListener.focused;
        EXPECT_EQ(browser->RequestPartLoad(c.path, c.part), c.asked);
        if (c.asked)
        {
            ASSERT_TRUE(PumpUntil([&] { return mListener.focused > before; }));
        }
        // For a case that asks nothing there is no event to wait for. An idle loader followed by
        // an unchanged count shows that no load was started behind the return value.
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(mListener.focused, before + (c.asked ? 1 : 0));
        if (!c.asked)
            continue;
        EXPECT_EQ(mListener.focusedSlot, c.part);
        EXPECT_EQ(mManager->mCurrentPreset.mId.mName, "Host") << "the whole preset is the edited one";
    }
    browser.reset();
}

// Tells the controller's step record what the listeners hear, with the current preset then.
struct StepListener : IPresetManager::IListener
{
    StepListener(ValueStoreController& controller, PresetManager& manager)
        : mController(controller)
        , mManager(manager)
    {
    }
    void OnPresetManagerChanged() override {}
    void OnPresetLoaded() override { mController.Record("told loaded: " + mManager.mCurrentPreset.mId.mName); }
    void OnPresetLoadingEnded() override { mController.Record("told loading ended"); }
    ValueStoreController& mController;
    PresetManager& mManager;
};

// The macro fix reports a repair only for the preset it was given: a repair made by an earlier
// load is that preset's, reported once at most, and never passed off as the applied one's.
TEST_F(PresetManagerTest, AMacroRepairIsReportedOnlyForThePresetThatNeededIt)
{
    const std::string path = Write(MakePreset("Repaired On Load", 0.7f, 0.2f, "saw"));
    mController->mRepairsMacros = true;
    ASSERT_TRUE(mManager->RequestLoad(Request(path, false)));
    // Switched off before asking, so the call below cannot make a repair of its own. A true result
    // can only come from what the load remembered, and the second call shows that the memory is
    // cleared by being read.
    mController->mRepairsMacros = false;
    EXPECT_TRUE(mManager->FixMacroMappings()) << "the load's repair of the current preset";
    EXPECT_FALSE(mManager->FixMacroMappings()) << "reported once";

    mController->mRepairsMacros = true;
    ASSERT_TRUE(mManager->RequestLoad(Request(path, false)));
    mController->mRepairsMacros = false;
    // The earlier load's repair has not been asked for yet when another preset is applied. It has
    // to be forgotten at this point, since the new preset needed none.
    ASSERT_TRUE(mManager->ApplyPresetData(MakePreset("Clean", 0.5f, 0.5f, "sine")));
    EXPECT_FALSE(mManager->FixMacroMappings()) << "the earlier load's repair leaked into the applied preset";
}

TEST_F(PresetManagerTest, LoadPutsValuesInBeforeThePresetBecomesCurrentAndListenersAreTold)
{
    const std::string path = Write(MakePreset("Next", 0.7f, 0.2f, "saw"));
    StepListener steps(*mController, *mManager);
    mManager->mListeners.insert(&steps);
    // Runs at the moment the mappings are reloaded and notes which preset is current then. It must
    // already be the new one, or the mappings would be read from the preset being replaced.
    mController->mOnReloadMappings = [&](std::uint32_t) {
        mController->Record("mappings read from: " + mManager->mCurrentPreset.mId.mName);
    };
    // The steps both modes share once the values are live. The loaded notification comes twice,
    // once when the preset becomes current and once after the undo step is closed, and the loading
    // flag goes off only after that.
    const std::vector<std::string> tail = {
        "sync of slot 0",
        "engine values of slot 0",
        // Notification 1 of the preset becoming current.
        "told loaded: Next",
        "mappings of slot 0",
        "mappings read from: Next",
        "repair of page 0 macro 3",
        "undo end",
        "told loaded: Next",
        "loading off",
        "told loading ended",
    };

    // The synchronous beginning: the undo snapshot is taken before anything changes, because the
    // values then go straight into the live set.
    std::vector<std::string> expected = {
        "undo snapshot of slot 0", "loading on", "undo begin", "instrument of slot 0",
        "values of slot 0 into the live set"};
    expected.insert(expected.end(), tail.begin(), tail.end());
    ASSERT_TRUE(mManager->RequestLoad(Request(path, false)));
    EXPECT_EQ(mController->TakeSteps(), expected);

    // Asynchronous: the values go into the loading set on the loader's thread; everything from
    // the swap on runs on the message thread.
    mManager->mCurrentPreset.mId.mName = "Before";
    // No snapshot is due here, since the live set is untouched until the swap. The undo step opens
    // only on the message thread, right before the sets change places.
    expected = {"loading on (loader thread)", "instrument of slot 0 (loader thread)",
                "values of slot 0 into the loading set (loader thread)", "undo begin", "swap of slot 0"};
    expected.insert(expected.end(), tail.begin(), tail.end());
    ASSERT_TRUE(mManager->RequestLoad(Request(path, true)));
    // The count runs over both loads: the synchronous one made the first notification, so the
    // second marks the end of this one.
    ASSERT_TRUE(PumpUntil([&] { return mListener.loadingEnded >= 2; }));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(mController->TakeSteps(), expected);
    // The listener lives on this test's stack, while the manager lasts until the fixture is torn
    // down and would keep a pointer to a dead object.
    mManager->mListeners.erase(&steps);
}

} // namespace
