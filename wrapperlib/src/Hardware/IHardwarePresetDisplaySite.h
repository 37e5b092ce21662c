#pragma once

#include "Params/ParamIds.h"

#include <cstdint>

namespace Norvane::WrapperLib {

class IControllerReadOut;
class IHardwarePresetScreen;

// What the hardware's display of the preset and of the played values reaches of the instrument:
// the hardware manager's screen and the MIDI output manager's read-out (which come and go with
// initialize and terminate),
// the preset browser's binding to the hardware, the editor's
// transient displays, and the message thread the display is shown on. The plug-in object answers it.
//
// Threads: the Post calls on any thread the preset manager or the MIDI
// mapping reports on (the host's thread during initialize among them); the rest on the message
// thread.
class IHardwarePresetDisplaySite
{
public:
    // Null before initialize and after terminate.
    virtual IHardwarePresetScreen* GetHardwareScreen() const = 0;
    virtual IControllerReadOut* GetControllerReadOut() const = 0;

    // Off the message thread, while there is a queue to post to: the display is asked again there,
    // and the answer is true. False on the message thread: the caller shows it now.
    virtual bool PostPresetStateToMessageThread() = 0;
    virtual bool PostReadOutToMessageThread(ParamId id, std::int32_t controller, bool applied, float value) = 0;

    // The preset browser's changes to the shown preset reach the hardware's screen from now on.
    virtual void BindBrowseHardware() = 0;
    // The editor's tooltips and the value line's read-out give way, in the main view and the parts'.
    virtual void HideTransientDisplays() = 0;

protected:
    ~IHardwarePresetDisplaySite() = default;
};

} // namespace Norvane::WrapperLib
