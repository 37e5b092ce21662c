/*
 * Sets up a mixer once, wires every channel and voice to one shared signal, then times Process
 * alone. Settings go through Setup, while inputs, voice states and clip switches are written
 * straight into the mixer's fields.
 */
#include "Mixer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Norvane::Processor;

// Cost of the mixer in ns per sample per voice at 48 kHz: all sixteen channels in use with
// per-sample AM, 32 sounding voices.
static void BM_Mixer16Channels32Voices(benchmark::State& state)
{
    auto mixer = std::make_unique<Mixer>();
    Mixer::Init(*mixer);
    MixerSettings settings;
    settings.mVoiceCount = kMaxVoices;
    Mixer::Setup(*mixer, settings, Mixer::kSetupMessage, 48000);
    std::vector<float> audio(kModuleHistoryLength + kModuleBlockLength);
    // Repeats the five values -0.4, -0.2, 0, 0.2, 0.4, in the history part as well.
    for (std::size_t j = 0; j < audio.size(); ++j)
        audio[j] = (j % 5) * 0.2f - 0.4f;
    SignalPort port;
    port.mSamples = audio.data() + kModuleHistoryLength;
    for (int c = 0; c < kMixerChannels; ++c)
    {
        mixer->mChannelActive[c] = 1;
        // The benchmark argument, 0 or 1, sets the clip switch of all channels alike.
        mixer->mClipOn[c] = state.range(0);
        for (int v = 0; v < kMaxVoices; ++v)
        {
            mixer->mInput[c][v] = &port;
            mixer->mAmIn[c][v] = &port;
            mixer->mVoiceState[c][v] = VoiceSounding;
        }
    }
    for (auto _ : state)
    {
        Mixer::Process(*mixer);
        benchmark::DoNotOptimize(mixer->mOut[0][0].mSamples[0]);
    }
    // Channels are not in the count, so the figure is the cost of one voice sample through all of
    // them together.
    state.counters["ns/sample/voice"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kModuleBlockLength * kMaxVoices,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Mixer::Free(*mixer);
}
BENCHMARK(BM_Mixer16Channels32Voices)->Arg(0)->Arg(1);
