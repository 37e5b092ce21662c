#pragma once

// Tests that run once per kernel of a module, each kernel forced whatever the processor would pick.

#include "DspKernel.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace Norvane::Processor {

inline const char* KernelName(DspKernel kernel)
{
    static constexpr const char* kNames[] = {"Baseline", "Avx2", "Avx512"};
    return kNames[static_cast<int>(kernel)];
}

inline void PrintTo(DspKernel kernel, std::ostream* out)
{
    *out << KernelName(kernel);
}

} // namespace Norvane::Processor

namespace Norvane::Processor::Testing {

inline constexpr DspKernel kLaneKernels[] = {DspKernel::Baseline, DspKernel::Avx2};
inline constexpr DspKernel kAllKernels[] = {DspKernel::Baseline, DspKernel::Avx2, DspKernel::Avx512};

inline std::string KernelName(const testing::TestParamInfo<DspKernel>& info)
{
    return Norvane::Processor::KernelName(info.param);
}

} // namespace Norvane::Processor::Testing
