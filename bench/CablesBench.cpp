// The patch cables: one 25 ms tick of the simulation over Tarsel3's 207 cables with the pointer
// sweeping across them (goal: under 0.5 ms), the same tick once they have settled and the pointer
// is away (goal: no path rebuilds), and painting 100 cables of the shipped width (8 px) over a
// 1200 x 800 patch view (goal: under 16 ms).
#include "SmartComponentTree.h"
#include "Widgets/CablesKeyboards/SimulatedCable.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

using Norvane::Bench::Toolkit;
using Norvane::JuceNorvaneLib::Widgets::Physics;
using Norvane::JuceNorvaneLib::Widgets::SimulatedCable;

struct Patch
{
    Patch(int count, int thickness)
    {
        std::mt19937 random(41);
        std::uniform_real_distribution<double> x(20.0, 1180.0), y(20.0, 780.0);
        root.setSize(1200, 800);
        for (int i = 0; i < count; ++i)
        {
            cables.push_back(std::make_unique<SimulatedCable>("c", &physics, x(random), y(random), x(random), y(random)));
            auto& style = cables.back()->GetStyle();
            style.SetColour(0xFF000000u | static_cast<std::uint32_t>(random()));
            style.SetWidth(thickness);
            root.addAndMakeVisible(style);
            cables.back()->CheckPath();
        }
    }
    // Steps every cable as the manager's timer does; the path rebuilds it caused.
    int Tick(std::int64_t now)
    {
        int rebuilds = 0;
        for (auto& cable : cables)
        {
            cable->StepPhysics(now);
            rebuilds += cable->CheckPath() ? 1 : 0;
        }
        return rebuilds;
    }

    Physics physics;
    juce::Component root;
    std::vector<std::unique_ptr<SimulatedCable>> cables;
};

// Ticks of 207 cables after settle ticks, the pointer sweeping across them or away.
void RunTicks(benchmark::State& state, int settleTicks, bool sweep)
{
    Toolkit();
    Patch patch(207, 10);
    std::int64_t now = 0;
    for (int settle = 0; settle < settleTicks; ++settle)
        patch.Tick(now += 25);
    double rebuilds = 0;
    for (auto _ : state)
    {
        now += 25;
        if (sweep)
        {
            patch.physics.fingerX = static_cast<double>((now / 5) % 1200);
            patch.physics.fingerY = 400.0;
        }
        rebuilds += patch.Tick(now);
    }
    state.counters["rebuilds/tick"] = benchmark::Counter(rebuilds, benchmark::Counter::kAvgIterations);
}

void BM_CableTick(benchmark::State& state)
{
    RunTicks(state, 0, true);
}
BENCHMARK(BM_CableTick)->Unit(benchmark::kMicrosecond);

void BM_CableTickSettled(benchmark::State& state)
{
    RunTicks(state, 400, false);
}
BENCHMARK(BM_CableTickSettled)->Unit(benchmark::kMicrosecond);

void BM_CablePaint(benchmark::State& state)
{
    Toolkit();
    Patch patch(100, static_cast<int>(state.range(0)));
    std::int64_t now = 0;
    for (int settle = 0; settle < 100; ++settle)
        patch.Tick(now += 25);
    juce::Image image(juce::Image::ARGB, 1200, 800, true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g(image);
        patch.root.paintEntireComponent(g, false);
        benchmark::DoNotOptimize(image.getPixelAt(600, 400));
    }
}
BENCHMARK(BM_CablePaint)->Arg(8)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace
