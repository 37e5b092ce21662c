// The choice of the hardware controller on its own, over a description whose "MIDI Controller"
// lists the file's models, a real parameter model, road of changes and MIDI output manager, and a
// site of the test's own instead of the plug-in object: the controllers file read from the
// overrides' path else the instrument's (a missing one reads nothing), the controller chosen from
// those connected set as the "MIDI Controller" item whose change opens the listed model and the
// standalone application's inputs, a model that is no item opened by name, a choice off the message
// thread posted there.

#include "ChangeRoadTestSupport.h"
#include "DescriptionTestSupport.h"
#include "RecordingMidiPort.h"

#include "HostValues/IParamChanges.h"
#include "HostValues/ParamChangePath.h"
#include "MidiOut/OutputMidiManager.h"
#include "OutputMidi/HardwareControllerChoice.h"
#include "OutputMidi/IControllerPortHosting.h"
#include "OutputMidi/IHardwareControllerChoiceSite.h"
#include "ParamModel/BaseParameter.h"
#include "ParamModel/IParamReads.h"
#include "ParamModel/ParameterModel.h"
#include "ParamModel/ReservedIdTables.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamListener.h"
#include "RecordedChangeRoad.h"

#include "Midi/MidiConfigManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace HardwareControllerChoiceTesting {

using namespace Norvane::WrapperLib;
using DescriptionTestSupport::kInstrument;

constexpr const char* kChoiceControllers = R"(<rootnode>
<defaultcontroller name="Generic MIDI Controller"/>
<controller name="Pad" midiname="Pad Port" substr="1"/>
<controller name="Lights" midiname="Lights Port" substr="1"/>
</rootnode>)";

// What the choice asks of its instrument and of the hosting below it, each port request, input and
// post written down.
class RecordingChoiceSite final : public IHardwareControllerChoiceSite, public IControllerPortHosting
{
public:
    explicit RecordingChoiceSite(ChangeRoadTestSupport::RoadOverModel& wired)
        : RecordingChoiceSite(wired.mModel, wired.mRoad)
    {
    }
    RecordingChoiceSite(const IParamReads& params, IParamChanges& road) : mParams(params), mRoad(road) {}

    const IParamReads& Params() const override { return mParams; }
    IParamChanges& Changes() override { return mRoad; }
    IControllerPortHosting& Ports() override { return *this; }
    IControllersCatalog* GetControllersCatalog() const override { return mOutput.get(); }
    const std::string& GetOverriddenControllersFile() const override { return mOverriddenFile; }
    const std::string& GetInstrumentControllersFile() const override { return mInstrumentFile; }
    Norvane::JuceNorvaneLib::MidiConfigManager& MidiConfigs() override { return mConfigs; }

    bool PostChoiceToMessageThread() override
    {
        if (mOffMessageThread)
            mCalls.push_back("post choice");
        return mOffMessageThread;
    }
    void TryOpenMidiPort(const std::string& controllerName) override { mCalls.push_back("port " + controllerName); }
    std::pair<std::string, std::string> GetControllerDeviceNames() const override { return mDevices; }
    void OpenStandaloneMidiInput(const std::string& device) override { mCalls.push_back("input " + device); }

    std::vector<std::string> TakeCalls() { return std::exchange(mCalls, {}); }

    std::unique_ptr<OutputMidiManager> mOutput;
    std::string mOverriddenFile;
    std::string mInstrumentFile;
    std::pair<std::string, std::string> mDevices;
    bool mOffMessageThread = false;

private:
    const IParamReads& mParams;
    IParamChanges& mRoad;
    Norvane::JuceNorvaneLib::MidiConfigManager mConfigs;
    std::vector<std::string> mCalls;
};

// Hands each "MIDI Controller" change to the choice, as the instrument's reserved listener does.
class ControllerItemListener final : public IParamListener
{
public:
    explicit ControllerItemListener(HardwareControllerChoice& choice) : mChoice(choice) {}
    void OnParamChanged(ParamId id, const ParamValue& value, std::int32_t origin) override
    {
        mChoice.OpenSelectedMidiController(id, value, origin);
    }

private:
    HardwareControllerChoice& mChoice;
};

class HardwareControllerChoiceTest : public DescriptionTestSupport::DescriptionTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(Read(DescriptionTestSupport::Description(""), true, "desc.xml", {"Pad", "Lights"}),
                  Norvane::MultiThreadLoader::Loaded)
            << mLog.All();
        mWired.mModel.CreateSlotParameters(SlotData{0, kInstrument, false}, kInstrument);
        mWired.Connect();
        mControllerId = mWired.mModel.GetReservedInternalParamId(ReservedInternal::MidiController, 0).value();
        mWired.mModel.Live().mListeners.Add(mControllerId, mItemListener);
    }

    void GiveOutputManager()
    {
        OutputMidiManagerOptions options;
        options.mPortFactory = std::make_unique<TestSupport::RecordingPortFactory>(mRecord);
        options.mDeviceNames = [this] { return mConnected; };
        options.mUseToolkitTimer = false;
        mSite.mOutput = std::make_unique<OutputMidiManager>(std::move(options));
    }
    std::string ControllersFile() { return mFolder.Write("controllers.xml", kChoiceControllers); }
    float ControllerItemValue() const
    {
        return mWired.mModel.GetParamInterface(mControllerId).GetValue().GetFloat();
    }

    ChangeRoadTestSupport::RoadOverModel mWired{kInstrument};
    RecordingChoiceSite mSite{mWired};
    HardwareControllerChoice mChoice{mSite};
    ControllerItemListener mItemListener{mChoice};
    std::shared_ptr<TestSupport::MidiRecord> mRecord = std::make_shared<TestSupport::MidiRecord>();
    std::vector<std::string> mConnected;
    ParamId mControllerId = kNoParamId;
};

TEST_F(HardwareControllerChoiceTest, TheOverridesFileIsReadElseTheInstrumentsAndAMissingFileReadsNone)
{
    mSite.mInstrumentFile = ControllersFile();
    EXPECT_FALSE(mChoice.LoadOutputMidiControllers()) << "no output manager";

    GiveOutputManager();
    mSite.mOverriddenFile = (mFolder.Path() / "missing.xml").string();
    EXPECT_EQ(mChoice.GetOutputMidiControllersFile(), mSite.mOverriddenFile) << "the overrides' file comes first";
    EXPECT_FALSE(mChoice.LoadOutputMidiControllers());
    EXPECT_TRUE(Logged("The MIDI controllers file is missing")) << "the user learns of it in the log";

    mSite.mOverriddenFile.clear();
    EXPECT_EQ(mChoice.GetOutputMidiControllersFile(), mSite.mInstrumentFile);
    mConnected = {"Keys", "USB Pad Port 2"};
    EXPECT_TRUE(mChoice.LoadOutputMidiControllers());
    std::vector<std::string> connected;
    mSite.mOutput->ListAvailableControllers(connected);
    EXPECT_EQ(connected, std::vector<std::string>{"Pad"}) << "the file's models, found among the devices";

    mSite.mInstrumentFile.clear();
    EXPECT_FALSE(mChoice.LoadOutputMidiControllers()) << "an instrument without a file reads none";
}

TEST_F(HardwareControllerChoiceTest, TheConnectedControllerIsChosenAsItsItemWhoseChangeOpensTheListedModel)
{
    GiveOutputManager();
    mSite.mInstrumentFile = ControllersFile();
    mSite.mDevices = {"USB Pad Port 2", "Keys"};

    struct Case
    {
        const char* what;
        std::vector<std::string> connected;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"the one connected model: its item, and its change opens its port and the application's inputs",
         {"Keys", "USB Pad Port 2"},
         {"port Pad", "input USB Pad Port 2", "input Keys"}},
        {"none connected: the generic controller, which is no item, is opened by name",
         {},
         {"port Generic MIDI Controller"}},
    };
    for (const Case& c : cases)
    {
        mConnected = c.connected;
        ASSERT_TRUE(mChoice.LoadOutputMidiControllers()) << c.what;
        mChoice.ChooseHardwareController();
        EXPECT_EQ(mSite.TakeCalls(), c.calls) << c.what;
    }
    EXPECT_EQ(ControllerItemValue(), 0.0f) << "\"Pad\" is the first of the two items";

    // The item the host chooses opens its model; the standalone application's inputs are not the host's.
    ParamValue lights(1.0f);
    mWired.mRoad.SetParamValue(static_cast<std::uint32_t>(kOriginHost), mControllerId, lights);
    EXPECT_EQ(mSite.TakeCalls(), std::vector<std::string>{"port Lights"});
    EXPECT_TRUE(mChoice.SelectMidiControllerItem("Pad"));
    EXPECT_EQ(ControllerItemValue(), 0.0f);
    EXPECT_FALSE(mChoice.SelectMidiControllerItem("Generic 9 Knobs")) << "no item of the list";
    mSite.TakeCalls();

    // Off the message thread the choice is posted there, and nothing else happens.
    mSite.mOffMessageThread = true;
    mChoice.ChooseHardwareController();
    EXPECT_EQ(mSite.TakeCalls(), std::vector<std::string>{"post choice"});
}

// Initialize's choice follows the last read of the controllers file: none after a read that failed.
TEST_F(HardwareControllerChoiceTest, InitializesChoiceIsMadeOnlyAfterTheControllersFileWasRead)
{
    GiveOutputManager();
    mSite.mOffMessageThread = true;
    struct Case
    {
        const char* what;
        std::string file;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"the file read", ControllersFile(), {"post choice"}},
        {"the file missing", (mFolder.Path() / "missing.xml").string(), {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mSite.mInstrumentFile = c.file;
        mChoice.LoadOutputMidiControllers();
        mSite.TakeCalls();
        mChoice.ChooseHardwareControllerOnceRead();
        EXPECT_EQ(mSite.TakeCalls(), c.calls);
    }
}

// What the choice sends down the road, on a road that only records: an item of "MIDI Controller"
// chosen by name as the object's own change of that parameter to the item's value, and nothing for
// a name that is no item.
TEST_F(HardwareControllerChoiceTest, WhatTheChoiceSendsDownTheRoadIsTheItemAsTheObjectsOwnChange)
{
    using ChangeRoadTestSupport::SentCall;
    const auto internal = static_cast<std::int64_t>(kOriginInternal);
    const struct
    {
        const char* name;
        bool isItem;
        std::vector<SentCall> sent;
    } items[] = {{"Pad", true, {SentCall::Value(internal, mControllerId, 0.0f)}},
                 {"Lights", true, {SentCall::Value(internal, mControllerId, 1.0f)}},
                 {"Generic 9 Knobs", false, {}}};
    for (const auto& item : items)
    {
        ChangeRoadTestSupport::RecordedChangeRoad road;
        RecordingChoiceSite site(mWired.mModel, road);
        HardwareControllerChoice choice(site);
        EXPECT_EQ(choice.SelectMidiControllerItem(item.name), item.isItem) << item.name;
        EXPECT_EQ(road.mSent, item.sent) << item.name;
    }
}

} // namespace HardwareControllerChoiceTesting
