// Cost of one chorus unit with three taps per stereo sample at 48 kHz.

#include "DspBenchSupport.h"
#include "Chorus.h"
#include "ModuleMessages.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Norvane::Processor;
using namespace DspBench;

namespace {

void BM_Chorus(benchmark::State& state)
{
    auto chorus = std::make_unique<Chorus>();
    // Setup comes first because it prepares the unit for the sample rate; the settings then reach
    // it through Update.
    Chorus::Setup(*chorus, kRate);
    ChorusSettings s;
    s.mTapCount = 2;
    s.mRate = 0.7f;
    s.mDepth = 0.6f;
    s.mStereoRate = 0.2f;
    s.mStereoDepth = 0.5f;
    s.mBaseDelay = 12.0f;
    Chorus::Update(*chorus, s, ModuleMessages::ChorusSettings);
    const std::vector<float> in = Noise(kBlock);
    std::vector<float> left(kBlock), right(kBlock);
    // Each pass feeds the same noise block to the same unit, so its state carries over from one
    // block to the next and setup stays outside the measurement.
    for (auto _ : state)
    {
        Chorus::Process(*chorus, in.data(), left.data(), right.data(), kBlock);
        benchmark::DoNotOptimize(left.data());
    }
    // A left and right pair counts as one sample: 500 iterations make 500 * 44 = 22,000.
    state.counters["ns_per_sample"] =
        PerSample(static_cast<double>(state.iterations() * kBlock));
    Chorus::Free(*chorus);
}
BENCHMARK(BM_Chorus);

} // namespace
