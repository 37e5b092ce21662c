// The wake bell with the toolkit's real message loop run on a thread of its own, as a plug-in runs
// it, while the test's thread plays the host's.

#include "Streams/SoundWatch.h"
#include "Streams/WakeBell.h"

#include "ToolkitLoopGate.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>

namespace juce {
// The toolkit's "serve the next event" step (its message loop's body); not in its headers.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

using Norvane::JuceNorvaneLib::SoundWatch;
using Norvane::JuceNorvaneLib::WakeBell;
using Norvane::TestSupport::ToolkitLoopGate;

namespace {

// Only keeps a wait that never ends from hanging the run: every wait here is for an event.
constexpr std::chrono::seconds kHangGuard{60};

template <class T>
bool Arrives(std::future<T>& future)
{
    return future.wait_for(kHangGuard) == std::future_status::ready;
}

// The toolkit's message loop on a thread of its own, which hands the bells' counter to the loop
// before it first sleeps (as the plug-in's message thread does).
class LoopThread
{
public:
    LoopThread()
    {
        std::promise<void> ready;
        std::future<void> isReady = ready.get_future();
        mThread = std::thread([this, &ready] {
            juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
            mListening = WakeBell::ListenToToolkitLoop();
            ready.set_value();
            while (!mStop.load())
                juce::dispatchNextMessageOnSystemQueue(false);
        });
        isReady.wait();
    }

    ~LoopThread()
    {
        mStop.store(true);
        juce::MessageManager::callAsync([] {});
        mThread.join();
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    }

    bool IsListening() const { return mListening; }
    std::thread::id Id() const { return mThread.get_id(); }

private:
    std::atomic<bool> mStop{false};
    bool mListening = false;
    std::thread mThread;
};

// Closes the gate and returns once the loop sleeps behind it: the loop is woken so that its next
// sleep comes now, not at the end of the one under way.
void PutToSleep(ToolkitLoopGate& gate)
{
    juce::MessageManager::callAsync([] {});
    ASSERT_TRUE(gate.WaitUntilAsleep());
}

// Serves what the test's own thread, the message thread there, has pending.
void Serve()
{
    for (int turn = 0; turn < 100 && juce::dispatchNextMessageOnSystemQueue(true); ++turn)
    {
    }
}

} // namespace

// A host's thread makes and releases an instance's bells while the loop sleeps (and so holds its
// lock): neither waits for the loop, the bells listen all the same, and a ring from another thread
// runs the handler on the loop's thread.
TEST(WakeBellTest, BellsComeAndGoOnAHostThreadWhileTheLoopSleepsAndStillWakeIt)
{
    const juce::ScopedJuceInitialiser_GUI toolkit;
    LoopThread loop;
    ASSERT_TRUE(loop.IsListening());
    {
        ToolkitLoopGate gate{ToolkitLoopGate::Sleep::UntilOpened};
        PutToSleep(gate);
        std::future<bool> made = std::async(std::launch::async, [] {
            SoundWatch watch;
            const WakeBell bell{[] {}};
            return watch.CanWake() && bell.IsListening();
        });
        const bool returned = Arrives(made);
        gate.Open();
        ASSERT_TRUE(returned) << "making or releasing a bell waited for the sleeping loop";
        EXPECT_TRUE(made.get()) << "a bell made off the message thread does not listen";
    }

    std::promise<std::thread::id> heard;
    std::future<std::thread::id> heardOn = heard.get_future();
    std::optional<WakeBell> bell;
    bell.emplace([&heard] { heard.set_value(std::this_thread::get_id()); });
    bell->Arm();
    std::thread([&bell] { bell->Ring(); }).join();
    ASSERT_TRUE(Arrives(heardOn)) << "the ring did not wake the loop";
    EXPECT_EQ(heardOn.get(), loop.Id());
    EXPECT_EQ(bell->GetRingsHeard(), 1u);
    // Heard on the loop's thread: the bell may go now.
    bell.reset();
}

// A bell rung while the loop sleeps and released before the loop wakes is not called, while a bell
// rung at the same time is; a disarmed bell's ring reaches nobody.
TEST(WakeBellTest, OnlyTheArmedBellsThatStillLiveAreHeard)
{
    const juce::ScopedJuceInitialiser_GUI toolkit;
    LoopThread loop;
    std::atomic<int> goneCalls{0};
    std::atomic<int> quietCalls{0};
    std::promise<void> keptHeard;
    std::future<void> kept = keptHeard.get_future();
    WakeBell quiet{[&quietCalls] { ++quietCalls; }};
    WakeBell survivor{[&keptHeard] { keptHeard.set_value(); }};
    {
        ToolkitLoopGate gate{ToolkitLoopGate::Sleep::UntilOpened};
        PutToSleep(gate);
        auto gone = std::make_unique<WakeBell>([&goneCalls] { ++goneCalls; });
        gone->Arm();
        survivor.Arm();
        quiet.Arm();
        EXPECT_TRUE(quiet.Disarm());
        gone->Ring();
        survivor.Ring();
        quiet.Ring();
        gone.reset();
    }
    ASSERT_TRUE(Arrives(kept));
    EXPECT_EQ(goneCalls.load(), 0);
    EXPECT_EQ(quietCalls.load(), 0);
}

// Without the toolkit's loop no bell listens; the toolkit started again makes a new loop, which
// the first bell made on its message thread hands the counter to, and which then hears the rings.
TEST(WakeBellTest, ANewToolkitLoopGetsTheCounterFromTheFirstBellOnItsMessageThread)
{
    {
        const WakeBell orphan{[] {}};
        EXPECT_FALSE(orphan.IsListening());
    }
    for (int start = 0; start < 2; ++start)
    {
        SCOPED_TRACE(start);
        const juce::ScopedJuceInitialiser_GUI toolkit;
        int heard = 0;
        WakeBell bell{[&heard] { ++heard; }};
        ASSERT_TRUE(bell.IsListening());
        bell.Arm();
        bell.Ring();
        for (int turn = 0; turn < 1000 && heard == 0; ++turn)
            Serve();
        EXPECT_EQ(heard, 1);
    }
}
