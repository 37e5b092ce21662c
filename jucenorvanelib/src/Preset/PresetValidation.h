#pragma once

#include "Preset/PresetTaxonomy.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class PresetData;
namespace SoundDesignManager {
struct PresetCheckResultContainer;
}

// The persons a factory preset may credit. They are data shipped beside the product (one name a
// line), not code: without them every sound designer is refused, which is what a pack validated
// on a machine without the lists should see.
struct ValidationPersonNames
{
    std::set<std::string> soundDesigners;
    std::set<std::string> tributeArtists;
};
// Thread: any; validations that started keep the lists they began with.
void SetValidationPersonNames(ValidationPersonNames names);
std::shared_ptr<const ValidationPersonNames> GetValidationPersonNames();
// Reads "sounddesigners.txt" and "tributeartists.txt" of folder; false when either is missing.
bool LoadValidationPersonNames(const std::string& folder);
// The lists the product ships, "validation/sounddesigners.txt" and "validation/tributeartists.txt"
// of its resources. False (logged) when they are not there: the lists in use are then kept.
bool LoadShippedValidationPersonNames();

// The extra pack names some instruments accept (their factory version banks).
const std::set<std::string>& GetLudraLibraryBanks();
const std::set<std::string>& GetChromatiaVersionBanks();
const std::set<std::string>& GetSparrowboxVersionBanks();

// "<instrument with version>/Factory|User/<pack>/<name>": the text most findings carry.
std::string GetPresetFileLabel(const PresetData& preset);
// Whether slot's variation index agrees with its variation parameter (slot 0, 1 or 2).
bool IsPresetVariationValid(const PresetData& preset, int slot);

// Checks one factory preset against the taxonomy, the person and bank lists and the naming rules,
// filing each finding into failures or guidelines. Trims the comment in place. Sets flagged (never
// clears it) for a user preset, a favourite and an unknown pack. Presets of superseded
// instruments are not checked at all.
void ValidatePresetData(SoundDesignManager::PresetCheckResultContainer& failures,
                        SoundDesignManager::PresetCheckResultContainer& guidelines, PresetData& preset,
                        const SubtypesByType& typeTable, const CharacteristicGroups& characteristicTable,
                        const std::vector<std::string>& allowedPackNames, bool& flagged, bool checkSoundDesigner);

// Code 12 when the stored macro limit lies outside 0..1 (by 0.00001 or more).
void CheckMacroLimitValue(const PresetData& preset, SoundDesignManager::PresetCheckResultContainer& results,
                          const std::string& fileLabel, const std::string& parameterName);
// The limits of the mapped macro destinations of one slot (0 main, 1 and 2 host parts).
void CheckSlotMacroRanges(const PresetData& preset, SoundDesignManager::PresetCheckResultContainer& guidelines,
                          const std::string& fileLabel, int slot);
// Code 14 when part (1 or 2) of a host preset is switched off.
void CheckPartIsOn(const PresetData& preset, SoundDesignManager::PresetCheckResultContainer& failures,
                   const std::string& fileLabel, int part);

} // namespace Norvane::JuceNorvaneLib
