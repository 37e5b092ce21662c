#pragma once

#include "Params/ParamIds.h"
#include "Params/ParameterDescriptor.h"

#include <cstdint>

namespace Norvane::WrapperLib {

// How a controller asks for the descriptors of its slots without caring whether a slot's
// instrument has been read yet.
class InstrumentParamDescProxy
{
public:
    // Registers the main instrument (once per process, however many controllers are built).
    InstrumentParamDescProxy(std::uint32_t slotCount, InstrumentId mainInstrument);

    // Writes the slot of id in every case; false when there is no such slot.
    bool GetSlotIdFromParamId(ParamId id, std::uint32_t& outSlotId) const;
    // index in slot-0 form (bit 31: internal); the default descriptor for an unregistered instrument.
    const ParameterDescriptor& GetParamDescriptor(InstrumentId instrument, ParamId index) const;
    // True, with a log line, when index is not below the count of the chosen list. Throws
    // std::out_of_range for an unknown instrument.
    static bool IsParamIndexOutOfRange(InstrumentId inInstrumentId, std::uint32_t inSlotParamIdx, bool vst);

    std::uint32_t GetSlotNb() const { return mSlotNb; }

private:
    std::uint32_t mSlotNb;
    ParameterDescriptor mDefaultDescriptor;
};

} // namespace Norvane::WrapperLib
