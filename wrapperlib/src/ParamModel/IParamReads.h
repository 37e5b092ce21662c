#pragma once

#include "Params/ParamIds.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Norvane::WrapperLib {

class BaseParameter;
struct ParameterDescriptor;
class VstParam;
struct ReservedIdTables;
struct SlotData;
struct SlotState;

// The parameter sets as a part that only reads them sees them: a parameter by id or by name and its
// description, its value as a float, the instrument a slot holds, the ids of the reserved
// parameters, a slot's record and its reserved tables. A read is of the calling thread's set, as
// the parameter model says, unless it names the set; the reader changes nothing through it (a
// parameter it is handed is written down the road). The parameter model answers it.
//
// Threads: the message thread, and the preset loader's thread for the loading set. The lookup of a
// named set also from the audio thread, for the live set (it indexes fixed tables); the host
// parameters and the values also from the host's threads that set them (HostValueIntake).
class IParamReads
{
public:
    // Slot 0, the instrument itself, and its two parts.
    static constexpr std::uint32_t kSlotCount = 3;

    // 0 live, 1 loading: the set the calling thread uses.
    virtual std::int32_t GetActiveParamSet() const = 0;
    // Null when the id names no parameter.
    virtual BaseParameter* FindParamInterface(ParamId id) const = 0;
    // In the set named (0 live, 1 loading), whichever the calling thread uses; null as above.
    virtual BaseParameter* FindParamInterface(ParamId id, std::int32_t set) const = 0;
    // Slot 0's plug-in SDK parameter object or a part slot's host parameter; null for an internal or
    // unknown id.
    virtual VstParam* FindHostParameter(ParamId id) const = 0;
    // Throws std::out_of_range naming the id when there is none.
    virtual BaseParameter& GetParamInterface(ParamId id) const = 0;
    // Null when the id names no described parameter.
    virtual const ParameterDescriptor* GetParamDescriptorById(ParamId id) const = 0;
    // The description behind an id: the default one for an id of no slot's instrument.
    virtual const ParameterDescriptor& DescriptorOf(ParamId id) const = 0;
    // The id of the slot's parameter of that name, by the slot's instrument in the calling thread's
    // set; none for a slot out of range or a name its instrument lacks.
    virtual std::optional<ParamId> FindParamId(std::uint32_t slot, const std::string& name) const = 0;
    // -1 for an unknown id or a data parameter.
    virtual float GetParamFloatValue(ParamId id) const = 0;
    virtual InstrumentId GetSlotInstrument(std::uint32_t slot) const = 0;
    // The slot, its instrument (0 past the last slot) and whether the set is the loading one, in the
    // calling thread's set.
    virtual SlotData GetSlotContext(std::uint32_t slot) const = 0;
    // The reserved parameters by table and index; none for a slot out of range or an absent entry.
    virtual std::optional<ParamId> GetReservedStateParamId(std::int32_t index, std::uint32_t slot) const = 0;
    virtual std::optional<ParamId> GetReservedVstParamId(std::int32_t index, std::uint32_t slot) const = 0;
    virtual std::optional<ParamId> GetReservedInternalParamId(std::int32_t index, std::uint32_t slot) const = 0;
    // The slot's record and its reserved tables in the live set or the loading one; throw
    // std::out_of_range for a slot out of range.
    virtual const SlotState& GetSlotState(std::uint32_t slot, bool loadingSet) const = 0;
    virtual const ReservedIdTables& GetReservedTables(std::uint32_t slot, bool loadingSet) const = 0;

protected:
    ~IParamReads() = default;
};

} // namespace Norvane::WrapperLib
