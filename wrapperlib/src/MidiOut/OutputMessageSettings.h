#pragma once

#include "Midi/MidiRPN.h"
#include "MidiOut/OutputAction.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace Norvane::WrapperLib {

// What the message handlers read from the output manager besides the action and the value.
struct OutputMessageSettings
{
    // Their low bytes are the patch-id bytes of the version 2 and 3 frames.
    std::int32_t mPatchIdGlobal = 0;
    std::int32_t mPatchIdSetValues = 0;
    // While set, rpn and nrpn actions send nothing.
    bool mRPNOutputDisabled = true;
    MidiRPN::Format mRPNFormat = MidiRPN::kNormalizedValue;
    // Format kMappedValue: the 14-bit number of the value within its parameter's mapping range,
    // nothing when it lies outside. Without it the number is 0.
    std::function<std::optional<std::int32_t>(const OutputAction&, float)> mMappedRpnValue;
};

} // namespace Norvane::WrapperLib
