#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class AccessibilityLayersManager;
class SmartComponent;

// One level of keyboard navigation: an ordered list of components, then its sub-layers in order.
// Tab order runs through a layer's own components, then through each sub-layer the same way,
// across the whole tree of its root layer. Components are not owned; one that is destroyed drops
// out of the order. Being in a layer is what lets a component take the keyboard: the layer turns
// that on while it holds the component. Layers are made and owned by their AccessibilityLayersManager.
//
// Thread: the message thread.
class AccessibilityLayer
{
public:
    AccessibilityLayer(AccessibilityLayersManager& manager, AccessibilityLayer* parent);
    // Components that still point at this layer forget it: their Tab handling must not reach a
    // layer that is gone. Those to which it gave the keyboard lose it again.
    ~AccessibilityLayer();
    AccessibilityLayer(const AccessibilityLayer&) = delete;
    AccessibilityLayer& operator=(const AccessibilityLayer&) = delete;

    // Appends the component to this layer's order and lets it take the keyboard; a SmartComponent
    // also learns its layer, which its Tab and shortcut handling uses.
    void AddComponent(juce::Component& component);
    void AddComponent(SmartComponent& component);
    // Puts the component at position among this layer's components (GetComponents' order; past
    // the end it joins at the end), as AddComponent would. False, and nothing changes, when the
    // layer holds it already.
    bool InsertComponent(SmartComponent& component, std::size_t position);
    // The component's position in GetComponents; none when the layer does not hold it itself.
    std::optional<std::size_t> PositionOf(const juce::Component& component) const;
    // Whether the component is one of this layer's own (not of a sub-layer).
    bool Holds(const juce::Component& component) const;
    AccessibilityLayer& AddSubLayer();

    // The component after (forwards) or before (backwards) from in the order of the root layer's
    // tree; past either end the root layer's first (forwards) or last (backwards) widget, the
    // first or last of its first or last sub-layer when it has none of its own. Null when from is
    // in none of the layers.
    juce::Component* GetNextFocusCandidate(const juce::Component* from, bool forwards) const;
    // A keep-focus layer does not hand Tab on past its end: it goes round to its own first (or,
    // backwards, last) component as long as one of its components is showing.
    void SetKeepFocus(bool keep) { mKeepFocus = keep; }
    bool GetKeepFocus() const { return mKeepFocus; }
    // Tab passed over candidate: it becomes this layer's current candidate.
    void AdvanceCurrentCandidate(juce::Component* candidate) { mCurrent = candidate; }
    juce::Component* GetCurrentCandidate() const { return mCurrent.getComponent(); }

    // The components this layer holds itself, in order, without destroyed ones.
    std::vector<juce::Component*> GetComponents() const;
    const std::vector<std::unique_ptr<AccessibilityLayer>>& GetSubLayers() const { return mSubLayers; }
    AccessibilityLayer* GetParent() const { return mParent; }
    const AccessibilityLayer& GetRoot() const;
    AccessibilityLayersManager& GetManager() const { return mManager; }

private:
    void AppendOrder(std::vector<juce::Component*>& order) const;
    const AccessibilityLayer* FindOwner(const juce::Component* component) const;
    juce::Component* WrapInKeepFocusLayer(const juce::Component* from, bool forwards) const;

    AccessibilityLayersManager& mManager;
    AccessibilityLayer* mParent;
    struct Member
    {
        juce::Component::SafePointer<juce::Component> component;
        bool focusGiven = false; // the layer, not the component itself, made it want the keyboard
    };

    std::vector<Member> mComponents;
    std::vector<std::unique_ptr<AccessibilityLayer>> mSubLayers;
    juce::Component::SafePointer<juce::Component> mCurrent;
    bool mKeepFocus = false;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
