// The whole engine rendering one minute of audio through the processor's block entry: a one-voice
// patch of two cables, and a heavy one with every oscillator sounding on sixteen voices.

#include "TarselProcessor.h"

#include "AllocationCounter.h"
#include "ParameterIds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

using namespace Norvane::Processor;

namespace {

constexpr int kBlock = 44;
constexpr double kRate = 44100.0;
constexpr int kBlocks = static_cast<int>(60.0 * kRate / kBlock); // 60 s
constexpr int kParameterCount = 874;

float Cable(int source)
{
    return static_cast<float>(source + 1) / 159.0f;
}

std::unique_ptr<TarselProcessor> ReadyProcessor()
{
    auto processor = TarselProcessor::Create();
    processor->Initialize(nullptr);
    const auto rate = static_cast<float>(kRate);
    processor->SetSampleRate(&rate);
    for (std::int32_t i = 0; i < kParameterCount; ++i)
    {
        float value = 0.0f;
        if (processor->GetParameter(i, &value))
            processor->SetParameter(i, value);
    }
    processor->SetParameter(Param::VOLUME_VCA1, 0.75f);
    processor->SetParameter(Param::IN_TRIGG_ADSR_VCA1, Cable(77)); // the keyboard gate
    return processor;
}

void NoteOn(TarselProcessor& processor, int note)
{
    const MidiWord word = MakeMidiWord(0x90, static_cast<std::uint8_t>(note), 100);
    processor.ProcessMidiEvent(&word);
}

// Oscillator 1's sine into VCA 1, one note.
std::unique_ptr<TarselProcessor> MinimumPatch()
{
    auto processor = ReadyProcessor();
    processor->SetParameter(Param::INPUT_VCA1, Cable(2));
    NoteOn(*processor, 69);
    return processor;
}

// Oscillators 1-4 through the four filters, oscillators 5-9 directly, all into the mixer with its
// first nine channels summed and the four filtered ones soft-clipped, then VCA 1 with chorus and
// delay; sixteen notes held.
std::unique_ptr<TarselProcessor> HeavyPatch(bool chorus)
{
    auto processor = ReadyProcessor();
    SynthEngine& engine = processor->Engine();
    // Filter audio inputs (filter 4's has no cable parameter) and what feeds them: the ramp of
    // oscillator 1, the pulse of 2, the ramp of 3 and the triangle of 4.
    constexpr int kFilterAudio[] = {84, 89, 94, 99};
    constexpr int kOscillatorOutputs[] = {0, 6, 10, 18};
    for (int f = 0; f < 4; ++f)
    {
        engine.ApplyPatchCable(kFilterAudio[f], static_cast<float>(kOscillatorOutputs[f]));
        engine.ApplyPatchCable(100 + f, static_cast<float>(45 + f)); // filter f into mixer channel f
    }
    for (int o = 4; o < 9; ++o)
        engine.ApplyPatchCable(100 + o, static_cast<float>(5 * o + 2)); // sines of oscillators 5-9
    for (int c = 1; c < 9; ++c)
        processor->SetParameter(Param::LINK2_SUPERMIXE + c - 1, 0.0f); // these switches are on below 0.5
    for (int c = 0; c < 4; ++c)
        processor->SetParameter(Param::CLIP1_SUPERMIXE + c, 0.0f);
    processor->SetParameter(Param::INPUT_VCA1, Cable(57)); // mixer output 1
    processor->SetParameter(Param::CHORUS_PHASER_SELECT, chorus ? 0.0f : 1.0f); // below 0.5: chorus
    processor->SetParameter(Param::CHORUS_VCA1, 0.0f); // both sends are on below 0.5
    processor->SetParameter(Param::DELAI_VCA1, 0.0f);
    processor->SetParameter(Param::CHOIX_NBR_POLYPHONIE, 12.0f / 13.0f); // sixteen voices
    processor->SetParameter(Param::POLYPHONIE, 1.0f);                     // polyphonic
    for (int n = 0; n < 16; ++n)
        NoteOn(*processor, 40 + 2 * n);
    return processor;
}

// Why a patch would not measure what it claims, or null.
const char* CheckHeavy(const SynthEngine& engine, bool chorus)
{
    if ((engine.mEffectIsChorus != 0) != chorus)
        return "the other modulation effect is chosen";
    for (const Oscillator& osc : engine.mOscillators)
        if (!osc.mActivity.mActive)
            return "an oscillator is not connected";
    for (const Filter& filter : engine.mFilters)
        if (!filter.mActivity.mActive)
            return "a filter is not connected";
    if (std::count(engine.mVoiceState.begin(), engine.mVoiceState.end(), VoiceSounding) != 16)
        return "sixteen voices are not sounding";
    if (!engine.mChains[0].mEffectSend || !engine.mChains[0].mDelaySend)
        return "the effect or the delay is off";
    if (!engine.mMixer.mLinked[8] || !engine.mMixer.mClipOn[0] || engine.mMixer.mClipOn[4])
        return "the mixer channels are not linked or clipped as planned";
    return nullptr;
}

void RenderMinute(benchmark::State& state, std::unique_ptr<TarselProcessor> (*patch)(), bool heavy, bool chorus = false)
{
    auto processor = patch();
    std::array<float, kBlock> left{};
    std::array<float, kBlock> right{};
    std::array<float*, 2> outputs{left.data(), right.data()};
    NorvaneTransport transport;
    processor->Render(nullptr, outputs.data(), kBlock, &transport);
    if (heavy)
        if (const char* fault = CheckHeavy(processor->Engine(), chorus))
        {
            state.SkipWithError(fault);
            return;
        }

    std::vector<double> blockSeconds(static_cast<std::size_t>(kBlocks));
    std::size_t allocations = 0;
    double cpuSeconds = 0.0;
    double peak = 0.0;
    for (auto _ : state)
    {
        Norvane::Processor::Testing::AllocationCounter counter;
        const std::clock_t cpuStart = std::clock();
        for (int b = 0; b < kBlocks; ++b)
        {
            const auto start = std::chrono::steady_clock::now();
            processor->Render(nullptr, outputs.data(), kBlock, &transport);
            blockSeconds[static_cast<std::size_t>(b)] =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            peak = std::max(peak, static_cast<double>(std::fabs(left[0])));
        }
        cpuSeconds += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        allocations += counter.Count();
        benchmark::DoNotOptimize(left.data());
    }
    std::sort(blockSeconds.begin(), blockSeconds.end());
    const double audioSeconds = 60.0 * static_cast<double>(state.iterations());
    state.counters["rtf"] = audioSeconds / cpuSeconds;
    state.counters["p99_block_us"] = blockSeconds[blockSeconds.size() * 99 / 100] * 1e6;
    state.counters["max_block_us"] = blockSeconds.back() * 1e6;
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["peak"] = peak;
    if (peak == 0.0)
        state.SkipWithError("the patch is silent");
}

void BM_EngineRenderMinimumPatch(benchmark::State& state)
{
    RenderMinute(state, MinimumPatch, false);
}

std::unique_ptr<TarselProcessor> HeavyWithChorus()
{
    return HeavyPatch(true);
}

std::unique_ptr<TarselProcessor> HeavyWithPhaser()
{
    return HeavyPatch(false);
}

void BM_EngineRenderHeavyPatchChorus(benchmark::State& state)
{
    RenderMinute(state, HeavyWithChorus, true, true);
}

void BM_EngineRenderHeavyPatchPhaser(benchmark::State& state)
{
    RenderMinute(state, HeavyWithPhaser, true, false);
}

} // namespace

BENCHMARK(BM_EngineRenderMinimumPatch)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EngineRenderHeavyPatchChorus)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EngineRenderHeavyPatchPhaser)->Unit(benchmark::kMillisecond)->Iterations(1);
