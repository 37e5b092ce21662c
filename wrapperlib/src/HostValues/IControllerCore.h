#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <cstdint>
#include <string>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
}

namespace Norvane::WrapperLib {

class BaseParameter;
struct ParameterDescriptor;

// What the undo system, the parameter objects and the controller callbacks ask of the plug-in
// object. The controller implements it; its users hold it without owning it.
class IControllerCore
{
public:
    // Edit gestures and value changes, with the origin code of who makes them (2: the undo system).
    virtual void BeginEdit(std::int32_t origin, ParamId id) = 0;
    virtual void SetParamValue(std::int32_t origin, ParamId id, const ParamValue& value) = 0;
    virtual void EndEdit(std::int32_t origin, ParamId id) = 0;

    // The parameter object of an id; throws std::out_of_range naming the id when there is none.
    virtual BaseParameter& GetParamInterface(ParamId id) = 0;
    // The description behind a parameter id; null when there is none.
    virtual const ParameterDescriptor* GetParamDescriptorById(ParamId id) const = 0;
    // Null while the controller has no preset manager.
    virtual JuceNorvaneLib::IPresetManager* GetPresetManager() = 0;

    // The instrument of a slot in the slot's current record, or in the record prepared for the
    // preset being loaded into it.
    virtual InstrumentId GetSlotInstrument(std::uint32_t slot, bool prepared) const = 0;
    // True on the preset loader's worker thread while its current request is an asynchronous one.
    virtual bool IsAsyncLoadOnCallingThread() const = 0;

    // Makes the named hardware controller current and opens its MIDI output port; a failure is
    // reported to the user by the controller itself.
    virtual void TryOpenMidiPort(const std::string& controllerName) = 0;
    // Recomputes and sends the key colours to an NKS host: for one parameter, or all for -1.
    virtual void SendNKSKeyColors(std::int32_t paramId) = 0;

    // ---- Assignment selection, as the editor's bindings ask for it. The defaults answer for a
    // controller without MIDI learn, macros or presets.
    // Selects id as the parameter to assign (remove: drop its assignment; synchronise: switch
    // MIDI learn to match).
    virtual void SetLastSelectedParameterId(ParamId /*id*/, bool /*remove*/, bool /*synchronise*/) {}
    // Sets the parameter selected for MIDI CC assignment to none.
    virtual void DeselectParameterForAssignment() {}
    // The parameter selected for MIDI CC assignment; -1 for none.
    virtual std::int32_t MIDICCAssignmentParamChanged() const { return -1; }
    virtual bool IsMidiLearnActive() const { return false; }
    // Whether id is the reserved parameter that switches MIDI learn itself.
    virtual bool IsMidiAssignParam(ParamId /*id*/) const { return false; }
    // Whether clicks on parameters pick macro destinations.
    virtual bool IsMacroAssignModeOn() const { return false; }
    // Whether a click on the parameter in that mode makes it a destination of the edited macro.
    virtual bool TakesAsMacroDestination(ParamId /*id*/) const { return false; }
    // True while the controller loads a preset or applies preset data.
    virtual bool IsBusy() const { return false; }

protected:
    ~IControllerCore() = default;
};

} // namespace Norvane::WrapperLib
