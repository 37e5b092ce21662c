#include "DeclarativeUI/AccessibilityLayer.h"

#include "DeclarativeUI/SmartComponent.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

AccessibilityLayer::AccessibilityLayer(AccessibilityLayersManager& manager, AccessibilityLayer* parent)
    : mManager(manager), mParent(parent)
{
}

void AccessibilityLayer::AddComponent(juce::Component& component)
{
    mComponents.emplace_back(&component);
}

void AccessibilityLayer::AddComponent(SmartComponent& component)
{
    AddComponent(static_cast<juce::Component&>(component));
    component.SetAccessibilityLayer(this);
}

AccessibilityLayer& AccessibilityLayer::AddSubLayer()
{
    mSubLayers.push_back(std::make_unique<AccessibilityLayer>(mManager, this));
    return *mSubLayers.back();
}

std::vector<juce::Component*> AccessibilityLayer::GetComponents() const
{
    std::vector<juce::Component*> components;
    for (const auto& component : mComponents)
        if (component != nullptr)
            components.push_back(component.getComponent());
    return components;
}

const AccessibilityLayer& AccessibilityLayer::GetRoot() const
{
    const AccessibilityLayer* layer = this;
    while (layer->mParent != nullptr)
        layer = layer->mParent;
    return *layer;
}

void AccessibilityLayer::AppendOrder(std::vector<juce::Component*>& order) const
{
    const auto own = GetComponents();
    order.insert(order.end(), own.begin(), own.end());
    for (const auto& layer : mSubLayers)
        layer->AppendOrder(order);
}

juce::Component* AccessibilityLayer::GetNextFocusCandidate(const juce::Component* from, bool forwards) const
{
    std::vector<juce::Component*> order;
    GetRoot().AppendOrder(order);
    const auto it = std::find(order.begin(), order.end(), from);
    if (it == order.end())
        return nullptr;
    if (forwards)
        return std::next(it) == order.end() ? nullptr : *std::next(it);
    return it == order.begin() ? nullptr : *std::prev(it);
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
