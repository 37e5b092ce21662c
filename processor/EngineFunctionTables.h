#pragma once

// The engine's function tables: the same for every engine. The engine library holds them as
// constant data, written when it is built (tools/EngineTableWriter) by ComputeEngineFunctionTables,
// so no engine computes them when it starts; the tests compare the two.

#include <array>

namespace Norvane::Processor {

inline constexpr int kFunctionTableSize = 8192;
inline constexpr int kSemitoneEntries = 1017;
inline constexpr int kSemitoneTableCentre = 508;

struct EngineFunctionTables
{
    std::array<float, kFunctionTableSize + 1> mSine; // sin over [0, 2 pi], the last entry repeats the first
    std::array<float, kFunctionTableSize> mExp9;     // 2^(9x) over [-3, 3)
    std::array<float, kFunctionTableSize> mExp3;     // 2^(3x)
    std::array<float, kFunctionTableSize> mExp6;     // 2^(6x)
    std::array<float, kFunctionTableSize> mPow10;    // 10^x
    std::array<float, kFunctionTableSize> mExp4;     // 2^(4x)
    std::array<float, kSemitoneEntries> mSemitones;  // 2^((i - centre) / 12)
    std::array<float, kFunctionTableSize> mTangent;  // tan over [0, pi / 2)
};

void ComputeEngineFunctionTables(EngineFunctionTables& tables);

// Read-only data of the library, shared by every engine of every process that maps it.
extern const EngineFunctionTables kEngineFunctionTables;

} // namespace Norvane::Processor
