#pragma once

#include "DeclarativeUI/AccessibilityLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// Owns the tree of keyboard-navigation layers of one interface and its keyboard shortcuts.
//
// Thread: the message thread.
class AccessibilityLayersManager
{
public:
    AccessibilityLayersManager();
    AccessibilityLayersManager(const AccessibilityLayersManager&) = delete;
    AccessibilityLayersManager& operator=(const AccessibilityLayersManager&) = delete;

    AccessibilityLayer& GetRootLayer() { return mRoot; }

    // The first (first true) or last component of layer; a layer without components of its own
    // gives that of its first (or last) sub-layer. Null for an empty layer.
    static juce::Component* FindEdgeComponent(const AccessibilityLayer& layer, bool first);

    // "Ctrl+", "Shift+" and "Alt+" for the modifiers held, in that order, then the key code's
    // character in lower case. A key code of 0 or less is logged (category "common", error) and gives "".
    static std::string MakeShortcutText(const juce::KeyPress& key);
    // The component that text (a MakeShortcutText result) selects; an empty text is refused.
    void AddShortcut(const std::string& text, juce::Component& component);
    // Null when the key has no shortcut or its component is gone.
    juce::Component* FindShortcut(const juce::KeyPress& key) const;

private:
    AccessibilityLayer mRoot;
    std::map<std::string, juce::Component::SafePointer<juce::Component>, std::less<>> mShortcuts;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
