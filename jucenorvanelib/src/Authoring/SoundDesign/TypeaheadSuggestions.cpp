/*
 * Supplies parameter names and narrows them to those containing the typed text. The two functions
 * share no state, so a caller can fetch the names once and filter them repeatedly.
 */
#include "Authoring/SoundDesign/TypeaheadSuggestions.h"

#include "Preset/IPresetManager.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

namespace {

// Bytes outside A to Z pass unchanged, so accented letters in UTF-8 match only in the same case.
char LowerAscii(char ch)
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// Only text is lowered here; the needle must be lowered already. "cut" is found in "Filter
// Cutoff", while "Cut" would match nothing.
bool ContainsIgnoringCase(std::string_view text, std::string_view loweredNeedle)
{
    const auto same = [](char a, char b) { return LowerAscii(a) == b; };
    return std::search(text.begin(), text.end(), loweredNeedle.begin(), loweredNeedle.end(), same) != text.end();
}

} // namespace

std::vector<std::string> FilterSuggestions(const std::vector<std::string>& suggestions, std::string_view typed)
{
    std::string lowered(typed);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), LowerAscii);
    std::vector<std::string> matches;
    // The empty test also keeps empty suggestions, for which the search would return false.
    for (const std::string& suggestion : suggestions)
        if (lowered.empty() || ContainsIgnoringCase(suggestion, lowered))
            matches.push_back(suggestion);
    return matches;
}

std::vector<std::string> LoadedParameterNames(IPresetManager& manager, int slot)
{
    std::vector<std::string> names;
    if (!manager.mPresetParamWrapper)
        return names;
    const std::vector<int> slots = slot > 0 ? std::vector<int>{slot} : std::vector<int>{0, 1, 2};
    for (const int each : slots)
    {
        // Slot 0 is read without this test, as is a slot asked for by number.
        if (slot == 0 && each > 0 && manager.GetSlotInstrument(each) == 0)
            continue;
        for (const std::uint32_t id : manager.GetParamIds(each))
            names.push_back(manager.GetParamName(id));
    }
    return names;
}

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
