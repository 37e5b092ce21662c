#include "NorvaneProcessor/MidiLearnWatch.h"

namespace Norvane::WrapperLib {

namespace {

// Tickets fill the 31 bits above the learning bit; 0 stands for no target.
constexpr std::uint32_t kLargestTicket = 0x7FFFFFFFu;

} // namespace

void MidiLearnWatch::Follow(bool learning, std::int32_t target)
{
    if (learning == mLearning && target == mTarget)
        return;
    mLearning = learning;
    mTarget = target;
    std::uint32_t ticket = 0;
    if (learning && target != -1)
    {
        mLastTicket = mLastTicket % kLargestTicket + 1;
        ticket = mLastTicket;
    }
    mState.store((ticket << 1) | (learning ? kLearningBit : 0u), std::memory_order_release);
}

std::uint32_t MidiLearnWatch::CurrentTicket() const
{
    const std::uint32_t state = mState.load(std::memory_order_acquire);
    return (state & kLearningBit) != 0 ? state >> 1 : 0;
}

void MidiLearnWatch::Heard(std::int32_t controller, std::int32_t channel)
{
    const std::uint32_t ticket = CurrentTicket();
    if (ticket == 0)
        return;
    // A knob turned sends a value every block: while the last one told still waits, its repeats
    // add nothing.
    const bool lastWaits = mHeard.ReadCount() < mLastHeardCount;
    if (lastWaits && mLastHeard.mController == controller && mLastHeard.mChannel == channel &&
        mLastHeard.mTicket == ticket)
        return;
    const HeardController heard{controller, channel, ticket};
    // A full ring means the message thread has not come by for a while; the controller moved
    // then is missed, as a value the host dropped would be.
    if (!mHeard.Push(heard))
        return;
    mLastHeard = heard;
    mLastHeardCount = mHeard.WriteCount();
}

} // namespace Norvane::WrapperLib
