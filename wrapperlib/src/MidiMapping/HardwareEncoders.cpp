// The hardware controller's encoders and buttons, decoded by the connected controller's name.

#include "MidiMapping/HardwareEncoders.h"

#include "HostValues/IParamChanges.h"
#include "MidiMapping/EncoderDecoding.h"
#include "MidiMapping/IMidiMappingHost.h"
#include "ParamModel/BaseParameter.h"
#include "ParamModel/IParamReads.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamValue.h"

#include <algorithm>

namespace Norvane::WrapperLib {

HardwareEncoders::HardwareEncoders(const IParamReads& params, IParamChanges& changes, const IMidiMappingHost& host)
    : mParams(params), mChanges(changes), mHost(host)
{
}

std::int32_t HardwareEncoders::GetRelativeEncoderStep(ParamId id, float value)
{
    // Absolute knobs leave before the write back to the centre below, so their parameter keeps the
    // position the knob sent.
    if (EncoderDecoding::IsAbsoluteKnobController(mHost.GetHardwareControllerName()))
        return EncoderDecoding::AbsoluteKnobStep(mMemories, id, value);
    // The compare is exact, matching the very constant written back below. A 0 has to stop here
    // too, or it would decode as -64 and step down.
    if (value == EncoderDecoding::kEncoderCentre || value == 0.0f)
        return 0;
    // Back to the centre, so that the next detent the same way is a change of the value again.
    ParamValue centre(EncoderDecoding::kEncoderCentre);
    mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), id, centre);
    // 65/127 becomes 65 - 64 = 1; 62/127 becomes -2, of which only the sign counts, so a fast turn
    // gives no larger step.
    return ScaleEncoderSteps(EncoderDecoding::ToMidiValue(value) - 64);
}

std::int32_t HardwareEncoders::ScaleEncoderSteps(std::int32_t steps)
{
    // The accumulator is a member because detents must survive from one call to the next until
    // they make a step.
    return EncoderDecoding::ScaleEncoderSteps(steps, mHost.GetHardwareControllerName(), mAccumulator);
}

void HardwareEncoders::StepParamByEncoder(ParamId id, std::int32_t wholeSteps, float fraction)
{
    const BaseParameter& parameter = mParams.GetParamInterface(id);
    const float delta = EncoderDecoding::EncoderDelta(wholeSteps, fraction, parameter.GetValueCount());
    // The change is added to the parameter's current value: at 0.95, one step on a 10-entry list
    // adds 0.1 and is held at 1.
    ParamValue stepped(std::clamp(parameter.GetValue().GetFloat() + delta, 0.0f, 1.0f));
    mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), id, stepped);
}

float HardwareEncoders::ToggleButtonForHost(ParamId id, float value)
{
    // Where the toggle applies, each call flips the state remembered for id, so call this once per
    // press; a second call would undo the first.
    return EncoderDecoding::ToggleButtonForHost(mMemories, id, value, mHost.GetHardwareControllerName(),
                                                mHost.GetHostApplication());
}

} // namespace Norvane::WrapperLib
