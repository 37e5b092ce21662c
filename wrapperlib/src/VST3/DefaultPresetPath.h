#pragma once

#include <string>

namespace Norvane::WrapperLib {

// Where a new instance finds its first sound: the user's own default preset when one was saved,
// else the first featured preset of the product (of the bank, when one is named), else the first
// preset file of the product's factory bank folder (only when a featured list exists). An absolute
// path, one relative to the presets root, or empty when there is none.
std::string FindDefaultPresetPath(const std::string& product, const std::string& bank, const std::string& userDefault,
                                  const std::string& presetsRoot);

} // namespace Norvane::WrapperLib
