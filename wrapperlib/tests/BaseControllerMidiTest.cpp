// The MIDI side of the plug-in object, on a real object that read the instrument's own
// description and loaded the real engine: the host's controller questions and values, MIDI learn,
// units and program lists.

#include "LogTestSupport.h"
#include "MessageThreadCall.h"
#include "HostValues/IControllerCore.h"
#include "NamedHostApplicationSupport.h"
#include "VST3/BaseController.h"
#include "MidiMapping/MidiInputState.h"
#include "MidiMapping/MidiMapping.h"
#include "NKS/NKSHostChannel.h"
#include "NKS/NKSParameterDescription.h"

#include "NorvaneProcessor/ProcessorDescriptors.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParamIdLookup.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetBrowserController.h"
#include "Preset/PresetManager.h"
#include "Resources.h"
#include "InProcessInstrumentFolders.h"
#include "TempFolder.h"
#include "Units/UnitTree.h"
#include "EditorHost/DozozOreParamController.h"
#include "MacroBridge/MacroControllerBridge.h"
#include "VST3/BaseControllerMacroBridgeSite.h"
#include "MidiMapping/EncoderDecoding.h"
#include "Preset/IPresetBrowserSelection.h"
#include "PresetHosting/PresetHosting.h"
#include "HostLink/HostLink.h"
#include "HostLink/WrapperHostNames.h"
#include "Preset/IPresetController.h"
#include "Services/ControllerServices.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <gtest/gtest.h>

#define MSGPACK_NO_BOOST 1
#include <msgpack.hpp>
#include <public.sdk/source/common/memorystream.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Norvane;
using namespace Norvane::WrapperLib;
using namespace Steinberg;
using JuceNorvaneLib::MidiAssignmentConfig;

namespace {

using TestSupport::OnMessageThread;

// The host side: a component handler that counts restarts.
class Host : public Vst::IComponentHandler
{
public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        QUERY_INTERFACE(iid, obj, FUnknown::iid, Vst::IComponentHandler)
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    tresult PLUGIN_API beginEdit(Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit(Vst::ParamID id, Vst::ParamValue) override
    {
        edits.push_back(id);
        return kResultOk;
    }
    tresult PLUGIN_API endEdit(Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API restartComponent(int32 flags) override
    {
        // The values refresh a handler is sent once it is set arrives on the plug-in's message thread
        // at a time of its own; these tests watch the other restarts, which their own calls cause.
        if (flags == Vst::kParamValuesChanged)
            return kResultOk;
        restarts.push_back(flags);
        return kResultOk;
    }
    std::vector<int32> restarts;
    std::vector<Vst::ParamID> edits;
};

// A browser that keeps playlists: what bank select and program change selected.
class PlaylistBrowser : public JuceNorvaneLib::PresetBrowserController, public IPresetBrowserSelection
{
public:
    void NotifyMidiCcHelper() override { ++notified; }
    bool SelectPlaylistAt(int index) override { return Record("playlist", index); }
    bool SelectSongAt(int index) override { return Record("song", index); }
    bool SelectSongPresetAt(int position) override { return Record("preset", position); }
    std::vector<std::pair<std::string, int>> selections;
    int notified = 0;
    // Every program change's preset is refused, as a playlist without it or a failed load answers.
    bool refusePresets = false;

private:
    bool Record(const char* what, int index)
    {
        selections.emplace_back(what, index);
        return !(refusePresets && std::string(what) == "preset");
    }
};

// The object as these tests make it.
class Controller : public BaseController
{
public:
    using BaseController::BaseController;
    // The adaptor the object makes the macro manager's bridge over.
    using BaseController::MacroBridgeSite;
};

class ControllerMidi : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CSingleton<InstrumentParamDescArray>::DestroyInstance();
        CSingleton<ProcessorDescriptors>::DestroyInstance();
        CSingleton<Resources>::DestroyInstance();
        // The bundle's layout: the description in Resources, the engine one folder up.
        std::filesystem::create_directories(mFolder.Path() / "Resources");
        std::filesystem::copy_file(TARSEL_DESCRIPTION_FILE, mFolder.Path() / "Resources" / "Tarsel3.xml");
        // The macros the description declares take their families from the mapping configuration.
        std::filesystem::copy_file(std::string(TARSEL_RESOURCES_FOLDER) + "/mapping.pref.xml",
                                   mFolder.Path() / "Resources" / "mapping.pref.xml");
        std::filesystem::create_symlink(TARSEL_PROCESSOR_LIBRARY, mFolder.Path() / "libtarselProcessor.so");
        CSingleton<Resources>::GetInstance().AddNewResourcesPath(mFolder.Slash() + "Resources");

        mController = new Controller(mFolder.Slash() + "Tarsel3.so");
        ASSERT_EQ(mController->initialize(nullptr), kResultOk);
        mController->setComponentHandler(&mHost);
        mFirst = *mController->Midi().GetFirstCcHelperId();
        mFreq = *GetParamIdFromName(2, "FREQ_OSC1");
        mTune = *GetParamIdFromName(2, "TUNE_OSC1");
    }

    void TearDown() override
    {
        if (mController)
        {
            mController->setComponentHandler(nullptr);
            mController->terminate();
            mController->release();
        }
        CSingleton<InstrumentParamDescArray>::DestroyInstance();
        CSingleton<ProcessorDescriptors>::DestroyInstance();
        CSingleton<Resources>::DestroyInstance();
    }

    ParamId Helper(int channel, int controller) const
    {
        return mFirst + static_cast<ParamId>(channel * 130 + controller);
    }
    float Value(ParamId id) const { return mController->Params().GetParamFloatValue(id); }
    void Set(ParamId id, float value)
    {
        ParamValue v(value);
        mController->Core().SetParamValue(static_cast<std::uint32_t>(BaseController::kOriginInternal), id, v);
    }
    PlaylistBrowser& AttachBrowser()
    {
        auto browser = std::make_unique<PlaylistBrowser>();
        PlaylistBrowser& result = *browser;
        mController->PresetHost().Manager()->mPresetBrowserController = std::move(browser);
        return result;
    }

    // The instrument's user and system folders, its presets and default preset among them, are the
    // suite's own: shared ones would hand it whatever another program saved there.
    TestSupport::InProcessInstrumentFolders mInstrumentFolders;
    TestSupport::TempFolder mFolder;
    Host mHost;
    Controller* mController = nullptr;
    ParamId mFirst = 0;
    ParamId mFreq = 0;
    ParamId mTune = 0;
};

std::string Narrow(const Vst::String128 text)
{
    std::string out;
    for (int i = 0; i < 128 && text[i] != 0; ++i)
        out += static_cast<char>(text[i]);
    return out;
}

} // namespace

TEST_F(ControllerMidi, HostSeesTheUnitTreeAndSixteenProgramLists)
{
    Vst::IUnitInfo& info = *mController;
    std::map<Vst::UnitID, Vst::UnitInfo> units;
    for (int32 i = 0; i < info.getUnitCount(); ++i)
    {
        Vst::UnitInfo unit{};
        ASSERT_EQ(info.getUnitInfo(i, unit), kResultOk);
        EXPECT_TRUE(units.emplace(unit.id, unit).second) << "unit " << unit.id << " twice";
    }
    ASSERT_GT(units.size(), 17u);
    EXPECT_EQ(Narrow(units.at(0).name), "Root");
    for (Vst::UnitID channel = 1; channel <= 16; ++channel)
    {
        EXPECT_EQ(Narrow(units.at(channel).name), "Program Ch" + std::to_string(channel));
        EXPECT_EQ(units.at(channel).programListId, channel - 1);
    }
    // The oscillator's frequency sits in its section unit, under the group unit.
    Vst::ParameterInfo freq{};
    ASSERT_EQ(mController->getParameterInfo(static_cast<int32>(mFreq), freq), kResultOk);
    const Vst::UnitInfo& section = units.at(freq.unitId);
    EXPECT_EQ(Narrow(section.name), "Osc 1");
    EXPECT_EQ(Narrow(units.at(section.parentUnitId).name), "Oscillators");
    EXPECT_EQ(units.at(section.parentUnitId).parentUnitId, 0);
    // The program-change parameter of channel 16 belongs to its channel's unit.
    const ParamId programChange0 = *mController->Params().GetReservedVstParamId(3, 0);
    Vst::ParameterInfo last{};
    ASSERT_EQ(mController->getParameterInfo(static_cast<int32>(programChange0 + 15), last), kResultOk);
    EXPECT_EQ(last.unitId, 16);
    // MIDI CC helpers are nobody's.
    Vst::ParameterInfo helper{};
    ASSERT_EQ(mController->getParameterInfo(static_cast<int32>(mFirst + 5), helper), kResultOk);
    EXPECT_EQ(helper.unitId, 0);

    ASSERT_EQ(info.getProgramListCount(), 16);
    Vst::ProgramListInfo list{};
    ASSERT_EQ(info.getProgramListInfo(15, list), kResultOk);
    EXPECT_EQ(Narrow(list.name), "ProgramList Ch16");
    EXPECT_EQ(list.programCount, 128);
    Vst::String128 name{};
    ASSERT_EQ(info.getProgramName(list.id, 127, name), kResultOk);
    EXPECT_EQ(Narrow(name), "ProgramChange 128");

    Vst::UnitID unit = -1;
    EXPECT_EQ(info.getUnitByBus(Vst::kEvent, Vst::kInput, 0, 15, unit), kResultOk);
    EXPECT_EQ(unit, 16);
    EXPECT_EQ(info.getUnitByBus(Vst::kEvent, Vst::kInput, 0, 16, unit), kResultFalse);
    EXPECT_EQ(info.getUnitByBus(Vst::kAudio, Vst::kOutput, 0, 0, unit), kResultFalse);

    // A second build (a wrapper host initialising again) replaces the tree.
    mController->Units().Build();
    EXPECT_EQ(static_cast<std::size_t>(info.getUnitCount()), units.size());
    EXPECT_EQ(info.getProgramListCount(), 16);
}

TEST_F(ControllerMidi, ControllerAssignmentsTheHostAskFor)
{
    OnMessageThread([&] {
        Vst::ParamID id = 0;
        Controller& c = *mController;
        const struct
        {
            int bus, channel, controller, inputChannel;
            bool found;
            int helperChannel, helperController;
        } cases[] = {
            {0, 3, 74, 0, true, 3, 74},  {1, 3, 129, 0, true, 3, 129}, {0, 0, 130, 0, false, 0, 0},
            {0, 16, 1, 0, false, 0, 0},  {0, -1, 1, 0, false, 0, 0},   {0, 2, -5, 0, false, 0, 0},
            {0, -3, -1, 0, false, 0, 0}, {0, 4, 7, 5, true, 4, 7},     {0, 3, 7, 5, false, 0, 0},
        };
        for (const auto& k : cases)
        {
            c.MidiInput().SetChannel(k.inputChannel);
            id = 0xDEAD;
            const tresult result = c.getMidiControllerAssignment(k.bus, static_cast<int16>(k.channel),
                                                                 static_cast<Vst::CtrlNumber>(k.controller), id);
            EXPECT_EQ(result, k.found ? kResultOk : kResultFalse) << k.channel << "/" << k.controller;
            if (k.found)
            {
                EXPECT_EQ(id, Helper(k.helperChannel, k.helperController)) << k.channel << "/" << k.controller;
            }
        }
        c.MidiInput().SetChannel(0);

        // MPE, lower zone with 7 note channels: channel 8 is outside, channel 7 inside; pitch bend on
        // the global channel reaches the global binding.
        MidiInputSettings mpe = c.MidiInput().Settings();
        mpe.mMpeEnabled = true;
        mpe.mMpeGlobalChannel = 0;
        mpe.mMpeNoteChannelCount = 7;
        c.MidiInput().SetSettings(mpe);
        EXPECT_EQ(c.getMidiControllerAssignment(0, 8, 74, id), kResultFalse);
        ASSERT_EQ(c.getMidiControllerAssignment(0, 7, Vst::kPitchBend, id), kResultOk);
        EXPECT_EQ(id, *GetParamIdFromName(2, "MPE_PitchBend_7"));
        ASSERT_EQ(c.getMidiControllerAssignment(0, 3, 74, id), kResultOk);
        EXPECT_EQ(id, *GetParamIdFromName(2, "MPE_Brightness_3"));
        c.MidiInput().SetSettings(MidiInputSettings{});
    });
}

// A controller assigned "only when changed" moves its parameter only with a new value, and
// controllers nobody assigned, or on other channels, move nothing. How assigned controllers map
// their values (range, relative modes, takeover) is the table of sequences below.
TEST_F(ControllerMidi, OnlyChangedValuesAndAssignedControllersMoveParameters)
{
    OnMessageThread([&] {
        Controller& c = *mController;
        const ParamId absolute = *GetParamIdFromName(2, "FREQ_OSC1"), changed = *GetParamIdFromName(2, "FREQ_OSC3");
        MidiAssignmentConfig& config = c.Midi().GetCurrentMidiConfig(false);
        config.AddCCAssignment(20, 2, static_cast<std::int32_t>(absolute), false, false);
        config.AddCCAssignment(24, 2, static_cast<std::int32_t>(changed), false, true);
        c.Midi().NotifyMidiConfigChanged();

        // Only when changed: the same value as now changes nothing, so the origin stays the last one.
        Set(changed, 0.4f);
        ASSERT_EQ(c.setParamNormalized(Helper(2, 24), 0.4f), kResultOk);
        EXPECT_EQ(c.Params().GetParamInterface(changed).GetLastOrigin(), BaseController::kOriginInternal);
        ASSERT_EQ(c.setParamNormalized(Helper(2, 24), 0.6f), kResultOk);
        EXPECT_FLOAT_EQ(Value(changed), 0.6f);
        EXPECT_EQ(c.Params().GetParamInterface(changed).GetLastOrigin(), BaseController::kOriginMidiController);

        // Unassigned controllers and other channels leave every parameter alone.
        Set(absolute, 0.3f);
        EXPECT_EQ(c.setParamNormalized(Helper(3, 20), 1.0f), kResultOk);
        EXPECT_EQ(c.setParamNormalized(Helper(2, 30), 1.0f), kResultOk);
        EXPECT_FLOAT_EQ(Value(absolute), 0.3f);
        // The helper keeps the host's value.
        EXPECT_DOUBLE_EQ(c.getParamNormalized(Helper(2, 30)), 1.0);
    });
}

// One controller drives a parameter from a starting value through a sequence of incoming values;
// each step says where the parameter stands afterwards. Each case has a controller of its own, so
// that no takeover state is carried from one case to the next.
TEST_F(ControllerMidi, ControllerValueSequencesFollowRangeModeAndTakeover)
{
    namespace J = JuceNorvaneLib;
    constexpr float kStep = 1.0f / 127.0f;
    struct Step
    {
        float in;
        float after;
    };
    struct Case
    {
        const char* name;
        std::int32_t takeover;
        float min, max;
        bool relative;
        float start;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"absolute jumps", J::kTakeoverNone, 0.0f, 1.0f, false, 0.9f, {{0.1f, 0.1f}, {0.6f, 0.6f}}},
        {"absolute in a range", J::kTakeoverNone, 0.25f, 0.75f, false, 0.0f,
         {{0.0f, 32 * kStep}, {1.0f, 95 * kStep}, {0.5f, 0.5f}}},
        {"inverted range", J::kTakeoverKnob, 1.0f, 0.0f, false, 0.0f, {{0.25f, 0.75f}, {1.0f, 0.0f}}},
        {"relative steps around 64", J::kTakeoverHook, 0.0f, 1.0f, true, 0.5f,
         {{64 * kStep, 0.5f}, {65 * kStep, 0.5f + kStep}, {63 * kStep, 0.5f}, {0.0f, 0.0f}, {1.0f, 63 * kStep}}},
        {"relative clamps to its range", J::kTakeoverNone, 0.25f, 0.75f, true, 0.7f, {{1.0f, 95 * kStep}}},
        {"relative held at the top", J::kTakeoverNone, 0.0f, 1.0f, true, 0.999f, {{100 * kStep, 1.0f}}},
        {"legacy relative", J::kTakeoverLegacyRelative, 0.0f, 1.0f, false, 0.3f,
         {{0.0f, 64 * kStep}, {1.0f / 128, 65 * kStep}, {65.0f / 128, 63 * kStep}, {0.5f, 64 * kStep}}},
        {"hook catches up from below", J::kTakeoverHook, 0.0f, 1.0f, false, 0.8f,
         {{0.2f, 0.8f}, {0.5f, 0.8f}, {0.79f, 0.8f}, {0.85f, 0.85f}, {0.3f, 0.3f}}},
        {"hook catches up from above", J::kTakeoverHook, 0.0f, 1.0f, false, 0.2f,
         {{0.9f, 0.2f}, {0.5f, 0.2f}, {0.1f, 0.1f}, {0.6f, 0.6f}}},
        {"hook within 1/128 catches at once", J::kTakeoverHook, 0.0f, 1.0f, false, 0.8f, {{0.795f, 0.795f}}},
        {"scale closes in from below", J::kTakeoverScale, 0.0f, 1.0f, false, 0.8f,
         {{0.2f, 0.8f}, {0.3f, 0.8f + 0.1f * 0.8f * 0.2f / 0.7f}}},
        {"scale closes in from above", J::kTakeoverScale, 0.0f, 1.0f, false, 0.2f,
         {{0.5f, 0.2f}, {0.6f, 0.4f}, {0.7f, 0.6f}, {0.8f, 0.8f}, {0.65f, 0.65f}}},
        // A quick sweep of which only some values arrive: at the end of its travel the controller
        // takes the parameter with it.
        {"scale meets the controller at its top", J::kTakeoverScale, 0.0f, 1.0f, false, 0.7f,
         {{0.37f, 0.7f}, {1.0f, 1.0f}, {0.5f, 0.5f}}},
        {"scale meets the controller at its bottom", J::kTakeoverScale, 0.0f, 1.0f, false, 0.3f,
         {{0.6f, 0.3f}, {0.0f, 0.0f}}},
        {"scale at an end it did not move to", J::kTakeoverScale, 0.0f, 1.0f, false, 0.7f,
         {{1.0f, 0.7f}, {1.0f, 0.7f}}},
    };
    OnMessageThread([&] {
        Controller& c = *mController;
        std::int32_t controller = 60;
        for (const Case& test : cases)
        {
            SCOPED_TRACE(test.name);
            MidiAssignmentConfig& config = c.Midi().GetCurrentMidiConfig(false);
            config.AddCCAssignment(controller, 3, static_cast<std::int32_t>(mFreq), false, false);
            config.SetCCRange(controller, 3, test.min, test.max);
            config.FindCC(controller, 3)->takeoverMode = test.takeover;
            config.FindCC(controller, 3)->isRelative = test.relative ? 1 : 0;
            c.Midi().NotifyMidiConfigChanged();
            Set(mFreq, test.start);
            for (const Step& step : test.steps)
            {
                EXPECT_EQ(c.setParamNormalized(Helper(3, controller), step.in), kResultOk);
                EXPECT_NEAR(Value(mFreq), step.after, 1e-5f) << "after " << step.in;
            }
            ++controller;
        }
    });
}

// A controller that caught its parameter lets go once the parameter moves another way (automation,
// the editor), and the start of playback forgets what it caught.
TEST_F(ControllerMidi, ACaughtControllerLetsGoWhenItsParameterMovesAnotherWay)
{
    OnMessageThread([&] {
        Controller& c = *mController;
        MidiAssignmentConfig& config = c.Midi().GetCurrentMidiConfig(false);
        config.AddCCAssignment(1, 3, static_cast<std::int32_t>(mFreq), false, false);
        config.FindCC(1, 3)->takeoverMode = JuceNorvaneLib::kTakeoverHook;
        c.Midi().NotifyMidiConfigChanged();
        Set(mFreq, 0.5f);
        ASSERT_EQ(c.setParamNormalized(Helper(3, 1), 0.5), kResultOk);
        ASSERT_EQ(c.setParamNormalized(Helper(3, 1), 0.6), kResultOk);
        EXPECT_NEAR(Value(mFreq), 0.6f, 1e-5f);
        Set(mFreq, 0.1f);
        ASSERT_EQ(c.setParamNormalized(Helper(3, 1), 0.7), kResultOk);
        EXPECT_NEAR(Value(mFreq), 0.1f, 1e-5f);

        ASSERT_EQ(c.setParamNormalized(Helper(3, 1), 0.1), kResultOk);
        const std::int32_t index = MidiAssignmentConfig::GetControllerIndex(1, 3);
        ASSERT_EQ(c.Midi().GetTakeoverState(0, index).caught.load(), 1);
        c.Midi().UpdateTakeoverForTransport(true);
        EXPECT_EQ(c.Midi().GetTakeoverState(0, index).caught.load(), 0);
        EXPECT_EQ(c.Midi().GetTakeoverState(0, index).lastMidiValue.load(), -1.0f);
    });
}

// Learning a controller that drives another parameter takes it from that one: while learning it
// moves neither, afterwards it drives the learned parameter alone.
TEST_F(ControllerMidi, LearningTakesAControllerFromTheParameterItDrove)
{
    OnMessageThread([&] {
        Controller& c = *mController;
        MidiAssignmentConfig& config = c.Midi().GetCurrentMidiConfig(false);
        config.AddCCAssignment(42, 1, static_cast<std::int32_t>(mTune), false, false);
        c.Midi().NotifyMidiConfigChanged();
        Set(mFreq, 0.2f);
        Set(mTune, 0.2f);
        c.Midi().SetMidiLearnActive(true);
        c.Midi().SetLastSelectedParameterId(mFreq, false, false);
        ASSERT_EQ(c.setParamNormalized(Helper(1, 42), 0.9), kResultOk);
        EXPECT_FLOAT_EQ(Value(mFreq), 0.2f);
        EXPECT_FLOAT_EQ(Value(mTune), 0.2f);
        EXPECT_EQ(c.Midi().GetAssignedParamId(42, 1, 0), static_cast<std::int32_t>(mFreq));
        EXPECT_TRUE(c.Midi().GetCurrentMidiConfig(false).GetAssignedControllers(static_cast<std::int32_t>(mTune), false).empty());

        c.Midi().SetMidiLearnActive(false);
        ASSERT_EQ(c.setParamNormalized(Helper(1, 42), 0.9), kResultOk);
        EXPECT_NEAR(Value(mFreq), 0.9f, 1e-5f);
        EXPECT_FLOAT_EQ(Value(mTune), 0.2f);
    });
}

TEST_F(ControllerMidi, NrpnMapsOnlyOnceCompleteAndOnlyWhenConfigured)
{
    OnMessageThread([&] {
        Controller& c = *mController;
        // RPN/NRPN tables belong to the controller configuration.
        MidiAssignmentConfig controllerConfig;
        controllerConfig.SetName("Test Controller");
        controllerConfig.factory = true;
        controllerConfig.AddRPNAssignment(0x0102, 1, true, static_cast<std::int32_t>(mFreq), false);
        c.Midi().SetMidiConfig({"Test Controller", true}, controllerConfig, true);
        c.Midi().SetCurrentFallbackMidiConfigName("Test Controller");

        const auto cc = [&](int controller, int value, int channel = 1) {
            return c.setParamNormalized(Helper(channel, controller), value / 127.0);
        };
        Set(mFreq, 0.1f);
        EXPECT_EQ(cc(99, 2), kResultOk);
        EXPECT_EQ(cc(98, 2), kResultOk);
        EXPECT_EQ(cc(6, 64), kResultOk);
        EXPECT_FLOAT_EQ(Value(mFreq), 0.1f); // three of four: nothing yet
        EXPECT_EQ(cc(38, 0), kResultOk);
        EXPECT_NEAR(Value(mFreq), 64 * 128 / 16383.0f, 1e-5f);
        EXPECT_EQ(c.Params().GetParamInterface(mFreq).GetLastOrigin(), BaseController::kOriginRpn);

        // The same number on another channel, or an RPN of that number, is not configured.
        for (const auto& [msb, lsb, channel] : {std::tuple{99, 98, 2}, std::tuple{101, 100, 1}})
        {
            cc(msb, 2, channel);
            cc(lsb, 2, channel);
            cc(6, 1, channel);
            EXPECT_EQ(cc(38, 0, channel), kResultFalse);
        }
        // Without a controller configuration nothing maps.
        c.Midi().SetCurrentFallbackMidiConfigName("");
        cc(99, 2);
        cc(98, 2);
        cc(6, 1);
        EXPECT_EQ(cc(38, 0), kResultFalse);
    });
}

// Every controller value the host sets is logged with its controller, channel and value: the
// bursts of the RPN and NRPN controllers at debug only, the others at info, each followed by a line
// when nothing is assigned to it (never for the RPN and NRPN controllers).
TEST_F(ControllerMidi, ControllerValuesAreLoggedAtTheirLevelWithUnassignedOnesNamed)
{
    OnMessageThread([&] {
        Controller& c = *mController;
        MidiAssignmentConfig& config = c.Midi().GetCurrentMidiConfig(false);
        config.AddCCAssignment(20, 2, static_cast<std::int32_t>(mFreq), false, false);
        config.AddCCAssignment(21, 2, -1, false, false); // an empty slot: found, driving nothing
        c.Midi().NotifyMidiConfigChanged();
        const auto notAssigned = [&](int channel, int controller) {
            return " Param midi " + std::to_string(Helper(channel, controller)) + " not assigned";
        };
        const struct
        {
            int level;
            int channel, controller;
            double value;
            std::vector<std::string> expected;
        } cases[] = {
            {CLog::Info, 2, 7, 0.25, {"setParamNormalized: midi cc 7 chan 2 val 0.25", notAssigned(2, 7)}},
            {CLog::Info, 2, 20, 0.25, {"setParamNormalized: midi cc 20 chan 2 val 0.25"}},
            {CLog::Info, 2, 21, 0.25, {"setParamNormalized: midi cc 21 chan 2 val 0.25", notAssigned(2, 21)}},
            {CLog::Info, 1, 6, 0.25, {}},
            {CLog::Info, 3, 100, 0.25, {}},
            {CLog::Debug, 1, 6, 0.25, {"setParamNormalized: midi cc 6 chan 1 val 0.25"}},
            {CLog::Debug, 3, 100, 0.5, {"setParamNormalized: midi cc 100 chan 3 val 0.5"}},
        };
        for (const auto& k : cases)
        {
            TestSupport::LogRecorder recorder;
            {
                TestSupport::ScopedLogCapture logging({{"midi", k.level}}, &recorder);
                EXPECT_EQ(c.setParamNormalized(Helper(k.channel, k.controller), k.value), kResultOk);
            }
            std::vector<std::string> heard;
            for (const std::string& line : recorder.lines)
                if (line.find("midi cc ") != std::string::npos || line.find(" Param midi ") != std::string::npos)
                    heard.push_back(line);
            ASSERT_EQ(heard.size(), k.expected.size())
                << "CC " << k.controller << " at level " << k.level << ": " << ::testing::PrintToString(heard);
            for (std::size_t i = 0; i < heard.size(); ++i)
                EXPECT_NE(heard[i].find(k.expected[i]), std::string::npos) << heard[i];
        }
    });
}

// A completed RPN or NRPN, as the host's controller values bring it, is logged at debug as two
// lines: its number with the bytes it came in, and its value with its data bytes. An unfinished
// sequence logs nothing, and neither does a completed one below debug.
TEST_F(ControllerMidi, ACompletedRpnOrNrpnIsLoggedAtDebugAsItsNumberAndItsValue)
{
    OnMessageThread([&] {
        Controller& c = *mController;
        struct CC
        {
            int controller;
            int value;
        };
        const struct
        {
            const char* what;
            int level;
            std::vector<CC> sequence;
            std::vector<std::string> expected;
        } cases[] = {
            {"an NRPN, data MSB first", CLog::Debug, {{99, 2}, {98, 3}, {6, 10}, {38, 5}},
             {"<== NPRN Param MSB : 2 LSB : 3 => 259", "<== NPRN Data  MSB : 10 LSB : 5 => 1285"}},
            {"an RPN, data LSB first", CLog::Debug, {{101, 0}, {100, 7}, {38, 127}, {6, 127}},
             {"<== RPN Param MSB : 0 LSB : 7 => 7", "<== RPN Data  MSB : 127 LSB : 127 => 16383"}},
            {"a second value for the number just used", CLog::Debug, {{6, 3}, {38, 4}}, {}},
            {"an NRPN still missing its data LSB", CLog::Debug, {{99, 1}, {98, 1}, {6, 1}}, {}},
            {"an NRPN below debug", CLog::Info, {{99, 2}, {98, 3}, {6, 10}, {38, 5}}, {}},
        };
        for (const auto& k : cases)
        {
            SCOPED_TRACE(k.what);
            TestSupport::LogRecorder recorder;
            {
                TestSupport::ScopedLogCapture logging({{"midi", k.level}}, &recorder);
                for (const CC& cc : k.sequence)
                    c.setParamNormalized(Helper(1, cc.controller), cc.value / 127.0);
            }
            std::vector<std::string> heard;
            for (std::string line : recorder.lines)
                if (const std::size_t at = line.find("<== "); at != std::string::npos)
                {
                    // The line as written, from its arrow to its end: the number ends the line.
                    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                        line.pop_back();
                    heard.push_back(line.substr(at));
                }
            EXPECT_EQ(heard, k.expected);
        }
    });
}

// A program change whose preset the browser refuses is still the message's: the preset played
// stays, and the log says plainly that nothing was loaded.
TEST_F(ControllerMidi, AProgramChangeTheBrowserRefusesIsLoggedAsNothingLoaded)
{
    OnMessageThread([&] {
        Controller& c = *mController;
        PlaylistBrowser& browser = AttachBrowser();
        browser.refusePresets = true;
        const ParamId programChange0 = *c.Params().GetReservedVstParamId(3, 0);
        TestSupport::LogRecorder recorder;
        {
            TestSupport::ScopedLogCapture logging({{"midi", CLog::Debug}}, &recorder);
            EXPECT_TRUE(c.HandleProgramChange(programChange0, 0, 10 / 127.0f));
        }
        EXPECT_EQ(browser.selections, (std::vector<std::pair<std::string, int>>{{"preset", 10}}));
        EXPECT_EQ(std::count_if(recorder.lines.begin(), recorder.lines.end(),
                                [](const std::string& line) {
                                    return line.find("Program Change 10 loaded no playlist preset") !=
                                           std::string::npos;
                                }),
                  1)
            << ::testing::PrintToString(recorder.lines);
    });
}

// Before the browser is made, bank select and program change select nothing and say so in a
// plain line: no exception reaches the host's call and nothing is logged as an error.
TEST_F(ControllerMidi, BankSelectAndProgramChangeBeforeTheBrowserSayItIsNotReady)
{
    OnMessageThread([&] {
        Controller& c = *mController;
        // As before the browser was made (the controller's start makes it once the host asks).
        c.PresetHost().Manager()->mPresetBrowserController.reset();
        const ParamId programChange0 = *c.Params().GetReservedVstParamId(3, 0);
        TestSupport::LogRecorder recorder;
        {
            TestSupport::ScopedLogCapture logging({{"midi", CLog::Debug}, {"internal", CLog::Debug}}, &recorder);
            EXPECT_EQ(c.setParamNormalized(Helper(0, 32), 5 / 127.0), kResultOk);
            EXPECT_EQ(c.setParamNormalized(Helper(0, 0), 3 / 127.0), kResultOk);
            EXPECT_EQ(c.setParamNormalized(programChange0, 7 / 127.0), kResultOk);
            EXPECT_TRUE(c.HandleProgramChange(programChange0, 0, 9 / 127.0f));
        }
        const auto count = [&](const std::string& text) {
            return std::count_if(recorder.lines.begin(), recorder.lines.end(),
                                 [&](const std::string& line) { return line.find(text) != std::string::npos; });
        };
        const std::pair<const char*, int> expected[] = {
            {"Song select 5 selected nothing: the preset browser is not ready yet", 1},
            {"Playlist select 3 selected nothing: the preset browser is not ready yet", 1},
            {"Program Change 7 selected nothing: the preset browser is not ready yet", 1},
            {"Program Change 9 selected nothing: the preset browser is not ready yet", 1},
            {"hasn't been created", 0},
            {"assert fail", 0},
            {"exception", 0},
        };
        for (const auto& [text, times] : expected)
            EXPECT_EQ(count(text), times) << text << "\n" << ::testing::PrintToString(recorder.lines);
    });
}

TEST_F(ControllerMidi, BankSelectAndProgramChangeDriveTheBrowser)
{
    OnMessageThread([&] {
        Controller& c = *mController;
        PlaylistBrowser& browser = AttachBrowser();
        const ParamId programChange0 = *c.Params().GetReservedVstParamId(3, 0);

        EXPECT_EQ(c.setParamNormalized(Helper(0, 32), 0.5), kResultOk); // 63.5 rounds to 64
        EXPECT_EQ(c.setParamNormalized(Helper(0, 0), 3 / 127.0), kResultOk);
        EXPECT_EQ(c.setParamNormalized(programChange0 + 2, 10 / 127.0), kResultOk);
        c.MidiInput().SetChannel(5);
        EXPECT_EQ(c.setParamNormalized(Helper(0, 32), 0.1), kResultOk); // another channel: ignored
        EXPECT_EQ(c.setParamNormalized(Helper(4, 32), 0.0), kResultOk);
        EXPECT_FALSE(c.HandleProgramChange(programChange0 + 2, 5, 0.5f));
        EXPECT_TRUE(c.HandleProgramChange(programChange0 + 4, 5, 1.0f));
        EXPECT_FALSE(c.HandleProgramChange(mFreq, 0, 0.5f));

        const std::vector<std::pair<std::string, int>> expected = {
            {"song", 64}, {"playlist", 3}, {"preset", 10}, {"song", 0}, {"preset", 127}};
        EXPECT_EQ(browser.selections, expected);
        EXPECT_EQ(browser.notified, 4); // every helper value, program changes are none
    });
}

TEST_F(ControllerMidi, LearningAssignsTheSelectedParameterAndPublishesTheChange)
{
    OnMessageThread([&] {
        Controller& c = *mController;
        c.Midi().SetMidiLearnActive(true);
        ASSERT_TRUE(c.Midi().IsMidiLearnActive());
        c.Midi().SetLastSelectedParameterId(mFreq, false, false);
        EXPECT_EQ(c.Midi().GetLearnTargetParamId(), static_cast<std::int32_t>(mFreq));

        Set(mFreq, 0.3f);
        mHost.restarts.clear();
        EXPECT_EQ(c.setParamNormalized(Helper(1, 40), 0.9), kResultOk);
        EXPECT_FLOAT_EQ(Value(mFreq), 0.3f); // learning only
        EXPECT_EQ(c.Midi().GetAssignedParamId(40, 1, 0), static_cast<std::int32_t>(mFreq));
        EXPECT_EQ(mHost.restarts, std::vector<int32>{Vst::kMidiCCAssignmentChanged});

        // Learning another controller for it moves the assignment; the old one is gone.
        EXPECT_EQ(c.setParamNormalized(Helper(1, 41), 0.9), kResultOk);
        EXPECT_EQ(c.Midi().GetAssignedParamId(41, 1, 0), static_cast<std::int32_t>(mFreq));
        EXPECT_EQ(c.Midi().GetAssignedParamId(40, 1, 0), -1);

        // Removing publishes the parameter with no controller and the full range.
        ASSERT_TRUE(c.Midi().SetMIDICCAssigned(static_cast<std::int32_t>(mFreq), -1, -1, false, false));
        const ParamValue& record = c.Params().GetParamInterface(static_cast<ParamId>(c.Midi().GetMidiAssignmentChangedParamId())).GetValue();
        ASSERT_EQ(record.GetLength(), 24u);
        std::int32_t fields[3];
        float range[2];
        std::memcpy(fields, record.GetData(), sizeof(fields));
        std::memcpy(range, record.GetData() + 12, sizeof(range));
        EXPECT_EQ(fields[0], static_cast<std::int32_t>(mFreq));
        EXPECT_EQ(fields[1], -1);
        EXPECT_EQ(fields[2], -1);
        EXPECT_EQ(range[0], 0.0f);
        EXPECT_EQ(range[1], 1.0f);

        // Deselecting stores -1.0, not a huge id.
        c.Midi().DeselectParameterForAssignment();
        EXPECT_EQ(c.Midi().GetLearnTargetParamId(), -1);
        const ParamId selected = *c.Params().GetReservedInternalParamId(3, 0);
        EXPECT_EQ(Value(selected), -1.0f);
        // Out of range controllers and channels are refused.
        EXPECT_EQ(c.Midi().GetAssignedParamId(-1, 0, 0), -1);
        EXPECT_EQ(c.Midi().GetAssignedParamId(1, -1, 0), -1);
        c.Midi().SetMidiLearnActive(false);
        EXPECT_FALSE(c.Midi().IsMidiLearnActive());
    });
}

// The editor's widget bindings select parameters for MIDI learn through the real controller and
// see its selection, its busy state and its preset manager.
TEST_F(ControllerMidi, WidgetBindingsSelectForLearnAndSeeTheControllersState)
{
    OnMessageThread([&] {
        Controller& c = *mController;
        DozozOreParamController freq(c.Core(), mFreq, 20);
        DozozOreParamController tune(c.Core(), mTune, 20);
        const ParamId learnSwitch = *c.Params().GetReservedInternalParamId(ReservedInternal::MidiAssign, 0);
        DozozOreParamController learnButton(c.Core(), learnSwitch, 20);

        // Outside MIDI learn and macro assignment a click is not taken and selects nothing.
        EXPECT_FALSE(freq.SelectForAssignment(false, false));
        EXPECT_FALSE(freq.IsSelectedForMidiAssignment());
        EXPECT_EQ(c.Midi().GetLearnTargetParamId(), -1);

        c.Midi().SetMidiLearnActive(true);
        EXPECT_TRUE(freq.SelectForAssignment(false, false));
        EXPECT_TRUE(freq.IsSelectedForMidiAssignment());
        EXPECT_FALSE(tune.IsSelectedForMidiAssignment());
        EXPECT_TRUE(tune.SelectForAssignment(false, false));
        EXPECT_TRUE(tune.IsSelectedForMidiAssignment());
        EXPECT_FALSE(freq.IsSelectedForMidiAssignment());
        // The learn switch's own widget does not take the click.
        EXPECT_FALSE(learnButton.SelectForAssignment(false, false));

        EXPECT_TRUE(freq.SelectForAssignment(false, false));
        freq.ClearMidiCCSelection();
        EXPECT_FALSE(freq.IsSelectedForMidiAssignment());
        EXPECT_EQ(c.Midi().GetLearnTargetParamId(), -1);
        // A selection left from learn mode is not shown once learn mode is off.
        EXPECT_TRUE(freq.SelectForAssignment(false, false));
        c.Midi().SetMidiLearnActive(false);
        EXPECT_FALSE(freq.IsSelectedForMidiAssignment());

        EXPECT_FALSE(freq.IsControllerBusy());
        c.Presets().SetPresetLoadingFlag(true);
        EXPECT_TRUE(freq.IsControllerBusy());
        c.Presets().SetPresetLoadingFlag(false);
        EXPECT_FALSE(freq.IsControllerBusy());
        EXPECT_TRUE(freq.QueryPresetManager());
    });
}

// The host may hand the controller only the last value of a quick sweep, while the audio thread
// saw them all: once the engine's pick-up caught the controller, its parameter follows here too.
TEST_F(ControllerMidi, AControllerTheEnginePickedUpDrivesItsParameterFromTheLastValueAlone)
{
    OnMessageThread([&] {
        Controller& c = *mController;
        c.Midi().SetGlobalTakeoverMode(JuceNorvaneLib::kTakeoverScale);
        MidiAssignmentConfig& config = c.Midi().GetCurrentMidiConfig(false);
        config.AddCCAssignment(30, 2, static_cast<std::int32_t>(mFreq), false, false);
        config.AddCCAssignment(31, 2, static_cast<std::int32_t>(mTune), false, false);
        c.Midi().NotifyMidiConfigChanged();
        Set(mFreq, 0.7f);
        Set(mTune, 0.7f);
        float engine = 0.7f;
        for (const float x : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
            c.Midi().ApplyTakeover(1, 30, 2, JuceNorvaneLib::kTakeoverScale, engine, x);
        ASSERT_FLOAT_EQ(engine, 1.0f);

        EXPECT_EQ(c.setParamNormalized(Helper(2, 30), 1.0), kResultOk);
        EXPECT_NEAR(Value(mFreq), 1.0f, 1e-5f);
        EXPECT_EQ(c.setParamNormalized(Helper(2, 30), 0.4), kResultOk) << "and follows it from then on";
        EXPECT_NEAR(Value(mFreq), 0.4f, 1e-5f);
        // Not caught by the engine: the pick-up of this side decides, and a first value only tells
        // where the controller stands.
        EXPECT_EQ(c.setParamNormalized(Helper(2, 31), 1.0), kResultOk);
        EXPECT_NEAR(Value(mTune), 0.7f, 1e-5f);
        c.Midi().SetGlobalTakeoverMode(JuceNorvaneLib::kTakeoverNone);
    });
}

// A controller far from its parameter shows where it stands (a change of the pick-up origin, which
// the controls draw as a ghost) only when it must pick the parameter up: in hook or scale mode, or
// global naming one of them. In direct mode (none, knob, global naming none) the parameter follows it
// at once and no ghost is sent.
TEST_F(ControllerMidi, OnlyAControllerThatMustPickItsParameterUpSendsWhereItStands)
{
    struct PickUpPositions : IParamListener
    {
        void OnParamChanged(ParamId, const ParamValue& value, std::int32_t origin) override
        {
            if (origin == BaseController::kOriginMidiTakeover)
                positions.push_back(value.GetFloat());
        }
        std::vector<float> positions;
    };
    namespace J = JuceNorvaneLib;
    struct Case
    {
        std::int32_t entryMode;
        std::int32_t globalMode;
        bool ghost;
        float value; // where the parameter stands after the controller's move to 0.9
    };
    const Case cases[] = {
        {J::kTakeoverHook, J::kTakeoverNone, true, 0.2f},   {J::kTakeoverScale, J::kTakeoverNone, true, 0.2f},
        {J::kTakeoverNone, J::kTakeoverHook, true, 0.2f},   {J::kTakeoverGlobal, J::kTakeoverScale, true, 0.2f},
        {J::kTakeoverGlobal, J::kTakeoverHook, true, 0.2f},
        {J::kTakeoverNone, J::kTakeoverNone, false, 0.9f},  {J::kTakeoverKnob, J::kTakeoverNone, false, 0.9f},
        {J::kTakeoverKnob, J::kTakeoverHook, false, 0.9f},  {J::kTakeoverGlobal, J::kTakeoverNone, false, 0.9f},
    };
    OnMessageThread([&] {
        Controller& c = *mController;
        std::int32_t controller = 40;
        for (const Case& test : cases)
        {
            const std::string label = "entry mode " + std::to_string(test.entryMode) + ", global " +
                                      std::to_string(test.globalMode);
            MidiAssignmentConfig& config = c.Midi().GetCurrentMidiConfig(false);
            config.AddCCAssignment(controller, 3, static_cast<std::int32_t>(mFreq), false, false);
            config.FindCC(controller, 3)->takeoverMode = test.entryMode;
            c.Midi().NotifyMidiConfigChanged();
            c.Midi().SetGlobalTakeoverMode(test.globalMode);
            Set(mFreq, 0.2f);
            PickUpPositions listener;
            c.Params().AddParamListener(mFreq, &listener);
            EXPECT_EQ(c.setParamNormalized(Helper(3, controller), 0.9), kResultOk) << label;
            c.Params().RemoveParamListenerById(mFreq, listener);
            EXPECT_NEAR(Value(mFreq), test.value, 1e-5f) << label;
            if (test.ghost)
            {
                ASSERT_EQ(listener.positions.size(), 1u) << label;
                EXPECT_NEAR(listener.positions.front(), 0.9f, 1e-5f) << label;
            }
            else
                EXPECT_TRUE(listener.positions.empty()) << label;
            ++controller;
        }
        c.Midi().SetGlobalTakeoverMode(J::kTakeoverNone);
    });
}

// A change of takeover mode alone republishes the assignments it concerns, unchanged, so that a control
// takes down the ghost of where its controller stood: the global mode concerns the assignments that
// follow it, a controller's own mode its own; setting a mode that stands publishes nothing.
TEST_F(ControllerMidi, ATakeoverModeChangeRepublishesTheAssignmentsItConcerns)
{
    namespace J = JuceNorvaneLib;
    struct Records : IParamListener
    {
        void OnParamChanged(ParamId, const ParamValue& value, std::int32_t) override
        {
            std::int32_t fields[3];
            if (value.IsData() && value.GetLength() >= sizeof(fields))
            {
                std::memcpy(fields, value.GetData(), sizeof(fields));
                seen.push_back(std::to_string(fields[0]) + "@" + std::to_string(fields[1]) + "/" +
                               std::to_string(fields[2]));
            }
        }
        std::vector<std::string> Take() { return std::exchange(seen, {}); }
        std::vector<std::string> seen;
    };
    OnMessageThread([&] {
        Controller& c = *mController;
        MidiAssignmentConfig& config = c.Midi().GetCurrentMidiConfig(false);
        config.AddCCAssignment(50, 3, static_cast<std::int32_t>(mFreq), false, false);
        config.FindCC(50, 3)->takeoverMode = J::kTakeoverNone; // follows the global mode
        config.AddCCAssignment(51, 3, static_cast<std::int32_t>(mTune), false, false);
        config.FindCC(51, 3)->takeoverMode = J::kTakeoverHook;
        c.Midi().NotifyMidiConfigChanged();
        const std::string freq = std::to_string(mFreq) + "@50/3";
        const std::string tune = std::to_string(mTune) + "@51/3";
        const ParamId globalMode = *c.Params().FindParamId(0, "MIDITakeOverMode");
        const auto recordId = static_cast<ParamId>(c.Midi().GetMidiAssignmentChangedParamId());
        Records records;
        c.Params().AddParamListener(recordId, &records);

        Set(globalMode, 0.5f); // hook
        EXPECT_EQ(c.Midi().GetGlobalTakeoverMode(), J::kTakeoverHook);
        EXPECT_EQ(records.Take(), std::vector<std::string>{freq});
        Set(globalMode, 0.5f);
        EXPECT_TRUE(records.Take().empty()) << "the mode stood";

        c.Midi().SetTakeoverModeForController(J::kTakeoverKnob, 51);
        EXPECT_EQ(records.Take(), std::vector<std::string>{tune});
        c.Midi().SetTakeoverModeForController(J::kTakeoverKnob, 51);
        EXPECT_TRUE(records.Take().empty()) << "the mode stood";
        EXPECT_EQ(c.Midi().GetAssignedParamId(51, 3, 0), static_cast<std::int32_t>(mTune));

        c.Params().RemoveParamListenerById(recordId, records);
        Set(globalMode, 0.0f);
    });
}

// With the bundle's MIDI files in place, an instance starts on the factory layout (controller 74
// on channel 1 drives the cutoff). Learned on channel 2 the controller drives the cutoff there and
// no longer on channel 1; saved as the user's default, the next instance starts with it.
TEST_F(ControllerMidi, ALearnedControllerDrivesItsControlAndItsSavedDefaultComesBack)
{
    const std::filesystem::path resources = mFolder.Path() / "Resources";
    std::filesystem::copy_file(std::string(TARSEL_RESOURCES_FOLDER) + "/plugin.prefmidi.xml",
                               resources / "plugin.prefmidi.xml");
    std::filesystem::copy(std::string(TARSEL_RESOURCES_FOLDER) + "/controllers", resources / "controllers",
                          std::filesystem::copy_options::recursive);
    const ParamId cutoff = *GetParamIdFromName(2, "FREQ_FILTRE1");
    const auto start = [&] {
        auto* instance = new Controller(mFolder.Slash() + "Tarsel3.so");
        EXPECT_EQ(instance->initialize(nullptr), kResultOk);
        instance->setComponentHandler(&mHost);
        return instance;
    };
    const auto stop = [&](Controller* instance) {
        instance->setComponentHandler(nullptr);
        instance->terminate();
        instance->release();
    };
    const auto sweep = [&](Controller& c, int channel, int value) {
        EXPECT_EQ(c.setParamNormalized(Helper(channel, 74), value / 127.0), kResultOk);
        return c.Params().GetParamFloatValue(cutoff);
    };
    const std::string userFile = JuceNorvaneLib::MidiConfigManager::GetUserMidiConfigPath();
    std::filesystem::remove(userFile);

    OnMessageThread([&] {
        Controller* first = start();
        EXPECT_EQ(first->Midi().GetCurrentMidiConfigName(), "Generic");
        EXPECT_NEAR(sweep(*first, 0, 20), 20 / 127.0f, 1e-4f) << "the factory layout";

        first->Midi().SetMidiLearnActive(true);
        first->Midi().SetLastSelectedParameterId(cutoff, false, false);
        sweep(*first, 1, 64);
        first->Midi().SetMidiLearnActive(false);
        EXPECT_EQ(first->Midi().GetAssignedParamId(74, 1, 0), static_cast<std::int32_t>(cutoff));
        EXPECT_NEAR(sweep(*first, 1, 127), 1.0f, 1e-4f);
        EXPECT_NEAR(sweep(*first, 1, 32), 32 / 127.0f, 1e-4f);
        EXPECT_NEAR(sweep(*first, 0, 100), 32 / 127.0f, 1e-4f) << "channel 1 still drives the cutoff";

        // Saved under a name and made the default, as the configuration menu does.
        JuceNorvaneLib::MidiAssignmentConfig copy = first->Midi().GetCurrentMidiConfig(false);
        copy.SetName("learned");
        copy.factory = false;
        copy.modified = false;
        first->Midi().SetMidiConfig({"learned", false}, copy, false);
        first->Midi().SetCurrentMidiConfigName({"learned", false});
        first->Midi().SetDefaultConfigForController(0, "learned");
        ASSERT_TRUE(first->Midi().SaveUserMIDIConfigs());
        stop(first);

        Controller* second = start();
        EXPECT_EQ(second->Midi().GetCurrentMidiConfigName(), "learned");
        EXPECT_NEAR(sweep(*second, 1, 127), 1.0f, 1e-4f) << "the learned controller is not back";
        EXPECT_NEAR(sweep(*second, 0, 10), 1.0f, 1e-4f);
        stop(second);
    });
    std::filesystem::remove(userFile);
}

TEST_F(ControllerMidi, LiveLoadingThePlugInDirectlyIsNotToldOfAssignmentChanges)
{
    OnMessageThread([&] {
        Controller& c = *mController;
        c.Changes().SetHostKind(1);
        TestSupport::NamedHostApplication live("Live");
        c.Host().ReadHostName(&live);
        mHost.restarts.clear();
        ASSERT_TRUE(c.Midi().SetMIDICCAssigned(static_cast<std::int32_t>(mFreq), 10, 0, false, true));
        EXPECT_EQ(c.Midi().GetAssignedParamId(10, 0, 0), static_cast<std::int32_t>(mFreq));
        EXPECT_TRUE(mHost.restarts.empty());
        TestSupport::NamedHostApplication wrapper(kVst2WrapperName);
        c.Host().ReadHostName(&wrapper);
        ASSERT_TRUE(c.Midi().SetMIDICCAssigned(static_cast<std::int32_t>(mFreq), 11, 0, false, true));
        EXPECT_EQ(mHost.restarts, std::vector<int32>{Vst::kMidiCCAssignmentChanged});
    });
}

TEST_F(ControllerMidi, ToolFilesGoToTheDesktopNamedAfterTheInstrument)
{
    Controller& c = *mController;
    const std::string home = mFolder.MakeFolder("home");
    std::filesystem::create_directories(home + "/Desktop");
    struct HomeGuard
    {
        explicit HomeGuard(const std::string& home)
        {
            if (const char* old = std::getenv("HOME"))
                saved = old;
            setenv("HOME", home.c_str(), 1);
        }
        ~HomeGuard() { setenv("HOME", saved.c_str(), 1); }
        std::string saved;
    } homeGuard(home);

    EXPECT_FALSE(c.Services().WriteParamNames("", 3));
    ASSERT_TRUE(c.Services().WriteParamNames("", 0));
    const std::string instrument = JuceNorvaneLib::GetInstrumentName(2, false);
    EXPECT_TRUE(std::filesystem::exists(home + "/Desktop//" + JuceNorvaneLib::GetInstrumentName(2, true) +
                                        "_ParamNames.xml"));

    // The performance controls come from the "Palmkeys 3" layout, channel 1, in the layout's order.
    MidiAssignmentConfig layout;
    layout.SetName("Palmkeys 3");
    layout.factory = true;
    layout.AddCCAssignment(76, 0, static_cast<std::int32_t>(mTune), false, false);
    layout.AddCCAssignment(74, 0, static_cast<std::int32_t>(mFreq), false, false);
    layout.AddCCAssignment(71, 1, static_cast<std::int32_t>(*GetParamIdFromName(2, "FREQ_OSC2")), false, false);
    c.Midi().SetMidiConfig({"Palmkeys 3", true}, layout, false);
    ASSERT_TRUE(c.NksChannel().Description().WriteDescription());

    std::ifstream file(home + "/Desktop//" + instrument + "_NKS2.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "# PERFORMANCE");
    EXPECT_EQ(lines[1], "--- " + std::to_string(mFreq) + " Osc 1 Frequency");
    EXPECT_EQ(lines[2], "--- " + std::to_string(mTune) + " Osc 1 Fine Tune");
    EXPECT_EQ(lines[3], "# GROUPS");
    const auto find = [&](const std::string& text) { return std::find(lines.begin(), lines.end(), text); };
    const auto group = find("# Oscillators");
    const auto section = find("=== Osc 1");
    // Parameters by their display names, less the words of their group and section.
    const auto entry = find("----- " + std::to_string(mFreq) + " Frequency");
    ASSERT_NE(entry, lines.end());
    EXPECT_TRUE(group < section && section < entry);
    EXPECT_EQ(find("----- " + std::to_string(mFirst) + " " + c.Midi().GetParamName(static_cast<std::int32_t>(mFirst))),
              lines.end());
}

TEST_F(ControllerMidi, AnNksHostReadsThePerformancePageAndGroupsAsMetadata)
{
    Controller& c = *mController;
    MidiAssignmentConfig layout;
    layout.SetName("Palmkeys 3");
    layout.factory = true;
    layout.AddCCAssignment(76, 0, static_cast<std::int32_t>(mTune), false, false);
    layout.AddCCAssignment(74, 0, static_cast<std::int32_t>(mFreq), false, false);
    c.Midi().SetMidiConfig({"Palmkeys 3", true}, layout, false);

    // The host finds the metadata interface on the plug-in object.
    nks::INKSMetadataPlugin* plugin = nullptr;
    ASSERT_EQ(c.queryInterface(nks::INKSMetadataPlugin::iid, reinterpret_cast<void**>(&plugin)), kResultOk);
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->getMetadata(nullptr), kResultFalse);
    IPtr<MemoryStream> stream = owned(new MemoryStream);
    ASSERT_EQ(plugin->getMetadata(stream), kResultOk);
    const msgpack::object_handle handle =
        msgpack::unpack(stream->getData(), static_cast<std::size_t>(stream->getSize()));
    const msgpack::object& root = handle.get();
    ASSERT_EQ(root.type, msgpack::type::MAP);
    ASSERT_EQ(root.via.map.size, 3u);
    const msgpack::object& navigation = root.via.map.ptr[2].val;
    ASSERT_EQ(navigation.via.map.size, 2u);

    // One performance section "Main", in the controllers' fixed order (74 before 76).
    const auto sections = [](const msgpack::object& array) {
        std::vector<std::pair<std::string, std::vector<std::pair<std::uint32_t, std::string>>>> out;
        for (const msgpack::object& s : array.as<std::vector<msgpack::object>>())
        {
            auto& section = out.emplace_back(s.via.map.ptr[0].val.as<std::string>(),
                                             std::vector<std::pair<std::uint32_t, std::string>>{});
            for (const msgpack::object& p : s.via.map.ptr[1].val.as<std::vector<msgpack::object>>())
                section.second.emplace_back(p.via.map.ptr[0].val.as<std::uint32_t>(), p.via.map.ptr[1].val.as<std::string>());
        }
        return out;
    };
    const auto performance = sections(navigation.via.map.ptr[0].val);
    ASSERT_EQ(performance.size(), 1u);
    EXPECT_EQ(performance[0].first, "Main");
    EXPECT_EQ(performance[0].second,
              (std::vector<std::pair<std::uint32_t, std::string>>{{mFreq, "Osc 1 Frequency"}, {mTune, "Osc 1 Fine Tune"}}));
    // Groups name parameters by display name, not by the description's internal name.
    bool found = false;
    for (const msgpack::object& group : navigation.via.map.ptr[1].val.as<std::vector<msgpack::object>>())
        for (const auto& [section, parameters] : sections(group.via.map.ptr[1].val))
            for (const auto& [id, name] : parameters)
                if (id == mFreq)
                {
                    found = true;
                    EXPECT_EQ(group.via.map.ptr[0].val.as<std::string>(), "Oscillators");
                    EXPECT_EQ(section, "Osc 1");
                    EXPECT_EQ(name, "Frequency");
                }
    EXPECT_TRUE(found);

    // A layout that maps none of the performance controllers gives no metadata.
    MidiAssignmentConfig empty;
    empty.SetName("Palmkeys 3");
    empty.factory = true;
    c.Midi().SetMidiConfig({"Palmkeys 3", true}, empty, false);
    IPtr<MemoryStream> refused = owned(new MemoryStream);
    EXPECT_EQ(plugin->getMetadata(refused), kResultFalse);
    EXPECT_EQ(refused->getSize(), 0);
    plugin->release();

    // The vendor-specific face answers the host's queries through the same channel.
    nks::INKS1Plugin* queries = nullptr;
    ASSERT_EQ(c.queryInterface(nks::INKS1Plugin::iid, reinterpret_cast<void**>(&queries)), kResultOk);
    std::int32_t value = 0;
    EXPECT_EQ(queries->vendorSpecific(0x4E49000C, 0, &value, 0.0f), 1);
    EXPECT_EQ(value, 3);
    queries->release();
}

// The host names a parameter as the description names it for musicians, its short title too when
// the description gives no short name; a name given later (a macro's) replaces the title, and an
// empty one gives the description's names back. The plug-in keeps finding it by its code name, and
// the host hears of each change of title.
TEST_F(ControllerMidi, HostTitlesAreTheDisplayNamesAndAnEmptyRenameRestoresThem)
{
    Controller& c = *mController;
    const auto titles = [&](ParamId id) {
        Vst::ParameterInfo info{};
        EXPECT_EQ(c.getParameterInfo(static_cast<int32>(id), info), kResultOk);
        return std::pair(Narrow(info.title), Narrow(info.shortTitle));
    };
    using Titles = std::pair<std::string, std::string>;
    EXPECT_EQ(titles(mFreq), Titles("Osc 1 Frequency", "Osc 1 Frequency"));
    EXPECT_EQ(titles(mTune), Titles("Osc 1 Fine Tune", "Osc 1 Fine Tune"));

    mHost.restarts.clear();
    // The macros' manager names a parameter through the bridge the object hands it.
    Controller::MacroBridgeSite bridgeSite(c);
    MacroControllerBridge macros(bridgeSite);
    macros.SetParamName(mFreq, "M1 Sweep");
    EXPECT_EQ(titles(mFreq), Titles("M1 Sweep", "M1 Sweep"));
    macros.SetParamName(mFreq, "");
    EXPECT_EQ(titles(mFreq), Titles("Osc 1 Frequency", "Osc 1 Frequency"));
    macros.SetParamName(mFreq, "");
    EXPECT_EQ(mHost.restarts, (std::vector<int32>{Vst::kParamTitlesChanged, Vst::kParamTitlesChanged}));

    bool isList = true;
    std::uint32_t size = 0;
    std::string name;
    ASSERT_TRUE(c.Services().GetHostParamInfo(mFreq, isList, size, name));
    EXPECT_EQ(name, "FREQ_OSC1");
    EXPECT_EQ(GetParamIdFromName(2, "FREQ_OSC1"), std::optional<ParamId>(mFreq));
}

// Host kind 3 hears back a move of the pitch bend or the mod wheel that it made itself; no other
// host hears it, and that host hears no other parameter it moved.
TEST_F(ControllerMidi, OneHostKindHearsItsOwnWheelMovesBack)
{
    OnMessageThread([&] {
        Controller& c = *mController;
        const ParamId pitchBend = *GetParamIdFromName(2, "VST3_PitchBend");
        const ParamId modWheel = *GetParamIdFromName(2, "VST3_CtrlModWheel");
        const struct
        {
            std::int32_t hostType;
            ParamId id;
            bool echoed;
        } cases[] = {
            {3, pitchBend, true}, {3, modWheel, true}, {3, mFreq, false}, {0, pitchBend, false}, {1, modWheel, false},
        };
        const std::int32_t hostType = c.Changes().GetHostKind();
        double value = 0.25;
        for (const auto& k : cases)
        {
            c.Changes().SetHostKind(k.hostType);
            mHost.edits.clear();
            value += 0.125;
            EXPECT_EQ(c.setParamNormalized(k.id, value), kResultOk);
            EXPECT_EQ(mHost.edits, k.echoed ? std::vector<Vst::ParamID>{k.id} : std::vector<Vst::ParamID>{})
                << "host type " << k.hostType << ", parameter " << k.id;
        }
        c.Changes().SetHostKind(hostType);
    });
}

// A host value is applied only when it lies in 0..1, differs from the current one and the
// parameter is not being dragged in the editor; -1 is an accepted no-op, other values are refused.
TEST_F(ControllerMidi, AHostValueIsAppliedOnlyWhenNewInRangeAndNotUnderEdit)
{
    TestSupport::LogRecorder log;
    TestSupport::ScopedLogCapture capture({{"parameters", CLog::Info}}, &log);
    OnMessageThread([&] {
        Controller& c = *mController;
        const struct
        {
            const char* name;
            double value;
            bool underEdit;
            tresult result;
            float after;
            const char* logged;
        } cases[] = {
            {"a new value", 0.25, false, kResultOk, 0.25f, nullptr},
            {"minus one", -1.0, false, kResultOk, 0.5f, nullptr},
            {"below range", -0.5, false, kResultFalse, 0.5f, nullptr},
            {"above range", 1.5, false, kResultFalse, 0.5f, nullptr},
            {"not a number", std::nan(""), false, kResultFalse, 0.5f, nullptr},
            {"the current value", 0.5, false, kResultOk, 0.5f, "] IGNORED (equal value) 0.5"},
            {"under edit", 0.75, true, kResultOk, 0.5f, "] IGNORED (param under edition) 0.75"},
        };
        for (const auto& k : cases)
        {
            SCOPED_TRACE(k.name);
            Set(mFreq, 0.5f);
            if (k.underEdit)
                c.Changes().BeginEdit(static_cast<std::int32_t>(BaseController::kOriginSingleGesture), mFreq);
            {
                std::lock_guard lock(log.mutex);
                log.lines.clear();
            }
            mHost.edits.clear();
            EXPECT_EQ(c.setParamNormalized(mFreq, k.value), k.result);
            EXPECT_EQ(Value(mFreq), k.after);
            EXPECT_FLOAT_EQ(static_cast<float>(c.getParamNormalized(mFreq)), k.after);
            EXPECT_TRUE(mHost.edits.empty()) << "the host is never told back its own value";
            if (k.underEdit)
                c.Changes().EndEdit(static_cast<std::int32_t>(BaseController::kOriginSingleGesture), mFreq);
            if (k.logged != nullptr)
            {
                const std::string expected = " setParamNormalized " + std::to_string(mFreq) + k.logged;
                std::lock_guard lock(log.mutex);
                EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [&](const std::string& line) {
                    return line.find(expected) != std::string::npos;
                })) << expected;
            }
        }
    });
}

TEST_F(ControllerMidi, HostParameterFactsAndTheMonoSwitches)
{
    Controller& c = *mController;
    bool isList = true;
    std::uint32_t size = 99;
    std::string name;
    ASSERT_TRUE(c.Services().GetHostParamInfo(mFreq, isList, size, name));
    EXPECT_FALSE(isList);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(name, "FREQ_OSC1");
    const ParamId range = *GetParamIdFromName(2, "RANGE_OSC1");
    ASSERT_TRUE(c.Services().GetHostParamInfo(range, isList, size, name));
    EXPECT_TRUE(isList);
    EXPECT_GT(size, 1u);
    EXPECT_FALSE(c.Services().GetHostParamInfo(kInternalParamBit | 3, isList, size, name));

    const auto mono = c.Params().GetReservedStateParamId(9, 0);
    const auto monoIn = c.Params().GetReservedStateParamId(10, 0);
    const auto monoOut = c.Params().GetReservedStateParamId(11, 0);
    const bool expected = monoIn || monoOut || mono;
    EXPECT_EQ(c.Services().SetMonoInputOutput(true, false), expected);
    if (monoIn)
    {
        EXPECT_EQ(Value(*monoIn), 1.0f);
    }
    if (mono)
    {
        EXPECT_EQ(Value(*mono), 0.0f);
    }
}

TEST_F(ControllerMidi, EncodersStepParametersAndReturnToTheirCentre)
{
    OnMessageThread([&] {
        Controller& c = *mController;
        // Without a named hardware controller, encoders are relative around 64.
        Set(mTune, 0.9f);
        EXPECT_EQ(c.Midi().Encoders().GetRelativeEncoderStep(mTune, EncoderDecoding::kEncoderCentre), 0);
        EXPECT_EQ(c.Midi().Encoders().GetRelativeEncoderStep(mTune, 0.0f), 0);
        EXPECT_FLOAT_EQ(Value(mTune), 0.9f);
        EXPECT_EQ(c.Midi().Encoders().GetRelativeEncoderStep(mTune, 70.0f / 127.0f), 1);
        EXPECT_FLOAT_EQ(Value(mTune), EncoderDecoding::kEncoderCentre);
        EXPECT_EQ(c.Midi().Encoders().GetRelativeEncoderStep(mTune, 60.0f / 127.0f), -1);

        Set(mFreq, 0.5f);
        c.Midi().Encoders().StepParamByEncoder(mFreq, 2, 0.0f);
        EXPECT_NEAR(Value(mFreq), 0.5f + 2.0f / 127.0f, 1e-6f);
        c.Midi().Encoders().StepParamByEncoder(mFreq, 1000, 0.0f);
        EXPECT_FLOAT_EQ(Value(mFreq), 1.0f);

        // A listed parameter moves by at least one entry per detent.
        const ParamId range = *GetParamIdFromName(2, "RANGE_OSC1");
        const std::uint32_t entries = c.Params().GetParamInterface(range).GetValueCount();
        ASSERT_GT(entries, 1u);
        Set(range, 0.0f);
        c.Midi().Encoders().StepParamByEncoder(range, 1, 0.0f);
        EXPECT_NEAR(Value(range), 1.0f / static_cast<float>(entries), 1e-6f);
    });
}
