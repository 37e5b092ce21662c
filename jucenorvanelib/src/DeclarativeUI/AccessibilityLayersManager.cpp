/*
 * Turns the layer elements of a GUI description into a tree of keyboard-navigation layers and a
 * table of keyboard shortcuts. The work has two phases: LoadAttributes gathers layer descriptions
 * by name while it sets widget texts and shortcuts, then BuildLayers follows the parent names down
 * from the root and fills the real layers. Loading must therefore come before building, and a
 * layer may be mentioned in several places because Merge joins them. Key presses are matched by
 * text: MakeShortcutText spells a key in a fixed form, and that text must equal a table key
 * exactly.
 */
#include "DeclarativeUI/AccessibilityLayersManager.h"

#include "CException.h"
#include "DeclarativeUI/Builder/PagesBuiltWhenShown.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/IKeyboardItemList.h"
#include "DeclarativeUI/SmartComponent.h"
#include "XMLUtils.h"
#include "math/ArithmeticExpression.h"
#include "xml_tools.h"

#include <algorithm>

#include "CLog.h"
#include "CSingleton.h"

#include <cctype>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

namespace {

// Where a layer's faults say they were found: the layer's own source file.
constexpr const char* kAccessibilityLayerSource = "jucenorvanelib/src/actions/AccessibilityLayer";

// The named widget; one on a page still to be made is made with its page (a layer takes its
// widgets, texts and shortcuts at the build). Null when none.
SmartComponent* FindMakingItsPage(SShared& shared, const std::string& name)
{
    // Building a page can add entries to the shared table, so the name is looked up a second time
    // after it. The result can still be null, and both callers handle that.
    auto found = shared.mComponents.find(name);
    if (found == shared.mComponents.end() && PagesBuiltWhenShown::BuildHolding(&shared, name))
        found = shared.mComponents.find(name);
    return found == shared.mComponents.end() ? nullptr : found->second;
}

} // namespace

// mRoot is declared before the two maps, so it receives a reference to a manager whose maps do not
// exist yet, and it is destroyed after them. A layer's constructor and destructor must not use the
// manager's tables.
AccessibilityLayersManager::AccessibilityLayersManager() : mRoot(*this, nullptr) {}

// Own components win in both directions, although sub-layers come later in the Tab order: with own
// widgets a, b and a sub-layer holding c, the last component is b. Without own widgets, the search
// goes down the first or last sub-layer alone and does not try its siblings.
juce::Component* AccessibilityLayersManager::FindEdgeComponent(const AccessibilityLayer& layer, bool first)
{
    const auto own = layer.GetComponents();
    if (!own.empty())
        return first ? own.front() : own.back();
    const auto& subLayers = layer.GetSubLayers();
    if (subLayers.empty())
        return nullptr;
    return FindEdgeComponent(first ? *subLayers.front() : *subLayers.back(), first);
}

std::string AccessibilityLayersManager::MakeShortcutText(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code <= 0)
    {
        CSingleton<CLog>::GetInstance().Log("common", CLog::Error, code,
                                            " : Invalid key code, cannot create a shortcut string");
        return {};
    }
    const juce::ModifierKeys modifiers = key.getModifiers();
    std::string text;
    // In JUCE the command modifier is Cmd on macOS and Ctrl elsewhere, so both are spelled
    // "Ctrl+".
    if (modifiers.isCommandDown())
        text += "Ctrl+";
    if (modifiers.isShiftDown())
        text += "Shift+";
    if (modifiers.isAltDown())
        text += "Alt+";
    // The key code rather than the typed character: Shift and Ctrl change the latter.
    const auto character = static_cast<juce::juce_wchar>(code);
    // With Ctrl and Shift held, key code 75 ('K') gives "Ctrl+Shift+k". Table keys end in lower
    // case for the same reason.
    text += juce::String::charToString(juce::CharacterFunctions::toLowerCase(character)).toStdString();
    return text;
}

// A text that is already in the table gets the new component, unlike in AddParsedShortcut, where
// it is an error. The modifiers are not taken out of the text: mModifiers stays 0 whatever it
// says.
void AccessibilityLayersManager::AddShortcut(const std::string& text, juce::Component& component)
{
    // The test also guards text.back(), which is undefined on an empty string.
    if (!text.empty())
        mShortcuts[text] = AccessibilityShortcut{text, &component, 0, text.back()};
}

// The comparison is exact: an entry declared as "Ctrl+K" is found as "Ctrl+k". The pointer leads
// into the map and stays valid while other shortcuts are added.
const AccessibilityShortcut* AccessibilityLayersManager::FindShortcut(const std::string& keyText) const
{
    const auto it = mShortcuts.find(keyText);
    return it == mShortcuts.end() ? nullptr : &it->second;
}

void AccessibilityLayersManager::LoadAttributes(const rapidxml::xml_node<>& node, const std::string& name,
                                                SShared& shared, const std::string& parentName, int index,
                                                const ChildWalker& walker)
{
    AccessibilityLayerDescription description{name, {}, parentName, index, false};
    if (const auto* keep = FindXmlAttribute(&node, "keep-focus"))
        description.mKeepFocus = ParseXmlBoolWithConstants({keep->value(), keep->value_size()}, "keep-focus",
                                                           "accessibilitylayer", shared.GetNumericConstants());
    // Counts nested layers and skips widgets, so for widget, layer, widget, layer the two layers
    // get indexes 0 and 1.
    int nested = 0;
    const auto visit = [&](const rapidxml::xml_node<>& child) {
        const std::string_view tag(child.name(), child.name_size());
        if (tag == "accessibilitylayer")
        {
            XMLUtils::CheckRequiredAttribute(FindXmlAttribute(&child, "title"), __FILE__, __LINE__, "title");
            // The nested layer is merged during this call, before its parent. That is harmless
            // because parent and child are tied by name and are matched in BuildLayers.
            LoadAttributes(child, XMLUtils::GetStringAttribute(shared, "title", &child, nullptr, {}), shared, name,
                           nested++, walker);
        }
        else if (tag == "smartcomponent")
            LoadComponent(child, shared, description);
        else
            throw CException("[AccessibilityLayersManager] Unknown node " + std::string(tag) + " ", __FILE__, __LINE__);
    };
    // A given walker decides which nodes reach visit. Without one, the direct children are taken
    // and text or comment nodes are passed over, since visit throws for a tag it does not know.
    if (walker)
        walker(node, visit);
    else
        for (auto* child = node.first_node(); child != nullptr; child = child->next_sibling())
            if (child->type() == rapidxml::node_element)
                visit(*child);
    Merge(std::move(description));
}

void AccessibilityLayersManager::LoadComponent(const rapidxml::xml_node<>& node, SShared& shared,
                                               AccessibilityLayerDescription& description)
{
    XMLUtils::CheckRequiredAttribute(FindXmlAttribute(&node, "title"), __FILE__, __LINE__, "title");
    const std::string title = XMLUtils::GetStringAttribute(shared, "title", &node, nullptr, {});
    // The name is recorded before the lookup, so an entry whose widget does not exist yet still
    // takes its place in the order. BuildLayer looks again and throws if it is still absent; the
    // texts and shortcut of this entry are then not applied.
    description.mComponentNames.push_back(title);
    SmartComponent* const found = FindMakingItsPage(shared, title);
    if (found == nullptr)
        return;
    SmartComponent& widget = *found;
    const std::string name = XMLUtils::GetStringAttribute(shared, "name", &node, nullptr, {});
    const std::string text = XMLUtils::GetStringAttribute(shared, "description", &node, nullptr, {});
    std::string help = XMLUtils::GetStringAttribute(shared, "help", &node, nullptr, {});
    if (FindXmlAttribute(&node, "shortcut") != nullptr)
    {
        const std::string shortcut = XMLUtils::GetStringAttribute(shared, "shortcut", &node, nullptr, {});
        // The shortcut is put in front of the help: "Ctrl+K" with help "Opens" becomes "Shortcut:
        // Ctrl+K . Opens".
        help = "Shortcut: " + shortcut + " . " + help;
        AddParsedShortcut(shortcut, widget);
    }
    widget.SetAccessibilityTexts(name, text, help, false);
    if (auto* list = dynamic_cast<IKeyboardItemList*>(&widget))
        ReadItemListSettings(node, shared, *list);
}

void AccessibilityLayersManager::ReadItemListSettings(const rapidxml::xml_node<>& node, SShared& shared,
                                                      IKeyboardItemList& list)
{
    // Each setting is passed on when its attribute is present; otherwise the list keeps what it
    // has.
    if (const auto* arrows = FindXmlAttribute(&node, "simplefilled-arrow-keys-navigation"))
        list.SetArrowNavigation(ParseXmlBoolWithConstants({arrows->value(), arrows->value_size()},
                                                          "simplefilled-arrow-keys-navigation", "smartcomponent",
                                                          shared.GetNumericConstants()));
    if (FindXmlAttribute(&node, "simplefilled-accessibility-title-end") != nullptr)
        list.SetItemTitleEnding(
            XMLUtils::GetStringAttribute(shared, "simplefilled-accessibility-title-end", &node, nullptr, {}));
}

// Splits the text at '+' to fill the entry, then files it under the text itself with its last
// character in lower case. "Ctrl+Shift+K" gives modifiers 2 + 1 = 3, key 'k' and table key
// "Ctrl+Shift+k". The modifiers keep their written order in the table key, so a key press matches
// when they are written as MakeShortcutText orders them: Ctrl, Shift, Alt.
void AccessibilityLayersManager::AddParsedShortcut(const std::string& shortcut, juce::Component& component)
{
    static const std::map<std::string, int, std::less<>> kModifiers = {
        {"Shift", 1}, {"Ctrl", 2}, {"Alt", 4}, {"Cmd", 8}, {"Command", 8}};
    AccessibilityShortcut entry{shortcut, &component, 0, 0};
    std::string_view rest(shortcut);
    while (!rest.empty())
    {
        const std::size_t cut = rest.find('+');
        const std::string_view token = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
        if (const auto modifier = kModifiers.find(token); modifier != kModifiers.end())
            entry.mModifiers += modifier->second;
        else if (token.size() == 1)
            entry.mKey = static_cast<char>(juce::CharacterFunctions::toLowerCase(static_cast<juce::juce_wchar>(token[0])));
        else
        {
            // An unknown token ends the parsing and clears the modifiers, but the entry still goes
            // into the table below. Modifier names are case-sensitive, so "ctrl" ends up here.
            CSingleton<CLog>::GetInstance().Log("common", CLog::Error, std::string(token),
                                                " : invalid token while parsing ", shortcut, " as a shorcut string");
            entry.mModifiers = 0;
            break;
        }
    }
    std::string key = shortcut;
    if (!key.empty())
        key.back() = static_cast<char>(juce::CharacterFunctions::toLowerCase(static_cast<juce::juce_wchar>(key.back())));
    // emplace leaves an existing entry untouched and reports it, which turns a shortcut claimed
    // twice into an error.
    if (!mShortcuts.emplace(key, std::move(entry)).second)
        throw CException("[AccessibilityLayersManager] The shortcut " + shortcut + " is already used ", __FILE__,
                         __LINE__);
}

// Joins two mentions of one layer. A mention inside a parent sets the place alone, and its widgets
// and keep-focus are dropped; a top-level one replaces the widget list and can turn keep-focus on
// but not off. So a layer nested empty in "Main Layer" and declared at top level with its widgets
// ends up with both, in either order.
void AccessibilityLayersManager::Merge(AccessibilityLayerDescription description)
{
    const auto found = mDescriptions.find(description.mName);
    if (found == mDescriptions.end())
    {
        // The key is copied first because the description holding it is moved in the same call.
        const std::string name = description.mName;
        mDescriptions.emplace(name, std::move(description));
        return;
    }
    AccessibilityLayerDescription& existing = found->second;
    if (!description.mParentName.empty())
    {
        existing.mParentName = description.mParentName;
        existing.mIndex = description.mIndex;
    }
    else
    {
        existing.mComponentNames = std::move(description.mComponentNames);
        existing.mKeepFocus = existing.mKeepFocus || description.mKeepFocus;
    }
}

void AccessibilityLayersManager::BuildLayers(SShared& shared)
{
    if (mBuilt)
        throw CException("[AccessibilityLayersManager] The name " + std::string(kRootLayerName)
                             + " is already taken by an other layer ",
                         __FILE__, __LINE__);
    // Set before the work starts, so a build that throws cannot be repeated onto a half-filled
    // root layer.
    mBuilt = true;
    const auto root = mDescriptions.find(kRootLayerName);
    // Without a "Main Layer" description the root layer stays empty and no other layer is made.
    if (root == mDescriptions.end())
        return;
    std::set<std::string> built;
    BuildLayer(mRoot, root->second, shared, built);
}

// Layers are reached from the root by their parent names, so a layer is built once even when the
// names form a cycle. A layer whose parent is never built could take no part in the Tab order: it
// is not made, and its widget names are not checked. Layers hold no slots or signals and follow
// their components themselves, so they are not entered among the description's listeners.
void AccessibilityLayersManager::BuildLayer(AccessibilityLayer& layer, const AccessibilityLayerDescription& description,
                                            SShared& shared, std::set<std::string>& built)
{
    if (!built.insert(description.mName).second)
        return;
    layer.SetKeepFocus(description.mKeepFocus);
    for (const std::string& name : description.mComponentNames)
    {
        // The interface's root component need not be in the shared table, so its own name is tried
        // next.
        SmartComponent* component = FindMakingItsPage(shared, name);
        if (component == nullptr && shared.mRootComponent != nullptr && shared.mRootComponent->getName().toStdString() == name)
            component = shared.mRootComponent;
        if (component == nullptr)
            throw CException("[AccessibilityLayer] The component " + name + ", child of the accessibility layer "
                                 + description.mName + " has not been found.",
                             kAccessibilityLayerSource, __LINE__);
        // Listed twice, it would stand twice in the order and Tab would go round between the two.
        if (layer.Holds(*component))
            throw CException("[AccessibilityLayer] The component " + name + " is already a child of "
                                 + description.mName,
                             kAccessibilityLayerSource, __LINE__);
        layer.AddComponent(*component);
    }
    std::vector<const AccessibilityLayerDescription*> children;
    for (const auto& [name, child] : mDescriptions)
        if (child.mParentName == description.mName && name != kRootLayerName)
            children.push_back(&child);
    // Layers with the same index, possible when a parent is declared in several places, keep the
    // map's name order: A(1), B(0), C(1) become B, A, C.
    std::stable_sort(children.begin(), children.end(),
                     [](const auto* a, const auto* b) { return a->mIndex < b->mIndex; });
    // Tested before AddSubLayer, because the check inside BuildLayer would come after an empty
    // sub-layer had been added.
    for (const AccessibilityLayerDescription* child : children)
        if (!built.contains(child->mName))
            BuildLayer(layer.AddSubLayer(), *child, shared, built);
}

// The entry of a destroyed component stays in the table and gives null here; its text still counts
// as used for AddParsedShortcut.
juce::Component* AccessibilityLayersManager::FindShortcut(const juce::KeyPress& key) const
{
    const std::string text = MakeShortcutText(key);
    if (text.empty())
        return nullptr;
    const auto it = mShortcuts.find(text);
    return it == mShortcuts.end() ? nullptr : it->second.mComponent.getComponent();
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
