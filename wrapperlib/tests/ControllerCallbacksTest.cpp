/*
 * Tests work that reaches the controller late, through the JUCE message queue: a delayed MIDI port
 * retry, a timer asking for key colours, and messages posted from another thread. Each test starts
 * the work, pumps the queue on its own thread so that it gets delivered, and then reads what
 * TestController or the receiver recorded. To show that something does not happen, a second,
 * longer delay marks the end of the wait.
 */
#include "ControllerCoreTestSupport.h"
#include "Messages/ControllerCallbacks.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Norvane::WrapperLib;
using namespace ControllerCoreTestSupport;
using namespace std::chrono_literals;

namespace {

class ControllerCallbacksTest : public ::testing::Test
{
protected:
    // Creating the message manager here makes the test's thread the message thread, the one that
    // pumps later.
    ControllerCallbacksTest() { juce::MessageManager::getInstance(); }
    ~ControllerCallbacksTest() override { juce::MessageManager::deleteInstance(); }

    TestController mController;
    // A life token: its number means nothing, and resetting it stands for the controller having
    // gone.
    std::shared_ptr<const void> mAlive = std::make_shared<int>(0);
};

TEST_F(ControllerCallbacksTest, RetryClosesAtOnceAndTriesAgainLater)
{
    EXPECT_TRUE(ClosePopupCallback());
    const std::function<bool()> retry = MakeMidiPortRetryAction(mController, mAlive, "Keys 49");
    const auto clicked = std::chrono::steady_clock::now();
    EXPECT_TRUE(retry());
    // The click itself must not open the port; the request comes from the queue later.
    EXPECT_TRUE(mController.mPortRequests.empty());
    ASSERT_TRUE(PumpMessagesUntil([&] { return !mController.mPortRequests.empty(); }));
    // The clock was read before the click, so the measured time cannot fall short of the real
    // delay.
    EXPECT_GE(std::chrono::steady_clock::now() - clicked, 190ms);
    EXPECT_EQ(mController.mPortRequests, (std::vector<std::string>{"Keys 49"}));
}

TEST_F(ControllerCallbacksTest, RetryOfAControllerGoneMeanwhileDoesNothing)
{
    const std::function<bool()> retry = MakeMidiPortRetryAction(mController, mAlive, "Keys 61");
    retry();
    // The token goes after the click but before the delay ends, so it has to be checked when the
    // delayed work runs. mController itself still exists, so a wrong call would be recorded and
    // seen.
    mAlive.reset();
    bool later = false;
    juce::Timer::callAfterDelay(400, [&later] { later = true; });
    ASSERT_TRUE(PumpMessagesUntil([&] { return later; }));
    EXPECT_TRUE(mController.mPortRequests.empty());
}

TEST_F(ControllerCallbacksTest, KeyColourTimerSendsOneFullRefresh)
{
    auto timer = std::make_unique<NKSColorUpdaterTimer>(mController);
    timer->startTimer(NKSColorUpdaterTimer::kDelayMs);
    ASSERT_TRUE(PumpMessagesUntil([&] { return !mController.mKeyColorRequests.empty(); }));
    EXPECT_FALSE(timer->isTimerRunning());
    bool later = false;
    // Longer than the timer's half second, so a second firing would show up as another entry.
    juce::Timer::callAfterDelay(700, [&later] { later = true; });
    ASSERT_TRUE(PumpMessagesUntil([&] { return later; }));
    EXPECT_EQ(mController.mKeyColorRequests, (std::vector<std::int32_t>{-1}));

    // A timer replaced before its half second sends nothing.
    mController.mKeyColorRequests.clear();
    timer = std::make_unique<NKSColorUpdaterTimer>(mController);
    timer->startTimer(NKSColorUpdaterTimer::kDelayMs);
    timer.reset();
    // Without this the pump would return at once on the flag left from the first wait.
    later = false;
    juce::Timer::callAfterDelay(700, [&later] { later = true; });
    ASSERT_TRUE(PumpMessagesUntil([&] { return later; }));
    EXPECT_TRUE(mController.mKeyColorRequests.empty());
}

struct Receiver : juce::MessageListener
{
    std::vector<std::string> received;
    void handleMessage(const juce::Message& message) override
    {
        // The reference form of dynamic_cast throws for any other message type, so a stray message
        // cannot pass unnoticed.
        const auto& work = dynamic_cast<const PostMessageToMessageQueue&>(message);
        // Flattens a message to text as kind/first/second/value. Data is copied byte for byte by
        // its length; a float gets six decimals, so 0.5 becomes 0.500000.
        received.push_back(std::to_string(work.mKind) + "/" + std::to_string(work.mFirst) + "/" +
                           std::to_string(work.mSecond) + "/" +
                           (work.mValue.IsData() ? std::string(reinterpret_cast<const char*>(work.mValue.GetData()),
                                                               work.mValue.GetLength())
                                                 : std::to_string(work.mValue.GetFloat())));
    }
};

TEST_F(ControllerCallbacksTest, PostedWorkCarriesItsValueAcrossThreads)
{
    Receiver receiver;
    std::thread poster([&receiver] {
        receiver.postMessage(new PostMessageToMessageQueue(1, 0, 17, ParamValue(0.5f)));
        ParamValue block;
        // This string and the block are gone when the thread ends, before anything is delivered,
        // so the message must carry its own copy of the 64 bytes.
        const std::string bytes(64, 'b');
        block.SetData(bytes.data(), bytes.size());
        receiver.postMessage(new PostMessageToMessageQueue(0, 3, 4, block));
    });
    // Joining first means both messages are queued before the pump starts; received is then
    // touched by this thread alone.
    poster.join();
    ASSERT_TRUE(PumpMessagesUntil([&] { return receiver.received.size() == 2; }));
    EXPECT_EQ(receiver.received[0], "1/0/17/0.500000");
    EXPECT_EQ(receiver.received[1], "0/3/4/" + std::string(64, 'b'));
}

} // namespace
