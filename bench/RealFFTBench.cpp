#include "math/RealFFT.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// One spectrum-display block: a forward transform of the analysis size.
static void BM_RealFFTForward(benchmark::State& state)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    RealFFT fft(n);
    std::vector<float> input(n);
    for (std::size_t i = 0; i < n; ++i)
        input[i] = float(std::sin(0.01 * double(i)));
    std::vector<float> output(n + 2);
    for (auto _ : state)
    {
        fft.Forward(input.data(), output.data());
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}
BENCHMARK(BM_RealFFTForward)->RangeMultiplier(2)->Range(512, 4096);

// Setting up a new analysis size (done on the user-interface thread when the size changes).
static void BM_RealFFTSetUp(benchmark::State& state)
{
    for (auto _ : state)
    {
        RealFFT fft(static_cast<std::uint64_t>(state.range(0)));
        benchmark::DoNotOptimize(fft.GetOrder());
    }
}
BENCHMARK(BM_RealFFTSetUp)->Arg(512)->Arg(4096);
