/*
 * Measures the envelope module with every voice busy. The module is initialised, set up with its
 * voice count and kind, and then given stage times through a separate update. One gate signal
 * drives all voices and stays on, while looping keeps them from coming to rest, so each timed
 * block does comparable work.
 */
#include "Envelope.h"
#include "ModuleMessages.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Norvane::Processor;

// Cost of the envelopes in ns per sample per voice at 48 kHz, all 32 voices looping through
// their stages.
static void BM_EnvelopeLooping32Voices(benchmark::State& state)
{
    auto env = std::make_unique<Envelope>();
    Envelope::Init(*env);
    EnvelopeSettings settings;
    settings.mVoiceCount = kMaxVoices;
    settings.mKind = Envelope::kKindAmplifier;
    Envelope::Setup(*env, settings, Envelope::kSetupMessage, 48000);
    settings.mAttackTime = 5.0f;
    settings.mDecayTime = 20.0f;
    settings.mSustainLevel = 0.5f;
    settings.mReleaseTime = 30.0f;
    settings.mLoop = 1;
    Envelope::Update(*env, settings, ModuleMessages::Envelope::Settings);
    // The port points past the history part, so the module can read earlier words at negative
    // offsets; the rest of the buffer holds one block.
    std::vector<std::int64_t> words(kModuleHistoryLength + kModuleBlockLength, 0);
    SignalPort gate;
    gate.mKind = SignalGateWords;
    gate.mWords = words.data() + kModuleHistoryLength;
    gate.mWords[GateLevel] = 1;
    // Every voice points at the same local gate, which must therefore live until the last Process
    // call.
    for (auto& trigger : env->mTrigger)
        trigger = &gate;
    for (auto _ : state)
    {
        Envelope::Process(*env);
        benchmark::DoNotOptimize(env->mOut[0].mSamples[0]);
    }
    state.counters["ns/sample/voice"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kModuleBlockLength * kMaxVoices,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Envelope::Free(*env);
}
BENCHMARK(BM_EnvelopeLooping32Voices);
