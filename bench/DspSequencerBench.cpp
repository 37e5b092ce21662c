// Cost of the step sequencer per sample at 48 kHz (it runs once per block for all voices).

#include "DspBenchSupport.h"
#include "ModuleMessages.h"
#include "Sequencer.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace Norvane::Processor;
using namespace DspBench;

namespace {

// Configures and starts one sequencer off the clock, then times block after block. Its state runs
// on between iterations, so the blocks follow each other as in continuous playing.
void BM_Sequencer(benchmark::State& state)
{
    auto seq = std::make_unique<Sequencer>();
    Sequencer::Init(*seq);
    SequencerSettings settings;
    settings.mVoiceCount = 32;
    Sequencer::Setup(*seq, settings, ModuleMessages::SetupTag::Sequencer, static_cast<float>(kRate));
    settings.mRate = 40.0f;
    settings.mSmoothingTime[0] = 5.0f;
    settings.mProgressionRule = 10;
    // The settings above must be filled in before this update; the start message follows with the
    // same object.
    Sequencer::Update(*seq, settings, ModuleMessages::Sequencer::Clock);
    Sequencer::Update(*seq, settings, ModuleMessages::Sequencer::Start);
    seq->mActive = 1;
    seq->mWriteAll = 1;
    for (auto _ : state)
    {
        Sequencer::Process(*seq);
        benchmark::DoNotOptimize(seq->mOutput);
    }
    // No voice factor: one Process call serves all 32 voices.
    state.counters["ns_per_sample"] = PerSample(static_cast<double>(state.iterations()) * kBlock);
    Sequencer::Free(*seq);
}
BENCHMARK(BM_Sequencer);

} // namespace
