#include "DeclarativeUI/SmartComponentAH.h"

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace {
// The Return key as the widgets' key handlers know it, the same on every platform.
constexpr int kReturnKeyCode = 13;
} // namespace

SmartComponentAH::SmartComponentAH(juce::Component& component, juce::AccessibilityRole role)
    : juce::AccessibilityHandler(component, role, createActions(*this), {})
    , mComponent(&component)
{
}

juce::AccessibilityActions SmartComponentAH::createActions(SmartComponentAH& handler)
{
    // The action runs only once the handler is built; capturing it during construction is safe.
    juce::AccessibilityActions actions;
    actions.addAction(juce::AccessibilityActionType::press, [&handler] { handler.Press(); });
    return actions;
}

void SmartComponentAH::Press()
{
    if (mComponent != nullptr)
        mComponent->keyPressed(juce::KeyPress(kReturnKeyCode));
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
