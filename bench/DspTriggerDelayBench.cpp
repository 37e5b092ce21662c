#include "DspBenchSupport.h"
#include "TriggerDelay.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Norvane::Processor;

// Cost of the trigger delay in ns per sample per voice at 48 kHz, 32 voices with both outputs
// patched. Serial mode with a gate held for 12 blocks out of 16, so both counters run out and
// both outputs fire and fall again.
static void BM_TriggerDelay32Voices(benchmark::State& state)
{
    auto delay = std::make_unique<TriggerDelay>();
    TriggerDelay::Init(*delay);
    TriggerDelaySettings settings;
    settings.mVoiceCount = kMaxVoices;
    TriggerDelay::Setup(*delay, settings, TriggerDelay::kSetupMessage, static_cast<int>(DspBench::kRate));
    delay->mActivity.mActive = 1;
    delay->mMode = TriggerDelay::ModeSerial;
    delay->mDelay1 = 3;
    delay->mDelay2 = 4;

    std::vector<std::int64_t> gate(kModuleHistoryLength + kModuleBlockLength, 0);
    SignalPort gatePort;
    gatePort.mKind = SignalGateWords;
    gatePort.mWords = gate.data() + kModuleHistoryLength;
    for (int v = 0; v < kMaxVoices; ++v)
        delay->mIn1[v] = delay->mIn2[v] = &gatePort;

    unsigned block = 0;
    for (auto _ : state)
    {
        gatePort.mWords[GateLevel] = (block++ & 15u) < 12u ? 1 : 0;
        TriggerDelay::Process(*delay);
        benchmark::DoNotOptimize(delay->mOut2[kMaxVoices - 1].mWords[GateLevel]);
    }
    state.counters["ns/sample/voice"] =
        DspBench::PerSample(static_cast<double>(state.iterations()) * kModuleBlockLength * kMaxVoices);
    TriggerDelay::ReleaseBuffers(*delay);
}
BENCHMARK(BM_TriggerDelay32Voices);
