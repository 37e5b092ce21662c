// Preset changes that exchange the real instrument's engine for a new one holding the preset: the
// host's audio call swaps it in between two blocks and fades the old one out, so a sounding note
// ends without a click; with no audio running the exchange happens at once.

#include "EngineHosting/EngineHost.h"
#include "LogTestSupport.h"
#include "RunningInstrumentSupport.h"

#include "EngineHosting/EngineExchange.h"
#include "HostValues/IControllerCore.h"
#include "NorvaneProcessor/IProcessingController.h"
#include "NorvaneProcessor/PlugInHandler.h"
#include "NorvaneProcessor/PlugInsManager.h"
#include "Params/InstrumentParamDescArray.h"
#include "HostValues/UndoSystem.h"
#include "Preset/IPresetController.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

using namespace RunningInstrument;
using Norvane::JuceNorvaneLib::PresetData;

namespace {

// Tells the test thread, which plays the host's audio thread, that a load has ended.
class LoadFlag : public Norvane::JuceNorvaneLib::IPresetManager::IListener
{
public:
    void OnPresetManagerChanged() override {}
    void OnPresetLoadingEnded() override {}
    void OnFocusedPresetChanged(const Norvane::JuceNorvaneLib::PresetDataId&, int, int) override {}
    void OnPresetLoaded() override { mLoaded.store(true); }
    std::atomic<bool> mLoaded{false};
};

class EngineExchangeTest : public RunningInstrumentTest
{
protected:
    PresetData WritePreset(BaseController& instrument, const std::string& name, float volume, float range)
    {
        PresetData preset = Held(instrument);
        preset.mId.mName = name;
        preset.mId.mBank = "User";
        preset.mId.mInstrument = 2;
        preset.mParamValues["INPUT_VCA1"] = 3.0f / 159.0f;
        preset.mParamValues["IN_TRIGG_ADSR_VCA1"] = 78.0f / 159.0f;
        preset.mParamValues["VOLUME_VCA1"] = volume;
        preset.mParamValues["RANGE_OSC1"] = range;
        const std::string path = (sBundle->Path() / name).string();
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset));
        mPaths[name] = path;
        return preset;
    }

    void RequestLoad(BaseController& instrument, const std::string& name)
    {
        PresetLoadRequest load;
        load.mPath = mPaths.at(name);
        load.mInstrumentId = 2;
        load.mAsync = 1;
        ASSERT_TRUE(OnMessageThread([&] { return ManagerOf(instrument).RequestLoad(load); }));
    }

    // Renders blocks on the test thread, which plays the host's audio thread: a note held from the
    // first block when asked for, the named preset requested at block 20 (none for an empty name),
    // and 40 blocks more once it has loaded, the last with the note's end. The left channel.
    std::vector<float> Render(BaseController& instrument, const std::string& load, bool note)
    {
        LoadFlag flag;
        PresetManager& manager = ManagerOf(instrument);
        OnMessageThread([&] { return manager.mListeners.insert(&flag).second; });
        TestSupport::HostBlock block(kBlock);
        std::vector<float> left;
        int tail = 40;
        // The loader thread prepares the preset while blocks run; on a busy machine that may take many
        // blocks, so the bound is a generous time, not a block count.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (int index = 0; tail > 0 && std::chrono::steady_clock::now() < giveUp; ++index)
        {
            block.ClearEvents();
            if (note && index == 0)
                block.mInputEvents.NoteOn(0, 57, 0.9f);
            if (note && tail == 1)
                block.mInputEvents.NoteOff(0, 57);
            if (!load.empty() && index == 20)
                RequestLoad(instrument, load);
            EXPECT_EQ(instrument.process(block.mData), Steinberg::kResultOk);
            left.insert(left.end(), block.mOutputStorage[0].begin(), block.mOutputStorage[0].begin() + kBlock);
            if (index >= 20 && (load.empty() || flag.mLoaded.load()))
                --tail;
            else if (index >= 20)
                std::this_thread::yield();
        }
        EXPECT_TRUE(load.empty() || flag.mLoaded.load()) << load;
        OnMessageThread([&] { return manager.mListeners.erase(&flag); });
        return left;
    }

    static float LargestStep(const std::vector<float>& samples)
    {
        float largest = 0.0f;
        for (std::size_t i = 1; i < samples.size(); ++i)
            largest = std::max(largest, std::abs(samples[i] - samples[i - 1]));
        return largest;
    }

    static float Peak(const std::vector<float>& samples, std::size_t from)
    {
        float peak = 0.0f;
        for (std::size_t i = from; i < samples.size(); ++i)
            peak = std::max(peak, std::abs(samples[i]));
        return peak;
    }

    static PlugInHandler* PlayingHandler(BaseController& instrument)
    {
        return instrument.Engine().Manager()->GetActiveInstances()[0].mHandler.get();
    }

    std::map<std::string, std::string> mPaths;
};

TEST_F(EngineExchangeTest, APresetChangeDuringANoteSwapsTheEngineWithNoStepAboveTheFades)
{
    BaseController& instrument = MakeInstance();
    WritePreset(instrument, "Low", 0.7f, 0.25f);
    WritePreset(instrument, "High", 0.7f, 0.5f);

    // The same note without a swap, in each of the two sounds: the steps the signal itself takes.
    Render(instrument, "High", false);
    const std::vector<float> high = Render(instrument, "", true);
    Render(instrument, "Low", false);
    const std::vector<float> low = Render(instrument, "", true);
    const float natural = std::max(LargestStep(high), LargestStep(low));
    ASSERT_GT(Peak(low, 0), 0.05f);

    // A load while the note sounds: the old engine fades out in 5 ms beside the new one.
    PlugInHandler* before = PlayingHandler(instrument);
    const std::vector<float> swapped = Render(instrument, "High", true);
    EXPECT_NE(PlayingHandler(instrument), before);
    const float fadeStep = Peak(low, 0) / (0.005f * static_cast<float>(kSampleRate));
    EXPECT_LE(LargestStep(swapped), natural + fadeStep) << "natural " << natural;

    // The new engine plays the loaded sound at the next note.
    const std::vector<float> after = Render(instrument, "", true);
    EXPECT_GT(Peak(after, 0), 0.05f);
}

} // namespace

namespace {

// A whole preset load is one step of the history: undone, the previous sound returns; redone, the
// loaded one.
TEST_F(EngineExchangeTest, APresetLoadIsUndoneAndRedoneAsOneStep)
{
    BaseController& instrument = MakeInstance();
    UndoSystem& undo = instrument.History().GetUndo();
    OnMessageThread([&] {
        undo.SetEnabled(true);
        return 0;
    });
    const ParamId volume = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    const auto volumeNow = [&] { return OnMessageThread([&] { return instrument.getParamNormalized(volume); }); };
    const double before = volumeNow();
    WritePreset(instrument, "Undoable", 0.1875f, 0.5f);
    const std::size_t transactions = OnMessageThread([&] { return undo.GetTransactionCount(); });

    PresetLoadRequest load;
    load.mPath = mPaths.at("Undoable");
    load.mInstrumentId = 2;
    load.mAsync = 0;
    ASSERT_TRUE(OnMessageThread([&] { return ManagerOf(instrument).RequestLoad(load); }));
    Flush();
    ASSERT_FLOAT_EQ(static_cast<float>(volumeNow()), 0.1875f);
    ASSERT_EQ(OnMessageThread([&] { return undo.GetTransactionCount(); }), transactions + 1);
    EXPECT_EQ(OnMessageThread([&] { return undo.GetTransactionName(static_cast<std::uint32_t>(transactions + 1)); }),
              "Preset Load : Undoable");

    OnMessageThread([&] {
        undo.Undo();
        return 0;
    });
    Flush();
    EXPECT_DOUBLE_EQ(volumeNow(), before);
    // Undoing made no step of its own.
    EXPECT_EQ(OnMessageThread([&] { return undo.GetTransactionCount(); }), transactions + 1);
    OnMessageThread([&] {
        undo.Redo();
        return 0;
    });
    Flush();
    EXPECT_FLOAT_EQ(static_cast<float>(volumeNow()), 0.1875f);
}

// Values the engine computes come back to the controller's parameters on the message thread. The
// shipped description reads none back, so this suite's bundle marks two saved levels (read back
// always) and the unsaved mod wheel (read back only when the controller asks) as engine listeners.
class EngineValuesTest : public RunningInstrumentTest
{
protected:
    static void SetUpTestSuite()
    {
        RunningInstrumentTest::SetUpTestSuite();
        const std::filesystem::path description = std::filesystem::path(sBundle->ResourcesFolder()) / "Tarsel3.xml";
        std::stringstream text;
        text << std::ifstream(description).rdbuf();
        std::string xml = text.str();
        for (const std::string name : {"VOLUME_VCA1", "VOLUME_VCA2", "VST3_CtrlModWheel"})
        {
            const std::string tag = "<param name=\"" + name + "\" ";
            const std::size_t at = xml.find(tag);
            ASSERT_NE(at, std::string::npos) << name;
            xml.insert(at + tag.size(), "enginelistener=\"1\" ");
        }
        std::ofstream(description, std::ios::trunc) << xml;
    }

    // Counts the changes the engine's origin makes to one parameter.
    class EngineChanges : public IParamListener
    {
    public:
        void OnParamChanged(ParamId, const ParamValue&, std::int32_t origin) override
        {
            if (origin == static_cast<std::int32_t>(kOriginEngine))
                ++mCount;
        }
        int mCount = 0;
    };

    struct Names
    {
        ParamId mLevel1;
        ParamId mLevel2;
        ParamId mWheel;
    };

    Names Find(BaseController& instrument)
    {
        return {*instrument.Params().FindParamId(0, "VOLUME_VCA1"), *instrument.Params().FindParamId(0, "VOLUME_VCA2"),
                *instrument.Params().FindParamId(0, "VST3_CtrlModWheel")};
    }

    // What the engine of slot 0 computes for a parameter, read back as its audio call would.
    static void EngineComputes(BaseController& instrument, ParamId id, float value)
    {
        PlugInsManager& manager = *instrument.Engine().Manager();
        const std::int32_t engineIndex = GetParameterDescriptors(2).GetDescriptor(id).mEngineIndex;
        ASSERT_GT(engineIndex, 0);
        manager.GetActiveInstances()[0].mHandler->GetProcessor()->SetParameter(static_cast<std::uint32_t>(engineIndex),
                                                                               value);
        ASSERT_TRUE(manager.ReadBackEngineValues(0));
    }
};

TEST_F(EngineValuesTest, EngineValuesWaitForALoadAndRepeatNeitherUnchangedNorUnreadValues)
{
    BaseController& instrument = MakeInstance();
    const Names ids = Find(instrument);
    EngineChanges level2;
    OnMessageThread([&] {
        instrument.Params().AddParamListener(ids.mLevel2, &level2);
        // The wheel moved after the engine's lists were made: what they hold for it is older.
        ParamValue wheel(0.5f);
        instrument.Core().SetParamValue(static_cast<std::uint32_t>(kOriginHost), ids.mWheel, wheel);
        return 0;
    });

    OnMessageThread([&] {
        EngineComputes(instrument, ids.mLevel1, 0.625f);
        instrument.GetProcessingController().DeliverPendingEngineValues();
        return 0;
    });
    const auto value = [&](ParamId id) {
        return OnMessageThread([&] { return static_cast<float>(instrument.getParamNormalized(id)); });
    };
    EXPECT_EQ(value(ids.mLevel1), 0.625f);
    EXPECT_EQ(value(ids.mWheel), 0.5f) << "a value the engine was not asked for came back";
    EXPECT_EQ(OnMessageThread([&] { return level2.mCount; }), 0) << "an unchanged value was set again";

    // During a load the engine's values wait; the first tick after it brings the newest.
    OnMessageThread([&] {
        instrument.Presets().SetPresetLoadingFlag(true);
        EngineComputes(instrument, ids.mLevel1, 0.25f);
        instrument.GetProcessingController().DeliverPendingEngineValues();
        return 0;
    });
    EXPECT_EQ(value(ids.mLevel1), 0.625f) << "a value the engine computed before a load overwrote the load";
    OnMessageThread([&] {
        instrument.Presets().SetPresetLoadingFlag(false);
        instrument.GetProcessingController().DeliverPendingEngineValues();
        return 0;
    });
    EXPECT_EQ(value(ids.mLevel1), 0.25f);
    EXPECT_EQ(OnMessageThread([&] {
                  instrument.Params().RemoveParamListenerById(ids.mLevel2, level2);
                  return level2.mCount;
              }),
              0);
}

} // namespace

namespace {

// The host stopped calling the audio call after it had run: a preset load's exchange, which only a
// block can serve, waits half a second by the instrument's clock (here a clock that moves on at
// each look), logs that it timed out, and is withdrawn. The load still ends with its sound on the
// engine that stayed, and a block that comes later swaps in nothing: the prepared engine has gone
// back to the engine cache meanwhile.
TEST_F(EngineExchangeTest, AnExchangeNoBlockServesTimesOutAndIsWithdrawn)
{
    BaseController& instrument = MakeInstance();
    WritePreset(instrument, "Stale", 0.7f, 0.5f);
    constexpr auto kStep = std::chrono::milliseconds(50);
    const auto origin = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    // Shared with the instrument, which keeps the clock until it goes.
    const auto looks = std::make_shared<std::atomic<int>>(0);
    instrument.EngineExchanges().SetExchangeClock([=] { return origin + kStep * looks->fetch_add(1); });
    TestSupport::HostBlock block(kBlock);
    // The peak of 16 blocks, the first striking a note, the last releasing it.
    const auto playNote = [&] {
        float peak = 0.0f;
        for (int i = 0; i < 16; ++i)
        {
            block.ClearEvents();
            if (i == 0)
                block.mInputEvents.NoteOn(0, 57, 0.9f);
            if (i == 15)
                block.mInputEvents.NoteOff(0, 57);
            EXPECT_EQ(instrument.process(block.mData), Steinberg::kResultOk);
            for (const auto& channel : block.mOutputStorage)
                for (int s = 0; s < kBlock; ++s)
                    peak = std::max(peak, std::abs(channel[std::size_t(s)]));
        }
        return peak;
    };
    // The opening sound patches nothing into the amplifier: a note is silent.
    ASSERT_EQ(playNote(), 0.0f);
    PlugInHandler* playing = PlayingHandler(instrument);
    ASSERT_NE(playing, nullptr);
    const EngineExchange::SlotEngineIds idsBefore = instrument.EngineExchanges().GetSlotEngineIds(0);

    TestSupport::LogRecorder recorder;
    LoadedPresets loaded(ManagerOf(instrument));
    bool ended = false;
    {
        TestSupport::ScopedLogCapture logging({{"internal", CLog::Error}}, &recorder);
        OnMessageThread([&] { return ManagerOf(instrument).mListeners.insert(&loaded).second; });
        RequestLoad(instrument, "Stale");
        ended = loaded.WaitFor("Stale");
        OnMessageThread([&] { return ManagerOf(instrument).mListeners.erase(&loaded); });
    }
    ASSERT_TRUE(ended) << "the load did not end";
    {
        std::lock_guard lock(recorder.mutex);
        EXPECT_EQ(std::count_if(recorder.lines.begin(), recorder.lines.end(),
                                [](const std::string& line) {
                                    return line.find("Timeout before end of engine swap") != std::string::npos;
                                }),
                  1);
    }
    // Half a second by its clock, neither less nor more: the look at the start, nine short of half a
    // second, and the one at it that gave up.
    EXPECT_EQ(looks->load(), 11);
    for (std::uint32_t slot = 0; slot < BaseController::kSlotCount; ++slot)
        EXPECT_EQ(instrument.EngineExchanges().GetSwapStates()[slot].load(), 0) << "slot " << slot << " still asks for a block";
    EXPECT_EQ(instrument.Engine().Manager()->GetStagingInstances()[0].mHandler, nullptr)
        << "the prepared engine did not go back";

    // The host plays again: the engine that stayed plays the loaded sound, and goes on playing.
    EXPECT_GT(playNote(), 0.05f);
    EXPECT_EQ(PlayingHandler(instrument), playing) << "a block served a withdrawn exchange";
    EXPECT_EQ(instrument.EngineExchanges().GetSlotEngineIds(0).mCurrent, idsBefore.mCurrent);
}

} // namespace
