#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

// What a drag of presets carries between the browser's views: an object whose "presets" member
// lists the dragged files' full paths. Anything else dragged over a view holds no presets.
namespace Norvane::JuceNorvaneLib::Browser::Views {

juce::var MakePresetsDragDescription(const std::vector<std::string>& paths);
// The paths a drag description carries; empty when it is not a drag of presets.
std::vector<std::string> ReadPresetsDragDescription(const juce::var& description);

} // namespace Norvane::JuceNorvaneLib::Browser::Views
