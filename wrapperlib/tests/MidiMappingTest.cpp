// The instrument's MIDI mapping on its own, over the plug-in's real description, a real parameter
// model and a real road of changes, without the controller: learning a controller from its helper's
// value and from what the audio thread heard, the host's questions about a controller's parameter,
// the moves of an assigned controller, an assignment kept, published and removed, a value the
// processor applied, and the hardware's encoders.

#include "ChangeRoadTestSupport.h"
#include "DescriptionTestSupport.h"

#include "HostValues/ParamChangePath.h"
#include "HostValues/ValueMirror.h"
#include "Midi/MidiAssignmentChangeRecord.h"
#include "MidiMapping/EncoderDecoding.h"
#include "MidiMapping/IMidiMappingHost.h"
#include "MidiMapping/MidiMapping.h"
#include "ParamModel/ParameterModel.h"
#include "ParamModel/ReservedIdTables.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamIdLookup.h"
#include "Params/ParamListener.h"
#include "Preset/IPresetBrowserSelection.h"
#include "RecordedChangeRoad.h"

#include <gtest/gtest.h>

#include <pluginterfaces/base/funknown.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace MidiMappingTesting {

using namespace Norvane::WrapperLib;
using DescriptionTestSupport::kInstrument;
using Norvane::JuceNorvaneLib::MidiAssignmentChangeRecord;

constexpr std::int32_t kControllersPerChannel = 130;

// What the mapping asks of its instrument, each answer set by the test and each call written down.
class RecordingHost final : public IMidiMappingHost, public IPresetBrowserSelection
{
public:
    void TellHostAssignmentsChanged() override { ++mHostTold; }
    MidiInputSettings GetMidiInputSettings() const override { return mInput; }
    bool AcceptsMidiAssignment(std::int32_t controller, std::int32_t) const override
    {
        return !mRefused.contains(controller);
    }
    bool IsHardwareAssignModeOn() const override { return false; }
    std::optional<bool> AskProcessorForController(std::int32_t controller, std::int32_t channel) override
    {
        mProcessorAsked.emplace_back(controller, channel);
        return mProcessorAnswer;
    }
    PresetBrowserReach GetPresetBrowserReach() const override { return mReach; }
    IPresetBrowserSelection* GetPresetBrowserSelection() override
    {
        return mReach == PresetBrowserReach::Ready ? this : nullptr;
    }
    void ShowHardwareReadOut(ParamId id, std::int32_t controller, bool applied, float) override
    {
        mReadOuts.push_back({id, controller, applied});
    }
    const std::string& GetHardwareControllerName() const override { return mControllerName; }
    std::int32_t GetHostApplication() const override { return mHostApplication; }

    void NotifyMidiCcHelper() override { ++mHelperNotices; }
    bool SelectPlaylistAt(int index) override { return Select("playlist", index); }
    bool SelectSongAt(int index) override { return Select("song", index); }
    bool SelectSongPresetAt(int position) override { return Select("preset", position); }

    struct ReadOut
    {
        ParamId mId;
        std::int32_t mController;
        bool mApplied;
        bool operator==(const ReadOut&) const = default;
    };

    int mHostTold = 0;
    MidiInputSettings mInput;
    std::set<std::int32_t> mRefused;
    // The processor's answer; none: there is no processor.
    std::optional<bool> mProcessorAnswer = true;
    std::vector<std::pair<std::int32_t, std::int32_t>> mProcessorAsked;
    PresetBrowserReach mReach = PresetBrowserReach::Ready;
    std::vector<ReadOut> mReadOuts;
    int mHelperNotices = 0;
    std::vector<std::pair<std::string, int>> mSelections;
    std::string mControllerName;
    std::int32_t mHostApplication = 0;

private:
    bool Select(const char* what, int index)
    {
        mSelections.emplace_back(what, index);
        return true;
    }
};

// What a face that keeps its own copy of the values hears of them.
class RecordingMirror final : public IValueMirror
{
public:
    void ValueTaken(Steinberg::Vst::ParamID id) override { mTaken.push_back(id); }
    void ValueChangedUntold(Steinberg::Vst::ParamID id) override { mUntold.push_back(id); }
    void ValueStoredSilently(Steinberg::Vst::ParamID) override {}
    void LoadGoesToEngine() override {}

    std::vector<ParamId> mTaken;
    std::vector<ParamId> mUntold;
};

// The origins a parameter's listener hears.
class OriginListener final : public IParamListener
{
public:
    void OnParamChanged(ParamId, const ParamValue&, std::int32_t origin) override { mOrigins.push_back(origin); }
    std::vector<std::int32_t> mOrigins;
};

class MidiMappingTest : public DescriptionTestSupport::DescriptionTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(ReadFile(TARSEL_DESCRIPTION_FILE), Norvane::MultiThreadLoader::Loaded) << mLog.All();
        mModel.CreateSlotParameters(SlotData{0, kInstrument, false}, kInstrument);
        mWired.Connect();
        const std::optional<ParamId> first = mMidi.GetFirstCcHelperId();
        ASSERT_TRUE(first.has_value());
        mFirstHelper = *first;
        mFreq = GetParamIdFromName(kInstrument, "FREQ_OSC1").value();
        mTune = GetParamIdFromName(kInstrument, "TUNE_OSC1").value();
    }

    ParamId Helper(std::int32_t channel, std::int32_t controller) const
    {
        return mFirstHelper + static_cast<ParamId>(channel * kControllersPerChannel + controller);
    }
    float ValueOf(ParamId id) const { return mModel.GetParamFloatValue(id); }
    void Set(ParamId id, float value)
    {
        ParamValue written(value);
        mRoad.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), id, written);
    }
    // The learn switch as the controller turns it: written through the road, then taken from the
    // reserved parameter it was written to.
    void Learn(bool on)
    {
        mMidi.SetMidiLearnActive(on);
        const ParamId learnSwitch = mModel.GetReservedInternalParamId(ReservedInternal::MidiAssign, 0).value();
        mMidi.TakeLearnSwitch(mModel.GetParamInterface(learnSwitch).GetValue());
    }
    // The last record published in "ParamIdMidiAssignmentChanged".
    MidiAssignmentChangeRecord PublishedRecord()
    {
        const auto id = static_cast<ParamId>(mMidi.GetMidiAssignmentChangedParamId());
        const ParamValue& value = mModel.GetParamInterface(id).GetValue();
        const std::optional<MidiAssignmentChangeRecord> record =
            MidiAssignmentChangeRecord::FromBytes(value.GetData(), value.GetLength());
        EXPECT_TRUE(record.has_value()) << "no record published";
        return record.value_or(MidiAssignmentChangeRecord{});
    }

    ChangeRoadTestSupport::RoadOverModel mWired{kInstrument};
    ParameterModel& mModel = mWired.mModel;
    ParamChangePath& mRoad = mWired.mRoad;
    RecordingHost mHost;
    MidiMapping mMidi{mModel, mRoad, mHost};
    ParamId mFirstHelper = kNoParamId;
    ParamId mFreq = kNoParamId;
    ParamId mTune = kNoParamId;
};

TEST_F(MidiMappingTest, AHelperValueLearnsItsControllerForTheSelectedParameterOnly)
{
    struct Case
    {
        const char* name;
        bool learning;
        bool targetSelected;
        bool refused;
        bool learnt;
    };
    const Case cases[] = {
        {"learning with a target", true, true, false, true},
        {"learning without a target", true, false, false, false},
        {"a target while not learning", false, true, false, false},
        {"a controller the instrument refuses", true, true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mMidi.SetMIDICCAssigned(static_cast<std::int32_t>(mFreq), -1, -1, false, false);
        mHost.mHostTold = 0;
        mHost.mRefused = c.refused ? std::set<std::int32_t>{40} : std::set<std::int32_t>{};
        Learn(true);
        mMidi.SetLastSelectedParameterId(c.targetSelected ? mFreq : mTune, false, false);
        if (!c.targetSelected)
            mMidi.DeselectParameterForAssignment();
        Learn(c.learning);
        Set(mFreq, 0.3f);

        EXPECT_EQ(mMidi.HandleCcHelperValue(Helper(1, 40), 0.9), Steinberg::kResultOk);

        EXPECT_EQ(mMidi.GetAssignedParamId(40, 1, 0), c.learnt ? static_cast<std::int32_t>(mFreq) : -1);
        EXPECT_EQ(mHost.mHostTold, c.learnt ? 1 : 0);
        if (c.learnt)
        {
            EXPECT_FLOAT_EQ(ValueOf(mFreq), 0.3f) << "a learning controller moves nothing";
            const MidiAssignmentChangeRecord record = PublishedRecord();
            EXPECT_EQ(record.mParamId, static_cast<std::int32_t>(mFreq));
            EXPECT_EQ(record.mController, 40);
            EXPECT_EQ(record.mChannel, 1);
        }
        Learn(false);
    }
}

TEST_F(MidiMappingTest, LearningAnotherControllerMovesTheAssignmentAndAControllerLeavesItsOldParameter)
{
    Learn(true);
    mMidi.SetLastSelectedParameterId(mFreq, false, false);
    mMidi.HandleCcHelperValue(Helper(0, 20), 0.5);
    mMidi.HandleCcHelperValue(Helper(0, 21), 0.5);
    EXPECT_EQ(mMidi.GetAssignedParamId(21, 0, 0), static_cast<std::int32_t>(mFreq));
    EXPECT_EQ(mMidi.GetAssignedParamId(20, 0, 0), -1);

    // Controller 21 learnt for another parameter leaves the first one.
    mMidi.SetLastSelectedParameterId(mTune, false, false);
    mMidi.HandleCcHelperValue(Helper(0, 21), 0.5);
    EXPECT_EQ(mMidi.GetAssignedParamId(21, 0, 0), static_cast<std::int32_t>(mTune));
    EXPECT_TRUE(mMidi.GetCurrentMidiConfig(false).GetAssignedControllers(static_cast<std::int32_t>(mFreq), false).empty());
}

TEST_F(MidiMappingTest, InMacroAssignModeAClickIsHandedBackForTheMacrosAndLeavesTheLearnTargetAlone)
{
    const ParamId mode = mModel.GetReservedStateParamId(0, "MapAssignModeOn").value_or(kNoParamId);
    ASSERT_NE(mode, kNoParamId);
    Learn(true);
    mMidi.SetLastSelectedParameterId(mTune, false, false);
    Set(mode, 1.0f);

    EXPECT_EQ(mMidi.SetLastSelectedParameterId(mFreq, false, false), mModel.GetParamDescriptorById(mFreq));
    EXPECT_EQ(mMidi.GetLearnTarget(), static_cast<std::int32_t>(mTune)) << "the click is the macros', not learning's";
    EXPECT_EQ(mMidi.SetLastSelectedParameterId(mode, false, false), nullptr) << "the mode's own switch is no destination";

    // Out of the mode the click is learning's again, and nothing is handed back.
    Set(mode, 0.0f);
    EXPECT_EQ(mMidi.SetLastSelectedParameterId(mFreq, false, false), nullptr);
    EXPECT_EQ(mMidi.GetLearnTarget(), static_cast<std::int32_t>(mFreq));
}

TEST_F(MidiMappingTest, WhatTheAudioThreadHeardLearnsAsTheHelperWouldAndNothingElse)
{
    // Bank selects choose songs and playlists, the RPN and NRPN controllers carry numbers: none is a
    // control's movement to learn.
    const std::pair<std::int32_t, bool> cases[] = {{74, true}, {0, false}, {32, false}, {6, false},
                                                   {38, false}, {98, false}, {101, false}, {64, true}};
    Learn(true);
    for (const auto& [controller, learnt] : cases)
    {
        SCOPED_TRACE(controller);
        mMidi.SetLastSelectedParameterId(mFreq, false, false);
        mMidi.LearnHeardController(controller, 2);
        EXPECT_EQ(mMidi.GetAssignedParamId(controller, 2, 0), learnt ? static_cast<std::int32_t>(mFreq) : -1);
    }
    // Out of the table's range nothing is learnt, nor asked for.
    mMidi.LearnHeardController(130, 2);
    mMidi.LearnHeardController(5, 16);
    EXPECT_EQ(mMidi.GetAssignedParamId(130, 2, 0), -1);
    EXPECT_EQ(mMidi.GetAssignedParamId(5, 16, 0), -1);
}

TEST_F(MidiMappingTest, AnAssignmentIsKeptPublishedAndRemoved)
{
    ASSERT_TRUE(mMidi.SetMIDICCAssigned(static_cast<std::int32_t>(mFreq), 10, 3, false, true));
    EXPECT_EQ(mMidi.GetAssignedParamId(10, 3, 0), static_cast<std::int32_t>(mFreq));
    EXPECT_EQ(mMidi.GetAssignment(10, 3, true).paramId, static_cast<std::int32_t>(mFreq))
        << "the audio thread's table follows";
    EXPECT_EQ(mHost.mHostTold, 1);
    MidiAssignmentChangeRecord record = PublishedRecord();
    EXPECT_EQ(record.mController, 10);
    EXPECT_EQ(record.mChannel, 3);
    EXPECT_FLOAT_EQ(record.mMin, 0.0f);
    EXPECT_FLOAT_EQ(record.mMax, 1.0f);

    // A host's own value of the parameter lets go of the controller's helper.
    mMidi.ReleaseControllersOf(mFreq, mFirstHelper);
    EXPECT_FLOAT_EQ(ValueOf(Helper(3, 10)), -1.0f);

    // A second click on the learnt control while learning, asking removal, takes every controller off.
    Learn(true);
    mMidi.SetLastSelectedParameterId(mFreq, true, false);
    EXPECT_EQ(mMidi.GetAssignedParamId(10, 3, 0), -1);
    EXPECT_FALSE(mMidi.GetAssignment(10, 3, true).found && mMidi.GetAssignment(10, 3, true).paramId != -1);
    EXPECT_EQ(mHost.mHostTold, 2);
    record = PublishedRecord();
    EXPECT_EQ(record.mParamId, static_cast<std::int32_t>(mFreq));
    EXPECT_EQ(record.mController, MidiAssignmentChangeRecord::kNone);
    EXPECT_EQ(record.mChannel, MidiAssignmentChangeRecord::kNone);
}

TEST_F(MidiMappingTest, AnAssignedControllerMovesItsParameterWhereThisSideTookIt)
{
    ASSERT_TRUE(mMidi.SetMIDICCAssigned(static_cast<std::int32_t>(mFreq), 30, 0, false, false));
    Set(mFreq, 0.1f);

    // The processor took the controller first: it applies the moves, this side does not.
    mHost.mProcessorAnswer = false;
    EXPECT_EQ(mMidi.HandleCcHelperValue(Helper(0, 30), 0.8), Steinberg::kResultOk);
    EXPECT_FLOAT_EQ(ValueOf(mFreq), 0.1f);
    EXPECT_TRUE(mHost.mReadOuts.empty());
    EXPECT_EQ(mHost.mProcessorAsked, (std::vector<std::pair<std::int32_t, std::int32_t>>{{30, 0}}));

    mHost.mProcessorAnswer = true;
    EXPECT_EQ(mMidi.HandleCcHelperValue(Helper(0, 30), 0.8), Steinberg::kResultOk);
    EXPECT_FLOAT_EQ(ValueOf(mFreq), 0.8f);
    EXPECT_EQ(mHost.mReadOuts, (std::vector<RecordingHost::ReadOut>{{mFreq, 30, true}}));
    EXPECT_EQ(mHost.mHelperNotices, 2) << "the browser hears of every helper value";

    // An unassigned controller reaches nothing; an id that is no helper is refused.
    EXPECT_EQ(mMidi.HandleCcHelperValue(Helper(0, 31), 0.2), Steinberg::kResultOk);
    EXPECT_FLOAT_EQ(ValueOf(mFreq), 0.8f);
    EXPECT_EQ(mMidi.HandleCcHelperValue(mFirstHelper + 16 * kControllersPerChannel, 0.2), Steinberg::kResultFalse);

    // Without a processor nothing else applies the moves: this side does.
    mHost.mProcessorAnswer = std::nullopt;
    EXPECT_EQ(mMidi.HandleCcHelperValue(Helper(0, 30), 0.3), Steinberg::kResultOk);
    EXPECT_FLOAT_EQ(ValueOf(mFreq), 0.3f);
    EXPECT_EQ(mHost.mReadOuts.back(), (RecordingHost::ReadOut{mFreq, 30, true}));
}

TEST_F(MidiMappingTest, BankSelectsChooseFromTheBrowserOnceItIsReady)
{
    struct Case
    {
        PresetBrowserReach reach;
        std::vector<std::pair<std::string, int>> selections;
    };
    const Case cases[] = {
        {PresetBrowserReach::NoPresetManager, {}},
        {PresetBrowserReach::NotReady, {}},
        {PresetBrowserReach::Ready, {{"song", 64}, {"playlist", 3}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.reach));
        mHost.mReach = c.reach;
        mHost.mSelections.clear();
        EXPECT_EQ(mMidi.HandleCcHelperValue(Helper(0, 32), 64.0 / 127.0), Steinberg::kResultOk);
        EXPECT_EQ(mMidi.HandleCcHelperValue(Helper(0, 0), 3.0 / 127.0), Steinberg::kResultOk);
        EXPECT_EQ(mHost.mSelections, c.selections);
    }
    // A bank select of another channel than the instrument's is not for it.
    mHost.mSelections.clear();
    mHost.mInput.mInputChannel = 2;
    mMidi.HandleCcHelperValue(Helper(0, 32), 10.0 / 127.0);
    mMidi.HandleCcHelperValue(Helper(1, 32), 11.0 / 127.0);
    EXPECT_EQ(mHost.mSelections, (std::vector<std::pair<std::string, int>>{{"song", 11}}));
}

TEST_F(MidiMappingTest, TheHostIsPointedToTheHelperOfEachControllerOnTheInstrumentsChannel)
{
    struct Case
    {
        std::int32_t inputChannel;
        std::int32_t channel;
        std::int32_t controller;
        std::optional<ParamId> expected;
    };
    const Case cases[] = {
        {0, 0, 7, Helper(0, 7)},
        {0, 15, 129, Helper(15, 129)},
        {0, 16, 7, std::nullopt},
        {0, -1, 7, std::nullopt},
        {0, 0, -1, std::nullopt},
        {0, 0, 130, std::nullopt},
        {3, 2, 7, Helper(2, 7)},
        {3, 1, 7, std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "input " << c.inputChannel << " channel " << c.channel << " cc "
                                        << c.controller);
        mHost.mInput.mInputChannel = c.inputChannel;
        ParamId id = kNoParamId;
        const bool found = mMidi.FindControllerParam(1, c.channel, c.controller, id);
        ASSERT_EQ(found, c.expected.has_value());
        if (found)
        {
            EXPECT_EQ(id, *c.expected);
        }
    }
}

// The host's face of the same question: the helper with kResultOk, and a refusal that leaves the host's id as it was
// (a host may keep asking with the id of its last answer).
TEST_F(MidiMappingTest, TheHostsAssignmentQuestionAnswersTheHelperOrLeavesItsIdAlone)
{
    struct Case
    {
        std::int32_t channel;
        std::int32_t controller;
        std::optional<ParamId> expected;
    };
    constexpr ParamId kHostsOwn = 4242;
    for (const Case& c : {Case{0, 7, Helper(0, 7)}, Case{15, 129, Helper(15, 129)}, Case{16, 7, std::nullopt},
                          Case{0, 130, std::nullopt}})
    {
        SCOPED_TRACE(testing::Message() << "channel " << c.channel << " cc " << c.controller);
        ParamId id = kHostsOwn;
        const Steinberg::tresult result = mMidi.GetControllerAssignment(1, c.channel, c.controller, id);
        EXPECT_EQ(result, c.expected ? Steinberg::kResultOk : Steinberg::kResultFalse);
        EXPECT_EQ(id, c.expected.value_or(kHostsOwn));
    }
}

// A controller the host handed the processor alone: the processor applied its value on the audio
// thread, and the parameter takes it as a controller's value reaching it here would be taken, the
// face that mirrors the values for its host being told of a change its host could not see.
TEST_F(MidiMappingTest, AValueTheProcessorAppliedIsTakenAsTheControllerPathsWouldBe)
{
    RecordingMirror mirror;
    mRoad.SetValueMirror(&mirror);
    OriginListener listener;
    mModel.AddParamListener(mFreq, &listener);
    const auto midiController = static_cast<std::int32_t>(kOriginMidiController);

    // The controller path's own write, to compare with.
    Set(mFreq, 0.1f);
    mWired.mRoutes.mCalls.clear();
    listener.mOrigins.clear();
    ParamValue direct(0.6f);
    ASSERT_TRUE(mRoad.SetParamValue(static_cast<std::uint32_t>(kOriginMidiController), mFreq, direct));
    const std::vector<std::string> controllerPath = mWired.mRoutes.mCalls;
    EXPECT_EQ(listener.mOrigins, std::vector<std::int32_t>{midiController});
    EXPECT_TRUE(mirror.mUntold.empty()) << "the controller path's own host sent the value";

    Set(mFreq, 0.1f);
    mWired.mRoutes.mCalls.clear();
    listener.mOrigins.clear();
    mirror.mTaken.clear();
    mMidi.TakeValueFromProcessor(mFreq, 0.6f);

    EXPECT_FLOAT_EQ(ValueOf(mFreq), 0.6f);
    EXPECT_EQ(mWired.mRoutes.mCalls, controllerPath) << "the host, the engine and the preset hear as from the path";
    EXPECT_EQ(listener.mOrigins, std::vector<std::int32_t>{midiController});
    EXPECT_EQ(mirror.mTaken, std::vector<ParamId>{mFreq});
    EXPECT_EQ(mirror.mUntold, std::vector<ParamId>{mFreq}) << "told after it was taken";

    // A value no parameter takes is told to nobody.
    mirror.mTaken.clear();
    mirror.mUntold.clear();
    mMidi.TakeValueFromProcessor(MakeSlotParamId(mFreq, 2), 0.6f);
    EXPECT_TRUE(mirror.mTaken.empty());
    EXPECT_TRUE(mirror.mUntold.empty());

    mModel.RemoveParamListenerById(mFreq, listener);
    mRoad.SetValueMirror(nullptr);
}

// The assignment the audio thread plays by, in the processor's form: an entry that follows the
// global take-over mode carries the mode in force; the "MIDI Controller" switch is read as written.
TEST_F(MidiMappingTest, TheAudioThreadPlaysTheAssignmentByTheModeInForce)
{
    ASSERT_TRUE(mMidi.SetMIDICCAssigned(static_cast<std::int32_t>(mFreq), 12, 4, false, false));
    mMidi.SetMidiAssignmentRange(12, 4, 0, 32.0f / 127.0f, 96.0f / 127.0f);
    const std::int32_t modes[] = {0, 1, 2};
    for (const std::int32_t mode : modes)
    {
        SCOPED_TRACE(mode);
        mMidi.TakeGlobalTakeoverMode(mode);
        const MidiCcAssignment assignment = mMidi.GetAudioAssignment(12, 4);
        EXPECT_EQ(assignment.mTargetId, static_cast<std::int32_t>(mFreq));
        EXPECT_TRUE(assignment.mFound);
        EXPECT_TRUE(assignment.mActive);
        EXPECT_FLOAT_EQ(assignment.mMinimum, 32.0f / 127.0f);
        EXPECT_FLOAT_EQ(assignment.mMaximum, 96.0f / 127.0f);
        EXPECT_EQ(assignment.mTakeoverMode, mode) << "a learnt entry follows the global mode";
    }
    const MidiCcAssignment none = mMidi.GetAudioAssignment(13, 4);
    EXPECT_EQ(none.mTargetId, -1);
    EXPECT_FALSE(none.mActive);

    EXPECT_FALSE(mMidi.IsControllerSwitchOn());
    mMidi.SetControllerSwitch(true);
    EXPECT_TRUE(mMidi.IsControllerSwitchOn());
}

// The connected controller's name decides how an encoder's values read: a relative encoder's value
// stands for steps around the centre, its parameter put back there so that the next detent is a
// change again; a generic controller's knob sends positions, stepping by how it moved and leaving
// its parameter where it is.
TEST_F(MidiMappingTest, AnEncoderReadsByTheConnectedControllerAndSteppedValuesStayInRange)
{
    HardwareEncoders& encoders = mMidi.Encoders();
    const float centre = 64.0f / 127.0f;

    mHost.mControllerName = "Tonedeck mk3";
    Set(mTune, 0.9f);
    EXPECT_EQ(encoders.GetRelativeEncoderStep(mTune, 0.0f), 0);
    EXPECT_FLOAT_EQ(ValueOf(mTune), 0.9f) << "no value, no move";
    EXPECT_EQ(encoders.GetRelativeEncoderStep(mTune, 70.0f / 127.0f), 1);
    EXPECT_NEAR(ValueOf(mTune), centre, 1e-5f);
    EXPECT_EQ(encoders.GetRelativeEncoderStep(mTune, 60.0f / 127.0f), -1);

    mHost.mControllerName = "Generic MIDI Controller";
    Set(mTune, 0.9f);
    encoders.GetRelativeEncoderStep(mTune, 0.3f);
    EXPECT_EQ(encoders.GetRelativeEncoderStep(mTune, 0.4f), 1);
    EXPECT_EQ(encoders.GetRelativeEncoderStep(mTune, 0.2f), -1);
    EXPECT_FLOAT_EQ(ValueOf(mTune), 0.9f) << "a knob's position is not set back";

    Set(mFreq, 0.5f);
    encoders.StepParamByEncoder(mFreq, 1000, 0.0f);
    EXPECT_FLOAT_EQ(ValueOf(mFreq), 1.0f);
    encoders.StepParamByEncoder(mFreq, -2000, 0.0f);
    EXPECT_FLOAT_EQ(ValueOf(mFreq), 0.0f);
}

// Two instances on one controller: each knob steps from the position its own instance last saw
// and each button toggles its own instance's state, whatever the other instance was sent.
TEST_F(MidiMappingTest, TwoInstancesEncodersKeepTheirOwnKnobPositionsAndToggles)
{
    HardwareEncoders first{mModel, mRoad, mHost};
    HardwareEncoders second{mModel, mRoad, mHost};

    mHost.mControllerName = "Generic MIDI Controller";
    EXPECT_EQ(first.GetRelativeEncoderStep(mTune, 0.3f), 0) << "the first position of a knob";
    EXPECT_EQ(first.GetRelativeEncoderStep(mTune, 0.4f), 1);
    EXPECT_EQ(second.GetRelativeEncoderStep(mTune, 0.6f), 0) << "the other instance's knob had no position yet";
    EXPECT_EQ(second.GetRelativeEncoderStep(mTune, 0.5f), -1);
    EXPECT_EQ(first.GetRelativeEncoderStep(mTune, 0.45f), 1) << "from 0.4, not from the other instance's 0.5";

    mHost.mControllerName = "Pebblepad";
    mHost.mHostApplication = EncoderDecoding::kBitwigHostCode;
    EXPECT_EQ(first.ToggleButtonForHost(mFreq, 0.3f), 1.0f);
    EXPECT_EQ(second.ToggleButtonForHost(mFreq, 0.3f), 1.0f) << "the other instance's button was not pressed";
    EXPECT_EQ(first.ToggleButtonForHost(mFreq, 0.3f), 0.0f);
}

// What the mapping sends down the road, on a road that only records: each path's value with the
// origin that path stands for (a controller's move, a value the processor applied, a host's own
// value letting go of a helper, the object's own writes), and a value the processor applied told
// to the host as untold only once the road took it.
TEST_F(MidiMappingTest, WhatTheMappingSendsDownTheRoadCarriesTheOriginOfItsPath)
{
    using ChangeRoadTestSupport::RecordedChangeRoad;
    using ChangeRoadTestSupport::SentCall;
    const auto controller = static_cast<std::int64_t>(kOriginMidiController);
    const auto internal = static_cast<std::int64_t>(kOriginInternal);
    const auto host = static_cast<std::int64_t>(kOriginHost);
    const ParamId freq = mFreq;
    const ParamId midiController = mModel.GetReservedInternalParamId(ReservedInternal::MidiController, 0).value();
    const auto nothing = [](MidiMapping&, RecordedChangeRoad&) {};

    const struct
    {
        const char* name;
        std::function<void(MidiMapping&, RecordedChangeRoad&)> arrange;
        std::function<void(MidiMapping&)> act;
        std::vector<SentCall> sent;
    } cases[] = {
        {"an assigned controller's move",
         [&](MidiMapping& midi, RecordedChangeRoad&) {
             midi.SetMIDICCAssigned(static_cast<std::int32_t>(freq), 30, 0, false, false);
         },
         [&](MidiMapping& midi) { midi.HandleCcHelperValue(Helper(0, 30), 0.75); },
         {SentCall::Value(controller, freq, 0.75f)}},
        {"a value the processor applied", nothing, [&](MidiMapping& midi) { midi.TakeValueFromProcessor(freq, 0.6f); },
         {SentCall::Value(controller, freq, 0.6f), SentCall::Untold(freq)}},
        {"a value the processor applied that the road refuses",
         [](MidiMapping&, RecordedChangeRoad& road) { road.mAccepts = false; },
         [&](MidiMapping& midi) { midi.TakeValueFromProcessor(freq, 0.6f); },
         {SentCall::Value(controller, freq, 0.6f)}},
        {"a host's own value letting go of the controller's helper",
         [&](MidiMapping& midi, RecordedChangeRoad&) {
             midi.SetMIDICCAssigned(static_cast<std::int32_t>(freq), 10, 3, false, false);
         },
         [&](MidiMapping& midi) { midi.ReleaseControllersOf(freq, mFirstHelper); },
         {SentCall::Value(host, Helper(3, 10), -1.0f)}},
        {"the MIDI controller reset", nothing, [](MidiMapping& midi) { midi.ResetMidiController(); },
         {SentCall::Value(internal, midiController, 0.0f)}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordedChangeRoad road;
        MidiMapping midi{mModel, road, mHost};
        c.arrange(midi, road);
        road.mSent.clear();
        c.act(midi);
        EXPECT_EQ(road.mSent, c.sent);
    }
}

// What the encoders on their own send down the road, on a road that only records: a relative
// encoder's parameter set back to the centre and a stepped parameter's clamped value, each as the
// object's own change, and nothing for a generic controller's knob, whose position is not set back.
TEST_F(MidiMappingTest, TheEncodersSendTheCentreAndTheirStepsAsTheObjectsOwnChanges)
{
    using ChangeRoadTestSupport::RecordedChangeRoad;
    using ChangeRoadTestSupport::SentCall;
    const auto internal = static_cast<std::int64_t>(kOriginInternal);
    const ParamId freq = mFreq;
    const ParamId tune = mTune;
    const struct
    {
        const char* name;
        const char* controllerName;
        std::function<void(HardwareEncoders&)> act;
        std::vector<SentCall> sent;
    } cases[] = {
        {"a relative encoder's detent", "Tonedeck mk3",
         [&](HardwareEncoders& encoders) { encoders.GetRelativeEncoderStep(tune, 70.0f / 127.0f); },
         {SentCall::Value(internal, tune, EncoderDecoding::kEncoderCentre)}},
        {"a relative encoder at rest", "Tonedeck mk3",
         [&](HardwareEncoders& encoders) { encoders.GetRelativeEncoderStep(tune, 0.0f); }, {}},
        {"a generic controller's knob", "Generic MIDI Controller",
         [&](HardwareEncoders& encoders) { encoders.GetRelativeEncoderStep(tune, 0.4f); }, {}},
        {"steps past the top", "Tonedeck mk3",
         [&](HardwareEncoders& encoders) { encoders.StepParamByEncoder(freq, 1000, 0.0f); },
         {SentCall::Value(internal, freq, 1.0f)}},
        {"steps past the bottom", "Tonedeck mk3",
         [&](HardwareEncoders& encoders) { encoders.StepParamByEncoder(freq, -1000, 0.0f); },
         {SentCall::Value(internal, freq, 0.0f)}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        mHost.mControllerName = c.controllerName;
        RecordedChangeRoad road;
        HardwareEncoders encoders{mModel, road, mHost};
        c.act(encoders);
        EXPECT_EQ(road.mSent, c.sent);
    }
}

} // namespace MidiMappingTesting
