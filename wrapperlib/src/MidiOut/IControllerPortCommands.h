#pragma once

#include "MidiOut/ControllerDefinition.h"

#include <optional>
#include <string>

namespace Norvane::WrapperLib {

// What the hardware controller's commands ask of the MIDI output manager: a controller's
// definition, the current values sent to the controller again, and the port taken when the
// controller comes back. The output manager answers it.
//
// Threads: the message thread.
class IControllerPortCommands
{
public:
    virtual const ControllerDefinition& FindController(const std::string& name) const = 0;
    virtual void SendCurrentValues() = 0;
    // When the open port may speak now it is locked for this instance: the lock state to report,
    // 2 held or 0 refused; nothing when there is no port or it may not speak.
    virtual std::optional<int> LockPortIfItMaySpeak() = 0;

protected:
    ~IControllerPortCommands() = default;
};

} // namespace Norvane::WrapperLib
