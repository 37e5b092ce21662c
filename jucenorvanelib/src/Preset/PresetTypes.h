#pragma once

#include "Preset/PresetData.h"

namespace Norvane::JuceNorvaneLib {

// Moves an identity from the first taxonomy (legacy type and flat characteristics) to the current
// one (type, subtype, grouped characteristics), in place. Throws std::out_of_range only for a
// variation index beyond the variation names of the two piano instruments (16, 28).
void NormalizePresetTypes(PresetDataId& id);

} // namespace Norvane::JuceNorvaneLib
