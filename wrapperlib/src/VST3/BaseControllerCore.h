#pragma once

#include "HostValues/IControllerCore.h"
#include "Macros/MacroHosting.h"
#include "MidiMapping/MidiMapping.h"
#include "OutputMidi/OutputMidiHosting.h"
#include "NKS/NKSHostChannel.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"
#include "VST3/BaseController.h"
#include "Preset/PresetManager.h"
#include "PresetHosting/PresetHosting.h"

#include <cstdint>
#include <string>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::WrapperLib {

class BaseParameter;
struct ParameterDescriptor;

// What the undo system, the parameter objects, the editor's bindings and the controller callbacks
// reach of the plug-in object, answered by the road of changes, the parameter sets, the MIDI
// mapping and the macros. Message thread; the slot-instrument and descriptor reads and
// IsAsyncLoadOnCallingThread also on the preset loader's thread.
struct BaseController::CoreSite final : IControllerCore
{
    explicit CoreSite(BaseController& owner) : mOwner(owner) {}

    void BeginEdit(std::int32_t origin, ParamId id) override { mOwner.mChanges.BeginEdit(origin, id); }
    void SetParamValue(std::int32_t origin, ParamId id, const ParamValue& value) override
    {
        ParamValue copy(value);
        mOwner.mChanges.SetParamValue(static_cast<std::uint32_t>(origin), id, copy);
    }
    void EndEdit(std::int32_t origin, ParamId id) override { mOwner.mChanges.EndEdit(origin, id); }

    BaseParameter& GetParamInterface(ParamId id) override { return mOwner.mParams.GetParamInterface(id); }
    const ParameterDescriptor* GetParamDescriptorById(ParamId id) const override
    {
        return mOwner.mParams.GetParamDescriptorById(id);
    }
    JuceNorvaneLib::IPresetManager* GetPresetManager() override { return mOwner.mPresetHosting->Manager(); }

    InstrumentId GetSlotInstrument(std::uint32_t slot, bool prepared) const override
    {
        return mOwner.mParams.GetSlotInstrument(slot, prepared);
    }
    // Only the preset loader's thread, during an asynchronous load, works on the loading set.
    bool IsAsyncLoadOnCallingThread() const override { return mOwner.mParams.GetActiveParamSet() == 1; }

    void TryOpenMidiPort(const std::string& controllerName) override { mOwner.OutputMidi().TryOpenMidiPort(controllerName); }
    // Key colours reach an NKS host only; without one the messages are dropped.
    void SendNKSKeyColors(std::int32_t paramId) override { mOwner.mNksChannel->UpdateKeyboardLights(paramId); }

    void SetLastSelectedParameterId(ParamId id, bool remove, bool synchronise) override
    {
        // In macro-assign mode the MIDI mapping hands the click back for the macros.
        if (const ParameterDescriptor* macroClick = mOwner.mMidi->SetLastSelectedParameterId(id, remove, synchronise))
            mOwner.mMacros->AssignClickedToMacros(id, *macroClick);
    }
    void DeselectParameterForAssignment() override { mOwner.mMidi->DeselectParameterForAssignment(); }
    std::int32_t MIDICCAssignmentParamChanged() const override { return mOwner.mMidi->GetLearnTarget(); }
    bool IsMidiLearnActive() const override { return mOwner.mMidi->IsMidiLearnActive(); }
    bool IsMidiAssignParam(ParamId id) const override { return mOwner.mMidi->IsMidiAssignParam(id); }
    // From slot 0's "Map Assign Mode On" and the clicked parameter's descriptor (BaseControllerMidi.cpp).
    bool IsMacroAssignModeOn() const override;
    bool TakesAsMacroDestination(ParamId id) const override;
    bool IsBusy() const override { return mOwner.mPresetHosting->IsLoadingOrRestoring(); }

private:
    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
