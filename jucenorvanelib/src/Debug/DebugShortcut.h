#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class UIBuilder;
}

namespace Norvane::JuceNorvaneLib::Debug {

// The editor's debug keys: Shift+D opens or closes the debug window, Shift+Ctrl+D (Shift+Command)
// opens it with the widget editor; Shift+P writes the slot's parameter list to "param.txt" on the
// desktop (the builder's DumpParameterInfos), Shift+Ctrl+P (Shift+Command) with the MIDI controller
// helpers too; only where the "debug" marker exists. True when the keys were taken; without the
// marker they stay the host's or the focused widget's.
//
// Thread: the message thread only.
bool HandleDebugShortcut(DeclarativeUI::UIBuilder& builder, const juce::KeyPress& key);

} // namespace Norvane::JuceNorvaneLib::Debug
