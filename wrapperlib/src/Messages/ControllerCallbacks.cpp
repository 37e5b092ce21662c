/*
 * Supplies the actions behind popup buttons and a timer that sends the key colours, both working
 * on a borrowed controller.
 */
#include "Messages/ControllerCallbacks.h"

#include "HostValues/IControllerCore.h"

namespace Norvane::WrapperLib {

bool ClosePopupCallback()
{
    return true;
}

std::function<bool()> MakeMidiPortRetryAction(IControllerCore& controller, std::weak_ptr<const void> controllerAlive,
                                              std::string controllerName)
{
    return [&controller, alive = std::move(controllerAlive), name = std::move(controllerName)] {
        juce::Timer::callAfterDelay(200, [&controller, alive, name] {
            // The token is tested before the reference is used.
            if (!alive.expired())
                controller.TryOpenMidiPort(name);
        });
        return true;
    };
}

void NKSColorUpdaterTimer::timerCallback()
{
    // A running timer repeats until stopped, so this makes it fire once.
    stopTimer();
    mController.SendNKSKeyColors(-1);
}

} // namespace Norvane::WrapperLib
