// The toolkit's X11 declarations are only visible with this switch, so this file compiles on its own.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "VST3/HostWindowViewable.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Norvane::WrapperLib {

bool IsHostWindowViewable(void* parentWindow)
{
#if JUCE_LINUX || JUCE_BSD
    if (parentWindow == nullptr)
        return true;
    juce::XWindowSystem* system = juce::XWindowSystem::getInstanceWithoutCreating();
    ::Display* display = system != nullptr ? system->getDisplay() : nullptr;
    if (display == nullptr)
        return true;
    XWindowAttributes attributes{};
    juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto window = static_cast<::Window>(reinterpret_cast<std::uintptr_t>(parentWindow));
    if (juce::X11Symbols::getInstance()->xGetWindowAttributes(display, window, &attributes) == 0)
        return true;
    return attributes.map_state == IsViewable;
#else
    (void)parentWindow;
    return true;
#endif
}

} // namespace Norvane::WrapperLib
