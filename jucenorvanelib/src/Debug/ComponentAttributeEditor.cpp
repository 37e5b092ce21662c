/*
 * Places both children once, at construction, relative to the row's own corner, so whoever lays
 * out rows only has to move the row itself.
 */
#include "Debug/ComponentAttributeEditor.h"

namespace Norvane::JuceNorvaneLib::Debug {

ComponentAttributeEditor::ComponentAttributeEditor(const std::string& attribute)
    : SmartComponent(attribute), mLabel(attribute + "_label"), mEditor(attribute)
{
    mLabel.SetText(attribute);
    mLabel.SetTextColour(juce::Colour(kDebugTextColour));
    mLabel.setBounds(0, 0, 100, 40);
    addAndMakeVisible(mLabel);
    mEditor.setBounds(100, 10, 250, 20);
    addAndMakeVisible(mEditor);
}

} // namespace Norvane::JuceNorvaneLib::Debug
