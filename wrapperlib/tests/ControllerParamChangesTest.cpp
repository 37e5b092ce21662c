// The plug-in object's one road of parameter changes, on a real object built from a description:
// what a change does besides setting its parameter (transfer to the selected parts, release of
// the computer keyboard's notes when the input channel changes, the steps of the history).

#include "DescriptionTestSupport.h"
#include "MacroTestSupport.h"

#include "Params/ParamIdLookup.h"
#include "Params/ParamListener.h"
#include "PartTransfer/PartTransfer.h"
#include "HostValues/IControllerCore.h"
#include "VST3/BaseController.h"
#include "Hardware/HardwareCommands.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace Norvane::WrapperLib;
using DescriptionTestSupport::kInstrument;

// The object with the part selection of the hardware controller reachable.
class Controller : public BaseController
{
public:
    using BaseController::BaseController;
    // Slot 0 and the two parts, as the hardware controller has them in hand.
    void SelectParts(const std::array<bool, 3>& selected)
    {
        // The array index is the slot number: 0 is the main part, 1 and 2 are the parts. Each call
        // writes the focus of all three, so a new selection replaces the old one, and an empty
        // initialiser, which is all false, clears it.
        for (std::uint32_t slot = 0; slot < selected.size(); ++slot)
            Hardware().SetSlotHardwareFocus(slot, selected[slot]);
    }
};

// Keeps the changes it is told of in order of arrival, so a test can check how many there were as
// well as their values.
class Recorder : public IParamListener
{
public:
    void OnParamChanged(ParamId id, const ParamValue& value, std::int32_t origin) override
    {
        // A value that is not a float is stored as -1, outside the 0 to 1 range of the parameters,
        // so it can't pass for the 1 or 0 that a test expects.
        mChanges.emplace_back(id, value.IsFloat() ? value.GetFloat() : -1.0f, origin);
    }
    std::vector<std::tuple<ParamId, float, std::int32_t>> mChanges;
};

// The parameters are numbered from 1 while notes count from 0, so note 60 belongs to
// KeyboardNote61 and note 127 to KeyboardNote128, the last one.
std::string KeyboardParams()
{
    std::string body;
    for (int key = 1; key <= 128; ++key)
        body += "<param name=\"KeyboardNote" + std::to_string(key) + "\" defaultvalnorm=\"0\"/>";
    return body;
}

class ControllerParamChangesTest : public DescriptionTestSupport::DescriptionTest
{
protected:
    void SetUp() override
    {
        // Cutoff is the parameter with a transfer switch for each of the two parts, and Reso has
        // none. Steps, Meter and Scratch each carry one attribute that limits what the history
        // records.
        const std::string vst = "<param name=\"Cutoff\" display_name=\"Filter Cutoff\"/>"
                                "<param name=\"SlotTransfer1_Cutoff\" defaultvalnorm=\"0\"/>"
                                "<param name=\"SlotTransfer2_Cutoff\" defaultvalnorm=\"0\"/>"
                                "<param name=\"Reso\" display_name=\"Resonance\"/>"
                                "<param name=\"Steps\" historyignorefromUI=\"1\"/>"
                                "<param name=\"Meter\" historyignorefromprocessor=\"1\"/>"
                                "<param name=\"Scratch\" savedinpreset=\"0\"/>";
        ASSERT_EQ(Read(DescriptionTestSupport::Description(vst, KeyboardParams())),
                  Norvane::MultiThreadLoader::Loaded);
        mController = std::make_unique<Controller>("libTarsel3.so");
        for (const bool loading : {false, true})
            mController->Params().CreateSlotParameters(SlotData{0, kInstrument, loading}, kInstrument);
    }

    void TearDown() override
    {
        // The object is terminated and destroyed here, before the fixture's members go, so the
        // resources and their folder outlive it.
        mController->terminate();
        mController.reset();
    }

    ParamId Id(const std::string& name) const { return GetParamIdFromName(kInstrument, name).value(); }
    float Get(const std::string& name) const { return mController->Params().GetParamFloatValue(Id(name)); }
    void Set(std::uint32_t origin, const std::string& name, float value)
    {
        ParamValue written(value);
        // A failed assertion leaves this helper only; the calling test carries on with its next
        // line.
        ASSERT_TRUE(mController->Changes().SetParamValue(origin, Id(name), written));
    }
    ParamId Reserved(std::int32_t index) const { return *mController->Params().GetReservedInternalParamId(index, 0); }
    std::string HardwareText() const
    {
        // The text is built from pointer and length, so it needs no terminator. A display without
        // raw data reads as empty text, the same as one that was blanked.
        const auto data = mController->Params().GetParamRawData(Reserved(ReservedInternal::HardwareDisplay));
        if (!data)
            return {};
        return std::string(static_cast<const char*>(data->first), data->second);
    }
    // Element n holds KeyboardNote(n + 1), so the result can be indexed directly by note number.
    std::vector<float> KeyValues() const
    {
        std::vector<float> values;
        for (int key = 1; key <= 128; ++key)
            values.push_back(Get("KeyboardNote" + std::to_string(key)));
        return values;
    }

    // The order of these members matters: mResources is initialised from the folder's path, so the
    // folder has to be declared first, and it is destroyed after mResources.
    XmlTestSupport::ScratchFolder mResourcesFolder;
    MacroTestSupport::ScopedResources mResources{mResourcesFolder.Path().string()};
    std::unique_ptr<Controller> mController;
};

TEST_F(ControllerParamChangesTest, AChangeWhileAPartIsSelectedSwitchesTheParametersTransferToThatPart)
{
    struct Case
    {
        const char* what;
        std::array<bool, 3> selected;
        float transfer1;
        float transfer2;
        std::string shown;
    };
    // The change switches the transfer of each selected part, unless the main part is selected
    // too: then neither transfer moves and nothing is shown, although parts 1 and 2 are both in
    // hand.
    const std::vector<Case> cases = {
        {"part 1", {false, true, false}, 1.0f, 0.0f, "Filter Cutoff:\nPart 1 On"},
        {"part 2", {false, false, true}, 0.0f, 1.0f, "Filter Cutoff:\nPart 2 On"},
        {"both parts", {false, true, true}, 1.0f, 1.0f, "Filter Cutoff:\nPart 1 & 2 : On"},
        {"the main part as well", {true, true, true}, 0.0f, 0.0f, ""},
        {"no part", {false, false, false}, 0.0f, 0.0f, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Every case has to start from transfers at 0, because a change flips the switch rather
        // than setting it: a transfer left at 1 by the "part 1" case would be turned off by "both
        // parts".
        mController->SelectParts({});
        Set(BaseController::kOriginSilent, "SlotTransfer1_Cutoff", 0.0f);
        Set(BaseController::kOriginSilent, "SlotTransfer2_Cutoff", 0.0f);
        ParamValue blank;
        // Without blanking, the text of the "both parts" case would still stand in the next one,
        // which expects an empty display.
        blank.SetData(nullptr, 0);
        const ParamId display = Reserved(ReservedInternal::HardwareDisplay);
        mController->Core().SetParamValue(std::uint32_t(BaseController::kOriginSilent), display, blank);
        mController->SelectParts(c.selected);
        Set(BaseController::kOriginFirstAction, "Cutoff", 0.7f);
        // Cutoff itself takes the new value in every case, whether or not a transfer is switched.
        EXPECT_FLOAT_EQ(Get("Cutoff"), 0.7f);
        EXPECT_FLOAT_EQ(Get("SlotTransfer1_Cutoff"), c.transfer1);
        EXPECT_FLOAT_EQ(Get("SlotTransfer2_Cutoff"), c.transfer2);
        EXPECT_EQ(HardwareText(), c.shown);
    }
}

TEST_F(ControllerParamChangesTest, EachChangeSwitchesTheTransferOnceAndParametersWithoutOneShowNothing)
{
    mController->SelectParts({false, true, false});
    Set(BaseController::kOriginFirstAction, "Cutoff", 0.7f);
    // The second change turns the transfer off again, from 0 to 1 to 0, whatever value Cutoff is
    // given.
    Set(BaseController::kOriginFirstAction, "Cutoff", 0.2f);
    EXPECT_FLOAT_EQ(Get("SlotTransfer1_Cutoff"), 0.0f);
    EXPECT_EQ(HardwareText(), "Filter Cutoff:\nPart 1 Off");

    // Reso has no transfer to switch, so the display keeps the text that Cutoff left there.
    Set(BaseController::kOriginFirstAction, "Reso", 0.4f);
    EXPECT_FLOAT_EQ(Get("Reso"), 0.4f);
    EXPECT_EQ(HardwareText(), "Filter Cutoff:\nPart 1 Off");
}

TEST_F(ControllerParamChangesTest, AChannelChangeFromAControlOrActionSilencesAndReleasesTheComputerKeyboard)
{
    const ParamId channel = Reserved(ReservedInternal::MidiChannel);
    const ParamId allSoundsOff = Id("VST3_CtrlAllSoundsOff");
    std::vector<float> released(128, 0.0f);
    for (const std::uint32_t origin :
         {std::uint32_t(BaseController::kOriginHost), std::uint32_t(BaseController::kOriginInternal),
          std::uint32_t(BaseController::kOriginSingleGesture), std::uint32_t(BaseController::kOriginMacroRecorded),
          std::uint32_t(BaseController::kOriginRpn), std::uint32_t(BaseController::kOriginFirstAction)})
    {
        SCOPED_TRACE(origin);
        mController->PartTransfers().SendComputerKeyboardNote(60, true, false);
        mController->PartTransfers().SendComputerKeyboardNote(127, true, false);
        const std::vector<float> held = KeyValues();
        // A held key reads 100/127, about 0.787. Note 127 checks the upper end of the key range.
        ASSERT_FLOAT_EQ(held[60], 100.0f / 127.0f);
        ASSERT_FLOAT_EQ(held[127], 100.0f / 127.0f);

        Recorder panic;
        // Listening starts after the keys are pressed and ends straight after the channel change,
        // so the recorder holds only what that change caused. It must be removed before the
        // recorder goes out of scope at the end of the pass.
        mController->Params().AddParamListener(allSoundsOff, &panic);
        // The new value lies on the other side of 0.5 from the current one, so each pass really
        // changes the channel.
        ParamValue value(mController->Params().GetParamFloatValue(channel) < 0.5f ? 0.75f : 0.25f);
        mController->Core().SetParamValue(origin, channel, value);
        mController->Params().RemoveParamListenerById(allSoundsOff, panic);

        // The numeric order of the origins decides: those above kOriginSingleGesture release the
        // keys, while kOriginSingleGesture itself does not.
        if (origin > BaseController::kOriginSingleGesture)
        {
            EXPECT_EQ(KeyValues(), released);
            // All sounds off is sent as a pulse, 1 and then back to 0.
            ASSERT_EQ(panic.mChanges.size(), 2u);
            EXPECT_EQ(std::get<1>(panic.mChanges[0]), 1.0f);
            EXPECT_EQ(std::get<1>(panic.mChanges[1]), 0.0f);
        }
        else
        {
            EXPECT_EQ(KeyValues(), held);
            EXPECT_TRUE(panic.mChanges.empty());
        }
        // Where the channel change left the keys held, this lets them go, so the next pass presses
        // them afresh.
        for (const int key : {60, 127})
            mController->PartTransfers().SendComputerKeyboardNote(key, false, false);
    }
}

// Only the musician's own edits are steps of the history: by who made the change, and as the
// parameter's description allows.
TEST_F(ControllerParamChangesTest, TheHistoryRecordsTheMusiciansEditsByOriginAndAsTheParameterAllows)
{
    UndoSystem::TimePoint now{};
    // The history reads the test's own clock, so the time between edits is exact and does not
    // depend on how fast the test runs.
    mController->History().GetUndo().SetClock([&now] { return now; });
    struct Case
    {
        std::uint32_t origin;
        const char* param;
        bool recorded;
    };
    // Steps is kept out of the history for kOriginMacroRecorded and for actions, but not for a
    // single gesture or the engine. Meter is kept out for the engine, and Scratch even for a
    // single gesture.
    const std::vector<Case> cases = {
        {BaseController::kOriginHost, "Cutoff", false},
        {BaseController::kOriginSilent, "Cutoff", false},
        {BaseController::kOriginInternal, "Cutoff", false},
        {BaseController::kOriginEngine, "Cutoff", true},
        {BaseController::kOriginEngine, "Meter", false},
        {BaseController::kOriginSilentAction, "Cutoff", false},
        {BaseController::kOriginMidiController, "Cutoff", true},
        {BaseController::kOriginPlain, "Cutoff", false},
        {BaseController::kOriginMacroSilent, "Cutoff", false},
        {BaseController::kOriginMacro, "Cutoff", true},
        {BaseController::kOriginSingleGesture, "Cutoff", true},
        {BaseController::kOriginSingleGesture, "Steps", true},
        {BaseController::kOriginSingleGesture, "Scratch", false},
        {BaseController::kOriginMacroRecorded, "Cutoff", true},
        {BaseController::kOriginMacroRecorded, "Steps", false},
        {BaseController::kOriginRpn, "Cutoff", true},
        {BaseController::kOriginFirstAction, "Cutoff", true},
        {BaseController::kOriginFirstAction + 4, "Steps", false},
        {BaseController::kOriginEngine, "Steps", true},
    };
    float value = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.param) + " by origin " + std::to_string(c.origin));
        // An empty history makes the count below 0 or 1 for this case alone.
        mController->History().GetUndo().Clear();
        now += std::chrono::seconds(10);
        // Each case needs a fresh value, since setting an equal one is no step. The 19 cases end
        // at 0.76; more than 25 would pass 1.
        value += 0.04f;
        Set(c.origin, c.param, value);
        EXPECT_EQ(mController->History().GetUndo().GetTransactionCount(), c.recorded ? 1u : 0u);
    }
}

// A step's value before is what the last recorded edit left, not a value set in between without a
// trace; undo brings that back.
TEST_F(ControllerParamChangesTest, AnUndoneEditGoesBackToWhatTheLastRecordedEditLeft)
{
    UndoSystem::TimePoint now{};
    mController->History().GetUndo().SetClock([&now] { return now; });
    now += std::chrono::seconds(10);
    Set(BaseController::kOriginSingleGesture, "Cutoff", 0.2f);
    now += std::chrono::seconds(10);
    Set(BaseController::kOriginSilent, "Cutoff", 0.5f);
    now += std::chrono::seconds(10);
    Set(BaseController::kOriginSingleGesture, "Cutoff", 0.7f);
    // Three changes but two steps: the silent 0.5 is not recorded, so the second step runs from
    // 0.2 to 0.7.
    ASSERT_EQ(mController->History().GetUndo().GetTransactionCount(), 2u);

    mController->History().GetUndo().Undo();
    EXPECT_FLOAT_EQ(Get("Cutoff"), 0.2f);
    mController->History().GetUndo().Redo();
    EXPECT_FLOAT_EQ(Get("Cutoff"), 0.7f);

    // Setting the same value again is no step.
    now += std::chrono::seconds(10);
    // Redo has already put Cutoff at 0.7, so this edit changes nothing and the count stays at 2.
    Set(BaseController::kOriginSingleGesture, "Cutoff", 0.7f);
    EXPECT_EQ(mController->History().GetUndo().GetTransactionCount(), 2u);
}

} // namespace
