#pragma once

#include <string>
#include <utility>

namespace Norvane::WrapperLib {

class IControllersCatalog;

// What the choice of the hardware controller asks of the hosting of the managers below it: the
// output manager's catalog of controllers, the controllers file the overrides name, the port of a
// controller chosen by name and the devices the standalone application opens for the current one.
// The choice calls down through it and the hosting never calls the choice back: a controller the
// output manager makes current is the hosting's own to keep. OutputMidiHosting answers it.
//
// Threads: the message thread, and the host's thread while it initializes the instrument.
class IControllerPortHosting
{
public:
    // Null before initialize and after terminate.
    virtual IControllersCatalog* GetControllersCatalog() const = 0;
    // The file the overrides name instead of the instrument's; empty: none named.
    virtual const std::string& GetOverriddenControllersFile() const = 0;
    // Makes the model current by name and keeps it as the chosen one.
    virtual void TryOpenMidiPort(const std::string& controllerName) = 0;
    // The devices the standalone application opens for the current controller (output, input).
    virtual std::pair<std::string, std::string> GetControllerDeviceNames() const = 0;

protected:
    ~IControllerPortHosting() = default;
};

} // namespace Norvane::WrapperLib
