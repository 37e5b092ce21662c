#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

// The suggestions that contain typed anywhere, ignoring the case of ASCII letters, in their order
// (duplicates kept); all of them for an empty text. Runs at every keystroke over about a thousand
// parameter names.
std::vector<std::string> FilterSuggestions(const std::vector<std::string>& suggestions, std::string_view typed);

// The names of the parameters of the loaded instruments: slot 0 every slot in use, n > 0 slot n
// only; none while the preset manager has no parameter wrapper. An id without a name gives an
// empty name.
std::vector<std::string> LoadedParameterNames(IPresetManager& manager, int slot);

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
