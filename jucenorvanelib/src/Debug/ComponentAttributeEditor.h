#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Norvane::JuceNorvaneLib::Debug {

// Colours of the debug tools: light text on the window's dark background.
inline constexpr juce::uint32 kDebugTextColour = 0xFFE6E6EA;
inline constexpr juce::uint32 kDebugButtonColour = 0xFF2E2E36;
inline constexpr juce::uint32 kDebugButtonOnColour = 0xFF00BCFA;

// One labelled text field of a debug editor, named after the attribute it edits: the label
// "<name>_label" at (0, 0, 100, 40), the field at (100, 10, 250, 20).
//
// Thread: the message thread only.
class ComponentAttributeEditor : public DeclarativeUI::SmartComponent
{
public:
    explicit ComponentAttributeEditor(const std::string& attribute);

    juce::TextEditor& GetEditor() { return mEditor; }
    DeclarativeUI::SmartComponent& GetLabel() { return mLabel; }
    std::string GetEditorText() const { return mEditor.getText().toStdString(); }

private:
    DeclarativeUI::SmartComponent mLabel;
    juce::TextEditor mEditor;
};

} // namespace Norvane::JuceNorvaneLib::Debug
