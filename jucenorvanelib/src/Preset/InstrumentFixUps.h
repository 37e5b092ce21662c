#pragma once

#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class PresetData;
namespace SoundDesignManager {
struct PresetCheckResultContainer;
}

// The instrument rules of the pack validation: what the preset-library host needs of a preset of
// another instrument to show and play it well. Each rule acts only on presets of its instrument,
// reports lines (code 17) and may repair values in place, setting modified (never clearing it).
// A rule reads parameters with insert-or-get: what it read is present afterwards (0 when absent).
//
// Thread: the pack validation's worker, one preset at a time; the rules keep no state.
using FixUpResults = SoundDesignManager::PresetCheckResultContainer;

void RunInstrumentFixUps(FixUpResults& failures, FixUpResults& guidelines, PresetData& preset, bool& modified);

// "[<instrument>] <preset> - <text>." into container with code 17, and to the log.
void ReportGuideline(FixUpResults& container, const PresetData& preset, const std::string& text);
// "[<instrument>] <preset> (failed). <text>." likewise.
void ReportGuidelineFailure(FixUpResults& container, const PresetData& preset, const std::string& text);
// A data value up to its first NUL byte; empty when missing (nothing is added).
std::string GetPresetDataValue(const PresetData& preset, const std::string& key);

// Effect order and levels.
void FixVarloEffectOrder(FixUpResults& failures, FixUpResults& guidelines, PresetData& preset, bool& modified);
std::vector<std::string> ListActiveVarloEffects(PresetData& preset);
bool IsVarloEffectSlotActive(FixUpResults& guidelines, PresetData& preset, int slot);
void FixBelmireSectionVolumes(FixUpResults& guidelines, PresetData& preset, bool& modified);
void FixOstrelEqualizer(FixUpResults& guidelines, PresetData& preset, bool& modified);

// Modulation routing.
void FixCorvelFilterModulation(FixUpResults& guidelines, PresetData& preset, bool& modified);
void FixDravelLfoRouting(FixUpResults& failures, FixUpResults& guidelines, PresetData& preset, bool& modified);
void FixSirrowLfoRouting(FixUpResults& guidelines, PresetData& preset, bool& modified);
void FixKestrumEnvelopeRouting(FixUpResults& failures, FixUpResults& guidelines, PresetData& preset, bool& modified);

// Guideline checks.
void CheckWendleModWheel(FixUpResults& guidelines, PresetData& preset);
void FixHallowSustainAndChorus(FixUpResults& guidelines, PresetData& preset, bool& modified);
void CheckQuennetEnvelopeAmounts(FixUpResults& guidelines, PresetData& preset);
void CheckLudraVoices(FixUpResults& guidelines, PresetData& preset);
void CheckOrrinDefaultMacros(FixUpResults& guidelines, PresetData& preset);
void CheckTimbrehallMacrosAndSwitches(FixUpResults& guidelines, PresetData& preset);
void CheckZemberModWheelEffectsAndVoices(FixUpResults& failures, FixUpResults& guidelines, PresetData& preset);
void CheckChromatiaGuidelines(FixUpResults& failures, FixUpResults& guidelines, PresetData& preset);

} // namespace Norvane::JuceNorvaneLib
