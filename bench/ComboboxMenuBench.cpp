// The combobox menu built from its model, as a press builds it before showing it: 128 entries,
// drawn as custom icon items or as text items.
#include "Widgets/Combobox.h"

#include "../jucenorvanelib/tests/ui/ParamBindingTestSupport.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using Norvane::JuceNorvaneLib::Widgets::Combobox;

constexpr std::uint32_t kParam = 1;

void StartToolkit()
{
    static juce::ScopedJuceInitialiser_GUI toolkit;
}

void BuildMenu(benchmark::State& state, bool usesIcon)
{
    StartToolkit();
    UiTest::ParamStore store;
    store.mParams[kParam] = UiTest::NamedParam("Source", 0.5f, 0.0f);
    for (int i = 0; i < 128; ++i)
        store.mParams[kParam].mItems.push_back("Source " + std::to_string(i));
    Combobox combobox("Box", &store, kParam);
    combobox.setBounds(0, 0, 160, 20);
    combobox.SetUsesIcon(usesIcon);
    for (auto _ : state)
    {
        Combobox::Menu menu = combobox.BuildPopupMenu();
        benchmark::DoNotOptimize(menu.mMenu.getNumItems());
    }
}

void BM_ComboMenuBuild(benchmark::State& state)
{
    BuildMenu(state, true);
}
BENCHMARK(BM_ComboMenuBuild)->Unit(benchmark::kMicrosecond);

void BM_ComboMenuBuildText(benchmark::State& state)
{
    BuildMenu(state, false);
}
BENCHMARK(BM_ComboMenuBuildText)->Unit(benchmark::kMicrosecond);

} // namespace
