#pragma once

#include <string>
#include <utility>

namespace Norvane::JuceNorvaneLib {
class MidiConfigManager;
}

namespace Norvane::WrapperLib {

class IControllersCatalog;
class IParamChanges;
class ParameterModel;

// What the choice of the hardware controller reaches of the instrument: its parameters and the
// road of their changes, the MIDI output manager's catalog of controllers (which comes and goes
// with initialize and terminate), the controllers files, the MIDI-learn configurations, the message thread's queue, the
// controller's port and devices, the standalone application's inputs and the preset browser's
// browsed preset. The plug-in object answers it.
//
// Threads: the message thread, and the host's thread while it initializes the instrument.
class IHardwareControllerChoiceSite
{
public:
    virtual ParameterModel& Params() = 0;
    virtual IParamChanges& Changes() = 0;
    // Null before initialize and after terminate.
    virtual IControllersCatalog* GetControllersCatalog() const = 0;
    // The file the overrides name instead of the instrument's; empty: none named.
    virtual const std::string& GetOverriddenControllersFile() const = 0;
    // The instrument's own controllers file; empty when it has none.
    virtual const std::string& GetInstrumentControllersFile() const = 0;
    virtual JuceNorvaneLib::MidiConfigManager& MidiConfigs() = 0;

    // Off the message thread, while there is a queue to post to: the choice is made again there,
    // and the answer is true. False on the message thread: the caller chooses now.
    virtual bool PostChoiceToMessageThread() = 0;
    // Makes the model current by name and keeps it as the chosen one.
    virtual void TryOpenMidiPort(const std::string& controllerName) = 0;
    // The devices the standalone application opens for the current controller (output, input).
    virtual std::pair<std::string, std::string> GetControllerDeviceNames() const = 0;
    // The standalone application opens the device as one of its MIDI inputs.
    virtual void OpenStandaloneMidiInput(const std::string& device) = 0;
    // A preset the hardware stepped to and shows, not loaded yet, is forgotten: the browser shows
    // the loaded one again.
    virtual void ForgetBrowsedPreset() = 0;

protected:
    ~IHardwareControllerChoiceSite() = default;
};

} // namespace Norvane::WrapperLib
