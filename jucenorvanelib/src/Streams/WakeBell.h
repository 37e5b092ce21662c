#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace Norvane::JuceNorvaneLib {

// Wakes the message thread from a thread that must not wait (the audio thread). Whoever sleeps
// until something happens arms the bell and stops its timer; the thread that makes it happen rings
// it; the message thread then runs the bell's handler, once per arming. Disarmed, a ring costs one
// atomic read; the first ring after arming one write to an event counter the message loop watches.
//
// Every bell of the process shares that one counter, which is handed to the toolkit's message loop
// once per loop and never taken back while the loop lives. Making or destroying a bell touches only
// the bells' own list: the toolkit's loop holds its lock while it sleeps (for up to two seconds), so
// a host's thread that made an instance must never wait for it.
//
// Thread: made and destroyed on any thread; armed on the message thread, where the handler runs;
// Ring from any thread, without lock or allocation. The message thread may have taken a ring and be
// about to run the handler, or be running it, at any time: an owner silences the bell (Close) before
// it destroys anything the handler reads, whichever member order it has. Close and destroying wait
// for a handler that is running, so never from the bell's own handler.
class WakeBell
{
public:
    explicit WakeBell(std::function<void()> onRing);
    ~WakeBell();
    WakeBell(const WakeBell&) = delete;
    WakeBell& operator=(const WakeBell&) = delete;

    // Hands the bells' counter to the toolkit's current message loop unless it has it already; false
    // without a loop. Call only where that loop cannot be asleep: on the thread that runs it, or
    // before any thread runs it. Bells made on the message thread do it themselves.
    static bool ListenToToolkitLoop();

    // From now on the handler never runs; once this returns, a run under way has ended. Rings are
    // still allowed and reach nobody. Closing again does nothing.
    void Close();

    // The next ring wakes the message thread.
    void Arm() { mShared->mArmed.store(true, std::memory_order_release); }
    // A sleeper that woke on its own (or found work after arming) takes the arming back; true when
    // it was still armed.
    bool Disarm() { return mShared->mArmed.exchange(false, std::memory_order_acq_rel); }
    bool IsArmed() const { return mShared->mArmed.load(std::memory_order_acquire); }

    void Ring()
    {
        Shared& shared = *mShared;
        if (shared.mArmed.load(std::memory_order_relaxed) && shared.mArmed.exchange(false, std::memory_order_acq_rel))
            shared.Signal();
    }

    // Whether the message loop watches the bells: a sleeper that no bell can wake must not sleep.
    // Asked on the message thread, the answer is checked against the loop (and the counter handed to
    // a loop that the toolkit made anew); elsewhere it is the last answer known.
    bool IsListening() const;

    // How many rings reached the message thread (for the tests).
    unsigned long GetRingsHeard() const { return mShared->mHeard.load(); }

    // Shared with the list of bells, which may still hold it for a wake-up under way when the bell
    // goes; that wake-up then finds it without a handler.
    struct Shared
    {
        void Signal();
        void Heard();

        int mFd = -1;
        std::atomic<bool> mArmed{false};
        // Rung and not yet heard.
        std::atomic<bool> mPending{false};
        std::atomic<unsigned long> mHeard{0};
        // Held while the handler runs, so that the bell's end waits for it.
        std::mutex mHandlerMutex;
        std::function<void()> mOnRing;
    };

private:
    std::shared_ptr<Shared> mShared;
};

} // namespace Norvane::JuceNorvaneLib
