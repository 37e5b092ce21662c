// The message line's parameter request: one 20 ms tick while a parameter is shown (the parameter
// store stands for the plug-in; the engine's answer is not timed).
#include "DeclarativeUI/IViewControlled.h"
#include "ParamBindingTestSupport.h"
#include "SmartComponentTree.h"
#include "Widgets/MessageManagerControlled.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using Norvane::Bench::Toolkit;
using Norvane::JuceNorvaneLib::DeclarativeUI::IViewControlled;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using Norvane::JuceNorvaneLib::Widgets::MessageManager;
using Norvane::JuceNorvaneLib::Widgets::MessageManagerControlled;

class Knob final : public SmartComponent, public IViewControlled
{
public:
    Knob(UiTest::ParamStore& store, std::uint32_t id) : SmartComponent("Knob"), IViewControlled(&store, {id}, this) {}
    void OnParamValueChanged(std::uint32_t) override {}
};

// Goal: under 20 us, a thousandth of the period.
void BM_MessageLineTick(benchmark::State& state)
{
    Toolkit();
    UiTest::ParamStore store;
    store.mParams[1] = UiTest::NamedParam("TOOLTIP_UPDATE", 0.0f, 0.0f);
    store.mParams[2] = UiTest::NamedParam("TOOLTIP_TEXT", 0.0f, 0.0f);
    store.mParams[7] = UiTest::NamedParam("Cutoff", 0.5f, 0.0f);
    Knob knob(store, 7);
    MessageManagerControlled line(MessageManager::kDefaultName, &store, {1, 2});
    line.SetDisplayedParam(&knob);
    store.mWrites.reserve(4096);
    for (auto _ : state)
    {
        line.timerCallback(MessageManager::kParamRequestTimer);
        if (store.mWrites.size() == 4096)
            store.mWrites.clear();
    }
    line.SetDisplayedParam(nullptr);
}
BENCHMARK(BM_MessageLineTick);

} // namespace
