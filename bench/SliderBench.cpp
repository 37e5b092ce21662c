// The slider: an editor-sized repaint of 300 sliders, and the cost of one drag event from the mouse
// to the parameter's new value (the parameter store stands for the plug-in; the host is not timed).
#include "ParamBindingTestSupport.h"
#include "SliderBenchSupport.h"
#include "SmartComponentTree.h"
#include "Widgets/Slider.h"

#include "math/mapping/PotardMappingUtils.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using Norvane::Bench::Toolkit;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using Norvane::JuceNorvaneLib::Widgets::Slider;

constexpr int kSliders = 300;

// Looks that need no image: the gauge, the bars, the value text and the icon gauge.
constexpr int kStyles[] = {Slider::kRotaryKnob,  Slider::kVerticalBar,    Slider::kHorizontalBar,
                           Slider::kDraggableText, Slider::kDraggableIcon, Slider::kVerticalFaderAndBar};

// Goal: the 1200 x 800 editor full of sliders repaints within a 60 Hz frame (16 ms).
void BM_SliderRepaint300(benchmark::State& state)
{
    Toolkit();
    UiTest::ParamStore store;
    auto root = std::make_unique<SmartComponent>("root");
    root->setBounds(0, 0, 1200, 800);
    std::vector<std::unique_ptr<Slider>> sliders;
    for (int i = 0; i < kSliders; ++i)
    {
        const auto id = static_cast<std::uint32_t>(i);
        store.mParams[id] = UiTest::NamedParam("P" + std::to_string(i), static_cast<float>(i % 10) / 10.0f, 0.5f);
        Slider::SSliderAttribute attributes;
        attributes.mStyle = kStyles[i % 6];
        auto slider = std::make_unique<Slider>("s" + std::to_string(i), attributes, &store, id);
        slider->setBounds((i % 20) * 60, (i / 20) * 53, 56, 50);
        slider->SetBackgroundColour(juce::Colour(0xFF203040));
        slider->GetForeground().WriteColour(juce::Colour(0xFF40C080));
        slider->SetTextColour(juce::Colours::white);
        root->addAndMakeVisible(*slider);
        sliders.push_back(std::move(slider));
    }
    Norvane::Bench::RepaintRounds(state, store, sliders, *root);
}
BENCHMARK(BM_SliderRepaint300)->Unit(benchmark::kMillisecond);

// Goal: under 50 us per drag event outside the host.
void BM_SliderDragEvent(benchmark::State& state)
{
    Toolkit();
    UiTest::ParamStore store;
    store.mTakePresses = false;
    store.mParams[1] = UiTest::NamedParam("Cutoff", 0.5f, 0.5f);
    Slider::SSliderAttribute attributes;
    Norvane::MappingTools::CreatePotardMappingByName(attributes.mMapping, "linear", -1, 20.0f, 20000.0f);
    attributes.mMappingGiven = true;
    attributes.mPrecision = 1;
    attributes.mFinePrecision = 2;
    Slider slider("Cutoff", attributes, &store, 1);
    slider.setBounds(0, 0, 50, 50);
    Norvane::Bench::DragRounds(state, slider, store, 1);
}
BENCHMARK(BM_SliderDragEvent)->Unit(benchmark::kMicrosecond);

} // namespace
