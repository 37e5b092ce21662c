#pragma once

#include "Preset/PresetCheckResults.h"

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

// The repair of one finding, applied to the finding's own copy of the preset (and, where the repair
// renames the preset or its pack, to its target path). Touches no file. True when the rule that
// raised the finding no longer fires on the repaired copy; a failed repair may leave partial edits.
// Findings without a repair (17 and above 18) hold unchanged. The macro range repair (12) goes
// through the running instrument: the copy is played, the instrument repairs its macros, and the
// copy takes the instrument's values; it fails unchanged without an instrument or when the
// instrument finds nothing to repair. The instrument keeps the played preset. Message thread.
bool FixPresetFinding(PresetCheckResult& result, IPresetManager* instrument = nullptr);

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
