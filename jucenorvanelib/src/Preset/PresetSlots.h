#pragma once

#include "Preset/PresetData.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {

class IPresetParamWrapper;

// Instrument ids that hold two parts of other instruments; 60 is the host itself.
bool IsHostKind(std::int32_t instrument);
// Mode 1 on a host (60 or 1) whose two parts are both set.
bool IsTrueMulti(const PresetDataId& id);
// The identity a like of the loaded preset marks: a host preset in single mode (mode 0) plays its
// first part, whose own file is the one the user means; any other preset is its own.
const PresetDataId& LikedIdentityOf(const PresetData& preset);
// The parameter-name prefix of a part of the host: "_Slot1_", "_Slot2_"; empty for 0.
std::string SlotPrefix(std::uint32_t slot);

// Name prefix of the hardware-mapping data values, whose first four bytes are a little-endian int.
inline constexpr const char* kHardwareMappedPrefix = "__HW_Mapped__";
// The stored mapping, or nothing when the value is too short to hold one: such a value counts as
// not mapped.
std::optional<std::int32_t> ReadMappedIndex(const std::string& value);
std::string EncodeMappedIndex(std::int32_t index);

// Number of parts an instrument of this kind offers when its edited preset becomes multi.
std::size_t GetPartCount(std::int32_t kind);

// The preset-parameter bridge applied to parts and slots.
void UpdatePresetInstrumentVersions(IPresetParamWrapper& wrapper, PresetData& preset);
std::vector<std::uint32_t> GetPartParamIds(IPresetParamWrapper& wrapper, int part, int slot, int flag);
PresetData BuildPartPresetData(IPresetParamWrapper& wrapper, int part, int slot);
void ApplyPresetDataToPart(IPresetParamWrapper& wrapper, const std::vector<std::uint32_t>& ids, PresetData& preset,
                           int slot, int flag);
bool CopyPartParameters(IPresetParamWrapper& wrapper, int source, int destination, int slot, int flag);

} // namespace Norvane::JuceNorvaneLib
