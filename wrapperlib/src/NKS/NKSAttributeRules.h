#pragma once

#include "NKS/NKSMetadata.h"

#include <optional>
#include <string>

namespace Norvane::WrapperLib {
struct ParameterDescriptor;
}

namespace Norvane::WrapperLib::nks {

// The display attributes an NKS host gets for one parameter, by the first rule that fits:
// bipolar range, on/off switch, waveform selector; none otherwise.
std::optional<NKSParameterAttributes> AttributesFor(const ParameterDescriptor& descriptor);

// The waveform icon name of one item text; none for the items "on" and "off".
std::optional<std::string> WaveformIconName(const std::string& itemText);

// "Filter On/Off" gives "Filter"; a name that is only "On/Off" stays.
std::string StripOnOff(const std::string& name);

} // namespace Norvane::WrapperLib::nks
