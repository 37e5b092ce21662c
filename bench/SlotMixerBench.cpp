// Hosting overhead of the slot mixer around the real engine: one and three slots, host blocks
// from 16 to 4096 frames (also sizes that are not multiples of the engine's 44).

#include "NorvaneProcessor/ISlotProcessData.h"
#include "NorvaneProcessor/IParametersModifier.h"
#include "NorvaneProcessor/PlugInsManager.h"
#include "NorvaneProcessor/PlugInsMixer.h"
#include "NorvaneProcessor/ProcessorDescriptors.h"

#include "CSingleton.h"

#include <benchmark/benchmark.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>

#include <array>
#include <memory>
#include <vector>

namespace {

using namespace Norvane;
using namespace Norvane::WrapperLib;

// Times PlugInsMixer::Process on a stereo block with no input, while host translation costs next
// to nothing. IdleProcessData takes the place of the host-to-engine conversion and goes to the
// mixer; NoController answers the manager's parameter questions. BM_SlotMixer registers the
// descriptors, lets the manager load from them, fills the further slots, builds the mixer over the
// manager and then runs one host block per iteration. Teardown goes the opposite way, because the
// mixer holds the manager and both depend on objects set up before them.
class IdleProcessData : public ISlotProcessData
{
public:
    bool SetUpNorvaneProcessData(Steinberg::Vst::ProcessData&, ProcessDataWithBuffers& record, std::uint32_t,
                                 PlugInHandler*, bool) override
    {
        record.ClearEvents();
        return true;
    }
    void SetUpAudio(Steinberg::Vst::ProcessData&, ProcessDataWithBuffers& record, PlugInHandler*) override
    {
        record.ClearEvents();
    }
    bool SetUpParams(const HostParameterLists&, ProcessDataWithBuffers&, std::uint32_t, PlugInHandler*) override
    {
        return true;
    }
    void SetUpMidi(Steinberg::Vst::ProcessData&, ProcessDataWithBuffers&, std::uint32_t, PlugInHandler*,
                   std::int32_t&) override
    {
    }
    bool TearDownNorvaneProcessData(ProcessDataWithBuffers& record, Steinberg::Vst::ProcessData&, std::uint32_t,
                                    PlugInHandler*, bool) override
    {
        record.ClearEvents();
        return true;
    }
    std::uint32_t GetHeldNoteCount(std::uint32_t) const override { return 0; }
    bool AddParameterPacketOnOutputQueue(std::uint32_t, ParamId, std::int32_t, float) override { return true; }
};

// Reports no known value, no pending change and no poly limits for any slot, so nothing from a
// controller feeds into the measured blocks.
class NoController : public IParametersModifier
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

void BM_SlotMixer(benchmark::State& state)
{
    const auto slots = static_cast<int>(state.range(0));
    const auto frames = static_cast<std::int32_t>(state.range(1));
    // The benchmark library may call this function several times in one process. Dropping the
    // singleton first keeps descriptors of an earlier run, such as the "Part" of a three-slot run,
    // out of this one.
    CSingleton<ProcessorDescriptors>::DestroyInstance();
    auto& descriptors = CSingleton<ProcessorDescriptors>::GetInstance();
    descriptors.AddDescriptor(TARSEL_PROCESSOR_LIBRARY, "Main", true);
    if (slots > 1)
        descriptors.AddDescriptor(TARSEL_PROCESSOR_LIBRARY, "Part", false);
    NoController controller;
    IdleProcessData processData;
    auto manager = std::make_unique<PlugInsManager>();
    manager->Init(&controller, nullptr);
    manager->LoadPlugInsFactories();
    // Starts at 1: slot 0 stays as loading left it, and each further slot gets its instance before
    // the mixer is built and timed.
    for (std::uint32_t s = 1; s < manager->GetSlotCount(); ++s)
        manager->PutProcessorInstanceInSlot(manager->GetActiveInstances()[s], 1, 0);
    auto mixer = std::make_unique<PlugInsMixer>(*manager, processData);
    mixer->SetSampleRate(48000.0f, std::nullopt);

    std::vector<float> left(static_cast<std::size_t>(frames));
    std::vector<float> right(static_cast<std::size_t>(frames));
    std::array<float*, 2> channels{left.data(), right.data()};
    Steinberg::Vst::AudioBusBuffers bus{};
    bus.numChannels = 2;
    bus.channelBuffers32 = channels.data();
    // Input count, event lists and parameter lists keep their empty defaults. The default sample
    // size is 32-bit, which matches the channelBuffers32 pointers set above.
    Steinberg::Vst::ProcessData host{};
    host.numSamples = frames;
    host.numOutputs = 1;
    host.outputs = &bus;
    SlotSwapState swap;
    for (auto _ : state)
        benchmark::DoNotOptimize(mixer->Process(host, swap));
    // The inverted rate is time divided by samples, in seconds; the console adds the prefix. For
    // example, 1000 iterations of 512 frames are 512,000 samples, and 10.24 ms for them prints as
    // 20n.
    state.counters["ns_per_sample"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Explicit resets, because the locals would otherwise outlive the descriptor singleton
    // destroyed below.
    mixer.reset();
    manager.reset();
    CSingleton<ProcessorDescriptors>::DestroyInstance();
}

BENCHMARK(BM_SlotMixer)
    ->ArgsProduct({{1, 3}, {16, 44, 100, 512, 1000, 4096}})
    ->Unit(benchmark::kMicrosecond);

} // namespace
