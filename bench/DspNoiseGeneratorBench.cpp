/*
 * Prepares one noise generator off the clock and then times Process over and over on the same
 * input block. Setup comes first, then the voices and outputs are marked in use directly, and an
 * update sets the filter frequencies last.
 */
#include "DspBenchSupport.h"
#include "NoiseGenerator.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Norvane::Processor;

// Cost of the noise generator in ns per sample per voice at 48 kHz, 32 sounding voices with all
// six outputs patched.
static void BM_NoiseGenerator32Voices(benchmark::State& state)
{
    auto noise = std::make_unique<NoiseGenerator>();
    NoiseGenerator::Init(*noise);
    NoiseSettings settings;
    settings.mVoiceCount = kMaxVoices;
    settings.mBlockLength = kModuleBlockLength;
    settings.mHistoryLength = kModuleHistoryLength;
    NoiseGenerator::Setup(*noise, settings, NoiseGenerator::kSetupMessage, 48000);
    noise->mActivity.mActive = 1;
    std::vector<float> input = DspBench::Noise(kModuleHistoryLength + kModuleBlockLength);
    SignalPort inPort;
    // Both external filter inputs of every voice read this one port, which points past the history
    // so that earlier samples can be read.
    inPort.mSamples = input.data() + kModuleHistoryLength;
    for (int v = 0; v < kMaxVoices; ++v)
    {
        noise->mVoiceState[v] = VoiceSounding;
        noise->mLowPassInput[v] = &inPort;
        noise->mHighPassInput[v] = &inPort;
    }
    // Goes over the whole array, so an added output would be switched on here too.
    for (auto& use : noise->mOutputUse)
        use = kMaxVoices;
    settings.mLowPassFrequency = 500.0f;
    settings.mHighPassFrequency = 2000.0f;
    // One message carries both frequencies, so both must be in the settings before it is sent.
    NoiseGenerator::Update(*noise, settings, NoiseGenerator::kFiltersMessage);
    for (auto _ : state)
    {
        NoiseGenerator::Process(*noise);
        benchmark::DoNotOptimize(noise->mPorts[NoisePink1][0].mSamples[0]);
    }
    state.counters["ns/sample/voice"] = DspBench::PerSample(static_cast<double>(state.iterations()) * kModuleBlockLength * kMaxVoices);
    NoiseGenerator::Free(*noise);
}
BENCHMARK(BM_NoiseGenerator32Voices);
