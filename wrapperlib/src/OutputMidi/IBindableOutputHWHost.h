#pragma once

#include "MidiOut/IOutputHWHost.h"

namespace Norvane::WrapperLib {

class OutputHWManager;

// A hardware state manager's host that is told which manager it serves: what the host hears (the
// undo system's moves the LEDs follow) goes to that manager, and nowhere while it is told none.
//
// Threads: the message thread.
class IBindableOutputHWHost : public IOutputHWHost
{
public:
    // Null: no manager runs; the host keeps still until it is told another.
    virtual void SetManager(OutputHWManager* manager) = 0;
};

} // namespace Norvane::WrapperLib
