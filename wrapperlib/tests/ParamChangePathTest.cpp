// The road of parameter changes and the edit history on their own, over a real parameter model read
// from a real description, without the controller: what each origin of a change tells the host,
// the engine and the preset, the gestures kept open on each parameter, the followers' order, the
// post of a change made off the message thread, and the undo steps the road leaves.

#include "ChangeRoadTestSupport.h"
#include "DescriptionTestSupport.h"
#include "ScopedMessageManager.h"

#include "HostValues/EditHistory.h"
#include "HostValues/InstanceLife.h"
#include "HostValues/ParamChangePath.h"
#include "ParamModel/BaseParameter.h"
#include "ParamModel/ParameterModel.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamIdLookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace ParamChangePathTesting {

using namespace Norvane::WrapperLib;
using namespace std::chrono_literals;
using DescriptionTestSupport::kInstrument;

using ChangeRoadTestSupport::RecordedRoutes;
using ChangeRoadTestSupport::RoadCore;

// Puts the road between its real neighbours, the parameter model and the edit history, while one
// RecordedRoutes object stands for all the receivers. The calls to host, preset, macros and engine
// land in mRoutes.mCalls in the order they came, as a word and a parameter id, and the tests
// compare that list.
class ParamChangePathTest : public DescriptionTestSupport::DescriptionTest
{
protected:
    void SetUp() override
    {
        // Cutoff starts at 0.25, the value the gesture test expects its undo to return to. A
        // failed ASSERT here keeps the test body from running.
        ASSERT_EQ(Read(DescriptionTestSupport::Description("<param name=\"Cutoff\" defaultvalnorm=\"0.25\"/>\n"
                                                           "<param name=\"Reso\" defaultvalnorm=\"0\"/>\n"
                                                           "<param name=\"Macro1\" defaultvalnorm=\"0\"/>\n")),
                  Norvane::MultiThreadLoader::Loaded);
        mModel.CreateSlotParameters(SlotData{0, kInstrument, false}, kInstrument);
        mCutoff = Id("Cutoff");
        mReso = Id("Reso");
        mMacro = Id("Macro1");
        // Without this the host would be told nothing, as
        // TheHostHearsNothingBeforeInitializeOrWhileTornDown shows.
        mLife.mInitialized = true;
        mHistory.Connect(mRoutes, mRoutes);
        mRoad.Connect({mRoutes, mRoutes, mRoutes, mRoutes, mRoutes, mRoutes});
        // The core is built before the road, so it was given this pointer variable, and the road
        // is put into it only now. Until this line the pointer is null.
        mRoadOfCore = &mRoad;
        // A second passes at each reading: every change is a step of its own unless a gesture groups
        // it, the history merging only changes closer than its window.
        mHistory.GetUndo().SetClock([this] { return mNow += 1s; });
    }

    ParamId Id(const std::string& name) const { return GetParamIdFromName(kInstrument, name).value(); }
    float ValueOf(ParamId id) const { return mModel.GetParamFloatValue(id); }
    // Answers with the road's own result: true when the change was applied or posted, false for
    // the takeover origin.
    bool Set(std::uint32_t origin, ParamId id, float value)
    {
        ParamValue written(value);
        return mRoad.SetParamValue(origin, id, written);
    }
    std::string Name(ParamId id) const { return std::to_string(id); }

    // The order of the members is the order of construction: the model takes the host's container,
    // the core the model, the history the core, and the road the model, the history and the life.
    // Moving one above something it takes would hand it an object not yet built.
    Steinberg::Vst::ParameterContainer mHostParameters;
    ParameterModel mModel{mHostParameters, kInstrument};
    InstanceLife mLife;
    RecordedRoutes mRoutes;
    ParamChangePath* mRoadOfCore = nullptr;
    RoadCore mCore{mModel, mRoadOfCore};
    EditHistory mHistory{{mModel, mLife, mCore}};
    ParamChangePath mRoad{mModel, mHistory, mLife};
    // Past the quiet time of the history's start.
    UndoSystem::TimePoint mNow{100s};
    ParamId mCutoff = kNoParamId;
    ParamId mReso = kNoParamId;
    ParamId mMacro = kNoParamId;
};

TEST_F(ParamChangePathTest, EachOriginTellsTheHostThePresetAndTheHistoryWhatItShould)
{
    // What one origin is expected to do. With stored the model takes the value, with modified the
    // preset is told, with performed the host is told the value, with gesture the host also gets a
    // begin and an end around it, and with recorded the history gains one step.
    struct Case
    {
        ParamChangeOrigin origin;
        bool stored;
        bool modified;
        bool performed;
        bool gesture;
        bool recorded;
    };
    // The macros are told for each origin in the table, so that has no column. kOriginMacro is
    // performed here because mCutoff is not in mRoutes.mDriven; for a driven destination the host
    // is not told.
    const Case cases[] = {
        {kOriginHost, true, true, false, false, false},
        {kOriginSilent, true, false, false, false, false},
        {kOriginInternal, true, true, true, false, false},
        {kOriginEngine, true, false, false, false, true},
        {kOriginMidiController, true, true, false, false, true},
        {kOriginMidiTakeover, false, true, false, false, false},
        {kOriginMacro, true, true, true, false, true},
        {kOriginSingleGesture, true, true, true, true, true},
        {kOriginMacroRecorded, true, true, true, false, true},
    };
    float value = 0.25f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "origin " << c.origin);
        mRoutes.mCalls.clear();
        const std::int32_t stepsBefore = mHistory.GetUndo().GetCurrentTransactionIndex();
        const float before = ValueOf(mCutoff);
        // Each row moves by 0.05, so none repeats the value in force: the host row writes 0.30,
        // the silent one 0.35. The takeover row asks for 0.55 and the model stays at the 0.50 that
        // the row before it stored.
        value += 0.05f;
        const bool answered = Set(static_cast<std::uint32_t>(c.origin), mCutoff, value);

        EXPECT_EQ(answered, c.origin != kOriginMidiTakeover) << "a control's shown position is no applied value";
        EXPECT_FLOAT_EQ(ValueOf(mCutoff), c.stored ? value : before);
        // The order is part of the check: the preset and the macros hear of the change before the
        // host gets its value, and a gesture's begin comes before all of them.
        std::vector<std::string> expected;
        if (c.gesture)
            expected.push_back("begin " + Name(mCutoff));
        if (c.modified)
            expected.push_back("modified " + Name(mCutoff));
        expected.push_back("macros " + Name(mCutoff));
        if (c.performed)
            expected.push_back("perform " + Name(mCutoff));
        if (c.gesture)
            expected.push_back("end " + Name(mCutoff));
        EXPECT_EQ(mRoutes.mCalls, expected);
        EXPECT_EQ(mHistory.GetUndo().GetCurrentTransactionIndex() - stepsBefore, c.recorded ? 1 : 0);
    }
}

TEST_F(ParamChangePathTest, TheHostHearsNothingBeforeInitializeOrWhileTornDown)
{
    struct Case
    {
        bool initialized;
        bool terminating;
    };
    for (const Case c : {Case{false, false}, Case{true, true}})
    {
        mLife.mInitialized = c.initialized;
        mLife.mTerminating = c.terminating;
        mRoutes.mCalls.clear();
        // The two cases write different values, 0.6 and then 0.5, so the second is a real change
        // as well.
        EXPECT_TRUE(Set(kOriginInternal, mCutoff, c.initialized ? 0.5f : 0.6f));
        EXPECT_EQ(mRoutes.mCalls, (std::vector<std::string>{"modified " + Name(mCutoff), "macros " + Name(mCutoff)}));
    }
}

TEST_F(ParamChangePathTest, OnlyTheWheelEchoHostHearsAControllersMoveBack)
{
    struct Case
    {
        std::int32_t hostKind;
        bool performed;
    };
    float value = 0.25f;
    // Kind 3 alone among these gets the controller's move back; 0 and 7 get none.
    for (const Case c : {Case{0, false}, Case{3, true}, Case{7, false}})
    {
        SCOPED_TRACE(testing::Message() << "host kind " << c.hostKind);
        mRoad.SetHostKind(c.hostKind);
        mRoutes.mCalls.clear();
        value += 0.1f;
        EXPECT_TRUE(Set(kOriginMidiController, mCutoff, value));
        EXPECT_EQ(std::count(mRoutes.mCalls.begin(), mRoutes.mCalls.end(), "perform " + Name(mCutoff)),
                  c.performed ? 1 : 0);
    }
}

// The values the macros give a destination they drive stay out of the host's record; the
// musician's own turn of it is an edit of that destination, as any other parameter's.
TEST_F(ParamChangePathTest, AMusiciansEditOfAMacroDrivenDestinationIsItsOwnEditAndTheMacrosMovesOfItAreNot)
{
    mRoutes.mDriven.insert(mCutoff);
    const std::string cutoff = Name(mCutoff);
    EXPECT_TRUE(Set(kOriginSingleGesture, mCutoff, 0.5f));
    EXPECT_FLOAT_EQ(ValueOf(mCutoff), 0.5f);
    EXPECT_EQ(mRoutes.mCalls, (std::vector<std::string>{"begin " + cutoff, "modified " + cutoff, "macros " + cutoff,
                                                         "perform " + cutoff, "end " + cutoff}));

    // Inside the destination's open gesture the edit opens none of its own.
    mRoad.BeginEdit(kOriginSingleGesture, mCutoff);
    // Clears away the begin that BeginEdit has just sent, so the list holds the edit's own calls.
    mRoutes.mCalls.clear();
    EXPECT_TRUE(Set(kOriginSingleGesture, mCutoff, 0.6f));
    EXPECT_EQ(mRoutes.mCalls,
              (std::vector<std::string>{"modified " + cutoff, "macros " + cutoff, "perform " + cutoff}));
    mRoad.EndEdit(kOriginSingleGesture, mCutoff);

    const auto toldTheHost = [&] {
        return std::any_of(mRoutes.mCalls.begin(), mRoutes.mCalls.end(), [&](const std::string& call) {
            return call == "begin " + cutoff || call == "perform " + cutoff || call == "end " + cutoff;
        });
    };
    for (const ParamChangeOrigin origin : {kOriginMacro, kOriginMacroSilent})
    {
        SCOPED_TRACE(testing::Message() << "origin " << origin);
        mRoutes.mCalls.clear();
        // The comparison counts as 1 or 0, so kOriginMacro writes 0.8 and kOriginMacroSilent 0.7.
        // Neither equals the value before it, 0.6 and then 0.8.
        EXPECT_TRUE(Set(origin, mCutoff, 0.7f + 0.1f * static_cast<float>(origin == kOriginMacro)));
        EXPECT_FALSE(toldTheHost());
    }
}

TEST_F(ParamChangePathTest, APartsValueGoesToItsEngineAndNotToTheHost)
{
    mModel.CreateSlotParameters(SlotData{1, kInstrument, false}, kInstrument);
    const ParamId partCutoff = MakeSlotParamId(mCutoff, 1);
    EXPECT_TRUE(Set(kOriginInternal, partCutoff, 0.5f));
    EXPECT_FLOAT_EQ(ValueOf(partCutoff), 0.5f);
    // The same origin on slot 0 ends in perform; here engine takes that place.
    EXPECT_EQ(mRoutes.mCalls, (std::vector<std::string>{"modified " + Name(partCutoff), "macros " + Name(partCutoff),
                                                         "engine " + Name(partCutoff)}));
}

TEST_F(ParamChangePathTest, FollowersHearTheStoredValueInTheirOrderBeforeTheMacros)
{
    std::vector<std::string> heard;
    // The name is captured by copy because the loop variable is gone before the follower is
    // called.
    for (const std::string name : {"first", "second"})
        mRoad.AddFollower([&, name](const AppliedChange& change) {
            // The value is read from the parameter itself, so 0.5 here proves that it was stored
            // before the followers ran.
            heard.push_back(name + " " + Name(change.mId) + " " + std::to_string(change.mParameter.GetValue().GetFloat()));
            // Written among the routes' calls too, so one list shows the followers between the
            // preset and the macros.
            mRoutes.mCalls.push_back(name);
        });
    EXPECT_TRUE(Set(kOriginInternal, mReso, 0.5f));
    EXPECT_EQ(heard, (std::vector<std::string>{"first " + Name(mReso) + " 0.500000", "second " + Name(mReso) + " 0.500000"}));
    EXPECT_EQ(mRoutes.mCalls, (std::vector<std::string>{"modified " + Name(mReso), "first", "second",
                                                         "macros " + Name(mReso), "perform " + Name(mReso)}));
}

TEST_F(ParamChangePathTest, ChangesBroughtAboutByAChangeShareItsOuterNumber)
{
    std::vector<std::uint64_t> numbers;
    mRoad.AddFollower([&](const AppliedChange& change) {
        numbers.push_back(mRoad.GetOuterChangeNumber());
        if (change.mId == mCutoff)
        {
            ParamValue follows(0.75f);
            mRoad.SetParamValue(kOriginInternal, mReso, follows);
        }
    });
    Set(kOriginInternal, mCutoff, 0.5f);
    Set(kOriginInternal, mReso, 0.25f);
    // The three entries are the Cutoff change, the Reso change nested in it, and the separate Reso
    // change. With n for the first, the list is n, n, n + 1.
    ASSERT_EQ(numbers.size(), 3u);
    EXPECT_EQ(numbers[0], numbers[1]) << "the change the first brought about";
    EXPECT_EQ(numbers[2], numbers[0] + 1);
}

TEST_F(ParamChangePathTest, GesturesOfSeveralParametersOpenAndCloseEachOnItsOwn)
{
    mRoad.BeginEdit(kOriginSingleGesture, mCutoff);
    mRoad.BeginEdit(kOriginSingleGesture, mReso);
    mRoad.BeginEdit(kOriginSingleGesture, mCutoff);
    EXPECT_TRUE(mRoad.IsUnderEdit(mCutoff));
    // Reso was opened last, and the repeated begin of Cutoff does not bring Cutoff back in front.
    EXPECT_EQ(mRoad.GetEditedParamId(), mReso);

    // A value inside the open gesture is one more step of it.
    EXPECT_TRUE(Set(kOriginSingleGesture, mReso, 0.5f));
    mRoad.EndEdit(kOriginSingleGesture, mReso);
    EXPECT_EQ(mRoad.GetEditedParamId(), mCutoff);
    mRoad.EndEdit(kOriginSingleGesture, mReso);
    // One end closes Cutoff although it was begun twice, so begins are not counted.
    mRoad.EndEdit(kOriginSingleGesture, mCutoff);
    EXPECT_EQ(mRoad.GetEditedParamId(), kNoParamId);
    EXPECT_FALSE(mRoad.IsUnderEdit(mCutoff));

    // Each gesture began and ended once with the host, the second end of one never begun again
    // and the second begin of an open one kept from it.
    EXPECT_EQ(mRoutes.mCalls, (std::vector<std::string>{"begin " + Name(mCutoff), "begin " + Name(mReso),
                                                         "modified " + Name(mReso), "macros " + Name(mReso),
                                                         "perform " + Name(mReso), "end " + Name(mReso),
                                                         "end " + Name(mCutoff)}));
}

TEST_F(ParamChangePathTest, AChangeMadeOffTheMessageThreadIsPostedThereWithItsValue)
{
    const TestSupport::ScopedMessageManager messageManager;
    bool answered = false;
    std::thread other([&] { answered = Set(kOriginHost, mCutoff, 0.5f); });
    other.join();
    EXPECT_TRUE(answered);
    EXPECT_FLOAT_EQ(ValueOf(mCutoff), 0.25f) << "applied only when the message thread takes it";
    // The routes only note the post and do not deliver it, so the model still holds 0.25 while the
    // value 0.5 waits.
    EXPECT_EQ(mRoutes.mPosted, (std::vector<std::pair<ParamId, float>>{{mCutoff, 0.5f}}));
    EXPECT_TRUE(mRoutes.mCalls.empty());
}

TEST_F(ParamChangePathTest, AGesturesChangesAreOneStepThatUndoesThroughTheRoad)
{
    mRoad.BeginEdit(kOriginSingleGesture, mCutoff);
    // The clock moves on with each reading, so it is the open gesture, and not closeness in time,
    // that joins 0.3, 0.4 and 0.5 into one step.
    for (const float value : {0.3f, 0.4f, 0.5f})
        Set(kOriginSingleGesture, mCutoff, value);
    mRoad.EndEdit(kOriginSingleGesture, mCutoff);
    ASSERT_EQ(mHistory.GetUndo().GetCurrentTransactionIndex(), 1);

    mRoutes.mCalls.clear();
    mHistory.GetUndo().Undo();
    EXPECT_FLOAT_EQ(ValueOf(mCutoff), 0.25f);
    EXPECT_FALSE(mHistory.GetUndo().IsBusy());
    // The undo's own change is recorded nowhere, but the host hears of it inside a gesture.
    EXPECT_EQ(mHistory.GetUndo().GetCurrentTransactionIndex(), 0);
    EXPECT_TRUE(mHistory.GetUndo().CanRedo());
    EXPECT_EQ(mRoutes.mCalls.front(), "begin " + Name(mCutoff));
    EXPECT_EQ(mRoutes.mCalls.back(), "end " + Name(mCutoff));
}

TEST_F(ParamChangePathTest, WhatTheHistoryLeavesOutAndWhatItTakesAsTheValueBefore)
{
    struct Case
    {
        const char* what;
        // What happens between two edits of the parameter.
        std::function<void()> between;
        std::int32_t steps;
        // Where the second edit's undo takes the parameter.
        float undoneTo;
    };
    const Case cases[] = {
        // A value the instrument restores between two edits is no step: the second edit's undo
        // goes back to the first edit's value, so the history keeps no hole.
        {"a silent change", [this] { Set(kOriginSilent, mCutoff, 0.8f); }, 2, 0.5f},
        // After a load the values in force are the sound: the next edit goes back to them.
        {"a load",
         [this] {
             Set(kOriginSilent, mCutoff, 0.8f);
             mHistory.ForgetLastValues();
         },
         2, 0.8f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty history and no remembered values, so the steps and values
        // of the case before do not count.
        mHistory.GetUndo().Clear();
        mHistory.ForgetLastValues();
        mNow += 10s; // past the quiet time after a clear
        // Brings the parameter back to 0.25 without a step, since the case before left it
        // elsewhere.
        Set(kOriginSilent, mCutoff, 0.25f);
        Set(kOriginMacro, mCutoff, 0.5f);
        c.between();
        // Traced for the silent change: 0.25, an edit to 0.5, a silent 0.8, an edit to 0.9. The
        // undo gives 0.5, not the 0.8 that was in force. With ForgetLastValues in between, 0.8
        // counts as the value before, and the undo gives 0.8.
        Set(kOriginMacro, mCutoff, 0.9f);
        EXPECT_EQ(mHistory.GetUndo().GetCurrentTransactionIndex(), c.steps);
        mNow += 1s;
        mHistory.GetUndo().Undo();
        EXPECT_FLOAT_EQ(ValueOf(mCutoff), c.undoneTo);
    }
}

TEST_F(ParamChangePathTest, NothingIsRecordedWhileAStateIsAppliedOrTheRecordingIsOff)
{
    Set(kOriginMacro, mCutoff, 0.5f);
    ASSERT_EQ(mHistory.GetUndo().GetCurrentTransactionIndex(), 1);

    mRoutes.mApplyingState = true;
    Set(kOriginMacro, mCutoff, 0.6f);
    EXPECT_EQ(mHistory.GetUndo().GetCurrentTransactionIndex(), 1) << "a restored state";
    mRoutes.mApplyingState = false;

    // The first argument turns recording on or off, and the second clears the steps already there.
    mHistory.SetRecording(false, false);
    Set(kOriginMacro, mCutoff, 0.7f);
    EXPECT_EQ(mHistory.GetUndo().GetCurrentTransactionIndex(), 1) << "recording off keeps the history";
    mHistory.SetRecording(false, true);
    EXPECT_FALSE(mHistory.GetUndo().CanUndo()) << "switched off with clear: its steps would undo over nothing";
    mHistory.SetRecording(true, false);
    EXPECT_TRUE(mHistory.IsRecording());
}

TEST_F(ParamChangePathTest, AHostsMoveOfAMacroSourceLeavesTheMacrosMoveOfItsDestinationUnrecorded)
{
    // Makes mCutoff a destination of mMacro, so the host's edit of the macro announces a move of
    // mCutoff by the macro.
    mRoutes.mSources[mMacro] = mCutoff;
    Set(kOriginHost, mMacro, 0.5f);
    Set(kOriginMacro, mCutoff, 0.5f);
    EXPECT_EQ(mHistory.GetUndo().GetCurrentTransactionIndex(), 0) << "the macro's move, not an edit";
    // What the host's move left behind is used up by one macro move: the first write leaves the
    // index at 0 and this one brings it to 1.
    Set(kOriginMacro, mCutoff, 0.6f);
    EXPECT_EQ(mHistory.GetUndo().GetCurrentTransactionIndex(), 1) << "only the next one is the macro's";
}

} // namespace ParamChangePathTesting
