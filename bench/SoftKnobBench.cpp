// The composed soft knob: a repaint of 300 knobs filling a 1580 x 1024 editor, and the cost of one
// drag event from the mouse to the parameter's new value (the parameter store stands for the
// plug-in; the host is not timed).
#include "ParamBindingTestSupport.h"
#include "SliderBenchSupport.h"
#include "SmartComponentTree.h"
#include "Widgets/Sliders/views/SoftKnob.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using Norvane::Bench::Toolkit;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using Norvane::JuceNorvaneLib::Widgets::Sliders::ISliderAttribute;
using Norvane::JuceNorvaneLib::Widgets::Sliders::SoftKnob;

constexpr int kKnobs = 300;

std::unique_ptr<SoftKnob> MakeKnob(UiTest::ParamStore& store, std::uint32_t id)
{
    auto knob = std::make_unique<SoftKnob>("k" + std::to_string(id), ISliderAttribute{}, &store,
                                           std::vector<std::uint32_t>{id});
    knob->SetBackgroundColour(juce::Colour(0xFF203040));
    knob->GetForeground().WriteColour(juce::Colour(0xFF40C080));
    return knob;
}

// Goal: 300 plain knobs repaint within a 60 Hz frame (16 ms).
void BM_SoftKnobRepaint300(benchmark::State& state)
{
    Toolkit();
    UiTest::ParamStore store;
    auto root = std::make_unique<SmartComponent>("root");
    root->setBounds(0, 0, 1580, 1024);
    std::vector<std::unique_ptr<SoftKnob>> knobs;
    for (int i = 0; i < kKnobs; ++i)
    {
        const auto id = static_cast<std::uint32_t>(i);
        store.mParams[id] = UiTest::NamedParam("P" + std::to_string(i), static_cast<float>(i % 10) / 10.0f, 0.5f);
        auto knob = MakeKnob(store, id);
        knob->setBounds((i % 20) * 79, (i / 20) * 68, 64, 64);
        root->addAndMakeVisible(*knob);
        knobs.push_back(std::move(knob));
    }
    Norvane::Bench::RepaintRounds(state, store, knobs, *root);
}
BENCHMARK(BM_SoftKnobRepaint300)->Unit(benchmark::kMillisecond);

// Goal: under 10 us per drag event outside the host.
void BM_SoftKnobDragEvent(benchmark::State& state)
{
    Toolkit();
    UiTest::ParamStore store;
    store.mTakePresses = false;
    store.mParams[1] = UiTest::NamedParam("Cutoff", 0.5f, 0.5f);
    auto knob = MakeKnob(store, 1);
    knob->setBounds(0, 0, 50, 50);
    Norvane::Bench::DragRounds(state, *knob, store, 1);
}
BENCHMARK(BM_SoftKnobDragEvent)->Unit(benchmark::kMicrosecond);

} // namespace
