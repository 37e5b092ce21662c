#pragma once

#include "DeclarativeUI/AccessibilityLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class IKeyboardItemList;
class SShared;

// What a GUI description says about one layer.
struct AccessibilityLayerDescription
{
    std::string mName;
    std::vector<std::string> mComponentNames;
    // Empty for a layer declared at the top level.
    std::string mParentName;
    // Position among the layers nested in the same parent element.
    int mIndex = 0;
    bool mKeepFocus = false;
};

// One entry of the shortcut table.
struct AccessibilityShortcut
{
    std::string mText;
    juce::Component::SafePointer<juce::Component> mComponent;
    // Shift 1, Ctrl 2, Alt 4, Cmd 8, added up.
    int mModifiers = 0;
    char mKey = 0;
};

// Owns the tree of keyboard-navigation layers of one interface and its keyboard shortcuts.
//
// Thread: the message thread.
class AccessibilityLayersManager
{
public:
    AccessibilityLayersManager();
    AccessibilityLayersManager(const AccessibilityLayersManager&) = delete;
    AccessibilityLayersManager& operator=(const AccessibilityLayersManager&) = delete;

    static constexpr const char* kRootLayerName = "Main Layer";
    using ChildWalker =
        std::function<void(const rapidxml::xml_node<>&, const std::function<void(const rapidxml::xml_node<>&)>&)>;

    AccessibilityLayer& GetRootLayer() { return mRoot; }

    // Reads an "accessibilitylayer" element (its "smartcomponent" and nested "accessibilitylayer"
    // children): the layer's description is merged into the table, and the named widgets get
    // their accessibility texts and shortcuts at once. Throws CException for an unknown child, a
    // missing title and a shortcut key text that is already used.
    void LoadAttributes(const rapidxml::xml_node<>& node, const std::string& name, SShared& shared,
                        const std::string& parentName, int index, const ChildWalker& walker = {});
    // Makes the layer tree from the descriptions under the root layer ("Main Layer"): nested
    // layers in index order, each with its widgets. A top-level layer nobody references is not
    // built. A widget on a page still to be made is made with its page, here and in LoadAttributes.
    // Throws CException for a widget name that is no shared component and when called twice.
    void BuildLayers(SShared& shared);

    const std::map<std::string, AccessibilityLayerDescription, std::less<>>& GetDescriptions() const
    {
        return mDescriptions;
    }
    // The entry of a key text ("Ctrl+Shift+k"), or null.
    const AccessibilityShortcut* FindShortcut(const std::string& keyText) const;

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
    void Merge(AccessibilityLayerDescription description);
    void LoadComponent(const rapidxml::xml_node<>& node, SShared& shared, AccessibilityLayerDescription& description);
    // A list that walks its items: the entry's arrow-keys switch and item title ending.
    void ReadItemListSettings(const rapidxml::xml_node<>& node, SShared& shared, IKeyboardItemList& list);
    void AddParsedShortcut(const std::string& shortcut, juce::Component& component);
    void BuildLayer(AccessibilityLayer& layer, const AccessibilityLayerDescription& description, SShared& shared,
                    std::set<std::string>& built);

    AccessibilityLayer mRoot;
    std::map<std::string, AccessibilityLayerDescription, std::less<>> mDescriptions;
    std::map<std::string, AccessibilityShortcut, std::less<>> mShortcuts;
    bool mBuilt = false;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
