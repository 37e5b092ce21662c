/*
 * Chooses an instruction set by asking the processor, from the requested one downwards.
 */
#include "DspKernel.h"

namespace Norvane::Processor {

bool ProcessorRuns(DspKernel kernel)
{
    // Needed because kernels are chosen while the library loads, possibly before the compiler's
    // own detection has run.
    __builtin_cpu_init();
    switch (kernel)
    {
    case DspKernel::Baseline:
        return true;
    case DspKernel::Avx2:
        return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("fma") != 0;
    case DspKernel::Avx512:
        return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512vl") != 0;
    }
    return false;
}

DspKernel WidestKernel(DspKernel widest)
{
    // Baseline is the fallback and needs no test: asking for Avx512 on an AVX2 machine gives Avx2.
    for (auto kernel = static_cast<int>(widest); kernel > static_cast<int>(DspKernel::Baseline); --kernel)
        if (ProcessorRuns(static_cast<DspKernel>(kernel)))
            return static_cast<DspKernel>(kernel);
    return DspKernel::Baseline;
}

} // namespace Norvane::Processor
