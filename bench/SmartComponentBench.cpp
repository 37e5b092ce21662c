// Widget base: a full software repaint of a window-sized tree and the layout of many siblings.
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/SmartComponent.h"
#include "SmartComponentTree.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using Norvane::Bench::MakeTree;
using Norvane::Bench::Toolkit;

// Goal: at most 16 ms for a 1200 x 800 tree of 300 painted widgets on one core.
void BM_SmartComponentFullRepaint(benchmark::State& state)
{
    Toolkit();
    auto root = MakeTree(1200, 800, 300, 20);
    juce::Image image(juce::Image::ARGB, 1200, 800, true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g(image);
        root->paintEntireComponent(g, true);
        benchmark::DoNotOptimize(image.getPixelAt(600, 400));
    }
}
BENCHMARK(BM_SmartComponentFullRepaint)->Unit(benchmark::kMillisecond);

// One layout pass over many siblings (each a relative placement).
void BM_SmartComponentLayoutSiblings(benchmark::State& state)
{
    Toolkit();
    auto root = MakeTree(2000, 2000, static_cast<int>(state.range(0)), 100);
    bool wide = false;
    for (auto _ : state)
    {
        wide = !wide;
        root->setSize(wide ? 2400 : 2000, 2000);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SmartComponentLayoutSiblings)->Arg(5000)->Unit(benchmark::kMillisecond);

// The linear lookup by name, for the last of many siblings.
void BM_SmartComponentFindLastChild(benchmark::State& state)
{
    Toolkit();
    auto root = MakeTree(2000, 2000, static_cast<int>(state.range(0)), 100);
    const std::string last = "w" + std::to_string(state.range(0) - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(root->FindChild(last, false));
}
BENCHMARK(BM_SmartComponentFindLastChild)->Arg(5000);

} // namespace
