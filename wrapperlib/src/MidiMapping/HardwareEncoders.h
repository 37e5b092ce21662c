#pragma once

#include "MidiMapping/EncoderDecoding.h"
#include "Params/ParamIds.h"

#include <cstdint>

namespace Norvane::WrapperLib {

class IMidiMappingHost;
class IParamChanges;
class IParamReads;

// The hardware controller's encoders and buttons as they reach the parameters: a relative
// encoder's value turned into steps (its parameter set back to the centre so that the next turn
// moves it again), a parameter stepped by whole detents, and a button press made a toggle where
// a host reads it as a level. Each decodes by the connected controller's name, which the host
// names.
//
// Threads: the message thread only (the step memories are this instance's own).
class HardwareEncoders
{
public:
    // All three outlive the encoders.
    HardwareEncoders(const IParamReads& params, IParamChanges& changes, const IMidiMappingHost& host);

    // The steps a value of a relative encoder's parameter stands for (0 at the centre and for 0);
    // an absolute knob of the generic controllers steps by its change.
    std::int32_t GetRelativeEncoderStep(ParamId id, float value);
    // The sign of raw steps, the detents of the controllers that send several per step gathered.
    std::int32_t ScaleEncoderSteps(std::int32_t steps);
    // Moves the parameter by the detents, a listed one by at least one entry each; clamped to 0..1.
    void StepParamByEncoder(ParamId id, std::int32_t wholeSteps, float fraction);
    // A button's value as the host is to see it.
    float ToggleButtonForHost(ParamId id, float value);

private:
    const IParamReads& mParams;
    IParamChanges& mChanges;
    const IMidiMappingHost& mHost;
    // The detents gathered towards the next step.
    float mAccumulator = 0.0f;
    // The knobs' last positions and the buttons' toggles.
    EncoderDecoding::ControlMemories mMemories;
};

} // namespace Norvane::WrapperLib
