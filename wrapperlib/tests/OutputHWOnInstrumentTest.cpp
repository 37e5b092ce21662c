// The hardware state manager on the real instrument: what a controller's screen and LEDs receive
// through a recording port standing in for the device, with a clock the test moves.

#include "EditorViews/MainEditor.h"
#include "LogTestSupport.h"
#include "Macros/MacroHosting.h"
#include "MidiMapping/MidiMapping.h"
#include "OutputMidi/OutputMidiHosting.h"
#include "RecordingMidiPort.h"
#include "RunningInstrumentSupport.h"
#include "State/StateKeeper.h"
#include "TempFolder.h"

#include "Assembly/WidgetLibraryServices.h"
#include "DeclarativeUI/ViewComp.h"
#include "HostValues/IControllerCore.h"
#include "Macros/ParamMappingMgr.h"
#include "Midi/MidiAssignmentConfig.h"
#include "MidiOut/Controllers/ControllerEvent.h"
#include "MidiOut/Controllers/MidiControllerBrowser.h"
#include "MidiOut/Controllers/SysexButton.h"
#include "MidiOut/Controllers/SysexShared.h"
#include "MidiOut/Controllers/Tonedeck3/TD3BrowseFiltersScreen.h"
#include "MidiOut/Controllers/Tonedeck3/TD3Browser.h"
#include "MidiOut/OutputHWManager.h"
#include "MidiOut/OutputMidiManager.h"
#include "MidiOut/ScreenMessage.h"
#include "Params/ParamIdLookup.h"
#include "Params/ParameterDescriptor.h"
#include "Preset/InstrumentTable.h"
#include "Preset/StatePresetBrowserController.h"
#include "PresetBrowser/Views/BrowserToolbarPreset.h"
#include "PresetBrowser/IBrowserPage.h"
#include "UserPresets/LivePlaylist.h"
#include "UserPresets/PlaylistController.h"
#include "EditorHost/JucedUIBuilder.h"
#include "State/StateStream.h"
#include "Widgets/MessageManagerControlled.h"
#include "PresetHosting/PresetHosting.h"

#include <public.sdk/source/common/memorystream.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>

using namespace RunningInstrument;
using TestSupport::Hex;
using TestSupport::MidiRecord;
using TestSupport::RecordingPortFactory;

namespace {

constexpr const char* kControllers = R"(<rootnode version="1">
<defaultcontroller name="Generic MIDI Controller"/>
<controller name="Tonedeck mk3" substr="1" patchid_global="0x21" patchid_setvalues="0x22">
  <device outputname="Tonedeck mk3 DAW" inputname="Tonedeck mk3 DAW"/>
  <action type="lcd" version="2" param="Hardware Display"/>
  <action type="set_value" version="2" subcommandid="0x02" param="HardwareUndoLEDControl" itemid="0x11"/>
  <flags display_values="1"/>
</controller>
<controller name="Palmkeys 3" substr="1" patchid_global="0x21" patchid_setvalues="0x22">
  <device outputname="Palmkeys 3 DAW" inputname="Palmkeys 3 DAW"/>
  <action type="lcd" version="2" param="Hardware Display"/>
</controller>
<controller name="Tonedeck Quenby mk3" substr="1" patchid_global="0x21" patchid_setvalues="0x22">
  <device outputname="Quenby mk3 DAW" inputname="Quenby mk3 DAW"/>
  <action type="lcd" version="3" subcommandid="0x05" param="Hardware Display"/>
  <action type="soft_connect" version="3" subcommandid="0x06" param="HardwareSendSoftConnect"/>
  <action type="set_property" version="3" subcommandid="0x02" index="0" param="HardwareDisplayLEDControl1" senddiscreteval="1" itemid="0x13"/>
  <action type="set_property" version="3" subcommandid="0x02" index="0" param="HardwareDisplayLEDControl2" senddiscreteval="1" itemid="0x14"/>
  <action type="set_property" version="3" subcommandid="0x02" index="0" param="HardwareDisplayLEDControl3" senddiscreteval="1" itemid="0x15"/>
  <action type="set_property" version="3" subcommandid="0x02" index="0" param="HardwareDisplayLEDControl4" senddiscreteval="1" itemid="0x16"/>
  <flags display_values="1"/>
</controller>
</rootnode>)";

// Reserved host-visible commands of the hardware.
constexpr std::int32_t kBrowsePreset = 5;
constexpr std::int32_t kValidatePreset = 6;
constexpr std::int32_t kHardwareSaveControl = 22;
constexpr std::int32_t kHardwareUndoControl = 23;
constexpr std::int32_t kHardwareDisplayControl1 = 25;
constexpr std::int32_t kSendValuesToMidiController = 14;
constexpr std::int32_t kHardwareBackControl = 33;
// Reserved internal parameters.
constexpr std::int32_t kMidiAssign = 2;

std::string Text(const std::string& bytes)
{
    return Hex(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// What the lcd actions make of a screen message.
std::string LcdV2(const std::string& payload)
{
    return "F0 00 21 3D 7F 42 04 21 60 " + Text(payload) + " F7";
}
std::string LcdV3(const std::string& payload)
{
    return "F0 00 21 3D 7F 42 00 21 05 " + Text(payload) + " F7";
}

std::string Bytes(std::initializer_list<int> bytes)
{
    std::string out;
    for (const int b : bytes)
        out.push_back(static_cast<char>(b));
    return out;
}

// Counts the loads the preset manager announces.
class LoadCounter final : public Norvane::JuceNorvaneLib::IPresetManager::IListener
{
public:
    explicit LoadCounter(PresetManager& manager) : mManager(manager) {}
    void OnPresetManagerChanged() override {}
    void OnPresetLoadingEnded() override {}
    void OnFocusedPresetChanged(const Norvane::JuceNorvaneLib::PresetDataId&, int, int) override {}
    void OnPresetLoaded() override
    {
        std::lock_guard lock(mMutex);
        mNames.push_back(mManager.mCurrentPreset.mId.mName);
        mChanged.notify_all();
    }
    bool WaitForLoads(std::size_t count)
    {
        std::unique_lock lock(mMutex);
        return mChanged.wait_for(lock, 60s, [&] { return mNames.size() >= count; });
    }
    std::vector<std::string> Names()
    {
        std::lock_guard lock(mMutex);
        return mNames;
    }

private:
    PresetManager& mManager;
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<std::string> mNames;
};

class OutputHWOnInstrumentTest : public RunningInstrumentTest
{
protected:
    static void TearDownTestSuite()
    {
        sRetired.clear();
        RunningInstrumentTest::TearDownTestSuite();
    }
    ~OutputHWOnInstrumentTest() override
    {
        if (mInstrument && !mTerminated)
            OnMessageThread([this] { return mInstrument->terminate(); });
        if (mInstrument)
            sRetired.push_back(mInstrument);
    }

    // controllersFile: the fixture above when empty.
    BaseController& Start(const std::string& device, const std::string& controllersFile = {})
    {
        CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(sBundle->ResourcesFolder());
        mInstrument = Steinberg::owned(new BaseController(sBundle->ModulePath()));
        OutputMidiOverrides overrides;
        overrides.mPortFactory = [this] {
            auto factory = std::make_unique<RecordingPortFactory>(mRecord);
            mFactory = factory.get();
            return factory;
        };
        overrides.mClock = [this] { return mNow; };
        overrides.mDeviceNames = [device] { return std::vector<std::string>{device}; };
        overrides.mControllersFile =
            controllersFile.empty() ? mFolder.Write("controllers.prefmidi.xml", kControllers) : controllersFile;
        overrides.mUseToolkitTimer = false;
        mInstrument->OutputMidi().SetOverrides(std::move(overrides));
        EXPECT_EQ(OnMessageThread([this] { return mInstrument->initialize(&mHost); }), Steinberg::kResultOk);
        // Selecting a controller builds its screen tree when it has one; most tests here drive the
        // manager's own screens, and drop it.
        if (!mKeepScreenTree)
            OnMessageThread([this] { return Hardware().BuildSysexBrowser("none", false); });
        Sent();
        return *mInstrument;
    }

    OutputHWManager& Hardware() { return *mInstrument->OutputMidi().GetOutputHWManager(); }
    // What reached the port since the last call: every pending change sent, one tick at a time.
    std::vector<std::string> Sent()
    {
        OnMessageThread([this] {
            // None after terminate: what it sent is all there is.
            if (OutputMidiManager* manager = mInstrument->OutputMidi().GetOutputMidiManager())
                for (int guard = 0; manager->GetPendingSendCount() > 0 && guard < 1000; ++guard)
                    manager->Tick();
        });
        std::vector<std::string> sent;
        for (const auto& message : mRecord->Messages())
        {
            // Whatever a frame carries, nothing between its ends may look like a status byte.
            if (!message.empty() && message.front() == 0xF0)
            {
                EXPECT_TRUE(std::all_of(message.begin() + 1, message.end() - 1, [](std::uint8_t b) { return b < 0x80; }))
                    << Hex(message);
            }
            sent.push_back(Hex(message));
        }
        mRecord->Clear();
        return sent;
    }
    // Only the screen's frames (the lcd actions).
    std::vector<std::string> Screens()
    {
        std::vector<std::string> screens;
        for (const std::string& frame : Sent())
            if (frame.starts_with("F0 00 21 3D 7F 42 04 21 60") || frame.starts_with("F0 00 21 3D 7F 42 00 21 05"))
                screens.push_back(frame);
        return screens;
    }
    // Moves the clock on and fires the hardware timers that became due.
    void Advance(std::chrono::milliseconds by)
    {
        mNow += by;
        OnMessageThread([this] { Hardware().GetTimers().FireDue(); });
    }
    ParamId Id(const char* name) const { return *GetParamIdFromName(BaseController::kMainInstrument, name); }
    ParamId Command(std::int32_t index)
    {
        return OnMessageThread([&] { return *mInstrument->Params().GetReservedVstParamId(index, 0); });
    }
    void Set(std::int32_t origin, ParamId id, float value)
    {
        OnMessageThread([&] { mInstrument->Core().SetParamValue(origin, id, ParamValue(value)); });
    }
    // A controller on channel 1 learnt to drive the parameter; hook: picked up only when it meets the value.
    void Learn(int controller, const char* name, bool hook)
    {
        OnMessageThread([&] {
            auto& config = mInstrument->Midi().GetCurrentMidiConfig(false);
            config.AddCCAssignment(controller, 0, static_cast<std::int32_t>(Id(name)), false, false);
            if (hook)
                config.FindCC(controller, 0)->takeoverMode = Norvane::JuceNorvaneLib::kTakeoverHook;
            mInstrument->Midi().NotifyMidiConfigChanged();
        });
    }
    void Turn(int controller, float value)
    {
        OnMessageThread([&] {
            const ParamId helper = *mInstrument->Midi().GetFirstCcHelperId() + static_cast<ParamId>(controller);
            return mInstrument->setParamNormalized(helper, value);
        });
    }

    static std::vector<UserPreset> Woods()
    {
        std::vector<UserPreset> presets;
        for (const char* name : {"Amber", "Birch", "Cedar", "Dune", "Elm"})
            presets.push_back({name, "Pad"});
        return presets;
    }
    // A browser over the given presets (by default five presets of one bank, in name order).
    // The user's playlist "Stage Set": its one song, "Song 1", plays Amber, then Birch. Message thread.
    static bool CreateStageSet(StatePresetBrowserController& browser)
    {
        std::vector<std::string> paths;
        for (const char* name : {"Amber", "Birch"})
            paths.push_back(browser.GetUserFolder() + "/Woods/" + name);
        std::string playlist = "Stage Set";
        std::string error;
        return Norvane::JuceNorvaneLib::PlaylistController(browser).CreatePlaylist(playlist, paths, false, error);
    }
    StatePresetBrowserController* AddBrowser(BaseController& instrument,
                                             const std::vector<UserPreset>& presets = Woods())
    {
        return AddUserBrowser(instrument, mFolder.MakeFolder("presets" + std::to_string(mBrowserCount++)), presets,
                              {.mWithoutDataParams = true});
    }
    // Loads the browser's first preset (a user's); its file, empty when it did not load.
    std::string LoadFirstRow(StatePresetBrowserController* browser)
    {
        const std::string path = OnMessageThread([&] { return browser->GetResultRows().at(0).mPath; });
        if (!OnMessageThread([&] { return browser->LoadPresetFromPath(0, 0, path, 0, true); }))
            return {};
        Flush();
        return path;
    }
    std::string RowName(StatePresetBrowserController* browser, int row)
    {
        return OnMessageThread([&] { return browser->GetResultRows().at(static_cast<std::size_t>(row)).mId.mName; });
    }
    template <typename F>
    auto OnHardware(F&& f)
    {
        return OnMessageThread([&] { return f(Hardware()); });
    }
    // Ends every display period of the screen tree at once: what a component held back goes out now.
    void FlushDisplays()
    {
        OnHardware([](OutputHWManager& hw) {
            std::function<void(SysexComponent&)> flush = [&](SysexComponent& c) {
                if (c.isTimerRunning(SysexComponent::kRefresh))
                    c.timerCallback(SysexComponent::kRefresh);
                for (const auto& child : c.GetChildren())
                    flush(*child);
            };
            flush(*hw.GetRootComponent());
        });
    }
    bool Dispatch(const ControllerEvent& event)
    {
        return OnHardware([&](OutputHWManager& hw) { return hw.DispatchControllerEvent(event); });
    }

    // A test's own log recorder goes when its body ends, before the fixture terminates; the
    // instrument's timers log, so such a test terminates first.
    Steinberg::tresult Terminate()
    {
        mTerminated = true;
        return OnMessageThread([this] { return mInstrument->terminate(); });
    }

    TestSupport::TempFolder mFolder;
    int mBrowserCount = 0;
    std::shared_ptr<MidiRecord> mRecord = std::make_shared<MidiRecord>();
    RecordingPortFactory* mFactory = nullptr;
    std::chrono::steady_clock::time_point mNow{std::chrono::seconds(100)};
    Steinberg::IPtr<BaseController> mInstrument;
    bool mTerminated = false;
    bool mKeepScreenTree = false;
    static inline std::vector<Steinberg::IPtr<BaseController>> sRetired;
};

TEST_F(OutputHWOnInstrumentTest, AKnobTurnShowsNameAndValueThenTheScreenComesBackAfterTwoSeconds)
{
    Start("Tonedeck mk3 DAW");
    OnMessageThread([this] { Hardware().RefreshPresetScreen(true); });
    const std::vector<std::string> presetScreen = Sent();
    ASSERT_EQ(presetScreen.size(), 1u);
    EXPECT_EQ(presetScreen[0], LcdV2(Bytes({1}) + "Preset" + Bytes({0, 2}) + "*Browse to load" + Bytes({0, 3, 0, 4, 0})));

    // Six items: the top of the knob is the last one. Field 4: "c", the controller, the value, ";".
    Learn(74, "RANGE_OSC1", false);
    Turn(74, 1.0f);
    const std::string readOut = LcdV2(Bytes({1}) + "Osc 1 Range" + Bytes({0, 2}) + "2 octaves above" +
                                      Bytes({0, 3, 0, 4}) + "c" + Bytes({74, 127}) + ";" + Bytes({0}));
    EXPECT_EQ(Screens(), std::vector<std::string>{readOut});
    EXPECT_EQ(mInstrument->OutputMidi().GetHardwareDisplayText(), "");
    Advance(std::chrono::milliseconds(33));
    EXPECT_EQ(mInstrument->OutputMidi().GetHardwareDisplayText(), "Osc 1 Range 2 octaves above") << "the editor's copy";

    Advance(std::chrono::milliseconds(1966));
    for (const std::string& frame : Screens())
        EXPECT_EQ(frame, readOut) << "only the read-out, repeated, before the 2 s are over";
    Advance(std::chrono::milliseconds(1));
    const std::vector<std::string> back = Screens();
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(back.back(), presetScreen[0]);
    EXPECT_EQ(mInstrument->OutputMidi().GetHardwareDisplayText(), "");
}

// A knob turned on a controller whose screen shows values takes over from the editor's read-out of
// the control under the pointer: the value line stops showing that control.
TEST_F(OutputHWOnInstrumentTest, AKnobTurnShownOnTheScreenEndsTheEditorsReadOut)
{
    namespace JNL = Norvane::JuceNorvaneLib;
    // The shipped definitions: the editor's controller menu needs every model it offers.
    Start("Tonedeck mk3 DAW",
          (std::filesystem::path(sBundle->ResourcesFolder()) / "controllers" / "controllers.prefmidi.xml").string());
    Learn(74, "RANGE_OSC1", false);
    JNL::Widgets::MessageManagerControlled* line = nullptr;
    OnMessageThread([&] {
        const bool built = mInstrument->Editor().BuildInterface(false);
        JucedUIBuilder* builder = mInstrument->Editor().GetBuilder();
        ASSERT_NE(builder, nullptr);
        ASSERT_TRUE(built) << builder->GetLastError();
        line = dynamic_cast<JNL::Widgets::MessageManagerControlled*>(
            JNL::Assembly::MessageLineOf(builder->GetContext()));
        auto* control = dynamic_cast<JNL::DeclarativeUI::IViewControlled*>(builder->FindComponent("Ctl_RANGE_OSC1"));
        ASSERT_NE(line, nullptr);
        ASSERT_NE(control, nullptr);
        line->SetDisplayedParam(control);
        EXPECT_NE(line->GetDisplayedParamId(), -1);
    });
    ASSERT_NE(line, nullptr);
    Turn(74, 1.0f);
    OnMessageThread([&] { EXPECT_EQ(line->GetDisplayedParamId(), -1) << "the read-out ended"; });
    EXPECT_FALSE(Screens().empty()) << "the screen shows the knob's value";
}

TEST_F(OutputHWOnInstrumentTest, AValueNotPickedUpShowsAStarAndASecondKnobWaitsForTheLockOut)
{
    Start("Tonedeck mk3 DAW");
    Learn(74, "RANGE_OSC1", true);
    Learn(71, "RANGE_OSC2", false);
    Set(BaseController::kOriginHost, Id("RANGE_OSC1"), 0.0f);
    Sent();

    Turn(74, 1.0f);
    const std::vector<std::string> first = Screens();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NE(first[0].find(Text("2 octaves above*")), std::string::npos) << first[0];
    EXPECT_EQ(OnMessageThread([&] { return mInstrument->Params().GetParamValue(Id("RANGE_OSC1"))->GetFloat(); }), 0.0f);

    // Within 200 ms another knob is not shown; the first one still is.
    Advance(std::chrono::milliseconds(100));
    Sent();
    Turn(71, 0.0f);
    EXPECT_TRUE(Screens().empty());
    // The screen takes a new read-out at most every 33 ms: this one with the next repeat.
    Turn(74, 0.0f);
    EXPECT_TRUE(Screens().empty());
    Advance(std::chrono::milliseconds(33));
    const std::vector<std::string> caught = Screens();
    ASSERT_EQ(caught.size(), 1u);
    // The small screen's lines hold 16 characters.
    EXPECT_NE(caught[0].find(Text("Low: 10 octaves ") + " 00"), std::string::npos) << caught[0];
    EXPECT_EQ(caught[0].find(Text("*")), std::string::npos);

    Advance(std::chrono::milliseconds(68)); // the lock-out is over; so are the repeats
    Sent();
    Turn(71, 1.0f);
    const std::vector<std::string> second = Screens();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(second[0].find(Text("Osc 2 Range")), std::string::npos) << second[0];
}

// The wheels, the pedals and pitch bend move all the time while playing: they never pop up on the
// hardware screen, but the editor's copy follows them.
TEST_F(OutputHWOnInstrumentTest, PlayingControlsNeverPopUpOnTheScreen)
{
    Start("Tonedeck mk3 DAW");
    const std::pair<int, bool> controls[] = {{1, false}, {11, false}, {64, false}, {66, false},
                                             {67, false}, {129, false}, {74, true}, {2, true}};
    for (const auto& [controller, shown] : controls)
    {
        SCOPED_TRACE(controller);
        Learn(controller, "RANGE_OSC1", false);
        Turn(controller, 1.0f);
        EXPECT_EQ(Screens().size(), shown ? 1u : 0u);
        Advance(std::chrono::milliseconds(33));
        const std::size_t repeated = Screens().size();
        EXPECT_TRUE(shown || repeated == 0) << "the repeat";
        EXPECT_EQ(mInstrument->OutputMidi().GetHardwareDisplayText(), "Osc 1 Range 2 octaves above");
        // The repeats and the read-out run out before the next control.
        for (int i = 0; i < 2; ++i)
        {
            Turn(controller, static_cast<float>(i));
            Advance(std::chrono::milliseconds(2000));
            Advance(std::chrono::milliseconds(33));
            Screens();
        }
    }
}

// The third-generation controller: the typed read-out, and the screen buttons' LEDs, lit while
// held.
TEST_F(OutputHWOnInstrumentTest, TheThirdGenerationScreenTakesTypedReadOutsAndLightsItsButtons)
{
    Start("Quenby mk3 DAW");
    EXPECT_TRUE(OnMessageThread([this] { return Hardware().IsTDE3(); }));
    Learn(74, "RANGE_OSC1", false);
    Turn(74, 1.0f);
    EXPECT_EQ(Screens(), std::vector<std::string>{LcdV3(Bytes({21, 1}) + "Osc 1 Range" + Bytes({0, 2}) +
                                                     "2 octaves above" + Bytes({0, 3, 127, 0, 1}))});

    // Button 3 steps back through the results (none here) and lights while held.
    const ParamId button3 = Command(kHardwareDisplayControl1 + 2);
    Set(BaseController::kOriginMidiController, button3, 1.0f);
    EXPECT_EQ(Sent(), std::vector<std::string>{"F0 00 21 3D 7F 42 00 22 02 15 00 02 00 F7"});
    Set(BaseController::kOriginMidiController, button3, 0.0f);
    EXPECT_EQ(Sent(), std::vector<std::string>{"F0 00 21 3D 7F 42 00 22 02 15 00 01 00 F7"});

    // Button 1 opens the filters: every button's LED is written with the new state's buttons.
    const ParamId button1 = Command(kHardwareDisplayControl1);
    Set(BaseController::kOriginMidiController, button1, 1.0f);
    const std::vector<std::string> leds = Sent();
    EXPECT_EQ(OnMessageThread([this] { return Hardware().GetBrowser().GetCurrentId(); }),
              TDE3Browser::kBrowsingFilters);
    EXPECT_EQ(leds.back(), "F0 00 21 3D 7F 42 00 22 02 13 00 02 00 F7") << "the pressed button last";
}

// A knob learned to a macro shows what the macro does: the macro's name from its mapping, and the
// value the macro gives its first destination, worded as that destination is; a macro that
// drives nothing says so, with the knob's position.
TEST_F(OutputHWOnInstrumentTest, AKnobLearnedToAMacroShowsWhatTheMacroDrives)
{
    Start("Tonedeck mk3 DAW");
    // The first macro sweeps the first filter's cutoff over 0.2..0.95.
    const std::string top = OnMessageThread([this] {
        return FormatParamValue(*mInstrument->Params().GetParamDescriptorById(Id("FREQ_FILTRE1")), ParamValue(0.95f), true);
    });
    Learn(74, "Macro1", false);
    Turn(74, 1.0f);
    const std::vector<std::string> shown = Screens();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], LcdV2(Bytes({1}) + "Brightness" + Bytes({0, 2}) + top + Bytes({0, 3, 0, 4}) + "c" +
                              Bytes({74, 120}) + ";" + Bytes({0})));
    Advance(std::chrono::milliseconds(33));
    EXPECT_EQ(mInstrument->OutputMidi().GetHardwareDisplayText(), "Brightness " + top);

    Advance(std::chrono::milliseconds(2000));
    Screens();
    OnMessageThread([this] {
        for (std::int32_t slot = 0; slot < 4; ++slot)
            mInstrument->Macros().Manager().SetMappedParameterModel(Id("Macro4"), kNoParamId, slot);
    });
    Learn(71, "Macro4", false);
    // The screen takes one message per tick: the one that ended the read-out went first.
    Advance(std::chrono::milliseconds(33));
    Screens();
    Turn(71, 0.5f);
    const std::vector<std::string> unassigned = Screens();
    ASSERT_EQ(unassigned.size(), 1u);
    EXPECT_EQ(unassigned[0], LcdV2(Bytes({1}) + "Unassigned" + Bytes({0, 2}) + "63" + Bytes({0, 3, 0, 4}) + "c" +
                                   Bytes({71, 63}) + ";" + Bytes({0})));
}

// The engine words its own parameters' values: the read-out asks it, shows the description's
// wording until it answers, then the engine's, and keeps asking while the knob moves.
TEST_F(OutputHWOnInstrumentTest, TheReadOutTakesTheEnginesWordingOnceItAnswers)
{
    Start("Quenby mk3 DAW");
    EditingHost host;
    OnMessageThread([&] {
        mInstrument->setComponentHandler(&host);
        Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, kBlock, kSampleRate};
        EXPECT_EQ(mInstrument->setupProcessing(setup), Steinberg::kResultOk);
        EXPECT_EQ(mInstrument->setActive(true), Steinberg::kResultOk);
        return mInstrument->setProcessing(true);
    });
    const ParamId answer = Id("TOOLTIP_TEXT");
    const auto engineText = [&] {
        return OnMessageThread([&] {
            const std::optional<ParamValue> value = mInstrument->Params().GetParamValue(answer);
            if (!value || !value->IsData())
                return std::string();
            const char* bytes = reinterpret_cast<const char*>(value->GetData());
            return std::string(bytes, std::find(bytes, bytes + value->GetLength(), '\0'));
        });
    };
    {
        HostAudioThread audio(*mInstrument, host);
        // The oscillator's fine tune: the description has a bare number for it, the engine the
        // oscillator's whole tuning in words.
        Learn(74, "TUNE_OSC1", false);
        Turn(74, 0.5f);
        EXPECT_TRUE(OnHardware([](OutputHWManager& hw) {
            return hw.GetTimers().IsRunning(OutputHWManager::kTooltipRepeat);
        })) << "the engine is asked again after 300 ms";
        Screens();
        std::string worded;
        const auto giveUp = std::chrono::steady_clock::now() + 60s;
        while ((worded = engineText()).find("semi-tones") == std::string::npos &&
               std::chrono::steady_clock::now() < giveUp)
            audio.WaitForBlocks(1);
        ASSERT_NE(worded.find("semi-tones"), std::string::npos) << worded;
        Advance(std::chrono::milliseconds(33));
        const std::vector<std::string> shown = Screens();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), LcdV3(Bytes({21, 1}) + "Osc 1 Fine Tu..." + Bytes({0, 2}) + worded +
                                      Bytes({0, 3, 63, 0, 1})));
        EXPECT_EQ(mInstrument->OutputMidi().GetHardwareDisplayText(), "Osc 1 Fine Tune " + worded);
        audio.Stop();
    }
    OnMessageThread([&] {
        mInstrument->setProcessing(false);
        return mInstrument->setActive(false);
    });
    // Terminated while its handler is still there to hear the parameters it resets.
    Terminate();
}

TEST_F(OutputHWOnInstrumentTest, UndoLedFollowsTheUndoSystemAndIsWrittenOnlyWhenItChanges)
{
    Start("Tonedeck mk3 DAW");
    const ParamId undo = Command(kHardwareUndoControl);
    // Nothing to undo: pressing twice leaves the LED off and writes nothing.
    Set(BaseController::kOriginMidiController, undo, 1.0f);
    Set(BaseController::kOriginMidiController, undo, 1.0f);
    EXPECT_TRUE(Sent().empty());

    OnMessageThread([this] {
        UndoSystem& history = mInstrument->History().GetUndo();
        history.AddLambdaChange([] { return true; }, [] { return true; }, "edit");
    });
    EXPECT_EQ(Sent(), std::vector<std::string>{"F0 00 21 3D 7F 42 02 22 02 11 40 F7"}) << "on: half of three items";
    Set(BaseController::kOriginMidiController, undo, 1.0f);
    EXPECT_EQ(Sent(), std::vector<std::string>{"F0 00 21 3D 7F 42 02 22 02 11 7F F7"}) << "pressed";
    Set(BaseController::kOriginMidiController, undo, 1.0f);
    EXPECT_TRUE(Sent().empty());
}

// The hardware asks for a soft connect by dropping its request; the answer is the connect message,
// and a port that may speak now is locked for this instance, which the browser is told.
TEST_F(OutputHWOnInstrumentTest, ASoftConnectRequestIsAnswered)
{
    BaseController& instrument = Start("Quenby mk3 DAW");
    StatePresetBrowserController* browser = AddBrowser(instrument);
    OnMessageThread([this] { Hardware().SendSoftConnect(false); });
    EXPECT_EQ(Sent(), std::vector<std::string>{"F0 00 21 3D 7F 42 00 21 06 00 F7"});
    constexpr std::int32_t kHardwareReceiveSoftConnect = 21;
    const ParamId request =
        OnMessageThread([this] { return *mInstrument->Params().GetReservedInternalParamId(kHardwareReceiveSoftConnect, 0); });
    const auto lockState = [&] { return OnMessageThread([&] { return browser->GetMidiPortLockState(); }); };
    const int lockStateBefore = lockState();

    // The host's automation of the request is no request of the hardware.
    Set(BaseController::kOriginMidiController, request, 1.0f);
    Set(BaseController::kOriginHost, request, 0.0f);
    EXPECT_TRUE(Sent().empty());

    // A port held elsewhere is answered, not locked.
    Set(BaseController::kOriginMidiController, request, 1.0f);
    Set(BaseController::kOriginMidiController, request, 0.0f);
    EXPECT_EQ(Sent(), std::vector<std::string>{"F0 00 21 3D 7F 42 00 21 06 01 F7"});
    EXPECT_EQ(mRecord->mLocks, 0);
    EXPECT_EQ(lockState(), lockStateBefore);

    mRecord->mCanSpeak = true;
    Set(BaseController::kOriginMidiController, request, 1.0f);
    Set(BaseController::kOriginMidiController, request, 0.0f);
    EXPECT_EQ(Sent(), std::vector<std::string>{"F0 00 21 3D 7F 42 00 21 06 01 F7"});
    EXPECT_EQ(mRecord->mLocks, 1);
    EXPECT_EQ(lockState(), 2) << "locked";
}

// The controller asks for the values of what it shows; only its own request, pressed, is answered.
TEST_F(OutputHWOnInstrumentTest, TheControllersRequestForValuesIsAnsweredWithTheCurrentValues)
{
    BaseController& instrument = Start("Tonedeck mk3 DAW");
    AddBrowser(instrument);
    Sent();
    const ParamId request = Command(kSendValuesToMidiController);
    Set(BaseController::kOriginHost, request, 1.0f);
    Set(BaseController::kOriginMidiController, request, 0.0f);
    EXPECT_TRUE(Sent().empty()) << "the host's automation and a release";
    Set(BaseController::kOriginMidiController, request, 1.0f);
    EXPECT_EQ(Sent(), std::vector<std::string>{"F0 00 21 3D 7F 42 02 22 02 11 00 F7"}) << "the undo LED, off";
}

// A restored state names the controller that is already current: its port stays open, and the
// hardware hears neither its close nor its init messages.
TEST_F(OutputHWOnInstrumentTest, RestoringAStateKeepsTheControllersPortOpen)
{
    BaseController& instrument = Start("Quenby mk3 DAW");
    ASSERT_NE(mFactory, nullptr);
    ASSERT_EQ(mFactory->mOpenedIndices.size(), 1u);
    const int closed = mRecord->mClosed;
    OnMessageThread([&] {
        Steinberg::MemoryStream stream;
        EXPECT_EQ(instrument.getState(&stream), Steinberg::kResultOk);
        stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
        EXPECT_EQ(instrument.setState(&stream), Steinberg::kResultOk);
    });
    Flush();
    Flush();
    EXPECT_EQ(instrument.OutputMidi().GetHardwareControllerName(), "Tonedeck Quenby mk3");
    EXPECT_EQ(mFactory->mOpenedIndices.size(), 1u) << "the port was opened again";
    EXPECT_EQ(mRecord->mClosed, closed) << "the port was closed";
}

// A state saved while its preset was edited comes back edited: the save LED lights as it did,
// though the sound's load had shown it unedited.
TEST_F(OutputHWOnInstrumentTest, AStateRestoredAsEditedLightsTheSaveLed)
{
    BaseController& instrument = Start("Tonedeck mk3 DAW");
    const ParamId led = Id("HardwareSaveLEDControl");
    OnMessageThread([&] {
        Steinberg::MemoryStream stream;
        ASSERT_EQ(instrument.getState(&stream), Steinberg::kResultOk);
        stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
        Norvane::JuceNorvaneLib::PresetData record;
        ASSERT_EQ(ReadHostState(&stream, record), kStateRead);
        record.mId.mIsFactory = false;
        record.mDataParamValues["__STATE__RESERVED__MODIFIED"] = "1";
        EXPECT_TRUE(instrument.State().SetStateFromPresetData(record, true));
    });
    Flush();
    OnMessageThread([&] {
        EXPECT_TRUE(instrument.PresetHost().Manager()->IsModified());
        EXPECT_FLOAT_EQ(instrument.Params().GetParamFloatValue(led), 0.5f);
    });
}

// The save LED lights only for an edited preset that can be saved: half while the button rests,
// full while it is held. An unedited preset, or a factory one, leaves it dark, pressed or not.
TEST_F(OutputHWOnInstrumentTest, TheSaveLedLightsOnlyForAnEditedPresetThatCanBeSaved)
{
    BaseController& instrument = Start("Tonedeck mk3 DAW");
    StatePresetBrowserController* browser = AddBrowser(instrument);
    PresetManager& manager = ManagerOf(instrument);
    const std::string path = LoadFirstRow(browser);
    ASSERT_FALSE(path.empty());
    const ParamId save = Command(kHardwareSaveControl);
    const ParamId led = Id("HardwareSaveLEDControl");
    const ParamId volume = Id("VOLUME_VCA1");
    // The host's presses: the LED follows them, and nothing is saved.
    const auto lit = [&](float press) {
        Set(BaseController::kOriginHost, save, press);
        return OnMessageThread([&] { return instrument.Params().GetParamFloatValue(led); });
    };
    EXPECT_EQ(lit(1.0f), 0.0f) << "unedited, pressed";
    EXPECT_EQ(lit(0.0f), 0.0f) << "unedited, released";
    Set(BaseController::kOriginHost, volume, 0.4f);
    OnMessageThread([&] { manager.MarkPresetModified(volume, 0, 0); });
    Flush();
    EXPECT_FLOAT_EQ(lit(1.0f), 1.0f) << "edited, pressed";
    EXPECT_FLOAT_EQ(lit(0.0f), 0.5f) << "edited, released";
    OnMessageThread([&] { manager.mCurrentPreset.mId.mIsFactory = true; });
    EXPECT_EQ(lit(1.0f), 0.0f) << "a factory preset, pressed";
    EXPECT_EQ(lit(0.0f), 0.0f) << "a factory preset, released";
}

// The small-screen keyboard is told that the plug-in leaves before its port closes.
TEST_F(OutputHWOnInstrumentTest, ThePalmkeysScreenIsReleasedOnTerminate)
{
    Start("Palmkeys 3 DAW");
    EXPECT_EQ(Terminate(), Steinberg::kResultOk);
    const std::vector<std::string> sent = Screens();
    EXPECT_EQ(sent, std::vector<std::string>{LcdV2("_Q")});
}

// Choosing another controller releases the small screen the same way, through the port it still has.
TEST_F(OutputHWOnInstrumentTest, ThePalmkeysScreenIsReleasedWhenAnotherControllerIsChosen)
{
    Start("Palmkeys 3 DAW");
    ASSERT_EQ(mInstrument->OutputMidi().GetHardwareControllerName(), "Palmkeys 3");
    const int closed = mRecord->mClosed;
    OnMessageThread([this] { return mInstrument->OutputMidi().GetOutputMidiManager()->SetCurrentControllerByName("Tonedeck mk3"); });
    EXPECT_EQ(Screens(), std::vector<std::string>{LcdV2("_Q")});
    EXPECT_EQ(mRecord->mClosed, closed + 1) << "the Palmkeys port closed after its screen was released";
}

// Without its controllers file the instrument plays on, and says why the hardware stays dark.
TEST_F(OutputHWOnInstrumentTest, AMissingControllersFileIsReportedAndTheInstrumentRunsOn)
{
    TestSupport::LogRecorder recorder;
    TestSupport::ScopedLogCapture logging(TestSupport::CategoryLevels{{"midi", CLog::Debug}}, &recorder);
    const std::string missing = mFolder.Path().string() + "/nowhere/controllers.prefmidi.xml";
    BaseController& instrument = Start("Tonedeck mk3 DAW", missing);
    EXPECT_TRUE(recorder.WaitForLine("The MIDI controllers file is missing: " + missing));
    EXPECT_EQ(instrument.OutputMidi().GetOutputMidiManager()->GetCurrentControllerName(), "");
    EXPECT_NE(instrument.OutputMidi().GetOutputHWManager(), nullptr);
    EXPECT_TRUE(Sent().empty());
    Terminate();
}

// A screen's text and the controller's name are data parameters the instrument listens to like its
// commands; none is a command to read as a number, so nothing says a float was asked of data.
TEST_F(OutputHWOnInstrumentTest, ScreenTextsAndTheControllersNameAreNotReadAsNumbers)
{
    BaseController& instrument = Start("Tonedeck mk3 DAW");
    TestSupport::LogRecorder recorder;
    TestSupport::ScopedLogCapture logging(TestSupport::CategoryLevels{{"internal", CLog::Debug}}, &recorder);
    OnHardware([](OutputHWManager& hw) { hw.WriteScreenText("Hello", false); });
    OnMessageThread([&] {
        const ParamId id = *instrument.Params().GetReservedInternalParamId(7, 0);
        const std::vector<std::string>& names = instrument.Params().FindParamInterface(id)->GetValueList().mTexts;
        const auto found = std::find(names.begin(), names.end(), "Palmkeys 3");
        ASSERT_NE(found, names.end());
        const float value = (static_cast<float>(found - names.begin()) + 0.5f) / static_cast<float>(names.size());
        instrument.Core().SetParamValue(BaseController::kOriginHost, id, ParamValue(value));
    });
    ASSERT_EQ(OnMessageThread([&] { return instrument.OutputMidi().GetHardwareControllerName(); }), "Palmkeys 3");
    CSingleton<CLog>::GetInstance().Log("internal", CLog::Error, "The test's changes are made.");
    ASSERT_TRUE(recorder.WaitForLine("The test's changes are made."));
    {
        std::lock_guard lock(recorder.mutex);
        EXPECT_TRUE(std::none_of(recorder.lines.begin(), recorder.lines.end(), [](const std::string& line) {
            return line.find("GetFloat called") != std::string::npos;
        })) << testing::PrintToString(recorder.lines);
    }
    Terminate();
}

// Turning the encoder quickly shows every preset but loads only the last one, once it rests.
TEST_F(OutputHWOnInstrumentTest, TheEncoderBrowsesAndLoadsOnlyTheLastPresetShown)
{
    BaseController& instrument = Start("Tonedeck mk3 DAW");
    PresetManager& manager = ManagerOf(instrument);
    StatePresetBrowserController* browser = AddBrowser(instrument);
    const auto rowName = [&](int row) { return RowName(browser, row); };
    ASSERT_EQ(OnMessageThread([&] { return browser->GetResultRows().size(); }), 5u);
    LoadCounter loads(manager);
    OnMessageThread([&] { manager.mListeners.insert(&loads); });

    const ParamId encoder = Command(kBrowsePreset);
    std::vector<std::string> shown;
    for (int step = 0; step < 3; ++step)
    {
        Set(BaseController::kOriginMidiController, encoder, 65.0f / 127.0f); // one click clockwise
        Advance(std::chrono::milliseconds(299));
        for (const std::string& frame : Screens())
            shown.push_back(frame);
    }
    ASSERT_EQ(shown.size(), 3u) << "one screen per click";
    for (int row = 0; row < 3; ++row)
        EXPECT_NE(shown[static_cast<std::size_t>(row)].find(Text(" " + rowName(row + 1))), std::string::npos)
            << shown[static_cast<std::size_t>(row)] << " shows " << rowName(row + 1);
    EXPECT_TRUE(loads.Names().empty()) << "nothing loaded while the encoder turns";

    Advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(loads.WaitForLoads(1));
    Flush();
    // The manager announces a load more than once; every one of them is the last preset shown.
    const std::vector<std::string> loaded = loads.Names();
    EXPECT_TRUE(std::all_of(loaded.begin(), loaded.end(), [&](const std::string& n) { return n == rowName(3); }))
        << loaded.size() << " loads, the first " << loaded.front();

    // The like button of the hardware marks the result shown and says so on the screen.
    OnMessageThread([this] { Hardware().ToggleCurrentPresetLiked(); });
    const std::vector<std::string> liked = Screens();
    ASSERT_FALSE(liked.empty());
    EXPECT_NE(liked.back().find(Text("Liked " + rowName(3))), std::string::npos) << liked.back();

    OnMessageThread([&] { manager.mListeners.erase(&loads); });
}

// The hardware's save button saves the edited preset as the editor's Save does, through the
// editor's preset toolbar: a press from the controller only (not the host's automation of the
// button, nor its release), and only of an edited preset.
TEST_F(OutputHWOnInstrumentTest, TheSaveButtonSavesTheEditedPresetThroughTheEditorsToolbar)
{
    namespace JNL = Norvane::JuceNorvaneLib;
    BaseController& instrument = Start("Tonedeck mk3 DAW");
    StatePresetBrowserController* browser = AddBrowser(instrument);
    PresetManager& manager = ManagerOf(instrument);
    const std::string path = LoadFirstRow(browser);
    ASSERT_FALSE(path.empty());
    // A user's preset is saved with its author.
    OnMessageThread([&] { manager.mCurrentPreset.mId.mSoundDesigner = "Ann"; });
    std::unique_ptr<JNL::DeclarativeUI::ViewComp> view;
    std::unique_ptr<JucedUIBuilder> builder;
    JNL::Browser::Views::BrowserToolbarPreset* toolbar = nullptr;
    int saves = 0;
    OnMessageThread([&] {
        // The editor's preset toolbar with its save dialog and message popup (the whole editor also
        // lists the controller models, which this fixture's controllers file does not all name).
        const std::string file = mFolder.Write(
            "Toolbar_gui.xml",
            R"(<rootnode syntax_version="2"><components x="0" y="0" w="800" h="600">)"
            R"(<preset-save-popup title="PresetSavePopup" x="0" y="0" w="300" h="200" hide="1">)"
            R"(<label title="PresetSavePopup Title" x="10" y="5" w="280" h="20"/>)"
            R"(<textbox title="PresetSavePopup Name" x="10" y="30" w="280" h="20" editable="1"/>)"
            R"(<textbox title="PresetSavePopup Author" x="10" y="55" w="280" h="20" editable="1"/>)"
            R"(<textbox title="PresetSavePopup Bank" x="10" y="80" w="280" h="20" editable="1"/>)"
            R"(<textbox title="PresetSavePopup Comment" x="10" y="105" w="280" h="20" editable="1"/>)"
            R"(<browsercombobox title="PresetSavePopup Type" x="10" y="130" w="280" h="20" item-type="Types">)"
            R"(<textbox title="PresetSavePopup Type text" x="0" y="0" w="260" h="20"/>)"
            R"(<button title="PresetSavePopup Type button" x="260" y="0" w="20" h="20"/></browsercombobox>)"
            R"(<button title="PresetSavePopup Ok" x="190" y="160" w="100" h="28"/>)"
            R"(<button title="PresetSavePopup Cancel" x="80" y="160" w="100" h="28"/></preset-save-popup>)"
            R"(<browser_toolbar_preset title="ToolbarPreset" x="0" y="300" w="600" h="26">)"
            R"(<button title="Toolbar_Preset_Previous" x="0" y="0" w="26" h="26" text="&lt;"/>)"
            R"(<button title="Toolbar_Preset_Next" x="30" y="0" w="26" h="26" text="&gt;"/>)"
            R"(<label title="Toolbar_Preset_Name" x="64" y="0" w="296" h="26" text=""/>)"
            R"(<button title="Toolbar_Preset_Favorite" x="400" y="0" w="50" h="26" text="Like"/>)"
            R"(<button title="Toolbar_Settings_Button" x="546" y="0" w="50" h="26" text="Settings"/>)"
            R"(</browser_toolbar_preset>)"
            R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200">)"
            R"(<label title="MessagePopup Title" x="0" y="0" w="300" h="30"/>)"
            R"(<label title="MessagePopup Title Icon" x="0" y="0" w="30" h="30"/>)"
            R"(<label title="MessagePopup Message" x="10" y="40" w="280" h="100"/>)"
            R"(<button title="MessagePopup Buttons 1" x="0" y="160" w="80" h="30"/>)"
            R"(<button title="MessagePopup Buttons 2" x="100" y="160" w="80" h="30"/></message-popup>)"
            R"(</components><actions></actions></rootnode>)");
        view = std::make_unique<JNL::DeclarativeUI::ViewComp>("View");
        view->setSize(800, 600);
        builder = std::make_unique<JucedUIBuilder>(instrument.EditorBuild(), view.get(), JNL::DeclarativeUI::SShared::Host::Editor);
        ASSERT_TRUE(builder->BuildUI(file, "", "", false, nullptr)) << builder->GetLastError();
        toolbar = dynamic_cast<JNL::Browser::Views::BrowserToolbarPreset*>(builder->FindComponent("ToolbarPreset"));
        ASSERT_NE(toolbar, nullptr);
        ASSERT_EQ(browser->GetToolbarBrowser(), toolbar);
        JNL::DeclarativeUI::SignalInfo info;
        ASSERT_TRUE(toolbar->GetSignal("SaveDone", info));
        boost::any_cast<boost::signals2::signal<void()>*>(info.mValue)->connect([&] { ++saves; });
    });
    ASSERT_NE(toolbar, nullptr);
    const auto read = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const ParamId save = Command(kHardwareSaveControl);
    const ParamId volume = OnMessageThread([&] { return instrument.Params().FindParamId(0, "VOLUME_VCA1").value_or(kNoParamId); });
    ASSERT_NE(volume, kNoParamId);
    struct Case
    {
        const char* what;
        bool edit;
        std::int32_t origin;
        float press;
        bool saves;
        bool learning = false;
    };
    const Case cases[] = {
        {"a press on the preset as loaded", false, BaseController::kOriginMidiController, 1.0f, false},
        {"the host's automation of the button", true, BaseController::kOriginHost, 1.0f, false},
        {"the button's release", true, BaseController::kOriginMidiController, 0.0f, false},
        {"the button's press while learning", true, BaseController::kOriginMidiController, 1.0f, false, true},
        {"the button's press", true, BaseController::kOriginMidiController, 1.0f, true},
    };
    const ParamId learn = OnMessageThread([&] { return *instrument.Params().GetReservedInternalParamId(kMidiAssign, 0); });
    float level = 0.3f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.edit)
        {
            level += 0.1f;
            Set(BaseController::kOriginHost, volume, level);
            OnMessageThread([&] { manager.MarkPresetModified(volume, 0, 0); });
        }
        if (!c.edit)
        {
            ASSERT_FALSE(OnMessageThread([&] { return static_cast<bool>(manager.mModified); }));
        }
        const std::string before = read();
        const int savesBefore = saves;
        Set(BaseController::kOriginHost, learn, c.learning ? 1.0f : 0.0f);
        Set(c.origin, save, 0.0f);
        Set(c.origin, save, c.press);
        Flush();
        EXPECT_EQ(saves - savesBefore, c.saves ? 1 : 0);
        EXPECT_EQ(read() != before, c.saves);
    }
    // What the press wrote is a preset that reads back.
    JNL::PresetData saved;
    ASSERT_TRUE(JNL::PresetData::ReadPresetFile(path, saved, 0));
    OnMessageThread([&] {
        builder.reset();
        view.reset();
    });
}

// The editor's heart of a result row: the current preset's new liked mark goes to the controller's
// screen at once; liking or unliking another row leaves the screen alone.
TEST_F(OutputHWOnInstrumentTest, LikingTheCurrentPresetInTheEditorRedrawsTheScreenAndAnotherRowSendsNothing)
{
    BaseController& instrument = Start("Tonedeck mk3 DAW");
    StatePresetBrowserController* browser = AddBrowser(instrument);
    const auto row = [&](int index) {
        return OnMessageThread([&] { return browser->GetResultRows().at(static_cast<std::size_t>(index)); });
    };
    const std::string birch = row(1).mId.mName;
    const std::string birchPath = row(1).mPath;
    ASSERT_TRUE(OnMessageThread([&] { return browser->LoadPresetFromPath(0, 0, birchPath, 0, true); }));
    Flush();
    ASSERT_EQ(ManagerOf(instrument).mCurrentPreset.mId.mName, birch);
    const auto screenOfBirch = [&](bool liked) {
        return LcdV2(Bytes({1}) + "Preset" + Bytes({0, 2}) + "*" + birch + Bytes({0, 3}) + "Pad" + Bytes({0, 4}) +
                     (liked ? "F " : "") + Bytes({0}));
    };
    struct Case
    {
        int mRow;
        bool mLiked;
        // The screen expected; none when nothing may be sent.
        std::optional<bool> mShownLiked;
    };
    const Case cases[] = {
        {1, true, true},
        {1, false, false},
        {3, true, std::nullopt},
        {3, false, std::nullopt},
        {1, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("row " + std::to_string(c.mRow) + (c.mLiked ? " liked" : " unliked"));
        // The screen takes a new page at most every 33 ms.
        Advance(std::chrono::milliseconds(33));
        Sent();
        const Norvane::JuceNorvaneLib::PresetResultRow target = row(c.mRow);
        // As the row's heart does it: the preset manager is told only for the current preset.
        ASSERT_TRUE(OnMessageThread([&] {
            return browser->SetFavorite(std::to_string(target.mKey), c.mLiked, browser->IsCurrentPresetFile(target.mPath),
                                        -1, true);
        }));
        EXPECT_EQ(row(c.mRow).mId.mIsFavorite, c.mLiked);
        const std::vector<std::string> screens = Screens();
        if (!c.mShownLiked)
        {
            EXPECT_TRUE(screens.empty()) << screens.front();
            continue;
        }
        ASSERT_EQ(screens.size(), 1u);
        EXPECT_EQ(screens.front(), screenOfBirch(*c.mShownLiked));
    }
    EXPECT_TRUE(ManagerOf(instrument).mCurrentPreset.mId.mIsFavorite);
}

// A timer that fires without a browser to load from logs and goes on: nothing leaves the timer.
TEST_F(OutputHWOnInstrumentTest, TheDeferredLoadWithoutABrowserStaysInsideTheTimer)
{
    BaseController& instrument = Start("Tonedeck mk3 DAW");
    OnMessageThread([&] {
        Hardware().GetTimers().Start(OutputHWManager::kDeferredLoad, OutputHWManager::kDeferredLoadMs);
        ManagerOf(instrument).mPresetBrowserController.reset();
    });
    EXPECT_NO_THROW(Advance(std::chrono::milliseconds(300)));
    EXPECT_FALSE(OnMessageThread([this] { return Hardware().GetTimers().IsRunning(OutputHWManager::kDeferredLoad); }));
}

// ---- what the controller-screen framework calls

// Steps through the results without loading, then the release of the encoder (no step, load) waits
// 300 ms and loads what is shown.
TEST_F(OutputHWOnInstrumentTest, BrowsePresetsShowsWithoutLoadingUntilAskedToLoad)
{
    BaseController& instrument = Start("Quenby mk3 DAW");
    StatePresetBrowserController* browser = AddBrowser(instrument);
    PresetManager& manager = ManagerOf(instrument);
    LoadCounter loads(manager);
    OnMessageThread([&] { manager.mListeners.insert(&loads); });

    OnHardware([](OutputHWManager& hw) { hw.BrowsePresets(1, false); });
    OnHardware([](OutputHWManager& hw) { hw.BrowsePresets(1, false); });
    EXPECT_EQ(OnHardware([](OutputHWManager& hw) { return hw.GetShownPresetName(); }), RowName(browser, 2));
    EXPECT_TRUE(OnHardware([](OutputHWManager& hw) { return hw.IsShownPresetDifferentFromLoaded(); }));
    Advance(std::chrono::milliseconds(1000));
    EXPECT_EQ(OnMessageThread([&] { return browser->GetPendingRow(); }), 2) << "nothing loaded without the load flag";

    OnHardware([](OutputHWManager& hw) { hw.BrowsePresets(0, true); });
    Advance(std::chrono::milliseconds(299));
    EXPECT_EQ(OnMessageThread([&] { return browser->GetPendingRow(); }), 2);
    Advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(loads.WaitForLoads(1));
    Flush();
    EXPECT_EQ(loads.Names().back(), RowName(browser, 2));
    OnMessageThread([&] { manager.mListeners.erase(&loads); });
}

// Another controller chosen while the encoder shows a preset it has not loaded yet: the browser
// forgets that preset, so the new controller browses on from the loaded one, and nothing loads.
TEST_F(OutputHWOnInstrumentTest, ChoosingAnotherControllerForgetsThePresetTheEncoderShowedButDidNotLoad)
{
    BaseController& instrument = Start("Quenby mk3 DAW");
    StatePresetBrowserController* browser = AddBrowser(instrument);
    PresetManager& manager = ManagerOf(instrument);
    LoadCounter loads(manager);
    OnMessageThread([&] { manager.mListeners.insert(&loads); });

    OnHardware([](OutputHWManager& hw) { hw.BrowsePresets(2, true); });
    ASSERT_EQ(OnMessageThread([&] { return browser->GetPendingRow(); }), 2);
    EXPECT_TRUE(OnMessageThread(
        [&] { return instrument.OutputMidi().GetOutputMidiManager()->SetCurrentControllerByName("Tonedeck mk3"); }));
    EXPECT_EQ(OnMessageThread([&] { return browser->GetPendingRow(); }), -1);
    Advance(std::chrono::milliseconds(OutputHWManager::kDeferredLoadMs));
    Flush();
    EXPECT_EQ(loads.Names(), std::vector<std::string>{}) << "the preset shown on the previous controller was loaded";
    OnMessageThread([&] { manager.mListeners.erase(&loads); });
}

// The controller's screens built from the instrument's own description, over the real preset
// browser: the encoder shows presets on the browsing page without loading, its release loads the
// one shown after the wait, and the browser's states come back through the history.
TEST_F(OutputHWOnInstrumentTest, ScreenTreeBrowsesPresetsAndLoadsWhatItShowsAfterTheWait)
{
    BaseController& instrument = Start("Quenby mk3 DAW");
    StatePresetBrowserController* browser = AddBrowser(instrument);
    PresetManager& manager = ManagerOf(instrument);
    LoadCounter loads(manager);
    OnMessageThread([&] { manager.mListeners.insert(&loads); });
    const std::string description = "controllers/browser/Tonedeck Quenby mk3-generated.xml";
    std::filesystem::create_directories(mFolder.Path() / "controllers/browser");
    std::filesystem::copy_file(std::string(TARSEL_RESOURCES_FOLDER) + "/" + description, mFolder.Path() / description);
    CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(mFolder.Slash());
    ASSERT_TRUE(OnHardware([](OutputHWManager& hw) { return hw.BuildSysexBrowser("Tonedeck Quenby mk3", false); }));
    Screens();

    const auto dispatch = [&](ControllerEvent event) {
        return OnHardware([&](OutputHWManager& hw) { return hw.DispatchControllerEvent(event); });
    };
    const auto flushDisplays = [&] { FlushDisplays(); };
    const auto showing = [](const std::vector<std::string>& frames, const std::string& text) {
        return std::any_of(frames.begin(), frames.end(), [&](const std::string& f) {
            return f.starts_with("F0 00 21 3D 7F 42 00 21 05") && f.find(text) != std::string::npos;
        });
    };
    // Two clicks of the encoder: the browsing page shows the second result, as a two-line screen.
    EXPECT_TRUE(dispatch({ControllerEvent::kEncoder, 1, false, 0.0f}));
    Advance(std::chrono::milliseconds(100));
    EXPECT_TRUE(dispatch({ControllerEvent::kEncoder, 1, false, 0.0f}));
    Advance(std::chrono::milliseconds(100));
    flushDisplays();
    const std::vector<std::string> shown = Screens();
    EXPECT_TRUE(showing(shown, Text(RowName(browser, 2)))) << shown.size() << " frames";
    Advance(std::chrono::milliseconds(1000));
    EXPECT_TRUE(loads.Names().empty()) << "turning the encoder loads nothing";

    // Its release loads what is shown once the wait is over.
    dispatch({ControllerEvent::kEncoderClick, 0, true, 0.0f});
    dispatch({ControllerEvent::kEncoderClick, 0, false, 0.0f});
    Advance(std::chrono::milliseconds(299));
    EXPECT_TRUE(loads.Names().empty());
    Advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(loads.WaitForLoads(1));
    Flush();
    EXPECT_EQ(loads.Names().back(), RowName(browser, 2));

    // Keyboard settings and back: the state and its page come back through the history.
    const auto state = [&] {
        return OnHardware([](OutputHWManager& hw) { return hw.GetScreenComponent()->GetState(); });
    };
    OnHardware([](OutputHWManager& hw) {
        dynamic_cast<TD3Browser&>(*hw.GetScreenComponent()).EnterState(TD3Browser::KeyboardSettings);
    });
    EXPECT_EQ(state(), TD3Browser::KeyboardSettings);
    flushDisplays();
    EXPECT_TRUE(showing(Screens(), Text("KEYBOARD SETTINGS")));
    // The back button: neither the host's automation of it nor a press while learning goes back.
    const ParamId back = Command(kHardwareBackControl);
    const ParamId learn = OnMessageThread([&] { return *instrument.Params().GetReservedInternalParamId(kMidiAssign, 0); });
    const auto pressBack = [&](std::int32_t origin) {
        Set(origin, back, 1.0f);
        Set(origin, back, 0.0f);
    };
    pressBack(BaseController::kOriginHost);
    EXPECT_EQ(state(), TD3Browser::KeyboardSettings);
    Set(BaseController::kOriginHost, learn, 1.0f);
    pressBack(BaseController::kOriginMidiController);
    EXPECT_EQ(state(), TD3Browser::KeyboardSettings);
    Set(BaseController::kOriginHost, learn, 0.0f);
    pressBack(BaseController::kOriginMidiController);
    EXPECT_EQ(state(), TD3Browser::BrowsingPresets);
    EXPECT_TRUE(OnHardware([](OutputHWManager& hw) { return hw.GetScreenComponent()->GetHistory().empty(); }));

    OnMessageThread([&] { manager.mListeners.erase(&loads); });
    OnHardware([](OutputHWManager& hw) { return hw.BuildSysexBrowser("none", false); });
}

// Selecting the controller builds its screens from the instrument's description: the popups show
// what the hardware side does, the menu leads to the preset's edit page, whose volume button lets
// the encoder change the parameter and shows its value.
TEST_F(OutputHWOnInstrumentTest, SelectingTheControllerBuildsItsScreensWhichDriveTheInstrument)
{
    mKeepScreenTree = true;
    BaseController& instrument = Start("Quenby mk3 DAW");
    ASSERT_NE(OnHardware([](OutputHWManager& hw) { return hw.GetScreenComponent(); }), nullptr);
    AddBrowser(instrument);
    FlushDisplays();
    Screens();
    const std::string orange = Bytes({0x7F, 0x3C, 0x18});
    const std::string blue = Bytes({0x01, 0x5D, 0x7C});

    OnHardware([](OutputHWManager& hw) { hw.ShowSplitPoint(60, true); });
    EXPECT_EQ(Screens(), std::vector<std::string>{LcdV3(Bytes({24, 0}) + "SPLIT C3" + Bytes({0, 1, 0, 0, 3}) + "ON" +
                                                        Bytes({0, 4, 1, 0, 5}) + orange + Bytes({0}))});
    OnHardware([](OutputHWManager& hw) { hw.ShowPartTranspose(1, "+1", false, 1); });
    EXPECT_EQ(Screens(), std::vector<std::string>{LcdV3(Bytes({27, 0}) + "Part 1 - Oct" + Bytes({0, 1, 0, 0, 3}) +
                                                        "+1" + Bytes({0, 4, 1, 0, 5}) + orange +
                                                        Bytes({0, 6, 83, 0}))});
    Learn(74, "RANGE_OSC1", false);
    Turn(74, 1.0f);
    EXPECT_EQ(Screens(), std::vector<std::string>{LcdV3(Bytes({29, 0}) + "Osc 1 Range" + Bytes({0, 1}) +
                                                        "2 octaves above" + Bytes({0, 2, 127, 0, 3, 1, 0, 4}) + blue +
                                                        Bytes({0}))})
        << "the read-out goes to the tree's popup";

    // The edit button opens the menu; its first row enters the edit page of the preset.
    const auto press = [&](int index) {
        const ParamId button = Command(kHardwareDisplayControl1 + index);
        Set(BaseController::kOriginMidiController, button, 1.0f);
        Set(BaseController::kOriginMidiController, button, 0.0f);
    };
    press(7);
    FlushDisplays();
    const std::vector<std::string> menu = Screens();
    EXPECT_TRUE(std::any_of(menu.begin(), menu.end(), [](const std::string& frame) {
        return frame.find(Text(Bytes({21, 0}) + "EDIT PRESET")) != std::string::npos;
    })) << menu.size() << " frames";
    const ParamId validate = Command(6);
    Set(BaseController::kOriginMidiController, validate, 1.0f);
    Set(BaseController::kOriginMidiController, validate, 0.0f);
    EXPECT_EQ(OnHardware([](OutputHWManager& hw) { return hw.GetScreenComponent()->GetState(); }),
              TD3Browser::EditPreset);

    // Its volume button on: the page shows the parameter's value, the encoder changes it.
    const ParamId volume = Id("VOLUME_VCA1");
    const auto valueText = [&] {
        return OnMessageThread([&] {
            return FormatParamValue(*instrument.Params().GetParamDescriptorById(volume), *instrument.Params().GetParamValue(volume),
                                    true);
        });
    };
    const auto volumePage = [&](const std::string& value) {
        return LcdV3(Bytes({14, 0}) + value + Bytes({0, 1, 0, 0, 3}) + "VOLUME" + Bytes({0, 4, 1, 0, 5}) + orange +
                     Bytes({0}));
    };
    const float before = OnMessageThread([&] { return instrument.Params().GetParamValue(volume)->GetFloat(); });
    press(0);
    FlushDisplays();
    std::vector<std::string> shown = Screens();
    EXPECT_NE(std::find(shown.begin(), shown.end(), volumePage(valueText())), shown.end()) << shown.size();
    Set(BaseController::kOriginMidiController, Command(kBrowsePreset), 65.0f / 127.0f);
    const float after = OnMessageThread([&] { return instrument.Params().GetParamValue(volume)->GetFloat(); });
    EXPECT_NEAR(after - before, 1.0f / 127.0f, 1e-4f);
    FlushDisplays();
    shown = Screens();
    EXPECT_NE(std::find(shown.begin(), shown.end(), volumePage(valueText())), shown.end()) << valueText();

    // A long press puts the default back; back returns to the presets.
    Dispatch({ControllerEvent::kButton, 0, true, 0.0f});
    OnHardware([](OutputHWManager& hw) {
        hw.GetSysexShared()->FindComponent("Edit Volume")->timerCallback(SysexButton::kLongPress);
    });
    Dispatch({ControllerEvent::kButton, 0, false, 0.0f});
    EXPECT_EQ(OnMessageThread([&] { return instrument.Params().GetParamValue(volume)->GetFloat(); }),
              OnMessageThread([&] { return instrument.Params().GetParamDescriptorById(volume)->mDefaultValue.GetFloat(); }));
    Dispatch({ControllerEvent::kBackButton, 0, true, 0.0f});
    Dispatch({ControllerEvent::kBackButton, 0, false, 0.0f});
    EXPECT_EQ(OnHardware([](OutputHWManager& hw) { return hw.GetScreenComponent()->GetState(); }),
              TD3Browser::BrowsingPresets);
    Screens();
    OnHardware([](OutputHWManager& hw) { return hw.BuildSysexBrowser("none", false); });
}

// A controller whose screens are a tree is told a like through the tree, never with a text screen.
TEST_F(OutputHWOnInstrumentTest, ALikeShownOnAScreenTreeReachesItsBrowserAndWritesNoTextScreen)
{
    mKeepScreenTree = true;
    BaseController& instrument = Start("Quenby mk3 DAW");
    AddBrowser(instrument);
    FlushDisplays();
    Screens();
    std::vector<int> likes;
    OnHardware([&](OutputHWManager& hw) {
        hw.GetScreenComponent()->mLikeChanged.connect([&likes](int liked) { likes.push_back(liked); });
    });
    EXPECT_TRUE(OnHardware([](OutputHWManager& hw) { return hw.ShowLikedState(true, "Birch"); }));
    EXPECT_TRUE(OnHardware([](OutputHWManager& hw) { return hw.ShowLikedState(false, "Birch"); }));
    EXPECT_EQ(likes, (std::vector<int>{1, 0}));
    Advance(std::chrono::milliseconds(2000));
    FlushDisplays();
    for (const std::string& frame : Screens())
        EXPECT_EQ(frame.find(Text("Liked Birch")), std::string::npos) << frame;
    OnHardware([](OutputHWManager& hw) { return hw.BuildSysexBrowser("none", false); });
}

// The encoder's push validates the preset shown, unless it was held for the long press.
TEST_F(OutputHWOnInstrumentTest, ABrowseClickValidatesOnlyWhenReleasedBeforeTheLongPress)
{
    struct Case
    {
        int mHeldMs;
        bool mLoads;
    };
    for (const Case c : {Case{0, true}, Case{999, true}, Case{1000, false}, Case{3000, false}})
    {
        SCOPED_TRACE(c.mHeldMs);
        if (mInstrument)
        {
            OnMessageThread([this] { return mInstrument->terminate(); });
            sRetired.push_back(mInstrument);
            mInstrument = nullptr;
        }
        BaseController& instrument = Start("Quenby mk3 DAW");
        StatePresetBrowserController* browser = AddBrowser(instrument);
        PresetManager& manager = ManagerOf(instrument);
        LoadCounter loads(manager);
        OnMessageThread([&] { manager.mListeners.insert(&loads); });

        OnHardware([](OutputHWManager& hw) { hw.BrowsePresets(3, false); });
        OnHardware([](OutputHWManager& hw) { hw.OnBrowseClick(true); });
        Advance(std::chrono::milliseconds(c.mHeldMs));
        OnHardware([](OutputHWManager& hw) { hw.OnBrowseClick(false); });
        EXPECT_EQ(OnMessageThread([&] { return browser->GetPendingRow(); }), c.mLoads ? -1 : 3);
        if (c.mLoads)
        {
            ASSERT_TRUE(loads.WaitForLoads(1));
            Flush();
            EXPECT_EQ(loads.Names().back(), RowName(browser, 3));
        }
        // The next press starts a fresh wait for the long press.
        OnHardware([](OutputHWManager& hw) { hw.OnBrowseClick(true); });
        EXPECT_TRUE(OnHardware([](OutputHWManager& hw) {
            return hw.GetTimers().IsRunning(OutputHWManager::kClickLongPress);
        }));
        OnHardware([](OutputHWManager& hw) { hw.GetTimers().Stop(OutputHWManager::kClickLongPress); });
        OnMessageThread([&] { manager.mListeners.erase(&loads); });
    }
}

// Without the preset browser the operations that need it say so; filter steps do nothing.
TEST_F(OutputHWOnInstrumentTest, TheFrameworksOperationsWithoutABrowserFailWithTheKnownMessage)
{
    BaseController& instrument = Start("Quenby mk3 DAW");
    OnMessageThread([&] { ManagerOf(instrument).mPresetBrowserController.reset(); });
    using Call = std::function<void(OutputHWManager&)>;
    const std::pair<const char*, Call> throwing[] = {
        {"BrowsePresets", [](OutputHWManager& hw) { hw.BrowsePresets(1, true); }},
        {"OnBrowseClick", [](OutputHWManager& hw) { hw.OnBrowseClick(false); }},
        {"OnFilterClick", [](OutputHWManager& hw) { hw.OnFilterClick(true); }},
        {"LeaveFilters", [](OutputHWManager& hw) { hw.LeaveFilters(); }},
        {"GetPlaylistNames", [](OutputHWManager& hw) { hw.GetPlaylistNames(); }},
        {"GetShownPresetName", [](OutputHWManager& hw) { hw.GetShownPresetName(); }},
        {"SetFilterCategory", [](OutputHWManager& hw) { hw.SetFilterCategory(0); }},
        {"SetInBrowser", [](OutputHWManager& hw) { hw.SetInBrowser(true); }},
    };
    for (const auto& [name, call] : throwing)
    {
        SCOPED_TRACE(name);
        const std::string message = OnMessageThread([&] {
            try
            {
                call(Hardware());
            }
            catch (const std::runtime_error& e)
            {
                return std::string(e.what());
            }
            return std::string("no error");
        });
        EXPECT_EQ(message, "The preset Browser Controller hasn't been created yet");
    }
    EXPECT_FALSE(OnHardware([](OutputHWManager& hw) { return hw.IsInBrowser(); })) << "a refused entry is not taken";
    OnHardware([](OutputHWManager& hw) {
        hw.BrowseFilter(1, true, 0.5f);
        hw.BrowseFilter(2, false, 0.0f);
    });
    EXPECT_TRUE(Sent().empty());
}

// Back from the browser, a third-generation controller's encoder starts again from the loaded
// preset. The full-size controller's state machine also returns to browsing presets, and leaving
// its filter list other than by the validate button applies the highlighted filter, as the
// controller's own filter push does: the results are queried again and the click on a filter
// list shows their first. Other controllers keep their selection.
TEST_F(OutputHWOnInstrumentTest, LeavingTheBrowserForgetsTheEncodersSelectionOnThirdGenerationControllers)
{
    struct Case
    {
        const char* mDevice;
        int mPendingAfterLeaving;
        std::set<std::string> mTypesAfterLeaving;
    };
    for (const Case& c :
         {Case{"Quenby mk3 DAW", 0, {"Pad"}}, Case{"Tonedeck mk3 DAW", -1, {}}, Case{"Palmkeys 3 DAW", 2, {}}})
    {
        SCOPED_TRACE(c.mDevice);
        if (mInstrument)
        {
            OnMessageThread([this] { return mInstrument->terminate(); });
            sRetired.push_back(mInstrument);
            mInstrument = nullptr;
        }
        BaseController& instrument = Start(c.mDevice);
        StatePresetBrowserController* browser = AddBrowser(instrument);
        OnHardware([](OutputHWManager& hw) { hw.BrowsePresets(2, false); });
        OnHardware([](OutputHWManager& hw) { hw.SetInBrowser(true); });
        EXPECT_EQ(OnMessageThread([&] { return browser->GetPendingRow(); }), 2);
        OnHardware([](OutputHWManager& hw) { hw.GetBrowser().EnterBrowsingFilters(); });
        OnHardware([](OutputHWManager& hw) { hw.SetInBrowser(true); }); // no change: nothing
        OnHardware([](OutputHWManager& hw) { hw.SetInBrowser(false); });
        EXPECT_EQ(OnMessageThread([&] { return browser->GetPendingRow(); }), c.mPendingAfterLeaving);
        EXPECT_EQ(OnMessageThread([&] { return browser->GetTypesFilter().GetSelection(); }), c.mTypesAfterLeaving);
        const bool tde3 = OnHardware([](OutputHWManager& hw) { return hw.IsTDE3(); });
        EXPECT_EQ(OnHardware([](OutputHWManager& hw) { return hw.GetBrowser().GetCurrentId(); }),
                  tde3 ? TDE3Browser::kBrowsingPresets : TDE3Browser::kBrowsingFilters);
    }
}

// The back button on the filter list is taken over only while filters are browsed.
TEST_F(OutputHWOnInstrumentTest, LeaveFiltersTakesTheBackPressOnlyWhileFiltersAreBrowsed)
{
    BaseController& instrument = Start("Quenby mk3 DAW");
    AddBrowser(instrument);
    EXPECT_FALSE(OnHardware([](OutputHWManager& hw) { return hw.LeaveFilters(); }));
    Set(BaseController::kOriginMidiController, Command(kHardwareDisplayControl1), 1.0f);
    ASSERT_EQ(OnHardware([](OutputHWManager& hw) { return hw.GetBrowser().GetCurrentId(); }),
              TDE3Browser::kBrowsingFilters);
    EXPECT_TRUE(OnHardware([](OutputHWManager& hw) { return hw.LeaveFilters(); }));
    EXPECT_EQ(OnHardware([](OutputHWManager& hw) { return hw.GetBrowser().GetCurrentId(); }),
              TDE3Browser::kBrowsingPresets);
    EXPECT_FALSE(OnHardware([](OutputHWManager& hw) { return hw.LeaveFilters(); }));
}

// On the filter page of the third-generation controller the first button chooses the entry it is
// on while a list is open, and goes back to the presets only with shift held (or at the top of the
// lists). Shift held also keeps a refresh off the screen.
TEST_F(OutputHWOnInstrumentTest, TheFilterPagesFirstButtonChoosesInsideAListAndLeavesWithShift)
{
    BaseController& instrument = Start("Quenby mk3 DAW");
    StatePresetBrowserController* browser =
        AddBrowser(instrument, {{"Low End", "Bass", "Synth Bass"}, {"Warm", "Pad"}, {"Saw", "Lead"}});
    const ParamId button1 = Command(kHardwareDisplayControl1);
    const ParamId shift = Command(17);
    const auto press = [&](ParamId button) {
        Set(BaseController::kOriginMidiController, button, 1.0f);
        Set(BaseController::kOriginMidiController, button, 0.0f);
    };
    const auto state = [&] { return OnHardware([](OutputHWManager& hw) { return hw.GetBrowser().GetCurrentId(); }); };
    const auto types = [&] { return OnMessageThread([&] { return browser->GetTypesFilter().GetSelection(); }); };
    press(button1);
    ASSERT_EQ(state(), TDE3Browser::kBrowsingFilters);
    ASSERT_TRUE(types().empty());

    // Inside the list of types: the first type becomes the filter, and the page stays.
    press(button1);
    EXPECT_EQ(state(), TDE3Browser::kBrowsingFilters);
    EXPECT_EQ(types(), std::set<std::string>{"Bass"});

    // Shift held: the button goes back to the presets, and a refresh leaves the screen alone.
    Set(BaseController::kOriginMidiController, shift, 1.0f);
    press(button1);
    EXPECT_EQ(state(), TDE3Browser::kBrowsingPresets);
    EXPECT_EQ(types(), std::set<std::string>{"Bass"});
    const auto refreshed = [&] {
        Advance(std::chrono::milliseconds(100));
        Screens();
        OnHardware([](OutputHWManager& hw) { hw.RefreshHardwareDisplay(true); });
        Advance(std::chrono::milliseconds(100));
        return Screens();
    };
    EXPECT_TRUE(refreshed().empty());
    Set(BaseController::kOriginMidiController, shift, 0.0f);
    EXPECT_FALSE(refreshed().empty());
}

// While shift is held the screen shows what shift chooses, and a refresh leaves it alone; its
// release shows what was held back. A release with nothing held back draws nothing.
TEST_F(OutputHWOnInstrumentTest, ARefreshHeldBackWhileShiftIsHeldIsMadeOnItsRelease)
{
    BaseController& instrument = Start("Tonedeck mk3 DAW");
    AddBrowser(instrument);
    const ParamId shift = Command(17);
    Norvane::WrapperLib::HardwareFilterInfo filter;
    filter.mLabel = "Pad";
    filter.mHeader = "Types";
    Set(BaseController::kOriginMidiController, shift, 1.0f);
    Screens();
    OnHardware([&](OutputHWManager& hw) { hw.ShowFilter(filter); });
    const std::vector<std::string> filterScreen = Screens();
    ASSERT_EQ(filterScreen.size(), 1u);
    OnHardware([](OutputHWManager& hw) { hw.RefreshHardwareDisplay(false); });
    EXPECT_TRUE(Screens().empty());

    Set(BaseController::kOriginMidiController, shift, 0.0f);
    const std::vector<std::string> released = Screens();
    ASSERT_EQ(released.size(), 1u);
    EXPECT_NE(released, filterScreen);

    Set(BaseController::kOriginMidiController, shift, 1.0f);
    Set(BaseController::kOriginMidiController, shift, 0.0f);
    EXPECT_TRUE(Screens().empty());
}

// Entering the filter page shows the browser's lists to the hardware even on a controller that
// draws no filter screen of its own, so that its buttons act on a list.
TEST_F(OutputHWOnInstrumentTest, EnteringTheFilterPageOpensTheBrowsersListsOnEveryThirdGenerationController)
{
    for (const char* device : {"Tonedeck mk3 DAW", "Quenby mk3 DAW"})
    {
        SCOPED_TRACE(device);
        if (mInstrument)
        {
            OnMessageThread([this] { return mInstrument->terminate(); });
            sRetired.push_back(mInstrument);
            mInstrument = nullptr;
        }
        StatePresetBrowserController* browser = AddBrowser(Start(device));
        ASSERT_EQ(OnMessageThread([&] { return browser->GetBrowseCursor(); }), nullptr);
        OnHardware([](OutputHWManager& hw) { hw.GetBrowser().EnterBrowsingFilters(); });
        ASSERT_EQ(OnHardware([](OutputHWManager& hw) { return hw.GetBrowser().GetCurrentId(); }),
                  TDE3Browser::kBrowsingFilters);
        EXPECT_NE(OnMessageThread([&] { return browser->GetBrowseCursor(); }), nullptr);
    }
}

// The preset the framework shows, its name on the controller, and whether it is the loaded one.
TEST_F(OutputHWOnInstrumentTest, UpdateShownPresetTakesThePresetAndItsNameForTheController)
{
    BaseController& instrument = Start("Quenby mk3 DAW");
    AddBrowser(instrument);
    Norvane::WrapperLib::HardwarePreset cedar;
    cedar.mName = "Cedar";
    cedar.mBank = "Woods";
    cedar.mInstrument = Norvane::JuceNorvaneLib::ThisInstrumentId;
    struct Case
    {
        Norvane::WrapperLib::HardwarePreset mPreset;
        bool mLoaded;
        std::string mName;
        bool mDifferent;
    };
    const Case cases[] = {
        {cedar, false, "Cedar", true},
        {cedar, true, "Cedar", false},
        {{}, true, "Browse to load", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // The screen takes a new page at most every 33 ms.
        Advance(std::chrono::milliseconds(33));
        Sent();
        OnHardware([&](OutputHWManager& hw) { hw.UpdateShownPreset(c.mPreset, false, c.mLoaded); });
        EXPECT_EQ(OnHardware([](OutputHWManager& hw) { return hw.GetShownPresetName(); }), c.mName);
        EXPECT_EQ(OnHardware([](OutputHWManager& hw) { return hw.IsShownPresetDifferentFromLoaded(); }), c.mDifferent);
        EXPECT_FALSE(OnHardware([](OutputHWManager& hw) { return hw.IsMultiPreset(); }));
        const std::vector<std::string> screens = Screens();
        ASSERT_FALSE(screens.empty());
        EXPECT_NE(screens.front().find(Text(c.mName)), std::string::npos) << screens.front();
    }
    EXPECT_TRUE(OnHardware([](OutputHWManager& hw) { return hw.GetPlaylistNames(); }).empty());
}

// Filter kinds the browser opens become the remembered kind; others are refused and logged, as is
// the choice of a playlist that does not exist.
TEST_F(OutputHWOnInstrumentTest, FilterCategoriesAndPlaylistChoicesAreLogged)
{
    TestSupport::LogRecorder recorder;
    TestSupport::ScopedLogCapture logging(TestSupport::CategoryLevels{{"controllers", CLog::Debug}}, &recorder);
    BaseController& instrument = Start("Quenby mk3 DAW");
    AddBrowser(instrument);
    struct Case
    {
        int mCategory;
        int mKind;
        bool mRefused;
    };
    for (const Case c : {Case{0, 0, false}, Case{3, 3, false}, Case{4, 3, true}, Case{-1, 3, true}, Case{1, 1, false}})
    {
        SCOPED_TRACE(c.mCategory);
        OnHardware([&](OutputHWManager& hw) { hw.SetFilterCategory(c.mCategory); });
        EXPECT_EQ(OnHardware([](OutputHWManager& hw) { return hw.GetRememberedFilters().mCurrentKind; }), c.mKind);
        const std::string line = "OutputHWManager - Filter category not implemented : " + std::to_string(c.mCategory);
        std::lock_guard lock(recorder.mutex);
        EXPECT_EQ(std::any_of(recorder.lines.begin(), recorder.lines.end(),
                              [&](const std::string& l) { return l.find(line) != std::string::npos; }),
                  c.mRefused);
    }
    OnHardware([](OutputHWManager& hw) {
        hw.GetRememberedFilters().mValues[1] = "Ambient";
        return 0;
    });
    EXPECT_EQ(OnHardware([](OutputHWManager& hw) { return hw.GetRememberedFilters().CurrentValue(); }), "Ambient");

    // No user playlists here: the choice of the third one opens nothing and says so.
    OnHardware([](OutputHWManager& hw) { hw.SetActivePlaylist(2); });
    EXPECT_TRUE(recorder.WaitForLine("No playlist to open at 2"));
    Terminate();
}

// The controller asks to empty a part slot: only parts 1 and 2 can be emptied, and this
// instrument's presets have neither, so each request says why nothing changed.
TEST_F(OutputHWOnInstrumentTest, ASlotRemovalTheCurrentPresetCannotTakeIsLogged)
{
    TestSupport::LogRecorder recorder;
    TestSupport::ScopedLogCapture logging(TestSupport::CategoryLevels{{"controllers", CLog::Debug}}, &recorder);
    BaseController& instrument = Start("Quenby mk3 DAW");
    AddBrowser(instrument);
    struct Case
    {
        int mSlot;
        const char* mLine;
    };
    for (const Case c : {Case{3, "OutputHWManager - Trying to remove a slot that does not exists : 3"},
                         Case{0, "OutputHWManager - Trying to remove a slot that does not exists : 0"},
                         Case{2, "OutputHWManager - the current preset has no part 2 to remove"}})
    {
        SCOPED_TRACE(c.mSlot);
        const std::string before = OnHardware([](OutputHWManager& hw) { return hw.GetShownPresetName(); });
        OnHardware([&](OutputHWManager& hw) { hw.RemoveSlotOnCurrentPreset(c.mSlot); });
        EXPECT_TRUE(recorder.WaitForLine(c.mLine));
        EXPECT_EQ(OnHardware([](OutputHWManager& hw) { return hw.GetShownPresetName(); }), before);
    }
    Terminate();
}

// The live playlist's position on the controller's screens: a selection, a song's row too, hands
// the focused preset's label and its song to the screen tree of a controller whose definition asks
// for the position, and nothing to one whose definition does not.
struct PlaylistScreenCase
{
    const char* mFlags;
    bool mShown;
};

class PlaylistPositionOnInstrumentTest : public OutputHWOnInstrumentTest,
                                         public testing::WithParamInterface<PlaylistScreenCase>
{
};

TEST_P(PlaylistPositionOnInstrumentTest, ASelectionShowsTheFocusedPresetAndSongOnlyWhereTheControllerAsks)
{
    const std::string controllers = std::string(R"(<rootnode version="1">
<defaultcontroller name="Generic MIDI Controller"/>
<controller name="Tonedeck Quenby mk3" substr="1" patchid_global="0x21" patchid_setvalues="0x22">
  <device outputname="Quenby mk3 DAW" inputname="Quenby mk3 DAW"/>
  <action type="lcd" version="3" subcommandid="0x05" param="Hardware Display"/>
  <flags )") + GetParam().mFlags + R"(/>
</controller>
</rootnode>)";
    BaseController& instrument = Start("Quenby mk3 DAW", mFolder.Write("playlist-controllers.prefmidi.xml", controllers));
    StatePresetBrowserController* browser = AddBrowser(instrument);
    const std::string description = "controllers/browser/Tonedeck Quenby mk3-generated.xml";
    std::filesystem::create_directories(mFolder.Path() / "controllers/browser");
    std::filesystem::copy_file(std::string(TARSEL_RESOURCES_FOLDER) + "/" + description, mFolder.Path() / description);
    CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(mFolder.Slash());
    ASSERT_TRUE(OnHardware([](OutputHWManager& hw) { return hw.BuildSysexBrowser("Tonedeck Quenby mk3", false); }));
    EXPECT_EQ(OnHardware([](OutputHWManager& hw) { return hw.CheckConnectedController(); }), GetParam().mShown);

    std::vector<std::pair<std::string, std::string>> shown;
    const boost::signals2::scoped_connection listening = OnHardware([&](OutputHWManager& hw) {
        return hw.GetScreenComponent()->mPlaylistPositionChanged.connect(
            [&shown](const Norvane::JuceNorvaneLib::PlaylistPosition& position) {
                shown.emplace_back(position.mPresetLabel, position.mSongName);
            });
    });
    const bool selected = OnMessageThread([&] {
        if (!CreateStageSet(*browser))
            return false;
        Norvane::JuceNorvaneLib::LivePlaylist& live = browser->GetLivePlaylist();
        live.SetPlaylist("Stage Set");
        // Rows 0 Song 1, 1 Amber, 2 Birch. A song's row with nothing played has nothing to show;
        // once Birch plays, the song's row shows it again rather than the song's first preset.
        return live.SelectEntry(0, true) && live.SelectEntryAt(1, false) && live.SelectEntry(0, true);
    });
    ASSERT_TRUE(selected);
    using Shown = std::vector<std::pair<std::string, std::string>>;
    // The entry played is the one focused, which this controller (the TDE3) marks with no star.
    const Shown expected = GetParam().mShown ? Shown{{"2 Birch", "Song 1"}, {"2 Birch", "Song 1"}} : Shown{};
    EXPECT_EQ(shown, expected);
    Terminate();
}

INSTANTIATE_TEST_SUITE_P(ControllerFlags, PlaylistPositionOnInstrumentTest,
                         testing::Values(PlaylistScreenCase{R"(display_values="1" can_select_filtering_mode="1")", true},
                                         PlaylistScreenCase{R"(display_values="1")", false}));

// A filter shown on a simpler screen while a playlist plays: its header is the plain song, and with
// shift held it is bracketed as a filter to step through is.
TEST_F(OutputHWOnInstrumentTest, WhileAPlaylistPlaysOnlyShiftBracketsTheFiltersHeader)
{
    BaseController& instrument = Start("Tonedeck mk3 DAW");
    StatePresetBrowserController* browser = AddBrowser(instrument);
    ASSERT_TRUE(OnMessageThread([&] { return CreateStageSet(*browser); }));
    OnHardware([](OutputHWManager& hw) { hw.SetActivePlaylist(0); });
    ASSERT_TRUE(OnMessageThread([&] { return browser->IsPlaylistMode(); }));
    Norvane::WrapperLib::HardwareFilterInfo filter;
    filter.mLabel = "Birch";
    filter.mHeader = "Song 1";
    const auto shownWith = [&](float shift) {
        Set(BaseController::kOriginMidiController, Command(17), shift);
        Screens();
        OnHardware([&](OutputHWManager& hw) { hw.ShowFilter(filter); });
        return Screens();
    };
    const std::string plain = Text(Bytes({1}) + "Song 1" + Bytes({0, 2}));
    const std::string bracketed = Text(Bytes({1}) + "<" + ScreenMessage::CentreText("Song 1", 14) + ">" + Bytes({0, 2}));
    const std::vector<std::string> up = shownWith(0.0f);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_NE(up[0].find(plain), std::string::npos) << up[0];
    const std::vector<std::string> held = shownWith(1.0f);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_NE(held[0].find(bracketed), std::string::npos) << held[0];
    Terminate();
}

// A playlist played from the controller: a turn of the encoder shows the next entry with its song,
// the song where a third-generation screen (without a screen tree) puts the preset's type, and the
// whole of a simpler screen given to the song and the entry, marked while the sound played is edited.
struct PlaylistPresetScreenCase
{
    const char* mDevice;
    bool mTyped;
    bool mEdited;
};

class PlaylistPresetScreenOnInstrumentTest : public OutputHWOnInstrumentTest,
                                             public testing::WithParamInterface<PlaylistPresetScreenCase>
{
};

TEST_P(PlaylistPresetScreenOnInstrumentTest, AnEncoderTurnShowsTheEntryWithItsSong)
{
    BaseController& instrument = Start(GetParam().mDevice);
    StatePresetBrowserController* browser = AddBrowser(instrument);
    ASSERT_TRUE(OnMessageThread([&] { return CreateStageSet(*browser); }));
    OnHardware([](OutputHWManager& hw) { hw.SetActivePlaylist(0); });
    ASSERT_TRUE(OnMessageThread([&] { return browser->IsPlaylistMode(); }));
    if (GetParam().mEdited)
        OnMessageThread([&] { ManagerOf(instrument).MarkPresetModified(Id("RANGE_OSC1"), 0, 0); });
    Screens();

    Set(BaseController::kOriginMidiController, Command(kBrowsePreset), 65.0f / 127.0f); // one click clockwise
    Advance(std::chrono::milliseconds(299));
    const std::vector<std::string> shown = Screens();
    ASSERT_FALSE(shown.empty());
    if (GetParam().mTyped)
    {
        // Header, main screen and button bar: the main screen's fields 1 to 3.
        const std::string fields = Text(Bytes({1}) + "Birch" + Bytes({0, 2}) + "Song 1" + Bytes({0, 3, 0}));
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                                [&](const std::string& frame) { return frame.find(fields) != std::string::npos; }))
            << testing::PrintToString(shown);
    }
    else
    {
        const std::string entry = GetParam().mEdited ? "*Birch" : "Birch";
        EXPECT_EQ(shown, std::vector<std::string>{LcdV2(Bytes({1}) + "Song 1" + Bytes({0, 2}) + entry +
                                                        Bytes({0, 3}) + "Song 1" + Bytes({0}))});
    }
    Terminate();
}

INSTANTIATE_TEST_SUITE_P(Screens, PlaylistPresetScreenOnInstrumentTest,
                         testing::Values(PlaylistPresetScreenCase{"Quenby mk3 DAW", true, false},
                                         PlaylistPresetScreenCase{"Tonedeck mk3 DAW", false, false},
                                         PlaylistPresetScreenCase{"Tonedeck mk3 DAW", false, true}));

// The filter page of the controller's screen tree mirrors the real preset browser's filter lists:
// the types button opens the list of types, the encoder pages through it as the browser moves,
// and a click chooses the type, which narrows the results and lists its subtypes.
class FilterScreenOnInstrumentTest : public OutputHWOnInstrumentTest
{
protected:
    // Nine types, so that the list is longer than the controller's seven rows.
    static std::vector<UserPreset> Typed()
    {
        return {
            {"Low End", "Bass", "Synth Bass", "Fixture"}, {"Plucked", "Bass", "Acoustic Bass", "Fixture"},
            {"Horns", "Brass & Winds", "", "Fixture"},    {"Kit", "Drums", "", "Fixture"},
            {"Tines", "Electric Piano", "", "Fixture"},   {"Clav", "Keys", "", "Fixture"},
            {"Saw", "Lead", "", "Fixture"},               {"Drawbar", "Organ", "", "Fixture"},
            {"Warm", "Pad", "", "Fixture"},               {"Grand", "Piano", "", "Fixture"},
        };
    }
    StatePresetBrowserController* StartWithScreens()
    {
        BaseController& instrument = Start("Quenby mk3 DAW");
        StatePresetBrowserController* browser = AddBrowser(instrument, Typed());
        const std::string description = "controllers/browser/Tonedeck Quenby mk3-generated.xml";
        std::filesystem::create_directories(mFolder.Path() / "controllers/browser");
        std::filesystem::copy_file(std::string(TARSEL_RESOURCES_FOLDER) + "/" + description,
                                   mFolder.Path() / description);
        CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(mFolder.Slash());
        EXPECT_TRUE(OnHardware([](OutputHWManager& hw) { return hw.BuildSysexBrowser("Tonedeck Quenby mk3", false); }));
        FlushDisplays();
        Screens();
        return browser;
    }
    void Press(int index)
    {
        const ParamId button = Command(kHardwareDisplayControl1 + index);
        Set(BaseController::kOriginMidiController, button, 1.0f);
        Set(BaseController::kOriginMidiController, button, 0.0f);
    }
    // The list messages (title, rows, scrolls) the controller received, as their payloads.
    std::vector<std::string> ListFrames()
    {
        FlushDisplays();
        std::vector<std::string> lists;
        const std::string prefix = "F0 00 21 3D 7F 42 00 21 05 ";
        for (const std::string& frame : Screens())
            for (const char* kind : {"14 ", "15 ", "16 ", "28 ", "0D "})
                if (frame.starts_with(prefix + kind))
                    lists.push_back(frame.substr(prefix.size(), frame.size() - prefix.size() - 3));
        return lists;
    }
    MidiControllerBrowser::State State()
    {
        return OnHardware([](OutputHWManager& hw) { return hw.GetScreenComponent()->GetState(); });
    }
};

// A row of the list: its text, side icon, not active, and the selection it carries, if any.
std::string ListRowBytes(int kind, const std::string& text, std::optional<int> icon, std::optional<int> selected)
{
    std::string bytes = Bytes({kind, 0}) + text + Bytes({0});
    if (icon)
        bytes += Bytes({1, *icon, 0});
    bytes += Bytes({2, 0, 0});
    if (selected)
        bytes += Bytes({3, *selected >> 7, *selected & 0x7F, 0});
    return Text(bytes);
}
std::string ListTitleBytes(const std::string& text, int rows)
{
    return Text(Bytes({40, 0}) + text + Bytes({0, 2, rows >> 7, rows & 0x7F, 0}));
}

TEST_F(FilterScreenOnInstrumentTest, TheTypesListPagesWithTheBrowserAndAClickNarrowsTheResults)
{
    StatePresetBrowserController* browser = StartWithScreens();
    // The browser's order of types, which the controller's list keeps.
    const std::vector<std::string> types = {"Bass",  "Keys",  "Lead",          "Pad",  "Piano",
                                            "Electric Piano", "Organ", "Brass & Winds", "Drums"};
    const auto row = [&](std::size_t index, std::optional<int> selected) {
        return ListRowBytes(21, types[index], TD3Format::TypeIcon(types[index]), selected);
    };
    const auto firstPage = [&] {
        std::vector<std::string> page = {ListTitleBytes("TYPES", 9)};
        for (std::size_t i = 0; i < 7; ++i)
            page.push_back(row(i, 0));
        return page;
    };
    Press(0);
    ASSERT_EQ(State(), TD3Browser::BrowsingFilters);
    EXPECT_EQ(ListFrames(), firstPage());

    // The list follows the browser: a scroll inside the window, one row entering it, and a jump
    // of a whole page sent again in full.
    const auto scroll = [](int selected) { return Text(Bytes({21, 3, selected >> 7, selected & 0x7F, 0})); };
    struct Move
    {
        int mSteps;
        std::vector<std::string> mFrames;
    };
    const Move moves[] = {
        {1, {scroll(1)}}, {2, {scroll(3)}}, {1, {row(7, 4)}}, {3, {row(8, 7)}}, {-7, firstPage()},
    };
    for (const Move& move : moves)
    {
        SCOPED_TRACE(move.mSteps);
        EXPECT_TRUE(Dispatch({ControllerEvent::kEncoder, move.mSteps, false, 0.0f}));
        EXPECT_EQ(ListFrames(), move.mFrames);
    }

    // A click on "Bass" makes it the browser's filter: the results are its presets, and the page
    // lists its subtypes under its name and icon.
    Dispatch({ControllerEvent::kEncoderClick, 0, true, 0.0f});
    Dispatch({ControllerEvent::kEncoderClick, 0, false, 0.0f});
    EXPECT_EQ(ListFrames(), (std::vector<std::string>{ListTitleBytes("Bass", 2),
                                                      ListRowBytes(21, "Acoustic Bass", 1, 0),
                                                      ListRowBytes(21, "Synth Bass", 1, 0)}));
    const auto results = [&] {
        return OnMessageThread([&] {
            std::vector<std::string> names;
            for (const auto& result : browser->GetResultRows())
                names.push_back(result.mId.mName);
            return names;
        });
    };
    EXPECT_EQ(results(), (std::vector<std::string>{"Low End", "Plucked"}));
    EXPECT_EQ(OnHardware([](OutputHWManager& hw) { return hw.GetRememberedFilters().mValues[0]; }), "Bass");

    // Back returns to the presets without loading one; the filter stays.
    Dispatch({ControllerEvent::kBackButton, 0, true, 0.0f});
    Dispatch({ControllerEvent::kBackButton, 0, false, 0.0f});
    EXPECT_EQ(State(), TD3Browser::BrowsingPresets);
    EXPECT_EQ(results(), (std::vector<std::string>{"Low End", "Plucked"}));
    Terminate();
}

// What the browser's category names make of the page: the modes, their titles and rows, and the
// names that change nothing (logged).
TEST_F(FilterScreenOnInstrumentTest, CategoryNamesChooseTheListAndUnknownNamesChangeNothing)
{
    TestSupport::LogRecorder recorder;
    TestSupport::ScopedLogCapture logging(TestSupport::CategoryLevels{{"controllers", CLog::Debug}}, &recorder);
    StartWithScreens();
    using Mode = TD3BrowseFiltersScreen::FilteringMode;
    struct Case
    {
        const char* mCategory;
        Mode mMode;
        const char* mTitle;
        std::vector<std::string> mRows;
        std::optional<int> mDefaultIcon;
        const char* mLogged;
    };
    const std::vector<std::string> types = {"Bass",  "Keys",  "Lead",          "Pad",  "Piano",
                                            "Electric Piano", "Organ", "Brass & Winds", "Drums"};
    const Case cases[] = {
        {"Sound Banks", Mode::SoundBanks, "BANKS", {"Fixture"}, std::nullopt, nullptr},
        {"Characteristics", Mode::Genres, "GENRES", {}, std::nullopt, nullptr},
        {"genres", Mode::Genres, "GENRES", {}, std::nullopt, "Cannot set filtering mode to genres: unknown mode"},
        {"Types", Mode::Types, "TYPES", types, std::nullopt, nullptr},
        {"Not A Type", Mode::Types, "TYPES", types, std::nullopt, "Cannot set filtering mode to Not A Type: unknown type"},
        {"Bass", Mode::Subtypes, "Bass", {"Acoustic Bass", "Synth Bass"}, 1, "Setting selected type: Bass"},
        {"Anything", Mode::Subtypes, "Bass", {"Acoustic Bass", "Synth Bass"}, 1, nullptr},
        {"Types", Mode::Types, "TYPES", types, std::nullopt, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mCategory);
        const auto [mode, model] = OnHardware([&](OutputHWManager& hw) {
            hw.GetScreenComponent()->mFilterChanged(FilterInfo{"", c.mCategory});
            auto& screen = dynamic_cast<TD3BrowseFiltersScreen&>(*hw.GetSysexShared()->FindComponent("Browse Filters"));
            return std::pair(screen.GetFilteringMode(), screen.GetModel());
        });
        EXPECT_EQ(mode, c.mMode);
        EXPECT_EQ(model.mTitle, c.mTitle);
        std::vector<std::string> rows;
        for (const auto& row : model.mRows)
            rows.push_back(row.mLabel);
        EXPECT_EQ(rows, c.mRows);
        EXPECT_EQ(model.mDefaultSideIcon ? int{*model.mDefaultSideIcon} : -1, c.mDefaultIcon.value_or(-1));
        if (c.mLogged != nullptr)
        {
            EXPECT_TRUE(recorder.WaitForLine(c.mLogged));
        }
    }
    Terminate();
}

// A list with no row says so, and back then leaves the filters without loading a preset.
// Stands in for an open editor's browser page: the pages it was asked for.
class RecordingBrowserPage final : public Norvane::JuceNorvaneLib::Browser::IBrowserPage
{
public:
    void EnterExploreFromHome() override { mPages.push_back("explore"); }
    void EnterLikedPage() override { mPages.push_back("liked"); }
    bool IsHomePageActive() const override { return false; }
    void ShowResultView(bool) override {}
    void ScrollToCurrentPreset() override {}
    void ReturnToSearchBar(bool) override {}
    std::vector<std::string> mPages;
};

// The screen's liked switch opens the editor's liked page at 1 and above, the explore page below;
// with no editor open there is no page to show and the request is only logged.
TEST_F(FilterScreenOnInstrumentTest, TheLikedSwitchOpensTheEditorsLikedOrExplorePage)
{
    TestSupport::LogRecorder recorder;
    TestSupport::ScopedLogCapture logging(TestSupport::CategoryLevels{{"controllers", CLog::Debug}}, &recorder);
    StatePresetBrowserController* browser = StartWithScreens();
    const auto setLiked = [&](int value) {
        OnHardware([&](OutputHWManager& hw) {
            Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
            ASSERT_TRUE(hw.GetScreenComponent()->GetSlot("SetLikedFilter", info));
            boost::any_cast<std::function<void(int)>>(info.mValue)(value);
        });
    };
    setLiked(1);
    EXPECT_TRUE(recorder.WaitForLine("no browser page to open the liked page in"));

    RecordingBrowserPage page;
    OnMessageThread([&] { browser->AttachPage(&page); });
    for (const int value : {1, 5, 0, -1})
        setLiked(value);
    EXPECT_EQ(OnMessageThread([&] { return page.mPages; }),
              (std::vector<std::string>{"liked", "liked", "explore", "explore"}));
    OnMessageThread([&] { browser->DetachPage(&page); });
    setLiked(0);
    EXPECT_TRUE(recorder.WaitForLine("no browser page to open the explore page in"));
    Terminate();
}

TEST_F(FilterScreenOnInstrumentTest, AnEmptyListShowsNoPresetsAndBackLoadsNothing)
{
    StartWithScreens();
    PresetManager& manager = ManagerOf(*mInstrument);
    LoadCounter loads(manager);
    OnMessageThread([&] { manager.mListeners.insert(&loads); });
    Press(0);
    ListFrames();
    // The fixture's presets have no characteristics.
    OnHardware([](OutputHWManager& hw) { hw.GetScreenComponent()->mFilterChanged(FilterInfo{"", "Characteristics"}); });
    EXPECT_EQ(ListFrames(), std::vector<std::string>{Text(Bytes({13, 0}) + "No presets found" +
                                                          Bytes({0, 1, 1, 0, 2, 1, 1, 1, 0, 3}) +
                                                          "CLEAR BROWSING FILTERS" + Bytes({0, 4, 0, 0}))});
    EXPECT_TRUE(Dispatch({ControllerEvent::kBackButton, 0, true, 0.0f}));
    Dispatch({ControllerEvent::kBackButton, 0, false, 0.0f});
    EXPECT_EQ(State(), TD3Browser::BrowsingPresets);
    Advance(std::chrono::milliseconds(1000));
    Flush();
    EXPECT_TRUE(loads.Names().empty());
    OnMessageThread([&] { manager.mListeners.erase(&loads); });
    Terminate();
}

// The third-generation controller edits the two parts of a preset: their key ranges, octaves and
// MIDI channels, and which part its knobs control. This instrument has one part: the suite's
// bundle declares the part settings a two-part instrument has, the rest is the instrument as built.
class PartEditingOnInstrumentTest : public OutputHWOnInstrumentTest
{
protected:
    static void SetUpTestSuite()
    {
        OutputHWOnInstrumentTest::SetUpTestSuite();
        const std::string path = sBundle->ResourcesFolder() + "/Tarsel3.xml";
        std::ifstream in(path);
        std::string description((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string before = "\t\t<param name=\"HardwarePartLEDControl\"";
        const std::size_t at = description.find(before);
        ASSERT_NE(at, std::string::npos);
        description.insert(at, PartSettings());
        std::ofstream(path, std::ios::trunc) << description;
    }

    static std::string PartSettings()
    {
        const auto list = [](const std::string& name, int count, int defaultItem, const auto& text) {
            std::string xml = "\t\t<param name=\"" + name + "\" display_name=\"" + name +
                              "\" group_name=\"Parts\" parent_group_name=\"Parts\" default_item=\"" +
                              std::to_string(defaultItem) +
                              "\" savedinpreset=\"0\" savedinstate=\"0\" transmittedtoprocessor=\"0\">\n";
            for (int i = 0; i < count; ++i)
                xml += "\t\t\t<item text=\"" + text(i) + "\"/>\n";
            return xml + "\t\t</param>\n";
        };
        const auto number = [](int i) { return std::to_string(i); };
        std::string xml = "\t\t<param name=\"MapControllerTab\" display_name=\"Part Selector\" group_name=\"Parts\" "
                          "parent_group_name=\"Parts\" defaultvalnorm=\"0\" savedinpreset=\"0\" savedinstate=\"0\" "
                          "transmittedtoprocessor=\"0\"/>\n";
        for (const int part : {1, 2})
        {
            const std::string slot = "Slot" + std::to_string(part) + "_";
            // Part 1 below middle C, part 2 from it.
            xml += list(slot + "LowNote", 128, part == 1 ? 0 : 60, number);
            xml += list(slot + "HighNote", 128, part == 1 ? 59 : 127, number);
            const auto channel = [](int i) { return i == 0 ? std::string("Omni") : std::to_string(i); };
            xml += list(slot + "MidiChannel", 17, 0, channel);
            xml += list(slot + "TransposeOctave", 9, 4, [](int i) { return std::to_string(i - 4); });
        }
        return xml;
    }

    // The setting's item when its list is read in bands of 1/positions of the range.
    int Item(const char* name, float positions)
    {
        return OnMessageThread([&] {
            return static_cast<int>(mInstrument->Params().GetParamValue(Id(name))->GetFloat() * positions);
        });
    }
    int State()
    {
        return OnHardware([](OutputHWManager& hw) { return hw.GetBrowser().GetCurrentId(); });
    }
    void TurnEncoder(int clicks)
    {
        for (int i = 0; i < std::abs(clicks); ++i)
            Set(BaseController::kOriginMidiController, Command(kBrowsePreset), (clicks > 0 ? 65.0f : 63.0f) / 127.0f);
    }
    void Push()
    {
        Set(BaseController::kOriginMidiController, Command(kValidatePreset), 1.0f);
        Set(BaseController::kOriginMidiController, Command(kValidatePreset), 0.0f);
    }
    void Press(int index)
    {
        Set(BaseController::kOriginMidiController, Command(kHardwareDisplayControl1 + index), 1.0f);
        Set(BaseController::kOriginMidiController, Command(kHardwareDisplayControl1 + index), 0.0f);
    }
    // True when one of the screens since the last call carried the header.
    bool ShowedHeader(const std::string& text)
    {
        const std::string wanted = LcdV3(ScreenMessage::Header(0, text));
        Advance(std::chrono::milliseconds(33)); // a screen held back goes out with the next one
        const std::vector<std::string> screens = Screens();
        return std::find(screens.begin(), screens.end(), wanted) != screens.end();
    }
};

TEST_F(PartEditingOnInstrumentTest, TheRangeEditorMovesTheSelectedFieldOfEitherPart)
{
    BaseController& instrument = Start("Quenby mk3 DAW");
    AddBrowser(instrument);
    OnHardware([](OutputHWManager& hw) { hw.ShowPartRanges(); });
    ASSERT_EQ(State(), TDE3Browser::kEditingParts);
    EXPECT_TRUE(ShowedHeader("Split Point: " + ScreenMessage::NoteName(59)));

    // The encoder picks a field, the push starts changing it, the encoder then moves its note.
    TurnEncoder(1);
    Push();
    EXPECT_TRUE(ShowedHeader("Part 1 Stop: " + ScreenMessage::NoteName(59)));
    TurnEncoder(2);
    EXPECT_EQ(Item("Slot1_HighNote", 128.0f), 61);
    EXPECT_EQ(Item("Slot1_LowNote", 128.0f), 0);
    EXPECT_TRUE(ShowedHeader("Part 1 Stop: " + ScreenMessage::NoteName(61)));

    // The last field, the second part's stop, two fields back from the first.
    Push();
    TurnEncoder(-2);
    Push();
    TurnEncoder(-3);
    EXPECT_EQ(Item("Slot2_HighNote", 128.0f), 124);
    EXPECT_EQ(Item("Slot1_HighNote", 128.0f), 61);
    EXPECT_TRUE(ShowedHeader("Part 2 Stop: " + ScreenMessage::NoteName(124)));
    Terminate();
}

TEST_F(PartEditingOnInstrumentTest, APartsOctaveAndChannelFollowTheEncoderAndItsKnobsFollowThePart)
{
    BaseController& instrument = Start("Quenby mk3 DAW");
    AddBrowser(instrument);
    OnHardware([](OutputHWManager& hw) { hw.ShowPartRanges(); });
    const auto partScreen = [&](const std::string& setting, const std::string& value) {
        Advance(std::chrono::milliseconds(33));
        const std::vector<std::string> screens = Screens();
        const std::string wanted = LcdV3(ScreenMessage::Typed(ScreenMessage::kPartSetting, {{1, setting}, {2, value}}));
        return std::find(screens.begin(), screens.end(), wanted) != screens.end();
    };

    // The second part's octave, then its MIDI channel.
    Press(2);
    ASSERT_EQ(State(), TDE3Browser::kEditingPart2);
    EXPECT_TRUE(partScreen("Octave", "0"));
    TurnEncoder(1);
    EXPECT_EQ(Item("Slot2_TransposeOctave", 9.0f), 5);
    EXPECT_EQ(Item("Slot1_TransposeOctave", 9.0f), 4);
    EXPECT_TRUE(partScreen("Octave", "1"));
    TurnEncoder(-3);
    EXPECT_TRUE(partScreen("Octave", "-2"));
    Press(3);
    EXPECT_TRUE(partScreen("Midi Ch.", "Omni"));
    TurnEncoder(2);
    EXPECT_EQ(Item("Slot2_MidiChannel", 16.0f), 2);
    EXPECT_TRUE(partScreen("Midi Ch.", "2"));
    EXPECT_EQ(Item("Slot2_TransposeOctave", 9.0f), 2) << "the channel's encoder leaves the octave";

    // Choosing the part hands the hardware's knobs to it; leaving gives them back to the preset.
    const auto selector = [&] { return OnHardware([](OutputHWManager& hw) { return hw.GetPartSelector(); }); };
    Press(1);
    EXPECT_EQ(State(), TDE3Browser::kAddingOrReplacingPart);
    EXPECT_EQ(selector(), 2);
    Press(1);
    EXPECT_EQ(State(), TDE3Browser::kBrowsingPresets);
    EXPECT_EQ(selector(), 0);
    Terminate();
}

} // namespace
