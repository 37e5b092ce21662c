#include "SoftClipper.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Norvane::Processor;

// Cost of the soft clipper alone in ns per clipped sample, 32 voices of a loud tone whose blocks
// never settle, by kernel (Baseline, Avx2, Avx512) and by how the voices come: all 32 queued and
// saturated side by side (as the amplifiers and the mixer run them), or one voice at a time.
static void BM_SoftClipper32Voices(benchmark::State& state)
{
    const auto kernel = static_cast<SoftClipperKernel>(state.range(0));
    const bool sideBySide = state.range(1) != 0;
    if (!SoftClipper::Supports(kernel))
    {
        state.SkipWithError("this processor lacks the instructions of the kernel");
        return;
    }
    auto clipper = std::make_unique<SoftClipper>();
    SoftClipper::Setup(*clipper, kMaxVoices);
    std::vector<float> tone(kModuleBlockLength * 64);
    for (std::size_t j = 0; j < tone.size(); ++j)
        tone[j] = 3.0f * static_cast<float>(std::sin(0.03 * static_cast<double>(j)));
    std::vector<float> blocks(kModuleBlockLength * kMaxVoices);
    std::size_t at = 0;
    for (auto _ : state)
    {
        for (int v = 0; v < kMaxVoices; ++v)
        {
            float* block = blocks.data() + v * kModuleBlockLength;
            std::copy_n(tone.begin() + static_cast<std::ptrdiff_t>(at), kModuleBlockLength, block);
            if (sideBySide)
                SoftClipper::Queue(*clipper, block, kModuleBlockLength, v);
            else
                SoftClipper::ProcessWith(kernel, *clipper, block, kModuleBlockLength, v);
        }
        if (sideBySide)
            SoftClipper::RunWith(kernel, *clipper);
        benchmark::DoNotOptimize(blocks.data());
        at = (at + kModuleBlockLength) % tone.size();
    }
    state.counters["ns/sample"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kModuleBlockLength * kMaxVoices,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    SoftClipper::Free(*clipper);
}
BENCHMARK(BM_SoftClipper32Voices)
    ->ArgNames({"kernel", "side_by_side"})
    ->ArgsProduct({{static_cast<int>(SoftClipperKernel::Baseline), static_cast<int>(SoftClipperKernel::Avx2),
                    static_cast<int>(SoftClipperKernel::Avx512)},
                   {1, 0}});
