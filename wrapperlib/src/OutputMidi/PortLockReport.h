#pragma once

#include "Params/ParamIds.h"

#include <optional>

namespace Norvane::WrapperLib {

class ParamValue;

// What a report of the output port's state reaches of the instrument: the preset browser and the
// reserved "MIDI Controller Lock" parameter. The hosting of the managers reports the output
// manager's states through it, and the hardware's commands the state the port answers as the
// controller comes back, so that both say it the same way.
//
// Threads: the thread the report is made on (the message thread, or the host's while it
// initializes the instrument).
class IPortLockReportSite
{
public:
    // The output port's state (0: no port open for the current controller) for the preset browser,
    // which hears of every state.
    virtual void ShowMidiPortLockState(int state) = 0;
    // The reserved "MIDI Controller Lock" parameter; none when the instrument has none.
    virtual std::optional<ParamId> GetMidiControllerLockParamId() const = 0;
    // The value set as the instrument's own change (origin 2), as the lock and the kept name are.
    virtual void ApplyInternalValue(ParamId id, ParamValue& value) = 0;

protected:
    ~IPortLockReportSite() = default;
};

// The browser hears of every state; state 2 (locked) sets the lock parameter, 0 and 1 clear it, any
// other writes nothing.
void ReportPortLockState(int state, IPortLockReportSite& site);

} // namespace Norvane::WrapperLib
