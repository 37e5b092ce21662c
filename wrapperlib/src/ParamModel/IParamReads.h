#pragma once

#include "Params/ParamIds.h"

#include <cstdint>
#include <optional>

namespace Norvane::WrapperLib {

class BaseParameter;
struct ParameterDescriptor;
struct SlotState;

// The parameter sets as a part that only reads them sees them: a parameter by id and its
// description, its value as a float, the instrument a slot holds, the id of a reserved state
// parameter and a slot's record. Every read is of the calling thread's set, as the parameter model
// says; the reader changes nothing through it (a parameter it is handed is written down the road).
// The parameter model answers it.
//
// Threads: the message thread, and the preset loader's thread for the loading set.
class IParamReads
{
public:
    // Null when the id names no parameter.
    virtual BaseParameter* FindParamInterface(ParamId id) const = 0;
    // Throws std::out_of_range naming the id when there is none.
    virtual BaseParameter& GetParamInterface(ParamId id) const = 0;
    // Null when the id names no described parameter.
    virtual const ParameterDescriptor* GetParamDescriptorById(ParamId id) const = 0;
    // -1 for an unknown id or a data parameter.
    virtual float GetParamFloatValue(ParamId id) const = 0;
    virtual InstrumentId GetSlotInstrument(std::uint32_t slot) const = 0;
    virtual std::optional<ParamId> GetReservedStateParamId(std::int32_t index, std::uint32_t slot) const = 0;
    // The slot's record in the live set or the loading one.
    virtual const SlotState& GetSlotState(std::uint32_t slot, bool loadingSet) const = 0;

protected:
    ~IParamReads() = default;
};

} // namespace Norvane::WrapperLib
