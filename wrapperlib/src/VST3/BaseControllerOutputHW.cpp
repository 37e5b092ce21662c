// The instrument's side of the hardware state manager: creating it, and handing its controls to the
// hardware's commands and its screen to the display of the preset and the played values.

#include "VST3/BaseController.h"

#include "Hardware/HardwareCommands.h"
#include "Hardware/HardwarePresetDisplay.h"
#include "OutputMidi/OutputMidiHosting.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <cstdint>

namespace Norvane::WrapperLib {

void BaseController::CreateOutputHWManager()
{
    mOutputMidi->CreateOutputHWManager();
}

void BaseController::HandleHardwareCommand(ParamId id, const ParamValue& value, std::int32_t origin)
{
    mHardware->HandleHardwareCommand(id, value, origin);
}

void BaseController::ShowHardwarePresetState()
{
    mHardwarePresetDisplay->ShowPresetState();
}

void BaseController::ShowHardwareReadOut(ParamId id, std::int32_t controller, bool applied, float value)
{
    mHardwarePresetDisplay->ShowReadOut(id, controller, applied, value);
}

} // namespace Norvane::WrapperLib
