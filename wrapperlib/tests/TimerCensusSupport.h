#pragma once

// The toolkit's running timers as a test sees them: each timer with its period and its type, and
// how many callbacks they make over a stretch of an injected clock (the queue as it stands, played
// forward without running it), so that a test asks what wakes and how often without waiting.

#include "Toolkit/ToolkitWakeups.h"

#include <juce_events/juce_events.h>

#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace TestSupport {

struct TimerEntry
{
    const juce::Timer* mTimer = nullptr;
    int mPeriodMs = 0;
    std::string mType;
};

class TimerCensus
{
public:
    // Message thread: the timers are looked at where they are started, stopped and destroyed.
    static TimerCensus Take()
    {
        TimerCensus census;
        for (const Norvane::Toolkit::RunningTimer& running : Norvane::Toolkit::GetRunningTimers())
        {
            // A multi-timer's timers are named after the multi-timer, with the timer's id.
            std::string type = running.mMultiTimer != nullptr
                                   ? TypeName(typeid(*running.mMultiTimer)) + " #" + std::to_string(running.mMultiTimerId)
                                   : TypeName(typeid(*running.mTimer));
            census.mEntries.push_back({running.mTimer, running.mPeriodMs, std::move(type)});
        }
        return census;
    }

    // The callbacks the running timers make over the stretch: each timer calls back once a period.
    long CallbacksOver(std::chrono::milliseconds stretch) const
    {
        long callbacks = 0;
        for (const TimerEntry& entry : mEntries)
            callbacks += static_cast<long>(stretch.count()) / std::max(1, entry.mPeriodMs);
        return callbacks;
    }

    // The timers of this census that the other did not have running.
    TimerCensus Besides(const TimerCensus& other) const
    {
        std::set<const juce::Timer*> before;
        for (const TimerEntry& entry : other.mEntries)
            before.insert(entry.mTimer);
        TimerCensus added;
        for (const TimerEntry& entry : mEntries)
            if (before.count(entry.mTimer) == 0)
                added.mEntries.push_back(entry);
        return added;
    }

    const std::vector<TimerEntry>& Entries() const { return mEntries; }

    // "type every N ms" per timer, for failure messages.
    std::string Describe() const
    {
        std::ostringstream text;
        for (const TimerEntry& entry : mEntries)
            text << "\n  " << entry.mType << " every " << entry.mPeriodMs << " ms";
        return mEntries.empty() ? std::string(" none") : text.str();
    }

private:
    static std::string TypeName(const std::type_info& type)
    {
        const char* mangled = type.name();
        int status = 0;
        std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                         &std::free);
        return status == 0 && name != nullptr ? name.get() : mangled;
    }

    std::vector<TimerEntry> mEntries;
};

} // namespace TestSupport
