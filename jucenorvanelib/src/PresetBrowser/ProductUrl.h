#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Norvane::JuceNorvaneLib {

class IPresetManager;

// The address stored under key ("ResourcesUrl", "FAQUrl") in the product information the preset
// manager gives for the instrument; nothing without a manager, without that information, when the
// member is missing or empty, or when it is no text.
std::optional<std::string> GetProductUrl(IPresetManager* manager, std::int32_t instrument, const std::string& key);

} // namespace Norvane::JuceNorvaneLib
