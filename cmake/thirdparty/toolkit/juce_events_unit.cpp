// The toolkit's events module as shipped, with the census of its running timers
// (ToolkitWakeups.h): its timer thread keeps its queue private.
#include <juce_events/juce_events.cpp>

#include "ToolkitAccess.h"
#include "Toolkit/ToolkitWakeups.h"

namespace Norvane::Toolkit {

namespace Detail {

// Argument-dependent lookup finds Reach through this tag. Its return type is deduced, so the
// instantiation below that defines it must stand ahead of the first call.
struct TimerThreadTag
{
    friend constexpr auto Reach(TimerThreadTag);
};
struct TimerQueueTag
{
    friend constexpr auto Reach(TimerQueueTag);
};
struct TimerLockTag
{
    friend constexpr auto Reach(TimerLockTag);
};
// The instance and the lock are static members, so Reach answers plain pointers to them; the queue
// is not, so its pointer needs a thread object to apply to.
template struct PrivateMember<TimerThreadTag, &juce::Timer::TimerThread::instance>;
template struct PrivateMember<TimerQueueTag, &juce::Timer::TimerThread::timers>;
template struct PrivateMember<TimerLockTag, &juce::Timer::TimerThread::lock>;

} // namespace Detail

using namespace Detail;

std::vector<RunningTimer> GetRunningTimers()
{
    std::vector<RunningTimer> running;
    // Taken before the instance is read and held until the return, so that the queue does not
    // change during the walk.
    const juce::CriticalSection::ScopedLockType lock(*Reach(TimerLockTag{}));
    const auto* thread = *Reach(TimerThreadTag{});
    if (thread == nullptr)
        return running;
    const auto& queue = thread->*Reach(TimerQueueTag{});
    running.reserve(queue.size());
    for (const auto& countdown : queue)
    {
        RunningTimer entry{countdown.timer, countdown.timer->getTimerInterval()};
        // A multi-timer is queued through an internal callback object: the entry also names its
        // owner and id.
        if (const auto* multi = dynamic_cast<const juce::MultiTimerCallback*>(countdown.timer))
        {
            entry.mMultiTimer = &multi->owner;
            entry.mMultiTimerId = multi->timerID;
        }
        running.push_back(entry);
    }
    return running;
}

} // namespace Norvane::Toolkit
