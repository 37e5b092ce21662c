/*
 * Checks which thread serves the toolkit's messages and timers: one of the runner's own, or the
 * host's run loop while that is attached. The listener and the timer note the thread they are
 * called on, and a fake host loop polls descriptors on a thread of its own. A test posts a
 * message, waits for the count to rise and then compares thread ids. Attachments are counted, so a
 * loop attached twice stays until the second detach, and at the end the host must hold no handler
 * and no extra reference.
 */
#include "EditorHost/LinuxMessageThread.h"

#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

using namespace Norvane::WrapperLib;
using namespace std::chrono_literals;

namespace {

// Waits for a condition that other threads make true; the minute only keeps a broken build from hanging.
template <class Condition>
bool WaitFor(Condition condition)
{
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > until)
            return false;
        // The conditions read plain counters that signal nobody, so they are polled, with a short
        // sleep to leave the processor to the threads being waited for.
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Records the thread of every message it receives.
class RecordingListener final : public juce::MessageListener
{
public:
    // Runs on the toolkit's thread while the test reads the results from its own, hence the lock.
    // Whether this is the message thread has to be asked here, since the answer depends on the
    // calling thread.
    void handleMessage(const juce::Message&) override
    {
        std::lock_guard lock(mMutex);
        mThreads.push_back(std::this_thread::get_id());
        mOnMessageThread.push_back(juce::MessageManager::getInstance()->isThisTheMessageThread());
    }

    std::size_t Count() const
    {
        std::lock_guard lock(mMutex);
        return mThreads.size();
    }
    // Needs at least one message, as back() on an empty vector is undefined; wait for Count()
    // first.
    std::thread::id LastThread() const
    {
        std::lock_guard lock(mMutex);
        return mThreads.back();
    }
    // Also true when nothing has arrived, so it says something only after a wait on Count().
    bool AllOnMessageThread() const
    {
        std::lock_guard lock(mMutex);
        return std::all_of(mOnMessageThread.begin(), mOnMessageThread.end(), [](bool b) { return b; });
    }

private:
    mutable std::mutex mMutex;
    std::vector<std::thread::id> mThreads;
    std::vector<bool> mOnMessageThread;
};

class CountingTimer final : public juce::Timer
{
public:
    void timerCallback() override
    {
        // Counted before the thread is stored, so after the first tick the id may still be
        // missing. The tests wait for several ticks, by which time an earlier one has stored it.
        ++mTicks;
        mThread = std::this_thread::get_id();
    }
    std::atomic<int> mTicks{0};
    std::atomic<std::thread::id> mThread;
};

// A host's UI run loop on a thread of its own: it waits for the registered descriptors to become
// readable and calls their handlers, as a host serving plug-in editors on Linux does. It is also
// the host context that hands the loop out.
class HostRunLoop final : public Steinberg::Linux::IRunLoop
{
public:
    HostRunLoop()
        : mThread([this] { Run(); })
    {
    }
    virtual ~HostRunLoop()
    {
        {
            // The flag is set under the lock that Run() reads it with. The lock is released before
            // the join, because Run() needs it once more to see the flag.
            std::lock_guard lock(mMutex);
            mStop = true;
        }
        mThread.join();
    }

    Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                       Steinberg::Linux::FileDescriptor fd) override
    {
        std::lock_guard lock(mMutex);
        // A multimap, so one descriptor may have several handlers and a second registration shows
        // up as a second entry.
        mHandlers.emplace(fd, handler);
        // Only ever rises, so the test can tell a repeated registration even if the handler count
        // looks right.
        ++mRegistrations;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override
    {
        std::lock_guard lock(mMutex);
        // Drops every descriptor of this handler; an unknown handler is no error.
        std::erase_if(mHandlers, [handler](const auto& entry) { return entry.second == handler; });
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler*, Steinberg::Linux::TimerInterval) override
    {
        // Timers are refused, so toolkit timers that tick on this loop must be driven through a
        // descriptor.
        return Steinberg::kNotImplemented;
    }
    Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler*) override
    {
        return Steinberg::kNotImplemented;
    }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        // On a match the macro adds a reference, stores the pointer and returns from the method;
        // the lines after it run only for other interfaces.
        QUERY_INTERFACE(iid, obj, Steinberg::FUnknown::iid, Steinberg::Linux::IRunLoop)
        QUERY_INTERFACE(iid, obj, Steinberg::Linux::IRunLoop::iid, Steinberg::Linux::IRunLoop)
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    // The count is kept for checking alone. Nothing is deleted at zero, since the tests own the
    // host on their stack.
    Steinberg::uint32 PLUGIN_API addRef() override { return ++mReferences; }
    Steinberg::uint32 PLUGIN_API release() override { return --mReferences; }

    std::size_t HandlerCount()
    {
        std::lock_guard lock(mMutex);
        return mHandlers.size();
    }
    int Registrations()
    {
        std::lock_guard lock(mMutex);
        return mRegistrations;
    }
    std::thread::id ThreadId() const { return mThread.get_id(); }
    int References() const { return mReferences; }

private:
    void Run()
    {
        for (;;)
        {
            std::vector<pollfd> fds;
            {
                // The descriptors are copied under the lock and polled without it, so that other
                // threads can register or stop the loop during the wait. A new descriptor is seen
                // in the next round.
                std::lock_guard lock(mMutex);
                if (mStop)
                    return;
                for (const auto& [fd, handler] : mHandlers)
                    fds.push_back({fd, POLLIN, 0});
            }
            // The 5 ms limit lets the loop notice a stop or a new handler soon. Without
            // descriptors the sleep keeps it from spinning.
            if (fds.empty() || ::poll(fds.data(), fds.size(), 5) <= 0)
            {
                std::this_thread::sleep_for(1ms);
                continue;
            }
            for (const pollfd& ready : fds)
            {
                if ((ready.revents & POLLIN) == 0)
                    continue;
                Steinberg::Linux::IEventHandler* handler = nullptr;
                {
                    std::lock_guard lock(mMutex);
                    // Looked up afresh, because the handler may have been unregistered since the
                    // copy was made, for instance by another handler in this round.
                    const auto found = mHandlers.find(ready.fd);
                    if (found != mHandlers.end())
                        handler = found->second;
                }
                // Called without the lock: a handler that registers or unregisters from here would
                // otherwise wait for a mutex its own thread holds.
                if (handler != nullptr)
                    handler->onFDIsSet(ready.fd);
            }
        }
    }

    std::mutex mMutex;
    std::multimap<int, Steinberg::Linux::IEventHandler*> mHandlers;
    int mRegistrations = 0;
    bool mStop = false;
    std::atomic<int> mReferences{1};
    // Declared last, so the mutex, the handlers and the stop flag are built before Run() starts
    // using them.
    std::thread mThread;
};

TEST(LinuxMessageThreadTest, OwnThreadRunsTimersAndPostedMessages)
{
    auto runner = LinuxMessageThread::Acquire();
    // Holders share one runner; the second one is let go again at once.
    EXPECT_EQ(LinuxMessageThread::Acquire(), runner);
    EXPECT_TRUE(runner->IsOwnThreadRunning());
    EXPECT_FALSE(runner->IsHostRunLoopAttached());
    EXPECT_FALSE(juce::MessageManager::getInstance()->isThisTheMessageThread());
    {
        RecordingListener listener;
        listener.postMessage(new juce::Message());
        // An assertion that stops the test, as LastThread() must not be called without a message.
        ASSERT_TRUE(WaitFor([&] { return listener.Count() == 1; }));
        EXPECT_NE(listener.LastThread(), std::this_thread::get_id());
        EXPECT_TRUE(listener.AllOnMessageThread());

        // The output timer's period: it keeps ticking, on the same thread as the messages.
        CountingTimer timer;
        timer.startTimer(20);
        EXPECT_TRUE(WaitFor([&] { return timer.mTicks >= 5; }));
        timer.stopTimer();
        EXPECT_EQ(timer.mThread.load(), listener.LastThread());
    }
    // The listener and timer of the block above are already gone when the last holder lets go.
    runner.reset();

    // Released by every holder, it starts again on the next use.
    runner = LinuxMessageThread::Acquire();
    RecordingListener listener;
    listener.postMessage(new juce::Message());
    EXPECT_TRUE(WaitFor([&] { return listener.Count() == 1; }));
}

TEST(LinuxMessageThreadTest, HostRunLoopServesTheToolkitWhileAttached)
{
    HostRunLoop host;
    Steinberg::Vst::HostApplication contextWithoutLoop;
    EXPECT_EQ(LinuxMessageThread::QueryRunLoop(&contextWithoutLoop), nullptr);
    EXPECT_EQ(LinuxMessageThread::QueryRunLoop(nullptr), nullptr);

    auto runner = LinuxMessageThread::Acquire();
    RecordingListener listener;
    listener.postMessage(new juce::Message());
    // Shows the runner's own thread at work first, so the later change to the host's thread is a
    // real one.
    ASSERT_TRUE(WaitFor([&] { return listener.Count() == 1; }));
    EXPECT_NE(listener.LastThread(), host.ThreadId());

    {
        // Kept in a block so that a reference held by this pointer is given back before
        // References() is checked below.
        const auto runLoop = LinuxMessageThread::QueryRunLoop(&host);
        ASSERT_EQ(runLoop, &host);
        ASSERT_TRUE(runner->AttachHostRunLoop(runLoop));
        const int registrations = host.Registrations();
        // How many descriptors are registered is left to the runner; one is the least that can
        // work.
        EXPECT_GE(registrations, 1);
        // A second instance in the same host attaches the same loop: nothing is registered twice.
        ASSERT_TRUE(runner->AttachHostRunLoop(runLoop));
        EXPECT_EQ(host.Registrations(), registrations);
        EXPECT_FALSE(runner->IsOwnThreadRunning());
        EXPECT_TRUE(runner->IsHostRunLoopAttached());

        listener.postMessage(new juce::Message());
        ASSERT_TRUE(WaitFor([&] { return listener.Count() == 2; }));
        EXPECT_EQ(listener.LastThread(), host.ThreadId());
        CountingTimer timer;
        timer.startTimer(20);
        EXPECT_TRUE(WaitFor([&] { return timer.mTicks >= 3; }));
        timer.stopTimer();
        EXPECT_EQ(timer.mThread.load(), host.ThreadId());

        // Two attaches came before, so after this first detach the host's thread must still serve
        // the messages.
        runner->DetachHostRunLoop(runLoop);
        EXPECT_TRUE(runner->IsHostRunLoopAttached());
        listener.postMessage(new juce::Message());
        ASSERT_TRUE(WaitFor([&] { return listener.Count() == 3; }));
        EXPECT_EQ(listener.LastThread(), host.ThreadId());

        // The last detach hands the toolkit back to a thread of our own.
        runner->DetachHostRunLoop(runLoop);
    }
    EXPECT_EQ(host.HandlerCount(), 0u);
    // The host starts with one reference of its own, so one means all others were returned.
    EXPECT_EQ(host.References(), 1);
    EXPECT_FALSE(runner->IsHostRunLoopAttached());
    EXPECT_TRUE(runner->IsOwnThreadRunning());
    listener.postMessage(new juce::Message());
    ASSERT_TRUE(WaitFor([&] { return listener.Count() == 4; }));
    EXPECT_NE(listener.LastThread(), host.ThreadId());
    EXPECT_TRUE(listener.AllOnMessageThread());
    EXPECT_FALSE(runner->AttachHostRunLoop(nullptr));
}

TEST(LinuxMessageThreadTest, ReleasingTheHostLoopsOnTeardownUnregistersEverything)
{
    HostRunLoop host;
    {
        auto runner = LinuxMessageThread::Acquire();
        // No detach follows: letting the runner go at the end of the block has to unregister by
        // itself.
        ASSERT_TRUE(runner->AttachHostRunLoop(&host));
        EXPECT_GE(host.HandlerCount(), 1u);
    }
    EXPECT_EQ(host.HandlerCount(), 0u);
    EXPECT_EQ(host.References(), 1);
}

} // namespace
