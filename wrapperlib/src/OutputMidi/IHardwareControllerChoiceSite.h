#pragma once

#include <string>

namespace Norvane::JuceNorvaneLib {
class MidiConfigManager;
}

namespace Norvane::WrapperLib {

class IControllerPortHosting;
class IParamChanges;
class IParamReads;

// What the choice of the hardware controller reaches of the instrument: its parameters read and
// the road of their changes, the hosting of the managers below it (the output manager's catalog, the
// overrides' controllers file, the controller's port and devices), the instrument's controllers
// file, the MIDI-learn configurations, the message thread's queue and the standalone
// application's inputs. The plug-in object answers it.
//
// Threads: the message thread, and the host's thread while it initializes the instrument.
class IHardwareControllerChoiceSite
{
public:
    virtual const IParamReads& Params() const = 0;
    virtual IParamChanges& Changes() = 0;
    // The hosting the choice calls down to; it lives as long as the site.
    virtual IControllerPortHosting& Ports() = 0;
    // The instrument's own controllers file; empty when it has none.
    virtual const std::string& GetInstrumentControllersFile() const = 0;
    virtual JuceNorvaneLib::MidiConfigManager& MidiConfigs() = 0;

    // Off the message thread, while there is a queue to post to: the choice is made again there,
    // and the answer is true. False on the message thread: the caller chooses now.
    virtual bool PostChoiceToMessageThread() = 0;
    // The standalone application opens the device as one of its MIDI inputs.
    virtual void OpenStandaloneMidiInput(const std::string& device) = 0;

protected:
    ~IHardwareControllerChoiceSite() = default;
};

} // namespace Norvane::WrapperLib
