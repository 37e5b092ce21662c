// The toolkit's window module as shipped, with the accessor of its windows' refresh timer, the
// paint they owe and their exposure listeners, and of the desktop's pointer poll
// (ToolkitWakeups.h): its window class keeps the timer and the areas to paint private, the desktop
// its timer base. Its helper programs start without forking the host (SpawnedChildProcess.h).

// The modules below the window module, read with the window module's own settings, before the
// name of its child process is taken for the spawned one.
#define NS_FORMAT_FUNCTION(F, A)
#define JUCE_CORE_INCLUDE_OBJC_HELPERS 1
#define JUCE_CORE_INCLUDE_COM_SMART_PTR 1
#define JUCE_CORE_INCLUDE_JNI_HELPERS 1
#define JUCE_CORE_INCLUDE_NATIVE_HEADERS 1
#define JUCE_EVENTS_INCLUDE_WIN32_MESSAGE_WINDOW 1
#define JUCE_GRAPHICS_INCLUDE_COREGRAPHICS_HELPERS 1
#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include "SpawnedChildProcess.h"

#define ChildProcess ::Norvane::Toolkit::SpawnedChildProcess
#include <juce_gui_basics/juce_gui_basics.cpp>
#undef ChildProcess

#include "ToolkitAccess.h"
#include "Toolkit/ToolkitWakeups.h"

namespace Norvane::Toolkit {

namespace Detail {

struct RefreshTimerTag
{
    friend constexpr auto Reach(RefreshTimerTag);
};
struct RefreshRateTag
{
    friend constexpr auto Reach(RefreshRateTag);
};
struct RepainterTag
{
    friend constexpr auto Reach(RepainterTag);
};
struct AreasToPaintTag
{
    friend constexpr auto Reach(AreasToPaintTag);
};
struct WindowImageTag
{
    friend constexpr auto Reach(WindowImageTag);
};
struct DesktopTag
{
    friend constexpr auto Reach(DesktopTag);
};
template struct PrivateMember<RefreshTimerTag, &juce::LinuxComponentPeer::vBlankManager>;
template struct PrivateMember<RefreshRateTag, &juce::LinuxComponentPeer::updateVBlankTimer>;
template struct PrivateMember<RepainterTag, &juce::LinuxComponentPeer::repainter>;
template struct PrivateMember<AreasToPaintTag, &juce::LinuxComponentPeer::LinuxRepaintManager::regionsNeedingRepaint>;
template struct PrivateMember<DesktopTag, &juce::Desktop::instance>;
template struct PrivateMember<WindowImageTag, &juce::LinuxComponentPeer::LinuxRepaintManager::image>;

} // namespace Detail

using namespace Detail;

void ReleaseWindowImage(juce::ComponentPeer& window)
{
    auto* linuxWindow = dynamic_cast<juce::LinuxComponentPeer*>(&window);
    if (linuxWindow == nullptr)
        return;
    if (const auto& repainter = linuxWindow->*Reach(RepainterTag{}); repainter != nullptr)
        (*repainter).*Reach(WindowImageTag{}) = juce::Image();
}

void ForgetWindowFocus(juce::ComponentPeer& window)
{
    auto* linuxWindow = dynamic_cast<juce::LinuxComponentPeer*>(&window);
    if (linuxWindow == nullptr || !linuxWindow->focused)
        return;
    // What the toolkit does at a focus-out notice once the display confirmed the loss.
    linuxWindow->focused = false;
    juce::LinuxComponentPeer::isActiveApplication = false;
    linuxWindow->handleFocusLoss();
}

void SetWindowRefreshRunning(juce::ComponentPeer& window, bool running)
{
    auto* linuxWindow = dynamic_cast<juce::LinuxComponentPeer*>(&window);
    if (linuxWindow == nullptr)
        return;
    if (!running)
    {
        (linuxWindow->*Reach(RefreshTimerTag{})).stopTimer();
        // The window's last image may still wait in the connection's output buffer, which the
        // toolkit empties only when it next reads from the display (at its next refresh, or the
        // next event): handed over now, it shows without either.
        if (juce::XWindowSystem* system = juce::XWindowSystem::getInstanceWithoutCreating();
            system != nullptr && system->getDisplay() != nullptr)
        {
            juce::XWindowSystemUtilities::ScopedXLock lock;
            juce::X11Symbols::getInstance()->xFlush(system->getDisplay());
        }
    }
    else if (!(linuxWindow->*Reach(RefreshTimerTag{})).isTimerRunning())
        // The window's own step: it starts the timer at the rate of the display it is on.
        (linuxWindow->*Reach(RefreshRateTag{}))();
}

void AddWindowExposeListener(juce::ComponentPeer& window, juce::Component& listener)
{
    juce::juce_LinuxAddRepaintListener(&window, &listener);
}

void RemoveWindowExposeListener(juce::ComponentPeer& window, juce::Component& listener)
{
    juce::juce_LinuxRemoveRepaintListener(&window, &listener);
}

// The desktop polls the pointer with a timer it inherits privately: a cast in the C form reaches a
// private base. Null while the desktop was not made: it polls nothing then, and making it only to
// ask would cost what its making costs (it asks a helper program for the desktop's theme and waits).
juce::Timer* PointerPoll()
{
    juce::Desktop* desktop = *Reach(DesktopTag{});
    return desktop != nullptr ? (juce::Timer*) desktop : nullptr;
}

void StopPointerPoll()
{
    if (juce::Timer* poll = PointerPoll())
        poll->stopTimer();
}

bool IsPointerPollRunning()
{
    const juce::Timer* poll = PointerPoll();
    return poll != nullptr && poll->isTimerRunning();
}

bool IsWindowPaintOwed(juce::ComponentPeer& window)
{
    auto* linuxWindow = dynamic_cast<juce::LinuxComponentPeer*>(&window);
    if (linuxWindow == nullptr)
        return false;
    const auto& repainter = linuxWindow->*Reach(RepainterTag{});
    if (repainter != nullptr && !((*repainter).*Reach(AreasToPaintTag{})).isEmpty())
        return true;
    // An image handed over in shared memory is the display's until it says it has taken it; the
    // window paints nothing more before that answer, which it looks for at its refreshes.
    juce::XWindowSystem* system = juce::XWindowSystem::getInstanceWithoutCreating();
    return system != nullptr
           && system->getNumPaintsPendingForWindow(reinterpret_cast<::Window>(window.getNativeHandle())) > 0;
}

bool IsWindowRefreshRunning(juce::ComponentPeer& window)
{
    auto* linuxWindow = dynamic_cast<juce::LinuxComponentPeer*>(&window);
    return linuxWindow != nullptr && (linuxWindow->*Reach(RefreshTimerTag{})).isTimerRunning();
}

} // namespace Norvane::Toolkit
