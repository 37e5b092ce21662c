/*
 * Lists each waiting display once, arms the bell when one asks to wait and disarms it when the
 * last is forgotten.
 */
#include "Streams/SoundWatch.h"

#include <algorithm>
#include <utility>

namespace Norvane::JuceNorvaneLib {

void SoundWatch::WaitForSound(IListener& listener)
{
    if (!IsWaiting(listener))
        mWaiting.push_back(&listener);
    mBell.Arm();
}

void SoundWatch::Forget(IListener& listener)
{
    mWaiting.erase(std::remove(mWaiting.begin(), mWaiting.end(), &listener), mWaiting.end());
    if (mWaiting.empty())
        mBell.Disarm();
}

bool SoundWatch::IsWaiting(const IListener& listener) const
{
    return std::find(mWaiting.begin(), mWaiting.end(), &listener) != mWaiting.end();
}

// The list is emptied before the calls, so a listener that waits again from OnSoundStarted joins a
// new list without disturbing the loop.
void SoundWatch::Wake()
{
    // Each woken display waits again on its own once it is quiet again.
    const std::vector<IListener*> woken = std::exchange(mWaiting, {});
    for (IListener* listener : woken)
        listener->OnSoundStarted();
}

} // namespace Norvane::JuceNorvaneLib
