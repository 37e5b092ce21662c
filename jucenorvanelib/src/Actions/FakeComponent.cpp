/*
 * Forwards background painting to the real widget, looked up afresh on each paint because it may
 * be destroyed between two paints.
 */
#include "Actions/FakeComponent.h"

namespace Norvane::JuceNorvaneLib {

using DeclarativeUI::SmartComponent;

FakeComponent::FakeComponent(SmartComponent& component)
    : SmartComponent("Fake " + component.GetTitle()), mComponent(&component)
{
}

FakeComponent::~FakeComponent()
{
    mComponent = nullptr;
}

void FakeComponent::PaintBackground(juce::Graphics& g)
{
    if (auto* real = GetComponent())
        real->PaintBackground(g);
}

} // namespace Norvane::JuceNorvaneLib
