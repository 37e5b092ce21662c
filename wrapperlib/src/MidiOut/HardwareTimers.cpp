/*
 * Runs any number of one-shot timers on a single toolkit timer. The map holds one deadline per
 * running id, and each change to it ends in Rearm, which aims the toolkit timer at the earliest
 * one.
 */
#include "MidiOut/HardwareTimers.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Norvane::WrapperLib {

HardwareTimers::HardwareTimers(HardwareTimersOptions options, Callback callback)
    : mClock(options.mClock ? std::move(options.mClock) : [] { return std::chrono::steady_clock::now(); }),
      mUseToolkitTimer(options.mUseToolkitTimer),
      mCallback(std::move(callback))
{
}

HardwareTimers::~HardwareTimers()
{
    // Stopped here, while the members the callback uses still exist.
    stopTimer();
}

void HardwareTimers::Start(int id, int milliseconds)
{
    mDeadlines[id] = mClock() + std::chrono::milliseconds(milliseconds);
    Rearm();
}

void HardwareTimers::Stop(int id)
{
    mDeadlines.erase(id);
    Rearm();
}

bool HardwareTimers::IsRunning(int id) const
{
    return mDeadlines.count(id) != 0;
}

void HardwareTimers::StopAll()
{
    mDeadlines.clear();
    Rearm();
}

void HardwareTimers::FireDue()
{
    // The timers due now, earliest first; one that an earlier callback stopped or moved is skipped.
    const auto now = mClock();
    // Collected first, because a callback may call Start or Stop and change the map. Equal
    // deadlines fire in order of id.
    std::vector<std::pair<std::chrono::steady_clock::time_point, int>> due;
    for (const auto& [id, deadline] : mDeadlines)
        if (deadline <= now)
            due.emplace_back(deadline, id);
    std::sort(due.begin(), due.end());
    for (const auto& [deadline, id] : due)
    {
        const auto still = mDeadlines.find(id);
        if (still == mDeadlines.end() || still->second != deadline)
            continue;
        // Erased before the call, so that a restart made by the callback survives.
        mDeadlines.erase(still);
        mCallback(id);
    }
    Rearm();
}

void HardwareTimers::timerCallback()
{
    FireDue();
}

void HardwareTimers::Rearm()
{
    if (!mUseToolkitTimer)
        return;
    if (mDeadlines.empty())
    {
        stopTimer();
        return;
    }
    const auto now = mClock();
    auto earliest = mDeadlines.begin()->second;
    for (const auto& [id, deadline] : mDeadlines)
        earliest = std::min(earliest, deadline);
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(earliest - now).count();
    // A wait of 90,000 ms is cut to 60,000; that tick finds nothing due and rearms for the
    // remaining 30,000. An overdue deadline waits 1 ms, so Start never runs the callback itself.
    startTimer(static_cast<int>(std::clamp<long long>(wait, 1, 60'000)));
}

} // namespace Norvane::WrapperLib
