// The toolkit's X11 declarations are only visible with this switch, so this file compiles on its own.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "EditorHost/QueuedDisplayEvents.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace Norvane::WrapperLib {

void HandleQueuedDisplayEvents()
{
#if JUCE_LINUX || JUCE_BSD
    juce::XWindowSystem* system = juce::XWindowSystem::getInstanceWithoutCreating();
    ::Display* display = system != nullptr ? system->getDisplay() : nullptr;
    if (display == nullptr)
        return;
    int connection = -1;
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        auto* x11 = juce::X11Symbols::getInstance();
        if (x11->xEventsQueued(display, QueuedAlready) == 0)
            return;
        connection = x11->xConnectionNumber(display);
    }
    // The toolkit's own reading of the connection, as if it had become readable: it handles every
    // event queued.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(connection);
#endif
}

} // namespace Norvane::WrapperLib
