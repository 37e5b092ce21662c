// Cost of incoming controller values on the audio thread, per takeover mode: one host block of
// points on sixteen MIDI CC helper parameters filled into the main slot's engine record by the real
// instrument's process data, through its MIDI configuration's published table and the takeover
// states of the audio thread. Reported per controller value, with the allocations made meanwhile.

#include "AllocationCounter.h"
#include "BenchInstrument.h"
#include "EngineHosting/EngineHost.h"
#include "HostBlockSupport.h"
#include "ProcessDataTestSupport.h"
#include "MidiMapping/MidiMapping.h"

#include "NorvaneProcessor/PlugInsManager.h"
#include "NorvaneProcessor/ProcessDataManager.h"
#include "NorvaneProcessor/ProcessDataWithBuffers.h"

#include <benchmark/benchmark.h>

#include <array>
#include <future>
#include <optional>

namespace {

using namespace Norvane::WrapperLib;
namespace J = Norvane::JuceNorvaneLib;

constexpr int kBlock = 256;
constexpr std::int32_t kControllers = 16;
constexpr int kPointsPerController = 8;

void BM_MidiControllerValuesOnTheAudioThread(benchmark::State& state)
{
    BenchSupport::BenchInstrument instrument({.processing = true, .block = kBlock});
    BaseController& controller = instrument.Controller();
    ProcessDataManager* processData = controller.Engine().ProcessData();
    PlugInHandler* handler = controller.Engine().Manager() ? controller.Engine().Manager()->GetActiveHandler(0) : nullptr;
    const std::optional<ParamId> firstHelper = controller.Midi().GetFirstCcHelperId();
    if (!instrument.IsReady() || processData == nullptr || handler == nullptr || !firstHelper)
    {
        state.SkipWithError("the instrument did not start");
        return;
    }
    // Every controller drives a parameter of its own, in the mode under measure.
    const auto mode = static_cast<std::int32_t>(state.range(0));
    std::promise<void> assigned;
    juce::MessageManager::callAsync([&] {
        J::MidiAssignmentConfig& config = controller.Midi().GetCurrentMidiConfig(false);
        for (std::int32_t k = 0; k < kControllers; ++k)
        {
            config.AddCCAssignment(k + 20, 0, static_cast<std::int32_t>(k), false, false);
            config.FindCC(k + 20, 0)->takeoverMode = mode;
        }
        controller.Midi().NotifyMidiConfigChanged();
        // The controller's own side takes the values first, as in a host that sends them both
        // ways: nothing is reported back, so the output ring stays free however long this runs.
        for (std::int32_t k = 0; k < kControllers; ++k)
            processData->TakeControllerForController(k + 20, 0);
        assigned.set_value();
    });
    assigned.get_future().wait();

    TestSupport::HostBlock block(kBlock);
    std::array<TestSupport::HostParamQueue*, kControllers> queues{};
    for (std::int32_t k = 0; k < kControllers; ++k)
        queues[std::size_t(k)] = &block.mChanges.Add(*firstHelper + static_cast<ParamId>(k + 20), {});
    ProcessDataTest::EngineRecord engineRecord;
    ProcessDataWithBuffers& record = engineRecord.record;

    std::uint64_t iteration = 0;
    std::size_t allocations = 0;
    std::uint32_t points = 0;
    for (auto _ : state)
    {
        // A controller sweeping up and down: hook and scale catch and lose their parameters.
        for (std::int32_t k = 0; k < kControllers; ++k)
        {
            TestSupport::HostParamQueue& queue = *queues[std::size_t(k)];
            queue.Reuse(queue.getParameterId());
            for (int p = 0; p < kPointsPerController; ++p)
            {
                Steinberg::int32 index = 0;
                const std::uint64_t step = (iteration * kPointsPerController + std::uint64_t(p) + std::uint64_t(k)) % 254;
                queue.addPoint(p * kBlock / kPointsPerController, double(step < 127 ? step : 254 - step) / 127.0, index);
            }
        }
        ++iteration;
        const TestSupport::AllocationCounter counter;
        processData->SetUpNorvaneProcessData(block.mData, record, 0, handler, true);
        points = record.Data().mParameterPointCount;
        processData->TearDownNorvaneProcessData(record, block.mData, 0, handler, true);
        allocations += counter.Count();
        benchmark::DoNotOptimize(points);
    }
    state.SetItemsProcessed(state.iterations() * kControllers * kPointsPerController);
    state.counters["allocations"] = benchmark::Counter(double(allocations));
    // Engine points of the last block: what the controllers' values became.
    state.counters["engine_points"] = benchmark::Counter(double(points));
}

} // namespace

// Takeover modes: 0 none, 1 hook, 2 scale, 3 legacy relative.
BENCHMARK(BM_MidiControllerValuesOnTheAudioThread)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
