#pragma once

#include <chrono>
#include <functional>

namespace Norvane::JuceNorvaneLib {

// The end of one part of long work on the host's message thread (an import's saving or indexing):
// a part does items until its time is spent, at least one, and then leaves the thread to the host
// and the other clients until its next part. The clock can be replaced (tests step it by hand).
class StepDeadline
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // Message-thread time a part may take before it stops at its next item: half the 20 ms a host's
    // message thread may be held, so that an item that takes long still ends near it.
    static constexpr std::chrono::milliseconds kMessageThreadPart{10};
    // The same for a part whose items write rows that its one commit at the end then writes to the index's log: the
    // commit takes about as long as the items did (6 to 16 ms after 10 ms of registered copies), so they get half.
    static constexpr std::chrono::milliseconds kCommittedPart{kMessageThreadPart / 2};
    // How long all the statements of an import's part wait for the index while another instance writes it (a
    // DatabaseWaitLimit): then the part ends with nothing written and is tried again later, as for a lock.
    static constexpr std::chrono::milliseconds kIndexWait{3};

    explicit StepDeadline(const Clock& clock = {}, std::chrono::steady_clock::duration budget = kMessageThreadPart)
        : mClock(clock), mEnd(Now() + budget)
    {
    }

    // Whether one more item may start: always the first, later ones while time is left.
    bool More()
    {
        if (mItems++ == 0)
            return true;
        return Now() < mEnd;
    }

private:
    std::chrono::steady_clock::time_point Now() const
    {
        return mClock ? mClock() : std::chrono::steady_clock::now();
    }

    Clock mClock;
    std::chrono::steady_clock::time_point mEnd;
    unsigned long mItems = 0;
};

} // namespace Norvane::JuceNorvaneLib
