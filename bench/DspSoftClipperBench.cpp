#include "SoftClipper.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Norvane::Processor;

// Cost of the soft clipper alone in ns per clipped sample, 32 voices of a loud tone whose blocks
// never settle, by kernel (Baseline, Avx2, Avx512): one build compares the instruction sets.
static void BM_SoftClipper32Voices(benchmark::State& state)
{
    const auto kernel = static_cast<SoftClipperKernel>(state.range(0));
    if (!SoftClipper::Supports(kernel))
    {
        state.SkipWithError("this processor lacks the instructions of the kernel");
        return;
    }
    auto clipper = std::make_unique<SoftClipper>();
    SoftClipper::Setup(*clipper, 48000);
    std::vector<float> tone(kModuleBlockLength * 64);
    for (std::size_t j = 0; j < tone.size(); ++j)
        tone[j] = 3.0f * static_cast<float>(std::sin(0.03 * static_cast<double>(j)));
    std::vector<float> block(kModuleBlockLength);
    std::size_t at = 0;
    for (auto _ : state)
    {
        for (int v = 0; v < kMaxVoices; ++v)
        {
            std::copy_n(tone.begin() + static_cast<std::ptrdiff_t>(at), kModuleBlockLength, block.begin());
            SoftClipper::ProcessWith(kernel, *clipper, block.data(), kModuleBlockLength, v);
            benchmark::DoNotOptimize(block.data());
        }
        at = (at + kModuleBlockLength) % tone.size();
    }
    state.counters["ns/sample"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kModuleBlockLength * kMaxVoices,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    SoftClipper::Free(*clipper);
}
BENCHMARK(BM_SoftClipper32Voices)
    ->ArgName("kernel")
    ->Arg(static_cast<int>(SoftClipperKernel::Baseline))
    ->Arg(static_cast<int>(SoftClipperKernel::Avx2))
    ->Arg(static_cast<int>(SoftClipperKernel::Avx512));
