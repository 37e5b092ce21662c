// The whole engine rendering audio through the processor's block entry: a one-voice patch of two
// cables, the same simple voice played sixteen times or allocated sixteen times and played once,
// and a heavy one with every oscillator sounding on sixteen voices and the mixer's soft
// clipper on per-sample channels; a minute each, and five seconds of the heavy one for comparing
// builds in alternation. The heavy patch's mixer channels are at their default (off), so its clipper
// sees silence; five seconds of the audible variant measure it saturating the sounding channels.

#include "AllocationCounter.h"
#include "RenderPatches.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Norvane::Processor;

namespace {

using namespace Norvane::Processor::RenderPatches;

constexpr double kRate = 44100.0;
constexpr double kMinute = 60.0;

std::unique_ptr<TarselProcessor> MinimumAtRate()
{
    return MinimumPatch(static_cast<float>(kRate));
}

void RenderFor(benchmark::State& state, double seconds, std::unique_ptr<TarselProcessor> (*patch)(), bool heavy,
               bool chorus = false, double rate = kRate)
{
    const int blocks = static_cast<int>(seconds * rate / kBlock);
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

    std::vector<double> blockSeconds(static_cast<std::size_t>(blocks));
    std::size_t allocations = 0;
    double cpuSeconds = 0.0;
    double peak = 0.0;
    for (auto _ : state)
    {
        TestSupport::AllocationCounter counter;
        const std::clock_t cpuStart = std::clock();
        for (int b = 0; b < blocks; ++b)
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
    const double audioSeconds = seconds * static_cast<double>(state.iterations());
    state.counters["rtf"] = audioSeconds / cpuSeconds;
    state.counters["p99_block_us"] = blockSeconds[blockSeconds.size() * 99 / 100] * 1e6;
    state.counters["max_block_us"] = blockSeconds.back() * 1e6;
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["peak"] = peak;
    if (peak == 0.0)
        state.SkipWithError("the patch is silent");
}

// The process's resident memory in kB, as the system counts it.
double ResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6));
    return 0.0;
}

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// What a host waits for from the engine when it creates an instance (create, initialize, the rate of
// 48 kHz), for the process's first instance and for a later one, and the resident memory an instance
// adds: once set up, and once the heavy patch has played long enough to fill its delay lines. Run
// first, so that the first instance is the process's first engine.
void BM_EngineStartupAndMemoryAt48k(benchmark::State& state)
{
    constexpr float kRate48k = 48000.0f;
    // Wall time, and the thread's processor time, which a loaded machine's waiting leaves out.
    struct StartUp
    {
        std::unique_ptr<TarselProcessor> mProcessor;
        double mMs;
        double mCpuMs;
    };
    const auto startUp = [] {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuMs();
        auto processor = TarselProcessor::Create();
        processor->Initialize(nullptr);
        float rate = kRate48k;
        processor->SetSampleRate(&rate);
        const double cpuMs = ThreadCpuMs() - cpuStart;
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        return StartUp{std::move(processor), ms, cpuMs};
    };
    for (auto _ : state)
    {
        const double before = ResidentKb();
        const StartUp first = startUp();
        const double setUp = ResidentKb() - before;
        const StartUp later = startUp();
        state.counters["first_ms"] = first.mMs;
        state.counters["later_ms"] = later.mMs;
        state.counters["first_cpu_ms"] = first.mCpuMs;
        state.counters["later_cpu_ms"] = later.mCpuMs;
        state.counters["rss_set_up_kb"] = setUp;

        const double beforeHeavy = ResidentKb();
        auto heavy = HeavyPatch(kRate48k, true);
        RenderBlocks(*heavy, static_cast<int>(4.0 * kRate48k / kBlock), [](float, float) {});
        state.counters["rss_heavy_played_kb"] = ResidentKb() - beforeHeavy;
    }
}

void BM_EngineRenderMinimumPatch(benchmark::State& state)
{
    RenderFor(state, kMinute, MinimumAtRate, false);
}

std::unique_ptr<TarselProcessor> HeavyWithChorus()
{
    return HeavyPatch(static_cast<float>(kRate), true);
}

std::unique_ptr<TarselProcessor> HeavyWithPhaser()
{
    return HeavyPatch(static_cast<float>(kRate), false);
}

void BM_EngineRenderHeavyPatchChorus(benchmark::State& state)
{
    RenderFor(state, kMinute, HeavyWithChorus, true, true);
}

void BM_EngineRenderHeavyPatchPhaser(benchmark::State& state)
{
    RenderFor(state, kMinute, HeavyWithPhaser, true, false);
}

// Five seconds of the heavy patch: short enough to alternate two builds many times on one core,
// where the loaded machine's drift would spread single minutes.
void BM_EngineRenderHeavyPatchShort(benchmark::State& state)
{
    RenderFor(state, 5.0, HeavyWithChorus, true, true);
}

std::unique_ptr<TarselProcessor> AudibleHeavyWithChorus()
{
    return AudibleHeavyPatch(static_cast<float>(kRate), true);
}

// The same with the mixer channels audible: the heavy patch's own channels are off, so its clipper
// works on silence; here it saturates the oscillators and filters.
void BM_EngineRenderAudibleHeavyPatchShort(benchmark::State& state)
{
    RenderFor(state, 5.0, AudibleHeavyWithChorus, true, true);
}

std::unique_ptr<TarselProcessor> AudibleHeavyWithChorusAt48k()
{
    return AudibleHeavyPatch(48000.0f, true);
}

// The audible heavy patch at 48 kHz, a host's usual rate: more samples a second, and the step
// table of that rate.
void BM_EngineRenderAudibleHeavyPatchShortAt48k(benchmark::State& state)
{
    RenderFor(state, 5.0, AudibleHeavyWithChorusAt48k, true, true, 48000.0);
}

// The minimum patch (oscillator 1's sine into VCA 1) with `allocated` voices and the first `held` of
// them playing a note.
std::unique_ptr<TarselProcessor> SimpleVoices(int allocated, int held)
{
    auto processor = ReadyProcessor(static_cast<float>(kRate));
    processor->SetParameter(Param::INPUT_VCA1, CableValue(RenderPatches::OscillatorSine(0)));
    processor->SetParameter(Param::CHOIX_NBR_POLYPHONIE, allocated == 16 ? 12.0f / 13.0f : 0.0f);
    processor->SetParameter(Param::POLYPHONIE, 1.0f);
    for (int n = 0; n < held; ++n)
        NoteOn(*processor, 48 + 2 * n);
    return processor;
}

// What a simple voice costs and what the allocated voices that play nothing cost. Three instruments
// render in turns of a few hundred blocks on one thread, so that a loaded machine's drift touches
// them alike: one voice allocated and playing, sixteen allocated with one playing, sixteen playing.
// ns_per_added_voice is the cost of each of the fifteen voices the third plays beyond the second,
// per sample; idle_16_over_1 the second's cost over the first's (1.0: the idle voices cost nothing).
void BM_EngineRenderSimpleVoices(benchmark::State& state)
{
    constexpr int kTurnBlocks = 250;
    constexpr int kTurns = 40;
    std::unique_ptr<TarselProcessor> instruments[] = {SimpleVoices(1, 1), SimpleVoices(16, 1), SimpleVoices(16, 16)};
    std::array<float, kBlock> left{};
    std::array<float, kBlock> right{};
    std::array<float*, 2> outputs{left.data(), right.data()};
    NorvaneTransport transport;
    for (auto& instrument : instruments)
        for (int b = 0; b < kTurnBlocks; ++b)
            instrument->Render(nullptr, outputs.data(), kBlock, &transport);
    if (std::count(instruments[2]->Engine().mVoiceState.begin(), instruments[2]->Engine().mVoiceState.end(),
                   VoiceSounding) != 16 ||
        std::count(instruments[1]->Engine().mVoiceState.begin(), instruments[1]->Engine().mVoiceState.end(),
                   VoiceSounding) != 1)
    {
        state.SkipWithError("the instruments do not play the voices planned");
        return;
    }
    std::array<double, 3> cpuMs{};
    std::size_t allocations = 0;
    for (auto _ : state)
    {
        TestSupport::AllocationCounter counter;
        for (int turn = 0; turn < kTurns; ++turn)
            for (std::size_t i = 0; i < cpuMs.size(); ++i)
            {
                const double start = ThreadCpuMs();
                for (int b = 0; b < kTurnBlocks; ++b)
                    instruments[i]->Render(nullptr, outputs.data(), kBlock, &transport);
                cpuMs[i] += ThreadCpuMs() - start;
            }
        allocations += counter.Count();
        benchmark::DoNotOptimize(left.data());
    }
    const double samples = static_cast<double>(state.iterations()) * kTurns * kTurnBlocks * kBlock;
    state.counters["ns_one_voice"] = cpuMs[0] * 1e6 / samples;
    state.counters["ns_per_added_voice"] = (cpuMs[2] - cpuMs[1]) * 1e6 / samples / 15.0;
    state.counters["idle_16_over_1"] = cpuMs[1] / cpuMs[0];
    state.counters["allocations"] = static_cast<double>(allocations);
}

} // namespace

BENCHMARK(BM_EngineStartupAndMemoryAt48k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EngineRenderMinimumPatch)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EngineRenderHeavyPatchChorus)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EngineRenderHeavyPatchPhaser)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EngineRenderHeavyPatchShort)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EngineRenderAudibleHeavyPatchShort)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EngineRenderAudibleHeavyPatchShortAt48k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EngineRenderSimpleVoices)->Unit(benchmark::kMillisecond)->Iterations(1);
