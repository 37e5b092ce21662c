#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <cstdint>
#include <vector>

namespace Norvane::WrapperLib {

// One engine value read back for the user interface.
struct EngineValueEntry
{
    // Index within the slot; bit 31 set for internal parameters.
    ParamId mParamIndex = 0;
    std::int32_t mEngineIndex = -1;
    // Read in place on the audio thread: its storage is sized when the entry is made.
    ParamValue mValue;
    // Bytes the last read filled (4 for a float).
    std::uint64_t mUsedSize = sizeof(float);
    // Discrete values of the engine parameter; 0 for a continuous one.
    std::uint32_t mEngineValueCount = 0;
};

// The engine values of one slot: list A always read back, list B only when the controller asks.
struct EngineValueLists
{
    std::vector<EngineValueEntry> mListA;
    std::vector<EngineValueEntry> mListB;
    // The processor the lists were built for; -2 before they were ever built.
    std::int32_t mProcessorId = -2;
};

} // namespace Norvane::WrapperLib
