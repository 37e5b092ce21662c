// The filter screens: recomputing a 600-pixel curve (1200 points) after a cutoff change, and
// painting it through the toolkit as a snapshot would.
#include "ParamBindingTestSupport.h"
#include "SmartComponentTree.h"
#include "Widgets/Screens/MultiModeBiquadScreen.h"
#include "Widgets/Screens/TarselFilterScreen.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using Norvane::Bench::Toolkit;
namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;
namespace W = Norvane::JuceNorvaneLib::Widgets;

// The screen receives the store's address through its parameters, so callers declare the store
// first; locals are destroyed in reverse order, and the store then outlives the screen.
std::unique_ptr<W::MultiModeBiquadScreen> MakeScreen(UiTest::ParamStore& store)
{
    store.mParams[1] = UiTest::NamedParam("Cutoff", 0.1f, 0.1f);
    store.mParams[1].mMin = 20.0f;
    store.mParams[1].mMax = 20000.0f;
    store.mParams[2] = UiTest::NamedParam("Resonance", 0.5f, 0.5f);
    DUI::ParamAttributesWithExpectedNames parameters;
    parameters.mAttributes.mGenerator = &store;
    // Ids and names pair up by position: 1 is the cutoff and 2 the resonance, matching the entries
    // filled in above.
    parameters.mAttributes.mParamIds = {1, 2};
    parameters.mAttributes.mParamNames = {"Cutoff", "Resonance"};
    // None of these three roles has a parameter in this setup; the mode is chosen by name below
    // instead.
    parameters.mExpectedNames = {"Type", "Family", "Slope"};
    auto screen = std::make_unique<W::MultiModeBiquadScreen>("screen", std::move(parameters),
                                                             W::MultiModeBiquadScreen::Options{});
    screen->SetModeByName("eLP24");
    // The size is set before the layout runs, so the children are placed within real bounds.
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
        // Sweeps upwards in steps of 0.001 and returns to 0.1 once past 0.9. The first pass sends
        // 0.101, not the store's initial 0.1, so every iteration is a real change.
        v = v > 0.9f ? 0.1f : v + 0.001f;
        store.SetFromHost(1, v);
        // Reading the points inside the loop keeps any work deferred until the read within the
        // measured time.
        benchmark::DoNotOptimize(screen->GetCurvePoints().data());
    }
}
BENCHMARK(BM_FilterScreenCurveAfterCutoffChange)->Unit(benchmark::kMicrosecond);

void BM_FilterScreenSoftwarePaint(benchmark::State& state)
{
    Toolkit();
    UiTest::ParamStore store;
    auto screen = MakeScreen(store);
    // Allocated and cleared once, outside the timing; each paint lands on the pixels of the one
    // before.
    juce::Image image(juce::Image::ARGB, 600, 200, true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        // The store stays unchanged throughout this loop, so the figure is for repainting the same
        // curve.
        screen->PaintBackground(g);
    }
}
BENCHMARK(BM_FilterScreenSoftwarePaint)->Unit(benchmark::kMicrosecond);

// The instrument's own screen on its bell, the type with the most terms, per cutoff change.
void BM_FilterScreenTarselBellAfterCutoffChange(benchmark::State& state)
{
    Toolkit();
    UiTest::ParamStore store;
    store.mParams[1] = UiTest::NamedParam("Cutoff", 0.1f, 0.1f);
    store.mParams[1].mMin = 20.0f;
    store.mParams[1].mMax = 20000.0f;
    store.mParams[2] = UiTest::NamedParam("Type", 1.0f, 1.0f);
    store.mParams[3] = UiTest::NamedParam("Gain", 0.8f, 0.8f);
    store.mParams[3].mMin = -24.0f;
    store.mParams[3].mMax = 24.0f;
    DUI::ParamAttributesWithExpectedNames parameters;
    parameters.mAttributes.mGenerator = &store;
    parameters.mAttributes.mParamIds = {1, 2, 3};
    parameters.mAttributes.mParamNames = {"Cutoff", "Type", "Gain"};
    // Type and gain have parameters here, while the model has none.
    parameters.mExpectedNames = {"Model", "Type", "Gain"};
    W::TarselFilterScreen screen("screen", std::move(parameters), W::TarselFilterScreen::kDefaultSampleRate);
    screen.setSize(600, 200);
    screen.LayoutChildren();
    screen.UpdateAfterChildrenLoading();
    float v = 0.1f;
    for (auto _ : state)
    {
        // The same sweep as for the other screen, so the two timings cover equal cutoff steps.
        v = v > 0.9f ? 0.1f : v + 0.001f;
        store.SetFromHost(1, v);
        benchmark::DoNotOptimize(screen.GetCurvePoints().data());
    }
}
BENCHMARK(BM_FilterScreenTarselBellAfterCutoffChange)->Unit(benchmark::kMicrosecond);

} // namespace
