#pragma once

#include "MidiOut/ControllerDefinition.h"
#include "Params/ParamValue.h"

#include <cstdint>
#include <optional>

namespace Norvane::WrapperLib {

// What the MIDI output manager asks of the controller core. Message thread.
class IOutputMidiHost
{
public:
    virtual ~IOutputMidiHost() = default;

    // 0: no port open for the current controller.
    virtual void OnOutputPortState(int state) = 0;
    virtual void OnCurrentControllerChanged(const ControllerDefinition& definition) = 0;
    // The current controller is closing (its close actions go out, its port closes after them):
    // whatever its buttons were holding is let go.
    virtual void OnControllerClosing() {}
    // Another choice replaces the current controller: its screen is released while its port is
    // still open (what that writes goes out with the pending sends before the port closes).
    virtual void OnControllerReplaced() {}
    // True while the host automates a parameter: nothing is echoed to the hardware then.
    virtual bool IsHostAutomating() const = 0;
    // The parameter's current value; nothing for an unknown id.
    virtual std::optional<ParamValue> GetParamValue(std::uint32_t paramId) const = 0;
    // Registers the manager as a listener of the parameter, whose changes then reach OnParamChanged.
    virtual void ListenToParam(std::uint32_t paramId) = 0;
    // The single-port library could not be loaded: the user is told that a file is missing.
    virtual void DisplayMissingFilePopup() {}
};

} // namespace Norvane::WrapperLib
