#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace Norvane::JuceNorvaneLib {

// Wakes the message thread from a thread that must not wait (the audio thread). Whoever sleeps
// until something happens arms the bell and stops its timer; the thread that makes it happen rings
// it; the message thread then runs the bell's handler, once per arming. Disarmed, a ring costs one
// atomic read; the first ring after arming one write to an event counter the message loop watches.
//
// Thread: made, armed and destroyed on the message thread, where the handler runs; Ring from any
// thread, without lock or allocation.
class WakeBell
{
public:
    explicit WakeBell(std::function<void()> onRing);
    ~WakeBell();
    WakeBell(const WakeBell&) = delete;
    WakeBell& operator=(const WakeBell&) = delete;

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

    // Whether the message loop watches the bell (it does once the toolkit's message loop exists):
    // a sleeper that no bell can wake must not sleep.
    bool IsListening() const { return mShared->mListening; }

    // How many rings reached the message thread (for the tests).
    unsigned long GetRingsHeard() const { return mShared->mHeard.load(); }

private:
    // Kept by the message loop's callback too: a callback already collected when the bell goes
    // finds it without a handler.
    struct Shared
    {
        void Signal();
        void Heard();

        int mFd = -1;
        bool mListening = false;
        std::atomic<bool> mArmed{false};
        std::atomic<unsigned long> mHeard{0};
        std::function<void()> mOnRing;
    };

    std::shared_ptr<Shared> mShared;
};

} // namespace Norvane::JuceNorvaneLib
