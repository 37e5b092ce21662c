// The toolkit's window module as shipped, with the accessor of its windows' refresh timer
// and its exposure listeners, and of the desktop's pointer poll (ToolkitWakeups.h): its window
// class keeps the timer private, the desktop its timer base.
#include <juce_gui_basics/juce_gui_basics.cpp>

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
template struct PrivateMember<RefreshTimerTag, &juce::LinuxComponentPeer::vBlankManager>;
template struct PrivateMember<RefreshRateTag, &juce::LinuxComponentPeer::updateVBlankTimer>;

} // namespace Detail

using namespace Detail;

void SetWindowRefreshRunning(juce::ComponentPeer& window, bool running)
{
    auto* linuxWindow = dynamic_cast<juce::LinuxComponentPeer*>(&window);
    if (linuxWindow == nullptr)
        return;
    if (!running)
        (linuxWindow->*Reach(RefreshTimerTag{})).stopTimer();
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
// private base.
juce::Timer& PointerPoll()
{
    return *(juce::Timer*) &juce::Desktop::getInstance();
}

void StopPointerPoll()
{
    PointerPoll().stopTimer();
}

bool IsPointerPollRunning()
{
    return PointerPoll().isTimerRunning();
}

bool IsWindowRefreshRunning(juce::ComponentPeer& window)
{
    auto* linuxWindow = dynamic_cast<juce::LinuxComponentPeer*>(&window);
    return linuxWindow != nullptr && (linuxWindow->*Reach(RefreshTimerTag{})).isTimerRunning();
}

} // namespace Norvane::Toolkit
