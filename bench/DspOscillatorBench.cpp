#include "DspBenchSupport.h"
#include "Oscillator.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Norvane::Processor;

// Cost of one oscillator in ns per sample per voice at 48 kHz, 32 sounding voices. Argument 0:
// ramp and pulse patched with block-rate modulation; 1: every output patched with an audio-rate
// exponential FM input, so the pitch is recomputed per sample; 2: only the sine patched, with
// block-rate modulation (the heavy render patch's plain oscillators).
static void BM_Oscillator32Voices(benchmark::State& state)
{
    auto osc = std::make_unique<Oscillator>();
    Oscillator::Init(*osc);
    OscillatorSettings settings;
    settings.mVoiceCount = kMaxVoices;
    Oscillator::Setup(*osc, settings, 2, 48000, 1);
    Oscillator::Update(*osc, settings, 11);
    osc->mActivity.mActive = 1;
    std::vector<float> fm = DspBench::Noise(kModuleHistoryLength + kModuleBlockLength);
    for (float& s : fm)
        s *= 0.02f;
    SignalPort fmPort;
    fmPort.mSamples = fm.data() + kModuleHistoryLength;
    fmPort.mBlockRate = state.range(0) == 1 ? 0 : 1;
    for (int v = 0; v < kMaxVoices; ++v)
    {
        osc->mFmInputs[0][v] = &fmPort;
        settings.mVoiceIndex = v;
        settings.mBaseFrequency = 110.0f * (1.0f + 0.05f * static_cast<float>(v));
        settings.mPulseWidth = 0.3f;
        settings.mVoiceState = VoiceSounding;
        Oscillator::Update(*osc, settings, 3);
        osc->mPortUse[OscillatorRamp][v] = state.range(0) == 2 ? 0 : 1;
        osc->mPortUse[OscillatorPulse][v] = state.range(0) == 2 ? 0 : 1;
        osc->mPortUse[OscillatorSine][v] = state.range(0) == 2 ? 1 : 0;
        if (state.range(0) == 1)
            for (int port = 0; port < kOscillatorPortCount; ++port)
                osc->mPortUse[port][v] = 1;
    }
    for (auto _ : state)
    {
        Oscillator::Process(*osc);
        benchmark::DoNotOptimize(osc->mPorts[OscillatorRamp][0].mSamples[0]);
        benchmark::DoNotOptimize(osc->mPorts[OscillatorSine][0].mSamples[0]);
    }
    state.counters["ns/sample/voice"] = DspBench::PerSample(static_cast<double>(state.iterations()) * kModuleBlockLength * kMaxVoices);
    Oscillator::Free(*osc);
}
BENCHMARK(BM_Oscillator32Voices)->Arg(0)->Arg(1)->Arg(2);
