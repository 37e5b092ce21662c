#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

// What a drag of presets carries between the browser's views: an object whose "presets" member
// lists the dragged files' full paths. Anything else dragged over a view holds no presets.
namespace Norvane::JuceNorvaneLib::Browser::Views {

// A drag of presets that leaves a playlist view carries this origin: another playlist view takes
// no such drag (it would copy a playlist's copies into itself), every other view takes it.
inline constexpr const char* kPresetsFromPlaylists = "DRAG_PRESETS_FROM_PLAYLISTS";
// The playlists menu's own drag of a playlist row.
inline constexpr const char* kPlaylistsInMenu = "DRAG_PLAYLISTS_IN_MENU";

juce::var MakePresetsDragDescription(const std::vector<std::string>& paths, const std::string& origin = {});
// The paths a drag description carries; empty when it is not a drag of presets.
std::vector<std::string> ReadPresetsDragDescription(const juce::var& description);
// The origin the description was made with; empty for one made without.
std::string ReadPresetsDragOrigin(const juce::var& description);

} // namespace Norvane::JuceNorvaneLib::Browser::Views
