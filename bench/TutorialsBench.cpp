// Tours: a step change on the overlay (its zones and named components replaced, the focus area and
// outlines computed again) up to the editor painted with it, at the editor's full size.
#include "SmartComponentTree.h"

#include "Widgets/Tutorials/TutoFocusComponent.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <set>
#include <vector>

namespace {

using Norvane::Bench::Toolkit;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
namespace T = Norvane::JuceNorvaneLib::Widgets::Tutorials;

// Goal: a step change painted within one frame (16 ms) at 1580 x 1024 in software.
void BM_TourStepChangeToPainted(benchmark::State& state)
{
    Toolkit();
    SmartComponent root("root");
    root.setSize(1580, 1024);
    std::vector<std::unique_ptr<SmartComponent>> panels;
    for (int i = 0; i < 10; ++i)
    {
        panels.push_back(std::make_unique<SmartComponent>("Panel " + std::to_string(i)));
        panels.back()->setBounds(20 + 150 * i, 100, 140, 300);
        root.addAndMakeVisible(*panels.back());
    }
    T::TutoFocusComponent overlay("Tutorial_Focus", nullptr);
    overlay.setBounds(root.getLocalBounds());
    root.addAndMakeVisible(overlay);
    juce::Image frame(juce::Image::ARGB, root.getWidth(), root.getHeight(), true);
    // Two steps in turn: 20 zones (touching pairs) with 10 components, and 3 zones with 1 component.
    std::vector<std::vector<T::Zone>> steps(2);
    for (int i = 0; i < 20; ++i)
    {
        T::Zone z;
        z.id = std::to_string(i + 1);
        z.designBounds = {30 + 70 * i, 500 + (i % 2) * 60, 70, 60};
        z.scaledBounds = z.designBounds;
        steps[0].push_back(z);
    }
    for (int i = 0; i < 3; ++i)
    {
        T::Zone z;
        z.id = std::to_string(i + 1);
        z.designBounds = {100 + 400 * i, 700, 200, 100};
        z.scaledBounds = z.designBounds;
        steps[1].push_back(z);
    }
    std::set<SmartComponent*> all;
    for (auto& p : panels)
        all.insert(p.get());
    const std::set<SmartComponent*> one{panels[3].get()};
    std::size_t n = 0;
    for (auto _ : state)
    {
        const std::size_t k = n++ % 2;
        overlay.SetZones(steps[k]);
        overlay.SetHighlightedComponents(k == 0 ? all : one);
        overlay.UpdateFocusArea();
        juce::Graphics g(frame);
        root.paintEntireComponent(g, false);
        benchmark::DoNotOptimize(frame.getPixelAt(10, 10));
    }
    overlay.SetHighlightedComponents({});
}
BENCHMARK(BM_TourStepChangeToPainted)->Unit(benchmark::kMillisecond);

} // namespace
