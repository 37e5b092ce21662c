// The object's MIDI faces, answered by the MIDI mapping: the host's controller-to-parameter
// questions, the processing bridge's controller calls and a part's controller table; and the
// macro-assign clicks.

#include "VST3/BaseController.h"
#include "VST3/BaseControllerCore.h"
#include "VST3/BaseControllerProcessingBridge.h"
#include "HostEntry/EntryGuard.h"

#include "Macros/MacroHosting.h"
#include "MidiMapping/MidiMapping.h"
#include "Params/InstrumentParamDescArray.h"
#include "Preset/PresetManager.h"

namespace Norvane::WrapperLib {

using namespace Steinberg;

// The host asks this for a bus, a channel and a controller number, and asks again after the
// kMidiCCAssignmentChanged restart that SetMIDICCAssigned sends.
tresult PLUGIN_API BaseController::getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                               Vst::CtrlNumber midiControllerNumber,
                                                               Vst::ParamID& id)
{
    return GuardEntry("IMidiMapping::getMidiControllerAssignment", kResultFalse, [&]() -> tresult {
        // The id is the host's output variable, captured by reference so that the mapping can fill
        // it in.
        return mMidi->GetControllerAssignment(busIndex, channel, midiControllerNumber, id);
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
    // The value goes to the MIDI mapping and not straight to mChanges, so the mapping sees what a
    // controller sent before it becomes a parameter change.
    mOwner.mMidi->TakeValueFromProcessor(id, value);
}

bool BaseController::ProcessingBridge::IsMidiControllerSwitchOn() const
{
    return mOwner.mMidi->IsControllerSwitchOn();
}

MidiCcAssignment BaseController::ProcessingBridge::GetMidiAssignment(std::int32_t controller,
                                                                     std::int32_t channel) const
{
    // The assignment is returned by value, so the caller holds an object of its own and no
    // reference into the mapping.
    return mOwner.mMidi->GetAudioAssignment(controller, channel);
}

bool BaseController::ProcessingBridge::ApplyMidiTakeover(std::int32_t controller, std::int32_t channel,
                                                         std::int32_t mode, float& value, float controllerValue)
{
    // The parameter value is passed by reference so that the takeover can replace it, while
    // controllerValue is only read. The leading 1 is fixed for calls that come through the bridge.
    return mOwner.mMidi->ApplyTakeover(1, controller, channel, mode, value, controllerValue);
}

MidiLearnWatch* BaseController::ProcessingBridge::GetMidiLearnWatch()
{
    // Points at an object the mapping hands out by reference, so it is never null. The caller must
    // not delete it or keep it longer than the mapping.
    return &mOwner.mMidi->LearnWatch();
}

void BaseController::ProcessingBridge::LearnHeardController(std::int32_t controller, std::int32_t channel)
{
    mOwner.mMidi->LearnHeardController(controller, channel);
}

bool BaseController::CoreSite::IsMacroAssignModeOn() const
{
    // The two macro questions go to the macro hosting; the MIDI mapping has no part in them.
    return mOwner.mMacros->IsAssignModeOn();
}

bool BaseController::CoreSite::TakesAsMacroDestination(ParamId id) const
{
    return mOwner.mMacros->TakesAsDestination(id);
}

} // namespace Norvane::WrapperLib
