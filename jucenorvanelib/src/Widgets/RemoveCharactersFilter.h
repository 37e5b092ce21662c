#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Norvane::JuceNorvaneLib::Widgets {

// An input filter that drops a set of characters from what is typed or pasted, then keeps the
// editor's text within a maximum length (0 or less: no limit).
class RemoveCharactersFilter : public juce::TextEditor::InputFilter
{
public:
    RemoveCharactersFilter(juce::String charactersToRemove, int maxLength);

    juce::String filterNewText(juce::TextEditor& editor, const juce::String& newInput) override;

private:
    juce::String mCharactersToRemove;
    int mMaxLength;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
