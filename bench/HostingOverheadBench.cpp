// Hosting overhead against the engine's own cost: the whole chain a host block goes through (slot
// mixer, engine process data, re-buffering, handler) around a null engine, which leaves only the
// hosting, and around the real engine, at 48 kHz. Every block is timed on its own; the counters
// give nanoseconds per sample at the median and at the 99.9th percentile, and for the real engine
// the hosting share: the null engine's median over the real engine's, same traffic, slots and
// block size.

#include "ProcessDataTestSupport.h"

#include "NorvaneProcessor/IParametersModifier.h"
#include "NorvaneProcessor/PlugInsManager.h"
#include "NorvaneProcessor/PlugInsMixer.h"
#include "NorvaneProcessor/ProcessDataManager.h"
#include "NorvaneProcessor/ProcessorDescriptors.h"

#include "CLog.h"
#include "CSingleton.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#ifdef TARSEL_NULL_ENGINE

namespace {

using namespace Norvane;
using namespace Norvane::WrapperLib;

constexpr float kRate = 48000.0f;

enum Traffic : std::int64_t
{
    Idle = 0,
    Automation = 1, // host points on three parameters, two per block each
    UiPush = 2,     // eight values a block from the user interface's ring
    Midi = 3,       // a note on and a note off every block
    OutputValues = 4, // engine values back to the controller, drained by the 20 ms timer
};
constexpr const char* kTrafficNames[] = {"idle", "automation", "ui_push", "midi", "output_values"};

class BlankParameters : public IParametersModifier
{
public:
    std::optional<ParamValue> GetParamValue(const SlotData&, ParamId) const override { return std::nullopt; }
    bool IsParamChangePending(const SlotData&, ParamId) const override { return false; }
    std::optional<ParamId> GetReservedStateParamId(std::uint32_t, std::string_view) const override
    {
        return std::nullopt;
    }
    std::vector<std::pair<ParamId, float>> GetPolyLimitValues(std::uint32_t) const override { return {}; }
    bool WantsSecondEngineValueList(std::uint32_t) const override { return false; }
};

// The null engine's median per (traffic, slots, frames), for the real engine's share.
std::map<std::tuple<std::int64_t, std::int64_t, std::int64_t>, double>& NullMedians()
{
    static std::map<std::tuple<std::int64_t, std::int64_t, std::int64_t>, double> medians;
    return medians;
}

double Percentile(std::vector<double>& values, double fraction)
{
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), values.end());
    return values[index];
}

void HostingOverhead(benchmark::State& state, const char* engine, bool isNull)
{
    const std::int64_t traffic = state.range(0);
    const std::int64_t slots = state.range(1);
    const auto frames = static_cast<std::int32_t>(state.range(2));
    state.SetLabel(kTrafficNames[traffic]);

    CSingleton<ProcessorDescriptors>::DestroyInstance();
    auto& descriptors = CSingleton<ProcessorDescriptors>::GetInstance();
    descriptors.AddDescriptor(engine, "Main", true);
    if (slots > 1)
        descriptors.AddDescriptor(engine, "Part", false);
    {
        ProcessDataTest::TestController controller;
        for (std::uint32_t s = 0; s < 3; ++s)
            controller.mInstruments[s] = s < slots ? ProcessDataTest::kInstrument : 0;
        BlankParameters parameters;
        PlugInsManager manager;
        if (!manager.Init(&parameters, nullptr) || !manager.LoadPlugInsFactories())
        {
            state.SkipWithError("the engine did not load");
            return;
        }
        for (std::uint32_t s = 0; s < manager.GetSlotCount(); ++s)
            manager.PutProcessorInstanceInSlot(manager.GetActiveInstances()[s], s == 0 ? 0 : 1,
                                               ProcessDataTest::kInstrument);
        ProcessDataManager processData;
        processData.SetUp(&controller, &manager);
        for (std::uint32_t s = 0; s < manager.GetSlotCount(); ++s)
            processData.InitSlotValues(s);
        PlugInsMixer mixer(manager, processData);
        mixer.SetSampleRate(kRate, std::nullopt);
        SlotSwapState swap;

        TestSupport::HostBlock host(frames);
        host.mContext.sampleRate = kRate;
        host.mData.numSamples = frames;
        if (traffic == OutputValues)
        {
            for (std::uint32_t s = 0; s < manager.GetSlotCount(); ++s)
                if (PlugInHandler* handler = manager.GetActiveHandler(s); handler && isNull)
                    handler->GetProcessor()->SetParameter(15, 1.0f);
            if (!isNull) // the real engine reports its values while it plays
                for (int pitch : {48, 55, 60, 64})
                    host.mInputEvents.NoteOn(0, pitch, 0.8f);
        }

        const std::int32_t blocksPerTimerTick = std::max<std::int32_t>(1, static_cast<std::int32_t>(kRate * 0.02f) / frames);
        std::vector<double> perSample;
        perSample.reserve(static_cast<std::size_t>(state.max_iterations));
        std::int64_t block = 0;
        for (auto _ : state)
        {
            // The host's and the user interface's side of the block, not timed.
            state.PauseTiming();
            if (block > 0)
                host.ClearEvents();
            const auto step = static_cast<double>(block % 100) / 100.0;
            switch (traffic)
            {
            case Automation:
                for (ParamId id : {ProcessDataTest::kOffset, ProcessDataTest::kGain, ProcessDataTest::kLevel})
                    host.mChanges.Add(id, {{0, step}, {frames / 2, 1.0 - step}});
                break;
            case UiPush:
                for (int i = 0; i < 8; ++i)
                {
                    float value = static_cast<float>(step);
                    processData.PushParamDataToProcessorFromUIThread(i % 2 ? ProcessDataTest::kGain : ProcessDataTest::kLevel,
                                                                     &value, sizeof value);
                }
                break;
            case Midi:
                host.mInputEvents.NoteOn(0, 48 + static_cast<int>(block % 24), 0.8f);
                host.mInputEvents.NoteOff(frames - 1, 48 + static_cast<int>((block + 23) % 24));
                break;
            default:
                break;
            }
            if (block % blocksPerTimerTick == 0)
                processData.timerCallback();
            state.ResumeTiming();

            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(mixer.Process(host.mData, swap));
            const auto elapsed = std::chrono::steady_clock::now() - start;
            perSample.push_back(static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) /
                                frames);
            ++block;
        }
        const double p50 = Percentile(perSample, 0.5);
        state.counters["ns_per_sample_p50"] = p50;
        state.counters["ns_per_sample_p99.9"] = Percentile(perSample, 0.999);
        const auto key = std::make_tuple(traffic, slots, static_cast<std::int64_t>(frames));
        if (isNull)
            NullMedians()[key] = p50;
        else if (const auto found = NullMedians().find(key); found != NullMedians().end() && p50 > 0.0)
            state.counters["hosting_share"] = found->second / p50;
    }
    CSingleton<ProcessorDescriptors>::DestroyInstance();
}

void Configurations(benchmark::internal::Benchmark* bench)
{
    for (std::int64_t traffic = Idle; traffic <= OutputValues; ++traffic)
        for (std::int64_t slots : {1, 3})
            for (std::int64_t frames : {16, 44, 100, 132, 441, 1024, 4096})
                bench->Args({traffic, slots, frames});
    // Enough blocks for a 99.9th percentile at every size.
    bench->Iterations(3000)->Unit(benchmark::kMicrosecond);
}

void HostingOverheadNullEngine(benchmark::State& state)
{
    HostingOverhead(state, TARSEL_NULL_ENGINE, true);
}
void HostingOverheadRealEngine(benchmark::State& state)
{
    HostingOverhead(state, TARSEL_PROCESSOR_LIBRARY, false);
}

} // namespace

// The null engine first: the real engine's runs read its medians.
BENCHMARK(HostingOverheadNullEngine)->Apply(Configurations);
BENCHMARK(HostingOverheadRealEngine)->Apply(Configurations);

#endif
