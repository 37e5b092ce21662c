/*
 * Exercises the undo history through its public calls, with time and retries under the test's
 * control, so no case sleeps. Most tests share one fixture: steps are added to the history, the
 * fake clock decides whether they merge, stand apart or are ignored, and a log shows which steps
 * ran and in what order. A step returning false leaves the history busy until a posted retry
 * succeeds or is given up. Later tests put real parameter and preset changes through the same
 * history, and the last one uses the default poster with a real JUCE message queue.
 */
#include "ControllerCoreTestSupport.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetBrowserController.h"
#include "HostValues/ParameterUndoableChange.h"
#include "HostValues/PresetUndoableChange.h"
#include "HostValues/UndoSystem.h"
#include "XmlTestSupport.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <deque>

using namespace Norvane::WrapperLib;
using namespace ControllerCoreTestSupport;
using namespace std::chrono_literals;
namespace J = Norvane::JuceNorvaneLib;

namespace {

struct CountingListener : J::IUndoSystem::Listener
{
    // Counts notifications, so tests can tell a request that was answered from one that was
    // ignored.
    int calls = 0;
    void OnUndoSystemChanged() override { ++calls; }
};

// A history on a clock the test moves, with retries queued for the test to run.
class UndoSystemTest : public ::testing::Test
{
protected:
    UndoSystemTest()
    {
        mUndo.mListeners.insert(&mListener);
        Advance(10s); // well past the quiet window of the clock origin
    }

    // Nothing else moves mNow, so the gaps between two history calls are exactly the sums of these
    // steps.
    void Advance(std::chrono::milliseconds step) { mNow += step; }
    void RunPosted()
    {
        // The queue is swapped out before it runs, so a retry that posts itself again lands in the
        // fresh mPosted and waits for the next RunPosted. One call therefore stands for one
        // message-thread turn; running mPosted directly would also invalidate the loop when a call
        // appends to it.
        std::deque<std::function<void()>> posted;
        posted.swap(mPosted);
        for (auto& call : posted)
            call();
    }

    // A change whose steps log into mSteps as "+name" (redo) and "-name" (undo).
    void AddStep(const std::string& name)
    {
        // push_back returns nothing, so the comma expression supplies the true that reports the
        // step as done. Adding a step logs nothing by itself; entries appear when the history
        // redoes or undoes it.
        mUndo.AddLambdaChange([this, name] { return mSteps.push_back("+" + name), true; },
                              [this, name] { return mSteps.push_back("-" + name), true; }, name);
    }

    // mNow and mPosted must stay declared above mUndo: its two callbacks read them through this,
    // and members are built in declaration order and destroyed in reverse.
    UndoSystem::TimePoint mNow{};
    std::deque<std::function<void()>> mPosted;
    UndoSystem mUndo{[this] { return mNow; }, [this](std::function<void()> call) { mPosted.push_back(std::move(call)); }};
    CountingListener mListener;
    std::vector<std::string> mSteps;
};

TEST_F(UndoSystemTest, ChangesCloseInTimeShareOneTransaction)
{
    // Index 0 names the state before the first change, so transactions are numbered from 1 here.
    EXPECT_EQ(mUndo.GetTransactionName(0), "Initial State");
    AddStep("a");
    Advance(50ms);
    AddStep("b");
    ASSERT_EQ(mUndo.GetTransactionCount(), 1u);
    EXPECT_EQ(mUndo.GetTransactionName(1), "a | b");
    Advance(200ms);
    AddStep("c");
    EXPECT_EQ(mUndo.GetTransactionCount(), 2u);
    EXPECT_EQ(mUndo.GetCurrentTransactionIndex(), 2);
    // One notification for each of the three added steps, including b, which joined an existing
    // transaction.
    EXPECT_EQ(mListener.calls, 3);

    // Undoing the first transaction runs its changes from the last back to the first.
    Advance(200ms);
    // Moves from index 2 to 0 in one call: c's transaction is undone first, then the one holding a
    // and b.
    mUndo.GoToTransaction(0);
    EXPECT_EQ(mSteps, (std::vector<std::string>{"-c", "-b", "-a"}));
    EXPECT_FALSE(mUndo.IsBusy());
}

TEST_F(UndoSystemTest, NewEditAfterUndoDropsTheRedoTail)
{
    AddStep("a");
    Advance(200ms);
    AddStep("b");
    Advance(200ms);
    mUndo.Undo();
    EXPECT_TRUE(mUndo.CanRedo());
    Advance(200ms);
    // After the undo the current index is 1, so recording c discards b and takes its place as
    // transaction 2. The 200ms before it matter: an edit too soon after an undo is ignored.
    AddStep("c");
    EXPECT_FALSE(mUndo.CanRedo());
    EXPECT_EQ(mUndo.GetTransactionCount(), 2u);
    EXPECT_EQ(mUndo.GetTransactionName(2), "c");
}

TEST_F(UndoSystemTest, EchoesOfItsOwnWorkAreNotRecorded)
{
    AddStep("a");
    Advance(200ms);
    mUndo.Undo();
    Advance(100ms);
    // Only 100ms after the undo, so this counts as a consequence of it. Recording it would have
    // dropped the redo tail, which is why CanRedo is checked as well.
    AddStep("echo of the undo");
    EXPECT_EQ(mUndo.GetTransactionCount(), 1u);
    EXPECT_TRUE(mUndo.CanRedo());

    mUndo.Clear();
    EXPECT_EQ(mUndo.GetTransactionCount(), 0u);
    // Clearing silences the history for longer than an undo does: a step 2s later is still
    // ignored, while one 4s later is recorded.
    Advance(2s);
    AddStep("too early");
    EXPECT_EQ(mUndo.GetTransactionCount(), 0u);
    Advance(2s);
    AddStep("recorded");
    EXPECT_EQ(mUndo.GetTransactionCount(), 1u);

    mUndo.SetEnabled(false);
    // A full second rules out the quiet and merge windows, leaving the disabled state as the
    // reason nothing is recorded.
    Advance(1s);
    AddStep("disabled");
    EXPECT_EQ(mUndo.GetTransactionCount(), 1u);
}

TEST_F(UndoSystemTest, MovesToTheSameOrAnImpossibleIndex)
{
    AddStep("a");
    const int before = mListener.calls;
    // The history is already at index 1. The request still notifies once but runs no step, whereas
    // index 2, beyond the single transaction, is ignored without a notification.
    mUndo.GoToTransaction(1);
    EXPECT_EQ(mListener.calls, before + 1);
    EXPECT_FALSE(mUndo.IsBusy());
    mUndo.GoToTransaction(2);
    EXPECT_EQ(mListener.calls, before + 1);
    EXPECT_TRUE(mSteps.empty());
    EXPECT_EQ(mUndo.GetTransactionName(5), "");
}

TEST_F(UndoSystemTest, FailedStepIsRetriedOnTheMessageThreadUntilItSucceeds)
{
    int attempts = 0;
    // Fails on attempts 1 and 2 and succeeds on 3: the first comes from Undo itself, the others
    // from the two RunPosted calls.
    mUndo.AddLambdaChange([] { return true; }, [&attempts] { return ++attempts == 3; }, "stubborn");
    Advance(200ms);
    mUndo.Undo();
    EXPECT_EQ(attempts, 1);
    EXPECT_TRUE(mUndo.IsBusy());
    // The index keeps its old value until the step has really succeeded, and reaches 0 after the
    // third attempt.
    EXPECT_EQ(mUndo.GetCurrentTransactionIndex(), 1);

    // Neither this step nor the redo may take effect during an unfinished move. Both are dropped,
    // not queued: at the end there is still one transaction, the index is 0 and nothing is posted.
    AddStep("while busy");
    mUndo.Redo();
    RunPosted();
    EXPECT_EQ(attempts, 2);
    EXPECT_TRUE(mUndo.IsBusy());
    RunPosted();
    EXPECT_EQ(attempts, 3);
    EXPECT_FALSE(mUndo.IsBusy());
    EXPECT_EQ(mUndo.GetCurrentTransactionIndex(), 0);
    EXPECT_EQ(mUndo.GetTransactionCount(), 1u);
    EXPECT_TRUE(mPosted.empty());
}

TEST_F(UndoSystemTest, AChangeThatNeverCompletesIsGivenUpAndTheHistoryStaysUsable)
{
    // The undo of this change can never succeed, so the move to 0 gets through "later" and then
    // sticks here.
    mUndo.AddLambdaChange([] { return true; }, [] { return false; }, "never");
    Advance(200ms);
    AddStep("later");
    Advance(200ms);
    mUndo.GoToTransaction(0);
    // Each message-thread turn asks again while the move is young.
    for (int turn = 0; turn < 3; ++turn)
    {
        // Exactly one retry is pending per turn; a failed attempt posts one successor and they
        // don't pile up.
        ASSERT_EQ(mPosted.size(), 1u);
        Advance(1s);
        RunPosted();
        EXPECT_TRUE(mUndo.IsBusy());
    }
    const int before = mListener.calls;
    // The three turns ran 1s, 2s and 3s into the move; this one comes at 6s, when the history
    // stops retrying and notifies once.
    Advance(3s);
    RunPosted();
    EXPECT_FALSE(mUndo.IsBusy());
    EXPECT_TRUE(mPosted.empty());
    EXPECT_EQ(mListener.calls, before + 1);
    // "later" was undone before the move stuck, so the index stays at 1, matching what was really
    // undone.
    EXPECT_EQ(mUndo.GetCurrentTransactionIndex(), 1);
    // The history answers again.
    mUndo.GoToTransaction(2);
    EXPECT_EQ(mUndo.GetCurrentTransactionIndex(), 2);
}

TEST_F(UndoSystemTest, PendingRetryNeitherOutlivesAClearNorTheHistory)
{
    int attempts = 0;
    mUndo.AddLambdaChange([] { return true; }, [&attempts] { return ++attempts > 5; }, "never yet");
    Advance(200ms);
    mUndo.Undo();
    mUndo.Clear();
    // The retry posted by Undo is still in the queue and does run, but must find its move
    // cancelled: attempts stays at the 1 made by Undo.
    RunPosted();
    EXPECT_EQ(attempts, 1);
    EXPECT_FALSE(mUndo.IsBusy());

    // Declared outside the block so that the posted retry outlives the history that posted it.
    std::deque<std::function<void()>> posted;
    {
        UndoSystem gone([this] { return mNow; },
                        [&posted](std::function<void()> call) { posted.push_back(std::move(call)); });
        gone.AddLambdaChange([] { return true; }, [] { return false; }, "x");
        Advance(200ms); // past the merge window of the move
        gone.Undo();
    }
    ASSERT_EQ(posted.size(), 1u);
    posted.front()(); // must not touch the destroyed history
}

TEST_F(UndoSystemTest, ThrowingChangeEndsTheMoveAndLeavesTheHistoryUsable)
{
    mUndo.AddLambdaChange([] { return true; }, []() -> bool { throw std::runtime_error("boom"); }, "thrower");
    Advance(200ms);
    // The exception reaches the caller of Undo, and the busy state must be released on the way
    // out; otherwise later moves would be refused.
    EXPECT_THROW(mUndo.Undo(), std::runtime_error);
    EXPECT_FALSE(mUndo.IsBusy());
}

TEST_F(UndoSystemTest, ExplicitTransactionsNamesAndUndoOrder)
{
    mUndo.BeginTransaction("Envelope : Adding Point", false);
    AddStep("a");
    // Far beyond the merge window, yet b still joins a, because the open transaction and not the
    // clock decides the grouping.
    Advance(500ms);
    AddStep("b");
    mUndo.EndTransaction(false);
    Advance(50ms);
    // Even 50ms after the last step, a closed explicit transaction takes no more changes, so c
    // gets its own.
    EXPECT_TRUE(mUndo.WouldStartNewTransaction());
    AddStep("c");
    ASSERT_EQ(mUndo.GetTransactionCount(), 2u);
    EXPECT_EQ(mUndo.GetTransactionName(1), "Envelope : Adding Point");
    Advance(200ms);
    mUndo.GoToTransaction(0);
    // The transaction opened with reversedUndo false undoes in recording order.
    EXPECT_EQ(mSteps, (std::vector<std::string>{"-c", "-a", "-b"}));

    mSteps.clear();
    Advance(200ms);
    // The pending name is used up by the next recorded transaction. Since everything was undone, d
    // replaces both old transactions and becomes number 1.
    mUndo.SetPendingName("Named later");
    EXPECT_TRUE(mUndo.HasPendingName());
    Advance(50ms);
    AddStep("d");
    EXPECT_EQ(mUndo.GetTransactionName(1), "Named later");
    EXPECT_FALSE(mUndo.HasPendingName());
}

TEST_F(UndoSystemTest, TheTransactionFlagMarksTheRecordedOrOpenTransactionOutsideTheQuietWindows)
{
    // GetTransactions counts from 0, unlike GetTransactionName, so flagOf(0) reads the transaction
    // that is named by index 1.
    const auto flagOf = [this](std::size_t index) { return mUndo.GetTransactions().at(index)->mFlag; };
    AddStep("a");
    mUndo.SetLastTransactionFlag(false);
    EXPECT_FALSE(flagOf(0));

    // A group with nothing recorded yet: its own transaction takes the flag, not the one before.
    Advance(500ms);
    mUndo.BeginTransaction("group", true);
    mUndo.SetLastTransactionFlag(false);
    // Set to false and then true while the group is empty. Had the call fallen through to the
    // earlier transaction, flagOf(0) would now be true.
    mUndo.SetLastTransactionFlag(true);
    EXPECT_FALSE(flagOf(0));
    AddStep("b");
    mUndo.EndTransaction(false);
    ASSERT_EQ(mUndo.GetTransactionCount(), 2u);
    EXPECT_TRUE(flagOf(1));

    struct Case
    {
        const char* when;
        std::function<void()> before;
    };
    // In both cases the request to clear the flag must be ignored, so the flag set on the group's
    // transaction stays true. The leading 500ms keeps each case clear of the one before.
    for (const Case& c : std::vector<Case>{
             {"just after an undo step", [this] { Advance(500ms), mUndo.Undo(), Advance(100ms); }},
             {"switched off", [this] { Advance(500ms), mUndo.SetEnabled(false); }},
         })
    {
        c.before();
        mUndo.SetLastTransactionFlag(false);
        EXPECT_TRUE(flagOf(1)) << c.when;
        mUndo.SetEnabled(true);
    }
    Advance(500ms);
    mUndo.Clear();
    // Long enough to leave the quiet time after Clear, so the empty history is what is tested.
    Advance(4s);
    mUndo.SetLastTransactionFlag(false);
    EXPECT_EQ(mUndo.GetTransactionCount(), 0u) << "an empty history has nothing to mark";
}

TEST_F(UndoSystemTest, GestureThatComesBackToItsStartLeavesNothing)
{
    FreshRegistries registries;
    TestSupport::TempFolder folder;
    ReadDescription(folder, 2, "<param name=\"Knob\"/>");
    TestController controller;
    controller.BuildSlot0(2);
    const ParamId knob = controller.IdOf("Knob");

    AddStep("earlier");
    Advance(500ms);
    const auto edit = [&](float from, float to) {
        mUndo.AddChange(std::make_unique<ParameterUndoableChange>(knob, ParamValue(from), ParamValue(to), controller));
        Advance(300ms); // slower than the merge window: only the gesture keeps them together
    };
    mUndo.BeginEditGesture(knob);
    edit(0.2f, 0.5f);
    edit(0.5f, 0.7f);
    EXPECT_EQ(mUndo.GetTransactionCount(), 2u);
    EXPECT_EQ(mUndo.GetTransactionName(2).substr(0, 7), "Knob : ");
    edit(0.7f, 0.2f);
    // The three edits merge into one change from 0.2 to 0.2, which does nothing. The transaction
    // stays visible, as empty, while the gesture is open, and is removed when it ends.
    EXPECT_EQ(mUndo.GetTransactionName(2), "<Empty Transaction>");
    mUndo.EndEditGesture(knob);
    EXPECT_EQ(mUndo.GetTransactionCount(), 1u);
    EXPECT_EQ(mUndo.GetCurrentTransactionIndex(), 1);

    // One gesture, one transaction, undone through the controller as an edit of the undo system.
    // (A gesture ending marks the time: a change right after it would still join its transaction.)
    Advance(300ms);
    mUndo.BeginEditGesture(knob);
    edit(0.2f, 0.4f);
    edit(0.4f, 0.9f);
    mUndo.EndEditGesture(knob);
    ASSERT_EQ(mUndo.GetTransactionCount(), 2u);
    mUndo.Undo();
    // The merged change runs from 0.2 to 0.9, so one undo sets 0.2 once, wrapped in begin and end.
    // The exact list also shows that recording the edits made no controller calls.
    EXPECT_EQ(controller.mCalls, (std::vector<EditCall>{{"begin", 2, knob, 0.0f}, {"set", 2, knob, 0.2f},
                                                         {"end", 2, knob, 0.0f}}));
    EXPECT_FLOAT_EQ(controller.GetParamInterface(knob).GetValue().GetFloat(), 0.2f);
}

TEST(ParameterUndoableChangeNames, EachKindOfParameterNamesItsValues)
{
    FreshRegistries registries;
    TestSupport::TempFolder folder;
    ReadDescription(folder, 2,
                    "<param name=\"Wave\"><item text=\"Saw\"/><item text=\"Square\"/><item text=\"Sine\"/></param>"
                    "<param name=\"Cut\" unit=\"Hz\"/><param name=\"Plain\"/>",
                    "<param name=\"Depth\"/><param name=\"Blob\" datasize=\"8\"/>");
    TestController controller;
    controller.BuildSlot0(2);
    ParamValue data;
    data.SetData("12345678", 8);

    // Values of an item list show as item text, with out-of-range input held to the ends: -0.5
    // gives Saw. Numbers appear with two or three decimals depending on the parameter, plus its
    // unit if it has one, and data parameters show no values at all.
    const struct
    {
        const char* param;
        ParamValue from;
        ParamValue to;
        const char* expected;
    } cases[] = {
        {"Wave", ParamValue(0.0f), ParamValue(1.0f), "Wave : Saw > Sine"},
        {"Wave", ParamValue(-0.5f), ParamValue(0.5f), "Wave : Saw > Square"},
        {"Depth", ParamValue(0.25f), ParamValue(1.0f), "Depth : 0.250 > 1.000"},
        {"Blob", data, data, "Blob modified"},
        {"Cut", ParamValue(0.5f), ParamValue(0.25f), "Cut : 0.500 Hz > 0.250 Hz"},
        {"Plain", ParamValue(0.0f), ParamValue(1.0f), "Plain : 0.00 > 1.00"},
    };
    for (const auto& c : cases)
    {
        const ParameterUndoableChange change(controller.IdOf(c.param), c.from, c.to, controller);
        EXPECT_EQ(change.mName, c.expected) << c.param;
    }

    // A merge takes the later value and renames; coming back to the start makes a no-op.
    ParameterUndoableChange change(controller.IdOf("Wave"), ParamValue(0.0f), ParamValue(0.5f), controller);
    const ParameterUndoableChange later(controller.IdOf("Wave"), ParamValue(0.5f), ParamValue(0.9f), controller);
    const ParameterUndoableChange other(controller.IdOf("Cut"), ParamValue(0.5f), ParamValue(0.9f), controller);
    // Changes of different parameters must refuse to merge; the change then still runs from 0.0 to
    // 0.5.
    EXPECT_FALSE(change.MergeWith(other));
    EXPECT_TRUE(change.MergeWith(later));
    EXPECT_EQ(change.mName, "Wave : Saw > Sine");
    EXPECT_FALSE(change.IsNoOp());
    const ParameterUndoableChange back(controller.IdOf("Wave"), ParamValue(0.9f), ParamValue(0.0f), controller);
    // After the first merge the change runs from 0.0 to 0.9. This one ends at 0.0, equal to the
    // kept start value, hence the no-op.
    EXPECT_TRUE(change.MergeWith(back));
    EXPECT_TRUE(change.IsNoOp());
}

// The browser side of a preset load: reads the file it is given, as the real browser does.
struct LoadingBrowser : J::PresetBrowserController
{
    std::vector<std::string> loaded;
    bool LoadPresetFromPath(int slot, int child, const std::string& path, int kind, bool asCurrent) override
    {
        EXPECT_EQ(slot, 0);
        EXPECT_EQ(child, 0);
        EXPECT_EQ(kind, 3);
        EXPECT_TRUE(asCurrent);
        J::PresetData preset;
        const bool read = J::PresetData::ReadPresetFile(path, preset, 0);
        EXPECT_TRUE(read) << path;
        if (read)
            loaded.push_back(preset.mId.mName);
        return read;
    }
};

class PresetUndoTest : public UndoSystemTest
{
protected:
    PresetUndoTest()
    {
        mManager.mPresetsRoot = mFolder.MakeFolder("Presets");
        auto browser = std::make_unique<LoadingBrowser>();
        // The manager takes ownership on the next line, so this pointer is a view for checking the
        // log and is valid only while the manager keeps the browser.
        mBrowser = browser.get();
        mManager.mPresetBrowserController = std::move(browser);
    }

    static J::PresetData Preset(const std::string& name)
    {
        J::PresetData preset;
        preset.mId.mName = name;
        preset.mId.mBank = "User";
        preset.mId.mInstrument = 2;
        return preset;
    }

    // Records a load of the whole preset, part 0. beforeModified is the modified state that
    // undoing the load must bring back.
    void AddPresetLoad(const std::string& before, const std::string& after, bool beforeModified = false)
    {
        mUndo.AddChange(std::make_unique<PresetUndoableChange>(mManager, beforeModified, Preset(before), Preset(after),
                                                               0, "", false));
    }

    TestSupport::TempFolder mFolder;
    J::IPresetManager mManager{nullptr};
    LoadingBrowser* mBrowser = nullptr;
};

TEST_F(PresetUndoTest, UndoingPastAPresetLoadSkipsTheChangesItSupersedes)
{
    AddStep("t1");
    Advance(200ms);
    AddPresetLoad("Init", "Bright", true);
    for (const char* name : {"t3", "t4", "t5"})
    {
        Advance(200ms);
        AddStep(name);
    }
    ASSERT_EQ(mUndo.GetTransactionCount(), 5u);
    EXPECT_EQ(mUndo.GetTransactionName(2), "Preset Load : Bright");

    Advance(200ms);
    mUndo.GoToTransaction(0);
    // The steps t5, t4 and t3 are not undone, because restoring Init replaces whatever they
    // changed. t1 came before the load and still has to be undone.
    EXPECT_EQ(mSteps, (std::vector<std::string>{"-t1"}));
    EXPECT_EQ(mBrowser->loaded, (std::vector<std::string>{"Init"}));
    EXPECT_TRUE(mManager.mModified); // the preset before the load was a modified one
    EXPECT_FALSE(std::filesystem::exists(mManager.mPresetsRoot + "/tmp"));

    // Forwards to the end: the later changes are redone after the preset, earlier ones skipped.
    mSteps.clear();
    Advance(200ms);
    // From 0 to 5, t1 is skipped since loading Bright overrides it, and t3 to t5 follow in
    // recording order.
    mUndo.GoToTransaction(5);
    EXPECT_EQ(mSteps, (std::vector<std::string>{"+t3", "+t4", "+t5"}));
    EXPECT_EQ(mBrowser->loaded, (std::vector<std::string>{"Init", "Bright"}));
    EXPECT_EQ(mUndo.GetCurrentTransactionIndex(), 5);
}

TEST_F(PresetUndoTest, PresetNamesAndAMissingBrowser)
{
    J::PresetData after = Preset("Multi");
    after.mChildren.resize(2);
    after.mChildren[1].mName = "Bass";
    // Part numbers start at 1, so part 2 takes its name from mChildren[1]. Part 0 means the whole
    // preset, and a name given by the caller is used unchanged.
    EXPECT_EQ(PresetUndoableChange(mManager, false, Preset("A"), after, 2, "", false).mName,
              "Preset Load (Part 2) : Bass");
    EXPECT_EQ(PresetUndoableChange(mManager, false, Preset("A"), after, 0, "Given", false).mName, "Given");

    mManager.mPresetBrowserController.reset();
    PresetUndoableChange change(mManager, false, Preset("A"), Preset("B"), 0, "", false);
    // Caught by hand instead of with EXPECT_THROW so that the message can be compared too.
    try
    {
        change.Undo();
        FAIL() << "no browser controller";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
    }
}

TEST(UndoSystemRetry, DefaultRetryGoesThroughTheMessageQueue)
{
    // The default poster needs a message manager to deliver the retry, so it is created before the
    // history is used.
    juce::MessageManager::getInstance();
    // The clock is the test's; the retries keep the default poster.
    UndoSystem::TimePoint now{10s};
    UndoSystem undo([&now] { return now; });
    int attempts = 0;
    undo.AddLambdaChange([] { return true; }, [&attempts] { return ++attempts == 2; }, "once more");
    now += 200ms; // past the merge window of the move
    undo.Undo();
    ASSERT_TRUE(undo.IsBusy());
    // The first attempt failed inside Undo; the second can run only once messages are dispatched,
    // so the wait ends when the retry has come through the queue.
    EXPECT_TRUE(PumpMessagesUntil([&] { return !undo.IsBusy(); }));
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(undo.GetCurrentTransactionIndex(), 0);
    juce::MessageManager::deleteInstance();
}

} // namespace
