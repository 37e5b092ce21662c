#include "Streams/WakeBell.h"

#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Norvane::JuceNorvaneLib {

namespace {

// The bells of the process and the one event counter they ring. It lives as long as the process:
// an audio thread may ring while statics are torn down, and the toolkit's loop may outlive any
// bell.
//
// Two locks, neither of them the toolkit's: the list's (bells come and go on any thread, the
// message thread reads it once per wake-up) and the hand-over's (which waits for the toolkit's
// loop, so only where that loop cannot be asleep).
class BellBoard
{
public:
    static BellBoard& Get()
    {
        static BellBoard* const board = new BellBoard;
        return *board;
    }

    int Fd() const { return mFd; }

    void Add(std::shared_ptr<WakeBell::Shared> bell)
    {
        const std::lock_guard lock(mListMutex);
        mBells.push_back(std::move(bell));
    }

    void Remove(const WakeBell::Shared& bell)
    {
        const std::lock_guard lock(mListMutex);
        mBells.erase(std::remove_if(mBells.begin(), mBells.end(), [&bell](const auto& kept) { return kept.get() == &bell; }),
                     mBells.end());
    }

    // Message thread, or where the loop cannot be asleep.
    bool Listen()
    {
        if (mFd < 0 || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        {
            mListening.store(false);
            return false;
        }
        const std::lock_guard lock(mListenMutex);
        // The toolkit makes a new loop when it starts again: the counter goes to each.
        const std::vector<int> watched = juce::LinuxEventLoopInternal::getRegisteredFds();
        if (std::find(watched.begin(), watched.end(), mFd) == watched.end())
            juce::LinuxEventLoop::registerFdCallback(mFd, [](int) { BellBoard::Get().Readable(); });
        mListening.store(true);
        return true;
    }

    bool IsListening() const
    {
        return mListening.load() && juce::MessageManager::getInstanceWithoutCreating() != nullptr;
    }

private:
    BellBoard() : mFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

    // Message thread: the counter was written; every bell rung since the last wake-up is heard.
    void Readable()
    {
        std::uint64_t count = 0;
        // Read before the list is looked at: a ring after the look writes the counter again.
        [[maybe_unused]] const ssize_t got = ::read(mFd, &count, sizeof count);
        std::vector<std::shared_ptr<WakeBell::Shared>> rung;
        {
            const std::lock_guard lock(mListMutex);
            for (const auto& bell : mBells)
                if (bell->mPending.exchange(false, std::memory_order_acq_rel))
                    rung.push_back(bell);
        }
        for (const auto& bell : rung)
            bell->Heard();
    }

    const int mFd;
    std::atomic<bool> mListening{false};
    std::mutex mListenMutex;
    std::mutex mListMutex;
    std::vector<std::shared_ptr<WakeBell::Shared>> mBells;
};

bool OnMessageThread()
{
    const juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->isThisTheMessageThread();
}

} // namespace

WakeBell::WakeBell(std::function<void()> onRing) : mShared(std::make_shared<Shared>())
{
    BellBoard& board = BellBoard::Get();
    mShared->mFd = board.Fd();
    mShared->mOnRing = std::move(onRing);
    board.Add(mShared);
    // Elsewhere the loop may be asleep: the thread that runs the loop has handed the counter over.
    if (OnMessageThread())
        board.Listen();
}

WakeBell::~WakeBell()
{
    Close();
}

void WakeBell::Close()
{
    // Off the list first, so no later wake-up collects it; one that collected it already finds the
    // handler gone, or is waited for here.
    BellBoard::Get().Remove(*mShared);
    const std::lock_guard lock(mShared->mHandlerMutex);
    mShared->mOnRing = nullptr;
}

bool WakeBell::ListenToToolkitLoop()
{
    return BellBoard::Get().Listen();
}

bool WakeBell::IsListening() const
{
    BellBoard& board = BellBoard::Get();
    if (mShared->mFd < 0)
        return false;
    return OnMessageThread() ? board.Listen() : board.IsListening();
}

void WakeBell::Shared::Signal()
{
    if (mFd < 0)
        return;
    mPending.store(true, std::memory_order_release);
    const std::uint64_t one = 1;
    // Non-blocking: a counter that is full already wakes the loop.
    [[maybe_unused]] const ssize_t written = ::write(mFd, &one, sizeof one);
}

void WakeBell::Shared::Heard()
{
    const std::lock_guard lock(mHandlerMutex);
    mHeard.fetch_add(1);
    if (mOnRing)
        mOnRing();
}

} // namespace Norvane::JuceNorvaneLib
