// The hardware controller's part, browsing and key-light commands, the standalone application's
// channel, the preset transfer preparation and the stream parameters, on the real instrument. Its
// description gains the reserved keyboard and part parameters that the product's own description
// does not declare; its stream parameters are the product's own.

#include "Commands/ReservedParamCommands.h"
#include "EditorViews/EditorViews.h"
#include "EditorViews/MainEditor.h"
#include "EngineStreams/EngineStreamBinder.h"
#include "LogTestSupport.h"
#include "Macros/MacroHosting.h"
#include "Messages/MessageHandling.h"
#include "MidiMapping/MidiMapping.h"
#include "OutputMidi/OutputMidiHosting.h"
#include "RecordingMidiPort.h"
#include "RunningInstrumentSupport.h"

#include "HostValues/IControllerCore.h"
#include "Macros/ParamMappingMgr.h"
#include "MidiOut/OutputHWManager.h"
#include "MidiOut/OutputMidiManager.h"
#include "NKS/NKSHostChannel.h"
#include "NKS/NKSInterfaces.h"
#include "NorvaneProcessor/HostApplication.h"
#include "Processing/AudioProcessing.h"
#include "Params/ParamIdLookup.h"
#include "Preset/InstrumentTable.h"
#include "Preset/StatePresetBrowserController.h"
#include "Standalone/IStandaloneHost.h"
#include "Standalone/StandaloneHost.h"
#include "VST3/BaseControllerMessageListener.h"
#include "EditorHost/JucedUIBuilder.h"
#include "Widgets/Visualizers/Spectrum.h"
#include "Hardware/HardwareCommands.h"
#include "actions/SampleExportHelper.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

using namespace RunningInstrument;

namespace {

// The names of the presets loaded, in order.
class LoadOrder : public LoadedPresets
{
public:
    explicit LoadOrder(PresetManager& manager) : LoadedPresets(manager), mManager(manager) {}
    void OnPresetLoaded() override
    {
        {
            std::lock_guard lock(mMutex);
            mOrder.push_back(mManager.mCurrentPreset.mId.mName);
        }
        LoadedPresets::OnPresetLoaded();
    }
    std::vector<std::string> Order()
    {
        std::lock_guard lock(mMutex);
        return mOrder;
    }

private:
    PresetManager& mManager;
    std::mutex mMutex;
    std::vector<std::string> mOrder;
};

constexpr const char* kExtraParams = R"(
<param name="Slot1_MidiChannel" group_name="Parts" parent_group_name="Parts" default_item="4" savedinpreset="0" savedinstate="0" transmittedtoprocessor="0"><item text="A"/><item text="B"/><item text="C"/><item text="D"/><item text="E"/></param>
<param name="Slot2_MidiChannel" group_name="Parts" parent_group_name="Parts" default_item="0" savedinpreset="0" savedinstate="0" transmittedtoprocessor="0"><item text="Only"/></param>
<param name="Slot1_Transpose" group_name="Parts" parent_group_name="Parts" default_item="2" savedinpreset="0" savedinstate="0" transmittedtoprocessor="0"><item text="-2"/><item text="-1"/><item text="0"/><item text="+1"/><item text="+2"/></param>
<param name="Slot1_TransposeOctave" group_name="Parts" parent_group_name="Parts" default_item="1" savedinpreset="0" savedinstate="0" transmittedtoprocessor="0"><item text="Down"/><item text="Middle"/><item text="Up"/></param>
<param name="Slot2_Transpose" group_name="Parts" parent_group_name="Parts" default_item="2" savedinpreset="0" savedinstate="0" transmittedtoprocessor="0"><item text="-2"/><item text="-1"/><item text="0"/><item text="+1"/><item text="+2"/></param>
<param name="TransposePlus" group_name="Parts" parent_group_name="Parts" defaultvalnorm="0" savedinpreset="0" savedinstate="0" transmittedtoprocessor="0"/>
<param name="TransposeMinus" group_name="Parts" parent_group_name="Parts" defaultvalnorm="0" savedinpreset="0" savedinstate="0" transmittedtoprocessor="0"/>
<param name="Split Mode" group_name="Keys" parent_group_name="Keys" default_item="0" savedinpreset="0" savedinstate="0" transmittedtoprocessor="0"><item text="Off"/><item text="On"/></param>
<param name="Split Point" group_name="Keys" parent_group_name="Keys" defaultvalnorm="0.5" savedinpreset="0" savedinstate="0" transmittedtoprocessor="0"/>
<param name="Bass On/Off" group_name="Keys" parent_group_name="Keys" default_item="0" savedinpreset="0" savedinstate="0" transmittedtoprocessor="0"><item text="Off"/><item text="On"/></param>
<param name="Grey Keys" group_name="Keys" parent_group_name="Keys" default_item="0" savedinpreset="0" savedinstate="0" transmittedtoprocessor="0"><item text="Off"/><item text="On"/></param>
<param name="Lower Split" group_name="Keys" parent_group_name="Keys" defaultvalnorm="0" savedinpreset="0" savedinstate="0" transmittedtoprocessor="0"/>
<param name="Upper Split" group_name="Keys" parent_group_name="Keys" defaultvalnorm="1" savedinpreset="0" savedinstate="0" transmittedtoprocessor="0"/>
<param name="MIDI Mode" group_name="Keys" parent_group_name="Keys" defaultvalnorm="0" savedinpreset="0" savedinstate="0" transmittedtoprocessor="0"/>
<param name="FirstPlayableNote" group_name="Keys" parent_group_name="Keys" default_item="0" savedinpreset="0" savedinstate="0" transmittedtoprocessor="0"><item text="C-2"/><item text="C#-2"/><item text="D-2"/><item text="D#-2"/></param>
<param name="StandaloneTempo" group_name="Keys" parent_group_name="Keys" mapping-min="20" mapping-max="300" defaultvalnorm="0.5" savedinpreset="0" savedinstate="0" transmittedtoprocessor="0"/>
<param name="MapControllerTab" group_name="Parts" parent_group_name="Parts" default_item="0" savedinpreset="0" savedinstate="0" transmittedtoprocessor="0"><item text="Main"/><item text="Part 1"/><item text="Part 2"/></param>
<param name="ControllerTabSelect1" group_name="Parts" parent_group_name="Parts" defaultvalnorm="0" savedinpreset="0" savedinstate="0" transmittedtoprocessor="0"/>
<param name="ControllerTabSelect2" group_name="Parts" parent_group_name="Parts" defaultvalnorm="0" savedinpreset="0" savedinstate="0" transmittedtoprocessor="0"/>
<param name="ControllerTabSelect3" group_name="Parts" parent_group_name="Parts" defaultvalnorm="0" savedinpreset="0" savedinstate="0" transmittedtoprocessor="0"/>
)";

// An NKS host's side of the channel: the host messages it was sent.
class RecordingNksHost final : public Norvane::WrapperLib::nks::INKSHost
{
public:
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    Steinberg::TPtrInt PLUGIN_API vendorSpecific(Steinberg::int32 index, Steinberg::TPtrInt value, void* data,
                                                float) override
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        mMessages.push_back({index & 0xFFFF, std::vector<std::uint8_t>(bytes, bytes + value)});
        return 1;
    }
    struct Message
    {
        std::int32_t mCode;
        std::vector<std::uint8_t> mBytes;
    };
    // Key colours by key, as the last messages left them; -1 for a key that got none.
    std::array<int, 128> Colours() const
    {
        std::array<int, 128> colours{};
        colours.fill(-1);
        for (const Message& m : mMessages)
            if (m.mCode == 20 && m.mBytes.size() == 2 && m.mBytes[0] < 128)
                colours[m.mBytes[0]] = m.mBytes[1];
        return colours;
    }
    std::vector<Message> mMessages;
};

// The standalone application: every message it hears, with its payload as bytes where the number
// says how many there are.
class RecordingApplication final : public Norvane::JuceNorvaneLib::IStandaloneHost
{
public:
    void ReceiveMessage(std::int32_t messageId, const void* payload) override
    {
        std::string text;
        if (payload != nullptr)
        {
            if (messageId == 17 || messageId == 18)
            {
                std::int32_t number = 0;
                std::memcpy(&number, payload, sizeof number);
                text = std::to_string(number);
            }
            else if (messageId == 14 || messageId == 4)
                text = std::to_string(*static_cast<const std::uint8_t*>(payload));
            else if (messageId == 8)
            {
                const auto* flags = static_cast<const std::uint8_t*>(payload);
                text = std::to_string(flags[0]) + "," + std::to_string(flags[1]);
            }
            else if (messageId != 13 && messageId != 16)
                text = static_cast<const char*>(payload);
        }
        mMessages.emplace_back(messageId, text);
    }
    std::vector<std::pair<std::int32_t, std::string>> mMessages;
};

class HardwareActionsOnInstrumentTest : public RunningInstrumentTest
{
protected:
    static void SetUpTestSuite()
    {
        RunningInstrumentTest::SetUpTestSuite();
        const std::string path = sBundle->ResourcesFolder() + "/Tarsel3.xml";
        std::stringstream read;
        read << std::ifstream(path).rdbuf();
        std::string text = read.str();
        const auto end = text.rfind("</internal>");
        ASSERT_NE(end, std::string::npos);
        text.insert(end, kExtraParams);
        std::ofstream(path, std::ios::trunc) << text;
    }

    ParamId Id(const char* name) const
    {
        const std::optional<ParamId> id = GetParamIdFromName(BaseController::kMainInstrument, name);
        EXPECT_TRUE(id.has_value()) << name;
        return id.value_or(kNoParamId);
    }
    float Value(BaseController& instrument, const char* name)
    {
        return OnMessageThread([&] { return instrument.Params().GetParamFloatValue(Id(name)); });
    }
    std::string Item(BaseController& instrument, ParamId id)
    {
        return OnMessageThread([&] {
            const BaseParameter* parameter = instrument.Params().FindParamInterface(id);
            const auto index = instrument.ReservedCommands().ItemIndexOf(id, parameter->GetValue().GetFloat());
            return parameter->GetValueList().mTexts.at(static_cast<std::size_t>(index));
        });
    }
    void Set(BaseController& instrument, std::int32_t origin, ParamId id, float value)
    {
        OnMessageThread([&] { instrument.Core().SetParamValue(origin, id, ParamValue(value)); });
    }
    ParamId Command(BaseController& instrument, std::int32_t index)
    {
        return OnMessageThread([&] { return *instrument.Params().GetReservedVstParamId(index, 0); });
    }
    // Accessibility on, and what the screen reader would say collected.
    std::shared_ptr<std::vector<std::string>> Listen(BaseController& instrument)
    {
        auto said = std::make_shared<std::vector<std::string>>();
        OnMessageThread([&] {
            instrument.Hardware().SetAnnouncer([said](const std::string& text) { said->push_back(text); });
            const ParamId accessibility = *instrument.Params().GetReservedInternalParamId(ReservedInternal::EnableAccessibility, 0);
            instrument.Core().SetParamValue(BaseController::kOriginHost, accessibility, ParamValue(1.0f));
        });
        return said;
    }
    // A browser over three presets of one bank, in name order.
    StatePresetBrowserController* AddBrowser(BaseController& instrument)
    {
        return AddWoodsBrowser(instrument, (mFolder.Path() / "presets").string(), {{"Amber", "Birch", "Cedar"}, "Pad"});
    }

    // AddBrowser with its filters filled, so that the hardware's browse tree has categories.
    StatePresetBrowserController* AddFilterBrowser(BaseController& instrument)
    {
        StatePresetBrowserController* browser = AddBrowser(instrument);
        OnMessageThread([&] { browser->CompletePopulationOnce(); });
        return browser;
    }
    bool TimerRunning(BaseController& instrument, int timer)
    {
        return OnMessageThread([&] { return instrument.MessageListener()->isTimerRunning(timer); });
    }

    // The first oscillator through filter 1 into amplifier 1, whose envelope follows the keyboard
    // gate (cable values select a source: round(159 v - 1)), edited as the host does.
    EditingHost& PatchAudibleVoice(BaseController& instrument)
    {
        EditingHost& host = HostOf(instrument);
        const auto cable = [](int source) { return static_cast<double>(source + 1) / 159.0; };
        OnMessageThread([&] {
            for (const auto& [name, value] : std::vector<std::pair<std::string, double>>{
                     {"INPUT_FILTRE1", cable(0)}, {"INPUT_VCA1", cable(45)}, {"IN_TRIGG_ADSR_VCA1", cable(77)},
                     {"FREQ_FILTRE1", 0.55}, {"VOLUME_VCA1", 0.75}})
            {
                const ParamId id = instrument.Params().FindParamId(0, name).value_or(kNoParamId);
                host.performEdit(id, value);
                instrument.setParamNormalized(id, value);
            }
        });
        return host;
    }

    TestSupport::TempFolder mFolder;
};

// A spectrum in the editor's description, bound to the stream parameter of the left output,
// reads the instrument's own sound through the output tap: silent before the notes, levels
// standing well above silence while they play.
TEST_F(HardwareActionsOnInstrumentTest, AnEditorSpectrumShowsTheInstrumentsOwnOutput)
{
    BaseController& instrument = MakeInstance();
    const std::string description = (mFolder.Path() / "Spectrum_gui.xml").string();
    std::ofstream(description) << R"(<rootnode syntax_version="2"><components x="0" y="0" w="400" h="200">)"
                               << R"(<spectrum title="Out" param="OutputStreamLeft" x="0" y="0" w="400" h="200"/>)"
                               << R"(</components><actions/></rootnode>)";
    auto root = std::make_unique<Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent>("root");
    std::unique_ptr<JucedUIBuilder> builder;
    Norvane::JuceNorvaneLib::Widgets::Spectrum* spectrum = OnMessageThread([&] {
        root->setSize(400, 200);
        builder = std::make_unique<JucedUIBuilder>(instrument.EditorBuild(), root.get(),
                                                   Norvane::JuceNorvaneLib::DeclarativeUI::SShared::Host::Editor);
        EXPECT_TRUE(builder->BuildUI(description, "", "", false, nullptr)) << builder->GetLastError();
        return dynamic_cast<Norvane::JuceNorvaneLib::Widgets::Spectrum*>(builder->FindComponent("Out"));
    });
    ASSERT_NE(spectrum, nullptr);
    EXPECT_EQ(OnMessageThread([&] { return spectrum->GetStream(0); }),
              OnMessageThread([&] { return instrument.AudioCall().GetStreamRegistry().Find(instrument.AudioCall().GetOutputTapHandle(0)); }));
    const auto loudest = [&] {
        return OnMessageThread([&] {
            spectrum->Pull();
            const std::vector<float>& levels = spectrum->GetAnalysis().GetLevels(0);
            return levels.empty() ? -300.0f : *std::max_element(levels.begin(), levels.end());
        });
    };
    EXPECT_EQ(loudest(), -300.0f);
    {
        EditingHost& host = PatchAudibleVoice(instrument);
        HostAudioThread audio(instrument, host);
        ASSERT_TRUE(audio.WaitForBlock([](float peak) { return peak > 0.01f; }));
        // The display pulls while the host renders; generous, as the machine may be slow.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        float level = -300.0f;
        while (level < -80.0f && std::chrono::steady_clock::now() < giveUp)
        {
            audio.WaitForBlocks(8);
            level = loudest();
        }
        audio.Stop();
        EXPECT_GT(level, -80.0f);
    }
    OnMessageThread([&] {
        builder.reset();
        root.reset();
    });
}

// Octave and transposition steps move the part's setting by items, show it on the hardware's
// screen and say it; a step past either end stays at the end.
TEST_F(HardwareActionsOnInstrumentTest, PartTranspositionStepsShowAndAnnounceTheItem)
{
    BaseController& instrument = MakeInstance();
    const auto said = Listen(instrument);
    struct Case
    {
        std::int32_t mSteps;
        bool mTranspose;
        const char* mItem;
    };
    // A step is 1/127 of the range and at least one item.
    for (const Case c : {Case{1, true, "+1"}, Case{5, true, "+2"}, Case{-1, true, "+1"}, Case{-10, true, "0"},
                         Case{-127, true, "-2"}, Case{1, false, "Up"}, Case{1, false, "Up"}, Case{-100, false, "Down"}})
    {
        SCOPED_TRACE(std::to_string(c.mSteps) + (c.mTranspose ? " transpose" : " octave"));
        said->clear();
        OnMessageThread([&] { instrument.Hardware().StepPartTransposition(1, c.mSteps, c.mTranspose); });
        const ParamId id = Id(c.mTranspose ? "Slot1_Transpose" : "Slot1_TransposeOctave");
        EXPECT_EQ(Item(instrument, id), c.mItem);
        EXPECT_EQ(*said, std::vector<std::string>{std::string(c.mTranspose ? "Transpose" : "Octave") + " Part 1 " +
                                                  c.mItem});
        EXPECT_EQ(OnMessageThread([&] { return instrument.OutputMidi().GetOutputHWManager()->GetRememberedScreenText(); }),
                  std::string("Part 1 ") + (c.mTranspose ? "Transp" : "Oct") + ":\n" + c.mItem);
    }
    // Part 2 has no octave setting, and there is no part 3: nothing happens, nothing is said.
    said->clear();
    OnMessageThread([&] {
        instrument.Hardware().StepPartTransposition(2, 1, false);
        instrument.Hardware().StepPartTransposition(3, 1, true);
    });
    EXPECT_TRUE(said->empty());
}

TEST_F(HardwareActionsOnInstrumentTest, PartSettingStepsStayWithinTheItems)
{
    BaseController& instrument = MakeInstance();
    struct Case
    {
        std::int32_t mPart;
        std::int32_t mSteps;
        float mExpected;
    };
    // Part 1: five items, starting at the last; part 2: one item.
    for (const Case c : {Case{1, 3, 1.0f}, Case{1, -10, 0.0f}, Case{1, 2, 0.5f}, Case{1, INT32_MAX, 1.0f},
                         Case{1, INT32_MIN, 0.0f}, Case{2, 1, 0.0f}, Case{2, -1, 0.0f}})
    {
        SCOPED_TRACE(std::to_string(c.mPart) + " by " + std::to_string(c.mSteps));
        OnMessageThread([&] { instrument.Hardware().StepPartDiscreteParam(c.mPart, c.mSteps); });
        EXPECT_EQ(Value(instrument, c.mPart == 1 ? "Slot1_MidiChannel" : "Slot2_MidiChannel"), c.mExpected);
    }
}

// The octave and transposition buttons are the hardware's: only MIDI presses act, on the parts
// the hardware has in hand.
TEST_F(HardwareActionsOnInstrumentTest, OctaveAndTransposeButtonsActOnlyOnMidiPressesForFocusedParts)
{
    BaseController& instrument = MakeInstance();
    const ParamId plus = Id("TransposePlus");
    const ParamId octMinus = Command(instrument, 18);
    Set(instrument, BaseController::kOriginMidiController, plus, 1.0f);
    EXPECT_EQ(Item(instrument, Id("Slot1_Transpose")), "0") << "no part in hand";

    OnMessageThread([&] { instrument.Hardware().SetSlotHardwareFocus(1, true); });
    Set(instrument, BaseController::kOriginHost, plus, 0.0f);
    Set(instrument, BaseController::kOriginHost, plus, 1.0f);
    EXPECT_EQ(Item(instrument, Id("Slot1_Transpose")), "0") << "a host's automation is no button press";
    Set(instrument, BaseController::kOriginMidiController, plus, 0.0f);
    EXPECT_EQ(Item(instrument, Id("Slot1_Transpose")), "0") << "a release";
    Set(instrument, BaseController::kOriginMidiController, plus, 1.0f);
    EXPECT_EQ(Item(instrument, Id("Slot1_Transpose")), "+1");
    EXPECT_EQ(Item(instrument, Id("Slot2_Transpose")), "0") << "part 2 is not in hand";

    Set(instrument, BaseController::kOriginMidiController, octMinus, 1.0f);
    EXPECT_EQ(Item(instrument, Id("Slot1_TransposeOctave")), "Down");
}

// The browsing commands answer the host, MIDI and recorded macros only; views and the plug-in's
// own writes never browse.
TEST_F(HardwareActionsOnInstrumentTest, BrowsingCommandsIgnoreOriginsOtherThanHostMidiAndRecordedMacros)
{
    BaseController& instrument = MakeInstance();
    for (std::int32_t origin = 0; origin < 20; ++origin)
    {
        const bool accepted = origin == 0 || origin == 5 || origin == 11;
        EXPECT_EQ(OnMessageThread([&] { return instrument.ReservedCommands().IsCommandOriginIgnored(origin); }), !accepted) << origin;
    }
    // Without a browser a browsing command fails inside the instrument, never towards its caller.
    OnMessageThread([&] { ManagerOf(instrument).mPresetBrowserController.reset(); });
    EXPECT_NO_THROW(Set(instrument, BaseController::kOriginMidiController, Command(instrument, 7), 1.0f));
    const std::string message = OnMessageThread([&] {
        try
        {
            instrument.Hardware().BrowsePresetsFromHardware(1, 0.0f);
        }
        catch (const std::runtime_error& e)
        {
            return std::string(e.what());
        }
        return std::string("no error");
    });
    EXPECT_EQ(message, "The preset Browser Controller hasn't been created yet");
}

// Browsing says "Browsing presets, " before the first name of a run, the name alone after; a short
// validate press loads what is shown, a long one (the like toggle) loads nothing.
TEST_F(HardwareActionsOnInstrumentTest, BrowsingAnnouncesAndValidatingLoadsUnlessHeldLong)
{
    BaseController& instrument = MakeInstance();
    StatePresetBrowserController* browser = AddBrowser(instrument);
    const auto said = Listen(instrument);
    ASSERT_EQ(OnMessageThread([&] { return browser->GetResultRows().size(); }), 3u);
    const auto rowName = [&](int row) {
        return OnMessageThread([&] { return browser->GetResultRows().at(static_cast<std::size_t>(row)).mId.mName; });
    };

    // The first step starts the browser for the hardware, as a filter step does (its filter lists
    // and the tree the hardware walks exist from then on, with or without an editor).
    EXPECT_FALSE(OnMessageThread([&] { return browser->IsStarted(); }));
    OnMessageThread([&] {
        instrument.Hardware().BrowsePresetsFromHardware(1, 0.0f);
        instrument.Hardware().BrowsePresetsFromHardware(1, 0.0f);
    });
    EXPECT_TRUE(OnMessageThread([&] { return browser->IsStarted(); }));
    EXPECT_EQ(*said, (std::vector<std::string>{"Browsing presets, " + rowName(1), rowName(2)}));
    EXPECT_EQ(OnMessageThread([&] { return instrument.OutputMidi().GetOutputHWManager()->GetShownPresetName(); }), rowName(2));

    // Held: the long press takes it; the release loads nothing and the selection stays.
    OnMessageThread([&] {
        instrument.Hardware().ValidatePresetFromHardware(true);
        instrument.Messages().OnListenerTimer(BaseControllerMessageListener::kLikeFromHardwareTimer);
        instrument.Hardware().ValidatePresetFromHardware(false);
    });
    EXPECT_EQ(OnMessageThread([&] { return browser->GetPendingRow(); }), 2);
    EXPECT_FALSE(OnMessageThread([&] { return instrument.Hardware().IsHardwareLongPressed(); }));

    // A long press of the filter button leaves nothing behind that would swallow the next release.
    OnMessageThread([&] {
        instrument.Hardware().ValidateFilterFromHardware(true);
        instrument.Messages().OnListenerTimer(BaseControllerMessageListener::kLikeFromHardwareTimer);
        instrument.Hardware().ValidateFilterFromHardware(false);
    });
    EXPECT_FALSE(OnMessageThread([&] { return instrument.Hardware().IsHardwareLongPressed(); }));

    LoadedPresets loads(ManagerOf(instrument));
    OnMessageThread([&] { ManagerOf(instrument).mListeners.insert(&loads); });
    said->clear();
    OnMessageThread([&] {
        instrument.Hardware().ValidatePresetFromHardware(true);
        instrument.Hardware().ValidatePresetFromHardware(false);
    });
    EXPECT_TRUE(loads.WaitFor(rowName(2)));
    EXPECT_EQ(*said, std::vector<std::string>{"Load " + rowName(2)});
    OnMessageThread([&] { ManagerOf(instrument).mListeners.erase(&loads); });

    // A new run of browsing starts with the prefix again; without accessibility nothing is said.
    said->clear();
    OnMessageThread([&] { instrument.Hardware().BrowsePresetsFromHardware(-1, 0.0f); });
    EXPECT_EQ(*said, std::vector<std::string>{"Browsing presets, " + rowName(1)});
    said->clear();
    OnMessageThread([&] {
        const ParamId accessibility = *instrument.Params().GetReservedInternalParamId(ReservedInternal::EnableAccessibility, 0);
        instrument.Core().SetParamValue(BaseController::kOriginHost, accessibility, ParamValue(0.0f));
        instrument.Hardware().BrowsePresetsFromHardware(-1, 0.0f);
    });
    EXPECT_TRUE(said->empty());
    EXPECT_EQ(OnMessageThread([&] { return instrument.OutputMidi().GetOutputHWManager()->GetShownPresetName(); }), rowName(0))
        << "the hardware follows without accessibility";

    // Either button of the hardware, pressed or released, starts a browser that has not started
    // yet, as a preset step does even without a move; a filter step without a move does nothing.
    struct Case
    {
        const char* action;
        std::function<void()> run;
        bool starts;
    };
    const std::vector<Case> cases{
        {"validate preset press", [&] { instrument.Hardware().ValidatePresetFromHardware(true); }, true},
        {"validate preset release", [&] { instrument.Hardware().ValidatePresetFromHardware(false); }, true},
        {"validate filter press", [&] { instrument.Hardware().ValidateFilterFromHardware(true); }, true},
        {"validate filter release", [&] { instrument.Hardware().ValidateFilterFromHardware(false); }, true},
        {"preset step without a move", [&] { instrument.Hardware().BrowsePresetsFromHardware(0, 0.5f); }, true},
        {"filter step without a move", [&] { instrument.Hardware().BrowseFiltersFromHardware(0, 0.5f, true); }, false},
    };
    for (const Case& c : cases)
    {
        StatePresetBrowserController* fresh = AddBrowser(instrument);
        ASSERT_FALSE(OnMessageThread([&] { return fresh->IsStarted(); })) << c.action;
        OnMessageThread(c.run);
        EXPECT_EQ(OnMessageThread([&] { return fresh->IsStarted(); }), c.starts) << c.action;
    }
}

// While a playlist is played, turning the hardware's preset encoder shows the playlist's next or
// previous entry (not a result row) and validating loads that entry.
TEST_F(HardwareActionsOnInstrumentTest, BrowsingWhileAPlaylistPlaysShowsAndLoadsThePlaylistsEntries)
{
    // A playlist whose entries are the browser's rows, in reverse order; it notes what it loads.
    class RowsPlaylist : public Norvane::JuceNorvaneLib::IBrowsePlaylists
    {
    public:
        explicit RowsPlaylist(std::vector<std::string> paths) : mPaths(std::move(paths)) {}
        bool IsPlaylistMode() const override { return true; }
        void LeavePlaylistMode() override {}
        std::vector<std::string> GetPlaylistNames() const override { return {"Live"}; }
        void OpenPlaylist(const std::string&) override {}
        void HighlightPlaylist(int) override {}
        int GetSongCount() const override { return 1; }
        std::string GetCurrentSongName() const override { return "Song"; }
        bool HasSelectedPresetEntry() const override { return mSelected >= 0; }
        bool HasSelectedEntry() const override { return mSelected >= 0; }
        void SelectFirstPresetEntry() override { mSelected = 0; }
        bool StepPresetEntry(int direction) override
        {
            const int before = mSelected;
            mSelected = std::clamp(mSelected + (direction < 0 ? -1 : 1), 0, static_cast<int>(mPaths.size()) - 1);
            return mSelected != before;
        }
        bool NextSong(bool) override { return false; }
        bool PreviousSong(bool) override { return false; }
        void LoadSelectedEntry() override { mLoaded.push_back(GetSelectedPath()); }
        std::string GetSelectedLabel() const override
        {
            return mSelected >= 0 ? std::filesystem::path(GetSelectedPath()).stem().string() : std::string();
        }
        std::string GetSelectedPath() const override
        {
            return mSelected >= 0 ? mPaths[static_cast<std::size_t>(mSelected)] : std::string();
        }
        std::vector<std::string> mPaths;
        int mSelected = -1;
        std::vector<std::string> mLoaded;
    };

    BaseController& instrument = MakeInstance();
    StatePresetBrowserController* browser = AddBrowser(instrument);
    std::vector<std::string> paths = OnMessageThread([&] {
        std::vector<std::string> rows;
        for (const Norvane::JuceNorvaneLib::PresetResultRow& row : browser->GetResultRows())
            rows.push_back(row.mPath);
        return rows;
    });
    ASSERT_EQ(paths.size(), 3u);
    std::reverse(paths.begin(), paths.end());
    RowsPlaylist playlist(paths);
    OnMessageThread([&] { browser->SetBrowsePlaylists(&playlist); });
    const auto shown = [&] {
        return OnMessageThread([&] { return instrument.OutputMidi().GetOutputHWManager()->GetShownPresetName(); });
    };
    const auto nameOf = [&](const std::string& path) {
        return OnMessageThread([&] { return browser->GetPresetIdByPath(path).mName; });
    };

    OnMessageThread([&] { instrument.Hardware().BrowsePresetsFromHardware(1, 0.0f); });
    EXPECT_EQ(playlist.mSelected, 0);
    EXPECT_EQ(shown(), nameOf(paths[0]));
    OnMessageThread([&] { instrument.Hardware().BrowsePresetsFromHardware(1, 0.0f); });
    EXPECT_EQ(shown(), nameOf(paths[1]));
    EXPECT_EQ(OnMessageThread([&] { return browser->GetPendingRow(); }), -1) << "no result row was stepped to";

    OnMessageThread([&] {
        instrument.Hardware().ValidatePresetFromHardware(true);
        instrument.Hardware().ValidatePresetFromHardware(false);
    });
    EXPECT_EQ(playlist.mLoaded, std::vector<std::string>{paths[1]});
    OnMessageThread([&] { browser->SetBrowsePlaylists(nullptr); });
}

// The controller's close lets go of a validate press it cut short: the like's long-press timer
// stops (no like a second later through a closed port), and a long press already taken leaves no
// mark that would swallow the next controller's first release.
TEST_F(HardwareActionsOnInstrumentTest, ClosingTheControllerLetsGoOfAHeldValidatePress)
{
    BaseController& instrument = MakeInstance();
    AddBrowser(instrument);
    ASSERT_NE(OnMessageThread([&] { return instrument.OutputMidi().GetOutputMidiManager(); }), nullptr);
    const auto liked = [&] { return OnMessageThread([&] { return ManagerOf(instrument).mCurrentPreset.mId.mIsFavorite; }); };
    struct Case
    {
        const char* how;
        bool longPressTaken;
    };
    for (const Case& c : {Case{"held", false}, Case{"held past the long press", true}})
    {
        SCOPED_TRACE(c.how);
        OnMessageThread([&] {
            instrument.Hardware().ValidatePresetFromHardware(true);
            if (c.longPressTaken)
                instrument.Messages().OnListenerTimer(BaseControllerMessageListener::kLikeFromHardwareTimer);
        });
        EXPECT_EQ(TimerRunning(instrument, BaseControllerMessageListener::kLikeFromHardwareTimer), !c.longPressTaken);
        EXPECT_EQ(OnMessageThread([&] { return instrument.Hardware().IsHardwareLongPressed(); }), c.longPressTaken);
        const bool likedBefore = liked();
        // Selecting the controller again closes its port and opens it anew.
        OnMessageThread([&] {
            OutputMidiManager& midi = *instrument.OutputMidi().GetOutputMidiManager();
            midi.SetCurrentControllerByName(midi.GetCurrentControllerName());
        });
        EXPECT_FALSE(TimerRunning(instrument, BaseControllerMessageListener::kLikeFromHardwareTimer));
        EXPECT_FALSE(OnMessageThread([&] { return instrument.Hardware().IsHardwareLongPressed(); }));
        EXPECT_EQ(liked(), likedBefore);
    }
}

// The preset knob steps the browser's selection by one whichever way it turns, without loading,
// and returns to its rest position; at rest (or at 0) it does nothing.
TEST_F(HardwareActionsOnInstrumentTest, ThePresetKnobStepsTheSelectionAndReturnsToRest)
{
    BaseController& instrument = MakeInstance();
    StatePresetBrowserController* browser = AddBrowser(instrument);
    const ParamId knob = Command(instrument, 4);
    const float rest = 64.0f / 127.0f;
    struct Case
    {
        std::int32_t mOrigin;
        float mValue;
        int mPendingRow;
    };
    for (const Case c : {Case{5, rest, -1}, Case{5, 0.0f, -1}, Case{5, 1.0f, 1}, Case{13, 0.9f, 1},
                         Case{0, 1.0f, 2}, Case{5, 63.0f / 127.0f, 1}})
    {
        SCOPED_TRACE(std::to_string(c.mOrigin) + " " + std::to_string(c.mValue));
        Set(instrument, c.mOrigin, knob, c.mValue);
        EXPECT_EQ(OnMessageThread([&] { return browser->GetPendingRow(); }), c.mPendingRow);
        if (c.mOrigin != 13 && c.mValue != 0.0f)
        {
            EXPECT_EQ(OnMessageThread([&] { return instrument.Params().GetParamFloatValue(knob); }), rest);
        }
    }
}

// While the preset save dialog shows, the hardware's preset knob and next button move nothing:
// the dialog would save the preset they loaded in place of the edited sound it was opened on.
// Closed, they step and load again.
TEST_F(HardwareActionsOnInstrumentTest, WhileTheSaveDialogShowsTheHardwareNeitherStepsNorLoadsPresets)
{
    BaseController& instrument = MakeInstance();
    StatePresetBrowserController* browser = AddBrowser(instrument);
    const ParamId knob = Command(instrument, ReservedVst::SelectPresetTimeout);
    const ParamId next = Command(instrument, ReservedVst::NextPreset);
    juce::Component* dialog = OnMessageThread([&]() -> juce::Component* {
        EXPECT_TRUE(instrument.Editor().BuildInterface(false)) << instrument.Editor().GetBuilder()->GetLastError();
        return instrument.Editor().GetBuilder()->FindComponent("PresetSavePopup");
    });
    ASSERT_NE(dialog, nullptr);
    LoadOrder loads(ManagerOf(instrument));
    OnMessageThread([&] { ManagerOf(instrument).mListeners.insert(&loads); });
    const auto pending = [&] { return OnMessageThread([&] { return browser->GetPendingRow(); }); };
    const auto ignored = [&] {
        return OnMessageThread([&] { return instrument.ReservedCommands().IsCommandOriginIgnored(BaseController::kOriginMidiController); });
    };
    ASSERT_EQ(pending(), -1);
    EXPECT_FALSE(ignored());

    OnMessageThread([&] { dialog->setVisible(true); });
    EXPECT_TRUE(ignored());
    Set(instrument, BaseController::kOriginMidiController, knob, 1.0f);
    EXPECT_EQ(pending(), -1) << "the knob moved the selection under the save dialog";
    Set(instrument, BaseController::kOriginMidiController, next, 1.0f);
    Set(instrument, BaseController::kOriginMidiController, next, 0.0f);

    OnMessageThread([&] { dialog->setVisible(false); });
    EXPECT_FALSE(ignored());
    Set(instrument, BaseController::kOriginMidiController, knob, 64.0f / 127.0f);
    Set(instrument, BaseController::kOriginMidiController, knob, 1.0f);
    EXPECT_EQ(pending(), 1);
    Set(instrument, BaseController::kOriginMidiController, next, 1.0f);
    const std::string stepped = OnMessageThread([&] { return browser->GetResultRows().at(2).mId.mName; });
    EXPECT_TRUE(loads.WaitFor(stepped));
    const std::vector<std::string> order = loads.Order();
    EXPECT_TRUE(std::all_of(order.begin(), order.end(), [&](const std::string& name) { return name == stepped; }))
        << "a preset was loaded under the save dialog";
    OnMessageThread([&] { ManagerOf(instrument).mListeners.erase(&loads); });
}

// The hardware's undo button undoes on its release; its press, and presses from anywhere but the
// hardware, only light it.
TEST_F(HardwareActionsOnInstrumentTest, TheUndoButtonUndoesOnItsReleaseFromTheHardwareOnly)
{
    BaseController& instrument = MakeInstance();
    UndoSystem& undo = instrument.History().GetUndo();
    const ParamId volume = Id("VOLUME_VCA1");
    OnMessageThread([&] {
        undo.SetEnabled(true);
        instrument.Core().SetParamValue(BaseController::kOriginSingleGesture, volume, ParamValue(0.8f));
    });
    Flush();
    ASSERT_TRUE(OnMessageThread([&] { return undo.CanUndo(); }));
    const ParamId undoButton = Command(instrument, 23);
    const ParamId redoButton = Command(instrument, 24);
    Set(instrument, BaseController::kOriginMidiController, undoButton, 1.0f);
    Set(instrument, BaseController::kOriginHost, undoButton, 0.0f);
    EXPECT_EQ(Value(instrument, "VOLUME_VCA1"), 0.8f) << "a press, and a release from the host";
    Set(instrument, BaseController::kOriginMidiController, undoButton, 1.0f);
    Set(instrument, BaseController::kOriginMidiController, undoButton, 0.0f);
    EXPECT_NE(Value(instrument, "VOLUME_VCA1"), 0.8f);
    Set(instrument, BaseController::kOriginMidiController, redoButton, 1.0f);
    Set(instrument, BaseController::kOriginMidiController, redoButton, 0.0f);
    EXPECT_EQ(Value(instrument, "VOLUME_VCA1"), 0.8f);
}

// The filter encoder walks the browser's tree of categories and its push enters the highlighted
// item as a filter; the hardware screen shows where the walk stands.
TEST_F(HardwareActionsOnInstrumentTest, FilterEncoderAndPushWalkTheBrowseTree)
{
    BaseController& instrument = MakeInstance();
    StatePresetBrowserController* browser = AddFilterBrowser(instrument);
    const auto said = Listen(instrument);
    const ParamId encoder = Command(instrument, 7);
    const ParamId push = Command(instrument, 8);

    // The default controller's encoder is an absolute knob: the first value it sends only sets
    // where the knob stands, the next one turns.
    Set(instrument, BaseController::kOriginMidiController, encoder, 64.0f / 127.0f);
    Set(instrument, BaseController::kOriginMidiController, encoder, 65.0f / 127.0f);
    const auto cursor = [&] {
        return OnMessageThread([&] {
            const auto* node = browser->GetBrowseCursor();
            return node ? node->mName : std::string("none");
        });
    };
    EXPECT_EQ(cursor(), "Types");
    const std::string screen = OnMessageThread([&] { return instrument.OutputMidi().GetOutputHWManager()->GetRememberedScreenText(); });
    EXPECT_NE(screen.find("Types"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Pad"), std::string::npos) << screen;

    Set(instrument, BaseController::kOriginMidiController, push, 1.0f);
    EXPECT_TRUE(TimerRunning(instrument, BaseControllerMessageListener::kLikeFromHardwareTimer));
    said->clear();
    Set(instrument, BaseController::kOriginMidiController, push, 0.0f);
    EXPECT_FALSE(TimerRunning(instrument, BaseControllerMessageListener::kLikeFromHardwareTimer));
    EXPECT_EQ(OnMessageThread([&] { return browser->GetTypesFilter().GetSelection(); }), std::set<std::string>{"Pad"});
    ASSERT_FALSE(said->empty());
    EXPECT_EQ(said->back().rfind("Browsing ", 0), 0u) << said->back();

    // A turn from a view's binding is no hardware turn.
    Set(instrument, 13, encoder, 63.0f / 127.0f);
    EXPECT_EQ(OnMessageThread([&] { return browser->GetTypesFilter().GetSelection(); }), std::set<std::string>{"Pad"});
}

// The filter switches answer the hardware, the host and recorded macros only: the multi-filter
// switch falls back off (this browser refuses it), the active-filter switches are kept and act
// when set.
TEST_F(HardwareActionsOnInstrumentTest, FilterSwitchesActOnlyForAcceptedOrigins)
{
    BaseController& instrument = MakeInstance();
    StatePresetBrowserController* browser = AddFilterBrowser(instrument);
    const ParamId multi = Command(instrument, 9);
    const ParamId preset = Command(instrument, 11);
    const ParamId category = Command(instrument, 12);
    const ParamId display = OnMessageThread([&] { return *instrument.Params().GetReservedInternalParamId(12, 0); });
    struct Case
    {
        std::int32_t mOrigin;
        float mValue;
        float mMultiAfter;
        bool mHeld;
    };
    for (const Case c : {Case{5, 1.0f, 0.0f, true}, Case{0, 1.0f, 0.0f, true}, Case{11, 1.0f, 0.0f, true},
                         Case{13, 1.0f, 1.0f, false}, Case{2, 1.0f, 1.0f, false}, Case{5, 0.0f, 0.0f, false}})
    {
        SCOPED_TRACE(std::to_string(c.mOrigin) + " " + std::to_string(c.mValue));
        Set(instrument, BaseController::kOriginHost, preset, 0.0f);
        Set(instrument, BaseController::kOriginHost, category, 0.0f);
        Set(instrument, BaseController::kOriginInternal, display, 1.0f);
        OnMessageThread([&] { browser->GetPresetAtOffset(1); });
        Set(instrument, c.mOrigin, multi, c.mValue);
        EXPECT_EQ(OnMessageThread([&] { return instrument.Params().GetParamFloatValue(multi); }), c.mMultiAfter);

        Set(instrument, c.mOrigin, preset, c.mValue);
        EXPECT_EQ(OnMessageThread([&] { return instrument.Hardware().IsActiveFilterPresetHeld(); }), c.mHeld);
        // Held: the browsed preset is validated and shown on the hardware.
        EXPECT_EQ(OnMessageThread([&] { return browser->GetPendingRow() == -1; }), c.mHeld);
        if (c.mHeld)
        {
            EXPECT_EQ(OnMessageThread([&] { return instrument.OutputMidi().GetOutputHWManager()->GetShownPresetName(); }),
                      OnMessageThread([&] {
                          return browser->GetResultRows().at(static_cast<std::size_t>(browser->GetCurrentRow())).mId.mName;
                      }));
        }

        Set(instrument, c.mOrigin, category, c.mValue);
        EXPECT_EQ(OnMessageThread([&] { return instrument.Hardware().IsActiveFilterCategoryHeld(); }), c.mHeld);
        EXPECT_EQ(OnMessageThread([&] { return instrument.Params().GetParamFloatValue(display); }), c.mHeld ? 0.0f : 1.0f)
            << "the next category starts at the first filter button";
    }
}

// A filter button of the second-generation controller sends an odd value when pressed: the
// browsed preset is validated and the snapshot of the button shown on the screen is asked for.
TEST_F(HardwareActionsOnInstrumentTest, FilterButtonsSelectASnapshotOnOddValues)
{
    BaseController& instrument = MakeInstance();
    StatePresetBrowserController* browser = AddFilterBrowser(instrument);
    const ParamId button = Command(instrument, 20);
    const ParamId display = OnMessageThread([&] { return *instrument.Params().GetReservedInternalParamId(12, 0); });
    const std::size_t items =
        OnMessageThread([&] { return instrument.Params().FindParamInterface(display)->GetValueList().mTexts.size(); });
    ASSERT_GT(items, 3u);
    Set(instrument, BaseController::kOriginInternal, display, 2.0f / static_cast<float>(items - 1));
    struct Case
    {
        std::int32_t mOrigin;
        float mValue;
        std::pair<int, int> mSnapshot;
    };
    for (const Case& c : {Case{5, 0.5f, {-1, -1}}, Case{13, 65.0f / 128.0f, {-1, -1}}, Case{5, 65.0f / 128.0f, {2, 65}},
                         Case{0, 1.0f, {2, 127}}})
    {
        SCOPED_TRACE(std::to_string(c.mOrigin) + " " + std::to_string(c.mValue));
        OnMessageThread([&] {
            browser->SelectFilterSnapshot(-1, -1);
            browser->GetPresetAtOffset(1);
        });
        Set(instrument, c.mOrigin, button, c.mValue);
        EXPECT_EQ(OnMessageThread([&] { return browser->GetLastFilterSnapshot(); }), c.mSnapshot);
        EXPECT_EQ(OnMessageThread([&] { return browser->GetPendingRow() == -1; }), c.mSnapshot.first != -1)
            << "validated only with the snapshot";
    }
}

// A filter button keeps the filters in force at its first press and brings them back at every
// press after: the filters chosen since give way to the kept ones, in their order, and the results
// follow. Shift and the button keep the filters in force anew; the "Off" item keeps nothing.
TEST_F(HardwareActionsOnInstrumentTest, AFilterButtonKeepsTheActiveFiltersAndRecallsThem)
{
    using Kind = Norvane::JuceNorvaneLib::Browser::ActiveFiltersModel::Kind;
    namespace SF = Norvane::JuceNorvaneLib::Browser::Views::SearchFilters;
    BaseController& instrument = MakeInstance();
    StatePresetBrowserController* browser = AddFilterBrowser(instrument);
    const ParamId button = Command(instrument, 20);
    const ParamId display = OnMessageThread([&] { return *instrument.Params().GetReservedInternalParamId(12, 0); });
    const float items = OnMessageThread(
        [&] { return static_cast<float>(instrument.Params().FindParamInterface(display)->GetValueList().mTexts.size()); });
    const auto press = [&](int item) {
        Set(instrument, BaseController::kOriginInternal, display, static_cast<float>(item) / (items - 1.0f));
        Set(instrument, BaseController::kOriginMidiController, button, 1.0f);
        Set(instrument, BaseController::kOriginMidiController, button, 0.0f);
    };
    const auto choose = [&](Kind kind, const std::string& name) {
        OnMessageThread([&] { browser->GetActiveFilters().MakeEntry(kind, name, *browser).Toggle(); });
    };
    const auto active = [&] { return OnMessageThread([&] { return browser->GetActiveFilters().GetNames(); }); };
    using Names = std::vector<std::string>;

    choose(SF::Bank, "Woods");
    choose(SF::Type, "Pad");
    press(2);
    EXPECT_EQ(active(), (Names{"Woods", "Pad"})) << "keeping changes nothing in force";

    OnMessageThread([&] { browser->ClearFilters(true); });
    choose(SF::Type, "Pad");
    press(2);
    EXPECT_EQ(active(), (Names{"Woods", "Pad"}));
    EXPECT_EQ(OnMessageThread([&] { return browser->GetTypesFilter().GetSelection(); }), std::set<std::string>{"Pad"});
    EXPECT_EQ(OnMessageThread([&] { return browser->GetBanksFilter().GetSelection(); }),
              std::set<std::string>{"Woods"})
        << "the bank filter, off before the press, is chosen again";

    // "Off" keeps and recalls nothing.
    press(0);
    OnMessageThread([&] { browser->ClearFilters(true); });
    press(0);
    EXPECT_TRUE(active().empty());

    // Shift and the button: the filters in force now replace what the button kept.
    choose(SF::Type, "Pad");
    OnMessageThread([&] { browser->GetHardwareButtons().mShift = true; });
    press(2);
    OnMessageThread([&] { browser->ClearFilters(true); });
    press(2);
    EXPECT_EQ(active(), (Names{"Pad"}));
}

// The part selectors and the part button are the hardware's: a short press of the part button
// cycles the part page, a press held for a second (timer 3) cycles it once and its release nothing.
TEST_F(HardwareActionsOnInstrumentTest, PartButtonsCycleThePartPageOnShortAndLongPresses)
{
    BaseController& instrument = MakeInstance();
    StatePresetBrowserController* browser = AddFilterBrowser(instrument);
    const auto said = Listen(instrument);
    const ParamId selectPart1 = Id("ControllerTabSelect2");
    Set(instrument, BaseController::kOriginHost, selectPart1, 1.0f);
    EXPECT_FALSE(OnMessageThread([&] { return browser->GetHardwareButtons().mParts[1]; })) << "the host is no button";
    Set(instrument, BaseController::kOriginMidiController, selectPart1, 1.0f);
    EXPECT_TRUE(OnMessageThread([&] { return browser->GetHardwareButtons().mParts[1]; }));
    EXPECT_EQ(*said, std::vector<std::string>{"Select Part 1"});
    Set(instrument, BaseController::kOriginMidiController, selectPart1, 0.0f);
    EXPECT_FALSE(OnMessageThread([&] { return browser->GetHardwareButtons().mParts[1]; }));
    EXPECT_EQ(said->size(), 1u) << "a release says nothing";

    const ParamId tab = Id("MapControllerTab");
    const auto page = [&] { return OnMessageThread([&] { return instrument.Macros().Manager().mCurrentPage; }); };
    const auto press = [&](std::int32_t origin, float value) { Set(instrument, origin, tab, value); };
    press(BaseController::kOriginHost, 1.0f);
    EXPECT_FALSE(TimerRunning(instrument, BaseControllerMessageListener::kPartButtonLongPressTimer));
    press(BaseController::kOriginHost, 0.0f);

    // Short presses: main -> part 1 -> part 2 -> main, the timer running only while the button is down.
    std::uint32_t expected = page();
    for (int i = 0; i < 3; ++i)
    {
        expected = (expected + 1) % 3;
        press(BaseController::kOriginMidiController, 1.0f);
        EXPECT_TRUE(TimerRunning(instrument, BaseControllerMessageListener::kPartButtonLongPressTimer));
        press(BaseController::kOriginMidiController, 0.0f);
        EXPECT_FALSE(TimerRunning(instrument, BaseControllerMessageListener::kPartButtonLongPressTimer));
        EXPECT_EQ(page(), expected);
    }

    // Held: the timer's first tick cycles, later ticks and the release do not.
    press(BaseController::kOriginMidiController, 1.0f);
    OnMessageThread([&] {
        instrument.Messages().OnListenerTimer(BaseControllerMessageListener::kPartButtonLongPressTimer);
        instrument.Messages().OnListenerTimer(BaseControllerMessageListener::kPartButtonLongPressTimer);
    });
    expected = (expected + 1) % 3;
    EXPECT_EQ(page(), expected);
    EXPECT_TRUE(OnMessageThread([&] { return instrument.Hardware().IsPartButtonLongPressed(); }));
    press(BaseController::kOriginMidiController, 0.0f);
    EXPECT_EQ(page(), expected);
    EXPECT_FALSE(OnMessageThread([&] { return instrument.Hardware().IsPartButtonLongPressed(); }));
    EXPECT_FALSE(OnMessageThread([&] { return instrument.Hardware().IsHardwareLongPressed(); }))
        << "the validate buttons' long press is their own";
}

// Key lights reach an NKS host as colour messages for each key, in key order.
TEST_F(HardwareActionsOnInstrumentTest, KeyLightsFollowTheKeyboardSettings)
{
    BaseController& instrument = MakeInstance();
    RecordingNksHost host;
    OnMessageThread([&] { instrument.NksChannel().Notifier().SetHostInterface(&host); });
    const auto colours = [&](std::initializer_list<std::tuple<int, int, int>> ranges) {
        std::array<int, 128> expected{};
        expected.fill(-1);
        for (const auto& [first, last, colour] : ranges)
            for (int key = first; key <= last; ++key)
                expected[static_cast<std::size_t>(key)] = colour;
        return expected;
    };

    host.mMessages.clear();
    Set(instrument, BaseController::kOriginHost, Id("Bass On/Off"), 1.0f);
    EXPECT_EQ(host.Colours(), colours({{0, 20, 17}, {21, 47, 1}, {48, 108, 6}, {109, 127, 17}}));
    ASSERT_EQ(host.mMessages.size(), 128u);
    for (std::size_t key = 0; key < 128; ++key)
        EXPECT_EQ(host.mMessages[key].mBytes[0], key) << "ascending";

    Set(instrument, BaseController::kOriginHost, Id("Lower Split"), 61.0f / 129.0f);
    Set(instrument, BaseController::kOriginHost, Id("Upper Split"), 73.0f / 129.0f);
    host.mMessages.clear();
    Set(instrument, BaseController::kOriginHost, Id("MIDI Mode"), 0.25f);
    EXPECT_EQ(host.Colours(), colours({{0, 35, 17}, {36, 48, 10}, {49, 59, 17}, {60, 71, 1}, {72, 84, 6}, {85, 127, 17}}));

    // A lower split too small for a key starts the middle zone at the first key of the zones.
    host.mMessages.clear();
    Set(instrument, BaseController::kOriginHost, Id("Lower Split"), 0.001f);
    EXPECT_EQ(host.Colours(), colours({{0, 35, 17}, {36, 71, 1}, {72, 84, 6}, {85, 127, 17}}));

    // The other modes paint on a change of the mode only.
    struct Mode
    {
        float mValue;
        std::array<int, 128> mColours;
    };
    const Mode modes[] = {
        {0.0f, colours({{0, 35, 17}, {36, 84, 6}, {85, 127, 17}})},
        {0.5f, colours({{0, 35, 17}, {36, 48, 10}, {49, 127, 17}})},
        {0.75f, colours({{0, 35, 17}, {36, 84, 1}, {85, 127, 17}})},
        {1.0f, colours({{0, 35, 17}, {36, 84, 6}, {85, 127, 17}})},
    };
    float upper = 1.0f;
    for (const Mode& mode : modes)
    {
        SCOPED_TRACE(mode.mValue);
        host.mMessages.clear();
        Set(instrument, BaseController::kOriginHost, Id("MIDI Mode"), mode.mValue);
        EXPECT_EQ(host.Colours(), mode.mColours);
        host.mMessages.clear();
        upper -= 0.05f;
        Set(instrument, BaseController::kOriginHost, Id("Upper Split"), upper);
        EXPECT_TRUE(host.mMessages.empty()) << "a split outside the split mode";
    }

    // The keys below the first playable note are dark, and only they are sent.
    host.mMessages.clear();
    Set(instrument, BaseController::kOriginHost, Id("FirstPlayableNote"), 0.75f);
    EXPECT_EQ(host.Colours(), colours({{0, 2, 17}}));
    EXPECT_EQ(host.mMessages.size(), 3u);

    Set(instrument, BaseController::kOriginHost, Id("Split Point"), 1.0f);
    host.mMessages.clear();
    Set(instrument, BaseController::kOriginHost, Id("Split Mode"), 1.0f);
    EXPECT_EQ(host.Colours(), colours({{0, 127, 1}}));
    EXPECT_EQ(host.mMessages.size(), 128u) << "no key receives the upper colour";

    // Without an NKS host nothing is sent, and nothing fails.
    OnMessageThread([&] { instrument.NksChannel().Notifier().SetHostInterface(nullptr); });
    host.mMessages.clear();
    Set(instrument, BaseController::kOriginHost, Id("Split Mode"), 0.0f);
    EXPECT_TRUE(host.mMessages.empty());
}

// The application hears, when it attaches, what was kept for it and the supported rates; later
// messages reach it at once. Its tempo sets the tempo parameter once.
TEST_F(HardwareActionsOnInstrumentTest, TheStandaloneApplicationHearsTheSetUpWhenItAttaches)
{
    BaseController& instrument = MakeInstance();
    RecordingApplication application;
    OnMessageThread([&] {
        instrument.Standalone().SendGlobalInputMidiChannel(3);
        instrument.Standalone().SendGlobalInputMidiChannel(5);
        instrument.Standalone().SendMidiInputPort("lost while nobody listens");
        instrument.Standalone().OnStandaloneHostAttached(&application);
    });
    const auto count = [&](std::int32_t id) {
        return std::count_if(application.mMessages.begin(), application.mMessages.end(),
                             [id](const auto& m) { return m.first == id; });
    };
    EXPECT_TRUE(std::none_of(application.mMessages.begin(), application.mMessages.end(),
                             [](const auto& m) { return m.second == "lost while nobody listens"; }));
    ASSERT_EQ(count(14), 1);
    EXPECT_EQ(std::find_if(application.mMessages.begin(), application.mMessages.end(),
                           [](const auto& m) { return m.first == 14; })
                  ->second,
              "5");
    ASSERT_GE(application.mMessages.size(), 2u);
    const auto last = application.mMessages.end();
    EXPECT_EQ(*(last - 2), (std::pair<std::int32_t, std::string>{17, "44100"}));
    EXPECT_EQ(*(last - 1), (std::pair<std::int32_t, std::string>{18, "96000"}));

    // Tempo: below the range is the range's lowest position; the same tempo again sets nothing.
    struct Tempo
    {
        float mBeatsPerMinute;
        std::uint8_t mExternalSync;
    };
    const ParamId tempo = Id("StandaloneTempo");
    std::int32_t changes = 0;
    struct Counter final : IParamListener
    {
        std::int32_t& mCount;
        explicit Counter(std::int32_t& count) : mCount(count) {}
        void OnParamChanged(ParamId, const ParamValue&, std::int32_t) override { ++mCount; }
    } counter(changes);
    OnMessageThread([&] { instrument.Params().AddParamListener(tempo, &counter); });
    for (int i = 0; i < 2; ++i)
        OnMessageThread([&] {
            const Tempo slow{5.0f, 0};
            instrument.Standalone().OnStandaloneHostMessage(3, &slow);
        });
    EXPECT_EQ(Value(instrument, "StandaloneTempo"), 0.0f);
    EXPECT_EQ(changes, 1);
    OnMessageThread([&] {
        const Tempo nan{std::nanf(""), 0};
        instrument.Standalone().OnStandaloneHostMessage(3, &nan);
        instrument.Params().RemoveParamListenerById(tempo, counter);
    });
    EXPECT_EQ(Value(instrument, "StandaloneTempo"), 0.0f) << "a tempo that is no number is the lowest";

    // An output device of no known controller changes nothing.
    const ParamId controller = *OnMessageThread([&] { return instrument.Params().GetReservedInternalParamId(ReservedInternal::MidiController, 0); });
    const float before = OnMessageThread([&] { return instrument.Params().GetParamFloatValue(controller); });
    OnMessageThread([&] { instrument.Standalone().OnStandaloneHostMessage(0, "Nobody's Device"); });
    EXPECT_EQ(OnMessageThread([&] { return instrument.Params().GetParamFloatValue(controller); }), before);
    OnMessageThread([&] { instrument.Standalone().OnStandaloneHostAttached(nullptr); });
}

// The preset transfer finds the samples an instrument's presets carry from its slot or, for an
// instrument in no slot, from its actions file; what it cannot read leaves the record alone.
TEST_F(HardwareActionsOnInstrumentTest, HardwarePresetPreparationReadsTheSampleDescriptions)
{
    BaseController& instrument = MakeInstance();
    constexpr InstrumentId kOther = 60;
    const std::string actions = sBundle->ResourcesFolder() + "/" +
                                Norvane::JuceNorvaneLib::GetInstrumentName(kOther, true) + "_actions.xml";

    Norvane::JuceNorvaneLib::PresetData preset = Held(instrument);
    SampleTransferRecord record;
    SampleExportDescription description;
    // This instrument plays no samples.
    OnMessageThread([&] { instrument.Hardware().PrepareToSendToHardware(preset, record, false); });
    EXPECT_TRUE(record.mEntries.empty());
    EXPECT_FALSE(OnMessageThread([&] { return instrument.Hardware().GetSampleExportDescription(2, description); }));

    // Another instrument without an actions file.
    preset.mId.mInstrument = kOther;
    std::filesystem::remove(actions);
    OnMessageThread([&] { instrument.Hardware().PrepareToSendToHardware(preset, record, false); });
    EXPECT_TRUE(record.mEntries.empty());

    {
        TestSupport::LogRecorder recorder;
        TestSupport::ScopedLogCapture logging(TestSupport::CategoryLevels{{"description", CLog::Error}}, &recorder);
        std::ofstream(actions) << "<rootnode><samplesmanager><sample param=";
        EXPECT_FALSE(OnMessageThread([&] { return instrument.Hardware().GetSampleExportDescription(kOther, description); }));
        const std::string file = std::filesystem::path(actions).filename().string();
        EXPECT_TRUE(recorder.WaitForLine("[XML] Error on parse file "));
        std::lock_guard lock(recorder.mutex);
        EXPECT_EQ(std::count_if(recorder.lines.begin(), recorder.lines.end(),
                                [&](const std::string& l) {
                                    return l.find("[XML] Error on parse file ") != std::string::npos &&
                                           l.find(file + " : ") != std::string::npos;
                                }),
                  1);
    }

    std::ofstream(actions, std::ios::trunc)
        << R"(<rootnode><samplesmanager><sample param="Wave" path_param="WavePath"/><extension value=".aif"/></samplesmanager></rootnode>)";
    ASSERT_TRUE(OnMessageThread([&] { return instrument.Hardware().GetSampleExportDescription(kOther, description); }));
    EXPECT_EQ(description.mSampleParameterNames, std::vector<std::string>{"Wave"});
    EXPECT_EQ(description.mPathParameterNames, std::vector<std::string>{"WavePath"});
    EXPECT_EQ(description.mExtensions, std::vector<std::string>{".aif"});
    std::filesystem::remove(actions);
}

// Stream parameters name the instrument's output channels by handle: a display reads real audio
// through them, a new processing set-up makes the old handle find nothing, and no state carries
// them.
TEST_F(HardwareActionsOnInstrumentTest, StreamParametersNameTheOutputByHandle)
{
    BaseController& instrument = MakeInstance();
    const ParamId left = Id("OutputStreamLeft");
    const ParamId right = Id("OutputStreamRight");
    const auto bound = [&](ParamId id) {
        return OnMessageThread(
            [&] { return instrument.EngineStreams().FindBoundStream(*instrument.Params().GetParamValue(id)); });
    };
    const auto tap = [&](std::uint32_t channel) {
        return OnMessageThread(
            [&] { return instrument.AudioCall().GetStreamRegistry().Find(instrument.AudioCall().GetOutputTapHandle(channel)); });
    };
    ASSERT_NE(bound(left), nullptr);
    EXPECT_EQ(bound(left), tap(0));
    EXPECT_EQ(bound(right), tap(1));
    const ParamValue oldValue = *OnMessageThread([&] { return instrument.Params().GetParamValue(left); });

    {
        EditingHost& host = PatchAudibleVoice(instrument);
        HostAudioThread audio(instrument, host);
        ASSERT_TRUE(audio.WaitForBlock([](float peak) { return peak > 0.01f; }));
        audio.Stop();
    }
    std::vector<float> samples(4096);
    const std::size_t read = bound(left)->Read(samples.data(), samples.size());
    ASSERT_GT(read, 0u);
    EXPECT_TRUE(std::any_of(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(read),
                            [](float s) { return std::abs(s) > 0.0f; }));

    instrument.setActive(false);
    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, kBlock, 44100.0};
    EXPECT_EQ(OnMessageThread([&] { return instrument.setupProcessing(setup); }), Steinberg::kResultOk);
    EXPECT_EQ(OnMessageThread([&] { return instrument.EngineStreams().FindBoundStream(oldValue); }), nullptr);
    EXPECT_EQ(bound(left), tap(0));
    EXPECT_NE(bound(left), nullptr);

    const Norvane::JuceNorvaneLib::PresetData held = Held(instrument);
    EXPECT_FALSE(held.mDataParamValues.contains("OutputStreamLeft"));
    EXPECT_FALSE(held.mParamValues.contains("OutputStreamLeft"));
    instrument.setActive(true);

    // A preset load puts a new set of parameters in force: they name the streams too.
    StatePresetBrowserController* browser = AddBrowser(instrument);
    LoadedPresets loads(ManagerOf(instrument));
    OnMessageThread([&] { ManagerOf(instrument).mListeners.insert(&loads); });
    const std::string name = OnMessageThread([&] {
        browser->GetPresetAtOffset(1, 0.0f);
        const std::string pending = browser->GetResultRows().at(static_cast<std::size_t>(browser->GetPendingRow())).mId.mName;
        browser->LoadPreset();
        return pending;
    });
    ASSERT_TRUE(loads.WaitFor(name));
    Flush();
    OnMessageThread([&] { ManagerOf(instrument).mListeners.erase(&loads); });
    EXPECT_EQ(bound(left), tap(0));
    EXPECT_EQ(bound(right), tap(1));
}

// A description whose stream parameters name one stream twice fails the processing set-up, which
// reports it to the host instead of throwing into it; the instrument still plays.
class StreamClashOnInstrumentTest : public RunningInstrumentTest
{
protected:
    static void SetUpTestSuite()
    {
        RunningInstrumentTest::SetUpTestSuite();
        const std::string path = sBundle->ResourcesFolder() + "/Tarsel3.xml";
        std::stringstream read;
        read << std::ifstream(path).rdbuf();
        std::string text = read.str();
        text.insert(text.rfind("</internal>"),
                    R"(<param name="ScopeA" group_name="Scope" parent_group_name="Scope" stream="0" datasize="8" transmittedtoprocessor="0"/>
<param name="ScopeB" group_name="Scope" parent_group_name="Scope" stream="0" datasize="8" transmittedtoprocessor="0"/>
)");
        std::ofstream(path, std::ios::trunc) << text;
    }
    static void TearDownTestSuite()
    {
        sRetired.clear();
        RunningInstrumentTest::TearDownTestSuite();
    }
    // The message loop lives as long as an instance does: a terminated instance stays until the
    // fixture has waited for the loop.
    static inline std::vector<Steinberg::IPtr<BaseController>> sRetired;
};

TEST_F(StreamClashOnInstrumentTest, TwoParametersOnOneStreamFailTheSetUpWithoutThrowing)
{
    TestSupport::LogRecorder recorder;
    TestSupport::ScopedLogCapture logging(TestSupport::CategoryLevels{{"parameters", CLog::Error}}, &recorder);
    CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(sBundle->ResourcesFolder());
    auto instrument = Steinberg::owned(new BaseController(sBundle->ModulePath()));
    ASSERT_EQ(instrument->initialize(&mHost), Steinberg::kResultOk);
    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, kBlock, kSampleRate};
    Steinberg::tresult result = Steinberg::kResultOk;
    EXPECT_NO_THROW(result = instrument->setupProcessing(setup));
    EXPECT_EQ(result, Steinberg::kResultFalse);
    EXPECT_TRUE(recorder.WaitForLine("Multiple streams define the same id for their \"stream\" attribute."));
    instrument->terminate();
    sRetired.push_back(instrument);
}

// Instruments whose controllers file the test writes: the application's MIDI set-up on attaching,
// from the file's standalone options and the connected controller, and the controller's flags.
class ControllersFileOnInstrumentTest : public RunningInstrumentTest
{
protected:
    static void TearDownTestSuite()
    {
        sRetired.clear();
        RunningInstrumentTest::TearDownTestSuite();
    }
    ~ControllersFileOnInstrumentTest() override
    {
        if (mInstrument)
        {
            OnMessageThread([this] { return mInstrument->terminate(); });
            sRetired.push_back(mInstrument);
        }
    }

    // An instrument whose controllers file has the standalone options and one controller with the
    // given flags, reached through a recording port.
    BaseController& Start(const std::string& standalone, const std::string& device, const std::string& flags = "")
    {
        const std::string file = (mFolder.Path() / "controllers.prefmidi.xml").string();
        std::ofstream(file) << R"(<rootnode version="1"><defaultcontroller name="Generic MIDI Controller"/>)" << standalone
                            << R"(<controller name="Tonedeck mk3" substr="1" patchid_global="0x21" patchid_setvalues="0x22">
  <device outputname="Tonedeck mk3 DAW" inputname="Tonedeck mk3 DAW"/>)"
                            << flags << "</controller></rootnode>";
        CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(sBundle->ResourcesFolder());
        mInstrument = Steinberg::owned(new BaseController(sBundle->ModulePath()));
        OutputMidiOverrides overrides;
        overrides.mPortFactory = [this] {
            auto factory = std::make_unique<TestSupport::RecordingPortFactory>(mRecord);
            mFactory = factory.get();
            return factory;
        };
        overrides.mDeviceNames = [device] { return std::vector<std::string>{device}; };
        overrides.mControllersFile = file;
        overrides.mUseToolkitTimer = false;
        mInstrument->OutputMidi().SetOverrides(std::move(overrides));
        EXPECT_EQ(OnMessageThread([this] { return mInstrument->initialize(&mHost); }), Steinberg::kResultOk);
        Flush();
        return *mInstrument;
    }

    // Terminates the instrument of the last Start, which stays until the suite ends.
    void Retire()
    {
        if (!mInstrument)
            return;
        OnMessageThread([this] { return mInstrument->terminate(); });
        sRetired.push_back(mInstrument);
        mInstrument = nullptr;
    }
    // "MIDI Controller" set to the item of that name, with the origin given; within: where in the
    // item's share of the range (another place is another value of the same item).
    void Choose(const std::string& name, std::int32_t origin, float within = 0.5f)
    {
        OnMessageThread([&] {
            const ParamId id = *mInstrument->Params().GetReservedInternalParamId(ReservedInternal::MidiController, 0);
            const std::vector<std::string>& names = mInstrument->Params().FindParamInterface(id)->GetValueList().mTexts;
            const auto found = std::find(names.begin(), names.end(), name);
            ASSERT_NE(found, names.end()) << name;
            const float value = (static_cast<float>(found - names.begin()) + within) / static_cast<float>(names.size());
            mInstrument->Core().SetParamValue(origin, id, ParamValue(value));
        });
    }
    // The controller's name the state keeps ("MidiControllerName"), up to its end mark.
    std::string KeptControllerName()
    {
        return OnMessageThread([&] {
            const ParamValue& value = mInstrument->Params().GetReservedInternalParamInterface(8, 0).GetValue();
            const auto* bytes = reinterpret_cast<const char*>(value.GetData());
            return std::string(bytes, std::find(bytes, bytes + value.GetLength(), '\0'));
        });
    }

    // What the application hears on a second attachment (the first one took what was kept).
    std::vector<std::pair<std::int32_t, std::string>> Attach(const std::string& standalone, const std::string& device)
    {
        Start(standalone, device);
        RecordingApplication first;
        RecordingApplication second;
        OnMessageThread([&] {
            mInstrument->Standalone().OnStandaloneHostAttached(&first);
            mInstrument->Standalone().OnStandaloneHostAttached(nullptr);
            mInstrument->Standalone().OnStandaloneHostAttached(&second);
            mInstrument->Standalone().OnStandaloneHostAttached(nullptr);
        });
        return second.mMessages;
    }

    // A browser over three presets.
    StatePresetBrowserController* AddBrowser(BaseController& instrument)
    {
        return AddWoodsBrowser(instrument, (mFolder.Path() / "presets").string(), {{"Amber", "Birch", "Cedar"}});
    }

    using Heard = std::vector<std::pair<std::int32_t, std::string>>;
    TestSupport::TempFolder mFolder;
    std::shared_ptr<TestSupport::MidiRecord> mRecord = std::make_shared<TestSupport::MidiRecord>();
    TestSupport::RecordingPortFactory* mFactory = nullptr;
    Steinberg::IPtr<BaseController> mInstrument;
    static inline std::vector<Steinberg::IPtr<BaseController>> sRetired;
};

TEST_F(ControllersFileOnInstrumentTest, TheStandaloneOptionsGoOutInOrderAndOpenAllInputsSendsNoInput)
{
    const Heard heard = Attach(R"(<standalone enablemidioutput="1" openallinputs="1" excludedmidiinputs="ExA,ExB"
        excludedmidioutputs="ExOut" midiinputs="InA" midioutputs="OutA,OutB"/>)",
                               "Tonedeck mk3 DAW");
    EXPECT_EQ(heard, (Heard{{5, "ExA"}, {5, "ExB"}, {6, "ExOut"}, {4, "1"}, {8, "1,0"}, {2, "OutA"}, {2, "OutB"},
                            {17, "44100"}, {18, "96000"}}));
}

TEST_F(ControllersFileOnInstrumentTest, AControllerWhoseInputIsItsOutputIsOpenedOnce)
{
    const Heard heard = Attach("", "Tonedeck mk3 DAW");
    EXPECT_EQ(heard, (Heard{{1, "Tonedeck mk3 DAW"}, {17, "44100"}, {18, "96000"}}));
}

// A controller with fixed browsing controls: its shift button decides whether the encoder and its
// push browse presets or filters, whichever of the two commands the hardware sends.
TEST_F(ControllersFileOnInstrumentTest, FixedBrowsingControlsFollowTheShiftButton)
{
    BaseController& instrument = Start("", "Tonedeck mk3 DAW", R"(<flags fix_browsing_params="1"/>)");
    ASSERT_EQ(OnMessageThread([&] { return instrument.OutputMidi().GetHardwareControllerName(); }), "Tonedeck mk3");
    StatePresetBrowserController* browser = AddBrowser(instrument);
    const auto command = [&](std::int32_t index) {
        return OnMessageThread([&] { return *instrument.Params().GetReservedVstParamId(index, 0); });
    };
    const auto turn = [&](std::int32_t index) {
        const ParamId id = command(index);
        OnMessageThread(
            [&] { instrument.Core().SetParamValue(BaseController::kOriginMidiController, id, ParamValue(65.0f / 127.0f)); });
    };
    const auto pending = [&] { return OnMessageThread([&] { return browser->GetPendingRow(); }); };
    const ParamId shift = command(17);

    turn(7); // "Browse Filter" without shift browses presets
    EXPECT_EQ(pending(), 1);
    OnMessageThread([&] { instrument.Core().SetParamValue(BaseController::kOriginMidiController, shift, ParamValue(1.0f)); });
    EXPECT_TRUE(OnMessageThread([&] { return instrument.Hardware().IsHardwareShiftHeld(); }));
    turn(5); // "Browse Preset" with shift browses filters: the preset stays
    EXPECT_EQ(pending(), 1);
    OnMessageThread([&] { instrument.Core().SetParamValue(BaseController::kOriginMidiController, shift, ParamValue(0.0f)); });
    turn(5);
    EXPECT_EQ(pending(), 2);
}

// Choosing a controller hands the browsing flags of its definition to the browser, and one that
// can choose its filtering mode starts in the preset mode while the shift is up.
TEST_F(ControllersFileOnInstrumentTest, ChoosingAControllerHandsItsBrowsingFlagsToTheBrowser)
{
    BaseController& instrument =
        Start("", "Tonedeck mk3 DAW", R"(<flags can_select_filtering_mode="1" add_back_button_in_category="1"/>)");
    StatePresetBrowserController* browser = AddBrowser(instrument);
    const ParamId controller = OnMessageThread([&] { return *instrument.Params().GetReservedInternalParamId(7, 0); });
    const ParamId mode = OnMessageThread([&] { return *instrument.Params().GetReservedInternalParamId(11, 0); });
    const float chosen = OnMessageThread([&] {
        const std::vector<std::string>& names = instrument.Params().FindParamInterface(controller)->GetValueList().mTexts;
        const auto found = std::find(names.begin(), names.end(), "Tonedeck mk3");
        EXPECT_NE(found, names.end());
        return (static_cast<float>(found - names.begin()) + 0.5f) / static_cast<float>(names.size());
    });
    OnMessageThread([&] {
        instrument.Core().SetParamValue(BaseController::kOriginInternal, mode, ParamValue(0.0f));
        instrument.Core().SetParamValue(BaseController::kOriginHost, controller, ParamValue(chosen));
    });
    const Norvane::JuceNorvaneLib::BrowseCapabilities copied =
        OnMessageThread([&] { return browser->GetBrowseCapabilities(); });
    EXPECT_TRUE(copied.mLoadsPresets);
    EXPECT_TRUE(copied.mBackItem);
    EXPECT_FALSE(copied.mSelectTypeOnEnter);
    EXPECT_FALSE(copied.mLoadOnClick);
    EXPECT_EQ(OnMessageThread([&] { return instrument.Params().GetParamFloatValue(mode); }), 1.0f);
}

// A port that cannot be opened is announced only for a controller linked to a single instance
// (with several instances the others play on without the port, as they must), and not under the
// hosts whose MIDI set-up the notice's advice does not fit. No editor exists yet: an announced
// failure waits for it.
TEST_F(ControllersFileOnInstrumentTest, OnlyAControllerLinkedToOneInstanceAnnouncesAPortItCannotOpen)
{
    using Norvane::WrapperLib::SetDetectedHostApplication;
    struct Case
    {
        const char* mWhat;
        const char* mFlags;
        std::int32_t mHost;
        std::size_t mNotices;
    };
    const Case cases[] = {
        {"a controller shared by instances", "", Norvane::WrapperLib::kHostUnknown, 0},
        {"a controller linked to one instance", R"(<flags singleinstance_link="1"/>)",
         Norvane::WrapperLib::kHostUnknown, 1},
        {"the same under Pro Tools", R"(<flags singleinstance_link="1"/>)", Norvane::WrapperLib::kHostProTools, 0},
        {"the same under Digital Performer", R"(<flags singleinstance_link="1"/>)",
         Norvane::WrapperLib::kHostDigitalPerformer, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        Retire();
        SetDetectedHostApplication(c.mHost);
        BaseController& instrument = Start("", "Tonedeck mk3 DAW", c.mFlags);
        SetDetectedHostApplication(Norvane::WrapperLib::kHostUnknown);
        ASSERT_NE(mFactory, nullptr);
        ASSERT_TRUE(OnMessageThread([&] { return instrument.OutputMidi().GetOutputMidiManager()->HasOpenPort(); }));
        mFactory->mFail = true;
        OnMessageThread([&] { instrument.OutputMidi().TryOpenMidiPort("Tonedeck mk3"); });
        EXPECT_FALSE(OnMessageThread([&] { return instrument.OutputMidi().GetOutputMidiManager()->HasOpenPort(); }));
        EXPECT_EQ(OnMessageThread([&] { return instrument.Views().GetDeferredActionCount(); }), c.mNotices);
    }
}

// The model chosen last, a generic one too, is the one the browser names and the state keeps, so
// that the project reopens with it.
TEST_F(ControllersFileOnInstrumentTest, TheModelChosenIsNamedInTheBrowserAndKeptInTheState)
{
    Start("", "Tonedeck mk3 DAW");
    StatePresetBrowserController* browser = AddBrowser(*mInstrument);
    Choose("Tonedeck mk3", BaseController::kOriginHost);
    EXPECT_EQ(OnMessageThread([&] { return browser->GetConnectedControllerName(); }), "Tonedeck mk3");
    EXPECT_EQ(KeptControllerName(), "Tonedeck mk3");
    Choose("Generic MIDI Controller", BaseController::kOriginHost);
    EXPECT_EQ(OnMessageThread([&] { return mInstrument->OutputMidi().GetHardwareControllerName(); }), "Generic MIDI Controller");
    EXPECT_EQ(OnMessageThread([&] { return browser->GetConnectedControllerName(); }), "Generic MIDI Controller");
    EXPECT_EQ(KeptControllerName(), "Generic MIDI Controller");
}

// The host's choice of controller brings the controller's factory layout while the one in use is a
// factory layout as it came; an edited layout stays, and so does any layout when the choice is the
// instrument's own (the editor's menu picks the layout itself).
TEST_F(ControllersFileOnInstrumentTest, TheHostsChoiceOfControllerBringsItsFactoryLayoutUnlessOneWasEdited)
{
    Start("", "Tonedeck mk3 DAW");
    const auto layout = [&] { return OnMessageThread([&] { return mInstrument->Midi().GetCurrentMidiConfigName(); }); };
    const auto factory = [&] { return OnMessageThread([&] { return mInstrument->Midi().GetCurrentMidiConfig(false).factory; }); };
    ASSERT_EQ(layout(), "Tonedeck");
    ASSERT_TRUE(factory());

    Choose("Generic MIDI Controller", BaseController::kOriginHost);
    EXPECT_EQ(layout(), "Generic");
    EXPECT_TRUE(factory());
    Choose("Tonedeck mk3", BaseController::kOriginInternal);
    EXPECT_EQ(layout(), "Generic") << "the instrument's own choice";

    OnMessageThread([&] { mInstrument->Midi().MarkMidiConfigModified(false); });
    Choose("Tonedeck mk3", BaseController::kOriginHost, 0.25f);
    EXPECT_EQ(OnMessageThread([&] { return mInstrument->OutputMidi().GetHardwareControllerName(); }), "Tonedeck mk3");
    EXPECT_EQ(layout(), "Generic") << "an edited layout stays";
}

// In the standalone application a controller chosen in the instrument names its devices for the
// application to open: its output, then the input the application chose (else the controller's own)
// when it is another. The host's choice does not concern the application.
TEST_F(ControllersFileOnInstrumentTest, AControllerChosenInTheInstrumentNamesItsDevicesToTheApplication)
{
    Start("", "Tonedeck mk3 DAW");
    RecordingApplication application;
    OnMessageThread([&] { mInstrument->Standalone().OnStandaloneHostAttached(&application); });
    const auto heard = [&] {
        Heard inputs;
        for (const auto& message : application.mMessages)
            if (message.first == 1)
                inputs.push_back(message);
        application.mMessages.clear();
        return inputs;
    };
    heard();
    const auto choose = [&](const char* name, std::int32_t origin) {
        Choose(name, origin);
        return heard();
    };
    EXPECT_EQ(choose("Generic MIDI Controller", BaseController::kOriginInternal), Heard{}) << "no devices";
    EXPECT_EQ(choose("Tonedeck mk3", BaseController::kOriginHost), Heard{}) << "the host's choice";
    EXPECT_EQ(choose("Generic MIDI Controller", BaseController::kOriginInternal), Heard{});
    EXPECT_EQ(choose("Tonedeck mk3", BaseController::kOriginInternal), (Heard{{1, "Tonedeck mk3 DAW"}}));
    OnMessageThread([&] { mInstrument->Standalone().OnStandaloneHostMessage(1, "Stage Keys In"); });
    EXPECT_EQ(choose("Generic MIDI Controller", BaseController::kOriginInternal), (Heard{{1, "Stage Keys In"}}))
        << "the input the application chose, for any model";
    EXPECT_EQ(choose("Tonedeck mk3", BaseController::kOriginInternal),
              (Heard{{1, "Tonedeck mk3 DAW"}, {1, "Stage Keys In"}}));
    OnMessageThread([&] { mInstrument->Standalone().OnStandaloneHostAttached(nullptr); });
}

} // namespace
