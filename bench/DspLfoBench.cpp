#include "DspBenchSupport.h"
#include "DspCommon.h"
#include "Lfo.h"
#include "ModuleMessages.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Norvane::Processor;

// Cost of an LFO in ns per sample per voice at 48 kHz: 32 sounding voices fading in, all six
// outputs in use, and FM and PWM patched so the rate and the width are recomputed every block.
static void BM_Lfo32Voices(benchmark::State& state)
{
    auto lfo = std::make_unique<Lfo>();
    Lfo::Init(*lfo);
    LfoSettings settings;
    settings.mVoiceCount = kMaxVoices;
    settings.mSineTable = SineTable();
    settings.mSineTableSize = kSineTableSize;
    Lfo::Setup(*lfo, settings, Lfo::kSetupMessage, static_cast<int>(DspBench::kRate));
    lfo->mActive = 1;
    lfo->mSineUsers = lfo->mRandomUsers = lfo->mCoreUsers = 1;
    lfo->mRampUsers = lfo->mSquareUsers = lfo->mTriangleUsers = lfo->mGateUsers = 1;
    for (int v = 0; v < kMaxVoices; ++v)
    {
        settings.mVoiceIndex = v;
        settings.mVoiceState = VoiceSounding;
        Lfo::Update(*lfo, settings, ModuleMessages::Lfo::VoiceState);
    }
    settings.mFreeRate = 5.0f;
    settings.mWidth = 0.4f;
    settings.mFadeTime = 2000.0f; // long enough that the fade-in runs for the whole measurement
    settings.mFmAmount = 0.5f;
    settings.mPwmAmount = 0.3f;
    Lfo::Update(*lfo, settings, ModuleMessages::Lfo::Settings);

    std::vector<float> modulation = DspBench::Noise(kModuleHistoryLength + kModuleBlockLength);
    SignalPort modPort;
    modPort.mKind = SignalSamples;
    modPort.mSamples = modulation.data() + kModuleHistoryLength;
    modPort.mSamples[0] = 0.1f; // FM and PWM act only on a non-zero first sample
    for (int v = 0; v < kMaxVoices; ++v)
        lfo->mFmIn[v] = lfo->mPwmIn[v] = &modPort;

    for (auto _ : state)
    {
        Lfo::Process(*lfo);
        benchmark::DoNotOptimize(lfo->mSineOut[kMaxVoices - 1].mSamples[0]);
    }
    state.counters["ns/sample/voice"] =
        DspBench::PerSample(static_cast<double>(state.iterations()) * kModuleBlockLength * kMaxVoices);
    Lfo::Free(*lfo);
}
BENCHMARK(BM_Lfo32Voices);
