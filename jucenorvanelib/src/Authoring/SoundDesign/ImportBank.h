#pragma once

#include "Authoring/SoundDesign/UtilityOperation.h"
#include "Preset/PresetData.h"

#include <functional>
#include <string>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::JuceNorvaneLib::SoundDesignManager {

struct BankImportInput
{
    std::string mArchivePath;
    // The factory bank the presets of a factory import go into.
    std::string mBankName;
    // Factory presets land in <root>/<instrument with version>/Factory/<bank>/<name>.
    std::string mPresetsRoot;
};

// Checks and repairs the sample references of one preset; returns what could not be repaired
// (empty when nothing is wrong) and sets changed when the preset was modified.
using SampleCheck = std::function<std::string(PresetData& preset, bool& changed)>;

// The check where no development tree with the instruments' sample folders is beside the plug-in
// (every installed build): nothing to compare with, so nothing is changed or reported.
std::string SkipSampleCheck(PresetData& preset, bool& changed);

// The file a factory preset of this identity is installed as.
std::string FactoryPresetPath(const std::string& presetsRoot, const PresetDataId& id);

// Installs the one preset of the archive as the instrument's default preset ("Default" of the
// factory bank "Factory", type "Template"). An archive of any other count of presets is refused
// before anything reaches the preset database.
UtilityStatus ImportAsDefaultBank(IPresetManager& manager, const BankImportInput& input,
                                  const UtilityControl& control);

// Installs every preset of the archive as a factory preset of the chosen bank, each checked for
// its samples first. Presets whose file could not be written are named in the final status.
UtilityStatus ImportAsFactoryBank(IPresetManager& manager, const BankImportInput& input, const SampleCheck& check,
                                  const UtilityControl& control);

} // namespace Norvane::JuceNorvaneLib::SoundDesignManager
