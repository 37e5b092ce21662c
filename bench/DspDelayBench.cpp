// Cost of one stereo delay unit per stereo sample at 48 kHz, and its 30 s feedback tail (feedback
// near 1) with and without flush-to-zero.

#include "DspBenchSupport.h"
#include "Delay.h"
#include "ModuleMessages.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Norvane::Processor;
using namespace DspBench;

namespace {

DelaySettings LongFeedback(float leftMs = 350.0f)
{
    DelaySettings s;
    s.mLeftTime = leftMs;
    s.mRightTime = leftMs * 1.5f;
    s.mLeftFeedback = s.mRightFeedback = -0.05f; // near 1, limited to 0.99
    s.mLeftCross = s.mRightCross = -60.0f;
    return s;
}

void BM_Delay(benchmark::State& state)
{
    auto delay = std::make_unique<Delay>();
    Delay::Setup(*delay, static_cast<int>(kRate));
    Delay::Update(*delay, LongFeedback(), ModuleMessages::DelaySettings);
    std::vector<float> left = Noise(kBlock), right = Noise(kBlock);
    for (auto _ : state)
    {
        Delay::Process(*delay, left.data(), right.data(), left.data(), right.data(), kBlock);
        benchmark::DoNotOptimize(left.data());
    }
    state.counters["ns_per_sample"] =
        PerSample(static_cast<double>(state.iterations() * kBlock));
    Delay::ReleaseLines(*delay);
}
BENCHMARK(BM_Delay);

void BM_DelayTail30s(benchmark::State& state)
{
    FlushToZero ftz(state.range(0) != 0);
    auto delay = std::make_unique<Delay>();
    const std::vector<float> burst = Noise(kBlock);
    std::vector<float> left(kBlock), right(kBlock);
    for (auto _ : state)
    {
        state.PauseTiming();
        Delay::Setup(*delay, static_cast<int>(kRate));
        Delay::Update(*delay, LongFeedback(static_cast<float>(state.range(1))), ModuleMessages::DelaySettings);
        // Starts at the set time instead of gliding there from 1000 ms.
        delay->mLeftTime = delay->mLeftTimeTarget;
        delay->mRightTime = delay->mRightTimeTarget;
        left = burst;
        right = burst;
        Delay::Process(*delay, left.data(), right.data(), left.data(), right.data(), kBlock);
        state.ResumeTiming();
        for (int b = 0; b < kTailBlocks; ++b)
        {
            std::fill(left.begin(), left.end(), 0.0f);
            std::fill(right.begin(), right.end(), 0.0f);
            Delay::Process(*delay, left.data(), right.data(), left.data(), right.data(), kBlock);
        }
        benchmark::DoNotOptimize(left.data());
    }
    state.counters["ns_per_sample"] = PerSample(static_cast<double>(state.iterations()) * kTailBlocks * kBlock);
    Delay::ReleaseLines(*delay);
}
// At 350 ms the repeats stay far above the subnormal range for 30 s; at 3 ms they reach it.
BENCHMARK(BM_DelayTail30s)->ArgNames({"ftz", "ms"})->Args({0, 350})->Args({1, 350})->Args({0, 3})->Args({1, 3})->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
