#pragma once

#include "Preset/PresetCheckResults.h"

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

// The repair of one finding, applied to the finding's own copy of the preset (and, where the repair
// renames the preset or its pack, to its target path). Touches no file. True when the rule that
// raised the finding no longer fires on the repaired copy; a failed repair may leave partial edits.
// Findings without a repair (17 and above 18) hold unchanged; the macro range repair (12) needs
// macro mappings in the running instrument, which this product has none of, and fails unchanged.
bool FixPresetFinding(PresetCheckResult& result);

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
