#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {

// One preset entry of a legacy playlist song.
struct PlaylistSongPreset
{
    std::int32_t index = 0;
    // As read; after planning, the full path of the copied preset file.
    std::string path;
    std::string name;
    // 19 characters, "xxxx-xxxx-xxxx-xxxx", new for every entry read.
    std::string identifier;
};

// One song of a legacy playlist, in document order.
struct PlaylistSong
{
    std::int32_t index = 0;
    std::string name;
    std::string notes;
    std::vector<PlaylistSongPreset> presets;
};

} // namespace Norvane::JuceNorvaneLib
