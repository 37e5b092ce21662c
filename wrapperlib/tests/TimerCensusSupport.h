#pragma once

// The toolkit's running timers as a test sees them: each timer with its period and its type, and
// how many callbacks they make over a stretch of an injected clock (the queue as it stands, played
// forward without running it), so that a test asks what wakes and how often without waiting.
// Read from the timers' text ("address period type" a line): in process from RunningTimersText(),
// in a host from the bundle's test entry, which answers the same text.

#include <algorithm>
#include <chrono>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace TestSupport {

struct TimerEntry
{
    std::string mAddress;
    int mPeriodMs = 0;
    std::string mType;
};

class TimerCensus
{
public:
    static TimerCensus FromText(const std::string& text)
    {
        TimerCensus census;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
        {
            std::istringstream fields(line);
            TimerEntry entry;
            if (!(fields >> entry.mAddress >> entry.mPeriodMs))
                continue;
            std::getline(fields >> std::ws, entry.mType);
            census.mEntries.push_back(std::move(entry));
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
        std::set<std::string> before;
        for (const TimerEntry& entry : other.mEntries)
            before.insert(entry.mAddress);
        TimerCensus added;
        for (const TimerEntry& entry : mEntries)
            if (before.count(entry.mAddress) == 0)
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
    std::vector<TimerEntry> mEntries;
};

} // namespace TestSupport
