// The hardware's host adaptor on the parts it is handed, without the plug-in object: a real
// parameter model read from a real description, the real road of its changes and undo system, a
// macro manager of its own, and the plug-in's commands written down in order.

#include "ChangeRoadTestSupport.h"
#include "DescriptionTestSupport.h"
#include "MacroTestController.h"

#include "HostValues/EditHistory.h"
#include "HostValues/InstanceLife.h"
#include "HostValues/ParamChangePath.h"
#include "HostValues/UndoSystem.h"
#include "Macros/ParamMappingMgr.h"
#include "MidiOut/IHardwareBrowser.h"
#include "ParamModel/ParameterModel.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamIdLookup.h"
#include "VST3/IOutputHWCommands.h"
#include "VST3/OutputHWHostAdaptor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace OutputHWHostAdaptorTesting {

using namespace Norvane::WrapperLib;
using ChangeRoadTestSupport::RecordedRoutes;
using ChangeRoadTestSupport::RoadCore;
using DescriptionTestSupport::kInstrument;
using MacroTestSupport::MacroTestController;

// The plug-in's side: each command written down; no preset or MIDI output manager.
class RecordedCommands final : public IOutputHWCommands
{
public:
    // The last test builds on this null and the one below: the adaptor has to answer every preset,
    // browser and controller question without them.
    Norvane::JuceNorvaneLib::IPresetManager* GetPresetManagerObject() const override { return nullptr; }
    OutputMidiManager* GetOutputMidiManager() const override { return nullptr; }
    // std::to_string writes a float with six decimals, so a fraction of 0.5 is noted as
    // "0.500000". The expected strings below are written in that form.
    void StepParamByEncoder(ParamId id, std::int32_t wholeSteps, float fraction) override
    {
        Note("encoder " + std::to_string(id) + " " + std::to_string(wholeSteps) + " " + std::to_string(fraction));
    }
    void StepHardwareSelectorParam(std::int32_t steps) override { Note("range " + std::to_string(steps)); }
    // The flag chooses the first word of the note, which is how a test can tell an octave step
    // from a transposition step with the same part and count.
    void StepPartTransposition(std::int32_t part, std::int32_t steps, bool transposition) override
    {
        Note(std::string(transposition ? "transposition " : "octave ") + std::to_string(part) + " " +
             std::to_string(steps));
    }
    // The MIDI channel step of the adaptor arrives here, so its expected note begins with
    // "setting".
    void StepPartDiscreteParam(std::int32_t part, std::int32_t steps) override
    {
        Note("setting " + std::to_string(part) + " " + std::to_string(steps));
    }
    void ToggleLikeFromHardware() override { Note("like"); }
    // The suffix appears only when the flag is true. The adaptor's own call has no such argument,
    // so the suffix proves that the adaptor adds it.
    void BrowseFiltersFromHardware(std::int32_t steps, float fraction, bool flag) override
    {
        Note("filters " + std::to_string(steps) + " " + std::to_string(fraction) + (flag ? " from the hardware" : ""));
    }
    void ValidateFilterFromHardware(bool pressed) override { Note(pressed ? "validate pressed" : "validate released"); }
    void MakeWaitingBrowserPage() override { Note("browser page"); }
    // This override is const and cannot call Note(), so it writes to the list directly; that is
    // why the list is mutable.
    void AnnounceForAccessibility(const std::string& text) const override { mCalls.push_back("say " + text); }
    void SetHardwareDisplayText(const std::string& text) override { Note("read-out " + text); }
    bool IsStandalone() const override { return mStandalone; }

    void Note(std::string call) { mCalls.push_back(std::move(call)); }

    // All commands share one list, so the order of calls across different commands can be checked
    // as well as their arguments.
    mutable std::vector<std::string> mCalls;
    bool mStandalone = false;
};

// The edits the adaptor makes, by origin, before they go down the road.
class OriginRecordingCore final : public IControllerCore
{
public:
    // Keeps a reference only, so the wrapped core must outlive this object. The fixture ensures
    // that by declaring mRoadCore before mCore.
    explicit OriginRecordingCore(RoadCore& road) : mRoad(road) {}
    void BeginEdit(std::int32_t origin, ParamId id) override { mRoad.BeginEdit(origin, id); }
    void SetParamValue(std::int32_t origin, ParamId id, const ParamValue& value) override
    {
        // The origin is noted before the edit is passed on, so it is recorded whatever the road
        // then does with the value. Begin and end are not noted, which leaves one entry for one
        // edit.
        mOrigins.push_back(origin);
        mRoad.SetParamValue(origin, id, value);
    }
    void EndEdit(std::int32_t origin, ParamId id) override { mRoad.EndEdit(origin, id); }
    BaseParameter& GetParamInterface(ParamId id) override { return mRoad.GetParamInterface(id); }
    const ParameterDescriptor* GetParamDescriptorById(ParamId id) const override
    {
        return mRoad.GetParamDescriptorById(id);
    }
    Norvane::JuceNorvaneLib::IPresetManager* GetPresetManager() override { return nullptr; }
    InstrumentId GetSlotInstrument(std::uint32_t slot, bool prepared) const override
    {
        return mRoad.GetSlotInstrument(slot, prepared);
    }
    bool IsAsyncLoadOnCallingThread() const override { return false; }
    void TryOpenMidiPort(const std::string&) override {}
    void SendNKSKeyColors(std::int32_t) override {}

    std::vector<std::int32_t> mOrigins;

private:
    RoadCore& mRoad;
};

// Wires a working parameter model, change road and undo system around the adaptor. Only the
// plug-in's commands, the routes and the macro controller are test doubles.
class OutputHWHostAdaptorTest : public DescriptionTestSupport::DescriptionTest
{
protected:
    void SetUp() override
    {
        // The description has to be read first, since the slot's parameters and the lookup of
        // "Cutoff" depend on it. The ASSERT leaves SetUp at once if reading fails, so the later
        // steps do not run on missing data.
        ASSERT_EQ(Read(DescriptionTestSupport::Description("<param name=\"Cutoff\" defaultvalnorm=\"0.25\"/>\n")),
                  Norvane::MultiThreadLoader::Loaded);
        mModel.CreateSlotParameters(SlotData{0, kInstrument, false}, kInstrument);
        mCutoff = GetParamIdFromName(kInstrument, "Cutoff").value();
        // One RecordedRoutes object fills every role, two for the history and six for the road.
        mHistory.Connect(mRoutes, mRoutes);
        mRoad.Connect({mRoutes, mRoutes, mRoutes, mRoutes, mRoutes, mRoutes});
        // Closes a circle: the road needs the history, the history needs mRoadCore, and mRoadCore
        // needs the road. It was therefore built with this pointer while it was still null, and no
        // edit may pass through it before this line.
        mRoadOfCore = &mRoad;
        mMappingController = std::make_unique<MacroTestController>(kInstrument, 1);
        mMacros = std::make_unique<ParamMappingMgr>(*mMappingController, nullptr);
        // Built last, when everything it is handed exists and is connected. The services name the
        // recording core, not mRoadCore, so the adaptor's edits pass the origin list on their way.
        mAdaptor = std::make_unique<OutputHWHostAdaptor>(
            OutputHWHostServices{mModel, mCore, mHistory.GetUndo(), *mMacros, mLife, mCommands});
    }

    // The order of these members matters. Each is built from ones declared above it, and
    // destruction runs the other way, so the adaptor goes before the undo system it listens to,
    // the macro manager before its controller.
    Steinberg::Vst::ParameterContainer mHostParameters;
    ParameterModel mModel{mHostParameters, kInstrument};
    InstanceLife mLife;
    RecordedRoutes mRoutes;
    ParamChangePath* mRoadOfCore = nullptr;
    RoadCore mRoadCore{mModel, mRoadOfCore};
    OriginRecordingCore mCore{mRoadCore};
    EditHistory mHistory{{mModel, mLife, mRoadCore}};
    ParamChangePath mRoad{mModel, mHistory, mLife};
    std::unique_ptr<MacroTestController> mMappingController;
    std::unique_ptr<ParamMappingMgr> mMacros;
    RecordedCommands mCommands;
    std::unique_ptr<OutputHWHostAdaptor> mAdaptor;
    ParamId mCutoff = kNoParamId;
};

TEST_F(OutputHWHostAdaptorTest, TheHardwareReadsTheParametersAndItsEditsGoDownTheRoadAsInternalOnes)
{
    EXPECT_EQ(mAdaptor->GetParamIdFromName("Cutoff"), mCutoff);
    ASSERT_NE(mAdaptor->GetDescriptor(mCutoff), nullptr);
    // The same pointer is expected, so the adaptor hands out the model's own descriptor and not a
    // copy.
    EXPECT_EQ(mAdaptor->GetDescriptor(mCutoff), mModel.GetParamDescriptorById(mCutoff));
    ASSERT_TRUE(mAdaptor->GetParamValue(mCutoff).has_value());
    // 0.25 is the defaultvalnorm from the description read in SetUp, seen here before any edit.
    EXPECT_FLOAT_EQ(mAdaptor->GetParamValue(mCutoff)->GetFloat(), 0.25f);

    mAdaptor->SetHardwareParam(mCutoff, ParamValue(0.5f));
    // Comparing the whole vector checks two things: the origin is the internal one, and a single
    // call makes exactly one edit.
    EXPECT_EQ(mCore.mOrigins, std::vector<std::int32_t>{static_cast<std::int32_t>(ParamChangeOrigin::kOriginInternal)});
    // Reading the model directly shows that the value went through the recording core and down the
    // road, and was not merely remembered by the adaptor.
    EXPECT_FLOAT_EQ(mModel.GetParamFloatValue(mCutoff), 0.5f);
    EXPECT_FLOAT_EQ(mAdaptor->GetParamValue(mCutoff)->GetFloat(), 0.5f);

    // A plain parameter drives nothing the hardware could show.
    EXPECT_FALSE(mAdaptor->ResolveMappedControl(mCutoff, 0.5f).has_value());

    struct Case
    {
        ParamId id;
        std::uint32_t slot;
    };
    // Ids come in blocks of kParamIdsPerSlot, so Cutoff plus two blocks belongs to slot 2. In the
    // last row the internal bit must not count towards the slot: what is left is one block plus 3,
    // which gives slot 1. SetUp creates parameters for slot 0 only, so the answer has to come from
    // the id itself.
    const Case slots[] = {
        {mCutoff, 0}, {mCutoff + kParamIdsPerSlot, 1}, {mCutoff + 2 * kParamIdsPerSlot, 2},
        {kInternalParamBit | (kParamIdsPerSlot + 3), 1},
    };
    for (const Case& c : slots)
        EXPECT_EQ(mAdaptor->GetParamSlot(c.id), c.slot) << c.id;

    // The flag is changed on the shared InstanceLife after the adaptor was built, so both answers
    // must be read from it at the time of the call.
    mLife.mInitialized = false;
    EXPECT_FALSE(mAdaptor->IsInitialized());
    mLife.mInitialized = true;
    EXPECT_TRUE(mAdaptor->IsInitialized());
}

// The undo and redo LEDs follow the undo system the adaptor is handed, as long as the adaptor lives.
TEST_F(OutputHWHostAdaptorTest, TheUndoLedsFollowTheUndoSystemWhileTheAdaptorLives)
{
    UndoSystem& undo = mHistory.GetUndo();
    // No test code registers the adaptor; being handed the undo system is enough to make it a
    // listener.
    EXPECT_EQ(undo.mListeners.count(mAdaptor.get()), 1u);
    EXPECT_FALSE(mAdaptor->CanUndo());
    EXPECT_FALSE(mAdaptor->CanRedo());

    undo.SetEnabled(true);
    // A step with two lambdas that simply succeed is enough, since only the position in the
    // history matters. Adding it makes undo possible and redo not; Undo() then swaps the two
    // answers.
    undo.AddLambdaChange([] { return true; }, [] { return true; }, "step");
    EXPECT_TRUE(mAdaptor->CanUndo());
    EXPECT_FALSE(mAdaptor->CanRedo());
    undo.Undo();
    EXPECT_FALSE(mAdaptor->CanUndo());
    EXPECT_TRUE(mAdaptor->CanRedo());
    // Without a hardware manager the change leaves nothing to show.
    EXPECT_NO_THROW(mAdaptor->OnUndoSystemChanged());

    // The address is kept as a key for the search and is not followed after reset(). The
    // const_cast only matches the pointer type that the listener collection holds.
    const OutputHWHostAdaptor* gone = mAdaptor.get();
    mAdaptor.reset();
    EXPECT_EQ(undo.mListeners.count(const_cast<OutputHWHostAdaptor*>(gone)), 0u);
}

TEST_F(OutputHWHostAdaptorTest, TheHardwaresCommandsReachThePluginAsTheyAreMeant)
{
    struct Case
    {
        const char* what;
        std::function<void(OutputHWHostAdaptor&)> call;
        // The complete list of notes for one call, so an additional command fails the case just as
        // a missing one does.
        std::vector<std::string> made;
    };
    // Formatted with std::to_string, as the recorder does, so the expected text does not depend on
    // which id the description gives Cutoff.
    const std::string cutoff = std::to_string(mCutoff);
    // Each row makes one call on the adaptor and names the command it must become. Steps and
    // fractions differ in size and sign, such as part 2 with -1 step, so swapped arguments or a
    // lost sign would change the note.
    const Case cases[] = {
        {"an encoder", [&](OutputHWHostAdaptor& a) { a.StepParamByEncoder(mCutoff, -2, 0.5f); },
         {"encoder " + cutoff + " -2 0.500000"}},
        {"the range editor", [](OutputHWHostAdaptor& a) { a.StepPartRange(3); }, {"range 3"}},
        {"a part's octave, not its transposition", [](OutputHWHostAdaptor& a) { a.StepPartOctave(2, -1); },
         {"octave 2 -1"}},
        {"a part's MIDI channel", [](OutputHWHostAdaptor& a) { a.StepPartMidiChannel(1, 4); }, {"setting 1 4"}},
        {"the like button, its timer running on", [](OutputHWHostAdaptor& a) { a.ToggleCurrentPresetLiked(); },
         {"like"}},
        {"the filter encoder", [](OutputHWHostAdaptor& a) { a.BrowseFilterFromHardware(-1, 0.25f); },
         {"filters -1 0.250000 from the hardware"}},
        {"the filter validation", [](OutputHWHostAdaptor& a) { a.ValidateFilterFromHardware(true); },
         {"validate pressed"}},
        {"an announcement", [](OutputHWHostAdaptor& a) { a.Announce("Preset 3"); }, {"say Preset 3"}},
        {"the screen's read-out", [](OutputHWHostAdaptor& a) { a.SetHardwareDisplayText("Cutoff 50 %"); },
         {"read-out Cutoff 50 %"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // All rows use the same recorder, so without this the notes of earlier rows would be
        // compared too.
        mCommands.mCalls.clear();
        c.call(*mAdaptor);
        EXPECT_EQ(mCommands.mCalls, c.made);
    }
    EXPECT_FALSE(mAdaptor->IsMakerStandalone());
    // Changed after the first answer, so a value the adaptor had kept from its construction would
    // fail the next check.
    mCommands.mStandalone = true;
    EXPECT_TRUE(mAdaptor->IsMakerStandalone());
}

// Before initialize and after terminate there is no preset or MIDI output manager: the hardware
// finds no preset, no browser and no controller, and nothing fails.
TEST_F(OutputHWHostAdaptorTest, WithoutThePresetAndOutputManagersTheHardwareFindsNothingAndNothingFails)
{
    // An empty optional marks the absence of a preset; the two questions after it then answer
    // false instead of failing.
    EXPECT_FALSE(mAdaptor->GetCurrentPreset().has_value());
    EXPECT_FALSE(mAdaptor->IsCurrentPresetModified());
    EXPECT_FALSE(mAdaptor->CanSaveCurrentPreset());
    EXPECT_EQ(mAdaptor->GetHardwareBrowser(), nullptr);
    // The name and the flags have no separate sign for a missing controller: they fall back to an
    // empty string and to 0, so a caller sees no flag set.
    EXPECT_EQ(mAdaptor->GetCurrentControllerName(), "");
    EXPECT_EQ(mAdaptor->GetCurrentControllerFlags(), 0u);
    EXPECT_NO_THROW(mAdaptor->SendSoftDisconnectIfUnlocked());
    // Checked last so that it covers all the calls above: none of them may have sent a command to
    // the plug-in, GetHardwareBrowser() included.
    EXPECT_TRUE(mCommands.mCalls.empty()) << "no browser page is made without a browser";
}

} // namespace OutputHWHostAdaptorTesting
