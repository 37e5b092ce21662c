// The toolkit's X11 declarations are only visible with this switch.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "DisplayAnswerSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace TestSupport {

namespace {

::Window HandleOf(juce::ComponentPeer& window)
{
    return reinterpret_cast<::Window>(window.getNativeHandle());
}

} // namespace

bool HoldBackDisplayAnswer(juce::ComponentPeer& window)
{
    juce::XWindowSystem* display = juce::XWindowSystem::getInstance();
    const int before = display->getNumPaintsPendingForWindow(HandleOf(window));
    display->addPendingPaintForWindow(HandleOf(window));
    // Without shared memory the toolkit counts no answers.
    return display->getNumPaintsPendingForWindow(HandleOf(window)) == before + 1;
}

void GiveDisplayAnswer(juce::ComponentPeer& window)
{
    juce::XWindowSystem::getInstance()->removePendingPaintForWindow(HandleOf(window));
}

} // namespace TestSupport
