// The composed soft knob: a repaint of 300 knobs filling a 1580 x 1024 editor, and the cost of one
// drag event from the mouse to the parameter's new value (the parameter store stands for the
// plug-in; the host is not timed).
#include "ParamBindingTestSupport.h"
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
    juce::Image image(juce::Image::ARGB, 1580, 1024, true);
    int round = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kKnobs; ++i)
        {
            const auto id = static_cast<std::uint32_t>(i);
            store.mParams[id].mValue = static_cast<float>((i + round) % 10) / 10.0f;
            knobs[static_cast<std::size_t>(i)]->OnParamValueChanged(id);
        }
        ++round;
        juce::Graphics g(image);
        root->paintEntireComponent(g, false);
        benchmark::DoNotOptimize(image.getPixelAt(600, 400));
    }
    state.SetItemsProcessed(state.iterations() * kKnobs);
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
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto event = [&](float y) {
        return juce::MouseEvent(source, {25.0f, y}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f,
                                0.0f, 0.0f, 0.0f, 0.0f, knob.get(), knob.get(), juce::Time(), {25.0f, 25.0f},
                                juce::Time(), 1, false);
    };
    knob->mouseDown(event(25.0f));
    float y = 25.0f;
    float step = -1.0f;
    for (auto _ : state)
    {
        y += step;
        if (y < -90.0f || y > 140.0f)
            step = -step;
        knob->mouseDrag(event(y));
        benchmark::DoNotOptimize(store.mParams[1].mValue);
        if (store.mWrites.size() > 4096)
            store.mWrites.clear();
    }
    knob->mouseUp(event(y));
}
BENCHMARK(BM_SoftKnobDragEvent)->Unit(benchmark::kMicrosecond);

} // namespace
