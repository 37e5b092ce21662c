#include "ToolkitLoopGate.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <vector>

namespace {

using Norvane::TestSupport::ToolkitLoopGate;

// How long the toolkit's message loop sleeps at most when nothing happens.
constexpr int kLoopSleepMs = 2000;

struct LoopGateState
{
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mClosed = false;
    bool mAsleep = false;
    ToolkitLoopGate::Sleep mSleep = ToolkitLoopGate::Sleep::UntilOpened;
    // Written when the gate opens, so that a loop asleep until an event wakes.
    const int mOpened = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
};

LoopGateState& LoopGate()
{
    // Outlives every thread that polls while the process ends.
    static LoopGateState* const state = new LoopGateState;
    return *state;
}

int RealPoll(struct pollfd* fds, nfds_t count, int timeoutMs)
{
    timespec timeout{};
    timeout.tv_sec = timeoutMs / 1000;
    timeout.tv_nsec = static_cast<long>(timeoutMs % 1000) * 1000000L;
    return ::ppoll(fds, count, timeoutMs < 0 ? nullptr : &timeout, nullptr);
}

// The loop's descriptors and the gate's, without time limit; what the loop's own show is handed
// back to it (none when only the gate opened).
int SleepUntilAnEvent(LoopGateState& state, struct pollfd* fds, nfds_t count)
{
    std::vector<pollfd> watched(fds, fds + count);
    watched.push_back({state.mOpened, POLLIN, 0});
    const int ready = RealPoll(watched.data(), watched.size(), -1);
    if (ready < 0)
        return ready;
    int loopReady = 0;
    for (nfds_t i = 0; i < count; ++i)
    {
        fds[i].revents = watched[i].revents;
        loopReady += fds[i].revents != 0 ? 1 : 0;
    }
    return loopReady;
}

} // namespace

// Stands in for the C library's poll for the whole test program; every call but the loop's sleep
// behind a closed gate goes straight through.
extern "C" int poll(struct pollfd* fds, nfds_t count, int timeoutMs) noexcept
{
    if (timeoutMs == kLoopSleepMs)
    {
        LoopGateState& state = LoopGate();
        std::unique_lock lock(state.mMutex);
        if (state.mClosed)
        {
            state.mAsleep = true;
            state.mChanged.notify_all();
            int ready = 0;
            if (state.mSleep == ToolkitLoopGate::Sleep::UntilOpened)
                state.mChanged.wait(lock, [&state] { return !state.mClosed; });
            else
            {
                lock.unlock();
                ready = SleepUntilAnEvent(state, fds, count);
                lock.lock();
            }
            state.mAsleep = false;
            if (ready != 0)
                return ready;
        }
    }
    return RealPoll(fds, count, timeoutMs);
}

namespace Norvane::TestSupport {

ToolkitLoopGate::ToolkitLoopGate(Sleep sleep)
{
    LoopGateState& state = LoopGate();
    const std::lock_guard lock(state.mMutex);
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = ::read(state.mOpened, &count, sizeof count);
    state.mSleep = sleep;
    state.mClosed = true;
}

ToolkitLoopGate::~ToolkitLoopGate()
{
    Open();
}

bool ToolkitLoopGate::WaitUntilAsleep()
{
    LoopGateState& state = LoopGate();
    std::unique_lock lock(state.mMutex);
    return state.mChanged.wait_for(lock, std::chrono::minutes(2), [&state] { return state.mAsleep; });
}

void ToolkitLoopGate::Open()
{
    LoopGateState& state = LoopGate();
    const std::lock_guard lock(state.mMutex);
    state.mClosed = false;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(state.mOpened, &one, sizeof one);
    state.mChanged.notify_all();
}

} // namespace Norvane::TestSupport
