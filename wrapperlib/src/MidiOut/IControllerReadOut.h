#pragma once

#include "MidiOut/ControllerDefinition.h"

#include <string>

namespace Norvane::WrapperLib {

// What the hardware's display asks of the MIDI output manager: the current controller, its
// definition and whether its port is open. The output manager answers it.
//
// Threads: the message thread.
class IControllerReadOut
{
public:
    // Empty while no controller is current.
    virtual const std::string& GetCurrentControllerName() const = 0;
    virtual const ControllerDefinition& FindController(const std::string& name) const = 0;
    virtual bool HasOpenPort() const = 0;

protected:
    ~IControllerReadOut() = default;
};

} // namespace Norvane::WrapperLib
