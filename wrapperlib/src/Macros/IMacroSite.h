#pragma once

#include "Macros/IMappingController.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"
#include "Params/ParameterDescriptor.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Norvane::JuceNorvaneLib {
class IUndoSystem;
}

namespace Norvane::WrapperLib {

// What the macro hosting reaches of the instrument: the views the macro manager is built on and
// initialised with (the parameters, edits and history as the manager asks them, and the preset
// manager's side), and for the hosting's own steps the live set's instruments, the parameters by
// name and id, the reserved state values (slot 0's macro-assign switch among them), the host's open
// gestures, the undo history and the message thread. The plug-in object answers it for the hosting
// it holds.
//
// Threads: the message thread.
class IMacroSite
{
public:
    // Both outlive the hosting, and the manager it holds.
    virtual IMappingController& MappingController() = 0;
    virtual IMappingPresetManager& MappingPresets() = 0;

    // The instrument the live set holds in the slot (0 for an empty part); slot < 3.
    virtual InstrumentId GetLiveSlotInstrument(std::uint32_t slot) const = 0;
    // The descriptor of the slot's parameter of that name; null when the slot has none.
    virtual const ParameterDescriptor* FindParamDescriptor(std::uint32_t slot, const std::string& name) const = 0;

    // The descriptor of a parameter of any slot by its id; null for an unknown one.
    virtual const ParameterDescriptor* GetParamDescriptorById(ParamId id) const = 0;
    // The value of the slot's reserved state parameter of that index; null when the slot has none.
    virtual const ParamValue* GetReservedStateValue(std::int32_t index, std::uint32_t slot) const = 0;

    // Whether the host's gesture of the parameter is open, and its close.
    virtual bool IsUnderHostEdit(ParamId id) const = 0;
    virtual void CloseHostGesture(ParamId id) = 0;
    // Null when the instrument keeps no history.
    virtual JuceNorvaneLib::IUndoSystem* GetUndoSystem() = 0;

    // Runs work on the message thread, after what was posted there before, and returns once it has
    // run; at once when called there or without a toolkit. What it throws reaches the caller. The
    // wait has no end of its own: call it from another thread only while the message thread is free
    // to serve it (not while it waits for a preset load or for this instance's terminate).
    virtual void RunOnMessageThreadAndWait(const std::function<void()>& work) = 0;

protected:
    ~IMacroSite() = default;
};

} // namespace Norvane::WrapperLib
