// The check as debug builds compile it, whatever this test program's build type.
#define NORVANE_CHECK_MESSAGE_THREAD 1
#include "DeclarativeUI/MessageThreadCheck.h"

#include "UiTestHarness.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using Norvane::JuceNorvaneLib::DeclarativeUI::MessageThreadCheck;

// The assertion comes before the return, so a caller on the wrong thread gets no value.
int OwnedByTheMessageThread()
{
    NORVANE_ASSERT_MESSAGE_THREAD;
    return 1;
}

class MessageThreadCheckTest : public UiTest::UiFixture
{
};

TEST_F(MessageThreadCheckTest, MessageThreadIsTheToolkitsAndNoOther)
{
    EXPECT_TRUE(MessageThreadCheck::IsMessageThread());
    EXPECT_EQ(OwnedByTheMessageThread(), 1);
    bool elsewhere = true;
    // Joined before the result is read. The flag starts as true, so only the thread's own answer
    // can clear it.
    std::thread([&] { elsewhere = MessageThreadCheck::IsMessageThread(); }).join();
    EXPECT_FALSE(elsewhere);
}

TEST_F(MessageThreadCheckTest, CallFromAnotherThreadStops)
{
    // This style runs the test program anew for the death test instead of relying on a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(std::thread([] { OwnedByTheMessageThread(); }).join(), "called outside the message thread");
}

} // namespace
