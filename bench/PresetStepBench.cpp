// The toolbar's next preset to the sound changing, over the real instrument: two user presets of a
// held voice, one with the filter nearly closed and one open, stepped through by the browser as the
// toolbar steps it (its 10 ms debounce left out: it waits for the clicks to pause). The step's own
// handling on the message thread, then the host's 256-frame blocks processed back to back until
// the other preset's cutoff is the value the controller hands the engine with the block: the
// loader thread has read the file and the controller has taken its values. In a host add up to
// one block period (5.3 ms at 48 kHz) for the block that is already under way.

#include "BenchInstrument.h"
#include "HostBlockSupport.h"
#include "MessageThreadCall.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetData.h"
#include "Preset/PresetManager.h"
#include "Preset/StatePresetBrowserController.h"
#include "TempFolder.h"
#include "VST3/BaseController.h"
#include "PresetHosting/PresetHosting.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using Norvane::WrapperLib::BaseController;
using StepClock = std::chrono::steady_clock;
constexpr int kStepBlock = 256;

BenchSupport::BenchInstrument& StepInstance()
{
    static BenchSupport::BenchInstrument instance(BenchSupport::BenchInstrument::Options{true, kStepBlock, 48000.0});
    return instance;
}

float StepPeak(const TestSupport::HostBlock& block)
{
    float peak = 0.0f;
    for (const auto& channel : block.mOutputStorage)
        for (int i = 0; i < kStepBlock; ++i)
            peak = std::max(peak, std::fabs(channel[static_cast<std::size_t>(i)]));
    return peak;
}

float ProcessStepBlock(BaseController& controller, TestSupport::HostBlock& block)
{
    controller.process(block.mData);
    block.ClearEvents();
    return StepPeak(block);
}

// A voice through filter 1 into amplifier 1 whose envelope follows the keyboard, at the cutoff
// given (cable values select a source: (source + 1) / 159).
std::vector<std::pair<std::string, double>> StepVoice(double cutoff)
{
    const auto cable = [](int source) { return static_cast<double>(source + 1) / 159.0; };
    return {{"INPUT_FILTRE1", cable(0)}, {"INPUT_VCA1", cable(45)}, {"IN_TRIGG_ADSR_VCA1", cable(77)},
            {"FREQ_FILTRE1", cutoff},    {"VOLUME_VCA1", 0.8}};
}

// The instrument's state under the voice, written as a user preset below root.
void WriteStepPreset(BaseController& controller, const std::string& root, const std::string& name, double cutoff)
{
    auto& manager = dynamic_cast<Norvane::WrapperLib::PresetManager&>(*controller.PresetHost().Manager());
    Norvane::JuceNorvaneLib::PresetData preset = TestSupport::OnMessageThread([&] {
        for (const auto& [parameter, value] : StepVoice(cutoff))
            controller.setParamNormalized(*controller.Params().FindParamId(0, parameter), value);
        return manager.GetCurrentPresetData();
    });
    preset.mId = {};
    preset.mId.mName = name;
    preset.mId.mBank = "Steps";
    preset.mId.mInstrument = Norvane::JuceNorvaneLib::ThisInstrumentId;
    const std::string path =
        root + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(Norvane::JuceNorvaneLib::ThisInstrumentId, true)
        + "/User/Steps/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    Norvane::JuceNorvaneLib::PresetData::WritePresetFile(path, preset);
}

void BM_NextPresetToSound(benchmark::State& state)
{
    if (!StepInstance().IsReady())
    {
        state.SkipWithError("the instrument did not initialise");
        return;
    }
    BaseController& controller = StepInstance().Controller();
    auto& manager = dynamic_cast<Norvane::WrapperLib::PresetManager&>(*controller.PresetHost().Manager());
    static TestSupport::TempFolder folder;
    const std::string root = folder.MakeFolder("Presets");
    WriteStepPreset(controller, root, "Closed", 0.15);
    WriteStepPreset(controller, root, "Open", 0.95);
    Norvane::WrapperLib::StatePresetBrowserController* browser = TestSupport::OnMessageThread([&] {
        auto made = Norvane::WrapperLib::StatePresetBrowserController::Create(root, manager);
        made->Initialize(true, false, false);
        made->filterPresetList(true, false);
        auto* raw = made.get();
        manager.mPresetsRoot = root;
        manager.mPresetBrowserController = std::move(made);
        return raw;
    });
    TestSupport::HostBlock block(kStepBlock);
    const Steinberg::Vst::ParamID key = *controller.Params().FindParamId(0, "KeyboardNote61");
    const Steinberg::Vst::ParamID cutoff = *controller.Params().FindParamId(0, "FREQ_FILTRE1");
    const auto finishLoad = [&] {
        for (const auto until = StepClock::now() + std::chrono::seconds(10);
             TestSupport::OnMessageThread([&] { return manager.IsLoadingPreset(); }) && StepClock::now() < until;)
            ProcessStepBlock(controller, block);
    };
    // The first step from no listed preset may land on the one whose values the instrument holds
    // already (the last written): taken before measuring, so that every measured step changes the
    // sound.
    TestSupport::OnMessageThread([&] { browser->LoadNextPreset(true); });
    finishLoad();
    double stepMicros = 0.0, toSoundMicros = 0.0, blocks = 0.0, unchanged = 0.0;
    for (auto _ : state)
    {
        // The held key, pressed again should the load have let it go (the keyboard's note
        // parameter as a host writes it), and the sound settled.
        block.mChanges.Add(key, {{0, 1.0}});
        for (int i = 0; i < 40; ++i)
            ProcessStepBlock(controller, block);
        const double before = controller.getParamNormalized(cutoff);
        stepMicros += TestSupport::OnMessageThread([&] {
            const StepClock::time_point at = StepClock::now();
            browser->LoadNextPreset(true);
            return std::chrono::duration<double, std::micro>(StepClock::now() - at).count();
        });
        // Blocks until the other preset's cutoff is the one the engine is handed.
        const StepClock::time_point start = StepClock::now();
        int n = 1;
        for (; n <= 4000; ++n)
        {
            ProcessStepBlock(controller, block);
            if (std::fabs(controller.getParamNormalized(cutoff) - before) > 0.1)
                break;
        }
        toSoundMicros += std::chrono::duration<double, std::micro>(StepClock::now() - start).count();
        blocks += n;
        unchanged += n > 4000 ? 1.0 : 0.0;
        // The loader done before the next step.
        finishLoad();
    }
    state.counters["step (us)"] = benchmark::Counter(stepMicros, benchmark::Counter::kAvgIterations);
    state.counters["to sound (ms)"] = benchmark::Counter(toSoundMicros / 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["blocks spun meanwhile"] = benchmark::Counter(blocks, benchmark::Counter::kAvgIterations);
    state.counters["steps never heard"] = unchanged;
}
BENCHMARK(BM_NextPresetToSound)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
