#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// The accessibility handler of a widget: its role and one action, press, which the widget takes
// as the Return key, and so as a click. Widget kinds that need another role derive from it and
// pass theirs; none replaces Press, so every widget presses the same way.
class SmartComponentAH : public juce::AccessibilityHandler
{
public:
    // The component owns its handler and outlives it.
    explicit SmartComponentAH(juce::Component& component,
                              juce::AccessibilityRole role = juce::AccessibilityRole::unspecified);
    ~SmartComponentAH() override = default;
    SmartComponentAH(const SmartComponentAH&) = delete;
    SmartComponentAH& operator=(const SmartComponentAH&) = delete;

    // Sends the component the Return key (code 13, no modifier, no character); its answer is ignored.
    virtual void Press();

protected:
    // The one action, bound to this handler's Press.
    static juce::AccessibilityActions createActions(SmartComponentAH& handler);

private:
    juce::Component* mComponent;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
