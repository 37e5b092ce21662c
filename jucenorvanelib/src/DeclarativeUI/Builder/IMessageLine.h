#pragma once

#include <string>

namespace juce {
class Component;
}

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// The editor's message line as the build context offers it (SShared::mMessageLine) to the builder,
// the widgets and the plug-in's view; the builder's services make it ("messagemanager").
//
// Thread: the message thread only.
class IMessageLine
{
public:
    virtual ~IMessageLine() = default;

    // Shows text for milliseconds; plain messages and clears wait until it expires.
    virtual void ShowTimedMessage(const std::string& text, int milliseconds) = 0;
    // The line (a slot view's: the main view's line it passes its messages on to) stops showing
    // a parameter's read-out.
    virtual void StopParamReadOut() = 0;
    // The line as a component: the display the tooltips show on.
    virtual juce::Component& GetLineComponent() = 0;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
