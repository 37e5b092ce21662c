#include "DspBenchSupport.h"
#include "SampleAndHold.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Norvane::Processor;

// Cost of a sample-and-hold in ns per sample per voice at 48 kHz, 32 sounding voices with the
// output in use and a glide. Clocked (0): a 2 kHz clock under FM, so every block samples inside
// the per-sample loop. Triggered (1): a trigger gate rising every other block.
static void BM_SampleAndHold32Voices(benchmark::State& state)
{
    const std::int64_t triggered = state.range(0);
    auto sh = std::make_unique<SampleAndHold>();
    SampleAndHold::Init(*sh);
    SampleAndHoldSettings settings;
    settings.mVoiceCount = kMaxVoices;
    SampleAndHold::Setup(*sh, settings, SampleAndHold::kSetupMessage, static_cast<int>(DspBench::kRate));
    sh->mActivity.mActive = 1;
    sh->mOutputUsers = 1;

    std::vector<float> signal = DspBench::Noise(kModuleHistoryLength + kModuleBlockLength);
    SignalPort signalPort;
    signalPort.mKind = SignalSamples;
    signalPort.mSamples = signal.data() + kModuleHistoryLength;
    std::vector<float> fm(kModuleHistoryLength + kModuleBlockLength, 0.2f);
    SignalPort fmPort;
    fmPort.mKind = SignalSamples;
    fmPort.mSamples = fm.data() + kModuleHistoryLength;
    std::vector<std::int64_t> gate(kModuleHistoryLength + kModuleBlockLength, 0);
    SignalPort gatePort;
    gatePort.mKind = SignalGateWords;
    gatePort.mWords = gate.data() + kModuleHistoryLength;
    for (int v = 0; v < kMaxVoices; ++v)
    {
        settings.mVoiceIndex = v;
        settings.mVoiceState = VoiceSounding;
        SampleAndHold::Update(*sh, settings, SampleAndHold::kVoiceStateMessage);
        sh->mSignalIn[v] = &signalPort;
        sh->mFmIn[v] = &fmPort;
        sh->mTriggerIn[v] = &gatePort;
    }
    settings.mRate = 2000.0f;
    settings.mGlideTime = 2.0f;
    settings.mFmAmount = 0.5f;
    settings.mTriggerMode = triggered;
    SampleAndHold::Update(*sh, settings, SampleAndHold::kSettingsMessage);

    for (auto _ : state)
    {
        gatePort.mWords[GateLevel] ^= 1;
        SampleAndHold::Process(*sh);
        benchmark::DoNotOptimize(sh->mOut[kMaxVoices - 1].mSamples[0]);
    }
    state.counters["ns/sample/voice"] =
        DspBench::PerSample(static_cast<double>(state.iterations()) * kModuleBlockLength * kMaxVoices);
    SampleAndHold::ReleaseBuffers(*sh);
}
BENCHMARK(BM_SampleAndHold32Voices)->ArgName("triggered")->Arg(0)->Arg(1);
