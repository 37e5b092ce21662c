#pragma once

#include "NorvaneProcessor/SpscRing.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Norvane::WrapperLib {

// MIDI learn as the audio thread sees it. Some hosts hand controllers to the processor only (in
// the block's parameter changes, never to the controller's setParamNormalized); the audio thread
// then is the only one that hears the controller a musician moves to learn. While learning, the
// audio thread applies no controller value (the learn takes the controller, not its value) and
// tells the message thread which controller it heard, for the controller to learn it as if it
// had come its own way.
//
// Each learn target gets a ticket of its own: what was heard for a target that is no longer the
// one selected (a click on the next control came first) is dropped, so that a controller reaching
// both paths, or still on its way when the target changes, is learned once and for the target it
// was moved for.
//
// Threads: Follow and TakeHeard on the message thread; IsLearning and Heard on the one audio
// thread that processes the instrument's main slot. Neither of the audio thread's calls locks,
// allocates or waits.
class MidiLearnWatch
{
public:
    struct HeardController
    {
        std::int32_t mController = -1;
        std::int32_t mChannel = -1;
        std::uint32_t mTicket = 0;
    };

    // Message thread, whenever the learn mode or its target changes (target -1: none selected).
    void Follow(bool learning, std::int32_t target);

    // Audio thread.
    bool IsLearning() const { return (mState.load(std::memory_order_acquire) & kLearningBit) != 0; }
    // A controller value the audio thread received while learning. The same controller heard again
    // before the message thread took it is told once.
    void Heard(std::int32_t controller, std::int32_t channel);

    // Message thread: what was heard for the current target, oldest first; the rest is dropped.
    template <class Learn>
    void TakeHeard(Learn&& learn)
    {
        HeardController heard;
        while (mHeard.Pop(heard))
            if (heard.mTicket != 0 && heard.mTicket == CurrentTicket())
                learn(heard.mController, heard.mChannel);
    }
    // Any thread: whether something waits for TakeHeard.
    bool HasHeard() const { return !mHeard.IsEmpty(); }

    static constexpr std::size_t kHeardCapacity = 64;

private:
    static constexpr std::uint32_t kLearningBit = 1;
    // 0 while no target is selected or learning is off.
    std::uint32_t CurrentTicket() const;

    // Bit 0: learning; the bits above: the ticket of the selected target.
    std::atomic<std::uint32_t> mState{0};
    SpscRing<HeardController, kHeardCapacity> mHeard;

    // Message thread.
    bool mLearning = false;
    std::int32_t mTarget = -1;
    std::uint32_t mLastTicket = 0;

    // Audio thread: the last controller told, and the ring's count once it was pushed.
    HeardController mLastHeard;
    std::uint64_t mLastHeardCount = 0;
};

} // namespace Norvane::WrapperLib
