// The exchange of the real instrument's engine that a preset load makes while audio runs: how long
// from the request until the new engine renders (the new processor is made or taken from the engine
// cache, receives the values, and the next audio block swaps it in), and what the block that plays
// both engines, the outgoing one fading out, costs against a steady block.

#include "BenchInstrument.h"
#include "EngineHosting/EngineHost.h"
#include "HostBlockSupport.h"
#include "InstrumentBundle.h"
#include "NorvaneProcessor/PlugInsManager.h"
#include "VST3/BaseController.h"

#include "Resources.h"
#include "Slots/SlotHosting.h"

#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

using namespace Norvane::WrapperLib;

namespace {

constexpr int kBlock = 256;

BenchSupport::BenchInstrument& Instance()
{
    static BenchSupport::BenchInstrument instance(BenchSupport::BenchInstrument::Options{true, kBlock, 48000.0});
    return instance;
}

double Microseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

// One exchange per iteration: a thread requests it as the preset loader does, this thread plays the
// host's audio thread until the playing processor is the new one.
void BM_EngineSwapLatency(benchmark::State& state)
{
    if (!Instance().IsReady())
    {
        state.SkipWithError("the instrument did not initialise");
        return;
    }
    BaseController& controller = Instance().Controller();
    PlugInsManager& manager = *controller.Engine().Manager();
    TestSupport::HostBlock block(kBlock);
    double swapMicros = 0.0;
    double fadeMicros = 0.0;
    double steadyMicros = 0.0;
    double blocks = 0.0;
    for (auto _ : state)
    {
        for (int i = 0; i < 4; ++i)
        {
            const auto start = std::chrono::steady_clock::now();
            controller.process(block.mData);
            steadyMicros += Microseconds(std::chrono::steady_clock::now() - start) / 4.0;
        }
        PlugInHandler* before = manager.GetActiveInstances()[0].mHandler.get();
        std::atomic<bool> done{false};
        const auto requested = std::chrono::steady_clock::now();
        std::thread loader([&] {
            controller.Slots().ExchangeEnginesForLoad({0});
            done.store(true);
        });
        bool swapped = false;
        // A request no block serves (no prepared engine) ends with the loader's wait.
        for (int after = 0; !done.load() || (!swapped && after < 8); after += done.load() ? 1 : 0)
        {
            const auto start = std::chrono::steady_clock::now();
            controller.process(block.mData);
            const auto end = std::chrono::steady_clock::now();
            blocks += 1.0;
            if (!swapped && manager.GetActiveInstances()[0].mHandler.get() != before)
            {
                swapped = true;
                swapMicros += Microseconds(end - requested);
                fadeMicros += Microseconds(end - start);
            }
        }
        loader.join();
        if (!swapped)
        {
            state.SkipWithError("no exchange was made");
            return;
        }
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["swap_ms"] = swapMicros / n / 1000.0;
    state.counters["fade_block_us"] = fadeMicros / n;
    state.counters["steady_block_us"] = steadyMicros / n;
    state.counters["blocks"] = blocks / n;
}
BENCHMARK(BM_EngineSwapLatency)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

} // namespace
