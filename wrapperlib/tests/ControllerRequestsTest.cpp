// The requests the running instrument takes on its message thread: values sent from another
// thread, the choice of the hardware controller by a saved name, the default preset of a mono or
// stereo track, and the refresh of the slots with its full mode.

#include "RunningInstrumentSupport.h"
#include "Messages/MessageHandling.h"
#include "MidiMapping/MidiMapping.h"
#include "OutputMidi/OutputMidiHosting.h"
#include "Slots/SlotHosting.h"
#include "State/StateKeeper.h"

#include "LogTestSupport.h"

#include "PresetBrowser/PresetBrowserController.h"

#include <gtest/gtest.h>

#include <public.sdk/source/common/memorystream.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace RunningInstrument;

class ControllerRequestsTest : public RunningInstrumentTest
{
protected:
    // Counts the preset-loaded notifications of the instance's preset manager.
    struct LoadListener : Norvane::JuceNorvaneLib::IPresetManager::IListener
    {
        void OnPresetManagerChanged() override {}
        void OnPresetLoaded() override { ++loads; }
        int loads = 0;
    };

    static float ValueOf(BaseController& instrument, ParamId id)
    {
        return OnMessageThread([&] { return instrument.Params().GetParamValue(id)->GetFloat(); });
    }
};

// A value sent from another thread reaches the parameter on the message thread; sent again it is
// dropped there, the host hearing nothing more. A data value for a float parameter is refused.
TEST_F(ControllerRequestsTest, ValuesFromAnotherThreadArriveOnceAndDataNeverReplacesAFloat)
{
    BaseController& instrument = MakeInstance();
    RecordingHost recorder;
    const HostRestorer restorer(*this, instrument);
    OnMessageThread([&] { return instrument.setComponentHandler(&recorder); });
    const ParamId level = *instrument.Params().FindParamId(0, "VOLUME_VCA1");
    for (const float sent : {0.73f, 0.73f})
    {
        std::thread sender([&] {
            ParamValue value(sent);
            EXPECT_TRUE(
                instrument.Changes().SetParamValueFromAnyThread(static_cast<std::uint32_t>(kOriginInternal), level, value));
        });
        sender.join();
        Flush();
        EXPECT_FLOAT_EQ(ValueOf(instrument, level), 0.73f);
    }
    EXPECT_EQ(recorder.TakeCalls(level), std::vector<std::string>{"perform 730"}) << "the repeat is dropped";

    const bool refused = OnMessageThread([&] {
        ParamValue data;
        const std::string bytes(8, 'x');
        data.SetData(bytes.data(), bytes.size());
        return !instrument.Changes().SetParamValueFromAnyThread(static_cast<std::uint32_t>(kOriginInternal), level, data);
    });
    EXPECT_TRUE(refused);
    EXPECT_FLOAT_EQ(ValueOf(instrument, level), 0.73f);
}

// A saved hardware controller's name finds its item whatever the letter case, a key count between
// two blanks left out; a count at the end is part of the name, and an unknown name is the generic
// controller.
TEST_F(ControllerRequestsTest, ASavedControllerNameFindsItsModelWithoutItsKeyCount)
{
    BaseController& instrument = MakeInstance();
    const std::optional<ParamId> controller = instrument.Params().GetReservedInternalParamId(ReservedInternal::MidiController, 0);
    ASSERT_TRUE(controller.has_value());
    const std::vector<std::string> items =
        OnMessageThread([&] { return instrument.Params().FindParamInterface(*controller, 0)->GetValueList().mTexts; });
    ASSERT_GE(items.size(), 3u);
    const auto itemOf = [&](const std::string& name) {
        const auto found = std::find(items.begin(), items.end(), name);
        return static_cast<float>(found - items.begin()) / static_cast<float>(items.size() - 1);
    };
    struct Case
    {
        std::string saved;
        float expected;
    };
    const std::vector<Case> cases = {
        {"Tonedeck mk3", itemOf("Tonedeck mk3")},
        {"tonedeck 49 MK3", itemOf("Tonedeck mk3")},
        {"PALMKEYS 61 mkII", itemOf("Palmkeys mkII")},
        {"Tonedeck mk3 49", 0.0f},
        {"Nothing We Know", 0.0f},
    };
    for (const Case& c : cases)
    {
        OnMessageThread([&] { instrument.Messages().SelectMidiControllerByName(c.saved); });
        EXPECT_FLOAT_EQ(ValueOf(instrument, *controller), c.expected) << c.saved;
    }
}

// A state the host restores chooses again the controller it was saved with, as a saved name does.
TEST_F(ControllerRequestsTest, ARestoredStateChoosesTheControllerItWasSavedWith)
{
    BaseController& instrument = MakeInstance();
    const std::optional<ParamId> controller = instrument.Params().GetReservedInternalParamId(ReservedInternal::MidiController, 0);
    ASSERT_TRUE(controller.has_value());
    OnMessageThread([&] { instrument.Messages().SelectMidiControllerByName("Tonedeck mk3"); });
    const float chosen = ValueOf(instrument, *controller);
    ASSERT_NE(chosen, 0.0f);
    Steinberg::MemoryStream stream;
    ASSERT_EQ(instrument.getState(&stream), Steinberg::kResultOk);

    OnMessageThread([&] { instrument.Messages().SelectMidiControllerByName("Nothing We Know"); });
    ASSERT_EQ(ValueOf(instrument, *controller), 0.0f);
    stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(instrument.setState(&stream), Steinberg::kResultOk);
    Flush();
    EXPECT_FLOAT_EQ(ValueOf(instrument, *controller), chosen);
}

// The stereo default is a REAPER request only: elsewhere it is an unknown value, told in the log.
// Once a project gave the instance its state, a mono request loads nothing.
TEST_F(ControllerRequestsTest, TheMonoOrStereoDefaultFollowsTheHostAndGivesWayToARestoredState)
{
    BaseController& instrument = MakeInstance();
    ASSERT_NE(instrument.Changes().GetHostKind(), 10) << "the test host is not REAPER";
    TestSupport::LogRecorder log;
    {
        TestSupport::ScopedLogCapture capture({{"preset", CLog::Warning}}, &log);
        OnMessageThread([&] { instrument.Messages().LoadMonoStereoDefaultPreset(ParamValue(0.0f)); });
    }
    EXPECT_TRUE(log.WaitForLine("Unknown value sent to message eLoadMonoStereoDefaultPreset in BaseController, will "
                                "not load a default preset.",
                                std::chrono::milliseconds(0)));

    // A mono request on a fresh instance plays the mono default; on one whose state the host
    // restored (a project opened) it loads nothing.
    const auto monoLoads = [](BaseController& target) {
        TestSupport::LogRecorder lines;
        {
            TestSupport::ScopedLogCapture capture({{"state", CLog::Info}}, &lines);
            OnMessageThread([&] { target.Messages().LoadMonoStereoDefaultPreset(ParamValue(1.0f)); });
        }
        return lines.WaitForLine("[loadMonoStereoDefault]", std::chrono::milliseconds(0));
    };
    ASSERT_FALSE(instrument.State().IsStateReceived());
    EXPECT_TRUE(monoLoads(instrument));

    BaseController& restored = MakeInstance();
    Steinberg::MemoryStream stream;
    ASSERT_EQ(restored.getState(&stream), Steinberg::kResultOk);
    stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(restored.setState(&stream), Steinberg::kResultOk);
    Flush();
    ASSERT_TRUE(restored.State().IsStateReceived());
    EXPECT_FALSE(monoLoads(restored)) << "the project's sound stays";
}

// The slot refresh announces the flagged slots again in any mode; only the full mode (4) also tells
// the browser and the preset manager's listeners of a loaded preset, and, for slot 0, lets go of
// every controller caught by its parameter. Without a browser the full mode says so.
TEST_F(ControllerRequestsTest, OnlyTheFullSlotRefreshTellsTheBrowserAndReleasesCaughtControllers)
{
    BaseController& instrument = MakeInstance();
    LoadListener listener;
    OnMessageThread([&] { ManagerOf(instrument).mListeners.insert(&listener); });
    // A controller in pick-up mode far from its parameter's value is not caught, then meets it;
    // the parameter then follows it.
    float parameter = 0.5f;
    const auto caughtAfter = [&](float controllerValue) {
        return OnMessageThread([&] {
            const bool applied = instrument.Midi().ApplyTakeover(0, 20, 0, 1, parameter, controllerValue);
            return applied;
        });
    };
    caughtAfter(0.1f);
    ASSERT_TRUE(caughtAfter(0.5f)) << "the controller met the value";

    int calls = 0;
    EXPECT_TRUE(OnMessageThread([&] { return instrument.Slots().RefreshSlots(0, 2, [&calls] { ++calls; }); }));
    EXPECT_EQ(calls, 1) << "slot 0 holds the instrument; the other slots are empty";
    EXPECT_EQ(listener.loads, 0);
    EXPECT_TRUE(caughtAfter(0.55f)) << "a partial refresh keeps the controller caught";

    EXPECT_TRUE(OnMessageThread([&] { return instrument.Slots().RefreshSlots(0, 4); }));
    EXPECT_EQ(listener.loads, 1);
    EXPECT_FALSE(caughtAfter(0.9f)) << "after the full refresh the controller must meet the value again";

    OnMessageThread([&] {
        auto browser = std::move(ManagerOf(instrument).mPresetBrowserController);
        EXPECT_THROW(instrument.Slots().UpdateSlots(0, 4), std::runtime_error);
        EXPECT_NO_THROW(instrument.Slots().UpdateSlots(0, 2));
        ManagerOf(instrument).mPresetBrowserController = std::move(browser);
        ManagerOf(instrument).mListeners.erase(&listener);
    });
}

// The browser hears which hardware controller the instrument talks to, by the name as given, and
// every lock state of its MIDI port.
TEST_F(ControllerRequestsTest, TheBrowserHearsTheConnectedControllerAndItsPortLock)
{
    BaseController& instrument = MakeInstance();
    const auto browser = [&]() -> Norvane::JuceNorvaneLib::Browser::PresetBrowserController& {
        auto* found = dynamic_cast<Norvane::JuceNorvaneLib::Browser::PresetBrowserController*>(
            ManagerOf(instrument).mPresetBrowserController.get());
        if (found == nullptr)
            throw std::runtime_error("no preset browser");
        return *found;
    };
    OnMessageThread([&] { instrument.Messages().SelectMidiControllerByName("tonedeck 49 MK3"); });
    EXPECT_EQ(OnMessageThread([&] { return browser().GetConnectedControllerName(); }), "tonedeck 49 MK3");

    for (const std::int32_t state : {2, 1, 3, 0})
    {
        OnMessageThread([&] { instrument.OutputMidi().OnOutputPortState(state); });
        EXPECT_EQ(OnMessageThread([&] { return browser().GetMidiPortLockState(); }), state);
    }
}

} // namespace
