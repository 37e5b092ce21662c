// MIDI controller mapping and MIDI-learn services: the answers of an instrument without MIDI
// mapping rules of its own.

#include "VST3/BaseController.h"

#include "Params/InstrumentParamDescArray.h"

namespace Norvane::WrapperLib {

using namespace Steinberg;

bool BaseController::HandleProgramChange(ParamId /*id*/, std::int32_t /*channel*/, float /*value*/)
{
    return false;
}

tresult BaseController::HandleMidiCcHelperValue(ParamId id, double value)
{
    ParamValue v(static_cast<float>(value));
    SetParamValue(static_cast<std::uint32_t>(kOriginHost), id, v);
    return kResultOk;
}

tresult PLUGIN_API BaseController::getMidiControllerAssignment(int32 /*busIndex*/, int16 /*channel*/,
                                                               Vst::CtrlNumber /*midiControllerNumber*/,
                                                               Vst::ParamID& /*id*/)
{
    return kResultFalse;
}

bool BaseController::IsAftertouchController(std::int32_t controller) const
{
    return controller == Vst::kAfterTouch;
}

bool BaseController::IsPitchBendController(std::int32_t controller) const
{
    return controller == Vst::kPitchBend;
}

bool BaseController::IsProgramChangeController(std::int32_t /*first*/, std::int32_t /*second*/) const
{
    return false;
}

bool BaseController::IsMidiLearnActive() const
{
    return mMidiLearnActive;
}

void BaseController::SetMidiLearnActive(bool on)
{
    mMidiLearnActive = on;
}

std::int32_t BaseController::GetLearnTargetParamId() const
{
    return mLearnTargetParamId;
}

void BaseController::SetLearnTargetParamId(std::int32_t paramId, bool /*flag*/)
{
    mLearnTargetParamId = paramId;
}

std::int32_t BaseController::GetMidiLearnParamId() const
{
    return mLearnTargetParamId;
}

std::int32_t BaseController::GetMidiAssignmentChangedParamId() const
{
    return -1;
}

std::string BaseController::GetParamName(std::int32_t paramId) const
{
    const BaseParameter* parameter = FindParamInterface(static_cast<ParamId>(paramId));
    return parameter ? parameter->GetName() : std::string();
}

} // namespace Norvane::WrapperLib
