#pragma once

#include "MidiOut/ControllersFileOptions.h"

#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class MidiConfigManager;
}

namespace Norvane::WrapperLib {

// What the choice of the hardware controller asks of the MIDI output manager: the controllers file
// read, the controllers connected, the current one, and the actions the chosen one listens to and
// sends back. The output manager answers it.
//
// Threads: the message thread; LoadMIDIControllersFile on any thread (see OutputMidiManager).
class IControllersCatalog
{
public:
    // Loads the controllers file, then selects preferredName (the default controller when empty).
    virtual bool LoadMIDIControllersFile(const std::string& path, const ControllersFileOptions& options,
                                         const std::string& preferredName) = 0;
    // Makes current the controller a load off the message thread left to select; false when none
    // was waiting (or off the message thread).
    virtual bool SelectControllerOfLoad() = 0;
    // Appends the name of every controller with an output among the system's devices.
    virtual void ListAvailableControllers(std::vector<std::string>& names) const = 0;
    // Empty while no controller is current.
    virtual const std::string& GetCurrentControllerName() const = 0;
    // Listens to every parameter a loaded controller has an action for.
    virtual void ListenToActionParams() = 0;
    // A feedback action for each RPN or NRPN assignment of the configuration marked to be sent back.
    virtual void AddRPNActionsFromMidiConfig(JuceNorvaneLib::MidiConfigManager& midiConfig) = 0;

protected:
    ~IControllersCatalog() = default;
};

} // namespace Norvane::WrapperLib
