#pragma once

// The instruction sets the engine's wide kernels are written for. A module keeps one kernel per
// set in a table, picks the widest this processor runs when the library loads, and offers a way to
// run any other one, so that tests hold every kernel to the module's plain model whatever machine
// they run on.

#include <cstdint>

namespace Norvane::Processor {

// Narrowest first; every kernel of a module gives the same bits.
enum class DspKernel : std::uint8_t
{
    Baseline, // the instructions every x86-64 processor has (SSE2)
    Avx2,
    Avx512,
};

// Whether this processor runs the kernel's instructions.
bool ProcessorRuns(DspKernel kernel);

// The widest kernel, up to `widest`, that this processor runs.
DspKernel WidestKernel(DspKernel widest);

} // namespace Norvane::Processor
