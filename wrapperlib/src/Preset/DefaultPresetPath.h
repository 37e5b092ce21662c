#pragma once

#include <string>

namespace Norvane::WrapperLib {

// Where a new instance finds its first sound: the user's own default preset when one was saved,
// else the first featured preset of the product (of the bank, when one is named), else the first
// preset file of the product's factory bank folder (only when a featured list exists). An absolute
// path, one relative to the presets root, or empty when there is none.
std::string FindDefaultPresetPath(const std::string& product, const std::string& bank, const std::string& userDefault,
                                  const std::string& presetsRoot);

// The factory bank's starting voice, the plain voice every patch starts from: what a new instance
// opens with when the user saved no opening preset and no featured list names one.
inline constexpr const char* kStartingVoiceBank = "Tarsel3 Essentials";
inline constexpr const char* kStartingVoiceName = "Init Ramp";

// The starting voice the bundle ships (resources folder + "/FactoryPresets/" + bank + "/" + name),
// whatever the user did to the copy in the presets folder; empty when the bundle ships none.
std::string FindStartingVoicePath(const std::string& resourcesFolder);

// The copy of the starting voice the first start installed into the presets root's factory bank
// (root + "/" + instrument + "/Factory/" + bank + "/" + name): the file the browser lists for it.
// Empty when there is none (not installed, or deleted by the user).
std::string FindInstalledStartingVoicePath(const std::string& presetsRoot);

} // namespace Norvane::WrapperLib
