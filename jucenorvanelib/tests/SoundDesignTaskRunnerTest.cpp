/*
 * Drives the runner through its states from the thread that acts as the message thread. A task
 * goes from idle to running on a worker or directly in the call, then to finished, and becomes
 * idle again once its end has been reported. The tests cover exceptions, refused starts,
 * cancelling, work under the message thread lock, closing during a wait for that lock, and stepped
 * work. Waiting for a state pumps messages, because a worker that needs the lock can only get it
 * while the message loop runs.
 */
#include "Authoring/SoundDesign/SoundDesignTaskRunner.h"

#include "PresetManagerTestSupport.h"
#include "SoundDesignFixture.h"
#include "Toolkit/MessageThreadHeldHere.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <future>
#include <stdexcept>

namespace {

using namespace Norvane::JuceNorvaneLib::SoundDesignManager;
using StartResult = SoundDesignTaskRunner::StartResult;
// An upper limit for waits that normally end much sooner; it is used up only when a test is about
// to fail.
constexpr int kGenerousMs = 60000;
using SoundDesignTests::Gate;

// The member order counts: JUCE is set up before the runner and shut down after it, and the
// counter exists before the callback that increments it. The runner is held by pointer so that a
// test can destroy it early.
class SoundDesignTaskRunnerTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI mJuce;
    int mReported = 0;
    std::unique_ptr<SoundDesignTaskRunner> mRunner = std::make_unique<SoundDesignTaskRunner>([this] { ++mReported; });

    // Returns false when the time runs out. Callers assert on it, since the checks that follow
    // need the state to be reached.
    bool WaitForState(TaskState state)
    {
        return TestSupport::PumpMessagesUntil([&] { return mRunner->GetState() == state; }, kGenerousMs);
    }
};

TEST_F(SoundDesignTaskRunnerTest, AnEscapingExceptionEndsTheTaskWithAnErrorInsteadOfTheProcess)
{
    struct Case
    {
        bool inThread;
        std::function<void()> raise;
        std::string status;
    };
    // The text of a standard exception is appended to the task's name. Anything else, such as the
    // thrown 42, has no text to show, so only the name and "failed" remain.
    const std::vector<Case> cases = {
        {true, [] { throw std::runtime_error("no browser"); }, "Validate failed: no browser"},
        {true, [] { throw 42; }, "Validate failed"},
        {false, [] { throw std::out_of_range("kind 41"); }, "Validate failed: kind 41"},
    };
    for (const Case& c : cases)
    {
        mReported = 0;
        // The task refers to the loop's case. That holds because the task has ended before the
        // next round in both modes.
        const StartResult result =
            mRunner->StartTask({"Validate", [&](ITaskContext&) { c.raise(); }}, {.inThread = c.inThread});
        if (c.inThread)
        {
            EXPECT_EQ(result, StartResult::Started);
            ASSERT_TRUE(WaitForState(TaskState::Finished));
            // A worker's end stays unreported until ReportFinished is called on the message
            // thread. Work run directly has reported its end by the time StartTask returns, so
            // both paths reach a count of 1.
            EXPECT_EQ(mReported, 0) << "the end is told by the status bar's tick";
            EXPECT_TRUE(mRunner->ReportFinished());
        }
        else
            EXPECT_EQ(result, StartResult::Ran);
        EXPECT_EQ(mReported, 1) << c.status;
        EXPECT_EQ(mRunner->GetState(), TaskState::Idle);
        EXPECT_EQ(mRunner->GetStatus().level, StatusLevel::Error);
        EXPECT_EQ(mRunner->GetStatus().text, c.status);
    }
}

TEST_F(SoundDesignTaskRunnerTest, OneTaskAtATimeAndANewOneOnlyAfterTheEndWasTold)
{
    // Keeps the task running for as long as the test needs, so the refusals below do not depend on
    // timing.
    Gate gate;
    ASSERT_EQ(mRunner->StartTask({"Long",
                                  [&](ITaskContext& context) {
                                      context.SetProgress(0.25);
                                      gate.WaitOpen();
                                      context.AddProgress(0.5);
                                      context.SetStatus(StatusLevel::Ok, "done");
                                  }},
                                 {}),
              StartResult::Started);
    // While a task runs, every way to begin another is refused, on a worker, directly or stepped,
    // and there is no end to report yet.
    EXPECT_EQ(mRunner->StartTask({"Other", [](ITaskContext&) {}}, {}), StartResult::Busy);
    EXPECT_EQ(mRunner->StartTask({"Other", [](ITaskContext&) {}}, {.inThread = false}), StartResult::Busy);
    EXPECT_FALSE(mRunner->BeginStepped());
    EXPECT_FALSE(mRunner->ReportFinished());
    gate.Open();
    ASSERT_TRUE(WaitForState(TaskState::Finished));
    // 0.25 set before the gate plus 0.5 added after it.
    EXPECT_DOUBLE_EQ(mRunner->GetProgress(), 0.75);
    EXPECT_EQ(mRunner->GetStatus().text, "done");
    // The work is over but its end has not been told, so a new start is still refused, with a
    // different answer than during the run.
    EXPECT_EQ(mRunner->StartTask({"Other", [](ITaskContext&) {}}, {}), StartResult::WindingDown);

    EXPECT_TRUE(mRunner->ReportFinished());
    EXPECT_FALSE(mRunner->ReportFinished()) << "told once";
    EXPECT_EQ(mReported, 1);
    EXPECT_EQ(mRunner->StartTask({"Other", [](ITaskContext&) {}}, {}), StartResult::Started);
    // A new start clears the 0.75 left by the task before.
    EXPECT_DOUBLE_EQ(mRunner->GetProgress(), 0.0);
    ASSERT_TRUE(WaitForState(TaskState::Finished));
}

TEST_F(SoundDesignTaskRunnerTest, CancelReachesTheTaskAndItsEndIsStillTold)
{
    Gate started;
    ASSERT_EQ(mRunner->StartTask({"Loop",
                                  [&](ITaskContext& context) {
                                      started.Open();
                                      // A task looks between presets; here it looks until told.
                                      while (!context.StopRequested())
                                          std::this_thread::yield();
                                      context.SetStatus(StatusLevel::Working, "Validation cancelled");
                                  }},
                                 {}),
              StartResult::Started);
    // Waits until the task is inside its loop, so the stop reaches running work and not a task
    // that has yet to begin.
    ASSERT_TRUE(started.WaitOpen());
    // Only raises a request: the task ends when it looks at it, and it chooses its own final
    // status.
    mRunner->RequestStop();
    ASSERT_TRUE(WaitForState(TaskState::Finished));
    EXPECT_TRUE(mRunner->ReportFinished());
    EXPECT_EQ(mRunner->GetStatus().text, "Validation cancelled");
    EXPECT_EQ(mRunner->GetState(), TaskState::Idle);
}

TEST_F(SoundDesignTaskRunnerTest, TheWorkerTakesTheMessageThreadLockWhileTheMessageLoopRuns)
{
    std::atomic<bool> ran{false};
    std::atomic<bool> held{false};
    mRunner->StartTask({"Save",
                        [&](ITaskContext& context) {
                            // The returned value says whether the work was run; the flag set
                            // inside shows that the lock was really held at that moment.
                            held = context.RunWithMessageThreadLock([&] {
                                ran = juce::MessageManager::getInstance()->currentThreadHasLockedMessageManager();
                            });
                        }},
                       {});
    // This wait also lets the worker go on, since it pumps the loop that grants the lock.
    ASSERT_TRUE(WaitForState(TaskState::Finished));
    EXPECT_TRUE(held);
    EXPECT_TRUE(ran);
}

TEST_F(SoundDesignTaskRunnerTest, ClosingWhileTheWorkerWaitsForTheMessageThreadLockDoesNotDeadlock)
{
    // The message thread never runs its loop here: it goes straight to the destructor's join, as
    // when the window closes while a save waits for the lock.
    Gate aboutToLock;
    // The promise belongs to the test and not to the runner, so the answer can still be read after
    // the runner is destroyed.
    std::promise<bool> outcome;
    std::atomic<bool> ran{false};
    mRunner->StartTask({"Save",
                        [&](ITaskContext& context) {
                            aboutToLock.Open();
                            outcome.set_value(context.RunWithMessageThreadLock([&] { ran = true; }));
                        }},
                       {});
    ASSERT_TRUE(aboutToLock.WaitOpen());
    // The destructor has to make the worker give up its wait before joining it. Otherwise each
    // thread would wait for the other.
    mRunner.reset();
    auto result = outcome.get_future();
    // No waiting time is needed: the join has ended the worker, so the outcome must already be
    // there. False means that the lock was given up and the work was not run.
    ASSERT_EQ(result.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_FALSE(result.get());
    EXPECT_FALSE(ran);
}

// A thread that keeps the message thread back without the toolkit's lock (an instance torn down on
// a host's worker while the host's loop is held) runs work that needs the lock at once: the toolkit's
// lock would wait for the very message thread it keeps back. The message thread serves nothing
// meanwhile, as a held one does; should the work wait for it all the same, the wait is given up
// after a minute and the work stopped, so that the test fails instead of hanging.
TEST_F(SoundDesignTaskRunnerTest, WorkThatNeedsTheLockRunsAtOnceWhereTheMessageThreadIsHeld)
{
    std::promise<bool> outcome;
    std::future<bool> result = outcome.get_future();
    std::atomic<bool> ran{false};
    mRunner->StartTask({"Save",
                        [&](ITaskContext& context) {
                            // Made on the worker, inside the task, so it marks this very thread as
                            // the one that keeps the message thread back.
                            const Norvane::Toolkit::MessageThreadHeldHere held;
                            outcome.set_value(context.RunWithMessageThreadLock([&] { ran = true; }));
                        }},
                       {});
    // Waits on the future without pumping messages, so the lock cannot be granted by a running
    // loop.
    const bool returned = result.wait_for(std::chrono::milliseconds(kGenerousMs)) == std::future_status::ready;
    if (!returned)
        mRunner->RequestStop();
    // The end is awaited before the result is asserted, because the task refers to locals of this
    // test that must outlive it.
    ASSERT_TRUE(WaitForState(TaskState::Finished));
    ASSERT_TRUE(returned) << "the work waited for the held message thread";
    EXPECT_TRUE(result.get());
    EXPECT_TRUE(ran);
}

TEST_F(SoundDesignTaskRunnerTest, SteppedWorkClaimsTheRunnerUntilItsEndIsTold)
{
    // Stepped work has no task function: the caller does it in pieces between BeginStepped and
    // EndStepped, and the runner counts as busy in between.
    ASSERT_TRUE(mRunner->BeginStepped());
    EXPECT_EQ(mRunner->StartTask({"Other", [](ITaskContext&) {}}, {}), StartResult::Busy);
    mRunner->RequestStop();
    // A stop request reaches stepped work through the runner's context, just as it reaches a task.
    EXPECT_TRUE(mRunner->Context().StopRequested());
    // Ending leads to the finished state, not straight to idle, so the end is reported once here
    // as well.
    mRunner->EndStepped();
    EXPECT_EQ(mRunner->GetState(), TaskState::Finished);
    EXPECT_TRUE(mRunner->ReportFinished());
    EXPECT_EQ(mReported, 1);
}

} // namespace
