#pragma once

// A top-level window of the host's for an instrument's editor to be attached to. Needs a display
// (xvfb-run) and a running message thread (an instrument made by the test).

#include "MessageThreadCall.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace TestSupport {

struct HostWindow
{
    std::unique_ptr<juce::Component> mWindow;
    void* mHandle = nullptr;
};

// Made and dropped on the message thread.
inline HostWindow MakeHostWindow()
{
    return OnMessageThread([] {
        HostWindow w;
        w.mWindow = std::make_unique<juce::Component>("host window");
        w.mWindow->setBounds(0, 0, 1600, 1100);
        w.mWindow->addToDesktop(juce::ComponentPeer::windowIsTemporary);
        w.mWindow->setVisible(true);
        w.mHandle = w.mWindow->getWindowHandle();
        return w;
    });
}

inline void DropHostWindow(HostWindow& window)
{
    OnMessageThread([&window] { window.mWindow.reset(); });
}

} // namespace TestSupport
