// The object's MIDI faces: the host's controller-to-parameter questions and the calls of the
// controller core, answered by the MIDI mapping; the macro-assign clicks and the decoding of
// hardware encoders and buttons.

#include "VST3/BaseController.h"
#include "VST3/EntryGuard.h"

#include "MidiMapping/EncoderDecoding.h"
#include "MidiMapping/MidiMapping.h"
#include "Params/InstrumentParamDescArray.h"
#include "Preset/IPresetBrowserSelection.h"
#include "Preset/PresetBrowserController.h"
#include "Preset/PresetManager.h"

#include "CLog.h"
#include "CSingleton.h"

#include <algorithm>
#include <cmath>

namespace Norvane::WrapperLib {

using namespace Steinberg;

namespace {

constexpr float kRelativeCentre = EncoderDecoding::kEncoderCentre;
// The reserved state parameter of slot 0 that switches macro-assign mode, by its index.
constexpr std::int32_t kStateMapAssignModeOn = 12;

} // namespace

std::optional<ParamId> BaseController::GetFirstMidiCcHelperId() const
{
    return mMidi->GetFirstCcHelperId();
}

IPresetBrowserSelection* BaseController::GetPresetBrowserSelection()
{
    // The browser is made after the controller: a message that comes first finds none, which is
    // no fault of anyone's.
    if (!mPresetManager || !mPresetManager->mPresetBrowserController)
        return nullptr;
    return dynamic_cast<IPresetBrowserSelection*>(mPresetManager->mPresetBrowserController.get());
}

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

void BaseController::TakeControllerValueFromProcessor(ParamId id, float value)
{
    ParamValue applied(value);
    if (!mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginMidiController), id, applied))
        return;
    // A VST3 host took the value from the processor's block; a VST2 host knows only what it is told.
    mChanges.TellValueChangedUntold(id);
}

bool BaseController::HandleProgramChange(ParamId id, std::int32_t inputChannel, float value)
{
    return mMidi->HandleProgramChange(id, inputChannel, value);
}

void BaseController::UpdateTakeoverForTransport(bool playingOrOffline)
{
    mMidi->UpdateTakeoverForTransport(playingOrOffline);
}

MidiLearnWatch* BaseController::ProcessingBridge::GetMidiLearnWatch()
{
    return &mOwner.mMidi->LearnWatch();
}

void BaseController::ProcessingBridge::LearnHeardController(std::int32_t controller, std::int32_t channel)
{
    mOwner.mMidi->LearnHeardController(controller, channel);
}

std::int32_t BaseController::MIDICCAssignmentParamChanged() const
{
    return mMidi->GetLearnTarget();
}

bool BaseController::IsMidiLearnActive() const
{
    return mMidi->IsMidiLearnActive();
}

void BaseController::SetLastSelectedParameterId(ParamId id, bool remove, bool synchronise)
{
    mMidi->SetLastSelectedParameterId(id, remove, synchronise);
}

void BaseController::DeselectParameterForAssignment()
{
    mMidi->DeselectParameterForAssignment();
}

bool BaseController::IsMidiAssignParam(ParamId id) const
{
    return mMidi->IsMidiAssignParam(id);
}

bool BaseController::IsMacroAssignModeOn() const
{
    const BaseParameter* mapAssign = mParams.GetReservedStateParamInterface(kStateMapAssignModeOn, 0);
    if (mapAssign == nullptr)
        return false;
    // A data value logs as a float read does and counts as off.
    const ParamValue& value = mapAssign->GetValue();
    return value.GetFloat() > 0.0f && value.IsFloat();
}

// The controls a click in macro-assign mode gives the edited macro (SetLastSelectedParameterId,
// AssignClickedToMacros): a host parameter MIDI learn may take, that no mapping role makes part of
// the macros themselves.
bool BaseController::TakesAsMacroDestination(ParamId id) const
{
    const ParameterDescriptor* descriptor = mParams.GetParamDescriptorById(id);
    return descriptor != nullptr && !IsInternalParamId(id) && descriptor->HasFlag(ParamFlags::MidiAssignable) &&
           descriptor->nb_mapping <= 1 && (descriptor->mMappingRoles & kMappingRoleMask) == 0;
}

std::int32_t BaseController::GetRelativeEncoderStep(ParamId id, float value)
{
    if (EncoderDecoding::IsAbsoluteKnobController(GetHardwareControllerName()))
        return EncoderDecoding::AbsoluteKnobStep(id, value);
    if (value == kRelativeCentre || value == 0.0f)
        return 0;
    ParamValue centre(kRelativeCentre);
    mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), id, centre);
    return ScaleEncoderSteps(EncoderDecoding::ToMidiValue(value) - 64);
}

std::int32_t BaseController::ScaleEncoderSteps(std::int32_t steps)
{
    return EncoderDecoding::ScaleEncoderSteps(steps, GetHardwareControllerName(), mEncoderAccumulator);
}

void BaseController::StepParamByEncoder(ParamId id, std::int32_t wholeSteps, float fraction)
{
    const BaseParameter& parameter = mParams.GetParamInterface(id);
    const float delta = EncoderDecoding::EncoderDelta(wholeSteps, fraction, parameter.GetValueCount());
    ParamValue stepped(std::clamp(parameter.GetValue().GetFloat() + delta, 0.0f, 1.0f));
    mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), id, stepped);
}

float BaseController::ToggleButtonForHost(ParamId id, float value)
{
    return EncoderDecoding::ToggleButtonForHost(id, value, GetHardwareControllerName(), mHostApplication);
}

} // namespace Norvane::WrapperLib
