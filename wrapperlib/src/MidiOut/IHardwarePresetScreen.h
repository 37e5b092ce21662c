#pragma once

#include "Params/ParamIds.h"

#include <cstdint>

namespace Norvane::WrapperLib {

// What the hardware screen shows of the loaded preset and of a played value, as the display that
// follows the preset manager and the MIDI mapping drives it. The hardware manager answers it.
//
// Threads: the message thread.
class IHardwarePresetScreen
{
public:
    // The loaded preset's modified mark, which the save LED follows.
    virtual void SetModifiedSnapshot(bool modified) = 0;
    // The save LED lit as the mark (and the button, pressed) ask.
    virtual void UpdateCurrentPresetStateParam(bool pressed) = 0;
    // A parameter a hardware control moved: its name and value on the screen for 2 s. applied
    // false: the control has not picked the parameter up yet.
    virtual void ShowParameterValue(ParamId paramId, std::int32_t controlNumber, bool altMessageType, bool applied,
                                    float value) = 0;

protected:
    ~IHardwarePresetScreen() = default;
};

} // namespace Norvane::WrapperLib
