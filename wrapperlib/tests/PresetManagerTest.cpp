// The plug-in's preset manager over a real value store: loads in two steps on the loader thread,
// the request ring, failures that leave the previous preset in force, signatures and modes.

#include "PresetControllerSupport.h"

#include "Preset/AsyncPresetLoader.h"
#include "Preset/PresetManager.h"
#include "Preset/PresetParamWrapper.h"

#include "LogTestSupport.h"
#include "Resources.h"
#include "TempFolder.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <thread>

namespace juce {
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace {

using namespace PresetTestSupport;
using namespace TestSupport;
using Norvane::JuceNorvaneLib::PresetData;
using Norvane::JuceNorvaneLib::IPresetManager;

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

struct CountingListener : IPresetManager::IListener
{
    int loaded = 0;
    int loadingEnded = 0;
    void OnPresetManagerChanged() override {}
    void OnPresetLoaded() override { ++loaded; }
    void OnPresetLoadingEnded() override { ++loadingEnded; }
};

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

float Float(const std::optional<ParamValue>& value)
{
    return value ? value->GetFloat() : std::numeric_limits<float>::quiet_NaN();
}

std::string Data(const std::optional<ParamValue>& value)
{
    if (!value || !value->IsData())
        return "<none>";
    return {reinterpret_cast<const char*>(value->GetData()), static_cast<std::size_t>(value->GetLength())};
}

class PresetManagerTest : public ::testing::Test
{
protected:
    PresetManagerTest()
    {
        Norvane::Resources::DestroyInstance();
        RegisterTestInstrument();
        mController = std::make_unique<ValueStoreController>();
        mManager = MakeManager(*mController);
        mManager->mListeners.insert(&mListener);
    }
    ~PresetManagerTest() override
    {
        mManager.reset();
        CSingleton<InstrumentParamDescArray>::DestroyInstance();
        Norvane::Resources::DestroyInstance();
    }

    static std::unique_ptr<PresetManager> MakeManager(ValueStoreController& controller)
    {
        auto manager = std::make_unique<PresetManager>(&controller);
        controller.AttachLoader(&manager->GetLoader());
        return manager;
    }

    std::string Write(const PresetData& preset)
    {
        const std::string path = (mFolder.Path() / "Presets" / preset.mId.mBank / preset.mId.mName).string();
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset));
        return path;
    }

    static PresetLoadRequest Request(const std::string& path, bool async)
    {
        PresetLoadRequest request;
        request.mPath = path;
        request.mAsync = async ? 1 : 0;
        return request;
    }

    bool WaitIdle()
    {
        return PumpUntil([&] {
            return !mManager->GetLoader().IsLoading() && mManager->GetLoader().GetQueuedCount() == 0;
        });
    }

    bool Logged(const std::string& text)
    {
        std::lock_guard lock(mLines.mutex);
        for (const std::string& line : mLines.lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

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

TEST_F(PresetManagerTest, SavedStateLoadsWithTheSameValuesOnAnotherInstance)
{
    mController->SetLive(kCutoff, 0.125f);
    mController->SetLive(kResonance, 0.875f);
    ParamValue wave;
    wave.SetData("square\0wave", 11);
    ASSERT_TRUE(mController->TryApplyValueToParam(0, kWave, wave));
    mController->SetLive(kVolatile, 0.9f);
    PresetData saved = mManager->GetCurrentPresetData();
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
    mController->HoldNextLoad();
    ASSERT_TRUE(mManager->RequestLoad(Request(path, true)));
    ASSERT_TRUE(PumpUntil([&] { return mController->IsHeld(); }));
    EXPECT_EQ(mManager->GetStateCode(), 1);
    EXPECT_EQ(mManager->GetLoader().GetTargetSet(), 1);
    EXPECT_TRUE(mManager->GetLoader().IsLoadInProgress());
    // This thread is not the loader's: it reads and writes the live set.
    EXPECT_FALSE(mManager->GetLoader().UsesLoadingSet());
    mController->Release();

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
    EXPECT_EQ(mController->mBegins, 1);
    EXPECT_EQ(mController->mEnds, 1);

    std::vector<std::pair<ParamId, float>> loadingWrites;
    for (const auto& write : mController->mReservedWrites)
        if (write.first == kPresetLoading)
            loadingWrites.push_back(write);
    EXPECT_EQ(loadingWrites, (std::vector<std::pair<ParamId, float>>{{kPresetLoading, 1.0f}, {kPresetLoading, 0.0f}}));
    EXPECT_TRUE(Logged("[Controller] set param PresetLoading to 1"));
    EXPECT_TRUE(Logged("Load 'Next' Step 1 Async"));
}

TEST_F(PresetManagerTest, LoadFailingHalfWayLeavesThePreviousPresetInForce)
{
    const std::string good = Write(MakePreset("Good", 0.6f, 0.4f, "saw"));
    // Cutoff is applied first, then Resonance is refused.
    const std::string bad = Write(MakePreset("Bad", 0.9f, 1.5f, "noise"));
    ASSERT_TRUE(mManager->RequestLoad(Request(good, false)));
    ASSERT_EQ(mManager->mCurrentPreset.mId.mName, "Good");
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
            EXPECT_EQ(statuses, std::vector<int>{AsyncPresetLoader::kNotLoadable});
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
    const std::string next = Write(MakePreset("Next", 0.3f, 0.3f, "tri"));
    ASSERT_TRUE(mManager->RequestLoad(Request(next, true)));
    ASSERT_TRUE(PumpUntil([&] { return mManager->mCurrentPreset.mId.mName == "Next"; }));
    EXPECT_FLOAT_EQ(Float(mController->LiveValue(kCutoff)), 0.3f);
}

TEST_F(PresetManagerTest, ValuesThatAreNotNumbersAreRefusedWithoutTouchingTheParameters)
{
    for (const float poison :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -0.5f})
    {
        SCOPED_TRACE(poison);
        PresetData preset = MakePreset("Poison", 0.8f, poison, "x");
        EXPECT_FALSE(mManager->GetParamWrapper().ApplyPreset(preset, 0, 0));
        EXPECT_FLOAT_EQ(Float(mController->LiveValue(kCutoff)), 0.5f);
        EXPECT_FLOAT_EQ(Float(mController->LiveValue(kResonance)), 0.1f);
    }
}

TEST_F(PresetManagerTest, RequestsBeyondTenAreDroppedAndQueuedOnesSupersededByTheLast)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 13; ++i)
        paths.push_back(Write(MakePreset("P" + std::to_string(i), 0.05f * static_cast<float>(i), 0.5f, "w")));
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
    ASSERT_TRUE(PumpUntil([&] { return mManager->mCurrentPreset.mId.mName == "P10"; }));
    ASSERT_TRUE(WaitIdle());
    EXPECT_FLOAT_EQ(Float(mController->LiveValue(kCutoff)), 0.5f);
    // P0 gave way to the newer requests; only the newest was applied.
    EXPECT_EQ(mController->mSwaps, 1);
    EXPECT_TRUE(mManager->ConvertSingleOnSlot1ToMulti());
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

    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        mController->Release();
    });
    EXPECT_TRUE(mManager->RequestLoad(Request(now, false)));
    releaser.join();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(mManager->mCurrentPreset.mId.mName, "Now");
    EXPECT_FLOAT_EQ(Float(mController->LiveValue(kCutoff)), 0.6f);
}

TEST_F(PresetManagerTest, LoaderThreadAndAudioThreadShareOnlyTheRing)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 8; ++i)
        paths.push_back(Write(MakePreset("T" + std::to_string(i), 0.1f * static_cast<float>(i), 0.05f, "w")));
    std::atomic<bool> stop{false};
    std::map<ParamId, float> engine;
    std::thread audio([&] {
        ValueStoreController::Change change;
        while (!stop.load())
        {
            while (mController->EngineRing().Pop(change))
                engine[change.id] = change.value;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        while (mController->EngineRing().Pop(change))
            engine[change.id] = change.value;
    });
    for (const std::string& path : paths)
    {
        ASSERT_TRUE(mManager->RequestLoad(Request(path, true)));
        ASSERT_TRUE(WaitIdle());
    }
    ASSERT_TRUE(PumpUntil([&] { return mManager->mCurrentPreset.mId.mName == "T7"; }));
    stop.store(true);
    audio.join();
    EXPECT_FLOAT_EQ(engine[kCutoff], 0.7f);
    EXPECT_FLOAT_EQ(engine[kResonance], 0.05f);
}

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

} // namespace
