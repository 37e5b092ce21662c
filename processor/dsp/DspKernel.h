#pragma once

// The instruction sets the engine's wide kernels are written for. A module keeps one kernel per
// set in a table, picks the widest this processor runs when the library loads, and offers a way to
// run any other one, so that tests hold every kernel to the module's plain model whatever machine
// they run on (a kernel the machine cannot run skips its test and says so).
// Thread: any; the modules choose their kernels while the library loads, never on the audio thread.

#include <cstdint>

namespace Norvane::Processor {

// Narrowest first. Each kernel gives its plain model's bits; a module says where its kernels round
// differently from each other (the soft clipper's wider kernels fuse their multiply-adds).
enum class DspKernel : std::uint8_t
{
    Baseline, // the instructions every x86-64 processor has (SSE2)
    Avx2,     // with fused multiply-add, which every processor with AVX2 has in practice
    Avx512,
};

// Whether this processor runs the kernel's instructions.
bool ProcessorRuns(DspKernel kernel);

// The widest kernel, up to `widest`, that this processor runs.
DspKernel WidestKernel(DspKernel widest);

} // namespace Norvane::Processor
