// A host's own thread hands work to the toolkit's message thread and waits for it: whatever the
// work does, the host's thread gets an answer.

#include "MessageThreadCall.h"

#include "EditorHost/LinuxMessageThread.h"
#include "Messages/CallOnMessageThread.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using namespace Norvane::WrapperLib;
using TestSupport::OnMessageThread;

class CallOnMessageThreadTest : public ::testing::Test
{
protected:
    std::shared_ptr<LinuxMessageThread> mLoop = LinuxMessageThread::Acquire();
};

TEST_F(CallOnMessageThreadTest, TheWorkRunsOnTheMessageThreadAndWhatItThrowsReachesTheWaitingCaller)
{
    bool ranOnMessageThread = false;
    CallOnMessageThread([&] { ranOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread(); });
    EXPECT_TRUE(ranOnMessageThread);

    // Before, the throw was caught by the message loop and this thread was never woken.
    EXPECT_THROW(CallOnMessageThread([] { throw std::runtime_error("the view could not be made"); }),
                 std::runtime_error);

    // The loop still answers afterwards, and a call made on the message thread runs there at once,
    // its throw reaching its caller as any call's.
    const std::string thrown = OnMessageThread([] {
        try
        {
            CallOnMessageThread([] { throw std::logic_error("on the message thread"); });
        }
        catch (const std::logic_error& e)
        {
            return std::string(e.what());
        }
        return std::string();
    });
    EXPECT_EQ(thrown, "on the message thread");
}

// The standalone application's link answers from whether its call ran: the trying call says so, and
// passes on what the work throws as the waiting call does.
TEST_F(CallOnMessageThreadTest, TheTryingCallSaysTheWorkRanAndWhatItThrowsReachesTheWaitingCaller)
{
    bool ranOnMessageThread = false;
    EXPECT_TRUE(TryCallOnMessageThread(
        [&] { ranOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread(); }));
    EXPECT_TRUE(ranOnMessageThread);

    EXPECT_THROW(TryCallOnMessageThread([] { throw std::runtime_error("the application went"); }), std::runtime_error);

    // On the message thread the work runs at once.
    EXPECT_TRUE(OnMessageThread([] {
        bool ranAtOnce = false;
        return TryCallOnMessageThread([&ranAtOnce] { ranAtOnce = true; }) && ranAtOnce;
    }));
}

} // namespace
