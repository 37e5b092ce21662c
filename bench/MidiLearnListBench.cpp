// The MIDI-learn assignment list refilled from a configuration of 500 assignments (rows and their
// cell widgets rebuilt, laid out), then painted once: what the user waits for after a
// configuration is loaded or switched.

#include "ResultListTestSupport.h"
#include "SmartComponentTree.h"
#include "Widgets/MidiLearn/MidiAssignmentResultList.h"

#include "Midi/IMidiAssignmentManager.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace Norvane::JuceNorvaneLib;
namespace ML = Norvane::JuceNorvaneLib::Widgets::MidiLearn;

class ListBenchManager final : public IMidiAssignmentManager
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
