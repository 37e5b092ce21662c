#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::WrapperLib {

class IMessagePresets;

// What choosing the MIDI controller a state or a preset names reaches: slot 0's "MIDI Controller"
// parameter, the parameter road and the presets, whose browser shows the controller.
// The message thread.
class IControllerByNameSite
{
public:
    virtual void SetParamValue(std::uint32_t origin, ParamId id, ParamValue& value) = 0;
    // What the messages change of the presets, kept by the preset manager: null before initialize
    // and after terminate.
    virtual IMessagePresets* GetMessagePresets() const = 0;
    // Slot 0's "MIDI Controller" parameter; none when the instrument has none.
    virtual std::optional<ParamId> GetMidiControllerParamId() const = 0;
    // Slot 0's parameter's item names and value: no items and -1 when no parameter has the id.
    virtual std::vector<std::string> GetParamItems(ParamId id) const = 0;
    virtual ParamValue GetParamValue(ParamId id) const = 0;

protected:
    ~IControllerByNameSite() = default;
};

// Sets the "MIDI Controller" parameter to the model the name stands for (case and key count
// ignored, the first item without one; written only when it changes) and shows the name in the
// preset browser. Its own step, so that both a restored state and a loaded preset choose the
// controller without asking the message handling. The message thread.
void SelectControllerNamed(IControllerByNameSite& site, const std::string& name);

} // namespace Norvane::WrapperLib
