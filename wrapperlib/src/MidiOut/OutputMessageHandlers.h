#pragma once

#include "MidiOut/IMidiOutputPort.h"
#include "MidiOut/OutputAction.h"
#include "MidiOut/OutputMessageSettings.h"
#include "Params/ParamValue.h"

#include <cstdint>

namespace Norvane::WrapperLib {

// Turns a parameter value into the hardware messages of one action and sends each at once.
// Called inside the output manager's send lock; keeps no state between calls.
using OutputMessageHandler = void (*)(IMidiOutputPort& port, const OutputAction& action, const ParamValue& value,
                                      const OutputMessageSettings& settings);

// The handler of a message type in a protocol version; null where the pair has none
// (send_current_values is run by the output manager itself).
OutputMessageHandler FindOutputMessageHandler(MidiMessageType type, std::uint64_t version);

// Sends one message at once, its bytes logged in hexadecimal first (category "midi", debug).
void SendMidiMessage(IMidiOutputPort& port, const juce::MidiMessage& message);

// trunc(v x n) clamped to 0..n-1; 0 when n is 0 or less or v is not a number.
std::int32_t StepIndex(float value, std::int32_t count);

} // namespace Norvane::WrapperLib
