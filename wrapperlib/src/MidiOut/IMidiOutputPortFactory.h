#pragma once

#include "MidiOut/IMidiOutputPort.h"

#include <memory>
#include <string>

namespace Norvane::WrapperLib {

// Opens output ports; message thread.
class IMidiOutputPortFactory
{
public:
    virtual ~IMidiOutputPortFactory() = default;

    // The output at that position of the system's output device list; null when it cannot open.
    virtual std::unique_ptr<IMidiOutputPort> Create(int index) = 0;
    // The output of that name or identifier; null when it cannot open.
    virtual std::unique_ptr<IMidiOutputPort> Create(const std::string& name) = 0;
    // The text shown to the user when that port failed to open.
    virtual std::string GetOpenErrorMessage(const std::string& name) = 0;
};

} // namespace Norvane::WrapperLib
