#include "Streams/WakeBell.h"

#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Norvane::JuceNorvaneLib {

WakeBell::WakeBell(std::function<void()> onRing) : mShared(std::make_shared<Shared>())
{
    mShared->mOnRing = std::move(onRing);
    mShared->mFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (mShared->mFd < 0)
        return;
    juce::LinuxEventLoop::registerFdCallback(mShared->mFd, [shared = mShared](int) { shared->Heard(); });
    // Without the toolkit's message loop the registration is dropped.
    const std::vector<int> watched = juce::LinuxEventLoopInternal::getRegisteredFds();
    mShared->mListening = std::find(watched.begin(), watched.end(), mShared->mFd) != watched.end();
}

WakeBell::~WakeBell()
{
    if (mShared->mFd >= 0)
    {
        if (mShared->mListening)
            juce::LinuxEventLoop::unregisterFdCallback(mShared->mFd);
        ::close(mShared->mFd);
        mShared->mFd = -1;
    }
    mShared->mOnRing = nullptr;
}

void WakeBell::Shared::Signal()
{
    if (mFd < 0)
        return;
    const std::uint64_t one = 1;
    // Non-blocking: a counter that is full already wakes the loop.
    [[maybe_unused]] const ssize_t written = ::write(mFd, &one, sizeof one);
}

void WakeBell::Shared::Heard()
{
    std::uint64_t count = 0;
    if (mFd >= 0)
        [[maybe_unused]] const ssize_t got = ::read(mFd, &count, sizeof count);
    mHeard.fetch_add(1);
    if (mOnRing)
        mOnRing();
}

} // namespace Norvane::JuceNorvaneLib
