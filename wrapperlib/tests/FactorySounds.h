#pragma once

// The factory bank as the build writes it (TARSEL_FACTORY_PRESETS_FOLDER), one preset file per
// sound, in the order of their paths.

#include <algorithm>
#include <filesystem>
#include <vector>

namespace TestSupport {

inline std::vector<std::filesystem::path> FactorySounds()
{
    std::vector<std::filesystem::path> sounds;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TARSEL_FACTORY_PRESETS_FOLDER))
        if (entry.is_regular_file())
            sounds.push_back(entry.path());
    std::sort(sounds.begin(), sounds.end());
    return sounds;
}

} // namespace TestSupport
