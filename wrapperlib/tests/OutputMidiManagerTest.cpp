/*
 * Drives an OutputMidiManager with a fake host, a recording port factory and a hand-set clock,
 * then checks the exact bytes sent to the hardware. ManagerFixture loads a small controllers file.
 * A test sets the device list, selects a controller, feeds in parameter changes and calls Tick()
 * itself to let the paced sends out. Sent() returns what was recorded as hex and empties the
 * record, so a check covers only messages since the previous one. Notes and all-notes-off travel
 * through a separate output thread, so those tests wait for a count or a log line. The final tests
 * use a real message thread to check where work and callbacks run.
 */
#include "MidiOut/OutputMidiManager.h"

#include "Midi/MidiConfigManager.h"

#include "DynamicLibrary.h"
#include "LogTestSupport.h"
#include "MessageThreadCall.h"
#include "RecordingMidiPort.h"
#include "TempFolder.h"
#include "EditorHost/LinuxMessageThread.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

using namespace Norvane::WrapperLib;
using TestSupport::Hex;
using TestSupport::MidiRecord;
using TestSupport::RecordingPortFactory;

namespace {

constexpr std::uint32_t kCutoff = 10;
constexpr std::uint32_t kMode = 11;
constexpr std::uint32_t kRefresh = 12;

// Records what the manager tells its host and answers parameter reads from a map the tests may
// change. It must outlive the manager, which holds a plain pointer to it.
class FakeHost : public IOutputMidiHost
{
public:
    void OnOutputPortState(int state) override { mPortStates.push_back(state); }
    void OnCurrentControllerChanged(const ControllerDefinition& definition) override
    {
        mControllers.push_back(definition.mName);
    }
    bool IsHostAutomating() const override { return mAutomating; }
    void ListenToParam(std::uint32_t id) override { mListened.push_back(id); }
    // An id without an entry gives nullopt rather than a default. kRefresh has none, while kCutoff
    // and kMode start at 1.0 and 0.5.
    std::optional<ParamValue> GetParamValue(std::uint32_t id) const override
    {
        if (mThrowOnRead)
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
        const auto it = mValues.find(id);
        return it == mValues.end() ? std::nullopt : std::optional<ParamValue>(ParamValue(it->second));
    }

    std::vector<int> mPortStates;
    std::vector<std::string> mControllers;
    std::vector<std::uint32_t> mListened;
    std::map<std::uint32_t, float> mValues = {{kCutoff, 1.0f}, {kMode, 0.5f}};
    bool mAutomating = false;
    // Turns a parameter read into an exception, to stand for a host that is not ready when a
    // pacing tick asks for values.
    bool mThrowOnRead = false;
};

// The expected bytes in the tests come from these attributes. A Mode change carries patch 0x22,
// subcommand 5 and item 6, hence "22 05 06" followed by the value. With substr="1" a device
// matches when its name merely contains "Pad Port". Cutoff alone has onlyifchanged, so Mode can be
// sent twice with the same value. Controls 20 and 21 have no parameter here; they get one only
// through BindControlActions.
constexpr const char* kControllers = R"(<rootnode>
<defaultcontroller name="Generic MIDI Controller"/>
<controller name="Pad" midiname="Pad Port" substr="1" patchid_global="0x21" patchid_setvalues="0x22">
  <action type="connect" version="3" subcommandid="1" init="1" itemid="1"/>
  <action type="connect" version="3" subcommandid="1" on_close="1" itemid="0"/>
  <action type="set_value" version="2" subcommandid="5" param="Cutoff" itemid="5" onlyifchanged="1"/>
  <action type="set_value" version="2" subcommandid="5" param="Mode" itemid="6"/>
  <action type="send_current_values" param="Refresh"/>
  <actions type="set_led" version="2"><control control="20" itemid="9"/><control control="21" itemid="8"/></actions>
</controller>
</rootnode>)";

// Adds the frame shared by the expected SysEx messages, F0 00 21 3D before and F7 after, so a test
// spells out only the part that varies.
std::string Sysex(const std::string& body)
{
    return "F0 00 21 3D " + body + " F7";
}

// Owns a manager and what it depends on. The clock and device lambdas capture this, so a fixture
// must stay at its address; a test that needs to control its lifetime holds it by unique_ptr.
class ManagerFixture
{
public:
    ManagerFixture()
    {
        OutputMidiManagerOptions options;
        options.mHost = &mHost;
        auto factory = std::make_unique<RecordingPortFactory>(mRecord);
        // The raw pointer is taken before ownership moves into the options. It lets tests read the
        // opened indices or force a failure, and must not be used once the manager is reset.
        mFactory = factory.get();
        options.mPortFactory = std::move(factory);
        // Both lambdas read the members at call time, so a test changes the time or the device
        // list just by assigning to mNow or mDevices.
        options.mClock = [this] { return mNow; };
        options.mDeviceNames = [this] { return mDevices; };
        // Without the toolkit timer, paced messages leave only when a test calls Tick(), which
        // makes the counts per tick exact.
        options.mUseToolkitTimer = false;
        mManager = std::make_unique<OutputMidiManager>(std::move(options));

        ControllersFileOptions fileOptions;
        fileOptions.mNameToId = [](const std::string& name) {
            static const std::map<std::string, std::uint32_t> ids = {
                {"Cutoff", kCutoff}, {"Mode", kMode}, {"Refresh", kRefresh}};
            const auto it = ids.find(name);
            return it == ids.end() ? 0xFFFFFFFFu : it->second;
        };
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and
        // GoogleTest does not allow that in a constructor.
        EXPECT_TRUE(mManager->LoadMIDIControllersFile(mFolder.Write("c.xml", kControllers), fileOptions, {}));
    }

    // Selects by name against the present device list and drops the two port names the call fills
    // in. The tests see 1 when a port was opened, 2 when the controller ends up without a matching
    // port, and 0 when a matching port failed to open.
    int Select(const std::string& name)
    {
        std::string input;
        std::string output;
        return mManager->SetCurrentController(mManager->FindController(name), mDevices, input, output);
    }
    // Reading also clears the record. A bare call to Sent() in a test therefore throws away the
    // init messages before the part under test begins.
    std::vector<std::string> Sent()
    {
        std::vector<std::string> sent;
        for (const auto& message : mRecord->Messages())
            sent.push_back(Hex(message));
        mRecord->Clear();
        return sent;
    }
    // Ticks until the manager stops re-arming; the number of ticks that sent something.
    int DrainTicks()
    {
        int ticks = 0;
        // The limit of 1000 ends the loop even if the manager keeps re-arming, so such an error
        // shows as a failed check instead of a hung test.
        while (mManager->IsTickArmed() && ticks < 1000)
        {
            mManager->Tick();
            ++ticks;
        }
        return ticks;
    }

    TestSupport::TempFolder mFolder;
    FakeHost mHost;
    std::shared_ptr<MidiRecord> mRecord = std::make_shared<MidiRecord>();
    RecordingPortFactory* mFactory = nullptr;
    std::chrono::steady_clock::time_point mNow{std::chrono::seconds(100)};
    std::vector<std::string> mDevices;
    // Declared last so that it is destroyed first, while the host, the clock value and the device
    // list it reaches by pointer or lambda still exist.
    std::unique_ptr<OutputMidiManager> mManager;
};

} // namespace

TEST(OutputMidiManager, OpensTheMatchingPortSendsInitThenPacedCurrentValuesAndCloses)
{
    ManagerFixture f;
    f.mDevices = {"Pad Port 1", "Keys", "USB Pad Port 2"};
    EXPECT_EQ(f.Select("Pad"), 1);
    // Indices 0 and 2 both contain "Pad Port"; index 1 does not. Only index 2 is opened, so the
    // earlier match is never tried.
    EXPECT_EQ(f.mFactory->mOpenedIndices, std::vector<int>{2}) << "the last matching device wins";
    EXPECT_EQ(f.mManager->GetOutputPortName(), "USB Pad Port 2");
    EXPECT_EQ(f.Sent(), std::vector<std::string>{Sysex("7F 42 00 21 01 01")}) << "init actions with 1.0";

    f.mManager->SendCurrentValues();
    // Cutoff and Mode wait in the queue. Nothing has been sent yet, as this controller is paced.
    EXPECT_EQ(f.mManager->GetPendingSendCount(), 2u);
    f.mManager->Tick();
    EXPECT_EQ(f.Sent().size(), 1u) << "one message per tick";
    f.mManager->Tick();
    EXPECT_EQ(f.Sent().size(), 1u);
    // The third tick finds the queue empty and is the one that stops the re-arming; after two
    // ticks both messages were already out.
    f.mManager->Tick();
    EXPECT_FALSE(f.mManager->IsTickArmed());

    // An action of type send_current_values sends them all again, paced.
    f.mManager->OnParamChanged(kRefresh, ParamValue(1.0f), 1);
    // Mode is still 0.5 in the host. 0.5 * 127 = 63.5 goes out as 64, the 40 at the end of the
    // message.
    f.DrainTicks();
    EXPECT_EQ(f.Sent(), std::vector<std::string>{Sysex("7F 42 02 22 05 06 40")})
        << "the cutoff, unchanged and only-if-changed, is filtered out";

    f.mManager->OnParamChanged(kMode, ParamValue(0.0f), OutputMidiManager::kOriginNone);
    f.mManager->OnParamChanged(kMode, ParamValue(0.0f), OutputMidiManager::kOriginOutputThread);
    EXPECT_EQ(f.mManager->GetPendingSendCount(), 0u) << "ignored origins";

    EXPECT_EQ(f.Select("Generic MIDI Controller"), 2);
    // The close action must go out while the old port is still open, so it is sent before the port
    // is closed. Its last byte is 00 where the init action had 01.
    EXPECT_EQ(f.Sent(), std::vector<std::string>{Sysex("7F 42 00 21 01 00")}) << "close actions with 0.0";
    EXPECT_FALSE(f.mManager->HasOpenPort());
    EXPECT_EQ(f.mRecord->mClosed, 1);
    EXPECT_EQ(f.mHost.mControllers.back(), "Generic MIDI Controller");
}

TEST(OutputMidiManager, NoMatchingDeviceOpensNothingAndTellsTheHost)
{
    ManagerFixture f;
    f.mDevices = {"Keys"};
    EXPECT_EQ(f.Select("Pad"), 2);
    EXPECT_FALSE(f.mManager->HasOpenPort());
    // The host hears state 0 when no device matches, so it can show that the controller has no
    // output.
    EXPECT_EQ(f.mHost.mPortStates, std::vector<int>{0});
    EXPECT_TRUE(f.Sent().empty());

    f.mDevices = {"Pad Port"};
    // Now the name matches but opening fails, which is told apart from a missing device by the
    // result 0 and one error line.
    f.mFactory->mFail = true;
    TestSupport::LogRecorder recorder;
    // Declared after the recorder it points to, so it is destroyed first and the recorder outlives
    // the logging that uses it.
    TestSupport::ScopedLogging logging({{"midi", CLog::Error}}, &recorder);
    EXPECT_EQ(f.Select("Pad"), 0);
    ASSERT_EQ(recorder.lines.size(), 1u);
    EXPECT_NE(recorder.lines[0].find("OutputMidiManager::SetMidiOutput Pad Port Failed to open device"),
              std::string::npos);
}

// A knob turned on the hardware is not echoed back while the user still turns it.
TEST(OutputMidiManager, EchoesWaitFiftyMillisecondsAfterAHardwareChange)
{
    ManagerFixture f;
    f.mDevices = {"Pad Port"};
    ASSERT_EQ(f.Select("Pad"), 1);
    f.Sent();
    // The value 0.2 came from the hardware itself. It starts the hold-back time for Mode at the
    // current mNow.
    f.mManager->OnParamChanged(kMode, ParamValue(0.2f), OutputMidiManager::kOriginCC);
    EXPECT_EQ(f.mManager->GetPendingSendCount(), 0u) << "remembered, not sent";

    // Exactly 50 ms is still inside the hold-back; one microsecond more is outside, so the limit
    // is strict.
    f.mNow += std::chrono::milliseconds(50);
    f.mManager->OnParamChanged(kMode, ParamValue(0.3f), 1);
    EXPECT_EQ(f.mManager->GetPendingSendCount(), 0u) << "held back";
    f.mNow += std::chrono::microseconds(1);
    // Mode has no onlyifchanged, so repeating 0.3 after the held-back call is still sent: 0.3 *
    // 127 = 38.1 gives 38, or 0x26.
    f.mManager->OnParamChanged(kMode, ParamValue(0.3f), 1);
    EXPECT_EQ(f.mManager->GetPendingSendCount(), 1u);
    f.DrainTicks();
    EXPECT_EQ(f.Sent(), std::vector<std::string>{Sysex("7F 42 02 22 05 06 26")});

    // Only-if-changed: the remembered value is not sent again.
    f.mManager->OnParamChanged(kCutoff, ParamValue(0.5f), 1);
    f.mManager->OnParamChanged(kCutoff, ParamValue(0.5f), 1);
    f.DrainTicks();
    EXPECT_EQ(f.Sent().size(), 1u);

    f.mHost.mAutomating = true;
    // 0.7 differs from the last value sent, so the only-if-changed test would let it through; only
    // the automating host stops it.
    f.mManager->OnParamChanged(kCutoff, ParamValue(0.7f), 1);
    EXPECT_EQ(f.mManager->GetPendingSendCount(), 0u) << "nothing is echoed while the host automates";
}

// A wake-up of the output thread is never lost: an all-notes-off queued while no audio block
// runs still reaches the port.
TEST(OutputMidiManager, AllNotesOffReachesThePortWithoutAudio)
{
    ManagerFixture f;
    f.mDevices = {"Pad Port"};
    ASSERT_EQ(f.Select("Pad"), 1);
    f.Sent();
    f.mManager->SetActive(true);
    f.mManager->SetProtocol(2);
    // A lost wake-up depends on thread timing and may not show in one try, so the queue and the
    // wait are repeated. Sent() empties the record, which lets each round wait for 2 again.
    for (int round = 0; round < 50; ++round)
    {
        f.mManager->SendAllNotesOffOnAudioMidiOutputQueue();
        ASSERT_TRUE(f.mRecord->WaitForCount(2)) << "round " << round;
        // B0 and B1 are control changes on the first two channels, and 7B is controller 123, all
        // notes off.
        EXPECT_EQ(f.Sent(), (std::vector<std::string>{"B0 7B 00", "B1 7B 00"}));
    }
}

TEST(OutputMidiManager, NoExceptionLeavesAPacingTick)
{
    ManagerFixture f;
    f.mDevices = {"Pad Port"};
    ASSERT_EQ(f.Select("Pad"), 1);
    f.mManager->OnParamChanged(kRefresh, ParamValue(1.0f), 1);
    // Set after the change is queued, so the exception is raised when the tick reads the current
    // values and not in OnParamChanged.
    f.mHost.mThrowOnRead = true;
    TestSupport::LogRecorder recorder;
    TestSupport::ScopedLogging logging({{"midi", CLog::Error}}, &recorder);
    // The tick has to catch the exception itself and log it, since a timer callback has no caller
    // able to handle it.
    EXPECT_NO_THROW(f.mManager->Tick());
    ASSERT_EQ(recorder.lines.size(), 1u);
    EXPECT_NE(recorder.lines[0].find("The preset Browser Controller hasn't been created yet"), std::string::npos);
}

TEST(OutputMidiManager, InputPortsSelectAndCloseTheirController)
{
    ManagerFixture f;
    f.mDevices = {"Keys", "USB Pad Port 2"};
    std::vector<std::string> available;
    f.mManager->ListAvailableControllers(available);
    // "Keys" belongs to no controller in the file, and the generic controller, which names no
    // port, is not listed.
    EXPECT_EQ(available, std::vector<std::string>{"Pad"});

    EXPECT_FALSE(f.mManager->SetCurrentControllerFromInputPort("Keys"));
    // The input name only has to contain the controller's midiname. The output is then looked up
    // separately in the device list, so the two port names may differ.
    EXPECT_TRUE(f.mManager->SetCurrentControllerFromInputPort("Pad Port In"));
    EXPECT_EQ(f.mManager->GetCurrentControllerName(), "Pad");
    EXPECT_EQ(f.mManager->GetOutputPortName(), "USB Pad Port 2") << "the device that contains the output name";
    EXPECT_EQ(f.mManager->GetInputPortName(), "Pad Port In");
    EXPECT_EQ(f.Sent(), std::vector<std::string>{Sysex("7F 42 00 21 01 01")});

    // Closing an input port that does not belong to the current controller must leave it alone: no
    // close action is sent.
    f.mManager->CloseControllerOfInputPort("Keys");
    EXPECT_TRUE(f.Sent().empty());
    f.mManager->CloseControllerOfInputPort("Pad Port In");
    EXPECT_EQ(f.Sent(), std::vector<std::string>{Sysex("7F 42 00 21 01 00")});
}

TEST(OutputMidiManager, NotesForTheHardwareAreForwardedByTheOutputThread)
{
    ManagerFixture f;
    f.mDevices = {"Pad Port"};
    ASSERT_EQ(f.Select("Pad"), 1);
    f.Sent();
    TestSupport::LogRecorder recorder;
    TestSupport::ScopedLogging logging({{"midi", CLog::Debug}}, &recorder);
    EXPECT_TRUE(f.mManager->AddMidiNoteOnAudioMidiOutputQueue(60, 100, true, 2, 3));
    EXPECT_TRUE(f.mManager->AddMidiNoteOnAudioMidiOutputQueue(60, 0, true, 2, 3)) << "velocity 0 stays a note-on";
    // Out-of-range arguments are masked to what MIDI allows: 0xC0 & 0x7F = 0x40, 0xFF & 0x7F =
    // 0x7F, and channel 0x13 & 0x0F = 3, which gives 83 40 7F.
    EXPECT_TRUE(f.mManager->AddMidiNoteOnAudioMidiOutputQueue(0xC0, 0xFF, false, 2, 0x13));
    // Adding a note only queues it. The output thread sends it after this wake-up, so the test has
    // to wait for the record to fill.
    f.mManager->WakeOutputThread();
    ASSERT_TRUE(f.mRecord->WaitForCount(3));
    EXPECT_EQ(f.Sent(), (std::vector<std::string>{"93 3C 64", "93 3C 00", "83 40 7F"}));
    // Each forwarded note is told in words, then in its bytes, before they reach the port.
    EXPECT_TRUE(recorder.WaitForLine("[MIDIForward] Send Note on C3 Velocity 100 Channel 4", {}));
    EXPECT_TRUE(recorder.WaitForLine("83 40 7f ", {}));
}

TEST(OutputMidiManager, FullNotesRingDropsTheNoteAndSaysSo)
{
    ManagerFixture f; // never woken, so nothing drains the ring meanwhile
    // Exactly kCapacity notes fit, and the next one is refused. The refusal is returned to the
    // caller and counted for the output thread to report.
    for (std::size_t i = 0; i < OutputMidiQueues::kCapacity; ++i)
        ASSERT_TRUE(f.mManager->AddMidiNoteOnAudioMidiOutputQueue(60, 1, true, 1, 0));
    TestSupport::LogRecorder recorder;
    TestSupport::ScopedLogging logging({{"parameters", CLog::Error}}, &recorder);
    EXPECT_FALSE(f.mManager->AddMidiNoteOnAudioMidiOutputQueue(60, 1, true, 1, 0));
    EXPECT_TRUE(recorder.lines.empty()) << "the audio thread never logs";
    f.mManager->WakeOutputThread();
    EXPECT_TRUE(recorder.WaitForLine("No more space available in the midi notes outputqueue: 1 dropped"))
        << "the output thread tells the drop when it wakes";
    f.mManager.reset(); // joins the output thread, still sending the ring's notes, before the recorder goes
}

TEST(OutputMidiManager, MidiLearnAssignmentsBecomeHardwareFeedback)
{
    using Norvane::JuceNorvaneLib::MidiConfigManager;
    ManagerFixture f;
    f.mManager->ListenToActionParams();
    EXPECT_EQ(f.mHost.mListened, (std::vector<std::uint32_t>{kCutoff, kMode, kRefresh}));

    MidiConfigManager midiConfig;
    auto& fallback = midiConfig.GetCurrentMidiConfig(true);
    // The assignments go to the controller with the same name as the config, here "Pad".
    fallback.SetName("Pad");
    fallback.AddRPNAssignment(40, 0, false, 13, true);
    fallback.AddRPNAssignment(41, 0, false, 14, false);
    fallback.AddRPNAssignment(7, 1, true, 15, true);
    fallback.AddRPNAssignment(8, 0, true, kMode, true); // the file's own action stays
    f.mManager->AddRPNActionsFromMidiConfig(midiConfig);
    // A reference into the manager's own definition, so the bindings made further down are visible
    // through it.
    const ControllerDefinition& pad = f.mManager->FindController("Pad");
    ASSERT_TRUE(pad.mParamActions.contains(13));
    EXPECT_EQ(pad.mParamActions.at(13).mType, MidiMessageType::Rpn);
    EXPECT_EQ(pad.mParamActions.at(13).mItemId, 40);
    EXPECT_FALSE(pad.mParamActions.contains(14)) << "not marked to be sent back";
    EXPECT_EQ(pad.mParamActions.at(15).mType, MidiMessageType::Nrpn);
    // NRPN item ids are shifted by 16384, the size of the 14-bit number range, so NRPN 7 becomes
    // 16391 and cannot collide with RPN 7.
    EXPECT_EQ(pad.mParamActions.at(15).mItemId, 7 + 16384);
    EXPECT_EQ(pad.mParamActions.at(kMode).mType, MidiMessageType::SetValue);

    f.mDevices = {"Pad Port"};
    ASSERT_EQ(f.Select("Pad"), 1);
    // Cleared so that the later checks show only the parameters BindControlActions asks the host
    // to listen to.
    f.mHost.mListened.clear();
    auto& working = midiConfig.GetCurrentMidiConfig(false);
    working.AddCCAssignment(20, 0, 33, false, false);
    working.AddCCAssignment(21, 0, 34, false, false);
    f.mManager->BindControlActions(midiConfig, 20);
    EXPECT_EQ(pad.mControlActions.at(20).mParamId, 33);
    EXPECT_EQ(pad.mControlActions.at(21).mParamId, -1) << "only the controller asked for";
    // Binding also writes to the config: the assignment was added without a takeover mode and now
    // has the knob mode.
    EXPECT_EQ(working.FindCC(20, 0)->takeoverMode, Norvane::JuceNorvaneLib::kTakeoverKnob);
    EXPECT_EQ(f.mHost.mListened, std::vector<std::uint32_t>{33});

    working.RemoveCCAssignment(20, 0);
    // -1 binds the controls again from the whole config. Control 20 lost its assignment and goes
    // back to -1, while control 21, skipped before, now gets parameter 34.
    f.mManager->BindControlActions(midiConfig, -1);
    EXPECT_EQ(pad.mControlActions.at(20).mParamId, -1);
    EXPECT_EQ(pad.mControlActions.at(21).mParamId, 34);
    EXPECT_EQ(f.mHost.mListened, (std::vector<std::uint32_t>{33, 34}));

    // A change of the bound parameter now reaches the hardware through the control action.
    f.Sent();
    f.mManager->OnParamChanged(34, ParamValue(1.0f), 1);
    f.DrainTicks();
    // Parameter 34 is bound to control 21, whose itemid is 8, and the full value 1.0 becomes 7F.
    EXPECT_EQ(f.Sent(), std::vector<std::string>{Sysex("7F 42 02 21 10 08 7F")});
}

// Without pacing every pending change goes out in the same tick; an async action sends once,
// with its latest value.
TEST(OutputMidiManager, UnpacedControllerAndAsyncActions)
{
    ManagerFixture f;
    const std::string path = f.mFolder.Write("fast.xml", R"(<rootnode>
<defaultcontroller name="Fast"/>
<controller name="Fast" midiname="Fast" sleep_between_messages="0">
  <action type="set_value" version="1" param="Cutoff" itemid="5" async="1"/>
  <action type="set_value" version="1" param="Mode" itemid="6"/>
</controller></rootnode>)");
    ControllersFileOptions options;
    options.mNameToId = [](const std::string& name) { return name == "Cutoff" ? kCutoff : kMode; };
    ASSERT_TRUE(f.mManager->LoadMIDIControllersFile(path, options, {}));
    f.mDevices = {"Fast"};
    ASSERT_EQ(f.Select("Fast"), 1);
    f.mManager->OnParamChanged(kCutoff, ParamValue(0.1f), 1);
    f.mManager->OnParamChanged(kMode, ParamValue(0.5f), 1);
    f.mManager->OnParamChanged(kCutoff, ParamValue(1.0f), 1);
    // Three changes leave two entries: the second Cutoff change updates the waiting one. Cutoff
    // keeps its place ahead of Mode and goes out with 1.0 (7F), not 0.1.
    EXPECT_EQ(f.mManager->GetPendingSendCount(), 2u);
    f.mManager->Tick();
    EXPECT_FALSE(f.mManager->IsTickArmed());
    EXPECT_EQ(f.Sent(), (std::vector<std::string>{Sysex("02 02 03 05 7F"), Sysex("02 02 03 06 40")}));

    f.mManager->SendCurrentValues();
    EXPECT_EQ(f.Sent().size(), 2u) << "sent at once, without the only-if-changed test";
}

// The instrument's own controllers file: without a matching device the generic controller is
// selected; a preferred controller whose port is present opens it and is initialised.
TEST(OutputMidiManager, AuthoredFileSelectsGenericWithoutDevicesAndOpensAPresentController)
{
    // Makes the test's thread the message thread, so a load here may select a controller at once.
    juce::MessageManager::getInstance();
    {
        // The inner block destroys the manager before the message manager is deleted below.
        ManagerFixture f;
        std::map<std::string, std::uint32_t> ids;
        ControllersFileOptions options;
        options.mNameToId = [&ids](const std::string& name) {
            // Gives each new name the next id from 100 up and returns the same id when a name
            // comes again, so the file's parameter names need not be known here.
            return ids.try_emplace(name, static_cast<std::uint32_t>(ids.size() + 100)).first->second;
        };
        const std::string path = std::string(TARSEL_RESOURCES_FOLDER) + "/controllers/controllers.prefmidi.xml";
        f.mDevices = {"Other Keys"};
        ASSERT_TRUE(f.mManager->LoadMIDIControllersFile(path, options, {}));
        EXPECT_EQ(f.mManager->GetCurrentControllerName(), "Generic MIDI Controller");
        EXPECT_FALSE(f.mManager->HasOpenPort());
        ASSERT_FALSE(f.mHost.mControllers.empty()) << "no controller was announced to the host";
        EXPECT_EQ(f.mHost.mControllers.back(), "Generic MIDI Controller");

        f.mDevices = {"Other Keys", "Tonedeck Quenby mk3 DAW Port"};
        // Loading again with a preferred controller replaces the generic one, since its device is
        // now at index 1.
        ASSERT_TRUE(f.mManager->LoadMIDIControllersFile(path, options, "Tonedeck Quenby mk3"));
        EXPECT_EQ(f.mManager->GetCurrentControllerName(), "Tonedeck Quenby mk3");
        EXPECT_EQ(f.mFactory->mOpenedIndices.back(), 1);
        EXPECT_EQ(f.Sent(), std::vector<std::string>{Sysex("7F 42 00 21 01 01")}) << "connect at init";
        std::string input;
        std::string output;
        const auto& generic = f.mManager->FindController("Generic MIDI Controller");
        EXPECT_EQ(f.mManager->SetCurrentController(generic, f.mDevices, input, output), 2);
        EXPECT_EQ(f.Sent(), std::vector<std::string>{Sysex("7F 42 00 21 01 00")}) << "disconnect on close";
    }
    juce::MessageManager::deleteInstance();
}

// A host initialising on its own thread loads there: no controller becomes current on that
// thread, and the one the load was to select becomes current on the message thread, its port
// opened and initialised. Another controller made current first is not replaced by it.
TEST(OutputMidiManager, ALoadOffTheMessageThreadLeavesItsControllerToTheMessageThread)
{
    // Gives the process a message thread other than this one, so the loads below run off it. It is
    // held for the whole test.
    const auto runner = LinuxMessageThread::Acquire();
    auto f = std::make_unique<ManagerFixture>();
    f->mDevices = {"Keys", "Pad Port"};
    ControllersFileOptions options;
    options.mNameToId = [](const std::string& name) {
        return name == "Cutoff" ? kCutoff : name == "Mode" ? kMode : kRefresh;
    };
    const std::string file = f->mFolder.Write("c.xml", kControllers);
    ASSERT_TRUE(f->mManager->LoadMIDIControllersFile(file, options, "Pad"));
    EXPECT_EQ(f->mManager->GetCurrentControllerName(), "");
    // The call refuses and changes nothing here, but the pending selection is kept, as the later
    // call on the message thread succeeds.
    EXPECT_FALSE(f->mManager->SelectControllerOfLoad()) << "off the message thread";
    EXPECT_FALSE(f->mManager->HasOpenPort());

    TestSupport::OnMessageThread([&] {
        EXPECT_TRUE(f->mManager->SelectControllerOfLoad());
        EXPECT_EQ(f->mManager->GetCurrentControllerName(), "Pad");
        EXPECT_EQ(f->mFactory->mOpenedIndices, std::vector<int>{1});
        EXPECT_EQ(f->Sent(), std::vector<std::string>{Sysex("7F 42 00 21 01 01")}) << "init actions";
        EXPECT_FALSE(f->mManager->SelectControllerOfLoad()) << "selected once";
    });

    // The second load leaves a new pending selection, which the explicit choice of the generic
    // controller then cancels.
    ASSERT_TRUE(f->mManager->LoadMIDIControllersFile(file, options, "Pad"));
    TestSupport::OnMessageThread([&] {
        EXPECT_EQ(f->Select("Generic MIDI Controller"), 2);
        EXPECT_FALSE(f->mManager->SelectControllerOfLoad()) << "superseded";
        EXPECT_EQ(f->mManager->GetCurrentControllerName(), "Generic MIDI Controller");
        // The manager is destroyed on the message thread, where it opened its port.
        f.reset();
    });
}

// A port state the single-port library reports reaches the host on the message thread, and never
// once the manager that opened the port is gone (the host may be gone with it).
TEST(OutputMidiManager, APortStateReachesTheHostOnlyWhileItsManagerLives)
{
    // Loads the same library file the manager is given, so both share one loaded copy and a report
    // made here reaches the port the manager opened.
    Norvane::DynamicLibrary fixture;
    ASSERT_TRUE(fixture.LoadLib(TARSEL_TEST_LONEWIRE, false)) << fixture.GetLastError();
    const auto report =
        reinterpret_cast<void (*)(std::uint8_t)>(fixture.GetFunction("LonewireFixture_ReportState", false));
    ASSERT_NE(report, nullptr);
    const auto runner = LinuxMessageThread::Acquire();
    // Declared before the manager so that it outlives it, even if an assertion ends the test
    // early.
    FakeHost host;
    TestSupport::TempFolder folder;
    const std::string file = folder.Write("c.xml", kControllers);
    std::unique_ptr<OutputMidiManager> manager;
    TestSupport::OnMessageThread([&] {
        OutputMidiManagerOptions options;
        options.mHost = &host;
        options.mPortLibraryPath = TARSEL_TEST_LONEWIRE;
        options.mDeviceNames = [] { return std::vector<std::string>{"Pad Port 1"}; };
        options.mUseToolkitTimer = false;
        manager = std::make_unique<OutputMidiManager>(std::move(options));
        ControllersFileOptions fileOptions;
        fileOptions.mNameToId = [](const std::string& name) {
            return name == "Cutoff" ? kCutoff : name == "Mode" ? kMode : kRefresh;
        };
        // On the message thread the preferred controller is selected during the load, with no
        // separate SelectControllerOfLoad call.
        EXPECT_TRUE(manager->LoadMIDIControllersFile(file, fileOptions, "Pad"));
        EXPECT_EQ(manager->GetOutputPortName(), "Pad Port 1");
    });
    TestSupport::OnMessageThread([&] { report(6); });
    // An empty call queued behind the report: once it has run, the state reported before it has
    // been delivered.
    TestSupport::OnMessageThread([] {});
    EXPECT_EQ(host.mPortStates, std::vector<int>{6});

    // Reported, then the manager goes before the message thread delivers it.
    TestSupport::OnMessageThread([&] {
        // Both steps run inside one message-thread call, so the delivery of 7 cannot come between
        // them and finds the manager gone.
        report(7);
        manager.reset();
    });
    TestSupport::OnMessageThread([] {});
    EXPECT_EQ(host.mPortStates, std::vector<int>{6});
}
