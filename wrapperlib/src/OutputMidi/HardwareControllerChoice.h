#pragma once

#include "OutputMidi/IHardwareControllerChoiceSite.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <cstdint>
#include <string>

namespace Norvane::WrapperLib {

// Which of the maker's hardware controllers the instrument plays with: the controllers file read
// into the MIDI output manager (the overrides' file first, the instrument's else), the controller
// chosen from those connected and the user's preference, the "MIDI Controller" parameter set to it,
// and its change opening the controller's port with the MIDI-learn layout and the standalone
// application's inputs that go with it. It stands above the hosting of the managers, which it calls
// down through the site's ports and which never calls it back. It reaches the instrument only
// through the site it is handed.
//
// Threads: the message thread, and the host's thread while it initializes the instrument (the file
// is read there; a choice asked for there is posted to the message thread through the site).
class HardwareControllerChoice final
{
public:
    // The site outlives the choice.
    explicit HardwareControllerChoice(IHardwareControllerChoiceSite& site);
    HardwareControllerChoice(const HardwareControllerChoice&) = delete;
    HardwareControllerChoice& operator=(const HardwareControllerChoice&) = delete;

    // True when the controllers file was read: the hardware controller is then chosen. A missing
    // file is logged and false; a file that names parameters this instrument lacks is refused
    // whole, and the instrument plays on without hardware feedback.
    bool LoadOutputMidiControllers();
    const std::string& GetOutputMidiControllersFile() const;
    // The one controller connected, else the preference among several (the first without one),
    // else the preferred absolute-knob model or the generic one; its MIDI-learn layout is chosen.
    void ChooseHardwareController();
    // Initialize's choice: made only when the last LoadOutputMidiControllers read the file, since
    // without it there is no model to choose from.
    void ChooseHardwareControllerOnceRead();
    // False when there is no "MIDI Controller" parameter or the name is none of its items.
    bool SelectMidiControllerItem(const std::string& name);
    // A "MIDI Controller" change: the configurations' context, the controller's port, and the
    // layout a host's choice (origin 0) brings or the devices the standalone application opens.
    void OpenSelectedMidiController(ParamId id, const ParamValue& value, std::int32_t origin);

private:
    bool ReadOutputMidiControllers();

    IHardwareControllerChoiceSite& mSite;
    bool mControllersRead = false;
};

} // namespace Norvane::WrapperLib
