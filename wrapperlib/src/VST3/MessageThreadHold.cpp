#include "VST3/MessageThreadHold.h"

#include "VST3/LinuxMessageThread.h"

#include <juce_events/juce_events.h>

namespace Norvane::WrapperLib {

namespace {

// The holds of the calling thread that keep a host's loop back: the toolkit does not know of
// them, so a nested hold must not ask it for its lock.
thread_local int tHostDispatchHolds = 0;

} // namespace

MessageThreadHold::MessageThreadHold()
{
    juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager == nullptr || manager->isThisTheMessageThread() || manager->currentThreadHasLockedMessageManager() ||
        tHostDispatchHolds > 0)
        return;
    mRunner = LinuxMessageThread::Acquire();
    mHostDispatch = mRunner->HoldHostDispatch();
    if (mHostDispatch.owns_lock())
    {
        ++tHostDispatchHolds;
        return;
    }
    mToolkitLock = std::make_unique<juce::MessageManagerLock>();
}

MessageThreadHold::~MessageThreadHold()
{
    if (mHostDispatch.owns_lock())
        --tHostDispatchHolds;
}

} // namespace Norvane::WrapperLib
