// The object's MIDI faces, answered by the MIDI mapping: the host's controller-to-parameter
// questions, the processing bridge's controller calls and a part's controller table; and the
// macro-assign clicks.

#include "VST3/BaseController.h"
#include "VST3/BaseControllerCore.h"
#include "VST3/BaseControllerProcessingBridge.h"
#include "HostEntry/EntryGuard.h"

#include "MidiMapping/MidiMapping.h"
#include "ParamModel/BaseParameter.h"
#include "Params/InstrumentParamDescArray.h"
#include "Preset/PresetManager.h"

namespace Norvane::WrapperLib {

using namespace Steinberg;

namespace {

// The reserved state parameter of slot 0 that switches macro-assign mode, by its index.
constexpr std::int32_t kStateMapAssignModeOn = 12;

} // namespace

tresult PLUGIN_API BaseController::getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                               Vst::CtrlNumber midiControllerNumber,
                                                               Vst::ParamID& id)
{
    return GuardEntry("IMidiMapping::getMidiControllerAssignment", kResultFalse, [&]() -> tresult {
        ParamId found = kNoParamId;
        if (!mMidi->FindControllerParam(busIndex, channel, midiControllerNumber, found))
            return kResultFalse;
        id = found;
        return kResultOk;
    });
}

bool BaseController::HandleProgramChange(ParamId id, std::int32_t inputChannel, float value)
{
    return mMidi->HandleProgramChange(id, inputChannel, value);
}

void BaseController::ProcessingBridge::UpdateTakeoverForTransport(bool playingOrOffline)
{
    mOwner.mMidi->UpdateTakeoverForTransport(playingOrOffline);
}

void BaseController::ProcessingBridge::SetParamValueFromController(ParamId id, float value)
{
    mOwner.mMidi->TakeValueFromProcessor(id, value);
}

bool BaseController::ProcessingBridge::IsMidiControllerSwitchOn() const
{
    return mOwner.mMidi->IsControllerSwitchOn();
}

MidiCcAssignment BaseController::ProcessingBridge::GetMidiAssignment(std::int32_t controller,
                                                                     std::int32_t channel) const
{
    return mOwner.mMidi->GetAudioAssignment(controller, channel);
}

bool BaseController::ProcessingBridge::ApplyMidiTakeover(std::int32_t controller, std::int32_t channel,
                                                         std::int32_t mode, float& value, float controllerValue)
{
    return mOwner.mMidi->ApplyTakeover(1, controller, channel, mode, value, controllerValue);
}

MidiLearnWatch* BaseController::ProcessingBridge::GetMidiLearnWatch()
{
    return &mOwner.mMidi->LearnWatch();
}

void BaseController::ProcessingBridge::LearnHeardController(std::int32_t controller, std::int32_t channel)
{
    mOwner.mMidi->LearnHeardController(controller, channel);
}

bool BaseController::CoreSite::IsMacroAssignModeOn() const
{
    const BaseParameter* mapAssign = mOwner.mParams.GetReservedStateParamInterface(kStateMapAssignModeOn, 0);
    if (mapAssign == nullptr)
        return false;
    // A data value logs as a float read does and counts as off.
    const ParamValue& value = mapAssign->GetValue();
    return value.GetFloat() > 0.0f && value.IsFloat();
}

// The controls a click in macro-assign mode gives the edited macro (SetLastSelectedParameterId,
// AssignClickedToMacros): a host parameter MIDI learn may take, that no mapping role makes part of
// the macros themselves.
bool BaseController::CoreSite::TakesAsMacroDestination(ParamId id) const
{
    const ParameterDescriptor* descriptor = mOwner.mParams.GetParamDescriptorById(id);
    return descriptor != nullptr && !IsInternalParamId(id) && descriptor->HasFlag(ParamFlags::MidiAssignable) &&
           descriptor->nb_mapping <= 1 && (descriptor->mMappingRoles & kMappingRoleMask) == 0;
}

} // namespace Norvane::WrapperLib
