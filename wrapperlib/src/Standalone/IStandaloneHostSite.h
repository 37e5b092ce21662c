#pragma once

#include "MidiOut/ControllerDefinition.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::MappingTools {
class PotardMappingHolder;
}

namespace Norvane::WrapperLib {

// What the channel to the maker's standalone application reaches of its instrument: the hardware
// controllers' definitions and devices, the supported rates and slot 0's parameters the
// application sets. The plug-in object answers it for the channel it owns.
//
// Threads: the message thread.
class IStandaloneHostSite
{
public:
    // The MIDI port set-up the controllers file asks of the application; null while no hardware
    // controllers' definitions were read.
    virtual const StandaloneMidiConfig* GetStandaloneMidiConfig() const = 0;
    // The hardware controllers of the controllers file; empty while none were read.
    virtual std::span<const ControllerDefinition> GetControllers() const = 0;
    // The devices the application opens for the current controller: (output, input), each empty
    // for none.
    virtual std::pair<std::string, std::string> GetControllerDeviceNames() const = 0;
    // The application chose this input device (never empty): the devices it opens for the current
    // controller name it from now on instead of the controller's first input.
    virtual void KeepChosenInputDevice(std::string device) = 0;
    virtual std::pair<std::int32_t, std::int32_t> GetSupportedSampleRatesHz() const = 0;

    // Slot 0's reserved parameter of that index (ReservedIdTables); none when the instrument has
    // none.
    virtual std::optional<ParamId> GetReservedInternalId(std::int32_t index) const = 0;
    virtual std::optional<ParamId> GetReservedStateId(std::int32_t index) const = 0;
    // The texts of the parameter's list of items, in order; none when there is no such parameter.
    virtual std::optional<std::vector<std::string>> GetItemTexts(ParamId id) const = 0;
    // The mapping of the parameter's plain values; null when there is no such parameter.
    virtual const MappingTools::PotardMappingHolder* GetMapping(ParamId id) const = 0;
    virtual std::optional<ParamValue> GetParamValue(ParamId id) const = 0;
    // Sets the value as a host's change would (origin 1).
    virtual void WriteAsHost(ParamId id, const ParamValue& value) = 0;

protected:
    ~IStandaloneHostSite() = default;
};

} // namespace Norvane::WrapperLib
