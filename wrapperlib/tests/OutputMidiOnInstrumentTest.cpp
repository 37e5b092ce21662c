// The instrument talking to a hardware controller: the real plug-in object with a recording port
// standing in for the device the machine lacks, and a clock the test moves.

#include "MessagePopupSupport.h"
#include "OutputMidi/OutputMidiHosting.h"
#include "RecordingMidiPort.h"
#include "RunningInstrumentSupport.h"
#include "TempFolder.h"

#include "EditorViews/EditorViews.h"
#include "HostValues/IControllerCore.h"
#include "MidiOut/OutputMidiManager.h"
#include "Params/ParamIdLookup.h"
#include "ParamModel/ReservedIdTables.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace RunningInstrument;
using TestSupport::Hex;
using TestSupport::MidiRecord;
using TestSupport::RecordingPortFactory;

namespace {

// A model of the authored file, with actions on parameters this instrument has.
constexpr const char* kControllers = R"(<rootnode version="1">
<defaultcontroller name="Generic MIDI Controller"/>
<controller name="Palmkeys 3" substr="1">
  <device outputname="Palmkeys 3 DAW" inputname="Palmkeys 3 DAW"/>
</controller>
<controller name="Tonedeck mk3" substr="1" patchid_global="0x21" patchid_setvalues="0x22" sleep_between_messages="1">
  <device outputname="Tonedeck mk3 DAW" inputname="Tonedeck mk3 DAW"/>
  <action type="connect" version="3" subcommandid="1" init="1" itemid="1"/>
  <action type="connect" version="3" subcommandid="1" on_close="1" itemid="0"/>
  <action type="set_value" version="2" subcommandid="5" param="VOLUME_VCA1" itemid="5"/>
  <action type="set_value" version="2" subcommandid="5" param="TUNE_OSC1" itemid="6"/>
  <action type="send_current_values" init="1"/>
  <flags singleinstance_link="1"/>
</controller>
</rootnode>)";

std::string Sysex(const std::string& body)
{
    return "F0 00 21 3D " + body + " F7";
}

std::string SetValue(int item, float value)
{
    const std::uint8_t bytes[] = {0x7F, 0x42, 0x02, 0x22, 0x05, static_cast<std::uint8_t>(item),
                                  static_cast<std::uint8_t>(std::min(127, static_cast<int>(value * 128.0f)))};
    return Sysex(Hex({std::begin(bytes), std::end(bytes)}));
}

class OutputMidiOnInstrumentTest : public RunningInstrumentTest
{
protected:
    // The last instance keeps the message thread running: the instances go with the suite.
    static void TearDownTestSuite()
    {
        sRetired.clear();
        RunningInstrumentTest::TearDownTestSuite();
    }
    ~OutputMidiOnInstrumentTest() override
    {
        if (mInstrument && !mTerminated)
            OnMessageThread([this] { return mInstrument->terminate(); });
        if (mInstrument)
            sRetired.push_back(mInstrument);
    }
    Steinberg::tresult Terminate()
    {
        mTerminated = true;
        return OnMessageThread([this] { return mInstrument->terminate(); });
    }

    // The thread the host initialises the instrument on: the message thread, or one of its own
    // (the controller is then chosen on the message thread, and Start waits for that).
    enum class InitialiseOn
    {
        MessageThread,
        HostThread
    };

    // Initialised with these devices, on the message thread unless told otherwise.
    // preference: the "MidiController" the user's preferences file holds (none when empty).
    // controllersFile: the definitions to read (the small fixture above when empty).
    BaseController& Start(std::vector<std::string> devices, const std::string& preference = {},
                          const std::string& controllersFile = {},
                          InitialiseOn thread = InitialiseOn::MessageThread)
    {
        CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(sBundle->ResourcesFolder());
        mInstrument = Steinberg::owned(new BaseController(sBundle->ModulePath()));
        const std::filesystem::path preferences =
            CSingleton<Norvane::Resources>::GetInstance().GetUserTmpFolder() + "/plugin.pref.xml";
        std::filesystem::create_directories(preferences.parent_path());
        std::ofstream(preferences, std::ios::trunc)
            << (preference.empty() ? std::string("<rootnode/>")
                                   : "<rootnode><guiStr name=\"MidiController\" value=\"" + preference +
                                         "\"/></rootnode>");
        OutputMidiOverrides overrides;
        overrides.mPortFactory = [this] {
            auto factory = std::make_unique<RecordingPortFactory>(mRecord);
            mFactory = factory.get();
            return factory;
        };
        overrides.mClock = [this] { return mNow; };
        overrides.mDeviceNames = [devices] { return devices; };
        overrides.mControllersFile =
            controllersFile.empty() ? mFolder.Write("controllers.prefmidi.xml", kControllers) : controllersFile;
        overrides.mUseToolkitTimer = false;
        mInstrument->OutputMidi().SetOverrides(std::move(overrides));
        if (thread == InitialiseOn::HostThread)
        {
            EXPECT_FALSE(juce::MessageManager::existsAndIsCurrentThread()) << "the test's thread is the host's";
            EXPECT_EQ(mInstrument->initialize(&mHost), Steinberg::kResultOk);
            OnMessageThread([] {});
        }
        else
        {
            EXPECT_EQ(OnMessageThread([this] { return mInstrument->initialize(&mHost); }), Steinberg::kResultOk);
        }
        return *mInstrument;
    }

    OutputMidiManager& Manager() { return *mInstrument->OutputMidi().GetOutputMidiManager(); }
    std::vector<std::string> Sent()
    {
        std::vector<std::string> sent;
        for (const auto& message : mRecord->Messages())
            sent.push_back(Hex(message));
        mRecord->Clear();
        return sent;
    }
    // One pacing tick on the message thread: what it sent.
    std::vector<std::string> Tick()
    {
        OnMessageThread([this] { Manager().Tick(); });
        return Sent();
    }
    ParamId Id(const char* name) const { return *GetParamIdFromName(BaseController::kMainInstrument, name); }
    float Value(const char* name)
    {
        return OnMessageThread([&] { return mInstrument->Params().GetParamValue(Id(name))->GetFloat(); });
    }
    void Edit(std::int32_t origin, const char* name, float value)
    {
        OnMessageThread([&] { mInstrument->Core().SetParamValue(origin, Id(name), ParamValue(value)); });
    }

    TestSupport::TempFolder mFolder;
    std::shared_ptr<MidiRecord> mRecord = std::make_shared<MidiRecord>();
    RecordingPortFactory* mFactory = nullptr;
    std::chrono::steady_clock::time_point mNow{std::chrono::seconds(100)};
    Steinberg::IPtr<BaseController> mInstrument;
    bool mTerminated = false;
    static inline std::vector<Steinberg::IPtr<BaseController>> sRetired;
};

TEST_F(OutputMidiOnInstrumentTest, OpensTheControllerPortSendsInitThenCurrentValuesEditsAndClose)
{
    BaseController& instrument = Start({"Keys", "Tonedeck mk3 DAW"});
    EXPECT_EQ(instrument.OutputMidi().GetHardwareControllerName(), "Tonedeck mk3");
    // The controller models are the items of the "MIDI Controller" parameter, which shows the choice.
    OnMessageThread([&] {
        const std::optional<ParamId> id = instrument.Params().GetReservedInternalParamId(ReservedInternal::MidiController, 0);
        ASSERT_TRUE(id.has_value());
        EXPECT_EQ(instrument.Params().FindParamInterface(*id, 0)->GetValueList().mTexts,
                  (std::vector<std::string>{"Generic MIDI Controller", "Palmkeys 3", "Tonedeck mk3"}));
        EXPECT_EQ(instrument.Params().GetParamValue(*id)->GetFloat(), 1.0f);
    });
    ASSERT_NE(mFactory, nullptr);
    EXPECT_EQ(mFactory->mOpenedIndices, std::vector<int>{1});
    EXPECT_EQ(Sent(), std::vector<std::string>{Sysex("7F 42 00 21 01 01")}) << "init actions first";

    // The current values follow, one per tick, in parameter id order.
    std::vector<std::pair<ParamId, std::string>> expected = {
        {Id("VOLUME_VCA1"), SetValue(5, Value("VOLUME_VCA1"))}, {Id("TUNE_OSC1"), SetValue(6, Value("TUNE_OSC1"))}};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Tick(), std::vector<std::string>{expected[0].second});
    EXPECT_EQ(Tick(), std::vector<std::string>{expected[1].second});
    EXPECT_TRUE(Tick().empty());

    // A knob turned on the hardware is not echoed; an edit within the next 50 ms waits.
    Edit(BaseController::kOriginMidiController, "VOLUME_VCA1", 0.25f);
    EXPECT_TRUE(Tick().empty());
    mNow += std::chrono::milliseconds(50);
    Edit(BaseController::kOriginInternal, "VOLUME_VCA1", 0.5f);
    EXPECT_TRUE(Tick().empty()) << "held back";
    mNow += std::chrono::milliseconds(1);
    Edit(BaseController::kOriginInternal, "VOLUME_VCA1", 0.75f);
    EXPECT_EQ(Tick(), std::vector<std::string>{SetValue(5, 0.75f)});

    EXPECT_EQ(Terminate(), Steinberg::kResultOk);
    EXPECT_EQ(Sent(), std::vector<std::string>{Sysex("7F 42 00 21 01 00")}) << "close actions on terminate";
    EXPECT_EQ(mRecord->mClosed, 1);
}

// The controller models of the first definitions a bundle's instances read become the items of the
// process-wide "MIDI Controller" parameter, read once per bundle: the shipped definitions get a suite
// and a bundle of their own, so that the small fixture's three models stay the items of the others.
class ShippedControllersOnInstrumentTest : public OutputMidiOnInstrumentTest
{
};

// The definitions the instrument ships are read whole by the instrument: a file that names a
// parameter the instrument lacks would leave it with no controller at all.
TEST_F(ShippedControllersOnInstrumentTest, TheShippedDefinitionsLoadAndDriveTheirController)
{
    const std::string shipped = std::string(TARSEL_RESOURCES_FOLDER) + "/controllers/controllers.prefmidi.xml";
    BaseController& instrument = Start({"Keys", "Tonedeck mk3 DAW"}, {}, shipped);
    EXPECT_EQ(instrument.OutputMidi().GetHardwareControllerName(), "Tonedeck mk3");
    EXPECT_TRUE(Manager().HasOpenPort());
}

TEST_F(OutputMidiOnInstrumentTest, WithoutAMatchingPortTheGenericControllerIsSelected)
{
    BaseController& instrument = Start({"Keys", "Some Other Synth"});
    EXPECT_EQ(instrument.OutputMidi().GetHardwareControllerName(), "Generic MIDI Controller");
    EXPECT_FALSE(Manager().HasOpenPort());
    ASSERT_NE(mFactory, nullptr);
    EXPECT_TRUE(mFactory->mOpenedIndices.empty());
    Edit(BaseController::kOriginInternal, "VOLUME_VCA1", 0.75f);
    EXPECT_TRUE(Tick().empty());
    EXPECT_TRUE(Sent().empty());
}

// Which controller initialize selects, from the connected devices and the user's preference, and
// the port it opens: the same whether the host initialises on the message thread or on its own.
// Before, a host thread's initialise with several devices and a preference chose no controller and
// opened no port: the load could not make the preferred one current off the message thread.
TEST_F(OutputMidiOnInstrumentTest, ChoosesTheControllerFromDevicesAndPreference)
{
    struct Case
    {
        std::vector<std::string> devices;
        std::string preference;
        std::string chosen;
        std::string port; // the output opened, none when empty
    };
    const Case cases[] = {
        {{}, "", "Generic MIDI Controller", ""},
        {{}, "Generic 9 Knobs", "Generic 9 Knobs", ""},
        {{}, "Tonedeck mk3", "Generic MIDI Controller", ""},
        {{"Palmkeys 3 DAW"}, "Tonedeck mk3", "Palmkeys 3", "Palmkeys 3 DAW"},
        {{"Tonedeck mk3 DAW", "Palmkeys 3 DAW"}, "", "Palmkeys 3", "Palmkeys 3 DAW"}, // the first in the file
        {{"Palmkeys 3 DAW", "Tonedeck mk3 DAW"}, "Tonedeck mk3", "Tonedeck mk3", "Tonedeck mk3 DAW"},
    };
    for (const InitialiseOn thread : {InitialiseOn::MessageThread, InitialiseOn::HostThread})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.preference + " with " + std::to_string(c.devices.size()) + " devices" +
                         (thread == InitialiseOn::HostThread ? " on a host thread" : ""));
            BaseController& instrument = Start(c.devices, c.preference, {}, thread);
            EXPECT_EQ(instrument.OutputMidi().GetHardwareControllerName(), c.chosen);
            EXPECT_EQ(OnMessageThread([this] { return Manager().HasOpenPort(); }), !c.port.empty());
            if (!c.port.empty())
            {
                ASSERT_NE(mFactory, nullptr);
                ASSERT_FALSE(mFactory->mOpenedIndices.empty());
                EXPECT_EQ(c.devices.at(static_cast<std::size_t>(mFactory->mOpenedIndices.back())), c.port);
            }
            EXPECT_EQ(Terminate(), Steinberg::kResultOk);
            sRetired.push_back(mInstrument);
            mTerminated = false;
        }
    }
    mInstrument = nullptr;
}

// A controller linked to one instance whose port cannot be opened is announced in the editor's
// message popup, with the port factory's own words; "Retry" tries the port again a moment later
// and opens it once it is free, and a port still busy brings the notice back. Before the editor's
// interface exists the notice waits for the editor.
TEST_F(OutputMidiOnInstrumentTest, APortThatCannotBeOpenedIsAnnouncedInTheEditorAndRetryOpensIt)
{
    BaseController& instrument = Start({"Keys", "Tonedeck mk3 DAW"});
    ASSERT_NE(mFactory, nullptr);
    ASSERT_TRUE(Manager().HasOpenPort());
    mFactory->mFail = true;
    OnMessageThread([&] { instrument.OutputMidi().TryOpenMidiPort("Tonedeck mk3"); });
    EXPECT_FALSE(Manager().HasOpenPort());
    EXPECT_EQ(OnMessageThread([&] { return instrument.Views().GetDeferredActionCount(); }), 1u);

    // Made and asked its size as a host does first, which builds the interface.
    Steinberg::IPlugView* view = OnMessageThread([&] {
        Steinberg::IPlugView* made = instrument.createView(Steinberg::Vst::ViewType::kEditor);
        Steinberg::ViewRect size;
        if (made != nullptr)
            made->getSize(&size);
        return made;
    });
    ASSERT_NE(view, nullptr);
    const auto popup = [&] { return OnMessageThread([&] { return TestSupport::ReadMessagePopup(instrument); }); };
    const TestSupport::PopupState shown = popup();
    EXPECT_TRUE(shown.mShown);
    EXPECT_EQ(shown.mTitle, "Information");
    EXPECT_EQ(shown.mMessage, "cannot open Tonedeck mk3 DAW");
    EXPECT_EQ(shown.mButtons, (std::vector<std::string>{"Retry", "Cancel"}));
    EXPECT_EQ(OnMessageThread([&] { return instrument.Views().GetDeferredActionCount(); }), 0u);

    // Still busy: the retry fails and the notice comes back.
    // The click and the look at the popup share one message-thread turn: the retry's timer may
    // fire before a later turn, and bring the notice back already.
    const std::size_t attempts = mFactory->mOpenedIndices.size();
    EXPECT_FALSE(OnMessageThread([&] {
        TestSupport::ClickMessagePopupButton(instrument, 0);
        return TestSupport::ReadMessagePopup(instrument).mShown;
    }));
    const auto waitFor = [&](const std::function<bool()>& done) {
        for (const auto until = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < until;)
            if (OnMessageThread(done))
                return true;
        return false;
    };
    ASSERT_TRUE(waitFor([&] { return mFactory->mOpenedIndices.size() > attempts && TestSupport::ReadMessagePopup(instrument).mShown; }));

    // Freed: the retry opens the port, and the controller hears its init actions.
    mFactory->mFail = false;
    mRecord->Clear();
    OnMessageThread([&] { TestSupport::ClickMessagePopupButton(instrument, 0); });
    ASSERT_TRUE(waitFor([&] { return Manager().HasOpenPort(); }));
    EXPECT_FALSE(popup().mShown);
    EXPECT_EQ(Sent(), std::vector<std::string>{Sysex("7F 42 00 21 01 01")});

    // "Cancel" only closes the notice.
    mFactory->mFail = true;
    OnMessageThread([&] { instrument.OutputMidi().TryOpenMidiPort("Tonedeck mk3"); });
    EXPECT_TRUE(popup().mShown);
    const std::size_t cancelled = mFactory->mOpenedIndices.size();
    OnMessageThread([&] { TestSupport::ClickMessagePopupButton(instrument, 1); });
    EXPECT_FALSE(popup().mShown);
    OnMessageThread([] {});
    EXPECT_EQ(mFactory->mOpenedIndices.size(), cancelled);
    OnMessageThread([view] { view->release(); });
}

} // namespace
