#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Norvane::JuceNorvaneLib {

// A stand-in of a widget that paints what the real widget paints, so that it can be faded without
// touching the real one. The real widget is not owned; once it is destroyed the fake paints nothing.
//
// Thread: the message thread only.
class FakeComponent : public DeclarativeUI::SmartComponent
{
public:
    explicit FakeComponent(DeclarativeUI::SmartComponent& component);
    ~FakeComponent() override;

    void PaintBackground(juce::Graphics& g) override;

    // Null once the real widget is gone.
    DeclarativeUI::SmartComponent* GetComponent() const { return mComponent.getComponent(); }

private:
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mComponent;
};

} // namespace Norvane::JuceNorvaneLib
