#include "DeclarativeUI/AccessibilityLayer.h"

#include "DeclarativeUI/AccessibilityLayersManager.h"
#include "DeclarativeUI/SmartComponent.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

AccessibilityLayer::AccessibilityLayer(AccessibilityLayersManager& manager, AccessibilityLayer* parent)
    : mManager(manager), mParent(parent)
{
}

AccessibilityLayer::~AccessibilityLayer()
{
    for (const Member& member : mComponents)
    {
        juce::Component* component = member.component.getComponent();
        if (component == nullptr)
            continue;
        if (member.focusGiven)
            component->setWantsKeyboardFocus(false);
        if (auto* smart = dynamic_cast<SmartComponent*>(component))
            if (smart->GetAccessibilityLayer() == this)
                smart->SetAccessibilityLayer(nullptr);
    }
}

// The description fills every layer at its end while the editor is built; a list whose items are
// stops of their own inserts them later, right after itself (InsertComponent).
void AccessibilityLayer::AddComponent(juce::Component& component)
{
    const bool give = !component.getWantsKeyboardFocus();
    mComponents.push_back({&component, give});
    if (give)
        component.setWantsKeyboardFocus(true);
}

bool AccessibilityLayer::Holds(const juce::Component& component) const
{
    return std::any_of(mComponents.begin(), mComponents.end(),
                       [&](const Member& member) { return member.component.getComponent() == &component; });
}

void AccessibilityLayer::AddComponent(SmartComponent& component)
{
    AddComponent(static_cast<juce::Component&>(component));
    component.SetAccessibilityLayer(this);
}

bool AccessibilityLayer::InsertComponent(SmartComponent& component, std::size_t position)
{
    if (Holds(component))
        return false;
    // The position counts the live components only: destroyed members still hold their places.
    auto at = mComponents.begin();
    for (std::size_t live = 0; at != mComponents.end() && (live < position || at->component == nullptr); ++at)
        if (at->component != nullptr)
            ++live;
    const bool give = !component.getWantsKeyboardFocus();
    mComponents.insert(at, {&component, give});
    if (give)
        component.setWantsKeyboardFocus(true);
    component.SetAccessibilityLayer(this);
    return true;
}

std::optional<std::size_t> AccessibilityLayer::PositionOf(const juce::Component& component) const
{
    const auto own = GetComponents();
    const auto found = std::find(own.begin(), own.end(), &component);
    if (found == own.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - own.begin());
}

AccessibilityLayer& AccessibilityLayer::AddSubLayer()
{
    mSubLayers.push_back(std::make_unique<AccessibilityLayer>(mManager, this));
    return *mSubLayers.back();
}

std::vector<juce::Component*> AccessibilityLayer::GetComponents() const
{
    std::vector<juce::Component*> components;
    for (const Member& member : mComponents)
        if (member.component != nullptr)
            components.push_back(member.component.getComponent());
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

const AccessibilityLayer* AccessibilityLayer::FindOwner(const juce::Component* component) const
{
    if (component != nullptr && Holds(*component))
        return this;
    for (const auto& layer : mSubLayers)
        if (const AccessibilityLayer* owner = layer->FindOwner(component))
            return owner;
    return nullptr;
}

// Walks up from the layer holding from: a layer at whose end from stands either keeps the focus
// (and goes round) or hands on to its parent.
juce::Component* AccessibilityLayer::WrapInKeepFocusLayer(const juce::Component* from, bool forwards) const
{
    for (const AccessibilityLayer* layer = GetRoot().FindOwner(from); layer != nullptr; layer = layer->mParent)
    {
        std::vector<juce::Component*> region;
        layer->AppendOrder(region);
        if (region.empty() || (forwards ? region.back() : region.front()) != from)
            return nullptr;
        const auto own = layer->GetComponents();
        const bool showing = std::any_of(own.begin(), own.end(), [](juce::Component* c) { return c->isShowing(); });
        if (layer->mKeepFocus && showing)
            return forwards ? own.front() : own.back();
    }
    return nullptr;
}

// The walk starts from the focused component itself rather than from positions each layer
// remembers: a remembered position goes stale when a component leaves the layer or when the focus
// moves by a click, and Tab could then skip a sub-layer or land in another one.
juce::Component* AccessibilityLayer::GetNextFocusCandidate(const juce::Component* from, bool forwards) const
{
    std::vector<juce::Component*> order;
    GetRoot().AppendOrder(order);
    const auto it = std::find(order.begin(), order.end(), from);
    if (it == order.end())
        return nullptr;
    if (juce::Component* wrapped = WrapInKeepFocusLayer(from, forwards))
        return wrapped;
    // Past either end of the tree the walk goes round in its own direction: to the root layer's
    // first widget going forward, to its last going backward.
    if (forwards)
        return std::next(it) == order.end() ? AccessibilityLayersManager::FindEdgeComponent(GetRoot(), true)
                                            : *std::next(it);
    return it == order.begin() ? AccessibilityLayersManager::FindEdgeComponent(GetRoot(), false) : *std::prev(it);
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
