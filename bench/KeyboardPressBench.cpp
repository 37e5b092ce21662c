// A key of the editor's keyboard pressed with the pointer over the real instrument: the press's own
// handling on the message thread (the note parameter written through the controller, which hands
// played notes to the engine directly, not as host edits), then the blocks and their processing
// time until the engine sounds the note, the host's audio thread processing 256-frame blocks back
// to back after the press. In a host the note waits for the next block: add up to one block period
// (5.3 ms at 48 kHz).

#include "BenchInstrument.h"
#include "HostBlockSupport.h"
#include "MessageThreadCall.h"
#include "VST3/BaseController.h"
#include "EditorHost/EditorParamControllerGenerator.h"
#include "Widgets/Button.h"
#include "Widgets/CablesKeyboards/SoftKeyboard.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Norvane::WrapperLib::BaseController;
using Norvane::WrapperLib::EditorParamControllerGenerator;
using Norvane::JuceNorvaneLib::Widgets::SoftKeyboard;
using Clock = std::chrono::steady_clock;

constexpr int kBlock = 256;
constexpr int kFirstNote = 36;
constexpr int kKeys = 61;
constexpr int kPressedNote = 60;

BenchSupport::BenchInstrument& Instance()
{
    static BenchSupport::BenchInstrument instance(BenchSupport::BenchInstrument::Options{true, kBlock, 48000.0});
    return instance;
}

// A voice the keyboard's gate opens: oscillator 1 through filter 1 into amplifier 1, whose envelope
// follows the keyboard (cable values select a source: (source + 1) / 159).
std::vector<std::pair<std::string, double>> OpenVoice()
{
    const auto cable = [](int source) { return static_cast<double>(source + 1) / 159.0; };
    return {{"INPUT_FILTRE1", cable(0)}, {"INPUT_VCA1", cable(45)}, {"IN_TRIGG_ADSR_VCA1", cable(77)},
            {"FREQ_FILTRE1", 0.55},      {"VOLUME_VCA1", 0.8}};
}

// Five octaves over "KeyboardNote37" on, as the editor's strip has them.
std::unique_ptr<SoftKeyboard> MakeKeyboard(BaseController& controller, EditorParamControllerGenerator& generator)
{
    const auto first = *controller.Params().FindParamId(0, "KeyboardNote" + std::to_string(kFirstNote + 1));
    std::vector<std::uint32_t> ids;
    for (int k = 0; k < kKeys; ++k)
        ids.push_back(first + static_cast<std::uint32_t>(k));
    auto keyboard = std::make_unique<SoftKeyboard>("Keyboard", &generator, ids,
                                                   SoftKeyboard::Settings{kKeys, kFirstNote, 0, true});
    keyboard->setBounds(0, 0, 1300, 80);
    for (const auto& [suffix, w, h] : {std::tuple{" White Key Template", 34, 80}, std::tuple{" Black Key Template", 20, 48}})
    {
        auto key = std::make_unique<Norvane::JuceNorvaneLib::Widgets::Button>("Keyboard" + std::string(suffix), true);
        key->setBounds(0, 0, w, h);
        keyboard->addAndMakeVisible(*key);
        keyboard->AddChild(std::move(key));
    }
    keyboard->UpdateAfterChildrenLoading();
    return keyboard;
}

juce::MouseEvent Mouse(juce::Component& c, juce::ModifierKeys modifiers)
{
    const juce::Point<float> at(10.0f, 70.0f);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, modifiers, 0.0f, 0.0f, 0.0f, 0.0f,
                            0.0f, &c, &c, juce::Time(), at, juce::Time(), 1, false);
}

float Peak(const TestSupport::HostBlock& block)
{
    float peak = 0.0f;
    for (const auto& channel : block.mOutputStorage)
        for (int i = 0; i < kBlock; ++i)
            peak = std::max(peak, std::fabs(channel[static_cast<std::size_t>(i)]));
    return peak;
}

// Hands the host's edits to the next block, as a host's audio thread does.
void Feed(TestSupport::HostBlock& block, const std::vector<std::pair<Steinberg::Vst::ParamID, double>>& edits)
{
    block.ClearEvents();
    for (const auto& [id, value] : edits)
        block.mChanges.Add(id, {{0, value}});
}

// Processes blocks until the peak satisfies the wish, at most `limit`; the blocks processed.
template <typename Wish>
int ProcessUntil(BaseController& controller, TestSupport::HostBlock& block, Wish wish, int limit)
{
    for (int n = 1; n <= limit; ++n)
    {
        controller.process(block.mData);
        block.ClearEvents();
        if (wish(Peak(block)))
            return n;
    }
    return limit + 1;
}

void BM_KeyboardPressToEngineNote(benchmark::State& state)
{
    if (!Instance().IsReady())
    {
        state.SkipWithError("the instrument did not initialise");
        return;
    }
    BaseController& controller = Instance().Controller();
    TestSupport::HostBlock block(kBlock);
    {
        std::vector<std::pair<Steinberg::Vst::ParamID, double>> patch;
        for (const auto& [name, value] : OpenVoice())
        {
            const auto id = *controller.Params().FindParamId(0, name);
            TestSupport::OnMessageThread([&] { return controller.setParamNormalized(id, value); });
            patch.emplace_back(id, value);
        }
        Feed(block, patch);
        ProcessUntil(controller, block, [](float) { return false; }, 20);
    }
    EditorParamControllerGenerator generator(controller.EditorParams());
    std::unique_ptr<SoftKeyboard> keyboard =
        TestSupport::OnMessageThread([&] { return MakeKeyboard(controller, generator); });
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    double pressMicros = 0.0, processingMicros = 0.0, blocks = 0.0, silentPresses = 0.0;
    for (auto _ : state)
    {
        pressMicros += TestSupport::OnMessageThread([&] {
            juce::Component& key = *keyboard->GetKey(kPressedNote - kFirstNote);
            const Clock::time_point at = Clock::now();
            key.mouseDown(Mouse(key, left));
            return std::chrono::duration<double, std::micro>(Clock::now() - at).count();
        });
        const Clock::time_point start = Clock::now();
        const int n = ProcessUntil(controller, block, [](float peak) { return peak > 1e-3f; }, 64);
        processingMicros += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        blocks += n;
        silentPresses += n > 64 ? 1.0 : 0.0;
        TestSupport::OnMessageThread([&] {
            juce::Component& key = *keyboard->GetKey(kPressedNote - kFirstNote);
            key.mouseUp(Mouse(key, {}));
            return 0;
        });
        ProcessUntil(controller, block, [](float peak) { return peak < 1e-5f; }, 2000);
    }
    TestSupport::OnMessageThread([&] {
        keyboard.reset();
        return 0;
    });
    state.counters["press (us)"] = benchmark::Counter(pressMicros, benchmark::Counter::kAvgIterations);
    state.counters["blocks to sound"] = benchmark::Counter(blocks, benchmark::Counter::kAvgIterations);
    state.counters["their processing (us)"] = benchmark::Counter(processingMicros, benchmark::Counter::kAvgIterations);
    state.counters["silent presses"] = silentPresses;
}
BENCHMARK(BM_KeyboardPressToEngineNote)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
