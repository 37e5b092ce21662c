#pragma once

#include <string>

namespace Norvane::WrapperLib {

class IControllerPortCommands;
class IHardwareSurface;

// What the hardware's commands drive of the current controller, handed to them by the hosting of
// the managers each time one of these changes: the MIDI output manager's port commands and the
// hardware manager (each null while its manager is not there, and already null while it goes), and
// the controller's name (the model chosen last, kept after the managers go; empty before any).
struct HardwareOutputs
{
    IControllerPortCommands* mPort = nullptr;
    IHardwareSurface* mSurface = nullptr;
    std::string mControllerName;
};

} // namespace Norvane::WrapperLib
