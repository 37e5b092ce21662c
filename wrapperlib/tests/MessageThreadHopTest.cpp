// Work meant for the message thread from a caller on any thread: what runs where it is called, what
// is posted, and what is dropped once the instrument went.

#include "MessageThreadCall.h"

#include "EditorHost/LinuxMessageThread.h"
#include "Messages/MessageThreadHop.h"
#include "Messages/MessageThreadWait.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace Norvane::WrapperLib;
using TestSupport::OnMessageThread;

struct HopCase
{
    const char* mName;
    bool mOnMessageThread;
    bool mCanPost;
    bool mPosted;
};

// Only a caller away from the message thread with a queue to take the work posts it; the work runs
// once either way, never both here and posted.
TEST(MessageThreadHopTest, TheWorkIsPostedOnlyFromAnotherThreadWithAQueueAndRunsOnceEitherWay)
{
    const HopCase cases[] = {
        {"on the message thread", true, true, false},
        {"on the message thread, no queue", true, false, false},
        {"another thread with a queue", false, true, true},
        {"another thread, no queue yet or any more", false, false, false},
    };
    for (const HopCase& hop : cases)
    {
        SCOPED_TRACE(hop.mName);
        const MessageThreadHop decision{hop.mOnMessageThread, hop.mCanPost};
        int posts = 0;
        EXPECT_EQ(decision.PostIfAway([&posts] { ++posts; }), hop.mPosted);
        EXPECT_EQ(posts, hop.mPosted ? 1 : 0);

        std::string done;
        decision.RunHereOrPost([&done] { done += "here"; }, [&done] { done += "posted"; });
        EXPECT_EQ(done, hop.mPosted ? "posted" : "here");
    }
}

// A caller blocks for the message thread only from another thread while our own thread serves the
// toolkit: on the message thread it would wait for itself, under a host's loop for the host's
// thread that may be waiting for it.
TEST(MessageThreadWaitTest, OnlyAnotherThreadWaitsAndOnlyWhileNoHostLoopServesTheToolkit)
{
    struct WaitCase
    {
        const char* mName;
        bool mOnMessageThread;
        bool mHostRunLoopServes;
        bool mMayWait;
    };
    const WaitCase cases[] = {
        {"another thread, our own loop", false, false, true},
        {"another thread, the host's loop", false, true, false},
        {"the message thread, our own loop", true, false, false},
        {"the message thread, the host's loop", true, true, false},
    };
    for (const WaitCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ((MessageThreadWait{.mOnMessageThread = c.mOnMessageThread,
                                     .mHostRunLoopServes = c.mHostRunLoopServes}
                       .MayWait()),
                  c.mMayWait);
    }
}

class PostWhileAliveTest : public ::testing::Test
{
protected:
    // Everything posted before this returns has run or been dropped: the queue answers in order.
    static void Flush()
    {
        OnMessageThread([] {});
    }

    std::shared_ptr<LinuxMessageThread> mLoop = LinuxMessageThread::Acquire();
};

// Posted work runs on the message thread while its owner lives, and is dropped, not run, when the
// owner went before the queue reached it (a late message must not reach a destroyed instrument).
TEST_F(PostWhileAliveTest, TheWorkRunsOnTheMessageThreadWhileItsOwnerLivesAndIsDroppedOnceItWent)
{
    auto owner = std::make_shared<int>(0);
    bool ranOnMessageThread = false;
    PostWhileAlive(owner, [&ranOnMessageThread] {
        ranOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
    });
    Flush();
    EXPECT_TRUE(OnMessageThread([&] { return ranOnMessageThread; }));

    // Posted from the message thread itself, the work waits behind the current call: the owner goes
    // first.
    auto gone = std::make_shared<int>(0);
    bool ranAfterOwnerWent = false;
    OnMessageThread([&] {
        PostWhileAlive(gone, [&ranAfterOwnerWent] { ranAfterOwnerWent = true; });
        gone.reset();
    });
    Flush();
    EXPECT_FALSE(OnMessageThread([&] { return ranAfterOwnerWent; }));
}

} // namespace
