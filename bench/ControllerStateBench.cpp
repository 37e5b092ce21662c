// Plug-in state save and restore through the plug-in object with the real instrument: the time a
// host waits in getState, in setState (the read), and until the restored state is applied on the
// message thread.

#include "BenchInstrument.h"
#include "VST3/BaseController.h"
#include "State/StateStream.h"

#include "Resources.h"
#include "InstrumentBundle.h"

#include <public.sdk/source/common/memorystream.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <future>
#include <memory>

using namespace Norvane::WrapperLib;

namespace {

// One initialised instrument, shared by the benchmarks of this file.
BenchSupport::BenchInstrument& Instance()
{
    static BenchSupport::BenchInstrument instance(BenchSupport::BenchInstrument::Options{});
    return instance;
}

void BM_ControllerGetState(benchmark::State& state)
{
    if (!Instance().IsReady())
    {
        state.SkipWithError("the instrument did not initialise");
        return;
    }
    for (auto _ : state)
    {
        Steinberg::MemoryStream stream;
        benchmark::DoNotOptimize(Instance().Controller().getState(&stream));
        state.counters["bytes"] = static_cast<double>(stream.getSize());
    }
}
BENCHMARK(BM_ControllerGetState)->Unit(benchmark::kMicrosecond);

void BM_ControllerSetStateRead(benchmark::State& state)
{
    Steinberg::MemoryStream stream;
    if (!Instance().IsReady() || Instance().Controller().getState(&stream) != Steinberg::kResultOk)
    {
        state.SkipWithError("no state to restore");
        return;
    }
    for (auto _ : state)
    {
        stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
        Norvane::JuceNorvaneLib::PresetData record;
        benchmark::DoNotOptimize(ReadHostState(&stream, record));
    }
}
BENCHMARK(BM_ControllerSetStateRead)->Unit(benchmark::kMicrosecond);

// setState from the host's thread until the message thread has applied the state.
void BM_ControllerSetStateApplied(benchmark::State& state)
{
    Steinberg::MemoryStream stream;
    if (!Instance().IsReady() || Instance().Controller().getState(&stream) != Steinberg::kResultOk)
    {
        state.SkipWithError("no state to restore");
        return;
    }
    for (auto _ : state)
    {
        stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
        benchmark::DoNotOptimize(Instance().Controller().setState(&stream));
        BenchSupport::BenchInstrument::Flush();
    }
}
BENCHMARK(BM_ControllerSetStateApplied)->Unit(benchmark::kMillisecond);

} // namespace
