// Cost of one incoming controller value on the audio thread: the lookup in the published table,
// then range and takeover, per takeover mode.

#include "Midi/IMidiAssignmentManager.h"
#include "Midi/MidiControllerValue.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

using namespace Norvane::JuceNorvaneLib;

class BenchManager : public IMidiAssignmentManager, public IMidiParameterValues
{
public:
    bool IsAftertouchController(std::int32_t controller) const override { return controller == 128; }
    bool IsPitchBendController(std::int32_t controller) const override { return controller == 129; }
    bool IsProgramChangeController(std::int32_t, std::int32_t) const override { return false; }
    bool IsMidiLearnActive() const override { return false; }
    void SetMidiLearnActive(bool) override {}
    std::int32_t GetLearnTargetParamId() const override { return -1; }
    void SetLearnTargetParamId(std::int32_t, bool) override {}
    std::int32_t GetMidiLearnParamId() const override { return -1; }
    std::int32_t GetMidiAssignmentChangedParamId() const override { return -1; }
    std::string GetParamName(std::int32_t) const override { return {}; }
    float GetParamNormalizedValue(std::int32_t paramId) const override
    {
        return mValues[static_cast<std::size_t>(paramId) % mValues.size()];
    }
    std::array<float, MidiAssignmentConfig::kNbAssignableControllers> mValues{};
};

void BM_MidiControllerValue(benchmark::State& state)
{
    BenchManager manager;
    MidiAssignmentConfig config;
    config.SetName("Bench");
    for (std::int32_t channel = 0; channel < 16; ++channel)
        for (std::int32_t controller = 0; controller < 130; ++controller)
        {
            config.AddCCAssignment(controller, channel, controller + channel * 130, false, false);
            config.FindCC(controller, channel)->takeoverMode = static_cast<std::int32_t>(state.range(0));
        }
    manager.SetMidiConfig({"Bench", false}, config, false);
    manager.SetCurrentMidiConfigName({"Bench", false});
    manager.mValues.fill(0.5f);

    std::int32_t index = 0;
    float incoming = 0.0f;
    for (auto _ : state)
    {
        index = (index + 37) % MidiAssignmentConfig::kNbAssignableControllers;
        incoming = incoming > 0.99f ? 0.0f : incoming + 0.013f;
        const MidiControllerValueResult result = ComputeMidiControllerValue(
            manager, MidiValueCaller::AudioThread, index % 130, index / 130, incoming, manager);
        if (result.apply)
            manager.mValues[static_cast<std::size_t>(result.paramId)] = result.value;
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

// Takeover modes: 0 none, 1 hook, 2 scale, 3 legacy relative.
BENCHMARK(BM_MidiControllerValue)->Arg(0)->Arg(1)->Arg(2)->Arg(3);
