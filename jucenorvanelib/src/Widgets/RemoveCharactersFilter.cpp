/*
 * Filters the text going into an editor in two steps, dropping unwanted characters first so that
 * they use up none of the length limit.
 */
#include "Widgets/RemoveCharactersFilter.h"

namespace Norvane::JuceNorvaneLib::Widgets {

RemoveCharactersFilter::RemoveCharactersFilter(juce::String charactersToRemove, int maxLength)
    : mCharactersToRemove(std::move(charactersToRemove)), mMaxLength(maxLength)
{
}

juce::String RemoveCharactersFilter::filterNewText(juce::TextEditor& editor, const juce::String& newInput)
{
    juce::String result = newInput;
    if (mCharactersToRemove.isNotEmpty())
        result = result.removeCharacters(mCharactersToRemove);
    if (mMaxLength > 0)
    {
        // Selected text is about to be replaced and frees its room: with a limit of 10, 8
        // characters and 3 of them selected, 5 new ones fit.
        const int kept = editor.getTotalNumChars() - editor.getHighlightedRegion().getLength();
        const int room = mMaxLength - kept;
        result = room > 0 ? result.substring(0, room) : juce::String();
    }
    return result;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
