#pragma once

// A top-level window of the host's for an instrument's editor to be attached to. Needs a display
// (xvfb-run) and a running message thread (an instrument made by the test).

#include "MessageThreadCall.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace TestSupport {

// The host's window holds the whole editor at its drawn size.
inline constexpr int kHostWindowWidth = 1600;
inline constexpr int kHostWindowHeight = 1100;

struct HostWindowOptions
{
    // Where the window's top-left corner goes on the screen; it may lie past the screen's edge.
    juce::Point<int> topLeft;
};

struct HostWindow
{
    std::unique_ptr<juce::Component> mWindow;
    void* mHandle = nullptr;
};

// Made and dropped on the message thread.
inline HostWindow MakeHostWindow(const HostWindowOptions& options = {})
{
    return OnMessageThread([&options] {
        HostWindow w;
        w.mWindow = std::make_unique<juce::Component>("host window");
        w.mWindow->setBounds(options.topLeft.x, options.topLeft.y, kHostWindowWidth, kHostWindowHeight);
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
