/*
 * Maps Shift+D and Shift+P, with or without Ctrl or Command, to the builder's debug actions, and
 * reports whether the key was used.
 */
#include "Debug/DebugShortcut.h"

#include "Debug/DebugWindow.h"
#include "DeclarativeUI/Builder/UIBuilder.h"

namespace Norvane::JuceNorvaneLib::Debug {

namespace {

bool HasExactly(const juce::KeyPress& key, int modifiers)
{
    // Only keyboard modifiers are compared, so a held mouse button does not matter, while an extra
    // Alt makes the match fail.
    return (key.getModifiers().getRawFlags() & juce::ModifierKeys::allKeyboardModifiers) == modifiers;
}

} // namespace

bool HandleDebugShortcut(DeclarativeUI::UIBuilder& builder, const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const bool window = code == 'd' || code == 'D';
    const bool parameters = code == 'p' || code == 'P';
    if (!window && !parameters)
        return false;
    const int shift = juce::ModifierKeys::shiftModifier;
    const bool alone = HasExactly(key, shift);
    // On macOS Command and Ctrl are separate flags and either is accepted; elsewhere JUCE gives
    // both the same value.
    const bool withCommand =
        HasExactly(key, shift | juce::ModifierKeys::commandModifier) || HasExactly(key, shift | juce::ModifierKeys::ctrlModifier);
    if ((!alone && !withCommand) || !builder.IsModeActive("debug"))
        return false;
    if (parameters)
        builder.DumpParameterInfos(withCommand);
    else if (alone)
        builder.ToggleDebugWindow(false);
    else if (DebugWindow* open = DebugWindowOf(builder))
        open->GetController().OpenWidgetEditor();
    else
        builder.OpenDebugWindow(true);
    return true;
}

} // namespace Norvane::JuceNorvaneLib::Debug
