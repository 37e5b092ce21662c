#pragma once

#include "Params/ParamIds.h"

#include <cstdint>

namespace Norvane::WrapperLib {

// The handle of one slot that slot operations pass along: which slot, which instrument it plays,
// and whether the records meant are those of the loading set (a preset being applied on the
// loader thread) rather than the live ones. The parameter objects themselves stay with the
// controller, which resolves them from this handle.
struct SlotData
{
    std::uint32_t mSlotIndex = 0;
    InstrumentId mInstrumentId = 0;
    bool mLoadingSet = false;
};

} // namespace Norvane::WrapperLib
