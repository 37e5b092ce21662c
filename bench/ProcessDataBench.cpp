// Cost per host block of filling one slot's engine record and emptying it again
// (SetUpNorvaneProcessData, SetUpMidi, TearDownNorvaneProcessData), without the engine itself,
// under four kinds of traffic. Reported per sample of the host block.

#include "ProcessDataTestSupport.h"

#include <benchmark/benchmark.h>

using namespace ProcessDataTest;

namespace {

enum Traffic
{
    kIdle = 0,
    kAutomation = 1, // points per block on three parameters
    kUiPush = 2,     // values set on the user interface between blocks
    kMidi = 3,       // notes from the host
};

void BM_ProcessDataBlock(benchmark::State& state)
{
    const auto traffic = Traffic(state.range(0));
    const int frames = int(state.range(1));
    const int amount = int(state.range(2));
    Rig rig;
    rig.host.mData.numSamples = frames;
    std::uint64_t uiCount = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        rig.host.ClearEvents();
        if (traffic == kAutomation)
            for (ParamId id : {kOffset, kGain, kLevel})
            {
                auto& queue = rig.host.mChanges.Add(id, {});
                for (int p = 0; p < amount; ++p)
                {
                    Steinberg::int32 index = 0;
                    queue.addPoint(p * frames / amount, double(p) / amount, index);
                }
            }
        if (traffic == kUiPush)
            for (int i = 0; i < amount; ++i)
                rig.PushFloat(kGain, float(uiCount++ % 100) / 100.0f);
        if (traffic == kMidi)
            for (int i = 0; i < amount; ++i)
            {
                if (i % 2 == 0)
                    rig.host.mInputEvents.NoteOn(i * frames / amount, 36 + i % 64, 0.8f);
                else
                    rig.host.mInputEvents.NoteOff(i * frames / amount, 36 + (i - 1) % 64);
            }
        state.ResumeTiming();

        std::int32_t code = 0;
        rig.manager.SetUpNorvaneProcessData(rig.host.mData, rig.record, 0, rig.engine.handler.get(), true);
        rig.manager.SetUpMidi(rig.host.mData, rig.record, 0, rig.engine.handler.get(), code);
        rig.manager.TearDownNorvaneProcessData(rig.record, rig.host.mData, 0, rig.engine.handler.get(), true);
        benchmark::DoNotOptimize(rig.record.Data().mParameterPointCount);

        state.PauseTiming();
        rig.manager.timerCallback();
        state.ResumeTiming();
    }
    // Seconds per host sample, shown with an SI prefix ("n" for nanoseconds).
    state.counters["per_sample"] =
        benchmark::Counter(double(state.iterations()) * frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_ProcessDataBlock)
    ->ArgNames({"traffic", "frames", "amount"})
    ->Args({kIdle, 64, 0})
    ->Args({kIdle, 512, 0})
    ->Args({kAutomation, 512, 1})
    ->Args({kAutomation, 512, 32})
    ->Args({kUiPush, 512, 16})
    ->Args({kUiPush, 512, 512})
    ->Args({kMidi, 512, 16})
    ->Args({kMidi, 512, 256})
    ->Unit(benchmark::kMicrosecond);
