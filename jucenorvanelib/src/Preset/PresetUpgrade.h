#pragma once

#include "Preset/PresetData.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib {

class IPresetParamWrapper;

// Product version written into host presets being saved.
inline constexpr const char* kRunningProductVersion = "3.13.4.6366";

// Version texts compare on their first three dot-separated numbers, each read like C atoi.
bool IsVersionAtMost(const std::string& version, const std::string& literal);
bool IsVersionBelow(const std::string& version, const std::string& literal);

// One upgrade pass: pass 0 is the preset itself, pass i >= 1 its child i (std::out_of_range
// beyond the children).
void ApplyPresetUpgradeRules(PresetData& preset, std::uint32_t pass);

// Mapped-parameter entries of one macro: prefix + macro + "_Mapped" + k, k = 1..36, each a 4-byte
// little-endian parameter id. Values shorter than four bytes count as not mapped.
void RemapMappedParamIds(PresetData& preset, const std::string& prefix, const std::string& macro,
                         const std::vector<std::uint32_t>& ids, std::int32_t base);
void ShiftMappedParamIds(PresetData& preset, const std::string& prefix, const std::string& macro,
                         const std::vector<std::uint32_t>& thresholds, const std::vector<std::int32_t>& deltas);

void StampTimbrehallVersions(std::int32_t runningInstrument, PresetDataId& id, bool setLast);

// (major, minor) of a version text; (0, 0) with a warning for texts such as "." or "0.0".
std::pair<std::int32_t, std::int32_t> ParseVersionString(const std::string& text);

// Whether the installed instruments, as `versions` names them, play a preset of `instrument` (of
// the multi-instrument host: each of its parts' instruments): major and minor count, a newer patch
// plays on the installed release, and an instrument whose version is unknown plays anything.
// Never for instrument 0.
bool IsPresetVersionInstalled(IPresetParamWrapper& versions, const PresetData& preset, int instrument);

// The algorithm scale of instrument 25 (every preset, whatever its version) and the factory
// content repairs (factory presets only; the filter routing of this instrument only for sounds of
// the releases it mends, once per read).
void ApplyAlgorithmScaleRule(PresetData& preset, std::int32_t passInstrument, const std::string& prefix);
void ApplyFactoryContentRules(PresetData& preset, std::int32_t passInstrument, const std::string& passVersion);

} // namespace Norvane::JuceNorvaneLib
