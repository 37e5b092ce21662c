// The MIDI-learn assignment list refilled from a configuration of 500 assignments (rows and their
// cell widgets rebuilt, laid out), then painted once: what the user waits for after a
// configuration is loaded or switched.

#include "ResultListTestSupport.h"
#include "SmartComponentTree.h"
#include "Widgets/MidiLearn/MidiAssignmentResultList.h"

#include "Preset/BasicMidiAssignmentManager.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace Norvane::JuceNorvaneLib;
namespace ML = Norvane::JuceNorvaneLib::Widgets::MidiLearn;

// The library's own manager, with parameter names as an instrument gives them.
class ListBenchManager final : public BasicMidiAssignmentManager
{
public:
    std::string GetParamName(std::int32_t paramId) const override { return "Parameter " + std::to_string(paramId); }
};

void BM_MidiAssignmentListRefill500(benchmark::State& state)
{
    Norvane::Bench::Toolkit();
    ListBenchManager manager;
    for (std::int32_t k = 0; k < 500; ++k)
        manager.GetCurrentMidiConfig(false).AddCCAssignment(k % 128, k / 128, k, false, false);
    ML::MidiAssignmentResultList list("List", UiTest::TestResultListLook(), manager, {});
    list.setBounds(0, 0, 900, 600);
    list.UpdateAfterChildrenLoading();
    juce::Image frame(juce::Image::ARGB, 900, 600, true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        list.RefillRows();
        juce::Graphics g(frame);
        list.paintEntireComponent(g, true);
        benchmark::DoNotOptimize(frame.getPixelAt(450, 10));
    }
    state.counters["rows"] = static_cast<double>(list.GetNbRows());
}
BENCHMARK(BM_MidiAssignmentListRefill500)->Unit(benchmark::kMillisecond);

} // namespace
