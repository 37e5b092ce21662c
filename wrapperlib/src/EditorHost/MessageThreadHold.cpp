#include "EditorHost/MessageThreadHold.h"

#include "EditorHost/LinuxMessageThread.h"

#include <juce_events/juce_events.h>

namespace Norvane::WrapperLib {

MessageThreadHold::MessageThreadHold()
{
    juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager == nullptr || manager->isThisTheMessageThread() || manager->currentThreadHasLockedMessageManager() ||
        Toolkit::MessageThreadHeldHere::Now())
        return;
    mRunner = LinuxMessageThread::Acquire();
    mHostDispatch = mRunner->HoldHostDispatch();
    if (mHostDispatch.owns_lock())
    {
        // The toolkit does not know of this hold: nested holds, and code that would ask the toolkit
        // for its lock, learn of it here.
        mHeldHere.emplace();
        return;
    }
    mToolkitLock = std::make_unique<juce::MessageManagerLock>();
}

MessageThreadHold::~MessageThreadHold() = default;

} // namespace Norvane::WrapperLib
