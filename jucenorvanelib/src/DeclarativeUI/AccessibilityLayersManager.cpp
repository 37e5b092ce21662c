#include "DeclarativeUI/AccessibilityLayersManager.h"

#include "CLog.h"
#include "CSingleton.h"

#include <cctype>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

AccessibilityLayersManager::AccessibilityLayersManager() : mRoot(*this, nullptr) {}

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
    if (modifiers.isCommandDown())
        text += "Ctrl+";
    if (modifiers.isShiftDown())
        text += "Shift+";
    if (modifiers.isAltDown())
        text += "Alt+";
    // The key code rather than the typed character: Shift and Ctrl change the latter.
    const auto character = static_cast<juce::juce_wchar>(code);
    text += juce::String::charToString(juce::CharacterFunctions::toLowerCase(character)).toStdString();
    return text;
}

void AccessibilityLayersManager::AddShortcut(const std::string& text, juce::Component& component)
{
    if (!text.empty())
        mShortcuts[text] = &component;
}

juce::Component* AccessibilityLayersManager::FindShortcut(const juce::KeyPress& key) const
{
    const std::string text = MakeShortcutText(key);
    if (text.empty())
        return nullptr;
    const auto it = mShortcuts.find(text);
    return it == mShortcuts.end() ? nullptr : it->second.getComponent();
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
