// Work handed to the message thread while that thread waits for something else: it is served
// there, and the wait ends with its condition or with an abort.

#include "Preset/MessageThreadCalls.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Norvane::WrapperLib::MessageThreadCalls;

TEST(MessageThreadCallsTest, AWaitOnTheMessageThreadServesWorkHandedOverAndEndsWithItsConditionOrAnAbort)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    struct Case
    {
        const char* what;
        bool handsWork;
        bool aborts;
    };
    const std::vector<Case> cases = {
        // A synchronous load waiting for a worker whose load hands its second step over.
        {"work handed over, then the condition", true, false},
        // The worker ends without anything for the message thread.
        {"the condition alone", false, false},
        // The plug-in terminates: the wait ends although its condition never holds.
        {"an abort", false, true},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        MessageThreadCalls calls;
        std::atomic<bool> done{false};
        std::atomic<bool> ranHere{false};
        const std::thread::id here = std::this_thread::get_id();
        std::thread other([&] {
            if (test.handsWork)
                calls.RunAndWait([&] { ranHere = std::this_thread::get_id() == here; });
            if (test.aborts)
            {
                calls.Abort();
                return;
            }
            done = true;
            calls.Wake();
        });
        calls.RunUntil([&] { return done.load(); });
        other.join();
        EXPECT_EQ(ranHere.load(), test.handsWork);
        EXPECT_EQ(done.load(), !test.aborts);
        EXPECT_EQ(calls.IsAborted(), test.aborts);
    }
}

// Work handed over after an abort is never run: its caller goes on.
TEST(MessageThreadCallsTest, WorkHandedOverAfterAnAbortDoesNotWaitAndNeverRuns)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    MessageThreadCalls calls;
    calls.Abort();
    bool ran = false;
    std::thread other([&] { calls.RunAndWait([&] { ran = true; }); });
    other.join();
    calls.RunPending();
    EXPECT_FALSE(ran);
}

} // namespace
