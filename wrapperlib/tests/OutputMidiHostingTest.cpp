// The hosting of the hardware controllers' managers on its own, over a site of the test's own
// instead of the plug-in object: the managers take the overrides' ports, devices and clock and the
// site's RPN format; a replacement closes the manager it replaces first (its controller's close
// actions out and its port shut before the next manager's factory is made, the previous hardware
// host let go before the next is asked for); and the output manager's reports reach the site in
// the order the instrument relies on; a controller chosen by name is kept, and only one linked to a
// single instance has the user told that its port is taken.

#include "MessageThreadCall.h"
#include "RecordingMidiPort.h"
#include "TempFolder.h"

#include "MidiOut/ControllersFileOptions.h"
#include "MidiOut/OutputHWManager.h"
#include "MidiOut/OutputMidiManager.h"
#include "MidiOut/IControllerPortCommands.h"
#include "MidiOut/IHardwareSurface.h"
#include "OutputMidi/HardwareOutputs.h"
#include "OutputMidi/IBindableOutputHWHost.h"
#include "OutputMidi/IOutputMidiHostingSite.h"
#include "NorvaneProcessor/HostApplication.h"
#include "OutputMidi/OutputMidiHosting.h"
#include "Params/ParamListener.h"
#include "EditorHost/LinuxMessageThread.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace Norvane::WrapperLib;
using TestSupport::Hex;
using TestSupport::MidiRecord;
using TestSupport::RecordingPortFactory;

namespace {

constexpr std::uint32_t kHostingCutoff = 10;
constexpr std::uint32_t kHostingMode = 11;
// The hardware hosts answer each framework index with this id plus the index.
constexpr ParamId kFrameworkIds = 1000;
constexpr std::int32_t kSoftConnectIndex = 22;

constexpr const char* kHostingControllers = R"(<rootnode>
<defaultcontroller name="Generic MIDI Controller"/>
<controller name="Pad" midiname="Pad Port" substr="1" patchid_global="0x21" patchid_setvalues="0x22">
  <action type="connect" version="3" subcommandid="1" init="1" itemid="1"/>
  <action type="connect" version="3" subcommandid="1" on_close="1" itemid="0"/>
  <action type="set_value" version="2" subcommandid="5" param="Cutoff" itemid="5"/>
  <action type="set_value" version="2" subcommandid="5" param="Mode" itemid="6"/>
  <flags singleinstance_link="1"/>
</controller>
<controller name="Lights" midiname="Lights Port" substr="1">
  <action type="set_value" version="2" subcommandid="5" param="Mode" itemid="6"/>
</controller>
</rootnode>)";

std::string HostingSysex(const std::string& body)
{
    return "F0 00 21 3D " + body + " F7";
}

// A hardware manager's host that notes its life, its binding and the soft connect it is written.
class RecordingHWHost final : public IBindableOutputHWHost
{
public:
    RecordingHWHost(std::vector<std::string>& events, int number)
        : mEvents(events)
        , mName("host " + std::to_string(number))
    {
        mEvents.push_back(mName + " made");
    }
    ~RecordingHWHost() override { mEvents.push_back(mName + " gone"); }

    void SetManager(OutputHWManager* manager) override
    {
        mEvents.push_back(mName + (manager != nullptr ? " bound" : " unbound"));
    }

    std::optional<ParamId> GetFrameworkParamId(std::int32_t index) const override
    {
        return kFrameworkIds + static_cast<ParamId>(index);
    }
    std::optional<ParamId> GetDescribedParamId(std::int32_t) const override { return std::nullopt; }
    const ParameterDescriptor* GetDescriptor(ParamId) const override { return nullptr; }
    std::optional<ParamValue> GetParamValue(std::uint32_t) const override { return ParamValue(0.0f); }
    void SetHardwareParam(ParamId id, const ParamValue& value) override
    {
        if (id == kFrameworkIds + kSoftConnectIndex && value.IsFloat())
            mEvents.push_back(mName + " soft connect " + std::to_string(static_cast<int>(value.GetFloat())));
    }
    std::uint32_t GetParamSlot(ParamId) const override { return 0; }
    std::string GetCurrentControllerName() const override { return {}; }
    std::uint32_t GetCurrentControllerFlags() const override { return 0; }
    void SelectSlotFromHardware(int, int) override {}
    bool CanUndo() const override { return false; }
    bool CanRedo() const override { return false; }
    std::optional<HardwarePreset> GetCurrentPreset() const override { return std::nullopt; }
    bool IsCurrentPresetModified() const override { return false; }
    bool CanSaveCurrentPreset() const override { return false; }
    IHardwareBrowser* GetHardwareBrowser() override { return nullptr; }
    void ToggleCurrentPresetLiked() override {}
    void BrowseFilterFromHardware(int, float) override {}
    void ValidateFilterFromHardware(bool) override {}
    void Announce(const std::string&) override {}
    void SetHardwareDisplayText(const std::string&) override {}
    bool IsMakerStandalone() const override { return false; }
    void SendSoftDisconnectIfUnlocked() override {}

private:
    std::vector<std::string>& mEvents;
    std::string mName;
};

// A data value of the given size, all end marks, as the state's name parameter starts.
ParamValue NameValue(std::size_t size)
{
    const std::string zeros(size, '\0');
    ParamValue value;
    value.SetData(zeros.data(), zeros.size());
    return value;
}

// What the hosting reaches of an instrument, noted as events in the order they come.
class RecordingHostingSite final : public IOutputMidiHostingSite
{
public:
    std::unique_ptr<IBindableOutputHWHost> MakeOutputHWHost() override
    {
        return std::make_unique<RecordingHWHost>(mEvents, ++mHostsMade);
    }
    void AddParamListener(ParamId id, IParamListener&) override { mListened.push_back(id); }
    std::optional<ParamValue> GetParamValue(std::uint32_t) const override { return ParamValue(0.0f); }
    bool IsHostAutomating() const override { return false; }
    void ShowMidiPortLockState(int state) override { mEvents.push_back("port state " + std::to_string(state)); }
    std::optional<ParamId> GetMidiControllerLockParamId() const override { return mLockId; }
    void ApplyInternalValue(ParamId id, ParamValue& value) override
    {
        if (value.IsData())
        {
            // The controller's name: its bytes kept whole, the event naming it up to its end mark.
            const auto* bytes = reinterpret_cast<const char*>(value.GetData());
            mKeptBytes.assign(bytes, static_cast<std::size_t>(value.GetLength()));
            mEvents.push_back("kept " + std::string(mKeptBytes.c_str()));
            return;
        }
        mEvents.push_back("lock " + std::to_string(id) + " = " + std::to_string(static_cast<int>(value.GetFloat())));
    }
    std::optional<ParamId> GetControllerNameParamId() const override { return mNameId; }
    std::optional<ParamValue> GetLiveParamValue(ParamId id) const override
    {
        if (!mNameId || id != *mNameId)
            return std::nullopt;
        return mNameValue;
    }
    void ForgetBrowsedPreset() override { mEvents.push_back("browsed forgotten"); }
    void ShowConnectedControllerName(const std::string& name) override { mEvents.push_back("connected " + name); }
    // Apart from the events: the hardware's commands are handed these at points the events do not mark.
    void OnHardwareOutputsChanged(const HardwareOutputs& outputs) override { mOutputsHeard.push_back(outputs); }
    void OnControllerClosing() override { mEvents.push_back("closing"); }
    void DisplayMissingFilePopup() override { mEvents.push_back("missing file"); }
    std::int32_t GetHostApplication() const override { return mHostApplication; }
    bool IsInterfaceBuilt() const override { return mInterfaceBuilt; }
    void ShowPortFailureNotice(const std::string& name) override { mEvents.push_back("port taken " + name); }
    void PostToNextEditor(std::function<void()> action) override
    {
        mEvents.push_back("waits for the editor");
        mNextEditor.push_back(std::move(action));
    }
    bool MayWaitForMessageThread() const override { return mMayWait; }
    void RunOnMessageThreadAndWait(const std::function<void()>& work) override
    {
        mEvents.push_back("to the message thread");
        work();
        mEvents.push_back("back");
    }

    std::vector<std::string> mEvents;
    std::vector<HardwareOutputs> mOutputsHeard;
    std::optional<ParamId> mLockId;
    // The state's name parameter, long enough for the test's names.
    std::optional<ParamId> mNameId = ParamId{88};
    ParamValue mNameValue = NameValue(32);
    std::string mKeptBytes;
    std::int32_t mHostApplication = kHostUnknown;
    bool mInterfaceBuilt = true;
    std::vector<std::function<void()>> mNextEditor;
    std::vector<ParamId> mListened;
    int mHostsMade = 0;
    bool mMayWait = false;
};

class OutputMidiHostingTest : public ::testing::Test
{
protected:
    OutputMidiHostingTest()
    {
        OutputMidiOverrides overrides;
        overrides.mPortFactory = [this]() -> std::unique_ptr<IMidiOutputPortFactory> {
            ++mFactoriesMade;
            mSite.mEvents.push_back("factory " + std::to_string(mFactoriesMade) + " made, ports closed " +
                                    std::to_string(mRecord->mClosed));
            auto factory = std::make_unique<RecordingPortFactory>(mRecord);
            mFactory = factory.get();
            return factory;
        };
        overrides.mClock = [this] {
            ++mClockReads;
            return std::chrono::steady_clock::time_point(std::chrono::seconds(100));
        };
        overrides.mDeviceNames = [this] { return mDevices; };
        overrides.mUseToolkitTimer = false;
        mHosting.SetOverrides(std::move(overrides));
    }
    void SetUp() override
    {
        // The test's thread loads the controllers off the message thread, where a load leaves the
        // choice to the instrument: a message manager a test before left here would make its
        // default controller current at once.
        const juce::MessageManager* messageManager = juce::MessageManager::getInstanceWithoutCreating();
        ASSERT_FALSE(messageManager != nullptr && messageManager->isThisTheMessageThread())
            << "a test that ran before left the toolkit's message manager on this thread";
    }

    // The current output manager, with the test's controllers read.
    OutputMidiManager& ManagerWithControllers()
    {
        OutputMidiManager* manager = mHosting.GetOutputMidiManager();
        EXPECT_NE(manager, nullptr);
        ControllersFileOptions options;
        options.mNameToId = [](const std::string& name) {
            static const std::map<std::string, std::uint32_t> ids = {{"Cutoff", kHostingCutoff},
                                                                     {"Mode", kHostingMode}};
            const auto it = ids.find(name);
            return it == ids.end() ? kNoParamId : it->second;
        };
        EXPECT_TRUE(manager->LoadMIDIControllersFile(mFolder.Write("controllers.xml", kHostingControllers), options,
                                                     {}));
        return *manager;
    }
    // Made current on the overrides' devices, as the instrument's choice makes it.
    int Select(OutputMidiManager& manager, const std::string& name)
    {
        std::string input;
        std::string output;
        return manager.SetCurrentController(manager.FindController(name), mDevices, input, output);
    }
    std::vector<std::string> Sent()
    {
        std::vector<std::string> sent;
        for (const auto& message : mRecord->Messages())
            sent.push_back(Hex(message));
        mRecord->Clear();
        return sent;
    }
    std::vector<std::string> TakeEvents() { return std::exchange(mSite.mEvents, {}); }

    TestSupport::TempFolder mFolder;
    std::shared_ptr<MidiRecord> mRecord = std::make_shared<MidiRecord>();
    RecordingPortFactory* mFactory = nullptr;
    int mFactoriesMade = 0;
    int mClockReads = 0;
    std::vector<std::string> mDevices = {"Keys", "USB Pad Port 2"};
    RecordingHostingSite mSite;
    OutputMidiHosting mHosting{mSite};
};

} // namespace

TEST_F(OutputMidiHostingTest, ManagersTakeTheOverridesPortsDevicesAndClockAndTheGivenFormat)
{
    EXPECT_EQ(mHosting.GetOutputMidiManager(), nullptr);
    EXPECT_EQ(mHosting.GetOutputHWManager(), nullptr);

    mHosting.CreateOutputMidiManager(MidiRPN::kMappedValue);
    OutputMidiManager& manager = ManagerWithControllers();
    EXPECT_EQ(mFactoriesMade, 1);
    EXPECT_EQ(manager.GetRPNFormat(), MidiRPN::kMappedValue) << "the format given, not the manager's default";
    std::vector<std::string> connected;
    manager.ListAvailableControllers(connected);
    EXPECT_EQ(connected, std::vector<std::string>{"Pad"}) << "the overrides' device list";
    EXPECT_EQ(Select(manager, "Pad"), 1);
    ASSERT_NE(mFactory, nullptr);
    EXPECT_EQ(mFactory->mOpenedIndices, std::vector<int>{1}) << "the port of the overrides' factory";
    EXPECT_EQ(Sent(), std::vector<std::string>{HostingSysex("7F 42 00 21 01 01")}) << "the init actions";

    EXPECT_EQ(mClockReads, 0);
    mHosting.CreateOutputHWManager();
    ASSERT_NE(mHosting.GetOutputHWManager(), nullptr);
    EXPECT_GT(mClockReads, 0) << "the hardware manager's timers run on the overrides' clock";

    mHosting.CreateOutputMidiManager(MidiRPN::kMappedValue);
    EXPECT_EQ(mFactoriesMade, 2) << "each output manager owns a factory of its own";
}

TEST_F(OutputMidiHostingTest, AReplacementClosesThePreviousManagerFirst)
{
    mHosting.CreateOutputMidiManager(MidiRPN::kMappedValue);
    Select(ManagerWithControllers(), "Pad");
    mHosting.CreateOutputHWManager();
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"factory 1 made, ports closed 0", "closing", "kept Pad",
                                                      "browsed forgotten", "connected Pad", "host 1 made", "host 1 bound",
                                                      "host 1 soft connect 1"}));
    Sent();

    mHosting.CreateOutputMidiManager(MidiRPN::kMappedValue);
    EXPECT_EQ(Sent(), std::vector<std::string>{HostingSysex("7F 42 00 21 01 00")}) << "the close actions with 0.0";
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"closing", "factory 2 made, ports closed 1"}))
        << "the buttons let go and the port shut before the next manager is made";
    // The new manager is told by its own factory (above): its address may be the old one's, freed first.
    ASSERT_NE(mHosting.GetOutputMidiManager(), nullptr);
    EXPECT_FALSE(mHosting.GetOutputMidiManager()->HasOpenPort());

    mHosting.CreateOutputHWManager();
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"host 1 unbound", "host 1 gone", "host 2 made", "host 2 bound",
                                                      "host 2 soft connect 1"}))
        << "one host at a time listens to the undo system";

    mHosting.TerminateOutputHW();
    mHosting.TerminateOutputMidi();
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"host 2 unbound", "host 2 gone", "closing"}));
    EXPECT_EQ(mHosting.GetOutputHWManager(), nullptr);
    EXPECT_EQ(mHosting.GetOutputMidiManager(), nullptr);
}

TEST_F(OutputMidiHostingTest, TheHardwareManagerIsMadeOnTheMessageThreadOnlyWhenTheCallerMayWait)
{
    struct Case
    {
        const char* mName;
        bool mMayWait;
        std::vector<std::string> mEvents;
    };
    const std::vector<Case> cases = {
        {"a host's own thread, no host loop", true,
         {"to the message thread", "host 1 made", "host 1 bound", "host 1 soft connect 1", "back"}},
        {"the message thread, or a host loop that may be waiting for this call", false,
         {"host 1 made", "host 1 bound", "host 1 soft connect 1"}},
    };
    for (const Case& c : cases)
    {
        RecordingHostingSite site;
        site.mMayWait = c.mMayWait;
        OutputMidiHosting hosting{site};
        OutputMidiOverrides overrides;
        overrides.mUseToolkitTimer = false;
        overrides.mClock = [] { return std::chrono::steady_clock::time_point(std::chrono::seconds(100)); };
        hosting.SetOverrides(std::move(overrides));

        hosting.CreateOutputHWManagerOnMessageThread();
        EXPECT_NE(hosting.GetOutputHWManager(), nullptr) << c.mName;
        EXPECT_EQ(site.mEvents, c.mEvents) << c.mName;
        hosting.TerminateOutputHW();
    }
}

TEST_F(OutputMidiHostingTest, TheOutputManagersReportsReachTheSite)
{
    mHosting.CreateOutputMidiManager(MidiRPN::kMappedValue);
    OutputMidiManager& manager = ManagerWithControllers();
    mHosting.CreateOutputHWManager();
    TakeEvents();

    // The controller made current: its name is kept in the state and a browsed preset forgotten
    // before its screens, the name shown by the browser after.
    Select(manager, "Pad");
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"closing", "kept Pad", "browsed forgotten", "connected Pad"}));

    // Its close lets go of what its buttons held (a press cut short likes nothing later); the
    // generic controller opens no port.
    Select(manager, "Generic MIDI Controller");
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"closing", "kept Generic MIDI Controller", "browsed forgotten",
                                                      "connected Generic MIDI Controller"}));

    // A controller whose device is missing: the port's state is reported for the instrument's lock,
    // and the choice still stands.
    mDevices = {"Keys"};
    Select(manager, "Pad");
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"closing", "port state 0", "kept Pad", "browsed forgotten",
                                                      "connected Pad"}));

    // The parameters the controller's actions follow are listened to through the site, until the
    // hosting stops following them (the resets at terminate never reach the hardware).
    manager.ListenToActionParams();
    EXPECT_FALSE(mSite.mListened.empty());
    mSite.mListened.clear();
    mHosting.StopFollowingParams();
    manager.ListenToActionParams();
    EXPECT_TRUE(mSite.mListened.empty());

    mHosting.SetHardwareDisplayText("Cutoff 50 %");
    EXPECT_EQ(mHosting.GetHardwareDisplayText(), "Cutoff 50 %");
}

// The controller the output manager makes current has its name written into the state's name
// parameter as the instrument's own change, padded with end marks to the parameter's size or cut to
// leave one, and nothing written without such a parameter; a preset browsed to is forgotten anyway.
TEST_F(OutputMidiHostingTest, TheControllerMadeCurrentIsKeptInTheStatePaddedOrCutAndABrowsedPresetForgotten)
{
    struct Case
    {
        const char* what;
        const char* controller;
        std::optional<ParamId> nameId;
        ParamValue stored;
        std::string kept;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {"padded", "Pad", ParamId{88}, NameValue(8), std::string("Pad\0\0\0\0\0", 8),
         {"closing", "kept Pad", "browsed forgotten", "connected Pad"}},
        {"cut to leave an end mark", "Lights", ParamId{88}, NameValue(4), std::string("Lig\0", 4),
         {"closing", "kept Lig", "browsed forgotten", "connected Lights"}},
        {"without a name parameter", "Pad", std::nullopt, NameValue(8), {},
         {"closing", "browsed forgotten", "connected Pad"}},
        {"a name parameter that holds no data", "Pad", ParamId{88}, ParamValue(0.0f), {},
         {"closing", "browsed forgotten", "connected Pad"}},
    };
    mDevices = {"USB Pad Port 2", "Lights Port"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mSite.mNameId = c.nameId;
        mSite.mNameValue = c.stored;
        mSite.mKeptBytes.clear();
        mHosting.CreateOutputMidiManager(MidiRPN::kMappedValue);
        OutputMidiManager& manager = ManagerWithControllers();
        TakeEvents();
        Select(manager, c.controller);
        EXPECT_EQ(TakeEvents(), c.events);
        EXPECT_EQ(mSite.mKeptBytes, c.kept);
        EXPECT_EQ(mHosting.GetHardwareControllerName(), c.controller);
    }
}

TEST_F(OutputMidiHostingTest, ThePortStateReachesTheBrowserAlwaysAndTheLockOnlyForTheKnownStates)
{
    struct Case
    {
        int mState;
        std::optional<ParamId> mLockId;
        std::vector<std::string> mEvents;
    };
    const std::vector<Case> cases{
        {2, ParamId{77}, {"port state 2", "lock 77 = 1"}},
        {1, ParamId{77}, {"port state 1", "lock 77 = 0"}},
        {0, ParamId{77}, {"port state 0", "lock 77 = 0"}},
        {3, ParamId{77}, {"port state 3"}},
        {-1, ParamId{77}, {"port state -1"}},
        {2, std::nullopt, {"port state 2"}},
    };
    for (const Case& c : cases)
    {
        mSite.mLockId = c.mLockId;
        mHosting.ReportPortLockState(c.mState);
        EXPECT_EQ(TakeEvents(), c.mEvents) << "state " << c.mState << (c.mLockId ? "" : " without a lock parameter");
    }

    // The output manager's own report of a port it cannot open takes the same road.
    mSite.mLockId = ParamId{77};
    mHosting.CreateOutputMidiManager(MidiRPN::kMappedValue);
    OutputMidiManager& manager = ManagerWithControllers();
    TakeEvents();
    mDevices = {"Keys"};
    Select(manager, "Pad");
    EXPECT_EQ(TakeEvents(),
              (std::vector<std::string>{"closing", "port state 0", "lock 77 = 0", "kept Pad", "browsed forgotten",
                                        "connected Pad"}));
}

TEST_F(OutputMidiHostingTest, AControllerChosenByNameIsKeptAndOnlyASingleInstanceLinkTellsOfATakenPort)
{
    struct Case
    {
        const char* what;
        const char* name;
        bool portTaken;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {"its port opens", "Pad", false, {"closing", "kept Pad", "browsed forgotten", "connected Pad"}},
        {"a linked controller whose port is taken", "Pad", true,
         {"closing", "kept Pad", "browsed forgotten", "connected Pad", "port taken Pad"}},
        {"a shared controller whose port is taken", "Lights", true,
         {"closing", "kept Lights", "browsed forgotten", "connected Lights"}},
        {"a model the file lacks", "Generic 9 Knobs", false, {"closing"}},
    };
    const auto messageThread = LinuxMessageThread::Acquire();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mHosting.CreateOutputMidiManager(MidiRPN::kMappedValue);
        ManagerWithControllers();
        mDevices = {"USB Pad Port 2", "Lights Port"};
        mFactory->mFail = c.portTaken;
        TakeEvents();
        // A choice by name is the message thread's.
        const std::vector<std::string> events = TestSupport::OnMessageThread([&] {
            mHosting.TryOpenMidiPort(c.name);
            return TakeEvents();
        });
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(mHosting.GetHardwareControllerName(), c.name) << "the choice stands whether or not a port opened";
    }
}

// The hardware's commands never ask the hosting back: each time its own reads would answer otherwise
// (a manager made or gone, a controller chosen by name or made current by the output manager), the
// commands are handed the same answers at once.
TEST_F(OutputMidiHostingTest, TheHardwareCommandsAreHandedWhatTheHostingsReadsAnswerAsTheyChange)
{
    std::size_t heardBefore = 0;
    const auto expectHandedAsRead = [this, &heardBefore](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_GT(mSite.mOutputsHeard.size(), heardBefore) << "handed anew";
        heardBefore = mSite.mOutputsHeard.size();
        ASSERT_FALSE(mSite.mOutputsHeard.empty());
        const HardwareOutputs& heard = mSite.mOutputsHeard.back();
        EXPECT_EQ(heard.mPort, static_cast<IControllerPortCommands*>(mHosting.GetOutputMidiManager()));
        EXPECT_EQ(heard.mSurface, static_cast<IHardwareSurface*>(mHosting.GetOutputHWManager()));
        EXPECT_EQ(heard.mControllerName, mHosting.GetHardwareControllerName());
    };
    const auto messageThread = LinuxMessageThread::Acquire();

    mHosting.CreateOutputMidiManager(MidiRPN::kMappedValue);
    expectHandedAsRead("an output manager made");
    ASSERT_NE(mSite.mOutputsHeard.back().mPort, nullptr);
    mHosting.CreateOutputHWManager();
    expectHandedAsRead("a hardware manager made");
    ASSERT_NE(mSite.mOutputsHeard.back().mSurface, nullptr);

    ManagerWithControllers();
    mDevices = {"USB Pad Port 2", "Lights Port"};
    TestSupport::OnMessageThread([this] {
        mHosting.TryOpenMidiPort("Generic 9 Knobs");
        return 0;
    });
    expectHandedAsRead("a model the file lacks, chosen by name");
    EXPECT_EQ(mSite.mOutputsHeard.back().mControllerName, "Generic 9 Knobs");
    Select(*mHosting.GetOutputMidiManager(), "Pad");
    expectHandedAsRead("a controller the output manager made current");
    EXPECT_EQ(mSite.mOutputsHeard.back().mControllerName, "Pad");

    mHosting.TerminateOutputHW();
    expectHandedAsRead("the hardware manager gone");
    mHosting.TerminateOutputMidi();
    expectHandedAsRead("the output manager gone");
    EXPECT_EQ(mSite.mOutputsHeard.back().mControllerName, "Pad") << "the name outlives the managers";

    mHosting.TerminateOutputHW();
    mHosting.TerminateOutputMidi();
    EXPECT_EQ(mSite.mOutputsHeard.size(), heardBefore) << "no manager to let go: nothing handed";
}

TEST_F(OutputMidiHostingTest, ATakenPortIsToldAtOnceOrAtTheNextEditorAndNeverUnderTheHostsItDoesNotFit)
{
    struct Case
    {
        const char* what;
        std::int32_t host;
        bool interfaceBuilt;
        std::vector<std::string> events;
        std::vector<std::string> atNextEditor;
    };
    const std::vector<Case> cases = {
        {"a built interface", kHostUnknown, true, {"port taken Pad"}, {}},
        {"no interface yet", kHostLogic, false, {"waits for the editor"}, {"port taken Pad"}},
        {"the host whose MIDI set-up is its own", kHostProTools, true, {}, {}},
        {"the same, without an interface", kHostProTools, false, {}, {}},
        {"the other host that keeps its ports", kHostDigitalPerformer, true, {}, {}},
    };
    const auto messageThread = LinuxMessageThread::Acquire();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mSite.mHostApplication = c.host;
        mSite.mInterfaceBuilt = c.interfaceBuilt;
        mSite.mNextEditor.clear();
        mHosting.CreateOutputMidiManager(MidiRPN::kMappedValue);
        ManagerWithControllers();
        mDevices = {"USB Pad Port 2"};
        mFactory->mFail = true;
        const std::vector<std::string> events = TestSupport::OnMessageThread([&] {
            TakeEvents();
            mHosting.TryOpenMidiPort("Pad");
            std::vector<std::string> told;
            for (const std::string& event : TakeEvents())
                if (event == "waits for the editor" || event.starts_with("port taken"))
                    told.push_back(event);
            return told;
        });
        EXPECT_EQ(events, c.events);
        // The deferred notice runs from the site alone: the hosting may be gone by then.
        mHosting.TerminateOutputMidi();
        TakeEvents();
        for (const auto& action : mSite.mNextEditor)
            action();
        EXPECT_EQ(TakeEvents(), c.atNextEditor);
    }
}

TEST_F(OutputMidiHostingTest, TheStandaloneDevicesAreTheCurrentControllersOrTheChosenInput)
{
    EXPECT_EQ(mHosting.GetControllerDeviceNames(), (std::pair<std::string, std::string>{})) << "no manager";
    mHosting.TryOpenMidiPort("Pad");
    EXPECT_EQ(mHosting.GetHardwareControllerName(), "") << "nothing is chosen without a manager";

    mHosting.CreateOutputMidiManager(MidiRPN::kMappedValue);
    OutputMidiManager& manager = ManagerWithControllers();
    EXPECT_EQ(mHosting.GetControllerDeviceNames(), (std::pair<std::string, std::string>{})) << "no current one";
    Select(manager, "Pad");
    const auto [output, input] = mHosting.GetControllerDeviceNames();
    EXPECT_EQ(output, "Pad Port");
    mHosting.SetChosenInputDevice("Keys");
    EXPECT_EQ(mHosting.GetControllerDeviceNames(), (std::pair<std::string, std::string>{"Pad Port", "Keys"}));
}
