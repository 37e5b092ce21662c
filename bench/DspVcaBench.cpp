/*
 * Wires 32 voices to shared audio, envelope and AM signals, writes the amplifier's state directly
 * into its fields and then times Process alone. The signals are made once beforehand, so each
 * iteration handles the same block.
 */
#include "Vca.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Norvane::Processor;

// Cost of an amplifier in ns per sample per voice at 48 kHz, 32 sounding voices with per-sample
// AM; the argument switches the soft clipper on.
static void BM_Vca32Voices(benchmark::State& state)
{
    auto vca = std::make_unique<Vca>();
    Vca::Init(*vca);
    VcaSettings settings;
    settings.mVoiceCount = kMaxVoices;
    Vca::Setup(*vca, settings, Vca::kSetupMessage, 48000);
    std::vector<float> audio(kModuleHistoryLength + kModuleBlockLength, 0.0f);
    std::vector<float> level(kModuleHistoryLength + kModuleBlockLength, 0.8f);
    // Repeats seven values from -0.9 to 0.9 in steps of 0.3.
    for (std::size_t j = 0; j < audio.size(); ++j)
        audio[j] = (j % 7) * 0.3f - 0.9f;
    SignalPort audioPort, envPort, amPort;
    audioPort.mSamples = audio.data() + kModuleHistoryLength;
    envPort.mSamples = level.data() + kModuleHistoryLength;
    // Envelope and AM have separate ports but read the same buffer, a constant 0.8.
    amPort.mSamples = level.data() + kModuleHistoryLength;
    for (int v = 0; v < kMaxVoices; ++v)
    {
        vca->mAudioIn[v] = &audioPort;
        vca->mEnvIn[v] = &envPort;
        vca->mAmIn[v] = &amPort;
        vca->mVoiceState[v] = VoiceSounding;
    }
    vca->mAmAmount = 0.3f;
    vca->mActive = 1;
    // Sets the volume and the clipper switch in one call, once before timing starts.
    Vca::SetVolume(*vca, 0.0f, state.range(0));
    for (auto _ : state)
    {
        Vca::Process(*vca);
        benchmark::DoNotOptimize(vca->mOut[0].mSamples[0]);
    }
    state.counters["ns/sample/voice"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kModuleBlockLength * kMaxVoices,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Vca::Free(*vca);
}
BENCHMARK(BM_Vca32Voices)->Arg(0)->Arg(1);
