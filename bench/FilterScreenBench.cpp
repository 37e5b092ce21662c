// The filter screens: recomputing a 600-pixel curve (1200 points) after a cutoff change, and
// painting it through the toolkit as a snapshot would.
#include "ParamBindingTestSupport.h"
#include "SmartComponentTree.h"
#include "Widgets/Screens/MultiModeBiquadScreen.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using Norvane::Bench::Toolkit;
namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;
namespace W = Norvane::JuceNorvaneLib::Widgets;

std::unique_ptr<W::MultiModeBiquadScreen> MakeScreen(UiTest::ParamStore& store)
{
    store.mParams[1] = UiTest::NamedParam("Cutoff", 0.1f, 0.1f);
    store.mParams[1].mMin = 20.0f;
    store.mParams[1].mMax = 20000.0f;
    store.mParams[2] = UiTest::NamedParam("Resonance", 0.5f, 0.5f);
    DUI::ParamAttributesWithExpectedNames parameters;
    parameters.mAttributes.mGenerator = &store;
    parameters.mAttributes.mParamIds = {1, 2};
    parameters.mAttributes.mParamNames = {"Cutoff", "Resonance"};
    parameters.mExpectedNames = {"Type", "Family", "Slope"};
    auto screen = std::make_unique<W::MultiModeBiquadScreen>("screen", std::move(parameters),
                                                             W::MultiModeBiquadScreen::Options{});
    screen->SetModeByName("eLP24");
    screen->setSize(600, 200);
    screen->LayoutChildren();
    return screen;
}

// Goal: a change costs far less than a 60 Hz frame (16.7 ms).
void BM_FilterScreenCurveAfterCutoffChange(benchmark::State& state)
{
    Toolkit();
    UiTest::ParamStore store;
    auto screen = MakeScreen(store);
    float v = 0.1f;
    for (auto _ : state)
    {
        v = v > 0.9f ? 0.1f : v + 0.001f;
        store.SetFromHost(1, v);
        benchmark::DoNotOptimize(screen->GetCurvePoints().data());
    }
}
BENCHMARK(BM_FilterScreenCurveAfterCutoffChange)->Unit(benchmark::kMicrosecond);

void BM_FilterScreenSoftwarePaint(benchmark::State& state)
{
    Toolkit();
    UiTest::ParamStore store;
    auto screen = MakeScreen(store);
    juce::Image image(juce::Image::ARGB, 600, 200, true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        screen->PaintBackground(g);
    }
}
BENCHMARK(BM_FilterScreenSoftwarePaint)->Unit(benchmark::kMicrosecond);

} // namespace
