#pragma once

#include "NorvaneProcessor/SlotData.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace Norvane::WrapperLib {

// What the processor manager asks of the plug-in controller while it binds and connects a slot's
// processor and reads engine values back. Called on the message thread, except
// WantsSecondEngineValueList, which the audio thread reads (it must neither lock nor allocate).
class IParametersModifier
{
public:
    virtual ~IParametersModifier() = default;

    // Current value of a parameter of the slot; none when the controller has no such parameter.
    virtual std::optional<ParamValue> GetParamValue(const SlotData& slot, ParamId id) const = 0;
    // Whether the parameter changed and its listeners have not been told yet.
    virtual bool IsParamChangePending(const SlotData& slot, ParamId id) const = 0;
    // The id of one of the slot's reserved state parameters in the table set the controller uses now.
    virtual std::optional<ParamId> GetReservedStateParamId(std::uint32_t slot, std::string_view name) const = 0;
    // The (parameter id, value) pairs of the slot's voice limiter; empty when it has none.
    virtual std::vector<std::pair<ParamId, float>> GetPolyLimitValues(std::uint32_t slot) const = 0;
    // Audio thread: whether the slot's second engine value list is read back too.
    virtual bool WantsSecondEngineValueList(std::uint32_t slot) const = 0;
};

} // namespace Norvane::WrapperLib
