// Cost of the ring modulator per sample and voice at 48 kHz, plain and oversampled.

#include "DspBenchSupport.h"
#include "ModuleMessages.h"
#include "RingModulator.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Norvane::Processor;
using namespace DspBench;

namespace {

// Compares the two oversampling settings on otherwise equal modulators, with eight voices reading
// one noise block.
void BM_RingModulator(benchmark::State& state)
{
    const int voices = 8;
    auto ring = std::make_unique<RingModulator>();
    RingModulator::Init(*ring);
    RingModulatorSettings settings;
    settings.mVoiceCount = voices;
    RingModulator::Setup(*ring, settings, ModuleMessages::SetupTag::RingModulator, static_cast<float>(kRate));
    std::vector<float> audio = Noise(56);
    SignalPort audioPort;
    // Of the 56 samples, 12 lie before the pointer as history and 44 from it onwards.
    audioPort.mSamples = audio.data() + 12;
    ring->mOutputUsers = 1;
    // Written straight into the modulator after Setup, as are the output use and the depth.
    ring->mOversampling = state.range(0);
    ring->mDepth = 0.7f;
    for (int v = 0; v < voices; ++v)
        ring->mAudioIn[v] = &audioPort;
    for (auto _ : state)
    {
        // Process handles a single voice per call, so one iteration makes eight calls and the
        // count below multiplies by the voices.
        for (int v = 0; v < voices; ++v)
            RingModulator::Process(*ring, v);
        benchmark::DoNotOptimize(ring->mOut[0].mSamples);
    }
    state.counters["ns_per_sample_voice"] = PerSample(static_cast<double>(state.iterations()) * kBlock * voices);
    RingModulator::Free(*ring);
}
BENCHMARK(BM_RingModulator)->ArgName("oversampling")->Arg(0)->Arg(1);

} // namespace
