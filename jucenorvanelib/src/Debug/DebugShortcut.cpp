#include "Debug/DebugShortcut.h"

#include "Debug/DebugWindow.h"
#include "DeclarativeUI/Builder/UIBuilder.h"

namespace Norvane::JuceNorvaneLib::Debug {

namespace {

bool HasExactly(const juce::KeyPress& key, int modifiers)
{
    return (key.getModifiers().getRawFlags() & juce::ModifierKeys::allKeyboardModifiers) == modifiers;
}

} // namespace

bool HandleDebugShortcut(DeclarativeUI::UIBuilder& builder, const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code != 'd' && code != 'D')
        return false;
    const int shift = juce::ModifierKeys::shiftModifier;
    const bool alone = HasExactly(key, shift);
    const bool withEditor =
        HasExactly(key, shift | juce::ModifierKeys::commandModifier) || HasExactly(key, shift | juce::ModifierKeys::ctrlModifier);
    if ((!alone && !withEditor) || !builder.IsModeActive("debug"))
        return false;
    if (alone)
        builder.ToggleDebugWindow(false);
    else if (DebugWindow* window = DebugWindowOf(builder))
        window->GetController().OpenWidgetEditor();
    else
        builder.OpenDebugWindow(true);
    return true;
}

} // namespace Norvane::JuceNorvaneLib::Debug
