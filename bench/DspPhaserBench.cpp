// Cost of one phaser per stereo sample at 48 kHz (6 and 12 stages), and its 30 s feedback tail with
// and without flush-to-zero.

#include "DspBenchSupport.h"
#include "ModuleMessages.h"
#include "Phaser.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Norvane::Processor;
using namespace DspBench;

namespace {

// Fixes everything but the stage count, so the runs with 6 and 12 stages differ in that alone, and
// the tail uses the same sound as the plain run.
PhaserSettings PhaserAt(std::int64_t stages)
{
    PhaserSettings s;
    s.mSampleRate = static_cast<float>(kRate);
    s.mStages = stages;
    s.mSweepFrequency = 600.0f;
    s.mRate = 0.4f;
    s.mDepth = 0.8f;
    s.mFeedback = 0.95f;
    s.mStereoDepth = 0.5f;
    return s;
}

// The input is kept apart from the two outputs, so the same noise block can be sent in every
// iteration without a refill. The phaser's state carries over between iterations.
void BM_Phaser(benchmark::State& state)
{
    Phaser phaser;
    Phaser::Setup(phaser, PhaserAt(state.range(0)));
    Phaser::Update(phaser, PhaserAt(state.range(0)), ModuleMessages::PhaserSettings);
    const std::vector<float> send = Noise(kBlock);
    std::vector<float> left(kBlock), right(kBlock);
    for (auto _ : state)
    {
        Phaser::Process(phaser, send.data(), left.data(), right.data(), kBlock);
        benchmark::DoNotOptimize(left.data());
    }
    // A left and right pair counts as one sample, so the block length is not doubled.
    state.counters["ns_per_sample"] =
        PerSample(static_cast<double>(state.iterations() * kBlock));
}
BENCHMARK(BM_Phaser)->Arg(6)->Arg(12);

void BM_PhaserTail30s(benchmark::State& state)
{
    FlushToZero ftz(state.range(0) != 0);
    Phaser phaser;
    const std::vector<float> burst = Noise(kBlock);
    const std::vector<float> silence(kBlock, 0.0f);
    std::vector<float> left(kBlock), right(kBlock);
    for (auto _ : state)
    {
        state.PauseTiming();
        // One phaser serves all iterations, so Setup and Update are repeated off the clock before
        // each burst.
        Phaser::Setup(phaser, PhaserAt(12));
        Phaser::Update(phaser, PhaserAt(12), ModuleMessages::PhaserSettings);
        Phaser::Process(phaser, burst.data(), left.data(), right.data(), kBlock);
        state.ResumeTiming();
        // Only silent blocks are timed; the burst is left out of the count below as well.
        for (int b = 0; b < kTailBlocks; ++b)
            Phaser::Process(phaser, silence.data(), left.data(), right.data(), kBlock);
        benchmark::DoNotOptimize(left.data());
    }
    state.counters["ns_per_sample"] = PerSample(static_cast<double>(state.iterations()) * kTailBlocks * kBlock);
}
BENCHMARK(BM_PhaserTail30s)->ArgName("ftz")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
