// Cost of the frequency shifter per sample and voice at 48 kHz, with block-rate and per-sample
// modulation.

#include "BodeShifter.h"
#include "DspBenchSupport.h"
#include "ModuleMessages.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Norvane::Processor;
using namespace DspBench;

namespace {

void BM_BodeShifter(benchmark::State& state)
{
    const int voices = 8;
    auto shifter = std::make_unique<BodeShifter>();
    BodeShifter::Init(*shifter);
    ShifterSettings settings;
    settings.mVoiceCount = voices;
    BodeShifter::Setup(*shifter, settings, ModuleMessages::SetupTag::BodeShifter, static_cast<float>(kRate));
    // 12 samples of history followed by one block of 44 make 56. The ports point at sample 12, so
    // the module can look back up to 12 samples without leaving the buffer.
    std::vector<float> audio(56), fm(56);
    const std::vector<float> noise = Noise(56);
    std::copy(noise.begin(), noise.end(), audio.begin());
    std::copy(noise.begin(), noise.end(), fm.begin());
    SignalPort audioPort, fmPort;
    audioPort.mSamples = audio.data() + 12;
    fmPort.mSamples = fm.data() + 12;
    // Argument 0 selects the block-rate port and argument 1 the per-sample one.
    fmPort.mBlockRate = state.range(0) == 0 ? 1 : 0;
    shifter->mActive = 1;
    shifter->mUpUsers = shifter->mMixUsers = 1;
    shifter->mFreqTarget = 150.0f;
    shifter->mRangeMode = 3;
    // All eight voices share the same two ports. Only addresses are stored, so the ports and their
    // buffers must outlive the loop.
    for (int v = 0; v < voices; ++v)
    {
        shifter->mAudioIn[v] = &audioPort;
        shifter->mFm1In[v] = &fmPort;
        shifter->mVoiceState[v] = VoiceSounding;
    }
    for (auto _ : state)
    {
        BodeShifter::Process(*shifter);
        benchmark::DoNotOptimize(shifter->mUpOut[0].mSamples);
    }
    // Work is counted per voice: 1,000 iterations make 1,000 * 44 * 8 = 352,000 samples.
    state.counters["ns_per_sample_voice"] = PerSample(static_cast<double>(state.iterations()) * kBlock * voices);
    BodeShifter::Free(*shifter);
}
BENCHMARK(BM_BodeShifter)->ArgName("per_sample_fm")->Arg(0)->Arg(1);

} // namespace
