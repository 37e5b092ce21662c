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

} // namespace
